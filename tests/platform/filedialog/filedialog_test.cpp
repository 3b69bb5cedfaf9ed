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
#include <QSignalSpy>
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

// Shows `folder` in the dialog and waits, however long a loaded machine takes, until its
// file-system model has listed the folder and described every file in it (type guessing
// included), as a clerk's look would. The model describes each file as the listing
// reaches it and tells the folder loaded after the last one.
bool showAndList(QFileDialog *dlg, const QString &folder)
{
    auto *model = dlg->findChild<QFileSystemModel *>();
    if (!model)
        return false;
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dlg->setDirectory(folder);
    const auto listed = [&] {
        for (const QList<QVariant> &signal : loaded)
            if (QDir(signal.value(0).toString()) == QDir(folder))
                return true;
        return false;
    };
    if (!QTest::qWaitFor(listed, 120000))
        return false;
    const QModelIndex at = model->index(folder);
    for (int r = 0; r < model->rowCount(at); ++r)
        model->data(model->index(r, 2, at)); // the "Type" column
    return true;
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
            dlg->show();
            const bool listed = showAndList(dlg.get(), dir.path());
            dlg->reject();
            QVERIFY(listed);
        } else {
            QString startedIn;
            bool listed = false, modal = true;
            // Runs in the dialog's own loop; whatever happens, the dialog is cancelled.
            QTimer::singleShot(0, [&] {
                // the dialog blocks only the window that asked: it is one of the top-level windows
                QFileDialog *dlg = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<QFileDialog *>(w); shown && shown->isVisible())
                        dlg = shown;
                if (!dlg)
                    return;
                modal = QApplication::activeModalWidget() != nullptr;
                startedIn = dlg->directory().absolutePath();
                listed = showAndList(dlg, dir.path());
                dlg->reject();
            });
            QVERIFY(mz::filedialog::folder(nullptr, QStringLiteral("Dodaj mapo s podatki"), dir.path()).isEmpty());
            QCOMPARE(startedIn, QFileInfo(dir.path()).dir().absolutePath());
            QVERIFY(listed);
            QVERIFY(!modal);
        }
        // SQLite holds its locks steady while idle: a count that differs is a lock lost.
        QCOMPARE(locksOn(dbPath), dbLocks);
        QCOMPARE(locksOn(dbPath + "-shm"), shmLocks);

        // A second copy writes and ends; then this copy writes.
        QProcess second;
        second.start(QStringLiteral(DATABASE_WRITER), {dbPath, QStringLiteral("2")});
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(second.exitCode(), 0);
        first->exec(QStringLiteral("INSERT INTO T (X) VALUES (3)"));
        QCOMPARE(locksOn(dbPath), dbLocks);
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
