#include "test_tables.h"

#include "platform/store/changedcolumns.h"
#include "platform/store/collation.h"
#include "platform/store/context.h"
#include "platform/store/database.h"
#include "platform/store/groupreader.h"
#include "platform/store/readtransaction.h"
#include "platform/store/rowadder.h"
#include "platform/store/rows.h"
#include "platform/store/store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <tuple>

using namespace mz;

// Slips of people by name: joined to people and rates in the joined reading's test.
#define TST_SLIP_FIELDS(F) F(LETO, LONG) F(MESEC, BYTE) F(SIFRA, LONG) F(IME, STRING(20)) F(DATUM, DATE)
#define TST_SLIP_KEYS(K) K(KEY_IME, DUP, "IME")
MZ_TABLE(TST_SLIP, TSL)

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<Store>(dir.filePath("data.db"));
        store->ensureSchema({&TST_RATE::table(), &TST_PERSON::table()});
    }
    TST_PERSON person(int leto, int mesec, int sifra, const QString &priimek)
    {
        TST_PERSON p;
        p.LETO = leto;
        p.MESEC = quint8(mesec);
        p.SIFRA = sifra;
        p.PRIIMEK = priimek;
        return p;
    }
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(StoreTest, FieldsRoundTripExactly)
{
    TST_PERSON p = person(2026, 11, 7, QStringLiteral("Čeh"));
    p.PLACA = Decimal::parse("1234567.89");
    p.KOLICNIK = Decimal::parse("-0.0123457");
    p.ROJSTVO = QDate(1980, 2, 29);
    p.OZNAKA = "ABCDEF"; // CSTRING(4) holds three characters
    store->add(p);
    EXPECT_GT(p.rowId, 0);

    TST_PERSON q = person(2026, 11, 7, {});
    ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
    EXPECT_EQ(q.PRIIMEK, QStringLiteral("Čeh"));
    EXPECT_EQ(q.PLACA, Decimal::parse("1234567.89"));
    EXPECT_EQ(q.KOLICNIK, Decimal::parse("-0.0123457"));
    EXPECT_EQ(q.ROJSTVO, QDate(1980, 2, 29));
    EXPECT_EQ(q.OZNAKA, QStringLiteral("ABC"));
    EXPECT_EQ(q.rowId, p.rowId);
}

TEST_F(StoreTest, FieldRoundsOnAssignmentAndRefusesTooManyDigits)
{
    TST_PERSON p = person(2026, 1, 1, "A");
    p.PLACA = Decimal::parse("10.005");
    EXPECT_EQ(p.PLACA, Decimal::parse("10.01"));
    p.PLACA = Decimal::parse("-10.005");
    EXPECT_EQ(p.PLACA, Decimal::parse("-10.01"));

    p.PLACA = Decimal::parse("1000000000"); // DECIMAL(11,2) holds nine digits before the point
    EXPECT_THROW(store->add(p), StoreError);
    EXPECT_EQ(store->count(TST_PERSON::table()), 0);
}

// An amount beyond what the program computes with in 64-bit units is a store error
// naming the field too, not a foreign exception that callers do not expect.
TEST_F(StoreTest, AnAmountBeyondSixtyFourBitsIsAStoreErrorNamingTheField)
{
    TST_PERSON p = person(2026, 1, 1, "A");
    p.PLACA = Decimal::parse("99999999999999999999");
    try {
        store->add(p);
        ADD_FAILURE() << "stored";
    } catch (const StoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("PLACA")) << e.what();
    }
    EXPECT_EQ(store->count(TST_PERSON::table()), 0);
}

// A value a hand edit or an older version left where the field cannot hold it is read
// marked: a text or a fraction in a number's column, an amount beyond 64 bits (which
// SQLite gives as the largest number that fits) or beyond its column's digits, a number
// too wide for its integer. Every reader marks the field it read so, and only that field;
// the next row read into the same buffer is read clean, and the text stored can be named,
// with or without the row's id.
// Rows are read so while a CheckedReads lives (where a file is written), else as ever.
TEST_F(StoreTest, AStoredValueItsFieldCannotHoldIsReadMarked)
{
    const struct {
        const char *what, *column, *stored, *text;
        bool readable;
    } cases[] = {
        {"a whole amount", "PLACA", "123456", "123456", true},
        {"a negative amount", "PLACA", "-99999999999", "", true},
        {"text in an amount", "PLACA", "'abc'", "abc", false},
        {"a number beyond 64 bits", "PLACA", "100000000000000000000", "1.0e+20", false},
        {"a fraction of a unit", "PLACA", "12.5", "12.5", false},
        {"an amount beyond its column's digits", "PLACA", "100000000000", "100000000000", false},
        {"text in a whole number", "SIFRA", "'x'", "x", false},
        {"a number too wide for a byte", "MESEC", "256", "256", false},
        {"text in a date", "ROJSTVO", "'1.1.2000'", "1.1.2000", false},
    };
    {
        Transaction tx(*store);
        for (int sifra = 1; sifra <= 2; ++sifra) {
            TST_PERSON p = person(2025, 6, sifra, QStringLiteral("Novak"));
            store->add(p);
        }
        tx.commit();
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Transaction tx(*store);
        store->exec(QStringLiteral("UPDATE TST_PERSON SET %1 = %2 WHERE SIFRA = 1 AND PRIIMEK = 'Novak'")
                        .arg(QLatin1String(c.column), QLatin1String(c.stored)));
        const int field = TST_PERSON::table().fieldIndex(QLatin1String(c.column));
        const int other = TST_PERSON::table().fieldIndex(QStringLiteral("OZNAKA"));
        auto marked = [&](const TST_PERSON &p) {
            EXPECT_EQ(p.readable(field), c.readable);
            EXPECT_TRUE(p.readable(other));
            EXPECT_EQ(p.allReadable(), c.readable);
        };
        // Read as it always was where no file is written: nothing marked.
        TST_PERSON unchecked;
        unchecked.PRIIMEK = QStringLiteral("Novak");
        ASSERT_TRUE(store->fetch(TST_PERSON::KEY_PRIIMEK, unchecked));
        EXPECT_TRUE(unchecked.allReadable());
        // Checked: by key, by cursor into one buffer (the clean row after it), and by a
        // narrow group reader.
        const CheckedReads checked;
        TST_PERSON byKey;
        byKey.PRIIMEK = QStringLiteral("Novak");
        ASSERT_TRUE(store->fetch(TST_PERSON::KEY_PRIIMEK, byKey));
        marked(byKey);
        if (!c.readable) {
            EXPECT_EQ(store->storedText(byKey, field), QString::fromLatin1(c.text));
        }
        TST_PERSON row;
        Cursor cur = store->read(TST_PERSON::KEY_PRIIMEK);
        ASSERT_TRUE(cur.next(row));
        marked(row);
        ASSERT_TRUE(cur.next(row));
        EXPECT_TRUE(row.allReadable());
        row.clear();
        EXPECT_TRUE(row.allReadable());
        GroupReader<TST_PERSON> narrow(*store, TST_PERSON::KEY_PRIIMEK, 0, {},
                                       {QLatin1String(c.column), QStringLiteral("OZNAKA")});
        const std::span<const TST_PERSON> read = narrow.read(TST_PERSON());
        ASSERT_EQ(read.size(), 2u);
        marked(read[0]);
        EXPECT_TRUE(read[1].allReadable());
        // The text is kept as the row was read: a row read without its row id (a reader
        // that writes nothing back) names it as well.
        if (!c.readable) {
            for (TST_PERSON kept : {byKey, read[0]}) {
                kept.rowId = 0;
                EXPECT_EQ(store->storedText(kept, field), QString::fromLatin1(c.text));
            }
        }
    }
}

