/*
 * Keeps the sheet's rows in step with the workers' records and holds the arithmetic that the list
 * and the row form share. The synchronising pass asks about rows with entered inputs, then
 * removes, names and adds rows inside one transaction, each write under its own savepoint. If rows
 * came or went, a calculated sheet falls back to prepared. The remaining functions work on the
 * buffers or values handed to them and leave storing to the caller.
 */
#include "payroll/sheet/workbench.h"

#include "payroll/lookups.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"
#include "payroll/sheet.h"
#include "platform/core/text.h"

#include <QSet>
#include <vector>

namespace payroll {

using mz::Decimal;

namespace {

// One write of the pass as a savepoint of its own: a refusal undoes only that write.
template <class Fn> bool attempt(mz::Store &store, Fn fn)
{
    try {
        mz::Transaction t(store);
        fn();
        t.commit();
        return true;
    } catch (const mz::StoreError &) {
        // The refusal becomes a count in the result, and the pass carries on with the next row.
        return false;
    }
}

} // namespace

QString removeRowsWithInputsQuestion(const QStringList &names)
{
    return QStringLiteral("Delavci niso več aktivni, njihove vrstice obračuna pa imajo vpisane ure ali zneske: "
                          "%1.||Izbrišem te vrstice z vpisanimi podatki vred?")
        .arg(names.join(QStringLiteral(", ")));
}

SheetSyncResult synchroniseSheet(mz::Store &store, const data::Period &workingPeriod,
                                 const std::function<bool(const QStringList &)> &removeRowsWithInputs)
{
    SheetSyncResult r;

    // Rows with entered inputs of workers who are gone are asked about first, outside
    // the transaction: no lock is held while the clerk decides.
    auto gone = [&store](const OBRACUN &row, DELAVCI &del) {
        // Gone means no worker record or a STATUS of 0. The call also fills del, which the naming
        // step below relies on.
        del.ID = row.ID;
        return !store.fetch(DELAVCI::KEY_SIFRA, del) || del.STATUS == 0;
    };
    QStringList withInputs;
    {
        OBRACUN row;
        DELAVCI del;
        for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(row);) {
            del.clear();
            if (gone(row, del) && holdsEnteredInputs(row)) {
                const QString name = mz::rightTrimmed(row.IME);
                withInputs << (name.isEmpty() ? QStringLiteral("šifra %1").arg(row.ID) : name);
            }
        }
    }
    // Without a callback, or with nothing to ask about, the answer counts as No and such rows are
    // kept.
    const bool removeWithInputs = !withInputs.isEmpty() && removeRowsWithInputs && removeRowsWithInputs(withInputs);

    mz::Transaction whole(store);
    // Rows are copied out first, so that no cursor is reading the table while its rows are removed
    // or rewritten.
    std::vector<OBRACUN> rows;
    {
        OBRACUN row;
        for (mz::Cursor c = store.read(OBRACUN::KEY_ID); c.next(row);)
            rows.push_back(row);
    }
    // IDs that still have a row after this loop, including kept rows and those whose removal was
    // refused, so the adding loop does not give them a second one.
    QSet<qint32> listed;
    for (OBRACUN &row : rows) {
        DELAVCI del;
        if (gone(row, del)) {
            // Inputs are tested again on the freshly read row: one that gained inputs after a
            // first pass that found none is kept.
            if (!removeWithInputs && holdsEnteredInputs(row)) {
                ++r.kept;
                listed.insert(row.ID);
                continue;
            }
            if (attempt(store, [&] { store.remove(row); }))
                ++r.removed;
            else {
                ++r.failed;
                listed.insert(row.ID);
            }
            continue;
        }
        listed.insert(row.ID);
        if (mz::rightTrimmed(row.IME).isEmpty()) {
            row.IME = del.IME;
            if (attempt(store, [&] { store.put(row); }))
                ++r.named;
            else
                ++r.failed;
        }
    }

