#include "reports/cards/cardbuild.h"

#include "data/listing/periodsteps.h"
#include "data/tables.h"
#include "platform/core/presence.h"
#include "platform/store/rowadder.h"
#include "platform/store/rows.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

namespace reports::cards {

namespace {

// The cells of one card row, by column 1 to 16, in hundredths (every amount and
// quantity of an item has two places, so the sums are exact in whole hundredths).
struct Cells {
    std::array<qint64, 17> bod{}, neto{}, kolicina{};
};

// What each field of KARTONDELAVCA holds: a cell (the group's offset 0, 17 or 34 plus
// its column), or one of the identifying fields (-1).
std::vector<int> cellOfField()
{
    const mz::TableDef &t = KARTONDELAVCA::table();
    std::vector<int> cell(size_t(t.fields.size()), -1);
    for (int c = 1; c <= 16; ++c) {
        cell[size_t(t.fieldIndex(QStringLiteral("BOD_%1").arg(c)))] = c;
        cell[size_t(t.fieldIndex(QStringLiteral("NETO_%1").arg(c)))] = 17 + c;
        cell[size_t(t.fieldIndex(QStringLiteral("KOLICINA_%1").arg(c)))] = 34 + c;
    }
    return cell;
}

// An item's amounts in hundredths.
struct ItemUnits {
    qint64 bruto, neto, kolicina;
};

// An item into a row: its month's column and the total, the gross left out where the
// row does not count it.
void addItem(Cells &row, int column, const ItemUnits &u, bool gross)
{
    for (int col : {column, 16}) {
        if (col < 1)
            continue;
        if (gross)
            row.bod[size_t(col)] += u.bruto;
        row.neto[size_t(col)] += u.neto;
        row.kolicina[size_t(col)] += u.kolicina;
    }
}

// A pay code as a card row keeps it.
struct Code {
    QString text;      // trimmed
    bool summaryGross; // a summary row adds its gross: not benefits in kind ("000") nor payroll tax ("197")
    bool allowance;    // holiday allowance ("026"), counted from every run
    bool amountInTax;  // the tax base ("195") and the income tax ("196") carry their amount in the tax field
};

// The pay codes met by a build, each described once however many items name it.
class Codes {
public:
    // The index of an item's code as stored (untrimmed).
    int index(const QString &stored)
    {
        auto it = byStored_.constFind(stored);
        if (it != byStored_.cend())
            return *it;
        const QString text = stored.trimmed();
        int found = -1;
        for (size_t i = 0; i < codes_.size(); ++i)
            if (codes_[i].text == text)
                found = int(i);
        if (found < 0) {
            found = int(codes_.size());
            codes_.push_back({text, text != QLatin1String("000") && text != QLatin1String("197"),
                              text == QLatin1String("026"),
                              text == QLatin1String("195") || text == QLatin1String("196")});
        }
        byStored_.insert(stored, found);
        return found;
    }
    const Code &operator[](int index) const { return codes_[size_t(index)]; }

private:
    QHash<QString, int> byStored_;
    std::vector<Code> codes_;
};

// The card rows of one worker while the worker's items are read, each made the first
// time an item names it; written in code order once the worker is done. The buffers
// stay for the next worker.
class WorkerRows {
public:
    // The place of the row of `code`, valid until the worker's rows are written.
    size_t row(int code)
    {
        for (size_t i = 0; i < used_; ++i)
            if (rows_[i].first == code)
                return i;
        if (used_ == rows_.size())
            rows_.emplace_back();
        rows_[used_] = {code, Cells{}};
        return used_++;
    }
    Cells &cells(size_t row) { return rows_[row].second; }

