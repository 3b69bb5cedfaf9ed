#pragma once
// Code page 1250 (Central European), the encoding of the payroll's fixed-width files
// and of some XML files the program exchanges with others.
//
// Bytes 0x00-0x7F are ASCII. The five bytes the code page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) read as the control characters of the same number
// and write back as those bytes, so any byte string survives a round trip.

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace mz {

// A text holds a character the code page does not have.
class CodePageError : public std::runtime_error {
public:
    CodePageError(char32_t character, qsizetype position);
    char32_t character() const { return character_; }
    // 1-based position of the character in the text (in characters, not UTF-16 units)
    qsizetype position() const { return position_; }

private:
    char32_t character_;
    qsizetype position_;
};

// Throws CodePageError for the first character that cannot be written.
QByteArray toCp1250(const QString &text);
QString fromCp1250(const QByteArray &bytes);
bool canEncodeCp1250(const QString &text);

} // namespace mz
