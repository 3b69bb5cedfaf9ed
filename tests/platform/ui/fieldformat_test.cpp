// A field's text and value without a window: what the editor shows for a stored value
// and what the clerk's text is read as, in the formats the form tests reach less.

#include "platform/core/decimal.h"
#include "platform/ui/fieldformat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mz;

namespace {

FieldLook whole(int groupWidth = 0, int groupSize = 0, QChar separator = {})
{
    FieldLook l;
    l.format = FieldFormat::Whole;
    l.groupWidth = groupWidth;
    l.groupSize = groupSize;
    l.groupSeparator = separator;
    return l;
}

FieldLook percent(int places)
{
    FieldLook l;
    l.format = FieldFormat::Percent;
    l.places = places;
    return l;
}

const FieldDef kLong{QStringLiteral("N"), FieldType::Long};
const FieldDef kByte{QStringLiteral("B"), FieldType::Byte};
const FieldDef kRate{QStringLiteral("R"), FieldType::Decimal, 6, 3};

} // namespace

TEST(FieldFormat, AGroupedWholeNumberShowsInItsGroupsAndIsReadWithOrWithoutThem)
{
    const FieldLook worker = whole(6, 3, u' ');
    EXPECT_EQ(displayText(worker, 12), QStringLiteral("000 012"));
    EXPECT_EQ(displayText(worker, 123456), QStringLiteral("123 456"));
    EXPECT_EQ(displayText(worker, -5), QStringLiteral("-5")); // no groups for a negative
    const struct {
        const char *typed;
        qlonglong read;
    } cases[] = {
        {"000 012", 12}, {"12", 12}, {" 1 234 ", 1234}, {"1.234", 1234}, {"", 0},
    };
    for (const auto &c : cases) {
        QVariant v;
        EXPECT_TRUE(parseTyped(worker, kLong, QString::fromUtf8(c.typed), &v)) << c.typed;
        EXPECT_EQ(v.toLongLong(), c.read) << c.typed;
    }
}

TEST(FieldFormat, AWholeNumberTheFieldCannotHoldIsRefusedNeverWrapped)
{
    const struct {
        const FieldDef *fd;
        const char *typed;
        bool read;
    } cases[] = {
        {&kByte, "255", true},        {&kByte, "256", false},        {&kByte, "-1", false},
        {&kLong, "2147483647", true}, {&kLong, "2147483648", false}, {&kLong, "12a", false},
    };
    for (const auto &c : cases) {
        QVariant v;
        EXPECT_EQ(parseTyped(whole(), *c.fd, QString::fromUtf8(c.typed), &v), c.read) << c.typed;
    }
}

