/*
 * Two windows work as a pair around one mark. The batch window reads a year and a span of months,
 * takes a new mark, builds the card rows under it as its job and, if the job ends well, hands span
 * and mark to the card window. That window lists the rows of one worker at a time, chosen by mark
 * and worker number, and prints from the same rows. The rows last only as long as the showing
 * call, so whatever shows the card must not return before the user is done with it.
 */
#include "reports/cards/ui/kartondelavcev.h"

#include "data/globals/glo.h"
#include "data/listing/ui/listingwindow.h"
#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/ui/periodinput.h"
#include "data/workingperiod.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/markedrows.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "reports/cards/cardreport.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace reports::cards::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// Pads to at least two digits: 3 gives "03" and 12 stays "12".
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// The default shower. It has to wait until the card window closes, because afterRun deletes the
// rows under the mark as soon as it returns.
void showCard(W_KartonDelavcev &w, const CardSpan &span, qint32 mark)
{
    mz::runForCaller(new T_KartonDelavcev(w.ctx(), span, mark), &w);
}

// One shower serves all batch windows of the process. It is returned by reference so that
// setCardShower can replace it in place.
W_KartonDelavcev::CardShower &shower()
{
    static W_KartonDelavcev::CardShower s = showCard;
    return s;
}

} // namespace

// ---- T_KartonDelavcev -------------------------------------------------------------

