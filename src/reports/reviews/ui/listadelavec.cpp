/*
 * Lists one worker's pay slips over a period and sums them, with LOC as the state the query reads
 * from. An accepted entry is copied into LOC, and reset() then reads the list again through a
 * filter that looks at LOC whenever it is called. init() has to fill LOC and the entries before it
 * builds the list, and it connects the signals last, so that setting the opening values cannot set
 * off a read. A change to LOC shows nothing new until reset() runs.
 */
#include "reports/reviews/ui/listadelavec.h"

#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "payslips/ui/sliplist.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "reports/reviews/ui/euros.h"
#include "reports/reviews/workerslips.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace reports::reviews::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;
using mz::list::Total;

namespace {

// The validator takes up to `digits` digits and also an empty text, so a blank entry can be
// accepted; periodAccepted() then reads it as 0. Four digits give at most 9999 and two at most 99,
// so the values fit the qint16 and quint8 fields of LOC.
QLineEdit *digitsEntry(int digits, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 12);
    return e;
}

// Pads with leading zeros to the entry's width: month 3 with two digits shows as "03", while a
// year of four digits stays as it is.
void showDigits(QLineEdit *e, int value, int digits)
{
    e->setText(QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')));
}

} // namespace

T_Lista_Delavec::T_Lista_Delavec(mz::Context &ctx) : mz::Window(QStringLiteral("T_Lista_Delavec"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled plačilnih list za delavca"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    worker_ = new data::listing::ui::LookupRow(QStringLiteral("&Delavec:"), data::listing::ui::workerLookup(), *this,
                                               this);
    worker_->entry()->setToolTip(QStringLiteral("Šifra delavca"));
    layout->addWidget(worker_);

    auto *period = new QGridLayout;
    fromYear_ = digitsEntry(4, this);
    toYear_ = digitsEntry(4, this);
    fromMonth_ = digitsEntry(2, this);
    toMonth_ = digitsEntry(2, this);
    int col = 0;
    for (auto [text, entry] : {std::pair<const char *, QLineEdit *>{"&Leto od:", fromYear_}, {"&Leto do:", toYear_},
                               {"&Mesec od:", fromMonth_}, {"Mesec do:", toMonth_}}) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(entry);
        period->addWidget(l, 0, col++);
        period->addWidget(entry, 0, col++);
    }
    period->setColumnStretch(col, 1);
    layout->addLayout(period);
}

bool T_Lista_Delavec::init()
{
    const int request = takeRequest();
    const data::listing::Selection opening = workerSlipsOpening(data::workingPeriod());
    LOC.ID = 0;
    LOC.LetoOd = qint16(opening.fromYear);
    LOC.LetoDo = qint16(opening.toYear);
    LOC.MesecOd = quint8(opening.fromMonth);
    LOC.MesecDo = quint8(opening.toMonth);
    showDigits(fromYear_, LOC.LetoOd, 4);
    showDigits(toYear_, LOC.LetoDo, 4);
    showDigits(fromMonth_, LOC.MesecOd, 2);
    showDigits(toMonth_, LOC.MesecDo, 2);
    // The same 0 that LOC.ID starts with, so the entry and the filter agree until a worker is
    // accepted.
    worker_->setCode(QStringLiteral("0"));

    auto d = payslips::ui::slipList(QStringLiteral("T_Lista_Delavec"), windowTitle());
    d.headerSort = true;
    d.columns << Column::of(QStringLiteral("Leto"), "LIS", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Me"), "LIS", "MESEC", Format::digits(2, true))
              << Column::of(QString(), "LIS", "ID", Format::picture(QStringLiteral("p### ###p"))).headedInSheet(QStringLiteral("Šifra"))
              << Column::of(QStringLiteral("Priimek in ime"), "DEL", "IME")
              << runAmountColumn(QStringLiteral("Bruto plača"), "LIS", "BOD")
              << runAmountColumn(QStringLiteral("Neto plača"), "LIS", "NETO")
              << runAmountColumn(QStringLiteral("Pris. na plačo"), "LIS", "PRISPEVKINAPLACO")
              << runAmountColumn(QStringLiteral("Pris. iz plače"), "LIS", "PRISPEVKIIZPLACE");
    // Reads LOC at the time of the call instead of copying it here, which is why a changed worker
    // or period needs a refresh but no new list. It captures the window, so it must not be called
    // after the window is gone.
    d.dynamicFilter = [this](mz::Context &) {
        data::listing::Selection s;
        s.fromYear = LOC.LetoOd;
        s.toYear = LOC.LetoDo;
        s.fromMonth = LOC.MesecOd;
        s.toMonth = LOC.MesecDo;
        return workerSlips(LOC.ID, s);
    };
    d.tabs << Tab{QString(), LISTA::KEY_DELAVECLETOMESEC, {}, Locator::None};
    d.totals << Total::count(QStringLiteral("Število:"))
             << runAmountTotal(QStringLiteral("BOD:"), "LIS", "BOD")
             << runAmountTotal(QStringLiteral("Neto:"), "LIS", "NETO")
             << runAmountTotal(QStringLiteral("Prispevki iz:"), "LIS", "PRISPEVKIIZPLACE")
             << runAmountTotal(QStringLiteral("Prispevki na:"), "LIS", "PRISPEVKINAPLACO");
    // When no list comes back, init() fails before the signals are connected, so none of the
    // handlers below can run with a null list_.
    list_ = payslips::ui::placeSlipList(this, std::move(d), request, true);
    if (!list_)
        return false;
    for (QLineEdit *e : {fromYear_, toYear_, fromMonth_, toMonth_})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // Qt sends editingFinished on a lost focus as well as on Enter, so it can arrive while
            // the window is not open; it is then ignored.
            if (isOpen())
                periodAccepted();
        });
    // Takes the worker alone; the period stays as LOC last got it.
    connect(worker_, &data::listing::ui::LookupRow::accepted, this, [this] {
        LOC.ID = worker_->number();
        reset();
    });
    return true;
}

// Reads all four entries, whichever of them was finished, so LOC holds one consistent period
// before the list is read.
void T_Lista_Delavec::periodAccepted()
{
    LOC.LetoOd = qint16(fromYear_->text().toInt());
    LOC.LetoDo = qint16(toYear_->text().toInt());
    LOC.MesecOd = quint8(fromMonth_->text().toInt());
    LOC.MesecDo = quint8(toMonth_->text().toInt());
    reset();
}

void T_Lista_Delavec::reset()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->refresh();
    // Back to the first row after the read, since the rows may now be another worker's; -1 leaves
    // no row current when the list is empty.
    list_->setCurrentRow(list_->model().rowCount() > 0 ? 0 : -1);
    QApplication::restoreOverrideCursor();
}

} // namespace reports::reviews::ui
