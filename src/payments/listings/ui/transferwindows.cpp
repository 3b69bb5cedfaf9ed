/*
 * Builds the specs of two windows that each show one chosen recipient: loan items from
 * POSTAVKELISTA for a creditor over a period, and LISTA rows for a bank in a single month. Both
 * filter the list through TransferReader::filter by the current selection and print with F9
 * through transferReport. Within a window the filter and the report must name the same
 * TransferKind, or the paper would list other payments than the screen.
 */
#include "payments/listings/ui/transferwindows.h"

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
using mz::list::Total;

// The rows are single items, so a worker with two loans at the creditor can appear twice in a
// month, told apart by Partija.
ListingSpec creditorTransferSpec()
{
    ListingSpec s;
    s.procedure = QStringLiteral("T_Krediti_Za_Kreditorja");
    s.caption = QStringLiteral("Krediti za plačo");
    s.periodPrompts = {QStringLiteral("Pregled od leta:"), QStringLiteral("Od meseca:"), QStringLiteral("do leta:"),
                       QStringLiteral("do meseca:")};
    s.recipient = recipientLookup<KREDITORJI>(QStringLiteral("Za kreditorja:"), QStringLiteral("VALKREDITOR"), 20,
                                              QStringLiteral("ID"), KREDITORJI::KEY_ID);
    s.list = [] {
        auto d = ListDef::of<POSTAVKELISTA>(QStringLiteral("T_Krediti_Za_Kreditorja"), QStringLiteral("Krediti za plačo"));
        // The slip is matched by year, month and ID together. Without the ID an item would match
        // the slips of every worker in its month.
        d.joins << Join::of<LISTA>(LISTA::KEY_LETOMESEC, {{"LETO", "LETO"}, {"MESEC", "MESEC"}, {"ID", "ID"}})
                << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        d.columns << Column::of(QStringLiteral("M"), "PLI", "MESEC", Format::digits(2, true))
                  << Column::of(QStringLiteral("L"), "PLI", "LETO", Format::digits(4, true))
                  << Column::computed(QStringLiteral("Delavec"),
                                      [](mz::Context &c) {
                                          // The name depends on the slip: with ID 0 in the LISTA
                                          // buffer the cell is blank, whatever the DELAVCI buffer
                                          // holds.
                                          return QVariant(c.buf<LISTA>().ID == 0 ? QString() : QString(c.buf<DELAVCI>().IME));
                                      })
                  << Column::of(QStringLiteral("Partija"), "PLI", "PARTIJAKREDITA")
                  << Column::of(QStringLiteral("Znesek"), "PLI", "NETO", Format::amount(2, true));
        d.tabs << Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}};
        d.dynamicFilter = [](mz::Context &) {
            // Selection::current() is read on each call, so the filter follows the period and
            // creditor chosen at that moment.
            return TransferReader::filter(TransferKind::Loans, Selection::current(), true);
        };
        return d;
    };
    s.reports << ReportButton{QStringLiteral("F9 Iz&pis"), Qt::Key_F9, [](const QString &path, const Selection &sel) {
                                  // GLO::SIFRAPODJETJE is read when the report runs, not when the
                                  // spec is built.
                                  return transferReport(TransferKind::Loans, path, sel, GLO::SIFRAPODJETJE.get());
                              }};
    s.closeText = QStringLiteral("F10 &Zapri ");
    return s;
}

// Here the rows are whole pay slips, and the amount is the slip's NAKAZILO, not a sum of its
// items.
ListingSpec bankTransferSpec()
{
    ListingSpec s;
    s.procedure = QStringLiteral("T_NakazilaZaBanko");
    s.caption = QStringLiteral("Pregled nakazil za banko");
    // One month is asked for, so there are two prompts here where the creditor window has four;
    // the flag and the prompts have to change together.
    s.oneMonth = true;
    s.periodPrompts = {QStringLiteral("&Leto:"), QStringLiteral("&Mesec:")};
    s.recipient = recipientLookup<BANKA>(QStringLiteral("&Banka:"), QStringLiteral("VALBANKA"), 30,
                                         QStringLiteral("SIFRA"), BANKA::KSIFRA, 3);
    s.list = [] {
        auto d = ListDef::of<LISTA>(QStringLiteral("T_NakazilaZaBanko"), QStringLiteral("Pregled nakazil za banko"));
        d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
        // Ekspozitura, the account and the bank code come from the worker's row. LISTA has a
        // SIFRABANKE of its own, which these columns do not show.
        d.columns << Column::of(QStringLiteral("Delavec"), "DEL", "IME")
                  << Column::of(QStringLiteral("Ekspozitura"), "DEL", "EKSPOZITURA")
                  << Column::of(QStringLiteral("Tekoči račun"), "DEL", "TEKOCIRACUN")
                  << Column::of(QStringLiteral("Nakazilo"), "LIS", "NAKAZILO", Format::amount(2, true))
                  << Column::of(QStringLiteral("ID"), "DEL", "ID", Format::whole())
                  << Column::of(QStringLiteral("Status"), "DEL", "STATUS", Format::whole())
                  << Column::of(QStringLiteral("Šifra Banke"), "DEL", "SIFRABANKE", Format::whole())
                  << Column::of(QStringLiteral("Šifra Banke"), "DEL", "SIFRABANKE", Format::whole());
        d.tabs << Tab{QString(), LISTA::KEY_LETOMESEC, {}};
        d.dynamicFilter = [](mz::Context &) {
            return TransferReader::filter(TransferKind::Banks, Selection::current(), true);
        };
        // Sums the same field as the Nakazilo column, so a payout below 0 that passes the filter
        // lowers the total: 500.00 and -20.00 give 480.00.
        d.totals << Total::sum(QString(), "LIS", "NAKAZILO");
        return d;
    };
    // Counted from 0, these are ID, Status and both Šifra Banke columns, leaving the first four
    // visible. Adding or moving a column above means renumbering them, or the wrong ones
    // disappear.
    s.hiddenColumns = {4, 5, 6, 7};
    s.reports << ReportButton{QStringLiteral("F9 Iz&pis"), Qt::Key_F9, [](const QString &path, const Selection &sel) {
                                  return transferReport(TransferKind::Banks, path, sel, GLO::SIFRAPODJETJE.get());
                              }};
    return s;
}

} // namespace payments::listings::ui
