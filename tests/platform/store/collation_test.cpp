#include "platform/store/collation.h"

#include <gtest/gtest.h>

using mz::compareSlovenian;

TEST(SlovenianOrder, LettersOfBothCasesTogetherAndCaronsAfterTheirBase)
{
    const struct { const char *a, *b; int expected; } cases[] = {
        {"c", "č", -1}, {"č", "ć", -1}, {"č", "d", -1}, {"s", "š", -1}, {"š", "t", -1},
        {"z", "ž", -1}, {"Ž", "a", 1},  {"a", "B", -1}, {"B", "a", 1},  {"Novak", "novak", -1},
        {"Novak", "Novak", 0}, {"Nova", "Novak", -1}, {"1", "a", -1}, {" ", "0", -1},
        {"Müller", "Mz", -1}, {"đ", "e", -1}, {"d", "đ", -1},
    };
    for (const auto &c : cases) {
        const int got = compareSlovenian(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " vs " << c.b;
        const int rev = compareSlovenian(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((rev > 0) - (rev < 0), -c.expected) << c.b << " vs " << c.a;
    }
}
