#include "platform/xml/xmlwriter.h"

#include "platform/core/safefile.h"
#include "platform/xml/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QXmlStreamWriter>

#include <cstring>
#include <memory>

namespace mz::xml {

namespace {

// The stream writer's many small pieces gathered and handed to the safe file a chunk at
// a time: the document goes to the disk as it is built and is never held whole. A write
// that fails is kept by the safe file, which reports it when the file is put in place.
class FileSink : public QIODevice {
public:
    explicit FileSink(mz::SafeFile &file) : file_(file), chunk_(new char[kChunk])
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    void flushChunk()
    {
        if (used_ > 0)
            file_.write(chunk_.get(), used_);
        used_ = 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // The pieces are copied into one buffer allocated once; a piece larger than the
    // buffer goes straight to the file after what is gathered.
    qint64 writeData(const char *data, qint64 size) override
    {
        if (used_ + size > kChunk) {
            flushChunk();
            if (size >= kChunk) {
                file_.write(data, size);
                return size;
            }
        }
        std::memcpy(chunk_.get() + used_, data, size_t(size));
        used_ += size;
        return size;
    }

private:
    static constexpr qint64 kChunk = 256 * 1024;
    mz::SafeFile &file_;
    std::unique_ptr<char[]> chunk_;
    qint64 used_ = 0;
};

} // namespace

struct XmlWriter::State {
    explicit State(const QString &path) : file(path) {}
    mz::SafeFile file;
    FileSink sink{file};
    QXmlStreamWriter xml{&sink};
    QStringList open;                       // names of the open elements, outermost first
    bool pending = false;                   // an element begun, not yet completed
    QString pendingName;
    QList<QPair<QString, QString>> pendingAttributes;
    bool rootClosed = false;
    QString schema;
};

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
    s->xml.setAutoFormatting(true);
    s->xml.setAutoFormattingIndent(2);
    s->xml.writeStartDocument(version);
    s_ = std::move(s);
    return 0;
}

bool XmlWriter::isOpen() const { return s_ != nullptr; }

int XmlWriter::depth() const { return s_ ? int(s_->open.size()) : 0; }

void XmlWriter::flushPending(bool empty)
{
    if (empty)
        s_->xml.writeEmptyElement(s_->pendingName);
    else
        s_->xml.writeStartElement(s_->pendingName);
    for (const auto &[name, value] : s_->pendingAttributes)
        s_->xml.writeAttribute(name, value);
    if (!empty)
        s_->open.append(s_->pendingName);
    else if (s_->open.isEmpty())
        s_->rootClosed = true;
    s_->pending = false;
    s_->pendingName.clear();
    s_->pendingAttributes.clear();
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
    s_->pending = true;
    s_->pendingName = name;
}

void XmlWriter::createAttribute(const QString &name, const QString &value)
{
    require(s_ != nullptr, "XML: no file is open");
    require(s_->pending, "XML: an attribute needs a begun element");
    require(!name.isEmpty(), "XML: an attribute needs a name");
    s_->pendingAttributes.append({name, value});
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
    s_->xml.writeTextElement(name, value);
    if (s_->open.isEmpty())
        s_->rootClosed = true;
}

void XmlWriter::closeParent()
{
    require(s_ != nullptr, "XML: no file is open");
    require(!s_->pending, "XML: an element was begun and not completed");
    require(!s_->open.isEmpty(), "XML: no element is open");
    s_->xml.writeEndElement();
    s_->open.removeLast();
    if (s_->open.isEmpty())
        s_->rootClosed = true;
}

void XmlWriter::setSchema(const QString &xsdPath)
{
    require(s_ != nullptr, "XML: no file is open");
    s_->schema = xsdPath;
}

int XmlWriter::closeXmlFile(int)
{
    if (!s_)
        return fail(kNotOpen, QStringLiteral("Datoteka XML ni odprta"));
    if (s_->pending) {
        discard();
        throw XmlWriterError("XML: an element was begun and not completed");
    }
    while (!s_->open.isEmpty())
        closeParent();
    s_->xml.writeEndDocument();
    s_->sink.flushChunk();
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
            return fail(kSchemaFailed, QStringLiteral("Datoteka ne ustreza shemi %1: %2")
                                           .arg(QFileInfo(check.schema).fileName(), first));
        }
    }
    QString error;
    const bool written = f.commit(&error);
    s_.reset();
    if (!written)
        return fail(kFileFailed, error);
    return 0;
}

void XmlWriter::discard()
{
    s_.reset();   // the safe file removes its temporary file when not committed
}

} // namespace mz::xml
