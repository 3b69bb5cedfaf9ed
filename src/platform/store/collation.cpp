#include "platform/store/collation.h"

#include <QList>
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

int slCollate(void *, int lenA, const void *a, int lenB, const void *b)
{
    const QString sa = QString::fromUtf8(static_cast<const char *>(a), lenA);
    const QString sb = QString::fromUtf8(static_cast<const char *>(b), lenB);
    return compareSlovenian(sa, sb);
}

} // namespace

int compareSlovenian(const QString &a, const QString &b)
{
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int wa = primaryWeight(ua[i]);
        const int wb = primaryWeight(ub[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    // Same letters: upper case first, then by code point.
    for (qsizetype i = 0; i < n; ++i)
        if (ua[i] != ub[i])
            return ua[i] < ub[i] ? -1 : 1;
    return 0;
}

void registerSlovenianCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "SL", SQLITE_UTF8, nullptr, slCollate, nullptr);
}

} // namespace mz
