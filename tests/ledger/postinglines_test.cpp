// The posting lines' default set and the rules of a line: the set as the posting lines
// need it (codes, texts, accounts, sides), added once, a user's lines left alone, a
// failure leaving the table as it was; type and code identify a line; a line deleted
// takes its split rows along.

#include "fixtures/company_folder.h"
#include "ledger/postinglines.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace ledger;

namespace {

class PostingLines : public fixtures::CompanyTest {
protected:
    // Every line of `type` in the posting window's order, as "code|text|account|side|split|debit|credit".
    QStringList lines(int type)
    {
        QStringList out;
        PLACAKNJIZENJE l;
        for (mz::Cursor c = store->read(PLACAKNJIZENJE::KEY_TIP, mz::Where().eq("TIP", type)); c.next(l);)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(QString(l.KODA), QString(l.OPIS), QString(l.KONTO))
                       .arg(l.DEBET_KREDIT)
                       .arg(l.SM)
                       .arg(mz::Decimal(l.DEBET).toString(), mz::Decimal(l.KREDIT).toString());
        return out;
    }
    PLACAKNJIZENJE add(int type, const char *code, const char *account, quint8 side)
    {
        PLACAKNJIZENJE l;
        l.TIP = quint8(type);
        l.KODA = code;
        l.OPIS = "Moja knjižba";
        l.KONTO = account;
        l.DEBET_KREDIT = side;
        store->add(l);
        return l;
    }
};

TEST_F(PostingLines, TheDefaultSetOfEachTypeIsAddedOnceInItsOrder)
{
    EXPECT_EQ(addDefaultLines(*store, RegularPay), 32);
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 16);
    EXPECT_EQ(addDefaultLines(*store, Supplementary), 0);
    // Run again: nothing more.
    EXPECT_EQ(addDefaultLines(*store, RegularPay), 0);
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 0);

    const QStringList regular = lines(RegularPay);
    ASSERT_EQ(regular.size(), 32);
    // A few lines whole, texts spelled as the clerk's ledger has them.
    EXPECT_EQ(regular[0], QString::fromUtf8("110|Bruto plača|4700|1|0|0|0"));
    EXPECT_EQ(regular[2], QString::fromUtf8("061|Bolniška do 30 dni|2820|2|0|0|0"));
    // The refunded sick pay is a claim on the health insurer.
    EXPECT_EQ(regular[3], QString::fromUtf8("063|Refundacija(Bolniška nad 30 dni)|1620|1|0|0|0"));
    EXPECT_EQ(regular[7], QString::fromUtf8("311|Prispevki iz plače - Zdravstvo|2531|2|0|0|0"));
    EXPECT_EQ(regular[12], QString::fromUtf8("316|Prispevki iz plače - 306|2536|2|0|0|0"));
    EXPECT_EQ(regular[28], QString::fromUtf8("781|Dodatki (081-089)|4739|1|0|0|0"));
    EXPECT_EQ(regular[31], QString::fromUtf8("917|Kvota invalidi|4800|1|0|0|0"));
    QStringList codes, accounts, debit;
    for (const QString &l : regular) {
        codes << l.section('|', 0, 0);
        accounts << l.section('|', 2, 2);
        if (l.section('|', 3, 3) == "1")
            debit << l.section('|', 0, 0);
    }
    EXPECT_EQ(codes.join(' '), QString("110 060 061 063 111 112 360 311 312 313 314 315 316 196 410 411 412 413 414 "
                                       "415 416 197 710 770 771 772 775 776 781 199 918 917"));
    EXPECT_EQ(accounts.join(' '), QString("4700 4800 2820 1620 2500 2500 2510 2531 2532 2533 2534 2535 2536 2540 4750 "
                                          "2621 2622 2623 2624 2625 2626 2630 2550 4730 4731 4732 4735 4736 4739 2821 "
                                          "2660 4800"));
    EXPECT_EQ(debit.join(' '), QString("110 060 063 112 410 770 771 772 775 776 781 917"));

    // The holiday allowance: gross, net and tax, then the contributions on the part above
    // the untaxed amount.
    const QStringList holiday = lines(HolidayAllowance);
    ASSERT_EQ(holiday.size(), 16);
    EXPECT_EQ(holiday.mid(0, 3), (QStringList{QString::fromUtf8("110|Bruto plača|4730|1|0|0|0"),
                                              QString::fromUtf8("360|Neto plača|2550|2|0|0|0"),
                                              QString::fromUtf8("196|Akontacija dohodnine|2540|2|0|0|0")}));
    EXPECT_EQ(holiday[9], QString::fromUtf8("410|Prispevki na plače|4750|1|0|0|0"));
    QStringList holidayCodes;
    for (const QString &l : holiday)
        holidayCodes << l.section('|', 0, 0);
    EXPECT_EQ(holidayCodes.join(' '), QString("110 360 196 311 312 313 314 315 316 410 411 412 413 414 415 416"));
    EXPECT_TRUE(lines(Supplementary).isEmpty());
    // Every account of the set is in the fixture's chart of accounts.
    for (const QString &l : regular + lines(HolidayAllowance)) {
        KONTNIPLAN k;
        k.KONTO = l.section('|', 2, 2);
        EXPECT_TRUE(store->fetch(KONTNIPLAN::KEY_KONTO, k)) << l.toStdString();
    }
    EXPECT_EQ(defaultLinesDoneText(), QString::fromUtf8(" Priprava privzetih nastavitev za knjiženje v GK končana! "));
}

