/*
 * Reads one stored return together with its payer's data and draws it as a form at fixed
 * positions. R_Rek_2::layout opens the store, readRek2 fills a Rek2Return from it, and printRek2
 * passes that to the writer as separate bands: the form, the signatures and, given a base, the
 * special tax. Positions start again at 0 in each band, and what a helper draws has to stay inside
 * the height printRek2 gives its band. Amounts are printed as read; nothing is summed or
 * recalculated.
 */
#include "taxreturns/print/rek2.h"

#include "data/company.h"
#include "platform/core/text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/textfit.h"
#include "platform/store/store.h"
#include "taxreturns/print/returnprint.h"

namespace taxreturns::print {

using mz::Decimal;
using mz::report::Band;
using mz::report::BandWriter;

namespace {

using Amount = decltype(REK2::REK2_101) REK2::*;

// Height of one row of text. Rows such as 94, 98 and 102 in incomeLines are exactly this far
// apart, so a larger value would make their boxes overlap.
constexpr double kLine = 4.0;
// A4's 210 mm less the margin of 10 on either side set in rek2Info; change the two together.
constexpr double kWidth = 190.0;
// The form's columns, from the left margin: payment texts, rates, amounts (and counts).
constexpr double kPaymentX = 76, kPaymentW = 68;
// The columns must not run into each other: payment texts end at 76 + 68 = 144, rates at 145 + 19
// = 164, and amounts run from 166 to 189, inside kWidth.
constexpr double kRateX = 145, kRateW = 19;
constexpr double kAmountX = 166, kAmountW = 23;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QString amount(const Decimal &d) { return d.toDisplay(2); }
QString rate(const Decimal &d) { return d.toDisplay(2) + QLatin1Char('%'); }
QString trimmed(const QString &s) { return mz::rightTrimmed(s); }

void text(Band &b, double x, double y, double w, const QString &t, bool bold = false)
{
    b.text(x, y, w, kLine, t, returnFont(8, bold));
}
void right(Band &b, double x, double y, double w, const QString &t, bool bold = false)
{
    b.text(x, y, w, kLine, t, returnFont(8, bold), kRight);
}
void amountAt(Band &b, double y, const Decimal &d) { right(b, kAmountX, y, kAmountW, amount(d)); }
void rateAt(Band &b, double y, const Decimal &d) { right(b, kRateX, y, kRateW, rate(d)); }
// An account and reference of up to 50 characters, whole: set smaller rather than cut.
void paymentAt(Band &b, double y, const QString &t)
{
    mz::report::wholeText(b, kPaymentX, y, kPaymentW, kLine, trimmed(t), returnFont(8));
}
void amountHeading(Band &b, double y) { right(b, kAmountX, y, kAmountW, QStringLiteral("Znesek"), true); }

// A label at the left margin ending before the rate column.
void label(Band &b, double y, const QString &t, double right = kRateX - 1) { fittedLabel(b, 1, y, t, right); }

// A count or an amount at the right half of the data block, its label before it.
void rightItem(Band &b, double y, const QString &labelText, const QString &value)
{
    // The label has the room from 113 to 166, where the value's box begins; beyond about 36
    // characters fittedLabel sets it smaller.
    fittedLabel(b, 113, y, labelText, kAmountX);
    right(b, kAmountX, y, kAmountW, value);
}

// Fills the band down to y 83, where incomeLines goes on with its rule. A row added here needs the
// positions in incomeLines and taxLines moved as well.
void header(Band &b, const Rek2Return &f)
{
    const REK2 &r = f.ret;
    right(b, 140, 0, 49, QStringLiteral("Obrazec REK- 2"), true);
    b.text(1, 3, 188, kLine,
           QStringLiteral("Obračun davčnih odtegljajev od dohodkov po ZDoh-2, ki niso dohodki iz delovnega razmerja"),
           returnFont(9, true));
    b.line(0, 7, kWidth, 7);

    sectionHeading(b, 8, QStringLiteral("  PODATKI O IZPLAČEVALCU"), 139);
    b.text(140, 9, 23, kLine, QStringLiteral("šifra uslužbenca "), returnFont(7));
    b.text(140, 13, 23, kLine, QStringLiteral("davčne uprave"), returnFont(7));
    b.box(163, 9, 26, 10);
    b.text(165, 12, 23, kLine, trimmed(f.officerCode), returnFont(9, true));
    // Labels end at 49 and values at 139, clear of the officer code block that starts at 140.
    const struct { double y; const char *text; QString value; } payer[] = {
        {14, "001 Firma:", f.companyName},
        {18, "002 Naslov:", f.address},
        {22, "003 Davčna številka:", f.taxNumber},
    };
    for (const auto &p : payer) {
        fittedLabel(b, 1, p.y, QString::fromUtf8(p.text), 49);
        text(b, 50, p.y, 89, trimmed(p.value));
    }

    sectionHeading(b, 31, QStringLiteral("  PODATKI O POOBLAŠČENCU  "));
    for (const auto &[y, t] : {std::pair{37.0, "004 Firma oziroma ime in priimek:"}, std::pair{41.0, "005 Naslov:"},
                               std::pair{45.0, "006 Davčna številka:"}})
        fittedLabel(b, 1, y, QString::fromUtf8(t), 49);

    sectionHeading(b, 51, QStringLiteral("  PODATKI O IZPLAČANEM DOHODKU  "));
    fittedLabel(b, 1, 56, QStringLiteral("010 Vrsta dohodka:"), 33);
    // The income type is up to 200 characters: it takes a smaller type, never a cut.
    const QString type = trimmed(r.REK2_010);
    // Up to 54 characters keep 8 pt. Beyond that the size falls in proportion, 72 characters
    // giving 8 * 54 / 72 = 6 pt, with 5 pt as the floor.
    b.text(34, 56, 78, kLine, type, returnFont(type.size() > 54 ? std::max(5.0, 8.0 * 54 / type.size()) : 8));
    rightItem(b, 56, QStringLiteral("013 Število oseb - rezidentov:"), QString::number(r.REK2_013));
    rightItem(b, 60, QStringLiteral("014 Število oseb - nerezidentov:"), QString::number(r.REK2_014));
    rightItem(b, 65, QStringLiteral("015a Število zavarovancev ZZ:"), QString::number(r.REK2_015A));
    fittedLabel(b, 1, 70, QStringLiteral("011 Izplačilo:"), 33);
    text(b, 34, 70, 78, trimmed(r.REK2_011));
    rightItem(b, 70, QStringLiteral("015b Število zavarovancev PIZ:"), QString::number(r.REK2_015B));
    fittedLabel(b, 1, 74, QStringLiteral("012 Datum izplačila:"), 33);
    text(b, 34, 74, 78, r.REK2_012.isValid() ? r.REK2_012.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    rightItem(b, 74, QStringLiteral("016 Neto izplačilo:"), amount(r.REK2_016));
    b.text(152, 79, 37, kLine, QStringLiteral("zneski v EUR z centi"), returnFont(7), kRight);
}

void incomeLines(Band &b, const REK2 &r)
{
    b.line(0, 83, kWidth, 83);
    sectionHeading(b, 84, QStringLiteral("  I. DOHODKI, OD KATERIH SE IZRAČUNAVA, ODTEGNE IN PLAČA DAVČNI ODTEGLJAJ ALI  "),
                   kWidth, 8);
    text(b, 1, 88, 160, QStringLiteral("  PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV  "), true);
    amountHeading(b, 88);
    // Each row ties a position and a label to a member pointer, so one loop prints the whole
    // block. Amount is built from the type of REK2_101; a field of another type would not compile
    // here.
    static const struct { double y; const char *text; Amount field; } lines[] = {
        {94, "101 Dohodek", &REK2::REK2_101},
        {98, "102 Dohodek, izplačan zavezancem z upoštevanjem posebne olajšave za samozap. v kulturi in novinarstvu",
         &REK2::REK2_102},
        {102, "103 Dohodek, izplačan nerezidentom", &REK2::REK2_103},
        {106, "104 Dohodek, od katerega se ne odtegne davčni odtegljaj", &REK2::REK2_104},
        {110, "105 Bonitete", &REK2::REK2_105},
        {114, "106 Normirani stroški / odhodki", &REK2::REK2_106},
        {118, "107 Davčna osnova", &REK2::REK2_107},
        {122, "108 Davčna osnova - nerezidenti, ki uveljavljajo ugodnosti iz mednarodnih pogodb", &REK2::REK2_108},
        {126, "109 Davčna osnova - rezidenti, ki uveljavljajo oprostitev plačila davčnega odtegljaja po mednarodni "
              "pogodbi",
         &REK2::REK2_109},
        {131, "110 Davčna osnova - zavezanci, ki uveljavljajo izračun akontacije dohodnine po znižani stopnji ali po "
              "lestvici",
         &REK2::REK2_110},
    };
    for (const auto &l : lines) {
        label(b, l.y, QString::fromUtf8(l.text));
        amountAt(b, l.y, r.*l.field);
    }
    rateAt(b, 114, r.REK2_106_STOPNJA);
}

// Written out call by call, since the lines differ in what they carry: 202 has no rate, 205 has a
// payment text but no rate, 221 has both. The closing rule at 183 must stay within the band's 186.
void taxLines(Band &b, const REK2 &r)
{
    b.line(0, 135, kWidth, 135);
    sectionHeading(b, 136, QStringLiteral("  II. DAVČNI ODTEGLJAJ  "));
    amountHeading(b, 136);
    label(b, 142, QStringLiteral("201  - po splošni stopnji"));
    rateAt(b, 142, r.REK2_201_STOPNJA);
    amountAt(b, 142, r.REK2_201);
    label(b, 146, QStringLiteral("202  - odbitek davka plačanega v tujini"));
    amountAt(b, 146, r.REK2_202);
    label(b, 150, QStringLiteral("203  - po znižani stopnji, po lestvici"));
    rateAt(b, 150, r.REK2_203_STOPNJA);
    amountAt(b, 150, r.REK2_203);
    label(b, 154, QStringLiteral("204  - po nižji stopnji ( 260. člen ZDavP-2 )"));
    rateAt(b, 154, r.REK2_204_STOPNJA);
    amountAt(b, 154, r.REK2_204);
    // A row with a payment text needs its label to end at 75, before kPaymentX, instead of the
    // usual 144.
    label(b, 158, QStringLiteral("205  ZA PLAČILO:"), kPaymentX - 1);
    paymentAt(b, 158, r.REK2_205R);
    amountAt(b, 158, r.REK2_205);
    b.line(0, 164, kWidth, 164);

    sectionHeading(b, 165, QStringLiteral("  III. PRISPEVKI ZA SOCIALNO VARNOST DELOJEMALCEV  "));
    label(b, 172, QStringLiteral("221  Pokojninsko in invalidsko zavarovanje"), kPaymentX - 1);
    paymentAt(b, 172, r.REK2_221R);
    rateAt(b, 172, r.REK2_221_STOPNJA);
    amountAt(b, 172, r.REK2_221);
    label(b, 176, QStringLiteral("222  Zdravstveno zavarovanje"), kPaymentX - 1);
    paymentAt(b, 176, r.REK2_222R);
    // Contract work pays the health contribution as a sum per person, not a rate.
    const Decimal health = r.REK2_222_STOPNJA;
    // Zero leaves the place empty, whereas rateAt would print it like any other value.
    right(b, kRateX, 176, kRateW, health.isZero() ? QString() : amount(health) + QStringLiteral("€"));
    amountAt(b, 176, r.REK2_222);
    b.line(0, 183, kWidth, 183);
}

void signatures(Band &b)
{
    b.line(1, 12, 111, 12);
    text(b, 1, 13, 110, QStringLiteral("Ime in priimek ter tel. št. osebe, odgovorne za sestavo obrazca"));
    b.line(1, 30, 51, 30);
    // The caption of this rule is wider than the rule itself, so its box is centred on the same
    // point: 136 to 186 and 126 to 196 both have their middle at 161.
    b.line(136, 30, 186, 30);
    b.text(1, 31, 50, kLine, QStringLiteral("Kraj, datum"), returnFont(), Qt::AlignHCenter | Qt::AlignVCenter);
    b.text(126, 31, 70, kLine, QStringLiteral("Žig in podpis odgovorne osebe"), returnFont(),
           Qt::AlignHCenter | Qt::AlignVCenter);
}

void specialTax(Band &b, const REK2 &r)
{
    sectionHeading(b, 2, QStringLiteral("  OBRAČUN POSEBNEGA DAVKA NA DOLOČENE PREJEMKE  "));
    // Three columns of 40 in a box 2 * 4 + 1 = 9 high, ending at y 17 inside the band of 20. The
    // extra 1 keeps both rows off the lines: headings lie at 8.25 to 12.25, the rule at 12.5,
    // values at 12.75 to 16.75.
    constexpr double w = 120, col = w / 3, top = 8;
    b.box(0, top, w, 2 * kLine + 1);
    b.line(0, top + kLine + 0.5, w, top + kLine + 0.5);
    b.line(col, top, col, top + 2 * kLine + 1);
    b.line(2 * col, top, 2 * col, top + 2 * kLine + 1);
    const QString headings[] = {QStringLiteral("Osnova"), QStringLiteral("Stopnja davka"),
                                QStringLiteral("Znesek davka za plačilo")};
    const QString values[] = {amount(r.REK2_POSEBNIDAVEKOSNOVA), rate(r.REK2_POSEBNIDAVEKSTOPNJA),
                              amount(r.REK2_POSEBNIDAVEK)};
    for (int i = 0; i < 3; ++i)
        b.text(i * col + 1, top + 0.25, col - 2, kLine, headings[i], returnFont(8, true),
               Qt::AlignHCenter | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i)
        right(b, i * col + 1, top + kLine + 0.75, col - 3, values[i]);
}

} // namespace

std::optional<Rek2Return> readRek2(mz::Store &store, qint32 number, qint16 company)
{
    Rek2Return f;
    f.ret.clear();
    // KEY_ID sets the order: should several rows carry the number, the first in that order is
    // taken.
    if (!store.fetchFirst(f.ret, mz::Where().eq("ID_REK2", number), &REK2::KEY_ID.def()))
        return std::nullopt;
    PODJETJE cfg;
    // Without a company record the payer's texts stay empty and the return is still handed back.
    if (data::readCompany(store, company, cfg)) {
        POSTA post;
        post.clear();
        post.SIFRA = cfg.SIFRAPOSTA;
        store.fetch(POSTA::KSIFRA, post);
        // In the address built next, a code "1000" is padded with four blanks and followed by one
        // more before the post office name. The outer trim drops the blanks left at the end when
        // that name is empty.
        f.companyName = trimmed(cfg.NAZIV);
        // The post-office code as the form has always printed it: eight places.
        f.address = trimmed(trimmed(cfg.NASLOVULICA) + QStringLiteral(", ") + cfg.SIFRAPOSTA.leftJustified(8)
                            + QLatin1Char(' ') + trimmed(post.NAZIV));
        f.taxNumber = trimmed(cfg.DAVCNASTEVILKA);
        f.officerCode = trimmed(cfg.SIFRAUSLUZBENCAREK1);
    }
    return f;
}

// The heights 186, 38 and 20 add up to 244, which fits the 277 that A4 leaves between the margins,
// so the return stays on one page. The callbacks hold f by reference, so it must live until the
// writer has run them.
void printRek2(BandWriter &w, const Rek2Return &f)
{
    w.print({186, [&](Band &b) {
                 header(b, f);
                 incomeLines(b, f.ret);
                 taxLines(b, f.ret);
             }});
    w.print({38, [](Band &b) { signatures(b); }});
    // The base alone decides; at 0 the block is dropped whatever rate and amount are stored.
    if (!Decimal(f.ret.REK2_POSEBNIDAVEKOSNOVA).isZero())
        w.print({20, [&](Band &b) { specialTax(b, f.ret); }});
}

mz::report::ReportInfo rek2Info()
{
    return {QStringLiteral("R_Rek_2"), QStringLiteral("REK - 2"), QStringLiteral("REK 2"), mz::report::PageSetup::a4(),
            mz::report::Margins{10, 10, 10, 10}};
}

// Keeps just the path and the keys; the database is not opened until layout() runs.
R_Rek_2::R_Rek_2(QString databasePath, qint32 number, qint16 company)
    : info_(rek2Info()), path_(std::move(databasePath)), number_(number), company_(company)
{
}

// An unknown number and a cancelled run both leave before a band is printed, and neither sets
// error_. A StoreError is kept there as text; exceptions of other types pass through to the
// caller.
void R_Rek_2::layout(BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
    try {
        mz::Store store(path_);
        control.progress(0, 1);
        const std::optional<Rek2Return> form = readRek2(store, number_, company_);
        if (!form || control.cancelled())
            return;
        printRek2(writer, *form);
        control.progress(1, 1);
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace taxreturns::print
