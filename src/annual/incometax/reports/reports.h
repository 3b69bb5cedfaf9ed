#pragma once
// The printed income-tax reports of a year:
//   R_Dohodnina_Delavci ("Dohodnina delavci"): each worker's statement of the income paid
//     to him in the year, item by item, grouped by income code with the code's sums, the
//     worker's self-contributions and union dues, and his total; a new page per worker;
//   R_Dohodnina_Podjetje ("Dohodnina podjetje", landscape): a numbered line per worker's
//     total and code, then a total line per income code in the order codes were first met,
//     the numbering running on;
//   R_Dohodnina_Disketa_DURS ("Vsebina diskete VIR.DAT"): the lines of VIR.DAT as they
//     stand in the file, one under another.
// The two lists head their pages with the payer (the first company row and its post
// office, read once) and say the currency the year was gathered in.

#include "data/listing/printing.h"
#include "data/tables.h"

#include <QDate>
#include <QString>

#include <memory>

namespace annual::incometax {

// "v tolarjih na dve decimalni mesti" for a year gathered in tolars, else "v eurih ...".
QString currencyNote(qint32 year);

// An item of a worker's statement with what it is printed with: the worker, the income
// type's text and the self-contributions and union dues of its total (each blank or
// zero when missing).
struct StatementLine {
    DOHODNINAPOSTAVKA item;
    QString workerName, workerAddress, workerTaxNumber;
    QString incomeText;
    mz::Decimal selfContributions, unionDues;
};

// A line of the company list: a worker's total, the rule after the totals or after the
// recapitulation, or a code's total line.
struct CompanyLine {
    enum class Kind { Total, Rule, CodeTotal };
    Kind kind = Kind::Total;
    qint64 number = 0;        // the running line number
    qint32 code = 0;
    QString taxNumber, name;  // Total: the worker
    QString incomeText;       // the income type's text
    mz::Decimal bruto, costs, contributions, advance, foreignTax;
};

mz::report::ReportInfo statementsInfo();   // "R_Dohodnina_Delavci", "Dohodnina delavci", "Dohodnina za delavce"
mz::report::ReportInfo companyListInfo();  // "R_Dohodnina_Podjetje", landscape
mz::report::ReportInfo virPrintInfo();     // "R_Dohodnina_Disketa_DURS", "Vsebina VIR.DAT"

// The reports of `year` printed on `today`, read through a connection of their own.
std::unique_ptr<data::listing::StoreReport<StatementLine>> workerStatements(const QString &databasePath, qint32 year,
                                                                            const QDate &today);
std::unique_ptr<data::listing::StoreReport<CompanyLine>> companyList(const QString &databasePath, qint32 year,
                                                                     const QDate &today);

// The printed width of a line of VIR.DAT: its first 133 characters, padded with blanks.
constexpr int kVirPrintedColumns = 145;
constexpr int kVirPrintedCharacters = 133;

// The print-out of the VIR.DAT at `filePath` (code page 1250; read whole, then closed);
// the progress then moves over the year's totals. A missing file prints nothing.
std::unique_ptr<data::listing::ListingReport> virFilePrint(const QString &filePath, const QString &databasePath,
                                                           qint32 year);

} // namespace annual::incometax
