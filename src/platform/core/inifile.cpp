#include "platform/core/inifile.h"

#include "platform/core/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <memory>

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
};

Document load(const QString &path)
{
    Document doc;
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return doc;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = fromCp1250(bytes); // an old file in code page 1250
    doc.crlf = text.contains(QLatin1String("\r\n"));
    QStringList raw = text.split(QLatin1Char('\n'));
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast(); // the final line end
    doc.lines.reserve(raw.size());
    for (QString &s : raw) {
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
        doc.lines.append(classify(s));
    }
    return doc;
}

void save(const QString &path, const Document &doc)
{
    const QString eol = doc.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Line &l : doc.lines) {
        text += l.text;
        text += eol;
    }
    QByteArray bytes = text.toUtf8();
    if (doc.bom) bytes.prepend("\xEF\xBB\xBF");

    QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        throw IniFileError(QStringLiteral("Nastavitev ni mogoče zapisati v datoteko %1: %2")
                               .arg(QDir::toNativeSeparators(path), f.errorString())
                               .toStdString());
    }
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

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QMutexLocker lock(&lockFor(path_));
    const Document doc = load(path_);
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
    return findKey(load(path_), section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QMutexLocker lock(&lockFor(path_));
    QStringList names;
    for (const Line &l : load(path_).lines) {
        if (l.kind != Kind::Section) continue;
        if (!names.contains(l.name, Qt::CaseInsensitive)) names.append(l.name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QMutexLocker lock(&lockFor(path_));
    QStringList names;
    forSection(load(path_), section, [&](qsizetype, const Line &l) {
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
    Document doc = load(path_);
    const Line line = classify(key + QLatin1Char('=') + value);

    qsizetype existing = findKey(doc, section, key);
    if (existing >= 0) {
        Line &old = doc.lines[existing];
        if (old.value == value) return; // nothing to change
        // the key keeps its spelling in the file
        old = classify(old.name + QLatin1Char('=') + value);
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
    Document doc = load(path_);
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
    Document doc = load(path_);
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
