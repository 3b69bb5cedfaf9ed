// The transfer of the prepared posting amounts as one journal voucher: the voucher's
// lines from posting lines and split rows written for each case, the numbers of
// vouchers, documents and lines, the checks against the last preparation made again in
// the transaction, a failure half-way rolled back whole, two connections at once; then
// the fixture's June prepared from its real pay-slip run, read back field by field.

#include "common/journalnumbers.h"
#include "fixtures/company_folder.h"
#include "june_slips.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "platform/core/daycount.h"
#include "platform/store/jobrun.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace ledger;
using fixtures::dec;
using mz::Decimal;

namespace {

// Each case writes posting lines into a store, runs writeVoucher as a job and reads the ledger
// tables back to compare them with the expected text, sums and numbers. The Transfer fixture
// records a preparation when it is built, because a transfer is accepted only for the period
// prepared last. One preparation gives one voucher unless the input names the voucher being
// repeated, so cases that write several vouchers either record a new preparation first or set that
// field. Refusals and failures are checked by comparing a digest of the store's content before and
// after.
constexpr data::Period kJune{2012, 6};
// Hour, minute and second are all non-zero, so a time stored without one of them shows up in the
// record of the transfer.
const QDateTime kWhen{QDate(2012, 7, 6), QTime(9, 15, 30)};

// The posting, receipt and document dates differ from one another and from the day of kWhen, so a
// date written into the wrong column is caught. The posting date lies in July and the document
// date in June, which separates the header's month 7 from the lines' month 6. The field repeating
// keeps its default, so a second transfer of the same preparation with this input is refused.
TransferInput input(data::Period period = kJune)
{
    TransferInput in;
    in.period = period;
    in.postingDate = QDate(2012, 7, 5);
    in.receiptDate = QDate(2012, 7, 3);
    in.documentDate = QDate(2012, 6, 30);
    in.symbol = "PL";
    in.description = "Plače junij";
    in.mark = "OBR-06/2012";
    in.user = "Ana";
    in.when = kWhen;
    return in;
}

// Runs writeVoucher through runJob. A refusal by the transfer is still a job that is Done, so
// callers must look at the outcome in the result; only a failed job trips the expectation here.
TransferResult transfer(mz::Store &store, const TransferInput &in)
{
    mz::JobControl control;
    const mz::JobResult r = mz::runJob(store, [&](mz::Store &s, mz::JobControl &c) { return writeVoucher(s, c, in); },
                                       control);
    EXPECT_EQ(r.outcome, mz::JobResult::Done) << r.error.toStdString();
    // A failed job carries no value, so the pointer can be null; the caller then gets a default
    // result and the test goes on.
    const TransferResult *out = r.valueAs<TransferResult>();
    return out ? *out : TransferResult{};
}

// A voucher's lines as "account debit credit place", in id order.
QStringList voucherLines(mz::Store &store, qint32 voucher)
{
    // Reads the whole table in key order and filters by voucher, so the expected lists also pin
    // the order in which the lines got their ids. Amounts are given two decimals to make the text
    // comparable: 850 reads as 850.00.
    QStringList out;
    TEMELNICAPOSTAVKA p;
    for (mz::Cursor c = store.read(TEMELNICAPOSTAVKA::KEY_ID); c.next(p);)
        if (p.TEMELNICA == voucher)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(QString(p.KONTO), Decimal(p.DEBET).toString(2), Decimal(p.KREDIT).toString(2))
                       .arg(p.SIFRAMESTA);
    return out;
}

// Fetches by voucher number. When there is no such voucher the expectation fails without stopping
// the test, and the record returned holds little more than the number asked for.
TEMELNICA header(mz::Store &store, qint32 voucher)
{
    TEMELNICA h;
    h.TEMELNICA_ = voucher;
    EXPECT_TRUE(store.fetch(TEMELNICA::KEY_TEMELNICA, h)) << voucher;
    return h;
}

// Posting lines and split rows written for the case, after a recorded preparation of June.
class Transfer : public fixtures::CompanyTest {
public:
    // Every test of this fixture therefore starts with a preparation of June already recorded,
    // with id 1.
    Transfer() { prepared(kJune); }
    // Adds a preparation with the highest id, which makes it the last one. A voucher written from
    // an earlier preparation then no longer stands in the way of a new transfer.
    void prepared(data::Period p)
    {
        // COALESCE covers the empty table, where MAX gives NULL: the first id is 0 + 1 = 1.
        QSqlQuery q = store->exec("SELECT COALESCE(MAX(ID), 0) + 1 FROM PLACAKNJIZENJEPRIPRAVA");
        q.next();
        PLACAKNJIZENJEPRIPRAVA r;
        r.ID = q.value(0).toInt();
        // Ends the query before the insert that follows on the same connection.
        q.finish();
        r.LETO = p.year;
        r.MESEC = p.storedMonth();
        r.TIP = RegularPay;
        store->add(r);
    }
    // Amounts come as text and are parsed as decimals. With split set, the voucher lines come from
    // the rows of the same type and code, not from this line's own amounts.
    void line(int type, const char *code, const char *account, const char *debit, const char *credit,
              bool split = false)
    {
        PLACAKNJIZENJE l;
        l.TIP = quint8(type);
        l.KODA = code;
        l.KONTO = account;
        // The side follows from the debit alone: "0" gives Credit, anything else Debit. A line of
        // 60.00 on both sides is therefore marked Debit, and one of zero amounts Credit.
        l.DEBET_KREDIT = Decimal::parse(debit).isZero() ? Credit : Debit;
        l.DEBET = dec(debit);
        l.KREDIT = dec(credit);
        l.SM = split ? 1 : 0;
        store->add(l);
    }
    // Type and code together tie the row to its posting line; there is no other link, so a row may
    // be added without a line that owns it.
    void row(int type, const char *code, qint16 place, const char *amount)
    {
        PLACAKNJIZENJESM r;
        r.TIP = quint8(type);
        r.KODA = code;
        r.SIFRAMESTA = place;
        r.ZNESEK = dec(amount);
        store->add(r);
    }
    // Empties only the posting lines and split rows. Preparations, vouchers and number series
    // stay, so voucher numbers keep rising from case to case.
    void clearLines()
    {
        store->removeWhere(PLACAKNJIZENJE::table(), {});
        store->removeWhere(PLACAKNJIZENJESM::table(), {});
    }
};

TEST_F(Transfer, EachPostingLineOrSplitRowBecomesAVoucherLine)
{
    const struct {
        const char *what;
        std::function<void(Transfer &)> setUp;
        QStringList lines;
        // These are sums over the voucher lines written, which can differ from the posting lines:
        // rows of 500.00 and 300.00 give 800.00 although the split line says 850.00.
        const char *debit, *credit;   // the header's sums
    } cases[] = {
        {"an unsplit line on cost place 0", [](Transfer &t) { t.line(1, "110", "4700", "850.00", "0"); },
         {"4700 850.00 0.00 0"}, "850.00", "0.00"},
        {"a split line, one line per row by cost place, the header on the lines written",
         [](Transfer &t) {
             // The row of place 7 is added before that of place 3, so the expected order can only
             // come from sorting by cost place.
             t.line(1, "110", "4700", "850.00", "0", true);
             t.row(1, "110", 7, "300.00");
             t.row(1, "110", 3, "500.00");
         },
         {"4700 500.00 0.00 3", "4700 300.00 0.00 7"}, "800.00", "0.00"},
        {"a split line of zero amounts gives nothing, its rows nonetheless",
         [](Transfer &t) {
             // The posting line's own amounts decide whether its rows are looked at: both are
             // zero, so the row of 500.00 gives no voucher line.
             t.line(1, "110", "4700", "0", "0", true);
             t.row(1, "110", 3, "500.00");
         },
         {}, "0.00", "0.00"},
        {"a line of zero amounts gives nothing, a credit a line with debit 0",
         [](Transfer &t) {
             t.line(1, "111", "4710", "0", "0");
             t.line(1, "360", "2500", "0", "700.00");
         },
         {"2500 0.00 700.00 0"}, "0.00", "700.00"},
        {"a split credit line, and one with both sides: the row's amount on each",
         [](Transfer &t) {
             // The row of 0 for place 6 gives no line. The credit sum is 230.00 + 60.00 = 290.00,
             // while the debit sum takes only the 60.00 of the line with both sides.
             t.line(1, "410", "2600", "0", "230.00", true);
             t.row(1, "410", 5, "230.00");
             t.row(1, "410", 6, "0");
             t.line(1, "781", "4800", "60.00", "60.00", true);
             t.row(1, "781", 5, "60.00");
         },
         {"2600 0.00 230.00 5", "4800 60.00 60.00 5"}, "60.00", "290.00"},
        {"rows of another line or type are not this line's",
         [](Transfer &t) {
             // The first stray row differs only in code and the second only in type, so matching
             // on one of the two alone would add 1.00 or 2.00 to the voucher.
             t.line(1, "110", "4700", "850.00", "0", true);
             t.row(1, "111", 3, "1.00");
             t.row(2, "110", 3, "2.00");
             t.row(1, "110", 3, "850.00");
         },
         {"4700 850.00 0.00 3"}, "850.00", "0.00"},
        {"type 1 before type 2, within a type in the order added",
         [](Transfer &t) {
             // Added as types 2, 1, 1, 3 and expected as 1, 1, 2, 3, with account 2500 still ahead
             // of 4700 because it was added first. The debits are 700.00 + 100.00 + 5.00 = 805.00.
             t.line(2, "110", "4701", "100.00", "0");
             t.line(1, "360", "2500", "0", "700.00");
             t.line(1, "110", "4700", "700.00", "0");
             t.line(3, "110", "4702", "5.00", "0");
         },
         {"2500 0.00 700.00 0", "4700 700.00 0.00 0", "4701 100.00 0.00 0", "4702 5.00 0.00 0"}, "805.00",
         "700.00"},
        {"no lines: a header of zero sums", [](Transfer &) {}, {}, "0.00", "0.00"},
    };
    // All cases share one store, so each looks only at the voucher number its own transfer
    // returned.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearLines();
        c.setUp(*this);
        const TransferResult r = transfer(*store, input());
        ASSERT_EQ(r.outcome, TransferResult::Written) << r.refusal.toStdString();
        EXPECT_EQ(voucherLines(*store, r.voucher), c.lines);
        EXPECT_EQ(r.lines, c.lines.size());
        const TEMELNICA h = header(*store, r.voucher);
        EXPECT_EQ(Decimal(h.DEBET), dec(c.debit));
        EXPECT_EQ(Decimal(h.KREDIT), dec(c.credit));
        // The preparation is written again for the next case.
        prepared(kJune);
    }
}

