// The payment orders of a month of 1,000, 10,000 and 50,000 workers (net pay and
// supplements as orders of their own for each worker, a loan instalment for every
// tenth, the contribution groups, the tax advance, the quota and the
// self-contributions), beside a probe that forms the month's orders itself through
// SQLite's C API in one transaction, doing the run's reads and writes and no more, its
// statements prepared once as the store keeps the program's, each order added as it is
// formed (formOrders below); its table must be the program's, order by order and column
// by column, every column of every order worked out from the source rows, the settings
// and the month. One worker in 31 has an account that fails its check (failsCheck): the
// probe numbers and refuses his orders from what his row holds, and the orders the
// program refused must be those, number by number. The two take turns three times from the month as it stood before the
// run, each keeping its best (the machine is shared); the ratio is the counter "ratio",
// beside the peak memory growth of the program's first run. Under callgrind the two are
// told apart, each with its transaction, by --toggle-collect='*programTurn*' and
// --toggle-collect='*formOrders*'.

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
#include <cstdio>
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

// The two national check digits of a Slovenian account's first thirteen digits: 98 less
// the remainder by 97 of them followed by "00".
int nationalCheck(const std::string &thirteen)
{
    int r = 0;
    for (const char c : thirteen + "00")
        r = (r * 10 + (c - '0')) % 97;
    return 98 - r;
}

// The IBAN check digits of a Slovenian account's fifteen digits: 98 less the remainder
// by 97 of them followed by "SI" as 28 18 and "00". They are 56 exactly when the fifteen
// pass their national check.
int ibanCheck(const std::string &fifteen)
{
    int r = 0;
    for (const char c : fifteen + "281800")
        r = (r * 10 + (c - '0')) % 97;
    return 98 - r;
}

// Whether the i-th generated worker's account fails its check: one in 31, in every form
// below (the first of them, worker 5, in the domestic form with its dash).
bool failsCheck(int i) { return i % 31 == 5; }

// The i-th generated worker's account at one of a few banks, its eight digits his own,
// written as clerks type them: mostly in groups of four, some in the electronic form,
// a few in lower case, a few in the domestic form with its dash. An account that fails
// its check (failsCheck) has national check digits other than its own; written as an
// IBAN, every other one keeps "SI56" (the IBAN's own test fails too) and the rest have
// IBAN check digits worked out for what they hold, so that the IBAN's own test passes
// them and only the national check refuses them.
QString workerAccount(int i)
{
    static const char *const banks[] = {"02010", "02340", "03100", "04430", "05100", "06000", "10100", "19100"};
    char digits[32];
    std::snprintf(digits, sizeof digits, "%s%08d", banks[i % 8], int((qint64(i) * 7919 + 1234567) % 100000000));
    const std::string thirteen(digits);
    const int national = nationalCheck(thirteen);
    char check[8];
    std::snprintf(check, sizeof check, "%02d", failsCheck(i) ? (national + 1 + i % 9) % 100 : national);
    const std::string fifteenDigits = thirteen + check;
    const QString fifteen = QString::fromStdString(fifteenDigits);
    if (i % 23 == 5)
        return fifteen.left(5) + QLatin1Char('-') + fifteen.mid(5);
    const int checkDigits = failsCheck(i) && i % 2 == 1 ? ibanCheck(fifteenDigits) : 56;
    const QString iban = QStringLiteral("SI%1").arg(checkDigits, 2, 10, QChar('0')) + fifteen;
    if (i % 3 == 1)
        return iban;
    QString paper;
    for (int at = 0; at < iban.size(); at += 4)
        paper += (paper.isEmpty() ? QString() : QStringLiteral(" ")) + iban.mid(at, 4);
    return i % 17 == 9 ? paper.toLower() : paper;
}

