// The XML writer: the bytes it writes, the file appearing whole or not at all, the
// schema check, and calls made out of order.

#include "fixtures/files.h"
#include "platform/xml/schema.h"
#include "platform/xml/valueforms.h"
#include "platform/xml/xmlwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using mz::xml::XmlTextRefused;
using mz::xml::XmlWriter;
using mz::xml::XmlWriterError;

namespace {

using fixtures::entries;
using fixtures::readAll;

// ASSERT_TRUE needs a function returning void and leaves just this helper when it fails: the test
// is marked failed but goes on after the call.
void writeFile(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(fixtures::writeFile(path, bytes)); }

// A small document through every operation.
void writeSample(XmlWriter &w)
{
    // Envelope is begun here and never closed by this function, so the caller's closeXmlFile has a
    // root left to close.
    w.createParent("Envelope");
    w.createAttribute("xmlns", "urn:test:rek");
    w.createAttribute("xmlns:edp", "urn:test:edp?a=1&b=\"2\"");
    w.addParent();
    w.createParent("edp:Header");
    w.addParent();
    // Carries the three characters a text must have escaped (&, <, >), two-byte letters, and two
    // blanks at the end that must reach the file.
    w.addElement("edp:name", QString::fromUtf8("A & B <čšž> d.o.o.  "));
    w.addElement("edp:code", "  25.620    ");
    w.closeParent();
    w.createParent("edp:Signatures");
    // The argument 1 writes the element empty and finishes it at once: there is no closeParent for
    // it, and Amount becomes its sibling inside Envelope, not its child.
    w.addParent(1);
    w.addElement("Amount", "0.00");
}

// The expected bytes of writeSample: two blanks of indent for each level, LF after each line
// including the last, and quotes escaped in the attribute value.
const char kSample[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Envelope xmlns=\"urn:test:rek\" xmlns:edp=\"urn:test:edp?a=1&amp;b=&quot;2&quot;\">\n"
                       "  <edp:Header>\n"
                       "    <edp:name>A &amp; B &lt;čšž&gt; d.o.o.  </edp:name>\n"
                       "    <edp:code>  25.620    </edp:code>\n"
                       "  </edp:Header>\n"
                       "  <edp:Signatures/>\n"
                       "  <Amount>0.00</Amount>\n"
                       "</Envelope>\n";

// Allows exactly one decimal Amount inside Envelope, so a further child breaks it. With
// elementFormDefault "qualified" Amount too must be in urn:test:rek, which a document gets from
// the default xmlns on its root.
const char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:test:rek"
           xmlns="urn:test:rek" elementFormDefault="qualified">
  <xs:element name="Envelope">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Amount" type="xs:decimal"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

} // namespace

// The encoding is set a second time, to another one, after the file was begun. The result must
// still be the UTF-8 of kSample, in the declaration and in the letters.
TEST(XmlWriter, WritesUtf8OnceEscapedWithBlanksKeptAndLfLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    XmlWriter w;
    ASSERT_EQ(w.createXmlFile(path, "1.0", "UTF-8"), 0);
    w.setEncoding("windows-1250");
    writeSample(w);
    // Only Envelope counts as open: edp:Header was closed again, and edp:Signatures was written
    // empty and so never stayed open.
    EXPECT_EQ(w.depth(), 1);
    ASSERT_EQ(w.closeXmlFile(1), 0) << w.errorText().toStdString();

    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes, QByteArray(kSample));
    // Encoding twice would turn the two bytes C4 8D of the first letter into the four bytes C3 84
    // C2 8D, and this sequence would not be found.
    EXPECT_TRUE(bytes.contains("\xC4\x8D\xC5\xA1\xC5\xBE")); // č š ž, each two bytes, once
    EXPECT_FALSE(bytes.contains('\r'));
    // The finished file is alone in its folder: whatever the writer used on the way is gone after
    // the close.
    EXPECT_EQ(entries(dir.path()), QStringList{"out.xml"});
}

