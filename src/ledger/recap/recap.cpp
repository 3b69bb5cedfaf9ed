/*
 * Sums the pay slips of a period into one TEMP row per cost code and hands the rows back in code
 * order, each with its name, for the list and the print. buildRecap takes a run id, loads the
 * workers' codes into memory, adds up the slips and writes the rows; reading and deleting then
 * work from that id alone. TEMP holds the rows of several runs side by side, so a read or delete
 * that skipped runRows would touch another run's rows.
 */
#include "ledger/recap/recap.h"

#include "data/currency.h"
#include "data/numbering.h"
#include "ledger/costs/costreports.h"
#include "platform/store/rows.h"

#include <QHash>
#include <QSqlQuery>

#include <array>
#include <map>
#include <memory>

namespace ledger::recap {

using costs::inEuros;

qint32 takeRunId(mz::Store &store)
{
    // Rows of a run cut off before its list closed, or of another program sharing the
    // folder, keep their ids: the series starts above the highest of them.
    QSqlQuery q = store.exec(QStringLiteral("SELECT coalesce(max(\"ID\"), 0) FROM \"TEMP\""));
    // An empty TEMP gives 0 here, since coalesce replaces the NULL that max returns over no rows.
    const qint32 inUse = q.next() ? q.value(0).toInt() : 0;
    return data::takeNextNumber(store, kRunSeries, inUse);
}

QString tempCodeField(CostDimension d)
{
    return d == CostDimension::Carrier ? QStringLiteral("SIFRANOSILEC") : QStringLiteral("SIFRAMESTA");
}

mz::KeyRef runKey(CostDimension d)
{
    return d == CostDimension::Carrier ? TEMP::KEY_ID_STROSKOVNINOSILEC : TEMP::KEY_ID_STROSKOVNOMESTO;
}

mz::Where runRows(qint32 run) { return mz::Where().eq(QStringLiteral("ID"), run); }

RecapBuild buildRecap(mz::Store &store, CostDimension d, const data::listing::Selection &period,
                      mz::JobControl &job)
{
    RecapBuild b;
    b.run = takeRunId(store);
    const mz::Where slips = period.period();
    const qint64 total = store.count(LISTA::table(), slips);
    job.progress(0, total);

    // Each worker's code, read once: of two rows of one id the first, as a keyed read
    // finds it; a slip whose worker is missing counts under 0.
    QHash<qint32, qint32> codeOf;
    {
        mz::Rows workers(store, QStringLiteral("SELECT \"ID\", \"%1\" FROM \"DELAVCI\" ORDER BY \"ROW_ID\"")
                                    .arg(costs::workerCodeField(d)));
        while (workers.next())
            codeOf.insert(qint32(workers.integer(0)), qint32(workers.integer(1)));   // the first of an id stays
    }
    // The sums in cents, by code ascending. Only the fields summed, in the order of
    // LISTA::KEY_LETOMESEC; the amounts are stored as whole cents.
    std::map<qint32, std::array<qint64, 4>> rows;
    QVariantList binds;
    // One call yields both the condition's text and its bind values, so the two must go into the
    // query below together.
    const QString where = slips.sql(LISTA::table(), binds);
    mz::Rows q(store,
               QStringLiteral("SELECT \"LETO\", \"ID\", \"BOD\", \"NETO\", \"PRISPEVKIIZPLACE\", "
                              "\"PRISPEVKINAPLACO\" FROM \"LISTA\" WHERE %1 ORDER BY \"LETO\", \"MESEC\", \"ID\"")
                   .arg(where),
               binds);
    while (q.next()) {
        const qint32 y = qint32(q.integer(0));
        // A code met for the first time gets an entry of four zeros, so its sums need no separate
        // start. The map also keeps the codes ascending for the writing loop.
        std::array<qint64, 4> &s = rows[codeOf.value(qint32(q.integer(1)), 0)];
        // The currency is decided slip by slip, so a period that spans both currencies still adds
        // up in euros. Tolar amounts are converted and turned into cents one at a time; the others
        // are added as the integers they are stored as.
        if (data::runStoredInTolars(y)) {
            for (int i = 0; i < 4; ++i)
                s[size_t(i)] += inEuros(y, q.amount(2 + i)).toUnits(2);
        } else {
            for (int i = 0; i < 4; ++i)
                s[size_t(i)] += q.integer(2 + i);
        }
        // With 1300 slips this reports at 512 and 1024, and the call after the loop reports 1300.
        if (++b.slips % 512 == 0)
            job.progress(b.slips, total);
    }
    job.progress(b.slips, total);

    TEMP row;
    // Turns cents back into an amount with two decimals: 123456 becomes 1234.56.
    auto euros = [](qint64 cents) { return mz::Decimal::fromUnits(cents, 2); };
    for (const auto &[code, s] : rows) {
        row.clear();
        row.ID = b.run;
        // Only the field of the chosen dimension is set; the other stays as clear() leaves it.
        // recapRowOf must read the code back from the same field.
        if (d == CostDimension::Carrier)
            row.SIFRANOSILEC = quint16(code);
        else
            row.SIFRAMESTA = qint16(code);
        row.BOD = euros(s[0]);
        row.NETO = euros(s[1]);
        row.PRISPEVKIIZ = euros(s[2]);
        row.PRISPEVKINA = euros(s[3]);
        store.add(row);
        ++b.rows;
    }
    return b;
}

RecapRow recapRowOf(CostDimension d, const TEMP &row)
{
    RecapRow r;
    r.code = d == CostDimension::Carrier ? qint32(row.SIFRANOSILEC) : qint32(row.SIFRAMESTA);
    r.gross = row.BOD;
    r.net = row.NETO;
    r.employeeContributions = row.PRISPEVKIIZ;
    r.employerContributions = row.PRISPEVKINA;
    return r;
}

mz::report::RecordSource<RecapRow> recapRows(mz::Store &store, CostDimension d, qint32 run)
{
    const qint64 n = store.count(TEMP::table(), runRows(run));
    // The cursor is shared with the returned source, which keeps it open after this function ends.
    // The store is held by reference only and must outlive the source.
    auto cursor = std::make_shared<mz::Cursor>(store.read(runKey(d), runRows(run)));
    return mz::report::RecordSource<RecapRow>{[&store, d, cursor](std::stop_token) -> std::optional<RecapRow> {
                                                  TEMP t;
                                                  if (!cursor->next(t))
                                                      return std::nullopt;
                                                  RecapRow r = recapRowOf(d, t);
                                                  r.name = costs::costCodeName(store, d, r.code);
                                                  return r;
                                              },
                                              n};
}

std::vector<RecapRow> readRecapRows(mz::Store &store, CostDimension d, qint32 run)
{
    std::vector<RecapRow> out;
    auto source = recapRows(store, d, run);
    while (auto r = source.next(std::stop_token()))
        out.push_back(std::move(*r));
    return out;
}

qint64 deleteRun(mz::Store &store, qint32 run)
{
    // An exception from the delete leaves before the commit, so the caller gets a count only for
    // rows whose removal was committed.
    mz::Transaction tx(store);
    const qint64 n = store.removeWhere(TEMP::table(), runRows(run));
    tx.commit();
    return n;
}

} // namespace ledger::recap
