/*
 * Fills, calculates, numbers and stores the rows of DRUGIPREJEMKI. A new row is primed with the
 * rates of its kind, calculate() picks the arithmetic by TIPPREJEMEK and leaves the results in the
 * row, and addPayment, writePayment or deletePayment then carries the row to the store. Those
 * three each work in one transaction; the last two first read the stored row again and leave it
 * alone when it holds a REK 1 or REK 2 number.
 */
#include "otherincome/payment.h"

#include "data/numbering.h"
#include "data/perioddates.h"
#include "payroll/lookups.h"
#include "platform/store/keepstored.h"

#include <QSqlQuery>

namespace otherincome {

using mz::Decimal;

namespace {

const QString kSeries = QStringLiteral("DRUGIPREJEMKI");

// Gives the plain quotient, 25 percent of 200 being 5000 / 100 = 50; the rounding comes when the
// caller stores it into a field.
Decimal percentOf(const Decimal &amount, const Decimal &percent) { return amount * percent / Decimal(100); }

// COALESCE turns the NULL of an empty table into 0. Deleted rows are not seen here, so this figure
// alone could not keep their numbers from coming back; the named series is asked together with it.
qint32 highestInUse(mz::Store &store)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM DRUGIPREJEMKI"));
    return q.next() ? q.value(0).toInt() : 0;
}

// The stored row `row` was read from, read afresh; false when it is gone.
bool readStored(mz::Store &store, const DRUGIPREJEMKI &row, DRUGIPREJEMKI &stored)
{
    // A row without a rowId did not come from the store, so no read is tried and the callers go on
    // without a stored row to check.
    return row.rowId && store.fetchRow(stored, row.rowId);
}

} // namespace

// Relies on the kinds being numbered without a gap from Rent to FlatRate: 0 and 7 are refused.
bool isKind(int kind) { return kind >= Rent && kind <= FlatRate; }

void primeRow(DRUGIPREJEMKI &row, quint8 kind, const data::Period &period, const QDate &today,
              const data::settings::OtherIncomeSettings &s)
{
    // Must come first: the switch sets only the rates of one kind, and those of an earlier payment
    // in the buffer would otherwise remain.
    row.clear();
    row.TIPPREJEMEK = kind;
    row.LETO = period.year;
    row.MESEC = quint8(period.month);
    row.DATUM = data::proposedDayOfPeriod(period, today);
    switch (kind) {
    case Rent:
        row.NORMIRANISTROSKIPROCENT = s.rentCosts;
        row.DAVEKSPLOSNOPROCENT = s.rentTax;
        break;
    case AuthorsFee:
        row.NORMIRANISTROSKIPROCENT = s.authorCosts;
        row.DAVEKSPLOSNOPROCENT = s.authorTax;
        break;
    case ContractWork:
        row.NORMIRANISTROSKIPROCENT = s.contractCosts;
        row.DAVEKSPLOSNOPROCENT = s.contractTax;
        row.PODJPRISPEVEKNESRECE = s.contractAccident;
        row.PODJDAVEKPROCENT = s.contractSpecialTax;
        row.PODJZNESEKPRISPEVEKZDRAVSTVO = s.contractHealthAmount;
        row.PODJKOLICNIKNETOBRUTO = s.contractNetToGross;
        break;
    case ProfitPayout: row.DAVEKSPLOSNOPROCENT = s.profitTax; break;
    case Management:
        row.DAVEKSPLOSNOPROCENT = s.managementTax;
        row.POSLOVODENJE_406_STOPNJA = s.managementPension;
        break;
    case FlatRate:
        row.NORMIRANISTROSKIPROCENT = s.flatRateCosts;
        row.DAVEKSPLOSNOPROCENT = s.flatRateTax;
        break;
    default: break;
    }
}

void calculateStandard(DRUGIPREJEMKI &row)
{
    // Income 1000.00 with costs of 10 % and tax of 25 % gives costs 100.00, base 900.00, tax
    // 225.00 and net 775.00. The costs lower the base but not the net.
    const Decimal income = row.DOHODEK;
    row.NORMIRANISTROSKI = percentOf(income, row.NORMIRANISTROSKIPROCENT);
    row.DAVCNAOSNOVA = income - row.NORMIRANISTROSKI;
    row.DAVEKSPLOSNO = percentOf(row.DAVCNAOSNOVA, row.DAVEKSPLOSNOPROCENT);
    row.NETO = income - row.DAVEKSPLOSNO;
    if (row.TIPPREJEMEK != ContractWork)
        return;
    row.PODJZNESEKPRISPEVEKNESRECE = percentOf(income, row.PODJPRISPEVEKNESRECE);
    row.PODJDAVEKZNESEK = percentOf(income, row.PODJDAVEKPROCENT);
    // The health amount is a sum primed or typed in, not a share of the income, so it is added as
    // it stands.
    row.PODJOBVEZNOSTI = Decimal(row.PODJZNESEKPRISPEVEKNESRECE) + row.PODJZNESEKPRISPEVEKZDRAVSTVO + row.PODJDAVEKZNESEK;
}

void calculateProfit(DRUGIPREJEMKI &row)
{
    // No costs are taken off: 1000.00 at 25 % gives tax 250.00 and net 750.00.
    row.DAVEKSPLOSNO = percentOf(row.DOHODEK, row.DAVEKSPLOSNOPROCENT);
    row.NETO = Decimal(row.DOHODEK) - row.DAVEKSPLOSNO;
    row.DAVCNAOSNOVA = row.DOHODEK;
}

