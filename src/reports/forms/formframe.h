#pragma once
// What the printed statistical forms of a pay run share: each prints the form lines the
// pay-slip run stored in the run's PLACA row beside the company's identification. The run
// is the row of the year and month of the caller's run; none gives the chain's notice that
// the report is empty. The company row is read once before the run, the address line is
// formed from it, and the currency follows the run: the runs of 2006 and before were
// stored (and print) in tolars. Nothing is written.

#include "data/listing/printing.h"
#include "data/tables.h"
#include "platform/core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace reports::forms {

enum class Form { ObrazecPL, Obrazec3, Obrazec1, Obrazec1Z, Obrazec1ZapM };

// The form's texts: its name, the progress window's caption, text and cancel button,
// the print job, the preview's title and the destination question's caption.
mz::report::ReportInfo formInfo(Form form);

// The company as a form prints it, with the post office of its postal code (Obrazec 3
// alone looks it up; blank for the others and when it is not found).
struct FormCompany {
    PODJETJE cfg;
    POSTA post;
};

// Obrazec 3 reads the company by its code, with its post office; the others the first
// company row in stored order. A missing row reads blank.
FormCompany readFormCompany(mz::Store &store, Form form, qint16 companyCode);

// A postal code as four digits with leading zeros, "0000" when it is not a number.
QString postalCodeDigits(const QString &code);
// Obrazec 3's address line: the street, ", ", the postal code's eight characters as
// stored, a blank and the post office.
QString postOfficeAddress(const PODJETJE &cfg, const POSTA &post);
// The Obrazec 1 family's address line: the street, ", ", the postal code as four digits,
// a blank and the company's town.
QString placeAddress(const PODJETJE &cfg);

// "SIT" for a run stored in tolars (2006 and before), else "EUR".
QString currencyCode(int year);

// How a form line's value prints: blank when zero with two decimals or in whole units
// (rounded half away from zero), or with two decimals and zero as "0,00".
enum class Figure { Cents, Whole, CentsShowZero };
QString figureText(const mz::Decimal &value, Figure figure);

using Amount = mz::Fixed<13, 2>;

// One line of a form's table, read alike by the layout and the tests: its text rows
// (the first at the text column, further ones at the second), its number where the form
// prints it apart, its AOP code and the run's field it prints. A line without a field
// is a section heading.
struct TextRow {
    double y;
    QString text;
};
struct FormLine {
    QList<TextRow> texts;
    QString aop;
    double aopRow = 0;
    Amount PLACA::*field = nullptr;
    double valueRow = 0;
    Figure figure = Figure::Cents;
    bool converted = false;   // an amount Obrazec 1-ZAP/M prints in euros from a tolar run
    bool boldText = false;    // a line text printed as a heading
    QString number;           // Obrazec 3 prints the line's number apart
    double numberRow = 0;
};

// Where a form's table puts its columns and which fonts it uses.
struct LineColumns {
    double number = 0;
    double text = 0;
    double moreText = 0;
    double aop = 0;
    double value = 0;         // the value's field for whole units
    double centsValue = 0;    // and for two decimals
    double valueWidth = 30;
    mz::report::FontSpec textFont, headingFont, aopFont, valueFont;
};

// The run's value a line prints, on the copy read for printing.
using LineValue = std::function<mz::Decimal(const FormLine &line, const PLACA &run)>;
mz::Decimal storedValue(const FormLine &line, const PLACA &run);

void drawLines(mz::report::Band &b, const QList<FormLine> &lines, const LineColumns &columns, const PLACA &run,
               const LineValue &value = storedValue);

// A ruled table: vertical rules at `columns` from `top` to `bottom`, horizontal rules
// across `left`..`right` at `rows`.
void drawRules(mz::report::Band &b, const QList<double> &columns, double top, double bottom, const QList<double> &rows,
               double left, double right);

// A text from `x` to the band's right edge, unclipped.
void put(mz::report::Band &b, double x, double y, const QString &text, const mz::report::FontSpec &font,
         double height = 5);

// A label that ends before the value at `right`: set smaller, down to 7 points, when it
// is too long for its room at its own size.
void label(mz::report::Band &b, double x, double y, const QString &text, const mz::report::FontSpec &font, double right);

// What a form is printed for: the run's year and month and the day it is printed.
struct FormRun {
    int year = 0;
    int month = 0;
    qint16 company = 1;
    QDate today;
};

// A form report: the company read once, then the run's one row; `build` adds the form's
// bands, which read the company through the pointer it is given.
using FormReport = data::listing::StoreReport<PLACA>;
using BuildForm = std::function<void(FormReport &report, std::shared_ptr<const FormCompany> company)>;
std::unique_ptr<data::listing::ListingReport> formReport(Form form, const QString &databasePath, const FormRun &run,
                                                         const BuildForm &build);

// The run of `year`/`month` as the report's rows: that one row, or none.
mz::report::RecordSource<PLACA> storedRun(mz::Store &store, int year, int month);

} // namespace reports::forms
