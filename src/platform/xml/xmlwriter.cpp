#include "platform/xml/xmlwriter.h"

#include "platform/core/controlcharacters.h"
#include "platform/core/safefile.h"
#include "platform/xml/schema.h"
#include "platform/xml/valueforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mz::xml {

namespace {

// The bytes of printable ASCII that text goes out as they are: no control character
// (refused), none that markup gives a meaning to (escaped), nothing beyond ASCII (its
// checks are the QString call's).
constexpr auto kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b < 0x7F; ++b)
        plain[size_t(b)] = b != '<' && b != '>' && b != '&' && b != '"';
    return plain;
}();

// Blanks at `p`, `n` of them, and where they end: up to 32 by one copy of a fixed size
// (no call), for a piece reserved with kSpare bytes to spare after what it holds.
constexpr size_t kSpare = 32;
inline char *blanks(char *p, size_t n)
{
    static constexpr char k32[kSpare + 1] = "                                ";
    if (n <= kSpare)
        std::memcpy(p, k32, kSpare);
    else
        std::memset(p, ' ', n);
    return p + n;
}

// `n` bytes from `s` at `p`, and where they end: up to 32 by two copies of a fixed size
// that overlap (no call). An element's name and an amount's characters are a few bytes,
// copied a hundred thousand times in a large file.
inline char *copyShort(char *p, const char *s, size_t n)
{
    if (n >= 16) {
        if (n > 32) {
            std::memcpy(p, s, n);
        } else {
            std::memcpy(p, s, 16);
            std::memcpy(p + n - 16, s + n - 16, 16);
        }
    } else if (n >= 8) {
        std::memcpy(p, s, 8);
        std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, s, 4);
        std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    }
    return p + n;
}

bool plainAscii(std::string_view s)
{
    for (const char ch : s)
        if (!kPlainBytes[static_cast<unsigned char>(ch)])
            return false;
    return true;
}

// The document's bytes gathered in one buffer allocated once and handed to the safe
// file a chunk at a time: the document goes to the disk as it is built and is never
// held whole. A write that fails is kept by the safe file, which reports it when the
// file is put in place.
class Output {
public:
    explicit Output(mz::SafeFile &file) : file_(file), chunk_(new char[kChunk]) {}

    void flush()
    {
        if (used_ > 0)
            file_.write(chunk_.get(), qint64(used_));
        used_ = 0;
    }
    // Room for `n` more bytes (at most kChunk) at the end of the buffer.
    char *reserve(size_t n)
    {
        if (used_ + n > kChunk)
            flush();
        return chunk_.get() + used_;
    }
    void advance(char *to) { used_ = size_t(to - chunk_.get()); }

    void put(char c)
    {
        *reserve(1) = c;
        ++used_;
    }
    void put(const char *s, size_t n)
    {
        while (n > 0) {
            const size_t part = std::min(n, kChunk);
            char *p = reserve(part);
            std::memcpy(p, s, part);
            used_ += part;
            s += part;
            n -= part;
        }
    }
    void put(const QByteArray &b) { put(b.constData(), size_t(b.size())); }
    // A line end and the blanks of an element `depth` levels in.
    void newLine(qsizetype depth)
    {
        const size_t n = 1 + 2 * size_t(depth);
        if (n > kChunk) {
            put('\n');
            for (qsizetype i = 0; i < depth; ++i)
                put("  ", 2);
            return;
        }
        char *p = reserve(n);
        *p = '\n';
        std::memset(p + 1, ' ', n - 1);
        used_ += n;
    }

