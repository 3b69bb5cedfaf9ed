// The identifier checks of the worker and company forms.

#include "codelists/identifiers.h"

#include <gtest/gtest.h>

using namespace codelists;

namespace {

// Feeds tables of typed values to the checks of personal, tax and registration numbers and
// compares the verdict, the kept value and the message. A valid row is compared with its kept form
// in full, a refused one with a fragment of the Slovene message. Rows do not depend on one
// another, and a failed expectation lets the loop go on, so the typed text streamed into it tells
// which row failed. Empty input passes these checks, so they do not tell that a required field was
// left blank.
struct Case {
    const char *typed;
    bool valid;
    const char *kept;       // the value kept when valid
    const char *message;    // a part of the message when not
};

// The check digit is a weighted sum modulo 11, weights 7 6 5 4 3 2 taken twice: 220797550013 gives
// 169, remainder 4, and 11 − 4 = 7. The last row has a wrong check digit too (174 leaves 9, so 2
// and not 3), yet the date must be named.
TEST(Identifiers, Emso)
{
    const Case cases[] = {
        {"2207975500137", true, "2207975500137", nullptr},
        {"0101006500006", true, "0101006500006", nullptr},     // born in 2006
        {"2902005500010", false, nullptr, "datum rojstva"},    // 2005 has no 29 February
        {"2902000500004", true, "2902000500004", nullptr},     // but 2000 has
        {"2207 9755 00137", true, "2207975500137", nullptr},
        {"", true, "", nullptr},
        {"2207975500138", false, nullptr, "kontrolna številka"},
        {"2207750500138", false, nullptr, "datum rojstva"},    // the check digit fits, but born in 2750
        {"0101980500170", false, nullptr, "kontrolna številka"},   // the sum leaves 1: no check digit fits
        {"0101980500171", false, nullptr, "kontrolna številka"},
        {"220775050013", false, nullptr, "13 številk"},
        {"22077505001380", false, nullptr, "13 številk"},
        {"220775050013A", false, nullptr, "13 številk"},
        {"3213985501233", false, nullptr, "datum rojstva"},
    };
    for (const Case &c : cases) {
        const IdentifierCheck r = checkEmso(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.valid, c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(r.value, QString::fromUtf8(c.kept)) << c.typed;
            EXPECT_TRUE(r.message.isEmpty()) << c.typed;
        } else {
            // A refused row needs its fragment: a null one turns into an empty string, which any
            // message contains, and nothing would be checked.
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << c.typed << " " << r.message.toStdString();
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("EMŠO"))) << c.typed;
        }
    }
    // The number keeps three digits of the year, so 975 must become 1975 and 006 become 2006; a
    // number cut short gives an invalid date.
    EXPECT_EQ(birthDateFromEmso("2207975500137"), QDate(1975, 7, 22));
    EXPECT_EQ(birthDateFromEmso("0101006500006"), QDate(2006, 1, 1));
    EXPECT_FALSE(birthDateFromEmso("22077505").isValid());
}

// Weights run from 8 down to 2: 1234567 gives 112, remainder 2, check digit 9. Remainder 1 is
// accepted here as 0 (10000020: 8 + 4 = 12), while in an EMŠO it refuses the number.
TEST(Identifiers, TaxNumbers)
{
    const struct {
        const char *typed;
        bool company;
        // Its own typed text stays null, the input being held beside it.
        Case expect;
    } cases[] = {
        {"12345679", false, {nullptr, true, "12345679", nullptr}},
        {"10000020", false, {nullptr, true, "10000020", nullptr}},      // 10 as check digit is written 0
        {"SI12345679", true, {nullptr, true, "SI12345679", nullptr}},
        {"si 1234 5679", true, {nullptr, true, "SI12345679", nullptr}},
        {"", false, {nullptr, true, "", nullptr}},
        {"SI12345679", false, {nullptr, false, nullptr, "8 številk."}},  // a worker's has no prefix
        {"22222228", false, {nullptr, false, nullptr, "kontrolna številka"}},
        {"SI22222228", true, {nullptr, false, nullptr, "kontrolna številka"}},
        {"10000070", false, {nullptr, false, nullptr, "kontrolna številka"}},   // the sum leaves 0: none fits
        {"02345679", false, {nullptr, false, nullptr, "z 0"}},
        {"1234567", false, {nullptr, false, nullptr, "8 številk"}},
        {"SI1234567", true, {nullptr, false, nullptr, "spredaj je lahko SI"}},
        {"1234567X", false, {nullptr, false, nullptr, "8 številk"}},
    };
    for (const auto &c : cases) {
        const IdentifierCheck r = checkTaxNumber(QString::fromUtf8(c.typed), c.company);
        EXPECT_EQ(r.valid, c.expect.valid) << c.typed;
        if (c.expect.valid)
            EXPECT_EQ(r.value, QString::fromUtf8(c.expect.kept)) << c.typed;
        else
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.expect.message)))
                << c.typed << " " << r.message.toStdString();
    }
    // The third argument replaces the field's name at the start of the message.
    EXPECT_TRUE(checkTaxNumber("22222228", false, QStringLiteral("Davčna številka podjetja"))
                    .message.startsWith(QStringLiteral("Davčna številka podjetja »22222228«")));
}

TEST(Identifiers, TaxNumberDigits)
{
    // Digits are picked out without any validity check, and no more than 20 are kept: the 24 typed
    // in the last row lose four.
    struct DigitCase {
        const char *stored;
        const char *digits;
    } numbers[] = {{"SI50223054", "50223054"}, {"SI 5022 3054  ", "50223054"}, {"ABC", ""}, {"", ""},
                   {"12-34 5x6", "123456"}, {"123456789012345678901234", "12345678901234567890"}};
    for (const auto &n : numbers)
        EXPECT_EQ(taxNumberDigits(n.stored), QString::fromLatin1(n.digits)) << n.stored;
}

TEST(Identifiers, RegistrationNumber)
{
    EXPECT_TRUE(checkRegistrationNumber("1234567").valid);
    EXPECT_TRUE(checkRegistrationNumber("1234567000").valid);
    EXPECT_TRUE(checkRegistrationNumber("").valid);
    for (const char *bad : {"123456", "12345678", "123456789", "12345670001", "12345A7"}) {
        const IdentifierCheck r = checkRegistrationNumber(bad);
        EXPECT_FALSE(r.valid) << bad;
        EXPECT_TRUE(r.message.contains(QStringLiteral("7 številk ali 10"))) << bad;
    }
}

} // namespace
