// The account check: what the payment orders and the code-list forms rely on.

#include "codelists/account.h"

#include <gtest/gtest.h>

using namespace codelists;

namespace {

// Runs the account check in three ways: a table of typed inputs with the expected account or
// message, a sweep that works out both check digit pairs itself and compares verdicts, and fixed
// values for the helper functions and the payment orders' call. Each table row becomes one run of
// the parameterised test below, which reads `account` only when `valid` is set and `message` only
// when it is not.
struct Case {
    const char *typed;
    bool valid;
    const char *account; // the account given back when valid
    const char *message; // a part of the message when not
};

class AccountCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(AccountCheckTest, ValidAccountsComeBackInElectronicFormBadOnesGetAMessage)
{
    const Case &c = GetParam();
    const AccountCheck r = checkAccount(QString::fromUtf8(c.typed));
    EXPECT_EQ(r.valid, c.valid) << c.typed << ": " << r.message.toStdString();
    if (c.valid) {
        EXPECT_EQ(r.account, QString::fromUtf8(c.account));
        EXPECT_TRUE(r.message.isEmpty());
    } else {
        // A bad row's `account` is not consulted: the input must come back unchanged, blanks and
        // dashes included.
        EXPECT_EQ(r.account, QString::fromUtf8(c.typed)) << "a bad account is given back as typed";
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
    }
}

// Rows meant for the national check need IBAN digits that pass, or the IBAN message comes first.
// SI27020100012345678 is such a row: 27 is right for that number, so only its last two digits, 78
// instead of 41, are wrong.
INSTANTIATE_TEST_SUITE_P(
    Accounts, AccountCheckTest,
    ::testing::Values(Case{"SI56020100012345641", true, "SI56020100012345641", ""},
                      Case{"SI56263300012039086", true, "SI56263300012039086", ""},
                      Case{"SI56 0201 0001 2345 641", true, "SI56020100012345641", ""},  // paper form
                      Case{"  SI56 02010001 2345641 ", true, "SI56020100012345641", ""}, // blanks anywhere
                      Case{"si56 0201 0001 2345 641", true, "SI56020100012345641", ""},  // lower case
                      Case{"02010-0012345641", true, "SI56020100012345641", ""},         // domestic form
                      Case{"020100012345641", true, "SI56020100012345641", ""},
                      Case{"DE89 3704 0044 0532 0130 00", true, "DE89370400440532013000", ""}, // a foreign IBAN
                      Case{"GB82WEST12345698765432", true, "GB82WEST12345698765432", ""},
                      Case{"", false, "", "ni vpisana"}, Case{"   ", false, "", "ni vpisana"},
                      Case{"SI57020100012345641", false, "", "Kontrolni števki IBAN"}, // IBAN check digits
                      Case{"SI27020100012345678", false, "", "zadnji dve števki"},     // national check digits
                      Case{"02010-0012345678", false, "", "zadnji dve števki"},
                      Case{"SI5602010001234564", false, "", "19 znakov, vpisani jih ima 18"},
                      Case{"SI560201000123456411", false, "", "19 znakov, vpisani jih ima 20"},
                      Case{"0201000123456", false, "", "15 števk"},
                      Case{"SI56 0201 0001 2345 64X", false, "", "15 števk"},
                      Case{"SI56-0201-0001-2345-641", false, "", "nedovoljene znake"},
                      Case{"RAČUN 123", false, "", "ni v obliki IBAN"},
                      Case{"DE89370400440532013001", false, "", "Kontrolni števki IBAN"},
                      Case{"DE8937", false, "", "napačno dolžino"},
                      Case{"NO93 8601 1117 947", true, "NO9386011117947", ""},  // the shortest IBAN
                      Case{"NO938-6011117947", false, "", "nedovoljene znake"}, // a dash where the domestic form has it
                      Case{"SI56\t0201 0001 2345 641", false, "", "nedovoljene znake"},
                      Case{"02010-0012345641\n", true, "SI56020100012345641", ""},
                      Case{"SI56 0201 0001 2345 641 0000 0000 0000 0", false, "", "19 znakov"}));

// A Slovenian IBAN against the two checks worked out digit by digit: for accounts at
// several banks, with every pair of IBAN check digits and with right and wrong national
// ones, valid exactly when both hold, else named by the check that fails first.
TEST(AccountCheck, ASlovenianIbanPassesExactlyWhenBothItsChecksDo)
{
    // Takes the remainder digit by digit, so r * 10 + 9 stays at 969 or less, while the 21 digits
    // passed in below would overflow a 64-bit integer. Letters must already be turned into
    // numbers.
    const auto remainder = [](const QString &digits) {
        int r = 0;
        for (const QChar c : digits)
            r = (r * 10 + c.digitValue()) % 97;
        return r;
    };
    int valid = 0;
    for (const char *bank : {"01000", "02010", "03175", "19100", "26330", "99999"}) {
        for (qint64 number : {0LL, 1LL, 12345LL, 9999999LL, 42424242LL, 99999999LL}) {
            // Zero-padded to eight digits so that bank and number always make thirteen: 12345 at
            // 02010 gives 0201000012345.
            const QString thirteen = QString::fromLatin1(bank) + QStringLiteral("%1").arg(number, 8, 10, QChar('0'));
            // The remainder is 0 to 96, so the right digits lie between 2 and 98. For
            // 0201000000000 the remainder is 35, which gives 63.
            const int national = 98 - remainder(thirteen + QStringLiteral("00"));
            // The right digits and two wrong pairs. Adding 97 modulo 100 takes 63 to 60, but takes
            // 2 to 99, which has the same remainder by 97 and must still be refused.
            for (const int nationalGiven : {national, (national + 1) % 100, (national + 97) % 100}) {
                const QString bban = thirteen + QStringLiteral("%1").arg(nationalGiven, 2, 10, QChar('0'));
                for (int ibanDigits = 0; ibanDigits < 100; ++ibanDigits) {
                    const QString iban = QStringLiteral("SI%1").arg(ibanDigits, 2, 10, QChar('0')) + bban;
                    // The IBAN moved, S = 28 and I = 18.
                    const bool ibanPasses = remainder(bban + QStringLiteral("2818") + iban.mid(2, 2)) == 1;
                    const bool nationalPasses = nationalGiven == national;
                    // Passed in with blanks, so the sweep also proves that they are removed: the
                    // account is compared with the unspaced IBAN below.
                    const AccountCheck r = checkAccount(paperForm(iban));
                    SCOPED_TRACE(iban.toStdString());
                    ASSERT_EQ(r.valid, ibanPasses && nationalPasses);
                    if (r.valid) {
                        ++valid;
                        EXPECT_EQ(r.account, iban);
                    } else {
                        // When both checks fail, the IBAN one is the one named.
                        EXPECT_TRUE(r.message.contains(ibanPasses ? QStringLiteral("zadnji dve števki")
                                                                  : QStringLiteral("Kontrolni števki IBAN")))
                            << r.message.toStdString();
                    }
                }
            }
        }
    }
    // Six banks times six numbers. A right national pair leaves the fifteen digits with remainder
    // 1 by 97, so of the hundred IBAN pairs only 56 passes; adding a bank or a number changes this
    // total.
    EXPECT_EQ(valid, 36); // each account once, with its right digits
}

// The sweep never calls slovenianCheckDigits, so these fixed values are what hold it to its
// results.
TEST(AccountCheck, NationalCheckDigitsAreMod97OfTheFirstThirteen)
{
    EXPECT_EQ(slovenianCheckDigits("0201000123456"), "41");
    EXPECT_EQ(slovenianCheckDigits("2633000120390"), "86");
    EXPECT_EQ(slovenianCheckDigits("0201000000000"), "63");
    // Groups of four from the left, so the nineteen characters end in a group of three.
    EXPECT_EQ(paperForm("SI56020100012345641"), "SI56 0201 0001 2345 641");
}

TEST(AccountCheck, ThePaymentOrdersCallRewritesOnlyAValidAccountAndLeavesNoBic)
{
    QString field = "02010-0012345641";
    // Filled beforehand, so that finding it empty afterwards shows the call cleared it.
    QString bic = "LJBASI2X";
    // The same string is both input and output, so the call must cope with writing over what it
    // reads.
    EXPECT_EQ(PREVERIBANCNIRACUN(field, field, RecipientAccount, &bic), 1);
    EXPECT_EQ(field, "SI56020100012345641");
    EXPECT_TRUE(bic.isEmpty()) << "the program keeps no BICs: the order goes without one";

    QString bad = "02010-0012345678";
    EXPECT_EQ(PREVERIBANCNIRACUN(bad, bad, PayerAccount), 0);
    EXPECT_EQ(bad, "02010-0012345678") << "a bad account is left as it was";

    QString narrow = "DE89 3704 0044 0532 0130 00";
    // The 1 speaks for the whole 22-character IBAN; only what is written back is cut to 16.
    EXPECT_EQ(PREVERIBANCNIRACUN(narrow, narrow, PayerAccount, nullptr, "IBAN", 0, 16), 1);
    EXPECT_EQ(narrow, "DE89370400440532") << "cut to the field it is written into";
}

} // namespace
