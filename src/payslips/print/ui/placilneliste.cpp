/*
 * Lists the pay slips of one run with a mark in front of each, and hands the marked ones to the
 * report. init() copies the run's year and month from the PLACA buffer; the list's filter, the
 * reading behind "mark all" and the report then work from that copy. Marks are held as worker
 * codes, which is enough to name a slip because the run is fixed. Printing goes through a
 * replaceable runner.
 */
#include "payslips/print/ui/placilneliste.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "payslips/print/slipreport.h"
#include "payslips/print/ui/views.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payslips::print::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

void runThroughChain(R_PlacilneListe &report, QWidget *parent)
{
    // error() is asked for after runReport() returns, since it is the layout run that fills it;
    // the message appears here and not from the thread that reads the slips.
    mz::report::ui::runReport(report, parent);
    if (!report.error().isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"),
                    QStringLiteral("Plačilnih list ni bilo mogoče prebrati.|%1").arg(report.error()),
                    mz::MessageIcon::Error);
}

T_PlacilneListe::ReportRunner &runner()
{
    // Built on the first call, so a runner can be set before any window exists.
    static T_PlacilneListe::ReportRunner r = runThroughChain;
    return r;
}

} // namespace

// An empty function brings the default back, so the stored runner can be called without a check.
void T_PlacilneListe::setReportRunner(ReportRunner r) { runner() = r ? std::move(r) : runThroughChain; }

// The callbacks read year_ and month_ when they are called, not here, so it does not matter that
// init() sets both later.
T_PlacilneListe::T_PlacilneListe(mz::Context &ctx)
    : mz::Window(QStringLiteral("T_PlacilneListe"), ctx),
      marks_(
          [this](qint64 rowId) -> std::optional<qint32> {
              // A slip deleted meanwhile is left alone.
              LISTA lis;
              return this->ctx().store().fetchRow(lis, rowId) ? std::optional<qint32>(lis.ID) : std::nullopt;
          },
          [this] {
              // Reads into a row of its own, so that walking the whole run leaves the Context's
              // LISTA buffer, and with it the highlighted slip, as it was.
              QList<qint32> workers;
              LISTA lis;
              for (mz::Cursor c = this->ctx().store().read(LISTA::KEY_LETOMESEC,
                                                            mz::Where().eq("LETO", year_).eq("MESEC", month_));
                   c.next(lis);)
                  workers << lis.ID;
              return workers;
          },
          [this](const mz::StoreError &e) { mz::errors::reportStoreError(this, threadKey(), e); })
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool T_PlacilneListe::init()
{
    const PLACA &run = ctx().buf<PLACA>();
    year_ = run.LETO;
    month_ = run.MESEC;

    auto d = ListDef::of<LISTA>(QStringLiteral("T_PlacilneListe"), QStringLiteral("Pregled plačilnih list"));
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    const Format amount = Format::amount(2, true);
    d.columns << Column::computed(QString(), [this](mz::Context &c) {
                     return QVariant(int(marks_.contains(c.buf<LISTA>().ID)));
                 }, Format::mark())
              << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Mesec"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p"))).headedInSheet(QStringLiteral("Šifra"))
              << Column::of(QStringLiteral("Priimek in ime"), "DEL", "IME")
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", amount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", amount)
              << Column::of(QStringLiteral("Nakazilo"), "LIS", "NAKAZILO", amount)
              << Column::of(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO", amount)
              << Column::of(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE", amount);
    d.tabs << Tab{QStringLiteral("Po imenu"), LISTA::KEY_LETOMESECABC,
                  mz::Where().eq("LETO", year_).eq("MESEC", month_), Locator::Entry, QStringLiteral("IME")};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")}, {mz::ChangeRecord, QStringLiteral("&Vpogled")}};
    d.closeText = QStringLiteral("F10 Izhod");
    d.sendTo = true;
    d.headerSort = true;
    // A slip opened with ViewRecord is refused: the request is cleared and no window is made.
    // Other requests open the slip's view. list_ is tested first because this function is handed
    // over before list_ is assigned.
    d.form = [this](mz::Context &c, int) {
        if (list_ && list_->model().openedRequest() == mz::ViewRecord) {
            c.GlobalRequest = 0;
            return int(mz::RequestCancelled);
        }
        return mz::runForCaller(new F_P022_Delavec(c), this);
    };
    list_ = mz::list::ListPane::open(
        *this, std::move(d),
        {{mz::list::PaneButton::print(QStringLiteral("F9 Izpiši Liste"), [this] { printMarked(); })}});
    // Without a list there is nothing to mark or print, so init() fails before marks_ is given a
    // list.
    if (!list_)
        return false;
    layout()->addWidget(list_);
    marks_.setList(list_);
    marks_.addButtons();
    return true;
}

// Null until init() has opened the list.
QPushButton *T_PlacilneListe::button(const QString &text) const { return list_ ? list_->button(text) : nullptr; }

void T_PlacilneListe::printMarked()
{
    // nothing marked would print an empty report: the clerk is told how to mark first
    if (marks_.keys().isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"),
                    QStringLiteral("Nobena plačilna lista ni označena.|Označite jih s preslednico ali z »Označi "
                                   "Počisti« (Alt+O), vse z »Označi vse« (Alt+S), nato ponovite F9."),
                    mz::MessageIcon::Information);
        return;
    }
    // The settings as they stand when the clerk prints: the slips are laid out on another thread.
    const SlipSettings settings{GLO::SIFRAPODJETJE.get(), GLO::NEIZPISIBOD.get() == 1};
    // The report takes the database path and a copy of the marks, not this window's store, because
    // it reads on another thread. It lives on this stack frame, so a runner must be finished with
    // it when it returns.
    R_PlacilneListe report(ctx().store().path(), year_, month_, marks_.keys(), settings);
    runner()(report, this);
    marks_.refresh();
}

} // namespace payslips::print::ui