TEST_F(Transfer, NumbersOfVouchersDocumentsAndLinesNeverRepeat)
{
    line(1, "110", "4700", "850.00", "0");
    line(1, "360", "2500", "0", "850.00");
    // Asking for the next number does not use it up: the voucher written below still gets 1.
    EXPECT_EQ(common::nextVoucherNumber(*store), 1);
    EXPECT_EQ(common::S_TEMELNICAPOSTAVKA_ID(*store), 1);
    const TransferResult first = transfer(*store, input());
    EXPECT_EQ(first.voucher, 1);
    EXPECT_EQ(header(*store, 1).STEVILKADOKUMENTA, 1);

    // The ledger's own vouchers: numbers up to 41, document 41 of the symbol, line 90.
    TEMELNICA ledgers;
    // Leaves a gap after voucher 1, so that the next number must follow the highest one stored and
    // not the count of vouchers.
    ledgers.TEMELNICA_ = 41;
    ledgers.SIFRASIMBOL = "PL";
    ledgers.STEVILKADOKUMENTA = 41;
    store->add(ledgers);
    TEMELNICAPOSTAVKA ledgersLine;
    ledgersLine.ID = 90;
    ledgersLine.TEMELNICA = 41;
    store->add(ledgersLine);
    prepared(kJune);
    const TransferResult second = transfer(*store, input());
    // Voucher and document both continue after 41, although the transfers themselves have so far
    // given only number 1 for this symbol. The lines likewise continue after id 90.
    EXPECT_EQ(second.voucher, 42);
    EXPECT_EQ(header(*store, 42).STEVILKADOKUMENTA, 42);
    QSqlQuery ids = store->exec("SELECT ID FROM TEMELNICAPOSTAVKA WHERE TEMELNICA = 42 ORDER BY ID");
    QList<int> got;
    while (ids.next())
        got << ids.value(0).toInt();
    EXPECT_EQ(got, (QList<int>{91, 92}));

    // A series per symbol (as stored: five characters, no trailing blanks); a number
    // given once is not given again after its voucher is gone.
    prepared(kJune);
    TransferInput other = input();
    // Six characters are cut to the five stored, so this opens the series TEMPL, whose first
    // document is 1 whatever PL has reached. The voucher number is common to all symbols and goes
    // on to 43.
    other.symbol = "TEMPLx";
    EXPECT_EQ(header(*store, transfer(*store, other).voucher).STEVILKADOKUMENTA, 1);
    EXPECT_EQ(header(*store, 43).SIFRASIMBOL, QString("TEMPL"));
    store->exec("DELETE FROM TEMELNICA WHERE TEMELNICA = 42");
    prepared(kJune);
    // Without its trailing blanks this is the same symbol as before, so the series goes on with 2
    // instead of starting again.
    other.symbol = "TEMPL  ";
    EXPECT_EQ(header(*store, transfer(*store, other).voucher).STEVILKADOKUMENTA, 2);
    prepared(kJune);
    // With voucher 42 deleted, the highest PL document left in the table is 41. Getting 43 and not
    // 42 shows that the last number given is remembered apart from the vouchers.
    EXPECT_EQ(header(*store, transfer(*store, input()).voucher).STEVILKADOKUMENTA, 43);
}

