#include "platform/core/inifile.h"

#include "platform/core/codepage.h"
#include "platform/core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace mz {

namespace {

// One lock per file, for the whole process.
QMutex &lockFor(const QString &path)
{
    static QMutex registryLock;
    static QHash<QString, std::shared_ptr<QMutex>> locks;
    const QString key = QFileInfo(path).absoluteFilePath();
    QMutexLocker guard(&registryLock);
    std::shared_ptr<QMutex> &m = locks[key];
    if (!m) m = std::make_shared<QMutex>();
    return *m;
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

qsizetype firstNonBlank(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

bool sameName(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

enum class Kind { Other, Section, Key };

struct Line {
    QString text;
    Kind kind = Kind::Other;
    QString name;   // section name or key
    QString value;  // key lines
    // As read from the file, without its line end: a line the program does not change
    // goes back byte for byte (null for new and changed lines).
    QByteArray raw;
    QByteArray eol; // the line's own end as read ("" for a last line without one)
};

Line classify(const QString &text)
{
    Line l;
    l.text = text;
    qsizetype i = firstNonBlank(text);
    if (i < text.size() && (text[i] == QLatin1Char(';') || text[i] == QLatin1Char('#'))) return l;
    if (i < text.size() && text[i] == QLatin1Char('[')) {
        qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
        if (close > 0) {
            l.kind = Kind::Section;
            l.name = text.mid(i + 1, close - i - 1);
            return l;
        }
    }
    qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        l.kind = Kind::Key;
        l.name = text.left(eq);
        l.value = text.mid(eq + 1);
    }
    return l;
}

struct Document {
    QList<Line> lines;
    bool crlf = false;
    bool bom = false;
    bool cp1250 = false; // an old file: its lines in code page 1250, none in UTF-8
};

bool isAscii(const QByteArray &b)
{
    for (char c : b)
        if (uchar(c) >= 0x80) return false;
    return true;
}

// `error`: set when the file is there but cannot be read.
Document load(const QString &path, QString *error = nullptr)
{
    Document doc;
    QFile f(path);
    if (!f.exists()) return doc;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = ::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES
                ? QStringLiteral("ta uporabnik je ne sme brati")
                : f.errorString();
        return doc;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return {};
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    // Each line in its own encoding: a file the program wrote in UTF-8 with one stray
    // byte of code page 1250 (an older program, an editor) keeps every other line's
    // letters, and the stray line keeps its bytes.
    QList<QByteArray> raw = bytes.split('\n');
    const bool finalEol = !raw.isEmpty() && raw.last().isEmpty();
    if (finalEol) raw.removeLast();
    bool anyUtf8 = false, anyCp1250 = false;
    doc.lines.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray b = raw[i];
        QByteArray eol = (i + 1 < raw.size() || finalEol) ? QByteArray("\n") : QByteArray("");
        if (b.endsWith('\r')) {
            b.chop(1);
            eol.prepend('\r');
            doc.crlf = true;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        if (utf8.hasError()) {
            text = fromCp1250(b);
            anyCp1250 = true;
        } else if (!isAscii(b)) {
            anyUtf8 = true;
        }
        Line l = classify(text);
        l.raw = b.isNull() ? QByteArray("") : b;
        l.eol = eol;
        doc.lines.append(std::move(l));
    }
    doc.cp1250 = anyCp1250 && !anyUtf8;
    return doc;
}

// The settings file is read or written by other copies of the program too: a lock on
// its folder (flock, held by this descriptor alone and gone with the process) keeps
// their read-change-write cycles apart. Where the file system cannot lock a folder (some
// network shares) the write goes ahead as before.
class CrossProcessLock {
public:
    explicit CrossProcessLock(const QString &path)
    {
#ifdef Q_OS_UNIX
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int rc;
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
#else
        Q_UNUSED(path);
#endif
    }
    ~CrossProcessLock()
    {
#ifdef Q_OS_UNIX
        if (fd_ >= 0) ::close(fd_); // releases the lock
#endif
    }
    CrossProcessLock(const CrossProcessLock &) = delete;
    CrossProcessLock &operator=(const CrossProcessLock &) = delete;

private:
    int fd_ = -1;
};

// A settings file of a data folder (one whose database this process has open) is the
// folder's own: every clerk's copy working there reads and writes it.
bool ofDataFolder(const QString &path) { return accessInFolderOf(path) == FileAccess::Private; }

// Reads the file for a change; a file that is there but cannot be read is not replaced
// by one holding only the change. A data folder's is named with the rights to give it.
Document loadForChange(const QString &path)
{
    QString error;
    Document doc = load(path, &error);
    if (!error.isEmpty()) {
        QString text = QStringLiteral("Nastavitev ni mogoče zapisati v datoteko %1, ker je ni mogoče prebrati: %2")
                           .arg(QDir::toNativeSeparators(path), error);
        if (ofDataFolder(path))
            text += QStringLiteral(".|%1.").arg(folderFileRights(path));
        throw IniFileError(text.toStdString());
    }
    return doc;
}

QByteArray encodeLine(const Document &doc, const QString &text)
{
    if (doc.cp1250 && canEncodeCp1250(text)) return toCp1250(text);
    return text.toUtf8();
}

void save(const QString &path, const Document &doc)
{
    const QByteArray eol = doc.crlf ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray bytes;
    if (doc.bom) bytes = "\xEF\xBB\xBF";
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &l = doc.lines[i];
        bytes += l.raw.isNull() ? encodeLine(doc, l.text) : l.raw;
        const bool last = i + 1 == doc.lines.size();
        bytes += l.eol.isNull() || (l.eol.isEmpty() && !last) ? eol : l.eol;
    }
    QDir().mkpath(QFileInfo(path).absolutePath()); // a new file comes with its folder
    QString error;
    if (!writeFileSafely(path, bytes, &error, accessInFolderOf(path)))
        throw IniFileError(QStringLiteral("Nastavitev ni mogoče zapisati. %1").arg(error).toStdString());
}

std::function<void(const QString &, const QString &)> &unreadableHandler()
{
    static std::function<void(const QString &, const QString &)> h;
    return h;
}

// A read of a file that is there but cannot be read: the defaults are used, and the
// clerk is told which file it is.
Document loadForRead(const QString &path)
{
    QString error;
    Document doc = load(path, &error);
    if (!error.isEmpty() && unreadableHandler()) unreadableHandler()(path, error);
    return doc;
}

// Calls f(index, line) for every line of the section (its header excluded), in all
// its occurrences. Keys before the first header belong to section "".
template <class F>
void forSection(const Document &doc, const QString &section, F f)
{
    bool inside = section.isEmpty();
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &l = doc.lines[i];
        if (l.kind == Kind::Section) inside = !section.isEmpty() && sameName(l.name, section);
        else if (inside) f(i, l);
    }
}

qsizetype findKey(const Document &doc, const QString &section, const QString &key)
{
    qsizetype found = -1;
    forSection(doc, section, [&](qsizetype i, const Line &l) {
        if (found < 0 && l.kind == Kind::Key && sameName(l.name, key)) found = i;
    });
    return found;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void checkNames(const QString &section, const QString &key)
{
    if (hasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw IniFileError(QStringLiteral("Neveljavno ime razdelka »%1«.").arg(section).toStdString());
    qsizetype i = firstNonBlank(key);
    bool badStart = i < key.size() && (key[i] == QLatin1Char(';') || key[i] == QLatin1Char('#') || key[i] == QLatin1Char('['));
    if (hasLineBreak(key) || key.contains(QLatin1Char('=')) || badStart)
        throw IniFileError(QStringLiteral("Neveljavno ime nastavitve »%1«.").arg(key).toStdString());
}

} // namespace

IniFile::IniFile(const QString &path) : path_(path) {}

void IniFile::setUnreadableFileHandler(std::function<void(const QString &path, const QString &why)> handler)
{
    unreadableHandler() = std::move(handler);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QMutexLocker lock(&lockFor(path_));
    const Document doc = loadForRead(path_);
    qsizetype i = findKey(doc, section, key);
    return i < 0 ? defaultValue : doc.lines[i].value;
}

qint64 IniFile::readInt(const QString &section, const QString &key, qint64 defaultValue) const
{
    const QString none = QStringLiteral("\n"); // no value read from a line can be this
    const QString value = readString(section, key, none);
    if (value == none) return defaultValue;
    bool ok = false;
    qint64 n = value.trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

Decimal IniFile::readDecimal(const QString &section, const QString &key, const Decimal &defaultValue) const
{
    const QString none = QStringLiteral("\n");
    const QString value = readString(section, key, none);
    if (value == none) return defaultValue;
    Decimal d;
    return Decimal::tryParse(value, &d) ? d : Decimal();
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    QMutexLocker lock(&lockFor(path_));
    return findKey(loadForRead(path_), section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QMutexLocker lock(&lockFor(path_));
    QStringList names;
    for (const Line &l : loadForRead(path_).lines) {
        if (l.kind != Kind::Section) continue;
        if (!names.contains(l.name, Qt::CaseInsensitive)) names.append(l.name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QMutexLocker lock(&lockFor(path_));
    QStringList names;
    forSection(loadForRead(path_), section, [&](qsizetype, const Line &l) {
        if (l.kind == Kind::Key && !names.contains(l.name, Qt::CaseInsensitive)) names.append(l.name);
    });
    return names;
}

void IniFile::write(const QString &section, const QString &key, const QString &value)
{
    checkNames(section, key);
    if (hasLineBreak(value))
        throw IniFileError(QStringLiteral("Vrednost nastavitve »%1« ne sme imeti več vrstic.").arg(key).toStdString());

    QMutexLocker lock(&lockFor(path_));
    CrossProcessLock fileLock(path_);
    Document doc = loadForChange(path_);
    const Line line = classify(key + QLatin1Char('=') + value);

    qsizetype existing = findKey(doc, section, key);
    if (existing >= 0) {
        Line &old = doc.lines[existing];
        if (old.value == value) return; // nothing to change
        // the key keeps its spelling in the file, the line its end
        const QByteArray eol = old.eol;
        old = classify(old.name + QLatin1Char('=') + value);
        old.eol = eol;
        save(path_, doc);
        return;
    }

    // the first occurrence of the section: after its last key, else right after its header
    qsizetype header = -1;
    bool found = section.isEmpty();
    for (qsizetype i = 0; i < doc.lines.size() && !found; ++i) {
        if (doc.lines[i].kind == Kind::Section && sameName(doc.lines[i].name, section)) {
            header = i;
            found = true;
        }
    }
    if (!found) {
        doc.lines.append(classify(QLatin1Char('[') + section + QLatin1Char(']')));
        doc.lines.append(line);
    } else {
        qsizetype at = header + 1;
        for (qsizetype i = header + 1; i < doc.lines.size() && doc.lines[i].kind != Kind::Section; ++i)
            if (doc.lines[i].kind == Kind::Key) at = i + 1;
        doc.lines.insert(at, line);
    }
    save(path_, doc);
}

void IniFile::write(const QString &section, const QString &key, const Decimal &value)
{
    write(section, key, value.toString());
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    QMutexLocker lock(&lockFor(path_));
    CrossProcessLock fileLock(path_);
    Document doc = loadForChange(path_);
    QList<qsizetype> doomed;
    forSection(doc, section, [&](qsizetype i, const Line &l) {
        if (l.kind == Kind::Key && sameName(l.name, key)) doomed.append(i);
    });
    if (doomed.isEmpty()) return;
    for (qsizetype k = doomed.size() - 1; k >= 0; --k) doc.lines.removeAt(doomed[k]);
    save(path_, doc);
}

void IniFile::removeSection(const QString &section)
{
    QMutexLocker lock(&lockFor(path_));
    CrossProcessLock fileLock(path_);
    Document doc = loadForChange(path_);
    QList<Line> kept;
    bool inside = section.isEmpty();
    for (const Line &l : doc.lines) {
        if (l.kind == Kind::Section) inside = !section.isEmpty() && sameName(l.name, section);
        // section "" has no header: only its keys go, its comments stay
        bool drop = inside && (!section.isEmpty() || l.kind == Kind::Key);
        if (!drop) kept.append(l);
    }
    if (kept.size() == doc.lines.size()) return;
    doc.lines = kept;
    save(path_, doc);
}

} // namespace mz
