/*
 * Checks how ensureSchema() brings an existing table into line with a changed definition. Two
 * definitions of one table are applied in turn to the same file, and rows and indexes are compared
 * after each step. Columns and keys are added, dropped keys lose their index, and rows stay, even
 * when a key cannot be built.
 */
#include "platform/store/store.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mz;

namespace {

// The same table before and after a field and a key were added to its definition.
#define UPG_OLD_FIELDS(F) F(SIFRA, LONG) F(NAZIV, STRING(20))
#define UPG_OLD_KEYS(K) K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(UPG_OLD, UPG)

#define UPG_NEW_FIELDS(F) F(SIFRA, LONG) F(NAZIV, STRING(20)) F(ZNESEK, DECIMAL(9, 2)) F(OPIS, STRING(10))
#define UPG_NEW_KEYS(K) K(KEY_SIFRA, UNIQUE, "SIFRA") K(KEY_NAZIV, DUP, "NAZIV", "-SIFRA")
MZ_TABLE(UPG_NEW, UPG)

// Both describe table "UPG": rename the definitions' table name.
TableDef renamed(TableDef d)
{
    // The two definitions need different C++ names, so the table name is made equal here;
    // otherwise ensureSchema() would see two separate tables.
    d.name = QStringLiteral("UPG");
    return d;
}

TEST(SchemaUpgrade, NewColumnsAndKeysAreAddedAndRowsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.db");
    const TableDef oldDef = renamed(UPG_OLD::table());
    const TableDef newDef = renamed(UPG_NEW::table());
    {
        // The block closes the store, so the upgrade below starts from a file opened anew, as
        // after a program update.
        Store s(path);
        s.ensureSchema({&oldDef});
        for (int i = 1; i <= 3; ++i)
            s.exec("INSERT INTO UPG (SIFRA, NAZIV) VALUES (?, ?)", {i, QStringLiteral("Vrstica %1").arg(i)});
    }
    Store s(path);
    s.ensureSchema({&newDef});
    s.ensureSchema({&newDef}); // a second open changes nothing
    EXPECT_EQ(s.count(newDef), 3);
    {
        QSqlQuery q = s.exec("SELECT SIFRA, NAZIV, ZNESEK, OPIS FROM UPG ORDER BY SIFRA");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Vrstica 1"));
        EXPECT_EQ(q.value(2).toLongLong(), 0);
        EXPECT_EQ(q.value(3).toString(), QString());
    }
    auto indexes = [&] {
        QSqlQuery idx = s.exec("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='UPG' ORDER BY name");
        QStringList names;
        while (idx.next())
            names << idx.value(0).toString();
        return names;
    };
    // An index is named after its table and key, joined by two underscores. The list is sorted by
    // name, so KEY_NAZIV comes first.
    EXPECT_EQ(indexes(), QStringList({"UPG__KEY_NAZIV", "UPG__KEY_SIFRA"}));

    // Going back to the old definition drops the key it no longer has; rows stay.
    s.ensureSchema({&oldDef});
    EXPECT_EQ(s.count(oldDef), 3);
    EXPECT_EQ(indexes(), QStringList({"UPG__KEY_SIFRA"}));
}

TEST(SchemaUpgrade, UniqueKeyOverDuplicateRowsIsReportedNotSilentlyDropped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.db");
    const TableDef oldDef = renamed(UPG_OLD::table());
    TableDef dupDef = oldDef;
    // Without its unique key the table accepts two rows with SIFRA 1, which the old definition
    // would refuse.
    dupDef.keys.clear();
    {
        Store s(path);
        s.ensureSchema({&dupDef});
        s.exec("INSERT INTO UPG (SIFRA, NAZIV) VALUES (1, 'a'), (1, 'b')");
    }
    Store s(path);
    EXPECT_THROW(s.ensureSchema({&oldDef}), StoreError);
    // The failed upgrade must not cost any data: both rows are still there.
    EXPECT_EQ(s.count(oldDef), 2);
}

} // namespace