// A damaged or foreign file is named, with what to do, in the clerk's words.
TEST(StoreFileTest, ADamagedDatabaseIsNamedInSlovenian)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mezdovar.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    try {
        Store s(path);
        ADD_FAILURE() << "opened";
    } catch (const StoreError &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("poškodovana"))) << e.what();
        EXPECT_FALSE(text.contains("not a database")) << e.what();
    }
}

TEST_F(StoreTest, MissingRowLeavesClearedBufferAndSaysSo)
{
    store->add(*std::make_unique<TST_PERSON>(person(2026, 1, 1, "Novak")));
    TST_PERSON q = person(2026, 1, 2, "stale");
    q.PLACA = 5;
    EXPECT_FALSE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
    EXPECT_EQ(q.PRIIMEK, QString());
    EXPECT_EQ(q.LETO, 0);
    EXPECT_TRUE(q.PLACA.isZero());
    EXPECT_EQ(q.rowId, 0);
}

TEST_F(StoreTest, DuplicateUniqueKeyIsRefusedOnAddAndPut)
{
    TST_PERSON a = person(2026, 3, 1, "Novak");
    TST_PERSON b = person(2026, 3, 2, "Kranjc");
    store->add(a);
    store->add(b);
    TST_PERSON dup = person(2026, 3, 1, "Other");
    EXPECT_THROW(store->add(dup), DuplicateKeyError);

    b.SIFRA = 1;
    EXPECT_THROW(store->put(b), DuplicateKeyError);
    // The non-unique key lets two rows share a surname.
    TST_PERSON c = person(2026, 3, 3, "Novak");
    EXPECT_NO_THROW(store->add(c));
    EXPECT_EQ(store->count(TST_PERSON::table()), 3);
}

TEST_F(StoreTest, PutAndRemoveWorkOnTheRowRead)
{
    TST_PERSON a = person(2026, 3, 1, "Novak");
    store->add(a);
    TST_PERSON q = person(2026, 3, 1, {});
    ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
    q.SIFRA = 9; // a key field may change on write-back
    q.PLACA = Decimal::parse("99.5");
    store->put(q);
    TST_PERSON r = person(2026, 3, 9, {});
    ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, r));
    EXPECT_EQ(r.PLACA, Decimal::parse("99.50"));
    store->remove(r);
    EXPECT_EQ(store->count(TST_PERSON::table()), 0);
    TST_PERSON never;
    EXPECT_THROW(store->put(never), StoreError);
}

// Rows added and written back one after another each keep their own texts: a row's
// texts are bound where the store keeps them until it is written, then that place
// serves the next row.
TEST_F(StoreTest, EachRowWrittenInTurnKeepsItsOwnTexts)
{
    const QStringList names{QString(),
                            QStringLiteral("A"),
                            QStringLiteral("Novak   "),
                            QStringLiteral("Čeh"),
                            QString(30, u'x'),
                            QStringLiteral("Žužek Šmid"),
                            QStringLiteral("Kos\t"),
                            QStringLiteral("Cena 5 €"),
                            QString::fromUtf8("Smeh \xF0\x9F\x98\x80")};
    const auto nameOf = [&](int i) { return names[i % names.size()] + (i % 3 ? QString::number(i) : QString()); };
    Transaction tx(*store);
    for (int i = 0; i < 300; ++i) {
        TST_PERSON p = person(2026, 1, i, nameOf(i));
        p.OZNAKA = QString::number(i % 97);
        store->add(p);
        if (i % 7 == 3) { // a write-back of an earlier row, and an add refused, between two adds
            TST_PERSON q = person(2026, 1, i / 2, {});
            ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
            q.PRIIMEK = nameOf(i / 2) + QStringLiteral("-b");
            store->put(q);
            TST_PERSON twice = person(2026, 1, i, QStringLiteral("Dvojnik"));
            EXPECT_THROW(store->add(twice), DuplicateKeyError);
        }
    }
    tx.commit();
    std::set<int> rewritten;
    for (int i = 0; i < 300; ++i)
        if (i % 7 == 3)
            rewritten.insert(i / 2);
    for (int i = 0; i < 300; ++i) {
        TST_PERSON q = person(2026, 1, i, {});
        ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
        const QString name = nameOf(i) + (rewritten.count(i) ? QStringLiteral("-b") : QString());
        EXPECT_EQ(QString(q.PRIIMEK), QString(name).left(30).remove(QRegularExpression(QStringLiteral("[ \t]+$"))))
            << i;
        EXPECT_EQ(QString(q.OZNAKA), QString::number(i % 97)) << i;
    }
}

// One buffer read row after row takes each row's texts whole and cut to the field, while
// every copy kept of it keeps the texts it had: plain ASCII, shorter and longer than the
// row before, blank, not ASCII, and longer than the field (written by another hand).
TEST_F(StoreTest, OneBufferReadRowAfterRowTakesEachRowsTextsAndCopiesKeepTheirs)
{
    const QStringList names{QStringLiteral("Novak Kovač"),     QStringLiteral("Zupan"),
                            QStringLiteral("Potočnik Marija"), QString(),
                            QStringLiteral("Horvat"),          QStringLiteral("Kos"),
                            QStringLiteral("Krajnc Jože"),     QStringLiteral("Mlakar Ana Marija Vesna Sonja"),
                            QStringLiteral("Vidmar")};
    for (int i = 0; i < names.size(); ++i) {
        TST_PERSON p = person(2026, 2, i, names[i]);
        p.OZNAKA = QString::number(i);
        store->add(p);
    }
    store->exec(QStringLiteral("UPDATE \"TST_PERSON\" SET \"PRIIMEK\" = ?, \"OZNAKA\" = 'WXYZ' WHERE \"SIFRA\" = 7"),
                {QString(40, u'm')});
    QStringList want = names;
    want[7] = QString(30, u'm');
    TST_PERSON q;
    std::vector<TST_PERSON> copies;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < names.size(); ++i) {
            q.LETO = 2026;
            q.MESEC = 2;
            q.SIFRA = i;
            ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, q));
            EXPECT_EQ(QString(q.PRIIMEK), want[i]) << i;
            EXPECT_EQ(QString(q.OZNAKA), i == 7 ? QStringLiteral("WXY") : QString::number(i)) << i;
            copies.push_back(q);
        }
    for (size_t c = 0; c < copies.size(); ++c)
        EXPECT_EQ(QString(copies[c].PRIIMEK), want[int(c % size_t(names.size()))]) << c;
}

