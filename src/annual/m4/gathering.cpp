#include "annual/m4/gathering.h"

#include "platform/core/daycount.h"
#include "platform/store/digest.h"
#include "platform/store/store.h"

#include <algorithm>
#include <limits>

namespace annual::m4 {

namespace {

// Which sums a pay code counts in, by its number; the ranges include both ends.
struct CodeRange {
    int from, to;
};
struct SumCodes {
    mz::Decimal SlipSums::*sum;
    bool quantity;   // adds the item's quantity, else its gross
    std::initializer_list<CodeRange> codes;
};
const SumCodes kSums[] = {
    {&SlipSums::regularHours, true, {{1, 2}, {6, 6}, {10, 12}, {20, 20}}},
    {&SlipSums::pay, false, {{1, 4}, {6, 12}, {20, 21}, {25, 25}, {28, 28}, {30, 31}, {33, 33}, {35, 35}, {40, 47}}},
    {&SlipSums::overtimeHours, true, {{40, 40}}},
    {&SlipSums::compensationHours, true, {{60, 66}}},
    {&SlipSums::contributionBase, false, {{0, 25}, {27, 33}, {35, 35}, {40, 47}, {60, 66}}},
};

bool inRanges(int code, std::initializer_list<CodeRange> ranges)
{
    for (const CodeRange &r : ranges)
        if (code >= r.from && code <= r.to)
            return true;
    return false;
}

// The number of a pay code of three digits; -1 for any other text.
int codeNumber(const QString &code)
{
    const QString c = code.trimmed();
    if (c.size() != 3)
        return -1;
    for (const QChar ch : c)
        if (!ch.isDigit() || ch.unicode() > '9')
            return -1;
    return c.toInt();
}

// The day of `dayNumber` when it lies in `year` and `month`, else `otherwise`.
int dayIn(qint32 dayNumber, qint32 year, qint32 month, int otherwise)
{
    if (dayNumber == 0)
        return otherwise;
    const QDate d = mz::dateFromDayNumber(dayNumber);
    return d.isValid() && d.year() == year && d.month() == month ? d.day() : otherwise;
}

} // namespace

void addItem(SlipSums &sums, const QString &code, const mz::Decimal &quantity, const mz::Decimal &gross)
{
    const int n = codeNumber(code);
    if (n < 0)
        return;
    for (const SumCodes &s : kSums)
        if (inRanges(n, s.codes))
            sums.*(s.sum) += s.quantity ? quantity : gross;
    if (n >= 60 && n <= 66)
        sums.compensation = true;
}

mz::Decimal monthContributions(const mz::Decimal &base)
{
    static const mz::Decimal rate = mz::Decimal::parse(QStringLiteral("0.2435"));
    return (base * rate).roundPlaces(2);
}

qint32 wholeHours(const mz::Decimal &hours)
{
    return qint32(hours.roundPlaces(0).toInt());
}

SlipGatherer::SlipGatherer(mz::Store &store, Writing writing)
    : store_(store), writing_(writing), items_(store, POSTAVKELISTA::KEY_LETOMESEC, 3)
{
    PODJETJE company;
    company.SIFRA = 1;
    store_.fetch(PODJETJE::KEY_SIFRA, company);   // a missing company: funds of 0
    companyWeekly_ = company.TEDENSKISKLADUR;
    companyYearly_ = company.LETNISKLADUR;
}

const SlipGatherer::Worker &SlipGatherer::workerOf(qint32 worker)
{
    auto found = workers_.constFind(worker);
    if (found == workers_.constEnd()) {
        DELAVCI del;
        del.ID = worker;
        store_.fetch(DELAVCI::KEY_SIFRA, del);   // a missing worker reads as empty
        found = workers_.insert(worker, Worker{del.DATUMPRIHODA, del.DATUMODHODA, del.TEDENSKISKLADUR, del.LETNISKLADUR});
    }
    return *found;
}

std::pair<M4 &, bool> SlipGatherer::yearRow(qint32 worker, qint32 year)
{
    if (writing_ == Writing::AtOnce) {
        row_.clear();
        row_.LETO = year;
        row_.ID_DELAVEC = worker;
        return {row_, !store_.fetch(M4::K_LETODELAVEC, row_)};
    }
    const std::pair<qint32, qint32> key{year, worker};
    if (const auto found = rowIndex_.constFind(key); found != rowIndex_.constEnd())
        return {rows_[size_t(*found)], false};
    auto had = yearHadRows_.constFind(year);
    if (had == yearHadRows_.constEnd())
        had = yearHadRows_.insert(year, yearHasRows(store_, year));
    M4 &row = rows_.emplace_back();
    rowIndex_.insert(key, qsizetype(rows_.size() - 1));
    row.LETO = year;
    row.ID_DELAVEC = worker;
    return {row, !(*had && store_.fetch(M4::K_LETODELAVEC, row))};
}

void SlipGatherer::gather(qint32 worker, qint32 year, qint32 month)
{
    const Worker &del = workerOf(worker);
    const bool further = month > 12;
    const int fromDay = dayIn(del.arrived, year, month, 1);
    const int toDay = dayIn(del.left, year, month, 31);

    SlipSums sums;
    POSTAVKELISTA key;
    key.LETO = year;
    key.MESEC = quint8(month);
    key.ID = worker;
    for (const POSTAVKELISTA &item : items_.read(key))
        addItem(sums, item.KODA, item.KOLICINA, item.BRUTO);
    const qint32 baseYear = sums.compensation ? year - 1 : 0;
    const mz::Decimal contributions = monthContributions(sums.contributionBase);

    const auto [row, fresh] = yearRow(worker, year);
    if (fresh) {
        // A further run that opens the year's row stands for December.
        const int periodMonth = further ? 12 : month;
        row.ID_DELAVEC = worker;
        row.LETO = year;
        row.ODDAN = quint8(fromDay);
        row.ODMESEC = quint8(periodMonth);
        row.DODAN = quint8(toDay);
        row.DOMESEC = quint8(periodMonth);
        row.REDNOURE = wholeHours(sums.regularHours);
        row.NADUREURE = wholeHours(sums.overtimeHours);
        row.BRUTO = sums.pay;
        row.PRISPEVKI = contributions;
        row.NADOMESTILOURE = wholeHours(sums.compensationHours);
        row.LETOOSNOVE = baseYear;
        row.NADOMESTILOURE2 = 0;
        row.LETOOSNOVE2 = 0;
        row.SIFRAPRIJAVE = 0;
        row.TEDENSKISKLADUR = del.weekly != 0 ? del.weekly : companyWeekly_;
        row.LETNISKLADUR = del.yearly != 0 ? del.yearly : companyYearly_;
    } else {
        // A further run adds its figures without moving the period the months left.
        if (!further) {
            row.DOMESEC = quint8(month);
            row.DODAN = quint8(toDay);
        }
        row.REDNOURE = wholeHours(mz::Decimal(row.REDNOURE) + sums.regularHours);
        row.NADUREURE = wholeHours(mz::Decimal(row.NADUREURE) + sums.overtimeHours);
        row.BRUTO = row.BRUTO + sums.pay;
        row.PRISPEVKI = row.PRISPEVKI + contributions;
        row.NADOMESTILOURE = wholeHours(mz::Decimal(row.NADOMESTILOURE) + sums.compensationHours);
        if (row.LETOOSNOVE == 0)
            row.LETOOSNOVE = baseYear;
    }
    if (writing_ == Writing::AtOnce) {
        if (fresh)
            store_.add(row);
        else
            store_.put(row);
    }

    PM4 m;
    m.ID_DELAVEC = worker;
    m.LETO = year;
    m.ODDAN = quint8(fromDay);
    m.ODMESEC = further ? row.DOMESEC : quint8(month);
    m.DODAN = further ? row.DODAN : quint8(toDay);
    m.DOMESEC = further ? row.DOMESEC : quint8(month);
    m.REDNOURE = wholeHours(sums.regularHours);
    m.NADUREURE = wholeHours(sums.overtimeHours);
    m.BRUTO = sums.pay;
    m.PRISPEVKI = contributions;
    m.NADOMESTILOURE = wholeHours(sums.compensationHours);
    m.LETOOSNOVE = baseYear;
    m.NADOMESTILOURE2 = 0;
    m.LETOOSNOVE2 = 0;
    store_.add(m);
}

void SlipGatherer::finish()
{
    for (M4 &row : rows_) {
        if (row.rowId != 0)
            store_.put(row);
        else
            store_.add(row);
    }
    rows_.clear();
    rowIndex_.clear();
}

void S_M4_IZLISTE(mz::Store &store, qint32 worker, qint32 year, qint32 month)
{
    LISTA slip;
    slip.LETO = year;
    slip.MESEC = quint8(month);
    slip.ID = worker;
    if (!store.fetch(LISTA::KEY_LETOMESEC, slip))
        return;   // no slip: nothing is written
    SlipGatherer(store).gather(worker, year, month);
}

QByteArray yearDigest(mz::Store &store, qint32 year)
{
    return mz::rowsDigest(store, {QStringLiteral("M4"), QStringLiteral("PM4")}, QStringLiteral("LETO"), year);
}

bool yearHasRows(mz::Store &store, qint32 year)
{
    return store.count(M4::table(), mz::Where().eq("LETO", year)) > 0;
}

GatheringResult gatherYear(mz::Store &store, const GatheringInput &in, mz::JobControl &control)
{
    GatheringResult result;
    if (yearDigest(store, in.year) != in.digestAsked) {
        result.outcome = GatheringResult::ChangedMeanwhile;
        return result;
    }
    if (in.replaceYear) {
        store.removeWhere(M4::table(), mz::Where().eq("LETO", in.year));
        store.removeWhere(PM4::table(), mz::Where().eq("LETO", in.year));
    }
    if (in.fromMonth > in.toMonth)
        return result;
    const qint64 total =
        store.count(LISTA::table(), mz::Where().eq("LETO", in.year).between("MESEC", in.fromMonth, in.toMonth));
    control.progress(0, total);
    SlipGatherer gatherer(store, SlipGatherer::Writing::YearRowsAtFinish);
    // Read from the first month on and stopped after the last, so that every page of
    // the cursor continues from the last slip read instead of the range's start.
    LISTA slip;
    slip.LETO = in.year;
    slip.MESEC = quint8(std::clamp(in.fromMonth, 0, 255));
    slip.ID = std::numeric_limits<qint32>::min();
    mz::Cursor slips = store.readFrom(LISTA::KEY_LETOMESEC, slip, mz::Where().eq("LETO", in.year));
    while (slips.next(slip) && slip.MESEC <= in.toMonth) {
        gatherer.gather(slip.ID, slip.LETO, slip.MESEC);
        control.progress(++result.slips, total);
    }
    gatherer.finish();
    return result;
}

QString gatheringCaption() { return QStringLiteral("Priprava M4"); }

QString yearExistsQuestion(qint32 year)
{
    return QStringLiteral("M4 podatki za Leto: %1 že obstaja!|Ali ponovim pripravo podatkov?").arg(year);
}

QString dataCaption() { return QStringLiteral(" Priprava podatkov"); }
QString gatheringDoneText() { return QStringLiteral(" Priprava podatkov za M4 je končana!"); }

QString changedMeanwhileText(qint32 year)
{
    return QStringLiteral("Podatke M4 za leto %1 je medtem pripravil ali spremenil drug uporabnik.|"
                          "Nič ni bilo pripravljeno.")
        .arg(year);
}

} // namespace annual::m4