    // A text as UTF-8; with `escape`, the characters markup gives a meaning to as
    // entities (in an attribute also the line ends and tabs, which its value would
    // otherwise lose), and the characters XML cannot carry (the control characters
    // other than tab and line ends, U+FFFE, U+FFFF) left out. A surrogate without its
    // pair is written as U+FFFD.
    enum class Escape { None, Text, Attribute };
    void text(QStringView s, Escape escape)
    {
        constexpr size_t kWidest = 6; // "&quot;", and no character takes more
        const QChar *c = s.data(), *end = c + s.size();
        while (c < end) {
            // A block that fits the buffer, not ending between a surrogate pair.
            const QChar *stop = c + std::min<qsizetype>(end - c, qsizetype(kChunk / kWidest) - 1);
            if (stop < end && stop[-1].isHighSurrogate())
                ++stop;
            char *p = reserve(size_t(stop - c) * kWidest);
            for (; c < stop; ++c) {
                const char16_t u = c->unicode();
                if (u < 0x80 && kPlainBytes[u]) { // the most of any text, as it is in every mode
                    *p++ = char(u);
                    continue;
                }
                if (u < 0x80) {
                    if (escape == Escape::None) {
                        *p++ = char(u);
                        continue;
                    }
                    const char *entity = nullptr;
                    switch (u) {
                    case u'<':
                        entity = "&lt;";
                        break;
                    case u'>':
                        entity = "&gt;";
                        break;
                    case u'&':
                        entity = "&amp;";
                        break;
                    case u'"':
                        entity = "&quot;";
                        break;
                    case u'\t':
                        entity = escape == Escape::Attribute ? "&#9;" : nullptr;
                        break;
                    case u'\n':
                        entity = escape == Escape::Attribute ? "&#10;" : nullptr;
                        break;
                    case u'\r':
                        entity = escape == Escape::Attribute ? "&#13;" : nullptr;
                        break;
                    default:
                        if (u < 0x20)
                            continue; // no XML text can hold it
                    }
                    if (entity) {
                        const size_t n = std::strlen(entity);
                        std::memcpy(p, entity, n);
                        p += n;
                    } else {
                        *p++ = char(u);
                    }
                } else if (u < 0x800) {
                    *p++ = char(0xC0 | (u >> 6));
                    *p++ = char(0x80 | (u & 0x3F));
                } else if (QChar::isHighSurrogate(u) && c + 1 < end && c[1].isLowSurrogate()) {
                    const char32_t cp = QChar::surrogateToUcs4(u, c[1].unicode());
                    ++c;
                    *p++ = char(0xF0 | (cp >> 18));
                    *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                    *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                    *p++ = char(0x80 | (cp & 0x3F));
                } else {
                    char16_t v = u;
                    if (QChar::isSurrogate(u))
                        v = 0xFFFD;
                    else if (escape != Escape::None && (u == 0xFFFE || u == 0xFFFF))
                        continue;
                    *p++ = char(0xE0 | (v >> 12));
                    *p++ = char(0x80 | ((v >> 6) & 0x3F));
                    *p++ = char(0x80 | (v & 0x3F));
                }
            }
            advance(p);
        }
    }

    static constexpr size_t kChunk = 256 * 1024;

private:
    mz::SafeFile &file_;
    std::unique_ptr<char[]> chunk_;
    size_t used_ = 0;
};

} // namespace

// The layout: every element on a line of its own, indented two blanks a level; a text
// element on one line; an element with nothing in it written empty ("<a/>"); the
// declaration first and a line end last.
struct XmlWriter::State {
    explicit State(const QString &path) : file(path) {}
    mz::SafeFile file;
    Output out{file};
    // The names of the open elements as they go out, outermost first, one after another
    // (the begun element's last while it is pending): a close writes its name's bytes
    // again without forming a text.
    struct Names {
        std::vector<char> bytes; // kept from element to element
        size_t used = 0;
        size_t size() const { return used; }
        const char *data() const { return bytes.data(); }
        void resize(size_t n) { used = n; } // back to where a name began
        void append(std::string_view name)
        {
            if (used + name.size() > bytes.size())
                bytes.resize(std::max(2 * bytes.size(), used + name.size() + 256));
            copyShort(bytes.data() + used, name.data(), name.size());
            used += name.size();
        }
    } names;
    std::vector<size_t> starts; // where each name begins in `names`
    std::string scratch;        // a name given as a text, in its bytes
    bool pending = false;       // an element begun, its attributes being written
    bool startUnclosed = false; // the innermost open element's start tag lacks its ">"
    bool rootClosed = false;
    bool ended = false; // endDocument(): checked, not in place yet
    QString schema;