// A batch job's write-back carries the columns the job changed (those of earlier rows
// too), never a column it left: a value another hand wrote there since the read stays.
TEST_F(StoreTest, TheChangedColumnsWriterWritesTheColumnsTheJobChanged)
{
    for (int sifra = 1; sifra <= 3; ++sifra) {
        TST_PERSON p = person(2026, 3, sifra, "Novak");
        p.PLACA = Decimal::parse("100");
        store->add(p);
    }
    ChangedColumnsWriter writer(*store);
    TST_PERSON row, before;
    std::vector<TST_PERSON> rows;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA); c.next(row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    // Another hand renames every worker after the job read them.
    store->exec("UPDATE TST_PERSON SET PRIIMEK = 'Kovač'");

    before = rows[0];
    writer.put(rows[0], before); // nothing changed: nothing written
    EXPECT_TRUE(writer.fields().empty());
    before = rows[1];
    rows[1].PLACA = Decimal::parse("150.25");
    writer.put(rows[1], before);
    before = rows[2];
    rows[2].KOLICNIK = Decimal::parse("1.5");
    writer.put(rows[2], before); // PLACA (as read) and KOLICNIK written

    const std::vector<int> placaKolicnik{4, 5};
    EXPECT_EQ(writer.fields(), placaKolicnik);
    TST_PERSON r;
    std::vector<std::tuple<QString, QString, QString>> stored;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA); c.next(r);)
        stored.emplace_back(QString(r.PRIIMEK), Decimal(r.PLACA).toString(), Decimal(r.KOLICNIK).toString());
    const std::vector<std::tuple<QString, QString, QString>> expected{
        {"Kovač", "100", "0"}, {"Kovač", "150.25", "0"}, {"Kovač", "100", "1.5"}};
    EXPECT_EQ(stored, expected);

    // Too wide for its field: the error names it and nothing is written.
    before = rows[0];
    rows[0].PLACA = Decimal::parse("1000000000");
    try {
        writer.put(rows[0], before);
        ADD_FAILURE() << "written";
    } catch (const StoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("PLACA")) << e.what();
    }
    // A row read with some fields only (those the job changes among them) is written
    // back in the columns changed alone, and not at all when a change does not fit: its
    // unread columns keep their values.
    GroupReader<TST_PERSON> narrow(*store, TST_PERSON::KEY_LETOMESECSIFRA, 3, {},
                                   {QStringLiteral("SIFRA"), QStringLiteral("PLACA")});
    ChangedColumnsWriter narrowWriter(*store);
    TST_PERSON third = narrow.read(person(2026, 3, 3, {})).front();
    for (const char *placa : {"1000000000", "99.5"}) {
        before = third;
        third.PLACA = Decimal::parse(placa);
        if (QByteArray(placa) == "99.5")
            narrowWriter.put(third, before);
        else
            EXPECT_THROW(narrowWriter.put(third, before), StoreError);
        TST_PERSON stored3 = person(2026, 3, 3, {});
        ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, stored3));
        EXPECT_EQ(QString(stored3.PRIIMEK), QStringLiteral("Kovač")) << placa;
        EXPECT_EQ(Decimal(stored3.KOLICNIK), Decimal::parse("1.5")) << placa;
        EXPECT_EQ(Decimal(stored3.PLACA), Decimal::parse(QByteArray(placa) == "99.5" ? "99.5" : "100")) << placa;
    }
    // A row deleted meanwhile is said to be gone.
    store->exec("DELETE FROM TST_PERSON WHERE SIFRA = 2");
    before = rows[1];
    rows[1].PLACA = Decimal::parse("1");
    EXPECT_THROW(writer.put(rows[1], before), StoreError);
    TST_PERSON first = person(2026, 3, 1, {});
    ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, first));
    EXPECT_EQ(first.PLACA, Decimal::parse("100"));
    // A key another row holds is said to be taken.
    ChangedColumnsWriter keyWriter(*store);
    before = first;
    first.SIFRA = 3;
    EXPECT_THROW(keyWriter.put(first, before), DuplicateKeyError);
}

// The writer tells a change of any kind of field, wherever the field lies among those
// it compares at once (amounts side by side, a byte between two numbers), and writes
// the columns changed so far with every row after.
TEST_F(StoreTest, TheChangedColumnsWriterSeesAChangeOfEachKindOfField)
{
    const QDate day(1980, 2, 29);
    struct Case {
        const char *what;
        std::function<void(TST_PERSON &)> change;
        std::vector<int> fields; // written after the row
    };
    const Case cases[] = {
        {"values assigned again",
         [](TST_PERSON &p) {
             p.PLACA = Decimal(p.PLACA);
             p.PRIIMEK = QStringLiteral("Novak");
         },
         {}},
        {"the second of two amounts side by side",
         [](TST_PERSON &p) { p.KOLICNIK = Decimal::parse("1.5000001"); },
         {5}},
        {"the first amount, the second already written",
         [](TST_PERSON &p) { p.PLACA = Decimal::parse("-100"); },
         {4, 5}},
        {"a byte between two numbers", [](TST_PERSON &p) { p.MESEC = 4; }, {1, 4, 5}},
        {"a date", [&](TST_PERSON &p) { p.ROJSTVO = day.addDays(1); }, {1, 4, 5, 6}},
        {"a text", [](TST_PERSON &p) { p.OZNAKA = "X"; }, {1, 4, 5, 6, 7}},
        {"the first field", [](TST_PERSON &p) { p.LETO = 2027; }, {0, 1, 4, 5, 6, 7}},
        {"nothing more", [](TST_PERSON &) {}, {0, 1, 4, 5, 6, 7}},
    };
    const int n = int(std::size(cases));
    for (int sifra = 1; sifra <= n; ++sifra) {
        TST_PERSON p = person(2026, 3, sifra, "Novak");
        p.PLACA = Decimal::parse("100");
        p.KOLICNIK = Decimal::parse("1.5");
        p.ROJSTVO = day;
        p.OZNAKA = "AB";
        store->add(p);
    }
    std::vector<TST_PERSON> rows;
    TST_PERSON row, before;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA); c.next(row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), size_t(n));
    ChangedColumnsWriter writer(*store);
    for (int i = 0; i < n; ++i) {
        before = rows[size_t(i)];
        cases[i].change(rows[size_t(i)]);
        writer.put(rows[size_t(i)], before);
        EXPECT_EQ(writer.fields(), cases[i].fields) << cases[i].what;
    }
    for (int i = 0; i < n; ++i) {
        const TST_PERSON &want = rows[size_t(i)];
        TST_PERSON stored = person(want.LETO, want.MESEC, want.SIFRA, {});
        ASSERT_TRUE(store->fetch(TST_PERSON::KEY_LETOMESECSIFRA, stored)) << cases[i].what;
        EXPECT_EQ(
            std::make_tuple(Decimal(stored.PLACA), Decimal(stored.KOLICNIK), stored.ROJSTVO, QString(stored.OZNAKA)),
            std::make_tuple(Decimal(want.PLACA), Decimal(want.KOLICNIK), want.ROJSTVO, QString(want.OZNAKA)))
            << cases[i].what;
    }
}

