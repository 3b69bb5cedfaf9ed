/*
 * Turns one pay run into the pages of the REK-1 form. R_Rek_1::layout opens the store, readRek1
 * copies the PLACA row and gathers the contributions into an employee and an employer side, and
 * printRek1 draws bands from that copy without going back to the store. The Rek1Layout value has
 * to stay the same all the way through, because it decides the conversion to euros, the rounding
 * and the first page together. A run with a contribution the form can't take comes back with a
 * refusal text and empty sides, and then nothing is drawn.
 */
#include "taxreturns/print/rek1.h"

#include "data/company.h"
#include "data/rek1form.h"
#include "platform/core/text.h"
#include "platform/report/bandwriter.h"
#include "platform/store/store.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/print/returnprint.h"

#include <algorithm>

namespace taxreturns::print {

using mz::Decimal;
using mz::report::Band;
using mz::report::BandWriter;
using mz::report::FontSpec;

namespace {

using Amount = mz::Fixed<13, 2> PLACA::*;

constexpr quint8 kManagement = 5;

// The first page's amounts of the current layout, converted for a tolar run.
const Amount kCurrentAmounts[] = {
    &PLACA::REK1_101, &PLACA::REK1_102, &PLACA::REK1_103, &PLACA::REK1_104, &PLACA::REK1_105, &PLACA::REK1_106,
    &PLACA::REK1_107, &PLACA::REK1_108, &PLACA::REK1_109, &PLACA::REK1_110, &PLACA::REK1_111, &PLACA::REK1_112,
    &PLACA::REK1_113, &PLACA::REK1_114, &PLACA::REK1_115, &PLACA::REK1_201, &PLACA::REK1_202, &PLACA::REK1_203,
    &PLACA::REK1_204, &PLACA::REK1_301, &PLACA::REK1_302, &PLACA::REK1_303, &PLACA::REK1_304, &PLACA::REK1_305,
    &PLACA::REK1_306, &PLACA::REK1_307, &PLACA::REK1_308, &PLACA::REK1_401, &PLACA::REK1_402, &PLACA::REK1_403,
    &PLACA::REK1_404, &PLACA::REK1_405, &PLACA::REK1_406, &PLACA::REK1_801, &PLACA::REK1_802, &PLACA::REK1_803,
};

// Height of one text line in millimetres; the contribution bands are exactly this high, so their
// column rules join up from one line to the next.
constexpr double kLine = 4.0;
// The A4 width of 210 mm less the two side margins of 10 mm set in rek1Info.
constexpr double kWidth = 190.0;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

FontSpec font(double size = 8, bool bold = false) { return returnFont(size, bold); }

QString trimmed(const QString &s) { return mz::rightTrimmed(s); }

// Amounts of the form lines: zero printed; the old layout in whole units.
QString formAmount(const Decimal &d, Rek1Layout l) { return d.toDisplay(l == Rek1Layout::Current ? 2 : 0); }
QString blankAmount(const Decimal &d, int places = 2) { return d.toDisplay(places, true); }
// A count of zero leaves its cell empty, unlike the amounts of formAmount, which print their
// zeros.
QString count(qint64 n) { return n == 0 ? QString() : QString::number(n); }
// The percent sign is added here and not at the call, so that a zero rate leaves the cell wholly
// empty instead of showing a lone sign.
QString rate(const Decimal &d) { return d.isZero() ? QString() : d.toDisplay(3) + QLatin1Char('%'); }

// The default right bound of 164 is where the amount column of amountAt begins, so a long
// description is kept out of the figures. Callers with another column beside the label pass their
// own bound.
void label(Band &b, double x, double y, const QString &t, double right = 164, bool bold = false)
{
    fittedLabel(b, x, y, t, right, bold);
}

// Callers choose x and w so that the figures end at 189, one millimetre inside the form: 164 + 25,
// 170 + 19 and 150 + 39 all come to that.
void value(Band &b, double x, double y, double w, const QString &t) { b.text(x, y, w, kLine, t, font(), kRight); }

void heading(Band &b, double y, const QString &t, double h = kLine) { sectionHeading(b, y, t, kWidth, h); }

// "Znesek" over the amounts.
void amountHeading(Band &b, double y) { b.text(170, y, 19, kLine, QStringLiteral("Znesek"), font(8, true)); }

// An amount of sections I to IV, ending at the right of the amount column.
void amountAt(Band &b, double y, const Decimal &d, Rek1Layout l) { value(b, 164, y, 25, formAmount(d, l)); }

// One row of a first page. The field is a pointer to a member, so the tables can be static and are
// applied to whichever run is being printed; the text holds the printed line number as well, and
// nothing checks that number against the field.
struct Line {
    double y;
    const char *text;
    Amount field;
};

// The top of the first page down to y 76, shared by both layouts. Only the caption under the net
// payment depends on the layout here; the amount itself was already converted, or left alone, by
// readRek1.
void headerPart(Band &b, const Rek1Return &f, Rek1Layout l)
{
    const PLACA &p = f.pla;
    b.text(150, 0, 39, kLine, QStringLiteral("Obrazec REK-1"), font(8, true), kRight);
    b.text(1, 3, 188, kLine, QStringLiteral("Obračun davčnih odtegljajev za dohodke iz delovnega razmerja"),
           font(9, true));
    heading(b, 8, QStringLiteral("PODATKI O IZPLAČEVALCU"));
    b.fill(0, 8, 139, kLine, QColor(225, 225, 225));
    b.text(140, 9, 23, kLine, QStringLiteral("šifra uslužbenca "), font(7));
    b.text(140, 13, 23, kLine, QStringLiteral("davčne uprave"), font(7));
    b.box(163, 9, 26, 10);
    b.text(168, 12, 20, kLine, trimmed(f.officerCode), font(9, true));

    const struct { double y; const char *text; QString value; } header[] = {
        {13, "001 Firma:", p.REK1_001}, {17, "002 Naslov:", p.REK1_002}, {21, "003 Davčna številka:", p.REK1_003},
        {25, "004 Invalidsko podjetje:", p.REK1_004}, {37, "005 Firma oziroma ime in priimek:", p.REK1_005},
        {41, "006 Naslov:", p.REK1_006}, {45, "007 Davčna številka:", p.REK1_007},
    };
    for (const auto &h : header) {
        label(b, 1, h.y, QString::fromUtf8(h.text), 44);
        b.text(45, h.y, 94, kLine, trimmed(h.value), font());
    }
    heading(b, 31, QStringLiteral("PODATKI O POOBLAŠČENCU"));
    heading(b, 51, QStringLiteral("PODATKI O IZPLAČANEM DOHODKU"));
    label(b, 1, 56, QStringLiteral("010 Vrsta dohodka:"), 28);
    b.text(29, 56, 83, kLine, trimmed(p.REK1_010), font());
    label(b, 1, 60, QStringLiteral("011 Izplačilo:"), 28);
    // The month the file states, whatever the header's line was typed or stored as before.
    const std::optional<data::Period> month = data::rek1Month(p);
    b.text(29, 60, 83, kLine, month ? data::rek1PeriodText(*month) : trimmed(p.REK1_011), font());
    label(b, 1, 64, QStringLiteral("012 Datum izplačila:"), 28);
    // An invalid date prints as an empty cell.
    b.text(29, 64, 83, kLine, p.REK1_012.isValid() ? p.REK1_012.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
           font());
    label(b, 113, 56, QStringLiteral("013 Število zaposlenih-rezidentov:"), 170);
    value(b, 170, 56, 19, count(p.REK1_013));
    label(b, 113, 60, QStringLiteral("013a Število zaposlenih invalidov:"), 170);
    value(b, 170, 60, 19, count(p.REK1_013A));
    label(b, 113, 64, QStringLiteral("014 Število zaposlenih-nerezidentov:"), 170);
    value(b, 170, 64, 19, count(p.REK1_014));
    label(b, 113, 68, QStringLiteral("015 Neto izplačilo:"), 150);
    value(b, 150, 68, 39, blankAmount(p.REK1_015));
    // This caption has to agree with readRek1, which converts amounts for the current layout only;
    // the older layout shows them as stored, in whole units.
    b.text(152, 72, 37, kLine,
           l == Rek1Layout::Current ? QStringLiteral("zneski v EUR z centi") : QStringLiteral("zneski v SIT"),
           font(7));
}

void currentFirstPage(Band &b, const Rek1Return &f)
{
    const Rek1Layout l = Rek1Layout::Current;
    headerPart(b, f, l);
    // This title runs over two lines: the heading gets a height of 7 instead of 4, and the second
    // line is drawn into it at y 79.
    heading(b, 76, QStringLiteral("I. DOHODKI, OD KATERIH SE IZRAČUNAVA, ODTEGNE IN PLAČA DAVČNI ODTEGLJAJ ALI"), 7);
    b.text(1, 79, 168, kLine, QStringLiteral("PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV"), font(8, true));
    amountHeading(b, 79);
    // The same PLACA field can stand for another form line in the older layout: REK1_109 is the
    // reimbursement of costs here but the private use of a vehicle there, and REK1_405 is the
    // deduction of foreign tax here but the total there. Change a row in one table without copying
    // it to the other. A field added here also belongs in kCurrentAmounts, or a tolar run would
    // print it unconverted.
    static const Line lines[] = {
        {84, "101 Plača in nadomestila plače", &PLACA::REK1_101},
        {88, "102 Plača in nadomestila plače - detaširani delavci - odhodki, od katerih se izračuna, odtegne in "
             "plača davčni odtegljaj", &PLACA::REK1_102},
        {91, "103 Plača in nadomestila plače - detaširani delavci, v delu, ki se všteva v osnovo za prispevke za "
             "socialno varnost", &PLACA::REK1_103},
        {95, "104 Razlika do minimalne plače", &PLACA::REK1_104},
        {99, "105 Nadomestila plač, ki ne bremenijo pravnih oseb", &PLACA::REK1_105},
        {103, "106 Nadomestila po predpisih pokojninskega in invalidskega zavarovanja", &PLACA::REK1_106},
        {107, "107 Neplačana odsotnost", &PLACA::REK1_107},
        {110, "108 Bonitete", &PLACA::REK1_108},
        {114, "109 Povračila stroškov v zvezi z delom nad višino, določeno s strani vlade", &PLACA::REK1_109},
        {117, "110 Premije za prostovoljno dodatno pokojninsko in invalidsko zavarovanje nad določeno višino",
         &PLACA::REK1_110},
        {121, "111 Drugi dohodki iz delovnega razmerja (razen regresa) v delu, od katerih se izračunava, odtegne  in "
              "plača davčni odtegljaj", &PLACA::REK1_111},
        {125, "112 Drugi dohodki iz delovnega razmerja (razen regresa) v delu, ki se všteva v osnovo za prispevke za "
              "socialno varnost", &PLACA::REK1_112},
        {129, "113 Regres za letni dopust", &PLACA::REK1_113},
        {133, "114 Regres za letni dopust, ki presega 70% povprečne plače preteklega meseca zaposlenih v Republiki "
              "Sloveniji", &PLACA::REK1_114},
        {137, "115 Dohodki, izplačani zaposlenim invalidom nad predpisano kvoto - osnova za prispevke za socialno "
              "varnost", &PLACA::REK1_115},
        {147, "201  - glavni delodajalec", &PLACA::REK1_201},
        {151, "202  - drugi delodajalec", &PLACA::REK1_202},
        {155, "203  - od dohodkov nerezidentov, ki uveljavljajo ugodnosti iz mednarodnih pogodb", &PLACA::REK1_203},
        {159, "204  - od dohodkov rezidentov, ki uveljavljajo ugodnosti iz mednarodnih pogodb", &PLACA::REK1_204},
        {170, "301 Osnova za prispevke", &PLACA::REK1_301},
        {174, "302 Osnova za prispevke - detaširani delavci", &PLACA::REK1_302},
        {178, "303 Osnova za prispevke - neplačana odsotnost", &PLACA::REK1_303},
        {182, "304 Osnova za prispevke od bonitet in stimulacij ter drugih prejemkov iz delovnega razmerja - "
              "nadomestila", &PLACA::REK1_304},
        {186, "305 Osnova za prispevke od premij za prostovoljno dodatno pokojninsko zavarovanje - nadomestila",
         &PLACA::REK1_305},
        {190, "306 Osnova za prispevke - zaposleni v skladu s tretjim odstavkom 53. člena ZIPRS0405", &PLACA::REK1_306},
        {194, "307 Osnova za prispevke - zaposleni v skladu s četrtim odstavkom 53. člena ZIPRS0405", &PLACA::REK1_307},
        {198, "308 Osnova za prispevke - zaposleni invalidi nad predpisano kvoto", &PLACA::REK1_308},
        {207, "401 glavni delodajalec", &PLACA::REK1_401},
        {211, "402   - od tega po nižji stopnji (245.člen ZDavP-1)", &PLACA::REK1_402},
        {215, "403 drugi delodajalec", &PLACA::REK1_403},
        {219, "404   - od tega po nižji stopnji (245.člen ZDavP-1)", &PLACA::REK1_404},
        {223, "405 odbitek davka, plačanega v tujini", &PLACA::REK1_405},
        {227, "406 SKUPAJ:", &PLACA::REK1_406},
    };
    // The headings fit the gaps in the table: this one covers 142 to 146, between row 115, which
    // ends at 141, and row 201, which starts at 147. Moving a row means checking the heading next
    // to it.
    heading(b, 142, QStringLiteral("II. OSNOVA ZA IZRAČUN DAVČNEGA ODTEGLJAJA"));
    amountHeading(b, 142);
    heading(b, 164, QStringLiteral("III. OSNOVE ZA IZRAČUN PRISPEVKOV DELODAJALCEV ZA SOCIALNO VARNOST"));
    amountHeading(b, 164);
    heading(b, 202, QStringLiteral("IV. DAVČNI ODTEGLJAJ"));
    amountHeading(b, 202);
    for (const Line &line : lines) {
        label(b, 1, line.y, QString::fromUtf8(line.text));
        // Member access binds tighter than the member-pointer operator, so this reads the field
        // that line.field points to within f.pla.
        amountAt(b, line.y, f.pla.*line.field, l);
    }
}

void oldFirstPage(Band &b, const Rek1Return &f)
{
    const Rek1Layout l = Rek1Layout::Before2006;
    headerPart(b, f, l);
    heading(b, 76, QStringLiteral("I. DOHODKI, OD KATERIH SE IZRAČUNAVA, ODTEGNE IN PLAČA DAVČNI ODTEGLJAJ ALI"), 7);
    b.text(1, 79, 168, kLine, QStringLiteral("PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV"), font(8, true));
    amountHeading(b, 77);
    // The numbering differs from the current form from 109 on, where the single kinds of benefits
    // come in: the holiday allowance, for instance, is REK1_122 here and REK1_113 there.
    static const Line lines[] = {
        {84, "101 Plača in nadomestila plače", &PLACA::REK1_101},
        {88, "102 Plača in nadomestila plače - detaširani delavci - odhodki, od katerih se izračuna, odtegne in "
             "plača davčni odtegljaj", &PLACA::REK1_102},
        {92, "103 Plača in nadomestila plače - detaširani delavci, v delu, ki se všteva v osnovo za prispevke za "
             "socialno varnost", &PLACA::REK1_103},
        {95, "104 Razlika do minimalne plače", &PLACA::REK1_104},
        {99, "105 Nadomestila plač, ki ne bremenijo pravnih oseb", &PLACA::REK1_105},
        {103, "106 Nadomestila po predpisih pokojninskega in invalidskega zavarovanja", &PLACA::REK1_106},
        {107, "107 Neplačana odsotnost", &PLACA::REK1_107},
        {111, "108 Bonitete", &PLACA::REK1_108},
        {114, "109   a) uporaba osebnega vozila za privatne namene", &PLACA::REK1_109},
        {118, "110   b) nastanitev", &PLACA::REK1_110},
        {121, "111   c) posojilo brez obresti ali z obrestno mero, ki je nižja od tržne", &PLACA::REK1_111},
        {125, "112   č) popust pri prodaji blaga in storitev", &PLACA::REK1_112},
        {129, "113   d) izobraževanje delojemalca ali njegovega družinskega člana", &PLACA::REK1_113},
        {133, "114   e) zavarovalne premije in podobna izplačila", &PLACA::REK1_114},
        {137, "115   f) darila delodajalca delojemalcu ali njegovemu družinskemu članu", &PLACA::REK1_115},
        {141, "116   g) pravica delojemalcev do nakupa delnic", &PLACA::REK1_116},
        {145, "117   h) druge bonitete", &PLACA::REK1_117},
        {149, "118 Povračila stroškov v zvezi z delom nad višino, določeno s strani vlade", &PLACA::REK1_118},
        {153, "119 Premije za prostovoljno dodatno pokojninsko in invalidsko zavarovanje nad določeno višino",
         &PLACA::REK1_119},
        {157, "120 Drugi dohodki iz delovnega razmerja (razen regresa) v delu, od katerih se izračunava, odtegne  in "
              "plača davčni odtegljaj", &PLACA::REK1_120},
        {161, "121 Drugi dohodki iz delovnega razmerja (razen regresa) v delu, ki se všteva v osnovo za prispevke za "
              "socialno varnost", &PLACA::REK1_121},
        {165, "122 Regres za letni dopust", &PLACA::REK1_122},
        {169, "123 Regres za letni dopust, ki presega 70% povprečne plače preteklega meseca zaposlenih v Republiki "
              "Sloveniji", &PLACA::REK1_123},
        {173, "124 Dohodki, izplačani zaposlenim invalidom nad predpisano kvoto - osnova za prispevke za socialno "
              "varnost", &PLACA::REK1_124},
        {183, "201  - glavni delodajalec", &PLACA::REK1_201},
        {187, "202  - drugi delodajalec", &PLACA::REK1_202},
        {191, "203  - od dohodkov nerezidentov, ki uveljavljajo ugodnosti iz mednarodnih pogodb", &PLACA::REK1_203},
        {202, "301 Osnova za prispevke", &PLACA::REK1_301},
        {206, "302 Osnova za prispevke - detaširani delavci", &PLACA::REK1_302},
        {210, "303 Osnova za prispevke - neplačana odsotnost", &PLACA::REK1_303},
        {214, "304 Osnova za prispevke od bonitet in stimulacij ter drugih prejemkov iz delovnega razmerja - "
              "nadomestila", &PLACA::REK1_304},
        {218, "305 Osnova za prispevke od premij za prostovoljno dodatno pokojninsko zavarovanje - nadomestila",
         &PLACA::REK1_305},
        {222, "306 Osnova za prispevke - zaposleni v skladu s tretjim odstavkom 53. člena ZIPRS0405", &PLACA::REK1_306},
        {226, "307 Osnova za prispevke - zaposleni v skladu s četrtim odstavkom 53. člena ZIPRS0405", &PLACA::REK1_307},
        {230, "308 Osnova za prispevke - zaposleni invalidi nad predpisano kvoto", &PLACA::REK1_308},
        {239, "401 glavni delodajalec", &PLACA::REK1_401},
        {243, "402   - od tega po nižji stopnji (245.člen ZDavP-1)", &PLACA::REK1_402},
        {247, "403 drugi delodajalec", &PLACA::REK1_403},
        {251, "404   - od tega po nižji stopnji (245.člen ZDavP-1)", &PLACA::REK1_404},
        {255, "405 SKUPAJ:", &PLACA::REK1_405},
    };
    // As on the current page, the heading sits in a gap of the table: row 124 ends at 177 and row
    // 201 starts at 183.
    heading(b, 178, QStringLiteral("II. OSNOVA ZA IZRAČUN DAVČNEGA ODTEGLJAJA"));
    amountHeading(b, 178);
    heading(b, 196, QStringLiteral("III. OSNOVE ZA IZRAČUN PRISPEVKOV DELODAJALCEV ZA SOCIALNO VARNOST"));
    amountHeading(b, 196);
    heading(b, 234, QStringLiteral("IV. DAVČNI ODTEGLJAJ"));
    for (const Line &line : lines) {
        label(b, 1, line.y, QString::fromUtf8(line.text));
        amountAt(b, line.y, f.pla.*line.field, l);
    }
}

// Headings for the columns that contributionLine fills, used for sections V and VI alike. The x
// positions here and there must be changed together.
void columnHeadings(Band &b, double y)
{
    const FontSpec bold = font(8, true);
    b.text(9, y, 70, kLine, QStringLiteral("Naziv prispevka"), bold);
    b.text(85, y, 13, kLine, QStringLiteral("Stopnja"), bold);
    b.text(99, y, 34, kLine, QStringLiteral("Račun"), bold);
    b.text(144, y, 17, kLine, QStringLiteral("Obračunani"), bold);
    b.text(175, y, 15, kLine, QStringLiteral("Za plačilo"), bold);
    b.line(0, y + kLine, kWidth, y + kLine);
}

// Draws one contribution as a band of its own, with y counted from the top of that band. The
// amounts arrive converted and rounded from printedSide, so places only sets how many decimals are
// shown.
void contributionLine(Band &b, const Rek1Contribution &c, int places)
{
    b.text(1, 0, 7, kLine, QString::number(c.number), font());
    b.text(9, 0, 70, kLine, trimmed(c.name), font());
    b.text(80, 0, 17, kLine, rate(c.rate), font(), kRight);
    // A whole IBAN in groups is 23 characters: it takes a smaller type, never a cut.
    const QString account = trimmed(c.account);
    // The limit is 19 characters: an account of 19 without spaces keeps size 8, while the same one
    // in groups of four has 23 and drops to 6.5.
    b.text(99, 0, 34, kLine, account, font(account.size() > 19 ? 6.5 : 8));
    b.text(134, 0, 26, kLine, blankAmount(c.calculated, places), font(), kRight);
    b.text(162, 0, 27, kLine, blankAmount(c.payable, places), font(), kRight);
    // The strokes run the full height of the band and stand in the gaps between cells, for example
    // at 98 between the rate, which ends at 97, and the account, which starts at 99.
    for (double x : {8.0, 79.0, 98.0, 133.5, 161.0})
        b.line(x, 0, x, kLine);
    b.line(0, kLine, kWidth, kLine);
}

// Prints the sums kept in the side and adds nothing up itself. The two amounts use the same cells
// as contributionLine, so they stand under their columns.
void totalLine(Band &b, double y, const QString &text, const Rek1Side &side, int places)
{
    b.text(1, y, 60, kLine, text, font(8, true));
    b.text(134, y, 26, kLine, blankAmount(side.calculated, places), font(8, true), kRight);
    b.text(162, y, 27, kLine, blankAmount(side.payable, places), font(8, true), kRight);
}

// Draws the two sections that need no contribution lines. Section VII is the same on every form,
// while section VIII takes its counts and amounts from the PLACA row.
void sectionsSevenAndEight(Band &b, const Rek1Return &f, Rek1Layout l)
{
    heading(b, 2, QStringLiteral("VII. OBRAČUN PRISPEVKOV ZA ZAVAROVALNO DOBO, KI SE ŠTEJE S POVEČANJEM"));
    const FontSpec bold = font(8, true);
    b.text(1, 7, 60, kLine, QStringLiteral("Povečanja"), bold);
    b.text(85, 7, 13, kLine, QStringLiteral("Stopnja"), bold);
    b.text(99, 7, 34, kLine, QStringLiteral("Podračun"), bold);
    b.text(144, 7, 17, kLine, QStringLiteral("Osnova"), bold);
    b.text(175, 7, 15, kLine, QStringLiteral("Za plačilo"), bold);
    b.line(0, 11, kWidth, 11);
    const struct { const char *text, *rate; } rows[] = {
        {"701 od 12 na 14 mesecev", "4,20%"},  {"702 od 12 na 15 mesecev", "6,25%"},
        {"703 od 12 na 16 mesecev", "8,40%"},  {"704 od 12 na 17 mesecev", "10,55%"},
        {"705 od 12 na 18 mesecev", "12,60%"},
    };
    double y = 11.5;
    for (const auto &r : rows) {
        b.text(1, y, 78, kLine, QString::fromUtf8(r.text), font());
        b.text(80, y, 17, kLine, QString::fromUtf8(r.rate), font(), kRight);
        b.text(99, y, 34, kLine, QStringLiteral("01100-2001385998"), font());
        b.line(0, y + kLine, kWidth, y + kLine);
        y += kLine;
    }
    b.text(1, y + 0.5, 60, kLine, QStringLiteral("706 SKUPAJ:"), bold);

    heading(b, 38, QStringLiteral("VIII. PRISPEVEK ZA OBVEZNO DODATNO POKOJNINSKO ZAVAROVANJE IN PREMIJE PROSTOVOLJNEGA"),
            8);
    b.text(1, 42, 188, kLine, QStringLiteral("DODATNEGA POKOJNINSKEGA IN INVALIDSKEGA ZAVAROVANJA"), bold);
    b.text(132, 47, 30, kLine, QStringLiteral("Št. zavarovancev"), bold);
    b.text(175, 47, 15, kLine, QStringLiteral("Vplačano"), bold);
    // Each row pairs a count with its amount. When both are zero, the count stays blank and the
    // amount still prints as zero, because they go through count and formAmount.
    const struct { const char *text; qint32 PLACA::*count; Amount amount; } eight[] = {
        {"801  Prispevek za obvezno dodatno pokojninsko zavarovanje", &PLACA::REK1_801_STEVILO, &PLACA::REK1_801},
        {"802  Premija za prostovoljno dodatno pokojninsko zavarovanje", &PLACA::REK1_802_STEVILO, &PLACA::REK1_802},
        {"803  Premija za prostovoljno dodatno pokojninsko zavarovanje poklicnega športnika",
         &PLACA::REK1_803_STEVILO, &PLACA::REK1_803},
    };
    // The variable is used again for section VIII. The rows stand at 52, 57.5 and 63, and the last
    // rule falls at 67.5, inside the 73 mm that printRek1 gives this band.
    y = 52;
    for (const auto &r : eight) {
        label(b, 1, y, QString::fromUtf8(r.text), 131);
        value(b, 133, y, 20, count(f.pla.*r.count));
        value(b, 164, y, 25, formAmount(f.pla.*r.amount, l));
        b.line(0, y + kLine + 0.5, kWidth, y + kLine + 0.5);
        y += 5.5;
    }
}

// The captions are centred on their signature lines: 1 + 25 and 126 + 35 give 26 and 161, the
// middles of the lines from 1 to 51 and from 136 to 186.
void declaration(Band &b)
{
    b.text(1, 3, 188, kLine,
           QStringLiteral("Pod kazensko in materialno odgovornostjo izjavljam, da so podatki resnični, točni in popolni."),
           font());
    b.line(1, 27, 51, 27);
    b.line(136, 27, 186, 27);
    b.text(1, 28, 50, kLine, QStringLiteral("Kraj, datum"), font(), Qt::AlignHCenter | Qt::AlignVCenter);
    b.text(126, 28, 70, kLine, QStringLiteral("Žig in podpis odgovorne osebe"), font(),
           Qt::AlignHCenter | Qt::AlignVCenter);
}

void print(BandWriter &w, double height, const std::function<void(Band &)> &draw) { w.print({height, draw}); }

// The lines of one side of the form (the file's 501-506 or 601-605) as the e-filing file
// files them, each amount converted for a tolar run and rounded as printed.
Rek1Side printedSide(const std::map<int, efiling::Rek1FiledLine> &filed, const PLACA &run, int base, Rek1Layout l)
{
    Rek1Side out;
    const int places = l == Rek1Layout::Current ? 2 : 0;
    // Conversion comes before rounding, and the rounded value is the one that is both printed and
    // summed. Two lines of 10.004 print as 10.00 each and total 20.00, where rounding the sum
    // would give 20.01 and not match the column above it.
    const auto shown = [&](const Decimal &d) {
        const Decimal v = l == Rek1Layout::Current ? printedAmount(d, run.LETO, run.MESEC) : d;
        return v.roundPlaces(places);
    };
    // Takes the keys from base + 1 to base + 6 in ascending order, so base 500 gives 501 to 506
    // and base 600 gives 601 to 606. The upper bound has to let 606 in for management returns;
    // numbers outside the range are left out of the total too.
    for (auto it = filed.lower_bound(base + 1); it != filed.end() && it->first < base + 7; ++it) {
        Rek1Contribution line;
        line.number = it->first;
        line.name = it->second.first.NAZIV;
        line.rate = it->second.first.PROCENT;
        line.account = it->second.first.TRANSRACUN;
        line.calculated = shown(it->second.calculated);
        line.payable = shown(it->second.paid);
        out.calculated = out.calculated + line.calculated;
        out.payable = out.payable + line.payable;
        out.lines.push_back(line);
    }
    return out;
}

} // namespace

// There are three outcomes: nothing when no run matches, a form with a refusal and empty sides, or
// a complete form. Callers must look at refusal before using the sides. If several rows share the
// year and month, the first one the cursor gives is used.
std::optional<Rek1Return> readRek1(mz::Store &store, int year, int month, qint16 company, Rek1Layout layout)
{
    Rek1Return f;
    f.pla.clear();
    mz::Cursor c = store.read(PLACA::KEY_LETOMESEC, mz::Where().eq("LETO", year).eq("MESEC", month));
    if (!c.next(f.pla))
        return std::nullopt;
    f.officerCode = data::readCompany(store, company).SIFRAUSLUZBENCAREK1;
    if (layout == Rek1Layout::Current) {
        // The converted amounts overwrite the copy in f.pla, so drawing code must not convert them
        // again.
        for (Amount a : kCurrentAmounts)
            f.pla.*a = printedAmount(f.pla.*a, year, month);
        // The net payment belongs to the header and is not in kCurrentAmounts, so it needs its own
        // conversion.
        f.pla.REK1_015 = printedAmount(f.pla.REK1_015, year, month);
    }
    const efiling::Rek1Lines lines(store);
    // The check comes before the sides are built, so a refused run never carries part of its
    // contributions. The same Rek1Lines object serves the check and the filing rule, which keeps
    // both on one set of form lines.
    f.refusal = efiling::untakenContributionsReason(store, f.pla, lines);
    if (!f.refusal.isEmpty())
        return f;
    auto filed = efiling::rek1FiledLines(store, f.pla, lines);
    // A management return files its one employer's contribution, 606, from its header.
    if (f.pla.TIP == kManagement)
        filed[606] = efiling::managementContribution(f.pla, lines);
    f.employee = printedSide(filed, f.pla, 500, layout);
    f.employer = printedSide(filed, f.pla, 600, layout);
    return f;
}

// Both rek1Refusal and R_Rek_1::layout build their message here, so a check beforehand and a print
// attempt word it alike. The two bars leave an empty line between the heading and the reason.
QString rek1RefusalText(const QString &reason)
{
    return QStringLiteral("Obrazec REK-1 ni izpisan:||%1").arg(reason);
}

// Asks the same question as readRek1 without building a form. An empty answer also covers a run
// that doesn't exist, so it can't be used to find out whether there is something to print.
QString rek1Refusal(mz::Store &store, int year, int month)
{
    PLACA run;
    run.clear();
    mz::Cursor c = store.read(PLACA::KEY_LETOMESEC, mz::Where().eq("LETO", year).eq("MESEC", month));
    if (!c.next(run))
        return {};
    const QString reason = efiling::untakenContributionsReason(store, run, efiling::Rek1Lines(store));
    return reason.isEmpty() ? QString() : rek1RefusalText(reason);
}

// Sends the bands in the order they stand on paper. No page break is asked for: the first band
// takes 254 of the 260 mm, so the 16 mm band after it no longer fits and begins the second page.
// With at most six lines a side, that page needs 153 + 12 x 4 = 201 mm, which leaves 59 for later
// growth.
void printRek1(BandWriter &w, const Rek1Return &f, Rek1Layout l)
{
    if (!f.refusal.isEmpty())
        return;
    const int places = l == Rek1Layout::Current ? 2 : 0;
    // The drawing functions hold references to the form and to locals of this function, so they
    // must not be kept and called after it returns.
    print(w, 254, [&](Band &b) { l == Rek1Layout::Current ? currentFirstPage(b, f) : oldFirstPage(b, f); });
    print(w, 16, [&](Band &b) {
        heading(b, 1, QStringLiteral("V. PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV"));
        columnHeadings(b, 10);
    });
    for (const Rek1Contribution &c : f.employee.lines)
        print(w, kLine, [&](Band &b) { contributionLine(b, c, places); });
    // One band holds the employees' total and the opening of section VI, so the total and the next
    // heading stay together. The column rule falls at 17.5, just above the first employer line.
    print(w, 18, [&](Band &b) {
        totalLine(b, 0.5, QStringLiteral("507  SKUPAJ"), f.employee, places);
        heading(b, 8, QStringLiteral("VI. OBRAČUN PRISPEVKOV DELODAJALCEV ZA SOCIALNO VARNOST"));
        columnHeadings(b, 13.5);
    });
    for (const Rek1Contribution &c : f.employer.lines)
        print(w, kLine, [&](Band &b) { contributionLine(b, c, places); });
    print(w, 10, [&](Band &b) { totalLine(b, 0.5, QStringLiteral("607  SKUPAJ"), f.employer, places); });
    print(w, 73, [&](Band &b) { sectionsSevenAndEight(b, f, l); });
    print(w, 36, [&](Band &b) { declaration(b); });
}

// The two layouts have different report names but the same title and margins. A change to the
// margins affects kWidth and the page arithmetic in printRek1.
mz::report::ReportInfo rek1Info(Rek1Layout l)
{
    // The print area is 260 mm high: the body ends 27 mm above the page's foot.
    const mz::report::Margins margins{10, 10, 10, 27};
    if (l == Rek1Layout::Current)
        return {QStringLiteral("R_Rek_1"), QStringLiteral("REK - 1"), QStringLiteral("REK - 1"),
                mz::report::PageSetup::a4(), margins};
    return {QStringLiteral("R_Rek_1_2006"), QStringLiteral("REK - 1"), QStringLiteral("REK 1"),
            mz::report::PageSetup::a4(), margins};
}

R_Rek_1::R_Rek_1(QString databasePath, int year, int month, qint16 company, Rek1Layout layout)
    : info_(rek1Info(layout)), path_(std::move(databasePath)), year_(year), month_(month), company_(company),
      layout_(layout)
{
    // The file name is made from the title, so info_ has to be filled by rek1Info first, as the
    // initializer list does.
    info_.fileName = mz::report::periodFileName(info_.title, year, month);
}

// After the call, error() tells of a store failure and refusal() of contributions the form can't
// take. If both are empty and there are no pages, the run doesn't exist or the job was cancelled.
// Exceptions other than StoreError go on to the caller.
void R_Rek_1::layout(BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
    try {
        mz::Store store(path_);
        control.progress(0, 1);
        const std::optional<Rek1Return> form = readRek1(store, year_, month_, company_, layout_);
        // Cancelling is checked once, after the reading and before the first band, so a job
        // cancelled by then leaves no partial form. Once printRek1 has started, it runs to its
        // end.
        if (!form || control.cancelled())
            return;
        // printRek1 would also print nothing for a refused form, but the message has to be kept
        // here for the caller to show.
        if (!form->refusal.isEmpty()) {
            refusal_ = rek1RefusalText(form->refusal);
            return;
        }
        printRek1(writer, *form, layout_);
        control.progress(1, 1);
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace taxreturns::print
