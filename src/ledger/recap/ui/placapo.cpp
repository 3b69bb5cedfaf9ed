/*
 * Asks for a period, builds its recapitulation as a job and shows the result in a list that can be
 * printed. W_Placa_Po checks the input in beforeRun, hands the job to the batch window and, in
 * afterRun, opens T_Placa_Po on the run id the job returned. That id and the period asked are all
 * that passes between the two windows; the rows themselves stay in TEMP. The dimension chosen at
 * registration selects titles, fields and code list throughout.
 */
#include "ledger/recap/ui/placapo.h"

#include "data/globals/glo.h"
#include "data/listing/printing.h"
#include "data/listing/ui/listingwindow.h"
#include "data/period.h"
#include "data/workingperiod.h"
#include "ledger/recap/recapreport.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/markedrows.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger::recap::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;
using mz::list::Total;

namespace {

bool carrier(CostDimension d) { return d == CostDimension::Carrier; }

ListDef recapList(CostDimension d, qint32 run)
{
    const bool c = carrier(d);
    auto def = ListDef::of<TEMP>(c ? QStringLiteral("T_Placa_Po_SN") : QStringLiteral("T_Placa_Po_SM"),
                                 c ? QStringLiteral("Plače po Stroškovnih nosilcih")
                                   : QStringLiteral("Plače po Stroškovnih Mestih"));
    const QString code = tempCodeField(d);
    // The code field has the same name in TEMP and in the code list, so one name serves both sides
    // of the join.
    if (c)
        def.joins << Join::of<STROSKOVNINOSILEC>(STROSKOVNINOSILEC::KEY_SIFRA, {{code, code}});
    else
        def.joins << Join::of<STROSKOVNOMESTO>(STROSKOVNOMESTO::KEY_SIFRA, {{code, code}});
    const Format amount = Format::amount(2, true);
    // The name column picks its table by the same flag as the join above; the two choices must
    // agree or the column would refer to a table that is not joined.
    def.columns << Column::of(c ? QStringLiteral("SN") : QStringLiteral("SM"), "TEMP", code, Format::whole(false, true))
                << Column::of(c ? QStringLiteral("Naziv SN") : QStringLiteral("Naziv SM"), c ? "STN" : "STM",
                              QStringLiteral("NAZIV"))
                << Column::of(QStringLiteral("BOD"), "TEMP", QStringLiteral("BOD"), amount)
                << Column::of(QStringLiteral("Neto"), "TEMP", QStringLiteral("NETO"), amount)
                << Column::of(QStringLiteral("Prispevki Iz"), "TEMP", QStringLiteral("PRISPEVKIIZ"), amount)
                << Column::of(QStringLiteral("Prispevki Na"), "TEMP", QStringLiteral("PRISPEVKINA"), amount);
    // The tab is limited to this run, so rows that other runs hold in TEMP do not appear. The key
    // orders them by code, and the locator searches on that same field.
    def.tabs << Tab{QString(), runKey(d), runRows(run), Locator::Step, code};
    def.totals << Total::sum(QStringLiteral("BOD:"), QStringLiteral("TEMP"), QStringLiteral("BOD"))
               << Total::sum(QStringLiteral("Neto:"), QStringLiteral("TEMP"), QStringLiteral("NETO"))
               << Total::sum(QStringLiteral("Prispevki iz:"), QStringLiteral("TEMP"), QStringLiteral("PRISPEVKIIZ"))
               << Total::sum(QStringLiteral("Prispevki na:"), QStringLiteral("TEMP"), QStringLiteral("PRISPEVKINA"));
    def.sendTo = true;
    def.headerSort = true;
    def.closeText = QStringLiteral("F10 &Zapri");
    return def;
}

} // namespace

// ---- T_Placa_Po -----------------------------------------------------------------------