// A row adder binds only what differs from the row before: every row must still be
// stored whole, a value back to blank, to an earlier value or unchanged alike, and a row
// the store refuses (an amount too wide, a key taken) is refused as the store says,
// nothing of it written and the rows after it whole.
TEST_F(StoreTest, ARowAdderStoresEveryRowWholeThoughItBindsOnlyWhatChanged)
{
    struct Case {
        const char *what;
        int sifra;
        const char *priimek, *placa;
        QDate rojstvo;
        bool refused;
    };
    const QDate day(1980, 2, 29);
    const Case cases[] = {
        {"the first row", 1, "Čeh", "100.50", day, false},
        {"the same values", 2, "Čeh", "100.50", day, false},
        {"each back to blank", 3, "", "0", QDate(), false},
        {"each to an earlier value", 4, "Čeh", "100.50", day, false},
        {"an amount too wide", 5, "Novak", "1000000000", day, true},
        {"after a refused row", 6, "Novak", "7", day, false},
        {"a key taken", 6, "Kranjc", "8", QDate(), true},
        {"after a key taken", 7, "Kranjc", "8", QDate(), false},
        // Texts of two kinds of row taking turns, then a third: each bound from what the
        // adder keeps of the column's last two.
        {"the other text again", 8, "Čeh", "8", QDate(), false},
        {"the first again", 9, "Kranjc", "8", QDate(), false},
        {"a third text", 10, "Šubic Žiga", "8", QDate(), false},
        {"the one before", 11, "Kranjc", "8", QDate(), false},
        {"the third again", 12, "Šubic Žiga", "8", QDate(), false},
        {"one no longer kept", 13, "Čeh", "8", QDate(), false},
    };
    RowAdder<TST_PERSON> adder(*store);
    // Each row as sifra, surname, amount and birth day.
    using Stored = std::tuple<int, std::string, std::string, std::string>;
    std::vector<Stored> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TST_PERSON p = person(2026, 3, c.sifra, QString::fromUtf8(c.priimek));
        p.PLACA = Decimal::parse(QString::fromLatin1(c.placa));
        p.ROJSTVO = c.rojstvo;
        if (c.refused) {
            try {
                adder.add(p);
                ADD_FAILURE() << "stored";
            } catch (const DuplicateKeyError &) {
                EXPECT_EQ(c.sifra, 6);
            } catch (const StoreError &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("PLACA")) << e.what();
            }
            continue;
        }
        adder.add(p);
        EXPECT_GT(p.rowId, 0);
        expected.emplace_back(c.sifra, c.priimek, Decimal(p.PLACA).toString(2).toStdString(),
                              c.rojstvo.toString(Qt::ISODate).toStdString());
    }
    std::vector<Stored> stored;
    TST_PERSON r;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA); c.next(r);)
        stored.emplace_back(r.SIFRA, QString(r.PRIIMEK).trimmed().toStdString(),
                            Decimal(r.PLACA).toString(2).toStdString(), r.ROJSTVO.toString(Qt::ISODate).toStdString());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(StoreTest, DescendingKeyFindsTheRateInForce)
{
    const struct {
        QDate from;
        const char *amount;
    } rates[] = {{QDate(2024, 1, 1), "4.10"}, {QDate(2025, 7, 1), "6.12"}, {QDate(2025, 7, 15), "7.96"}};
    for (const auto &r : rates) {
        TST_RATE row;
        row.DATUM = r.from;
        row.ZNESEK = Decimal::parse(r.amount);
        store->add(row);
    }
    // Reading the whole key gives the newest first.
    TST_RATE row;
    Cursor all = store->read(TST_RATE::KEY_DATUM);
    QStringList seen;
    while (all.next(row))
        seen << row.ZNESEK.toString(2);
    EXPECT_EQ(seen, QStringList({"7.96", "6.12", "4.10"}));

    // Positioned on a day, the first row read is the rate in force on that day.
    const struct {
        QDate day;
        const char *expected;
    } cases[] = {{QDate(2025, 7, 10), "6.12"},
                 {QDate(2025, 7, 15), "7.96"},
                 {QDate(2026, 1, 1), "7.96"},
                 {QDate(2024, 1, 1), "4.10"},
                 {QDate(2025, 6, 30), "4.10"}};
    for (const auto &c : cases) {
        TST_RATE at;
        at.DATUM = c.day;
        Cursor cur = store->readFrom(TST_RATE::KEY_DATUM, at);
        ASSERT_TRUE(cur.next(at)) << c.day.toString().toStdString();
        EXPECT_EQ(at.ZNESEK.toString(2), QString::fromLatin1(c.expected)) << c.day.toString().toStdString();
    }
    TST_RATE before;
    before.DATUM = QDate(2023, 12, 31);
    Cursor none = store->readFrom(TST_RATE::KEY_DATUM, before);
    EXPECT_FALSE(none.next(before));
}

TEST_F(StoreTest, MixedDirectionKeyReadsForwardBackwardAndFromAPositionAcrossPages)
{
    // 3 years x 12 months x 5 workers: more rows than one page of the cursor.
    Transaction tx(*store);
    for (int y = 2024; y <= 2026; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int s = 1; s <= 5; ++s) {
                TST_PERSON p = person(y, m, s, QStringLiteral("W%1").arg(s));
                store->add(p);
            }
    tx.commit();

    auto keyOf = [](const TST_PERSON &p) { return std::tuple(int(p.LETO), int(p.MESEC), int(p.SIFRA)); };
    TST_PERSON p;
    std::vector<std::tuple<int, int, int>> fwd;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA); c.next(p);)
        fwd.push_back(keyOf(p));
    ASSERT_EQ(fwd.size(), 180u);
    // Year ascending, month descending, worker ascending.
    EXPECT_EQ(fwd.front(), std::tuple(2024, 12, 1));
    EXPECT_EQ(fwd[5], std::tuple(2024, 11, 1));
    EXPECT_EQ(fwd.back(), std::tuple(2026, 1, 5));

    std::vector<std::tuple<int, int, int>> back;
    for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECSIFRA, {}, Direction::Backward); c.next(p);)
        back.push_back(keyOf(p));
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, fwd);

    // From (2025, 6, 3) forward, and backward, with a filter bound to a value.
    TST_PERSON from = person(2025, 6, 3, {});
    Cursor c = store->readFrom(TST_PERSON::KEY_LETOMESECSIFRA, from, Where().eq("LETO", 2025));
    ASSERT_TRUE(c.next(p));
    EXPECT_EQ(keyOf(p), std::tuple(2025, 6, 3));
    int n = 1;
    while (c.next(p))
        ++n;
    EXPECT_EQ(n, 3 + 5 * 5); // rest of June, then May..January
    Cursor b = store->readFrom(TST_PERSON::KEY_LETOMESECSIFRA, from, {}, Direction::Backward);
    ASSERT_TRUE(b.next(p));
    EXPECT_EQ(keyOf(p), std::tuple(2025, 6, 3));
    ASSERT_TRUE(b.next(p));
    EXPECT_EQ(keyOf(p), std::tuple(2025, 6, 2));
}

TEST_F(StoreTest, AFilterFixingLeadingKeyFieldsReadsEveryRowOnceAcrossPages)
{
    // One month of 700 workers added in a scrambled order, its neighbours around it, and
    // 150 namesakes: more rows than several of the cursor's pages, and duplicates of one
    // key value across page ends.
    Transaction tx(*store);
    for (int i = 0; i < 700; ++i) {
        const int sifra = 1 + (i * 337) % 700;
        TST_PERSON p = person(2025, 6, sifra, i < 150 ? QStringLiteral("Novak") : QStringLiteral("W%1").arg(sifra));
        store->add(p);
    }
    for (int m : {5, 7}) {
        TST_PERSON p = person(2025, m, 350, QStringLiteral("Novak"));
        store->add(p);
    }
    tx.commit();

    const struct {
        const char *what;
        KeyRef key;
        Where where;
        Direction dir;
    } cases[] = {
        {"month forward", TST_PERSON::KEY_LETOMESECSIFRA, Where().eq("LETO", 2025).eq("MESEC", 6), Direction::Forward},
        {"month backward", TST_PERSON::KEY_LETOMESECSIFRA, Where().eq("LETO", 2025).eq("MESEC", 6),
         Direction::Backward},
        {"year, months descending", TST_PERSON::KEY_LETOMESECSIFRA, Where().eq("LETO", 2025), Direction::Forward},
        {"namesakes forward", TST_PERSON::KEY_PRIIMEK, Where().eq("PRIIMEK", "Novak"), Direction::Forward},
        {"namesakes backward", TST_PERSON::KEY_PRIIMEK, Where().eq("PRIIMEK", "Novak"), Direction::Backward},
    };
    for (const auto &c : cases) {
        // The expected rows: all rows filtered by hand and sorted by the key, ties by row id.
        std::vector<std::tuple<int, int, int, qint64>> expected, got;
        TST_PERSON p;
        const bool byName = &c.key.def() == &TST_PERSON::KEY_PRIIMEK.def();
        for (Cursor all = store->readFileOrder(TST_PERSON::table()); all.next(p);) {
            if (p.LETO != 2025 || (c.where.fixes("MESEC") && p.MESEC != 6) ||
                (byName && p.PRIIMEK != QLatin1String("Novak")))
                continue;
            expected.emplace_back(byName ? 0 : int(p.LETO), byName ? 0 : -int(p.MESEC), byName ? 0 : int(p.SIFRA),
                                  p.rowId);
        }
        std::sort(expected.begin(), expected.end());
        if (c.dir == Direction::Backward)
            std::reverse(expected.begin(), expected.end());
        for (Cursor cur = store->read(c.key, c.where, c.dir); cur.next(p);) {
            got.emplace_back(byName ? 0 : int(p.LETO), byName ? 0 : -int(p.MESEC), byName ? 0 : int(p.SIFRA), p.rowId);
            p.PLACA = Decimal(int(p.SIFRA)); // written back while reading
            store->put(p);
        }
        EXPECT_EQ(got, expected) << c.what;
    }
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().eq("PRIIMEK", "Novak")), 152);
}

