#pragma once
// The limit probe of a month's runs: the database work one run does, done through
// SQLite's C API as directly as it can be done, to set the program's time beside.
//
// Before the program runs, its database is copied. After it has run, the rows it
// deleted, changed and added are taken from the two files, amounts as the whole cents
// the store keeps. The probe then works on the copy in one transaction with prepared
// statements and the program's PRAGMAs: it reads what the run reads (the month's
// header, code lists and rates once, loans and earlier items in one query each, every
// calculation row with its worker, by key or beside the rows in one pass) and writes
// exactly those rows: a changed row with the columns the run changed in its table, an
// added row whole. Afterwards every table of the copy must equal the program's, row
// for row.

#include "platform/store/collation.h"
#include "platform/store/store.h"
#include "size.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace probe {

inline void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Peak resident memory (VmHWM) and the current one (VmRSS), in KiB.
inline long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}
// Starts a new peak: the heap's free memory is given back to the system first (else a
// job that reuses the memory an earlier one freed, the company's build, grows nothing
// that shows), then VmHWM counts from the current resident size.
inline void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The growth of the peak resident memory (KiB) from its construction (resetPeak) to
// kib(): what a job needed beyond what the process held before it.
class PeakGrowth {
public:
    PeakGrowth() : before_((resetPeak(), statusKiB("VmRSS:"))) {}
    long kib() const { return statusKiB("VmHWM:") - before_; }

private:
    long before_;
};

// A probe's connection is opened as the program's database driver opens its own: without
// SQLite's lock around every call (each connection is used by one thread), which would
// cost the probe a sixth of its work and flatter the program by as much.
struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &path)
    {
        check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr), db, "open");
        mz::registerSlovenianCollation(db);
        exec("PRAGMA busy_timeout = 10000");
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
    }
    ~Db() { sqlite3_close_v2(db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
    void exec(const std::string &sql) { check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str()); }
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db, sql.c_str());
        return st;
    }
    std::vector<std::string> tables()
    {
        std::vector<std::string> out;
        sqlite3_stmt *st = prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    qint64 scalar(const std::string &sql)
    {
        sqlite3_stmt *st = prepare(sql);
        check(sqlite3_step(st), db, sql.c_str());
        const qint64 v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
};

// A copy of the store's file as it is now (the store's connection checkpointed first).
inline void copyDatabase(sqlite3 *from, const QString &to)
{
    QFile::remove(to);
    sqlite3 *dst = nullptr;
    check(sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr), dst, "open copy");
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", from, "main");
    sqlite3_backup_step(b, -1);
    check(sqlite3_backup_finish(b), dst, "copy");
    sqlite3_close(dst);
}

// One stored value: an integer (amounts in whole cents, days, codes) or a text.
struct Cell {
    bool text = false;
    qint64 i = 0;
    std::string t;
};
struct Row {
    qint64 rowId = 0;
    std::vector<Cell> cells; // every column after ROW_ID
};
struct TableChanges {
    std::string name;
    std::vector<std::string> columns;
    std::vector<qint64> deleted;
    std::vector<Row> changed, added;
    // The columns any changed row changed (indexes into `columns`); the changed rows
    // hold the cells of these columns only, as a write-back of what the run changed.
    std::vector<int> changedColumns;
};

inline bool operator==(const Cell &a, const Cell &b) { return a.text == b.text && a.i == b.i && a.t == b.t; }

inline std::vector<Row> rowsOf(Db &db, const std::string &sql)
{
    std::vector<Row> rows;
    sqlite3_stmt *st = db.prepare(sql);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        r.rowId = sqlite3_column_int64(st, 0);
        for (int c = 1, n = sqlite3_column_count(st); c < n; ++c) {
            Cell cell;
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                cell.text = true;
                cell.t.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            } else {
                cell.i = sqlite3_column_int64(st, c);
            }
            r.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
}

