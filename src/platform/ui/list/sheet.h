#pragma once
// The rows a list hands to "SendTo", and the three ways out: the clipboard's text,
// a CSV file and a spreadsheet file. Plain functions, no windows.

#include "platform/ui/list/format.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mz::list {

struct Sheet {
    QString title;                  // the list's caption
    QStringList headings;
    QList<Format> formats;          // one per heading
    QList<QStringList> texts;       // rows as shown
    QList<QVariantList> values;     // the same rows' values (numbers, dates, texts)
};

// Tab-separated lines, headings first; tabs and line breaks inside a cell become blanks.
QString clipboardText(const Sheet &sheet);

// CSV for a spreadsheet that reads decimal commas: UTF-8 with a byte-order mark, ';'
// between fields, CR LF line ends, a field quoted (quotes doubled) when it holds ';',
// '"', CR or LF. Headings first, cells as shown. A text cell that a spreadsheet would
// take for a formula (it begins with '=', '+', '-', '@' or a control character) gets an
// apostrophe before it; numbers (a negative amount too) go out as they are. No control
// character but a quoted line break is written: a tab becomes a blank, the rest go.
QByteArray csvBytes(const Sheet &sheet);

// The file is written under a temporary name in the same folder and renamed over
// `path` only when complete, so an existing file is replaced only by a whole one.
// false with a message in *error when the file could not be written.
bool writeCsv(const Sheet &sheet, const QString &path, QString *error = nullptr);
// A workbook with one sheet: headings in bold, amounts and whole numbers as numbers
// ("#,##0.00"), rates as their fractions under a percent format ("0.00%"), dates as
// dates, the rest as text; blank cells stay empty; each column as wide as its longest
// heading line or text. It prints on A4 one page wide with the headings on every page,
// landscape when its columns are wider than an upright page (platform/report/workbookpage.h).
bool writeXlsx(const Sheet &sheet, const QString &path, QString *error = nullptr);

} // namespace mz::list