TEST_F(StoreTest, AGroupReaderReadsEachGroupWholeInKeyOrderWhileTheCallerWrites)
{
    // Months 5 and 6 of 2025 with workers added out of order, a namesake group, and a
    // month with no rows.
    Transaction tx(*store);
    for (const auto &[mesec, sifra, priimek] :
         {std::tuple{6, 3, "C"}, {6, 1, "Novak"}, {5, 2, "B"}, {6, 2, "Novak"}, {5, 1, "Novak"}}) {
        TST_PERSON p = person(2025, mesec, sifra, QString::fromLatin1(priimek));
        store->add(p);
    }
    GroupReader<TST_PERSON> months(*store, TST_PERSON::KEY_LETOMESECSIFRA, 2);
    GroupReader<TST_PERSON> names(*store, TST_PERSON::KEY_PRIIMEK, 1);
    auto codes = [](std::span<const TST_PERSON> rows) {
        QList<int> out;
        for (const TST_PERSON &p : rows)
            out << int(p.MESEC) * 10 + int(p.SIFRA);
        return out;
    };
    EXPECT_EQ(codes(months.read(person(2025, 6, 0, {}))), QList<int>({61, 62, 63}));
    EXPECT_EQ(codes(months.read(person(2025, 4, 0, {}))), QList<int>());
    // Rows written while a group is gone through: the group stands as read, the next
    // read sees the writes.
    for (const TST_PERSON &p : months.read(person(2025, 5, 0, {}))) {
        TST_PERSON moved = p;
        moved.MESEC = 6;
        moved.SIFRA = p.SIFRA + 10;
        store->put(moved);
        TST_PERSON added = person(2025, 5, p.SIFRA + 5, QStringLiteral("Novak"));
        store->add(added);
    }
    EXPECT_EQ(codes(months.read(person(2025, 5, 0, {}))), QList<int>({56, 57}));
    EXPECT_EQ(codes(months.read(person(2025, 6, 0, {}))), QList<int>({61, 62, 63, 71, 72}));
    // A duplicate key: namesakes in the order they were added (the trailing blank of
    // the stored text does not matter).
    EXPECT_EQ(codes(names.read(person(0, 0, 0, QStringLiteral("Novak  ")))), QList<int>({61, 62, 71, 56, 57}));
    tx.commit();
}

// A reader naming its fields fills those and leaves the others blank, whether it holds
// the group (read) or hands it on row by row (each); a reading left by a throw leaves
// no statement open on the connection (an open one would hold the file's read lock).
TEST_F(StoreTest, AGroupReaderOfNamedFieldsReadsOnlyThemAndStopsCleanly)
{
    Transaction tx(*store);
    for (const auto &[sifra, priimek] : {std::pair{3, "Zupan"}, {1, "Novak"}, {2, "Kos"}}) {
        TST_PERSON p = person(2025, 6, sifra, QString::fromLatin1(priimek));
        p.PLACA = Decimal::fromUnits(100000 + sifra, 2);
        p.OZNAKA = QStringLiteral("X");
        store->add(p);
    }
    tx.commit();
    GroupReader<TST_PERSON> narrow(*store, TST_PERSON::KEY_LETOMESECSIFRA, 2, {},
                                   {QStringLiteral("SIFRA"), QStringLiteral("PLACA"), QStringLiteral("priimek")});
    auto seen = [](const TST_PERSON &p) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(p.SIFRA)
            .arg(QString(p.PRIIMEK), Decimal(p.PLACA).toDisplay(), QString(p.OZNAKA))
            .arg(p.LETO);
    };
    const QStringList expected{"1 Novak 1.000,01  0", "2 Kos 1.000,02  0", "3 Zupan 1.000,03  0"};
    QStringList held, handed;
    for (const TST_PERSON &p : narrow.read(person(2025, 6, 0, {})))
        held << seen(p);
    EXPECT_EQ(held, expected);
    EXPECT_EQ(narrow.each(person(2025, 6, 0, {}), [&](const TST_PERSON &p) { handed << seen(p); }), 3);
    EXPECT_EQ(handed, expected);

    sqlite3 *db = *static_cast<sqlite3 *const *>(store->database().driver()->handle().data());
    auto anyOpen = [db] {
        for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            if (sqlite3_stmt_busy(st))
                return true;
        return false;
    };
    EXPECT_THROW(narrow.each(person(2025, 6, 0, {}), [](const TST_PERSON &) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_FALSE(anyOpen());
    EXPECT_EQ(narrow.read(person(2025, 6, 0, {})).size(), 3u);

    EXPECT_THROW(GroupReader<TST_PERSON>(*store, TST_PERSON::KEY_PRIIMEK, 1, {}, {QStringLiteral("PLACE")}),
                 StoreError);
}

// A reader's statement is kept by the store for the next reader of the same rows: a job
// reading a month a hundred times prepares it once, each reader with its own filter
// values, and two readers of the same rows at once read with a statement each. The
// statement of rows read by one statement is kept alike, and so is an adder's.
TEST_F(StoreTest, ReadersOfTheSameRowsTakeTheStatementTheStoreKeeps)
{
    {
        Transaction tx(*store);
        for (int sifra : {1, 2, 3}) {
            TST_PERSON p = person(2025, 6, sifra, QStringLiteral("Novak"));
            store->add(p);
        }
        tx.commit();
    }
    sqlite3 *db = *static_cast<sqlite3 *const *>(store->database().driver()->handle().data());
    const auto statements = [db] {
        int n = 0;
        for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            ++n;
        return n;
    };
    const auto above = [this](int sifra) {
        return GroupReader<TST_PERSON>(*store, TST_PERSON::KEY_LETOMESECSIFRA, 2, Where().gt("SIFRA", sifra));
    };
    const auto counted = [this](int sifra) {
        Rows rows(*store, QStringLiteral("SELECT COUNT(*) FROM \"TST_PERSON\" WHERE \"LETO\" = 2025 AND \"SIFRA\" > ?"),
                  {sifra});
        return rows.next() ? rows.integer(0) : -1;
    };
    const auto added = [this](int sifra) {
        RowAdder<TST_PERSON> adder(*store);
        TST_PERSON p = person(2024, 1, sifra, QStringLiteral("Kos"));
        adder.add(p);
    };
    const TST_PERSON june = person(2025, 6, 0, {});
    EXPECT_EQ(above(1).read(june).size(), 2u);
    EXPECT_EQ(counted(1), 2);
    added(1);
    const int kept = statements();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(above(i % 3).read(june).size(), size_t(3 - i % 3)) << i;
        EXPECT_EQ(counted(i % 3), 3 - i % 3) << i;
        added(i + 2);
    }
    EXPECT_EQ(statements(), kept);

    GroupReader<TST_PERSON> first = above(0), second = above(2);
    EXPECT_EQ(first.read(june).size(), 3u);
    EXPECT_EQ(second.read(june).size(), 1u);
    EXPECT_EQ(statements(), kept + 1);
}

