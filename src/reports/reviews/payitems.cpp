/*
 * Selects pay-slip items, turns them into display rows with names and euro amounts, and lays those
 * rows out in two printed reports. A report is given a function that opens the rows on a store,
 * and payItemRows() then delivers them one at a time from a cursor. The two reports differ in
 * their filter and page header but share the column headings, the detail line and the footer. The
 * footer's sums add up the converted amounts of the rows, so runs kept in different currencies can
 * stand in one total.
 */
#include "reports/reviews/payitems.h"

#include "data/company.h"
#include "data/currency.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

#include <QHash>

namespace reports::reviews {

using data::listing::amountText;
using data::listing::kRight;
using data::listing::monthText;
using data::listing::sans;
using data::listing::Selection;
using data::listing::yearText;
using mz::report::Band;

// The selection's recipient fields carry the code bounds here. The cast makes the comparison
// numeric, so codes stored as "7" and "007" both fall in the range 5 to 10, and both bounds are
// included.
mz::Where payCodeItems(const Selection &selection)
{
    mz::Where w = selection.period();
    w.expr(QStringLiteral("CAST({KODA} AS INTEGER) BETWEEN ? AND ?"), {selection.recipient, selection.toRecipient});
    return w;
}

mz::Where workerCodeItems(const WorkerCodes &selection)
{
    mz::Where w = selection.period.period();
    w.eq(QStringLiteral("ID"), selection.worker);
    w.expr(QStringLiteral("{KODA} >= ? AND {KODA} <= ?"),
           {mz::rightTrimmed(selection.fromCode), mz::rightTrimmed(selection.toCode)});
    // Leaves out items that have no slip for the same year, month and worker. payCodeItems() has
    // no such condition, so there these items stay and appear with an empty name.
    w.expr(QStringLiteral("EXISTS (SELECT 1 FROM \"LISTA\" l WHERE l.\"LETO\" = \"POSTAVKELISTA\".{LETO} "
                          "AND l.\"MESEC\" = \"POSTAVKELISTA\".{MESEC} AND l.\"ID\" = \"POSTAVKELISTA\".{ID})"));
    return w;
}

mz::report::RecordSource<PayItemRow> payItemRows(mz::Store &store, const mz::Where &where)
{
    // Keeps the cursor and the names already found between calls of the row function, which shares
    // its ownership. The store is held by reference only and must outlive the reading.
    struct Reading {
        mz::Store &store;
        mz::Cursor cursor;
        QHash<qint32, QString> names;
        Reading(mz::Store &s, const mz::Where &w) : store(s), cursor(s.read(POSTAVKELISTA::KEY_LETOMESEC, w)) {}

        // The name of the worker of the item's slip; empty without the slip or the worker.
        QString name(const POSTAVKELISTA &item)
        {
            LISTA slip;
            slip.LETO = item.LETO;
            slip.MESEC = item.MESEC;
            slip.ID = item.ID;
            // The slip is looked up for every item; only the worker's name is remembered, so a
            // missing slip gives an empty name even when that worker's name is already known.
            if (!store.fetch(LISTA::KEY_LETOMESEC, slip))
                return {};
            auto it = names.find(slip.ID);
            if (it == names.end()) {
                DELAVCI worker;
                worker.ID = slip.ID;
                // An unknown worker is remembered with an empty name too, which spares a second
                // search for the same number.
                it = names.insert(slip.ID, store.fetch(DELAVCI::KEY_SIFRA, worker) ? mz::rightTrimmed(worker.IME)
                                                                                   : QString());
            }
            return *it;
        }
    };
    auto reading = std::make_shared<Reading>(store, where);
    // Counted with the same filter as the cursor, so the total given with the source matches the
    // rows it will deliver as long as the data does not change in between.
    const qint64 count = store.count(POSTAVKELISTA::table(), where);
    return {[reading](std::stop_token) -> std::optional<PayItemRow> {
                POSTAVKELISTA item;
                // An empty optional tells the reader that the rows are finished; an empty
                // selection ends at the first call.
                if (!reading->cursor.next(item))
                    return std::nullopt;
                PayItemRow r;
                r.year = item.LETO;
                r.month = item.MESEC;
                r.worker = item.ID;
                r.name = reading->name(item);
                r.code = mz::rightTrimmed(item.KODA);
                r.quantity = item.KOLICINA;
                // The year of the item decides how its amounts are converted, so one selection may
                // span years kept in different currencies.
                r.gross = data::runAmountInEuros(r.year, item.BRUTO);
                r.net = data::runAmountInEuros(r.year, item.NETO);
                return r;
            },
            count};
}

namespace {

// The page: the area 180 mm wide from 10 mm left and top; the items stand from 55 mm
// to 260 mm from the top edge, the footer at 260 mm.
mz::report::ReportInfo itemInfo(const QString &name, const QString &progress, const QString &title,
                                const QString &dialog)
{
    // The margins leave 180 mm across (210 - 10 - 20) and 260 mm down (297 - 10 - 27). The header
    // takes 45 and the footer 10, so 205 mm remain, room for 51 rows of 4 mm.
    mz::report::ReportInfo info(name, progress, title, mz::report::PageSetup::a4(), {10, 10, 20, 27});
    info.progressTitle = QStringLiteral("Napredovanje...");
    info.cancelText = QStringLiteral("Prekliči");
    info.printJobName = QStringLiteral("Izpis kode plač");
    info.dialogTitle = dialog;
    return info;
}

// The selection as it will be printed, copied into the header function because that runs after the
// caller's selection may be gone.
struct Bounds {
    int fromYear, fromMonth, toYear, toMonth;
    QString fromCode, toCode;
};

// The period and code lines at `y`, and the column headings between two lines at 41 mm.
void drawSelection(Band &b, double y, const Bounds &s)
{
    // Only the two selection lines move with y. The callers pass 11 and 25, which puts the bottom
    // of the second line at 23 or 37 (y + 7 + 5), still above the fixed rule at 40.5; a larger y
    // has little room left.
    const auto f = sans(10);
    mz::report::wholeText(b, 2, y, 30, 5, QStringLiteral("Od meseca in leta:"), f);
    b.text(32, y, 7, 5, monthText(s.fromMonth), f);
    b.text(39, y, 10, 5, yearText(s.fromYear), f);
    b.text(51, y, 30, 5, QStringLiteral("do meseca in leta:"), f);
    b.text(81, y, 6, 5, monthText(s.toMonth), f);
    b.text(87, y, 10, 5, yearText(s.toYear), f);
    b.text(2, y + 7, 41, 5, QStringLiteral("Za območje kod (od - do)"), f);
    b.text(43, y + 7, 9, 5, s.fromCode, f);
    b.text(52, y + 7, 9, 5, s.toCode, f);
    b.line(0, 40.5, 180, 40.5);
    const auto h = sans(10, true);
    b.text(2, 41, 9, 4, QStringLiteral("Leto"), h);
    b.text(11, 41, 10, 4, QStringLiteral("Mes"), h);
    b.text(21, 41, 60, 4, QStringLiteral("Ime in priimek"), h);
    b.text(96, 41, 12, 4, QStringLiteral("Koda"), h);
    b.text(110, 41, 18, 4, QStringLiteral("Količina"), h);
    b.text(130, 41, 24, 4, QStringLiteral("Bruto znesek"), h);
    mz::report::wholeText(b, 160, 41, 20, 4, QStringLiteral("Neto znesek"), h);
    // This rule lies on the lower edge of the 45 mm header, so the first item follows directly
    // beneath it.
    b.line(0, 45, 180, 45);
}

QString quantityText(const mz::Decimal &q) { return q.toDisplay(2); }

// The detail and the footer with the running sums, never reset.
template <class R>
void itemBands(R &report)
{
    // The sums belong to the report, and the footer keeps references to them, so they live as long
    // as the bands that read them. Each footer shows the total from the first item up to that
    // page, and the last one the total of the whole list.
    auto &gross = report.sum([](const PayItemRow &r) { return r.gross; });
    auto &net = report.sum([](const PayItemRow &r) { return r.net; });
    report.detail(4, [](Band &b, const PayItemRow &r) {
        const auto f = sans(10);
        b.text(1, 0, 10, 4, yearText(r.year), f);
        b.text(12, 0, 8, 4, monthText(r.month), f);
        b.text(21, 0, 72, 4, r.name, f);
        b.text(96, 0, 8, 4, r.code, f);
        b.text(105, 0, 18, 4, quantityText(r.quantity), f, kRight);
        b.text(124, 0, 28, 4, amountText(r.gross), f, kRight);
        b.text(153, 0, 27, 4, amountText(r.net), f, kRight);
    });
    // The amounts use the same left edges and widths as in the detail line, ending at 152 and 180,
    // so the totals stand under their columns. Change both together.
    report.pageFooter(10, [&gross, &net](Band &b, const PayItemRow &) {
        const auto f = sans(10, true);
        b.line(0, 0.5, 180, 0.5);
        b.text(108, 1, 16, 5, QStringLiteral("Skupaj:"), f);
        b.text(124, 1, 28, 5, amountText(gross.value()), f, kRight);
        b.text(153, 1, 27, 5, amountText(net.value()), f, kRight);
    });
}

QString pageText(const Band &b) { return QStringLiteral("Stran ") + QString::number(b.pageNumber()); }

} // namespace

std::unique_ptr<data::listing::ListingReport> payCodeReport(const QString &databasePath, const Selection &selection)
{
    // The numeric bounds are printed as three-digit codes, 7 as "007"; a longer number is printed
    // in full.
    const auto code = [](qint32 c) { return QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0')); };
    const Bounds bounds{selection.fromYear, selection.fromMonth, selection.toYear, selection.toMonth,
                        code(selection.recipient), code(selection.toRecipient)};
    // The selection is copied into the function that opens the rows, since it is called later with
    // the report's store.
    auto report = std::make_unique<data::listing::StoreReport<PayItemRow>>(
        itemInfo(QStringLiteral("R_P022_Koda"), QString(), QStringLiteral("Izpis kod plače"),
                 QStringLiteral("Izberi Tiskalnik")),
        databasePath, [selection](mz::Store &store) { return payItemRows(store, payCodeItems(selection)); });
    report->pageHeader(45, [bounds](Band &b, const PayItemRow &) {
        auto title = sans(16, true);
        title.italic = true;
        b.text(2, 1, 120, 8, QStringLiteral("Izpis za kodo plače"), title);
        b.text(161, 1, 19, 4, pageText(b), sans(8));
        drawSelection(b, 11, bounds);
    });
    itemBands(*report);
    return report;
}

std::unique_ptr<data::listing::ListingReport> workerCodeReport(const QString &databasePath,
                                                               const WorkerCodes &selection, qint16 company)
{
    const Selection &p = selection.period;
    const Bounds bounds{p.fromYear, p.fromMonth, p.toYear, p.toMonth, mz::rightTrimmed(selection.fromCode),
                        mz::rightTrimmed(selection.toCode)};
    // Shared by two functions that run at different times: the one that opens the rows fills in
    // the name, and the page header reads it. The rows must therefore be opened before the first
    // header is drawn, otherwise the name is still empty.
    auto companyName = std::make_shared<QString>();
    auto report = std::make_unique<data::listing::StoreReport<PayItemRow>>(
        itemInfo(QStringLiteral("R_VudarDelavecKoda"), QStringLiteral("Kodea za delavca in obdobje"),
                 QStringLiteral("Kode za delavca in obdobje"), QStringLiteral("Izberi tiskalnik")),
        databasePath, [selection, company, companyName](mz::Store &store) {
            *companyName = mz::rightTrimmed(data::readCompany(store, company).NAZIV);
            return payItemRows(store, workerCodeItems(selection));
        });
    // The header holds the shared pointer and not the text, because the name is not known yet when
    // the header is set up. At most 50 characters of it are printed.
    report->pageHeader(45, [bounds, companyName](Band &b, const PayItemRow &) {
        b.text(161, 1, 19, 4, pageText(b), sans(8));
        b.text(2, 3, 120, 5, companyName->left(50), sans(10));
        b.text(2, 15, 120, 5, QStringLiteral("Izpis za kodo plače"), sans(10, true));
        drawSelection(b, 25, bounds);
    });
    itemBands(*report);
    return report;
}

} // namespace reports::reviews