TEST_F(Transfer, OnlyTheLastPreparationAndOnceUnlessAskedAgain)
{
    line(1, "110", "4700", "850.00", "0");
    // Another period than the one prepared: named, nothing written.
    const QString refusal = transferRefusal(*store, {2012, 7});
    EXPECT_TRUE(refusal.contains("6/2012")) << refusal.toStdString();
    EXPECT_TRUE(transferRefusal(*store, kJune).isEmpty());
    // The digest covers the store's content, so a header, a line, a record or a number series left
    // behind by a refused transfer would change it.
    const QByteArray before = fixtures::contentDigest(*store);
    TransferResult r = transfer(*store, input({2012, 7}));
    EXPECT_EQ(r.outcome, TransferResult::Refused);
    // The transfer refuses with the same words that transferRefusal gave when asked beforehand.
    EXPECT_EQ(r.refusal, refusal);
    EXPECT_EQ(fixtures::contentDigest(*store), before);

    // Written once; the record names the preparation, the period and who.
    EXPECT_EQ(voucherOfLastPreparation(*store), 0);
    // Zero just above means that the last preparation has no voucher yet, and the input, which
    // names none, is accepted.
    r = transfer(*store, input());
    ASSERT_EQ(r.outcome, TransferResult::Written);
    EXPECT_EQ(voucherOfLastPreparation(*store), 1);
    EXPECT_TRUE(repeatQuestion(1).contains("1"));
    PLACAKNJIZENJEPRENOS record;
    // Only one transfer has been recorded so far, so the first record by id is the one just
    // written.
    ASSERT_TRUE(store->fetchFirst(record, {}, &PLACAKNJIZENJEPRENOS::KEY_ID.def()));
    EXPECT_EQ(record.PRIPRAVA, 1);
    EXPECT_EQ(record.LETO, 2012);
    EXPECT_EQ(record.MESEC, 6);
    EXPECT_EQ(record.TIP, 1);
    EXPECT_EQ(record.TEMELNICA, 1);
    EXPECT_EQ(QString(record.UPORABNIK), QString("Ana"));
    EXPECT_EQ(record.DATUM, kWhen.date());
    // The time is stored as seconds since midnight: 32400 + 900 + 30 = 33330 for 9:15:30.
    EXPECT_EQ(record.CAS, 9 * 3600 + 15 * 60 + 30);

    // Again without the clerk's yes (another user got there first): nothing written.
    const QByteArray once = fixtures::contentDigest(*store);
    r = transfer(*store, input());
    EXPECT_EQ(r.outcome, TransferResult::Refused);
    EXPECT_TRUE(r.refusal.contains("1")) << r.refusal.toStdString();
    EXPECT_EQ(fixtures::contentDigest(*store), once);
    // With it: the next number, recorded too.
    TransferInput again = input();
    // The yes holds for one named voucher, the one last written from this preparation, and not for
    // repeating in general.
    again.repeating = 1;
    r = transfer(*store, again);
    ASSERT_EQ(r.outcome, TransferResult::Written);
    EXPECT_EQ(r.voucher, 2);
    EXPECT_EQ(voucherOfLastPreparation(*store), 2);
    EXPECT_EQ(store->count(PLACAKNJIZENJEPRENOS::table()), 2);
    // A yes to a voucher that a new preparation has left behind writes nothing.
    prepared(kJune);
    const QByteArray fresh = fixtures::contentDigest(*store);
    // Voucher 2 is the latest one, but it belongs to the preparation before; the new one has no
    // voucher, so the number named does not match and the transfer is refused.
    again.repeating = 2;
    EXPECT_EQ(transfer(*store, again).outcome, TransferResult::Refused);
    EXPECT_EQ(fixtures::contentDigest(*store), fresh);
    // The posting lines are never changed.
    PLACAKNJIZENJE l;
    ASSERT_TRUE(findLine(*store, 1, "110", l));
    EXPECT_EQ(Decimal(l.DEBET), dec("850.00"));

    // With no preparation recorded at all, both the question beforehand and the transfer itself
    // refuse.
    store->removeWhere(PLACAKNJIZENJEPRIPRAVA::table(), {});
    EXPECT_FALSE(transferRefusal(*store, kJune).isEmpty());
    EXPECT_EQ(transfer(*store, input()).outcome, TransferResult::Refused);
}