    // Ends the start tag of the innermost element before something goes into it.
    void enter()
    {
        if (startUnclosed) {
            out.put('>');
            startUnclosed = false;
        }
    }
    // Elements open (the begun one not counted).
    qsizetype depth() const { return qsizetype(starts.size()) - (pending ? 1 : 0); }
    // "<name" of a begun element on a line of its own, the name kept for its close.
    void startTag(std::string_view name)
    {
        enter();
        const size_t indent = 2 * size_t(depth()), n = 2 + indent + name.size();
        if (n + kSpare <= Output::kChunk) {
            char *p = out.reserve(n + kSpare);
            *p++ = '\n';
            p = blanks(p, indent);
            *p++ = '<';
            out.advance(copyShort(p, name.data(), name.size()));
        } else {
            out.newLine(depth());
            out.put('<');
            out.put(name.data(), name.size());
        }
        starts.push_back(names.size());
        names.append(name);
        pending = true;
    }
};

namespace {

// A name as Output::text() writes it without escaping: UTF-8, a surrogate without its
// pair as U+FFFD.
void appendName(std::string &to, QStringView name)
{
    const QChar *c = name.data(), *end = c + name.size();
    for (; c < end; ++c) {
        const char16_t u = c->unicode();
        if (u < 0x80) {
            to += char(u);
        } else if (u < 0x800) {
            to += char(0xC0 | (u >> 6));
            to += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c + 1 < end && c[1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(u, c[1].unicode());
            ++c;
            to += char(0xF0 | (cp >> 18));
            to += char(0x80 | ((cp >> 12) & 0x3F));
            to += char(0x80 | ((cp >> 6) & 0x3F));
            to += char(0x80 | (cp & 0x3F));
        } else {
            const char16_t v = QChar::isSurrogate(u) ? char16_t(0xFFFD) : u;
            to += char(0xE0 | (v >> 12));
            to += char(0x80 | ((v >> 6) & 0x3F));
            to += char(0x80 | (v & 0x3F));
        }
    }
}

} // namespace

XmlWriter::XmlWriter() = default;

XmlWriter::~XmlWriter() { discard(); }

int XmlWriter::fail(int code, const QString &text)
{
    errorCode_ = code;
    errorText_ = text;
    return code;
}

int XmlWriter::createXmlFile(const QString &path, const QString &version, const QString &encoding)
{
    discard();
    errorCode_ = 0;
    errorText_.clear();
    schemaErrors_.clear();
    subject_.clear();
    subjectOf_ = nullptr;
    if (encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        return fail(kEncodingRefused, QStringLiteral("Kodni nabor %1 ni podprt, datoteke so v UTF-8").arg(encoding));
    if (path.trimmed().isEmpty())
        return fail(kFileFailed, QStringLiteral("Ime datoteke ni vpisano"));
    if (QFileInfo(path).isDir())
        return fail(kFileFailed, QStringLiteral("%1 je mapa").arg(QDir::toNativeSeparators(path)));
    auto s = std::make_unique<State>(path);
    // The temporary file is made now, so that a folder that cannot be written (or a
    // path that names the program's own data) is reported before anything is built.
    QString error;
    if (!s->file.open(&error))
        return fail(kFileFailed, error);
    s->out.put("<?xml version=\"", 15);
    s->out.text(version, Output::Escape::None);
    s->out.put("\" encoding=\"UTF-8\"?>", 20);
    s_ = std::move(s);
    return 0;
}

bool XmlWriter::isOpen() const { return s_ != nullptr; }

int XmlWriter::depth() const { return s_ ? int(s_->depth()) : 0; }

void XmlWriter::flushPending(bool empty)
{
    s_->pending = false;
    if (empty) {
        s_->out.put("/>", 2);
        s_->names.resize(s_->starts.back());
        s_->starts.pop_back();
        if (s_->starts.empty())
            s_->rootClosed = true;
    } else {
        s_->startUnclosed = true; // ">", or "/>" when nothing goes into it
    }
}

namespace {
void require(bool ok, const char *what)
{
    if (!ok)
        throw XmlWriterError(what);
}
} // namespace

void XmlWriter::createParent(const QString &name)
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->rootClosed, "XML: the document's root is already closed");
    require(!name.isEmpty(), "XML: an element needs a name");
    std::string &scratch = s_->scratch;
    scratch.clear();
    appendName(scratch, name);
    s_->startTag(scratch);
}