// Rows of `program` that differ from `before`, table by table.
inline std::vector<TableChanges> changesOf(const QString &program, const QString &before)
{
    Db db(program);
    db.exec("ATTACH DATABASE '" + before.toStdString() + "' AS b");
    std::vector<TableChanges> out;
    for (const std::string &t : db.tables()) {
        const std::string q = '"' + t + '"';
        const std::string diff = "(SELECT * FROM main." + q + " EXCEPT SELECT * FROM b." + q + ")";
        const std::string gone = "(SELECT ROW_ID FROM b." + q + " EXCEPT SELECT ROW_ID FROM main." + q + ")";
        if (db.scalar("SELECT COUNT(*) FROM " + diff) == 0 && db.scalar("SELECT COUNT(*) FROM " + gone) == 0)
            continue;
        TableChanges c;
        c.name = t;
        sqlite3_stmt *st = db.prepare("SELECT * FROM main." + q + " LIMIT 0");
        for (int i = 1, n = sqlite3_column_count(st); i < n; ++i)
            c.columns.emplace_back(sqlite3_column_name(st, i));
        sqlite3_finalize(st);
        for (const Row &r : rowsOf(db, "SELECT ROW_ID FROM " + gone + " ORDER BY 1"))
            c.deleted.push_back(r.rowId);
        c.changed = rowsOf(db, "SELECT * FROM " + diff + " WHERE ROW_ID IN (SELECT ROW_ID FROM b." + q + ") ORDER BY ROW_ID");
        const std::vector<Row> was = rowsOf(db, "SELECT * FROM b." + q + " WHERE ROW_ID IN (SELECT ROW_ID FROM " + diff
                                                    + ") ORDER BY ROW_ID");
        std::vector<bool> differs(c.columns.size());
        for (size_t r = 0; r < c.changed.size(); ++r)
            for (size_t i = 0; i < differs.size(); ++i)
                differs[i] = differs[i] || !(c.changed[r].cells[i] == was[r].cells[i]);
        for (size_t i = 0; i < differs.size(); ++i)
            if (differs[i])
                c.changedColumns.push_back(int(i));
        for (Row &r : c.changed) {
            std::vector<Cell> kept;
            for (int i : c.changedColumns)
                kept.push_back(std::move(r.cells[size_t(i)]));
            r.cells = std::move(kept);
        }
        c.added = rowsOf(db, "SELECT * FROM " + diff + " WHERE ROW_ID NOT IN (SELECT ROW_ID FROM b." + q + ") ORDER BY ROW_ID");
        out.push_back(std::move(c));
    }
    return out;
}

// Tables whose rows differ between the two files (empty: the probe wrote what the program wrote).
inline std::vector<std::string> differingTables(const QString &a, const QString &b)
{
    Db db(a);
    db.exec("ATTACH DATABASE '" + b.toStdString() + "' AS b");
    std::vector<std::string> out;
    for (const std::string &t : db.tables()) {
        const std::string q = '"' + t + '"';
        if (db.scalar("SELECT COUNT(*) FROM (SELECT * FROM main." + q + " EXCEPT SELECT * FROM b." + q + ")") != 0
            || db.scalar("SELECT COUNT(*) FROM (SELECT * FROM b." + q + " EXCEPT SELECT * FROM main." + q + ")") != 0)
            out.push_back(t);
    }
    return out;
}

inline qint64 consume(sqlite3_stmt *st)
{
    qint64 n = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errstr(rc));
    return n;
}

inline void bindRow(sqlite3_stmt *st, const Row &r, int first)
{
    int i = first;
    for (const Cell &c : r.cells) {
        if (c.text)
            sqlite3_bind_text(st, i++, c.t.data(), int(c.t.size()), SQLITE_STATIC);
        else
            sqlite3_bind_int64(st, i++, c.i);
    }
}

// What a run reads besides its rows: statements read whole once ("month tables"),
// and the worker of every calculation row: fetched whole by key, or, given
// `workersBeside`, read beside the rows in one pass of that statement (the fields
// taken, ID among them, in the order of ID). A table named in
// `deletedAtOnce` loses its deleted rows through that one statement, as a run that
// deletes a range in one statement does; other tables' rows go one by one.
struct Reads {
    Reads(std::vector<std::string> once = {}, bool workerPerRow = true,
          std::vector<std::pair<std::string, std::string>> deletedAtOnce = {}, std::string workersBeside = {})
        : once(std::move(once)), workerPerRow(workerPerRow), deletedAtOnce(std::move(deletedAtOnce)),
          workersBeside(std::move(workersBeside))
    {
    }
    std::vector<std::string> once;
    bool workerPerRow = true;
    std::vector<std::pair<std::string, std::string>> deletedAtOnce;   // table, DELETE statement
    std::string workersBeside;
};

