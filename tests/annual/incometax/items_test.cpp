// Items edited by hand on the gathered fixture year: after every store or delete each
// total equals its items again, a total missing for an item is made as the gathering
// makes it, a total whose last item goes or moves goes with it, a hand total without
// items is left alone, and a duplicate item changes nothing. A total typed on its form
// takes its items' sums and goes onto a total its own item edits made, never onto
// another's.

#include "annual/incometax/gathering.h"
#include "annual/incometax/items.h"
#include "data/tables.h"
#include "fixtures/company_folder.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"

#include <gtest/gtest.h>

using namespace annual::incometax;
using fixtures::dec;

namespace {

// Runs hand edits of items and totals against a gathered year 2012 and compares the stored result
// with what the items add up to. SetUp gathers the year through the real job and adds one total
// without items; the tests then write through storeItem, deleteItem, storeTotal and deleteTotal
// and read back through item(), total() and items(). Tests with a case table open a transaction
// per case and never commit it, so no case sees another's edits. Refused writes are checked with a
// digest of the store's content taken before the call.
class ItemEdits : public fixtures::CompanyTest {
protected:
    // An ASSERT that fails in here ends SetUp, and gtest then skips the test body, so no test runs
    // on a year that was not gathered.
    void SetUp() override
    {
        fixtures::addIncomeTaxYear(*store);
        GatheringInput in;
        in.taxYear = 2012;
        in.from = QDate(2012, 1, 1);
        in.to = QDate(2012, 12, 31);
        in.slips = true;
        // Taken after addIncomeTaxYear has written its rows and before the job starts, so the
        // digest describes the year the job finds.
        in.digestAsked = yearDigest(*store, 2012);
        fixtures::RecordedJob control;
        // The lambda takes its own copy of `in`. The outcome is compared with Done because a job
        // that stopped early would leave the tests without the totals they look up.
        ASSERT_EQ(mz::runJob(
                      *store, [in](mz::Store &s, mz::JobControl &c) { return gatherIncome(s, in, c); }, control)
                      .outcome,
                  mz::JobResult::Done);
        // The gathered year has to balance before any edit; otherwise a later mismatch could not
        // be put down to the edit under test.
        ASSERT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        DOHODNINA hand; // typed by hand, no items
        hand.LETO = 2012;
        hand.ID_DELAVEC = fixtures::kWorkerMonthly;
        hand.ID_PREJEMEK = 1104;
        hand.BRUTO = dec("500.00");
        // Written straight to the store, so no item comes with it. The tests later expect an empty
        // list from totalsUnequalToItems with this total present, so a total without items does
        // not count as a mismatch there.
        store->add(hand);
    }

public: // for the edits of the case table
    // Looks an item up by its whole key: year, month, worker and code. A miss is reported with the
    // key but does not stop the test; the caller then gets a record holding the key fields alone.
    DOHODNINAPOSTAVKA item(int month, qint32 worker, qint32 code)
    {
        DOHODNINAPOSTAVKA p;
        p.LETO = 2012;
        p.MESEC = quint8(month);
        p.ID_DELAVEC = worker;
        p.ID_PREJEMEK = code;
        EXPECT_TRUE(store->fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, p))
            << month << "/" << worker << "/" << code;
        return p;
    }
    // Gives nullopt when the key has no total, so a test can ask for absence too. Callers that
    // dereference the result at once rely on the fixture or an earlier step having put that total
    // there.
    std::optional<DOHODNINA> total(qint32 worker, qint32 code)
    {
        DOHODNINA d;
        d.LETO = 2012;
        d.ID_DELAVEC = worker;
        d.ID_PREJEMEK = code;
        if (!store->fetch(DOHODNINA::K_LETODELAVECPREJEMEK, d))
            return std::nullopt;
        return d;
    }
    // Counts over all months, because one total covers every item its worker has under the code in
    // the year.
    qint64 items(qint32 worker, qint32 code)
    {
        return store->count(DOHODNINAPOSTAVKA::table(),
                            mz::Where().eq("LETO", 2012).eq("ID_DELAVEC", worker).eq("ID_PREJEMEK", code));
    }
};