void XmlWriter::createParentUtf8(std::string_view name)
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->rootClosed, "XML: the document's root is already closed");
    require(!name.empty(), "XML: an element needs a name");
    s_->startTag(name);
}

void XmlWriter::refuseControlCharacters(const QString &name, const QString &value) const
{
    const qsizetype at = firstControlCharacter(value);
    if (at < 0)
        return;
    const QString character =
        QStringLiteral("U+%1").arg(uint(value.at(at).unicode()), 4, 16, QLatin1Char('0')).toUpper();
    const QString element = QStringLiteral("<%1>").arg(name);
    const QString subject = subjectOf_ ? subjectOf_() : subject_;
    throw XmlTextRefused((subject.isEmpty()
                              ? QStringLiteral("Podatek %1 ima znak %2 (prelom vrstice, tabulator ali drug krmilni "
                                               "znak), ki ga datoteka ne sme imeti")
                                    .arg(element, character)
                              : QStringLiteral("Podatek %1 %2 ima znak %3 (prelom vrstice, tabulator ali drug "
                                               "krmilni znak), ki ga datoteka ne sme imeti. Popravite ga v obrazcu, "
                                               "kjer je vpisan")
                                    .arg(element, withoutControlCharacters(subject), character))
                             .toStdString());
}

void XmlWriter::refuseAmount(std::string_view name, const mz::Decimal &amount) const
{
    const QString subject = subjectOf_ ? subjectOf_() : subject_;
    const QString element = QStringLiteral("<%1>").arg(QString::fromLatin1(name.data(), qsizetype(name.size())));
    throw XmlTextRefused(QStringLiteral("Podatek %1%2 je znesek %3, datoteka pa ga ne more zapisati: sprejme znesek od "
                                        "%4 do %5")
                             .arg(element,
                                  subject.isEmpty() ? QString() : QLatin1Char(' ') + withoutControlCharacters(subject),
                                  amount.toDisplay(), Decimal::fromUnits(-999999999999, 2).toDisplay(),
                                  Decimal::fromUnits(9999999999999, 2).toDisplay())
                             .toStdString());
}

void XmlWriter::createAttribute(const QString &name, const QString &value)
{
    require(s_ != nullptr, "XML: no file is open");
    require(s_->pending, "XML: an attribute needs a begun element");
    require(!name.isEmpty(), "XML: an attribute needs a name");
    refuseControlCharacters(name, value);
    Output &out = s_->out;
    out.put(' ');
    out.text(name, Output::Escape::None);
    out.put("=\"", 2);
    out.text(value, Output::Escape::Attribute);
    out.put('"');
}

void XmlWriter::addParent(int flag)
{
    require(s_ != nullptr, "XML: no file is open");
    require(s_->pending, "XML: no element was begun");
    flushPending(flag == 1);
}

void XmlWriter::addElement(const QString &name, const QString &value)
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->rootClosed, "XML: the document's root is already closed");
    require(!name.isEmpty(), "XML: an element needs a name");
    refuseControlCharacters(name, value);
    Output &out = s_->out;
    s_->enter();
    out.newLine(s_->depth());
    out.put('<');
    out.text(name, Output::Escape::None);
    out.put('>');
    out.text(value, Output::Escape::Text);
    out.put("</", 2);
    out.text(name, Output::Escape::None);
    out.put('>');
    if (s_->starts.empty())
        s_->rootClosed = true;
}

void XmlWriter::addElementUtf8(std::string_view name, std::string_view value)
{
    if (!plainAscii(value)) {
        addElement(QString::fromLatin1(name.data(), qsizetype(name.size())),
                   QString::fromUtf8(value.data(), qsizetype(value.size())));
        return;
    }
    addPlainElement(name, value);
}

