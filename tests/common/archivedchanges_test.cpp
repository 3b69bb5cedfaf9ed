// A restore's question says when the folder's data were changed after the archive was
// made, and only then: a row saved since counts; a copy closing (SQLite then copies the
// changes its log held into the database) or opening and reading does not. Of an older
// archive only the minute it was made is known.

#include "common/maintenance.h"
#include "fixtures/company_folder.h"
#include "platform/store/store.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(ChangedSinceArchive, OnlyWhatWasSavedAfterTheArchiveCounts)
{
    fixtures::CompanyFolder co;
    const QString database = co.path(QStringLiteral("data.db"));
    // saved before the archive, still in the log when it is made
    co.store->exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Pred arhivom' WHERE ID = 3"));
    QTemporaryDir beside;
    const common::ArchiveInfo info = common::checkArchive(common::archiveDataFolder(database, beside.path()));
    EXPECT_FALSE(common::changedSinceArchive(info, database).isValid());

    // the last copy closes, later another opens and reads: nothing saved
    co.ctx.reset();
    co.store.reset();
    QThread::msleep(50); // a file's time moves on by then
    {
        mz::Store reading(database);
        reading.exec(QStringLiteral("SELECT COUNT(*) FROM DELAVCI"));
        EXPECT_FALSE(common::changedSinceArchive(info, database).isValid());
    }
    EXPECT_FALSE(common::changedSinceArchive(info, database).isValid());

    mz::Store working(database);
    working.exec(QStringLiteral("UPDATE DELAVCI SET IME = 'Po arhivu' WHERE ID = 3"));
    const QDateTime changed = common::changedSinceArchive(info, database);
    ASSERT_TRUE(changed.isValid());

    // an older archive, which says only the minute it was made in: made in the minute of
    // the change, it may hold it; made in the minute before, it does not
    common::ArchiveInfo older = info;
    older.dataChanged = {};
    older.created = changed.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_FALSE(common::changedSinceArchive(older, database).isValid());
    older.created = changed.addSecs(-60).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(common::changedSinceArchive(older, database), changed);
}

} // namespace
