/*
 * Drives the folder-choice dialog and the list of data areas behind it, without a user. A hook
 * receives the window IZBIRAMAPE opens, acts on it and returns its result code. Around each test,
 * init and cleanup swap in a temporary tree, the process's current folder and MEZDOVAR_CONFIG_DIR,
 * so these tests share process-wide state and cannot run in parallel within one process.
 */
#include "common/dataareas.h"
#include "common/ui/izbiramape.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace common;

namespace {
// Every file and folder under `root`, relative to it.
QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    // Directory iteration order is unspecified; sorting lets two snapshots be compared as lists.
    out.sort();
    return out;
}
} // namespace

class IzbiraMapeTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QDir(root->path()).mkpath("start");
        QDir(root->path()).mkpath("podjetje-b");
        // Canonical, because the temporary path may run through a symlink while
        // QDir::currentPath() reports the resolved one.
        start = QDir(root->filePath("start")).canonicalPath();
        other = QDir(root->filePath("podjetje-b")).canonicalPath();
        qputenv("MEZDOVAR_CONFIG_DIR", root->filePath("cfg").toUtf8());
        before = QDir::currentPath();
        QDir::setCurrent(start);
    }
    void cleanup()
    {
        setIzbiraMapeHook({});
        // Leave the temporary folder before root.reset() deletes it; some platforms refuse to
        // remove a current directory.
        QDir::setCurrent(before);
        qunsetenv("MEZDOVAR_CONFIG_DIR");
        root.reset();
    }

    void aCancelledChoiceWritesNothingAndKeepsTheFolder()
    {
        const QStringList was = tree(root->path());
        setIzbiraMapeHook([&](IzbiraMapeWindow &w) {
            w.addArea(other);     // added in the window, then given up
            w.reject();
            return w.result();
        });
        QCOMPARE(int(IZBIRAMAPE(901, 0)), 0);
        QCOMPARE(QDir::currentPath(), start);
        // The config folder would lie under root as "cfg", so an area written there would show up
        // here too.
        QCOMPARE(tree(root->path()), was);
    }

    void aChosenAreaBecomesTheCurrentFolderAndIsOfferedNextTime()
    {
        setIzbiraMapeHook([&](IzbiraMapeWindow &w) {
            // the window offers the current folder, selected
            [&] {
                // A failing QCOMPARE does a bare return, which the value-returning hook could not
                // compile; hence the inner void lambda.
                QCOMPARE(w.list()->count(), 1);
                QCOMPARE(w.selectedArea(), start);
            }();
            w.addArea(other);
            w.accept();
            return w.result();
        });
        QCOMPARE(int(IZBIRAMAPE(901, 0)), 1);
        QCOMPARE(QDir::currentPath(), other);
        QCOMPARE(knownDataAreas(901), QStringList{other});
        // another program of the suite keeps its own areas
        QVERIFY(knownDataAreas(902).isEmpty());

        QDir::setCurrent(start);
        QStringList offered;
        setIzbiraMapeHook([&](IzbiraMapeWindow &w) {
            for (int i = 0; i < w.list()->count(); ++i)
                offered.append(w.list()->item(i)->data(Qt::UserRole).toString());
            w.reject();
            return w.result();
        });
        QCOMPARE(int(IZBIRAMAPE(901, 0)), 0);
        // The current folder comes first, then the remembered one.
        QCOMPARE(offered, (QStringList{start, other}));
    }

    void aFolderThatIsGoneIsNotOffered()
    {
        rememberDataArea(901, other);
        // Remembering the same area twice must leave one entry.
        rememberDataArea(901, other);
        QCOMPARE(knownDataAreas(901), QStringList{other});
        QVERIFY(QDir(other).removeRecursively());
        QCOMPARE(offeredDataAreas(901), QStringList{start});
    }

    void choosingWithoutASelectionIsRefused()
    {
        mz::MessageRecorder rec;
        IzbiraMapeWindow w(901);
        w.list()->setCurrentItem(nullptr);
        w.accept();
        // Rejected is also a QDialog's initial result, so this shows accept() did not go through.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(rec.messages().size(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> root;
    QString start, other, before;
};

QTEST_MAIN(IzbiraMapeTest)
#include "izbiramape_test.moc"
