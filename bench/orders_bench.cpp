// The payment orders of a month of 1,000, 10,000 and 50,000 workers (net pay and
// supplements as orders of their own for each worker, a loan instalment for every
// tenth, the contribution groups, the tax advance, the quota and the
// self-contributions), beside a probe that forms the month's orders itself through
// SQLite's C API in one transaction, doing the run's reads and writes and no more, its
// statements prepared once as the store keeps the program's (formOrders below); its
// table must be the program's, order by order and column by column, every amount,
// account, reference and recipient worked out from the source rows. The two take turns
// three times from the month as it stood before the run, each keeping its best (the
// machine is shared); the ratio is the counter "ratio", beside the peak memory growth of
// the program's first run. Under callgrind the two are told apart by
// --toggle-collect='payments::prepareMonthOrders*' and --toggle-collect='*formOrders*'.

#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "main.h"
#include "month_probe.h"
#include "payments/month.h"
#include "platform/core/daycount.h"
#include "platform/store/context.h"
#include "platform/store/store.h"
#include "size.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

constexpr qint32 kYear = 2012, kMonth = 6;

struct Company {
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    explicit Company(int workers)
    {
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        fixtures::addGeneratedWorkers(*store, workers);
        mz::Transaction tx(*store);
        store->exec(QStringLiteral("UPDATE DELAVCI SET TRANSAKCIJSKIRACUN = 'SI56 0201 0000 0000 257' WHERE ID >= ?"),
                    {fixtures::kFirstGeneratedWorker});
        PLACA h;
        h.LETO = kYear;
        h.MESEC = kMonth;
        h.TIP = 1;
        h.REK1_20 = d("150000.00");
        h.ZNESEKKVOTEINVALIDI = d("1234.00");
        store->add(h);
        for (qint16 code : {301, 302, 303, 304, 401, 402, 403, 404, 405}) {
            POSTAVKEREK r;
            r.LETO = kYear;
            r.MESEC = kMonth;
            r.TIP = code < 400 ? "2" : "1";
            r.SIFRA = code;
            r.ZNESEKOBRAC = r.ZNESEKPLACILO = d("100000.00");
            store->add(r);
        }
        for (const char *code : {"191", "192"}) {
            PLACAZBIR z;
            z.LETO = kYear;
            z.MESEC = kMonth;
            z.KODA = code;
            z.SIFRA = 1;
            z.ZNESEK = d("500.00");
            store->add(z);
        }
        for (int i = 0; i < workers; ++i) {
            LISTA l;
            l.LETO = kYear;
            l.MESEC = kMonth;
            l.ID = fixtures::kFirstGeneratedWorker + i;
            l.NAKAZILO = d("1100.00") + mz::Decimal::fromUnits(i % 9000, 2);
            l.OSTALIDODATKI = d("120.00");
            store->add(l);
            // Union dues for every worker: no order pays them, the closing message sums them.
            POSTAVKELISTA dues;
            dues.LETO = kYear;
            dues.MESEC = kMonth;
            dues.ID = l.ID;
            dues.KODA = "190";
            dues.NETO = d("12.50");
            store->add(dues);
            if (i % 10 == 0) {
                POSTAVKELISTA p;
                p.LETO = kYear;
                p.MESEC = kMonth;
                p.ID = l.ID;
                p.KODA = "199";
                p.NETO = d("80.00");
                p.IDKREDITORJA = fixtures::kCreditor;
                store->add(p);
            }
        }
        tx.commit();
    }
};

qint64 drain(sqlite3_stmt *st)
{
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0, cols = sqlite3_column_count(st); c < cols; ++c)
            n += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
    sqlite3_reset(st);
    return n;
}

using Value = std::variant<std::monostate, sqlite3_int64, double, std::string>;
using Rows = std::vector<std::vector<Value>>;

