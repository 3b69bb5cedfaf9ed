/*
 * Finds a newer version in a folder or over https, checks its signature and swaps its files into
 * the program folder. loadConfig() tells check() where the manifest lies; the Manifest goes on to
 * download(), which verifies the fetched package before parsing it, and the resulting Package goes
 * to install(). The state of an installation is kept on disk, as a journal beside a staging and a
 * set-aside folder. install() writes the journal before the first file moves, and recover() reads
 * it to undo or tidy up what was cut off. The calls block; an atomic flag can stop an https fetch.
 */
#include "platform/selfupdate/selfupdate.h"

#include "platform/core/configfolder.h"
#include "platform/core/inifile.h"
#include "platform/core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QVersionNumber>

#include <sodium.h>
#include <cerrno>
#include <signal.h>
#include <stdexcept>

namespace mz::selfupdate {

namespace {

// Names the section in both the settings file and the manifest.
const QString kSection = QStringLiteral("Nadgradnja");
// Upper limits for fetch(): 64 KiB for the manifest and 1 GiB for a package, which is held in
// memory whole.
constexpr qint64 kMaxManifest = 64 * 1024;
constexpr qint64 kMaxPackage = 1024LL * 1024 * 1024;

void initSodium()
{
    // sodium_init() returns 1 when the library is already set up, so only a negative result is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// A null flag means the caller offers no way to cancel.
bool cancelled(const std::atomic_bool *cancel) { return cancel && cancel->load(); }

// The package name comes from the manifest and is joined to the source, so separators and the dot
// names are refused to keep it beside the manifest.
bool plainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

// A file of the source: read from the folder, or fetched over https.
std::optional<QByteArray> fetch(const QString &source, const QString &name, qint64 maxBytes,
                                const std::atomic_bool *cancel, QString *error)
{
    if (source.trimmed().isEmpty()) {
        *error = QStringLiteral("Vir nadgradenj ni nastavljen.");
        return std::nullopt;
    }
    // Without this test a plain http address would fall through to the end of the function and be
    // taken for a folder name.
    if (source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        *error = QStringLiteral("Vir nadgradenj mora biti mapa ali naslov https://.");
        return std::nullopt;
    }
    if (source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // resolved() replaces whatever follows the last slash, so a base ending in "updates" would
        // lose that part; the added slash keeps it.
        QUrl url(source.endsWith(QLatin1Char('/')) ? source : source + QLatin1Char('/'));
        // Encoding keeps characters such as '?', '#' and ':' part of the file name instead of
        // letting them start a query, a fragment or a scheme.
        url = url.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(name))));
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        // Redirects are followed, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // abort() makes the reply emit finished, which ends the loop below, so an oversized answer
        // stops early instead of filling memory.
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64) {
            if (got > maxBytes)
                reply->abort();
        });
        // The flag is a plain atomic that sends no signal, so it is polled; a cancel takes effect
        // within about 200 ms and ends the loop through finished as well.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (cancelled(cancel))
                reply->abort();
        });
        poll.start(200);
        loop.exec();
        const QByteArray data = reply->readAll();
        // The size is tested again on the bytes really read, so the limit does not rest on the
        // progress signals alone. An aborted reply carries an error and fails here too.
        const bool ok = reply->error() == QNetworkReply::NoError && data.size() <= maxBytes;
        // Copied before the reply is deleted, as the message below needs it.
        const QString why = reply->errorString();
        delete reply;
        if (!ok) {
            *error = QStringLiteral("Datoteke %1 ni mogoče prenesti: %2").arg(name, why);
            return std::nullopt;
        }
        return data;
    }
    QFile f(QDir(source).filePath(name));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Datoteke %1 ni mogoče prebrati.").arg(f.fileName());
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is not loaded first.
    if (f.size() > maxBytes) {
        *error = QStringLiteral("Datoteka %1 je prevelika.").arg(f.fileName());
        return std::nullopt;
    }
    return f.readAll();
}

// The text of `bytes` from `pos` up to the next line end (which is passed).
std::optional<QByteArray> takeLine(const QByteArray &bytes, qsizetype &pos)
{
    // Without a line end the result is nullopt and pos stays put. For "END\n" at pos 0 the end is
    // 3, the line is "END" and pos becomes 4.
    const qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0)
        return std::nullopt;
    QByteArray line = bytes.mid(pos, end - pos);
    pos = end + 1;
    return line;
}

