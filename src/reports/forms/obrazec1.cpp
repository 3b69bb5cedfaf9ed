/*
 * Draws the three monthly pay forms from one stored PLACA row and the company's record. A static
 * table per form ties the printed texts and codes to PLACA fields through member pointers;
 * drawLines prints that table, while the drawing functions supply frame, labels and columns. The
 * report functions hand formReport a callback that adds a detail band, and drawing the band passes
 * company and row to the form's drawing function. Rows in the tables and rules in the drawing
 * functions are absolute positions on the same band, so they have to be moved together. Only
 * 1-ZAP/M sends its values through zapMValue.
 */
#include "reports/forms/obrazec1.h"

#include "data/currency.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"
#include "taxreturns/print/returnprint.h"

namespace reports::forms {

using data::listing::sans;
using mz::report::Band;

namespace {

// The literals hold Slovene letters as UTF-8 bytes, so they are decoded as such; a Latin-1
// conversion would turn a letter like č into two wrong characters.
QString u(const char *text) { return QString::fromUtf8(text); }

FormLine heading(double y, const char *text)
{
    // The field stays null and the code empty. Code that follows the member pointer, such as
    // zapMValue, must not be given such a line.
    FormLine l;
    l.texts = {{y, u(text)}};
    return l;
}

// A line whose code and value stand on its first text row unless `codeRow` is given.
FormLine line(std::initializer_list<std::pair<double, const char *>> texts, const char *aop, Amount PLACA::*field,
              Figure figure, double codeRow = 0, bool converted = false)
{
    FormLine l;
    for (const auto &[y, text] : texts)
        l.texts << TextRow{y, u(text)};
    l.aop = u(aop);
    l.field = field;
    l.figure = figure;
    l.aopRow = l.valueRow = codeRow > 0 ? codeRow : l.texts.first().y;
    l.converted = converted;
    return l;
}

// A 1-ZAP/M amount, converted from tolars where the run calls for it.
FormLine amount(double y, const char *text, const char *aop, Amount PLACA::*field, Figure figure)
{
    // The last argument is the flag zapMValue looks at; the 0 before it keeps code and value on
    // the text's own row.
    return line({{y, text}}, aop, field, figure, 0, true);
}

// Both kinds leave a zero blank. An amount of 12.50 keeps its decimals as kCents but prints as 13
// as kWhole, since halves round away from zero.
constexpr Figure kCents = Figure::Cents;
constexpr Figure kWhole = Figure::Whole;

const char *const kCountText1 = "1.  Število zaposlenih izračunanih iz ur v mesecu, za katere je bila";
const char *const kCountText2 = "obračunana plača oz. nadomestilo v breme delodajalca";
const char *const kPayText1 = "2.  Znesek izplačanih plač za tekoči mesec na podlagi KP in zakona,";
const char *const kPayText2 = "izplačan za tekoči mesec v breme delodajalca";
const char *const kLowest = "3.  Izplačana najnižja plača za tekoči mesec (plača za polni del. čas)";
const char *const kSectionA = "A.  ZAPOSLENI, ZA KATERE VELJAJO DOLOČILA KP";
const char *const kSectionB = "B.  ZAPOSLENI, ZA KATERE NE VELJAJO KOLEKTIVNE POGODBE";
const char *const kOtherCount1 = "5.  Število zaposlenih iz izračunanih ur v mesecu, za katere je bila";
const char *const kOtherPay = "6.  Znesek izplačani plač za tekoči mesec v breme delodajalca";

} // namespace

const QList<FormLine> &obrazec1Lines()
{
    // Built on the first call and kept for the life of the program, so a caller may hold on to the
    // returned reference. The initialisation of a local static is thread-safe.
    static const QList<FormLine> lines{
        heading(95, kSectionA),
        line({{99, kCountText1}, {102, kCountText2}}, "0 0 1", &PLACA::AOP01, kCents),
        line({{107, kPayText1}, {110, kPayText2}}, "0 0 2 ", &PLACA::AOP02, kWhole),
        line({{115, kLowest}}, "0 0 3", &PLACA::AOP03, kWhole),
        line({{121, "4.  Število zaposlenih, ki prejemajo plačo na ravni minimalno plače"}}, "0 0 4", &PLACA::AOP04, kWhole),
        heading(126, kSectionB),
        line({{130, kOtherCount1}, {133, kCountText2}}, "0 0 5", &PLACA::AOP05, kCents),
        line({{139, kOtherPay}}, "0 0 6", &PLACA::AOP06, kWhole),
        heading(145, "C. PLAČA IZ NASLOVA USPEŠNOSTI POSLOVANJA"),
        line({{149, "7.  Kumulativni znesek izplačan na podlagi 6. člena zakona za zaposlene,"},
              {153, "za katere veljajo kolektivne pogodbe"}},
             "0 0 7", &PLACA::AOP07, kWhole),
        line({{157, "8.  Razmerje med zneskom iz zap. št. 7 in poprečno plačo za obdobje,"},
              {161, "za katerega so bili ugotovljeni pozitivni rezultati, izraženo v indeksu"},
              {164, " (zap. št. 7 / popr. plača) X 100"}},
             "0 0 8", &PLACA::AOP08, kWhole),
        line({{170, "9.  Kumulativni znesek, izplačan na podlagi 6. člena zakona za zaposlene"},
              {174, "za katere ne veljajo kolektivne pogodbe"}},
             "0 0 9", &PLACA::AOP09, kWhole),
        line({{178, "10. Razmerje med zneskom iz zap. št. 9 in povp. mes. plačo za obd., za"},
              {182, "katerega so ugot. poz. rez., izraženo v ind. (zap.št.9 : povp. pl.)x100"}},
             "0 1 0 ", &PLACA::AOP10, kWhole, 181),
        line({{187, "11. Kontrolni seštevek (zap.št. 1 do zap. št. 10)"}}, "0 1 1", &PLACA::AOP11, kWhole),
    };
    return lines;
}

const QList<FormLine> &obrazec1ZLines()
{
    static const QList<FormLine> lines{
        heading(99, kSectionA),
        line({{108, kCountText1}, {111, kCountText2}}, "0 0 1", &PLACA::AOP01, kCents),
        line({{120, kPayText1}, {124, kPayText2}}, "0 0 2 ", &PLACA::AOP02, kWhole),
        line({{132, kLowest}}, "0 0 3", &PLACA::AOP03, kWhole),
        line({{142, "4.  Število zaposlenih, ki prejemajo plačo na ravni minimalne plače"}}, "0 0 4", &PLACA::AOP04, kWhole),
        heading(151, kSectionB),
        line({{160, kOtherCount1}, {164, kCountText2}}, "0 0 5", &PLACA::AOP05, kCents),
        line({{174, kOtherPay}}, "0 0 6", &PLACA::AOP06, kWhole),
        line({{184, "7.  Kontrolni seštevek (zap.št. 1 do zap. št. 6)"}}, "0 0 8", &PLACA::AOP11, kWhole),
    };
    return lines;
}

// Money is entered with `amount`, while counts, hours and months are entered with `line`. The
// choice decides what is converted: a count entered with `amount` would be treated as a sum of
// money for a tolar run. AOP010 is a number of months and so uses `line`, although it stands among
// payments.
const QList<FormLine> &obrazec1ZapMLines()
{
    // The list is filled in a lambda because the bold flags are set in a second pass, before the
    // list becomes const.
    static const QList<FormLine> lines = [] {
        const char *const collective = "po kolektivni pogodbi";
        const char *const individual = "po individualni pogodbi";
        const char *const overtime = "BRUTO IZPLAČANA PLAČA ZA NADURE";
        QList<FormLine> l{
            heading(85, "PLAČA ZA TEKOČI MESEC"),
            amount(89, "BRUTO IZPLAČANE PLAČE ZA TEKOČI MESEC ( AOP 002 + AOP 003 )", "0 0 1", &PLACA::AOP001, kWhole),
            amount(93, collective, "0 0 2 ", &PLACA::AOP002, kCents),
            amount(97, individual, "0 0 3", &PLACA::AOP003, kCents),
            line({{101, "ŠTEVILO ZAPOSLENIH NA PODLAGI OPRAVLJENIH UR, KI SO PREJELI"},
                  {105, "PLAČO ZA TEKOČI MESEC ( AOP 005+ AOP 006 )"}},
                 "0 0 4", &PLACA::AOP004, kCents, 103),
            line({{109, collective}}, "0 0 5", &PLACA::AOP005, kCents),
            line({{113, individual}}, "0 0 6", &PLACA::AOP006, kWhole),
            amount(117, "NAJNIŽJA BRUTO IZPLAČANA PLAČA", "0 0 7", &PLACA::AOP007, kWhole),
            line({{121, "ŠTEVILO ZAPOSLENIH, KI SO PREJELI PLAČO NA RAVNI MINIMALNE PLAČE"}}, "0 0 8", &PLACA::AOP008,
                 kWhole),
            amount(125, overtime, "0 0 9", &PLACA::AOP009, kWhole),
            line({{129, "ZAOSTALA IZPLAČILA IN NADOMESTILA PLAČ, KI BREMENIJO"},
                  {133, "DELODAJALCA - število mesecev izplačil ( dve mesti )"}},
                 "0 1 0", &PLACA::AOP010, kWhole, 130),
            amount(137, "BRUTO ZAOSTALA IZPLAČILA IN NADOMESTILA ( AOP 012 + AOP 013 )", "0 1 1", &PLACA::AOP011, kWhole),
            amount(141, collective, "0 1 2", &PLACA::AOP012, kWhole),
            amount(145, individual, "0 1 3", &PLACA::AOP013, kWhole),
            line({{149, "ŠTEVILO ZAPOSLENIH NA PODLAGI OPRAVLJENIH UR, KI SO PREJELI"},
                  {153, "ZAOSTALO IZPLAČILO PLAČ ( AOP 015+ AOP 016 )"}},
                 "0 1 4", &PLACA::AOP014, kWhole, 150),
            line({{157, collective}}, "0 1 5", &PLACA::AOP015, kWhole),
            line({{161, individual}}, "0 1 6", &PLACA::AOP016, kWhole),
            amount(165, overtime, "0 1 7", &PLACA::AOP017, kWhole),
            heading(168, "IZREDNA IZPLAČILA (13.PLAČA, BOŽIČNICA,...)"),
            amount(173, "BRUTO IZPLAČANA 13. PLAČA, BOŽIČNICA, ( AOP 019 + AOP 020 )", "0 1 8", &PLACA::AOP018, kWhole),
            amount(177, collective, "0 1 9", &PLACA::AOP019, kWhole),
            amount(181, individual, "0 2 0", &PLACA::AOP020, kWhole),
            line({{186, "ŠTEVILO ZAPOSLENIH, KI SO PREJELI IZPLAČILO 13. PLAČE, BOŽIČNICE"}, {189, "( AOP 022+ AOP 023 )"}},
                 "0 2 1", &PLACA::AOP021, kCents, 187),
            line({{193, collective}}, "0 2 2", &PLACA::AOP022, kCents),
            line({{197, individual}}, "0 2 3", &PLACA::AOP023, kCents),
            amount(201, "NETO PLAČE", "0 2 4", &PLACA::AOP024, kWhole),
            heading(204, "ŠTEVILO ZAPOSLENIH OSEB, KI SO PREJELI:"),
            line({{209, "1. plačo"}}, "0 2 5", &PLACA::AOP025, kCents),
            line({{213, "2. izplačilo za nadurno delo"}}, "0 2 6", &PLACA::AOP026, kCents),
            heading(217, "PODATKI O ŠTEVILU PLAČANIH UR"),
            line({{221, "VSE URE"}}, "0 2 7", &PLACA::AOP027, kCents),
            line({{225, "PLAČANE NADURE"}}, "0 2 8", &PLACA::AOP028, kCents),
        };
        // Picks out AOP010 and AOP024 by an exact comparison of the code, blanks included. Some
        // codes in these tables end in a blank, as "0 0 2 " does; adding one to either of these
        // two would silently lose its bold text.
        for (FormLine &x : l)
            x.boldText = x.aop == QLatin1String("0 1 0") || x.aop == QLatin1String("0 2 4");
        return l;
    }();
    return lines;
}

// The forms that carry this note print their figures as stored, so it has to name the currency the
// run was stored in, not the one in use on the day of printing.
QString wholeUnitsNote(int year)
{
    return data::runStoredInTolars(year) ? QStringLiteral("zneski v SIT brez stotinov")
                                         : QStringLiteral("zneski v EUR brez centov");
}

mz::Decimal zapMValue(const FormLine &line, const PLACA &run, int year, int month)
{
    // The line must have a field, because following a null member pointer is undefined behaviour.
    // The row is const and the amount is taken out as a Decimal, so a conversion changes only the
    // value returned.
    const mz::Decimal stored = run.*line.field;
    return line.converted ? taxreturns::print::printedAmount(stored, year, month) : stored;
}

namespace {

// The month and year of a title line: the month right-aligned before its column, each
// blank when 0, a month above 12 as it stands.
void monthAndYear(Band &b, double monthX, double yearX, double y, const PLACA &run, const mz::report::FontSpec &font)
{
    // The month's field is 8 wide and the callers put the year 10 after its start: on Obrazec 1
    // the month ends at 116 and the year begins at 118. One or two digits therefore keep the same
    // distance to the year.
    b.text(monthX, y, 8, 6, run.MESEC == 0 ? QString() : QString::number(run.MESEC), font, data::listing::kRight);
    put(b, yearX, y, data::listing::yearText(run.LETO), font, 6);
}

// A label and where the value beside it begins.
struct Label {
    // Entries give the row before the column, the reverse of the x, y order that `label` and `put`
    // take. The default of 180 serves labels with no value close to their right.
    double y, x;
    const char *text;
    double right = 180;
};

void labels(Band &b, std::initializer_list<Label> list, const mz::report::FontSpec &font)
{
    for (const Label &l : list)
        label(b, l.x, l.y, u(l.text), font, l.right);
}

// The table's column headings on row `y`: "Opis", "AOP" and "Znesek" right-aligned at 145.
void tableHeadings(Band &b, double y, double opisX, double aopX, const mz::report::FontSpec &font, bool znesekRight)
{
    put(b, opisX, y, QStringLiteral("Opis"), font, 4);
    put(b, aopX, y, QStringLiteral("AOP"), font, 4);
    // The two variants meet at 145: right-aligned, the word fills a field from 125 to 145 and ends
    // there; otherwise it starts there.
    if (znesekRight)
        b.text(125, y, 20, 4, QStringLiteral("Znesek"), font, data::listing::kRight);
    else
        put(b, 145, y, QStringLiteral("Znesek"), font, 4);
}

// Obrazec 1 and 1-Z: texts from column 6 (further rows at 10), codes at 102, values at 125.
LineColumns obrazec1Columns()
{
    LineColumns c;
    c.text = 6;
    c.moreText = 10;
    c.aop = 102;
    // Both kinds of figure share one field from 125 to 161, inside the value column that the
    // callers rule from 113 to 165.
    c.value = c.centsValue = 125;
    c.valueWidth = 36;
    c.textFont = sans(8);
    c.headingFont = sans(8, true);
    c.aopFont = sans(10);
    c.valueFont = sans(10, true);
    return c;
}

void drawObrazec1(Band &b, const PODJETJE &cfg, const QString &address, const PLACA &run)
{
    // Inside this function the name `label` is a font and hides the function of that name, so the
    // labels have to go through `labels`. The other two drawing functions do the same.
    const auto label = sans(10);
    const auto value = sans(10, true);
    b.box(144, 1.5, 22, 5);
    put(b, 145, 2, QStringLiteral("OBRAZEC  1"), label, 4);
    put(b, 47, 11, QStringLiteral("Izpolni Agencija Republike Slovenije za javnopravne evidence in storitve"), sans(7), 4);
    labels(b,
           {{17, 5, "Sedež:"},
            {17, 140, "Kodeks 25:"},
            {23, 5, "Vrsta obdelave:"},
            {23, 140, "Kodeks 31:"},
            {29, 5, "Mesec, za katerega se plače izplačujejo:"}},
           label);
    // The agency's box, filled in by hand.
    b.box(4, 10, 162, 26);
    b.line(4, 15, 166, 15);
    // With the short horizontals at 22 and 29 these rules make three rows of two cells between 70
    // and 82, one row for each label on the left at 17, 23 and 29. The rule at 160 stops at 29,
    // leaving two cells on the right for the labels at 17 and 23.
    for (double x : {70.0, 76.0, 82.0})
        b.line(x, 15, x, 36);
    b.line(160, 15, 160, 29);
    for (double y : {22.0, 29.0}) {
        b.line(70, y, 82, y);
        b.line(160, y, 166, y);
    }

    const auto title = sans(14, true);
    put(b, 19, 42, QStringLiteral("Izplačilo akontacij plač za mesec"), title, 6);
    monthAndYear(b, 108, 118, 42, run, title);
    labels(b,
           {{53, 6, "Ime zavezanca:", 56},
            {58, 6, "Naslov zavezanca:", 56},
            {62, 6, "Matična številka zavezanca:", 56},
            {62, 84, "Davčna številka zavezanca:", 128},
            {66, 6, "Šifra proračunskega uporabnika:", 100},
            {66, 102, "Šifra dejavnosti:", 128},
            {71, 6, "Naslov kolektivne pogodbe:", 57},
            {75, 6, "Številka računa, s katerega se plača izplačuje:", 78},
            {79, 6, "Telefonska številka osebe, odgovorne za sestavljanje obrazca:", 100}},
           label);
    b.text(56, 53, 110, 4, mz::rightTrimmed(cfg.NAZIV), value);
    mz::report::wholeText(b, 56, 58, 110, 4, address, value);
    // The field ends at 83 because the label of the tax number begins at 84 on the same row; `put`
    // would run on to the band's right edge.
    b.text(56, 62, 27, 4, mz::rightTrimmed(cfg.MATICNAST), value);
    put(b, 128, 62, mz::rightTrimmed(cfg.DAVCNASTEVILKA), value, 4);
    put(b, 128, 66, mz::rightTrimmed(cfg.SIFRADEJAVNOSTI), value, 4);
    put(b, 57, 71, mz::rightTrimmed(cfg.NASLOVKOLEKTIVNEPOGODBE), label, 4);
    put(b, 78, 75, mz::rightTrimmed(cfg.RACUN1), label, 4);
    put(b, 100, 79, mz::rightTrimmed(cfg.TELEFON), label, 4);
    put(b, 128, 85, wholeUnitsNote(run.LETO), sans(7), 4);

    // The sixteen horizontals enclose the heading row and the fourteen entries of obrazec1Lines,
    // eleven lines and three section headings. A new entry needs a rule of its own, and whatever
    // lies below it has to move down.
    drawRules(b, {5, 98, 113, 165}, 89, 192, {89, 95, 99, 107, 114, 120, 125, 130, 138, 144, 149, 157, 169, 178, 186, 192},
              5, 165);
    tableHeadings(b, 90, 12, 102, label, false);
    drawLines(b, obrazec1Lines(), obrazec1Columns(), run);

    labels(b, {{233, 8, "Datum:"}, {233, 71, "Žig"}, {233, 91, "Podpis odgovorne osebe:"}}, label);
    b.line(19, 238, 45, 238);
    b.line(130, 238, 165, 238);
}

void drawObrazec1Z(Band &b, const PODJETJE &cfg, const QString &address, const PLACA &run)
{
    const auto label = sans(10);
    const auto value = sans(10, true);
    put(b, 4, 2, QStringLiteral("OBRAZEC  1-Z"), label, 4);
    const auto title = sans(14, true);
    put(b, 4, 12, QStringLiteral("Izplačilo akontacij plač za mesec"), title, 6);
    monthAndYear(b, 93, 103, 12, run, title);
    labels(b,
           {{34, 4, "Ime zavezanca:", 66},
            {39, 4, "Sedež:", 66},
            {44, 4, "Matična številka zavezanca:", 66},
            {49, 4, "Davčna številka zavezanca:", 66},
            {55, 4, "Šifra dejavnosti:", 66},
            {61, 4, "Številka in naslov kolektivne pogodbe:", 66},
            {67, 4, "Telefonska številka osebe, odgovorne za sestavljanje obrazca:", 100},
            {72, 4, "Številka računa, s katerega se plača izplačuje:", 100},
            {78, 4, "Vrsta izplačila:", 66}},
           label);
    b.text(66, 34, 110, 4, mz::rightTrimmed(cfg.NAZIV), value);
    mz::report::wholeText(b, 66, 39, 110, 4, address, value);
    put(b, 66, 44, mz::rightTrimmed(cfg.MATICNAST), value, 4);
    put(b, 66, 49, mz::rightTrimmed(cfg.DAVCNASTEVILKA), value, 4);
    put(b, 66, 55, mz::rightTrimmed(cfg.SIFRADEJAVNOSTI), value, 4);
    // The agreement's number has a field of 8, from 66 to 74, and its name follows at exactly 74,
    // so changing the width means moving the name too.
    b.text(66, 61, 8, 4, mz::rightTrimmed(cfg.STEVILKAKOLEKTIVNEPOGODBE), value);
    put(b, 74, 61, mz::rightTrimmed(cfg.NASLOVKOLEKTIVNEPOGODBE), value, 4);
    put(b, 100, 67, mz::rightTrimmed(cfg.TELEFON), value, 4);
    put(b, 100, 72, mz::rightTrimmed(cfg.RACUN1), value, 4);
    // The kind of payout comes from the run's row, unlike the other values in this block, which
    // belong to the company.
    put(b, 66, 78, mz::rightTrimmed(run.VRSTAIZPLACILA), value, 4);
    // The field ends at 128 + 37 = 165, flush with the table's right-hand rule.
    b.text(128, 85, 37, 4, wholeUnitsNote(run.LETO), sans(7), data::listing::kRight);

    drawRules(b, {5, 98, 113, 165}, 89, 192, {89, 96, 107, 117, 129, 139, 149, 158, 170, 181, 192}, 5, 165);
    tableHeadings(b, 90, 12, 102, label, true);
    drawLines(b, obrazec1ZLines(), obrazec1Columns(), run);

    labels(b, {{208, 145, "Žig"}, {226, 8, "Datum:"}, {226, 128, "Podpis odgovorne osebe:"}}, label);
    put(b, 76, 227, QStringLiteral("Telefon:"), sans(8), 4);
    // Centred in the field from 58 to 118, so the middle of the number stays at 88 whatever its
    // length.
    b.text(58, 233, 60, 4, mz::rightTrimmed(cfg.TELEFON), label, Qt::AlignHCenter | Qt::AlignVCenter);
    b.line(8, 238, 34, 238);
    b.line(130, 238, 165, 238);
}

// The year and month passed in are those the report was asked for and serve the conversion; the
// title shows the month and year held in the row.
void drawObrazec1ZapM(Band &b, const PODJETJE &cfg, const PLACA &run, int year, int month)
{
    const auto label = sans(10);
    const auto bold = sans(10, true);
    b.box(136, 1, 41, 8);
    put(b, 141, 3, QStringLiteral("OBRAZEC  1-ZAP/M"), bold, 4);
    put(b, 22, 13, QStringLiteral("MESEČNO POROČILO O IZPLAČANIH PLAČAH PRI PRAVNIH OSEBAH"), sans(12, true), 6);
    put(b, 4, 26, QStringLiteral("IZPLAČILO PLAČ ZA MESEC"), bold);
    monthAndYear(b, 53, 63, 26, run, bold);
    labels(b, {{34, 4, "Ime:", 66}, {39, 4, "Matična številka:", 66}}, bold);
    labels(b,
           {{43, 4, "Šifra proračunskega uporabnika:"},
            {48, 4, "Šifra dejavnosti:", 66},
            {53, 4, "Ime kolektivne pogodbe in šifra:", 66},
            {58, 4, "Številka računa, s katerega se plača izplačuje:", 100},
            {63, 4, "Status enote:"},
            {68, 4, "Oseba, odgovorna za sestavljanje obrazca:", 100},
            {73, 4, "Telefonska številka osebe, odgovorne za sestavljanje obrazca:", 100}},
           label);
    put(b, 66, 34, mz::rightTrimmed(cfg.NAZIV), bold, 4);
    put(b, 66, 39, mz::rightTrimmed(cfg.MATICNAST), bold, 4);
    put(b, 66, 48, mz::rightTrimmed(cfg.SIFRADEJAVNOSTI), bold, 4);
    b.text(66, 53, 7, 4, mz::rightTrimmed(cfg.STEVILKAKOLEKTIVNEPOGODBE), bold);
    put(b, 73, 53, mz::rightTrimmed(cfg.NASLOVKOLEKTIVNEPOGODBE), bold, 4);
    put(b, 100, 58, mz::rightTrimmed(cfg.RACUN1), bold, 4);
    put(b, 100, 68, mz::rightTrimmed(cfg.ODGOVORNAOSEBA), bold, 4);
    put(b, 100, 73, mz::rightTrimmed(cfg.TELEFON), bold, 4);

    // The 33 spaces between these rules take the heading row and the 32 entries of
    // obrazec1ZapMLines. Most are 4 high; an entry with two text rows gets 8, such as the one at
    // 101 and 105 between the rules at 100 and 108, with its code at 103.
    drawRules(b, {5, 12, 104, 119, 165}, 79, 228,
              {79, 84, 88, 92, 96, 100, 108, 112, 116, 120, 124, 128, 136, 140, 144, 148, 156, 160, 164, 168, 172, 176, 180, 184,
               192, 196, 200, 204, 208, 212, 216, 220, 224, 228},
              5, 165);
    tableHeadings(b, 79.5, 47, 108, label, true);
    LineColumns c;
    // Equal columns keep the second row of a text from being indented. The column ruled from 5 to
    // 12 stays empty, as these lines carry no number.
    c.text = c.moreText = 13;
    c.aop = 108;
    // Whole units get the field from 125 to 160 and two decimals the one from 128 to 163; both
    // stay inside the value column, 119 to 165.
    c.value = 125;
    c.centsValue = 128;
    c.valueWidth = 35;
    c.textFont = c.aopFont = sans(7);
    c.headingFont = sans(8, true);
    c.valueFont = sans(7, true);
    // Without this argument drawLines would fall back on storedValue, and amounts kept in tolars
    // would be printed unconverted.
    drawLines(b, obrazec1ZapMLines(), c, run,
              [year, month](const FormLine &l, const PLACA &r) { return zapMValue(l, r, year, month); });

    labels(b, {{242, 8, "Datum:"}, {242, 71, "Žig"}, {242, 128, "Podpis odgovorne osebe:"}}, label);
    b.line(8, 253, 34, 253);
    b.line(130, 253, 165, 253);
}

} // namespace

std::unique_ptr<data::listing::ListingReport> obrazec1Report(const QString &databasePath, const FormRun &run)
{
    // The band's callback holds its own copy of the shared pointer, because it runs after this
    // setup callback has returned. The address is formed from the company when the band is drawn.
    // The height of 255 leaves room below the signature rules at 238.
    return formReport(Form::Obrazec1, databasePath, run, [](FormReport &r, auto company) {
        r.detail(255, [company](Band &b, const PLACA &row) {
            drawObrazec1(b, company->cfg, placeAddress(company->cfg), row);
        });
    });
}

std::unique_ptr<data::listing::ListingReport> obrazec1ZReport(const QString &databasePath, const FormRun &run)
{
    return formReport(Form::Obrazec1Z, databasePath, run, [](FormReport &r, auto company) {
        r.detail(255, [company](Band &b, const PLACA &row) {
            drawObrazec1Z(b, company->cfg, placeAddress(company->cfg), row);
        });
    });
}

std::unique_ptr<data::listing::ListingReport> obrazec1ZapMReport(const QString &databasePath, const FormRun &run)
{
    // Year and month are copied out because `run` is only a reference to the caller's object,
    // while the band's callback is kept by the report and runs later.
    return formReport(Form::Obrazec1ZapM, databasePath, run, [year = run.year, month = run.month](FormReport &r, auto company) {
        // This band is 260 high, 5 more than the other two forms, because its signature rules lie
        // at 253.
        r.detail(260, [company, year, month](Band &b, const PLACA &row) {
            drawObrazec1ZapM(b, company->cfg, row, year, month);
        });
    });
}

} // namespace reports::forms
