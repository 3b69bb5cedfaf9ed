#include "payroll/engine/holiday_row.h"

#include "payroll/engine/pay_code_fields.h"
#include "payroll/lookups.h"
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

// Employer and employee contributions on V, each term rounded before it is added.
void contributions(mz::Context &ctx, const Decimal &v, bool skipFlagged, RowAmount &c1, RowAmount &c2)
{
    PRISPEVKI &pri = ctx.buf<PRISPEVKI>();
    for (mz::Cursor c = ctx.store().read(PRISPEVKI::KEY_SIFRA); c.next(pri);) {
        if (skipFlagged && (pri.NEIZPLACANARAZLIKA == 1 || pri.NEPLACANAODSOTNOST == 1))
            continue;
        const RowAmount term = v * pri.PROCENT / 100;
        if (pri.TIP.trimmed().toInt() == 1)
            c1 += term;
        else
            c2 += term;
    }
}

// Step 1 of both kinds and the pay-code amounts of the end: everything but the
// allowance, its tax and the codes 051-055 and 091 is 0 in a holiday row.
void clearForHoliday(OBRACUN &row)
{
    row.K021 = 0;
    row.SIFRADAVKANAPLACE = 0;
    row.OSNOVADAVEKNAPLACE = 0;
    row.DAVEKNAPLACE = 0;
    row.KREDIT = 0;
    row.OSTALIDODATKI = 0;
    row.ODBITKI = 0;
}

void writeCodes(OBRACUN &row, const Decimal &whole, const Decimal &tax)
{
    static const int zeroed[] = {0,  1,  2,  3,  4,  6,  7,  8,  9,  10,  11,  12,  20,  21,  25,  28,  30,
                                 31, 33, 35, 40, 41, 42, 43, 44, 45, 46,  47,  60,  61,  62,  63,  64,  65,
                                 66, 67, 70, 71, 72, 73, 74, 75, 76, 80,  81,  82,  83,  84,  85,  86,  190,
                                 191, 192, 195, 197, 198, 199, 200, 301, 401, 402};
    for (int code : zeroed)
        row.*amountField(code) = 0;
    row.K026 = whole;
    row.K196 = tax;
    row.STEVILOUR = 0;
}

void results(OBRACUN &row, const PLACA &header, const Decimal &gross, const RowAmount &c1, const RowAmount &c2,
             const Decimal &tax)
{
    const RowAmount net = gross - Decimal(c2) - tax;
    row.NETO = net;
    row.NAKAZILO = net;
    row.PRISPEVKIIZPLACE = c2;
    row.PRISPEVKINAPLACO = c1;
    row.DOHODNINA = tax;
    row.ZNESEKOLAJSAVE = header.SPLOSNAOLAJSAVAZNESEK;
}

QString period(int year, int month)
{
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
}

// The average rate T0 / Q x 100; a base of 0 cannot give one.
bool averagePercent(const Decimal &t0, const Decimal &q, OBRACUN &row, const DELAVCI &worker,
                    const std::function<void(const RowMessage &)> &notify)
{
    if (q.isZero()) {
        if (notify)
            notify({QStringLiteral(" OPOZORILO!   Delavec:") + mz::rightTrimmed(worker.IME)
                        + QStringLiteral(" nima osnove za povprečno stopnjo dohodnine zadnje plače: regresa ni mogoče "
                                         "obdavčiti!"),
                    kCaption});
        return false;
    }
    row.REGRESPROCENTDAVKA = t0 / q * 100;
    return true;
}

} // namespace

bool calculateHolidayRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const std::function<void(const RowMessage &)> &notify)
{
    OBRACUN out = row; // written back only when the row can be calculated
    clearForHoliday(out);
    RowAmount c1, c2;
    LISTA &slip = ctx.buf<LISTA>();
    const Decimal relief = worker.BREZSPLOSNEOLAJSAVE != 0 ? Decimal() : Decimal(header.SPLOSNAOLAJSAVAZNESEK);

    if (header.TIP == 2) {
        // The average rate of the last pay.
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
        const Decimal q = Decimal(out.PLACAENABOD) - out.PLACAENAPRISPEVKI + Decimal(out.K026) / 12 - relief
            - worker.ZNESEKOLAJSAVEOTROK;
        const RowAmount t0 = S_DAVCNALESTVICA_DAVEK(ctx, header.LETOPLACE, header.MESECPLACE, q, worker.DOHODNINAPAVSAL);
        if (found && !averagePercent(t0, q, out, worker, notify))
            return false;
        const Decimal whole = out.K026;
        out.BOD = whole;
        const Decimal v = whole > header.REGRESBREZ ? whole - header.REGRESBREZ : Decimal();
        contributions(ctx, v, false, c1, c2);
        const RowAmount tax = whole * out.REGRESPROCENTDAVKA / 100;
        results(out, header, whole, c1, c2, tax);
        writeCodes(out, whole, tax);
        row = out;
        return true;
    }

    // Kind 3: the second part. The part entered for this run is kept in its own field,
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
            out.REGRESENABOD = slip.BOD;
        }
    }
    const Decimal whole = Decimal(first) + secondPart;
    const Decimal v = whole > header.REGRESBREZ ? whole - header.REGRESBREZ : Decimal();
    contributions(ctx, v, true, c1, c2);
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
    Decimal q = Decimal(lastGross) + benefits - out.PLACAENAPRISPEVKI - relief - worker.ZNESEKOLAJSAVEOTROK;
    q += (whole - Decimal(c2)) / 12;
    const RowAmount t0 = S_DAVCNALESTVICA_DAVEK(ctx, header.LETOPLACE, header.MESECPLACE, q);
    if (!firstMissing && !averagePercent(t0, q, out, worker, notify))
        return false;
    const RowAmount tax = Decimal(t0) + (whole - whole / 12) * out.REGRESPROCENTDAVKA / 100 - out.PLACAENADOHODNINA
        - firstTax; // no floor: a first part taxed above the whole gives a negative tax
    results(out, header, secondPart, c1, c2, tax);
    writeCodes(out, whole, tax);
    row = out;
    return true;
}

} // namespace payroll