T_Placa_Po::T_Placa_Po(mz::Context &ctx, CostDimension d, qint32 run, const data::listing::Selection &period)
    : mz::Window(carrier(d) ? QStringLiteral("T_Placa_Po_SN") : QStringLiteral("T_Placa_Po_SM"), ctx),
      dim_(d), run_(run), selection_(period)
{
    setWindowTitle(carrier(d) ? QStringLiteral("Plače po Stroškovnih nosilcih")
                              : QStringLiteral("Plače po Stroškovnih Mestih"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    // The period is fixed for the life of the window, so plain labels are enough. Their order here
    // is the order periodLabels() returns.
    const std::pair<QString, QString> shown[] = {
        {QStringLiteral("Od leto:"), data::listing::yearText(period.fromYear)},
        {QStringLiteral("Od mesec:"), data::listing::monthText(period.fromMonth)},
        {QStringLiteral("Do leto:"), data::listing::yearText(period.toYear)},
        {QStringLiteral("Do mesec:"), data::listing::monthText(period.toMonth)},
    };
    for (const auto &[prompt, value] : shown) {
        head->addWidget(new QLabel(prompt, this));
        auto *v = new QLabel(value, this);
        // The label's font can only be read in place, so a copy is made bold and set back.
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        head->addWidget(v);
        head->addSpacing(12);
        period_ << v;
    }
    head->addStretch(1);
    layout->addLayout(head);
}

bool T_Placa_Po::init()
{
    takeRequest();
    // The list is opened here and not in the constructor because opening can fail; a false return
    // then tells the caller that the window has nothing to show. On success it goes below the
    // period labels, into the layout the constructor made.
    list_ =
        mz::list::ListPane::open(*this, recapList(dim_, run_),
                                 {{mz::list::PaneButton::print(QStringLiteral("F9 &Tiskaj"), [this] { print(); })}});
    if (!list_)
        return false;
    layout()->addWidget(list_);
    return true;
}

void T_Placa_Po::print()
{
    // The report gets the path of the database and not this window's store, and finds its rows by
    // the run id. It is a local object, so it exists only until this function returns.
    const auto report = recapReport(dim_, ctx().store().path(), run_, selection_, GLO::SIFRAPODJETJE);
    data::listing::ui::runListingReport(*report, this);
    // The list is reloaded after the report, and the focus goes back to its rows so that the
    // keyboard works there again.
    list_->refresh();
    list_->view()->setFocus(Qt::OtherFocusReason);
}

// ---- W_Placa_Po -----------------------------------------------------------------------

W_Placa_Po::W_Placa_Po(mz::Context &ctx, CostDimension d)
    : mz::BatchWindow(carrier(d) ? QStringLiteral("W_Placa_Po_SN") : QStringLiteral("W_Placa_Po_SM"), ctx), dim_(d)
{
    setWindowTitle(carrier(d) ? QStringLiteral("Rekapitulacija Plač po SN") : QStringLiteral("Rekapitulacija Plač po SM"));
    input_.addRange(*this, {QStringLiteral("Od Leta:"), QStringLiteral("ODLETO"), QStringLiteral("Od leta"), 4},
                    {QStringLiteral("Od Mesec:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 2},
                    {QStringLiteral("Do Leta:"), QStringLiteral("DOLETO"), QStringLiteral("Do leta"), 4},
                    {QStringLiteral("Do Mesec:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 2});
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    // The window stays open after a run, so another period can be asked for; afterRun therefore
    // sets the progress bar back to 0.
    setCloseWhenDone(false);
}

bool W_Placa_Po::init()
{
    takeRequest();
    // The working year, from January to the working month.
    const data::Period working = data::workingPeriod();
    // A working period of May 2024 proposes 2024 and 01 as the start, 2024 and 5 as the end.
    fromYearField()->setText(QStringLiteral("%1").arg(working.year, 4, 10, QLatin1Char('0')));
    fromMonthField()->setText(QStringLiteral("01"));
    toYearField()->setText(QString::number(working.year));
    toMonthField()->setText(QString::number(working.month));
    progressBar()->setValue(0);
    return true;
}

bool W_Placa_Po::beforeRun()
{
    // Without a usable period no job is set, and the false return keeps the run from starting.
    const std::optional<data::listing::Selection> asked = input_.asked(this);
    if (!asked)
        return false;
    // Kept for afterRun: the list and its print must show the period the rows were built from,
    // even if the fields are edited later.
    period_ = *asked;
    progressBar()->setValue(0);
    // The job captures copies of the dimension and the period and uses the store passed to it, so
    // it does not depend on this window's members while it runs.
    setJob([d = dim_, period = period_](mz::Store &store, mz::JobControl &job) {
        return buildRecap(store, d, period, job);
    });
    return true;
}

void W_Placa_Po::afterRun(const mz::JobResult &result)
{
    // The pointer is null when the job returned no RecapBuild; the base class then deals with the
    // result and no list is opened.
    const RecapBuild *build = result.valueAs<RecapBuild>();
    if (!build) {
        // Rolled back: the run left no row.
        BatchWindow::afterRun(result);
        return;
    }
    {
        // Ties the run's rows to this block through deleteRun. The list must be run inside the
        // block, because it and its print read the rows from TEMP for as long as it is open.
        const mz::MarkedRows rows(*this, build->run, deleteRun);
        mz::runForCaller(new T_Placa_Po(ctx(), dim_, build->run, period_), this);
    }
    progressBar()->setValue(0);
}

void registerRecapWindows()
{
    // The procedure name is the only thing that differs for callers: both entries create the same
    // class, and the dimension passed decides what it shows.
    mz::procedures::add(QStringLiteral("W_Placa_Po_SN"),
                        [](mz::Context &c) { return new W_Placa_Po(c, CostDimension::Carrier); });
    mz::procedures::add(QStringLiteral("W_Placa_Po_SM"),
                        [](mz::Context &c) { return new W_Placa_Po(c, CostDimension::Place); });
}

} // namespace ledger::recap::ui
