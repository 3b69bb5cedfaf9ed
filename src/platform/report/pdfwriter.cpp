#include "platform/report/pdfwriter.h"

#include "platform/report/render.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include "platform/core/safefile.h"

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
bool appendInfo(QByteArray &pdf, const PdfInfo &info)
{
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return false;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startxrefAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        return false;
    const int obj = size.captured(1).toInt();

    if (!pdf.endsWith('\n'))
        pdf.append('\n');
    const qsizetype objAt = pdf.size();
    const QByteArray date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    pdf += QByteArray::number(obj) + " 0 obj\n<<\n/Title " + pdfString(info.title) + "\n/Subject " +
           pdfString(info.subject) + "\n/Author " + pdfString(info.author) + "\n/Keywords ()\n/Creator " +
           pdfString(info.creator) + "\n/Producer " + pdfString(info.creator) + "\n/CreationDate (D:" + date +
           ")\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    pdf += "xref\n" + QByteArray::number(obj) + " 1\n" +
           QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(obj + 1) + "\n/Root " + root.captured(1).toLatin1() +
           "\n/Info " + QByteArray::number(obj) + " 0 R\n/Prev " + prev.captured(1).toLatin1() +
           "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return true;
}

} // namespace

QByteArray pdfBytes(const Document &doc, const PdfInfo &info)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        writer.setResolution(600);
        const QSizeF first = doc.pages.empty() ? QSizeF(210, 297) : doc.pages.front().size;
        writer.setPageLayout(layoutFor(first));
        QPainter painter(&writer);
        QSizeF current = first;
        for (std::size_t i = 0; i < doc.pages.size(); ++i) {
            const Page &page = doc.pages[i];
            if (i > 0) {
                if (page.size != current) {
                    writer.setPageLayout(layoutFor(page.size));
                    current = page.size;
                }
                writer.newPage();
            }
            renderPage(painter, page);
        }
        painter.end();
    }
    QByteArray pdf = buffer.data();
    appendInfo(pdf, info);
    return pdf;
}

bool writePdf(const Document &doc, const QString &path, const PdfInfo &info, QString *error)
{
    const QByteArray pdf = pdfBytes(doc, info);
    return writeFileSafely(path, pdf, error);
}

} // namespace mz::report
