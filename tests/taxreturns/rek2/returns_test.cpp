// Deleting a REK-2 return gives back exactly the records it reported, in one
// transaction with the row's deletion; and the number the next return takes.

#include "fixtures/company_folder.h"
#include "taxreturns/rek2/returns.h"

#include <QSqlQuery>

#include <map>

using taxreturns::rek2::deleteReturn;
using taxreturns::rek2::nextReturnNumber;
using taxreturns::rek2::takeReturnNumber;

namespace {

class Rek2Returns : public fixtures::CompanyTest {
protected:
    void SetUp() override { fixtures::addOtherIncomeReturns(*store); }

    REK2 row(qint32 number, quint8 kind = 0)
    {
        REK2 r;
        mz::Where w = mz::Where().eq("ID_REK2", number);
        if (kind)
            w.eq("TIPPREJEMEK", kind);
        EXPECT_TRUE(store->fetchFirst(r, w, &REK2::KEY_ID.def())) << number;
        return r;
    }
    // Record -> the number of the return that reported it.
    std::map<qint32, qint32> marks()
    {
        std::map<qint32, qint32> out;
        DRUGIPREJEMKI d;
        for (mz::Cursor c = store->read(DRUGIPREJEMKI::KEYID); c.next(d);)
            out[d.ID] = d.ID_REK2;
        return out;
    }
    QList<qint32> numbers()
    {
        QList<qint32> out;
        REK2 r;
        for (mz::Cursor c = store->read(REK2::KEY_ID); c.next(r);)
            out << r.ID_REK2;
        return out;
    }
};

TEST_F(Rek2Returns, DeleteGivesBackExactlyTheReturnsRecords)
{
    REK2 contract = row(fixtures::kRek2ContractWork);
    EXPECT_EQ(deleteReturn(*store, contract), 2);
    EXPECT_EQ(numbers(), QList<qint32>({fixtures::kRek2Rent, fixtures::kRek2Authors}));
    EXPECT_EQ(marks(), (std::map<qint32, qint32>{{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 3}, {6, 0}, {7, 0}}));

    // A return that reported nothing (added by hand) goes alone.
    REK2 empty;
    empty.ID_REK2 = 9;
    empty.TIPPREJEMEK = 4;
    store->add(empty);
    EXPECT_EQ(deleteReturn(*store, empty), 0);
    EXPECT_EQ(store->count(REK2::table(), mz::Where().eq("ID_REK2", 9)), 0);
}

TEST_F(Rek2Returns, AFailedDeleteChangesNothing)
{
    const auto before = marks();
    store->exec(QStringLiteral("CREATE TRIGGER rek2_locked BEFORE DELETE ON REK2 BEGIN SELECT RAISE(ABORT, 'zaklenjeno'); END"));
    REK2 rent = row(fixtures::kRek2Rent);
    EXPECT_THROW(deleteReturn(*store, rent), mz::StoreError);
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(numbers().size(), 3);
    EXPECT_EQ(store->transactionDepth(), 0);
}

TEST_F(Rek2Returns, ANumberIsNeverGivenTwice)
{
    // The form shows the next number before saving; showing takes nothing.
    EXPECT_EQ(nextReturnNumber(*store), 4);
    EXPECT_EQ(nextReturnNumber(*store), 4);
    EXPECT_EQ(takeReturnNumber(*store), 4);
    // Number 4 was given though no return holds it (its form was not saved, say).
    EXPECT_EQ(nextReturnNumber(*store), 5);
    // Deleting the highest return does not give its number back.
    REK2 last = row(fixtures::kRek2Authors);
    deleteReturn(*store, last);
    EXPECT_EQ(takeReturnNumber(*store), 5);
    // A record still marked with a number above every return's counts as in use.
    DRUGIPREJEMKI dru;
    dru.ID = fixtures::kOtherIncomeUnreported;
    ASSERT_TRUE(store->fetch(DRUGIPREJEMKI::KEYID, dru));
    dru.ID_REK2 = 40;
    store->put(dru);
    EXPECT_EQ(nextReturnNumber(*store), 41);
}

} // namespace
