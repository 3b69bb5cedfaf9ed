// File dialogs beside a live database: a dialog shown on the data folder and cancelled
// must leave every lock of the process on the database and its journal in place, so
// that another copy writing and ending meanwhile cannot take the journal away.
#include "fixtures/locks.h"
#include "platform/core/datafolders.h"
#include "platform/store/store.h"
#include "platform/ui/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using fixtures::locksOn;

QList<qint64> rows(mz::Store &s)
{
    QList<qint64> out;
    QSqlQuery q = s.exec(QStringLiteral("SELECT X FROM T ORDER BY X"));
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Gives the dialog's file-system model time to list `folder` and describe its files in
// its own thread (type guessing included), as a clerk's look would.
void waitForListing(QFileDialog *dlg, const QString &folder)
{
    auto *model = dlg->findChild<QFileSystemModel *>();
    QVERIFY(model);
    const QModelIndex at = model->index(folder);
    QTRY_VERIFY_WITH_TIMEOUT(!model->canFetchMore(at), 10000);
    for (int r = 0; r < model->rowCount(at); ++r)
        model->data(model->index(r, 2, at)); // the "Type" column
    QTest::qWait(1500);
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void dialogOnDataFolderKeepsDatabaseLocks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("save dialog") << 0;
        QTest::newRow("folder dialog") << 1;
    }

    void dialogOnDataFolderKeepsDatabaseLocks()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("mezdovar.db"));
        auto first = std::make_unique<mz::Store>(dbPath);
        first->exec(QStringLiteral("CREATE TABLE T (X INTEGER)"));
        first->exec(QStringLiteral("INSERT INTO T (X) VALUES (1)"));
        const int dbLocks = locksOn(dbPath);
        const int shmLocks = locksOn(dbPath + "-shm");
        QVERIFY(dbLocks + shmLocks > 0);
        QVERIFY(QFileInfo::exists(dbPath + "-wal"));

        // The clerk opens a dialog, goes to the data folder, looks, and cancels.
        if (kind == 0) {
            std::unique_ptr<QFileDialog> dlg(mz::filedialog::createSave(nullptr, QStringLiteral("Shrani PDF"),
                                                                         QStringLiteral("rek.pdf"),
                                                                         QStringLiteral("PDF (*.pdf)")));
            QVERIFY(dlg->directory().absolutePath() != QDir(dir.path()).absolutePath());
            dlg->setDirectory(dir.path());
            dlg->show();
            waitForListing(dlg.get(), dir.path());
            dlg->reject();
        } else {
            QTimer::singleShot(0, [&] {
                auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                QCOMPARE(dlg->directory().absolutePath(), QFileInfo(dir.path()).dir().absolutePath());
                dlg->setDirectory(dir.path());
                waitForListing(dlg, dir.path());
                dlg->reject();
            });
            QVERIFY(mz::filedialog::folder(nullptr, QStringLiteral("Dodaj mapo s podatki"), dir.path()).isEmpty());
        }
        // On a loaded machine the count may take a moment to settle; what must not happen
        // is a lock lost.
        QTRY_COMPARE_WITH_TIMEOUT(locksOn(dbPath), dbLocks, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(locksOn(dbPath + "-shm"), shmLocks, 20000);

        // A second copy writes and ends; then this copy writes.
        QProcess second;
        second.start(QStringLiteral(DATABASE_WRITER), {dbPath, QStringLiteral("2")});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        first->exec(QStringLiteral("INSERT INTO T (X) VALUES (3)"));
        QTRY_COMPARE_WITH_TIMEOUT(locksOn(dbPath), dbLocks, 20000);
        first.reset();

        mz::Store fresh(dbPath);
        QCOMPARE(rows(fresh), (QList<qint64>{1, 2, 3}));
        QCOMPARE(fresh.exec(QStringLiteral("PRAGMA integrity_check")).next(), true);
    }

    void startFolderIsNeverADataFolder()
    {
        QTemporaryDir data, documents;
        mz::datafolders::enter(data.filePath(QStringLiteral("mezdovar.db")));
        mz::filedialog::remember(data.filePath(QStringLiteral("izvoz.csv")));
        QVERIFY(QDir(mz::filedialog::startFolder()) != QDir(data.path()));
        mz::filedialog::remember(documents.filePath(QStringLiteral("izvoz.csv")));
        QCOMPARE(QDir(mz::filedialog::startFolder()), QDir(documents.path()));
        std::unique_ptr<QFileDialog> dlg(mz::filedialog::createSave(nullptr, QStringLiteral("Shrani kot"),
                                                                     QStringLiteral("/drugje/Plače.csv"),
                                                                     QStringLiteral("CSV (*.csv)")));
        QCOMPARE(QDir(dlg->directory()), QDir(documents.path()));
        QVERIFY(dlg->testOption(QFileDialog::DontUseNativeDialog));
    }
};

QTEST_MAIN(FileDialogTest)
#include "filedialog_test.moc"
