/*
 * Pins how trailing blanks are trimmed and how strings of a fixed length cut what is assigned to
 * them.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RightTrimmedDropsOnlyTrailingBlanks)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"Novak  ", "Novak"}, {"Novak\t \t", "Novak"}, {"  Novak", "  Novak"},
        {"Vnos BOD ", "Vnos BOD"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {"x\n", "x\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mz::rightTrimmed(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Text, FieldsCutToTheirLengthInCharacters)
{
    mz::String<5> s = QStringLiteral("Čebelica");
    EXPECT_EQ(s, QStringLiteral("Čebel"));
    s = "ab";
    EXPECT_EQ(s, QStringLiteral("ab"));
    // The same 5 leaves one character less here than in String: "abcdef" keeps four, where
    // "Čebelica" kept five.
    mz::CString<5> c = "abcdef";
    EXPECT_EQ(c, QStringLiteral("abcd"));
}

} // namespace
