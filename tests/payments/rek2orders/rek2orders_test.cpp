// The payment orders of a REK-2 built from the test company's other income: the
// sequence by kind with its amounts, recipients, texts and numbers; records paying
// nothing or less than nothing, or of another kind; each levy paid with the account and
// reference its return files it with; flat-rate earners' tax from its own settings row or
// refused without one; a return gone or paid meanwhile; a run
// counting every order as a job, and one cancelled midway writing nothing.

#include "fixtures/company_folder.h"
#include "payments/rek2orders/rek2orders.h"
#include "platform/core/text.h"
#include "platform/store/jobrun.h"
#include "taxreturns/rek2/build.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <string_view>

using namespace payments;
using namespace payments::rek2orders;
using fixtures::dec;

namespace {

// Differs from the return's payment date (10 July) and from the run's day (18 July), so an order
// dated 20 July can have taken its date from the input alone.
const QDate kPaid(2012, 7, 20);

// Leaves earlierOrders at its default, which stands for a clerk told of no earlier orders. A
// second run for the same return with this input therefore ends as PreparedMeanwhile; a test that
// wants a replacement has to set the count itself.
Rek2OrderInput input(qint32 number)
{
    Rek2OrderInput in;
    in.number = number;
    in.paymentDate = kPaid;
    in.today = QDate(2012, 7, 18);
    in.user = QStringLiteral("Referent");
    in.company = fixtures::kCompany;
    return in;
}

// Reads the settings row as it stands when called, after a case's tweak. The spaces come out
// because the caller strips them from the order's account too, so grouping makes no difference to
// the comparison.
QString account(mz::Store &store, qint32 settingsRow)
{
    VIRMANINASTAVITEV v;
    v.ID = settingsRow;
    store.fetch(VIRMANINASTAVITEV::KEY_ID, v);
    return QString(v.TRANSRACUN).remove(QLatin1Char(' '));
}

// The worker's number is the index, so it must lie between 0 and 6. Entries 0 and 5 are empty
// placeholders that keep the other accounts at their workers' numbers.
QString workerAccount(qint32 worker)
{
    static const char *const accounts[] = {"", "SI56020100000000160", "SI56020100000000257", "SI56020100000000354",
                                           "SI56020100000000451", "", "SI56020100000000645"};
    return QString::fromLatin1(accounts[worker]);
}

// Builds the kind's return from the fixture's records; its number.
qint32 buildReturn(mz::Store &store, quint8 kind)
{
    taxreturns::rek2::Rek2BuildInput in;
    in.kind = kind;
    in.year = 2012;
    in.month = 6;
    in.paymentDate = QDate(2012, 7, 10);
    // The health levy grows from this amount: three times 4.27 is the 12.81 expected of the "ZZ
    // prispevek" order in the contract work case. Changing it here changes that expectation.
    in.rates.contractHealthAmount = dec("4.27");
    mz::Transaction tx(store);
    const qint32 number = taxreturns::rek2::buildRek2(store, in).number;
    tx.commit();
    return number;
}

// Commits whatever the outcome, so nothing is rolled back after a refusal. The tests that compare
// digests afterwards thus show that prepareRek2Orders itself wrote nothing.
Rek2OrderResult prepare(mz::Context &ctx, const Rek2OrderInput &in)
{
    mz::Transaction tx(ctx.store());
    const Rek2OrderResult r = prepareRek2Orders(ctx, in);
    tx.commit();
    return r;
}

// One expected order. A levy names its settingsRow and leaves worker at 0; a payment has
// settingsRow 0 and names the worker, which also switches on the checks of its purpose texts and
// codes. A levy without filedOn is not compared with the return.
struct Order {
    qint32 number;
    const char *description, *recipient, *amount, *comment;
    qint32 settingsRow;   // the payee's account: a settings row, or 0 for the worker's
    qint32 worker;
    const char *filedOn = nullptr;   // the return's line that files its account and reference
};

// The two lists together show how numbers are used. A number missing from both, such as 2 in the
// profit payout case, was taken by a negative payment, which is neither stored nor reported as
// refused.
struct Case {
    const char *name;
    quint8 kind;
    const char *tweak;          // SQL run after the build ("?" the return's number), or ""
    bool withRow14;             // the flat-rate earners' tax row is kept
    QList<Order> stored;
    QList<qint32> refused;      // numbers used by orders refused for their account
};

// Numbers start at 1 in each case. A record with zero net takes no number, so contract work runs 1
// to 6 unbroken, while a negative payment or a refused levy leaves a gap. A payment's text need
// not carry the return's month: one contract in the June return reads 2012-05.
const Case kCases[] = {
    {"rent: the advance from row 6, then the two tenants", 1, "", false,
     {{1, "Akontacija dohodnine", "Davčna uprava RS", "200.00", "Dohodnina 2012-06", 6, 0, "205R"},
      {2, "Najemnina 2012-06", "Novak Janez", "850.00", "Najemnina 2012-06", 0, 1},
      {3, "Najemnina 2012-06", "Kovač Marija", "283.33", "Najemnina 2012-06", 0, 2}},
     {}},
    {"author's fees: the advance from row 7, one author paid twice", 2, "", false,
     {{1, "Akontacija dohodnine", "Davčna uprava RS", "450.11", "Dohodnina 2012-06", 7, 0, "205R"},
      {2, "AH 2012-06", "Horvat Peter", "620.00", "AH 2012-06", 0, 3},
      {3, "AH 2012-06", "Horvat Peter", "155.39", "AH 2012-06", 0, 3},
      {4, "AH 2012-06", "Müller Hans", "775.00", "AH 2012-06", 0, 6}},
     {}},
    {"contract work: four levies and two payments (one pays nothing, one is of another kind)", 3,
     "UPDATE DRUGIPREJEMKI SET NETO = 0 WHERE ID = 132; UPDATE DRUGIPREJEMKI SET ID_REK2 = ? WHERE ID = 151", false,
     {{1, "Akontacija dohodnine", "Davčna uprava RS", "405.00", "Dohodnina 2012-06", 8, 0, "205R"},
      {2, "Posebni davek", "Davčna uprava RS", "450.00", "Davek 2012-06", 9, 0},
      {3, "PIZ prispevek", "Davčna uprava RS", "108.00", "PIZ prispevek 2012-06", 10, 0, "221R"},
      {4, "ZZ prispevek", "Davčna uprava RS", "12.81", "ZZ prispevek 2012-06", 11, 0, "222R"},
      {5, "Podjemna 2012-06", "Novak Janez", "387.50", "Podjemna 2012-06", 0, 1},
      {6, "Podjemna 2012-05", "Zupan Ana", "77.50", "Podjemna 2012-05", 0, 4}},
     {}},
    {"profit payouts: the dividend tax from row 13, no advance; a negative payment uses a number", 4,
     "UPDATE DRUGIPREJEMKI SET NETO = -500 WHERE ID = 141", false,
     {{1, "Posebni davek", "Davčna uprava RS", "500.00", "Davek 2012-06", 13, 0, "205R"},
      {3, "Dobiček 2012-06", "Müller Hans", "400.00", "Dobiček 2012-06", 0, 6}},
     {}},
    {"flat-rate earners whose row 14 is gone since the return: the advance is refused and listed", 6,
     "DELETE FROM VIRMANINASTAVITEV WHERE ID = 14", true,
     {{2, "Normiranci 2012-06", "Horvat Peter", "2775.00", "Normiranci 2012-06", 0, 3}},
     {1}},
    {"flat-rate earners with row 14", 6, "", true,
     {{1, "Akontacija dohodnine", "Davčna uprava RS", "225.00", "Dohodnina 2012-06", 14, 0, "205R"},
      {2, "Normiranci 2012-06", "Horvat Peter", "2775.00", "Normiranci 2012-06", 0, 3}},
     {}},
};

// Runs every case through the same path: settings, build, tweak, prepare, compare. The ASSERT
// checks leave the whole test when they fail, so later cases are then not run; the EXPECT checks
// let the loop go on.
TEST(Rek2Orders, EachKindPaysItsLeviesThenItsRecordsInOrder)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // A new company for each case keeps the tweaks and deleted settings of one from reaching
        // the next, and lets the numbering begin at 1 again.
        fixtures::CompanyFolder company;
        mz::Store &store = *company.store;
        fixtures::addOtherIncome(store);
        // The row has to exist before the build, also in the case that deletes it afterwards: that
        // case is about a setting lost between building the return and paying it.
        if (c.withRow14)
            store.exec(QStringLiteral("INSERT INTO VIRMANINASTAVITEV (ID, TRANSRACUN, NAZIV, UPNMODEL, UPNSKLIC, "
                                      "KODANAMENA, KATEGORIJANAMENA, NAMEN) SELECT 14, TRANSRACUN, "
                                      "NAZIV, UPNMODEL, '42013', KODANAMENA, KATEGORIJANAMENA, "
                                      "'Akontacija dohodnine normirancev' FROM VIRMANINASTAVITEV WHERE ID = 8"));
        // The short block, which only the disability quota's order reads, says otherwise.
        store.exec(QStringLiteral("UPDATE VIRMANINASTAVITEV SET MODELSKLICA = '11', SKLIC = '77' || SKLIC"));
        const qint32 number = buildReturn(store, c.kind);
        ASSERT_GT(number, 0);
        // Read before the tweak runs, so the lines compared below are those the build filed.
        REK2 filed;
        filed.ID_REK2 = number;
        ASSERT_TRUE(store.fetch(REK2::KEY_ID, filed));
        // The tweak is cut at each semicolon, so no SQL literal in it may contain one. The number
        // is bound just to statements with a placeholder: of the two for contract work, the first
        // gets an empty list and the second gets the number. A statement can hold one placeholder
        // at most.
        for (const QString &sql : QString::fromLatin1(c.tweak).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            store.exec(sql.trimmed(), sql.contains(QLatin1Char('?')) ? QVariantList{number} : QVariantList{});

        const Rek2OrderResult result = prepare(*company.ctx, input(number));
        ASSERT_EQ(result.outcome, Rek2OrderResult::Done);
        EXPECT_EQ(result.totals.stored, c.stored.size());
        QList<qint32> refused;
        for (const RefusedOrder &r : result.totals.refused)
            refused << r.number;
        EXPECT_EQ(refused, c.refused);

        const QList<NALOGI> stored = fixtures::storedOrders(store);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // stored orders' positions.
        ASSERT_EQ(stored.size(), c.stored.size());
        mz::Decimal total;
        for (int i = 0; i < stored.size(); ++i) {
            const NALOGI &n = stored[i];
            const Order &e = c.stored[i];
            SCOPED_TRACE(e.description);
            EXPECT_EQ(n.STEVILKA, e.number);
            EXPECT_EQ(QString(n.OPIS), QString::fromUtf8(e.description));
            EXPECT_EQ(QString(n.PREJEMNIKNAZIV), QString::fromUtf8(e.recipient));
            EXPECT_EQ(mz::Decimal(n.ZNESEK), dec(e.amount));
            EXPECT_EQ(QString(n.KOMENTAR), QString::fromUtf8(e.comment));
            EXPECT_EQ(QString(n.PREJEMNIKRACUN).remove(QLatin1Char(' ')),
                      e.settingsRow ? account(store, e.settingsRow) : workerAccount(e.worker));
            EXPECT_EQ(n.DATUMPLACILA, kPaid);
            EXPECT_EQ(n.IZVOR, quint8(SourceKind::Rek2));
            EXPECT_EQ(n.IZVORID, number);
            // The text is compared through string_view because == on two char pointers would
            // compare addresses. Whatever is neither 205R nor 221R is checked against 222R, so an
            // order filed on a further line needs its own branch here.
            if (e.filedOn) {
                // One levy, one account and reference: the return's line names the order's.
                const QString line = std::string_view(e.filedOn) == "205R"   ? QString(filed.REK2_205R)
                                     : std::string_view(e.filedOn) == "221R" ? QString(filed.REK2_221R)
                                                                             : QString(filed.REK2_222R);
                EXPECT_EQ(mz::rightTrimmed(line), QStringLiteral("%1 %2 %3").arg(mz::rightTrimmed(n.PREJEMNIKRACUN),
                                                                                 mz::rightTrimmed(n.PREJEMNIKMODEL),
                                                                                 mz::rightTrimmed(n.PREJEMNIKSKLIC)));
            }
            if (!e.settingsRow) {
                EXPECT_EQ(QString(n.NAMEN), QString::fromUtf8(e.comment));
                EXPECT_EQ(QString(n.KODANAMENA), "OTHR");
                EXPECT_EQ(QString(n.KATEGORIJANAMENA), "OTHR");
            }
            // Adds up what was really stored, so refused and negative orders must stay out of the
            // reported total. For rent that is 200.00 + 850.00 + 283.33 = 1333.33.
            total += n.ZNESEK;
        }
        EXPECT_EQ(result.totals.total, total);
    }
}

