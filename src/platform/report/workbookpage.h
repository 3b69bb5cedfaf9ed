#pragma once
// How a workbook's sheet prints: on A4 in given margins, one page wide and as many pages
// down as its rows take, its head rows on every page, the page number in the footer;
// landscape when its columns are wider than an upright page. Every workbook the program
// writes takes its page this way (the lists' "SendTo" workbooks, the signature list).

#include "platform/report/bandwriter.h"

#include <QList>

struct lxw_worksheet;

namespace mz::report {

struct WorkbookPage {
    Margins margins; // in millimetres
    bool landscape = false;
    int firstHeadRow = -1; // the rows repeated on every page (0 the first); -1 none
    int lastHeadRow = -1;
};

// The page of a sheet whose columns are `columnWidths` wide (a spreadsheet's widths, in
// characters of its default font) and whose head is rows `firstHeadRow` to
// `lastHeadRow`: upright while the columns fit an upright A4 page's width between the
// margins, else landscape.
WorkbookPage workbookPageFor(const QList<double> &columnWidths, int firstHeadRow, int lastHeadRow,
                             const Margins &margins = {});

// Sets the sheet's page (to be called before the workbook is closed).
void setWorkbookPage(lxw_worksheet *sheet, const WorkbookPage &page);

} // namespace mz::report
