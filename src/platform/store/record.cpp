#include "platform/store/record.h"

#include "platform/store/boundtexts.h"

#include "platform/core/daycount.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace mz {

thread_local constinit int CheckedReads::depth_ = 0;

void RecordBuffer::markUnreadable(int field, sqlite3_stmt *st, int col)
{
    unreadable_.append(qint16(field));
    // As SQLite gives a value as text ("abc", "1.0e+20"); NULL as an empty text.
    const QString text = field::columnText(st, col);
    stored_.append(text.isNull() ? QStringLiteral("") : text);
}

QString RecordBuffer::unreadableStored(int field) const
{
    const qsizetype at = unreadable_.indexOf(qint16(field));
    return at < 0 ? QString() : stored_.value(at);
}

QVariant RecordBuffer::value(const QString &f) const
{
    const int i = def().fieldIndex(f);
    return i < 0 ? QVariant() : value(i);
}

void RecordBuffer::setValue(const QString &f, const QVariant &v)
{
    const int i = def().fieldIndex(f);
    if (i >= 0)
        setValue(i, v);
}

namespace field {

void fromVariant(quint8 &m, const QVariant &v) { m = quint8(v.toLongLong()); }
void fromVariant(qint16 &m, const QVariant &v) { m = qint16(v.toLongLong()); }
void fromVariant(quint16 &m, const QVariant &v) { m = quint16(v.toLongLong()); }
void fromVariant(qint32 &m, const QVariant &v) { m = qint32(v.toLongLong()); }

void fromVariant(QDate &m, const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        m = v.toDate();
    else
        m = dateFromDayNumber(int(v.toLongLong()));
}

Decimal decimalFromVariant(const QVariant &v)
{
    if (v.canConvert<Decimal>() && v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal(static_cast<long long>(v.toLongLong()));
    default:
        break;
    }
    Decimal d;
    const QString s = v.toString().trimmed();
    if (!Decimal::tryParse(s, &d) && !Decimal::tryParseDisplay(s, &d))
        return Decimal();
    return d;
}

qint64 columnInt(sqlite3_stmt *st, int col) { return sqlite3_column_int64(st, col); }

bool columnWhole(sqlite3_stmt *st, int col, qint64 &value)
{
    // One call into the statement, as columnInt(): the value's type and number are read
    // from it without another.
    sqlite3_value *v = sqlite3_column_value(st, col);
    value = sqlite3_value_int64(v);
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_NULL;
}

QString columnText(sqlite3_stmt *st, int col)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, col)) : QString();
}

void readText(QString &m, sqlite3_stmt *st, int col, int length)
{
    // Plain ASCII, one byte a character, into the field's own buffer where it has one.
    // One call into the statement, as columnWhole(): the text and its length are read
    // from its value without another.
    sqlite3_value *v = sqlite3_column_value(st, col);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int bytes = text ? sqlite3_value_bytes(v) : 0;
    const int n = std::min(bytes, length);
    if (text && n > 0) {
        // Eight bytes at a time, then the rest.
        bool ascii = true;
        int i = 0;
        for (; i + 8 <= bytes && ascii; i += 8) {
            quint64 eight;
            std::memcpy(&eight, text + i, 8);
            ascii = (eight & 0x8080808080808080ULL) == 0;
        }
        for (; i < bytes && ascii; ++i)
            ascii = static_cast<unsigned char>(text[i]) < 0x80;
        if (ascii) {
            // A field whose text is shared (handed on since it was read) gets a buffer of
            // its own, filled as plainly (ASCII is Latin-1).
            if (!m.isDetached() || m.capacity() < n) {
                m = QString::fromLatin1(text, n);
                return;
            }
            if (m.size() != n) // a code or a side is read as long as the row before's
                m.resize(n);
            QChar *out = m.data();
            for (int i = 0; i < n; ++i)
                out[i] = QLatin1Char(text[i]);
            return;
        }
    }
    m = cutText(text ? QString::fromUtf8(text, bytes) : QString(), length);
}