TEST_F(ItemEdits, EveryEditLeavesEachTotalEqualToItsItems)
{
    const qint32 w = fixtures::kWorkerMonthly;
    // each edit, and the totals that must (not) be there after it
    const struct Case {
        const char *name;
        // Gets the fixture as an argument so that the edit can read the current item through
        // item() and write to the same store the checks look at.
        std::function<void(ItemEdits &)> edit;
        // Pairs of worker and code. An empty list asks for no check of its kind; the comparison of
        // all totals with their items runs for every case anyway.
        QList<std::pair<qint32, qint32>> there, gone;
    } cases[] = {
        {"a new item of a new month",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p;
             p.LETO = 2012;
             // The key of month 9 and code 1101 has to be free for this worker, because storing a
             // new item onto a taken key throws DuplicateKeyError.
             p.MESEC = 9;
             p.ID_DELAVEC = w;
             p.ID_PREJEMEK = 1101;
             p.BRUTO = dec("100.01");
             // A negative amount in a second column: the total has to follow each amount field
             // with its sign, not the gross alone.
             p.SINDIKATCLANARINA = dec("-3.00");
             storeItem(*t.store, p, true);
         },
         {{w, 1101}},
         {}},
        {"a changed amount",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p = t.item(6, w, 1101);
             // One cent on top of whatever was gathered, so a total that is rounded or not updated
             // shows up as unequal. The foreign tax below is set outright instead.
             p.AKONTACIJA = p.AKONTACIJA + dec("0.01");
             p.AKONTACIJATUJINA = dec("7.00");
             storeItem(*t.store, p, false);
         },
         {{w, 1101}},
         {}},
        {"an item moved to a code without a total",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p = t.item(6, w, 1101);
             // One store touches two totals: 1101 has to lose the item's amounts while 1109, which
             // has no total yet, gets one made. 1101 stays because other items remain under it.
             p.ID_PREJEMEK = 1109;
             storeItem(*t.store, p, false);
         },
         {{w, 1101}, {w, 1109}},
         {}},
        {"the last item of a total moved away",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p = t.item(7, w, 1103);
             // The move lands on month 7 of code 1101, which has to be free for the same worker or
             // it would be refused as a duplicate. It takes 1103's one item away, so 1103's total
             // has to go.
             p.ID_PREJEMEK = 1101;
             storeItem(*t.store, p, false);
         },
         {{w, 1101}},
         {{w, 1103}}},
        {"a deleted item",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p = t.item(6, w, 1101);
             deleteItem(*t.store, p);
         },
         {{w, 1101}},
         {}},
        {"the last item deleted",
         [w](ItemEdits &t) {
             DOHODNINAPOSTAVKA p = t.item(7, w, 1103);
             // The same end for 1103 as in the move above, reached by a delete, so that no other
             // total receives the amounts.
             deleteItem(*t.store, p);
         },
         {},
         {{w, 1103}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Never committed, so it ends with the loop body and takes the edit back. It has to be
        // opened before the edit.
        mz::Transaction undo(*store); // each case on the gathered year as it was
        // Two cases depend on 1103 having exactly one item. With a second one its total would
        // rightly stay, and the checks of `gone` would fail for the wrong reason.
        ASSERT_EQ(items(w, 1103), 1) << "the fixture's holiday allowance is one item";
        c.edit(*this);
        // Compares all totals, not just those the case names, so an edit that disturbs a
        // neighbouring total is caught as well.
        EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        for (const auto &[worker, code] : c.there)
            EXPECT_TRUE(total(worker, code).has_value()) << code;
        for (const auto &[worker, code] : c.gone) {
            EXPECT_FALSE(total(worker, code).has_value()) << code;
            // Looks at the items too: a total that vanished while items remained under its key
            // would otherwise pass as gone.
            EXPECT_EQ(items(worker, code), 0);
        }
        // Looked up after each edit, because a rebuild of all totals from their items would zero
        // or drop this one, which has nothing to add up.
        const std::optional<DOHODNINA> hand = total(w, 1104);
        ASSERT_TRUE(hand.has_value()) << "the hand total without items stays";
        EXPECT_EQ(hand->BRUTO, dec("500.00"));
    }
}

