/*
 * Lays out the printed recapitulation of one run for either cost dimension. recapReport hands the
 * report a function that opens the run's rows, registers four running sums, and then sets the page
 * header, the line and the page footer that draw them. The bands are drawn after recapReport has
 * returned, so their functions hold copies or shared pointers, not references to its locals. The
 * order gross, net, employee and employer contributions is shared by captions, lines and totals.
 */
#include "ledger/recap/recapreport.h"

#include "ledger/costs/costreports.h"

#include <array>

namespace ledger::recap {

using namespace data::listing;
using mz::report::Band;

namespace {

// Margins of 10 mm on both sides of an A4 page leave the 190 mm that the bands below use as their
// full width.
mz::report::ReportInfo pageInfo(CostDimension d)
{
    const bool carrier = d == CostDimension::Carrier;
    mz::report::Margins m;
    m.left = 10;
    m.top = 10;
    m.right = 10;
    m.bottom = 10;
    const QString text = carrier ? QStringLiteral("Plače po SN") : QStringLiteral("Plače po SM");
    mz::report::ReportInfo info(carrier ? QStringLiteral("R_Placa_Po_SN") : QStringLiteral("R_Placa_Po_SM"), text,
                                text, mz::report::PageSetup::a4(), m);
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

// Code 0 gathers the slips without a cost code, so its line prints a blank instead of a number.
QString codeText(qint32 code) { return code == 0 ? QString() : QString::number(code); }

// The position in this array ties an amount to its column and its sum; a change of order here
// needs the same change in the header's captions.
std::array<mz::Decimal, 4> amounts(const RecapRow &r)
{
    return {r.gross, r.net, r.employeeContributions, r.employerContributions};
}

// The four amount columns end at the right of the 190 mm.
constexpr double kWidth = 28;
// 190 - 4 * 28 = 78, so the columns start at 78, 106, 134 and 162 mm and the last ends at 190. The
// name in the detail line ends at 13 + 62 = 75 mm, just short of the first.
constexpr double kFirst = 190 - 4 * kWidth;

} // namespace

std::unique_ptr<ListingReport> recapReport(CostDimension d, const QString &databasePath, qint32 run,
                                           const Selection &period, qint16 company, const QDateTime &printedAt)
{
    const bool carrier = d == CostDimension::Carrier;
    const Selection s = period;
    // Filled when the rows are opened and read when a page header is drawn; the shared pointer
    // lets both functions reach the one string after this function has returned.
    auto companyName = std::make_shared<QString>();
    auto report = std::make_unique<StoreReport<RecapRow>>(pageInfo(d), databasePath,
                                                          [d, run, company, companyName](mz::Store &store) {
                                                              *companyName = costs::companyName(store, company);
                                                              return recapRows(store, d, run);
                                                          });
    // Never restarted: each page's footer holds the totals of the lines so far.
    std::array<mz::report::Total<mz::Decimal> *, 4> sums{};
    // The sums belong to the report and are kept here as pointers for the footer. Each function
    // captures its own i by value, because the loop variable is gone when lines are added.
    for (int i = 0; i < 4; ++i)
        sums[i] = &report->sum([i](const RecapRow &r) { return amounts(r)[i]; });

    report->pageHeader(31, [=](Band &b, const RecapRow &) {
        b.text(0, 0, 140, 4, companyName->left(50), serif(9));
        b.text(150, 0, 40, 4, printedAt.date().toString(QStringLiteral("dd.MM.yyyy")), serif(9), kRight);
        b.text(150, 4, 40, 4, printedAt.time().toString(QStringLiteral("hh:mm:ss")), serif(9), kRight);
        b.text(0, 9, 190, 7,
               carrier ? QStringLiteral("Plačilne liste po Stroškovnih nosilcih")
                       : QStringLiteral("Plačilne liste po Stroškovnih Mestih"),
               sans(13, true));
        b.text(0, 18, 15, 4, QStringLiteral("Od Leto:"), serif(9));
        b.text(15, 18, 10, 4, yearText(s.fromYear), serif(9));
        b.text(29, 18, 17, 4, QStringLiteral("Od Mesec:"), serif(9));
        b.text(46, 18, 6, 4, monthText(s.fromMonth), serif(9));
        b.text(57, 18, 15, 4, QStringLiteral("Do Leto:"), serif(9));
        b.text(72, 18, 10, 4, yearText(s.toYear), serif(9));
        b.text(86, 18, 17, 4, QStringLiteral("Do Mesec:"), serif(9));
        b.text(103, 18, 6, 4, monthText(s.toMonth), serif(9));
        b.text(150, 18, 40, 4, QStringLiteral("Stran ") + QString::number(b.pageNumber()), serif(9), kRight);
        b.line(0, 23.5, 190, 23.5);
        b.text(0, 24.5, 10, 4, carrier ? QStringLiteral("SN") : QStringLiteral("SM"), serif(9, true), kRight);
        b.text(13, 24.5, 60, 4, QStringLiteral("Naziv"), serif(9, true));
        static const char *const captions[4] = {"BOD", "Neto", "Prispevki Iz", "Prispevki Na"};
        for (int i = 0; i < 4; ++i)
            b.text(kFirst + i * kWidth, 24.5, kWidth, 4, QString::fromUtf8(captions[i]), serif(9, true), kRight);
        b.line(0, 29.5, 190, 29.5);
    });
    report->detail(4.5, [](Band &b, const RecapRow &r) {
        b.text(0, 0, 10, 4, codeText(r.code), serif(9), kRight);
        b.text(13, 0, 62, 4, r.name.left(30), serif(9));
        const auto a = amounts(r);
        for (int i = 0; i < 4; ++i)
            b.text(kFirst + i * kWidth, 0, kWidth, 4, amountText(a[i]), serif(9), kRight);
    });
    // The array of pointers is copied, and value() is read while the footer is drawn, so it shows
    // the sums as they stand at that page and not those at set-up.
    report->pageFooter(7, [sums](Band &b, const RecapRow &) {
        b.line(0, 1, 190, 1);
        for (int i = 0; i < 4; ++i)
            b.text(kFirst + i * kWidth, 2, kWidth, 4, amountText(sums[i]->value()), serif(9, true), kRight);
    });
    return report;
}

} // namespace ledger::recap
