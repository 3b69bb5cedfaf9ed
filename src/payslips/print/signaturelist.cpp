/*
 * Prints the signature list of one pay run and exports it as an RTF document or an Excel workbook.
 * layout() reads the company's name and the run's slips, keeps them through setRows() and hands
 * over to layoutRows(), which draws the pages. The two document targets refer back to the report
 * and write from the kept rows, so the rows must be read before a document is written, or it holds
 * headings only. One row height in millimetres is converted for the printed page, the Word table
 * and the sheet.
 */
#include "payslips/print/signaturelist.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/safefile.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"
#include "platform/report/workbookpage.h"
#include "platform/store/store.h"

#include <QFileInfo>
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace payslips::print {

using mz::report::Band;
using mz::report::FontSpec;

namespace {

const QString kSerif = QStringLiteral("Liberation Serif");   // metric twin of Times New Roman
const QString kSans = QStringLiteral("Liberation Sans");     // metric twin of Arial

// A signature row of the printed list, in millimetres; the documents keep it.
constexpr double kSignatureRowMm = 8.0;

FontSpec font(const QString &family, double size) { return FontSpec{family, size, false, false}; }

// Pads with zeros and never cuts: month 3 gives "03", 12 stays "12".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString fourDigits(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// ---- Word (RTF) --------------------------------------------------------------------

QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\', out += char(u);
        else if (u < 128)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// Holds a reference to the report that owns it, so it lives no longer than the report and writes
// the rows the report has at that moment.
class WordTarget : public mz::report::DocumentTarget {
public:
    explicit WordTarget(const R_Podpisni_List &r) : report_(r) {}
    QString label() const override { return QStringLiteral("Word dokument"); }
    QString fileName() const override { return QStringLiteral("Exported.doc"); }
    QString fileFilter() const override { return QStringLiteral("Word (*.doc *.rtf)"); }
    bool write(const QString &path, Message *failure) override
    {
        // QSaveFile reports success after a write the disk refused: the document goes
        // through the program's own safe writer, which checks every byte and syncs.
        const QFileInfo target(path);
        // Checked ahead of the write so that a wrong folder or name gets its own message, apart
        // from a full disk or missing rights.
        if (target.isDir() || !target.absoluteDir().exists()) {
            *failure = {QString(), QStringLiteral("Dokumenta za Word ni bilo mogoče ustvariti: mape ni ali pa je "
                                                  "izbrano ime mapa. Izberite drugo mapo ali ime.")};
            return false;
        }
        QString why;
        if (!mz::writeFileSafely(path, signatureListRtf(report_), &why)) {
            *failure = {QString(), QStringLiteral("Dokumenta za Word ni bilo mogoče zapisati (poln disk ali "
                                                  "ni pravic za pisanje).")};
            return false;
        }
        return true;
    }
    Message missing(const QString &path) const override
    {
        return {QString(),
                QStringLiteral("Dokumenta za Word ni bilo mogoče odpreti, datoteka ne obstaja: ") + path};
    }

private:
    const R_Podpisni_List &report_;
};

// ---- Excel -------------------------------------------------------------------------

const QString kExcelCaption = QStringLiteral("Napaka pri izpisu v Excel");

// Writes to a temporary file and renames it over the target, so a workbook already there stays
// whole until the new one is complete.
class ExcelTarget : public mz::report::DocumentTarget {
public:
    explicit ExcelTarget(const R_Podpisni_List &r) : report_(r) {}
    QString label() const override { return QStringLiteral("Excel delovni zvezek"); }
    QString fileName() const override { return QStringLiteral("ExcelReport.xlsx"); }
    QString fileFilter() const override { return QStringLiteral("Excel (*.xlsx)"); }
    bool write(const QString &path, Message *failure) override
    {
        const QFileInfo target(path);
        QString tmpName;
        {
            // The temporary file lies in the target's own folder because a rename works only
            // within one file system. "ExcelReport.xlsx" gives ".ExcelReport.XXXXXX.tmp", where Qt
            // replaces the X's to make the name unique.
            QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                               + QStringLiteral(".XXXXXX.tmp"));
            // The file must outlive this block: only its name is wanted here, and libxlsxwriter
            // opens it again by that name once the block has closed it.
            tmp.setAutoRemove(false);
            if (!tmp.open()) {
                *failure = {kExcelCaption,
                            QStringLiteral("Delovnega zvezka za Excel ni bilo mogoče ustvariti: mape ni ali pa "
                                           "vanjo ni mogoče pisati. Izberite drugo mapo.")};
                return false;
            }
            tmpName = tmp.fileName();
        }
        QString reason;
        // The rename runs only after a complete write. It fails when the chosen name is a folder,
        // which the message below covers too.
        const bool ok = writeSignatureListXlsx(report_, tmpName, &reason)
                        && std::rename(QFile::encodeName(tmpName).constData(),
                                       QFile::encodeName(target.absoluteFilePath()).constData())
                               == 0;
        if (!ok) {
            // Automatic removal is off, so a failed attempt has to clear away its own temporary
            // file.
            QFile::remove(tmpName);
            *failure = {kExcelCaption, QStringLiteral("Delovnega zvezka za Excel ni bilo mogoče zapisati (poln disk, "
                                                      "ni pravic za pisanje ali pa je izbrano ime mapa).")};
            return false;
        }
        // QTemporaryFile creates its file for the owner alone and the rename keeps those rights;
        // the finished workbook is opened for reading by group and others.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        return true;
    }
    Message missing(const QString &path) const override
    {
        return {kExcelCaption, QStringLiteral("Delovnega zvezka za Excel ni bilo mogoče odpreti, datoteka ne obstaja: ") + path};
    }

private:
    const R_Podpisni_List &report_;
};

} // namespace