TEST(XmlWriter, TextsAndAttributesComeOutAsQtsStreamWriterWritesThem)
{
    // The files were written through Qt's stream writer (indented by two, UTF-8); the
    // writer gives the same bytes for every character a text can hold: each printable
    // ASCII character, markup characters, U+FFFE/U+FFFF (left out), two- three- and
    // four-byte characters, in texts, attributes, empty and nested elements. (Control
    // characters are refused: see below.)
    QString ascii;
    // Stops before 0x7F, which is a control character and would be refused; 0x20 to 0x7E gives 95
    // characters.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    // Includes the null string, which must give an empty element, and U+1F600 as the surrogate
    // pair D83D DE00, which must become one four-byte character. Surrogates without their pair
    // have a test of their own, since Qt's writer cannot serve as the model there.
    const QString texts[] = {
        ascii,
        QString(),
        QStringLiteral("  blanks kept  "),
        QString::fromUtf8("ČŠŽ čšž € \u00A0 \u07FF \u0800 \uFFFD"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral("x"),
        QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("b"), // 😀
        QStringLiteral("<a href=\"x\">&amp;</a>"),
    };
    // Runs one script twice, first against Qt's stream writer and then against XmlWriter, and
    // returns the pair (written by XmlWriter, expected from Qt). The script knows neither writer:
    // it gets three callbacks, to write a text element, to start an element with its attributes,
    // and to end one.
    auto both = [](auto &&write) {
        QByteArray expected;
        {
            QBuffer buffer(&expected);
            buffer.open(QIODevice::WriteOnly);
            QXmlStreamWriter qt(&buffer);
            qt.setAutoFormatting(true);
            qt.setAutoFormattingIndent(2);
            qt.writeStartDocument(QStringLiteral("1.0"));
            write([&](const QString &name, const QString &value) { qt.writeTextElement(name, value); },
                  [&](const QString &name, const QList<QPair<QString, QString>> &attributes, bool empty) {
                      // Qt takes attributes only directly after the start of an element, empty or
                      // not, so they are written before anything else can follow.
                      empty ? qt.writeEmptyElement(name) : qt.writeStartElement(name);
                      for (const auto &[n, v] : attributes)
                          qt.writeAttribute(n, v);
                  },
                  [&] { qt.writeEndElement(); });
            // Closes the elements the script left open, as closeXmlFile does on the other side;
            // without it the two documents could not be compared.
            qt.writeEndDocument();
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xml");
        XmlWriter w;
        // The default version and encoding must give the same declaration as Qt's writer. EXPECT
        // is used in this lambda because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(w.createXmlFile(path), 0);
        write([&](const QString &name, const QString &value) { w.addElement(name, value); },
              [&](const QString &name, const QList<QPair<QString, QString>> &attributes, bool empty) {
                  // XmlWriter needs three steps for what Qt does in two: begin the element, add
                  // its attributes, then complete the start tag with addParent, where 1 means
                  // written empty.
                  w.createParent(name);
                  for (const auto &[n, v] : attributes)
                      w.createAttribute(n, v);
                  w.addParent(empty ? 1 : 0);
              },
              [&] { w.closeParent(); });
        EXPECT_EQ(w.closeXmlFile(), 0);
        return std::pair{readAll(path), expected};
    };
    for (const QString &t : texts) {
        // The text under test goes through an attribute of the root, an empty element and a nested
        // element, and through texts at two depths, so escaping and indenting are compared
        // together.
        const auto [written, expected] = both([&](auto element, auto start, auto end) {
            start("Root", {{"xmlns", "urn:x"}, {"v", t}}, false);
            element("Text", t);
            start("Empty", {{"a", t}, {"b", "2"}}, true);
            start("Open", {}, false); // nothing in it: written empty
            end();
            start("Outer", {}, false);
            start("Inner", {{"c", t}}, false);
            element("edp:Deep", t);
            end();
            start("Last", {}, true);
            // Outer and Root left open: closed with the file
        });
        EXPECT_EQ(written, expected) << t.toStdString();
        // Two empty results would compare equal, so the model itself must have content.
        EXPECT_FALSE(expected.isEmpty());
    }
    // A document whose root is written empty, or a text element alone.
    EXPECT_EQ(both([](auto, auto start, auto) {
                  // Only XmlWriter's half of the pair is taken and held against bytes spelled out
                  // here, so this case does not lean on Qt's output. R is started but not ended:
                  // the close of the file makes it the empty form.
                  start("R", {{"a", "1"}}, false);
              }).first,
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"1\"/>\n"));
    const auto [alone, aloneExpected] = both([](auto element, auto, auto) { element("R", "x"); });
    EXPECT_EQ(alone, aloneExpected);
}

// Each character is tried as a text and as an attribute, and with the subject set in both ways,
// giving 2 x 2 x 6 runs, each in a fresh folder with an old file in place.
TEST(XmlWriter, AControlCharacterInATextIsRefusedNamingTheElementAndWhoseItIs)
{
    // A line break, a tab, an escape or another control character in an element's text
    // or an attribute: refused with the element and the subject named; the document given
    // up leaves the old file as it was.
    const struct {
        // Where a value holds two control characters the first one is reported: CR followed by LF
        // gives U+000D. U+0085 lies beyond ASCII and is refused like the others.
        QString value;
        const char *code;
    } cases[] = {
        {QStringLiteral("Novak\r\nJanez"), "U+000D"},      {QStringLiteral("Novak\tJanez"), "U+0009"},
        {QStringLiteral("Novak\nJanez"), "U+000A"},        {QStringLiteral("Novak") + QChar(0x1B), "U+001B"},
        {QStringLiteral("Novak") + QChar(0x7F), "U+007F"}, {QStringLiteral("Novak") + QChar(0x85), "U+0085"},
    };
    // The subject given as its text, or formed only when a text is refused.
    for (const bool formed : {false, true})
        for (const bool attribute : {false, true})
            for (const auto &c : cases) {
                QTemporaryDir dir;
                const QString path = dir.filePath("out.xml");
                fixtures::writeFile(path, "old");
                XmlWriter w;
                ASSERT_EQ(w.createXmlFile(path), 0);
                w.createParent("R");
                w.addParent();
                // Both ways of setting the subject are called, in either order, and the later call
                // must win. If the earlier one stayed in force, the message would speak of "an
                // earlier record's" and the check on the subject below would fail.
                if (formed) {
                    w.setSubject(QStringLiteral("an earlier record's"));
                    w.setSubjectOf([] { return QStringLiteral("delavca Novak Janez (12)"); });
                } else {
                    w.setSubjectOf([] { return QStringLiteral("an earlier record's"); });
                    w.setSubject(QStringLiteral("delavca Novak Janez (12)"));
                }
                try {
                    if (attribute) {
                        w.createParent("A");
                        w.createAttribute("ime", c.value);
                    } else {
                        w.addElement("ob:ime", c.value);
                    }
                    // Reached only when no exception came; without it a writer that accepted the
                    // character would pass unnoticed.
                    ADD_FAILURE() << "not refused: " << c.code;
                } catch (const XmlTextRefused &e) {
                    const QString text = QString::fromUtf8(e.what());
                    // For an attribute the name in the message is the attribute's own, <ime>, not
                    // that of the element A it was to belong to.
                    EXPECT_TRUE(text.contains(attribute ? "<ime>" : "<ob:ime>")) << text.toStdString();
                    EXPECT_TRUE(text.contains("delavca Novak Janez (12)")) << text.toStdString();
                    EXPECT_TRUE(text.contains(c.code)) << text.toStdString();
                }
                // A refusal does not end the document by itself here: the caller gives it up, and
                // only then are the old content and the single entry in the folder checked.
                w.discard();
                EXPECT_EQ(readAll(path), QByteArray("old"));
                EXPECT_EQ(entries(dir.path()), QStringList{"out.xml"});
            }
}

TEST(XmlWriter, AnAmountWiderThanItsFourteenCharactersIsRefusedNamingTheElementAndWhoseItIs)
{
    // An amount's field holds 14 characters with its point and cents: beyond them (more
    // than 11 digits before the point, 10 with a minus, or beyond 64 bits of cents) the
    // amount is refused as a text with a control character is, whichever width it is
    // written in, and the document given up leaves the old file as it was.
    using mz::Decimal;
    // The first is 100000000000.00, 12 digits and 15 characters; the second is -10000000000.00, 11
    // digits and 15 characters with its minus. The third is the largest 64-bit count of cents, 20
    // characters; the last is that same number in whole units, whose cents no longer fit 64 bits.
    const Decimal wide[] = {Decimal::fromUnits(10000000000000, 2), Decimal::fromUnits(-1000000000000, 2),
                            Decimal::fromUnits(std::numeric_limits<int64_t>::max(), 2),
                            Decimal::fromUnits(std::numeric_limits<int64_t>::max(), 0)};
    for (const Decimal &a : wide)
        for (const int width : {0, 14}) {
            // Names the amount and the width in a failure. Width 0 writes the amount without
            // padding, yet the limit of 14 characters must hold for it as well.
            SCOPED_TRACE(a.toString().toStdString() + " " + std::to_string(width));
            QTemporaryDir dir;
            const QString path = dir.filePath("out.xml");
            fixtures::writeFile(path, "old");
            XmlWriter w;
            ASSERT_EQ(w.createXmlFile(path), 0);
            w.createParent("R");
            w.addParent();
            w.setSubject(QStringLiteral("vrstice 507 (skupaj)"));
            try {
                w.addAmount("F507O", a, width);
                ADD_FAILURE() << "not refused";
            } catch (const XmlTextRefused &e) {
                const QString text = QString::fromUtf8(e.what());
                // The subject follows the element's name directly in the message, and the amount
                // appears in its display form, so that a reader can find the row.
                EXPECT_TRUE(text.contains("<F507O> vrstice 507 (skupaj)")) << text.toStdString();
                EXPECT_TRUE(text.contains(a.toDisplay())) << text.toStdString();
            }
            w.discard();
            EXPECT_EQ(readAll(path), QByteArray("old"));
            EXPECT_EQ(entries(dir.path()), QStringList{"out.xml"});
        }
}

TEST(XmlWriter, TheUtf8AndAmountCallsWriteWhatTheQStringCallWrites)
{
    // The calls of the writers of many elements against addElement with QStrings: the same
    // bytes at every depth, escaping and non-ASCII included, and the same refusal.
    const auto document = [](const std::function<void(XmlWriter &)> &elements) {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xml");
        XmlWriter w;
        EXPECT_EQ(w.createXmlFile(path), 0);
        w.createParent("R");
        w.addParent();
        w.createParent("podo:Item");
        w.addParent();
        w.setSubject(QStringLiteral("delavca Novak Janez (12)"));
        QString refused;
        try {
            // The elements may leave parents open, as R and podo:Item are: the close ends them
            // all. After a refusal the close is skipped and the document discarded.
            elements(w);
            EXPECT_EQ(w.closeXmlFile(), 0);
        } catch (const XmlTextRefused &e) {
            refused = QString::fromUtf8(e.what());
            w.discard();
        }
        return refused.isEmpty() ? readAll(path) : refused.toUtf8();
    };
    using mz::Decimal;
    // The first five can be written; the last four hold a tab, an escape, U+0085 (the bytes C2 85)
    // and 0x7F, and must be refused with the same message by both calls.
    const char *texts[] = {"false",        "",          "  25.620    ",  "A & B <x> \"q\"", "čšž d.o.o.",
                           "Novak\tJanez", "Novak\x1b", "Novak\xc2\x85", "x\x7fy"};
    for (const char *t : texts)
        EXPECT_EQ(document([&](XmlWriter &w) { w.addElementUtf8("podo:A051", t); }),
                  document([&](XmlWriter &w) { w.addElement("podo:A051", QString::fromUtf8(t)); }))
            << t;
    // An element begun by its bytes: the same start tag, attributes, empty form and close,
    // among elements begun by text, the file's own closing of what is left open included.
    for (const bool utf8 : {false, true}) {
        // Begins an element by its bytes or by a QString, according to the round. The round with
        // false checks the mixed use of the other calls against the plain one.
        const auto begin = [&](XmlWriter &w, const char *name) {
            utf8 ? w.createParentUtf8(name) : w.createParent(QString::fromLatin1(name));
        };
        // With flag 1 podo:IncomeTax is written empty and is already finished, so the children and
        // the closeParent calls are left out.
        for (const int flag : {0, 1})
            EXPECT_EQ(document([&](XmlWriter &w) {
                          begin(w, "podo:IncomeTax");
                          w.createAttribute("a", "1 & 2");
                          w.addParent(flag);
                          if (flag == 0) {
                              w.addElementUtf8("podo:A051", "1101");
                              w.createParent("Deeper");
                              w.addParent();
                              begin(w, "podo:Empty");
                              w.addParent();
                              w.closeParent();
                              w.closeParent();
                              // podo:Empty and Deeper are closed again, which leaves R, podo:Item
                              // and podo:IncomeTax. The depth must count elements begun by bytes
                              // and by text alike.
                              EXPECT_EQ(w.depth(), 3);
                              w.closeParent();
                          }
                          begin(w, "podo:Contributions");
                          w.addParent();
                          // -0.05 in a field of 14 has nine blanks before it; the document
                          // compared with it passes the same text, from amount14, through
                          // addElement.
                          w.addAmount("podo:A062", Decimal::fromUnits(-5, 2), 14);
                          begin(w, "podo:Open");
                          w.addParent();
                          // Open now are R, podo:Item, podo:Contributions and podo:Open. The last
                          // two are left to closeXmlFile, which must write the right end tags for
                          // elements begun by their bytes.
                          EXPECT_EQ(w.depth(), 4);
                      }),
                      document([&](XmlWriter &w) {
                          w.createParent("podo:IncomeTax");
                          w.createAttribute("a", "1 & 2");
                          w.addParent(flag);
                          if (flag == 0) {
                              w.addElement("podo:A051", "1101");
                              w.createParent("Deeper");
                              w.addParent();
                              w.createParent("podo:Empty");
                              w.addParent();
                              w.closeParent();
                              w.closeParent();
                              w.closeParent();
                          }
                          w.createParent("podo:Contributions");
                          w.addParent();
                          w.addElement("podo:A062", mz::xml::amount14(Decimal::fromUnits(-5, 2)));
                          w.createParent("podo:Open");
                          w.addParent();
                      }))
                << utf8 << flag;
    }
    // Covers zero, signs and rounding to cents, half away from zero: 22.105 gives 22.11, -0.005
    // gives -0.01, 0.004 gives 0.00. The widest that fit are 99999999999.99 and -9999999999.99,
    // both 14 characters; 99999999999.994 still fits because it rounds down.
    const Decimal amounts[] = {Decimal(0),
                               Decimal::fromUnits(5, 2),
                               Decimal::fromUnits(-5, 2),
                               Decimal::fromUnits(123456789, 2),
                               Decimal::fromUnits(-99, 2),
                               Decimal::fromUnits(22105, 3),
                               Decimal::fromUnits(-22105, 3),
                               Decimal::fromUnits(15504, 3),
                               Decimal::fromUnits(-5, 3),
                               Decimal::fromUnits(4, 3),
                               Decimal::fromUnits(99999999999994, 3),
                               Decimal::fromUnits(123456, 5),
                               Decimal::fromUnits(-123455, 5),
                               Decimal::fromUnits(9999999999999, 2),
                               Decimal::fromUnits(-999999999999, 2),
                               Decimal::fromUnits(100, 2),
                               Decimal::fromUnits(1000, 2)};
    for (const Decimal &a : amounts)
        for (const int width : {0, 14}) {
            // Each twice running and then another, as the items write an amount calculated
            // and paid.
            const Decimal next = Decimal::fromUnits(1, 2);
            // The third amount, 0.01, differs from all in the table, so a text wrongly carried
            // over from the amount before it would show in the bytes.
            EXPECT_EQ(document([&](XmlWriter &w) {
                          for (const Decimal &v : {a, a, next})
                              w.addAmount("podo:A052", v, width);
                      }),
                      document([&](XmlWriter &w) {
                          for (const Decimal &v : {a, a, next})
                              w.addElement("podo:A052", width == 14 ? mz::xml::amount14(v) : mz::xml::amount(v));
                      }))
                << a.toString(3).toStdString() << " " << width;
        }
}

// Three places for a half pair: a low half alone in an attribute, a high half followed by an
// ordinary character, and a high half at the end of a text. Each becomes U+FFFD, the bytes EF BF
// BD, and the y after the second must not be swallowed.
TEST(XmlWriter, ASurrogateWithoutItsPairIsWrittenAsTheReplacementCharacter)
{
    // Qt's stream writer broke the rest of the document on one; no text read from the
    // database holds one, but a document must stay well formed.
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    XmlWriter w;
    ASSERT_EQ(w.createXmlFile(path), 0);
    w.createParent("R");
    w.createAttribute("a", QString(QChar(0xDE00)));
    w.addParent();
    w.addElement("A", QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y"));
    w.addElement("B", QStringLiteral("x") + QChar(0xD83D));
    ASSERT_EQ(w.closeXmlFile(), 0);
    EXPECT_EQ(readAll(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"\xEF\xBF\xBD\">\n"
                                        "  <A>x\xEF\xBF\xBDy</A>\n  <B>x\xEF\xBF\xBD</B>\n</R>\n"));
}

TEST(XmlWriter, ADocumentOfManyBufferfulsArrivesWholeAndInOrder)
{
    // Small pieces across several 256 KiB buffers, and one text longer than a buffer
    // arriving when a buffer is part full.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xml");
    // 307,200 characters, more than the 262,144 bytes of one buffer. It is added after 7000 small
    // elements, about 97,000 bytes, so the buffer is neither empty nor full.
    const QString longText(300 * 1024, QLatin1Char('x'));
    // After 43,688 times y the loop adds an a and then U+1F600, whose halves stand at the indexes
    // 43,689 and 43,690. The length is chosen for that position: changing it, or the first piece
    // the loop adds, moves the pair away from the end of the block.
    QString mixedText(43688, QLatin1Char('y')); // a pair where the writer's first block ends
    for (int i = 0; i < 60000; ++i)
        mixedText += i % 7 == 0 ? QString::fromUtf8("a\U0001F600") : QString::fromUtf8("ž&€");
    XmlWriter w;
    ASSERT_EQ(w.createXmlFile(path), 0);
    w.createParent("Envelope");
    w.addParent();
    // The expected document is built up beside the written one, piece by piece, so that a byte
    // lost, doubled or out of order anywhere breaks the equality at the end.
    QByteArray want = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Envelope>\n";
    for (int i = 0; i < 20000; ++i) {
        if (i == 7000) {
            w.addElement("Long", longText);
            want += "  <Long>" + longText.toLatin1() + "</Long>\n";
        }
        if (i == 12000) { // characters of one to four bytes and entities across the blocks
            w.addElement("Mixed", mixedText);
            // Of the characters that need escaping the text holds only &, so one replacement gives
            // the expected form. Escaped, it takes about 600,000 bytes and so runs across several
            // buffers.
            want += "  <Mixed>" + mixedText.toUtf8().replace("&", "&amp;") + "</Mixed>\n";
        }
        w.addElement("A", QString::number(i));
        want += "  <A>" + QByteArray::number(i) + "</A>\n";
    }
    want += "</Envelope>\n";
    ASSERT_EQ(w.closeXmlFile(), 0) << w.errorText().toStdString();
    EXPECT_EQ(readAll(path), want);
}

TEST(XmlWriter, TheOldFileStaysUntilTheNewOneIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("REK1.XML");
    writeFile(path, "old contents");

    { // given up halfway, by discard or by the writer going away (an exception)
        // The block ends without closeXmlFile or discard, so the destructor alone has to give the
        // document up and clear away what was written.
        XmlWriter w;
        ASSERT_EQ(w.createXmlFile(path), 0);
        w.createParent("Envelope");
        w.addParent();
        w.addElement("A", "1");
        // While the new document is being written, a reader of the path still sees the old
        // content.
        EXPECT_EQ(readAll(path), QByteArray("old contents"));
    }
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});

    XmlWriter w;
    ASSERT_EQ(w.createXmlFile(path), 0);
    w.createParent("Envelope");
    w.addParent();
    // The same writer is used again below: after a discard it must accept a new createXmlFile.
    w.discard();
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});

    // Complete: replaced, still one file.
    ASSERT_EQ(w.createXmlFile(path), 0);
    // The root gets no content, so the finished file holds it in its empty form.
    w.createParent("Envelope");
    w.addParent();
    ASSERT_EQ(w.closeXmlFile(), 0);
    EXPECT_EQ(readAll(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Envelope/>\n"));
    EXPECT_EQ(entries(dir.path()), QStringList{"REK1.XML"});
}

TEST(XmlWriter, AFileThatCannotBeMadeIsAnErrorWithCodeAndText)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("plain"), "x");
    QDir(dir.path()).mkdir("folder");
    const QString paths[] = {
        dir.filePath("missing/REK1.XML"), // no such folder
        dir.filePath("plain/REK1.XML"),   // "folder" is a file
        dir.filePath("folder"),           // the path is a folder
        QString(),                        // no name at all
    };
    // Each failure must be told in three ways: a result other than 0, a code and a text. The
    // writer then counts as not open, and a caller that ignores the result meets an exception at
    // its first element.
    for (const QString &p : paths) {
        XmlWriter w;
        EXPECT_NE(w.createXmlFile(p), 0) << p.toStdString();
        EXPECT_NE(w.errorCode(), 0);
        EXPECT_FALSE(w.errorText().isEmpty());
        EXPECT_FALSE(w.isOpen());
        EXPECT_THROW(w.addElement("A", "1"), XmlWriterError);
    }
    // The attempts left nothing behind. The folder made above does not appear because the list
    // names files only.
    EXPECT_EQ(entries(dir.path()), QStringList{"plain"});

    XmlWriter w;
    // The path itself could be written, so the refusal comes from the encoding alone, and it comes
    // before a file is made.
    EXPECT_EQ(w.createXmlFile(dir.filePath("a.xml"), "1.0", "windows-1250"), XmlWriter::kEncodingRefused);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.xml")));
}

