/*
 * Converts text to and from single bytes through one table, in which the entry at index i is the
 * character of byte 0x80 + i. Decoding indexes the table and encoding searches it, so the two
 * directions cannot drift apart. toCp1250() and canEncodeCp1250() walk the text with the same
 * helper and the same lookup, so a text passes the check exactly when it converts without an
 * exception.
 */
#include "platform/core/codepage.h"

#include <array>

namespace mz {

namespace {

// Characters of bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The byte for a character, or -1 when the code page does not have it.
int byteFor(char32_t c)
{
    if (c < 0x80) return int(c);
    // The entry at index 0 is U+20AC, so that character gives byte 0x80. The first match wins, so
    // a character entered twice would not write back as its second byte.
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

// Walks the text by characters (a surrogate pair is one character); calls
// f(character, 1-based position) until f returns false. Returns false if stopped.
template <class F>
bool eachCharacter(const QString &text, F f)
{
    qsizetype pos = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // An unpaired surrogate is passed on as it stands; the table has no entry for it, so it
        // counts as a character that cannot be written.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Counts characters, not units: after one surrogate pair the next character has position
        // 2, although its index is 2 counted from zero.
        if (!f(c, ++pos)) return false;
    }
    return true;
}

QString describe(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

CodePageError::CodePageError(char32_t character, qsizetype position)
    : std::runtime_error(QStringLiteral("Znaka »%1« (mesto %2, U+%3) ni mogoče zapisati v kodni strani 1250.")
                             .arg(describe(character))
                             .arg(position)
                             .arg(QString::number(uint(character), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                             .toStdString())
    , character_(character)
    , position_(position)
{
}

QByteArray toCp1250(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    eachCharacter(text, [&](char32_t c, qsizetype pos) {
        int b = byteFor(c);
        // The exception leaves through eachCharacter(), so the bytes gathered so far are dropped
        // and no partial result is returned.
        if (b < 0) throw CodePageError(c, pos);
        out.append(char(b));
        return true;
    });
    return out;
}

QString fromCp1250(const QByteArray &bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the size is known beforehand and the loop fills
    // every place left uninitialized.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (char ch : bytes) {
        // char may be signed; without the cast, byte 0x80 could be -128, pass as below 0x80 and
        // miss the table.
        auto b = uchar(ch);
        *d++ = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return out;
}

bool canEncodeCp1250(const QString &text)
{
    return eachCharacter(text, [](char32_t c, qsizetype) { return byteFor(c) >= 0; });
}

} // namespace mz