// 8 mm is 8 / 25.4 * 1440 = 453.5 twips, rounded up to 454 so that Word's row is never lower than
// the printed one.
int signatureRowTwips() { return int(std::ceil(kSignatureRowMm / 25.4 * 1440.0)); }

QString groupedCode(qint32 code)
{
    // Spaces go in from the right, so the positions still to come are not shifted: 1234567 becomes
    // "1234 567", then "1 234 567". The sign is added last and so never counts as a digit; codes
    // of up to three digits stay as they are.
    QString digits = QString::number(qAbs(code));
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return code < 0 ? QStringLiteral("-") + digits : digits;
}

// The order comes from the slips' key, while the name shown is the worker master's, so a worker
// renamed since the run can stand out of alphabetical order.
std::vector<SignatureRow> signatureRows(mz::Store &store, int year, int month)
{
    std::vector<SignatureRow> out;
    LISTA lis;
    DELAVCI del;
    for (mz::Cursor c = store.read(LISTA::KEY_LETOMESECABC, mz::Where().eq("LETO", year).eq("MESEC", month));
         c.next(lis);) {
        // The buffer is reused for each slip; clearing it keeps the previous worker's fields out
        // of this lookup.
        del.clear();
        del.ID = lis.ID;
        if (store.fetch(DELAVCI::KEY_SIFRA, del))
            out.push_back({del.ID, mz::rightTrimmed(del.IME)});
        else
            out.push_back({lis.ID, mz::rightTrimmed(lis.IME)});   // the worker is gone: the slip's own
    }
    return out;
}

mz::report::ReportInfo signatureListInfo()
{
    // The page header 35 mm from 10 mm down, the body to 280 mm, the footer 5 mm below.
    return mz::report::ReportInfo(QStringLiteral("R_Podpisni_List"), QStringLiteral("Podpisni list"),
                                  QStringLiteral("Izpis delavcev"), mz::report::PageSetup::a4(),
                                  mz::report::Margins{10.0, 10.0, 15.0, 12.0});
}

R_Podpisni_List::R_Podpisni_List(QString databasePath, int year, int month, qint16 company)
    : info_(signatureListInfo()), path_(std::move(databasePath)), year_(year), month_(month), companyCode_(company)
{
    info_.fileName = mz::report::periodFileName(QStringLiteral("Podpisni list"), year, month);
    // The order here is the order documentTargets() returns. The targets store *this by reference,
    // so the report must stay at the same address while they exist.
    targets_.push_back(std::make_unique<WordTarget>(*this));
    targets_.push_back(std::make_unique<ExcelTarget>(*this));
}

R_Podpisni_List::~R_Podpisni_List() = default;

QList<mz::report::DocumentTarget *> R_Podpisni_List::documentTargets()
{
    // The pointers are lent: the report keeps ownership, and they end with it.
    QList<mz::report::DocumentTarget *> out;
    for (auto &t : targets_)
        out << t.get();
    return out;
}

void R_Podpisni_List::setRows(QString company, std::vector<SignatureRow> rows)
{
    company_ = std::move(company);
    rows_ = std::move(rows);
}