    // The rows belong to the month last prepared: a worker who left before it is not
    // added, or every opening would bring back the row its preparation left out.
    data::Period month = workingPeriod;
    if (const SheetPeriod sheet = sheetPeriod(store); sheet.year > 0)
        month = {sheet.year, sheet.month};
    const data::DateSpan days = data::runDays(store, month.year, month.month).days;
    DELAVCI del;
    for (mz::Cursor c = store.read(DELAVCI::KEY_SIFRA); c.next(del);) {
        if (listed.contains(del.ID) || !belongsInSheet(del, days))
            continue;
        OBRACUN row;
        row.ID = del.ID;
        row.IME = del.IME;
        // Both percentages start at 100, while the values below are copied from the worker's
        // record.
        row.OSEBNAOCEN = 100;
        row.NORMA = 100;
        row.PROCENTOLAJSAVE = Decimal(del.PROCENTOLAJSAVE);
        row.STEVILOOTROK = del.STEVILOOTROK;
        row.BOD = Decimal(del.POGODBABTO);
        row.VNOSNETO = Decimal(del.VNOSNETO);
        row.URNAPOSTAVKA = Decimal(del.URNAPOSTAVKA);
        if (attempt(store, [&] { store.add(row); }))
            ++r.added;
        else
            ++r.failed;
    }

    // Filling in a name changes no figure, so it leaves the state alone. Marking before the commit
    // stores rows and state together.
    if (r.added || r.removed)
        markSheetChanged(store);
    whole.commit();
    return r;
}

Decimal payrollMass(const OBRACUN &obr)
{
    return Decimal(obr.BOD) + obr.PRISPEVKINAPLACO + obr.OSTALIDODATKI;
}

bool netIdentityBroken(const OBRACUN &obr)
{
    // The comparison is exact. A row with BOD 2000 and the other three at zero therefore counts as
    // broken.
    return Decimal(obr.BOD) - obr.DOHODNINA - obr.PRISPEVKIIZPLACE != obr.NETO;
}

void markSheetChanged(mz::Store &store)
{
    const SheetPeriod p = sheetPeriod(store);
    // Other states stay as they are, and the recorded month is kept.
    if (p.state == SheetState::Calculated)
        recordSheetPeriod(store, p.year, p.month, SheetState::Prepared);
}

Days daysOf(const Decimal &hours, qint32 workersOwnHoursPerDay, qint32 generalHoursPerDay)
{
    const qint32 perDay = workerHoursPerDay(workersOwnHoursPerDay, generalHoursPerDay);
    // Guards the division: 168 hours at 8 a day give 21 days, while 0 hours a day gives the empty
    // value.
    if (perDay == 0)
        return Days();
    return hours / Decimal(perDay);
}

void formProvisionalAmounts(OBRACUN &obr, const DELAVCI &del, const PLACA &pla,
                            const data::settings::CalculationSettings &s, bool netMode)
{
    // Saved because provisionalAmounts works on the whole row: outside a regular run the value
    // held before the call is put back.
    const auto k021 = obr.K021;
    // The amounts from hours divide by the month's hours: without them only the
    // hours done are summed.
    const bool priced = !netMode && pla.STEVILOUR != 0;
    provisionalAmounts(obr, del, pla, s, !priced);
    if (pla.TIP != RegularRun)
        obr.K021 = k021;
    else if (!priced && !netMode && del.DODATEKVZNESKU == 1 && Decimal(obr.K021).isZero())
        obr.K021 = s.koda021;
    // Formed in every mode, priced or not: 21 journeys at 12 km give 252.
    obr.PREVOZNADELOKM = qint32(obr.STEVILOPREVOZOVNADELO) * del.PREVOZKM;
}

void netToGross(OBRACUN &obr, const Decimal &factor)
{
    // For example 33.33 at a factor of 1.5 is 49.995 and is stored as 50.00.
    obr.K047 = Decimal(obr.K047_NETO) * factor;   // stored to the cent, a half away from zero
}

LimitCheck applyLimit(mz::Fixed<11, 2> &amount, mz::Fixed<11, 2> &companion, const Decimal &limit)
{
    // Comes before the test for a missing limit, so a zero amount passes without a warning. The
    // companion is left untouched here.
    if (amount.isZero() || !(amount > limit))
        return LimitCheck::Within;
    if (limit.isZero()) {
        amount = 0;
        return LimitCheck::NotSet;
    }
    // The excess must be taken before the amount is cut: 1000 against a limit of 700 leaves 700
    // and puts 300 in the companion, replacing what it held. A second call finds 700 within the
    // limit and keeps the 300.
    companion = Decimal(amount) - limit;
    amount = limit;
    return LimitCheck::Excess;
}

QString limitNotSetText()
{
    return QStringLiteral("Največja vrednost ni določena, izračun je lahko napačen.|"
                          "Vpišite prave podatke v nastavitve programa!");
}

QString limitExcessText()
{
    return QStringLiteral("Vrednost je večja od dovoljene.|Za razliko se bo obračunala dohodnina in prispevki!");
}

} // namespace payroll