T_KartonDelavcev::T_KartonDelavcev(mz::Context &ctx, const CardSpan &span, qint32 mark)
    : mz::Window(QStringLiteral("T_KartonDelavcev"), ctx), span_(span), mark_(mark)
{
    setWindowTitle(QStringLiteral("Karton delavca"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *head = new QHBoxLayout;
    auto bold = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    year_ = bold(QStringLiteral("%1").arg(span.year, 4, 10, QLatin1Char('0')));
    head->addWidget(new QLabel(QStringLiteral("Leto:"), this));
    head->addWidget(year_);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Od mesec:"), this));
    head->addWidget(bold(twoDigits(span.fromMonth)));
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Do mesec:"), this));
    head->addWidget(bold(twoDigits(span.toMonth)));
    head->addStretch(1);
    layout->addLayout(head);
    worker_ = new data::listing::ui::LookupRow(QStringLiteral("Delavca F3:"), data::listing::ui::workerLookup(), *this,
                                               this);
    worker_->entry()->setToolTip(QStringLiteral("Šifra delavca"));
    layout->addWidget(worker_);
}

// Until a worker is accepted, shown_ is 0 and the list asks for worker 0's rows under the mark.
bool T_KartonDelavcev::init()
{
    takeRequest();
    worker_->setCode(QStringLiteral("0"));
    auto d = mz::list::ListDef::of<KARTONDELAVCA>(QStringLiteral("T_KartonDelavcev"), windowTitle());
    d.columns << Column::of(QStringLiteral("Koda"), "KAR", "KODA");
    // The last heading belongs to the fields numbered 16 and is placed first, ahead of groups 1 to
    // 15. Headings count from 0 and fields from 1, so c = 3 pairs months[2] with BOD_3, NETO_3 and
    // KOLICINA_3.
    const QStringList months = cardColumnHeadings();
    QList<std::pair<QString, int>> groups{{months.last(), 16}};
    for (int c = 1; c <= 15; ++c)
        groups << std::pair<QString, int>(months[c - 1], c);
    const Format amount = Format::picture(QStringLiteral("n-14.2"));
    const Format quantity = Format::picture(QStringLiteral("n-12.2"));
    // Each of the 16 groups adds three columns, which makes 49 with the code column.
    for (const auto &[heading, c] : groups) {
        d.columns << Column::of(heading + QStringLiteral("\nBOD"), "KAR", QStringLiteral("BOD_%1").arg(c), amount)
                  << Column::of(heading + QStringLiteral("\nNeto"), "KAR", QStringLiteral("NETO_%1").arg(c), amount)
                  << Column::of(heading + QStringLiteral("\nKolicina"), "KAR", QStringLiteral("KOLICINA_%1").arg(c),
                                quantity);
    }
    // The lambda reads mark_ and shown_ from the window when it is called instead of keeping
    // copies, so a changed shown_ takes effect with the next refresh.
    d.tabs << Tab{QString(), KARTONDELAVCA::KEY_ID_KODA, {}, Locator::Step, QStringLiteral("KODA"),
                  [this](mz::Context &) {
                      return QList<std::pair<QString, QVariant>>{{QStringLiteral("GRADNJA"), mark_},
                                                                  {QStringLiteral("ID_DELAVEC"), shown_}};
                  }};
    d.evenRowBackground = QColor(0, 255, 255);
    d.sendTo = true;
    d.closeText = QStringLiteral("F10 &Zapri");
    list_ = mz::list::ListPane::open(
        *this, std::move(d), {{mz::list::PaneButton::print(QStringLiteral("F9 &Tiskaj"), [this] { print(); })}});
    // Without a list the window cannot start. Leaving here also keeps reread, which uses list_
    // unchecked, from being connected.
    if (!list_)
        return false;
    layout()->addWidget(list_);
    // shown_ must be set before reread, since the refresh takes its key values from it.
    connect(worker_, &data::listing::ui::LookupRow::accepted, this, [this] {
        shown_ = worker_->number();
        reread();
    });
    return true;
}

// Selects the first row after the refresh, or none (-1) when the worker has no rows.
void T_KartonDelavcev::reread()
{
    list_->refresh();
    list_->setCurrentRow(list_->model().rowCount() > 0 ? 0 : -1);
}

// The report gets the database path and the mark, not the listed rows, so it depends on the rows
// still being stored while it runs.
void T_KartonDelavcev::print()
{
    CardReportInput in;
    in.span = span_;
    in.worker = worker_->number();
    in.mark = mark_;
    in.company = GLO::SIFRAPODJETJE.get();
    in.opened = QDateTime::currentDateTime();
    const auto report = cardReport(ctx().store().path(), in);
    data::listing::ui::runListingReport(*report, this);
    reread();
    list_->view()->setFocus(Qt::OtherFocusReason);
}

bool T_KartonDelavcev::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (mz::plainKey(e, Qt::Key_F3)) {
        worker_->entry()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

// ---- W_KartonDelavcev -------------------------------------------------------------

void W_KartonDelavcev::setCardShower(CardShower s) { shower() = s ? std::move(s) : showCard; }

// Only puts the fields together; the starting values come from init and the job itself from
// beforeRun.
W_KartonDelavcev::W_KartonDelavcev(mz::Context &ctx) : mz::BatchWindow(QStringLiteral("W_KartonDelavcev"), ctx)
{
    setWindowTitle(QStringLiteral("Priprava kartona delavcev"));
    year_ = data::ui::newYearBox(fieldsArea(), data::workingPeriod().year);
    fieldsLayout()->addRow(QStringLiteral("&Leto:"), year_);
    // The validator lets through at most two digits and also an empty field, which toInt in
    // beforeRun turns into 0.
    auto monthEntry = [this](const QString &label) {
        auto *e = new QLineEdit(fieldsArea());
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        fieldsLayout()->addRow(label, e);
        return e;
    };
    from_ = monthEntry(QStringLiteral("Od Mesec:"));
    to_ = monthEntry(QStringLiteral("Do Mesec:"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    // Keeps the window open after a build so that another span can be built.
    setCloseWhenDone(false);
}

bool W_KartonDelavcev::init()
{
    takeRequest();
    year_->setValue(data::workingPeriod().year);
    from_->setText(twoDigits(1));
    to_->setText(twoDigits(15));
    return true;
}

// Runs ahead of the job and fixes its input: the fields are read, a mark is taken, and the job is
// set with both. Returning false means there is no job to run.
bool W_KartonDelavcev::beforeRun()
{
    // Takes over a year that was typed but not yet committed by the spin box; value() could
    // otherwise still give the old one.
    year_->interpretText();
    span_ = CardSpan{year_->value(), from_->text().toInt(), to_->text().toInt()};
    try {
        mark_ = newCardMark(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // Span and mark are captured by value, so the job works on its own copies and does not touch
    // the window's members.
    setJob([span = span_, mark = mark_](mz::Store &s, mz::JobControl &c) { return buildCards(s, span, mark, c); });
    return true;
}

// Shows the card only for a build that is Done; for other outcomes the base class does the
// handling and no card opens.
void W_KartonDelavcev::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        BatchWindow::afterRun(result);   // rolled back: the build left no rows
        return;
    }
    {
        // Ties the rows to this block: they are deleted when it ends, after the shower has
        // returned. Moving the shower call outside the block would show a card whose rows are
        // gone.
        const mz::MarkedRows card(*this, mark_, deleteCard);
        shower()(*this, span_, mark_);
    }
    progressBar()->setValue(0);
}

} // namespace reports::cards::ui