// The income is added in the constructor, which GoogleTest runs anew for each test, so every test
// begins without orders or changes left by another.
class Rek2OrdersRun : public fixtures::CompanyTest {
protected:
    Rek2OrdersRun() { fixtures::addOtherIncome(*store); }
};

// Goes through the outcomes in order, each step resting on the rows the one before left: unknown
// numbers, a first run, a repeat with an outdated count, and a repeat with the right count.
TEST_F(Rek2OrdersRun, AReturnGoneOrPaidMeanwhileWritesNothing)
{
    const qint32 number = buildReturn(*store, 1);
    // Taken after the build, so the digest already includes the return and a difference can come
    // only from the prepare calls.
    const QByteArray before = fixtures::contentDigest(*store);
    EXPECT_EQ(prepare(*ctx, input(99)).outcome, Rek2OrderResult::NoReturn);
    EXPECT_EQ(prepare(*ctx, input(0)).outcome, Rek2OrderResult::NoReturn);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    // The clerk was told of no earlier orders, but another user prepared them since.
    ASSERT_EQ(prepare(*ctx, input(number)).totals.stored, 3);
    const EarlierOrders earlier = earlierOrders(*store, rek2Source(number));
    EXPECT_EQ(earlier.count, 3);
    const QByteArray paid = fixtures::contentDigest(*store);
    EXPECT_EQ(prepare(*ctx, input(number)).outcome, Rek2OrderResult::PreparedMeanwhile);
    EXPECT_EQ(fixtures::contentDigest(*store), paid);

    // Told of them and answering Yes, the clerk gets a new set in their place, numbered
    // on; another return's orders stay.
    const qint32 other = buildReturn(*store, 2);
    const qint64 otherOrders = prepare(*ctx, input(other)).totals.stored;
    ASSERT_GT(otherOrders, 0);
    Rek2OrderInput again = input(number);
    // The count must match the orders now stored for this return; with the default left in place,
    // the same call was turned away above.
    again.earlierOrders = earlier.count;
    const Rek2OrderResult second = prepare(*ctx, again);
    EXPECT_EQ(second.totals.stored, 3);
    EXPECT_EQ(second.replaced, 3);
    // Still 3 and not 6: the old set was deleted, not added to.
    EXPECT_EQ(earlierOrders(*store, rek2Source(number)).count, 3);
    EXPECT_EQ(earlierOrders(*store, rek2Source(other)).count, otherOrders);
    // Replaced numbers are not used again. If the other return gives four orders, the first set
    // has 1 to 3, the other 4 to 7 and the new set 8 to 10, so the last is 10.
    EXPECT_EQ(fixtures::storedOrders(*store).last().STEVILKA, 3 + otherOrders + 3);
    EXPECT_TRUE(rek2DoneText(second.totals, second.replaced)
                    .startsWith(QStringLiteral("Priprava virmanov je končana!|Prej pripravljeni nalogi (3) so "
                                               "nadomeščeni z novimi.|")));
}

