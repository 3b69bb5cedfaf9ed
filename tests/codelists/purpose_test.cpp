// The purpose-code check: ISO 20022 codes kept in the code lists.

#include "codelists/purpose.h"
#include "data/tables.h"
#include "platform/store/store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace codelists;

namespace {

// Gives each test a fresh database with the full schema and empty code lists, then checks typed
// purpose codes against it. The check reads the stored list when it has rows and falls back on the
// built-in starting codes when it has none, so what a test adds beforehand decides which codes are
// valid.
class PurposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running, so no test uses a null
        // store.
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
    }
    void addCode(const char *code)
    {
        KODANAMENA k;
        k.KODA = code;
        k.NAZIV = "x";
        store->add(k);
    }
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
};

// Blanks around the code and its case are forgiven, but the match is on the whole code: SAL and
// SALA1 are both refused.
TEST_F(PurposeTest, AnEmptyListTakesTheStartingCodes)
{
    struct {
        const char *typed;
        bool valid;
        const char *code;
    } cases[] = {
        {"SALA", true, "SALA"}, {" sala ", true, "SALA"}, {"TAXS ", true, "TAXS"},
        {"XXXX", false, ""},    {"SAL", false, ""},       {"SALA1", false, ""},
        {"", false, ""},        {"SA A", false, ""},
    };
    for (const auto &c : cases) {
        const PurposeCheck r = checkPurposeCode(*store, c.typed);
        EXPECT_EQ(r.valid, c.valid) << c.typed;
        if (c.valid)
            EXPECT_EQ(r.code, c.code);
        else
            EXPECT_FALSE(r.message.isEmpty()) << c.typed;
    }
    EXPECT_EQ(store->count(KODANAMENA::table()), 0) << "the check writes nothing";
}

TEST_F(PurposeTest, AFilledListIsTheAuthority)
{
    // One stored row is enough to switch the starting codes off.
    addCode("GOVT");
    EXPECT_TRUE(checkPurposeCode(*store, "govt").valid);
    const PurposeCheck r = checkPurposeCode(*store, "SALA");
    EXPECT_FALSE(r.valid) << "SALA is no longer in the list";
    EXPECT_TRUE(r.message.contains("SALA"));
}

TEST_F(PurposeTest, ThePaymentOrdersGetTheCodeToStore)
{
    // This call returns just the text, with no verdict, so a caller cannot tell from it that ABCDE
    // was refused; blanks are trimmed either way.
    EXPECT_EQ(S_KODANAMENA_PREVERI(*store, "sala "), "SALA");
    EXPECT_EQ(S_KODANAMENA_PREVERI(*store, " ABCDE"), "ABCDE") << "a bad code goes on as given";
}

TEST_F(PurposeTest, StartingRowsFillOnlyAnEmptyList)
{
    EXPECT_EQ(fillPurposeCodes(*store), startingPurposeCodes().size());
    // The return value is the number of rows added, so a repeated fill gives 0 and makes no
    // duplicates.
    EXPECT_EQ(fillPurposeCodes(*store), 0);
    EXPECT_EQ(fillPurposeCategories(*store), startingPurposeCategories().size());
    // Categories are a list apart from the codes, and a value may stand in one and not in the
    // other.
    EXPECT_TRUE(checkPurposeCategory(*store, "SALA").valid);
    EXPECT_FALSE(checkPurposeCategory(*store, "PAYR").valid) << "a purpose code that is no category";
    EXPECT_TRUE(checkPurposeCode(*store, "PAYR").valid);
}

} // namespace
