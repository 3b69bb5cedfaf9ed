/*
 * Works through tables of exact values for a decimal number kept as a signed 128-bit count of
 * 10^-18 units: rounding, arithmetic, 64-bit stored units, text forms and fixed-place fields.
 * Digits that are rounded off go half away from zero throughout, and arithmetic that leaves the
 * range throws DecimalOverflow. The tables build their values with D(), which uses the parser, so
 * a parsing error can also surface as failures in the arithmetic tests.
 */
#include "platform/core/decimal.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <limits>

namespace mz {
// readable values in failure messages
void PrintTo(const Decimal &d, std::ostream *os) { *os << d.toString().toStdString(); }
} // namespace mz

namespace {

using mz::Decimal;
using mz::DecimalOverflow;

// Decimal::parse throws on malformed text, so a mistyped table entry fails its test instead of
// passing as zero.
Decimal D(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

const Decimal kTiny = Decimal::fromRaw(1); // 0.000000000000000001
// Shifting 128 set bits right by one leaves 2^127 - 1, the largest raw count, which reads
// 170141183460469231731.687303715884105727.
const Decimal kMax = Decimal::fromRaw(Decimal::Raw(~static_cast<unsigned __int128>(0) >> 1));

TEST(DecimalRound, HalvesGoAwayFromZeroAtEveryStep)
{
    // The result is the nearest multiple of the step, not a number of places: 1.025 / 0.05 is 20.5
    // steps, which goes to 21 and gives 1.05, while 1.0249 is 20.498 steps and gives 1.
    struct Case { const char *value, *step, *expected; };
    const Case cases[] = {
        {"2.345", "0.01", "2.35"},   {"-2.345", "0.01", "-2.35"},
        {"2.3449", "0.01", "2.34"},  {"-2.3449", "0.01", "-2.34"},
        {"0.005", "0.01", "0.01"},   {"-0.005", "0.01", "-0.01"},
        {"0.004999999999999999", "0.01", "0"},
        {"1.025", "0.05", "1.05"},   {"-1.025", "0.05", "-1.05"},
        {"1.0249", "0.05", "1"},     {"1.075", "0.05", "1.1"},
        {"12.25", "0.5", "12.5"},    {"-12.25", "0.5", "-12.5"},
        {"12.24", "0.5", "12"},      {"12.75", "0.5", "13"},
        {"2.5", "1", "3"},           {"-2.5", "1", "-3"},
        {"3.5", "1", "4"},           {"-0.5", "1", "-1"},   {"0.4999", "1", "0"},
        {"15", "10", "20"},          {"-15", "10", "-20"},  {"14.99", "10", "10"},
        {"7", "5", "5"},             {"7.5", "5", "10"},    {"-7.5", "5", "-10"},
        {"2.345", "-0.01", "2.35"}, // the sign of the step does not matter
        {"2.345", "0", "2.345"},     // no step: unchanged
        {"0.000000000000000015", "0.00000000000000001", "0.00000000000000002"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D(c.value).round(D(c.step)), D(c.expected)) << c.value << " step " << c.step;
}

TEST(DecimalRound, PlacesRoundAndTruncate)
{
    // Negative places round to the left of the point, so -2 means whole hundreds: 149.99 gives 100
    // and 150 gives 200. Truncation moves toward zero for either sign, so -1.009 becomes -1.
    struct Case { const char *value; int places; const char *rounded, *truncated; };
    const Case cases[] = {
        {"1.005", 2, "1.01", "1"},        {"-1.005", 2, "-1.01", "-1"},
        {"1.009", 2, "1.01", "1"},        {"-1.009", 2, "-1.01", "-1"},
        {"239.645", 2, "239.65", "239.64"},
        {"0.5", 0, "1", "0"},             {"-0.5", 0, "-1", "0"},
        {"149.99", -2, "100", "100"},     {"150", -2, "200", "100"},
        {"-150", -2, "-200", "-100"},
        {"0.123456789012345678", 18, "0.123456789012345678", "0.123456789012345678"},
        // magnitudes whose raw value is far above 64 bits, halves on either side
        {"98765432109876543.125", 2, "98765432109876543.13", "98765432109876543.12"},
        {"-98765432109876543.125", 2, "-98765432109876543.13", "-98765432109876543.12"},
        {"98765432109876543.124999999999999999", 2, "98765432109876543.12", "98765432109876543.12"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(D(c.value).roundPlaces(c.places), D(c.rounded)) << c.value << " @" << c.places;
        EXPECT_EQ(D(c.value).truncPlaces(c.places), D(c.truncated)) << c.value << " @" << c.places;
    }
}

TEST(DecimalArithmetic, ProductOfThreeAmountsOverACountKeepsExactCents)
{
    // 1234.56 * 17.5 = 21604.8; * 3 = 64814.4; / 7 = 9259.2 exactly
    EXPECT_EQ(D("1234.56") * D("17.5") * 3 / 7, D("9259.2"));
    // 1234.57 * 17.5 * 3 / 7 = 9259.275 exactly: a true half cent, which must go up
    Decimal q = D("1234.57") * D("17.5") * 3 / 7;
    // The operators run left to right, so 64814.925 is divided by 7 last and the half cent stays
    // exact. Grouping 3 / 7 first would be an integer division and give 0.
    EXPECT_EQ(q, D("9259.275"));
    EXPECT_EQ(q.roundPlaces(2), D("9259.28"));
    EXPECT_EQ((-q).roundPlaces(2), D("-9259.28"));
    // a monthly wage spread over 22 working days then over 8 hours, and back
    // (each quotient is rounded at the 18th place: 106.621363636363636364, then a half up)
    Decimal hourly = D("2345.67") / 22 / 8;
    EXPECT_EQ(hourly, D("13.327670454545454546"));
    // The hourly value was rounded up by about 0.545 of the last unit; multiplied by 176 hours
    // that becomes 96 units. This is far below half a cent, so rounding to two places restores the
    // wage.
    EXPECT_EQ(hourly * 8 * 22, D("2345.670000000000000096"));
    EXPECT_EQ((hourly * 8 * 22).roundPlaces(2), D("2345.67"));
}

TEST(DecimalArithmetic, ThirdsAreRoundedAtTheLastPlace)
{
    // 1/3 keeps 18 places, so 1/3*3 is just short of 1; amounts are rounded to cents
    // before they are shown or stored, and then it is 1.
    Decimal third = Decimal(1) / 3;
    EXPECT_EQ(third, D("0.333333333333333333"));
    EXPECT_EQ(third * 3, D("0.999999999999999999"));
    EXPECT_EQ((third * 3).roundPlaces(2), Decimal(1));
    // The first dropped digit is 6, so the last kept digit goes up to 7. The negative case grows
    // in magnitude in the same way.
    EXPECT_EQ(Decimal(2) / 3, D("0.666666666666666667"));
    EXPECT_EQ(Decimal(-2) / 3, D("-0.666666666666666667"));
    EXPECT_EQ(Decimal(1000) / 3 * 3, D("999.999999999999999999"));
}

TEST(DecimalArithmetic, DroppedDigitsOfProductsAndQuotientsRoundHalfAway)
{
    // Half of the smallest unit is an exact tie and rounds back to a whole unit, so halving kTiny
    // leaves it unchanged. Anything less than half, such as 0.4999 or a third of it, vanishes to
    // zero.
    EXPECT_EQ(kTiny * D("0.5"), kTiny);
    EXPECT_EQ(-kTiny * D("0.5"), -kTiny);
    EXPECT_EQ(kTiny * D("0.4999"), Decimal());
    EXPECT_EQ(kTiny / 2, kTiny);
    EXPECT_EQ(-kTiny / 2, -kTiny);
    EXPECT_EQ(kTiny / 3, Decimal());
}

TEST(DecimalArithmetic, FullWidthProductsAndQuotientsAreExact)
{
    // expected values computed with 100-digit arithmetic, rounded half away from zero
    // at the 18th place; divisors both below and above 2^64 units
    struct Case { char op; const char *a, *b, *expected; };
    // The raw counts in the first product are near 3.5 * 10^26 and 7 * 10^26, so their product is
    // far beyond 128 bits before it is scaled back by 10^18. For the quotients, 2^64 units is
    // about 18.45: divisors such as 3.66 and 0.77 lie below it, 301924.13 above.
    const Case cases[] = {
        {'*', "-347712782.173917261544246756", "698935572.083513350060539856", "-243028832329476923.976316304610558970"},
        {'*', "392655486.066868206600558685", "-40260662.499959435146339162", "-15808570003295705.285593937805156230"},
        {'*', "-75006691.10458498442697706", "63469421.651923726382437551", "-4760631304432500.975391724764420086"},
        {'*', "239701014.723381256811754296", "619659571.457341456066415349", "148533028061380324.359600942598672148"},
        {'*', "-533021001.613031705966457172", "-834543046.536802404325913327", "444828970554237348.413905487637016795"},
        {'/', "5847951704.915857186588516983", "-3.662265446085718847", "-1596812626.230092292822029240"},
        {'/', "-6550669089.396000506755482311", "-301924.136120574920182478", "21696.407493503460435438"},
        {'/', "-1469118510.563736073883798498", "0.770400438477840884", "-1906954406.031263568360178662"},
        {'/', "-5642502604.403728195825623183", "608064.525968939805646045", "-9279.447103763375313833"},
        {'/', "-3607634174.311218797523934934", "-10.06994708174758469", "358257510.692413038655250074"},
        {'/', "8335022133.193746586134622761", "-7.251576434011120384", "-1149408298.877066586881448158"},
        {'/', "-9145446607.458744792229326723", "961351.572433257838510768", "-9513.113484914667416020"},
    };
    for (const Case &c : cases) {
        Decimal r = c.op == '*' ? D(c.a) * D(c.b) : D(c.a) / D(c.b);
        EXPECT_EQ(r, D(c.expected)) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(DecimalArithmetic, WholeCountsAndUnitFractionsRoundLikeAnyOperand)
{
    // whole counts and 1/m fractions (0,01, 0,5, 0,25) on either side, with dropped digits
    // at the 18th place rounding half away from zero and signs mixed
    struct Case { char op; const char *a, *b, *expected; };
    // In last-place units, 15 / 10 is 1.5 and goes to 2, while 14 / -10 is -1.4 and goes to -1.
    // Likewise 2 units times 0.25 is half a unit and becomes 1. A shortcut for whole counts or
    // unit fractions must give these same results.
    const Case cases[] = {
        {'/', "-1234.565", "100", "-12.34565"},
        {'/', "0.000000000000000015", "10", "0.000000000000000002"},
        {'/', "-0.000000000000000015", "10", "-0.000000000000000002"},
        {'/', "0.000000000000000014", "-10", "-0.000000000000000001"},
        {'/', "12.34", "0.01", "1234"},
        {'/', "-3", "0.25", "-12"},
        {'*', "1.000000000000000005", "0.1", "0.100000000000000001"},
        {'*', "-1.000000000000000004", "0.1", "-0.1"},
        {'*', "0.000000000000000002", "0.25", "0.000000000000000001"},
        {'*', "-7", "3", "-21"},
        {'*', "3", "-0.333333333333333333", "-0.999999999999999999"},
        {'*', "-3", "0.5", "-1.5"},
        {'*', "152", "8.123456789012345678", "1234.765431929876543056"},
    };
    for (const Case &c : cases) {
        Decimal r = c.op == '*' ? D(c.a) * D(c.b) : D(c.a) / D(c.b);
        EXPECT_EQ(r, D(c.expected)) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // Dividing by 0.5 doubles the value, so a quotient can overflow as well as a product. The next
    // line puts the whole count on the left, where the range check must hold too.
    EXPECT_THROW(kMax / D("0.5"), DecimalOverflow);
    EXPECT_THROW(Decimal(3) * kMax, DecimalOverflow);
}

TEST(DecimalArithmetic, OverflowAndZeroDivisorThrow)
{
    EXPECT_THROW(kMax + kTiny, DecimalOverflow);
    EXPECT_THROW(-kMax - Decimal(1), DecimalOverflow);
    EXPECT_THROW(kMax * 2, DecimalOverflow);
    // The product is 10^21, while the largest value is about 1.7 * 10^20. Dividing 1000 by one
    // unit of 10^-18 on the next line reaches the same 10^21.
    EXPECT_THROW(D("10000000000") * D("100000000000"), DecimalOverflow);
    EXPECT_THROW(Decimal(1000) / kTiny, DecimalOverflow);
    // A zero divisor is reported as std::domain_error, and zero divided by zero is no exception to
    // that.
    EXPECT_THROW(Decimal(1) / Decimal(), std::domain_error);
    EXPECT_THROW(Decimal() / Decimal(), std::domain_error);
    EXPECT_THROW(kMax.round(Decimal(1000)), DecimalOverflow); // ...231731.68 -> ...232000
    // the largest products that still fit do not throw
    EXPECT_EQ(D("10000000000") * D("10000000000"), D("100000000000000000000"));
    // The limit itself is a valid result, so a range check that refuses values equal to the
    // maximum would fail here.
    EXPECT_EQ(kMax * 1, kMax);
    EXPECT_EQ(kMax / 1, kMax);
}

TEST(DecimalUnits, StoredUnitsRoundTrip)
{
    EXPECT_EQ(Decimal::fromUnits(23964, 2), D("239.64"));
    EXPECT_EQ(Decimal::fromUnits(-5, 0), Decimal(-5));
    EXPECT_EQ(Decimal::fromUnits(1, 18), kTiny);
    // Conversion to units rounds half away from zero like the rest, so 239.645 is stored as 23965
    // cents and its negative as -23965.
    EXPECT_EQ(D("239.645").toUnits(2), 23965);
    EXPECT_EQ(D("-239.645").toUnits(2), -23965);
    EXPECT_EQ(D("239.644").toUnits(2), 23964);
    EXPECT_EQ(D("12.5").toUnits(0), 13);
    EXPECT_EQ(D("0.000000000000000001").toUnits(18), 1);
    // In cents this is 10^19, above the 64-bit limit of about 9.22 * 10^18, although the Decimal
    // itself holds the value easily.
    EXPECT_THROW(D("100000000000000000").toUnits(2), DecimalOverflow);
    // the ends of the stored range come back unchanged; one unit beyond them is refused
    const qint64 top = std::numeric_limits<qint64>::max(), bottom = std::numeric_limits<qint64>::min();
    EXPECT_EQ(Decimal::fromUnits(top, 2).toUnits(2), top);
    // The lowest 64-bit value has no positive counterpart, so a conversion that takes the
    // magnitude in 64 bits and then restores the sign would break on it.
    EXPECT_EQ(Decimal::fromUnits(bottom, 2).toUnits(2), bottom);
    EXPECT_EQ(Decimal::fromUnits(bottom, 0).toUnits(0), bottom);
    EXPECT_THROW((Decimal::fromUnits(top, 2) + D("0.01")).toUnits(2), DecimalOverflow);
    EXPECT_THROW((Decimal::fromUnits(bottom, 2) - D("0.01")).toUnits(2), DecimalOverflow);
    // The range is judged after rounding: four thousandths below the lowest amount still rounds to
    // that amount and is accepted.
    EXPECT_EQ((Decimal::fromUnits(bottom, 2) - D("0.004")).toUnits(2), bottom);
    // toInt cuts toward zero and does not round, unlike toUnits(0), which turns 12.5 into 13.
    EXPECT_EQ(D("2.9").toInt(), 2);
    EXPECT_EQ(D("-2.9").toInt(), -2);
}

TEST(DecimalText, ParsesFilesForm)
{
    struct Case { const char *text, *expected; };
    // This form has '.' as the point and no grouping. A sign is optional, digits may be missing on
    // one side of the point but not on both, and outer spaces are ignored.
    const Case good[] = {
        {"239.64", "239.64"}, {"-0.5", "-0.5"}, {"12", "12"}, {"+3", "3"}, {".5", "0.5"},
        {"7.", "7"}, {" 7.25 ", "7.25"}, {"-0", "0"}, {"0.000000000000000001", "0.000000000000000001"},
        {"0.0000000000000000005", "0.000000000000000001"}, // past 18 places: rounded
        {"170141183460469231731.687303715884105727", "170141183460469231731.687303715884105727"},
    };
    for (const Case &c : good) {
        Decimal d;
        ASSERT_TRUE(Decimal::tryParse(QString::fromLatin1(c.text), &d)) << c.text;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.expected)) << c.text;
    }
    const char *bad[] = {"", " ", " 1e3", "1E3", "1,5", "1.234.5", "1 000", "12a", "--1", "-", ".", "0x10", "½"};
    for (const char *t : bad) {
        QString text = QString::fromUtf8(t);
        // A null output pointer is accepted when only the verdict is wanted.
        EXPECT_FALSE(Decimal::tryParse(text, nullptr)) << t;
        EXPECT_THROW(Decimal::parse(text), std::invalid_argument) << t;
    }
    // This text is well formed but too large, so parse throws DecimalOverflow here and
    // std::invalid_argument for the malformed texts above. tryParse answers false in both
    // situations.
    EXPECT_THROW(Decimal::parse(QStringLiteral("1000000000000000000000")), DecimalOverflow);
    EXPECT_FALSE(Decimal::tryParse(QStringLiteral("1000000000000000000000"), nullptr));
}

TEST(DecimalText, FilesFormAndShortestForm)
{
    // With a number of places the text is rounded and padded, so 99.995 carries into 100.00 and
    // -0.5 becomes -0.50. Without one it keeps every significant digit and drops trailing zeros.
    struct Case { const char *value; int places; const char *fixed, *shortest; };
    const Case cases[] = {
        {"239.64", 2, "239.64", "239.64"}, {"-0.5", 2, "-0.50", "-0.5"}, {"12", 0, "12", "12"},
        {"2.345", 2, "2.35", "2.345"},     {"-2.345", 2, "-2.35", "-2.345"},
        {"-0.001", 2, "0.00", "-0.001"}, // no "-0.00"
        {"0", 3, "0.000", "0"},            {"0.000000000000000001", 2, "0.00", "0.000000000000000001"},
        {"99.995", 2, "100.00", "99.995"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(D(c.value).toString(c.places), QString::fromLatin1(c.fixed)) << c.value;
        EXPECT_EQ(D(c.value).toString(), QString::fromLatin1(c.shortest)) << c.value;
        // Reading the shortest form and writing it again must give the same text, so repeated
        // saving cannot drift.
        EXPECT_EQ(D(c.value).toString(), Decimal::parse(D(c.value).toString()).toString());
    }
}

TEST(DecimalText, DisplayFormGroupsThousandsAndBlanksZero)
{
    // The blank flag looks at the rounded value: -0.004 at two places counts as zero and gives
    // empty text, while -12 is still written in full. Rounding also comes before grouping, since
    // 999.995 becomes 1.000,00 and gains a separator.
    struct Case { const char *value; int places; bool blank; const char *expected; };
    const Case cases[] = {
        {"1234.56", 2, false, "1.234,56"},
        {"-1234567.891", 2, false, "-1.234.567,89"},
        {"0", 2, false, "0,00"},
        {"0", 2, true, ""},
        {"-0.004", 2, true, ""},        // zero once rounded
        {"-0.004", 2, false, "0,00"},
        {"999.995", 2, false, "1.000,00"},
        {"123456", 2, false, "123.456,00"},
        {"100", 0, false, "100"},
        {"1234.5", 3, false, "1.234,500"},
        {"-12", 2, true, "-12,00"},
        {"1000", 2, false, "1.000,00"},
        {"-7", 0, false, "-7"},
        {"0.123456789012345678", 18, false, "0,123456789012345678"},
        // the largest and the smallest whole parts either side of 2^64
        {"18446744073709551615.25", 2, false, "18.446.744.073.709.551.615,25"},
        {"-18446744073709551616.75", 1, false, "-18.446.744.073.709.551.616,8"},
        {"123456789012345678901", 2, false, "123.456.789.012.345.678.901,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D(c.value).toDisplay(c.places, c.blank), QString::fromLatin1(c.expected)) << c.value;
}

TEST(DecimalText, ParsesDisplayForm)
{
    // with a ',' any '.' groups thousands; without one, a single '.' is the point
    struct Case { const char *text, *expected; };
    // A single dot is the point, so "1.234" is a little over one, whereas the two dots of
    // "1.234.567" must be grouping. Empty text reads as zero.
    const Case good[] = {
        {"1.234,56", "1234.56"}, {"-1.234,56", "-1234.56"}, {"1234,56", "1234.56"},
        {"1234.56", "1234.56"},  {"1.234.567,89", "1234567.89"}, {"1.234.567", "1234567"},
        {"1.234", "1.234"},      {"", "0"}, {"  12 ", "12"}, {",5", "0.5"}, {"-0,01", "-0.01"},
    };
    for (const Case &c : good) {
        // Starting from 99 proves that the reader writes its result, which matters for the empty
        // text, where a fresh Decimal would already be zero.
        Decimal d(99);
        ASSERT_TRUE(Decimal::tryParseDisplay(QString::fromLatin1(c.text), &d)) << c.text;
        EXPECT_EQ(d, D(c.expected)) << c.text;
    }
    // Grouping is checked strictly: groups after the first need three digits, so "12.34,5" is
    // refused, and no dot may follow the comma, so "1,234.56" is refused too.
    const char *bad[] = {"abc", "1,2,3", "12.34,5", "1.23,45", "1,234.56", "1..234", ".234,5",
                         "--1", "-", ",", "1e3", "12 345", "1.2345.678"};
    for (const char *t : bad) {
        Decimal d(99);
        EXPECT_FALSE(Decimal::tryParseDisplay(QString::fromLatin1(t), &d)) << t;
        EXPECT_EQ(d, Decimal(99)) << "output touched for " << t;
    }
    // Two places put a comma in the text, which settles the dots as grouping: 1000000 is written
    // as 1.000.000,00 and comes back whole.
    for (const char *v : {"1234.56", "-1234567.89", "0.01", "-0.5", "1000000"}) {
        Decimal back;
        ASSERT_TRUE(Decimal::tryParseDisplay(D(v).toDisplay(2), &back)) << v;
        EXPECT_EQ(back, D(v)) << v;
    }
}

TEST(DecimalText, ReadsTypedAmountsTheSlovenianWay)
{
    // '.' groups thousands, ',' is the point; a '.' with one or two digits after it is
    // taken as the point; anything else is refused
    struct Case { const char *text; bool ok; const char *expected; };
    // "1.500" is fifteen hundred here, whereas tryParseDisplay takes a single dot as the point.
    // One or two digits after the dot make it a point, three make it a group, and four, as in
    // "1.5000", are refused. A first group of more than three digits, as in "1234.567", is refused
    // as well.
    const Case cases[] = {
        {"1.500", true, "1500"},        {"1.500,25", true, "1500.25"}, {"12.5", true, "12.5"},
        {"12,5", true, "12.5"},         {"1.2.3", false, ""},          {"abc", false, ""},
        {"-0,01", true, "-0.01"},       {"12.50", true, "12.5"},       {"1.234.567", true, "1234567"},
        {"-1.500", true, "-1500"},      {"1500", true, "1500"},        {"", true, "0"},
        {"1.5000", false, ""},          {"1234.567", false, ""},       {"1.", false, ""},
        {"1.500.25", false, ""},        {"1,500.25", false, ""},       {" 2.000,00 ", true, "2000"},
    };
    for (const Case &c : cases) {
        Decimal d(99);
        EXPECT_EQ(Decimal::tryParseTyped(QString::fromLatin1(c.text), &d), c.ok) << c.text;
        // Refused text must leave the output at 99, so a caller keeps its earlier value.
        EXPECT_EQ(d, c.ok ? D(c.expected) : Decimal(99)) << c.text;
    }
}

TEST(DecimalFixed, RoundsOnEveryAssignment)
{
    mz::Fixed<11, 2> x;
    x = D("1.005");
    EXPECT_EQ(x, D("1.01"));
    x = D("-1.005");
    EXPECT_EQ(x, D("-1.01"));
    mz::Fixed<11, 2> y = D("2.345");
    EXPECT_EQ(y, D("2.35"));
    // The sum starts from the stored 2.35, not from the 2.345 first assigned. Since the excess is
    // dropped at each assignment, adding 0.004 again and again would never move the field.
    y += D("0.004");                 // 2.354
    EXPECT_EQ(y, D("2.35"));
    y /= 3;                          // 0.78333...
    EXPECT_EQ(y, D("0.78"));
    mz::Fixed<11, 4> rate = D("0.123456");
    // The field already holds 0.1235, rounded from 0.123456, and that value is rounded a second
    // time on its way into two places.
    x = rate;                        // 0.1235 -> 0.12
    EXPECT_EQ(x, D("0.12"));
    // arithmetic on fields is at full precision; only the assignment rounds
    EXPECT_EQ(Decimal(rate) * 3, D("0.3705"));

    // Five digits with two after the point leave a largest value of 999.99. Assigning more does
    // not throw; overflows() reports it, and it judges the rounded value, so 999.995 counts as
    // 1000.00 and is too wide.
    mz::Fixed<5, 2> small = D("999.99");
    EXPECT_FALSE(small.overflows());
    small = D("999.995");
    EXPECT_TRUE(small.overflows());
    small = D("-1000");
    EXPECT_TRUE(small.overflows());
}

// A value with no more places than a field keeps passes through its assignment and its
// count of units untouched; one the least unit away from it rounds. Both sides of that
// line, with either sign, carries into the next digit and the ends of the stored units.
TEST(DecimalFixed, OnlyValuesWithMorePlacesThanTheFieldAreRounded)
{
    // One cent is 10^16 raw units, which is 2^16 * 5^16, so a count is whole cents only if it
    // divides by both factors. In the table 2 * 10^15 lacks one factor 5 and 5 * 10^15 lacks one
    // factor 2, so testing either factor alone would let one of them through unrounded.
    const Decimal::Raw cent = Decimal::Raw(10'000'000'000'000'000);   // 10^16
    struct Case { Decimal value; const char *stored; qint64 units; };
    const Case cases[] = {
        {D("1.01"), "1.01", 101},
        {D("-1.01"), "-1.01", -101},
        {D("1.010000000000000001"), "1.01", 101},
        {D("-1.009999999999999999"), "-1.01", -101},
        {D("0.994999999999999999"), "0.99", 99},
        {D("0.995"), "1", 100},
        {D("-0.995"), "-1", -100},
        {D("99999999999.995"), "100000000000", 10000000000000},
        {D("-99999999999.995"), "-100000000000", -10000000000000},
        // a multiple of 2^16 but not of 5^16 and the other way round
        {Decimal::fromRaw(2 * cent / 10), "0", 0},          // 0.002
        {Decimal::fromRaw(5 * cent / 10), "0.01", 1},       // 0.005
        {Decimal::fromRaw(-5 * cent / 10), "-0.01", -1},
        {Decimal::fromRaw(Decimal::Raw(1) << 16), "0", 0},
        {Decimal::fromRaw(3 * cent), "0.03", 3},
        {D("92233720368547758.07"), "92233720368547758.07", std::numeric_limits<qint64>::max()},
        {D("-92233720368547758.08"), "-92233720368547758.08", std::numeric_limits<qint64>::min()},
        {D("-92233720368547758.075"), "-92233720368547758.08", std::numeric_limits<qint64>::min()},
    };
    for (const Case &c : cases) {
        // Nineteen digits are enough for the 64-bit limits, which also have nineteen. Assignment,
        // roundPlaces, toUnits and fromUnits must then agree on each value.
        const mz::Fixed<19, 2> field = c.value;
        EXPECT_EQ(Decimal(field), D(c.stored)) << c.value;
        EXPECT_EQ(c.value.roundPlaces(2), D(c.stored)) << c.value;
        EXPECT_EQ(c.value.toUnits(2), c.units) << c.value;
        EXPECT_EQ(Decimal::fromUnits(c.units, 2), D(c.stored)) << c.value;
    }
    // This rounds to .08, one cent above the largest stored amount. The negative side reaches one
    // cent further, so there .075 still fits in the table, and it takes .085, which rounds to .09,
    // to overflow.
    EXPECT_THROW(D("92233720368547758.075").toUnits(2), DecimalOverflow);
    EXPECT_THROW(D("-92233720368547758.085").toUnits(2), DecimalOverflow);
}

TEST(DecimalMisc, ComparesAndTravelsInVariants)
{
    // The two values differ by one raw unit, a difference that would vanish if the comparison went
    // through double.
    EXPECT_LT(Decimal(1), Decimal(1) + kTiny);
    EXPECT_GT(Decimal(-1), Decimal(-1) - kTiny);
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("-3.2").abs(), D("3.2"));
    EXPECT_EQ(D("-3.2").sign(), -1);
    // There is no negative zero: "-0" gives the same raw count as "0".
    EXPECT_TRUE(D("-0").isZero());
    QVariant v = QVariant::fromValue(D("239.64"));
    EXPECT_EQ(v.value<Decimal>(), D("239.64"));
}

} // namespace
