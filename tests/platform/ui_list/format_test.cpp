/*
 * Checks how list formats turn stored values into text, and that malformed pictures are refused.
 * One table pairs a format and a value with the exact text expected, and a single loop runs them
 * all through display(). Formats come either from named makers such as amount() or from picture
 * strings, and both kinds go through the same check.
 */
#include "platform/ui/list/format.h"

#include <QDate>
#include <gtest/gtest.h>

namespace mz::list {
namespace {

// Parsed from text because a double cannot hold a value such as 1234567.891 exactly.
QVariant dec(const char *s) { return QVariant::fromValue(Decimal::parse(QString::fromLatin1(s))); }

struct Case {
    // Printed on a failure, to tell which row of the table went wrong.
    const char *what;
    Format format;
    QVariant value;
    QString shown;
};

TEST(ListFormat, ShowsValuesAsTheListsDo)
{
    // Digits beyond the format's places are rounded, not cut: 1.2345 at three places gives
    // "1,235".
    const Case cases[] = {
        {"amount with groups", Format::amount(), dec("1234567.891"), "1.234.567,89"},
        {"negative amount", Format::amount(), dec("-1234.5"), "-1.234,50"},
        {"zero amount shown", Format::amount(), dec("0"), "0,00"},
        {"zero amount blank", Format::amount(2, true), dec("0"), ""},
        {"amount from an int", Format::amount(), QVariant(12), "12,00"},
        {"three places", Format::amount(3), dec("1.2345"), "1,235"},
        {"per cent", Format::percent(), dec("12.5"), "12,50%"},
        {"whole, no groups", Format::whole(), QVariant(1234567), "1234567"},
        {"whole with groups", Format::whole(true), QVariant(1234567), "1.234.567"},
        {"whole blank at zero", Format::whole(false, true), QVariant(0), ""},
        {"n04", Format::picture("n04"), QVariant(7), "0007"},
        {"n02", Format::picture("n02"), QVariant(12), "12"},
        {"n02b at zero", Format::picture("n02b"), QVariant(0), ""},
        {"n5", Format::picture("n5"), QVariant(42), "42"},
        {"n-14.2 amount picture", Format::picture("n-14.2"), dec("-1000"), "-1.000,00"},
        {"worker code in two groups", Format::picture("p### ###p"), QVariant(1234), "001 234"},
        {"postal code, leading zero blank", Format::picture("p<####p"), QVariant(1000), " 1000"},
        {"postal code, five digits", Format::picture("p<####p"), QVariant(21000), "21000"},
        {"date", Format::date(), QVariant(QDate(2026, 3, 7)), "07.03.2026"},
        {"no date", Format::date(), QVariant(QDate()), ""},
        {"d6.b picture", Format::picture("d6.b"), QVariant(QDate()), ""},
        {"text", Format::picture("s60"), QVariant(QString("Črt Žagar")), "Črt Žagar"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the results of those after it.
    for (const Case &c : cases)
        EXPECT_EQ(c.format.display(c.value), c.shown) << c.what;
}

TEST(ListFormat, RefusesUnknownPictures)
{
    EXPECT_THROW(Format::picture("x12"), std::invalid_argument);
    // A known letter alone is not enough: "n" lacks the width that "n5" has.
    EXPECT_THROW(Format::picture("n"), std::invalid_argument);
}

} // namespace
} // namespace mz::list
