#include "payroll/engine/holiday_row.h"

#include "payroll/contributions.h"
#include "payroll/holidayrate.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payroll/untaxedallowance.h"
#include "platform/core/text.h"

#include <optional>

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
// on them: the allowance bears contributions on its own base only. It takes no relief
// either (the month's pay took them), so none stays in the row for its slip to print.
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
    row.PROCENTOLAJSAVE = 0;
    row.ZNESEKOLAJSAVE = 0;
    row.ZNESEKOLAJSAVEOTROK = 0;
    row.ZNESEKDODATNEOLAJSAVE = 0;
}

// The pay-code amounts of a holiday row: everything but the allowance (026), its tax
// base (195) and tax (196), the codes it pays (paidByAllowanceRun), last month's hourly
// rate (069) and the codes 051-055 is 0; those stand on the row for the regular months
// and its slip leaves them out. The last month's top-up to the minimum wage (091) is not
// the allowance's. It pays no hours either: none of the month before stays on its row or
// its slip.
void writeCodes(OBRACUN &row, const Decimal &whole, const Decimal &taxBase, const Decimal &tax)
{
    static const QList<int> kept = {51, 52, 53, 54, 55, 69};
    for (const PayCode &c : payCodes()) {
        if (!kept.contains(c.number))
            row.*c.amount = 0;
        if (c.hasHours())
            row.*c.hours = 0;
    }
    row.K026 = whole;
    row.K195 = taxBase;
    row.K196 = tax;
    row.STEVILOUR = 0;
}

void results(OBRACUN &row, const Decimal &gross, const RowAmount &employer, const RowAmount &employee,
             const Decimal &tax)
{
    const RowAmount net = gross - Decimal(employee) - tax;
    row.NETO = net;
    row.NAKAZILO = net;
    row.PRISPEVKIIZPLACE = employee;
    row.PRISPEVKINAPLACO = employer;
    row.DOHODNINA = tax;
}

QString period(int year, int month)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

// The worker's last regular pay (the header's "Leto plače" and "Mesec plače") as its
// slip shows it: the month whose income the allowance's rate is taken from.
struct LastPay {
    bool found = false; // a slip with a gross or a benefit in kind (lastPayCounts)
    Decimal gross, benefits, contributions, reliefs;
    RowAmount tax;
    // The month's taxable income: the gross with the benefits in kind, less the employee
    // contributions withheld and the month's reliefs (below 0 where the reliefs are larger
    // than the income: what is left of them takes part of the allowance's twelfth).
    Decimal taxable() const { return gross + benefits - contributions - reliefs; }
};

LastPay lastPayOf(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, const RunSettings &settings)
{
    LastPay last;
    LISTA slip;
    if (header.LETOPLACE == 0 || header.MESECPLACE == 0 ||
        !slipOf(ctx, header.LETOPLACE, header.MESECPLACE, worker.ID, slip))
        return last;
    Decimal benefits;
    POSTAVKELISTA item;
    const mz::Where items =
        mz::Where().eq("LETO", header.LETOPLACE).eq("MESEC", int(header.MESECPLACE)).eq("ID", worker.ID).eq("KODA", "000");
    for (mz::Cursor c = ctx.store().read(POSTAVKELISTA::KEY_LETOMESEC, items); c.next(item);)
        benefits += item.BRUTO;
    // A month of unpaid leave with a company car is a pay all the same: its benefit.
    if (!lastPayCounts(slip.BOD, benefits))
        return last;
    last.found = true;
    last.gross = slip.BOD;
    last.benefits = benefits;
    last.contributions = slip.PRISPEVKIIZPLACE;
    last.tax = slip.DOHODNINA;
    // The reliefs a month of the allowance's tax year takes for that gross, as the
    // regular run takes them: the general relief (the header's), the children's and the
    // additional relief of the gross's band; none for a flat-rate worker.
    last.reliefs = monthReliefs(settings, header, worker, last.gross).total();
    return last;
}

// The average advance rate of an allowance whose taxable part (the allowance less the
// employee contributions on it; in a second part, of both parts) is `taxable`, for both
// kinds of run: the income tax of one month's income, the last pay's taxable income
// with a twelfth of the allowance's taxable part added, over that income, on the scale
// of the last pay's month (a flat-rate worker at his flat rate). An income the reliefs
// leave nothing of is taxed at 0 %. The row keeps what the rate was worked from, so
// that its slip shows it and the tax is worked from it, not from the rounded percent.
HolidayRate takeAverageRate(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, const LastPay &last,
                            const Decimal &taxable, OBRACUN &row)
{
    row.PLACAENABOD = last.gross;
    row.PLACAENAPRISPEVKI = last.contributions;
    row.PLACAENADOHODNINA = last.tax;
    const HolidayRate rate =
        holidayRate(last.taxable(), taxable, worker.DOHODNINAPAVSAL != 0, [&](const Decimal &base) {
            return scaleIncomeTax(ctx, header.LETOPLACE, header.MESECPLACE, base, worker.DOHODNINAPAVSAL);
        });
    row.REGRESOSNOVAPLACE = rate.lastBase;
    row.REGRESDAVEKLESTVICA = rate.scaleTax;
    row.REGRESPROCENTDAVKA = rate.percent();
    return rate;
}

