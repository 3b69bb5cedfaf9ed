#include "payslips/ui/reviews.h"

#include "data/tables.h"
#include "payslips/print/ui/views.h"
#include "platform/core/text.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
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

// A number entry showing its leading zeros ("2012", "06").
class DigitsBox : public QSpinBox {
public:
    DigitsBox(int digits, int maximum, QWidget *parent) : QSpinBox(parent), digits_(digits)
    {
        setRange(0, maximum);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setAlignment(Qt::AlignRight);
    }

protected:
    QString textFromValue(int v) const override { return QStringLiteral("%1").arg(v, digits_, 10, QLatin1Char('0')); }

private:
    int digits_;
};

// The worker's name as the worker master has it; the name kept on the slip when the
// worker is no longer there.
QVariant nameOnSlip(mz::Context &c)
{
    const DELAVCI &del = c.buf<DELAVCI>();
    return mz::rightTrimmed(del.rowId ? QString(del.IME) : QString(c.buf<LISTA>().IME));
}

const Format kAmount = Format::amount(2, true);

ListDef slipList(const QString &name, const QString &caption)
{
    auto d = ListDef::of<LISTA>(name, caption);
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    d.closeText = QStringLiteral("Zapri (F10)");
    d.sendTo = true;
    return d;
}

QString groupedCode(qint32 id) { return Format::picture(QStringLiteral("p### ###p")).display(id).trimmed(); }

// The list read again from the table for new entries, highlighting its first row.
void rebuild(mz::list::ListWidget *list)
{
    list->refresh();
    list->setCurrentRow(list->model().rowCount() > 0 ? 0 : -1);
}

// The list set into its window, "&Vpogled" showing the highlighted slip (not offered to
// a window opened only to look); null when the slips cannot be read, the clerk told why.
mz::list::ListWidget *placeSlipList(mz::Window *w, ListDef d, int request)
{
    if (request != mz::ViewRecord)
        d.buttons = {{mz::ChangeRecord, QStringLiteral("&Vpogled")}};
    d.form = [w](mz::Context &c, int) { return mz::runForCaller(new print::ui::F_P022_Delavec(c), w); };
    mz::list::ListWidget *list = nullptr;
    try {
        list = new mz::list::ListWidget(std::move(d), w->ctx(), w, mz::settingsPath());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(w, w->threadKey(), e);
        return nullptr;
    }
    w->layout()->addWidget(list);
    QObject::connect(list, &mz::list::ListWidget::finished, w, [w](int response) { w->finish(response); });
    return list;
}