TEST_F(PostingLines, ADeletedDefaultLineComesBackAndAUsersLineIsLeftAlone)
{
    // The clerk's own 360 of the holiday allowance, added before the set.
    add(HolidayAllowance, "360", "2590", Debit);
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 15);
    EXPECT_EQ(lines(HolidayAllowance)[0], QString::fromUtf8("360|Moja knjižba|2590|1|0|0|0"));

    addDefaultLines(*store, RegularPay);
    PLACAKNJIZENJE changed;
    ASSERT_TRUE(findLine(*store, RegularPay, "410", changed));
    changed.KONTO = "4759";
    changed.DEBET_KREDIT = Credit;
    changed.SM = 1;
    store->put(changed);
    PLACAKNJIZENJE gone;
    ASSERT_TRUE(findLine(*store, RegularPay, "199", gone));
    deleteLine(*store, gone);

    EXPECT_EQ(addDefaultLines(*store, RegularPay), 1);
    const QStringList regular = lines(RegularPay);
    EXPECT_EQ(regular.size(), 32);
    EXPECT_EQ(regular.last(), QString::fromUtf8("199|Krediti|2821|2|0|0|0")); // added at the end
    EXPECT_TRUE(regular.contains(QString::fromUtf8("410|Prispevki na plače|4759|2|1|0|0")));
}

TEST_F(PostingLines, AFailedDefaultSetLeavesTheTableAsItWas)
{
    add(RegularPay, "110", "4700", Debit);
    store->exec("CREATE TRIGGER failing BEFORE INSERT ON PLACAKNJIZENJE WHEN NEW.KODA = '313' "
                "BEGIN SELECT RAISE(ABORT, 'disk error'); END");
    const QByteArray before = fixtures::contentDigest(*store);
    EXPECT_THROW(addDefaultLines(*store, RegularPay), mz::StoreError);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
    EXPECT_EQ(lines(RegularPay).size(), 1);
}

TEST_F(PostingLines, TypeAndCodeIdentifyALineAndItsSplitRowsGoWithIt)
{
    const PLACAKNJIZENJE mine = add(RegularPay, "110", "4700", Debit);
    add(HolidayAllowance, "110", "4730", Debit);
    EXPECT_TRUE(lineExists(*store, RegularPay, "110"));
    EXPECT_FALSE(lineExists(*store, RegularPay, "110", mine.rowId)); // the line itself does not count
    EXPECT_FALSE(lineExists(*store, Supplementary, "110"));
    EXPECT_FALSE(lineExists(*store, RegularPay, "111"));

    for (auto [type, place] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
        PLACAKNJIZENJESM sm;
        sm.TIP = quint8(type);
        sm.KODA = "110";
        sm.SIFRAMESTA = qint16(place);
        sm.ZNESEK = fixtures::dec("100.00");
        store->add(sm);
    }
    PLACAKNJIZENJE line;
    ASSERT_TRUE(findLine(*store, RegularPay, "110", line));
    deleteLine(*store, line);
    EXPECT_FALSE(lineExists(*store, RegularPay, "110"));
    EXPECT_EQ(store->count(PLACAKNJIZENJESM::table(), mz::Where().eq("TIP", 1)), 0);
    EXPECT_EQ(store->count(PLACAKNJIZENJESM::table(), mz::Where().eq("TIP", 2)), 1); // the other type's stays
}

TEST_F(PostingLines, TheRepairTurnsOnlyARefundLineAsAnEarlierDefaultSetLeftIt)
{
    // The line 063 as an earlier default set added it, with amounts of a preparation.
    const auto stored = [this](const char *account, const char *text, quint8 side) {
        store->removeWhere(PLACAKNJIZENJE::table(), {});
        PLACAKNJIZENJE l;
        l.TIP = RegularPay;
        l.KODA = "063";
        l.OPIS = QString::fromUtf8(text);
        l.KONTO = account;
        l.DEBET_KREDIT = side;
        l.KREDIT = fixtures::dec("15.00");
        store->add(l);
    };
    const char *kText = "Refundacija(Bolniška nad 30 dni)";
    stored("1620", kText, Credit);
    EXPECT_TRUE(repairRefundLine(*store));
    EXPECT_EQ(lines(RegularPay), QStringList{QString::fromUtf8("063|Refundacija(Bolniška nad 30 dni)|1620|1|0|0|15")});
    EXPECT_FALSE(repairRefundLine(*store)); // once done, nothing more

    // A line the clerk changed in account, text or side stays as it is; so does another type's.
    const struct {
        const char *account, *text;
        quint8 side;
    } kept[] = {
        {"1629", kText, Credit},
        {"1620", "Refundacije ZZZS", Credit},
        {"1620", kText, 3},
    };
    for (const auto &k : kept) {
        stored(k.account, k.text, k.side);
        const QStringList before = lines(RegularPay);
        EXPECT_FALSE(repairRefundLine(*store)) << k.account << " " << k.text;
        EXPECT_EQ(lines(RegularPay), before);
    }
    store->removeWhere(PLACAKNJIZENJE::table(), {});
    add(HolidayAllowance, "063", "1620", Credit);
    EXPECT_FALSE(repairRefundLine(*store));
    EXPECT_FALSE(repairRefundLine(*store)); // no line 063 of the regular pay at all
}

TEST(PostingSides, OnlyADebitLineSaysDebet)
{
    EXPECT_EQ(sideText(1), QString("Debet"));
    for (int side : {0, 2, 3, 255})
        EXPECT_EQ(sideText(side), QString("Kredit")) << side;
}

} // namespace