// The i-th generated worker's street and house number.
QString workerStreet(int i)
{
    static const char *const streets[] = {"Šmartinska cesta",    "Celovška cesta",     "Tržaška cesta",
                                          "Ulica bratov Učakar", "Dunajska cesta",     "Zaloška cesta",
                                          "Vojkova cesta",       "Cesta v Mestni log", "Ižanska cesta",
                                          "Ulica Janeza Pavla",  "Gerbičeva ulica"};
    const int n = int(std::size(streets));
    QString street = QString::fromUtf8(streets[i % n]) + QLatin1Char(' ') + QString::number(1 + (i / n) % 240);
    if (const int letter = (i / (n * 240)) % 27; letter > 0)
        street += QChar(u'a' + letter - 1);
    return street;
}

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
        // Every worker paid to an account and living at a street of his own, as on a
        // real payroll: each order to a worker then takes a recipient checked and built
        // for him alone.
        for (int i = 0; i < workers; ++i)
            store->exec(QStringLiteral("UPDATE DELAVCI SET TRANSAKCIJSKIRACUN = ?, NASLOV = ? WHERE ID = ?"),
                        {workerAccount(i), workerStreet(i), fixtures::kFirstGeneratedWorker + i});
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
    User,
    Payer,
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
        last = connection.prepare("SELECT STEVILKA FROM NALOGI ORDER BY STEVILKA DESC LIMIT 1");
        company = connection.prepare("SELECT NAZIV, NASLOVULICA, NASLOVPOSTA, DAVCNASTEVILKA, RACUN1, KODANAMENAPLACA, "
                                     "KODANAMENADODATKI, KATEGORIJANAMENAPLACA, KATEGORIJANAMENADODATKI FROM PODJETJE "
                                     "WHERE SIFRA = 1");
        run = connection.prepare("SELECT REK1_20, ZNESEKKVOTEINVALIDI FROM PLACA WHERE" + month);
        rek = connection.prepare("SELECT SIFRA, ZNESEKPLACILO FROM POSTAVKEREK WHERE" + month + " ORDER BY TIP, SIFRA");
        contribution = connection.prepare(
            "SELECT TRANSRACUN, UPNSKLIC2, PREJEMNIKNAZIV, NAMEN, NAZIV, TIP, PROCENT, UPNNAMEN, KODANAMENA, "
            "KATEGORIJANAMENA, PREJEMNIKULICA, PREJEMNIKKRAJ, UPNMODEL, LOCENNALOG, UPNSKLIC FROM PRISPEVKI "
            "WHERE SIFRA = ?");
        settings = connection.prepare("SELECT TRANSRACUN, UPNSKLIC2, NAZIV, SKLIC, PREJEMNIK, NAMEN, KODANAMENA, "
                                      "KATEGORIJANAMENA, ULICA, KRAJ, UPNMODEL, PREJEMNIKULICA, PREJEMNIKKRAJ, "
                                      "MODELSKLICA, LOCENNALOG, UPNSKLIC FROM VIRMANINASTAVITEV WHERE ID = ?");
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

// A text's length in characters (UTF-8), as the order's fields count it.
size_t characters(std::string_view s)
{
    size_t n = 0;
    for (const unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
std::vector<std::string> wordsOf(std::string_view s)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t end = std::min(s.find(' ', at), s.size());
        if (end > at)
            out.emplace_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}
std::string joined(const std::vector<std::string> &parts, std::string_view between)
{
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : std::string(between)) + p;
    return out;
}

// What one order paying several levies names within `width` characters, then the month:
// the levies clustered by their first word, each cluster saying its common words once
// and joining what follows with "in" ("ZZ delodajalec in delavec, Poškodbe 06/2012");
// too long, each cluster by its common words alone ("ZZ, Poškodbe 06/2012"); too long
// still, what kinds it pays.
std::string groupText(const std::vector<std::string> &names, const std::string &month, size_t width)
{
    std::vector<std::vector<std::vector<std::string>>> clusters;
    for (const std::string &name : names) {
        const std::vector<std::string> w = wordsOf(name);
        if (w.empty())
            continue;
        auto c = std::find_if(clusters.begin(), clusters.end(), [&](const auto &k) { return k[0][0] == w[0]; });
        if (c == clusters.end())
            clusters.push_back({w});
        else if (std::find(c->begin(), c->end(), w) == c->end())
            c->push_back(w);
    }
    std::vector<std::string> parts, heads;
    for (const auto &c : clusters) {
        size_t common = c[0].size();
        for (const auto &w : c) {
            size_t i = 0;
            while (i < common && i < w.size() && w[i] == c[0][i])
                ++i;
            common = std::min(i, w.size() - 1);
        }
        if (c.size() == 1 || common == 0) {
            for (const auto &w : c)
                parts.push_back(joined(w, " "));
            heads.push_back(c.size() == 1 ? parts.back() : c[0][0]);
            continue;
        }
        const std::string head = joined(std::vector<std::string>(c[0].begin(), c[0].begin() + long(common)), " ");
        std::vector<std::string> rests;
        for (const auto &w : c)
            rests.push_back(joined(std::vector<std::string>(w.begin() + long(common), w.end()), " "));
        heads.push_back(head);
        parts.push_back(head + " " + joined(rests, " in "));
    }
    const auto fits = [&](const std::string &t) { return characters(t) + 1 + characters(month) <= width; };
    for (const std::string &t : {joined(parts, ", "), joined(heads, ", ")})
        if (fits(t))
            return t + " " + month;
    const bool tax = std::find(names.begin(), names.end(), "Akontacija dohodnine") != names.end();
    return (tax ? "Prispevki in akontacija dohodnine " : "Prispevki ") + month;
}