void R_Podpisni_List::layout(mz::report::BandWriter &writer, mz::report::RunControl &control)
{
    try {
        // Both reads finish before setRows() is called, so a store error in either leaves the
        // earlier company and rows untouched. The connection closes at the end of the try block,
        // before any page is drawn.
        mz::Store store(path_);
        // no company row: no name in the header
        setRows(mz::rightTrimmed(data::readCompany(store, companyCode_).NAZIV), signatureRows(store, year_, month_));
    } catch (const mz::StoreError &e) {
        // A failed read lays out no rows; the caller learns of it through error().
        error_ = QString::fromUtf8(e.what());
        return;
    }
    layoutRows(writer, control);
}

void R_Podpisni_List::layoutRows(mz::report::BandWriter &writer, mz::report::RunControl &control)
{
    // The writer draws the page footer after the last row: the layout lives with the job.
    layout_ = std::make_unique<mz::report::Report<SignatureRow>>(info_, mz::report::fromVector(rows_));
    mz::report::Report<SignatureRow> &r = *layout_;
    // Copied into the header's function by value, since layout_ keeps that function after these
    // locals are gone.
    const QString company = company_, year = fourDigits(year_), month = twoDigits(month_);
    r.pageHeader(35, [=](Band &b, const SignatureRow &) {
        b.text(2, 1, 100, 4.5, company, font(kSerif, 10));
        b.text(2, 5, 60, 4.5, QString(), font(kSerif, 10));   // the cost carrier's place, empty
        b.text(69, 17, 16, 4.5, QStringLiteral("Plača za:"), font(kSans, 10));
        b.text(85, 17, 11, 4.5, year, font(kSerif, 10));
        b.text(97, 17, 6, 4.5, month, font(kSerif, 10));
        b.line(0, 25, 185, 25);
        b.text(6, 28, 12, 4.5, QStringLiteral("Šifra"), font(kSerif, 10));
        b.text(18, 28, 40, 4.5, QStringLiteral("Delavec"), font(kSerif, 10));
        b.line(0, 35, 185, 35);
    });
    // The header ends 45 mm down the page and the body at 280 mm, which leaves 235 mm: 29 rows of
    // 8 mm. A taller row lowers that number.
    r.detail(kSignatureRowMm, [](Band &b, const SignatureRow &row) {
        b.text(3, 1, 14, 5, groupedCode(row.code), font(kSerif, 9), Qt::AlignRight | Qt::AlignVCenter);
        // the name whole before the signature line, up to the 60 characters the worker's
        // name holds: in smaller type, then on two lines, as the listings print a name
        mz::report::wholeText(b, 18, 1, 79, 5, row.name, font(kSerif, 9), Qt::AlignLeft | Qt::AlignVCenter,
                              {7, 6, 5.5});
        // The signing line is 80 mm long, starts 1 mm after the name's field (18 + 79 = 97) and
        // lies 1 mm above the row's lower edge.
        b.line(98, 7, 178, 7);
    });
    r.pageFooter(5, [](Band &b, const SignatureRow &) {
        b.line(0, 0, 185, 0);
        b.text(140, 0.5, 45, 4, QStringLiteral("Stran %1").arg(b.pageNumber()), font(kSans, 8),
               Qt::AlignRight | Qt::AlignVCenter);
    });
    r.layout(writer, control);
}

QByteArray signatureListRtf(const R_Podpisni_List &report)
{
    const QByteArray nl = "\r\n";
    QByteArray out;
    out += "{\\rtf1\\ansi\\deff0\\uc1" + nl;
    out += "{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}" + nl;
    // A4 in twips with margins of 567, which is 10 mm; \fs16 below counts half points, so it is 8
    // pt.
    out += "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567" + nl;
    out += "\\f0\\fs16" + nl;
    out += "\\pard\\plain\\f0\\fs16 " + rtfText(report.company()) + "\\par" + nl;
    out += "\\pard\\plain\\f0\\fs16 " + rtfText(QStringLiteral("Plača za: %1 %2").arg(fourDigits(report.year()),
                                                                                       twoDigits(report.month())))
           + "\\par" + nl;
    out += "\\pard\\plain\\f0\\fs16\\par" + nl;
    // Code 2 cm, name 7.5 cm, the signature cell 8 cm ruled at its bottom; every row at
    // least as tall as the printed list's, room to sign; the head row repeated on every page.
    const QByteArray cells = "\\trgaph70\\trrh" + QByteArray::number(signatureRowTwips())
                             + "\\cellx1134\\cellx5386\\clbrdrb\\brdrs\\brdrw10\\cellx9922" + nl;
    // A cell's properties stand before its own \cellx, so the bottom rule applies to the third
    // cell alone. The \cellx values are right edges: 1134, 5386 and 9922 twips. A positive \trrh
    // is a least height, so a long name can still make its row taller.
    const QByteArray rowStart = "\\trowd" + cells;
    out += "\\trowd\\trhdr" + cells + "\\pard\\intbl\\plain\\f0\\fs16\\b " + rtfText(QStringLiteral("Šifra")) + "\\cell "
           + rtfText(QStringLiteral("Delavec")) + "\\cell \\cell\\row" + nl;
    // Each cell restarts with \pard and \plain; otherwise the code's right alignment would carry
    // into the name, and the head row's bold into the rows after it.
    for (const SignatureRow &row : report.rows())
        out += rowStart + "\\pard\\intbl\\plain\\f0\\fs16\\qr " + rtfText(groupedCode(row.code)) + "\\cell\\pard\\intbl\\plain\\f0\\fs16 "
               + rtfText(row.name) + "\\cell \\cell\\row" + nl;
    // An ordinary paragraph closes the table before the brace that ends the document.
    out += "\\pard\\par" + nl + "}" + nl;
    return out;
}