TEST_F(Transfer, AFailureAfterTheHeaderLeavesEverythingAsItWas)
{
    line(1, "110", "4700", "850.00", "0");
    line(1, "360", "2500", "0", "850.00");
    // Account 2500 is the second line added, so the header and the line for 4700 have been
    // inserted by the time the trigger aborts. The rollback thus has something to undo.
    store->exec("CREATE TRIGGER failing BEFORE INSERT ON TEMELNICAPOSTAVKA WHEN NEW.KONTO = '2500' "
                "BEGIN SELECT RAISE(ABORT, 'disk error'); END");
    // Taken after the trigger is created, so that creating it cannot count as a difference.
    const QByteArray before = fixtures::contentDigest(*store);
    mz::JobControl control;
    const mz::JobResult r = mz::runJob(
        *store, [&](mz::Store &s, mz::JobControl &c) { return writeVoucher(s, c, input()); }, control);
    EXPECT_EQ(r.outcome, mz::JobResult::Failed);
    EXPECT_TRUE(r.error.contains("disk error")) << r.error.toStdString();
    EXPECT_EQ(r.valueAs<TransferResult>(), nullptr);
    EXPECT_EQ(fixtures::contentDigest(*store), before);   // the symbol's series included
    store->exec("DROP TRIGGER failing");
    // Number 1 is still free for the document, so the failed attempt did not use up a number of
    // the series.
    EXPECT_EQ(header(*store, transfer(*store, input()).voucher).STEVILKADOKUMENTA, 1);
}