bool plainKey(QKeyEvent *e, int key)
{
    return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// ---- T_VudarZaMesec ---------------------------------------------------------------

T_VudarZaMesec::T_VudarZaMesec(mz::Context &ctx) : mz::Window(QStringLiteral("T_VudarZaMesec"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *period = new QHBoxLayout;
    year_ = new DigitsBox(4, 9999, this);
    month_ = new DigitsBox(2, 255, this);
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
    const QDate today = QDate::currentDate();
    LOC.LETO = today.year();
    LOC.MESEC = quint8(today.month());
    year_->setValue(LOC.LETO);
    month_->setValue(LOC.MESEC);

    auto d = slipList(QStringLiteral("T_VudarZaMesec"), windowTitle());
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p")))
              << Column::computed(QStringLiteral("Priimek in ime"), nameOnSlip)
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", kAmount)
              << Column::of(QStringLiteral("BOD Obračun"), "LIS", "BOD_OBRACUN", kAmount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", kAmount)
              << Column::of(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO", kAmount)
              << Column::of(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE", kAmount);
    auto run = [this](mz::Context &) {
        return QList<std::pair<QString, QVariant>>{{"LETO", LOC.LETO}, {"MESEC", int(LOC.MESEC)}};
    };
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
    connect(year_, &QSpinBox::editingFinished, this, &T_VudarZaMesec::periodAccepted);
    connect(month_, &QSpinBox::editingFinished, this, &T_VudarZaMesec::periodAccepted);
    return true;
}

void T_VudarZaMesec::periodAccepted()
{
    if (year_->value() == LOC.LETO && month_->value() == LOC.MESEC)
        return;
    LOC.LETO = year_->value();
    LOC.MESEC = quint8(month_->value());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuild(list_);
    QApplication::restoreOverrideCursor();
}

bool T_VudarZaMesec::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (plainKey(e, Qt::Key_F10) && list_) {
        list_->closeList();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

// ---- T_VudarPregled ---------------------------------------------------------------

T_VudarPregled::T_VudarPregled(mz::Context &ctx) : mz::Window(QStringLiteral("T_VudarPregled"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list za delavca"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dates_ = new mz::DateRange(QStringLiteral("&Od Datuma:"), QStringLiteral("&Do Datuma:"), this);
    layout->addWidget(dates_);

    workerRow_ = new QWidget(this);
    auto *row = new QHBoxLayout(workerRow_);
    row->setContentsMargins(0, 0, 0, 0);
    worker_ = new QLineEdit(workerRow_);
    worker_->setToolTip(QStringLiteral("Šifra delavca"));
    worker_->setAlignment(Qt::AlignRight);
    worker_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,9}")), worker_));
    worker_->setFixedWidth(worker_->fontMetrics().horizontalAdvance(QStringLiteral("000 0000")) + 12);
    auto *workerLabel = new QLabel(QStringLiteral("&Delavec:"), workerRow_);
    workerLabel->setBuddy(worker_);
    lookup_ = new QToolButton(workerRow_);
    lookup_->setText(QStringLiteral("..."));
    lookup_->setFocusPolicy(Qt::NoFocus);
    name_ = new QLabel(workerRow_);
    row->addWidget(workerLabel);
    row->addWidget(worker_);
    row->addWidget(lookup_);
    row->addWidget(name_, 1);
    layout->addWidget(workerRow_);
}

bool T_VudarPregled::init()
{
    const int request = takeRequest();
    const QDate today = QDate::currentDate();
    LOC.ODDATUM = QDate(today.year(), 1, 1);
    LOC.DODATUM = today;
    LOC.ID = 0;
    dates_->setRange(LOC.ODDATUM, LOC.DODATUM);
    showWorker();

    auto d = slipList(QStringLiteral("T_VudarPregled"), windowTitle());
    d.closeText = QStringLiteral("F10 &Zapri");
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QStringLiteral("Nakazano"), "LIS", "DATUMNAKAZILA", Format::date())
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p")))
              << Column::computed(QStringLiteral("Priimek in ime"), nameOnSlip)
              << Column::of(QStringLiteral("Bruto plača"), "LIS", "BOD", kAmount)
              << Column::of(QStringLiteral("Neto plača"), "LIS", "NETO", kAmount)
              << Column::of(QStringLiteral("Nakazilo"), "LIS", "NAKAZILO", kAmount)
              << Column::of(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO", kAmount)
              << Column::of(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE", kAmount);
    d.dynamicFilter = [this](mz::Context &) {
        return mz::Where().ge("DATUMNAKAZILA", LOC.ODDATUM).le("DATUMNAKAZILA", LOC.DODATUM);
    };
    d.tabs << Tab{QStringLiteral("&1 Vsi "), LISTA::KEY_DATUMNAKAZILA, {}, Locator::None}
           << Tab{QStringLiteral("&2 Za delavca"), LISTA::KEY_DELAVECLETOMESEC, {}, Locator::None, {},
                  [this](mz::Context &) { return QList<std::pair<QString, QVariant>>{{"ID", LOC.ID}}; }};
    d.totals << Total::count(QStringLiteral("Število:")) << Total::sum(QStringLiteral("BOD:"), "LIS", "BOD")
             << Total::sum(QStringLiteral("Neto:"), "LIS", "NETO")
             << Total::sum(QStringLiteral("Prispevki iz:"), "LIS", "PRISPEVKIIZPLACE")
             << Total::sum(QStringLiteral("Prispevki na:"), "LIS", "PRISPEVKINAPLACO");
    list_ = placeSlipList(this, std::move(d), request);
    if (!list_)
        return false;
    workerRow_->setVisible(false);
    connect(list_->tabBar(), &QTabBar::currentChanged, this, [this](int tab) { workerRow_->setVisible(tab == 1); });
    connect(dates_, &mz::DateRange::changed, this, [this] {
        LOC.ODDATUM = dates_->from();
        LOC.DODATUM = dates_->to();
        reset();
    });
    connect(worker_, &QLineEdit::editingFinished, this, [this] {
        if (isOpen() && !inLookup_)
            workerAccepted();
    });
    connect(lookup_, &QToolButton::clicked, this, &T_VudarPregled::lookUpWorker);
    return true;
}

void T_VudarPregled::reset()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuild(list_);
    QApplication::restoreOverrideCursor();
    showWorker();
}

void T_VudarPregled::showWorker()
{
    worker_->setText(LOC.ID ? groupedCode(LOC.ID) : QStringLiteral("0"));
    name_->setText(mz::rightTrimmed(ctx().buf<DELAVCI>().IME));
}

bool T_VudarPregled::openWorkerList()
{
    DELAVCI &del = ctx().buf<DELAVCI>();
    del.clear();
    del.ID = LOC.ID;
    ctx().GlobalRequest = mz::SelectRecord;
    inLookup_ = true;
    const int response = mz::callProcedure(QStringLiteral("VALDELAVEC"), *this);
    inLookup_ = false;
    return response == mz::RequestCompleted;
}

void T_VudarPregled::workerAccepted()
{
    QString digits = worker_->text();
    digits.remove(QLatin1Char(' '));
    LOC.ID = digits.toInt();
    if (LOC.ID != 0) {
        DELAVCI &del = ctx().buf<DELAVCI>();
        del.clear();
        del.ID = LOC.ID;
        bool found = false;
        try {
            found = ctx().store().fetch(DELAVCI::KEY_SIFRA, del);
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
            return;
        }
        if (!found) {
            if (!openWorkerList()) {
                // the code stays as typed and the list as it was
                worker_->setFocus(Qt::OtherFocusReason);
                return;
            }
            LOC.ID = ctx().buf<DELAVCI>().ID;
        }
    } else {
        ctx().buf<DELAVCI>().clear();
    }
    reset();
}

void T_VudarPregled::lookUpWorker()
{
    if (inLookup_)
        return;
    QString digits = worker_->text();
    digits.remove(QLatin1Char(' '));
    LOC.ID = digits.toInt();
    if (openWorkerList())
        LOC.ID = ctx().buf<DELAVCI>().ID;
    reset();
}

bool T_VudarPregled::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (plainKey(e, Qt::Key_F10) && list_) {
        list_->closeList();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace payslips::ui
