#include "platform/ui/list/sheet.h"

#include "platform/core/controlcharacters.h"
#include "platform/core/decimal.h"
#include "platform/core/safefile.h"
#include "platform/report/workbookpage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <xlsxwriter.h>

namespace mz::list {

namespace {

QString cellForClipboard(QString s)
{
    s.replace(u'\t', u' ');
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

// A spreadsheet takes a cell that begins with one of these as a formula (or, for a
// control character, may): such a text goes out with an apostrophe before it.
bool readAsFormula(const QString &s)
{
    if (s.isEmpty())
        return false;
    const QChar c = s.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A cell's text without the control characters a file must not carry raw (an escape
// would reach whoever prints or shows the file): a tab becomes a blank, a line break
// stays (the field is quoted), any other goes.
QString withoutRawControls(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            out += u' ';
        else if (u == u'\r' || u == u'\n' || !isControlCharacter(u))
            out += c;
    }
    return out;
}

QString csvField(QString s, bool number)
{
    if (!number && readAsFormula(s))
        s.prepend(u'\'');
    s = withoutRawControls(s);
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\r') && !s.contains(u'\n'))
        return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Spreadsheet number format for a column ("#,##0.00", "0.00%", "#,##0", "0"). A rate
// goes into the cell as its fraction (16,10 % as 0.161) under a percent format, so that
// a formula takes it as the list means it.
QString numberFormat(const Format &f)
{
    const QString fraction = f.places > 0 ? u'.' + QString(f.places, u'0') : QString();
    switch (f.kind) {
    case Format::Amount: return QStringLiteral("#,##0") + fraction;
    case Format::Percent: return QStringLiteral("0") + fraction + u'%';
    case Format::Whole: return f.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    default: return {};
    }
}

QString sheetName(const QString &title)
{
    QString n;
    for (QChar c : title.trimmed())
        if (!QStringLiteral("[]:*?/\\'").contains(c))
            n += c;
    n = n.trimmed().left(31);
    return n.isEmpty() ? QStringLiteral("List1") : n;
}

// A column's width in characters: its longest line of heading or text, a little more
// for the cell's margins, within bounds that keep a long text from filling the screen.
double columnWidth(const Sheet &sheet, int c)
{
    qsizetype longest = 0;
    for (const QString &line : sheet.headings.value(c).split(u'\n'))
        longest = std::max(longest, line.size());
    for (const QStringList &row : sheet.texts)
        longest = std::max(longest, row.value(c).size());
    return double(std::clamp<qsizetype>(longest, 4, 80)) + 2.0;
}

} // namespace

QString clipboardText(const Sheet &sheet)
{
    QStringList lines;
    QStringList head;
    for (const QString &h : sheet.headings)
        head << cellForClipboard(h);
    lines << head.join(u'\t');
    for (const QStringList &row : sheet.texts) {
        QStringList cells;
        for (const QString &c : row)
            cells << cellForClipboard(c);
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

QByteArray csvBytes(const Sheet &sheet)
{
    QString out;
    auto line = [&](const QStringList &cells, bool heading) {
        QStringList fields;
        for (qsizetype i = 0; i < cells.size(); ++i)
            fields << csvField(cells[i], !heading && i < sheet.formats.size() && sheet.formats[i].isNumeric());
        out += fields.join(u';') + QStringLiteral("\r\n");
    };
    line(sheet.headings, true);
    for (const QStringList &row : sheet.texts)
        line(row, false);
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool writeCsv(const Sheet &sheet, const QString &path, QString *error)
{
    return writeFileSafely(path, csvBytes(sheet), error);
}

bool writeXlsx(const Sheet &sheet, const QString &path, QString *error)
{
    return replaceFileSafely(path, [&](const QString &tmpName, QString *why) {
        const QByteArray tmpPath = QFile::encodeName(tmpName);
        lxw_workbook *wb = workbook_new(tmpPath.constData());
        if (!wb)
            return false;
        const QByteArray name = sheetName(sheet.title).toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
        lxw_format *bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format *dateFormat = workbook_add_format(wb);
        format_set_num_format(dateFormat, "dd.mm.yyyy");
        QList<lxw_format *> numberFormats;
        for (const Format &f : sheet.formats) {
            const QString nf = numberFormat(f);
            lxw_format *fmt = nullptr;
            if (!nf.isEmpty()) {
                fmt = workbook_add_format(wb);
                format_set_num_format(fmt, nf.toUtf8().constData());
            }
            numberFormats << fmt;
        }

        QList<double> widths;
        for (int c = 0; c < sheet.headings.size(); ++c) {
            widths << columnWidth(sheet, c);
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.back(), nullptr);
            worksheet_write_string(ws, 0, lxw_col_t(c), sheet.headings[c].toUtf8().constData(), bold);
        }
        // printed one page wide, landscape when the columns are wider than an upright
        // page, the headings on every page
        report::setWorkbookPage(ws, report::workbookPageFor(widths, 0, 0));
        for (int r = 0; r < sheet.texts.size(); ++r) {
            const lxw_row_t row = lxw_row_t(r + 1);
            const QStringList &texts = sheet.texts[r];
            const QVariantList &values = sheet.values[r];
            for (int c = 0; c < texts.size(); ++c) {
                if (texts[c].isEmpty())
                    continue;
                const Format &f = sheet.formats.value(c);
                const lxw_col_t col = lxw_col_t(c);
                if (f.isNumeric()) {
                    Decimal value = toDecimal(values.value(c));
                    if (f.kind == Format::Percent)
                        value = value / Decimal(100);
                    const double d = value.toString(11).toDouble();
                    worksheet_write_number(ws, row, col, d, numberFormats.value(c));
                } else if (f.kind == Format::Date && values.value(c).typeId() == QMetaType::QDate) {
                    const QDate day = values.value(c).toDate();
                    lxw_datetime dt{day.year(), day.month(), day.day(), 0, 0, 0.0};
                    worksheet_write_datetime(ws, row, col, &dt, dateFormat);
                } else {
                    worksheet_write_string(ws, row, col, texts[c].toUtf8().constData(), nullptr);
                }
            }
        }
        const lxw_error rc = workbook_close(wb);
        if (rc != LXW_NO_ERROR) {
            *why = QString::fromUtf8(lxw_strerror(rc));
            return false;
        }
        return true;
    }, error);
}

} // namespace mz::list