TEST_F(ItemEdits, AMissingTotalIsMadeAsTheGatheringMakesIt)
{
    DELAVCI worker;
    worker.ID = fixtures::kWorkerHourly;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, worker));
    // Set before the item is stored, so that the 28 found in the new total can be traced to the
    // worker's record.
    worker.ID_DAVCNAIZPOSTAVA = 28;
    store->put(worker);
    DOHODNINAPOSTAVKA p;
    p.LETO = 2012;
    p.MESEC = 3;
    p.ID_DELAVEC = fixtures::kWorkerHourly;
    // The hourly worker has no total under this code, so storing the item has to make one.
    p.ID_PREJEMEK = 1230;
    p.DATUM = QDate(2012, 3, 15);
    p.BRUTO = dec("200.00");
    p.STROSKI = dec("20.00");
    storeItem(*store, p, true);

    const std::optional<DOHODNINA> made = total(fixtures::kWorkerHourly, 1230);
    ASSERT_TRUE(made.has_value());
    // The two values come from different places: the tax number is the company's, while the office
    // in the next check is the one just put on the worker.
    EXPECT_EQ(QString(made->DAVCNASTEVILKA), QString(fixtures::kCompanyTaxNumber));
    EXPECT_EQ(made->ID_DAVCNAIZPOSTAVA, 28);
    EXPECT_EQ(made->BRUTO, dec("200.00"));
    EXPECT_EQ(made->STROSKI, dec("20.00"));
    const DOHODNINAPOSTAVKA stored = item(3, fixtures::kWorkerHourly, 1230);
    EXPECT_EQ(stored.DATUM, QDate(2012, 3, 15));
    // Total and item both have to read 200.00. Adding the new item to a row that already contained
    // it would give 400.00.
    EXPECT_EQ(stored.BRUTO, dec("200.00")) << "the item is not added to twice";
}