// Reading on (readNext) hands over each group as read() does, whatever order the groups
// are asked in: on from the last group, with groups skipped, empty ones between, the same
// one twice, going back, past the last row; a key with a descending field or a text reads
// by seeking alone. A reader naming its fields gets the same rows as well.
TEST_F(StoreTest, AGroupReaderReadingOnHandsOverTheGroupsReadWouldInAnyOrder)
{
    Transaction tx(*store);
    // Months 1, 2, 4, 5 of 2025 and 1 of 2026, up to three workers each, added out of
    // order; month 3 has none.
    for (const auto &[leto, mesec, sifra] : {std::tuple{2025, 2, 7},
                                             {2025, 1, 3},
                                             {2025, 4, 1},
                                             {2025, 1, 1},
                                             {2025, 5, 2},
                                             {2026, 1, 9},
                                             {2025, 2, 8},
                                             {2025, 1, 2},
                                             {2025, 5, 1}}) {
        TST_PERSON p = person(leto, mesec, sifra, QStringLiteral("Novak%1").arg(sifra % 2));
        p.PLACA = Decimal::fromUnits(sifra * 100 + mesec, 2);
        store->add(p);
    }
    auto rows = [](std::span<const TST_PERSON> group) {
        QStringList out;
        for (const TST_PERSON &p : group)
            out << QStringLiteral("%1/%2/%3 %4 #%5")
                       .arg(p.LETO)
                       .arg(p.MESEC)
                       .arg(p.SIFRA)
                       .arg(Decimal(p.PLACA).toDisplay())
                       .arg(p.rowId);
        return out;
    };
    // In order; back, an empty month, the same twice; before the first, past the last.
    const QList<std::pair<int, int>> asked{{2025, 1},  {2025, 2}, {2025, 4}, {2025, 5}, {2026, 1},
                                           {2025, 1},  {2025, 3}, {2025, 4}, {2025, 4}, {2025, 2},
                                           {2024, 12}, {2025, 5}, {2027, 1}, {2025, 2}};
    struct Case {
        const char *what;
        KeyRef key;
        int fields;
        QStringList only;
    };
    for (const Case &c : {Case{"by year and month", TST_PERSON::KEY_LETOMESECDELAVEC, 2, {}},
                          Case{"by year, month and worker", TST_PERSON::KEY_LETOMESECDELAVEC, 3, {}},
                          Case{"named fields", TST_PERSON::KEY_LETOMESECDELAVEC, 2, {"SIFRA", "PLACA"}},
                          Case{"a descending month", TST_PERSON::KEY_LETOMESECSIFRA, 2, {}}}) {
        GroupReader<TST_PERSON> on(*store, c.key, c.fields, {}, c.only), sought(*store, c.key, c.fields, {}, c.only);
        for (const auto &[leto, mesec] : asked)
            for (int sifra : c.fields == 3 ? QList<int>{1, 7} : QList<int>{0}) {
                const TST_PERSON key = person(leto, mesec, sifra, {});
                const QStringList want = rows(sought.read(key));
                EXPECT_EQ(rows(on.readNext(key)), want) << c.what << " " << leto << "/" << mesec << "/" << sifra;
            }
    }
    GroupReader<TST_PERSON> names(*store, TST_PERSON::KEY_PRIIMEK, 1);
    EXPECT_EQ(names.readNext(person(0, 0, 0, QStringLiteral("Novak1"))).size(), 6u);
    EXPECT_EQ(names.readNext(person(0, 0, 0, QStringLiteral("Novak0"))).size(), 3u);
    tx.commit();
}

// Reading on goes on unchanged while the caller writes back the rows handed over (as a
// job writes each worker it has read), in fields other than the key's, another key's
// among them: every group comes once and whole, as read before, and the writes stand.
TEST_F(StoreTest, AGroupReaderReadingOnGoesOnWhileTheCallerWritesTheRowsHandedOver)
{
    Transaction tx(*store);
    for (int sifra = 1; sifra <= 40; ++sifra) {
        TST_PERSON p = person(2025, 1 + sifra % 3, sifra, QStringLiteral("Novak"));
        p.PLACA = Decimal::fromUnits(sifra, 2);
        store->add(p);
    }
    for (const int fields : {2, 3}) {
        GroupReader<TST_PERSON> on(*store, TST_PERSON::KEY_LETOMESECDELAVEC, fields);
        ChangedColumnsWriter writer(*store);
        QStringList seen;
        for (int mesec = 1; mesec <= 3; ++mesec)
            for (int sifra : fields == 3 ? QList<int>{2, 3, 5, 6, 9, 12, 39, 40} : QList<int>{0})
                for (const TST_PERSON &p : on.readNext(person(2025, mesec, sifra, {}))) {
                    seen << QStringLiteral("%1/%2 %3").arg(p.MESEC).arg(p.SIFRA).arg(Decimal(p.PLACA).toDisplay());
                    TST_PERSON written = p;
                    written.PLACA = Decimal(p.PLACA) + Decimal(1);
                    written.PRIIMEK = QStringLiteral("Kos%1").arg(fields);
                    writer.put(written, p);
                }
        QStringList want;
        TST_PERSON p;
        for (Cursor c = store->read(TST_PERSON::KEY_LETOMESECDELAVEC); c.next(p);)
            if (fields == 2 || QList<int>{2, 3, 5, 6, 9, 12, 39, 40}.contains(p.SIFRA)) {
                EXPECT_EQ(QString(p.PRIIMEK), QStringLiteral("Kos%1").arg(fields)) << p.SIFRA;
                want << QStringLiteral("%1/%2 %3").arg(p.MESEC).arg(p.SIFRA).arg((Decimal(p.PLACA) - 1).toDisplay());
            }
        EXPECT_EQ(seen, want) << fields;
    }
    tx.commit();
}

// A filter bounding the first key field it does not fix (a span of months, of years, of
// names) reads every row once in the key's order, and each page after the first seeks
// to where the last one ended: before, it went back to the filter's bound and read the
// span again for every page, so a year read page by page took minutes.
TEST_F(StoreTest, AFilterBoundingAKeyFieldReadsEveryRowOnceEachPageSeekingOn)
{
    // Two years of 12 months of 40 workers added in a scrambled order, namesakes among them.
    static const char *const names[] = {"Čuk", "Cankar", "Zupan", "Šuštar", "Babič"};
    Transaction tx(*store);
    for (int i = 0; i < 2 * 12 * 40; ++i) {
        const int n = (i * 337) % 960;
        TST_PERSON p = person(2024 + n / 480, 1 + n / 40 % 12, n % 40, QString::fromUtf8(names[n % 5]));
        store->add(p);
    }
    tx.commit();

    sqlite3 *db = *static_cast<sqlite3 *const *>(store->database().driver()->handle().data());
    std::vector<std::string> statements;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *log, void *st, void *) {
            if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(st)))
                static_cast<std::vector<std::string> *>(log)->emplace_back(sql);
            return 0;
        },
        &statements);

    const struct {
        const char *what;
        KeyRef key;
        Where where;
        std::function<bool(const TST_PERSON &)> passes;
        bool rowValueInPlan; // SQLite names a row value of two key columns or more
    } cases[] = {
        {"months 3 to 9 of a year", TST_PERSON::KEY_LETOMESECDELAVEC, Where().eq("LETO", 2025).between("MESEC", 3, 9),
         [](const TST_PERSON &p) { return p.LETO == 2025 && p.MESEC >= 3 && p.MESEC <= 9; }, true},
        {"from month 2 on", TST_PERSON::KEY_LETOMESECDELAVEC, Where().eq("LETO", 2024).gt("MESEC", 1),
         [](const TST_PERSON &p) { return p.LETO == 2024 && p.MESEC > 1; }, true},
        {"a span of years", TST_PERSON::KEY_LETOMESECDELAVEC, Where().ge("LETO", 2024).lt("LETO", 2026).ne("MESEC", 5),
         [](const TST_PERSON &p) { return p.MESEC != 5; }, true},
        {"names from C to Š", TST_PERSON::KEY_PRIIMEK,
         Where().ge("PRIIMEK", "C").le("PRIIMEK", QString::fromUtf8("Šuštar")),
         [](const TST_PERSON &p) {
             return QString(p.PRIIMEK) != QString::fromUtf8("Babič") && QString(p.PRIIMEK) != QLatin1String("Zupan");
         },
         false},
    };
    for (const auto &c : cases)
        for (Direction dir : {Direction::Forward, Direction::Backward}) {
            const bool byName = &c.key.def() == &TST_PERSON::KEY_PRIIMEK.def();
            const QString what = QString::fromUtf8(c.what) +
                                 (dir == Direction::Forward ? QStringLiteral(" forward") : QStringLiteral(" backward"));
            // The expected rows: every row filtered by hand, sorted by the key, ties by row id.
            std::vector<std::tuple<QString, int, int, qint64>> expected, got;
            auto keyOf = [&](const TST_PERSON &p) {
                return std::tuple(byName ? QString(p.PRIIMEK) : QString(), byName ? 0 : int(p.LETO),
                                  byName ? 0 : int(p.MESEC) * 100 + int(p.SIFRA), p.rowId);
            };
            TST_PERSON p;
            for (Cursor all = store->readFileOrder(TST_PERSON::table()); all.next(p);)
                if (c.passes(p))
                    expected.push_back(keyOf(p));
            std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
                const int byText = compareSlovenian(std::get<0>(a), std::get<0>(b));
                return byText != 0 ? byText < 0
                                   : std::tuple(std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
                                         std::tuple(std::get<1>(b), std::get<2>(b), std::get<3>(b));
            });
            if (dir == Direction::Backward)
                std::reverse(expected.begin(), expected.end());
            ASSERT_GT(expected.size(), 100u) << qPrintable(what); // more than the first pages hold

            statements.clear();
            for (Cursor cur = store->read(c.key, c.where, dir); cur.next(p);)
                got.push_back(keyOf(p));
            EXPECT_EQ(got, expected) << qPrintable(what);

            // The statement of the pages after the first seeks on the row value of the
            // last row read, not on the filter's bound.
            std::set<std::string> after;
            for (const std::string &sql : statements)
                if (sql.find(") > (") != std::string::npos || sql.find(") < (") != std::string::npos)
                    after.insert(sql);
            ASSERT_EQ(after.size(), 1u) << qPrintable(what);
            if (!c.rowValueInPlan)
                continue;
            sqlite3_stmt *plan = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + *after.begin()).c_str(), -1, &plan, nullptr),
                      SQLITE_OK);
            std::string detail;
            while (sqlite3_step(plan) == SQLITE_ROW)
                detail += reinterpret_cast<const char *>(sqlite3_column_text(plan, 3));
            sqlite3_finalize(plan);
            EXPECT_TRUE(detail.find(")>(") != std::string::npos || detail.find(")<(") != std::string::npos)
                << qPrintable(what) << ": " << detail;
        }
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

