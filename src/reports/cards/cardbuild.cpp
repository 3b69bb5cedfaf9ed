#include "reports/cards/cardbuild.h"

#include "data/tables.h"
#include "platform/store/presence.h"

#include <QHash>
#include <QRandomGenerator>

#include <array>
#include <map>
#include <vector>

namespace reports::cards {

namespace {

// The cells of one card row, by column 1 to 16.
struct Cells {
    std::array<mz::Decimal, 17> bod, neto, kolicina;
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

// An item into a row: its month's column and the total, the gross left out of a
// summary row for benefits in kind ("000") and payroll tax ("197").
void addItem(Cells &row, const POSTAVKELISTA &item, bool summary)
{
    const int c = cardColumn(item.MESEC);
    const QString code = item.KODA.trimmed();
    const bool gross = !(summary && (code == QLatin1String("000") || code == QLatin1String("197")));
    for (int col : {c, 16}) {
        if (col < 1)
            continue;
        if (gross)
            row.bod[size_t(col)] += item.BRUTO;
        row.neto[size_t(col)] += item.NETO;
        row.kolicina[size_t(col)] += item.KOLICINA;
    }
}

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

    // Rows by worker and code, in the key's order.
    std::map<std::pair<qint32, QString>, Cells> rows;
    qint64 done = 0;
    POSTAVKELISTA item;
    for (mz::Cursor c = store.read(POSTAVKELISTA::KEY_LETOMESEC, items); c.next(item);) {
        const int kind = kindOf(item.MESEC);
        const QString code = item.KODA.trimmed();
        const bool counts = kind == 1 || code == QLatin1String("026");
        Cells &card = rows[{item.ID, code}];
        Cells &summary = rows[{item.ID, kind == 1 ? QStringLiteral("999") : QStringLiteral("998")}];
        if (counts) {
            addItem(card, item, false);
            addItem(summary, item, true);
        }
        if (++done % 256 == 0)
            job.progress(done, total);
    }
    job.progress(done, total);

    static const std::vector<int> cells = cellOfField();
    const mz::TableDef &t = KARTONDELAVCA::table();
    const int idField = t.fieldIndex(QStringLiteral("ID_DELAVEC"));
    const int codeField = t.fieldIndex(QStringLiteral("KODA"));
    const int markField = t.fieldIndex(QStringLiteral("GRADNJA"));
    KARTONDELAVCA row;
    for (const auto &[key, values] : rows) {
        row.setSqlValues([&, &key = key, &values = values](int f) -> QVariant {
            const int cell = cells[size_t(f)];
            if (cell > 34)
                return qlonglong(values.kolicina[size_t(cell - 34)].toUnits(2));
            if (cell > 17)
                return qlonglong(values.neto[size_t(cell - 17)].toUnits(2));
            if (cell > 0)
                return qlonglong(values.bod[size_t(cell)].toUnits(2));
            if (f == idField)
                return key.first;
            if (f == codeField)
                return key.second;
            if (f == markField)
                return mark;
            return QString();   // the text, left blank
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
