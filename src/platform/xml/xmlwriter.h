#pragma once
// The XML writer of the e-filing files.
//
// The writers build a document by a few calls: create the file, begin an element
// (createParent), give it attributes, complete it (addParent: it stays open for the
// elements that follow, or with the flag 1 it is written empty and closed at once),
// write text elements (addElement), close the innermost open element (closeParent),
// and close the file (closeXmlFile). Names go out exactly as given ("edp:taxNumber",
// "xmlns:podo"); values and attributes are always escaped.
//
// The document is UTF-8, declared so; each text is encoded once; line ends are LF and
// a value's own blanks are kept. A value or attribute holding a control character (a
// line break, a tab, an escape: never what a filed record means) is refused with
// XmlTextRefused, naming the element and whose data it is (setSubject); the caller gives
// the document up, so the target stays as it was. The file appears whole or not at all, through the safe
// writer (platform/core/safefile.h): the document is written as it is built, in chunks,
// into a temporary file in the target's folder (its memory does not grow with the
// document), and only a complete document that passes its schema (when one is given) is
// synced and renamed over the target, every write checked. A writer destroyed or
// discarded before that leaves the target as it was and no temporary file.

#include "platform/core/decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace mz::xml {

// A call made out of order (an attribute with no element begun, a close with nothing
// open, an element after the root was closed): a fault in the calling code.
class XmlWriterError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A text the document may not carry; what() is the clerk's message.
class XmlTextRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text element's value written as it stands, known so when the program is built: a
// literal of printable ASCII with none of the characters markup gives a meaning to. Any
// other literal does not compile.
class PlainLiteral {
public:
    consteval PlainLiteral(const char *s) : text_(s)
    {
        for (const char c : text_)
            if (c < 0x20 || c > 0x7E || c == '<' || c == '>' || c == '&' || c == '"')
                throw "a literal of printable ASCII with nothing to escape";
    }
    std::string_view view() const { return text_; }

private:
    std::string_view text_;
};

class XmlWriter {
public:
    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter &) = delete;
    XmlWriter &operator=(const XmlWriter &) = delete;

    // Starts the document for the file at `path`: 0 when the temporary file beside it
    // could be created, else an error code with errorCode()/errorText(). Only UTF-8 is
    // written; another encoding is refused. A path naming a file of the program's open
    // data is refused (see safefile.h).
    int createXmlFile(const QString &path, const QString &version = QStringLiteral("1.0"),
                      const QString &encoding = QStringLiteral("UTF-8"));
    // The writers name the code page their texts came from; the texts reach the writer
    // as Unicode and the file stays UTF-8, so there is nothing to convert.
    void setEncoding(const QString &) {}

    void createParent(const QString &name);
    // The same for a writer of many elements: `name` an ASCII literal, as it goes out.
    void createParentUtf8(std::string_view name);
    // Throws XmlTextRefused for a value with a control character.
    void createAttribute(const QString &name, const QString &value);
    // Completes the begun element: flag 0 keeps it open, flag 1 writes it empty.
    void addParent(int flag = 0);
    // Throws XmlTextRefused for a value with a control character.
    void addElement(const QString &name, const QString &value);
    // The same for a writer of many elements: `name` an ASCII literal, `value` UTF-8 as it
    // goes out. A value of printable ASCII is copied into the document as it is (escaped
    // as above); any other takes the way of the QString call, its checks and message
    // alike, so the file and the refusals are the same whichever call wrote it.
    void addElementUtf8(std::string_view name, std::string_view value);
    // The same for a value the program gives as a literal ("false"): nothing to check
    // as it is written, the file's bytes as addElementUtf8()'s.
    void addLiteralElement(std::string_view name, PlainLiteral value) { addPlainElement(name, value.view()); }
    // A text element holding the amount as amount() writes it (valueforms.h),
    // right-aligned in `width` (14: as amount14()), its digits made straight in the document.
    // An amount of more than the 14 characters an amount's field holds (beyond
    // 99.999.999.999,99, or -9.999.999.999,99) is refused with XmlTextRefused, naming the
    // element and whose it is, as a text is.
    void addAmount(std::string_view name, const mz::Decimal &amount, int width);
    static constexpr int kAmountWidth = 14;
    // Whose data the elements written next are ("delavca Novak Janez (12)"), named when
    // a text is refused; empty for the document's own.
    void setSubject(const QString &whose)
    {
        subject_ = whose;
        subjectOf_ = nullptr;
    }
    // The same, its text formed only when a text is refused: a file of many records
    // names each record's owner, seldom needed.
    void setSubjectOf(std::function<QString()> whose)
    {
        subject_.clear();
        subjectOf_ = std::move(whose);
    }
    void closeParent();
    // Elements open now (the begun one not counted).
    int depth() const;

    // The XML schema (an .xsd file) the document must pass before it is put in place.
    void setSchema(const QString &xsdPath);

    // Closes every element still open, ends the document, checks it against the schema
    // when one is set, and puts it in place of the target. 0 when the file is in place;
    // else an error code with errorCode()/errorText() (and schemaErrors() when the check
    // failed), the target untouched and no temporary file left.
    int closeXmlFile(int flag = 1);
    // closeXmlFile() in two steps, for a caller that asks the clerk between them: ends
    // the document and checks it (0, or an error code as closeXmlFile's, the target
    // untouched), the file not in place yet; then puts it in place (0 or kFileFailed).
    int endDocument();
    int putInPlace();
    // Gives up the document: the target stays as it was, the temporary file goes.
    void discard();

    bool isOpen() const;
    int errorCode() const { return errorCode_; }
    QString errorText() const { return errorText_; }
    QStringList schemaErrors() const { return schemaErrors_; }

    // Error codes; errorText() is the clerk's message (Slovenian, naming the file).
    static constexpr int kEncodingRefused = 101;
    static constexpr int kSchemaFailed = 102;
    static constexpr int kNotOpen = 103;
    static constexpr int kFileFailed = 104; // no name, a folder, not written whole

private:
    struct State;
    void flushPending(bool empty);
    int fail(int code, const QString &text);
    void refuseControlCharacters(const QString &name, const QString &value) const;
    [[noreturn]] void refuseAmount(std::string_view name, const mz::Decimal &amount) const;
    // A text element whose value is printable ASCII with nothing to escape.
    void addPlainElement(std::string_view name, std::string_view value);
    // The same, with its checks, for a call out of order or an element too long for a piece.
    void addLongElement(std::string_view name, std::string_view value);
    std::unique_ptr<State> s_;
    int errorCode_ = 0;
    QString errorText_;
    QStringList schemaErrors_;
    QString subject_;
    std::function<QString()> subjectOf_;
    // addAmount()'s last amount and its characters, at the end of lastText_.
    mz::Decimal lastAmount_;
    char lastText_[16] = {};
    size_t lastChars_ = 0;
    bool lastKnown_ = false;
};

} // namespace mz::xml
