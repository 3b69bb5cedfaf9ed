/*
 * Prints a month's tax on paid-out wages as a form with one row per bracket. readPayrollTax
 * collects the bracket records, their totals and the company's details into a PayrollTaxReturn,
 * and printPayrollTax lays that out without touching the store. The report class R_Davek_Na_Vudar
 * joins the two: it keeps the database path and period, opens a store of its own when laid out,
 * and holds a store error as text.
 */
#include "taxreturns/print/payrolltax.h"

#include "data/company.h"
#include "platform/core/text.h"
#include "platform/report/bandwriter.h"
#include "platform/store/store.h"
#include "taxreturns/print/returnprint.h"

namespace taxreturns::print {

using mz::Decimal;
using mz::report::Band;
using mz::report::BandWriter;
using mz::report::FontSpec;

namespace {

// Height of a text line and also of a bracket row, so changing it moves the rows closer together
// or further apart.
constexpr double kLine = 4.5;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

FontSpec font(double size = 9, bool bold = false) { return returnFont(size, bold); }

QString amount(const Decimal &d) { return d.toDisplay(2); }
QString amountOrBlank(const Decimal &d) { return d.toDisplay(2, true); }

// Column starts and widths of the bracket lines.
struct Col {
    double x, w;
};
// Headings, bracket rows and totals all use these columns, which keeps them in line. Text is set
// against the right edge, start plus width: kFrom ends at 22 + 23 = 45, two units before kTo
// starts at 47.
const Col kBracket{8, 12}, kFrom{22, 23}, kTo{47, 25}, kCount{74, 17}, kBase{93, 23}, kRate{118, 17},
    kTax{145, 25};

void right(Band &b, Col c, double y, const QString &t, const FontSpec &f = font())
{
    b.text(c.x, y, c.w, kLine, t, f, kRight);
}

// Everything here must stay within the height of 60 that printPayrollTax gives the header; the
// lowest rule is at 54, which leaves 6 before the first row.
void pageHeader(Band &b, const PayrollTaxReturn &r)
{
    const FontSpec bold = font(9, true);
    // The step from 6 to 16 leaves room at 11 for the post code and name, which have no label and
    // are placed separately.
    const struct { double y; const char *label; QString value; } lines[] = {
        {1, "Naziv davčenga zavezanca:", r.company}, {6, "Naslov davčnega zavezanca:", r.street},
        {16, "Davčna številka:", r.taxNumber},       {21, "Šifra dejavnosti:", r.activity},
    };
    for (const auto &l : lines) {
        b.text(3, l.y, 43, kLine, QString::fromUtf8(l.label), font());
        b.text(46, l.y, 140, kLine, l.value, bold);
    }
    b.text(46, 11, 14, kLine, r.postCode, bold);
    b.text(61, 11, 125, kLine, r.postName, bold);
    b.text(51, 30, 139, 7, QStringLiteral("OBRAČUN DAVKA NA IZPLAČANE PLAČE"), font(12, true));
    b.text(3, 40, 20, kLine, QStringLiteral("ZA MESEC:"), font());
    b.text(23, 40, 40, kLine, r.monthName, bold);
    b.text(120, 40, 12, kLine, QStringLiteral("LETO:"), font());
    b.text(132, 40, 20, kLine, QString::number(r.year), bold);
    b.line(0, 48, 190, 48);
    const FontSpec head = font(9, true);
    right(b, kFrom, 49, QStringLiteral("Od zneska"), head);
    right(b, kTo, 49, QStringLiteral("Do zneska"), head);
    right(b, kCount, 49, QStringLiteral("Število"), head);
    right(b, kBase, 49, QStringLiteral("Znesek BOD"), head);
    right(b, kRate, 49, QStringLiteral("%"), head);
    right(b, kTax, 49, QStringLiteral("Znesek davka"), head);
    b.line(0, 54, 190, 54);
}

} // namespace

// Months count from 1, so 3 reads names[2], "Marec"; a number outside 1 to 12 gives an empty
// string instead of reading past the table.
QString monthName(int month)
{
    static const char *const names[] = {"Januar", "Februar", "Marec",     "April",   "Maj",      "Junij",
                                        "Julij",  "Avgust",  "September", "Oktober", "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

// Returns nothing when the month has no bracket record, which is how the caller knows there is no
// form to print. Month and year select the records and are also passed to printedAmount with every
// sum of money; the count and the rate are taken as stored.
std::optional<PayrollTaxReturn> readPayrollTax(mz::Store &store, int year, int month, qint16 company)
{
    PayrollTaxReturn r;
    r.year = year;
    r.month = month;
    r.monthName = monthName(month);
    PLACAZBIR plz;
    for (mz::Cursor c = store.read(PLACAZBIR::KEY_LETOMESECKODASIFRA,
                                   mz::Where().eq("LETO", year).eq("MESEC", month).eq("KODA", QStringLiteral("197")));
         c.next(plz);) {
        PayrollTaxLine l;
        l.bracket = plz.SIFRA;
        l.from = printedAmount(plz.ZACETNAPLACA, year, month);
        l.to = printedAmount(plz.KONCNAPLACA, year, month);
        l.count = plz.KOLICINA;
        l.base = printedAmount(plz.OSNOVA, year, month);
        l.rate = plz.STOPNJA;
        l.tax = printedAmount(plz.ZNESEK, year, month);
        // The totals add the amounts that printedAmount returned, not the stored ones, so they are
        // the sums of what the rows hold.
        r.count = r.count + l.count;
        r.base = r.base + l.base;
        r.tax = r.tax + l.tax;
        r.lines.push_back(l);
    }
    // Decided before the company is read, so an empty month costs no further look-ups.
    if (r.lines.empty())
        return std::nullopt;
    const PODJETJE cfg = data::readCompany(store, company);
    r.company = mz::rightTrimmed(cfg.NAZIV);
    r.street = mz::rightTrimmed(cfg.NASLOVULICA);
    r.postCode = mz::rightTrimmed(cfg.SIFRAPOSTA);
    r.taxNumber = mz::rightTrimmed(cfg.DAVCNASTEVILKA);
    r.activity = mz::rightTrimmed(cfg.SIFRADEJAVNOSTI);
    POSTA pos;
    pos.clear();
    pos.SIFRA = cfg.SIFRAPOSTA;
    // A blank post code is not looked up, and an unknown one leaves the name empty; the form is
    // printed either way. A found name is cut to 40 characters.
    if (!r.postCode.isEmpty() && store.fetch(POSTA::KSIFRA, pos))
        r.postName = mz::rightTrimmed(pos.NAZIV).left(40);
    return r;
}

// Sets the page header first, then prints the rows in the order they were read, and last the
// closing band.
void printPayrollTax(BandWriter &w, const PayrollTaxReturn &r)
{
    // The header's function holds its own copy of the form, so it does not depend on the caller's
    // object when it is called for a page. The rows and the closing band only refer to r, which
    // must live until they are drawn.
    w.setPageHeader({60, [r](Band &b) { pageHeader(b, r); }});
    for (const PayrollTaxLine &l : r.lines)
        w.print({kLine, [&l](Band &b) {
                     right(b, kBracket, 0, QString::number(l.bracket));
                     right(b, kFrom, 0, amount(l.from));
                     right(b, kTo, 0, amount(l.to));
                     right(b, kCount, 0, l.count.toDisplay(2));
                     right(b, kBase, 0, amount(l.base));
                     right(b, kRate, 0, l.rate.toDisplay(2) + QLatin1Char('%'));
                     right(b, kTax, 0, amount(l.tax));
                 }});
    // Totals and signature line form one band of height 30, with the totals at 2 and the
    // signatures at 20. The bracket limits and the rate have no total, so their columns stay
    // empty.
    w.print({30, [&r](Band &b) {
                 b.line(0, 1, 190, 1);
                 const FontSpec bold = font(9, true);
                 b.text(3, 2, 50, kLine, QStringLiteral("S K U P A J :"), bold);
                 right(b, kCount, 2, r.count.toDisplay(2), bold);
                 right(b, kBase, 2, amountOrBlank(r.base), bold);
                 right(b, kTax, 2, amountOrBlank(r.tax), bold);
                 b.text(3, 20, 40, kLine, QStringLiteral("Datum :"), font());
                 b.text(80, 20, 40, kLine, QStringLiteral("Žig :"), font());
                 b.text(140, 20, 48, kLine, QStringLiteral("Odgovorna oseba:"), font());
             }});
}

mz::report::ReportInfo payrollTaxInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_Davek_Na_Vudar"), QStringLiteral("Davek na izplačane plače"),
                                QStringLiteral("Davek na plače"));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

R_Davek_Na_Vudar::R_Davek_Na_Vudar(QString databasePath, int year, int month, qint16 company)
    : info_(payrollTaxInfo()), path_(std::move(databasePath)), year_(year), month_(month), company_(company)
{
    // Set in the body because it is built from the title that info_ already holds, together with
    // the period.
    info_.fileName = mz::report::periodFileName(info_.title, year, month);
}

// The store is opened here from the path and closed when the try block ends, so the report shares
// no connection with its creator. A StoreError ends up in error_ instead of leaving the method;
// other exceptions pass through.
void R_Davek_Na_Vudar::layout(BandWriter &writer, mz::report::RunControl &control)
{
    writer.setTitle(info_.title);
    try {
        mz::Store store(path_);
        control.progress(0, 1);
        const std::optional<PayrollTaxReturn> form = readPayrollTax(store, year_, month_, company_);
        // Cancelling is looked at once, between reading and printing. On either condition nothing
        // but the title has been given to the writer, and the final progress step is not reported.
        if (!form || control.cancelled())
            return;
        printPayrollTax(writer, *form);
        control.progress(1, 1);
    } catch (const mz::StoreError &e) {
        error_ = QString::fromStdString(e.what());
    }
}

} // namespace taxreturns::print