TEST_F(StoreTest, FiltersBindValuesSoQuotesNeitherFailNorWiden)
{
    for (const char *name : {"O'Brien", "Novak", "x' OR '1'='1"}) {
        TST_PERSON p = person(2026, 1, int(store->count(TST_PERSON::table())) + 1, QString::fromUtf8(name));
        store->add(p);
    }
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().eq("PRIIMEK", "O'Brien")), 1);
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().eq("PRIIMEK", "x' OR '1'='1")), 1);
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().eq("PRIIMEK", "' OR 1=1 --")), 0);
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().startsWith("PRIIMEK", "O'")), 1);
    EXPECT_EQ(store->count(TST_PERSON::table(), Where().startsWith("PRIIMEK", "%")), 0);
    EXPECT_THROW(store->count(TST_PERSON::table(), Where().eq("NO_SUCH", 1)), std::logic_error);
    EXPECT_EQ(store->removeWhere(TST_PERSON::table(), Where().in("SIFRA", {1, 2})), 2);
    EXPECT_EQ(store->count(TST_PERSON::table()), 1);
}

TEST_F(StoreTest, RolledBackTransactionLeavesNoRowAndSavepointsNest)
{
    {
        Transaction tx(*store);
        TST_PERSON p = person(2026, 1, 1, "A");
        store->add(p);
        // never committed
    }
    EXPECT_EQ(store->count(TST_PERSON::table()), 0);
    EXPECT_EQ(store->transactionDepth(), 0);

    Transaction outer(*store);
    TST_PERSON a = person(2026, 1, 1, "A");
    store->add(a);
    {
        Transaction inner(*store);
        TST_PERSON b = person(2026, 1, 2, "B");
        store->add(b);
    } // inner rolled back
    outer.commit();
    EXPECT_EQ(store->count(TST_PERSON::table()), 1);
}

TEST_F(StoreTest, AReadTransactionKeepsOnePictureAndNestsInsideAnother)
{
    TST_PERSON a = person(2026, 1, 1, "A");
    store->add(a);
    Store other(dir.filePath("data.db"));
    {
        ReadTransaction outer(*store);
        EXPECT_EQ(store->count(TST_PERSON::table()), 1);
        TST_PERSON b = person(2026, 1, 2, "B");
        other.add(b); // another connection writes meanwhile
        {
            ReadTransaction inner(*store); // a reader called by a reader
            EXPECT_EQ(store->count(TST_PERSON::table()), 1);
        }
        // the inner one's end leaves the outer picture standing
        EXPECT_EQ(store->count(TST_PERSON::table()), 1);
    }
    EXPECT_EQ(store->count(TST_PERSON::table()), 2);
    {
        Transaction tx(*store);
        ReadTransaction inside(*store); // inside a writing transaction it adds nothing
        TST_PERSON c = person(2026, 1, 3, "C");
        store->add(c);
        tx.commit();
    }
    EXPECT_EQ(store->count(TST_PERSON::table()), 3);
}

// Slips read with people joined four ways: by a unique key of whole numbers, by a key of
// namesakes (the first added of them), by a key whose month no slip field gives (a blank
// month) and rates by a descending date. Each slip's joined rows must be what fetch()
// finds for it, a slip with none getting a cleared row; across pages, forward and from
// a position.
TEST_F(StoreTest, ACursorReadingJoinedTablesGivesEachRowWhatFetchFinds)
{
    store->ensureSchema({&TST_SLIP::table()});
    Transaction tx(*store);
    static const char *const names[] = {"Novak", "novak", "Čuk", "Zupan", "Šuštar", "Babič"};
    for (int i = 0; i < 120; ++i) {
        TST_PERSON p = person(2025 + i % 2, i % 3, i % 40, QString::fromUtf8(names[i % 6]));
        p.PLACA = Decimal::fromUnits(1000 + i, 2);
        p.ROJSTVO = QDate(1980, 1, 1).addDays(i);
        if (i < 80 || i % 2) // some slips' people missing
            store->add(p);
    }
    for (int i = 0; i < 30; ++i) {
        TST_RATE r;
        r.DATUM = QDate(2026, 1, 1).addDays(i * 3);
        r.ZNESEK = Decimal(i);
        r.OPIS = QStringLiteral("Stopnja %1").arg(i);
        store->add(r);
    }
    for (int i = 0; i < 700; ++i) {
        TST_SLIP s;
        s.LETO = 2024 + i % 3; // 2024: no such people
        s.MESEC = quint8(i % 4);
        s.SIFRA = i % 45;
        s.IME = QString::fromUtf8(i % 7 == 6 ? "Kovač" : names[i % 6]);
        s.DATUM = i % 5 ? QDate(2026, 1, 1).addDays(i % 100) : QDate();
        store->add(s);
    }
    tx.commit();

    const QList<std::pair<KeyRef, QList<std::pair<QString, QString>>>> joins = {
        {TST_PERSON::KEY_LETOMESECSIFRA, {{"LETO", "LETO"}, {"MESEC", "MESEC"}, {"SIFRA", "SIFRA"}}},
        {TST_PERSON::KEY_PRIIMEK, {{"PRIIMEK", "IME"}, {"PLACA", "LETO"}}}, // PLACA is no key field
        {TST_PERSON::KEY_LETOMESECDELAVEC, {{"LETO", "LETO"}, {"SIFRA", "SIFRA"}}},
        {TST_RATE::KEY_DATUM, {{"DATUM", "DATUM"}}},
    };
    std::vector<std::unique_ptr<RecordBuffer>> prototypes;
    QList<JoinedTable> joined;
    for (const auto &[key, on] : joins) {
        prototypes.push_back(&key.tableDef() == &TST_RATE::table() ? std::unique_ptr<RecordBuffer>(new TST_RATE)
                                                                   : std::unique_ptr<RecordBuffer>(new TST_PERSON));
        QList<std::pair<int, int>> fields;
        for (const auto &[field, own] : on)
            fields << std::pair{key.tableDef().fieldIndex(field), TST_SLIP::table().fieldIndex(own)};
        ASSERT_TRUE(Store::joinable(TST_SLIP::table(), key.tableDef(), key.def(), fields));
        joined << JoinedTable{prototypes.back().get(), &key.def(), fields};
    }
    TST_SLIP from;
    from.IME = QStringLiteral("M");
    for (bool fromPosition : {false, true}) {
        Cursor c = fromPosition ? store->read(TST_SLIP::table(), TST_SLIP::KEY_IME.def(), Where().ne("MESEC", 2),
                                              Direction::Forward, &from, joined)
                                : store->read(TST_SLIP::KEY_IME, Where().ne("MESEC", 2), joined);
        std::unique_ptr<RecordBuffer> row;
        std::vector<std::shared_ptr<const RecordBuffer>> got(size_t(joined.size()));
        int rows = 0, found = 0, missing = 0;
        while (c.take(from, row, got.data())) {
            ++rows;
            const TST_SLIP &s = static_cast<const TST_SLIP &>(*row);
            ASSERT_NE(s.MESEC, 2);
            if (fromPosition) {
                ASSERT_GE(compareSlovenian(s.IME, "M"), 0);
            }
            for (int j = 0; j < joined.size(); ++j) {
                std::unique_ptr<RecordBuffer> want = prototypes[size_t(j)]->clone();
                want->clear();
                for (const auto &[field, own] : joined[j].on)
                    want->setSqlValue(field, s.sqlValue(own));
                (store->fetch(*joined[j].key, *want) ? found : missing)++;
                ASSERT_TRUE(got[size_t(j)]) << "slip " << s.rowId << ", join " << j;
                EXPECT_EQ(got[size_t(j)]->rowId, want->rowId) << "slip " << s.rowId << ", join " << j;
                EXPECT_EQ(got[size_t(j)]->sqlValues(), want->sqlValues()) << "slip " << s.rowId << ", join " << j;
            }
        }
        EXPECT_EQ(rows, fromPosition ? int(store->count(TST_SLIP::table(), Where().ne("MESEC", 2).ge("IME", "M")))
                                     : int(store->count(TST_SLIP::table(), Where().ne("MESEC", 2))));
        EXPECT_GT(found, 300);
        EXPECT_GT(missing, 300);
    }
}

