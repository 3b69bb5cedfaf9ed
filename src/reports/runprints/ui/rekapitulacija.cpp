/*
 * Shows one pay run's recapitulation lines in a coloured list and starts their printing. init
 * copies the year and month from the PLACA buffer, shows them in two grey fields and opens the
 * list filtered to them, so the buffer must hold the run before the window opens. print loads the
 * highlighted row into the PLACAREKAPITULACIJA buffer, from which the report procedure takes its
 * month, and refreshes the list afterwards.
 */
#include "reports/runprints/ui/rekapitulacija.h"

#include "data/tables.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace reports::runprints::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// A subtotal stands on red, a contribution base on green; a highlighted one the other way
// round on black. Other lines keep the list's colours.
QColor lineColour(mz::Context &c, bool selected, bool background)
{
    QColor mark;
    // The answer depends on the row in the Context's buffer at the moment of the call. With
    // SESTEVEK 1 a normal row gives a red background and black text, a highlighted one a black
    // background and red text. Any value but 1 and 3 returns an invalid QColor, meaning no colour
    // of its own.
    switch (c.buf<PLACAREKAPITULACIJA>().SESTEVEK) {
    case 1: mark = QColor(255, 0, 0); break;
    case 3: mark = QColor(0, 255, 0); break;
    default: return {};
    }
    if (selected)
        return background ? QColor(Qt::black) : mark;
    return background ? mark : QColor(Qt::black);
}

// Binds lineColour to the four cases of a cell; the flags are selected, then background.
Column coloured(Column c)
{
    return c.withBackground([](mz::Context &x) { return lineColour(x, false, true); })
        .withForeground([](mz::Context &x) { return lineColour(x, false, false); })
        .withSelectedBackground([](mz::Context &x) { return lineColour(x, true, true); })
        .withSelectedForeground([](mz::Context &x) { return lineColour(x, true, false); });
}

// The parent owns the field, so the window's pointers to it need no delete.
QLineEdit *greyField(const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(60);
    mz::Window::setSkipped(e, true);   // shown only: looks so and Tab passes it by
    return e;
}

} // namespace

ListDef recapitulationList(qint32 year, quint8 month)
{
    auto d = ListDef::of<PLACAREKAPITULACIJA>(QStringLiteral("T_Rekapitulacija_Vudar"),
                                              QStringLiteral("Rekapitulacija plače"));
    const Format amount = Format::amount(2, true);
    // The code column is not wrapped in coloured, so it keeps the list's colours even on a
    // subtotal.
    d.columns << Column::of(QStringLiteral("Koda"), "PLAR", "KODA")
              << coloured(Column::of(QStringLiteral("Naziv"), "PLAR", "NAZIV"))
              << coloured(Column::of(QStringLiteral("Količina"), "PLAR", "KOLICINA", amount))
              << coloured(Column::of(QStringLiteral("Stopnja"), "PLAR", "STOPNJA", Format::percent(2, true)))
              << coloured(Column::of(QStringLiteral("Znesek Podjetje"), "PLAR", "ZNESEKPODJETJE", amount))
              << coloured(Column::of(QStringLiteral("Znesek Zaposleni"), "PLAR", "ZNESEKZAPOSLENI", amount));
    d.tabs << Tab{QStringLiteral("Rekapitulacija"), PLACAREKAPITULACIJA::KEY_LETOMESECSORT,
                  mz::Where().eq("LETO", year).eq("MESEC", month), Locator::None};
    d.closeText = QStringLiteral("F10 &Zapri");
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

T_Rekapitulacija_Vudar::T_Rekapitulacija_Vudar(mz::Context &ctx)
    : mz::Window(QStringLiteral("T_Rekapitulacija_Vudar"), ctx)
{
    setWindowTitle(QStringLiteral("Rekapitulacija plače"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool T_Rekapitulacija_Vudar::init()
{
    const PLACA &run = ctx().buf<PLACA>();
    year_ = run.LETO;
    month_ = run.MESEC;
    auto *period = new QHBoxLayout;
    auto *form = new QFormLayout;
    yearField_ = greyField(QStringLiteral("%1").arg(year_, 4, 10, QLatin1Char('0')), this);
    // The month is filled with a zero, so June shows "06" here but " 6" in the printed header.
    monthField_ = greyField(QStringLiteral("%1").arg(int(month_), 2, 10, QLatin1Char('0')), this);
    form->addRow(QStringLiteral("Leto:"), yearField_);
    form->addRow(QStringLiteral("Mesec:"), monthField_);
    period->addLayout(form);
    period->addStretch(1);
    // The cast relies on the constructor having set a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(period);
    list_ = mz::list::ListPane::open(*this, recapitulationList(year_, month_),
                                     {{mz::list::PaneButton::print(
                                         QStringLiteral("F9 &Tiskaj"), [this] { print(); }, true)}});
    // A list that did not open makes init fail.
    if (!list_)
        return false;
    layout()->addWidget(list_);
    return true;
}

void T_Rekapitulacija_Vudar::print()
{
    // A negative row means nothing is highlighted, as in an empty list, and nothing is printed.
    const int row = list_->currentRow();
    if (row < 0)
        return;
    try {
        // The row is read again by its id, which also puts its year and month where the report
        // looks for them. If it can no longer be fetched, the method ends quietly; a store error
        // is shown to the user. Whichever line is highlighted, the whole month is printed.
        if (!ctx().store().fetchRow(ctx().buf<PLACAREKAPITULACIJA>(), list_->model().rowId(row)))
            return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    mz::callProcedure(QStringLiteral("R_Rekapitulacija_Vudar"), *this);
    // The list is brought up to date after the call and gets the keyboard back.
    list_->refresh();
    list_->view()->setFocus();
}

} // namespace reports::runprints::ui