void XmlWriter::addPlainElement(std::string_view name, std::string_view value)
{
    // The line end, the indent, "<name>", the value and "</name>", in one piece.
    State *const s = s_.get();
    const size_t indent = s ? 2 * size_t(s->depth()) : 0;
    const size_t n = 1 + indent + 2 * name.size() + value.size() + 5;
    if (!s || s->pending || s->rootClosed || name.empty() || n + kSpare > Output::kChunk) [[unlikely]] {
        addLongElement(name, value);
        return;
    }
    s->enter();
    char *p = s->out.reserve(n + kSpare);
    *p++ = '\n';
    p = blanks(p, indent);
    *p++ = '<';
    p = copyShort(p, name.data(), name.size());
    *p++ = '>';
    p = copyShort(p, value.data(), value.size());
    *p++ = '<';
    *p++ = '/';
    p = copyShort(p, name.data(), name.size());
    *p++ = '>';
    s->out.advance(p);
    if (s->starts.empty())
        s->rootClosed = true;
}

void XmlWriter::addLongElement(std::string_view name, std::string_view value)
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->rootClosed, "XML: the document's root is already closed");
    require(!name.empty(), "XML: an element needs a name");
    s_->enter();
    Output &out = s_->out;
    out.newLine(s_->depth());
    out.put('<');
    out.put(name.data(), name.size());
    out.put('>');
    out.put(value.data(), value.size());
    out.put("</", 2);
    out.put(name.data(), name.size());
    out.put('>');
    if (s_->starts.empty())
        s_->rootClosed = true;
}

void XmlWriter::addAmount(std::string_view name, const mz::Decimal &amount, int width)
{
    // An amount is often written twice running (calculated and paid): its characters
    // are made once.
    if (!lastKnown_ || !(amount == lastAmount_)) {
        lastKnown_ = false; // until the new amount's characters are made
        int64_t units;
        // The cents of an amount (or a rate of three places, 15.500, rounded by its
        // thousandths half away from zero as toUnits() rounds) without toUnits()'s
        // division of 128 bits.
        using namespace mz::decimal_detail;
        const U128 magnitude = decimal_detail::magnitude(amount.raw());
        U128 q;
        if (exactTens(magnitude, Decimal::kPlaces - 2, &q) && q <= U128(INT64_MAX)) {
            units = amount.raw() < 0 ? -int64_t(q) : int64_t(q);
        } else if (exactTens(magnitude, Decimal::kPlaces - 3, &q) && q <= U128(INT64_MAX)) {
            const int64_t cents = int64_t((uint64_t(q) + 5) / 10);
            units = amount.raw() < 0 ? -cents : cents;
        } else {
            try {
                units = amount.toUnits(2);
            } catch (const DecimalOverflow &) { // beyond 64 bits of cents: far beyond the field
                refuseAmount(name, amount);
            }
        }
        // The cents' digits (at least three, the point before the last two) and the sign,
        // as amount() writes them, made from the right, two digits at a time; at most the
        // 14 characters of an amount's field: 13 digits with the point, or 12 and the sign.
        const bool negative = units < 0;
        const uint64_t u = negative ? 0 - uint64_t(units) : uint64_t(units);
        if (u >= (negative ? uint64_t(1'000'000'000'000) : uint64_t(10'000'000'000'000))) [[unlikely]]
            refuseAmount(name, amount);
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char *const end = lastText_ + sizeof lastText_;
        char *d = end - 2;
        uint64_t v = u;
        std::memcpy(d, kPairs + 2 * (v % 100), 2);
        v /= 100;
        *--d = '.';
        while (v >= 100) {
            d -= 2;
            std::memcpy(d, kPairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            d -= 2;
            std::memcpy(d, kPairs + 2 * v, 2);
        } else {
            *--d = char('0' + v);
        }
        if (negative)
            *--d = '-';
        lastChars_ = size_t(end - d);
        lastAmount_ = amount;
        lastKnown_ = true;
    }
    const size_t chars = lastChars_;
    const char *const d = lastText_ + sizeof lastText_ - chars;
    // Right-aligned in `width`, blanks before it.
    const size_t padding = size_t(width) > chars && width > 0 ? size_t(width) - chars : 0;
    State *const s = s_.get();
    const size_t indent = s ? 2 * size_t(s->depth()) : 0;
    const size_t n = 1 + indent + 2 * name.size() + 5 + padding + chars;
    if (!s || s->pending || s->rootClosed || name.empty() || n + kSpare > Output::kChunk) [[unlikely]] {
        char field[kAmountChars];
        const int k = amountChars(amount, width, field);
        addPlainElement(name, std::string_view(field + kAmountChars - k, size_t(k))); // its checks, or a deep element
        return;
    }
    s->enter();
    char *p = s->out.reserve(n + kSpare);
    *p++ = '\n';
    p = blanks(p, indent);
    *p++ = '<';
    p = copyShort(p, name.data(), name.size());
    *p++ = '>';
    p = blanks(p, padding);
    p = copyShort(p, d, chars);
    *p++ = '<';
    *p++ = '/';
    p = copyShort(p, name.data(), name.size());
    *p++ = '>';
    s->out.advance(p);
    if (s->starts.empty())
        s->rootClosed = true;
}

void XmlWriter::closeParent()
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->starts.empty(), "XML: no element is open");
    Output &out = s_->out;
    const size_t start = s_->starts.back();
    s_->starts.pop_back();
    if (s_->startUnclosed) {
        out.put("/>", 2);
        s_->startUnclosed = false;
    } else {
        // The line end, the indent and "</name>", in one piece.
        const size_t indent = 2 * s_->starts.size(), name = s_->names.size() - start, n = indent + name + 4;
        if (n + kSpare <= Output::kChunk) {
            char *p = out.reserve(n + kSpare);
            *p++ = '\n';
            p = blanks(p, indent);
            *p++ = '<';
            *p++ = '/';
            p = copyShort(p, s_->names.data() + start, name);
            *p++ = '>';
            out.advance(p);
        } else {
            out.newLine(qsizetype(s_->starts.size()));
            out.put("</", 2);
            out.put(s_->names.data() + start, name);
            out.put('>');
        }
    }
    s_->names.resize(start);
    if (s_->starts.empty())
        s_->rootClosed = true;
}

