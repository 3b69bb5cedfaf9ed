/*
 * Runs the clerk's window on the month's calculation sheet. Opening it first synchronises the
 * stored rows with the workers, then reads the sheet's state, and only then opens the list,
 * because rows take their colour from that state as they are formed. Inserting, changing or
 * deleting passes through a paid-month question before the row form runs. The F3 and F5 jobs are
 * created by name and run for this window, after which state, rows and period line are read again.
 * Refreshed totals also come back through a signal, which copies them into the window's fields and
 * notices when the sheet has stopped being calculated.
 */
#include "payroll/sheet/ui/obracunlist.h"

#include "data/globals/glo.h"
#include "data/ui/paidmonth.h"
#include "payroll/sheet.h"
#include "payroll/sheet/ui/obracunform.h"
#include "platform/ui/batch.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace payroll::ui {

using mz::Decimal;
namespace list = mz::list;

namespace {

const QString kProcedure = QStringLiteral("T_ObracunVudar");
const QString kCaption = QStringLiteral("Obračun plače ");

const OBRACUN &rowOf(mz::Context &c) { return c.buf<OBRACUN>(); }

list::Column amountColumn(const QString &heading, const QString &field)
{
    return list::Column::of(heading, QStringLiteral("OBR"), field, list::Format::amount(2, true));
}

// The figures of a sheet not calculated since it was prepared or changed: what an
// earlier calculation or the preparation left, not this month's pay.
const QColor kNotCalculated(0x80, 0x80, 0x80);

} // namespace

list::ListDef T_ObracunVudar::listDef(std::function<bool()> calculated)
{
    list::ListDef d = list::ListDef::of<OBRACUN>(kProcedure, kCaption);
    // The worker's record is joined by ID because the name column is read from DEL, not from the
    // name stored in the sheet row.
    d.joins << list::Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{QStringLiteral("ID"), QStringLiteral("ID")}});
    d.columns << list::Column::of(QStringLiteral("ID"), QStringLiteral("OBR"), QStringLiteral("ID"),
                                  list::Format::whole(true))
              << list::Column::of(QStringLiteral("Priimek in ime"), QStringLiteral("DEL"), QStringLiteral("IME"))
                     .withBackground([](mz::Context &c) {
                         // Red marks a row whose stored parts do not add up: BOD 2000.00 less tax
                         // 150.00 and contributions 442.00 must give NETO 1408.00, and 1407.99
                         // already turns the name red.
                         return netIdentityBroken(rowOf(c)) ? QColor(Qt::red) : QColor();
                     })
              << list::Column::computed(
                     QStringLiteral("Masa OD"),
                     [](mz::Context &c) { return QVariant::fromValue(payrollMass(rowOf(c))); },
                     list::Format::amount())
              << amountColumn(QStringLiteral("BOD"), QStringLiteral("BOD"))
              << amountColumn(QStringLiteral("Neto"), QStringLiteral("NETO"))
              << amountColumn(QStringLiteral("Nakazilo"), QStringLiteral("NAKAZILO"))
              << amountColumn(QStringLiteral("Prispevki na"), QStringLiteral("PRISPEVKINAPLACO"))
              << amountColumn(QStringLiteral("Prispevki Iz"), QStringLiteral("PRISPEVKIIZPLACE"))
              << amountColumn(QStringLiteral("Dohodnina"), QStringLiteral("DOHODNINA"))
              << amountColumn(QStringLiteral("Odbitki"), QStringLiteral("ODBITKI"))
              << amountColumn(QStringLiteral("Ostali Dodatki"), QStringLiteral("OSTALIDODATKI"))
              << amountColumn(QStringLiteral("BOD Obračun"), QStringLiteral("BOD_OBRACUN"));
    // Starts at column 2, so the ID and the name keep their normal colour and only figures turn
    // grey. Without a callback no foreground rule is set at all.
    if (calculated)
        for (qsizetype c = 2; c < d.columns.size(); ++c)
            d.columns[c].withForeground([calculated](mz::Context &) {
                return calculated() ? QColor() : kNotCalculated;
            });
    d.tabs << list::Tab{QStringLiteral("Po imenu"), OBRACUN::KEY_IME, {}, list::Locator::Entry};
    const QString o = QStringLiteral("OBR");
    // The order is a contract with takeTotals, which picks these ten totals by position. A total
    // inserted or moved here must be moved there too.
    d.totals << list::Total::count(QStringLiteral("Število:"))
             << list::Total::sum(QStringLiteral("BOD:"), o, QStringLiteral("BOD"))
             << list::Total::sum(QStringLiteral("Iz BOD:"), o, QStringLiteral("PRISPEVKIIZPLACE"))
             << list::Total::sum(QStringLiteral("Na BOD:"), o, QStringLiteral("PRISPEVKINAPLACO"))
             << list::Total::sum(QStringLiteral("Odbitki:"), o, QStringLiteral("ODBITKI"))
             << list::Total::sum(QStringLiteral("Neto:"), o, QStringLiteral("NETO"))
             << list::Total::sum(QStringLiteral("Nakazilo:"), o, QStringLiteral("NAKAZILO"))
             << list::Total::sum(QStringLiteral("Masa OD:"), [](mz::Context &c) { return payrollMass(rowOf(c)); })
             << list::Total::sum(QStringLiteral("Dodatki:"), o, QStringLiteral("OSTALIDODATKI"))
             << list::Total::sum(QStringLiteral("Dohodnina:"), o, QStringLiteral("DOHODNINA"));
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Dodaj")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    d.sendTo = true;
    return d;
}

