#pragma once
// The page model as a PDF file: fonts embedded, texts kept as text, the
// document information naming the report.

#include "platform/report/bandwriter.h"
#include "platform/report/pagemodel.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace mz::report {

struct PdfInfo {
    QString title;
    QString subject;
    QString author = QStringLiteral("mezdovar");
    QString creator = QStringLiteral("Mezdovar");

    // Title and subject are the report's name.
    static PdfInfo forReport(const QString &reportName) { return {reportName, reportName}; }
};

QByteArray pdfBytes(const Document &doc, const PdfInfo &info);

// Writes the file under a temporary name in the same folder and puts it in
// place only when complete: a file already there survives a failure.
bool writePdf(const Document &doc, const QString &path, const PdfInfo &info, QString *error = nullptr);

class PdfPages;
class CheckedOutput;

// A PDF file written page by page as a band writer closes its pages: each page is drawn
// when it comes and then leaves memory. `path` is the file being written (the caller's
// temporary one); it is complete only after end() has succeeded.
class PdfStream : public PageSink {
public:
    PdfStream(const QString &path, PdfInfo info);
    ~PdfStream() override;

    void page(const Page &page) override;
    // Ends the document and names the report in it; false with the reason when the
    // file was not written whole.
    bool end(QString *why);

private:
    QFile file_;
    PdfInfo info_;
    std::unique_ptr<CheckedOutput> output_;
    std::unique_ptr<PdfPages> pdf_;
};

} // namespace mz::report