TEST(XmlWriter, CallsOutOfOrderAreRefused)
{
    QTemporaryDir dir;
    XmlWriter w;
    ASSERT_EQ(w.createXmlFile(dir.filePath("a.xml")), 0);
    EXPECT_THROW(w.createAttribute("x", "1"), XmlWriterError); // no element begun
    EXPECT_THROW(w.addParent(), XmlWriterError);
    EXPECT_THROW(w.closeParent(), XmlWriterError); // nothing open
    // Between createParent and addParent the start tag is unfinished: attributes may be added, but
    // neither a text element nor another parent.
    w.createParent("Root");
    EXPECT_THROW(w.addElement("A", "1"), XmlWriterError); // begun, not completed
    EXPECT_THROW(w.createParent("B"), XmlWriterError);
    w.addParent();
    w.closeParent();
    // The root has been closed and an XML document can have only one, so a second is refused in
    // both forms.
    EXPECT_THROW(w.addElement("Second", "root"), XmlWriterError);
    EXPECT_THROW(w.createParent("Second"), XmlWriterError);
    // The refused calls changed nothing: the document with its one root still closes without an
    // error.
    EXPECT_EQ(w.closeXmlFile(), 0);
}

TEST(XmlWriter, TheSchemaDecidesWhetherTheFileIsPutInPlace)
{
    QTemporaryDir dir;
    const QString xsd = dir.filePath("rek.xsd");
    writeFile(xsd, kSchema);
    const QString path = dir.filePath("out.xml");
    writeFile(path, "old");

    XmlWriter good;
    ASSERT_EQ(good.createXmlFile(path), 0);
    // The schema is given once the file has been begun; the check comes at the close, when the
    // document is complete.
    good.setSchema(xsd);
    good.createParent("Envelope");
    good.createAttribute("xmlns", "urn:test:rek");
    good.addParent();
    good.addElement("Amount", "12.50");
    ASSERT_EQ(good.closeXmlFile(), 0) << good.errorText().toStdString();
    EXPECT_TRUE(readAll(path).contains("<Amount>12.50</Amount>"));

    // Puts the old content back, so that finding it after the failed check proves the file was not
    // replaced.
    writeFile(path, "old");
    XmlWriter bad;
    ASSERT_EQ(bad.createXmlFile(path), 0);
    bad.setSchema(xsd);
    bad.createParent("Envelope");
    bad.createAttribute("xmlns", "urn:test:rek");
    bad.addParent();
    bad.addElement("Amount", "12.50");
    bad.addElement("Extra", "x"); // line 4 of the document
    EXPECT_EQ(bad.closeXmlFile(), XmlWriter::kSchemaFailed);
    ASSERT_FALSE(bad.schemaErrors().isEmpty());
    EXPECT_TRUE(bad.schemaErrors().first().startsWith("vrstica 4:")) << bad.schemaErrors().first().toStdString();
    EXPECT_TRUE(bad.schemaErrors().first().contains("Extra"));
    // A failed check has the effect of a discard: the old file stays, and beside it lies only the
    // schema.
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), (QStringList{"out.xml", "rek.xsd"}));
}

// The lookup takes what follows the last slash of the namespace as a file name in the schema
// folder. It answers with an empty string when no such file is there, as for REK_2_2.xsd, or when
// the namespace names none.
TEST(XmlSchema, ShippedSchemasAreFoundByTheNamespacesLastPart)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("REK_1_5.xsd"), kSchema);
    mz::xml::setSchemaFolder(dir.path());
    EXPECT_EQ(mz::xml::shippedSchema("http://edavki.durs.si/Documents/Schemas/REK_1_5.xsd"),
              dir.filePath("REK_1_5.xsd"));
    EXPECT_EQ(mz::xml::shippedSchema("http://edavki.durs.si/Documents/Schemas/REK_2_2.xsd"), QString());
    EXPECT_EQ(mz::xml::shippedSchema("urn:no-file"), QString());
    // The folder is set for the whole process and this one goes away with the test, so it is
    // cleared for the tests that run after it.
    mz::xml::setSchemaFolder({});

    // A schema that cannot be read is a failure, not a pass.
    const auto check = mz::xml::checkAgainstSchema("<a/>", dir.filePath("none.xsd"));
    EXPECT_FALSE(check.ok());
}
