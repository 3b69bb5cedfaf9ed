#include "platform/store/collation.h"

#include <array>
#include <sqlite3.h>

namespace mz {
namespace {

// Primary weight of one character: blanks, then punctuation and digits (by code),
// then letters in Slovenian order regardless of case, then everything else.
int primaryWeight(char32_t c)
{
    static const char32_t alphabet[] = {
        U'a', U'b', U'c', U'č', U'ć', U'd', U'đ', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l',
        U'm', U'n', U'o', U'p', U'q', U'r', U's', U'š', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'ž'};
    if (c == U' ')
        return 0;
    char32_t lower = QChar::toLower(c);
    // Foreign letters sort with their base letter.
    switch (lower) {
    case U'á': case U'à': case U'â': case U'ä': lower = U'a'; break;
    case U'é': case U'è': case U'ê': case U'ë': case U'ě': lower = U'e'; break;
    case U'í': case U'ì': case U'î': case U'ï': lower = U'i'; break;
    case U'ó': case U'ò': case U'ô': case U'ö': case U'ő': lower = U'o'; break;
    case U'ú': case U'ù': case U'û': case U'ü': case U'ű': lower = U'u'; break;
    case U'ý': lower = U'y'; break;
    case U'ř': lower = U'r'; break;
    case U'ń': case U'ň': lower = U'n'; break;
    case U'ł': case U'ľ': case U'ĺ': lower = U'l'; break;
    case U'ś': lower = U's'; break;
    case U'ź': case U'ż': lower = U'z'; break;
    case U'ß': lower = U's'; break;
    default: break;
    }
    for (int i = 0; i < int(std::size(alphabet)); ++i)
        if (alphabet[i] == lower)
            return 1000 + i;
    if (c < 128)
        return int(c); // digits and punctuation before letters
    return 2000 + int(c);
}

// Weights of the ASCII characters, looked up instead of searched.
int weightOf(char32_t c)
{
    static const auto ascii = [] {
        std::array<int, 128> w{};
        for (char32_t i = 0; i < 128; ++i)
            w[i] = primaryWeight(i);
        return w;
    }();
    return c < 128 ? ascii[c] : primaryWeight(c);
}

// Code points of UTF-8 text as SQLite hands it over; a malformed byte reads as U+FFFD.
class Utf8Points {
public:
    Utf8Points(const void *p, int len) : p_(static_cast<const unsigned char *>(p)), end_(p_ + len) {}
    bool next(char32_t &c)
    {
        if (p_ >= end_)
            return false;
        const unsigned char b = *p_++;
        if (b < 0x80) {
            c = b;
            return true;
        }
        const int more = b >= 0xf0 && b < 0xf8 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
        if (more < 0 || end_ - p_ < more) {
            c = 0xfffd;
            return true;
        }
        char32_t v = b & (0x3f >> more);
        for (int i = 0; i < more; ++i) {
            if ((p_[i] & 0xc0) != 0x80) {
                c = 0xfffd;
                return true;
            }
            v = (v << 6) | (p_[i] & 0x3f);
        }
        p_ += more;
        c = v;
        return true;
    }

private:
    const unsigned char *p_, *end_;
};

// Code points of a QString; a lone surrogate reads as U+FFFD.
class Utf16Points {
public:
    explicit Utf16Points(const QString &s) : p_(reinterpret_cast<const char16_t *>(s.utf16())), end_(p_ + s.size()) {}
    bool next(char32_t &c)
    {
        if (p_ >= end_)
            return false;
        const char16_t u = *p_++;
        if (QChar::isHighSurrogate(u) && p_ < end_ && QChar::isLowSurrogate(*p_))
            c = QChar::surrogateToUcs4(u, *p_++);
        else
            c = QChar::isSurrogate(u) ? 0xfffd : u;
        return true;
    }

private:
    const char16_t *p_, *end_;
};

// Letters first by their weights, then the shorter text first, then (same letters)
// upper case first and by code point; nothing is copied.
template <class Points>
int compareBy(Points a, Points b)
{
    int tie = 0;
    for (;;) {
        char32_t ca = 0, cb = 0;
        const bool hasA = a.next(ca), hasB = b.next(cb);
        if (!hasA || !hasB)
            return hasA != hasB ? (hasA ? 1 : -1) : tie;
        const int wa = weightOf(ca), wb = weightOf(cb);
        if (wa != wb)
            return wa < wb ? -1 : 1;
        if (tie == 0 && ca != cb)
            tie = ca < cb ? -1 : 1;
    }
}

int slCollate(void *, int lenA, const void *a, int lenB, const void *b)
{
    return compareBy(Utf8Points(a, lenA), Utf8Points(b, lenB));
}

} // namespace

int compareSlovenian(const QString &a, const QString &b)
{
    return compareBy(Utf16Points(a), Utf16Points(b));
}

void registerSlovenianCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "SL", SQLITE_UTF8, nullptr, slCollate, nullptr);
}

} // namespace mz