TEST_F(Rek2OrdersRun, AsAJobItCountsEveryOrderAndACancelWritesNothing)
{
    const qint32 number = buildReturn(*store, 3);   // contract work: four levies, then its records
    // Zero net is left out because such a record gives no order and so no step; the kind is part
    // of the filter because records of another kind are passed over too.
    const qint64 records = store->count(DRUGIPREJEMKI::table(),
                                        mz::Where().eq("ID_REK2", number).eq("TIPPREJEMEK", 3).ne("NETO", 0));
    ASSERT_GT(records, 0);
    // Asks for a cancel once the run has reported `cancelAt` orders (0: never).
    struct Control : mz::JobControl {
        // Starting at -1, lastTotal shows whether any progress was reported, as no real total is
        // negative.
        qint64 cancelAt = 0, lastTotal = -1;
        void shown(qint64 done, qint64 total, const QString &) override
        {
            lastTotal = total;
            if (done == cancelAt)
                requestCancel();
        }
    };
    // Works on the store that runJob hands in, not on the fixture's, and opens no transaction
    // itself, unlike prepare(). Undoing a cancelled run is therefore left to runJob.
    const auto job = [number](mz::Store &s, mz::JobControl &c) {
        mz::Context ctx(s);
        return prepareRek2Orders(ctx, input(number), c);
    };

    const QByteArray before = fixtures::contentDigest(*store);
    Control cancelled;
    cancelled.cancelAt = 2;
    EXPECT_EQ(mz::runJob(*store, job, cancelled).outcome, mz::JobResult::Cancelled);
    // The count stays at 2, so the run stopped at the order where the cancel was asked for and did
    // not go on to the end.
    EXPECT_EQ(cancelled.done(), 2);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    // A second control is needed because the first one already carries the cancel request.
    Control whole;
    const mz::JobResult r = mz::runJob(*store, job, whole);
    ASSERT_EQ(r.outcome, mz::JobResult::Done);
    // The total covers levies and payments together: with three paying records it would be 4 + 3 =
    // 7.
    EXPECT_EQ(whole.lastTotal, 4 + records);
    EXPECT_EQ(whole.done(), 4 + records);
    EXPECT_EQ(r.valueAs<Rek2OrderResult>()->totals.stored, qint64(fixtures::storedOrders(*store).size()));
}

// The text has the month first, the result the year first: "06.2012" gives (2012, 6). Blanks
// around it and a one-digit month are accepted; an empty text, month 13 or a year-first text gives
// (0, 0) as the mark of no period.
TEST(Rek2OrdersPeriod, LineElevenGivesTheLeviesPeriod)
{
    const struct { const char *text; qint32 year, month; } cases[] = {
        {"06.2012", 2012, 6}, {"12.2011", 2011, 12}, {" 3.2012 ", 2012, 3}, {"", 0, 0}, {"13.2012", 0, 0},
        {"2012-06", 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rek2Period(QString::fromLatin1(c.text)), std::make_pair(c.year, c.month)) << c.text;
}

} // namespace
