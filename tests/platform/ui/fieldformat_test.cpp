// A field's text and value without a window: what the editor shows for a stored value
// and what the clerk's text is read as, in the formats the form tests reach less.

#include "platform/core/decimal.h"
#include "platform/ui/fieldformat.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(displayText(worker, -5), QStringLiteral("-5"));   // no groups for a negative
    const struct { const char *typed; qlonglong read; } cases[] = {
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
    const struct { const FieldDef *fd; const char *typed; bool read; } cases[] = {
        {&kByte, "255", true}, {&kByte, "256", false}, {&kByte, "-1", false},
        {&kLong, "2147483647", true}, {&kLong, "2147483648", false}, {&kLong, "12a", false},
    };
    for (const auto &c : cases) {
        QVariant v;
        EXPECT_EQ(parseTyped(whole(), *c.fd, QString::fromUtf8(c.typed), &v), c.read) << c.typed;
    }
}

TEST(FieldFormat, ARateKeepsOneDotAsItsPointAndShowsItsPercentSign)
{
    const struct { const char *typed, *shown; } cases[] = {
        {"6.360", "6,360%"}, {"6,36 %", "6,360%"}, {"100", "100,000%"}, {"", "0,000%"},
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
    EXPECT_EQ(displayText(l, QStringLiteral("X")), QStringLiteral("X"));   // no such choice: the value
}

// A text longer than a printed form's field: the note counts the characters typed without
// the trailing blanks and shows the part the form prints, itself without a blank at its
// end; a text that fits, trailing blanks and all, gets no note.
TEST(FieldFormat, ATextLongerThanAPrintedFieldIsShownAsItPrints)
{
    const struct { const char *text, *note; } cases[] = {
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