// The tax on `taxable`: at the rate just taken, or, without the last pay, at the
// percent the row holds, typed in or of its earlier calculation (what that was worked
// from does not hold for this allowance, so the row keeps none of it).
Decimal holidayTax(const std::optional<HolidayRate> &rate, const Decimal &taxable, OBRACUN &row)
{
    if (rate)
        return rate->taxOn(taxable);
    row.REGRESOSNOVAPLACE = 0;
    row.REGRESDAVEKLESTVICA = 0;
    return taxable * row.REGRESPROCENTDAVKA / 100;
}

} // namespace

bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, const std::function<void(const RowMessage &)> &notify)
{
    OBRACUN out = row; // written back only when the row can be calculated
    clearForHoliday(out);
    RowAmount employer, employee;

    // Without the last pay the rate the row holds stands (one typed in, or the rate of
    // its previous calculation); an allowance without either gets no silent 0 % (the
    // run refuses such a sheet before it calculates any row).
    const LastPay last = lastPayOf(ctx, header, worker, settings);
    const bool flat = worker.DOHODNINAPAVSAL != 0;
    if (!allowanceTaxable(out, header.TIP, last.found, flat)) {
        if (notify)
            notify({QStringLiteral(" OPOZORILO!   Delavec: ") + mz::rightTrimmed(worker.IME)
                        + QStringLiteral(" nima plačilne liste zadnje plače (%1): regresa ni mogoče obdavčiti!")
                              .arg(period(header.LETOPLACE, header.MESECPLACE)),
                    kCaption});
        return false;
    }

    if (header.TIP == HolidayAllowanceRun) {
        // The allowance less its employee contributions is taxed at the average rate.
        const Decimal whole = out.K026;
        out.BOD = whole;
        contributions(ctx, holidayContributionBase(header, out), employer, employee);
        const Decimal taxable = whole - Decimal(employee);
        std::optional<HolidayRate> rate;
        if (last.found || flat)
            rate = takeAverageRate(ctx, header, worker, last, taxable, out);
        const RowAmount tax = holidayTax(rate, taxable, out);
        results(out, whole, employer, employee, tax);
        writeCodes(out, whole, taxable, tax);
        row = out;
        return true;
    }

    // The second part: what was entered for it ("Drugi del regresa", typed on the row or
    // put there from the header by the preparation). The row's 026 is the calculation's
    // own, the whole allowance, and never taken back as this part: calculated again, the
    // row pays the same.
    const Decimal secondPart = allowancePaidBy(out, header.TIP);
    RowAmount first, firstContributions, firstTax;
    if (header.LETOREGRES != 0 && header.MESECREGRESA != 0) {
        LISTA slip;
        if (slipOf(ctx, header.LETOREGRES, header.MESECREGRESA, worker.ID, slip) && !slip.BOD.isZero()) {
            first = slip.BOD;
            firstContributions = slip.PRISPEVKIIZPLACE;
            firstTax = slip.DOHODNINA;
        }
    }
    // The row keeps the first part it was calculated with (0 without one), beside the
    // whole allowance: the pay-slip run charges the same base from them.
    out.REGRESENABOD = first;
    const Decimal whole = Decimal(first) + secondPart;
    out.K026 = whole;
    out.BOD = secondPart;
    // The second part bears the contributions of the whole allowance less those its
    // first part bore.
    contributions(ctx, holidayContributionBase(header, out), employer, employee);
    // The whole allowance's taxable part (both parts less the contributions each bore)
    // is taxed at the average rate as one payment would be; the second part's tax is that
    // less what the first part was taxed, and never below 0.
    const Decimal taxable = secondPart - Decimal(employee);
    const Decimal wholeTaxable = Decimal(first) - Decimal(firstContributions) + taxable;
    std::optional<HolidayRate> rate;
    if (last.found || flat)
        rate = takeAverageRate(ctx, header, worker, last, wholeTaxable, out);
    const RowAmount wholeTax = holidayTax(rate, wholeTaxable, out);
    RowAmount tax = Decimal(wholeTax) - Decimal(firstTax);
    if (Decimal(tax) < Decimal())
        tax = 0;
    results(out, secondPart, employer, employee, tax);
    writeCodes(out, whole, taxable, tax);
    row = out;
    return true;
}

} // namespace payroll
