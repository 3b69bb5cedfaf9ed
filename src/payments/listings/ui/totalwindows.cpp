/*
 * Builds the window spec of one totals listing: PLACAZBIR rows over a period, each joined to the
 * recipient table that the listing's prefix selects. The list and report callbacks carry their own
 * copy of the listing or of its transfer kind. The list filters by Selection::current(), while a
 * report works from the selection handed to it.
 */
#include "payments/listings/ui/totalwindows.h"

#include "data/globals/glo.h"
#include "data/tables.h"

namespace payments::listings::ui {

using namespace data::listing;
using namespace data::listing::ui;

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;

namespace {

// In each pair the recipient's field comes first and the PLACAZBIR field second, so creditor ID 12
// matches rows with SIFRA 12. The name column uses the same prefix, so the table joined here has
// to be the one that prefix stands for.
Join recipientJoin(const TotalsListing &l)
{
    const QString &p = l.prefix;
    if (p == QLatin1String("KRE"))
        return Join::of<KREDITORJI>(KREDITORJI::KEY_ID, {{"ID", "SIFRA"}});
    if (p == QLatin1String("BAN"))
        return Join::of<BANKA>(BANKA::KSIFRA, {{"SIFRA", "SIFRA"}});
    if (p == QLatin1String("KRS"))
        return Join::of<KRAJEVNESKUPNOSTI>(KRAJEVNESKUPNOSTI::KEY_SIFRA, {{"ID", "SIFRA"}});
    if (p == QLatin1String("OBC"))
        return Join::of<OBCINA>(OBCINA::KEY_SIFRA, {{"SIFRA", "SIFRA"}});
    // Any prefix not tested above lands here, so a new kind of recipient needs its own branch or
    // it is looked up among the unions.
    return Join::of<SINDIKAT>(SINDIKAT::KEY_SIFRA, {{"SIFRA", "SIFRA"}});
}

} // namespace

ListingSpec totalsListingSpec(const TotalsListing &listing)
{
    ListingSpec s;
    s.procedure = listing.browse;
    s.caption = listing.caption;
    s.periodPrompts = {QStringLiteral("Pregled od leta:"), QStringLiteral("in meseca:"), QStringLiteral("do leta:"),
                       QStringLiteral("in meseca:")};
    // The callbacks can run after this function has returned, so they capture a copy and not the
    // reference parameter.
    const TotalsListing l = listing;
    s.list = [l] {
        auto d = ListDef::of<PLACAZBIR>(l.browse, l.caption);
        d.joins << recipientJoin(l);
        d.columns << Column::of(QStringLiteral("M"), "PLZ", "MESEC", Format::digits(2, true))
                  << Column::of(QStringLiteral("L"), "PLZ", "LETO", Format::digits(4, true))
                  << Column::of(QStringLiteral("Koda"), "PLZ", "KODA")
                  << Column::of(QStringLiteral("Šifra"), "PLZ", "SIFRA", Format::digits(6))
                  << Column::of(l.nameHeading, l.prefix, "NAZIV")
                  << Column::of(QStringLiteral("Znesek"), "PLZ", "ZNESEK", Format::amount(2, true));
        d.tabs << Tab{QString(), PLACAZBIR::KEY_LETOMESECKODASIFRA, {}};
        // The selection is read on each call of the filter, not when the list is defined.
        d.dynamicFilter = [l](mz::Context &) { return totalsFilter(l, Selection::current()); };
        return d;
    };
    // Counted from 0, this is Koda; a column inserted before it shifts the number.
    s.hiddenColumns = {2};
    s.closeText = l.closeText;
    s.reports << ReportButton{QStringLiteral("F9 Iz&pis"), Qt::Key_F9, [l](const QString &path, const Selection &sel) {
                                  return totalsReport(l, path, sel);
                              }};
    // Only a listing that sets transfers gets the F8 button, and the optional is dereferenced only
    // here.
    if (l.transfers) {
        const TransferKind kind = *l.transfers;
        ReportButton f8{kind == TransferKind::Loans ? QStringLiteral("F8 Izpis seznama") : QStringLiteral("F8 Izpis nakazil"),
                        Qt::Key_F8, [kind](const QString &path, const Selection &sel) {
                            return allTransfersReport(kind, path, sel, GLO::SIFRAPODJETJE.get());
                        }};
        // The notice tells the user that a bank list covers one month: for 3/2024 to 5/2024 it
        // announces 3/2024 alone.
        if (kind == TransferKind::Banks)
            f8.rangeNotice = QStringLiteral("Seznam nakazil za banke velja za en mesec:|izpisan bo le začetni mesec obdobja.");
        s.reports << f8;
    }
    return s;
}

} // namespace payments::listings::ui
