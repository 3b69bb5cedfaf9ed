// A database whose REK-2 returns share a number (kept before the number became a
// unique key) still opens: the returns are renumbered first, and the records follow
// the return of their kind.

#include "app/upgrades/keys.h"
#include "data/tables.h"
#include "platform/store/database.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QList<std::pair<int, int>> pairs(mz::Store &s, const QString &sql)
{
    QList<std::pair<int, int>> out;
    QSqlQuery q = s.exec(sql);
    while (q.next())
        out << std::pair{q.value(0).toInt(), q.value(1).toInt()};
    return out;
}

TEST(UniqueKeys, ReturnsSharingANumberAreRenumberedBeforeTheDatabaseOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mezdovar.db"));

    // REK2 as it was kept before: its number not unique.
    mz::TableDef older = REK2::table();
    for (mz::KeyDef &k : older.keys)
        k.unique = false;
    QList<const mz::TableDef *> before = data::allTables();
    before.replace(before.indexOf(&REK2::table()), &older);
    {
        mz::Database db(path, before);
        mz::Store &s = db.store();
        for (auto [number, kind] : {std::pair{5, 1}, {5, 3}, {5, 1}, {2, 2}})
            s.exec(QStringLiteral("INSERT INTO REK2 (ID_REK2, TIPPREJEMEK) VALUES (?, ?)"), {number, kind});
        for (auto [id, kind, mark] : {std::tuple{1, 1, 5}, {2, 1, 5}, {3, 3, 5}, {4, 2, 9}, {5, 3, 0}})
            s.exec(QStringLiteral("INSERT INTO DRUGIPREJEMKI (ID, TIPPREJEMEK, ID_REK2) VALUES (?, ?, ?)"),
                   {id, kind, mark});
    }

    // Without the renumbering the database would not open at all.
    EXPECT_THROW(mz::Database(path, data::allTables()), mz::StoreError);

    app::upgrades::makeKeysUnique(path);
    mz::Database db(path, data::allTables());
    mz::Store &s = db.store();
    // the first of number 5 keeps it; the others go above every number in use (9, a record's)
    EXPECT_EQ(pairs(s, QStringLiteral("SELECT ID_REK2, TIPPREJEMEK FROM REK2 ORDER BY ROW_ID")),
              (QList<std::pair<int, int>>{{5, 1}, {10, 3}, {11, 1}, {2, 2}}));
    // the contract-work record follows its return; the rent records cannot be told
    // apart from the first return's and stay with it
    EXPECT_EQ(pairs(s, QStringLiteral("SELECT ID, ID_REK2 FROM DRUGIPREJEMKI ORDER BY ID")),
              (QList<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 10}, {4, 9}, {5, 0}}));

    // a database already unique, or none at all, is left alone
    app::upgrades::makeKeysUnique(path);
    EXPECT_EQ(pairs(s, QStringLiteral("SELECT ID_REK2, TIPPREJEMEK FROM REK2 ORDER BY ROW_ID")).size(), 4);
    app::upgrades::makeKeysUnique(dir.filePath(QStringLiteral("none.db")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.db"))));
}

} // namespace
