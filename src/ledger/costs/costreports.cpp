/*
 * Builds the printed list of pay slips for one cost code and looks up the names it is headed with.
 * costSlipReport only sets up bands, totals and a record source. The source runs later with an
 * open store: it fills the shared Names, then hands out slips one by one from a CostSlipReader.
 * The bands hold the same Names and pointers to the report's totals, so they print values that did
 * not exist when they were laid out.
 */
#include "ledger/costs/costreports.h"

#include "data/company.h"

namespace ledger::costs {

using namespace data::listing;
using mz::report::Band;

QString companyName(mz::Store &store, qint16 company)
{
    PODJETJE cfg;
    return data::readCompany(store, company, cfg) ? QString(cfg.NAZIV).trimmed() : QString();
}

QString costCodeName(mz::Store &store, CostDimension d, qint32 code)
{
    if (d == CostDimension::Carrier) {
        // The key field is a quint16, so a code outside its range would wrap and name another
        // carrier: 65537 would become 1. Such a code has no row and gets a blank name.
        if (code < 0 || code > 65535)
            return {};
        STROSKOVNINOSILEC stn;
        stn.SIFRANOSILEC = quint16(code);
        return store.fetch(STROSKOVNINOSILEC::KEY_SIFRA, stn) ? QString(stn.NAZIV).trimmed() : QString();
    }
    // The key of a cost place is signed, so its range differs from the carrier's: 40000 would wrap
    // to -25536.
    if (code < -32768 || code > 32767)
        return {};
    STROSKOVNOMESTO stm;
    stm.SIFRAMESTA = qint16(code);
    return store.fetch(STROSKOVNOMESTO::KEY_SIFRA, stm) ? QString(stm.NAZIV).trimmed() : QString();
}

namespace {

// Landscape A4: the page header 35 mm from 10 mm, the detail lines in 260 mm from
// 45 mm down to 188 mm, the page footer under them inside the printable area.
mz::report::ReportInfo pageInfo(CostDimension d)
{
    const bool carrier = d == CostDimension::Carrier;
    // In millimetres: 10 + 260 + 27 make the 297 of the landscape width. Of the 210 in height, 24
    // go to the margins, 35 to the page header and 8 to the page footer, which leaves 143 for the
    // detail lines, or 35 lines of 4.
    mz::report::Margins m;
    m.left = 10;
    m.top = 10;
    m.right = 27;
    m.bottom = 14;
    const QString text = carrier ? QStringLiteral("Plače za SN") : QStringLiteral("Plače za SM");
    mz::report::ReportInfo info(carrier ? QStringLiteral("R_VudarSN") : QStringLiteral("R_VudarSM"), text, text,
                                mz::report::PageSetup::a4(mz::report::Orientation::Landscape), m);
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

QString codeText(qint32 code) { return code == 0 ? QString() : QString::number(code); }
QString numberText(int n) { return n == 0 ? QString() : QString::number(n); }

// Read once when the report starts, on its own connection.
struct Names {
    QString company, code;
};

// The eight amounts of a slip, in the order they print: gross, net, the employee's
// and the employer's contributions, then the four allowances.
std::array<mz::Decimal, 8> amounts(const CostSlip &s)
{
    return {s.gross, s.net, s.employeeContributions, s.employerContributions,
            s.allowances.meal, s.allowances.commute, s.allowances.mileage, s.allowances.perDiems};
}

} // namespace

std::unique_ptr<ListingReport> costSlipReport(CostDimension d, const QString &databasePath,
                                              const Selection &selection, qint16 company, const QDateTime &printedAt)
{
    const Selection s = selection;
    // Shared because the header closure is made before the names are read; a plain copy would stay
    // blank.
    auto names = std::make_shared<Names>();
    auto report = std::make_unique<StoreReport<CostSlip>>(
        pageInfo(d), databasePath, [d, s, company, names](mz::Store &store) {
            names->company = companyName(store, company);
            names->code = costCodeName(store, d, s.recipient);
            // The returned source is called long after this closure has ended, so it must own the
            // reader. The reader keeps a reference to the store, which has to outlive the source.
            auto reader = std::make_shared<CostSlipReader>(store, d, s);
            const qint64 n = reader->count();
            return mz::report::RecordSource<CostSlip>{[reader](std::stop_token) { return reader->next(); }, n};
        });
    const bool carrier = d == CostDimension::Carrier;
    // The eight amount columns end at the right of the 260 mm; the cost place's are a
    // little wider.
    const double width = carrier ? 21 : 22;
    // The amounts start at 260 - 8 * 21 = 92 for a carrier and at 260 - 8 * 22 = 84 for a place.
    // Both lie right of the worker's name, which ends at 35 + 43 = 78.
    const double first = 260 - 8 * width;
    std::array<mz::report::Total<mz::Decimal> *, 8> sums{};
    for (int i = 0; i < 8; ++i)
        sums[i] = &report->sum([i](const CostSlip &r) { return amounts(r)[i]; });

    report->pageHeader(35, [=](Band &b, const CostSlip &) {
        b.text(0, 0, 150, 4, names->company.left(50), serif(9));
        // Only the carrier's report repeats the code's name under the company; both print it
        // beside the title.
        if (carrier)
            b.text(0, 4, 150, 4, names->code, serif(9));
        b.text(220, 0, 40, 4, printedAt.date().toString(QStringLiteral("dd.MM.yyyy")), serif(9), kRight);
        b.text(220, 4, 40, 4, printedAt.time().toString(QStringLiteral("hh:mm:ss")), serif(9), kRight);
        b.text(0, 10, 62, 6,
               carrier ? QStringLiteral("Plače za Stroškovni Nosilec:") : QStringLiteral("Plače za Stroškovno Mesto:"),
               sans(11, true));
        b.text(63, 10, 14, 6, codeText(s.recipient), sans(11, true), kRight);
        b.text(80, 10, 100, 6, names->code.left(30), sans(11, true));
        b.text(0, 18, 14, 4, QStringLiteral("Od leta:"), serif(9));
        b.text(14, 18, 10, 4, yearText(s.fromYear), serif(9));
        b.text(28, 18, 17, 4, QStringLiteral("Od meseca:"), serif(9));
        b.text(45, 18, 6, 4, monthText(s.fromMonth), serif(9));
        b.text(56, 18, 14, 4, QStringLiteral("Do leta:"), serif(9));
        b.text(70, 18, 10, 4, yearText(s.toYear), serif(9));
        b.text(84, 18, 17, 4, QStringLiteral("Do meseca:"), serif(9));
        b.text(101, 18, 6, 4, monthText(s.toMonth), serif(9));
        b.line(0, 27, 260, 27);
        b.text(0, 28, 9, 4, QStringLiteral("Leto"), serif(8, true), kRight);
        b.text(10, 28, 6, 4, QStringLiteral("Me"), serif(8, true), kRight);
        b.text(18, 28, 16, 4, QStringLiteral("Šifra"), serif(8, true));
        b.text(35, 28, 43, 4, QStringLiteral("Delavec"), serif(8, true));
        // The captions follow the order of amounts(), with the employee's contributions ("iz")
        // before the employer's ("na"). CostSlip declares these two the other way round.
        static const char *const captions[8] = {"BOD", "Neto", "Prispevki iz", "Prispevki na",
                                                "Malica", "Prevoz", "Kilometrina", "Dnevnice"};
        for (int i = 0; i < 8; ++i)
            b.text(first + i * width, 28, width, 4, QString::fromUtf8(captions[i]), serif(8, true), kRight);
        b.line(0, 33, 260, 33);
    });
    report->detail(4, [=](Band &b, const CostSlip &r) {
        b.text(0, 0, 9, 4, numberText(r.year), serif(8), kRight);
        b.text(10, 0, 6, 4, numberText(r.month), serif(8), kRight);
        b.text(18, 0, 16, 4, workerCodeText(r.worker), serif(8));
        b.text(35, 0, 43, 4, r.name, serif(8));
        const auto a = amounts(r);
        for (int i = 0; i < 8; ++i)
            b.text(first + i * width, 0, width, 4, amountText(a[i]), serif(8), kRight);
    });
    // One totals band after the last slip, with the sums of the whole selection.
    report->group([](const CostSlip &) { return QVariant(); })
        .footer(6, [=](Band &b, const CostSlip &) {
            // The group's key is the same empty value for each slip, so no slip starts a new group
            // and this band waits for the end.
            b.line(0, 0.5, 260, 0.5);
            for (int i = 0; i < 8; ++i)
                b.text(first + i * width, 1, width, 4, amountText(sums[i]->value()), serif(8, true), kRight);
        });
    report->pageFooter(8, [](Band &b, const CostSlip &) {
        b.line(0, 1, 260, 1);
        b.text(220, 2, 40, 4, QStringLiteral("Stran ") + QString::number(b.pageNumber()), serif(8), kRight);
    });
    return report;
}

} // namespace ledger::costs