// An amount of `places` decimals as the program shows it: "15,500".
std::string shown(sqlite3_int64 units, int places)
{
    sqlite3_int64 scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    const sqlite3_int64 whole = units / scale, rest = units % scale;
    std::string fraction = std::to_string(rest < 0 ? -rest : rest);
    fraction.insert(0, size_t(places) - fraction.size(), '0');
    return std::to_string(whole) + "," + fraction;
}

// The bound insert of NALOGI: the run's constant columns bound once, each order's own
// bound where they lie (the source statements' texts until those move on) and stepped.
struct Insert {
    sqlite3 *db;
    sqlite3_stmt *st;
    void text(int column, std::string_view s) const
    {
        sqlite3_bind_text(st, column + 1, s.data(), int(s.size()), SQLITE_STATIC);
    }
    void number(int column, sqlite3_int64 v) const { sqlite3_bind_int64(st, column + 1, v); }
    void step() const
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
};

std::string_view view(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(st, c))) : std::string_view();
}
std::string_view rightTrimmed(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}
// An account without its blanks, into `out` (an account is at most 34 characters).
std::string_view accountOf(std::string_view s, char (&out)[64])
{
    size_t n = 0;
    for (const char c : s)
        if (c != ' ' && n < sizeof out)
            out[n++] = c;
    return {out, n};
}