bool writeSignatureListXlsx(const R_Podpisni_List &report, const QString &path, QString *error)
{
    // Nothing is on disk yet at this point: libxlsxwriter assembles the file in workbook_close().
    // The formats made below belong to the workbook and are freed with it.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("workbook_new");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Podpisni list");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *caption = workbook_add_format(wb);
    format_set_bold(caption);
    format_set_bottom(caption, LXW_BORDER_THIN);
    lxw_format *code = workbook_add_format(wb);
    format_set_num_format(code, "### ###");
    lxw_format *sign = workbook_add_format(wb);
    format_set_bottom(sign, LXW_BORDER_THIN);

    // The page as the printed list has it: A4 upright in its margins, one page wide, the
    // head row on every page (below), the rows as tall.
    const mz::report::ReportInfo printed = signatureListInfo();
    const double inch = 25.4;
    qsizetype longestName = 0;
    for (const SignatureRow &row : report.rows())
        longestName = std::max(longestName, row.name.size());
    worksheet_set_column(ws, 0, 0, 10, nullptr);
    // Width in characters: the longest name plus 2, held between 30 and 62. A longest name of 20
    // gives 30, one of 40 gives 42, and one of 60 gives 62.
    worksheet_set_column(ws, 1, 1, double(std::clamp<qsizetype>(longestName + 2, 30, 62)), nullptr);
    worksheet_set_column(ws, 2, 2, 45, nullptr);
    worksheet_write_string(ws, 0, 0, report.company().toUtf8().constData(), bold);
    worksheet_write_string(ws, 1, 0, "Plača za:", nullptr);
    worksheet_write_string(ws, 1, 1, QStringLiteral("%1 %2").arg(fourDigits(report.year()), twoDigits(report.month()))
                                         .toUtf8()
                                         .constData(),
                           nullptr);
    // Rows count from 0, so the captions stand in the sheet's fourth row, with the third left
    // empty under the headings.
    const lxw_row_t captionRow = 3;
    worksheet_write_string(ws, captionRow, 0, "Šifra", caption);
    worksheet_write_string(ws, captionRow, 1, "Delavec", caption);
    worksheet_write_string(ws, captionRow, 2, "Podpis", caption);
    mz::report::setWorkbookPage(ws, {printed.margins, false, int(captionRow), int(captionRow)});
    lxw_row_t r = captionRow + 1;
    // 8 mm in points, the unit of Excel's row heights: 8 / 25.4 * 72 = 22.7.
    const double rowPoints = kSignatureRowMm / inch * 72.0;
    for (const SignatureRow &row : report.rows()) {
        worksheet_set_row(ws, r, rowPoints, nullptr);
        // Written as a number, so the sheet can sort by it; the grouping is only its display
        // format.
        worksheet_write_number(ws, r, 0, row.code, code);
        worksheet_write_string(ws, r, 1, row.name.toUtf8().constData(), nullptr);
        // An empty cell is stored for the sake of its format, the bottom border that serves as the
        // signing line.
        worksheet_write_blank(ws, r, 2, sign);
        ++r;
    }
    // After the loop r is one past the last row: three rows fill 4 to 6, r is 7 and the area ends
    // at 6. With no rows r is still 4, and the area ends at the caption row.
    worksheet_print_area(ws, 0, 0, r > captionRow + 1 ? r - 1 : captionRow, 2);
    // Writing happens here, so a full disk or a refused path shows up in this result. The call
    // frees the workbook whether it succeeds or not; wb must not be used afterwards.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

} // namespace payslips::print
