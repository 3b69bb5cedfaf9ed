/*
 * Shows the pay runs on three tabs and offers a grid of buttons that print or open something for
 * the highlighted run. The tab filters, the tab order and the choice of the first run all rest on
 * one table of run kinds. Pressing a button loads the highlighted run into the Context's PLACA
 * buffer, sets GlobalRequest, calls the procedure by name and refreshes the list afterwards. The
 * called procedures share that Context, so the buffer must be filled before the call. Store errors
 * met on the way are reported to the user and do not leave the window.
 */
#include "reports/hub/ui/izpisplacilnihlist.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "payslips/print/ui/placilneliste.h"
#include "payslips/print/ui/views.h"
#include "payslips/recapitulation.h"
#include "platform/core/daycount.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

namespace reports::hub {

using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// These two names are constants because press() compares against them to give their buttons
// special handling; the other buttons are called by name alone.
const QString kPayslips = QStringLiteral("T_PlacilneListe");
const QString kRecapitulation = QStringLiteral("T_Rekapitulacija_Vudar");

// The runs as a calendar has them: by year, then month, a year's further runs (13, 14)
// after its December. The runs' stored key keeps a year's months from the last, which
// put December before November and the next January after both.
const mz::TableDef &runsInMonthOrder()
{
    // The copy keeps PLACA's columns but drops its keys, so the key added here stands at index 0,
    // the index that kByMonth uses.
    static const mz::TableDef def = [] {
        mz::TableDef d = PLACA::table();
        d.keys.clear();
        d.addKey(QStringLiteral("KEY_LETOMESEC_NARASCAJOCE"), true, {QStringLiteral("LETO"), QStringLiteral("MESEC")});
        return d;
    }();
    return def;
}
// Holds the function rather than its result, so the definition is built at first use and not while
// static objects are being initialised.
constexpr mz::KeyRef kByMonth{&runsInMonthOrder, 0};

// The kinds of run each tab lists, in the tabs' order: the regular runs, the holiday
// allowances with their second parts, the management returns.
const QList<QList<int>> &tabKinds()
{
    static const QList<QList<int>> kinds{{1}, {2, 3}, {5}};
    return kinds;
}

// Turns a tab's position into a filter on TIP: tab 1 gives the runs whose TIP is 2 or 3. The tab
// must be a valid index into tabKinds(), here 0 to 2.
mz::Where runsOfTab(int tab)
{
    QVariantList kinds;
    for (int kind : tabKinds().at(tab))
        kinds << kind;
    return mz::Where().in("TIP", kinds);
}

ListDef runsList()
{
    auto d = ListDef::of<PLACA>(QStringLiteral("T_Izpis_Placilnih_List"), QStringLiteral("Kumulative obračunanih plač"));
    // The last column is computed because the pay date is stored as the day number REK1_5 and has
    // to be turned into a date for display.
    d.columns << Column::of(QStringLiteral("Leto"), "PLA", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Mes."), "PLA", "MESEC", Format::whole(false, true))
              << Column::of(QStringLiteral("Povpr.  BOD"), "PLA", "POVPRECNIBOD", Format::amount())
              << Column::of(QStringLiteral("Izplačil"), "PLA", "STEVILOIZPLACIL", Format::whole())
              << Column::of(QStringLiteral("Spl. olajš."), "PLA", "SPLOSNAOLAJSAVA", Format::percent())
              << Column::of(QStringLiteral("Ur"), "PLA", "STEVILOUR", Format::whole())
              << Column::of(QStringLiteral("Dni"), "PLA", "STEVILODNI", Format::whole())
              << Column::computed(QStringLiteral("Izplačilo"),
                                  [](mz::Context &c) { return QVariant(mz::dateFromDayNumber(c.buf<PLACA>().REK1_5)); },
                                  Format::date());
    // A tab's place in this list must equal the number given to runsOfTab(), since workingRun()
    // returns that number and init() selects the tab by it.
    d.tabs << Tab{QStringLiteral("&1 Plača"), kByMonth, runsOfTab(0), Locator::Entry}
           << Tab{QStringLiteral("&2 Regres"), kByMonth, runsOfTab(1), Locator::Entry}
           << Tab{QStringLiteral("&3 Poslovodenje"), kByMonth, runsOfTab(2), Locator::Entry};
    d.buttons = {{mz::SelectRecord, QStringLiteral("Izberi")}, {mz::ChangeRecord, QStringLiteral("&Vpogled")}};
    d.closeText = QStringLiteral("F10 &Izhod");
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

} // namespace

WorkingRun workingRun(mz::Store &store, qint32 year, qint32 month)
{
    PLACA run;
    run.LETO = year;
    run.MESEC = quint8(month);
    // The range is checked before the fetch because the month was narrowed to eight bits above:
    // 268 would become 12 and find December. A run whose kind is on no tab falls through to the
    // search among the regular runs.
    if (month >= 0 && month <= 255 && store.fetch(PLACA::KEY_LETOMESEC, run))
        for (int tab = 0; tab < tabKinds().size(); ++tab)
            if (tabKinds().at(tab).contains(int(run.TIP)))
                return {tab, run.rowId};
    // The regular runs in month order: the last one up to the month, else the first after it.
    qint64 upTo = 0, after = 0;
    // With runs for 10/2012, 12/2012 and 1/2013 and the period 11/2012, upTo ends on October,
    // while after takes December and keeps it; October is returned. For 9/2012 upTo stays 0 and
    // October is returned as the first one after. Both rely on the cursor reading in month order,
    // and 0 stands for no run found.
    for (mz::Cursor c = store.read(kByMonth, runsOfTab(0)); c.next(run);) {
        if (run.LETO < year || (run.LETO == year && run.MESEC <= month))
            upTo = run.rowId;
        else if (after == 0)
            after = run.rowId;
    }
    return {0, upTo != 0 ? upTo : after};
}

const QList<HubButton> &hubButtons()
{
    // The procedure text is the name under which the target is called, so it must match the
    // registered name exactly. The order here is the order in the grid, filled row by row.
    static const QList<HubButton> buttons{
        {QStringLiteral("Izpi&s REK-1"), QStringLiteral("Izpis REK "), QStringLiteral("R_Rek_1")},
        {QStringLiteral("Izpis REK-1 200&6"), QStringLiteral("REK 1 do 01.01.2006"), QStringLiteral("R_Rek_1_2006")},
        {QStringLiteral("D&avek na izplačane plače"), {}, QStringLiteral("R_Davek_Na_Vudar")},
        {QStringLiteral("iREK 1 - &eDavki"), QStringLiteral("Priprava XML datoteke REK1 za eDavki"),
         QStringLiteral("W_REK1_XML")},
        {QStringLiteral("Rekapit&ulacija prispevkov za s.p."), {}, QStringLiteral("R_SpPrispevkiRek")},
        {QStringLiteral("Obrazec 1 - ZAP/&M"), {}, QStringLiteral("R_Obrezec_1_ZAP_M")},
        {QStringLiteral("Obrazec 1 - &Z"), {}, QStringLiteral("R_Obrezec_1_Z")},
        {QStringLiteral("Obraze&c 1"), {}, QStringLiteral("R_Obrezec_1")},
        {QStringLiteral("Obrazec P&L"), {}, QStringLiteral("R_Obrazec_PL")},
        {QStringLiteral("Rekapitulaci&ja"), {}, kRecapitulation},
        {QStringLiteral("O&brazec 3"), {}, QStringLiteral("R_Obrezec_3")},
        {QStringLiteral("Plačil&ne liste"), {}, kPayslips},
        {QStringLiteral("Podpisni lis&t"), {}, QStringLiteral("R_Podpisni_List")},
        {QStringLiteral("&Obračun kvote za invalide"), {}, QStringLiteral("R_Kvote_Placa")},
    };
    return buttons;
}

T_Izpis_Placilnih_List::T_Izpis_Placilnih_List(mz::Context &ctx)
    : mz::Window(QStringLiteral("T_Izpis_Placilnih_List"), ctx)
{
    setWindowTitle(QStringLiteral("Kumulative obračunanih plač"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool T_Izpis_Placilnih_List::init()
{
    ListDef d = runsList();
    d.form = [this](mz::Context &c, int) {
        return mz::runForCaller(new payslips::print::ui::F_P021_Pregled(c), this);
    };
    list_ = mz::list::ListPane::open(*this, std::move(d));
    // Without a list there is nothing to choose a run from, so the window gives up before any
    // button is made.
    if (!list_)
        return false;
    // The cast depends on the constructor having set a QHBoxLayout on this window.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->addWidget(list_, 1);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const HubButton &b : hubButtons()) {
        auto *button = new QPushButton(b.text, this);
        mz::procedures::setTitle(b.procedure, b.text);   // what a "not available" notice calls it
        if (!b.tip.isEmpty())
            button->setToolTip(b.tip);
        connect(button, &QPushButton::clicked, this, [this, b] { press(b); });
        // Two buttons to a row: the fourth one, i = 3, goes to row 1, column 1.
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    // The stretch goes to an empty row below the last button, which takes up the spare height and
    // keeps the buttons together at the top. With 14 buttons they fill rows 0 to 6 and row 8
    // stretches.
    grid->setRowStretch(i / 2 + 1, 1);
    row->addLayout(grid);
    // Whatever a button prints is the highlighted run's: it starts as the working
    // period's, so that a button pressed at once prints the run the clerk works on.
    try {
        if (const WorkingRun working = workingRun(ctx().store(), GLO::LETO.get(), GLO::MESEC.get());
            working.run != 0) {
            // The tab is switched before the row is looked up, because the run is listed only on
            // the tab of its kind. A negative row means it is not in the list, and the current row
            // is then left alone.
            list_->tabBar()->setCurrentIndex(working.tab);
            if (const int at = list_->model().rowOf(working.run); at >= 0)
                list_->setCurrentRow(at);
        }
    } catch (const mz::StoreError &e) {
        // A failure here costs only the preselection; the window still opens.
        mz::errors::reportStoreError(this, threadKey(), e);
    }
    return true;
}

QPushButton *T_Izpis_Placilnih_List::button(const QString &text) const
{
    // Searches the push buttons at any depth below the window and answers the first match, or null
    // when there is none.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text || mz::withoutAltMark(b->text()) == text)
            return b;
    return nullptr;
}

// Reads the highlighted run from the store into the Context's PLACA buffer, where the called
// procedures look for it. False means that no row is highlighted or the run could not be read, and
// press() then stops.
bool T_Izpis_Placilnih_List::takeSelectedRun()
{
    const int row = list_->currentRow();
    if (row < 0)
        return false;
    try {
        return ctx().store().fetchRow(ctx().buf<PLACA>(), list_->model().rowId(row));
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
}

void T_Izpis_Placilnih_List::recapitulation()
{
    // A copy, so the year and month stay fixed while the build works on the same Context.
    const PLACA run = ctx().buf<PLACA>();
    try {
        // An existing recapitulation is shown as stored, never rebuilt here.
        if (ctx().store().count(PLACAREKAPITULACIJA::table(),
                                mz::Where().eq("LETO", run.LETO).eq("MESEC", run.MESEC)) == 0) {
            // The commit is reached only when the whole build has returned; a store error leaves
            // the block before it.
            mz::Transaction tx(ctx().store());
            payslips::buildRecapitulation(ctx(), data::Period{run.LETO, run.MESEC});
            tx.commit();
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
}

void T_Izpis_Placilnih_List::press(const HubButton &b)
{
    if (!takeSelectedRun())
        return;
    if (b.procedure == kRecapitulation) {
        // The build shares this Context and its PLACA buffer, so the run is read again before the
        // procedure is called.
        recapitulation();
        if (!takeSelectedRun())
            return;
    }
    if (b.procedure == kPayslips) {
        // The pay-slip list is opened with a select request. The other branch sets the request to
        // 0, so that a value left by an earlier press does not reach the next procedure.
        ctx().GlobalRequest = mz::SelectRecord;
        mz::runForCaller(new payslips::print::ui::T_PlacilneListe(ctx()), this);
    } else {
        ctx().GlobalRequest = 0;
        mz::callProcedure(b.procedure, *this);
    }
    // The procedure may have changed the run, so the list is read again once it is done.
    list_->refresh();
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("T_Izpis_Placilnih_List"),
                        [](mz::Context &c) { return new T_Izpis_Placilnih_List(c); });
}

} // namespace reports::hub