// A number as the clerk types it, read or refused with the words he is told. A point only
// ever groups thousands, three digits after each before the decimal comma: a date or a
// number with other points is refused, never read with its points dropped (an amount's
// one point before one or two digits is its decimal point, "12.5"). A field that declares
// its range (hours in a week, a per cent, a rate never negative) refuses a number outside
// it, naming itself and the range; where none is declared a negative number stands. A
// per cent is never rounded to its field's places, and a point before three digits in it
// is refused as the clerk's meaning is not known (12345 or 12,345).
TEST(FieldFormat, ATypedNumberIsReadOrRefusedNamingTheFieldAndItsRange)
{
    const FieldDef hours{QStringLiteral("TEDENSKISKLADUR"), FieldType::Long};
    const FieldDef money{QStringLiteral("URNAPOSTAVKA"), FieldType::Decimal, 13, 2};
    const FieldDef share{QStringLiteral("PROCENTOLAJSAVE"), FieldType::Decimal, 5, 2};
    const auto ranged = [](FieldLook l, qint64 lowest, qint64 highest) {
        l.ranged = true;
        l.lowest = lowest;
        l.highest = highest;
        return l;
    };
    FieldLook amount;
    amount.format = FieldFormat::Amount;
    const FieldLook anyWhole = whole(), weekly = ranged(whole(), 0, 168), anyAmount = amount,
                    rate = ranged(amount, 0, std::numeric_limits<qint64>::max()),
                    percentage = ranged(percent(2), 0, 100), anyPercent = percent(3);
    const FieldDef rate3{QStringLiteral("PROCENT"), FieldType::Decimal, 7, 3};
    FieldLook factor;
    factor.format = FieldFormat::Factor;
    factor.places = 5;
    const FieldDef factor5{QStringLiteral("FAKTOR"), FieldType::Decimal, 7, 5};
    const char *dots = "Vrednost »%1« v polju »%2« ni število: pika v številu loči le tisočice, po tri števke "
                       "(1.234.567), decimalke loči vejica (1.234,56).";
    const struct {
        const FieldLook *look;
        const FieldDef *fd;
        const char *label, *typed, *value, *refusal;
    } cases[] = {
        {&anyWhole, &hours, "Ure", "1.234", "1234", nullptr},
        {&anyWhole, &hours, "Ure", "12.345.678", "12345678", nullptr},
        {&anyWhole, &hours, "Ure", "-8", "-8", nullptr},
        {&anyWhole, &hours, "Ure", "31.02.2012", nullptr, dots},
        {&anyWhole, &hours, "Ure", "1.23", nullptr, dots},
        {&anyWhole, &hours, "Ure", "1.2345", nullptr, dots},
        {&anyWhole, &hours, "Ure", "12a", nullptr, "Vrednost v polju »Ure« ni pravilna."},
        {&weekly, &hours, "Tedenski sklad ur", "-8", nullptr,
         "Vrednost v polju »Tedenski sklad ur« mora biti med 0 in 168."},
        {&weekly, &hours, "Tedenski sklad ur", "169", nullptr,
         "Vrednost v polju »Tedenski sklad ur« mora biti med 0 in 168."},
        {&weekly, &hours, "Tedenski sklad ur", "168", "168", nullptr},
        {&weekly, &hours, "Tedenski sklad ur", "", "0", nullptr},
        {&weekly, &hours, "Tedenski sklad ur", "31.02.2012", nullptr, dots},
        {&anyAmount, &money, "Znesek", "1.234,56", "1234.56", nullptr},
        {&anyAmount, &money, "Znesek", "-8", "-8", nullptr},
        {&anyAmount, &money, "Znesek", "12.5", "12.5", nullptr},
        {&anyAmount, &money, "Znesek", "31.02.2012", nullptr, dots},
        {&anyAmount, &money, "Znesek", "1.23,5", nullptr, dots},
        {&anyAmount, &money, "Znesek", "123456789012", nullptr,
         "Vrednost 123456789012 v polju »Znesek« je prevelika: pred decimalno vejico ima lahko največ 11 mest."},
        {&rate, &money, "Urna postavka", "1.234,56", "1234.56", nullptr},
        {&rate, &money, "Urna postavka", "-8", nullptr,
         "Vrednost v polju »Urna postavka« mora biti med 0 in 99.999.999.999,99."},
        {&rate, &money, "Urna postavka", "-0,01", nullptr,
         "Vrednost v polju »Urna postavka« mora biti med 0 in 99.999.999.999,99."},
        {&percentage, &share, "Odstotek splošne olajšave", "8 %", "8", nullptr},
        {&percentage, &share, "Odstotek splošne olajšave", "-8", nullptr,
         "Vrednost v polju »Odstotek splošne olajšave« mora biti med 0 in 100."},
        {&percentage, &share, "Odstotek splošne olajšave", "100,01", nullptr,
         "Vrednost v polju »Odstotek splošne olajšave« mora biti med 0 in 100."},
        {&percentage, &share, "Odstotek splošne olajšave", "31.02.2012", nullptr, dots},
        {&percentage, &share, "Odstotek splošne olajšave", "12,34", "12.34", nullptr},
        {&percentage, &share, "Odstotek splošne olajšave", "12.34", "12.34", nullptr},
        {&percentage, &share, "Odstotek splošne olajšave", "12,340", "12.34", nullptr},
        // a per cent is never rounded to the places its field keeps, nor its point guessed
        {&percentage, &share, "Odstotek splošne olajšave", "12,345", nullptr,
         "Vrednost »%1« v polju »%2« ima preveč decimalk: polje hrani le 2 decimalki."},
        {&percentage, &share, "Odstotek splošne olajšave", "12.345", nullptr,
         "Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči tisočice, decimalke odstotka "
         "loči vejica (12,345)."},
        {&percentage, &share, "Odstotek splošne olajšave", "12.345 %", nullptr,
         "Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči tisočice, decimalke odstotka "
         "loči vejica (12,345)."},
        {&percentage, &share, "Odstotek splošne olajšave", "1.000,5", nullptr,
         "Vrednost v polju »Odstotek splošne olajšave« mora biti med 0 in 100."},
        {&anyPercent, &rate3, "Stopnja", "6,3605", nullptr,
         "Vrednost »%1« v polju »%2« ima preveč decimalk: polje hrani le 3 decimalke."},
        {&anyPercent, &rate3, "Stopnja", "6.360", nullptr,
         "Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči tisočice, decimalke odstotka "
         "loči vejica (6,360)."},
        {&anyPercent, &rate3, "Stopnja", "6,360", "6.36", nullptr},
        {&anyPercent, &rate3, "Stopnja", "1.000,5", "1000.5", nullptr},
        // an amount's point before three digits groups its thousands, as a clerk types it
        {&anyAmount, &money, "Znesek", "12.345", "12345", nullptr},
        // a factor is read as a per cent is, and is no per cent
        {&factor, &factor5, "Faktor", "1.54727", "1.54727", nullptr},
        {&factor, &factor5, "Faktor", "1,5", "1.5", nullptr},
        {&factor, &factor5, "Faktor", "1.547", nullptr,
         "Vrednost »%1« v polju »%2« je dvoumna: pika pred tremi števkami loči tisočice, decimalke loči vejica "
         "(1,547)."},
        {&factor, &factor5, "Faktor", "1,547271", nullptr,
         "Vrednost »%1« v polju »%2« ima preveč decimalk: polje hrani le 5 decimalk."},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed), label = QString::fromUtf8(c.label);
        const QString refusal =
            c.refusal
                ? QString::fromUtf8(c.refusal).replace(QStringLiteral("%1"), typed).replace(QStringLiteral("%2"), label)
                : QString();
        EXPECT_EQ(typedRefusal(*c.look, *c.fd, typed, label), refusal) << c.label << ": " << c.typed;
        QVariant v;
        EXPECT_EQ(parseTyped(*c.look, *c.fd, typed, &v), c.value != nullptr) << c.label << ": " << c.typed;
        if (c.value) {
            EXPECT_EQ(v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString(),
                      QString::fromUtf8(c.value))
                << c.label << ": " << c.typed;
        }
    }
}

