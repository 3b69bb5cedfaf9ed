/*
 * Shows stored pay slips in two windows: T_VudarZaMesec lists one month, T_VudarPregled a range of
 * payment dates or one worker. Both start from slipList(), add their columns, tabs and totals, and
 * open the list through placeSlipList(). The filters are lambdas that read LOC when the list asks
 * for them, so a changed entry is first copied to LOC and the list then reread by rebuild(). For
 * that reason LOC must be filled before the list is opened.
 */
#include "payslips/ui/reviews.h"

#include "data/listing/ui/lookuprow.h"
#include "data/ui/periodinput.h"
#include "data/perioddates.h"
#include "data/workingperiod.h"
#include "payslips/ui/sliplist.h"

#include "data/tables.h"
#include "payslips/print/ui/views.h"
#include "platform/core/text.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace payslips::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;
using mz::list::Total;

namespace {

// A number entry showing its leading zeros ("2012", "06"), typed without arrows.
data::ui::NumberBox *digitsBox(int digits, int maximum, QWidget *parent)
{
    auto *b = new data::ui::NumberBox(digits, 0, maximum, parent);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    b->setAlignment(Qt::AlignRight);
    return b;
}

const Format kAmount = Format::amount(2, true);

// The list read again from the table for new entries, highlighting its first row.
void rebuild(mz::list::ListWidget *list)
{
    list->refresh();
    // The row count is that of the rows just read, so this must follow refresh(). An empty list
    // gets -1, which means no current row.
    list->setCurrentRow(list->model().rowCount() > 0 ? 0 : -1);
}

} // namespace

// The part both windows share. The caller still has to add columns, tabs and totals before passing
// the definition to placeSlipList().
ListDef slipList(const QString &name, const QString &caption)
{
    auto d = ListDef::of<LISTA>(name, caption);
    // Ties each slip to the worker with the same ID, which puts the worker's row where
    // nameOnSlip() reads it.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    d.closeText = QStringLiteral("Zapri (F10)");
    d.sendTo = true;
    return d;
}

QVariant nameOnSlip(mz::Context &c)
{
    // A rowId of 0 means the join found no worker. The name stored in the slip is then shown, so
    // slips of a worker no longer on file keep a name.
    const DELAVCI &del = c.buf<DELAVCI>();
    return mz::rightTrimmed(del.rowId ? QString(del.IME) : QString(c.buf<LISTA>().IME));
}

// Returns null when the list could not be opened; both init() methods then return false. The
// definition is taken by value because it is completed here and moved into the list.
mz::list::ListWidget *placeSlipList(mz::Window *w, ListDef d, int request, bool rereadAfterView)
{
    // The button carries the change request but is labelled as a view, and it opens the form set
    // below. A window opened with ViewRecord does not get it.
    if (request != mz::ViewRecord)
        d.buttons = {{mz::ChangeRecord, QStringLiteral("&Vpogled")}};
    // The form takes the list's context and runs with `w` as its caller. The request number is
    // ignored, so the same form opens whichever request the list makes.
    d.form = [w, rereadAfterView](mz::Context &c, int) {
        const int response = mz::runForCaller(new print::ui::F_P022_Delavec(c), w);
        // a completed request reads the list and its totals again
        return rereadAfterView ? int(mz::RequestCompleted) : response;
    };
    mz::list::ListWidget *list = mz::list::ListPane::open(*w, std::move(d));
    if (list)
        w->layout()->addWidget(list);
    return list;
}

// ---- T_VudarZaMesec ---------------------------------------------------------------

