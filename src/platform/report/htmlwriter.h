#pragma once
// The page model as HTML: the chosen file shows the first page; every page is
// a file "Stran_N.html" in the folder "<name>_Files", images go to
// "<name>_Images"; each page carries the navigation between pages.

#include "platform/report/pagemodel.h"

#include <QString>

namespace mz::report {

struct HtmlTexts {
    QString first = QStringLiteral("Prva");
    QString last = QStringLiteral("Zadnja");
    QString next = QStringLiteral("Naslednja");
    QString previous = QStringLiteral("Prejšnja");
    QString choosePage = QStringLiteral("Izberi stran");
    QString pagePrefix = QStringLiteral("Stran_");
    QString goToPage = QStringLiteral("Preberi stran");
    QString filesSuffix = QStringLiteral("_Files");
    QString imagesSuffix = QStringLiteral("_Images");
    QString documentName = QStringLiteral("Mezdovar");
};

// Everything is written in a temporary folder beside `path` and moved into
// place when complete: files already there survive a failure.
bool writeHtml(const Document &doc, const QString &path, const HtmlTexts &texts = {}, QString *error = nullptr);

} // namespace mz::report