TEST(FieldFormat, ARateKeepsOneDotBeforeOneOrTwoDigitsAsItsPointAndShowsItsPercentSign)
{
    const struct {
        const char *typed, *shown;
    } cases[] = {
        {"6.36", "6,360%"},
        {"6,360", "6,360%"},
        {"6,36 %", "6,360%"},
        {"100", "100,000%"},
        {"", "0,000%"},
    };
    for (const auto &c : cases) {
        QVariant v;
        ASSERT_TRUE(parseTyped(percent(3), kRate, QString::fromUtf8(c.typed), &v)) << c.typed;
        EXPECT_EQ(displayText(percent(3), v), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(FieldFormat, AChoiceShowsItsLabelAndAStoredCodeMatchesWithoutItsBlanks)
{
    FieldLook l;
    l.format = FieldFormat::Choice;
    l.choices = {{QStringLiteral("A"), QStringLiteral("Aktiven")}, {QStringLiteral("N"), QStringLiteral("Neaktiven")}};
    EXPECT_EQ(displayText(l, QStringLiteral("N  ")), QStringLiteral("Neaktiven"));
    EXPECT_EQ(displayText(l, QStringLiteral("X")), QStringLiteral("X")); // no such choice: the value
}

// A text longer than a printed form's field: the note counts the characters typed without
// the trailing blanks and shows the part the form prints, itself without a blank at its
// end; a text that fits, trailing blanks and all, gets no note.
TEST(FieldFormat, ATextLongerThanAPrintedFieldIsShownAsItPrints)
{
    const struct {
        const char *text, *note;
    } cases[] = {
        {"Davčna uprava Republike Slovenije", ""},
        {"Davčna uprava Republike Slovenije      ", ""},
        {"Krajevna skupnost Črnuče Šiška Žale",
         "Nalog UPN izpiše le prvih 33 od 35 znakov:\n»Krajevna skupnost Črnuče Šiška Ža«"},
        {"Hranilnica in posojilnica Lon d.d. Ljubljana",
         "Nalog UPN izpiše le prvih 33 od 44 znakov:\n»Hranilnica in posojilnica Lon d.d«"},
        {"Banka za gospodarstvo in razvoj   Maribor",
         "Nalog UPN izpiše le prvih 33 od 41 znakov:\n»Banka za gospodarstvo in razvoj«"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printedPartNote(QString::fromUtf8(c.text), 33, QStringLiteral("Nalog UPN")),
                  QString::fromUtf8(c.note))
            << c.text;
}