    // The rows in the order of their code's text into KARTONDELAVCA under `mark`, and
    // none kept: the buffers serve the next worker.
    void write(mz::RowAdder<KARTONDELAVCA> &adder, const Codes &codes, qint32 worker, qint32 mark, mz::JobControl &job)
    {
        static const std::vector<int> cellOf = cellOfField();
        std::sort(rows_.begin(), rows_.begin() + qsizetype(used_),
                  [&codes](const auto &a, const auto &b) { return codes[a.first].text < codes[b.first].text; });
        row_.GRADNJA = mark;
        row_.ID_DELAVEC = worker;
        for (size_t i = 0; i < used_; ++i) {
            const Cells &values = rows_[i].second;
            row_.KODA = codes[rows_[i].first].text;
            row_.forEachField([&](int f, auto &m) {
                using T = std::decay_t<decltype(m)>;
                if constexpr (mz::FieldTraits<T>::type == mz::FieldType::Decimal) {
                    const int cell = cellOf[size_t(f)];
                    const qint64 units = cell > 34   ? values.kolicina[size_t(cell - 34)]
                                         : cell > 17 ? values.neto[size_t(cell - 17)]
                                                     : values.bod[size_t(cell)];
                    m = mz::Decimal::fromUnits(units, 2);
                }
            });
            row_.rowId = 0;
            adder.add(row_);
            job.checkCancelled();
        }
        used_ = 0;
    }

private:
    std::vector<std::pair<int, Cells>> rows_;
    size_t used_ = 0;
    KARTONDELAVCA row_;
};

} // namespace

int cardColumn(int month) { return month > 15 ? 15 : month; }

qint32 newCardMark(mz::Store &store)
{
    for (;;) {
        const qint32 mark = qint32(QRandomGenerator::system()->bounded(1, std::numeric_limits<qint32>::max()));
        if (store.count(KARTONDELAVCA::table(), mz::Where().eq(QStringLiteral("GRADNJA"), mark)) == 0)
            return mark;
    }
}

qint64 buildCards(mz::Store &store, const CardSpan &span, qint32 mark, mz::JobControl &job)
{
    // The per cent by the workers' codes, a group's share month by month: the items are
    // not counted first, which would read the span's keys once more.
    const data::listing::WorkerSteps steps(store);
    job.progress(0, steps.total());

    // Each run's kind, read once per month; a month without a run is kind 0.
    std::map<int, int> kinds;
    auto kindOf = [&](int month) {
        auto it = kinds.find(month);
        if (it != kinds.end())
            return it->second;
        PLACA run;
        run.LETO = span.year;
        run.MESEC = quint8(month);
        const int kind = store.fetch(PLACA::KEY_LETOMESEC, run) ? int(run.TIP) : 0;
        kinds.emplace(month, kind);
        return kind;
    };

    Codes codes;
    const int regularSummary = codes.index(QStringLiteral("999"));
    const int otherSummary = codes.index(QStringLiteral("998"));

    // The workers a group at a time, in the order of their codes: the next group's codes
    // from the year's key by worker, then the group's items month by month on the
    // months' key, where each month's items of the group lie together. Only the group's
    // rows are held; they are written, worker by worker and code by code, as soon as the
    // group is done, so memory does not grow with the workers.
    constexpr qint64 kGroupWorkers = 512;
    mz::Rows groupWorkers(store, QStringLiteral("SELECT DISTINCT \"ID\" FROM \"POSTAVKELISTA\" WHERE \"LETO\" = ? "
                                                "AND \"ID\" > ? ORDER BY \"LETO\", \"ID\" LIMIT ?"));
    mz::Rows monthItems(store,
                        QStringLiteral("SELECT \"ID\", \"KODA\", \"KOLICINA\", \"BRUTO\", \"NETO\", "
                                       "\"DOHODNINA\" FROM \"POSTAVKELISTA\" WHERE \"LETO\" = ? AND \"MESEC\" = ? "
                                       "AND \"ID\" > ? AND \"ID\" <= ? ORDER BY \"LETO\", \"MESEC\", \"ID\""));
    const int firstMonth = std::max(span.fromMonth, 0), lastMonth = std::min(span.toMonth, 255);
    std::vector<qint32> workers;
    std::vector<WorkerRows> rows;
    mz::RowAdder<KARTONDELAVCA> adder(store);
    const qint64 months = std::max(lastMonth - firstMonth + 1, 1);
    qint64 after = std::numeric_limits<qint64>::min(); // the last code of the group before
    qint64 done = 0;
    for (;;) {
        workers.clear();
        groupWorkers.restart({span.year, after, kGroupWorkers});
        while (groupWorkers.next())
            workers.push_back(qint32(groupWorkers.integer(0)));
        if (workers.empty())
            break;
        if (rows.size() < workers.size())
            rows.resize(workers.size());
        // The group's steps, and those before it.
        const qint64 before = steps.before(workers.front());
        const qint64 groupSteps = steps.before(workers.back()) + 1 - before;
        for (int month = firstMonth; month <= lastMonth; ++month) {
            const qint64 monthsBefore = month - firstMonth;
            monthItems.restart({span.year, month, after, workers.back()});
            size_t at = 0; // the item's worker in the group: the items come by worker
            while (monthItems.next()) {
                const qint32 worker = qint32(monthItems.integer(0));
                while (at < workers.size() && workers[at] != worker)
                    ++at;
                if (at == workers.size())
                    break; // not so: each worker of the group is among its codes
                WorkerRows &of = rows[at];
                const int kind = kindOf(month);
                const int code = codes.index(monthItems.text(1));
                const Code &about = codes[code];
                // Both rows are made for every item, counted or not.
                const size_t card = of.row(code);
                const size_t summary = of.row(kind == 1 ? regularSummary : otherSummary);
                if (kind == 1 || about.allowance) {
                    const ItemUnits u{monthItems.integer(3), monthItems.integer(4), monthItems.integer(2)};
                    const int column = cardColumn(month);
                    // The tax base and the tax show under the gross on their own rows alone.
                    addItem(of.cells(card), column,
                            about.amountInTax ? ItemUnits{monthItems.integer(5), u.neto, u.kolicina} : u, true);
                    addItem(of.cells(summary), column, u, about.summaryGross);
                }
                if (++done % 256 == 0)
                    job.progress(std::min(before + (groupSteps * monthsBefore + steps.before(worker) - before) / months,
                                          steps.total()),
                                 steps.total());
            }
        }
        for (size_t i = 0; i < workers.size(); ++i)
            rows[i].write(adder, codes, workers[i], mark, job);
        after = workers.back();
        job.progress(std::min(before + groupSteps, steps.total()), steps.total());
    }
    job.progress(steps.total(), steps.total());
    return done;
}

mz::report::RecordSource<KARTONDELAVCA> cardRows(mz::Store &store, qint32 mark, qint32 worker)
{
    const mz::Where rows = mz::Where().eq(QStringLiteral("GRADNJA"), mark).eq(QStringLiteral("ID_DELAVEC"), worker);
    const qint64 n = store.count(KARTONDELAVCA::table(), rows);
    auto cursor = std::make_shared<mz::Cursor>(store.read(KARTONDELAVCA::KEY_ID_KODA, rows));
    return mz::report::RecordSource<KARTONDELAVCA>{[cursor](std::stop_token) -> std::optional<KARTONDELAVCA> {
                                                       KARTONDELAVCA r;
                                                       if (!cursor->next(r))
                                                           return std::nullopt;
                                                       return r;
                                                   },
                                                   n};
}

qint64 deleteCard(mz::Store &store, qint32 mark)
{
    mz::Transaction tx(store);
    const qint64 n = store.removeWhere(KARTONDELAVCA::table(), mz::Where().eq(QStringLiteral("GRADNJA"), mark));
    tx.commit();
    return n;
}

void clearLeftCards(mz::Store &store, const QString &folder)
{
    const auto alone = mz::presence::tryAlone(folder, QStringLiteral("briše ostanke kartic delavcev"));
    if (!alone)
        return;
    // A folder whose database cannot be cleared now (a table not there yet, a read-only
    // file) keeps its rows for the next start; starting never fails on it.
    try {
        mz::Transaction tx(store);
        store.removeWhere(KARTONDELAVCA::table(), {});
        tx.commit();
    } catch (const mz::StoreError &) {
    }
}

} // namespace reports::cards
