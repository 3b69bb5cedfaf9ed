#include "ledger/recap/recap.h"

#include "data/numbering.h"
#include "ledger/costs/costreports.h"

#include <QHash>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace ledger::recap {

using costs::inEuros;

qint32 takeRunId(mz::Store &store)
{
    // Rows of a run cut off before its list closed, or of another program sharing the
    // folder, keep their ids: the series starts above the highest of them.
    QSqlQuery q = store.exec(QStringLiteral("SELECT coalesce(max(\"ID\"), 0) FROM \"TEMP\""));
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

    struct Sums {
        mz::Decimal gross, net, employee, employer;
    };
    std::map<qint32, Sums> rows;   // by code, ascending
    QHash<qint32, qint32> codeOf;  // by worker
    DELAVCI worker;
    // Only the fields summed, in the order of LISTA::KEY_LETOMESEC; the amounts are
    // stored as whole cents.
    QVariantList binds;
    const QString where = slips.sql(LISTA::table(), binds);
    QSqlQuery q = store.exec(QStringLiteral("SELECT \"LETO\", \"ID\", \"BOD\", \"NETO\", \"PRISPEVKIIZPLACE\", "
                                            "\"PRISPEVKINAPLACO\" FROM \"LISTA\" WHERE %1 "
                                            "ORDER BY \"LETO\", \"MESEC\", \"ID\"")
                                 .arg(where),
                             binds);
    auto amount = [&q](int column) { return mz::Decimal::fromUnits(q.value(column).toLongLong(), 2); };
    while (q.next()) {
        const qint32 id = q.value(1).toInt();
        auto code = codeOf.constFind(id);
        if (code == codeOf.constEnd()) {
            worker.clear();
            worker.ID = id;
            code = codeOf.insert(id, store.fetch(DELAVCI::KEY_SIFRA, worker) ? costs::slipWorkerOf(d, worker).code : 0);
        }
        Sums &s = rows[*code];
        const qint32 y = q.value(0).toInt();
        s.gross += inEuros(y, amount(2));
        s.net += inEuros(y, amount(3));
        s.employee += inEuros(y, amount(4));
        s.employer += inEuros(y, amount(5));
        if (++b.slips % 512 == 0)
            job.progress(b.slips, total);
    }
    job.progress(b.slips, total);

    TEMP row;
    for (const auto &[code, s] : rows) {
        row.clear();
        row.ID = b.run;
        if (d == CostDimension::Carrier)
            row.SIFRANOSILEC = quint16(code);
        else
            row.SIFRAMESTA = qint16(code);
        row.BOD = s.gross;
        row.NETO = s.net;
        row.PRISPEVKIIZ = s.employee;
        row.PRISPEVKINA = s.employer;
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
    mz::Transaction tx(store);
    const qint64 n = store.removeWhere(TEMP::table(), runRows(run));
    tx.commit();
    return n;
}

} // namespace ledger::recap
