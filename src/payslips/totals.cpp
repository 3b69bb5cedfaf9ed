/*
 * Sums payroll amounts into one PLACAZBIR row per code and recipient, by two routes that share
 * newTotal and accumulate. addToTotal reads and writes the store for each amount. MonthTotals
 * works on rows_, with index_ giving the place of each key: addSlip and addItem pick the code,
 * recipient and name, total() finds or appends the row, and accumulate() adds to it. Nothing of
 * MonthTotals reaches the store before write(), so a caller that stops short of it leaves the
 * totals unstored.
 */
#include "payslips/totals.h"

#include "payroll/paycodes.h"
#include "payroll/payrun.h"

namespace payslips {

namespace {

using mz::Decimal;

bool keepsBase(const QString &code) { return code == payroll::kPayrollTaxCode; }

// A new total of one amount.
PLACAZBIR newTotal(qint32 year, quint8 month, const QString &code, qint32 recipient, const QString &name,
                   const Decimal &amount, const Decimal &base)
{
    PLACAZBIR plz;
    plz.LETO = year;
    plz.MESEC = month;
    plz.KODA = code;
    plz.SIFRA = recipient;
    plz.NAZIV = name;
    plz.ZNESEK = amount;
    // The first amount counts as one contribution; a row that starts without an amount has to
    // reset this, as MonthTotals::total does.
    plz.KOLICINA = 1;
    if (keepsBase(code))
        plz.OSNOVA = base;
    return plz;
}

// One more amount in a total.
void accumulate(PLACAZBIR &plz, const Decimal &amount, const Decimal &base)
{
    plz.ZNESEK += amount;
    plz.KOLICINA += 1;
    if (keepsBase(plz.KODA))
        plz.OSNOVA += base;
}

} // namespace

void addToTotal(mz::Store &store, qint32 year, qint32 month, const QString &code, qint32 recipient,
                const QString &name, const Decimal &amount, const Decimal &base)
{
    PLACAZBIR plz;
    plz.LETO = year;
    plz.MESEC = quint8(month);
    plz.KODA = code;
    plz.SIFRA = recipient;
    // The four fields set above are the key. On a hit the stored row is updated in place and
    // `name` is ignored; on a miss a fresh row is built, so nothing of this lookup buffer is
    // carried over.
    if (store.fetch(PLACAZBIR::KEY_LETOMESECKODASIFRA, plz)) {
        accumulate(plz, amount, base);
        store.put(plz);
        return;
    }
    plz = newTotal(year, quint8(month), code, recipient, name, amount, base);
    store.add(plz);
}

MonthTotals::MonthTotals(mz::Store &store, qint32 year, qint32 month, quint8 kind)
    : store_(store), year_(year), month_(quint8(month)), allowanceRun_(payroll::isAllowanceRun(kind))
{
}

PLACAZBIR &MonthTotals::total(const QString &code, qint32 recipient, const QString &name,
                              const DAVEKNAPLACE *bracket)
{
    // rows_.size() is taken before the append below, so it is the place the new row will get: with
    // three rows present, a new key maps to 3. A known key keeps its place and its row is returned
    // untouched, with `name` and `bracket` ignored.
    auto [it, added] = index_.try_emplace({code, recipient}, int(rows_.size()));
    if (!added)
        return rows_[it->second];
    // The reference returned points into rows_, and a later append may move the rows. Callers use
    // it at once, and index_ keeps places instead of pointers.
    PLACAZBIR &plz = rows_.emplace_back(newTotal(year_, month_, code, recipient, name, 0, 0));
    // No amount has been added yet, so the count of 1 from newTotal goes back to 0. Amounts of 100
    // and 50 then take the count from 0 to 1 to 2 and the total to 150.
    plz.KOLICINA = 0;
    // A payroll-tax total takes the bounds and rate of its bracket as they stand now,
    // so the return and the REK-1 file report them.
    if (bracket) {
        plz.ZACETNAPLACA = bracket->ZACETNAPLACA;
        plz.KONCNAPLACA = bracket->KONCNAPLACA;
        plz.STOPNJA = bracket->STOPNJA;
    }
    return plz;
}

void MonthTotals::add(const QString &code, qint32 recipient, const QString &name, const Decimal &amount,
                      const Decimal &base)
{
    accumulate(total(code, recipient, name, nullptr), amount, base);
}

// The name of a code-list row by its key, read once per run; blank when it is missing.
template <class T, class Code>
const QString &MonthTotals::nameOf(QHash<qint64, QString> &kept, const mz::KeyRef &key, Code T::*field, Code code)
{
    // A missing row is kept as a blank name, so its code is not looked up in the store again. The
    // reference returned is into `kept` and holds only until that hash changes.
    auto it = kept.find(qint64(code));
    if (it == kept.end()) {
        T rec;
        rec.*field = code;
        it = kept.insert(qint64(code), store_.fetch(key, rec) ? QString(rec.NAZIV) : QString());
    }
    return *it;
}

void MonthTotals::addSlip(const OBRACUN &obr, const DELAVCI &del)
{
    // The bracket the calculation chose; a number naming no bracket (a base in none)
    // leaves its total's bounds and rate at 0.
    const qint32 bracketNumber = obr.SIFRADAVKANAPLACE;
    // The bracket matters only when the tax row is created, so an existing row skips the lookup.
    // brackets_ outlives write() while index_ does not: a slip added after write() makes a new row
    // from the bracket kept in memory.
    if (!index_.count({payroll::kPayrollTaxCode, bracketNumber})) {
        auto it = brackets_.find(bracketNumber);
        if (it == brackets_.end()) {
            DAVEKNAPLACE dpl;
            dpl.ID = obr.SIFRADAVKANAPLACE;
            if (!store_.fetch(DAVEKNAPLACE::KEY_ISKANJE, dpl))
                dpl.clear();
            it = brackets_.insert(bracketNumber, dpl);
        }
        total(payroll::kPayrollTaxCode, bracketNumber, QStringLiteral("Davek na izplačane plače"), &*it);
    }
    // The row exists by now, so the empty name is never stored.
    add(payroll::kPayrollTaxCode, bracketNumber, {}, obr.K197, obr.OSNOVADAVEKNAPLACE);

    if (!obr.NAKAZILO.isZero()) {
        const QString code = QStringLiteral("900");
        // total() ignores the name of an existing row, so the bank is looked up only for a new
        // one. The conditional yields a temporary QString, which the reference keeps alive to the
        // end of the block.
        const QString &name = index_.count({code, del.SIFRABANKE})
                                  ? QString()
                                  : nameOf<BANKA, qint32>(banks_, BANKA::KSIFRA, &BANKA::SIFRA, del.SIFRABANKE);
        add(code, del.SIFRABANKE, name, obr.NAKAZILO);
    }

    // Recipient 0 puts all workers into one row per code: 40 and 60 from two slips give one row of
    // 100 with count 2. A zero amount is skipped, so it neither creates a row nor raises the
    // count.
    for (const payroll::PayCode &c : payroll::payCodes())
        if (!c.totalName.isEmpty() && !(obr.*c.amount).isZero() && (!allowanceRun_ || payroll::paidByAllowanceRun(c)))
            add(c.code, 0, c.totalName, obr.*c.amount);
}

void MonthTotals::addItem(const POSTAVKELISTA &pli, const DELAVCI &del)
{
    if (pli.KODA == payroll::kUnionDuesCode)
        add(pli.KODA, del.SIFRASINDIKATA,
            nameOf<SINDIKAT, qint16>(unions_, SINDIKAT::KEY_SIFRA, &SINDIKAT::SIFRA, qint16(del.SIFRASINDIKATA)),
            pli.NETO);
    else if (pli.KODA == payroll::kMunicipalLevyCode)
        add(pli.KODA, del.SIFRAOBCINA,
            nameOf<OBCINA, qint16>(municipalities_, OBCINA::KEY_SIFRA, &OBCINA::SIFRA, del.SIFRAOBCINA), pli.NETO);
    else if (pli.KODA == payroll::kLocalCommunityLevyCode)
        add(pli.KODA, del.SIFRAKRAJEVNESKUPNOSTI,
            nameOf<KRAJEVNESKUPNOSTI, qint32>(communities_, KRAJEVNESKUPNOSTI::KEY_SIFRA, &KRAJEVNESKUPNOSTI::ID,
                                              del.SIFRAKRAJEVNESKUPNOSTI),
            pli.NETO);
}

void MonthTotals::write()
{
    // Rows are added without looking for stored ones, so this relies on the store holding no
    // totals under these keys yet.
    for (PLACAZBIR &plz : rows_)
        store_.add(plz);
    // Both go together, because index_ holds places in rows_. The names and brackets already read
    // stay for further slips.
    rows_.clear();
    index_.clear();
}

} // namespace payslips