T_ObracunVudar::T_ObracunVudar(mz::Context &ctx, QWidget *parent) : Window(kProcedure, ctx, parent)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    period_ = new QLabel(this);
    layout->addWidget(period_);
    resize(1280, 560);
}

bool T_ObracunVudar::init()
{
    // The sheet in line with the workers before the list is first filled.
    try {
        // The working month is only the fallback: synchroniseSheet prefers the month recorded with
        // the sheet. A store failure is reported, and the window still goes on to open over the
        // rows as stored.
        const data::Period working{GLO::LETO.get(), GLO::MESEC.get()};
        synchroniseSheet(ctx().store(), working, [this](const QStringList &names) {
            return mz::ask(this, kCaption, removeRowsWithInputsQuestion(names), true);
        });
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }

    // Must precede the opening of the list, whose first rows already ask for calculated_.
    readSheetState();
    // The callback reads the member at each call, so a later change of state shows the next time
    // rows are formed, without building the definition again.
    list::ListDef d = listDef([this] { return calculated_; });
    d.form = [this](mz::Context &c, int request) {
        // A row of a month whose slips are made is changed only when the clerk says so.
        if (request != mz::ViewRecord && !confirmSheetChange())
            return int(mz::RequestCancelled);
        auto *form = new F_ObracunVudar(c);
        return mz::runForCaller(form, this);
    };
    const QString calculateText = QStringLiteral("F3 &Izračun"), prepareText = QStringLiteral("F5 &Nova plača");
    list_ = list::ListPane::open(
        *this, std::move(d),
        {{{calculateText, Qt::Key_F3, [this] { calculate(); }}, {prepareText, Qt::Key_F5, [this] { prepare(); }}}});
    if (!list_)
        return false;
    layout()->addWidget(list_);
    // Buttons are found by their caption, so the same strings must serve for creating them and for
    // looking them up.
    calculate_ = list_->button(calculateText);
    prepare_ = list_->button(prepareText);
    connect(&list_->model(), &list::ListModel::totalsChanged, this, &T_ObracunVudar::takeTotals);
    // Called once by hand, since totals formed while the list was opening came before the
    // connection above.
    takeTotals();
    showPeriod();
    list_->view()->setFocus();
    return true;
}

bool T_ObracunVudar::confirmSheetChange()
{
    data::Period period{GLO::LETO.get(), GLO::MESEC.get()};
    try {
        // The sheet holds the month it was last prepared or calculated for.
        if (const SheetPeriod sheet = sheetPeriod(ctx().store()); sheet.year > 0)
            period = data::Period{sheet.year, sheet.month};
    } catch (const mz::StoreError &) {
        // the working period, then
    }
    return data::ui::confirmPaidMonthChange(this, ctx().store(), period, QStringLiteral("spremeniti podatke delavca"));
}

