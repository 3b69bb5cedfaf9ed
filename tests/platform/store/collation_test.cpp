/*
 * Checks one table of text pairs against the Slovenian order twice: through compareSlovenian() on
 * QStrings, and through the SL collation that SQLite applies to UTF-8. Both must give the same
 * sign for every pair, so that sorting in memory and reading by a key agree.
 */
#include "platform/store/collation.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using mz::compareSlovenian;

namespace {

struct OrderCase {
    const char *a, *b;
    int expected;
};
// Case decides only between otherwise equal texts: "Novak" comes before "novak", yet "a" comes
// before "B". The last two pairs hold a four-byte UTF-8 character, which takes two units in a
// QString.
const OrderCase kCases[] = {
    {"c", "č", -1}, {"č", "ć", -1}, {"č", "d", -1}, {"s", "š", -1}, {"š", "t", -1},
    {"z", "ž", -1}, {"Ž", "a", 1},  {"a", "B", -1}, {"B", "a", 1},  {"Novak", "novak", -1},
    {"Novak", "Novak", 0}, {"Nova", "Novak", -1}, {"1", "a", -1}, {" ", "0", -1},
    {"Müller", "Mz", -1}, {"đ", "e", -1}, {"d", "đ", -1},
    {"a\xF0\x9F\x98\x80", "ab", 1}, {"Šola\xF0\x9F\x98\x80", "šola\xF0\x9F\x98\x80", -1},
};

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(SlovenianOrder, LettersOfBothCasesTogetherAndCaronsAfterTheirBase)
{
    for (const auto &c : kCases) {
        const int got = compareSlovenian(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(sign(got), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must turn the sign round, as sorting requires.
        const int rev = compareSlovenian(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ(sign(rev), -c.expected) << c.b << " vs " << c.a;
    }
}

// The database compares the UTF-8 it stores, not QStrings: the same order there.
TEST(SlovenianOrder, TheDatabaseOrdersTheSameWay)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    mz::registerSlovenianCollation(db);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (? COLLATE SL) < ?, (? COLLATE SL) = ?", -1, &st, nullptr), SQLITE_OK);
    for (const auto &c : kCases) {
        for (int i : {1, 3})
            sqlite3_bind_text(st, i, c.a, -1, SQLITE_STATIC);
        for (int i : {2, 4})
            sqlite3_bind_text(st, i, c.b, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // Neither less nor equal is read as greater: columns 0 and 0 give 1.
        const int got = sqlite3_column_int(st, 0) ? -1 : sqlite3_column_int(st, 1) ? 0 : 1;
        EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
