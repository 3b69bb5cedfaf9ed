#include "platform/report/pdfwriter.h"

#include "platform/report/render.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include "platform/core/safefile.h"

#include <cerrno>
#include <cstring>

namespace mz::report {

namespace {

QPageLayout layoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// A PDF text string: UTF-16BE with its byte-order mark, written in hex.
QByteArray pdfString(const QString &s)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : s) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The PDF writer of the toolkit names only the title and the creator; the
// author and subject go into a new information dictionary appended as an
// incremental update, which leaves everything written before untouched.
// `tail` is the end of the file as written, `size` bytes long in all; empty when
// the end holds no trailer to build on.
QByteArray infoUpdate(const QByteArray &tail, qint64 size, const PdfInfo &info)
{
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    const qsizetype startxrefAt = tail.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return {};
    const QString trailer = QString::fromLatin1(tail.mid(trailerAt, startxrefAt - trailerAt));
    const auto sizeMatch = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(tail.mid(startxrefAt)));
    if (!sizeMatch.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return {};
    const int obj = sizeMatch.captured(1).toInt();

    QByteArray out;
    if (!tail.endsWith('\n'))
        out.append('\n');
    const qint64 objAt = size + out.size();
    const QByteArray date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    out += QByteArray::number(obj) + " 0 obj\n<<\n/Title " + pdfString(info.title) + "\n/Subject " +
           pdfString(info.subject) + "\n/Author " + pdfString(info.author) + "\n/Keywords ()\n/Creator " +
           pdfString(info.creator) + "\n/Producer " + pdfString(info.creator) + "\n/CreationDate (D:" + date +
           ")\n>>\nendobj\n";
    const qint64 xrefAt = size + out.size();
    out += "xref\n" + QByteArray::number(obj) + " 1\n" +
           QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(obj + 1) + "\n/Root " + root.captured(1).toLatin1() +
           "\n/Info " + QByteArray::number(obj) + " 0 R\n/Prev " + prev.captured(1).toLatin1() +
           "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace

// Passes the writer's output on to the file in large writes and remembers a write the
// disk cut short: the toolkit's writer stops writing after one and says nothing.
class CheckedOutput : public QIODevice {
public:
    explicit CheckedOutput(QFile &file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    // Writes what is still held; false when the file did not take all of it.
    bool flush()
    {
        if (failure_.isEmpty() && !held_.isEmpty()) {
            errno = 0;
            if (file_.write(held_) != held_.size())
                failure_ = file_.error() != QFileDevice::NoError ? file_.errorString()
                         : errno != 0                             ? QString::fromLocal8Bit(std::strerror(errno))
                                                                  : QStringLiteral("zapis ni uspel");
            held_.clear();
        }
        return failure_.isEmpty();
    }
    const QString &failure() const { return failure_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (!failure_.isEmpty())
            return -1;
        held_.append(data, len);
        if (held_.size() >= kChunk && !flush())
            return -1;
        return len;
    }

private:
    static constexpr qsizetype kChunk = 256 * 1024;
    QFile &file_;
    QByteArray held_;
    QString failure_;
};

// The toolkit's PDF writer on a device, fed one page at a time.
class PdfPages {
public:
    PdfPages(QIODevice *device, const PdfInfo &info, const QSizeF &first) : writer_(device), current_(first)
    {
        writer_.setTitle(info.title);
        writer_.setCreator(info.creator);
        writer_.setResolution(600);
        writer_.setPageLayout(layoutFor(first));
        painter_.begin(&writer_);
    }
    void add(const Page &page)
    {
        if (started_) {
            if (page.size != current_) {
                writer_.setPageLayout(layoutFor(page.size));
                current_ = page.size;
            }
            writer_.newPage();
        }
        started_ = true;
        renderPage(painter_, page);
    }
    void end() { painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    QSizeF current_;
    bool started_ = false;
};

QByteArray pdfBytes(const Document &doc, const PdfInfo &info)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        PdfPages pdf(&buffer, info, doc.pages.empty() ? QSizeF(210, 297) : doc.pages.front().size);
        for (const Page &page : doc.pages)
            pdf.add(page);
        pdf.end();
    }
    QByteArray bytes = buffer.data();
    bytes += infoUpdate(bytes, bytes.size(), info);
    return bytes;
}

bool writePdf(const Document &doc, const QString &path, const PdfInfo &info, QString *error)
{
    const QByteArray pdf = pdfBytes(doc, info);
    return writeFileSafely(path, pdf, error);
}

PdfStream::PdfStream(const QString &path, PdfInfo info) : file_(path), info_(std::move(info)) {}

PdfStream::~PdfStream() = default;

void PdfStream::page(const Page &page)
{
    if (!pdf_) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return;
        output_ = std::make_unique<CheckedOutput>(file_);
        pdf_ = std::make_unique<PdfPages>(output_.get(), info_, page.size);
    }
    pdf_->add(page);
}

bool PdfStream::end(QString *why)
{
    auto failed = [&](const QString &reason) {
        if (why)
            *why = reason;
        pdf_.reset();
        output_.reset();
        file_.close();
        return false;
    };
    if (!pdf_)
        return failed(file_.error() != QFileDevice::NoError ? file_.errorString() : QStringLiteral("ni strani"));
    pdf_->end();
    pdf_.reset();
    if (!output_->flush())
        return failed(output_->failure());
    output_.reset();
    // The update naming the report is built on the file's trailer, at its end.
    const qint64 size = file_.size();
    file_.close();
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failed(file_.errorString());
    const qint64 from = std::max<qint64>(0, size - 4096);
    const QByteArray tail = file_.seek(from) ? file_.read(size - from) : QByteArray();
    const QByteArray update = infoUpdate(tail, size, info_);
    if (!file_.seek(size) || file_.write(update) != update.size())
        return failed(file_.error() != QFileDevice::NoError ? file_.errorString() : QStringLiteral("zapis ni uspel"));
    file_.close();
    return true;
}

} // namespace mz::report
