/*
 * Lays out and feeds the yearly labour-cost listing. labourCostReport() hands the report a
 * callback that, given the store, looks up the company name, counts the year's rows and returns a
 * source yielding one row at a time with its worker's name. drawHead() draws the page header and
 * drawRow() one row's block, both on the same column positions, so a column moved or reordered in
 * one must follow in the other. The company name travels from the callback to the header through a
 * shared Head.
 */
#include "personnel/labourcostreport.h"

#include "data/company.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

namespace personnel {

using data::listing::kRight;
using data::listing::sans;
using mz::Decimal;
using mz::report::Band;

namespace {

// Millimetres; the last column ends exactly here: kInsured 253 + kSideWidth 17 = 270.
constexpr double kWidth = 270;
constexpr double kLine = 3.6;

// A labour-cost row with its worker's name.
struct CostLine {
    STROSKIDELA row;
    QString name;
};

// Filled when the report's source is opened and read by each page header drawn after that.
struct Head {
    QString company;
};

// The columns: the period, the code, the name and account, nine of amounts (columns
// 4 to 12, `amountColumn(4)` ...), the contributions' kinds and the two sides' amounts.
constexpr double kAmountWidth = 15.5;
// Left edge of an amount column: column 4 starts at 76 and column 12 at 76 + 8 * 15.5 = 200,
// ending at 215.5, just before kKinds at 217. A wider kAmountWidth would run into the contribution
// labels.
constexpr double amountColumn(int column) { return 76 + (column - 4) * kAmountWidth; }
constexpr double kKinds = 217, kEmployer = 236, kInsured = 253, kSideWidth = 17;

QString amount(const Decimal &d) { return d.toDisplay(2); }

// Each column head stands in a slot of two lines of 6 points: a head too wide for its
// column at 7 points is set smaller, down to 5.5, then on two lines, so it shows whole
// and a millimetre clear of the column before it.
const mz::report::FitSizes kHeadSizes{5.5, 6, 5};
// Depends on font metrics, so it is computed at run time; the header's closing rule and its height
// are derived from it.
const double kHeadSlot = 2 * mz::report::lineHeight(sans(6, true));
constexpr double kHeadTop = 13;

// Draws one head in slot 0, 1 or 2 of the header, counted downwards from kHeadTop. The fitted
// lines are centred vertically in the slot, so one-line and two-line heads side by side share a
// middle.
void columnHead(Band &b, double x, int slot, double width, const QString &text, Qt::Alignment alignment = kRight)
{
    // Fitting to one millimetre less than the width while drawing in the full width leaves the gap
    // on the left of a right-aligned head.
    const mz::report::FittedText fitted = mz::report::fitText(text, sans(7, true), width - 1, kHeadSizes);
    const double line = mz::report::lineHeight(fitted.font);
    const double top = kHeadTop + slot * kHeadSlot + (kHeadSlot - line * fitted.lines.size()) / 2;
    for (int i = 0; i < fitted.lines.size(); ++i)
        b.text(x, top + i * line, width, line, fitted.lines[i], fitted.font, alignment);
}

void drawHead(Band &b, const Head &h, const LabourCostReportInput &in)
{
    b.text(0, 0, 150, 4, h.company, sans(9, true));
    // The stamp comes from the input and not from the clock, so it is the same on every page.
    b.text(150, 0, 40, 4, in.started.date().toString(QStringLiteral("dd.MM.yyyy")), sans(8));
    b.text(190, 0, 30, 4, in.started.time().toString(QStringLiteral("hh:mm:ss")), sans(8));
    b.text(235, 0, 35, 4, QStringLiteral("Stran %1").arg(b.pageNumber()), sans(8), kRight);
    b.text(0, 5, kWidth, 6, QStringLiteral("Stroški dela"), sans(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    b.line(0, 12, kWidth, 12);
    // Column heads by column, each up to three.
    static const struct {
        int column;
        const char *lines[3];
    } heads[] = {
        {4, {"BOD", "BOD krajše", "BOD nadure"}},
        {5, {"BOD delodajalec", "BOD zaostala", ""}},
        {6, {"BOD osebna ", "Uspešnost", ""}},
        {7, {"Plača", "Zaostalo", ""}},
        {8, {"Nadomestilo plače", "Izredno izplačilo", ""}},
        {9, {"Stroški z delom", "Regres", "Ljubileji"}},
        {10, {"Sociala", "Prost.pok.", "Solidarnost"}},
        {11, {"Odpravnina", "Izobraževanje", "Ostali stroški"}},
        {12, {"Davek na plače", "", ""}},
    };
    constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    columnHead(b, 15, 0, 15, QStringLiteral("Šifra"), left);
    columnHead(b, 30, 0, 46, QStringLiteral("Ime in priimek"), left);
    columnHead(b, 30, 1, 46, QStringLiteral("TRR"), left);
    // An empty string marks an unused slot and is skipped by its first character; trimming keeps a
    // trailing blank in a head from shifting it off the right edge.
    for (const auto &hd : heads)
        for (int l = 0; l < 3; ++l)
            if (*hd.lines[l])
                columnHead(b, amountColumn(hd.column), l, kAmountWidth, QString::fromUtf8(hd.lines[l]).trimmed());
    columnHead(b, kEmployer, 2, kSideWidth, QStringLiteral("Delodajalec"));
    columnHead(b, kInsured, 2, kSideWidth, QStringLiteral("Zavarovanec"));
    b.line(0, kHeadTop + 3 * kHeadSlot + 0.5, kWidth, kHeadTop + 3 * kHeadSlot + 0.5);
}

void drawRow(Band &b, const CostLine &l)
{
    const STROSKIDELA &r = l.row;
    const auto f = sans(7);
    auto at = [&](int column, int line, const QString &text) {
        b.text(amountColumn(column), line * kLine, kAmountWidth, kLine, text, f, kRight);
    };
    b.text(0, 0, 15, kLine, QStringLiteral("%1 %2").arg(data::listing::yearText(r.LETO), data::listing::monthText(r.MESEC)), f);
    b.text(15, 0, 15, kLine, data::listing::workerCodeText(r.SDELAVEC), f);
    b.text(30, 0, 46, kLine, l.name, f);
    b.text(30, kLine, 46, kLine, mz::rightTrimmed(r.TRR), f);
    // Column and line here repeat the column and slot of the head table in drawHead(); a field
    // moved here needs its head moved there, or the amount prints under the wrong title.
    at(4, 0, amount(r.BOD));
    at(4, 1, amount(r.BODKRAJSI));
    at(4, 2, amount(r.BODNADURE));
    at(5, 0, amount(r.BODDELODAJALEC));
    at(5, 1, amount(r.BODZAOSTALA));
    at(6, 0, amount(r.BODOSEBNAUSPESNOST));
    at(6, 1, amount(r.BODUSPESNOSTPOSLOVANJA));
    at(7, 0, amount(r.PLACA));
    at(7, 1, amount(r.ZAOSTALOIZPLACILO));
    at(8, 0, amount(r.NADOMESTILOPLACE));
    at(8, 1, amount(r.IZREDNOIZPLACILO));
    at(9, 0, amount(r.STROSKIZDELOM));
    at(9, 1, amount(r.REGRES));
    at(9, 2, amount(r.LJUBILEJNANAGRADA));
    at(10, 0, amount(r.DODATEKSOCIALNAVARNOST));
    at(10, 1, amount(r.PROSTOVOLJNOPOKOJNINSKOZAVAROVANJE));
    at(10, 2, amount(r.SOLIDARNOSTNAPOMOC));
    at(11, 0, amount(r.ODPRAVNINA));
    at(11, 1, amount(r.IZOBRAZEVANJEDELAVCA));
    at(11, 2, amount(r.OSTALISTROSKIDELA));
    at(12, 0, amount(r.DAVEKNAPLACE));
    // Columns 13 to 15: the contributions by kind, the employer's and the insured's.
    const char *kinds[4] = {"Pokojnina:", "Zdravstvo:", "Starševstvo:", "Zaposlovanje:"};
    // Both arrays follow the order of the labels in kinds, since one index picks the label and the
    // two amounts of a line.
    const Decimal employer[4] = {r.DE_POKOJINA, r.DE_ZDRAVSTVO, r.DE_STARSEVSTVO, r.DE_ZAPOSLOVANJE};
    const Decimal insured[4] = {r.ZA_POKOJINA, r.ZA_ZDRAVSTVO, r.ZA_STARSEVSTVO, r.ZA_ZAPOSLOVANJE};
    for (int i = 0; i < 4; ++i) {
        b.text(kKinds, i * kLine, kEmployer - kKinds, kLine, QString::fromUtf8(kinds[i]), f);
        b.text(kEmployer, i * kLine, kSideWidth, kLine, amount(employer[i]), f, kRight);
        b.text(kInsured, i * kLine, kSideWidth, kLine, amount(insured[i]), f, kRight);
    }
    // The rule lies at 14.9, inside the detail height of 15.9 set in labourCostReport(); a further
    // line in the block needs both raised.
    b.line(0, 4 * kLine + 0.5, kWidth, 4 * kLine + 0.5);
}

} // namespace

mz::report::ReportInfo labourCostInfo()
{
    mz::report::ReportInfo info(QStringLiteral("R_KE_StroskiDela"), QStringLiteral("Kadrovska evidenca - Stroški dela"),
                                QStringLiteral("Evidenca stroškov dela"),
                                mz::report::PageSetup::a4(mz::report::Orientation::Landscape));
    info.progressTitle = QStringLiteral("Potek...");
    info.cancelText = QStringLiteral("Prekliči");
    return info;
}

std::unique_ptr<data::listing::ListingReport> labourCostReport(const QString &databasePath,
                                                               const LabourCostReportInput &in)
{
    // Shared by the source callback and the page header callback, which both outlive this
    // function; the input is copied into them for the same reason.
    auto head = std::make_shared<Head>();
    auto report = std::make_unique<data::listing::StoreReport<CostLine>>(
        labourCostInfo(), databasePath, [in, head](mz::Store &store) {
            head->company = mz::rightTrimmed(data::readCompany(store, in.company).NAZIV);
            const mz::Where year = mz::Where().eq("LETO", in.year);
            const qint64 n = store.count(STROSKIDELA::table(), year);
            // Reading by this key gives the order of the listing, month and then worker. The
            // cursor and the worker buffer are held by shared pointers because the returned source
            // goes on using them after this callback ends; the store is only referenced and must
            // outlive the source.
            auto cursor = std::make_shared<mz::Cursor>(store.read(STROSKIDELA::KEY_LETOMESECDELAVEC, year));
            auto worker = std::make_shared<DELAVCI>();
            return mz::report::RecordSource<CostLine>{
                [cursor, worker, &store](std::stop_token) -> std::optional<CostLine> {
                    CostLine l;
                    // The end of the cursor ends the source.
                    if (!cursor->next(l.row))
                        return std::nullopt;
                    // The buffer is reused for each row, so it is cleared before the key is set,
                    // leaving nothing of the previous worker in it.
                    worker->clear();
                    worker->ID = l.row.SDELAVEC;
                    // A row whose worker is not found is still printed, with its code and a blank
                    // name.
                    if (store.fetch(DELAVCI::KEY_SIFRA, *worker))
                        l.name = mz::rightTrimmed(worker->IME);
                    return l;
                },
                n};
        });
    // The header's closing rule is at 0.5 below the three slots, so the height leaves 1.5
    // millimetres between it and the first row.
    report->pageHeader(kHeadTop + 3 * kHeadSlot + 2, [head, in](Band &b, const CostLine &) { drawHead(b, *head, in); });
    report->detail(4 * kLine + 1.5, [](Band &b, const CostLine &l) { drawRow(b, l); });
    return report;
}

} // namespace personnel
