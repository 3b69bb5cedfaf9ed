#include "platform/ui/list/listmodel.h"

#include "list_fixture.h"

#include "platform/store/collation.h"

#include <QColor>
#include <algorithm>

// Items of workers: many items share a worker.
#define TST_ITEM_FIELDS(F) F(ID, LONG) F(WORKER, LONG)
#define TST_ITEM_KEYS(K) K(KEY_ID, UNIQUE, "ID")
MZ_TABLE(TST_ITEM, TIT)

// Notes naming a worker by a code typed as text and a pay row by its number.
#define TST_NOTE_FIELDS(F) F(ID, LONG) F(KODA, STRING(10)) F(PAY, LONG)
#define TST_NOTE_KEYS(K) K(KEY_ID, UNIQUE, "ID")
MZ_TABLE(TST_NOTE, TNT)

namespace mz::list::test {
namespace {

class ListModelTest : public ListTest {
protected:
    // Workers 1..n with names "Ime 001" ...; a pay row for each.
    void fill(int n, const QString &koda = "A")
    {
        Transaction tx(*store);
        for (int i = 1; i <= n; ++i) {
            const QString name = QStringLiteral("Ime %1").arg(i, 3, 10, QChar('0'));
            addWorker(i, name);
            addPay(i, name, Decimal(i * 100) + Decimal::parse("0.25"), Decimal(i), koda);
        }
        tx.commit();
    }
    QString text(const ListModel &m, int row, int col) { return m.data(m.index(row, col)).toString(); }
    // The pay row's own name (the shown name is the joined worker's).
    QString nameAt(const ListModel &m, int row)
    {
        TST_PAY p;
        store->fetchRow(p, m.rowId(row));
        return p.IME;
    }
};

TEST_F(ListModelTest, ShowsJoinedAndComputedColumnsFormatted)
{
    addWorker(1234, "Novak Ana");
    addPay(1234, "Novak Ana", Decimal::parse("1500.5"), Decimal::parse("300"));
    addPay(77, "Brez delavca", Decimal(0), Decimal(0));   // no worker: blank name
    ListModel m(payList(), *ctx);
    m.open();
    ASSERT_EQ(m.rowCount(), 2);
    // by name: "Brez delavca" first
    EXPECT_EQ(text(m, 0, 0), "000 077");
    EXPECT_EQ(text(m, 0, 1), "");
    EXPECT_EQ(text(m, 0, 2), "");          // zero gross blank
    EXPECT_EQ(text(m, 0, 3), "0,00");      // net always shown
    EXPECT_EQ(text(m, 1, 0), "001 234");
    EXPECT_EQ(text(m, 1, 1), "Novak Ana");
    EXPECT_EQ(text(m, 1, 2), "1.500,50");
    EXPECT_EQ(text(m, 1, 5), "12,50%");
    EXPECT_EQ(text(m, 1, 7), "2.701,00");  // 1500,50 + 1200,50
    EXPECT_EQ(m.data(m.index(1, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(ListModelTest, RedNameCellWhenNetDoesNotAddUp)
{
    addWorker(1, "Dobra");
    addWorker(2, "Slaba");
    addPay(1, "Dobra", Decimal(1000), Decimal(200));
    addPay(2, "Slaba", Decimal(1000), Decimal(200), "A", true);
    ListModel m(payList(), *ctx);
    m.open();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m.data(m.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m.data(m.index(1, 2), Qt::BackgroundRole).isValid()) << "only the name cell";
}

// Sums that stopped half-way would pass for whole ones: a read failing while the totals
// are summed leaves them all at 0 and goes on to whoever shows it, whether the database
// sums them or the rows are read one by one.
TEST_F(ListModelTest, AFailedSumClearsEveryTotal)
{
    fill(3);
    bool failing = false;
    ListDef byRows = payList();
    byRows.totals = {Total::count("Število:"), Total::sum("BOD:", [&failing](Context &c) {
                         if (failing && c.buf<TST_PAY>().ID == 2)
                             throw StoreError("branje ni uspelo");
                         return Decimal(c.buf<TST_PAY>().BOD);
                     })};
    ListDef byDatabase = payList();
    // abs() of the smallest integer is an error of SQLite's while it sums: a gross of -0,01
    byDatabase.totals = {Total::count("Število:"),
                         Total::sumOf("BOD:", QStringLiteral("abs(CASE WHEN \"BOD\" = -1 THEN -9223372036854775807 - 1 "
                                                             "ELSE \"BOD\" END)"),
                                      2, {})};
    for (ListDef *d : {&byRows, &byDatabase}) {
        failing = false;
        ListModel m(*d, *ctx);
        m.open();
        ASSERT_EQ(m.totalText(0), "3");
        ASSERT_NE(m.totals()[1], Decimal());
        failing = true;
        if (d == &byDatabase) {
            TST_PAY &p = ctx->buf<TST_PAY>();
            p.ID = 2;
            ASSERT_TRUE(store->fetch(TST_PAY::KEY_ID, p));
            p.BOD = Decimal::fromUnits(-1, 2);
            store->put(p);
        }
        EXPECT_THROW(m.refill(), StoreError);
        EXPECT_EQ(m.totalText(0), "0");
        EXPECT_EQ(m.totals()[1], Decimal());
    }
}

TEST_F(ListModelTest, TotalsCoverEveryFilteredRowNotOnlyTheLoadedOnes)
{
    fill(250);
    {
        Transaction tx(*store);
        for (int i = 1001; i <= 1010; ++i)
            addPay(i, "Drugi", Decimal(5000), Decimal(1), "B");
        tx.commit();
    }
    ListDef d = payList();
    d.filter.eq("KODA", "A");
    ListModel m(d, *ctx);
    m.open();
    EXPECT_LT(m.rowCount(), 250) << "only the first page is read";
    Decimal bod, masa;
    for (int i = 1; i <= 250; ++i) {
        const Decimal b = Decimal(i * 100) + Decimal::parse("0.25");
        bod += b;
        masa += b + b - Decimal(i);
    }
    EXPECT_EQ(m.totalText(0), "250");
    EXPECT_EQ(m.totals()[1], bod);
    EXPECT_EQ(m.totals()[2], masa);

    // totals follow a refill after the rows change
    TST_PAY &p = ctx->buf<TST_PAY>();
    p.ID = 1;
    ASSERT_TRUE(store->fetch(TST_PAY::KEY_ID, p));
    store->remove(p);
    m.refill();
    EXPECT_EQ(m.totalText(0), "249");
    EXPECT_EQ(m.totals()[1], bod - (Decimal(100) + Decimal::parse("0.25")));
}

TEST_F(ListModelTest, FilterValueWithQuotesNeitherFailsNorWidens)
{
    addWorker(1, "A");
    addPay(1, "A", Decimal(1), Decimal(0), "O'Brien");
    addPay(2, "B", Decimal(1), Decimal(0), "x' OR '1'='1");
    addPay(3, "C", Decimal(1), Decimal(0), "\"; DROP");
    addPay(4, "D", Decimal(1), Decimal(0), "Z");
    const QString values[] = {"O'Brien", "x' OR '1'='1", "\"; DROP", "' OR 1=1 --"};
    const int expected[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        ListDef d = payList();
        const QString v = values[i];
        d.dynamicFilter = [v](Context &) { return Where().eq("KODA", v); };
        ListModel m(d, *ctx);
        ASSERT_NO_THROW(m.open()) << v.toStdString();
        EXPECT_EQ(m.rowCount(), expected[i]) << v.toStdString();
        EXPECT_EQ(m.totalText(0), QString::number(expected[i]));
    }
    EXPECT_EQ(store->count(TST_PAY::table()), 4);
}

TEST_F(ListModelTest, LocatorPositionsOnTheFirstRowAtOrAfterTheTypedText)
{
    fill(250);
    addPay(500, "Čebelar", Decimal(1), Decimal(0));
    addPay(501, "Žagar", Decimal(1), Decimal(0));
    addPay(502, "Zupan", Decimal(1), Decimal(0));
    ListModel m(payList(), *ctx);
    m.open();
    struct { QString typed; QString name; } cases[] = {
        {"ime 2", "Ime 200"},     // case does not matter; past the first page
        {"Ime 1", "Ime 100"},
        {"Č", "Čebelar"},         // Slovenian order: č after c
        {"Zu", "Zupan"},
        {"Ž", "Žagar"},
        {"Žzz", "Žagar"},         // past the end: the last row
        {"", "Čebelar"},          // first row
    };
    for (const auto &c : cases) {
        const int row = m.locate(c.typed);
        ASSERT_GE(row, 0) << c.typed.toStdString();
        EXPECT_EQ(nameAt(m, row), c.name) << c.typed.toStdString();
    }
}

TEST_F(ListModelTest, StepLocatorOnANumericKeyAndTabsChangeTheOrder)
{
    fill(30);
    ListDef d = payList();
    d.tabs << Tab{"Od 20 naprej", TST_PAY::KEY_ID, Where().ge("ID", 20), Locator::Step};
    ListModel m(d, *ctx);
    m.open();
    m.setTab(1);   // by code
    EXPECT_EQ(text(m, 0, 0), "000 001");
    const int row = m.locate("17");
    EXPECT_EQ(text(m, row, 0), "000 017");
    m.setTab(2);   // a fixed range of the key
    EXPECT_EQ(m.rowCount(), 11);
    EXPECT_EQ(m.totalText(0), "11");
    EXPECT_EQ(text(m, m.locate("25"), 0), "000 025");
    EXPECT_EQ(text(m, m.locate("3"), 0), "000 020") << "numbers locate by value";

    // A key whose first component the range fixes: the locator searches the one named.
    ListDef byCode = payList();
    byCode.tabs = {Tab{"Po kodi", TST_PAY::KEY_KODAID, Where().eq("KODA", "A"), Locator::Entry, "ID"}};
    ListModel c(byCode, *ctx);
    c.open();
    ASSERT_GT(c.rowCount(), 0);
    EXPECT_EQ(text(c, c.locate("17"), 0), "000 017");
}

// An amount is located as a clerk types it: "1.500" is fifteen hundred.
TEST_F(ListModelTest, LocatorReadsAmountsAsTyped)
{
    fill(30);   // gross 100.25, 200.25 ... 3000.25
    ListDef d = payList();
    d.tabs = {Tab{"Po bruto", TST_PAY::KEY_BOD, {}, Locator::Entry}};
    ListModel m(d, *ctx);
    m.open();
    struct { QString typed; QString name; } cases[] = {
        {"1.500", "Ime 015"},
        {"1.500,25", "Ime 015"},
        {"1.500,26", "Ime 016"},
        {"1500.3", "Ime 016"},
        {"2.5", "Ime 001"},
        {"1.024", "Ime 011"},
    };
    for (const auto &c : cases) {
        const int row = m.locate(c.typed);
        ASSERT_GE(row, 0) << c.typed.toStdString();
        EXPECT_EQ(nameAt(m, row), c.name) << c.typed.toStdString();
    }
}

TEST_F(ListModelTest, AHundredThousandRowsOpenWithOnlyTheFirstPageRead)
{
    {
        Transaction tx(*store);
        TST_PAY p;
        for (int i = 1; i <= 100000; ++i) {
            p.ID = i;
            p.IME = QStringLiteral("Ime %1").arg(i, 6, 10, QChar('0'));
            p.BOD = Decimal(i);
            store->add(p);
        }
        tx.commit();
    }
    ListDef d = payList();
    d.totals.clear();
    ListModel m(d, *ctx);
    m.open();
    EXPECT_LE(m.rowCount(), 2 * ListModel::kFetchSize);
    EXPECT_TRUE(m.canFetchMore());
    EXPECT_EQ(text(m, 0, 0), "000 001");
    m.fetchMore();
    EXPECT_LE(m.rowCount(), 3 * ListModel::kFetchSize);
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 100000);
    EXPECT_EQ(text(m, 99999, 0), "100 000");
}

// A fake form: insert adds "Nova" with id 9999, change renames to "Spremenjen",
// delete removes; each answers `answer`.
struct FakeForm {
    int answer = RequestCompleted;
    QList<int> requests;
    int operator()(Context &c, int request)
    {
        requests << request;
        EXPECT_EQ(c.GlobalRequest, request);
        TST_PAY &p = c.buf<TST_PAY>();
        if (answer != RequestCompleted)
            return answer;
        switch (request) {
        case InsertRecord:
            EXPECT_EQ(p.rowId, 0) << "insert starts from a cleared row";
            p.ID = 9999;
            p.IME = "Nova";
            c.store().add(p);
            break;
        case ChangeRecord:
            p.IME = "Spremenjen";
            c.store().put(p);
            break;
        case DeleteRecord:
            c.store().remove(p);
            break;
        default:
            break;
        }
        return answer;
    }
};

TEST_F(ListModelTest, RequestsRunTheFormAndTheListFollowsTheChangedRow)
{
    fill(150);
    auto form = std::make_shared<FakeForm>();
    ListDef d = payList();
    d.form = [form](Context &c, int r) { return (*form)(c, r); };
    ListModel m(d, *ctx);
    m.open();

    // change row 120 (beyond the first page): the list re-reads and stays on it
    while (m.rowCount() <= 120)
        m.fetchMore();
    const qint64 id = m.rowId(120);
    auto out = m.run(ChangeRecord, 120);
    EXPECT_EQ(out.response, RequestCompleted);
    ASSERT_GE(out.row, 0);
    EXPECT_EQ(m.rowId(out.row), id);
    EXPECT_EQ(text(m, out.row, 0), "000 121");
    EXPECT_EQ(ctx->buf<TST_PAY>().IME, QString("Spremenjen"));
    EXPECT_EQ(m.rowCount() > out.row, true);

    // insert: the new row is shown and highlighted
    out = m.run(InsertRecord, 0);
    EXPECT_EQ(out.response, RequestCompleted);
    EXPECT_EQ(text(m, out.row, 0), "009 999");
    EXPECT_EQ(m.totalText(0), "151");

    // delete: the next row takes its place
    const QString next = text(m, 6, 0);
    out = m.run(DeleteRecord, 5);
    EXPECT_EQ(out.response, RequestCompleted);
    EXPECT_EQ(out.row, 5);
    EXPECT_EQ(text(m, 5, 0), next);
    EXPECT_EQ(store->count(TST_PAY::table()), 150);
    EXPECT_EQ(m.totalText(0), "150");

    // cancelled: nothing changes
    form->answer = RequestCancelled;
    out = m.run(DeleteRecord, 0);
    EXPECT_EQ(out.response, RequestCancelled);
    EXPECT_EQ(store->count(TST_PAY::table()), 150);
    EXPECT_EQ(form->requests, (QList<int>{ChangeRecord, InsertRecord, DeleteRecord, DeleteRecord}));
}

TEST_F(ListModelTest, AListOpenedToViewCallsNoUpdateForm)
{
    fill(3);
    auto form = std::make_shared<FakeForm>();
    ListDef d = payList();
    d.form = [form](Context &c, int r) { return (*form)(c, r); };
    ctx->GlobalRequest = ViewRecord;
    ListModel m(d, *ctx);
    m.open();
    for (int r : {InsertRecord, ChangeRecord, DeleteRecord})
        EXPECT_EQ(m.run(r, 0).response, RequestCancelled);
    EXPECT_EQ(m.run(ViewRecord, 0).response, RequestCompleted);
    EXPECT_EQ(form->requests, QList<int>{ViewRecord});
    EXPECT_EQ(store->count(TST_PAY::table()), 3);
}

TEST_F(ListModelTest, OpenedToSelectItPositionsOnTheSeedAndAnswersTheChosenRow)
{
    fill(300);
    TST_PAY &seed = ctx->buf<TST_PAY>();
    seed.IME = "Ime 212";
    ctx->GlobalRequest = SelectRecord;
    ListModel m(payList(), *ctx);
    const int row = m.open();
    EXPECT_EQ(ctx->GlobalRequest, 0);
    EXPECT_EQ(ctx->GlobalResponse, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(text(m, row, 1), "Ime 212");
    ASSERT_TRUE(m.select(row + 1));
    EXPECT_EQ(ctx->GlobalResponse, RequestCompleted);
    EXPECT_EQ(ctx->buf<TST_PAY>().ID, 213);
    EXPECT_EQ(m.closeResponse(), RequestCancelled);

    ctx->GlobalRequest = 0;
    ListModel plain(payList(), *ctx);
    plain.open();
    EXPECT_EQ(plain.closeResponse(), RequestCompleted);
}

TEST_F(ListModelTest, HeadingSortOrdersAllRowsAndClearingReturnsToTheKey)
{
    addPay(1, "C", Decimal(300), Decimal(0), "X");
    addPay(2, "A", Decimal(100), Decimal(0), "Y");
    addPay(3, "B", Decimal(300), Decimal(0), "Z");
    addPay(4, "D", Decimal(200), Decimal(0), "W");
    ListModel m(payList(), *ctx);
    m.open();
    auto ids = [&] {
        QList<int> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << text(m, r, 0).remove(' ').toInt();
        return out;
    };
    EXPECT_EQ(ids(), (QList<int>{2, 3, 1, 4}));   // key order: by name
    m.sortBy({{2, Qt::DescendingOrder}});
    EXPECT_EQ(ids(), (QList<int>{3, 1, 4, 2}));   // ties keep the key order
    m.sortBy({{2, Qt::DescendingOrder}, {0, Qt::DescendingOrder}});
    EXPECT_EQ(ids(), (QList<int>{3, 1, 4, 2}));
    m.sortBy({{2, Qt::DescendingOrder}, {0, Qt::AscendingOrder}});
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4, 2}));
    EXPECT_EQ(m.sheet().texts.first().first(), "000 001") << "SendTo takes the shown order";
    m.sortBy({});
    EXPECT_EQ(ids(), (QList<int>{2, 3, 1, 4}));
}

// Rows sharing a joined row, rows whose joined row is missing between them, more
// workers than a forming keeps at hand, and a worker renamed between two readings: every
// row shows its own worker as stored when the row was formed, in the shown rows, in the
// rows for "SendTo" and in a total summed row by row.
TEST_F(ListModelTest, EveryRowShowsItsOwnJoinedRowAsStored)
{
    store->ensureSchema({&TST_ITEM::table()});
    constexpr int kWorkers = 700, kItems = 2 * kWorkers;
    const auto workerOf = [](int item) { return item % 100 == 0 ? 99999 : (item - 1) % kWorkers + 1; };
    {
        Transaction tx(*store);
        for (int w = 1; w <= kWorkers; ++w)
            addWorker(w, QStringLiteral("Delavec %1").arg(w));
        TST_ITEM it;
        for (int i = 1; i <= kItems; ++i) {
            it.ID = i;
            it.WORKER = workerOf(i);   // every 100th item's worker is missing
            store->add(it);
        }
        tx.commit();
    }
    ListDef d = ListDef::of<TST_ITEM>("T_Items", "Postavke");
    d.joins << Join::of<TST_WORKER>(TST_WORKER::KEY_ID, {{"ID", "WORKER"}});
    d.columns << Column::of("Postavka", "TIT", "ID", Format::whole())
              << Column::of("Delavec", "TWK", "IME")
              << Column::computed("Šifra", [](Context &c) { return QVariant(int(c.buf<TST_WORKER>().ID)); },
                                  Format::whole());
    d.tabs << Tab{"Po postavki", TST_ITEM::KEY_ID, {}};
    d.totals << Total::sum("Šifre:", "TWK", "ID");   // summed row by row, joined
    qint64 idSum = 0;
    for (int i = 1; i <= kItems; ++i)
        idSum += workerOf(i) == 99999 ? 0 : workerOf(i);

    const auto expectWorkers = [&](ListModel &m) {   // worker 1 renamed
        m.fetchAll();
        ASSERT_EQ(m.rowCount(), kItems);
        const Sheet sheet = m.sheet();
        for (int r = 0; r < kItems; ++r) {
            const int w = workerOf(r + 1);
            const QString name = w == 99999 ? QString()
                                 : w == 1   ? QStringLiteral("Preimenovan")
                                            : QStringLiteral("Delavec %1").arg(w);
            const QString id = w == 99999 ? "0" : QString::number(w);
            ASSERT_EQ(text(m, r, 1), name) << "row " << r;
            ASSERT_EQ(text(m, r, 2), id) << "row " << r;
            ASSERT_EQ(sheet.texts[r][1], name) << "row " << r;
            ASSERT_EQ(sheet.texts[r][2], id) << "row " << r;
        }
        EXPECT_EQ(m.totals()[0], Decimal(idSum));
    };
    ListDef plain = d;
    plain.totals.clear();
    ListModel first(plain, *ctx);
    first.open();
    EXPECT_EQ(text(first, 0, 1), "Delavec 1");
    TST_WORKER w;
    w.ID = 1;
    ASSERT_TRUE(store->fetch(TST_WORKER::KEY_ID, w));
    w.IME = "Preimenovan";
    store->put(w);
    first.refill();
    EXPECT_EQ(text(first, 0, 1), "Preimenovan");

    ListModel m(d, *ctx);
    m.open();
    expectWorkers(m);
}

// A worker named by a code held as text cannot be joined by the list's statement (the
// text becomes a number on the way) and is looked up as the row is formed, beside a pay
// row the statement reads with each note: both show as stored, on every page, a missing
// one blank, also once the rows are sorted by a heading and sent to a sheet.
TEST_F(ListModelTest, AJoinTheStatementCannotReadIsLookedUpBesideOneItReads)
{
    store->ensureSchema({&TST_NOTE::table()});
    constexpr int kNotes = 130;
    const auto workerOf = [](int note) { return note % 10 == 0 ? 0 : (note * 7) % 40 + 1; };   // 0: "x"
    const auto payOf = [](int note) { return note % 9 == 0 ? 999 : note % 25 + 1; };          // 999: none
    {
        Transaction tx(*store);
        for (int w = 1; w <= 40; ++w)
            addWorker(w, QStringLiteral("Delavec %1").arg(w));
        for (int p = 1; p <= 25; ++p)
            addPay(p, QStringLiteral("Plača %1").arg(p), Decimal(p), Decimal(0));
        TST_NOTE n;
        for (int i = 1; i <= kNotes; ++i) {
            n.ID = i;
            n.KODA = workerOf(i) ? QString::number(workerOf(i)) : QStringLiteral("x");
            n.PAY = payOf(i);
            store->add(n);
        }
        tx.commit();
    }
    ListDef d = ListDef::of<TST_NOTE>("T_Notes", "Zapiski");
    d.joins << Join::of<TST_WORKER>(TST_WORKER::KEY_ID, {{"ID", "KODA"}})
            << Join::of<TST_PAY>(TST_PAY::KEY_ID, {{"ID", "PAY"}});
    d.columns << Column::of("Zapisek", "TNT", "ID", Format::whole()) << Column::of("Delavec", "TWK", "IME")
              << Column::of("Plača", "TPY", "IME") << Column::of("BOD", "TPY", "BOD", Format::amount());
    d.tabs << Tab{"Po zapisku", TST_NOTE::KEY_ID, {}};
    const auto expectNotes = [&](ListModel &m, const QList<int> &order) {
        ASSERT_EQ(m.rowCount(), kNotes);
        const Sheet sheet = m.sheet();
        for (int r = 0; r < kNotes; ++r) {
            const int note = order[r];
            const QStringList want{QString::number(note),
                                   workerOf(note) ? QStringLiteral("Delavec %1").arg(workerOf(note)) : QString(),
                                   payOf(note) != 999 ? QStringLiteral("Plača %1").arg(payOf(note)) : QString(),
                                   payOf(note) != 999 ? QStringLiteral("%1,00").arg(payOf(note)) : QStringLiteral("0,00")};
            for (int c = 0; c < want.size(); ++c) {
                ASSERT_EQ(text(m, r, c), want[c]) << "row " << r << ", column " << c;
                ASSERT_EQ(sheet.texts[r][c], want[c]) << "row " << r << ", column " << c;
            }
        }
    };
    ListModel m(d, *ctx);
    m.open();
    while (m.canFetchMore())
        m.fetchMore();
    QList<int> byNote;
    for (int i = 1; i <= kNotes; ++i)
        byNote << i;
    expectNotes(m, byNote);

    m.sortBy({{2, Qt::DescendingOrder}});   // by the pay row's name, the blank ones last
    QList<int> byPay = byNote;
    std::stable_sort(byPay.begin(), byPay.end(), [&](int a, int b) {
        const QString x = payOf(a) != 999 ? QStringLiteral("Plača %1").arg(payOf(a)) : QString();
        const QString y = payOf(b) != 999 ? QStringLiteral("Plača %1").arg(payOf(b)) : QString();
        return compareSlovenian(x, y) > 0;
    });
    expectNotes(m, byPay);
}

// A joined table the file lacks (made by a later version) cannot be read by the list's
// statement: the list still opens and reads every row, each shown blank as a row whose
// look-up fails.
TEST_F(ListModelTest, AListJoinedToATableTheFileLacksStillOpensItsRowsBlank)
{
    fill(3);
    ListDef d = payList();
    d.joins << Join::of<TST_NOTE>(TST_NOTE::KEY_ID, {{"ID", "ID"}});
    d.totals.clear();
    ListModel m(d, *ctx);
    EXPECT_EQ(m.open(), 0);
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.rowId(2), 3);
    for (int c = 0; c < m.columnCount(); ++c)
        EXPECT_EQ(text(m, 1, c), "") << "column " << c;
}

} // namespace
} // namespace mz::list::test