bool digits(const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}
// Whether a Slovenian account's fifteen digits end in the national check digits of the
// thirteen before them (98 less the remainder by 97 of the thirteen and "00").
bool nationalCheckPasses(const char *fifteen)
{
    int r = 0;
    for (int i = 0; i < 15; ++i)
        r = (r * 10 + (i < 13 ? fifteen[i] - '0' : 0)) % 97;
    return 98 - r == (fifteen[13] - '0') * 10 + (fifteen[14] - '0');
}
// The account an order carries, into `out`: an account that passes the bank's check in
// its electronic form (upper case, no blanks; the fifteen digits of the domestic form,
// with or without their dash, as SI56 and them), else empty: the run refuses an order to
// an account that fails. An IBAN passes when its digits, the first four moved to the end
// and each letter as two digits (A = 10), leave 1 by 97; a Slovenian one has fifteen
// digits after "SI56" passing the national check.
std::string_view checkedAccount(std::string_view s, char (&out)[64])
{
    size_t n = 0;
    for (char c : s) {
        if (c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-') || n == 34)
            return {};
        out[4 + n++] = c;
    }
    char *a = out + 4;
    if (n == 16 && a[5] == '-' && digits(a, 5) && digits(a + 6, 10)) {
        std::copy(a + 6, a + 16, a + 5);
        n = 15;
    }
    if (n == 15 && digits(a, 15)) {
        if (!nationalCheckPasses(a))
            return {};
        std::copy_n("SI56", 4, out);
        return {out, 19};
    }
    if (n < 15 || a[0] < 'A' || a[1] < 'A' || !digits(a + 2, 2))
        return {};
    int r = 0;
    for (size_t i = 0; i < n; ++i) {
        const char x = a[(i + 4) % n];
        if (x == '-')
            return {};
        r = x <= '9' ? (r * 10 + (x - '0')) % 97 : (r * 100 + (x - 'A' + 10)) % 97;
    }
    if (r != 1 || (a[0] == 'S' && a[1] == 'I' && (n != 19 || !digits(a + 4, 15) || !nationalCheckPasses(a + 4))))
        return {};
    return {a, n};
}

// The probe's turn, timed: in one transaction, what the run reads and writes and no
// more, through the statements prepared once: the month's earlier orders counted and
// removed, whether it has slips, the highest number, the company, the pay run's tax
// advance and quota, the REK-1 lines with their contributions, settings rows 2 and 12,
// the slips with the fields of each worker an order takes and each post office once, the
// self-contributions' totals with each recipient, the month's items once (the loan
// instalments, each creditor fetched once, and the deductions no order pays), every order
// added as it is formed. Every column of every order is worked out from the source rows,
// the settings and the month: the levies are the REK-1 lines summed by the account and
// reference of their contributions, the tax advance with them when its account and
// reference are theirs; an order paying one levy is described by its contribution's name
// and rate (the tax advance by its name) and its purpose is the row's, one paying several
// names them all (groupText); each takes the purpose code, category, recipient, model and
// reference of the levy that opened it.
// An order the probe refuses for its recipient: its number, its amount in cents and,
// for a worker's order, the worker (else -1).
struct Refused {
    sqlite3_int64 number, cents, worker;
    bool operator==(const Refused &) const = default;
};

void formOrders(Probe &p, const payments::MonthOrderInput &in, qint64 *sink, std::vector<Refused> *refused)
{
    sqlite3 *db = p.db;
    const Insert add{db, p.insert};
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_step(p.earlier);
    *sink += sqlite3_column_int64(p.earlier, 0);
    sqlite3_reset(p.earlier);
    sqlite3_step(p.hasSlips);
    sqlite3_reset(p.hasSlips);
    sqlite3_step(p.removeEarlier);
    sqlite3_reset(p.removeEarlier);
    sqlite3_int64 number = 0;
    if (sqlite3_step(p.last) == SQLITE_ROW)
        number = sqlite3_column_int64(p.last, 0);
    sqlite3_reset(p.last);

    const std::string period =
        QStringLiteral("%1-%2").arg(in.period.year).arg(in.period.month, 2, 10, QChar('0')).toStdString();
    const std::string month =
        QStringLiteral("%1/%2").arg(in.period.month, 2, 10, QChar('0')).arg(in.period.year).toStdString();
    const std::string salaryComment = "Plača: " + period;

    // What every order of the run carries alike, bound once.
    sqlite3_step(p.company);
    const std::string tax = text(p.company, 3);
    char payerAccount[64];
    const std::string payer[] = {text(p.company, 0), text(p.company, 1), text(p.company, 2), tax,
                                 std::string(checkedAccount(view(p.company, 4), payerAccount))};
    const std::string salaryPurpose = text(p.company, 5), supplementPurpose = text(p.company, 6),
                      salaryCategory = text(p.company, 7), supplementCategory = text(p.company, 8);
    sqlite3_reset(p.company);
    // A payer's account that fails its check stops the run before any order.
    if (payer[4].empty()) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    const std::string user = in.user.left(20).toStdString();
    add.number(Entered, mz::dayNumber(in.today));
    add.text(User, user);
    for (int c = 0; c < 5; ++c)
        add.text(Payer + c, rightTrimmed(payer[c]));
    add.text(Payer + 5, "SI");
    add.text(Payer + 6, "99");
    add.text(Payer + 7, "");
    add.text(RecipientCountry, "SI");
    add.text(RecipientBic, "");
    add.text(Kind, "UPN");
    add.number(Source, 1);
    add.number(SourceYear, in.period.year);
    add.number(SourceMonth, in.period.month);
    add.number(SourceId, 0);
    add.number(Printed, 0);
    // The row's id SQLite's own, the next after the table's last: an order refused takes
    // a number and no row.
    sqlite3_bind_null(p.insert, RowId + 1);
    const auto next = [&] {
        ++number;
        add.number(Number, number);
    };
    const qint64 netDay = mz::dayNumber(in.netPayDate), dueDay = mz::dayNumber(in.contributionsDate);

    sqlite3_step(p.run);
    const sqlite3_int64 taxAdvance = sqlite3_column_int64(p.run, 0), quota = sqlite3_column_int64(p.run, 1);
    sqlite3_reset(p.run);

    // The levies by the account and reference their orders carry, in the order they came;
    // each order takes its texts, purpose and recipient from the levy that opened it.
    struct Levy {
        std::string account, reference;
        bool separate = false; // paid by an order of its own, which pays nothing else
        bool refused = false;  // its account fails the check: numbered, not stored
        sqlite3_int64 amount = 0;
        std::vector<std::string> names; // each levy it pays once
        std::string description, purpose, code, category, name, street, town, model;
    };
    std::vector<Levy> levies;
    char buffer[64];
    const auto levy = [&](std::string_view given, std::string_view end, std::string name, Levy opened) {
        std::string account(checkedAccount(given, buffer));
        if (account.empty()) {
            opened.refused = true;
            account = accountOf(given, buffer);
        }
        const std::string reference = end.empty() ? std::string() : tax + "-" + std::string(end);
        // A model not given: "00" before a reference, "99" without one.
        if (opened.model.empty())
            opened.model = reference.empty() ? "99" : "00";
        for (Levy &l : levies)
            if (!opened.separate && !l.separate && l.account == account && l.reference == reference) {
                l.amount += opened.amount;
                if (std::find(l.names.begin(), l.names.end(), name) == l.names.end())
                    l.names.push_back(std::move(name));
                return;
            }
        opened.account = std::move(account);
        opened.reference = reference;
        opened.names = {std::move(name)};
        levies.push_back(std::move(opened));
    };
    while (sqlite3_step(p.rek) == SQLITE_ROW) {
        sqlite3_bind_int64(p.contribution, 1, sqlite3_column_int64(p.rek, 0));
        if (sqlite3_step(p.contribution) == SQLITE_ROW) {
            // Its name: its short text, else its name and side.
            std::string name(rightTrimmed(view(p.contribution, 3)));
            if (name.empty())
                name = std::string(rightTrimmed(view(p.contribution, 4))) +
                       (text(p.contribution, 5) == "1"   ? " delodajalec"
                        : text(p.contribution, 5) == "2" ? " delavec"
                                                         : "");
            const std::string upnPurpose(rightTrimmed(view(p.contribution, 7)));
            Levy opened;
            opened.separate = sqlite3_column_int(p.contribution, 13) == 1;
            opened.amount = sqlite3_column_int64(p.rek, 1);
            opened.description = name + " " + shown(sqlite3_column_int64(p.contribution, 6), 3) + " %";
            opened.purpose = upnPurpose.empty() ? name + " " + month : upnPurpose;
            opened.code = rightTrimmed(view(p.contribution, 8));
            if (opened.code.empty())
                opened.code = "LBRI";
            opened.category = rightTrimmed(view(p.contribution, 9));
            opened.name = rightTrimmed(view(p.contribution, 2));
            opened.street = rightTrimmed(view(p.contribution, 10));
            opened.town = rightTrimmed(view(p.contribution, 11));
            opened.model = rightTrimmed(view(p.contribution, 12));
            levy(view(p.contribution, 0), rightTrimmed(view(p.contribution, opened.separate ? 14 : 1)), name,
                 std::move(opened));
        }
        sqlite3_reset(p.contribution);
    }
    sqlite3_reset(p.rek);
    sqlite3_bind_int(p.settings, 1, 2);
    sqlite3_step(p.settings);
    if (taxAdvance > 0) {
        Levy opened;
        opened.separate = sqlite3_column_int(p.settings, 14) == 1;
        opened.amount = taxAdvance;
        opened.description = "Akontacija dohodnine";
        opened.purpose = rightTrimmed(view(p.settings, 5));
        if (opened.purpose.empty())
            opened.purpose = opened.description + " " + month;
        opened.code = rightTrimmed(view(p.settings, 6));
        if (opened.code.empty())
            opened.code = "TAXS";
        opened.category = rightTrimmed(view(p.settings, 7));
        opened.name = rightTrimmed(view(p.settings, 2));
        opened.street = rightTrimmed(view(p.settings, 8));
        opened.town = rightTrimmed(view(p.settings, 9));
        opened.model = rightTrimmed(view(p.settings, 10));
        levy(view(p.settings, 0), rightTrimmed(view(p.settings, opened.separate ? 15 : 1)), "Akontacija dohodnine",
             std::move(opened));
    }
    sqlite3_reset(p.settings);
    add.number(PayDay, dueDay);
    add.number(Due, dueDay);
    for (const Levy &l : levies) {
        next();
        if (l.refused) {
            refused->push_back({number, l.amount, -1});
            continue;
        }
        // An order paying several levies names them all: its description within the 50
        // characters it holds, its purpose within the 42 the form prints.
        const bool group = l.names.size() > 1;
        const std::string description = group ? groupText(l.names, month, 50) : l.description;
        const std::string purpose = group ? groupText(l.names, month, 42) : l.purpose;
        add.number(Amount, l.amount);
        add.text(Description, description);
        add.text(PurposeText, purpose);
        add.text(Comment, salaryComment);
        add.text(Purpose, l.code);
        add.text(Category, l.category);
        add.text(RecipientName, l.name);
        add.text(RecipientStreet, l.street);
        add.text(RecipientTown, l.town);
        add.text(RecipientAccount, l.account);
        add.text(RecipientModel, l.model);
        add.text(RecipientReference, l.reference);
        add.step();
    }
    // The disability quota, to settings row 12's short address; its reference names the
    // month.
    sqlite3_bind_int(p.settings, 1, 12);
    sqlite3_step(p.settings);
    const std::string_view quotaAccount = checkedAccount(view(p.settings, 0), buffer);
    if (quota > 0 && (next(), !quotaAccount.empty())) {
        const std::string quotaReference = tax + "-" + std::string(rightTrimmed(view(p.settings, 3))) + "-" +
                                           QStringLiteral("%1%2")
                                               .arg(in.period.year % 100, 2, 10, QChar('0'))
                                               .arg(in.period.month, 2, 10, QChar('0'))
                                               .toStdString();
        const std::string quotaComment = "Kvota invalidi: " + period;
        add.number(Amount, quota);
        add.text(Description, "Kvota invalidi");
        add.text(PurposeText, rightTrimmed(view(p.settings, 5)));
        add.text(Comment, quotaComment);
        add.text(Purpose, rightTrimmed(view(p.settings, 6)));
        add.text(Category, rightTrimmed(view(p.settings, 7)));
        add.text(RecipientName, rightTrimmed(view(p.settings, 4)));
        add.text(RecipientStreet, rightTrimmed(view(p.settings, 11)));
        add.text(RecipientTown, rightTrimmed(view(p.settings, 12)));
        add.text(RecipientAccount, quotaAccount);
        add.text(RecipientModel, rightTrimmed(view(p.settings, 13)));
        add.text(RecipientReference, quotaReference);
        add.step();
    } else if (quota > 0) {
        refused->push_back({number, quota, -1});
    }
    sqlite3_reset(p.settings);

    // Each worker's net pay and supplements, to his own account.
    std::map<std::string, std::string, std::less<>> posts; // each post office read once
    const std::string salaryText = "Plače: " + period, supplementsText = "Dodatki plače za " + period;
    add.number(PayDay, netDay);
    add.number(Due, netDay);
    add.text(RecipientReference, period);
    while (sqlite3_step(p.slips) == SQLITE_ROW) {
        sqlite3_bind_int64(p.worker, 1, sqlite3_column_int64(p.slips, 0));
        if (sqlite3_step(p.worker) == SQLITE_ROW) {
            const std::string_view postal = view(p.worker, 3);
            auto town = posts.find(postal);
            if (town == posts.end()) {
                sqlite3_bind_text(p.post, 1, postal.data(), int(postal.size()), SQLITE_TRANSIENT);
                std::string name = sqlite3_step(p.post) == SQLITE_ROW ? text(p.post, 0) : std::string();
                sqlite3_reset(p.post);
                std::string place(postal);
                place.resize(std::max<size_t>(place.size(), 8), ' ');
                town = posts.emplace(std::string(postal), place + ' ' + name).first;
            }
            // A worker without a name or with an account that fails its check: his
            // orders are numbered and refused.
            const std::string_view name = rightTrimmed(view(p.worker, 1)),
                                   to = checkedAccount(view(p.worker, 4), buffer);
            // the supplements paid apart, the net-pay order pays the rest of the transfer
            const sqlite3_int64 supplements = sqlite3_column_int64(p.slips, 2);
            if (name.empty() || to.empty()) {
                const sqlite3_int64 id = sqlite3_column_int64(p.slips, 0);
                next();
                refused->push_back({number, sqlite3_column_int64(p.slips, 1) - supplements, id});
                if (supplements != 0) {
                    next();
                    refused->push_back({number, supplements, id});
                }
                sqlite3_reset(p.worker);
                continue;
            }
            add.text(RecipientName, name);
            add.text(RecipientStreet, rightTrimmed(view(p.worker, 2)));
            add.text(RecipientTown, town->second);
            add.text(RecipientAccount, to);
            const std::string_view model = rightTrimmed(view(p.worker, 5));
            add.text(RecipientModel, model.empty() ? std::string_view("00") : model);
            next();
            add.number(Amount, sqlite3_column_int64(p.slips, 1) - supplements);
            add.text(Description, salaryText);
            add.text(PurposeText, salaryText);
            add.text(Comment, salaryComment);
            add.text(Purpose, salaryPurpose);
            add.text(Category, salaryCategory);
            add.step();
            if (supplements != 0) {
                next();
                add.number(Amount, supplements);
                add.text(Description, supplementsText);
                add.text(PurposeText, supplementsText);
                add.text(Comment, supplementsText);
                add.text(Purpose, supplementPurpose);
                add.text(Category, supplementCategory);
                add.step();
            }
        }
        sqlite3_reset(p.worker);
    }
    sqlite3_reset(p.slips);

    // The self-contributions, each to its municipality or local community.
    add.number(PayDay, dueDay);
    add.number(Due, dueDay);
    while (sqlite3_step(p.totals) == SQLITE_ROW) {
        const bool municipal = view(p.totals, 0) == "191";
        sqlite3_stmt *to = municipal ? p.municipality : p.community;
        sqlite3_bind_int64(to, 1, sqlite3_column_int64(p.totals, 1));
        const bool found = sqlite3_step(to) == SQLITE_ROW;
        const auto column = [&](int c) { return found ? view(to, c) : std::string_view(); };
        const std::string what = (municipal ? "Občinski prispevek: " : "KS prispevek: ") + period;
        next();
        const std::string_view recipientAccount = checkedAccount(column(3), buffer);
        if (recipientAccount.empty()) {
            refused->push_back({number, sqlite3_column_int64(p.totals, 2), -1});
            sqlite3_reset(to);
            continue;
        }
        add.number(Amount, sqlite3_column_int64(p.totals, 2));
        add.text(Description, what);
        add.text(PurposeText, what);
        add.text(Comment, what);
        add.text(RecipientName, column(0));
        add.text(RecipientStreet, column(1));
        add.text(RecipientTown, column(2));
        add.text(RecipientAccount, recipientAccount);
        add.text(RecipientModel, column(4));
        add.text(RecipientReference, column(5));
        add.text(Purpose, column(6));
        add.text(Category, column(6).substr(0, 4));
        add.step();
        sqlite3_reset(to);
    }
    sqlite3_reset(p.totals);

    // The month's items once: the loans by item, each creditor fetched once, and the sums
    // of the deductions no order pays.
    struct Creditor {
        std::string name, account, model, reference, code, category, street, town;
    };
    std::map<sqlite3_int64, Creditor> creditors;
    std::map<std::string, sqlite3_int64, std::less<>> unpaid;
    const std::string loanText = "Kredit: " + period;
    add.text(Description, loanText);
    add.text(PurposeText, loanText);
    add.text(Comment, loanText);
    sqlite3_int64 boundCreditor = -1;
    while (sqlite3_step(p.items) == SQLITE_ROW) {
        const std::string_view k = view(p.items, 0);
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
            Creditor to;
            sqlite3_bind_int64(p.creditor, 1, id);
            if (sqlite3_step(p.creditor) == SQLITE_ROW) {
                to = {std::string(rightTrimmed(view(p.creditor, 0))),
                      std::string(checkedAccount(view(p.creditor, 1), buffer)),
                      text(p.creditor, 2),
                      text(p.creditor, 3),
                      text(p.creditor, 4),
                      text(p.creditor, 5),
                      text(p.creditor, 6),
                      text(p.creditor, 7)};
            }
            sqlite3_reset(p.creditor);
            c = creditors.emplace(id, std::move(to)).first;
        }
        if (id != boundCreditor) {
            const Creditor &to = c->second;
            add.text(RecipientName, to.name);
            add.text(RecipientAccount, to.account);
            add.text(RecipientModel, to.model);
            add.text(RecipientReference, to.reference);
            add.text(Purpose, to.code);
            add.text(Category, to.category);
            add.text(RecipientStreet, to.street);
            add.text(RecipientTown, to.town);
            boundCreditor = id;
        }
        next();
        // A creditor's account that fails its check: each instalment numbered and refused.
        if (c->second.account.empty()) {
            refused->push_back({number, net, -1});
            continue;
        }
        add.number(Amount, net);
        add.step();
    }
    sqlite3_reset(p.items);
    for (const auto &[code, units] : unpaid)
        *sink += units;
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The probe's turn on the program's database as the run left it: the program's orders
// taken out (kept for the comparison), the probe's made again (formOrders, timed), and
// the two tables compared order by order and column by column, then the orders the
// program refused (`programRefused`) with those the probe refused, one by one: the
// number, the amount and, for a worker's order, the worker. Returns the milliseconds;
// `differs` tells where the probe's table or refusals are not the program's.
double probeMs(Probe &p, const payments::MonthOrderInput &in, const QList<payments::RefusedOrder> &programRefused,
               std::string *differs)
{
    const Rows program = storedOrders(p.db);
    p.connection.exec("DELETE FROM NALOGI");
    // The program's run starts on an empty write-ahead log and pays for starting it
    // again (a sync of its header on the first write); so does the probe, after the
    // rows it took out.
    p.connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    qint64 sink = 0;
    std::vector<Refused> refused;
    QElapsedTimer t;
    t.start();
    formOrders(p, in, &sink, &refused);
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
    if (!differs->empty())
        return ms;
    if (refused.empty())
        *differs = "no order was refused: the month has no account that fails its check";
    else if (size_t(programRefused.size()) != refused.size())
        *differs = "the probe refused " + std::to_string(refused.size()) + " orders, the program " +
                   std::to_string(programRefused.size());
    for (size_t r = 0; r < refused.size() && differs->empty(); ++r) {
        const payments::RefusedOrder &o = programRefused[qsizetype(r)];
        const bool toWorker = o.kind == payments::OrderKind::NetPayWorker || o.kind == payments::OrderKind::Supplements;
        const Refused program{o.number, o.amount.toUnits(2), toWorker ? o.key : -1};
        if (!(program == refused[r]))
            *differs = "refused order " + std::to_string(refused[r].number) + " (worker " +
                       std::to_string(refused[r].worker) + ") is not the program's refused order " +
                       std::to_string(program.number) + " (worker " + std::to_string(program.worker) + ")";
    }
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

// The program's turn, timed as a clerk's run is: its transaction begun, the orders
// prepared in it and the transaction committed, as the probe's turn begins and commits
// its own.
[[gnu::noinline]] payments::MonthOrderResult programTurn(mz::Store &store, const payments::MonthOrderInput &in)
{
    mz::Transaction tx(store);
    mz::Context ctx(store);
    payments::MonthOrderResult r = payments::prepareMonthOrders(ctx, in);
    tx.commit();
    return r;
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
    qint64 stored = 0, refusedOrders = 0;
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
        const auto r = programTurn(*company.store, in);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (round == 0)
            peakGrowth = probe::statusKiB("VmHWM:") - rssBefore;
        stored = r.totals.stored;
        refusedOrders = r.totals.refused.size();

        if (r.outcome != payments::MonthOrderResult::Done)
            state.SkipWithError("the run stored no orders");
        company.store->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::string differs;
        if (round == 0)
            malloc_trim(0); // the probe's first turn pays for its pages as the program's did
        const double limit = probeMs(probe, in, r.totals.refused, &differs);
        if (!differs.empty())
            state.SkipWithError(differs.c_str());
        programMs = round == 0 ? ms : std::min(programMs, ms);
        probeBest = round == 0 ? limit : std::min(probeBest, limit);
    }
    for (auto _ : state)
        state.SetIterationTime(programMs / 1000);
    state.counters["orders"] = double(stored);
    state.counters["refused"] = double(refusedOrders);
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