// The probe: the reads and the writes of the run on the copy at `path`, in one
// transaction; returns the milliseconds it took.
inline double run(const QString &path, const Reads &reads, const std::vector<TableChanges> &changes)
{
    Db db(path);
    QElapsedTimer timer;
    timer.start();
    db.exec("BEGIN IMMEDIATE");
    qint64 sink = 0;
    for (const std::string &sql : reads.once) {
        sqlite3_stmt *st = db.prepare(sql);
        sink += consume(st);
        sqlite3_finalize(st);
    }
    if (reads.workerPerRow) {
        sqlite3_stmt *rows = db.prepare("SELECT * FROM OBRACUN ORDER BY ID, ROW_ID");
        const bool beside = !reads.workersBeside.empty();
        sqlite3_stmt *worker = db.prepare(beside ? reads.workersBeside
                                                 : "SELECT * FROM DELAVCI WHERE ID = ? ORDER BY ROW_ID LIMIT 1");
        const auto idColumn = [](sqlite3_stmt *st) {
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (qstrcmp(sqlite3_column_name(st, c), "ID") == 0)
                    return c;
            return 0;
        };
        const int rowWorker = idColumn(rows), workerId = idColumn(worker);
        bool workerAhead = beside && sqlite3_step(worker) == SQLITE_ROW;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(rows); c < n; ++c)
                sink += sqlite3_column_type(rows, c) == SQLITE_TEXT ? sqlite3_column_bytes(rows, c)
                                                                    : sqlite3_column_int64(rows, c);
            const qint64 id = sqlite3_column_int64(rows, rowWorker);
            if (!beside) {
                sqlite3_bind_int64(worker, 1, id);
                sink += consume(worker);
                continue;
            }
            while (workerAhead && sqlite3_column_int64(worker, workerId) < id)
                workerAhead = sqlite3_step(worker) == SQLITE_ROW;
            if (workerAhead && sqlite3_column_int64(worker, workerId) == id)
                for (int c = 0, n = sqlite3_column_count(worker); c < n; ++c)
                    sink += sqlite3_column_type(worker, c) == SQLITE_TEXT ? sqlite3_column_bytes(worker, c)
                                                                          : sqlite3_column_int64(worker, c);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(worker);
    }
    for (const TableChanges &t : changes) {
        const std::string q = '"' + t.name + '"';
        std::string cols, marks, sets;
        for (const std::string &c : t.columns) {
            cols += ",\"" + c + '"';
            marks += ",?";
        }
        for (int c : t.changedColumns)
            sets += std::string(sets.empty() ? "" : ",") + '"' + t.columns[size_t(c)] + "\"=?";
        const auto atOnce = std::find_if(reads.deletedAtOnce.begin(), reads.deletedAtOnce.end(),
                                         [&](const auto &d) { return d.first == t.name; });
        if (atOnce != reads.deletedAtOnce.end()) {
            db.exec(atOnce->second);
            if (sqlite3_changes64(db.db) != sqlite3_int64(t.deleted.size()))
                throw std::runtime_error("the probe's DELETE of " + t.name + " took other rows than the run's");
        } else {
            sqlite3_stmt *del = db.prepare("DELETE FROM " + q + " WHERE ROW_ID = ?");
            for (qint64 id : t.deleted) {
                sqlite3_bind_int64(del, 1, id);
                check(sqlite3_step(del), db.db, "delete");
                sqlite3_reset(del);
            }
            sqlite3_finalize(del);
        }
        sqlite3_stmt *upd = t.changed.empty() ? nullptr : db.prepare("UPDATE " + q + " SET " + sets + " WHERE ROW_ID = ?");
        for (const Row &r : t.changed) {
            bindRow(upd, r, 1);
            sqlite3_bind_int64(upd, int(t.changedColumns.size()) + 1, r.rowId);
            check(sqlite3_step(upd), db.db, "update");
            sqlite3_reset(upd);
        }
        sqlite3_finalize(upd);
        sqlite3_stmt *ins = db.prepare("INSERT INTO " + q + " (ROW_ID" + cols + ") VALUES (?" + marks + ")");
        for (const Row &r : t.added) {
            sqlite3_bind_int64(ins, 1, r.rowId);
            bindRow(ins, r, 2);
            check(sqlite3_step(ins), db.db, "insert");
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    }
    db.exec("COMMIT");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (sink == 42)
        qInfo("probe");
    return ms;
}

inline qint64 rowsWritten(const std::vector<TableChanges> &changes)
{
    qint64 n = 0;
    for (const TableChanges &t : changes)
        n += qint64(t.deleted.size() + t.changed.size() + t.added.size());
    return n;
}

