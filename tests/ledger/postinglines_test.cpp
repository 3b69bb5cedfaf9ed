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
    EXPECT_EQ(addDefaultLines(*store, RegularPay), 48);
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 20);
    EXPECT_EQ(addDefaultLines(*store, Supplementary), 0);
    // Run again: nothing more.
    EXPECT_EQ(addDefaultLines(*store, RegularPay), 0);
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 0);

    const QStringList regular = lines(RegularPay);
    ASSERT_EQ(regular.size(), 48);
    // A few lines whole, texts spelled as the clerk's ledger has them.
    EXPECT_EQ(regular[0], QString::fromUtf8("110|Bruto plača|4700|1|0|0|0"));
    EXPECT_EQ(regular[2], QString::fromUtf8("061|Bolniška do 30 dni|2820|2|0|0|0"));
    // The refunded sick pay is a claim on the health insurer.
    EXPECT_EQ(regular[3], QString::fromUtf8("063|Refundacija(Bolniška nad 30 dni)|1620|1|0|0|0"));
    // Disability pay is refunded too: a claim of its own.
    EXPECT_EQ(regular[4], QString::fromUtf8("066|Refundacija(Invalidnina)|1621|1|0|0|0"));
    EXPECT_EQ(regular[8], QString::fromUtf8("311|Prispevki iz plače - Zdravstvo|2531|2|0|0|0"));
    EXPECT_EQ(regular[13], QString::fromUtf8("316|Prispevki iz plače - 306|2536|2|0|0|0"));
    // The contributions under codes of no line of their own, by who bears them.
    EXPECT_EQ(regular[14], QString::fromUtf8("319|Prispevki iz plače - drugi|2539|2|0|0|0"));
    // The worker's contributions 305 and 306 when the employer bears them (charged on the
    // unpaid difference or unpaid absence): the employer's liability, not the worker's.
    EXPECT_EQ(regular.mid(23, 3), (QStringList{QString::fromUtf8("417|Prispevki na plače - 305|2627|2|0|0|0"),
                                               QString::fromUtf8("418|Prispevki na plače - 306|2628|2|0|0|0"),
                                               QString::fromUtf8("419|Prispevki na plače - drugi|2629|2|0|0|0")}));
    EXPECT_EQ(regular[33], QString::fromUtf8("781|Dodatki (081-089)|4739|1|0|0|0"));
    // Other costs refunded and the supplementary pension premiums: expense and liability.
    EXPECT_EQ(regular.mid(34, 6),
              (QStringList{QString::fromUtf8("301|Povračilo drugih stroškov|4737|1|0|0|0"),
                           QString::fromUtf8("800|Povračilo drugih stroškov|2550|2|0|0|0"),
                           QString::fromUtf8("401|Obvezno dodatno pokojninsko zavarovanje|4710|1|0|0|0"),
                           QString::fromUtf8("915|Obvezno dodatno pokojninsko zavarovanje|2640|2|0|0|0"),
                           QString::fromUtf8("402|Prostovoljno dodatno pokojninsko zavarovanje|4711|1|0|0|0"),
                           QString::fromUtf8("916|Prostovoljno dodatno pokojninsko zavarovanje|2641|2|0|0|0")}));
    // What else is withheld from the net pay, owed to whom it is paid, after the loans.
    EXPECT_EQ(regular.mid(40, 6), (QStringList{QString::fromUtf8("199|Krediti|2821|2|0|0|0"),
                                               QString::fromUtf8("080|Drugi odtegljaji|2829|2|0|0|0"),
                                               QString::fromUtf8("190|Članarina sindikata|2822|2|0|0|0"),
                                               QString::fromUtf8("191|Samoprispevek občine|2823|2|0|0|0"),
                                               QString::fromUtf8("192|Samoprispevek KS|2824|2|0|0|0"),
                                               QString::fromUtf8("200|Preživnine|2825|2|0|0|0")}));
    EXPECT_EQ(regular[47], QString::fromUtf8("917|Kvota invalidi|4800|1|0|0|0"));
    QStringList codes, accounts, debit;
    for (const QString &l : regular) {
        codes << l.section('|', 0, 0);
        accounts << l.section('|', 2, 2);
        if (l.section('|', 3, 3) == "1")
            debit << l.section('|', 0, 0);
    }
    EXPECT_EQ(codes.join(' '), QString("110 060 061 063 066 111 112 360 311 312 313 314 315 316 319 196 410 411 412 "
                                       "413 414 415 416 417 418 419 197 710 770 771 772 775 776 781 301 800 401 915 402 916 "
                                       "199 080 190 191 192 200 918 917"));
    EXPECT_EQ(accounts.join(' '), QString("4700 4800 2820 1620 1621 2500 2500 2510 2531 2532 2533 2534 2535 2536 2539 "
                                          "2540 4750 2621 2622 2623 2624 2625 2626 2627 2628 2629 2630 2550 4730 4731 4732 4735 "
                                          "4736 4739 4737 2550 4710 2640 4711 2641 2821 2829 2822 2823 2824 2825 "
                                          "2660 4800"));
    EXPECT_EQ(debit.join(' '), QString("110 060 063 066 112 410 770 771 772 775 776 781 301 401 402 917"));

    // The holiday allowance: gross, net and tax, then the contributions on the part above
    // the untaxed amount.
    const QStringList holiday = lines(HolidayAllowance);
    ASSERT_EQ(holiday.size(), 20);
    EXPECT_EQ(holiday.mid(0, 3), (QStringList{QString::fromUtf8("110|Bruto plača|4730|1|0|0|0"),
                                              QString::fromUtf8("360|Neto plača|2550|2|0|0|0"),
                                              QString::fromUtf8("196|Akontacija dohodnine|2540|2|0|0|0")}));
    EXPECT_EQ(holiday[10], QString::fromUtf8("410|Prispevki na plače|4750|1|0|0|0"));
    QStringList holidayCodes;
    for (const QString &l : holiday)
        holidayCodes << l.section('|', 0, 0);
    EXPECT_EQ(holidayCodes.join(' '),
              QString("110 360 196 311 312 313 314 315 316 319 410 411 412 413 414 415 416 417 418 419"));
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
    EXPECT_EQ(addDefaultLines(*store, HolidayAllowance), 19);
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
    EXPECT_EQ(regular.size(), 48);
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