// Accepts only paths already in their simplest form: cleanPath() changes "a//b", "a/./b", "a/../b"
// and "a/", so these fail the comparison. "../a" is left as it is by cleanPath() and is caught by
// the loop over the parts.
bool safeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || QDir::cleanPath(path) != path)
        return false;
    for (const QString &part : path.split(QLatin1Char('/'))) {
        // The prefix is reserved for the journal and the working folders of an installation; a
        // package file of that name could collide with them.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || part.startsWith(QLatin1String(".nadgradnja")))
            return false;
    }
    return true;
}

// The folder `path` would be written in resolves inside `root` (no link leads out).
bool staysInside(const QString &root, const QString &path)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString dir = QFileInfo(path).absolutePath();
    // canonicalFilePath() is empty for something that does not exist, so the walk goes up to the
    // nearest existing folder. Folders created below that one later are real ones, not links.
    while (!QFileInfo::exists(dir))
        dir = QFileInfo(dir).absolutePath();
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // The slash after the root keeps a neighbour out: with root /opt/app, the folder /opt/app2
    // starts with the same text but is not inside.
    return !canonicalRoot.isEmpty()
        && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

} // namespace

QString updateSettingsPath()
{
    return QDir(userConfigFolder(ConfigFolder::SelfUpdate)).filePath(QStringLiteral("nadgradnja.ini"));
}

Config loadConfig(const QString &path)
{
    const IniFile ini(path);
    Config c;
    c.source = ini.readString(kSection, QStringLiteral("Vir")).trimmed();
    const QByteArray key = QByteArray::fromHex(ini.readString(kSection, QStringLiteral("JavniKljuc")).trimmed().toLatin1());
    // A key of the wrong length is dropped rather than kept, and download() then refuses to run.
    if (key.size() == crypto_sign_PUBLICKEYBYTES)
        c.publicKey = key;
    c.automatic = ini.readInt(kSection, QStringLiteral("Samodejno")) != 0;
    c.installFolder = ini.readString(kSection, QStringLiteral("Namestitev")).trimmed();
    if (c.installFolder.isEmpty())
        c.installFolder = QCoreApplication::applicationDirPath();
    return c;
}

// Text after the leading numbers plays no part, as fromString() stops there.
int compareVersions(const QString &a, const QString &b)
{
    return QVersionNumber::compare(QVersionNumber::fromString(a.trimmed()), QVersionNumber::fromString(b.trimmed()));
}

QByteArray buildPackage(const QString &version, const QList<PackageFile> &files)
{
    QByteArray out = "MZPAKET1 " + version.toUtf8() + '\n';
    for (const PackageFile &f : files) {
        out += (f.executable ? "X " : "F ") + QByteArray::number(f.data.size()) + ' ' + f.path.toUtf8() + '\n';
        out += f.data;
    }
    out += "END\n";
    return out;
}

// Walks the bytes with one cursor, pos: takeLine() moves it past a header line, then the stated
// size moves it past the data. File contents are therefore never searched for line ends or for
// END. `error` must not be null.
std::optional<Package> parsePackage(const QByteArray &bytes, QString *error)
{
    auto bad = [&](const QString &why) {
        *error = QStringLiteral("Paket nadgradnje je poškodovan: %1").arg(why);
        return std::nullopt;
    };
    qsizetype pos = 0;
    const auto head = takeLine(bytes, pos);
    if (!head || !head->startsWith("MZPAKET1 "))
        return bad(QStringLiteral("manjka glava."));
    Package p;
    // 9 is the length of "MZPAKET1 " with its space.
    p.version = QString::fromUtf8(head->mid(9)).trimmed();
    if (QVersionNumber::fromString(p.version).isNull())
        return bad(QStringLiteral("verzija ni veljavna."));
    for (;;) {
        const auto line = takeLine(bytes, pos);
        if (!line)
            return bad(QStringLiteral("manjka konec."));
        if (*line == "END")
            break;
        const QList<QByteArray> parts = line->split(' ');
        if (parts.size() < 3 || (parts[0] != "F" && parts[0] != "X"))
            return bad(QStringLiteral("neznan zapis."));
        bool ok = false;
        const qint64 size = parts[1].toLongLong(&ok);
        // Compared with the bytes that remain instead of adding size to pos, so a huge size cannot
        // overflow the sum.
        if (!ok || size < 0 || size > bytes.size() - pos)
            return bad(QStringLiteral("napačna dolžina datoteke."));
        PackageFile f;
        // Cut from the line rather than taken from parts[2], so that a path may contain spaces: in
        // "F 12 my file.txt" the path starts at 1 + 2 + 2 = 5.
        f.path = QString::fromUtf8(line->mid(parts[0].size() + parts[1].size() + 2));
        if (!safeRelativePath(f.path))
            return bad(QStringLiteral("nedovoljena pot %1.").arg(f.path));
        f.executable = parts[0] == "X";
        f.data = bytes.mid(pos, size);
        pos += size;
        p.files.append(f);
    }
    // END must be the very last thing, so bytes after it make the package invalid.
    if (pos != bytes.size())
        return bad(QStringLiteral("podatki za koncem."));
    return p;
}