void calculateManagement(mz::Context &ctx, DRUGIPREJEMKI &row, quint8 recipientFlatRate)
{
    const Decimal income = row.DOHODEK;
    // Formed in both cases, though only the main-income branch works on from it.
    row.BRUTOOSNOVA = income + row.BONITETAZNESEK_1 + row.BONITETAZNESEK_2 + row.BONITETAZNESEK_3
                      + row.BONITETAZNESEK_4 + row.BONITETAZNESEK_5;
    if (row.POSLOVODENJEPRETEZNIDOHODEK != 0) {
        PLACA run;
        run.LETO = row.LETO;
        run.MESEC = row.MESEC;
        row.OLAJSAVASPLOSNA = ctx.store().fetch(PLACA::KEY_LETOMESEC, run) ? Decimal(run.SPLOSNAOLAJSAVAZNESEK) : Decimal();
        // A gross base of 2000.00 with reliefs of 400.00 and 200.00 leaves 1400.00 to tax; the net
        // below is still reckoned from the 2000.00.
        row.DAVCNAOSNOVA = Decimal(row.BRUTOOSNOVA) - row.OLAJSAVASPLOSNA - row.OLAJSAVAVZDRZEVANICLANI;
        row.DAVEKSPLOSNO = payroll::S_DAVCNALESTVICA_DAVEK(ctx, row.LETO, row.MESEC, row.DAVCNAOSNOVA, recipientFlatRate);
        row.NETO = Decimal(row.BRUTOOSNOVA) - row.DAVEKSPLOSNO;
    } else {
        row.DAVEKSPLOSNO = percentOf(income, row.DAVEKSPLOSNOPROCENT);
        row.NETO = income - row.DAVEKSPLOSNO;
        row.DAVCNAOSNOVA = income;
    }
    row.POSLOVODENJE_406_ZNESEK = percentOf(income, row.POSLOVODENJE_406_STOPNJA);
}

// A row whose TIPPREJEMEK is none of the six kinds passes through unchanged. The flat-rate flag
// matters to Management alone.
void calculate(mz::Context &ctx, DRUGIPREJEMKI &row, quint8 recipientFlatRate)
{
    switch (row.TIPPREJEMEK) {
    case ProfitPayout: calculateProfit(row); break;
    case Management: calculateManagement(ctx, row, recipientFlatRate); break;
    case Rent:
    case AuthorsFee:
    case ContractWork:
    case FlatRate: calculateStandard(row); break;
    default: break;
    }
}

// For showing a number beforehand: addPayment draws its own later, so the two can differ when
// another row was added in between.
qint32 peekRowNumber(mz::Store &store) { return data::peekNextNumber(store, kSeries, highestInUse(store)); }

qint32 takeRowNumber(mz::Store &store)
{
    mz::Transaction tx(store);
    const qint32 n = data::takeNextNumber(store, kSeries, highestInUse(store));
    tx.commit();
    return n;
}

// A 0 in both fields means not reported. With both set, the REK 2 is the one named.
QString reportedRefusal(const DRUGIPREJEMKI &row)
{
    if (row.ID_REK2 != 0)
        return QStringLiteral("Izplačilo je že zajeto v REK 2 št. %1, zato ga ni mogoče spremeniti ali brisati.|"
                              "Da ga popravite, najprej izbrišite ta REK 2 (Drugi prejemki › REK 2).")
            .arg(row.ID_REK2);
    if (row.ID_REK1 != 0)
        return QStringLiteral("Izplačilo je že zajeto v REK 1 št. %1, zato ga ni mogoče spremeniti ali brisati.|"
                              "Da ga popravite, najprej izbrišite ta REK 1 (seznam REK 1).")
            .arg(row.ID_REK1);
    return {};
}

void addPayment(mz::Store &store, DRUGIPREJEMKI &row)
{
    mz::Transaction tx(store);
    // Replaces whatever number the row showed before, and is committed together with the row that
    // uses it.
    row.ID = data::takeNextNumber(store, kSeries, highestInUse(store));
    store.add(row);
    tx.commit();
}

QString writePayment(mz::Store &store, DRUGIPREJEMKI &row)
{
    mz::Transaction tx(store);
    DRUGIPREJEMKI stored;
    // Read inside the transaction, because the caller's copy may still hold 0 where a return has
    // since put its number. A row no longer found is not refused here.
    if (readStored(store, row, stored)) {
        if (QString refusal = reportedRefusal(stored); !refusal.isEmpty())
            return refusal;
    }
    // The columns this save does not change stay as stored (a text or a fraction put
    // there by something other than the program is not turned into a 0 or a cut number).
    mz::putKeepingStored(store, row);
    tx.commit();
    return {};
}

QString deletePayment(mz::Store &store, DRUGIPREJEMKI &row)
{
    mz::Transaction tx(store);
    DRUGIPREJEMKI stored;
    // The same check as in writePayment; a refusal returns before the remove and the commit.
    if (readStored(store, row, stored)) {
        if (QString refusal = reportedRefusal(stored); !refusal.isEmpty())
            return refusal;
    }
    store.remove(row);
    tx.commit();
    return {};
}

} // namespace otherincome