void T_ObracunVudar::readSheetState()
{
    // These defaults remain when the read fails or the state is Unknown: figures in normal colour
    // and nothing added to the period line.
    calculated_ = true;
    sheetState_.clear();
    SheetPeriod sheet;
    try {
        sheet = sheetPeriod(ctx().store());
    } catch (const mz::StoreError &) {
        return;   // said nothing of: the list's own read reports the store
    }
    // The month is padded to two digits, so March 2024 reads 03/2024.
    const QString month = QStringLiteral("%1/%2").arg(sheet.month, 2, 10, QLatin1Char('0')).arg(sheet.year);
    switch (sheet.state) {
    case SheetState::Unknown:
        break;
    case SheetState::Prepared:
        calculated_ = false;
        sheetState_ = QStringLiteral("Podatki za %1 so pripravljeni, a še niso izračunani (F3 Izračun): sivi zneski "
                                     "niso plača tega meseca.")
                          .arg(month);
        break;
    case SheetState::Calculated:
        sheetState_ = QStringLiteral("Podatki za %1 so izračunani.").arg(month);
        break;
    }
}

void T_ObracunVudar::takeTotals()
{
    // A row changed through the form leaves the sheet no longer calculated: the rows
    // already formed are formed again, once this refresh is over, in the colour that
    // says so.
    const bool wasCalculated = calculated_;
    readSheetState();
    showPeriod();
    // Only a change of state queues a refresh. When that refresh brings control back here, the old
    // and new values agree, so it does not repeat itself. The list is the timer's context object,
    // so the call is dropped if the list is destroyed first.
    if (wasCalculated != calculated_)
        QTimer::singleShot(0, list_, [list = list_] { list->refresh(); });
    const QList<Decimal> &t = list_->model().totals();
    // With fewer than the ten totals of listDef nothing is copied, and LOC keeps its earlier
    // figures.
    if (t.size() < 10)
        return;
    LOC.STEVILOPLAC = qint32(t[0].toInt());
    LOC.BOD = t[1];
    LOC.IZBOD = t[2];
    LOC.NABOD = t[3];
    LOC.ODBITKI = t[4];
    LOC.NETO = t[5];
    LOC.NAKAZILO = t[6];
    LOC.SKUPAJMASAOD = t[7];
    LOC.OSTALIDODATKI = t[8];
    LOC.DOHODNINA = t[9];
}

void T_ObracunVudar::showPeriod()
{
    QString text = QStringLiteral("Leto: %1    Mesec: %2").arg(GLO::LETO.get()).arg(GLO::MESEC.get());
    if (!sheetState_.isEmpty())
        text += QStringLiteral("    ") + sheetState_;
    period_->setText(text);
}

void T_ObracunVudar::showFigures()
{
    // State before rows: the refresh then forms them in the right colour at once, and takeTotals
    // finds no change that would call for a second refresh.
    readSheetState();
    list_->refresh();
    showPeriod();
    update();
}

void T_ObracunVudar::runAndRefresh(const QString &procedure)
{
    if (!list_ || !isOpen())
        return;
    // Cleared so that the procedure does not start with a request value left by an earlier call.
    ctx().GlobalRequest = 0;
    // Created separately from being run, because jobFinished has to be connected before the job
    // starts.
    mz::Window *w = mz::procedures::create(procedure, ctx());
    if (!w) {
        mz::callProcedure(procedure, *this); // says the procedure is not there
        return;
    }
    // The job's boxes ("Obračun plač je končan!") come after its work is stored: the rows
    // under them show the month the box speaks of, not the one before.
    if (auto *batch = qobject_cast<mz::BatchWindow *>(w))
        connect(batch, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) {
            // Only a completed job refreshes the rows at this point. Other outcomes wait for the
            // refresh after the job's window has returned.
            if (r.outcome == mz::JobResult::Done && list_ && isOpen())
                showFigures();
        });
    ctx().GlobalResponse = mz::runForCaller(w, this);
    // Checked again because this window may have been closed while the job's window was running.
    if (!list_ || !isOpen())
        return;
    // Runs whatever the response was, so a cancelled or failed job also leaves the list showing
    // what is actually stored.
    showFigures();
    list_->view()->setFocus();
}

void T_ObracunVudar::calculate() { runAndRefresh(QStringLiteral("W_Obracun_Vudar")); }

void T_ObracunVudar::prepare() { runAndRefresh(QStringLiteral("W_Nova_Placa")); }

void registerSheetProcedures()
{
    // Has to run before either name is looked up through mz::procedures::create.
    mz::procedures::add(kProcedure, [](mz::Context &ctx) { return new T_ObracunVudar(ctx); });
    mz::procedures::add(QStringLiteral("F_ObracunVudar"), [](mz::Context &ctx) { return new F_ObracunVudar(ctx); });
}

} // namespace payroll::ui
