/*
 * Prints a range of pages through one painter, switching the printer's page layout to each page's
 * size. Guides are left out. The printer's layout and full-page setting are saved before the first
 * change and put back after the painter has ended, also when printing failed.
 */
#include "platform/report/ui/printing.h"

#include "platform/report/render.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace mz::report::ui {

namespace {
// The size is given upright and the turn separately: 297 x 210 mm becomes 210 x 297 mm, landscape.
// A square page counts as portrait.
QPageLayout layoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    return QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(),
                                 QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}
} // namespace

bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage)
{
    if (doc.empty())
        return false;
    // From here on the range counts from 0. With 5 pages, 3 to 9 becomes 2 to 4, while a start at
    // 6 gives 5 > 4 and prints nothing.
    const int first = std::max(1, fromPage) - 1;
    const int last = (toPage <= 0 ? doc.pageCount() : std::min(toPage, doc.pageCount())) - 1;
    if (first > last)
        return false;
    const QPageLayout saved = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    // Copies the printer cannot make itself are printed one after another.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // Puts the origin at the paper's corner instead of the printable area's, as renderPage()
    // expects.
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(doc.pages[first].size));
    QPainter painter;
    bool ok = painter.begin(&printer);
    // Lives outside both loops because begin() already opened the first page; each later one,
    // including the first of a further copy, needs newPage().
    bool firstPage = true;
    for (int c = 0; ok && c < copies; ++c)
        for (int i = first; ok && i <= last; ++i) {
            if (!firstPage) {
                // Must come before newPage() to apply to the page being started.
                printer.setPageLayout(layoutFor(doc.pages[i].size));
                ok = printer.newPage();
            }
            firstPage = false;
            if (ok)
                renderPage(painter, doc.pages[i], /*withGuides=*/false);   // the paper has the form
        }
    // end() stands first so that it runs even after a failure.
    if (painter.isActive())
        ok = painter.end() && ok;
    printer.setPageLayout(saved);
    printer.setFullPage(fullPage);
    return ok;
}

} // namespace mz::report::ui