// Which pairs of fields a statement can join as fetch() looks the row up: only those
// whose value passes unchanged into the joined key field.
TEST(StoreJoinTest, AJoinIsReadInTheStatementOnlyWhereTheValuePassesUnchanged)
{
    const TableDef &person = TST_PERSON::table(), &rate = TST_RATE::table();
    const auto key = [](const TableDef &t, QStringList fields) {
        KeyDef k;
        for (const QString &f : fields)
            k.components << KeyComponent{t.fieldIndex(f)};
        return k;
    };
    const struct {
        const TableDef &rows;
        const char *own;
        const TableDef &joined;
        const char *field;
        bool joinable;
    } cases[] = {
        {rate, "OPIS", person, "PRIIMEK", true},      // STRING(20) into STRING(30)
        {person, "PRIIMEK", rate, "OPIS", false},     // cut to 20 characters
        {person, "OZNAKA", rate, "OPIS", true},       // CSTRING(4): 3 characters
        {person, "MESEC", person, "LETO", true},      // BYTE into LONG
        {person, "LETO", person, "MESEC", false},     // LONG into BYTE
        {person, "PLACA", rate, "ZNESEK", true},      // same places
        {person, "KOLICNIK", person, "PLACA", false}, // 7 places into 2
        {person, "ROJSTVO", rate, "DATUM", true},
        {person, "ROJSTVO", person, "LETO", false}, // a date into a number
        {person, "LETO", person, "PRIIMEK", false}, // a number into a text
    };
    for (const auto &c : cases) {
        const QList<std::pair<int, int>> on{{c.joined.fieldIndex(c.field), c.rows.fieldIndex(c.own)}};
        EXPECT_EQ(Store::joinable(c.rows, c.joined, key(c.joined, {c.field}), on), c.joinable)
            << c.own << " " << c.field;
        // a pair on a field the key does not hold plays no role in the look-up
        EXPECT_TRUE(Store::joinable(
            c.rows, c.joined,
            key(c.joined, {c.joined.fields[0].name == c.field ? c.joined.fields[1].name : c.joined.fields[0].name}),
            on))
            << c.own << " " << c.field;
    }
    EXPECT_FALSE(Store::joinable(person, person, key(person, {"SIFRA"}),
                                 {{person.fieldIndex("SIFRA"), person.fieldIndex("LETO")},
                                  {person.fieldIndex("SIFRA"), person.fieldIndex("SIFRA")}}))
        << "a key field paired twice";
    EXPECT_FALSE(Store::joinable(person, person, key(person, {"SIFRA"}), {{-1, person.fieldIndex("SIFRA")}}))
        << "a field the joined table lacks";
}

TEST_F(StoreTest, TextKeyReadsInSlovenianOrder)
{
    int s = 0;
    for (const char *name : {"Žagar", "Zupan", "Cankar", "Čuk", "Šuštar", "Svetina", "ahačič", "Babič", "Ćosić"}) {
        TST_PERSON p = person(2026, 1, ++s, QString::fromUtf8(name));
        store->add(p);
    }
    QStringList order;
    TST_PERSON p;
    for (Cursor c = store->read(TST_PERSON::KEY_PRIIMEK); c.next(p);)
        order << p.PRIIMEK;
    EXPECT_EQ(order.join(u','), QString::fromUtf8("ahačič,Babič,Cankar,Čuk,Ćosić,Svetina,Šuštar,Zupan,Žagar"));
}

TEST(DatabaseTest, EveryThreadGetsItsOwnConnectionAndContextsKeepTheirBuffers)
{
    QTemporaryDir dir;
    Database db(dir.filePath("data.db"), {&TST_PERSON::table()});
    Context ctx(db.store());
    ctx.buf<TST_PERSON>().PRIIMEK = "Novak";
    ctx.buf<TST_PERSON>().SIFRA = 1;
    ctx.store().add(ctx.buf<TST_PERSON>());
    EXPECT_EQ(ctx.buf<TST_PERSON>("ATPE").PRIIMEK, QString()); // an alias is a buffer of its own

    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    qint64 seenByWorker = -1;
    Store *workerStore = nullptr;
    QThread *t = QThread::create([&] {
        workerStore = &db.store();
        seenByWorker = workerStore->count(TST_PERSON::table());
        Database::closeThisThreadsConnections();
    });
    t->start();
    t->wait();
    delete t;
    EXPECT_EQ(seenByWorker, 1);
    EXPECT_NE(workerStore, &db.store());
    // Closed by the worker itself, before wait() returned: nothing of it is left to
    // close while this thread goes on (or the process ends).
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
}

TEST(DatabaseTest, AThreadThatLeavesItsConnectionOpenHasItClosedWhenItEnds)
{
    QTemporaryDir dir;
    Database db(dir.filePath("data.db"), {&TST_PERSON::table()});
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    qint64 seen = -1;
    // join() returns only after the thread's own storage is gone, unlike QThread::wait().
    std::thread worker([&] { seen = db.store().count(TST_PERSON::table()); });
    worker.join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
}

TEST(DatabaseTest, ASecondDatabaseOnTheSameThreadUsesItsOwnFile)
{
    QTemporaryDir dir;
    {
        Database first(dir.filePath("first.db"), {&TST_PERSON::table()});
        TST_PERSON p;
        p.SIFRA = 1;
        first.store().add(p);
    }
    Database second(dir.filePath("second.db"), {&TST_PERSON::table()});
    EXPECT_EQ(second.store().path(), dir.filePath("second.db"));
    EXPECT_EQ(second.store().count(TST_PERSON::table()), 0);
}

} // namespace