bool verifySignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    initSodium();
    // libsodium reads a fixed number of bytes through these pointers, so shorter arrays must be
    // turned away first.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

// The result starts as Failed, so the early returns need only set the error text.
CheckResult check(const Config &config, const QString &current, const std::atomic_bool *cancel)
{
    CheckResult r;
    QString error;
    const auto text = fetch(config.source, QStringLiteral("manifest.ini"), kMaxManifest, cancel, &error);
    if (!text) {
        r.error = error;
        return r;
    }
    // [Nadgradnja] with key=value lines; keys without regard to case, as in every
    // settings file of the program
    QString section;
    QMap<QString, QString> values;
    // Trimming also removes the carriage return of Windows line ends. The split is at the first
    // '=', so a value may contain more of them; a repeated key keeps its last value.
    for (QString line : QString::fromUtf8(*text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2).trimmed();
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && section.compare(kSection, Qt::CaseInsensitive) == 0)
            values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    r.manifest.version = values.value(QStringLiteral("verzija"));
    r.manifest.date = values.value(QStringLiteral("datum"));
    r.manifest.package = values.value(QStringLiteral("paket"));
    r.manifest.signature = QByteArray::fromHex(values.value(QStringLiteral("podpis")).toLatin1());
    if (QVersionNumber::fromString(r.manifest.version).isNull() || !plainFileName(r.manifest.package)
        || r.manifest.signature.size() != crypto_sign_BYTES) {
        r.error = QStringLiteral("Opis nadgradnje ni veljaven.");
        return r;
    }
    // An equal or older version at the source counts as up to date; a downgrade is not offered.
    r.status = compareVersions(r.manifest.version, current) > 0 ? CheckResult::Available : CheckResult::UpToDate;
    return r;
}

DownloadResult download(const Config &config, const Manifest &manifest, const QString &current,
                        const std::atomic_bool *cancel)
{
    DownloadResult r;
    // Without a key no package could pass, so this fails before anything is fetched.
    if (config.publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        r.error = QStringLiteral("Javni ključ za preverjanje nadgradenj ni nastavljen.");
        return r;
    }
    // Checked again although check() did so, because the manifest is handed in by the caller.
    if (!plainFileName(manifest.package)) {
        r.error = QStringLiteral("Opis nadgradnje ni veljaven.");
        return r;
    }
    QString error;
    const auto bytes = fetch(config.source, manifest.package, kMaxPackage, cancel, &error);
    if (!bytes) {
        r.error = error;
        return r;
    }
    // Reading from a folder does not look at the flag, so a cancel during it is noticed here.
    if (cancelled(cancel)) {
        r.error = QStringLiteral("Prenos nadgradnje je bil prekinjen.");
        return r;
    }
    // Must stay ahead of parsePackage(), which is meant only for bytes whose signature holds.
    if (!verifySignature(*bytes, manifest.signature, config.publicKey)) {
        r.error = QStringLiteral("Podpis paketa nadgradnje ni veljaven. Paket ne bo nameščen.");
        return r;
    }
    auto package = parsePackage(*bytes, &error);
    if (!package) {
        r.error = error;
        return r;
    }
    // The signature covers the package, not the manifest, so the version inside the package
    // decides. With 12.504 running, a manifest naming 12.505 and a package that says 12.503 is
    // refused, and so is a package equal to the running version.
    if (compareVersions(package->version, manifest.version) != 0 || compareVersions(package->version, current) <= 0) {
        r.error = QStringLiteral("Paket nadgradnje ni novejša verzija programa. Paket ne bo nameščen.");
        return r;
    }
    r.package = std::move(package);
    return r;
}

