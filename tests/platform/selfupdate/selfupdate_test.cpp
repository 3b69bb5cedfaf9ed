/*
 * Tests the self-update from finding a package to installing it, against a source folder and a
 * program folder that are made afresh in a temporary folder for each test. The tests publish a
 * manifest and a signed package, let check or Updater fetch and judge them, and compare the
 * program folder before and after. Others call install and recover directly, to see that a failed
 * or interrupted installation ends with the old files back. Signals are awaited through spies,
 * since the outcome of a download or check arrives in the event loop.
 */
#include "platform/selfupdate/updater.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mz::selfupdate;

namespace {

// Every object makes a new key pair, so a second Keys() gives signatures that the first one's
// public key does not accept.
struct Keys {
    // libsodium writes into memory the caller provides, so the arrays must have their full length
    // before the constructor body runs.
    QByteArray pub = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray sec = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    Keys()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()), reinterpret_cast<unsigned char *>(sec.data()));
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray sig(crypto_sign_BYTES, 0);
        // The null argument is the place for the signature's length, which is not needed because a
        // detached signature has a fixed size.
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(sec.constData()));
        return sig;
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure QVERIFY does a plain return, so this helper has to be void.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The files of a folder with their contents, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are paths relative to the folder. A subfolder adds its own key with a slash at the end,
    // so even an empty folder left behind changes the result: share with one text gives "share/"
    // and "share/sl.txt".
    QMap<QString, QByteArray> out;
    QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isDir()) {
            for (auto [k, v] : snapshot(fi.filePath()).asKeyValueRange())
                out.insert(fi.fileName() + "/" + k, v);
            out.insert(fi.fileName() + "/", {});
        } else {
            out.insert(fi.fileName(), readAll(fi.filePath()));
        }
    }
    return out;
}

// Each entry is a path, the contents and whether the file is executable. The first replaces a file
// that init put there and the second needs a new folder, so one installation covers both cases.
const QList<PackageFile> kFiles{{"mezdovar", "nov program", true}, {"share/sl.txt", "nova besedila", false}};

} // namespace

class SelfUpdateTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row, and cleanup after it. The config
    // fields are set again each time because some tests change them: one row clears the public key
    // and another test points the source elsewhere.
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        source = tmp->filePath("vir");
        target = tmp->filePath("program");
        QDir().mkpath(source);
        writeFile(target + "/mezdovar", "star program");
        writeFile(target + "/ostane.txt", "nespremenjeno");
        config.source = source;
        config.publicKey = keys.pub;
        config.installFolder = target;
    }
    void cleanup() { tmp.reset(); }

    void versionsCompareNumberByNumber()
    {
        QVERIFY(compareVersions("12.504", "12.505") < 0);
        // The parts compare as numbers: 1000 is more than 999, though as text "1000" would sort
        // before "999".
        QVERIFY(compareVersions("12.1000", "12.999") > 0);
        QVERIFY(compareVersions("13.0", "12.999") > 0);
        // Spaces around a version do not count.
        QCOMPARE(compareVersions("12.504", " 12.504 "), 0);
    }

    // A newer package signed with the configured key is offered, arrives and is
    // installed: the old program file replaced, the others left alone.
    void aSignedNewerPackageIsOfferedAndInstalled()
    {
        publish("12.505", buildPackage("12.505", kFiles));
        const CheckResult c = check(config, "12.504");
        QCOMPARE(c.status, CheckResult::Available);
        QCOMPARE(c.manifest.version, QStringLiteral("12.505"));

        Updater updater(config, "12.504");
        QSignalSpy ready(&updater, &Updater::ready);
        QSignalSpy failed(&updater, &Updater::failed);
        QVERIFY(updater.startDownload(true));
        // No event loop has run since the first call, so that download is still under way here.
        QVERIFY(!updater.startDownload(true));     // one download at a time
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(ready[0][0].toString(), QStringLiteral("12.505"));
        QVERIFY(!updater.isDownloading());

        QString error;
        QVERIFY2(updater.installPackage(&error), qPrintable(error));
        QCOMPARE(readAll(target + "/mezdovar"), QByteArray("nov program"));
        // The flag in the package entry must arrive as a file permission.
        QVERIFY(QFileInfo(target + "/mezdovar").isExecutable());
        QCOMPARE(readAll(target + "/share/sl.txt"), QByteArray("nova besedila"));
        QCOMPARE(readAll(target + "/ostane.txt"), QByteArray("nespremenjeno"));
        // The three are mezdovar, ostane.txt and share. Hidden entries count, so a staging folder
        // or journal left behind would make four.
        QCOMPARE(QDir(target).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    }

    void theSameVersionIsUpToDate()
    {
        publish("12.504", buildPackage("12.504", kFiles));
        QCOMPARE(check(config, "12.504").status, CheckResult::UpToDate);
        Updater updater(config, "12.504");
        QSignalSpy upToDate(&updater, &Updater::upToDate);
        QSignalSpy ready(&updater, &Updater::ready);
        // The package is published and validly signed, so the equal version is the only reason to
        // leave it alone.
        updater.startDownload(true);
        QTRY_COMPARE(upToDate.size(), 1);
        QCOMPARE(ready.size(), 0);
    }

    // Whatever is wrong with a package, it is refused before anything is unpacked,
    // the user is told, and the program folder stays as it was.
    void aPackageThatFailsItsChecksIsRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("signed with another key") << "otherKey";
        QTest::newRow("a byte changed after signing") << "tampered";
        QTest::newRow("no signature") << "unsigned";
        QTest::newRow("no public key configured") << "noKey";
        QTest::newRow("an older package offered as newer") << "olderInside";
        QTest::newRow("a path out of the program folder") << "escape";
    }
    void aPackageThatFailsItsChecksIsRefused()
    {
        QFETCH(QString, fault);
        QByteArray package = buildPackage("12.505", kFiles);
        // Signed before the fault is applied: in the tampered row this signature stays while the
        // package bytes change under it.
        QByteArray signature = keys.sign(package);
        if (fault == "otherKey") {
            signature = Keys().sign(package);
        } else if (fault == "tampered") {
            package.replace("nov program", "zlo program");
        } else if (fault == "unsigned") {
            // This has to be a filled array. A null one would make publish sign the package
            // itself, and the row would test a good signature.
            signature = QByteArray(crypto_sign_BYTES, 0);
        } else if (fault == "noKey") {
            config.publicKey.clear();
        } else if (fault == "olderInside") {
            package = buildPackage("12.503", kFiles);
            // Signed again with the right key, so the signature holds and the refusal must come
            // from the version inside: the manifest offers 12.505, the package says 12.503 and the
            // program is at 12.504.
            signature = keys.sign(package);
        } else if (fault == "escape") {
            package = buildPackage("12.505", {{"../zunaj", "x", false}});
            // This one is validly signed too, which leaves only the path as a reason to refuse.
            signature = keys.sign(package);
        }
        publish("12.505", package, signature);
        // The whole temporary folder is recorded, not just the program folder, because "../zunaj"
        // would land beside the program folder. It is taken after publish, so the published files
        // belong to the expected state.
        const auto before = snapshot(tmp->path());

        Updater updater(config, "12.504");
        QSignalSpy ready(&updater, &Updater::ready);
        QSignalSpy failed(&updater, &Updater::failed);
        updater.startDownload(false);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed[0][1].toBool(), true);         // told even to an automatic download
        QVERIFY(!failed[0][0].toString().isEmpty());
        QCOMPARE(ready.size(), 0);
        QVERIFY(!updater.package());
        QString error;
        // With no accepted package held, a direct call to install must fail as well.
        QVERIFY(!updater.installPackage(&error));
        QCOMPARE(snapshot(tmp->path()), before);
    }

    // A step of the installation that fails puts back what was replaced.
    void aFailedInstallationLeavesTheProgramAsItWas()
    {
        // The package holds share/sl.txt, and a plain file named share stops that folder from
        // being made.
        writeFile(target + "/share", "a file where the package wants a folder");
        const auto before = snapshot(target);
        QString error;
        QVERIFY(!install(*parsePackage(buildPackage("12.505", kFiles), &error), target, &error));
        QVERIFY(error.contains("ostaja nespremenjen"));
        QCOMPARE(snapshot(target), before);
    }

    // The installation is cut off (a kill) before the first and before the second file is
    // in place: the next start finds a mix, and puts the old version back whole.
    void anInstallationCutOffIsUndoneAtTheNextStart_data()
    {
        QTest::addColumn<int>("cutBefore");
        QTest::newRow("before the first file") << 0;
        QTest::newRow("between two files") << 1;
    }
    void anInstallationCutOffIsUndoneAtTheNextStart()
    {
        QFETCH(int, cutBefore);
        struct Killed {};
        const auto before = snapshot(target);
        // The hook receives the number of files already in place. Value 0 stops before the first
        // file; value 1 stops when mezdovar is new and share/sl.txt is still missing. The
        // exception stands in for the kill, and its local type keeps it apart from any other.
        setInstallStepHook([cutBefore](int placed) {
            if (placed == cutBefore)
                throw Killed{};
        });
        QString error;
        bool cut = false;
        try {
            install(*parsePackage(buildPackage("12.505", kFiles), &error), target, &error);
        } catch (const Killed &) {
            cut = true;
        }
        // Cleared before the first check, because a failing QVERIFY returns at once and would
        // leave the hook set for later tests. The second installation below would also be cut off
        // by it.
        setInstallStepHook({});
        QVERIFY(cut);
        // The folder differs even when no file was placed, so the interrupted installation has
        // left its own traces there for recover to work from.
        QVERIFY(snapshot(target) != before);
        if (cutBefore == 1)
            QCOMPARE(snapshot(target).value("mezdovar"), QByteArray("nov program")); // the mix

        QString what;
        QVERIFY(recover(target, &what));
        QCOMPARE(snapshot(target), before);
        QVERIFY2(what.contains("razveljavljena"), qPrintable(what));
        // Recovery can be repeated: a second call succeeds and leaves the way free for a new
        // installation.
        QVERIFY(recover(target, &what)); // nothing left to do
        QVERIFY(install(*parsePackage(buildPackage("12.505", kFiles), &error), target, &error));
        QCOMPARE(snapshot(target).value("share/sl.txt"), QByteArray("nova besedila"));
    }

    // Cut off before its journal was written, an installation leaves only its staging
    // folder: the next start removes it, but never one of a copy still installing.
    void aStagingFolderLeftByAKilledInstallationGoesAtTheNextStart()
    {
        const auto before = snapshot(target);
        // The child ends at once and is waited for, which yields a process number that no longer
        // belongs to a running process. _exit skips the exit handlers that the child copied from
        // the test.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        // The process number at the end of the name tells whose staging folder it is. One carries
        // the ended child's number, the other that of this test, which is still running.
        const QString orphan = target + QStringLiteral("/.nadgradnja-12.505-%1").arg(ended);
        const QString running = target + QStringLiteral("/.nadgradnja-12.505-%1").arg(::getpid());
        for (const QString &folder : {orphan, running}) {
            QVERIFY(QDir().mkpath(folder + "/lib"));
            QFile f(folder + "/lib/x.so");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString what;
        QVERIFY(recover(target, &what));
        // Clearing away an orphaned staging folder is not reported to the user.
        QVERIFY(what.isEmpty());
        QVERIFY(!QFileInfo::exists(orphan));
        QVERIFY(QFileInfo::exists(running));
        // The folder that recover rightly kept is removed by hand, so that the comparison sees
        // only the program's own files.
        QDir(running).removeRecursively();
        QCOMPARE(snapshot(target), before);
    }

    // A package's paths may not leave the folder, also through a link inside it.
    void aPathThroughALinkOutOfTheFolderIsRefused()
    {
        const QString outside = tmp->filePath("zunaj");
        QDir().mkpath(outside);
        QVERIFY(QFile::link(outside, target + "/lib"));
        QString error;
        // As text, lib/x.so is a proper relative path, so the package parses and the refusal has
        // to come from install, which meets the link on disk.
        QVERIFY(!install(*parsePackage(buildPackage("12.505", {{"lib/x.so", "x", false}}), &error), target, &error));
        QVERIFY(QDir(outside).isEmpty());
        // These are refused by their text alone, when the package is parsed: an absolute path, a
        // climb out through "..", a "." part, an empty part, a name like a staging folder's and a
        // backslash.
        for (const char *bad : {"/etc/passwd", "a/../../b", "./a", "a//b", ".nadgradnja-x/a", "a\\b"})
            QVERIFY2(!parsePackage(buildPackage("12.505", {{bad, "x", false}}), &error), bad);
    }

    void aSourceOutOfReachIsToldAndChangesNothing()
    {
        // This folder is never created, so the manifest cannot be read.
        config.source = tmp->filePath("ni");
        Updater updater(config, "12.504");
        QSignalSpy failed(&updater, &Updater::failed);
        updater.startCheck();
        QTRY_COMPARE(failed.size(), 1);
        // The second argument is false here, while a refused package gives true.
        QCOMPARE(failed[0][1].toBool(), false);
        config.source = "http://primer.si/nadgradnje";
        QCOMPARE(check(config, "12.504").status, CheckResult::Failed);
    }

private:
    // Writes the package and the manifest that points to it. The version argument sets only the
    // file name and the manifest, so a test can offer a package whose inner version differs.
    // Without a signature it signs the package with the test key.
    void publish(const QString &version, const QByteArray &package, QByteArray signature = {})
    {
        // isNull is true for the default argument but not for an array that was given a size, so a
        // deliberately bad signature goes through as it is.
        if (signature.isNull())
            signature = keys.sign(package);
        writeFile(source + "/mezdovar-" + version + ".mzp", package);
        writeFile(source + "/manifest.ini", "[Nadgradnja]\nVerzija=" + version.toUtf8() + "\nDatum=01.09.2012\nPaket=mezdovar-"
                                                + version.toUtf8() + ".mzp\nPodpis=" + signature.toHex() + "\n");
    }

    // One pair serves the whole run, as Qt Test uses a single object for all tests.
    Keys keys;
    std::unique_ptr<QTemporaryDir> tmp;
    QString source, target;
    Config config;
};

QTEST_MAIN(SelfUpdateTest)
#include "selfupdate_test.moc"
