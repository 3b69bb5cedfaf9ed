/*
 * Describes two lists and one form over the income-tax items and totals, and registers them by
 * name. itemsList() and totalsList() only build definitions; the window classes hand these to
 * their list base classes. The windows work together through the record buffers of the shared
 * context: the first tab of the item list takes its limit from the DOHODNINA buffer, and the form
 * edits the DOHODNINAPOSTAVKA buffer. Saving and deleting go through storeItem() and deleteItem()
 * with that buffer.
 */
#include "annual/incometax/ui/postavke.h"

#include "annual/incometax/items.h"
#include "data/tables.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"

namespace annual::incometax::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;
using Limit = QList<std::pair<QString, QVariant>>;

namespace {

// Shared by both lists, so amounts and worker numbers look the same in each.
const Format kAmount = Format::amount(2);
const Format kWorker = Format::picture(QStringLiteral("p### ###p"));

// Defines the item list with two tabs over the same columns: one limited to a single total, the
// other without a limit. Column and key names must fit the DOHODNINAPOSTAVKA table.
ListDef itemsList()
{
    auto d = ListDef::of<DOHODNINAPOSTAVKA>(QStringLiteral("T_DohodninaPostavke"),
                                            QStringLiteral("Postavke dohodnine"));
    d.columns << Column::of(QStringLiteral("Leto"), "DOP", "LETO", Format::whole())
              << Column::of(QStringLiteral("Mesec"), "DOP", "MESEC", Format::whole())
              << Column::of(QStringLiteral("ID"), "DOP", "ID_DELAVEC", kWorker)
              << Column::of(QStringLiteral("Prejemek"), "DOP", "ID_PREJEMEK", Format::whole())
              << Column::of(QStringLiteral("Datum"), "DOP", "DATUM", Format::date())
              << Column::of(QStringLiteral("Bruto"), "DOP", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Stroški"), "DOP", "STROSKI", kAmount)
              << Column::of(QStringLiteral("Akontacija"), "DOP", "AKONTACIJA", kAmount)
              << Column::of(QStringLiteral("Akontacija tujina"), "DOP", "AKONTACIJATUJINA", kAmount);
    // the first tab: the items of the total picked with "Izbira dohodnine" (none before)
    d.tabs << Tab{QStringLiteral("Leto, delavec in prejemek"), DOHODNINAPOSTAVKA::K_LETODELAVECPREJEMEK, {},
                  Locator::None, {},
                  [](mz::Context &c) {
                      // The limit is taken from the context's buffer when this function is called,
                      // not when the list is defined. With LETO 2003, ID_DELAVEC 12 and
                      // ID_PREJEMEK 1 in the buffer, the tab is limited to items with exactly
                      // these three values.
                      const DOHODNINA &doh = c.buf<DOHODNINA>();
                      return Limit{{"LETO", doh.LETO}, {"ID_DELAVEC", doh.ID_DELAVEC}, {"ID_PREJEMEK", doh.ID_PREJEMEK}};
                  }}
           << Tab{QStringLiteral("Leto, mesec, delavec in prejemek"), DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, {},
                  Locator::Entry};
    // Insert, change and delete are offered here, and the constructor of T_DohodninaPostavke
    // supplies the form for them.
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

// Defines the list used to pick a total. Its only record button is select, and neither tab has a
// limit, so the tabs differ just in their key.
ListDef totalsList()
{
    auto d = ListDef::of<DOHODNINA>(QStringLiteral("SelectDohodnina"), QStringLiteral("Izbira: Dohodnina"));
    d.columns << Column::of(QStringLiteral("ID"), "DOH", "ID_DELAVEC", kWorker)
              << Column::of(QStringLiteral("Leto"), "DOH", "LETO", Format::whole())
              << Column::of(QStringLiteral("Davčna številka"), "DOH", "DAVCNASTEVILKA")
              << Column::of(QStringLiteral("Davčna izpostava"), "DOH", "ID_DAVCNAIZPOSTAVA", Format::whole())
              << Column::of(QStringLiteral("Prejemek"), "DOH", "ID_PREJEMEK", Format::whole())
              << Column::of(QStringLiteral("Bruto"), "DOH", "BRUTO", kAmount)
              << Column::of(QStringLiteral("Stroški"), "DOH", "STROSKI", kAmount)
              << Column::of(QStringLiteral("Akontacija"), "DOH", "AKONTACIJA", kAmount)
              << Column::of(QStringLiteral("Akontacija tujina"), "DOH", "AKONTACIJATUJINA", kAmount);
    d.tabs << Tab{QStringLiteral("Leto in Delavec"), DOHODNINA::K_LETODELAVEC, {}, Locator::Entry}
           << Tab{QStringLiteral("Leto, delavec in prejemek"), DOHODNINA::K_LETODELAVECPREJEMEK, {}, Locator::Entry};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")}};
    d.closeText = QStringLiteral("&Zapri");
    d.headerSort = true;
    return d;
}

} // namespace

T_DohodninaPostavke::T_DohodninaPostavke(mz::Context &ctx)
    : ServiceList(QStringLiteral("T_DohodninaPostavke"), ctx, itemsList(),
                  [](mz::Context &c) { return new F_DohodninaPostavke(c); })
{
    // Opens the totals list from the item list. The total chosen there is what the first tab's
    // limit refers to; the second tab does not depend on it.
    addParentButton(QStringLiteral("Izbira dohodnine"), 0, [](mz::Context &c) { return new SelectDohodnina(c); });
}

// The last argument is left empty where T_DohodninaPostavke passes a form, in keeping with a list
// that only selects.
SelectDohodnina::SelectDohodnina(mz::Context &ctx)
    : ListWindow(QStringLiteral("SelectDohodnina"), ctx, totalsList(), {})
{
}

// The form is bound to the context's DOHODNINAPOSTAVKA buffer, the same one writeRecord() and
// deleteRow() read, so the typed values need no copying between them.
F_DohodninaPostavke::F_DohodninaPostavke(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_DohodninaPostavke"), ctx, ctx.buf<DOHODNINAPOSTAVKA>())
{
    setWindowTitle(QStringLiteral("Postavke dohodnine"));
    setTableTitles(QStringLiteral("Postavke dohodnine"));
    addTab(QStringLiteral("Splošno"));
    // Year and month are the only fields given a range here: 0 to 9999 and 1 to 12.
    addField(QStringLiteral("&Leto:"), QStringLiteral("LETO")).range(0, 9999);
    addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC")).range(1, 12);
    addField(QStringLiteral("Šifra delavca:"), QStringLiteral("ID_DELAVEC"));
    addField(QStringLiteral("&Prejemek:"), QStringLiteral("ID_PREJEMEK"));
    addField(QStringLiteral("Datum:"), QStringLiteral("DATUM"));
    addField(QStringLiteral("&Bruto:"), QStringLiteral("BRUTO"));
    addField(QStringLiteral("Normirani stroški:"), QStringLiteral("STROSKI"));
    addField(QStringLiteral("&Akontacija dohodnine:"), QStringLiteral("AKONTACIJA"));
    addField(QStringLiteral("Akontacija dohodnine tujina:"), QStringLiteral("AKONTACIJATUJINA"));
    addField(QStringLiteral("Prispevki:"), QStringLiteral("PRISPEVKI"));
    addTab(QStringLiteral("Splošno (nad.)"));
    addField(QStringLiteral("Samoprispevki:"), QStringLiteral("SAMOPRISPEVKI"));
}

// Storing through storeItem() keeps the item's total in step with it, which a plain row write
// would miss. The last argument is true for a new item and false for any other request.
void F_DohodninaPostavke::writeRecord()
{
    storeItem(ctx().store(), ctx().buf<DOHODNINAPOSTAVKA>(), request() == mz::InsertRecord);
}

void F_DohodninaPostavke::deleteRow() { deleteItem(ctx().store(), ctx().buf<DOHODNINAPOSTAVKA>()); }

// The names repeat those the constructors pass to their base classes, so a renamed window has to
// be changed in both places. The lambdas create a new window at each call.
void registerServiceProcedures()
{
    mz::procedures::add(QStringLiteral("T_DohodninaPostavke"),
                        [](mz::Context &c) { return new T_DohodninaPostavke(c); });
    mz::procedures::add(QStringLiteral("SelectDohodnina"), [](mz::Context &c) { return new SelectDohodnina(c); });
    mz::procedures::add(QStringLiteral("F_DohodninaPostavke"),
                        [](mz::Context &c) { return new F_DohodninaPostavke(c); });
}

} // namespace annual::incometax::ui
