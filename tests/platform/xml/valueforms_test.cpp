// The value forms of the e-filing files, as a table of cases.

#include "platform/xml/valueforms.h"

#include <gtest/gtest.h>

using mz::Decimal;
namespace x = mz::xml;

namespace {
Decimal dec(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }
} // namespace

TEST(ValueForms, EachFormAsTheFilesWantIt)
{
    struct Case {
        QString got;
        const char *want;
    } cases[] = {
        {x::amount(dec("1234.5")), "1234.50"},
        {x::amount(dec("-12.3")), "-12.30"},
        {x::amount(dec("0")), "0.00"},
        {x::amount(dec("22.105")), "22.11"},           // a three-decimal rate, half away from zero
        {x::amount(dec("-22.105")), "-22.11"},
        {x::amount14(dec("1234.5")), "       1234.50"},
        {x::amount14(dec("-12.3")), "        -12.30"},
        {x::amount14(dec("0")), "          0.00"},
        {x::amount14(dec("123456789012.34")), "123456789012.34"},   // wider than 14: not cut
        {x::amount(dec("-0.004")), "0.00"},             // rounds to nothing: no sign
        {x::amount(dec("-0.005")), "-0.01"},
        {x::amount14(dec("92233720368547758.07")), "92233720368547758.07"},   // the most cents 64 bits hold
        {x::amount14(dec("-92233720368547758.08")), "-92233720368547758.08"},
        {x::amount(dec("12345678901234567890.125")), "12345678901234567890.13"},   // beyond: the long way
        {x::count5(3), "    3"},
        {x::signed5(-3), "   -3"},
        {x::count5(0), "    0"},
        {x::number(12), "12"},
        {x::number(0), "0"},
        {x::real(dec("3")), "3.00"},
        {x::real(dec("0.1")), "0.10"},                  // exact, no binary fraction
        {x::month2(7), "07"},
        {x::month2(12), "12"},
        {x::country3(0), "000"},
        {x::country3(705), "705"},
        {x::country3(40), "040"},
        {x::date(QDate(2012, 7, 16)), "2012-07-16"},
        {x::date(QDate()), ""},
        {x::text(QStringLiteral("25.620"), 10), "25.620    "},      // trailing blanks kept
        {x::text(QStringLiteral("abcdef"), 4), "abcd"},
        {x::clipped(QStringLiteral("  ab  ")), "  ab"},
        {x::utf8(QStringLiteral("Janez Žnidar   ")), "Janez Žnidar"},
        {x::upperUtf8(QStringLiteral("čšž d.o.o.")), "ČŠŽ D.O.O."},
        {x::upperUtf8(QStringLiteral("ćđ ")), "ĆĐ"},
        {x::upperUtf8(QStringLiteral("novak-janez `az{}@[` 09 \t ")), "NOVAK-JANEZ `AZ{}@[` 09"},   // ASCII alone
        {x::upperUtf8(QStringLiteral("   ")), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST(ValueForms, DatesAsQtWritesThem)
{
    // Written digit by digit for four-digit years; every other year the way Qt writes it.
    QList<QDate> dates;
    for (const QDate from : {QDate(1, 1, 1), QDate(999, 12, 1), QDate(1899, 12, 1), QDate(2011, 12, 1),
                             QDate(2099, 12, 1), QDate(9999, 12, 1), QDate(-5, 12, 1)})
        for (int day = 0; day < 95; ++day)
            dates << from.addDays(day);
    dates << QDate(2012, 2, 29) << QDate(10000, 1, 1) << QDate(123456, 7, 8);
    for (const QDate &d : dates)
        EXPECT_EQ(x::date(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.toString().toStdString();
}
