/*
 * Builds a report from one PLACA row in three bands: company and run details above, a ruled table
 * in the middle, place and date of issue below. The table's texts and amounts are paired in one
 * static list of member pointers, so its figures are read straight from the row and nothing is
 * calculated here. The band functions run when the report draws; the company record reaches them
 * through the handle that formReport passes to the setup callback, and the print date through a
 * captured copy. Coordinates are millimetres inside the band being drawn.
 */
#include "reports/forms/obrazecpl.h"

#include "platform/core/daycount.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

namespace reports::forms {

using data::listing::sans;
using mz::report::Band;

const QList<FormLine> &obrazecPlLines()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference.
    static const QList<FormLine> lines = [] {
        const struct {
            double row;
            const char *text;
            Amount PLACA::*field;
        } rows[] = {
            {14, "1. Bruto plače z nadomestili, ki bremenijo delodajalca", &PLACA::OBR_PL1},
            {22, "2. Davki", &PLACA::OBR_PL2},
            {30, "3. Prispevki iz plač", &PLACA::OBR_PL3},
            {37, "4. Neto plača (1 - 2 - 3)", &PLACA::OBR_PL4},
        };
        QList<FormLine> out;
        for (const auto &r : rows) {
            FormLine l;
            // One row value places both the text and its amount, which keeps them on the same
            // height; moving a line means changing one number.
            l.texts = {{r.row, QString::fromUtf8(r.text)}};
            l.field = r.field;
            l.valueRow = r.row;
            l.figure = Figure::CentsShowZero;
            out << l;
        }
        return out;
    }();
    return lines;
}

QString placeOfIssue(const PODJETJE &cfg, const QDate &today)
{
    // Trailing blanks go first so that the comma follows the town directly. An invalid date
    // formats as empty text and leaves the town with its comma.
    return mz::rightTrimmed(cfg.NASELJE) + QStringLiteral(", ") + today.toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

void drawHeader(Band &b, const PODJETJE &cfg, const PLACA &run)
{
    const auto label = sans(10);
    const auto value = sans(10, true);
    put(b, 3, 2, QStringLiteral("OBR-PL"), sans(10, true));
    put(b, 75, 19, QStringLiteral("OBRAČUN PLAČ"), sans(11, true));
    const struct {
        double y;
        const char *text;
    } labels[] = {{39, "Pravna oseba:"},          {59, "Transakcijski račun:"}, {66, "Ident. št. za DDV:"},
                  {73, "Izplačilo plač za mesec:"}, {80, "Datum izplačila:"},     {88, "Število zaposlenih:"}};
    // The labels start at 3 and are 37.5 wide, so they end at 40.5, just before the values at 41.
    for (const auto &l : labels)
        mz::report::wholeText(b, 3, l.y, 37.5, 5, QString::fromUtf8(l.text), label);
    b.text(41, 39, 149, 5, mz::rightTrimmed(cfg.NAZIV).left(50), sans(11, true));
    b.text(41, 44, 149, 5, mz::rightTrimmed(cfg.NASLOVULICA).left(50), value);
    b.text(41, 49, 10, 5, postalCodeDigits(cfg.SIFRAPOSTA), value);
    b.text(51, 49, 139, 5, mz::rightTrimmed(cfg.NASELJE).left(50), value);
    b.text(41, 59, 149, 5, mz::rightTrimmed(cfg.RACUN1), value);
    b.text(41, 66, 149, 5, mz::rightTrimmed(cfg.DAVCNASTEVILKA).left(20), value);
    b.text(41, 73, 149, 5, mz::rightTrimmed(run.REK1_3).left(50), value);
    // The pay date is stored as a day number; one that gives no valid date prints as a blank.
    const QDate paid = mz::dateFromDayNumber(run.REK1_5);
    b.text(41, 80, 149, 5, paid.isValid() ? paid.toString(QStringLiteral("dd.MM.yyyy")) : QString(), value);
    b.text(41, 88, 40, 5, QString::number(run.STEVILOIZPLACIL).right(6), value);
}

void drawTable(Band &b, const PLACA &run)
{
    b.box(5, 5, 180, 39);
    // The rules repeat the box's limits: across from 5 to 185 (5 + 180) and down from 5 to 44 (5 +
    // 39). The four horizontal rules part the heading from the lines, whose rows at 14, 22, 30 and
    // 37 lie just under them, so box, rules and rows must be moved together.
    drawRules(b, {125}, 5, 44, {12, 20, 28, 36}, 5, 185);
    put(b, 161, 7, QStringLiteral("Znesek v ") + currencyCode(run.LETO), sans(10), 4);
    LineColumns c;
    c.text = c.moreText = 7;
    // The amounts end at 183 (152 + 31), inside the right edge at 185.
    c.value = c.centsValue = 152;
    c.valueWidth = 31;
    c.textFont = c.headingFont = c.valueFont = sans(10);
    drawLines(b, obrazecPlLines(), c, run);
}

} // namespace

std::unique_ptr<data::listing::ListingReport> obrazecPlReport(const QString &databasePath, const FormRun &run)
{
    // The date is copied into the callback and again into the footer, because the footer is drawn
    // later, when the caller's run may be gone.
    return formReport(Form::ObrazecPL, databasePath, run, [today = run.today](FormReport &r, auto company) {
        // The header stands over the report area that begins 130 mm from the page's top.
        r.pageHeader(120, [company](Band &b, const PLACA &row) { drawHeader(b, company->cfg, row); });
        r.detail(49, [](Band &b, const PLACA &row) { drawTable(b, row); });
        r.pageFooter(77, [company, today](Band &b, const PLACA &) {
            mz::report::wholeText(b, 2, 60, 99, 5, placeOfIssue(company->cfg, today), sans(10));
            put(b, 103, 60, QStringLiteral("Žig"), sans(10));
            put(b, 144, 60, QStringLiteral("Odgovorna oseba"), sans(10));
        });
    });
}

} // namespace reports::forms
