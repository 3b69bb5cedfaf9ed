#include "reports/cards/cardbuild.h"

#include "data/tables.h"
#include "platform/core/presence.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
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

// A pay code of the build, by its place among the codes met.
struct Code {
    QString text;             // trimmed, as the row keeps it
    bool summaryGross;        // a summary row adds its gross: not benefits in kind ("000") nor payroll tax ("197")
    bool allowance;           // holiday allowance ("026"), counted from every run
};

// The card rows of a build, each made the first time an item names it. Items come in
// month order and by worker within a month: the rows of the worker of the item before
// are at hand, another worker's are found once in a hash.
class CardRows {
public:
    // The index of an item's code as stored (untrimmed).
    int code(const QString &stored)
    {
        auto it = byStored_.constFind(stored);
        if (it != byStored_.cend())
            return *it;
        const QString text = stored.trimmed();
        int index = -1;
        for (size_t i = 0; i < codes_.size(); ++i)
            if (codes_[i].text == text)
                index = int(i);
        if (index < 0) {
            index = int(codes_.size());
            codes_.push_back({text, text != QLatin1String("000") && text != QLatin1String("197"),
                              text == QLatin1String("026")});
        }
        byStored_.insert(stored, index);
        return index;
    }
    const Code &codeAt(int index) const { return codes_[size_t(index)]; }

    // The row of a worker and a code, made empty when new.
    size_t row(qint32 worker, int code)
    {
        if (!current_ || worker != currentWorker_) {
            current_ = &workers_[worker];
            currentWorker_ = worker;
        }
        for (const auto &[c, r] : *current_)
            if (c == code)
                return r;
        const size_t r = cells_.size();
        cells_.emplace_back();
        keys_.emplace_back(worker, code);
        current_->emplace_back(code, r);
        return r;
    }
    Cells &cells(size_t row) { return cells_[row]; }

    // The rows in the order of worker and code text.
    std::vector<size_t> inKeyOrder() const
    {
        std::vector<size_t> order(keys_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            if (keys_[a].first != keys_[b].first)
                return keys_[a].first < keys_[b].first;
            return codes_[size_t(keys_[a].second)].text < codes_[size_t(keys_[b].second)].text;
        });
        return order;
    }
    qint32 worker(size_t row) const { return keys_[row].first; }
    const QString &codeText(size_t row) const { return codes_[size_t(keys_[row].second)].text; }

private:
    QHash<QString, int> byStored_;
    std::vector<Code> codes_;
    // Each worker's rows: code index and row.
    std::unordered_map<qint32, std::vector<std::pair<int, size_t>>> workers_;
    std::vector<std::pair<int, size_t>> *current_ = nullptr;
    qint32 currentWorker_ = 0;
    std::vector<Cells> cells_;
    std::vector<std::pair<qint32, int>> keys_;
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

mz::Where spanItems(const CardSpan &span)
{
    return mz::Where()
        .eq(QStringLiteral("LETO"), span.year)
        .ge(QStringLiteral("MESEC"), span.fromMonth)
        .le(QStringLiteral("MESEC"), span.toMonth);
}

qint64 buildCards(mz::Store &store, const CardSpan &span, qint32 mark, mz::JobControl &job)
{
    const mz::Where items = spanItems(span);
    const qint64 total = store.count(POSTAVKELISTA::table(), items);
    job.progress(0, total);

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

    CardRows rows;
    const int regularSummary = rows.code(QStringLiteral("999"));
    const int otherSummary = rows.code(QStringLiteral("998"));
    qint64 done = 0;
    POSTAVKELISTA item;
    for (mz::Cursor c = store.read(POSTAVKELISTA::KEY_LETOMESEC, items); c.next(item);) {
        const int kind = kindOf(item.MESEC);
        const int code = rows.code(item.KODA);
        const Code &about = rows.codeAt(code);
        // Both rows are made for every item, counted or not.
        const size_t card = rows.row(item.ID, code);
        const size_t summary = rows.row(item.ID, kind == 1 ? regularSummary : otherSummary);
        if (kind == 1 || about.allowance) {
            const ItemUnits u{item.BRUTO.toUnits(2), item.NETO.toUnits(2), item.KOLICINA.toUnits(2)};
            const int column = cardColumn(item.MESEC);
            addItem(rows.cells(card), column, u, true);
            addItem(rows.cells(summary), column, u, about.summaryGross);
        }
        if (++done % 256 == 0)
            job.progress(done, total);
    }
    job.progress(done, total);

    static const std::vector<int> cellOf = cellOfField();
    KARTONDELAVCA row;
    row.GRADNJA = mark;
    for (size_t r : rows.inKeyOrder()) {
        const Cells &values = rows.cells(r);
        row.ID_DELAVEC = rows.worker(r);
        row.KODA = rows.codeText(r);
        row.forEachField([&](int f, auto &m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (mz::FieldTraits<T>::type == mz::FieldType::Decimal) {
                const int cell = cellOf[size_t(f)];
                const qint64 units = cell > 34 ? values.kolicina[size_t(cell - 34)]
                    : cell > 17                ? values.neto[size_t(cell - 17)]
                                               : values.bod[size_t(cell)];
                m = mz::Decimal::fromUnits(units, 2);
            }
        });
        row.rowId = 0;
        store.add(row);
        job.checkCancelled();
    }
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
    const auto alone = mz::presence::tryAlone(folder);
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
