#include "platform/report/workbookpage.h"

#include <algorithm>
#include <xlsxwriter.h>

namespace mz::report {

namespace {

constexpr double kInch = 25.4;
constexpr double kA4Width = 210.0;

// A column of `width` characters as a spreadsheet draws it in its default font (the
// width of a digit, 7 pixels at 96 a inch, and 5 pixels of padding), in millimetres.
double columnMm(double width) { return (width * 7.0 + 5.0) / 96.0 * kInch; }

} // namespace

WorkbookPage workbookPageFor(const QList<double> &columnWidths, int firstHeadRow, int lastHeadRow,
                             const Margins &margins)
{
    double wide = 0;
    for (double w : columnWidths)
        wide += columnMm(w);
    WorkbookPage page;
    page.margins = margins;
    page.landscape = wide > kA4Width - margins.left - margins.right;
    page.firstHeadRow = firstHeadRow;
    page.lastHeadRow = lastHeadRow;
    return page;
}

void setWorkbookPage(lxw_worksheet *sheet, const WorkbookPage &page)
{
    worksheet_set_paper(sheet, 9); // A4
    if (page.landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    worksheet_set_margins(sheet, page.margins.left / kInch, page.margins.right / kInch, page.margins.top / kInch,
                          page.margins.bottom / kInch);
    worksheet_fit_to_pages(sheet, 1, 0); // one page wide, as many down as the rows take
    worksheet_set_footer(sheet, "&RStran &P");
    if (page.firstHeadRow >= 0)
        worksheet_repeat_rows(sheet, lxw_row_t(page.firstHeadRow),
                              lxw_row_t(std::max(page.firstHeadRow, page.lastHeadRow)));
}

} // namespace mz::report