// The lines of the first default set of `type` as it added them (the refund 063 on the
// credit side), with amounts of a preparation on line 110.
void addFirstDefaultSet(mz::Store &store, int type)
{
    for (const DefaultLine &d : defaultLines(type)) {
        if (d.since != 0)
            continue;
        PLACAKNJIZENJE l;
        l.TIP = quint8(type);
        l.KODA = d.code;
        l.OPIS = QString::fromUtf8(d.text);
        l.KONTO = d.account;
        l.DEBET_KREDIT = QLatin1String(d.code) == QLatin1String("063") ? Credit : d.side;
        if (QLatin1String(d.code) == QLatin1String("110")) {
            l.DEBET = fixtures::dec("850.00");
            l.SM = 1;
        }
        store.add(l);
    }
}

TEST_F(PostingLines, TheRepairAddsTheNewLinesOnceToASetAsAnEarlierOneLeftIt)
{
    const QStringList added = {"066", "315", "316", "319", "416", "417", "418", "419", "301", "800",
                               "401", "915", "402", "916", "080", "190", "191", "192", "200"};
    const auto codes = [this](int type) {
        QStringList out;
        for (const QString &l : lines(type))
            out << l.section('|', 0, 0);
        return out;
    };

    // The first set, the loans' line deleted by the clerk: each type gets the lines that
    // set lacked, as the default set gives them; the lines there and the deleted one stay.
    addFirstDefaultSet(*store, RegularPay);
    addFirstDefaultSet(*store, HolidayAllowance);
    PLACAKNJIZENJE loans;
    ASSERT_TRUE(findLine(*store, RegularPay, "199", loans));
    deleteLine(*store, loans);
    const QStringList regularBefore = lines(RegularPay), holidayBefore = lines(HolidayAllowance);
    EXPECT_EQ(repairNewDefaultLines(*store), 19 + 17);
    const QStringList regular = lines(RegularPay);
    EXPECT_EQ(regular.mid(0, regularBefore.size()), regularBefore);
    QStringList regularAdded = codes(RegularPay).mid(regularBefore.size());
    QStringList expected = added;
    regularAdded.sort();
    expected.sort();
    EXPECT_EQ(regularAdded, expected);
    EXPECT_FALSE(lineExists(*store, RegularPay, "199"));
    EXPECT_TRUE(regular.contains(QString::fromUtf8("066|Refundacija(Invalidnina)|1621|1|0|0|0")));
    EXPECT_EQ(lines(HolidayAllowance).mid(0, 3), holidayBefore);
    EXPECT_EQ(lines(HolidayAllowance).size(), 20);

    // Once: again, or after the clerk deleted a line it added, nothing more.
    EXPECT_EQ(repairNewDefaultLines(*store), 0);
    PLACAKNJIZENJE premium;
    ASSERT_TRUE(findLine(*store, RegularPay, "401", premium));
    deleteLine(*store, premium);
    const QByteArray repaired = fixtures::contentDigest(*store);
    EXPECT_EQ(repairNewDefaultLines(*store), 0);
    EXPECT_EQ(fixtures::contentDigest(*store), repaired);

    // The set as the second default set left it (063 on the debit side, 305, 306 and 406
    // with lines of their own) gets the lines of the sets after it.
    const auto withoutLines = [this](const QStringList &gone) {
        store->removeWhere(PLACAKNJIZENJE::table(), {});
        addDefaultLines(*store, RegularPay);
        for (const QString &code : gone) {
            PLACAKNJIZENJE l;
            ASSERT_TRUE(findLine(*store, RegularPay, code, l));
            deleteLine(*store, l);
        }
    };
    const QStringList third = {"080", "190", "191", "192", "200"}, thisSet = {"417", "418"};
    withoutLines(QStringList{"066", "319", "419", "301", "800", "401", "915", "402", "916"} + third + thisSet);
    EXPECT_EQ(repairNewDefaultLines(*store), 16);
    EXPECT_EQ(lines(RegularPay).size(), 48);
    EXPECT_EQ(repairNewDefaultLines(*store), 0);

    // The set as the third left it, its disability pay's line and a contribution's line of
    // the first deleted by the clerk, gets the lines of the sets after it once; the deleted
    // ones stay deleted. So does the holiday allowance as its latest set left it.
    withoutLines(QStringList{"066", "311"} + third + thisSet);
    addDefaultLines(*store, HolidayAllowance);
    const QStringList leftByThird = lines(RegularPay), holiday = lines(HolidayAllowance);
    EXPECT_EQ(repairNewDefaultLines(*store), 7);
    EXPECT_EQ(lines(RegularPay).mid(0, leftByThird.size()), leftByThird);
    EXPECT_EQ(codes(RegularPay).mid(leftByThird.size()), thisSet + third);   // in the default set's order
    EXPECT_FALSE(lineExists(*store, RegularPay, "066"));
    EXPECT_FALSE(lineExists(*store, RegularPay, "311"));
    EXPECT_EQ(lines(HolidayAllowance), holiday);
    EXPECT_EQ(repairNewDefaultLines(*store), 0);

    // Both types as the set before this one left them, the clerk's amounts on them: the
    // employer's lines of 305 and 306 once, as the default set gives them; nothing else moves.
    withoutLines(thisSet);
    addDefaultLines(*store, HolidayAllowance);
    for (const char *code : {"417", "418"}) {
        PLACAKNJIZENJE l;
        ASSERT_TRUE(findLine(*store, HolidayAllowance, code, l));
        deleteLine(*store, l);
    }
    store->exec("UPDATE PLACAKNJIZENJE SET KREDIT = 1250 WHERE KODA = '316'");
    const QStringList regularAtThird = lines(RegularPay), holidayAtThird = lines(HolidayAllowance);
    EXPECT_EQ(repairNewDefaultLines(*store), 4);
    EXPECT_EQ(lines(RegularPay).mid(0, regularAtThird.size()), regularAtThird);
    EXPECT_EQ(lines(RegularPay).mid(regularAtThird.size()),
              (QStringList{QString::fromUtf8("417|Prispevki na plače - 305|2627|2|0|0|0"),
                           QString::fromUtf8("418|Prispevki na plače - 306|2628|2|0|0|0")}));
    EXPECT_EQ(lines(HolidayAllowance).mid(0, holidayAtThird.size()), holidayAtThird);
    EXPECT_EQ(codes(HolidayAllowance).mid(holidayAtThird.size()), thisSet);
    EXPECT_EQ(repairNewDefaultLines(*store), 0);

    // A type never set up, or one with a line the clerk changed or added, is left alone;
    // the other type is repaired all the same.
    const struct {
        const char *what;
        void (*change)(mz::Store &);
    } kept[] = {
        {"no lines", [](mz::Store &s) { s.removeWhere(PLACAKNJIZENJE::table(), mz::Where().eq("TIP", 1)); }},
        {"an account changed",
         [](mz::Store &s) { s.exec("UPDATE PLACAKNJIZENJE SET KONTO = '47000' WHERE TIP = 1 AND KODA = '110'"); }},
        {"a text changed",
         [](mz::Store &s) { s.exec("UPDATE PLACAKNJIZENJE SET OPIS = 'Plače' WHERE TIP = 1 AND KODA = '360'"); }},
        {"a side changed",
         [](mz::Store &s) { s.exec("UPDATE PLACAKNJIZENJE SET DEBET_KREDIT = 2 WHERE TIP = 1 AND KODA = '112'"); }},
        {"a line of the clerk's own",
         [](mz::Store &s) {
             PLACAKNJIZENJE l;
             l.TIP = RegularPay;
             l.KODA = "500";
             l.KONTO = "4700";
             l.DEBET_KREDIT = Debit;
             s.add(l);
         }},
    };
    for (const auto &k : kept) {
        SCOPED_TRACE(k.what);
        store->removeWhere(PLACAKNJIZENJE::table(), {});
        addFirstDefaultSet(*store, RegularPay);
        addFirstDefaultSet(*store, HolidayAllowance);
        k.change(*store);
        const QStringList before = lines(RegularPay);
        EXPECT_EQ(repairNewDefaultLines(*store), 17);
        EXPECT_EQ(lines(RegularPay), before);
        EXPECT_EQ(lines(HolidayAllowance).size(), 20);
    }
}

TEST(PostingSides, OnlyADebitLineSaysDebet)
{
    EXPECT_EQ(sideText(1), QString("Debet"));
    for (int side : {0, 2, 3, 255})
        EXPECT_EQ(sideText(side), QString("Kredit")) << side;
}

} // namespace