TEST_F(Transfer, TwoConnectionsAtOnceNeverShareANumber)
{
    line(1, "110", "4700", "850.00", "0");
    line(1, "360", "2500", "0", "850.00");
    constexpr int kPerConnection = 15;
    // Runs on both threads. Problems are handed back as text, and the expectations are left to the
    // main thread.
    auto run = [&](QString *error) {
        try {
            // Each thread opens its own connection to the same database file; the fixture's store
            // lends only its path.
            mz::Store own(store->path());
            for (int i = 0; i < kPerConnection; ++i) {
                // Each a repeat of the one preparation, as after a clerk's yes.
                mz::JobControl control;
                const mz::JobResult r = mz::runJob(
                    own,
                    [&](mz::Store &s, mz::JobControl &c) {
                        TransferInput in = input();
                        // Asked inside the job, together with the write. Asked before it, the
                        // answer could be out of date once the other connection had written its
                        // voucher, and the transfer would be refused.
                        in.repeating = voucherOfLastPreparation(s);
                        return writeVoucher(s, c, in);
                    },
                    control);
                // The result is read only when the job is Done, since a failed job has no value to
                // point to.
                if (r.outcome != mz::JobResult::Done || r.valueAs<TransferResult>()->outcome != TransferResult::Written)
                    *error = r.error.isEmpty() ? QStringLiteral("refused") : r.error;
                // Offers the other thread a turn between jobs, so that the two are more likely to
                // alternate.
                std::this_thread::yield();
            }
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    };
    // One string per thread, so neither writes to the other's; both are read only after the joins.
    QString e1, e2;
    std::thread a(run, &e1), b(run, &e2);
    a.join();
    b.join();
    EXPECT_EQ(e1, QString());
    EXPECT_EQ(e2, QString());
    // Count, distinct count and maximum all equal to 30 mean that the numbers are exactly 1 to 30,
    // with no repeat and no gap. The document numbers can be counted over the whole table because
    // every voucher here has the same symbol.
    QSqlQuery q = store->exec("SELECT COUNT(*), COUNT(DISTINCT TEMELNICA), COUNT(DISTINCT STEVILKADOKUMENTA), "
                              "MAX(TEMELNICA), MAX(STEVILKADOKUMENTA) FROM TEMELNICA");
    ASSERT_TRUE(q.next());
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(q.value(col).toInt(), 2 * kPerConnection) << col;
    q.finish();
    // Two posting lines for each of the 30 vouchers make 60 lines, with ids 1 to 60 by the same
    // reasoning.
    QSqlQuery lines = store->exec("SELECT COUNT(*), COUNT(DISTINCT ID), MAX(ID) FROM TEMELNICAPOSTAVKA");
    ASSERT_TRUE(lines.next());
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(lines.value(col).toInt(), 4 * kPerConnection) << col;
}

// The fixture's June prepared from its real pay-slip run, lines 110 and 060 split.
class TransferredJune : public ledger::testing::JuneWithSlips {
};

TEST_F(TransferredJune, TheVoucherFieldByField)
{
    // Must come before the preparation, which then fills the split rows for these two lines along
    // with the amounts.
    store->exec("UPDATE PLACAKNJIZENJE SET SM = 1 WHERE TIP = 1 AND KODA IN ('110', '060')");
    mz::JobControl control;
    PreparationInput prep{kJune, RegularPay, "Ana", kWhen};
    ASSERT_EQ(mz::runJob(*store, [&](mz::Store &s, mz::JobControl &c) { return preparePosting(s, c, prep); },
                         control)
                  .outcome,
              mz::JobResult::Done);
    TransferInput in = input();
    // Longer than 20 characters on purpose: one of the lines' three mark fields keeps only the
    // first 20, here OBR-2012-06/PLACE-RE, while the others hold all 25.
    in.mark = "OBR-2012-06/PLACE-REDNE-1";   // 25 characters
    in.description = "Plače za junij 2012";
    ASSERT_EQ(in.mark.size(), 25);
    const TransferResult r = transfer(*store, in);
    ASSERT_EQ(r.outcome, TransferResult::Written);
    ASSERT_EQ(r.voucher, 1);

    const TEMELNICA h = header(*store, 1);
    EXPECT_EQ(h.DATUMKNJIZENJA, QDate(2012, 7, 5));
    // The header's month is that of the posting date, July, although the pay belongs to June.
    EXPECT_EQ(h.MESEC, 7);
    EXPECT_EQ(QString(h.SIFRASIMBOL), QString("PL"));
    EXPECT_EQ(h.STEVILKADOKUMENTA, 1);
    EXPECT_EQ(QString(h.OPISTEMELNICE), QString::fromUtf8("Plače za junij 2012"));
    EXPECT_EQ(QString(h.OZNAKADOKUMENTA), in.mark);
    // The debits are the gross of 4000.00, the 4000.00 cleared on account 2500 and 644.00 on
    // account 4750, together 8644.00. The credits add up to the same.
    EXPECT_EQ(Decimal(h.DEBET).toString(2), QString("8644.00"));
    EXPECT_EQ(Decimal(h.KREDIT).toString(2), QString("8644.00"));
    // Both entry dates are the day of kWhen, not the posting date.
    EXPECT_EQ(h.DATUMVPISA, QDate(2012, 7, 6));
    EXPECT_EQ(h.DATUMVPISA2, QDate(2012, 7, 6));
    EXPECT_EQ(h.DATUMKNJIZENJA2, QDate(2012, 7, 5));
    EXPECT_EQ(h.DATUMPREJEMA, QDate(2012, 7, 3));
    // Dates are day numbers in the store.
    QSqlQuery raw = store->exec("SELECT DATUMKNJIZENJA, DATUMPREJEMA FROM TEMELNICA WHERE TEMELNICA = 1");
    ASSERT_TRUE(raw.next());
    EXPECT_EQ(raw.value(0).toInt(), mz::dayNumber(QDate(2012, 7, 5)));
    EXPECT_EQ(raw.value(1).toInt(), mz::dayNumber(QDate(2012, 7, 3)));
    raw.finish();

    // Every line: what differs line by line, then what every line carries.
    QStringList lines;
    TEMELNICAPOSTAVKA p;
    // Needs no filter by voucher, because this store holds only the one written above.
    for (mz::Cursor c = store->read(TEMELNICAPOSTAVKA::KEY_ID); c.next(p);) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(p.ID)
                     .arg(QString(p.KONTO), Decimal(p.DEBET).toString(2), Decimal(p.KREDIT).toString(2))
                     .arg(p.SIFRAMESTA);
        SCOPED_TRACE(p.ID);
        EXPECT_EQ(p.TEMELNICA, 1);
        EXPECT_EQ(p.DATUMKNJIZENJA, QDate(2012, 7, 5));
        EXPECT_EQ(QString(p.OZNAKADOKUMENTA), in.mark);
        EXPECT_EQ(p.DATUMDOKUMENTA, QDate(2012, 6, 30));
        EXPECT_EQ(p.DATUMPREJEMA, QDate(2012, 7, 3));
        // June here, against July in the header.
        EXPECT_EQ(p.MESEC, 6);
        EXPECT_EQ(p.DATUMDOKUMENTA2, QDate(2012, 6, 30));
        EXPECT_EQ(QString(p.OZNAKADOKUMENTA2), in.mark);
        EXPECT_EQ(QString(p.OZNAKADOKUMENTA3), in.mark.left(20));
        EXPECT_EQ(QString(p.OPISTEMELNICE), QString::fromUtf8("Plače za junij 2012"));
        EXPECT_EQ(QString(p.SIFRASIMBOL), QString("PL"));
        EXPECT_EQ(p.DATUMVPISA, QDate(2012, 7, 6));
        EXPECT_EQ(p.DATUMVPISA2, QDate(2012, 7, 6));
    }
    // id, account, debit, credit, cost place: the gross split over cost places 0, 1 and
    // 2, line 060 of no amount left out, the income tax withheld, debit and credit equal.
    EXPECT_EQ(lines, (QStringList{"1 4700 1000.00 0.00 0", "2 4700 2000.00 0.00 1", "3 4700 1000.00 0.00 2",
                                  "4 2500 0.00 4000.00 0", "5 2500 4000.00 0.00 0", "6 2510 0.00 2562.16 0",
                                  "7 2531 0.00 254.40 0", "8 2532 0.00 620.00 0", "9 2533 0.00 5.60 0",
                                  "10 2534 0.00 4.00 0", "11 2540 0.00 553.84 0", "12 4750 644.00 0.00 0",
                                  "13 2621 0.00 262.40 0", "14 2622 0.00 354.00 0", "15 2623 0.00 2.40 0",
                                  "16 2624 0.00 4.00 0", "17 2625 0.00 21.20 0"}));
    EXPECT_EQ(r.lines, lines.size());
}

} // namespace
