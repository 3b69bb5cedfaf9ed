/*
 * Describes the browse windows of the itemised listings and registers them, together with the
 * totals and transfer windows, under their procedure names. A specification joins the period
 * prompts, an optional recipient lookup, the list and its print button. The list and the button
 * share one copy of the listing, so the screen and the report work from the same definition.
 */
#include "payments/listings/ui/itemwindows.h"

#include "payments/listings/ui/totalwindows.h"
#include "payments/listings/ui/transferwindows.h"
#include "platform/ui/procedures.h"

namespace payments::listings::ui {

using namespace data::listing;
using namespace data::listing::ui;

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;

namespace {

// Picks the lookup by the name in the listing. An unknown or empty name gives nullopt, and the
// window then has no recipient lookup.
std::optional<RecipientLookup> lookupFor(const ItemListing &l)
{
    if (l.lookup == QLatin1String("VALSINDIKAT"))
        return recipientLookup<SINDIKAT>(l.prompt, l.lookup, 20, QStringLiteral("SIFRA"), SINDIKAT::KEY_SIFRA);
    // Here the code field is ID, while the other two tables use SIFRA.
    if (l.lookup == QLatin1String("VALKRAJEVNASKUPNOST"))
        return recipientLookup<KRAJEVNESKUPNOSTI>(l.prompt, l.lookup, 20, QStringLiteral("ID"),
                                                  KRAJEVNESKUPNOSTI::KEY_SIFRA);
    if (l.lookup == QLatin1String("VALOBCINA"))
        return recipientLookup<OBCINA>(l.prompt, l.lookup, 20, QStringLiteral("SIFRA"), OBCINA::KEY_SIFRA);
    return std::nullopt;
}

// The worker of an item is the one its slip names: no slip, no worker.
QVariant workerName(mz::Context &c)
{
    return c.buf<LISTA>().ID == 0 ? QString() : QString(c.buf<DELAVCI>().IME);
}

} // namespace

ListingSpec itemListingSpec(const ItemListing &listing)
{
    ListingSpec s;
    s.procedure = listing.browse;
    s.caption = listing.caption;
    s.periodPrompts = {QStringLiteral("Pregled od leta:"), QStringLiteral("Od meseca:"), QStringLiteral("do leta:"),
                       QStringLiteral("do meseca:")};
    s.recipient = lookupFor(listing);
    // The lambdas below run after this function has returned, so they capture a copy and not the
    // caller's reference.
    const ItemListing l = listing;
    s.list = [l] {
        auto d = ListDef::of<POSTAVKELISTA>(l.browse, l.caption);
        d.joins << Join::of<LISTA>(LISTA::KEY_LETOMESEC, {{"LETO", "LETO"}, {"MESEC", "MESEC"}, {"ID", "ID"}})
                << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        // The creditor is joined only for a listing without a recipient of its own. The same test
        // guards the "Kreditor" column below, which reads the joined row, so the two must change
        // together.
        if (!l.recipient)
            d.joins << Join::of<KREDITORJI>(KREDITORJI::KEY_ID, {{"ID", "IDKREDITORJA"}});
        d.columns << Column::of(QStringLiteral("M"), "PLI", "MESEC", Format::digits(2, true))
                  << Column::of(QStringLiteral("L"), "PLI", "LETO", Format::digits(4, true))
                  << Column::computed(QStringLiteral("Delavec"), workerName)
                  << Column::of(QStringLiteral("Partija"), "PLI", "PARTIJAKREDITA")
                  << Column::of(QStringLiteral("Znesek"), "PLI", "NETO", Format::amount(2, true));
        if (!l.recipient)
            d.columns << Column::of(QStringLiteral("Kreditor"), "KRE", "NAZIV");
        d.tabs << Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}};
        // The filter reads the current selection each time it is evaluated, so the list follows a
        // changed period; the report gets its selection as an argument.
        d.dynamicFilter = [l](mz::Context &) { return itemFilter(l, Selection::current()); };
        return d;
    };
    s.reports << ReportButton{QStringLiteral("F9 Iz&pis"), Qt::Key_F9,
                              [l](const QString &path, const Selection &sel) { return itemReport(l, path, sel); }};
    return s;
}

// Must run before any of these windows is opened by name.
void registerProcedures()
{
    for (const ItemListing &l : itemListings()) {
        // The closure keeps only the name and finds the listing again on opening. The result is
        // dereferenced unchecked, which relies on the name coming from the listings themselves.
        const QString name = l.browse;
        mz::procedures::add(name, [name](mz::Context &c) {
            return new ListingWindow(itemListingSpec(*findItemListing(name)), c);
        });
    }
    for (const TotalsListing &l : totalsListings()) {
        const QString name = l.browse;
        mz::procedures::add(name, [name](mz::Context &c) {
            return new ListingWindow(totalsListingSpec(*findTotalsListing(name)), c);
        });
    }
    // The two transfer windows have fixed names and specifications that take no listing, so they
    // are registered one by one.
    mz::procedures::add(QStringLiteral("T_Krediti_Za_Kreditorja"),
                        [](mz::Context &c) { return new ListingWindow(creditorTransferSpec(), c); });
    mz::procedures::add(QStringLiteral("T_NakazilaZaBanko"),
                        [](mz::Context &c) { return new ListingWindow(bankTransferSpec(), c); });
}

} // namespace payments::listings::ui
