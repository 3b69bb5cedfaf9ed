/*
 * Converts text to windows-1250 bytes and back, and checks both directions against fixed bytes,
 * against each other over the whole byte range, and against Qt's own codec where the build has
 * one. The last test ties canEncodeCp1250 to toCp1250: text the first refuses must make the second
 * throw.
 */
#include "platform/core/codepage.h"

#include <QStringDecoder>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(CodePage, SlovenianLettersRoundTripWithTheirBytes)
{
    const QString letters = QStringLiteral("čćšžđČĆŠŽĐ");
    const QByteArray bytes = mz::toCp1250(letters);
    EXPECT_EQ(bytes, QByteArray("\xE8\xE6\x9A\x9E\xF0\xC8\xC6\x8A\x8E\xD0"));
    EXPECT_EQ(mz::fromCp1250(bytes), letters);
    EXPECT_TRUE(mz::canEncodeCp1250(letters));

    const QString mixed = QStringLiteral("Plača 1.234,56 € – Łódź ¤ “x”");
    EXPECT_EQ(mz::fromCp1250(mz::toCp1250(mixed)), mixed);
    EXPECT_EQ(mz::toCp1250(QStringLiteral("€ł")), QByteArray("\x80\xB3"));
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // The range includes the five bytes listed as undefined in the next test, so each must decode
    // to a character of its own; one shared replacement character would not encode back.
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(mz::toCp1250(mz::fromCp1250(all)), all);
}

TEST(CodePage, AgreesWithTheSystemCodec)
{
    QStringDecoder system("windows-1250");
    if (!system.isValid()) GTEST_SKIP() << "no windows-1250 codec in this Qt build";
    const char undefined[] = {'\x81', '\x83', '\x88', '\x90', '\x98'};
    for (int b = 0x80; b < 0x100; ++b) {
        // Undefined bytes are left out because codecs may differ on them.
        if (std::find(std::begin(undefined), std::end(undefined), char(b)) != std::end(undefined)) continue;
        QByteArray one(1, char(b));
        EXPECT_EQ(mz::fromCp1250(one), system.decode(one)) << "byte " << b;
    }
}

TEST(CodePage, UnencodableCharacterIsReportedWithItsPosition)
{
    // The position counts characters from 1 and names the first one that cannot be encoded: in
    // "ab?ÿ" it is 4, and "😀?ŋ" reports the emoji, not the later ŋ.
    struct Case { QString text; char32_t character; qsizetype position; };
    const Case cases[] = {
        {QStringLiteral("Igor ŋ"), U'ŋ', 6},
        {QStringLiteral("汉"), U'汉', 1},
        {QStringLiteral("a😀b?"), U'😀', 2},          // a surrogate pair is one character
        {QStringLiteral("😀?ŋ"), U'😀', 1},
        {QStringLiteral("ab?ÿ"), U'ÿ', 4},             // '?' itself is fine
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(mz::canEncodeCp1250(c.text)) << c.text.toStdString();
        try {
            mz::toCp1250(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const mz::CodePageError &e) {
            EXPECT_EQ(e.character(), c.character) << c.text.toStdString();
            EXPECT_EQ(e.position(), c.position) << c.text.toStdString();
            const QString msg = QString::fromUtf8(e.what());
            EXPECT_TRUE(msg.contains(QString::fromUcs4(&c.character, 1))) << e.what();
            EXPECT_TRUE(msg.contains(QStringLiteral("mesto %1").arg(c.position))) << e.what();
        }
    }
    EXPECT_TRUE(mz::canEncodeCp1250(QStringLiteral("Ali je to res? Da!")));
}

} // namespace