void XmlWriter::setSchema(const QString &xsdPath)
{
    require(s_ != nullptr, "XML: no file is open");
    s_->schema = xsdPath;
}

int XmlWriter::closeXmlFile(int)
{
    if (const int ended = endDocument(); ended != 0)
        return ended;
    return putInPlace();
}

int XmlWriter::endDocument()
{
    if (!s_)
        return fail(kNotOpen, QStringLiteral("Datoteka XML ni odprta"));
    if (s_->ended)
        return 0;
    if (s_->pending) {
        discard();
        throw XmlWriterError("XML: an element was begun and not completed");
    }
    while (!s_->starts.empty())
        closeParent();
    s_->out.put('\n');
    s_->out.flush();
    mz::SafeFile &f = s_->file;
    if (!s_->schema.isEmpty()) {
        // The check reads the document back from the file written so far.
        QFile written(f.temporaryPath());
        const QByteArray document = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        const SchemaCheck check = checkAgainstSchema(document, s_->schema);
        if (!check.ok()) {
            schemaErrors_ = check.errors;
            const QString first = check.errors.value(0);
            discard();
            return fail(
                kSchemaFailed,
                QStringLiteral("Datoteka ne ustreza shemi %1: %2").arg(QFileInfo(check.schema).fileName(), first));
        }
    }
    s_->ended = true;
    return 0;
}

int XmlWriter::putInPlace()
{
    if (!s_ || !s_->ended)
        return fail(kNotOpen, QStringLiteral("Datoteka XML ni odprta"));
    QString error;
    const bool written = s_->file.commit(&error);
    s_.reset();
    if (!written)
        return fail(kFileFailed, error);
    return 0;
}

void XmlWriter::discard()
{
    s_.reset(); // the safe file removes its temporary file when not committed
}

} // namespace mz::xml
