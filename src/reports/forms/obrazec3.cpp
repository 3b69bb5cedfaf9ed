/*
 * Draws the holiday allowance form, Obrazec 3, from the company's record and one stored PLACA row.
 * obrazec3Lines supplies the nine table lines, and drawForm sets the heading, the company's
 * details, the ruled table and the signature places around them. The report function registers
 * drawForm as the only detail band, to be run once the row has been read. Positions in the line
 * table and in drawForm refer to the same band and have to agree.
 */
#include "reports/forms/obrazec3.h"

#include "platform/core/text.h"

namespace reports::forms {

using data::listing::sans;
using mz::report::Band;

const QList<FormLine> &obrazec3Lines()
{
    static const QList<FormLine> lines = [] {
        const struct {
            const char *number;
            double numberRow;
            double firstRow;
            const char *first;
            double secondRow;
            const char *second;
            const char *aop;
            double valueRow;
            Amount PLACA::*field;
        } rows[] = {
            {"1.", 129, 129, "Regres na zaposlenega, določen za tekoče leto", 0, nullptr, "0 0 1", 128, &PLACA::AOP01},
            {"2.", 139, 138, "Število zaposlenih za katere velja kolektivna pogodba in so v tekočem ", 142,
             "letu upravičeni do regresa za letni dopust", "0 0 2 ", 138, &PLACA::AOP02},
            {"3.", 150, 148, "Regres, ki se v tekočem mesecu izplačuje zaposlenim za katere", 153,
             "velja kolektivna pogodba", "0 0 3", 151, &PLACA::AOP03},
            {"4.", 160, 161, "Regres, izplačan v tekočem letu zaposlenim za katere velja kolektivna pogodba", 0, nullptr,
             "0 0 4", 161, &PLACA::AOP04},
            {"5.", 169, 168, "Regres, izplačan v tekočem letu na zaposlenega, za katerega velja ", 173,
             "kolektivna pogodba (zap.št.3 + zap.št.4 ) : zap.št.2", "0 0 5", 170, &PLACA::AOP05},
            {"6.", 180, 180, "Število zaposlenih, za katere ne veljajo kolektivna pogodba, in so v", 184,
             "tekočem letu upravičeni do regresa za letni dopust", "0 0 6", 182, &PLACA::AOP06},
            {"7.", 191, 191, "Regres, ki se v tekočem mesecu izplačuje zaposlenim, za katere ne", 196,
             "velja kolektivna pogodba", "0 0 7", 192, &PLACA::AOP07},
            {"8.", 203, 203, "Regres, izplačan v tekočem letu za zaposlenim, za katere ne velja ", 207,
             "kolektivna pogodba", "0 0 8", 204, &PLACA::AOP08},
            {"9.", 213, 213, "Regres, izplačan v tekočem letu na zaposlenega, za katere ne velja", 217,
             "kolektivna pogodba (zap.št.7 + zap.št. 8):zap.št. 6", "0 0 9", 214, &PLACA::AOP09},
        };
        QList<FormLine> out;
        for (const auto &r : rows) {
            FormLine l;
            l.number = QString::fromUtf8(r.number);
            l.numberRow = r.numberRow;
            l.texts = {{r.firstRow, QString::fromUtf8(r.first)}};
            if (r.second)
                l.texts << TextRow{r.secondRow, QString::fromUtf8(r.second)};
            l.aop = QString::fromUtf8(r.aop);
            l.aopRow = l.valueRow = r.valueRow;
            l.field = r.field;
            l.figure = Figure::Cents;
            out << l;
        }
        return out;
    }();
    return lines;
}

namespace {

void drawForm(Band &b, const FormCompany &company, const PLACA &run)
{
    const PODJETJE &cfg = company.cfg;
    const auto title = sans(12, true);
    const auto labelFont = sans(10);
    const auto value = sans(10, true);
    put(b, 6, 10, QStringLiteral("OBRAZEC  3"), title);
    label(b, 6, 15, QStringLiteral("IZPLAČILO REGRESA ZA LETNI DOPUST"), title, 90);
    // Free text from the run, starting where the label to its left has to end. `put` does not
    // clip, so the cut to 50 characters is what bounds its length; a shorter text is kept whole.
    put(b, 90, 15, mz::rightTrimmed(run.REK1_3).left(50), title);

    // Each label ends before the value beside it.
    const struct {
        double y;
        const char *text;
        double right;
    } labels[] = {{45, "Ime zavezanca:", 56},
                  {51, "Naslov zavezanca:", 56},
                  {57, "Matična številka zavezanca:", 56},
                  {63, "Šifra dejavnosti zavezanca:", 56},
                  {69, "Ime in šifra kolektivne pogodbe:", 56},
                  {76, "Številka računa, s katerega se regres izplačuje:", 80},
                  {82, "Zaporedna številka izplačila regresa ( od 1 -12 )", 180},
                  {89, "Telefonska številka osebe, odgovorne za sestavljanje obrazca:", 102}};
    // The labels start at 6, so one with a right limit of 56 has 50 to fit in and is set smaller
    // if it needs more.
    for (const auto &l : labels)
        label(b, 6, l.y, QString::fromUtf8(l.text), labelFont, l.right);
    put(b, 56, 45, mz::rightTrimmed(cfg.NAZIV).left(50), value);
    // The town here is the post office found for the postal code, not the town in the company's
    // row that the Obrazec 1 family prints.
    put(b, 56, 51, postOfficeAddress(cfg, company.post), value);
    put(b, 56, 57, mz::rightTrimmed(cfg.MATICNAST), value);
    put(b, 56, 63, mz::rightTrimmed(cfg.SIFRADEJAVNOSTI), value);
    put(b, 56, 69, mz::rightTrimmed(cfg.STEVILKAKOLEKTIVNEPOGODBE), value);
    put(b, 65, 69, mz::rightTrimmed(cfg.NASLOVKOLEKTIVNEPOGODBE), value);
    put(b, 80, 76, mz::rightTrimmed(cfg.RACUN1), value);
    put(b, 102, 89, mz::rightTrimmed(cfg.TELEFON).left(30), value);
    // The currency follows the year in the row, not the day of printing: a run of 2006 gives
    // "zneski v SIT", one of 2007 "zneski v EUR".
    put(b, 135, 115, QStringLiteral("zneski v ") + currencyCode(run.LETO), sans(7), 4);

    drawRules(b, {5, 10, 114, 129, 165}, 120, 223, {120, 127, 135, 147, 159, 167, 178, 190, 201, 212, 223}, 5, 165);
    put(b, 12, 121, QStringLiteral("Opis"), labelFont);
    put(b, 118, 121, QStringLiteral("AOP"), labelFont);
    put(b, 145, 121, QStringLiteral("Znesek"), labelFont);
    LineColumns c;
    c.number = 6;
    c.text = c.moreText = 12;
    c.aop = 118;
    // One field, from 131 to 163, is enough because the table holds only two-decimal figures; it
    // stays inside the column ruled from 129 to 165.
    c.value = c.centsValue = 131;
    c.valueWidth = 32;
    c.textFont = c.headingFont = sans(8);
    c.aopFont = labelFont;
    c.valueFont = value;
    drawLines(b, obrazec3Lines(), c, run);

    put(b, 6, 226, QStringLiteral("Kraj in datum:"), labelFont);
    put(b, 116, 226, QStringLiteral("Podpis odgovorne osebe:"), labelFont);
    put(b, 81, 233, QStringLiteral("Žig"), labelFont);
    b.line(5, 238, 55, 238);
    b.line(116, 238, 166, 238);
}

} // namespace

std::unique_ptr<data::listing::ListingReport> obrazec3Report(const QString &databasePath, const FormRun &run)
{
    return formReport(Form::Obrazec3, databasePath, run, [](FormReport &r, auto company) {
        // The captured shared pointer keeps the company alive until the band is drawn, so the
        // reference handed to drawForm is valid throughout the call.
        r.detail(255, [company](Band &b, const PLACA &row) { drawForm(b, *company, row); });
    });
}

} // namespace reports::forms
