#pragma once
// The page model as a PDF file: fonts embedded, texts kept as text, the
// document information naming the report.

#include "platform/report/pagemodel.h"

#include <QByteArray>
#include <QString>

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

} // namespace mz::report
