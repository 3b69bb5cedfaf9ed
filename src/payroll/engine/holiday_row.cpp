#include "payroll/engine/holiday_row.h"

#include "payroll/contributions.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "platform/core/text.h"

namespace payroll {

using mz::Decimal;

namespace {

const QString kCaption = QStringLiteral(" Obračun plač!");

// The worker's pay slip of a period; false (cleared) when there is none.
bool slipOf(mz::Context &ctx, int year, int month, qint32 worker, LISTA &slip)
{
    slip.LETO = year;
    slip.MESEC = quint8(month);
    slip.ID = worker;
    return ctx.store().fetch(LISTA::KEY_LETOMESEC, slip);
}

// Employer and employee contributions on the part of the allowance above the untaxed
// amount, each worker's line rounded before it is added. Who bears each is the rule of
// every run (contributionBearer); a holiday allowance has no unpaid absence and no
// unpaid difference, so a contribution charged only on those charges nothing here.
void contributions(mz::Context &ctx, const Decimal &base, RowAmount &employer, RowAmount &employee)
{
    PRISPEVKI &pri = ctx.buf<PRISPEVKI>();
    for (mz::Cursor c = ctx.store().read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        const RowAmount line = workerContribution(pri, base, base, Decimal(), Decimal());
        switch (contributionBearer(pri)) {
        case ContributionSide::Employer: employer += line; break;
        case ContributionSide::Employee: employee += line; break;
        case ContributionSide::None: break;
        }
    }
}

// A holiday row pays the allowance alone: what a regular run left in the row's
// supplement, payroll tax, loans, allowances and deductions is cleared first, and so is
// the last month's unpaid absence, unpaid difference, refunded pay and the contributions
// on them: the allowance bears contributions on its own base only.
void clearForHoliday(OBRACUN &row)
{
    row.NEIZPLACANARAZLIKA = 0;
    row.NEPLACANAODSOTNOST = 0;
    row.NEIZPLACANARAZLIKAPRISPEVKI = 0;
    row.NEPLACANAODSOTNOSTPRISPEVKI = 0;
    row.REFUNDACIJA = 0;
    row.PRISPEVKIIZPLACEREFUNDACIJA = 0;
    row.DOHODNINA_BREZ_REFUNDACIJE = 0;
    row.K021 = 0;
    row.SIFRADAVKANAPLACE = 0;
    row.OSNOVADAVEKNAPLACE = 0;
    row.DAVEKNAPLACE = 0;
    row.KREDIT = 0;
    row.OSTALIDODATKI = 0;
    row.ODBITKI = 0;
}

// The pay-code amounts of a holiday row: everything but the allowance (026), its tax
// (196), last month's hourly rate (069) and the codes 051-055 is 0; the last month's
// top-up to the minimum wage (091) is not the allowance's.
void writeCodes(OBRACUN &row, const Decimal &whole, const Decimal &tax)
{
    static const QList<int> kept = {51, 52, 53, 54, 55, 69};
    for (const PayCode &c : payCodes())
        if (!kept.contains(c.number))
            row.*c.amount = 0;
    row.K026 = whole;
    row.K196 = tax;
    row.STEVILOUR = 0;
}

void results(OBRACUN &row, const PLACA &header, const Decimal &gross, const RowAmount &employer,
             const RowAmount &employee, const Decimal &tax)
{
    const RowAmount net = gross - Decimal(employee) - tax;
    row.NETO = net;
    row.NAKAZILO = net;
    row.PRISPEVKIIZPLACE = employee;
    row.PRISPEVKINAPLACO = employer;
    row.DOHODNINA = tax;
    row.ZNESEKOLAJSAVE = header.SPLOSNAOLAJSAVAZNESEK;
}

QString period(int year, int month)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

// The average income-tax rate: the tax on the base as a percent of it; a base of 0
// cannot give one.
bool averagePercent(const Decimal &taxOnBase, const Decimal &base, OBRACUN &row, const DELAVCI &worker,
                    const std::function<void(const RowMessage &)> &notify)
{
    if (base.isZero()) {
        if (notify)
            notify({QStringLiteral(" OPOZORILO!   Delavec:") + mz::rightTrimmed(worker.IME)
                        + QStringLiteral(" nima osnove za povprečno stopnjo dohodnine zadnje plače: regresa ni mogoče "
                                         "obdavčiti!"),
                    kCaption});
        return false;
    }
    row.REGRESPROCENTDAVKA = taxOnBase / base * 100;
    return true;
}

} // namespace

bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, const std::function<void(const RowMessage &)> &notify)
{
    OBRACUN out = row; // written back only when the row can be calculated
    clearForHoliday(out);
    RowAmount employer, employee;
    LISTA &slip = ctx.buf<LISTA>();
    // The reliefs of the rate base: the header's general relief (unless the worker has
    // none) and the children's relief, both of the run's tax year in a run.
    const Decimal relief = worker.BREZSPLOSNEOLAJSAVE != 0 ? Decimal() : Decimal(header.SPLOSNAOLAJSAVAZNESEK);
    const Decimal childrenRelief = settings.childrenReliefOf(worker);

    if (header.TIP == HolidayAllowanceRun) {
        // The allowance is taxed at the average rate of the worker's last pay with a
        // twelfth of the allowance added, after contributions and reliefs.
        const bool found = slipOf(ctx, header.LETOPLACE, header.MESECPLACE, worker.ID, slip);
        if (!slip.BOD.isZero()) {
            out.PLACAENABOD = slip.BOD;
            out.PLACAENAPRISPEVKI = slip.PRISPEVKIIZPLACE;
            out.PLACAENADOHODNINA = slip.DOHODNINA;
        }
        // Without the last pay the rate of the row's previous calculation stands; a row
        // that never had one gets no silent 0 %.
        if (!found && out.REGRESPROCENTDAVKA.isZero()) {
            if (notify)
                notify({QStringLiteral(" OPOZORILO!   Delavec:") + mz::rightTrimmed(worker.IME)
                            + QStringLiteral(" nima plačilne liste zadnje plače (%1): regresa ni mogoče obdavčiti!")
                                  .arg(period(header.LETOPLACE, header.MESECPLACE)),
                        kCaption});
            return false;
        }
        const Decimal rateBase = Decimal(out.PLACAENABOD) - out.PLACAENAPRISPEVKI + Decimal(out.K026) / 12 - relief
            - childrenRelief;
        const RowAmount taxOnRateBase =
            S_DAVCNALESTVICA_DAVEK(ctx, header.LETOPLACE, header.MESECPLACE, rateBase, worker.DOHODNINAPAVSAL);
        if (found && !averagePercent(taxOnRateBase, rateBase, out, worker, notify))
            return false;
        const Decimal whole = out.K026;
        out.BOD = whole;
        contributions(ctx, holidayContributionBase(header, out), employer, employee);
        const RowAmount tax = whole * out.REGRESPROCENTDAVKA / 100;
        results(out, header, whole, employer, employee, tax);
        writeCodes(out, whole, tax);
        row = out;
        return true;
    }

    // The second part. The part entered for this run is kept in its own field,
    // since the row's 026 ends up holding the whole allowance.
    if (out.K026_VNOS.isZero() && !out.K026.isZero())
        out.K026_VNOS = out.K026;
    const Decimal secondPart = out.K026_VNOS;
    RowAmount first, firstTax;
    bool firstMissing = false;
    if (header.LETOREGRES != 0 && header.MESECREGRESA != 0) {
        firstMissing = !slipOf(ctx, header.LETOREGRES, header.MESECREGRESA, worker.ID, slip);
        if (!slip.BOD.isZero()) {
            first = slip.BOD;
            firstTax = slip.DOHODNINA;
        }
    }
    // The row keeps the first part it was calculated with (0 without one), beside the
    // whole allowance: the pay-slip run charges the same base from them.
    out.REGRESENABOD = first;
    const Decimal whole = Decimal(first) + secondPart;
    out.K026 = whole;
    // The second part bears the contributions of the whole allowance less those its first
    // part bore; the tax rate is taken with the whole allowance's contributions.
    contributions(ctx, holidayContributionBase(header, out), employer, employee);
    RowAmount wholeEmployer, wholeEmployee;
    PLACA wholeRun = header;
    wholeRun.TIP = HolidayAllowanceRun;
    contributions(ctx, holidayContributionBase(wholeRun, out), wholeEmployer, wholeEmployee);
    RowAmount lastGross, benefits;
    if (header.LETOPLACE != 0 && header.MESECPLACE != 0) {
        slipOf(ctx, header.LETOPLACE, header.MESECPLACE, worker.ID, slip);
        if (!slip.BOD.isZero()) {
            lastGross = slip.BOD;
            out.PLACAENABOD = slip.BOD;
            out.PLACAENAPRISPEVKI = slip.PRISPEVKIIZPLACE;
            out.PLACAENADOHODNINA = slip.DOHODNINA;
            POSTAVKELISTA &item = ctx.buf<POSTAVKELISTA>();
            const mz::Where items = mz::Where()
                                        .eq("LETO", header.LETOPLACE)
                                        .eq("MESEC", int(header.MESECPLACE))
                                        .eq("ID", worker.ID)
                                        .eq("KODA", "000");
            for (mz::Cursor c = ctx.store().read(POSTAVKELISTA::KEY_LETOMESEC, items); c.next(item);)
                benefits += item.BRUTO;
        }
    }
    out.BOD = secondPart;
    // The tax of the whole allowance: the tax on the last pay with a twelfth of the
    // allowance (after its contributions) added, and the other eleven twelfths at that
    // base's average rate; less what the last pay and the first part were taxed already.
    Decimal rateBase = Decimal(lastGross) + benefits - out.PLACAENAPRISPEVKI - relief - childrenRelief;
    rateBase += (whole - Decimal(wholeEmployee)) / 12;
    const RowAmount taxOnRateBase = S_DAVCNALESTVICA_DAVEK(ctx, header.LETOPLACE, header.MESECPLACE, rateBase);
    if (!firstMissing && !averagePercent(taxOnRateBase, rateBase, out, worker, notify))
        return false;
    const RowAmount tax = Decimal(taxOnRateBase) + (whole - whole / 12) * out.REGRESPROCENTDAVKA / 100
        - out.PLACAENADOHODNINA - firstTax; // no floor: a first part taxed above the whole gives a negative tax
    results(out, header, secondPart, employer, employee, tax);
    writeCodes(out, whole, tax);
    row = out;
    return true;
}

} // namespace payroll