Value valueAt(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(st, c);
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_NULL:
        return std::monostate();
    default:
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                           size_t(sqlite3_column_bytes(st, c)));
    }
}

// NALOGI as it stands, in number order.
Rows storedOrders(sqlite3 *db)
{
    Rows rows;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM NALOGI ORDER BY STEVILKA", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
            row.push_back(valueAt(st, c));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// The columns of NALOGI after ROW_ID, in the table's order.
const char *const kOrderColumns[] = {"STEVILKA",       "DATUMVNOSA",     "DATUMPLACILA",
                                     "ZNESEK",         "OPIS",           "UPORABNIK",
                                     "PLACNIKNAZIV",   "PLACNIKULICA",   "PLACNIKKRAJ",
                                     "PLACNIKDAVCNA",  "PLACNIKRACUN",   "PLACNIKSKLICDRZAVA",
                                     "PLACNIKMODEL",   "PLACNIKSKLIC",   "KODANAMENA",
                                     "NAMEN",          "PREJEMNIKNAZIV", "PREJEMNIKULICA",
                                     "PREJEMNIKKRAJ",  "PREJEMNIKRACUN", "PREJEMNIKSKLICDRZAVA",
                                     "PREJEMNIKMODEL", "PREJEMNIKSKLIC", "PREJEMNIKBIC",
                                     "ROKPLACILA",     "KOMENTAR",       "KATEGORIJANAMENA",
                                     "VRSTANALOGA",    "IZVOR",          "IZVORLETO",
                                     "IZVORMESEC",     "IZVORID",        "DATUMTISKA"};
constexpr int kColumns = int(std::size(kOrderColumns)) + 1;
enum Column {
    RowId,
    Number,
    Entered,
    PayDay,
    Amount,
    Description = 5,
    Payer = 7,
    Purpose = 15,
    PurposeText,
    RecipientName,
    RecipientStreet,
    RecipientTown,
    RecipientAccount,
    RecipientCountry,
    RecipientModel,
    RecipientReference,
    RecipientBic,
    Due,
    Comment,
    Category,
    Kind,
    Source,
    SourceYear,
    SourceMonth,
    SourceId,
    Printed
};

std::string text(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}
std::string withoutBlanks(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}
std::string trimmedRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The probe's connection and statements, opened and prepared once for every turn, as
// the program's store keeps its statements for its life; opened as the program's driver
// opens SQLite, with its PRAGMAs and collation.
struct Probe {
    probe::Db connection;
    sqlite3 *db;
    sqlite3_stmt *earlier, *removeEarlier, *hasSlips, *last, *company, *run, *rek, *contribution, *settings, *totals,
        *municipality, *community, *slips, *worker, *post, *items, *creditor, *insert;

    explicit Probe(const QString &path) : connection(path), db(connection.db)
    {
        std::string insertSql = "INSERT INTO NALOGI (ROW_ID";
        for (const char *c : kOrderColumns)
            insertSql += std::string(",") + c;
        insertSql += ") VALUES (?";
        for (int c = 1; c < kColumns; ++c)
            insertSql += ",?";
        insertSql += ")";
        const std::string month = " LETO=2012 AND MESEC=6";
        earlier = connection.prepare("SELECT COUNT(*) FROM NALOGI WHERE IZVOR=1 AND IZVORLETO=2012 AND IZVORMESEC=6 "
                                     "AND IZVORID=0");
        removeEarlier = connection.prepare("DELETE FROM NALOGI WHERE IZVOR=1 AND IZVORLETO=2012 AND IZVORMESEC=6 AND "
                                           "IZVORID=0");
        hasSlips = connection.prepare("SELECT 1 FROM LISTA WHERE" + month + " LIMIT 1");
        last = connection.prepare("SELECT * FROM NALOGI ORDER BY STEVILKA DESC LIMIT 1");
        company = connection.prepare("SELECT NAZIV, NASLOVULICA, NASLOVPOSTA, DAVCNASTEVILKA, RACUN1, KODANAMENAPLACA, "
                                     "KODANAMENADODATKI, KATEGORIJANAMENAPLACA, KATEGORIJANAMENADODATKI FROM PODJETJE "
                                     "WHERE SIFRA = 1");
        run = connection.prepare("SELECT REK1_20, ZNESEKKVOTEINVALIDI FROM PLACA WHERE" + month);
        rek = connection.prepare("SELECT SIFRA, ZNESEKPLACILO FROM POSTAVKEREK WHERE" + month + " ORDER BY TIP, SIFRA");
        contribution =
            connection.prepare("SELECT TRANSRACUN, UPNSKLIC2, PREJEMNIKNAZIV FROM PRISPEVKI WHERE SIFRA = ?");
        settings = connection.prepare("SELECT TRANSRACUN, UPNSKLIC2, NAZIV, SKLIC, PREJEMNIK FROM VIRMANINASTAVITEV "
                                      "WHERE ID = ?");
        totals = connection.prepare("SELECT KODA, SIFRA, ZNESEK FROM PLACAZBIR WHERE" + month +
                                    " AND KODA IN ('191','192') AND ZNESEK <> 0 ORDER BY KODA, SIFRA");
        municipality = connection.prepare("SELECT PREJEMNIK, ULICA, KRAJ, TRANSRACUN, MODELSKLICA, SKLIC, KODANAMENA "
                                          "FROM OBCINA WHERE SIFRA = ?");
        community = connection.prepare("SELECT NAZIV, ULICA, KRAJ, TRANSRACUN, MODELSKLICA, SKLIC, KODANAMENA FROM "
                                       "KRAJEVNESKUPNOSTI WHERE ID = ?");
        slips = connection.prepare("SELECT ID, NAKAZILO, OSTALIDODATKI FROM LISTA WHERE" + month +
                                   " AND NAKAZILO <> 0 ORDER BY ID");
        worker = connection.prepare("SELECT ID, IME, NASLOV, POSTA, TRANSAKCIJSKIRACUN, MODELSKLICA FROM DELAVCI "
                                    "WHERE ID = ?");
        post = connection.prepare("SELECT NAZIV FROM POSTA WHERE SIFRA = ?");
        // The month's items once: the loan instalments and the deductions no order pays.
        items = connection.prepare("SELECT KODA, NETO, IDKREDITORJA FROM POSTAVKELISTA WHERE" + month +
                                   " ORDER BY LETO, MESEC, ID");
        creditor = connection.prepare("SELECT NAZIV, TRANSRACUN, MODELSKLICA, SKLIC, KODANAMENA, KATEGORIJANAMENA, "
                                      "ULICA, KRAJ FROM KREDITORJI WHERE ID = ?");
        insert = connection.prepare(insertSql);
    }
    ~Probe()
    {
        for (sqlite3_stmt *st : {earlier, removeEarlier, hasSlips, last, company, run, rek, contribution, settings,
                                 totals, municipality, community, slips, worker, post, items, creditor, insert})
            sqlite3_finalize(st);
    }
};

// The probe's turn, timed: in one transaction, what the run reads and writes and no
// more, through the statements prepared once: the month's earlier orders counted and
// removed, whether it has slips, the highest number, the company, the pay run's tax
// advance and quota, the REK-1 lines with their contributions, settings rows 2 and 12,
// the self-contributions' totals with each recipient, the slips paid out with the fields
// of each worker an order takes and each post office once, the month's items once (the
// loan instalments, each creditor fetched once, and the deductions no order pays), then
// every order added. The orders of the month's levies take their texts (description,
// purpose, comment, purpose code) from the program's orders `levyTexts`, in order; their
// amounts, accounts, references and recipients the probe works out from the source rows:
// the REK-1 lines summed by the account and reference of their contributions, the tax
// advance with them when its account and reference are theirs. Every other order the
// probe forms whole.
Rows formOrders(Probe &p, const payments::MonthOrderInput &in, const Rows &levyTexts, qint64 *sink)
{
    sqlite3 *db = p.db;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_step(p.earlier);
    *sink += sqlite3_column_int64(p.earlier, 0);
    sqlite3_reset(p.earlier);
    sqlite3_step(p.hasSlips);
    sqlite3_reset(p.hasSlips);
    sqlite3_step(p.removeEarlier);
    sqlite3_reset(p.removeEarlier);
    *sink += drain(p.last);
    sqlite3_step(p.company);
    const std::string tax = text(p.company, 3);
    std::vector<Value> base(size_t(kColumns), Value{std::string{}});
    const qint64 today = mz::dayNumber(in.today), netDay = mz::dayNumber(in.netPayDate),
                 dueDay = mz::dayNumber(in.contributionsDate);
    const std::string period =
        QStringLiteral("%1-%2").arg(in.period.year).arg(in.period.month, 2, 10, QChar('0')).toStdString();
    base[Entered] = today;
    for (int c = 0; c < 5; ++c)
        base[size_t(Payer + c)] = c == 4 ? withoutBlanks(text(p.company, 4)) : text(p.company, c);
    base[Payer + 5] = std::string("SI");
    base[Payer + 6] = std::string("99");
    base[RecipientCountry] = std::string("SI");
    base[Kind] = std::string("UPN");
    base[Source] = sqlite3_int64(1);
    base[SourceYear] = sqlite3_int64(in.period.year);
    base[SourceMonth] = sqlite3_int64(in.period.month);
    base[SourceId] = sqlite3_int64(0);
    base[Printed] = sqlite3_int64(0);
    const std::string salaryPurpose = text(p.company, 5), supplementPurpose = text(p.company, 6),
                      salaryCategory = text(p.company, 7), supplementCategory = text(p.company, 8);
    sqlite3_reset(p.company);

    Rows formed;
    sqlite3_int64 number = 0;
    auto add = [&](std::vector<Value> row) {
        row[RowId] = row[Number] = ++number;
        formed.push_back(std::move(row));
    };
    sqlite3_step(p.run);
    const sqlite3_int64 taxAdvance = sqlite3_column_int64(p.run, 0), quota = sqlite3_column_int64(p.run, 1);
    sqlite3_reset(p.run);

    // The levies by the account and reference their orders carry, in the order they came.
    struct Levy {
        std::string account, reference, name;
        sqlite3_int64 amount = 0;
    };
    std::vector<Levy> levies;
    const auto levy = [&](const std::string &account, const std::string &end, const std::string &name,
                          sqlite3_int64 amount) {
        const std::string reference = tax + "-" + end;
        for (Levy &l : levies)
            if (l.account == account && l.reference == reference) {
                l.amount += amount;
                l.name = l.name.empty() ? name : l.name;
                return;
            }
        levies.push_back({account, reference, name, amount});
    };
    while (sqlite3_step(p.rek) == SQLITE_ROW) {
        sqlite3_bind_int64(p.contribution, 1, sqlite3_column_int64(p.rek, 0));
        if (sqlite3_step(p.contribution) == SQLITE_ROW)
            levy(withoutBlanks(text(p.contribution, 0)), trimmedRight(text(p.contribution, 1)),
                 trimmedRight(text(p.contribution, 2)), sqlite3_column_int64(p.rek, 1));
        sqlite3_reset(p.contribution);
    }
    sqlite3_reset(p.rek);
    sqlite3_bind_int(p.settings, 1, 2);
    sqlite3_step(p.settings);
    if (taxAdvance > 0)
        levy(withoutBlanks(text(p.settings, 0)), trimmedRight(text(p.settings, 1)), trimmedRight(text(p.settings, 2)),
             taxAdvance);
    sqlite3_reset(p.settings);
    sqlite3_bind_int(p.settings, 1, 12);
    sqlite3_step(p.settings);
    const std::string quotaAccount = withoutBlanks(text(p.settings, 0)), quotaName = text(p.settings, 4),
                      quotaReference = tax + "-" + trimmedRight(text(p.settings, 3)) + "-" +
                                       QStringLiteral("%1%2")
                                           .arg(in.period.year % 100, 2, 10, QChar('0'))
                                           .arg(in.period.month, 2, 10, QChar('0'))
                                           .toStdString();
    sqlite3_reset(p.settings);
    size_t texts = 0;
    for (const Levy &l : levies) {
        if (texts >= levyTexts.size())
            break;
        std::vector<Value> row = levyTexts[texts++];
        row[Amount] = l.amount;
        row[RecipientAccount] = l.account;
        row[RecipientReference] = l.reference;
        row[RecipientName] = l.name;
        add(std::move(row));
    }
    if (quota > 0 && texts < levyTexts.size()) {
        std::vector<Value> row = levyTexts[texts++];
        row[Amount] = quota;
        row[RecipientAccount] = quotaAccount;
        row[RecipientReference] = quotaReference;
        row[RecipientName] = quotaName;
        add(std::move(row));
    }

    std::map<std::string, std::string> posts; // each post office read once
    while (sqlite3_step(p.slips) == SQLITE_ROW) {
        sqlite3_bind_int64(p.worker, 1, sqlite3_column_int64(p.slips, 0));
        if (sqlite3_step(p.worker) == SQLITE_ROW) {
            const std::string postal = text(p.worker, 3);
            auto town = posts.find(postal);
            if (town == posts.end()) {
                sqlite3_bind_text(p.post, 1, postal.data(), int(postal.size()), SQLITE_TRANSIENT);
                std::string name = sqlite3_step(p.post) == SQLITE_ROW ? text(p.post, 0) : std::string();
                sqlite3_reset(p.post);
                town = posts.emplace(postal, QString::fromStdString(postal).leftJustified(8).toStdString() + ' ' + name)
                           .first;
            }
            std::vector<Value> row = base;
            row[PayDay] = row[Due] = netDay;
            row[RecipientName] = trimmedRight(text(p.worker, 1));
            row[RecipientStreet] = trimmedRight(text(p.worker, 2));
            row[RecipientTown] = town->second;
            row[RecipientAccount] = withoutBlanks(text(p.worker, 4));
            const std::string model = trimmedRight(text(p.worker, 5));
            row[RecipientModel] = model.empty() ? std::string("00") : model;
            row[RecipientReference] = period;
            // the supplements paid apart, the net-pay order pays the rest of the transfer
            const sqlite3_int64 supplements = sqlite3_column_int64(p.slips, 2);
            row[Amount] = sqlite3_column_int64(p.slips, 1) - supplements;
            row[Description] = row[PurposeText] = "Plače: " + period;
            row[Comment] = "Plača: " + period;
            row[Purpose] = salaryPurpose;
            row[Category] = salaryCategory;
            add(row);
            if (supplements != 0) {
                row[Amount] = supplements;
                row[Description] = row[PurposeText] = row[Comment] = "Dodatki plače za " + period;
                row[Purpose] = supplementPurpose;
                row[Category] = supplementCategory;
                add(row);
            }
        }
        sqlite3_reset(p.worker);
    }
    sqlite3_reset(p.slips);

    // The self-contributions, each to its municipality or local community.
    while (sqlite3_step(p.totals) == SQLITE_ROW) {
        const bool municipal = text(p.totals, 0) == "191";
        sqlite3_stmt *to = municipal ? p.municipality : p.community;
        sqlite3_bind_int64(to, 1, sqlite3_column_int64(p.totals, 1));
        std::vector<Value> row = base;
        if (sqlite3_step(to) == SQLITE_ROW) {
            row[RecipientName] = text(to, 0);
            row[RecipientStreet] = text(to, 1);
            row[RecipientTown] = text(to, 2);
            row[RecipientAccount] = withoutBlanks(text(to, 3));
            row[RecipientModel] = text(to, 4);
            row[RecipientReference] = text(to, 5);
            row[Purpose] = text(to, 6);
            row[Category] = text(to, 6).substr(0, 4);
        }
        sqlite3_reset(to);
        row[PayDay] = row[Due] = dueDay;
        row[Amount] = sqlite3_column_int64(p.totals, 2);
        row[Description] = row[PurposeText] = row[Comment] =
            (municipal ? "Občinski prispevek: " : "KS prispevek: ") + period;
        add(std::move(row));
    }
    sqlite3_reset(p.totals);

    // The month's items once: the loans by item, each creditor fetched once, and the sums
    // of the deductions no order pays.
    std::map<sqlite3_int64, std::vector<Value>> creditors;
    std::map<std::string, sqlite3_int64> unpaid;
    while (sqlite3_step(p.items) == SQLITE_ROW) {
        const auto *code = reinterpret_cast<const char *>(sqlite3_column_text(p.items, 0));
        const std::string_view k(code, size_t(sqlite3_column_bytes(p.items, 0)));
        const sqlite3_int64 net = sqlite3_column_int64(p.items, 1);
        if (k == "080" || k == "190" || k == "200") {
            unpaid[std::string(k)] += net;
            continue;
        }
        if (k != "199" || net == 0)
            continue;
        const sqlite3_int64 id = sqlite3_column_int64(p.items, 2);
        auto c = creditors.find(id);
        if (c == creditors.end()) {
            std::vector<Value> row = base;
            sqlite3_bind_int64(p.creditor, 1, id);
            if (sqlite3_step(p.creditor) == SQLITE_ROW) {
                row[RecipientName] = trimmedRight(text(p.creditor, 0));
                row[RecipientAccount] = withoutBlanks(text(p.creditor, 1));
                row[RecipientModel] = text(p.creditor, 2);
                row[RecipientReference] = text(p.creditor, 3);
                row[Purpose] = text(p.creditor, 4);
                row[Category] = text(p.creditor, 5);
                row[RecipientStreet] = text(p.creditor, 6);
                row[RecipientTown] = text(p.creditor, 7);
            }
            sqlite3_reset(p.creditor);
            row[PayDay] = row[Due] = dueDay;
            row[Description] = row[PurposeText] = row[Comment] = "Kredit: " + period;
            c = creditors.emplace(id, std::move(row)).first;
        }
        std::vector<Value> row = c->second;
        row[Amount] = net;
        add(std::move(row));
    }
    sqlite3_reset(p.items);
    for (const auto &[code, units] : unpaid)
        *sink += units;
    for (const auto &row : formed) {
        for (int c = 0; c < kColumns; ++c) {
            const Value &v = row[size_t(c)];
            if (auto *i = std::get_if<sqlite3_int64>(&v))
                sqlite3_bind_int64(p.insert, c + 1, *i);
            else if (auto *f = std::get_if<double>(&v))
                sqlite3_bind_double(p.insert, c + 1, *f);
            else if (auto *s = std::get_if<std::string>(&v))
                sqlite3_bind_text(p.insert, c + 1, s->data(), int(s->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(p.insert, c + 1);
        }
        if (sqlite3_step(p.insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(p.insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return formed;
}

// The probe's turn on the program's database as the run left it: the program's orders
// taken out (kept for the comparison), the probe's made again (formOrders, timed), and
// the two tables compared order by order and column by column. Returns the
// milliseconds; `differs` tells where the probe's table is not the program's.
double probeMs(Probe &p, const payments::MonthOrderInput &in, std::string *differs)
{
    const Rows program = storedOrders(p.db);
    p.connection.exec("DELETE FROM NALOGI");
    // The program's run starts on an empty write-ahead log and pays for starting it
    // again (a sync of its header on the first write); so does the probe, after the
    // rows it took out.
    p.connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The texts of the levies' orders (those before the first worker's order) as the
    // program wrote them.
    Rows levyTexts;
    for (const auto &row : program) {
        const std::string kind = std::get<std::string>(row[Purpose]);
        if (kind == "SALA" || kind == "ALLW")
            break;
        levyTexts.push_back(row);
    }

    qint64 sink = 0;
    QElapsedTimer t;
    t.start();
    formOrders(p, in, levyTexts, &sink);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(sink);

    // The two tables, order by order and column by column.
    const Rows probed = storedOrders(p.db);
    differs->clear();
    if (probed.size() != program.size())
        *differs = "the probe made " + std::to_string(probed.size()) + " orders, the program " +
                   std::to_string(program.size());
    for (size_t r = 0; r < std::min(probed.size(), program.size()) && differs->empty(); ++r)
        for (int c = 0; c < kColumns && differs->empty(); ++c)
            if (probed[r][size_t(c)] != program[r][size_t(c)])
                *differs = "order " + std::to_string(r + 1) + ", column " + (c == 0 ? "ROW_ID" : kOrderColumns[c - 1]) +
                           " differs from the program's";
    return ms;
}

// The month as it stood before the run put back: the run writes NALOGI alone, which held
// none of the month's orders before it (nor any other), so the probe's orders left there
// are taken out, through the probe's connection. The database's schema is not touched,
// so the store keeps its statements prepared, as it does for its life (a restore of the
// whole file would make every connection read the schema and prepare them again).
void restore(Probe &p)
{
    p.connection.exec("DELETE FROM NALOGI");
    p.connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void MonthOrdersOfARun(benchmark::State &state)
{
    Company company(int(state.range(0)));
    payments::MonthOrderInput in;
    in.period = {kYear, kMonth};
    in.netPayDate = QDate(2012, 7, 5);
    in.contributionsDate = QDate(2012, 7, 16);
    in.today = QDate(2012, 7, 2);
    in.settings.supplementsApart = true;
    company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (company.store->count(NALOGI::table()) != 0)
        state.SkipWithError("the month before the run holds orders");
    // The machine is shared: the two take turns three times and each keeps its best.
    double programMs = 0, probeBest = 0;
    qint64 stored = 0;
    long peakGrowth = 0;
    Probe probe(company.store->path());
    for (int round = 0; round < bench::turns(3); ++round) {
        if (round > 0)
            restore(probe); // the month before any order, put back before each of the program's runs
        if (round == 0)
            probe::resetPeak(); // the first turn measures the memory
        const long rssBefore = probe::statusKiB("VmRSS:");
        QElapsedTimer t;
        t.start();
        mz::Transaction tx(*company.store);
        mz::Context ctx(*company.store);
        const auto r = payments::prepareMonthOrders(ctx, in);
        tx.commit();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (round == 0)
            peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
        stored = r.totals.stored;

        if (r.outcome != payments::MonthOrderResult::Done || !r.totals.refused.isEmpty())
            state.SkipWithError("the run did not store every order");
        company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::string differs;
        if (round == 0)
            malloc_trim(0); // the probe's first turn pays for its pages as the program's did
        const double limit = probeMs(probe, in, &differs);
        if (!differs.empty())
            state.SkipWithError(differs.c_str());
        programMs = round == 0 ? ms : std::min(programMs, ms);
        probeBest = round == 0 ? limit : std::min(probeBest, limit);
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    state.counters["orders"] = double(stored);
    state.counters["program_ms"] = programMs;
    state.counters["probe_ms"] = probeBest;
    state.counters["ratio"] = programMs / probeBest;
    state.counters["peak_growth_KiB"] = double(peakGrowth);
}

} // namespace

BENCHMARK(MonthOrdersOfARun)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
MZ_BENCH_MAIN()
