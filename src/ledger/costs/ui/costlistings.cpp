/*
 * Describes the on-screen list of pay slips for a cost carrier or a cost place and registers a
 * window for each. costListingSpec returns a ListingSpec whose list closure builds the columns,
 * filter and totals over LISTA joined to DELAVCI. The computed columns take their values from one
 * shared RowSlip, which forms the CostSlip of the current row and is emptied by the dynamic filter
 * before a new reading. The totals pair the SQL of costSlipSql with the same field of that slip,
 * and F9 passes the selection on to costSlipReport.
 */
#include "ledger/costs/ui/costlistings.h"

#include "data/globals/glo.h"
#include "ledger/costs/costreports.h"
#include "platform/ui/procedures.h"

namespace ledger::costs::ui {

using namespace data::listing;
using namespace data::listing::ui;

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;
using mz::list::Total;

namespace {

// The slip of the row in euros, with its worker (none when the record is missing) and
// its allowances, formed once for all its columns, which would otherwise repeat its
// allowance reads for every amount shown. The allowances are read through one
// statement for the whole reading; both are forgotten at every reading of the list.
class RowSlip {
public:
    // The reference holds until the next call for another row or until forget(), so callers pick
    // their value from it at once.
    const CostSlip &of(mz::Context &c, CostDimension d)
    {
        const LISTA &l = c.buf<LISTA>();
        const qint64 row = l.rowId;
        // The slip is kept by row id. A record with row id 0 has no identity to compare, so its
        // slip is formed again at each call.
        if (!slip_ || row == 0 || row != row_) {
            slip_.reset();
            // Made at first use, because the store is only known from the context.
            if (!allowances_)
                allowances_.emplace(c.store());
            const DELAVCI &del = c.buf<DELAVCI>();
            // The joined buffer counts as the slip's worker only when its id matches. For a slip
            // with ID 7 and a buffer holding ID 0, the worker is null and the slip shows a blank
            // name and code 0.
            const bool found = del.ID != 0 && del.ID == l.ID;
            const SlipWorker w = found ? slipWorkerOf(d, del) : SlipWorker{};
            slip_ = costSlipOf(l, found ? &w : nullptr, allowances_->of(l.LETO, l.MESEC, l.ID));
            // Set after the slip is complete: if a read throws before this, slip_ is still empty
            // and the next call tries again.
            row_ = row;
        }
        return *slip_;
    }
    void forget()
    {
        // row_ can keep its old value, since an empty slip_ already forces a new one.
        slip_.reset();
        allowances_.reset();
    }

private:
    qint64 row_ = 0;
    std::optional<CostSlip> slip_;
    std::optional<AllowanceReader> allowances_;
};

} // namespace

ListingSpec costListingSpec(CostDimension d)
{
    const bool carrier = d == CostDimension::Carrier;
    ListingSpec s;
    s.procedure = carrier ? QStringLiteral("T_VudarSN") : QStringLiteral("T_VudarSM");
    s.caption = carrier ? QStringLiteral("Pregled plačilnih list za SN") : QStringLiteral("Pregled plačilnih list za SM");
    s.periodPrompts = {QStringLiteral("&Od leta:"), QStringLiteral("Od &meseca:"), QStringLiteral("&Do leta:"),
                       QStringLiteral("Oo m&eseca:")};
    s.recipient = carrier ? recipientLookup<STROSKOVNINOSILEC>(QStringLiteral("&SN:"),
                                                               QStringLiteral("VALSTROSKOVNINOSILEC"), 30,
                                                               QStringLiteral("SIFRANOSILEC"), STROSKOVNINOSILEC::KEY_SIFRA)
                          : recipientLookup<STROSKOVNOMESTO>(QStringLiteral("&SM:"), QStringLiteral("VALSM"), 30,
                                                             QStringLiteral("SIFRAMESTA"), STROSKOVNOMESTO::KEY_SIFRA);
    s.opening = [] { openOnYearToDate(); };
    // The closure outlives this function's local spec, so it carries its own copies of the caption
    // and the procedure name.
    s.list = [d, carrier, caption = s.caption, procedure = s.procedure] {
        // One per list built, shared by its columns, totals and filter. Two open windows therefore
        // do not overwrite each other's current row.
        auto slip = std::make_shared<RowSlip>();
        // Three wrappers around the same pick from the row's slip: this one for texts and whole
        // numbers, which QVariant takes directly, `sum` for the bare amount a total needs, and
        // `amt` for amounts, which go into a QVariant through fromValue.
        auto v = [d, slip](auto pick) {
            return [d, slip, pick](mz::Context &c) { return QVariant(pick(slip->of(c, d))); };
        };
        auto sum = [d, slip](auto pick) {
            return [d, slip, pick](mz::Context &c) { return pick(slip->of(c, d)); };
        };
        auto amt = [d, slip](auto pick) {
            return [d, slip, pick](mz::Context &c) { return QVariant::fromValue(pick(slip->of(c, d))); };
        };
        auto d_ = ListDef::of<LISTA>(procedure, caption);
        // Brings each slip's worker into the DELAVCI buffer that RowSlip::of reads.
        d_.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        const auto right = Format::amount(2, true);
        // The order of the columns is also the order of columnWidths and the base of hiddenColumns
        // below; a column added here moves both.
        d_.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
                   << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
                   << Column::computed(QString(), v([](const CostSlip &s) { return workerCodeText(s.worker); }))
                          .headedInSheet(QStringLiteral("Šifra"))
                   << Column::computed(QStringLiteral("Ime in priimek"), v([](const CostSlip &s) { return s.name; }))
                   << Column::computed(QStringLiteral("Bruto plača"), amt([](const CostSlip &s) { return s.gross; }), right)
                   << Column::computed(QStringLiteral("Neto plača"), amt([](const CostSlip &s) { return s.net; }), right)
                   << Column::computed(QStringLiteral("Pris. na plačo"),
                                       amt([](const CostSlip &s) { return s.employerContributions; }), right)
                   << Column::computed(QStringLiteral("Pris. iz plače"),
                                       amt([](const CostSlip &s) { return s.employeeContributions; }), right)
                   << Column::computed(QStringLiteral("Davek Na Plače"),
                                       amt([](const CostSlip &s) { return s.payrollTax; }), right);
        // Only the cost place's list shows income tax. The same condition adds its total and its
        // width further down, and the three have to stay together.
        if (!carrier)
            d_.columns << Column::computed(QStringLiteral("Dohodnina"), amt([](const CostSlip &s) { return s.incomeTax; }),
                                           right);
        const auto shown = Format::amount(2, false);
        d_.columns << Column::computed(QStringLiteral("Malica"), amt([](const CostSlip &s) { return s.allowances.meal; }), right)
                   << Column::computed(QStringLiteral("Prevoz"), amt([](const CostSlip &s) { return s.allowances.commute; }), shown)
                   << Column::computed(QStringLiteral("Kilometrina"),
                                       amt([](const CostSlip &s) { return s.allowances.mileage; }), shown)
                   << Column::computed(QStringLiteral("Dnevnice"),
                                       amt([](const CostSlip &s) { return s.allowances.perDiems; }), shown)
                   << Column::computed(QStringLiteral("Šifra"), v([](const CostSlip &s) { return s.code; }));
        d_.tabs << Tab{QString(), LISTA::KEY_LETOMESEC, {}, mz::list::Locator::Step};
        // Runs for a new reading, when a row may have kept its id but changed its amounts, so the
        // slip formed earlier must go first. The selection is fetched here and not when the list
        // is built, so a changed period or code takes effect without a new list.
        d_.dynamicFilter = [d, slip](mz::Context &) {
            slip->forget();
            return costSlipFilter(d, Selection::current());
        };
        // Summed by the database over the whole selection; a row's own amount is the same.
        const CostSlipSql &sql = costSlipSql();
        // Each total names its amount twice, as SQL for the whole selection and as a pick from one
        // row's slip. Both have to mean the same field, or the total would not match the rows. The
        // payroll tax has a column but no total.
        d_.totals << Total::sumOf(QStringLiteral("BOD:"), sql.gross, 2, sum([](const CostSlip &s) { return s.gross; }))
                  << Total::sumOf(QStringLiteral("Prispevki na:"), sql.employerContributions, 2,
                                  sum([](const CostSlip &s) { return s.employerContributions; }))
                  << Total::sumOf(QStringLiteral("Malica:"), sql.meal, 2,
                                  sum([](const CostSlip &s) { return s.allowances.meal; }))
                  << Total::sumOf(QStringLiteral("Kilometrina:"), sql.mileage, 2,
                                  sum([](const CostSlip &s) { return s.allowances.mileage; }))
                  << Total::sumOf(QStringLiteral("Neto:"), sql.net, 2, sum([](const CostSlip &s) { return s.net; }))
                  << Total::sumOf(QStringLiteral("Prispevki iz:"), sql.employeeContributions, 2,
                                  sum([](const CostSlip &s) { return s.employeeContributions; }))
                  << Total::sumOf(QStringLiteral("Prevoz:"), sql.commute, 2,
                                  sum([](const CostSlip &s) { return s.allowances.commute; }))
                  << Total::sumOf(QStringLiteral("Dnevnice:"), sql.perDiems, 2,
                                  sum([](const CostSlip &s) { return s.allowances.perDiems; }));
        if (!carrier)
            d_.totals << Total::sumOf(QStringLiteral("Dohodnina:"), sql.incomeTax, 2,
                                      sum([](const CostSlip &s) { return s.incomeTax; }));
        return d_;
    };
    // Counted from 0, this is the last column, the worker's code of the dimension: 13 among the
    // carrier's 14 columns, 14 among the place's 15, as income tax moves it by one.
    s.hiddenColumns = {carrier ? 13 : 14};
    // The nine columns both lists share, from the year to the payroll tax.
    s.columnWidths = {21, 13, 35, 117, 47, 45, 48, 51, 56};
    if (!carrier)
        s.columnWidths << 56;   // "Dohodnina"
    // The four allowances, then 0 for the hidden code: 9 + 5 = 14 widths for a carrier, 15 with
    // income tax for a place.
    s.columnWidths << 50 << 47 << 46 << 52 << 0;
    // The company code is read when the button is used, and the report's print time, a default
    // argument, is also taken at that moment.
    s.reports << ReportButton{QStringLiteral("F9 &Tiskaj"), Qt::Key_F9, [d](const QString &path, const Selection &sel) {
                                  return costSlipReport(d, path, sel, GLO::SIFRAPODJETJE);
                              }};
    return s;
}

void registerCostListings()
{
    // The spec is built anew for each window opened, so no list state passes from one window to
    // the next. The window goes to the caller as a plain pointer and nothing here keeps it.
    mz::procedures::add(QStringLiteral("T_VudarSN"), [](mz::Context &c) {
        return new ListingWindow(costListingSpec(CostDimension::Carrier), c);
    });
    mz::procedures::add(QStringLiteral("T_VudarSM"), [](mz::Context &c) {
        return new ListingWindow(costListingSpec(CostDimension::Place), c);
    });
}

} // namespace ledger::costs::ui
