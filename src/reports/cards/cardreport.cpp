/*
 * Prints one worker's rows of a card build as a landscape table. cardReport ties the pieces
 * together: its loader opens on the store, looks up the company and worker names and returns the
 * rows that cardRows selects by mark and worker. The names reach the page header through a
 * CardHead shared by both lambdas, so the loader has to run before a header is drawn. Each row
 * then goes to drawRow, which places its cells under the headings by the same column positions.
 */
#include "reports/cards/cardreport.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/text.h"

namespace reports::cards {

using data::listing::amountText;
using data::listing::kRight;
using data::listing::sans;
using data::listing::yearText;
using mz::report::Band;

namespace {

// The left edges of the sixteen columns from the band's edge, and their width.
constexpr double kColumnLeft[16] = {7, 23, 39, 55, 71, 88, 104, 120, 136, 152, 168, 184, 201, 217, 233, 250};
// Neighbouring edges lie 16 or 17 apart, so columns of this width never overlap; the last ends at
// 250 + 16 = 266, inside the rule of 270.
constexpr double kColumnWidth = 16;

struct CardHead {
    QString company;
    QString worker;
};

void drawHead(Band &b, const CardHead &h, const CardReportInput &in)
{
    b.text(0, 0, 150, 5, h.company, sans(10, true));
    b.text(190, 0, 22, 5, in.opened.date().toString(QStringLiteral("dd.MM.yyyy")), sans(8));
    b.text(213, 0, 18, 5, in.opened.time().toString(QStringLiteral("hh:mm:ss")), sans(8));
    b.text(240, 0, 30, 5, QStringLiteral("Stran ") + QString::number(b.pageNumber()), sans(8), kRight);
    b.text(0, 6, 60, 6, QStringLiteral("Karton delavca"), sans(12, true));
    b.text(70, 7, 18, 5, QStringLiteral("Od Leto:"), sans(9));
    b.text(88, 7, 12, 5, yearText(in.span.year), sans(9, true));
    b.text(104, 7, 20, 5, QStringLiteral("Od Mesec:"), sans(9));
    // Padded with zeros to two digits: month 3 prints as "03".
    b.text(124, 7, 8, 5, QStringLiteral("%1").arg(in.span.fromMonth, 2, 10, QLatin1Char('0')), sans(9, true));
    b.text(136, 7, 20, 5, QStringLiteral("Do Mesec:"), sans(9));
    b.text(156, 7, 8, 5, QStringLiteral("%1").arg(in.span.toMonth, 2, 10, QLatin1Char('0')), sans(9, true));
    b.text(0, 13, 150, 5, h.worker, sans(10, true));
    b.line(0, 19, 270, 19);
    b.text(0, 20, 7, 4, QStringLiteral("Koda"), sans(7, true));
    // The loop below indexes this list up to 15, so it must keep at least sixteen entries.
    const QStringList headings = cardColumnHeadings();
    for (int c = 0; c < 16; ++c)
        b.text(kColumnLeft[c], 20, kColumnWidth, 4, headings[c], sans(7, true), kRight);
    b.line(0, 24.5, 270, 24.5);
}

// Column c of the print (0-based) is the row's cell 1 ... 16 in that order.
void drawRow(Band &b, const KARTONDELAVCA &r)
{
    b.text(0, 0, 7, 4, mz::rightTrimmed(r.KODA), sans(7, true));
    const auto f = sans(6.5);
    // Seen as a RecordBuffer, the row gives its cells by field name, so cell("NETO", 16) reads
    // NETO_16, the total. The names are put together at run time; the compiler does not notice a
    // wrong one.
    const mz::RecordBuffer &row = r;
    auto cell = [&row](const char *group, int c) {
        return amountText(row.value(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(c)).value<mz::Decimal>());
    };
    for (int c = 0; c < 16; ++c) {
        b.text(kColumnLeft[c], 0, kColumnWidth, 4, cell("BOD", c + 1), f, kRight);
        b.text(kColumnLeft[c], 4, kColumnWidth, 4, cell("NETO", c + 1), f, kRight);
        b.text(kColumnLeft[c], 8, kColumnWidth, 4, cell("KOLICINA", c + 1), f, kRight);
    }
}

} // namespace

// The order follows the cells: 1 to 12 are the months, 13 to 15 "Ostalo" and 16 the total, so cell
// 13 stands under "Ostalo 1".
QStringList cardColumnHeadings()
{
    return {QStringLiteral("Januar"),   QStringLiteral("Februar"),  QStringLiteral("Marec"),
            QStringLiteral("April"),    QStringLiteral("Maj"),      QStringLiteral("Junij"),
            QStringLiteral("Julij"),    QStringLiteral("Avgust"),   QStringLiteral("September"),
            QStringLiteral("Oktober"),  QStringLiteral("November"), QStringLiteral("December"),
            QStringLiteral("Ostalo 1"), QStringLiteral("Ostalo 2"), QStringLiteral("Ostalo 3"),
            QStringLiteral("Skupaj")};
}

mz::report::ReportInfo cardInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_KartonDelavcev"), QStringLiteral("Karton delavca"),
                                QStringLiteral("Karton delavca"),
                                mz::report::PageSetup::a4(mz::report::Orientation::Landscape));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    info.printJobName = QStringLiteral("Karton delavca");
    info.dialogTitle = QStringLiteral("Izberi tiskalnik");
    return info;
}

std::unique_ptr<data::listing::ListingReport> cardReport(const QString &databasePath, const CardReportInput &in)
{
    // Held by shared pointer because both lambdas outlive this call: the loader fills it, the
    // header reads it.
    auto head = std::make_shared<CardHead>();
    auto report = std::make_unique<data::listing::StoreReport<KARTONDELAVCA>>(
        cardInfo(), databasePath, [in, head](mz::Store &store) {
            head->company = mz::rightTrimmed(data::readCompany(store, in.company).NAZIV);
            DELAVCI worker;
            worker.ID = in.worker;
            // A worker who is not found leaves the name empty; the rows are still printed.
            head->worker = store.fetch(DELAVCI::KEY_SIFRA, worker) ? mz::rightTrimmed(worker.IME) : QString();
            return cardRows(store, in.mark, in.worker);
        });
    report->pageHeader(26, [head, in](Band &b, const KARTONDELAVCA &) { drawHead(b, *head, in); });
    // Three lines of 4 take 12, which leaves 1 free before the next row.
    report->detail(13, [](Band &b, const KARTONDELAVCA &r) { drawRow(b, r); });
    return report;
}

} // namespace reports::cards
