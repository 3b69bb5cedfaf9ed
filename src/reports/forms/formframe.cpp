/*
 * The common ground of the printed forms: their report settings, the company's data and address
 * lines, the formatting of figures, the drawing of numbered lines and rules, and the reading of
 * the one stored run. formReport joins these: it creates the report with a function that loads the
 * company and the run, then lets the caller's build function add the form's own content. A form is
 * drawn from a list of FormLine entries, whose figures come from a PLACA record through a function
 * the caller supplies.
 */
#include "reports/forms/formframe.h"

#include "data/company.h"
#include "data/companytown.h"
#include "data/currency.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

namespace reports::forms {

using mz::Decimal;
using mz::report::Band;

mz::report::ReportInfo formInfo(Form form)
{
    struct Texts {
        const char *caption, *progress, *cancel, *job, *name, *title, *dialog, *file;
    };
    // Indexed by the numeric value of Form without a range check, so the rows must stay in the
    // order of the enumerators and a new form needs its row here.
    static const Texts texts[] = {
        {"Napredovanje...", "Obrazec PL", "Prekliči", "Obrazec_PL", "R_Obrazec_PL", "Obrazec PL", "Izberi Tiskalnik",
         "Obrazec PL"},
        {"Napredovanje...", "Obrazec 3", "Prekliči", "Obrazec 3 ", "R_Obrezec_3", "Obrazec 3", "Izberi Tiskalnik",
         "Obrazec 3"},
        {"Napredovanje...", "Obrazec 1", "Prekliči", "Obrazec 3 ", "R_Obrezec_1", "Obrazec 1", "Izberi Tiskalnik",
         "Obrazec 1"},
        {"Napredovanje...", "Obrazec 1-Z", "Prekini", "Obrazec 3 ", "R_Obrezec_1_Z", "Obrazec 1", "Izberi Tiskalnik",
         "Obrazec 1-Z"},
        {"Napredovanje...", "Obrazec 1-Z", "Prekini", "Obrazec 3 ", "R_Obrezec_1_ZAP_M", "Obrazec 1", "Izberi Tiskalnik",
         "Obrazec 1-ZAP-M"},
    };
    const Texts &t = texts[int(form)];
    // The literals hold letters such as "č", so they are converted explicitly as UTF-8.
    mz::report::ReportInfo info(QString::fromUtf8(t.name), QString::fromUtf8(t.progress), QString::fromUtf8(t.title));
    info.fileName = QString::fromUtf8(t.file);   // the run's year and month follow (formReport)
    info.progressTitle = QString::fromUtf8(t.caption);
    info.cancelText = QString::fromUtf8(t.cancel);
    info.printJobName = QString::fromUtf8(t.job);
    info.dialogTitle = QString::fromUtf8(t.dialog);
    // Comes to a bottom margin of 30, for this form only.
    if (form == Form::ObrazecPL)
        info.margins.bottom = 297 - 190 - 77;   // the page footer stands at 190 mm
    return info;
}

// Obrazec3 uses the company with the given code and its post office; the other forms use the first
// company and leave post cleared. In both cases NASELJE is replaced in the returned record by what
// companyTown finds.
FormCompany readFormCompany(mz::Store &store, Form form, qint16 companyCode)
{
    FormCompany c;
    c.cfg.clear();
    c.post.clear();
    if (form != Form::Obrazec3) {
        c.cfg = data::readFirstCompany(store);
        c.cfg.NASELJE = data::companyTown(store, c.cfg);
        return c;
    }
    c.cfg = data::readCompany(store, companyCode);
    // The key field must be set before the fetch, which looks the post office up by it.
    c.post.SIFRA = c.cfg.SIFRAPOSTA;
    // Without a matching post office the record is emptied again, so the code just set does not
    // remain in it.
    if (!store.fetch(POSTA::KSIFRA, c.post))
        c.post.clear();
    c.cfg.NASELJE = data::companyTown(store, c.cfg);
    return c;
}

// Gives at least four digits: "250" becomes "0250", while empty, negative or non-numeric text such
// as "SI-1000" becomes "0000".
QString postalCodeDigits(const QString &code)
{
    bool number = false;
    const int n = code.trimmed().toInt(&number);
    return QStringLiteral("%1").arg(number && n >= 0 ? n : 0, 4, 10, QLatin1Char('0'));
}

// The postal code is padded or cut to exactly 8 characters and a space follows, so "1000" stands
// five spaces before the name.
QString postOfficeAddress(const PODJETJE &cfg, const POSTA &post)
{
    const QString line = mz::rightTrimmed(cfg.NASLOVULICA) + QStringLiteral(", ") +
                         QString(cfg.SIFRAPOSTA).leftJustified(8, QLatin1Char(' '), true) + QLatin1Char(' ') +
                         mz::rightTrimmed(post.NAZIV);
    return line;
}

// Takes the town from cfg.NASELJE, which readFormCompany has filled, and needs no post office
// record.
QString placeAddress(const PODJETJE &cfg)
{
    const QString line = mz::rightTrimmed(cfg.NASLOVULICA) + QStringLiteral(", ") + postalCodeDigits(cfg.SIFRAPOSTA) +
                         QLatin1Char(' ') + mz::rightTrimmed(cfg.NASELJE);
    return line;
}

QString currencyCode(int year) { return data::runStoredInTolars(year) ? QStringLiteral("SIT") : QStringLiteral("EUR"); }

// Cents leaves the switch and uses the listing's amount format, as would a value the switch does
// not name.
QString figureText(const Decimal &value, Figure figure)
{
    switch (figure) {
    case Figure::Whole: return value.toDisplay(0, true);
    case Figure::CentsShowZero: return value.toDisplay(2);
    case Figure::Cents: break;
    }
    return data::listing::amountText(value);
}

// Follows the line's pointer to a PLACA member, so it must not be called for a heading, whose
// pointer is null.
Decimal storedValue(const FormLine &line, const PLACA &run) { return run.*line.field; }

void put(Band &b, double x, double y, const QString &text, const mz::report::FontSpec &font, double height)
{
    b.setFont(font);
    b.textUnclipped(x, y, b.width() - x, height, text);
}

// Shrinks a copy of the font in half points until the text fits with 1 to spare before right. From
// 9 it tries 8.5, 8, 7.5 and 7; at 7 the text is drawn even if it is still too wide.
void label(Band &b, double x, double y, const QString &text, const mz::report::FontSpec &font, double right)
{
    mz::report::FontSpec f = font;
    while (f.pointSize > 7 && mz::report::textWidth(text, f) > right - x - 1)
        f.pointSize -= 0.5;
    put(b, x, y, text, f, 4);
}

// A line without a field is a heading: it gets its number and texts, but no AOP code or figure.
// The first text starts at c.text and further ones at c.moreText.
void drawLines(Band &b, const QList<FormLine> &lines, const LineColumns &c, const PLACA &run, const LineValue &value)
{
    for (const FormLine &line : lines) {
        const bool heading = !line.field;
        if (!line.number.isEmpty())
            put(b, c.number, line.numberRow, line.number, c.textFont, 4);
        // A text ends before the rule left of the AOP codes.
        for (int i = 0; i < line.texts.size(); ++i)
            label(b, i == 0 ? c.text : c.moreText, line.texts[i].y, line.texts[i].text,
                  heading || line.boldText ? c.headingFont : c.textFont, c.aop - 4);
        // Must come before the figure is drawn, because value may follow the null field.
        if (heading)
            continue;
        put(b, c.aop, line.aopRow, line.aop, c.aopFont, 4);
        // Whole figures and figures with cents have separate left edges but the same width, so
        // their right edges differ too.
        const double x = line.figure == Figure::Whole ? c.value : c.centsValue;
        b.text(x, line.valueRow, c.valueWidth, 4, figureText(value(line, run), line.figure), c.valueFont,
               data::listing::kRight);
    }
}

// The vertical rules share top and bottom, the horizontal ones left and right.
void drawRules(Band &b, const QList<double> &columns, double top, double bottom, const QList<double> &rows, double left,
               double right)
{
    for (double x : columns)
        b.line(x, top, x, bottom);
    for (double y : rows)
        b.line(left, y, right, y);
}

// A source of at most one record. The first call returns the run and later ones nothing; if the
// run is not stored, given starts as true, so even the first call returns nothing and the count is
// 0.
mz::report::RecordSource<PLACA> storedRun(mz::Store &store, int year, int month)
{
    // Held by shared pointers because the returned function outlives this call, and its copies
    // must agree on whether the record was given.
    auto run = std::make_shared<PLACA>();
    run->clear();
    run->LETO = year;
    run->MESEC = quint8(month);
    const bool stored = store.fetch(PLACA::KEY_LETOMESEC, *run);
    auto given = std::make_shared<bool>(!stored);
    return {[run, given](std::stop_token) -> std::optional<PLACA> {
                if (*given)
                    return std::nullopt;
                *given = true;
                return *run;
            },
            stored ? 1 : 0};
}

std::unique_ptr<data::listing::ListingReport> formReport(Form form, const QString &databasePath, const FormRun &run,
                                                         const BuildForm &build)
{
    // Still empty when build receives it; the report's load function fills the same object. Build
    // must therefore keep the pointer and read the company while drawing, not copy values from it
    // at once.
    auto company = std::make_shared<FormCompany>();
    mz::report::ReportInfo info = formInfo(form);
    info.fileName = mz::report::periodFileName(info.fileName, run.year, run.month);
    auto report = std::make_unique<FormReport>(info, databasePath, [form, run, company](mz::Store &store) {
        *company = readFormCompany(store, form, run.company);
        return storedRun(store, run.year, run.month);
    });
    build(*report, company);
    return report;
}

} // namespace reports::forms
