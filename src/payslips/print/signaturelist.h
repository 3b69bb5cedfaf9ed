#pragma once
// The signature list R_Podpisni_List ("Izpis delavcev") of one pay run: every slip of
// the run, marked or not, in the order of the names on the slips, with the worker's
// code, name and a line to sign on, twenty-nine to an A4 page under the company's
// name and the run's year and month. Besides the chain's outputs it is written as a
// Word document (RTF) or an Excel workbook.
//
// The slips are read through a connection of the report's own on the thread that
// lays the pages out; the documents are written from the rows read then.

#include "platform/report/layout.h"

#include <QString>

#include <memory>
#include <vector>

namespace mz {
class Store;
}

namespace payslips::print {

struct SignatureRow {
    qint32 code = 0;
    QString name;
};

// The run's slips by the name on the slip, each with the worker master's code and
// name (the slip's own when the worker is gone).
std::vector<SignatureRow> signatureRows(mz::Store &store, int year, int month);

// The height of a signature row of the printed list in twips (1/1440 inch): the Word
// document's rows are at least as tall.
int signatureRowTwips();

// "### ###": the code in groups of three digits.
QString groupedCode(qint32 code);

// The report's name, progress text, title and page.
mz::report::ReportInfo signatureListInfo();

class R_Podpisni_List : public mz::report::ReportJob {
public:
    // `company`: the company record whose name heads the pages.
    R_Podpisni_List(QString databasePath, int year, int month, qint16 company);
    ~R_Podpisni_List() override;

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;
    // The Word document and the Excel workbook, in this order.
    QList<mz::report::DocumentTarget *> documentTargets() override;

    // What was read: the company's name and the rows.
    const QString &company() const { return company_; }
    const std::vector<SignatureRow> &rows() const { return rows_; }
    int year() const { return year_; }
    int month() const { return month_; }
    qint16 companyCode() const { return companyCode_; }
    QString error() const { return error_; }

    // Lays the rows out as read (the chain reads them in layout()).
    void layoutRows(mz::report::BandWriter &writer, mz::report::RunControl &control);
    void setRows(QString company, std::vector<SignatureRow> rows);

private:
    mz::report::ReportInfo info_;
    QString path_;
    int year_;
    int month_;
    qint16 companyCode_;
    QString company_;
    std::vector<SignatureRow> rows_;
    QString error_;
    std::vector<std::unique_ptr<mz::report::DocumentTarget>> targets_;
    std::unique_ptr<mz::report::Report<SignatureRow>> layout_;
};

// The Word document: RTF, Arial 8 pt, the header lines and a table of code, name and
// a signature cell ruled at its bottom, its rows as tall as the printed list's and its
// head row repeated on every page. The bytes of the whole file.
QByteArray signatureListRtf(const R_Podpisni_List &report);
// The workbook: one sheet printed as the list is, A4 upright in its margins, one page
// wide, the head row on every page; false with libxlsxwriter's reason in *error.
bool writeSignatureListXlsx(const R_Podpisni_List &report, const QString &path, QString *error);

} // namespace payslips::print
