#include "annual/m4/gathering.h"

#include "data/company.h"
#include "platform/core/daycount.h"
#include "platform/store/digest.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace annual::m4 {

namespace {

// Which sums a pay code counts in, by its number; the ranges include both ends. The pay
// ("Plača") is the pay that counts for the pension base: a benefit in kind (000) is no
// part of it though contributions were paid on it, and sick pay (060-066) is stated by
// its hours and the year of its base. The contributions are not worked out from the
// items: they are what the slip's contribution lines charged (PensionLines).
struct CodeRange {
    int from, to;
};
struct SumCodes {
    mz::Decimal SlipSums::*sum;
    bool quantity; // adds the item's quantity, else its gross
    std::initializer_list<CodeRange> codes;
};
const SumCodes kSums[] = {
    {&SlipSums::regularHours, true, {{1, 2}, {6, 6}, {10, 12}, {20, 20}}},
    {&SlipSums::pay, false, {{1, 4}, {6, 12}, {20, 21}, {25, 25}, {28, 28}, {30, 31}, {33, 33}, {35, 35}, {40, 47}}},
    {&SlipSums::overtimeHours, true, {{40, 40}}},
    {&SlipSums::compensationHours, true, {{60, 66}}},
};

bool inRanges(int code, std::initializer_list<CodeRange> ranges)
{
    for (const CodeRange &r : ranges)
        if (code >= r.from && code <= r.to)
            return true;
    return false;
}

// The number of a pay code of three digits (blanks around them allowed); -1 for any
// other text.
int codeNumber(QStringView code)
{
    if (code.size() != 3)
        code = code.trimmed();
    if (code.size() != 3)
        return -1;
    int n = 0;
    for (const QChar ch : code) {
        if (ch < u'0' || ch > u'9')
            return -1;
        n = n * 10 + (ch.unicode() - u'0');
    }
    return n;
}

// The same of a code's UTF-8 bytes; one not all ASCII is read as its text is.
int codeNumber(QByteArrayView code)
{
    for (const char ch : code)
        if (uchar(ch) >= 0x80)
            return codeNumber(QString::fromUtf8(code));
    if (code.size() != 3)
        code = code.trimmed();
    if (code.size() != 3)
        return -1;
    int n = 0;
    for (const char ch : code) {
        if (ch < '0' || ch > '9')
            return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

// The item of pay code number `n` (-1: no pay code) into every sum whose codes hold it.
void addCodeItem(SlipSums &sums, int n, const mz::Decimal &quantity, const mz::Decimal &gross)
{
    if (n < 0)
        return;
    for (const SumCodes &s : kSums)
        if (inRanges(n, s.codes))
            sums.*(s.sum) += s.quantity ? quantity : gross;
    if (n >= 60 && n <= 66)
        sums.compensation = true;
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
    addCodeItem(sums, codeNumber(code), quantity, gross);
}

namespace {
// The only codes filed on the REK-1's pension lines.
constexpr qint16 kPensionCodes[] = {302, 305, 306, 402};

// Whether the REK-1 files form line `line` in its pension and disability elements (the
// worker's and the employer's), as its items carry them.
bool isPensionFormLine(int line)
{
    using taxreturns::efiling::kEmployeeElements, taxreturns::efiling::kEmployerElements;
    for (const taxreturns::efiling::ItemElement *element : {&kEmployeeElements[0], &kEmployerElements[0]})
        for (const int filed : element->lines)
            if (filed != 0 && filed == line)
                return true;
    return false;
}
} // namespace

PensionLines::PensionLines(mz::Store &store) : lines_(store) {}

bool PensionLines::counts(qint16 code, QStringView side) const
{
    if (std::find(std::begin(kPensionCodes), std::end(kPensionCodes), code) == std::end(kPensionCodes))
        return false;
    return isPensionFormLine(lines_.formLine(code, side));
}

QString PensionLines::codesSql()
{
    QStringList codes;
    for (const qint16 code : kPensionCodes)
        codes << QString::number(code);
    return codes.join(QStringLiteral(", "));
}

qint32 wholeHours(const mz::Decimal &hours) { return qint32(hours.roundPlaces(0).toInt()); }

qint32 yearlyHoursFund(qint32 workerWeekly, qint32 workerYearly, qint32 companyWeekly, qint32 companyYearly)
{
    if (workerYearly != 0)
        return workerYearly;
    if (workerWeekly == 0 || companyWeekly == 0 || workerWeekly == companyWeekly)
        return companyYearly;
    return wholeHours(mz::Decimal(qint64(companyYearly) * workerWeekly) / companyWeekly);
}

namespace {

// The items' columns the sums take, in this order, after the slip's month and worker.
const char *const kItemColumns = "\"KODA\", \"KOLICINA\", \"BRUTO\"";

void addItemOf(SlipSums &sums, const mz::Rows &items, int first)
{
    addCodeItem(sums, codeNumber(items.utf8(first)), items.amount(first + 1), items.amount(first + 2));
}

// The contribution lines' columns the sums take, in this order, after the worker; only
// the lines of the codes that may be pension contributions are read.
QString contributionLinesFrom()
{
    return QStringLiteral("\"SIFRA\", \"TIP\", \"ZNESEK\" FROM \"POSTAVKELISTAPRISPEVKI\" WHERE \"LETO\" = ? AND "
                          "\"MESEC\" = ? AND \"SIFRA\" IN (%1)")
        .arg(PensionLines::codesSql());
}

void addContributionLineOf(SlipSums &sums, const PensionLines &pension, const mz::Rows &lines, int first)
{
    // The side is a character; one of ASCII is looked at as it is stored.
    const QByteArrayView side = lines.utf8(first + 1);
    char16_t ascii[1] = {side.size() == 1 ? char16_t(uchar(side[0])) : u'\0'};
    const bool plain = side.isEmpty() || (side.size() == 1 && ascii[0] < 0x80);
    const QString other = plain ? QString() : QString::fromUtf8(side);
    const QStringView sideText = plain ? QStringView(ascii, side.size()) : QStringView(other);
    if (pension.counts(qint16(lines.integer(first)), sideText))
        sums.pensionContributions += lines.amount(first + 2);
}

// One month's figures, as they open a worker's row of the year (M4) and as the month's
// own line (PM4) keeps them.
template <class Row>
void setMonthFigures(Row &row, const SlipSums &sums, const mz::Decimal &contributions, qint32 baseYear)
{
    row.REDNOURE = wholeHours(sums.regularHours);
    row.NADUREURE = wholeHours(sums.overtimeHours);
    row.BRUTO = sums.pay;
    row.PRISPEVKI = contributions;
    row.NADOMESTILOURE = wholeHours(sums.compensationHours);
    row.LETOOSNOVE = baseYear;
    row.NADOMESTILOURE2 = 0;
    row.LETOOSNOVE2 = 0;
}

} // namespace

SlipSums slipSums(mz::Store &store, qint32 worker, qint32 year, qint32 month)
{
    return slipSums(store, PensionLines(store), worker, year, month);
}

SlipSums slipSums(mz::Store &store, const PensionLines &pension, qint32 worker, qint32 year, qint32 month)
{
    SlipSums sums;
    mz::Rows items(
        store,
        QStringLiteral("SELECT %1 FROM \"POSTAVKELISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? AND \"ID\" = ?")
            .arg(QLatin1String(kItemColumns)),
        {year, month, worker});
    while (items.next())
        addItemOf(sums, items, 0);
    mz::Rows lines(store, QStringLiteral("SELECT %1 AND \"ID\" = ?").arg(contributionLinesFrom()),
                   {year, month, worker});
    while (lines.next())
        addContributionLineOf(sums, pension, lines, 0);
    return sums;
}

SlipGatherer::SlipGatherer(mz::Store &store, Writing writing)
    : store_(store),
      writing_(writing),
      workerReader_(store, DELAVCI::KEY_SIFRA, 1, {},
                    {QStringLiteral("DATUMPRIHODA"), QStringLiteral("DATUMODHODA"), QStringLiteral("TEDENSKISKLADUR"),
                     QStringLiteral("LETNISKLADUR")}),
      monthAdder_(store),
      yearAdder_(store)
{
    const PODJETJE company = data::readCompany(store_, 1); // a missing company: funds of 0
    companyWeekly_ = company.TEDENSKISKLADUR;
    companyYearly_ = company.LETNISKLADUR;
    if (writing_ == Writing::WorkerByWorker)
        monthRows_.reserve(kWaiting);
}

SlipGatherer::Worker SlipGatherer::readWorker(qint32 worker)
{
    DELAVCI key;
    key.ID = worker;
    // the first of the code, as a fetch by the key finds it; a missing worker reads as empty
    const std::span<const DELAVCI> rows = workerReader_.read(key);
    const DELAVCI &del = rows.empty() ? key : rows.front();
    return Worker{del.DATUMPRIHODA, del.DATUMODHODA, del.TEDENSKISKLADUR != 0 ? del.TEDENSKISKLADUR : companyWeekly_,
                  yearlyHoursFund(del.TEDENSKISKLADUR, del.LETNISKLADUR, companyWeekly_, companyYearly_)};
}

bool SlipGatherer::yearHadRows(qint32 year)
{
    auto had = yearHadRows_.constFind(year);
    if (had == yearHadRows_.constEnd())
        had = yearHadRows_.insert(year, yearHasRows(store_, year));
    return *had;
}

namespace {

qint64 cents(const mz::Decimal &amount) { return amount.toUnits(2); }

// A slip's figures into the year row's: opening it (`fresh`), else added to it.
void addSlip(SlipGatherer::Figures &f, bool fresh, const SlipGatherer::Worker &del, qint32 year, qint32 month,
             const SlipSums &sums, const mz::Decimal &contributions, qint32 baseYear)
{
    const bool further = month > 12;
    const int toDay = dayIn(del.left, year, month, 31);
    if (fresh) {
        // A further run that opens the year's row stands for December.
        const int periodMonth = further ? 12 : month;
        f.fromDay = quint8(dayIn(del.arrived, year, month, 1));
        f.fromMonth = quint8(periodMonth);
        f.toDay = quint8(toDay);
        f.toMonth = quint8(periodMonth);
        f.regular = wholeHours(sums.regularHours);
        f.overtime = wholeHours(sums.overtimeHours);
        f.pay = cents(sums.pay);
        f.contributions = cents(contributions);
        f.compensation = wholeHours(sums.compensationHours);
        f.baseYear = baseYear;
        return;
    }
    // A further run adds its figures without moving the period the months left.
    if (!further) {
        f.toMonth = quint8(month);
        f.toDay = quint8(toDay);
    }
    f.regular = wholeHours(mz::Decimal(f.regular) + sums.regularHours);
    f.overtime = wholeHours(mz::Decimal(f.overtime) + sums.overtimeHours);
    f.pay += cents(sums.pay);
    f.contributions += cents(contributions);
    f.compensation = wholeHours(mz::Decimal(f.compensation) + sums.compensationHours);
    if (f.baseYear == 0)
        f.baseYear = baseYear;
}

SlipGatherer::Figures figuresOf(const M4 &row)
{
    return {row.ODDAN,     row.ODMESEC,        row.DODAN,      row.DOMESEC,      row.REDNOURE,
            row.NADUREURE, row.NADOMESTILOURE, row.LETOOSNOVE, cents(row.BRUTO), cents(row.PRISPEVKI)};
}

void setFigures(M4 &row, const SlipGatherer::Figures &f)
{
    row.ODDAN = f.fromDay;
    row.ODMESEC = f.fromMonth;
    row.DODAN = f.toDay;
    row.DOMESEC = f.toMonth;
    row.REDNOURE = f.regular;
    row.NADUREURE = f.overtime;
    row.BRUTO = mz::Decimal::fromUnits(f.pay, 2);
    row.PRISPEVKI = mz::Decimal::fromUnits(f.contributions, 2);
    row.NADOMESTILOURE = f.compensation;
    row.LETOOSNOVE = f.baseYear;
}

// A year row made by its first slip: the figures and the worker's funds, nothing else.
void openRow(M4 &row, qint32 worker, qint32 year, const SlipGatherer::Worker &del, const SlipGatherer::Figures &f)
{
    row.clear();
    row.ID_DELAVEC = worker;
    row.LETO = year;
    setFigures(row, f);
    row.NADOMESTILOURE2 = 0;
    row.LETOOSNOVE2 = 0;
    row.SIFRAPRIJAVE = 0;
    row.TEDENSKISKLADUR = del.weekly;
    row.LETNISKLADUR = del.yearly;
}

} // namespace

void SlipGatherer::gather(qint32 worker, qint32 year, qint32 month, const SlipSums &sums)
{
    const qint32 baseYear = sums.compensation ? year - 1 : 0;
    const mz::Decimal &contributions = sums.pensionContributions;

    Figures now; // the year row's figures with this slip's
    Worker del;
    const bool batched = writing_ == Writing::WorkerByWorker && !yearHadRows(year);
    if (batched) {
        if (kept_ && (kept_->year != year || kept_->worker != worker))
            keepYearRow();
        const bool fresh = !kept_;
        if (fresh)
            kept_ = Kept{year, worker, readWorker(worker), {}};
        del = kept_->del;
        addSlip(kept_->figures, fresh, del, year, month, sums, contributions, baseYear);
        now = kept_->figures;
    } else {
        writeWaiting(); // the rows before this one's
        del = readWorker(worker);
        row_.clear();
        row_.LETO = year;
        row_.ID_DELAVEC = worker;
        const bool fresh = !store_.fetch(M4::K_LETODELAVEC, row_);
        if (!fresh)
            now = figuresOf(row_);
        addSlip(now, fresh, del, year, month, sums, contributions, baseYear);
        if (fresh) {
            openRow(row_, worker, year, del, now);
            store_.add(row_);
        } else {
            setFigures(row_, now);
            store_.put(row_);
        }
    }

    const bool further = month > 12;
    PM4 m;
    m.ID_DELAVEC = worker;
    m.LETO = year;
    m.ODDAN = quint8(dayIn(del.arrived, year, month, 1));
    m.ODMESEC = further ? now.toMonth : quint8(month);
    m.DODAN = further ? now.toDay : quint8(dayIn(del.left, year, month, 31));
    m.DOMESEC = further ? now.toMonth : quint8(month);
    setMonthFigures(m, sums, contributions, baseYear);
    if (!batched) {
        store_.add(m);
        return;
    }
    monthRows_.push_back(m);
    if (monthRows_.size() >= kWaiting)
        writeWaiting();
}

void SlipGatherer::keepYearRow()
{
    const Kept k = *kept_;
    kept_.reset();
    yearRows_.emplace_back();
    openRow(yearRows_.back(), k.worker, k.year, k.del, k.figures);
}

void SlipGatherer::writeWaiting()
{
    // Each table's rows keep their order, so every row gets the number it had when the
    // rows were written as they were made.
    for (PM4 &m : monthRows_)
        monthAdder_.add(m);
    monthRows_.clear();
    for (M4 &row : yearRows_)
        yearAdder_.add(row);
    yearRows_.clear();
}

void SlipGatherer::finish()
{
    if (kept_)
        keepYearRow();
    writeWaiting();
}

void S_M4_IZLISTE(mz::Store &store, qint32 worker, qint32 year, qint32 month)
{
    LISTA slip;
    slip.LETO = year;
    slip.MESEC = quint8(month);
    slip.ID = worker;
    if (!store.fetch(LISTA::KEY_LETOMESEC, slip))
        return; // no slip: nothing is written
    SlipGatherer(store).gather(worker, year, month, slipSums(store, worker, year, month));
}

QByteArray yearDigest(mz::Store &store, qint32 year)
{
    return mz::rowsDigest(store, {QStringLiteral("M4"), QStringLiteral("PM4")}, QStringLiteral("LETO"), year);
}

bool yearHasRows(mz::Store &store, qint32 year) { return store.count(M4::table(), mz::Where().eq("LETO", year)) > 0; }

namespace {

// The months from `from` to `to` that hold slips of `year`, ascending.
std::vector<qint32> slipMonths(mz::Store &store, qint32 year, qint32 from, qint32 to)
{
    std::vector<qint32> months;
    mz::Rows next(store,
                  QStringLiteral("SELECT \"MESEC\" FROM \"LISTA\" WHERE \"LETO\" = ? AND \"MESEC\" BETWEEN ? AND ? "
                                 "ORDER BY \"LETO\", \"MESEC\" LIMIT 1"),
                  {year, std::clamp(from, 0, 255), std::clamp(to, 0, 255)});
    while (next.next()) {
        months.push_back(qint32(next.integer(0)));
        if (months.back() >= to)
            break;
        next.restart({year, months.back() + 1, std::clamp(to, 0, 255)});
    }
    return months;
}

// The slips of one run, their items and their pension contribution lines, each read in
// one pass in the order of the workers' codes; an item or a line without its slip is
// passed over. The slips are summed a few
// at a time, so that the runs' statements, which take their turns slip by slip, are
// each stepped through several rows at once while its data is at hand.
class RunReader {
public:
    static constexpr qint64 kPast = std::numeric_limits<qint64>::max(); // beyond every worker

    RunReader(mz::Store &store, const PensionLines &pension, qint32 year, qint32 month)
        : pension_(pension),
          month_(month),
          slips_(store,
                 QStringLiteral("SELECT \"ID\" FROM \"LISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? "
                                "ORDER BY \"LETO\", \"MESEC\", \"ID\""),
                 {year, month}),
          items_(store,
                 QStringLiteral("SELECT \"ID\", %1 FROM \"POSTAVKELISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? "
                                "ORDER BY \"LETO\", \"MESEC\", \"ID\"")
                     .arg(QLatin1String(kItemColumns)),
                 {year, month}),
          lines_(store,
                 QStringLiteral("SELECT \"ID\", %1 ORDER BY \"LETO\", \"MESEC\", \"ID\"").arg(contributionLinesFrom()),
                 {year, month})
    {
        nextSlip();
        nextItem();
        nextLine();
        readAhead();
    }

    qint32 month() const { return month_; }
    // The worker of the slip at hand; kPast after the last.
    qint64 slipWorker() const { return next_ < count_ ? ahead_[next_].worker : kPast; }
    // The sums of the slip at hand, which then gives way to the next one.
    SlipSums slipSums()
    {
        const SlipSums sums = ahead_[next_++].sums;
        if (next_ == count_)
            readAhead();
        return sums;
    }

private:
    static constexpr int kAhead = 8;
    struct Slip {
        qint64 worker = kPast;
        SlipSums sums;
    };

    void nextSlip() { slipWorker_ = slips_.next() ? slips_.integer(0) : kPast; }
    void nextItem() { itemWorker_ = items_.next() ? items_.integer(0) : kPast; }
    void nextLine() { lineWorker_ = lines_.next() ? lines_.integer(0) : kPast; }
    // The sums of the next slips, up to kAhead of them.
    void readAhead()
    {
        next_ = count_ = 0;
        for (; count_ < kAhead && slipWorker_ != kPast; ++count_) {
            while (itemWorker_ < slipWorker_)
                nextItem();
            Slip &slip = ahead_[size_t(count_)];
            slip.worker = slipWorker_;
            slip.sums = SlipSums();
            while (itemWorker_ == slipWorker_) {
                addItemOf(slip.sums, items_, 1);
                nextItem();
            }
            while (lineWorker_ < slipWorker_)
                nextLine();
            while (lineWorker_ == slipWorker_) {
                addContributionLineOf(slip.sums, pension_, lines_, 1);
                nextLine();
            }
            nextSlip();
        }
    }

    const PensionLines &pension_;
    qint32 month_;
    mz::Rows slips_, items_, lines_;
    qint64 slipWorker_ = kPast, itemWorker_ = kPast, lineWorker_ = kPast;
    std::array<Slip, kAhead> ahead_;
    int next_ = 0, count_ = 0; // the slip at hand and the slips read ahead
};

} // namespace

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
    SlipGatherer gatherer(store, SlipGatherer::Writing::WorkerByWorker);
    // Each run of the range with slips, its slips and its items read in one pass each, by
    // worker; the runs are merged worker by worker, so that a worker's slips come
    // together in the order of their runs and no worker's year row waits for the others.
    const PensionLines pension(store);
    std::vector<std::unique_ptr<RunReader>> runs;
    for (const qint32 month : slipMonths(store, in.year, in.fromMonth, in.toMonth))
        runs.push_back(std::make_unique<RunReader>(store, pension, in.year, month));
    for (;;) {
        qint64 worker = RunReader::kPast;
        for (const std::unique_ptr<RunReader> &run : runs)
            worker = std::min(worker, run->slipWorker());
        if (worker == RunReader::kPast)
            break;
        for (const std::unique_ptr<RunReader> &run : runs)
            if (run->slipWorker() == worker) {
                gatherer.gather(qint32(worker), in.year, run->month(), run->slipSums());
                control.progress(++result.slips, total);
            }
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