// The store's database put back as the file `from` holds it, through SQLite's backup
// on the store's own connection (its statements stay usable).
inline void restore(mz::Store &store, const QString &from)
{
    const QVariant handle = store.database().driver()->handle();
    sqlite3 *dst = *static_cast<sqlite3 *const *>(handle.data());
    sqlite3 *src = nullptr;
    check(sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), src, "open");
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    sqlite3_backup_step(b, -1);
    check(sqlite3_backup_finish(b), dst, "restore");
    sqlite3_close(src);
    // The pages put back are in the write-ahead log: written to the file now, not by
    // the checkpoint at the end of the run measured next.
    check(sqlite3_exec(dst, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), dst, "checkpoint");
}

// A figure the probe works out from the source rows (`fromSource`, read from the month
// as it stood before the run) that the program's output must give too (`fromProgram`,
// read after the program's first run): sums per code, counts. Each statement's rows
// are compared whole, in their order; the tables the probe writes are the program's
// own, so only this shows a program that works out a wrong figure.
struct Expected {
    std::string what;
    std::string fromSource, fromProgram;
};

inline std::vector<std::vector<Cell>> valuesOf(const QString &path, const std::string &sql)
{
    Db db(path);
    std::vector<std::vector<Cell>> out;
    sqlite3_stmt *st = db.prepare(sql);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            Cell cell;
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                cell.text = true;
                cell.t.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            } else {
                cell.i = sqlite3_column_int64(st, c);
            }
            row.push_back(std::move(cell));
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
}

inline std::string textOf(const std::vector<Cell> &row)
{
    std::string t;
    for (const Cell &c : row)
        t += (t.empty() ? "" : " ") + (c.text ? '"' + c.t + '"' : std::to_string(c.i));
    return t;
}

// Empty when every expected figure is the program's; else what differs first.
inline std::string unexpected(const std::vector<Expected> &expected, const QString &source, const QString &program)
{
    for (const Expected &e : expected) {
        const auto want = valuesOf(source, e.fromSource), got = valuesOf(program, e.fromProgram);
        if (want.empty())
            return e.what + ": the probe worked out nothing";
        for (size_t r = 0; r < std::max(want.size(), got.size()); ++r)
            if (r >= want.size() || r >= got.size() || !(want[r] == got[r]))
                return e.what + ": the probe's " + (r < want.size() ? textOf(want[r]) : "(none)") + ", the program's "
                       + (r < got.size() ? textOf(got[r]) : "(none)");
    }
    return {};
}