T_VudarZaMesec::T_VudarZaMesec(mz::Context &ctx) : mz::Window(QStringLiteral("T_VudarZaMesec"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *period = new QHBoxLayout;
    year_ = digitsBox(4, 9999, this);
    // 255 is the largest value a quint8 holds, so the cast in periodAccepted() cannot change the
    // number typed. The box itself does not limit the month to 12.
    month_ = digitsBox(2, 255, this);
    auto *yearLabel = new QLabel(QStringLiteral("&Leto:"), this);
    yearLabel->setBuddy(year_);
    auto *monthLabel = new QLabel(QStringLiteral("&Mesec:"), this);
    monthLabel->setBuddy(month_);
    period->addWidget(yearLabel);
    period->addWidget(year_);
    period->addSpacing(12);
    period->addWidget(monthLabel);
    period->addWidget(month_);
    period->addStretch(1);
    layout->addLayout(period);
}

bool T_VudarZaMesec::init()
{
    const int request = takeRequest();
    const data::Period working = data::workingPeriod();
    // LOC is set before the list is opened, because the range lambda below reads it.
    LOC.LETO = working.year;
    LOC.MESEC = quint8(working.month);
    year_->setValue(LOC.LETO);
    month_->setValue(LOC.MESEC);

    auto d = slipList(QStringLiteral("T_VudarZaMesec"), windowTitle());
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p"))).headedInSheet(QStringLiteral("Šifra"))
              << Column::computed(QStringLiteral("Priimek in ime"), nameOnSlip)
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", kAmount)
              << Column::of(QStringLiteral("BOD Obračun"), "LIS", "BOD_OBRACUN", kAmount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", kAmount)
              << Column::of(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO", kAmount)
              << Column::of(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE", kAmount);
    // Captures the window, not the values: after the entries change from 2012/6 to 2012/7, the
    // same lambda gives the new month at the next reread. Without it the tabs would run through
    // the slips of all months.
    auto run = [this](mz::Context &) {
        return QList<std::pair<QString, QVariant>>{{"LETO", LOC.LETO}, {"MESEC", int(LOC.MESEC)}};
    };
    // Both tabs show the same month's slips; only the key differs, and with it the order of the
    // rows.
    d.tabs << Tab{QStringLiteral("&1 Delevc"), LISTA::KEY_LETOMESEC, {}, Locator::None, {}, run}
           << Tab{QStringLiteral("&2 BOD"), LISTA::KEY_LETOMESECBOD, {}, Locator::None, {}, run};
    d.totals << Total::count(QStringLiteral("Število:")) << Total::sum(QStringLiteral("BOD:"), "LIS", "BOD")
             << Total::sum(QStringLiteral("Neto:"), "LIS", "NETO")
             << Total::sum(QStringLiteral("BOD obračunan:"), "LIS", "BOD_OBRACUN")
             << Total::sum(QStringLiteral("Prispevki iz:"), "LIS", "PRISPEVKIIZPLACE")
             << Total::sum(QStringLiteral("Prispevki na:"), "LIS", "PRISPEVKINAPLACO");
    list_ = placeSlipList(this, std::move(d), request);
    if (!list_)
        return false;
    // Connected only once list_ is known to exist, since periodAccepted() rereads it.
    connect(year_, &QSpinBox::editingFinished, this, &T_VudarZaMesec::periodAccepted);
    connect(month_, &QSpinBox::editingFinished, this, &T_VudarZaMesec::periodAccepted);
    return true;
}

void T_VudarZaMesec::periodAccepted()
{
    // editingFinished also comes when the focus leaves a box unchanged. Without this test, tabbing
    // through the entries would reread the list and move the highlight back to the first row.
    if (year_->value() == LOC.LETO && month_->value() == LOC.MESEC)
        return;
    LOC.LETO = year_->value();
    LOC.MESEC = quint8(month_->value());
    // Override cursors are stacked, so each one set needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuild(list_);
    QApplication::restoreOverrideCursor();
}

// ---- T_VudarPregled ---------------------------------------------------------------

T_VudarPregled::T_VudarPregled(mz::Context &ctx) : mz::Window(QStringLiteral("T_VudarPregled"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list za delavca"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dates_ = new mz::DateRange(QStringLiteral("&Od Datuma:"), QStringLiteral("&Do Datuma:"), this);
    layout->addWidget(dates_);

    worker_ =
        new data::listing::ui::LookupRow(QStringLiteral("&Delavec:"), data::listing::ui::workerLookup(), *this, this);
    worker_->entry()->setToolTip(QStringLiteral("Šifra delavca"));
    layout->addWidget(worker_);
}

bool T_VudarPregled::init()
{
    const int request = takeRequest();
    // From the working year's first day to the working month's pay date.
    const data::Period working = data::workingPeriod();
    LOC.ODDATUM = QDate(working.year, 1, 1);
    try {
        LOC.DODATUM = data::proposedRunDates(ctx().store(), working, QDate::currentDate()).pay;
    } catch (const mz::StoreError &) {
        // The store could not be read, so the end date comes from the working period and today's
        // date alone, and the window still opens.
        LOC.DODATUM = data::proposedPayDate(working, QDate::currentDate());
    }
    // Until a worker is accepted the second tab is limited to ID 0, in step with the "0" shown in
    // the entry.
    LOC.ID = 0;
    dates_->setRange(LOC.ODDATUM, LOC.DODATUM);
    worker_->setCode(QStringLiteral("0"));

    auto d = slipList(QStringLiteral("T_VudarPregled"), windowTitle());
    d.closeText = QStringLiteral("F10 &Zapri");
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QStringLiteral("Nakazano"), "LIS", "DATUMNAKAZILA", Format::date())
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p"))).headedInSheet(QStringLiteral("Šifra"))
              << Column::computed(QStringLiteral("Priimek in ime"), nameOnSlip)
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", kAmount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", kAmount)
              << Column::of(QStringLiteral("Nakazilo"), "LIS", "NAKAZILO", kAmount)
              << Column::of(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO", kAmount)
              << Column::of(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE", kAmount);
    // Set on the list and not on a tab, so it narrows both. Both ends are included, and the
    // payment date decides, not the month of the slip: with a range from 1 January 2012, a slip
    // for December 2011 paid on 10 January 2012 is shown.
    d.dynamicFilter = [this](mz::Context &) {
        return mz::Where().ge("DATUMNAKAZILA", LOC.ODDATUM).le("DATUMNAKAZILA", LOC.DODATUM);
    };
    // The first tab has no key range and relies on the date filter. The second also fixes the
    // worker's ID, read from LOC at each reread.
    d.tabs << Tab{QStringLiteral("&1 Vsi "), LISTA::KEY_DATUMNAKAZILA, {}, Locator::None}
           << Tab{QStringLiteral("&2 Za delavca"),
                  LISTA::KEY_DELAVECLETOMESEC,
                  {},
                  Locator::None,
                  {},
                  [this](mz::Context &) {
                      return QList<std::pair<QString, QVariant>>{{"ID", LOC.ID}};
                  }};
    d.totals << Total::count(QStringLiteral("Število:")) << Total::sum(QStringLiteral("BOD:"), "LIS", "BOD")
             << Total::sum(QStringLiteral("Neto:"), "LIS", "NETO")
             << Total::sum(QStringLiteral("Prispevki iz:"), "LIS", "PRISPEVKIIZPLACE")
             << Total::sum(QStringLiteral("Prispevki na:"), "LIS", "PRISPEVKINAPLACO");
    list_ = placeSlipList(this, std::move(d), request);
    if (!list_)
        return false;
    // The worker row serves the second tab only. Tabs count from 0, so it is hidden for the first
    // and shown when the index is 1.
    worker_->setVisible(false);
    connect(list_->tabBar(), &QTabBar::currentChanged, this, [this](int tab) { worker_->setVisible(tab == 1); });
    // Both ends are copied before reset(), because the filter reads LOC and not the date fields.
    connect(dates_, &mz::DateRange::changed, this, [this] {
        LOC.ODDATUM = dates_->from();
        LOC.DODATUM = dates_->to();
        reset();
    });
    connect(worker_, &data::listing::ui::LookupRow::accepted, this, [this] {
        LOC.ID = worker_->number();
        reset();
    });
    return true;
}

// Rereads with whatever LOC holds, so callers must update LOC first.
void T_VudarPregled::reset()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuild(list_);
    QApplication::restoreOverrideCursor();
}

QLineEdit *T_VudarPregled::workerEntry() const { return worker_->entry(); }
QToolButton *T_VudarPregled::workerLookupButton() const { return worker_->button(); }
QLabel *T_VudarPregled::workerName() const { return worker_->nameLabel(); }
// Passes on to the lookup row. An acceptance it signals comes back through the connection made in
// init(), which sets LOC.ID and rereads the list.
void T_VudarPregled::workerAccepted() { worker_->accept(); }
void T_VudarPregled::lookUpWorker() { worker_->lookUp(); }

} // namespace payslips::ui