void bindInt(sqlite3_stmt *st, int col, qint64 v) { sqlite3_bind_int64(st, col, v); }

namespace {

constexpr qsizetype kShortText = 256;

// The thread's buffer of bound texts: blocks kept from one BoundTexts to the next, so a
// run of rows allocates nothing once the first row is written.
struct TextBuffer {
    static constexpr size_t kBlock = 16384; // at least 3 * kShortText
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t block = 0, used = 0;
    int depth = 0;

    char *take(size_t n) // n <= 3 * kShortText
    {
        if (block < blocks.size() && used + n > kBlock) {
            ++block;
            used = 0;
        }
        if (block == blocks.size())
            blocks.push_back(std::make_unique<char[]>(kBlock));
        char *at = blocks[block].get() + used;
        used += n;
        return at;
    }
};
thread_local TextBuffer boundTexts;

} // namespace

BoundTexts::BoundTexts()
{
    if (boundTexts.depth++ == 0)
        boundTexts.block = boundTexts.used = 0;
}

BoundTexts::~BoundTexts() { --boundTexts.depth; }

// Never NULL: a blank text is bound as ''.
// Blanks and tabs at the end are left off (as rightTrimmed does). Short plain-ASCII texts (nearly all) are converted
// without a QByteArray: into the thread's buffer while a BoundTexts lives (bound where they lie), else on the stack
// (copied by SQLite).
void bindText(sqlite3_stmt *st, int col, const QString &s)
{
    qsizetype n = s.size();
    const QChar *chars = s.constData();
    while (n > 0 && (chars[n - 1] == QLatin1Char(' ') || chars[n - 1] == QLatin1Char('\t')))
        --n;
    if (n <= kShortText) {
        char stack[kShortText];
        const bool kept = boundTexts.depth > 0;
        char *ascii = kept ? boundTexts.take(size_t(n)) : stack;
        qsizetype i = 0;
        for (; i < n && chars[i].unicode() < 0x80; ++i)
            ascii[i] = char(chars[i].unicode());
        if (i == n) {
            sqlite3_bind_text(st, col, ascii, int(n), kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
            return;
        }
        // Letters beyond ASCII (č, š, ž): UTF-8 written into the thread's buffer as well,
        // unless a surrogate needs Qt's own conversion.
        if (kept) {
            unsigned char *utf8 = reinterpret_cast<unsigned char *>(boundTexts.take(size_t(3 * n)));
            qsizetype m = 0;
            for (i = 0; i < n; ++i) {
                const char16_t u = chars[i].unicode();
                if (u < 0x80) {
                    utf8[m++] = (unsigned char)(u);
                } else if (u < 0x800) {
                    utf8[m++] = (unsigned char)(0xC0 | (u >> 6));
                    utf8[m++] = (unsigned char)(0x80 | (u & 0x3F));
                } else if (u >= 0xD800 && u <= 0xDFFF) {
                    break;
                } else {
                    utf8[m++] = (unsigned char)(0xE0 | (u >> 12));
                    utf8[m++] = (unsigned char)(0x80 | ((u >> 6) & 0x3F));
                    utf8[m++] = (unsigned char)(0x80 | (u & 0x3F));
                }
            }
            if (i == n) {
                sqlite3_bind_text(st, col, reinterpret_cast<const char *>(utf8), int(m), SQLITE_STATIC);
                return;
            }
        }
    }
    const QByteArray text = rightTrimmed(s).toUtf8();
    sqlite3_bind_text(st, col, text.isNull() ? "" : text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QVariant dateToSql(const QDate &d) { return QVariant(qlonglong(dayNumber(d))); }
QDate dateFromSql(const QVariant &v) { return dateFromDayNumber(int(v.toLongLong())); }
// Never NULL: a blank text is stored as ''.
QVariant textToSql(const QString &s) { return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(rightTrimmed(s)); }

} // namespace field
} // namespace mz