// Whether `sql` names `word` whole (no letter, digit or underscore just before or after
// it), letters of either case.
inline bool namesWord(const std::string &sql, const std::string &word)
{
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto upper = [](std::string s) {
        for (char &c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string s = upper(sql), w = upper(word);
    for (size_t at = s.find(w); at != std::string::npos; at = s.find(w, at + 1))
        if ((at == 0 || !part(s[at - 1])) && (at + w.size() >= s.size() || !part(s[at + w.size()])))
            return true;
    return false;
}

// The columns of a table the run filled: every column a changed row changed and every
// column an added row holds a value in (not 0, not blank).
inline std::vector<std::string> filledColumns(const TableChanges &t)
{
    std::vector<bool> filled(t.columns.size());
    for (int c : t.changedColumns)
        filled[size_t(c)] = true;
    for (const Row &r : t.added)
        for (size_t c = 0; c < r.cells.size() && c < filled.size(); ++c) {
            const Cell &cell = r.cells[c];
            filled[c] = filled[c]
                        || (cell.text ? cell.t.find_first_not_of(' ') != std::string::npos : cell.i != 0);
        }
    std::vector<std::string> out;
    for (size_t c = 0; c < filled.size(); ++c)
        if (filled[c])
            out.push_back(t.columns[c]);
    return out;
}

// Empty when every column the run filled (filledColumns) is read back by an expected
// figure's statement on the program's side that names the column's table; else the
// ones none reads. The probe's replay writes whatever the program wrote, so a field
// that no figure from the source rows holds (a date a day late, a wrong code) would pass.
// `apart` names the columns ("TABLE.COLUMN", or "TABLE.*") a benchmark holds against
// the source rows by a check of its own, or that no figure derives yet (each benchmark
// says which, so the gap is in sight).
inline std::string uncompared(const std::vector<TableChanges> &changes, const std::vector<Expected> &expected,
                              const std::vector<std::string> &apart = {})
{
    std::string missed;
    for (const TableChanges &t : changes)
        for (const std::string &column : filledColumns(t)) {
            if (std::find(apart.begin(), apart.end(), t.name + "." + column) != apart.end()
                || std::find(apart.begin(), apart.end(), t.name + ".*") != apart.end())
                continue;
            const bool read = std::any_of(expected.begin(), expected.end(), [&](const Expected &e) {
                return namesWord(e.fromProgram, t.name) && namesWord(e.fromProgram, column);
            });
            if (!read)
                missed += (missed.empty() ? "" : ", ") + t.name + "." + column;
        }
    return missed.empty() ? missed : "no figure the probe works out from the source rows holds " + missed;
}

// The best times of a job that its program and its probe each do over again from the
// same start (a report written to a file, a list read), and how much the peak resident
// memory grew during the program's first turn.
struct BestTurns {
    double programMs = 0, probeMs = 0;
    long peakGrowthKiB = 0;
};

// The program's turn (`program`, returning its milliseconds) and the probe's (`probe`,
// the same) taken in turn `rounds` times by hand (bench::turns: once under the test
// command), each keeping its best: the machine is shared, and a turn that writes a file
// pays for its syncs whatever else the disk is doing then, so one turn a side says
// little. The heap is handed back before the program's first turn, which measures the
// memory, and again before the probe's first turn, so that each pays for its pages alike.
// `programDone`, given, is the time of a first turn the program took already (its memory
// measured by the caller): that turn counts as the first.
template <class Program, class Probe>
BestTurns bestOfTurns(int rounds, Program &&program, Probe &&probe, std::optional<double> programDone = {})
{
    rounds = bench::turns(rounds);
    BestTurns best;
    for (int round = 0; round < rounds; ++round) {
        double ms;
        if (round == 0 && programDone) {
            ms = *programDone;
        } else if (round == 0) {
            const PeakGrowth peak;
            ms = program();
            best.peakGrowthKiB = peak.kib();
        } else {
            ms = program();
        }
        if (round == 0)
            malloc_trim(0);
        const double limit = probe();
        best.programMs = round == 0 ? ms : std::min(best.programMs, ms);
        best.probeMs = round == 0 ? limit : std::min(best.probeMs, limit);
    }
    return best;
}

// The program's run (`run`, on the store whose file is `program`) and the probe take
// turns `rounds` times, each from the month as it stood before the run (kept in
// `before`), and each keeps its best time: the machine is shared. The probe writes
// what the first run changed; afterwards its tables must equal the program's, and each
// `expected` figure worked out from the month before the run must be the program's, and
// every column the run filled must be held by one (uncompared, `apart`). Records
// both times, their ratio, the rows written and how much the peak memory grew during
// the program's first run.
inline void measureInTurns(benchmark::State &state, mz::Store &store, const QString &program, const QString &before,
                           const Reads &reads, const std::function<void()> &runProgram, int rounds = 3,
                           const std::vector<Expected> &expected = {}, const std::vector<std::string> &apart = {})
{
    rounds = bench::turns(rounds);
    store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QFile::remove(before);
    if (!QFile::copy(program, before))
        throw std::runtime_error("the database was not copied");
    const QString probeCopy = before + QStringLiteral(".probe");
    double programMs = 0, probeMs = 0;
    long peakGrowth = 0;
    std::vector<TableChanges> changes;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0)
            restore(store, before);
        // The first turn measures the memory: the heap is handed back before it (and
        // before the probe's first turn, so that each pays for its pages alike).
        if (round == 0)
            resetPeak();
        const long rssBefore = statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        runProgram();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (round == 0) {
            peakGrowth = statusKiB("VmHWM:") - rssBefore;
            store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            changes = changesOf(program, before);
            if (const std::string wrong = unexpected(expected, before, program); !wrong.empty())
                state.SkipWithError(wrong.c_str());
            else if (const std::string missed = uncompared(changes, expected, apart); !missed.empty())
                state.SkipWithError(missed.c_str());
        }
        QFile::remove(probeCopy);
        if (!QFile::copy(before, probeCopy))
            throw std::runtime_error("the database was not copied");
        if (round == 0)
            malloc_trim(0);
        const double limit = run(probeCopy, reads, changes);
        programMs = round == 0 ? ms : std::min(programMs, ms);
        probeMs = round == 0 ? limit : std::min(probeMs, limit);
    }
    if (!differingTables(program, probeCopy).empty())
        state.SkipWithError("the probe's rows differ from the program's");
    state.SetIterationTime(programMs / 1000);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeMs;
    state.counters["ratio"] = programMs / probeMs;
    state.counters["rows_written"] = double(rowsWritten(changes));
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace probe