namespace {

// The installation's journal in the program folder, written before the first file moves:
// which files are replaced (and whether an old one was there), where the new ones wait
// and where the old ones go. A journal found at start means the installation was cut
// off (a kill, a power cut): recover() puts the old files back. Its last line "KONEC",
// written once every file is in place, marks an installation that only needs tidying.
const QString kJournal = QStringLiteral(".nadgradnja-dnevnik");

// A function's static is built at first use, so the hook does not depend on the order in which
// globals are initialised.
std::function<void(int)> &stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// Writes the full list of lines each time: the staging folder, the set-aside folder, one line for
// each file and, at the end, KONEC.
bool writeJournal(const QDir &root, const QStringList &lines)
{
    return writeFileSafely(root.filePath(kJournal), lines.join(u'\n').toUtf8() + '\n', nullptr);
}

bool syncedCopy(const QString &path, const QByteArray &data, QFileDevice::Permissions perms)
{
    QString error;
    if (!writeFileSafely(path, data, &error))
        return false;
    return QFile::setPermissions(path, perms);
}

} // namespace

void setInstallStepHook(std::function<void(int placed)> hook) { stepHook() = std::move(hook); }

// The staging and set-aside folders of an installation cut off before its journal was
// written (nothing had moved yet): those of a process that has ended go.
static void removeOrphanedStaging(const QDir &root)
{
    // The pattern matches staging and set-aside folders alike; the journal shares the prefix but
    // is a file, which the Dirs filter leaves out.
    const QStringList names = root.entryList({QStringLiteral(".nadgradnja-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        // The process number is the last part of the name: ".nadgradnja-12.505-4711" gives 4711.
        const qint64 pid = name.section(u'-', -1).toLongLong(&ok);
        // Signal 0 only asks whether the process exists. Another error, such as lacking
        // permission, means it may still be running, so only ESRCH lets the folder go.
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(root.filePath(name)).removeRecursively();
    }
}

// Decides from the journal and from where each file lies now. Say A and C are replaced, B is new,
// and the cut came after A and B: A is found set aside and goes back, B has left staging and is
// removed, C was not set aside and stays.
bool recover(const QString &folder, QString *what)
{
    const QDir root(folder);
    QFile journal(root.filePath(kJournal));
    if (!journal.exists()) {
        removeOrphanedStaging(root);
        return true;
    }
    if (!journal.open(QIODevice::ReadOnly)) {
        if (what)
            *what = QStringLiteral("Dnevnika nadgradnje %1 ni mogoče prebrati.").arg(journal.fileName());
        return false;
    }
    const QStringList lines = QString::fromUtf8(journal.readAll()).split(u'\n', Qt::SkipEmptyParts);
    journal.close();
    if (lines.size() < 2) { // cut off while the journal itself was written: nothing moved yet
        QFile::remove(root.filePath(kJournal));
        return true;
    }
    const QDir stage(root.filePath(lines[0]));
    const QDir backup(root.filePath(lines[1]));
    // Only the last line counts as the mark. When it is there the loop below is skipped, so it is
    // not read as a file entry.
    const bool finished = lines.constLast() == QLatin1String("KONEC");
    bool ok = true;
    if (!finished) {
        // every file back to the old version: an old file set aside goes back in place, a
        // file new to this version that was placed goes
        for (int i = 2; i < lines.size(); ++i) {
            // Drops the two-character mark: "S " for a file that replaces an old one, "N " for a
            // new one.
            const QString path = lines[i].mid(2);
            const bool hadOld = lines[i].startsWith(QLatin1String("S "));
            if (!safeRelativePath(path))
                continue;
            const QString target = root.filePath(path);
            if (hadOld) {
                // No set-aside copy means the old file had not moved yet, so the target is still
                // the old one and must not be touched.
                if (QFileInfo::exists(backup.filePath(path))) {
                    // QFile::rename() does not overwrite, so the new file has to go first.
                    QFile::remove(target);
                    // `ok` stands last so that the rename runs even after an earlier file failed.
                    ok = QFile::rename(backup.filePath(path), target) && ok;
                }
            } else if (!QFileInfo::exists(stage.filePath(path)) && QFileInfo::exists(target)) {
                ok = QFile::remove(target) && ok;
            }
        }
    }
    if (!ok) {
        if (what)
            *what = QStringLiteral("Prekinjene nadgradnje v mapi %1 ni bilo mogoče v celoti razveljaviti.")
                        .arg(QDir::toNativeSeparators(folder));
        return false; // the journal stays for the next try
    }
    // The journal goes last, so if this tidying is itself cut off, the next call finds it and can
    // repeat the work.
    QDir(stage).removeRecursively();
    QDir(backup).removeRecursively();
    QFile::remove(root.filePath(kJournal));
    if (what)
        *what = finished ? QStringLiteral("Nadgradnja je bila nameščena; pospravljene so začasne datoteke.")
                         : QStringLiteral("Prekinjena nadgradnja je razveljavljena; program je ostal v prejšnji različici.");
    return true;
}

// Works in three stages: all files are written to staging, the journal is written, then the files
// change places one by one. `error` must not be null, and the package is expected to come from
// download().
bool install(const Package &package, const QString &folder, QString *error)
{
    const QDir root(folder);
    if (!root.exists()) {
        *error = QStringLiteral("Mapa programa %1 ne obstaja.").arg(folder);
        return false;
    }
    // an earlier installation cut off is undone first
    QString recovered;
    // Must come first: a new journal would overwrite the old one, and with it the record of what
    // to put back.
    if (!recover(folder, &recovered)) {
        *error = QStringLiteral("Nadgradnje ni mogoče namestiti: %1").arg(recovered);
        return false;
    }
    // The process number must stay at the end, where removeOrphanedStaging() looks for it.
    const QString tag = QStringLiteral("%1-%2").arg(package.version).arg(QCoreApplication::applicationPid());
    const QString stageName = QStringLiteral(".nadgradnja-") + tag;
    const QString backupName = QStringLiteral(".nadgradnja-prejsnje-") + tag;
    QDir stage(root.filePath(stageName));
    QDir backup(root.filePath(backupName));
    stage.removeRecursively();
    backup.removeRecursively();

    struct Moved {
        QString target;
        bool hadOld;
    };
    // What fail() has to undo; it stays empty while files are only being staged.
    QList<Moved> placed;
    // Returns false so that callers can write `return fail(...)`. It goes backwards, undoing the
    // latest move first.
    auto fail = [&](const QString &why) {
        // back to what was there: the new files out, the old ones in
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            QFile::remove(it->target);
            if (it->hadOld)
                QFile::rename(backup.filePath(root.relativeFilePath(it->target)), it->target);
        }
        stage.removeRecursively();
        backup.removeRecursively();
        QFile::remove(root.filePath(kJournal));
        *error = QStringLiteral("Nadgradnje ni mogoče namestiti: %1 Program ostaja nespremenjen.").arg(why);
        return false;
    };

    // every file first into the staging folder, each on the disk
    QStringList journal{stageName, backupName};
    // Staging everything first means that a full disk or a refused path shows up while the
    // installed files are still untouched.
    for (const PackageFile &f : package.files) {
        // The text of the path is checked first, then where it really leads, since a link inside
        // the program folder could point elsewhere.
        if (!safeRelativePath(f.path) || !staysInside(folder, root.filePath(f.path)))
            return fail(QStringLiteral("nedovoljena pot %1.").arg(f.path));
        const QString path = stage.filePath(f.path);
        QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (f.executable)
            perms |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !syncedCopy(path, f.data, perms))
            return fail(QStringLiteral("datoteke %1 ni mogoče zapisati.").arg(f.path));
        // Noted before anything moves, as later the target's existence would no longer tell
        // whether an old file was there.
        journal << (QFileInfo::exists(root.filePath(f.path)) ? QStringLiteral("S ") : QStringLiteral("N ")) + f.path;
    }
    // From the first move on, recover() depends on this list, so without it nothing may be moved.
    if (!writeJournal(root, journal))
        return fail(QStringLiteral("dnevnika nadgradnje ni mogoče zapisati."));
    // then into place, the replaced files kept aside
    for (const PackageFile &f : package.files) {
        if (stepHook())
            stepHook()(int(placed.size()));
        const QString target = root.filePath(f.path);
        const bool hadOld = QFileInfo::exists(target);
        if (hadOld) {
            const QString aside = backup.filePath(f.path);
            // The set-aside folder mirrors the subfolders of the program, so they are created as
            // needed. If this move fails, the file is not yet in `placed` and fail() leaves it
            // alone.
            if (!QDir().mkpath(QFileInfo(aside).absolutePath()) || !QFile::rename(target, aside))
                return fail(QStringLiteral("datoteke %1 ni mogoče zamenjati.").arg(f.path));
        }
        // Recorded before the new file moves in: if that move fails, the old file is already set
        // aside and fail() must know to bring it back.
        placed.append({target, hadOld});
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::rename(stage.filePath(f.path), target))
            return fail(QStringLiteral("datoteke %1 ni mogoče zamenjati.").arg(f.path));
    }
    // every file in place: from here on the new version stands
    journal << QStringLiteral("KONEC");
    // Must precede the removals below. Without the mark, recover() would take a new file that is
    // missing from staging for one to be undone and delete it.
    writeJournal(root, journal);
    stage.removeRecursively();
    backup.removeRecursively();
    QFile::remove(root.filePath(kJournal));
    return true;
}

} // namespace mz::selfupdate
