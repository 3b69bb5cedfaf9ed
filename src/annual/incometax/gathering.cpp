#include "annual/incometax/gathering.h"

#include "data/currency.h"
#include "data/incomecodes.h"
#include "data/tables.h"
#include "platform/core/daycount.h"
#include "platform/store/digest.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace annual::incometax {

int conversionFlag(qint32 runYear, qint32 taxYear)
{
    // A year up to 2006 is kept in tolars, as its runs were stored.
    return data::runStoredInTolars(runYear) && !data::runStoredInTolars(taxYear) ? 1 : 0;
}

mz::Decimal S_SITEUR_PRETVORI(int flag, const mz::Decimal &amount)
{
    return flag == 1 ? data::tolarsToEuros(amount).roundPlaces(2) : amount;
}

namespace {

// An item's code of three digits as its number ("196": 196, "000": 0), any other code
// -1: the few codes the gathering takes are told apart as numbers, each item's code
// looked at once rather than compared as a text with one code after another.
int itemCode(QStringView code)
{
    if (code.size() != 3)
        return -1;
    int n = 0;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

SlipGatherer::SlipGatherer(mz::Store &store)
    : store_(store), items_(store, POSTAVKELISTA::KEY_LETOMESEC, 3, {}, itemFields())
{
}

QStringList SlipGatherer::itemFields()
{
    return {QStringLiteral("MESEC"), QStringLiteral("KODA"), QStringLiteral("BRUTO"), QStringLiteral("NETO"),
            QStringLiteral("IDKREDITORJA")};
}

QStringList SlipGatherer::slipFields()
{
    return {QStringLiteral("LETO"),     QStringLiteral("MESEC"),         QStringLiteral("ID"),
            QStringLiteral("DOHODNINA"), QStringLiteral("BOD"),          QStringLiteral("PRISPEVKIIZPLACE"),
            QStringLiteral("DATUMNAKAZILA")};
}

qint32 SlipGatherer::runIncomeCode(qint32 year, quint8 month)
{
    const qint32 key = year * 256 + month;
    const auto found = runCodes_.constFind(key);
    if (found != runCodes_.constEnd())
        return *found;
    PLACA run;
    run.LETO = year;
    run.MESEC = month;
    store_.fetch(PLACA::KEY_LETOMESEC, run);   // a missing run: 1101
    const qint32 code = run.TIP == 2 || run.TIP == 3 ? data::kHolidayAllowanceIncome : data::kSalaryIncome;
    runCodes_.insert(key, code);
    return code;
}

bool SlipGatherer::selfContributionCreditor(qint16 creditor)
{
    const auto found = creditors_.constFind(creditor);
    if (found != creditors_.constEnd())
        return *found;
    KREDITORJI k;
    k.ID = creditor;
    store_.fetch(KREDITORJI::KEY_ID, k);
    const bool self = k.SAMOPRISPEVEK == 1;
    creditors_.insert(creditor, self);
    return self;
}

void SlipGatherer::sum(const LISTA &slip, std::span<const POSTAVKELISTA> items, qint32 taxYear, Parts &parts)
{
    const int flag = conversionFlag(slip.LETO, taxYear);
    auto converted = [flag](const mz::Decimal &a) { return S_SITEUR_PRETVORI(flag, a); };
    const qint32 runCode = runIncomeCode(slip.LETO, slip.MESEC);

    // Each total and item is read and written once per slip; every amount is converted
    // on its own before it is added, as if added one by one.
    auto partOf = [&parts](qint32 code) -> IncomeAmounts & {
        for (Part &p : parts)
            if (p.code == code)
                return p.amounts;
        parts.append(Part{code, {}});
        return parts.back().amounts;
    };

    bool runCodeSeen = false, taxAdded = false;
    for (const POSTAVKELISTA &item : items) {
        if (item.MESEC != slip.MESEC)
            continue;
        const int code = itemCode(item.KODA);
        if (code == 0) {   // "000"
            partOf(data::kBenefitsIncome).BRUTO += converted(item.BRUTO);
            continue;
        }
        runCodeSeen = true;
        IncomeAmounts &a = partOf(runCode);
        switch (code) {
        case 196:
            // The slip's whole income tax, once however many "196" items it has.
            if (!taxAdded)
                a.AKONTACIJA += converted(slip.DOHODNINA);
            taxAdded = true;
            break;
        case 199:
            if (!selfContributionCreditor(item.IDKREDITORJA))
                break;
            [[fallthrough]];
        case 191:
        case 192:
            a.SAMOPRISPEVKI += converted(item.NETO);
            break;
        case 190:
            a.SINDIKATCLANARINA += converted(item.NETO);
            break;
        default:
            break;
        }
    }
    if (runCodeSeen) {
        IncomeAmounts &a = partOf(runCode);
        a.BRUTO += converted(slip.BOD);
        a.PRISPEVKI += converted(slip.PRISPEVKIIZPLACE);
    }
}

void SlipGatherer::gather(const LISTA &slip, qint32 taxYear, IncomeAdder &adder)
{
    POSTAVKELISTA key;
    key.LETO = slip.LETO;
    key.MESEC = slip.MESEC;
    key.ID = slip.ID;
    // The slips come in the order of their payment dates, which within a run's date is
    // mostly the order of the items' key: the items are read on from the last slip's.
    Parts parts;
    sum(slip, items_.readNext(key), taxYear, parts);
    const IncomeSource run{IncomeSource::PayRun, qint64(slip.LETO) * 256 + slip.MESEC};
    for (const Part &p : parts)
        adder.add(IncomeItemKey{taxYear, slip.MESEC, slip.ID, p.code}, slip.DATUMNAKAZILA, p.amounts, run);
}

void SlipGatherer::gather(const LISTA &slip, std::span<const POSTAVKELISTA> items, qint32 taxYear, WorkerRows &rows)
{
    Parts parts;
    sum(slip, items, taxYear, parts);
    for (const Part &p : parts)
        rows.add(slip.MESEC, p.code, slip.DATUMNAKAZILA, p.amounts);
}

void S_DOHODNINA_IZLISTE(mz::Store &store, qint32 worker, qint32 year, quint8 month, qint32 taxYear)
{
    LISTA slip;
    slip.LETO = year;
    slip.MESEC = month;
    slip.ID = worker;
    if (!store.fetch(LISTA::KEY_LETOMESEC, slip)) {
        // A missing slip reads as empty: its items (if any) still count.
        slip.LETO = year;
        slip.MESEC = month;
        slip.ID = worker;
    }
    IncomeAdder adder(store, payerTaxNumber(store));
    SlipGatherer(store).gather(slip, taxYear, adder);
}

QByteArray yearDigest(mz::Store &store, qint32 taxYear)
{
    return mz::rowsDigest(store, {QStringLiteral("DOHODNINA"), QStringLiteral("DOHODNINAPOSTAVKA")},
                          QStringLiteral("LETO"), taxYear);
}

bool yearHasRows(mz::Store &store, qint32 taxYear)
{
    return store.count(DOHODNINA::table(), mz::Where().eq("LETO", taxYear)) > 0;
}

namespace {

// One pass over the other income of `kind` paid in the range.
qint64 gatherOtherIncome(mz::Store &store, IncomeAdder &adder, const GatheringInput &in, int kind,
                         mz::JobControl &control)
{
    const qint32 code = data::otherIncomeCode(kind);
    const mz::Where range = mz::Where().between("DATUM", in.from, in.to).eq("TIPPREJEMEK", kind);
    const qint64 total = store.count(DRUGIPREJEMKI::table(), range);
    qint64 done = 0;
    control.progress(0, total);
    DRUGIPREJEMKI r;
    mz::Cursor c = store.read(DRUGIPREJEMKI::KEYDATUM, range);
    while (c.next(r)) {
        IncomeAmounts a;
        a.BRUTO = r.DOHODEK;
        a.STROSKI = r.NORMIRANISTROSKI;
        a.AKONTACIJA = r.DAVEKSPLOSNO;
        if (kind == 5)
            a.PRISPEVKI = r.POSLOVODENJE_406_ZNESEK;
        // The rows take the window's tax year, whatever the record's own year.
        adder.add(IncomeItemKey{in.taxYear, r.MESEC, r.SDELAVEC, code}, r.DATUM, a,
                  IncomeSource{IncomeSource::Record, r.rowId});
        control.progress(++done, total);
    }
    return done;
}

// Whether the tax year holds no total and no item.
bool freshYear(mz::Store &store, qint32 taxYear)
{
    const mz::Where ofYear = mz::Where().eq("LETO", taxYear);
    return store.count(DOHODNINA::table(), ofYear) == 0 && store.count(DOHODNINAPOSTAVKA::table(), ofYear) == 0;
}

// One pay run's slips paid in a range, read in the order of their workers, and their
// items beside them: each with statements of its own, so that each reads on through its
// run's rows as the workers go up, row after row as they were stored.
struct RunSlips {
    RunSlips(mz::Store &store, qint32 year, quint8 month, const GatheringInput &in)
        : year(year), month(month),
          slips(store,
                // SQLite is kept from the payment dates' key, which would sort the run's slips
                QStringLiteral("SELECT \"ROW_ID\", \"ID\", \"DOHODNINA\", \"BOD\", \"PRISPEVKIIZPLACE\", "
                               "\"DATUMNAKAZILA\" FROM \"LISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? AND "
                               "+\"DATUMNAKAZILA\" BETWEEN ? AND ? ORDER BY \"LETO\", \"MESEC\", \"ID\", \"ROW_ID\""),
                {year, month, mz::dayNumber(in.from), mz::dayNumber(in.to)}),
          items(store, POSTAVKELISTA::KEY_LETOMESEC, 3, {}, SlipGatherer::itemFields())
    {
        ahead = slips.next();
    }
    qint32 worker() const { return qint32(slips.integer(1)); }

    qint32 year;
    quint8 month;
    mz::Rows slips;
    mz::GroupReader<POSTAVKELISTA> items;
    bool ahead = false;   // a slip read and not yet gathered
};

// The slips paid in the range into a year that holds no rows, worker by worker: the
// runs' slips merged by worker, each worker's gathered in the order of their payment
// dates, as the slips of a year kept are, and his items and totals written when his
// slips end (WorkerRows). The totals of the other income of `kinds` are summed beside
// them from that income read in the order of its workers, so that each worker's totals
// are written in one turn in the order of their codes; that income's items are written
// by its own passes. The slips gathered.
qint64 gatherSlipsByWorker(mz::Store &store, const GatheringInput &in, const QList<int> &kinds, mz::JobControl &control)
{
    const QVariantList range{mz::dayNumber(in.from), mz::dayNumber(in.to)};
    std::vector<std::unique_ptr<RunSlips>> runs;
    qint64 total = 0;
    {
        // The runs of the slips paid in the range, in the order first paid.
        mz::Rows paid(store,
                      QStringLiteral("SELECT \"LETO\", \"MESEC\" FROM \"LISTA\" WHERE \"DATUMNAKAZILA\" BETWEEN ? AND ?"),
                      range);
        while (paid.next()) {
            ++total;
            const qint32 year = qint32(paid.integer(0));
            const quint8 month = quint8(paid.integer(1));
            if (std::none_of(runs.begin(), runs.end(),
                             [&](const auto &run) { return run->year == year && run->month == month; }))
                runs.push_back(std::make_unique<RunSlips>(store, year, month, in));
        }
    }
    control.progress(0, total);
    std::optional<mz::Rows> others;
    bool otherAhead = false;
    if (!kinds.isEmpty()) {
        QStringList listed;
        for (const int kind : kinds)
            listed << QString::number(kind);
        others.emplace(store,
                       QStringLiteral("SELECT \"SDELAVEC\", \"TIPPREJEMEK\", \"DOHODEK\", \"NORMIRANISTROSKI\", "
                                      "\"DAVEKSPLOSNO\", \"POSLOVODENJE_406_ZNESEK\" FROM \"DRUGIPREJEMKI\" WHERE "
                                      "\"DATUM\" BETWEEN ? AND ? AND \"TIPPREJEMEK\" IN (%1) ORDER BY \"SDELAVEC\"")
                           .arg(listed.join(u',')),
                       range);
        otherAhead = others->next();
    }

    WorkerRows rows(store, payerTaxNumber(store), in.taxYear);
    SlipGatherer gatherer(store);
    struct Slip {
        LISTA row;
        qint64 rowId = 0;
        RunSlips *run = nullptr;
    };
    std::vector<Slip> workerSlips;   // reused from worker to worker
    std::vector<const Slip *> byDate;
    size_t count = 0;
    qint32 worker = 0;
    qint64 done = 0;

    // The worker's other income, to his totals.
    const auto otherTotals = [&](qint32 w) {
        for (; otherAhead && others->integer(0) == w; otherAhead = others->next()) {
            IncomeAmounts a;
            a.BRUTO = others->amount(2);
            a.STROSKI = others->amount(3);
            a.AKONTACIJA = others->amount(4);
            const int kind = int(others->integer(1));
            if (kind == 5)
                a.PRISPEVKI = others->amount(5);
            rows.addToTotal(data::otherIncomeCode(kind), a);
        }
    };
    // The workers with other income and no slip, up to `before`.
    const auto othersAlone = [&](qint64 before) {
        while (otherAhead && others->integer(0) < before) {
            const qint32 w = qint32(others->integer(0));
            rows.start(w);
            otherTotals(w);
            rows.write();
        }
    };
    const auto gatherWorker = [&] {
        othersAlone(worker);
        rows.start(worker);
        otherTotals(worker);
        byDate.clear();
        for (size_t i = 0; i < count; ++i)
            byDate.push_back(&workerSlips[i]);
        std::stable_sort(byDate.begin(), byDate.end(), [](const Slip *a, const Slip *b) {
            return a->row.DATUMNAKAZILA != b->row.DATUMNAKAZILA ? QDate(a->row.DATUMNAKAZILA) < QDate(b->row.DATUMNAKAZILA)
                                                                : a->rowId < b->rowId;
        });
        POSTAVKELISTA key;
        for (const Slip *slip : byDate) {
            key.LETO = slip->row.LETO;
            key.MESEC = slip->row.MESEC;
            key.ID = worker;
            gatherer.gather(slip->row, slip->run->items.readNext(key), in.taxYear, rows);
            control.progress(++done, total);
        }
        rows.write();
        count = 0;
    };
    for (;;) {
        bool any = false;
        for (const auto &run : runs)
            if (run->ahead && (!any || run->worker() < worker)) {
                worker = run->worker();
                any = true;
            }
        if (!any)
            break;
        for (const auto &run : runs) {
            if (!run->ahead || run->worker() != worker)
                continue;
            if (count == workerSlips.size())
                workerSlips.emplace_back();
            Slip &slip = workerSlips[count++];
            mz::Rows &r = run->slips;
            slip.run = run.get();
            slip.rowId = r.integer(0);
            slip.row.ID = worker;
            slip.row.LETO = run->year;
            slip.row.MESEC = run->month;
            slip.row.DOHODNINA = r.amount(2);
            slip.row.BOD = r.amount(3);
            slip.row.PRISPEVKIIZPLACE = r.amount(4);
            slip.row.DATUMNAKAZILA = mz::dateFromDayNumber(int(r.integer(5)));
            run->ahead = r.next();
        }
        gatherWorker();
    }
    othersAlone(std::numeric_limits<qint64>::max());
    return done;
}

} // namespace

GatheringResult gatherIncome(mz::Store &store, const GatheringInput &in, mz::JobControl &control)
{
    GatheringResult result;
    // Another user gathered or changed the year since the clerk was asked: the clerk's
    // answer no longer fits what is there.
    if (yearDigest(store, in.taxYear) != in.digestAsked) {
        result.outcome = GatheringResult::ChangedMeanwhile;
        return result;
    }
    if (in.replaceYear) {
        store.removeWhere(DOHODNINA::table(), mz::Where().eq("LETO", in.taxYear));
        store.removeWhere(DOHODNINAPOSTAVKA::table(), mz::Where().eq("LETO", in.taxYear));
    }
    data::addMissingIncomeCodes(store, data::kAddedByGathering);

    // Author's fees, contract work, rent, management contracts, in this order.
    QList<int> kinds;
    for (const auto &[chosen, kind] :
         {std::pair{in.authorsFees, 2}, std::pair{in.contractWork, 3}, std::pair{in.rent, 1}, std::pair{in.management, 5}})
        if (chosen)
            kinds << kind;

    if (in.slips && freshYear(store, in.taxYear)) {
        // Every total written with its worker's slips; the other income's items after
        // them, of codes no slip gathers.
        result.slips = gatherSlipsByWorker(store, in, kinds, control);
        IncomeAdder items(store, payerTaxNumber(store), IncomeAdder::Writing::ItemsOnly);
        for (const int kind : std::as_const(kinds))
            result.otherIncome += gatherOtherIncome(store, items, in, kind, control);
        return result;
    }

    IncomeAdder adder(store, payerTaxNumber(store), IncomeAdder::Writing::TotalsAtFinish);
    if (in.slips) {
        const mz::Where paid = mz::Where().between("DATUMNAKAZILA", in.from, in.to);
        const qint64 total = store.count(LISTA::table(), paid);
        control.progress(0, total);
        SlipGatherer slips(store);
        // The slips in the order of their payment dates through one statement (the
        // gathering writes only the income-tax tables meanwhile), only the fields the
        // gathering takes.
        mz::GroupReader<LISTA> slipsPaid(store, LISTA::KEY_DATUMNAKAZILA, 0, paid, SlipGatherer::slipFields());
        slipsPaid.each(LISTA(), [&](const LISTA &slip) {
            slips.gather(slip, in.taxYear, adder);
            control.progress(++result.slips, total);
        });
    }
    for (const int kind : std::as_const(kinds))
        result.otherIncome += gatherOtherIncome(store, adder, in, kind, control);
    adder.finish();
    return result;
}

QString gatheringCaption() { return QStringLiteral("Priprava dohodnine"); }

QString yearExistsQuestion(qint32 taxYear)
{
    return QStringLiteral("Dohodnina za Leto: %1 že obstaja!|Ali brišem že pripravljeno dohodnino in ponovno "
                          "pripravim podatke?")
        .arg(taxYear);
}

QString dataCaption() { return QStringLiteral(" Priprava podatkov"); }
QString nothingGatheredText() { return QStringLiteral(" Pripravil nisem nič novih podatkov!"); }
QString noSourceChosenText()
{
    return QStringLiteral("Izbran ni noben vir prejemkov.|Označite, kaj se pripravi za dohodnino: Plača in Regres, "
                          "Avtorski Honorar, Podjemne Pogodbe, Najemnina ali Poslovodenje.");
}
QString gatheringDoneText() { return QStringLiteral(" Priprava podatkov za dohodnino je končana!"); }

QString changedMeanwhileText(qint32 taxYear)
{
    return QStringLiteral("Dohodnino za leto %1 je medtem pripravil ali spremenil drug uporabnik.|"
                          "Nič ni bilo pripravljeno.")
        .arg(taxYear);
}

} // namespace annual::incometax