TEST_F(ItemEdits, ADuplicateItemChangesNothing)
{
    // Covers both refused stores below. Nothing is rolled back in this test, so the store itself
    // has to end as it began.
    const QByteArray before = fixtures::contentDigest(*store);
    DOHODNINAPOSTAVKA p = item(6, fixtures::kWorkerMonthly, 1101);
    // Row id 0 turns the fetched record into a new one whose key is still taken by the item it was
    // read from.
    p.rowId = 0;
    // Differs from the stored amount on purpose: an overwrite in place of a refusal would change
    // the digest.
    p.BRUTO = dec("1.00");
    EXPECT_THROW(storeItem(*store, p, true), mz::DuplicateKeyError);
    // a change onto another item's key
    DOHODNINAPOSTAVKA q = item(7, fixtures::kWorkerMonthly, 1103);
    q.MESEC = 6;
    // Month 6 and code 1101 are the key of the item read above. The digest also shows that the
    // refused move did not take the amounts out of 1103's total first.
    q.ID_PREJEMEK = 1101;
    EXPECT_THROW(storeItem(*store, q, false), mz::DuplicateKeyError);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

TEST_F(ItemEdits, ATotalDeletedTakesItsItemsAndNothingElse)
{
    const qint64 all = store->count(DOHODNINAPOSTAVKA::table());
    DOHODNINA d = *total(fixtures::kWorkerMonthly, 1101);
    const qint64 own = items(fixtures::kWorkerMonthly, 1101);
    // With a single item, deleting one item and deleting all of them would look the same.
    ASSERT_GT(own, 1);
    // The return value is the number of items deleted along with the total, so `own` has to be
    // counted before the call.
    EXPECT_EQ(deleteTotal(*store, d), own);
    EXPECT_FALSE(total(fixtures::kWorkerMonthly, 1101).has_value());
    EXPECT_EQ(store->count(DOHODNINAPOSTAVKA::table()), all - own);
    EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
}

TEST_F(ItemEdits, ATypedTotalTakesItsItemsSumsAndOnlyATotalItsItemsMade)
{
    const qint32 w = fixtures::kWorkerMonthly;
    // Written means the total was stored, Gone that the row being changed no longer exists, and
    // Refused that storeTotal throws DuplicateKeyError.
    enum Outcome { Written, Gone, Refused };
    struct Typed {
        DOHODNINA total;
        // Row id of the total being changed; 0 means a new one.
        qint64 own = 0;
        // Row ids of totals that came into being through item edits on the same form. storeTotal
        // may write onto these; any other total under the key makes it refuse.
        QSet<qint64> madeByItems;
    };
    auto typed = [](qint32 worker, qint32 code, const char *bruto) {
        Typed t;
        t.total.LETO = 2012;
        t.total.ID_DELAVEC = worker;
        t.total.ID_PREJEMEK = code;
        t.total.BRUTO = dec(bruto);
        return t;
    };
    // an item typed on the form under (w, 1109), which makes its total
    auto itemMadeTotal = [w](ItemEdits &t) {
        DOHODNINAPOSTAVKA p;
        p.LETO = 2012;
        p.MESEC = 9;
        p.ID_DELAVEC = w;
        p.ID_PREJEMEK = 1109;
        p.BRUTO = dec("100.00");
        storeItem(*t.store, p, true);
        // The 100.00 item is the only one under 1109, so the total made for it is 100.00 too, the
        // figure the cases below expect.
        return t.total(w, 1109)->rowId;
    };
    auto changed = [](const DOHODNINA &d) {
        Typed t;
        t.total = d;
        // The row id is kept apart from the record, so a case can change the record's key while
        // storeTotal still knows which row is being changed.
        t.own = d.rowId;
        return t;
    };
    const struct Case {
        const char *name;
        std::function<Typed(ItemEdits &)> typed;
        Outcome outcome;
        std::pair<qint32, qint32> key; // the total looked at after the write
        const char *bruto;             // its BRUTO then; null: no total there
        // Measured from the count after `typed` has run, so a total made there by an item is
        // already included. Reusing it adds 0, and merging an existing total into it gives -1.
        int totalsAdded;
    } cases[] = {
        {"a new total of a free key",
         [&](ItemEdits &) { return typed(fixtures::kWorkerHourly, 1230, "10.00"); },
         Written,
         {fixtures::kWorkerHourly, 1230},
         "10.00",
         1},
        {"a new total of a key another total holds",
         [&](ItemEdits &) { return typed(w, 1104, "7.00"); },
         Refused,
         {w, 1104},
         "500.00",
         0},
        {"a new total of a key its items made on the form",
         [&](ItemEdits &t) {
             Typed n = typed(w, 1109, "1.00");
             // The form typed 1.00 but the key's item holds 100.00: the item sum wins, and the row
             // the item made is reused, so the number of totals stays the same.
             n.madeByItems = {itemMadeTotal(t)};
             return n;
         },
         Written,
         {w, 1109},
         "100.00",
         0},
        {"a changed total with items",
         [&](ItemEdits &t) {
             Typed c = changed(*t.total(w, 1103));
             // The typed 1.00 has to give way to the items' sum. With no figure to compare, the
             // case relies on totalsUnequalToItems and on the total still being there.
             c.total.BRUTO = dec("1.00");
             return c;
         },
         Written,
         {w, 1103},
         nullptr,
         0},
        {"a changed hand total",
         [&](ItemEdits &t) {
             Typed c = changed(*t.total(w, 1104));
             // There are no items to add up here, so the typed 650.00 stands as it is.
             c.total.BRUTO = dec("650.00");
             return c;
         },
         Written,
         {w, 1104},
         "650.00",
         0},
        {"a changed total deleted meanwhile",
         [&](ItemEdits &t) {
             Typed c = changed(*t.total(w, 1104));
             // Removing a copy leaves c.total and its row id as the form had read them.
             DOHODNINA gone = c.total;
             t.store->remove(gone);
             return c;
         },
         Gone,
         {w, 1104},
         nullptr,
         0},
        {"a changed total moved onto a total its items made",
         [&](ItemEdits &t) {
             // The item comes first, so both totals exist when the count is taken: 1104 with
             // 500.00 and 1109 with 100.00. Moving 1104 onto 1109 leaves one of the two, with the
             // item's 100.00.
             const qint64 made = itemMadeTotal(t);
             Typed c = changed(*t.total(w, 1104));
             c.total.ID_PREJEMEK = 1109;
             c.madeByItems = {made};
             return c;
         },
         Written,
         {w, 1109},
         "100.00",
         -1},
        {"a changed total moved onto another's total",
         [&](ItemEdits &t) {
             Typed c = changed(*t.total(w, 1104));
             // 1103 was made by the gathering and madeByItems is empty, so the move is refused and
             // 1104 keeps its 500.00.
             c.total.ID_PREJEMEK = 1103;
             return c;
         },
         Refused,
         {w, 1104},
         "500.00",
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mz::Transaction undo(*store); // each case on the gathered year as it was
        // Runs inside the transaction but before the count and the digest, so its preparations are
        // undone with the case and are not mistaken for the work of storeTotal.
        Typed t = c.typed(*this);
        const qint64 totals = store->count(DOHODNINA::table());
        const QByteArray before = fixtures::contentDigest(*store);
        if (c.outcome == Refused) {
            EXPECT_THROW(storeTotal(*store, t.total, t.own, t.madeByItems), mz::DuplicateKeyError);
            EXPECT_EQ(fixtures::contentDigest(*store), before);
        } else {
            EXPECT_EQ(storeTotal(*store, t.total, t.own, t.madeByItems),
                      c.outcome == Gone ? TotalWrite::Gone : TotalWrite::Written);
        }
        if (c.outcome == Gone) {
            // A total deleted meanwhile must not come back: storeTotal reports Gone and writes
            // nothing.
            EXPECT_EQ(fixtures::contentDigest(*store), before);
        }
        EXPECT_EQ(store->count(DOHODNINA::table()), totals + c.totalsAdded);
        EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        const std::optional<DOHODNINA> after = total(c.key.first, c.key.second);
        if (c.bruto) {
            ASSERT_TRUE(after.has_value());
            EXPECT_EQ(after->BRUTO, dec(c.bruto));
        } else if (c.outcome == Gone) {
            EXPECT_FALSE(after.has_value());
        }
        if (c.outcome == Written) {
            ASSERT_TRUE(after.has_value());
            // storeTotal sets the row id in the caller's record. For a new total it was 0 before,
            // and for one moved onto another the form has to go on with the row that remains.
            EXPECT_EQ(t.total.rowId, after->rowId) << "the form holds the row written";
        }
    }
}

} // namespace

namespace {

// A total or an item stored by something other than the program (an import, an older
// version's folder, a hand edit) may hold in a number's column what its field cannot: a
// text, a fraction, a number wider than the field. Saving an item (which brings its total
// along) or a total with another field changed leaves such a column exactly as stored.
TEST_F(ItemEdits, ASaveLeavesWhatItDoesNotChangeAsStored)
{
    const qint32 w = fixtures::kWorkerMonthly;
    // Says which row gets the odd value and how it is saved: Item and TotalOfTheItem both go
    // through storeItem on the June item of 1101, HandTotal through storeTotal.
    enum Saved { Item, TotalOfTheItem, HandTotal };
    const struct {
        const char *name;
        Saved saved;
        const char *column;
        QVariant stored;
    } cases[] = {
        {"an item's date holding a text", Item, "DATUM", QVariant("abc")},
        {"an item's date beyond its field", Item, "DATUM", QVariant(qlonglong(1000000000000))},
        {"an item's month holding a fraction", Item, "MESEC", QVariant(6.5)},
        {"the item's total's tax office holding a text", TotalOfTheItem, "ID_DAVCNAIZPOSTAVA", QVariant("abc")},
        {"the item's total's tax office holding a fraction", TotalOfTheItem, "ID_DAVCNAIZPOSTAVA", QVariant(12.5)},
        {"a total's tax office holding a text", HandTotal, "ID_DAVCNAIZPOSTAVA", QVariant("abc")},
        {"a total's tax office beyond its field", HandTotal, "ID_DAVCNAIZPOSTAVA",
         QVariant(qlonglong(1000000000000))},
        {"a total's foreign tax holding a fraction of a cent", HandTotal, "AKONTACIJATUJINA", QVariant(7.125)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mz::Transaction undo(*store); // each case on the gathered year as it was
        // Found by key before the update, since an item whose month is turned into 6.5 can no
        // longer be looked up as month 6.
        const qint64 rowId = c.saved == Item ? item(6, w, 1101).rowId
                             : c.saved == TotalOfTheItem ? total(w, 1101)->rowId
                                                         : total(w, 1104)->rowId;
        const QString table = c.saved == Item ? "DOHODNINAPOSTAVKA" : "DOHODNINA";
        // Reads the storage class together with the value, for example text:'abc' or real:6.5, so
        // a change of type alone is noticed too.
        const auto held = [&] {
            QSqlQuery q = store->exec(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM %2 WHERE ROW_ID = ?")
                                          .arg(c.column, table),
                                      {rowId});
            return q.next() ? q.value(0).toString() : QString();
        };
        // Plain SQL gets round the record's field types. SQLite keeps a text or a fraction even in
        // an integer column when it cannot be converted without loss.
        store->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ROW_ID = ?").arg(table, c.column), {c.stored, rowId});
        const QString before = held();
        // Makes sure the odd value really arrived; a column holding 0 would let the final
        // comparison pass without proving anything.
        ASSERT_FALSE(before.startsWith("integer:0"));
        if (c.saved == HandTotal) {
            DOHODNINA hand;
            ASSERT_TRUE(store->fetchRow(hand, rowId));
            // A real change in another column, so that the row does get written while the odd one
            // must stay.
            hand.BRUTO = dec("600.00");
            ASSERT_EQ(storeTotal(*store, hand, rowId, {}), TotalWrite::Written);
            EXPECT_EQ(total(w, 1104)->BRUTO, dec("600.00"));
        } else {
            DOHODNINAPOSTAVKA p;
            // In the Item cases the row id is needed because the month may be the odd column; for
            // the total's cases rowId belongs to the total, so the item is looked up by key.
            ASSERT_TRUE(store->fetchRow(p, c.saved == Item ? rowId : item(6, w, 1101).rowId));
            // The cent changes the item and its total, so both rows are written, whichever of them
            // holds the odd value.
            p.AKONTACIJA = p.AKONTACIJA + dec("0.01");
            storeItem(*store, p, false);
            EXPECT_EQ(fixtures::totalsUnequalToItems(*store), QStringList());
        }
        EXPECT_EQ(held(), before);
    }
}

} // namespace
