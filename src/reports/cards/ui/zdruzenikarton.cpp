/*
 * A single window computes, shows and prints one worker's combined card. F3 runs the calculation
 * as a job on the window's bar and keeps the result in figures_, which both the result fields and
 * the printing use. F9 computes nothing: it stores figures_ as print lines under a new mark, runs
 * the report on them and then has them deleted. The result fields, the figures and the category
 * table share one index, where 0 stands for line "001".
 */
#include "reports/cards/ui/zdruzenikarton.h"

#include "data/listing/ui/listingwindow.h"
#include "data/listing/ui/lookuprow.h"
#include "data/ui/periodinput.h"
#include "data/workingperiod.h"
#include "platform/ui/barjob.h"
#include "platform/ui/errors.h"
#include "platform/ui/markedrows.h"
#include "reports/cards/cardbuild.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reports::cards::ui {

namespace {

// A field for showing a result only: it cannot be edited and takes no focus, so moving between
// fields passes over it. The width fits the given number of zeros plus 12 pixels.
QLineEdit *resultField(int characters, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 12);
    return e;
}

} // namespace

W_ZdruzeniKartonDelavcev::W_ZdruzeniKartonDelavcev(mz::Context &ctx)
    : mz::Window(QStringLiteral("W_ZdruzeniKartonDelavcev"), ctx)
{
    setWindowTitle(QStringLiteral("Združeni karton"));
    setEnterMovesToNextField(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *top = new QGridLayout;
    year_ = data::ui::newYearBox(this, data::workingPeriod().year);
    // Accepts an empty field or up to two digits; span() reads an empty one as 0.
    auto monthEntry = [this] {
        auto *e = new QLineEdit(this);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), e));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        return e;
    };
    from_ = monthEntry();
    to_ = monthEntry();
    auto *yearLabel = new QLabel(QStringLiteral("&Leto:"), this);
    yearLabel->setBuddy(year_);
    top->addWidget(yearLabel, 0, 0);
    top->addWidget(year_, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Od Mesec:"), this), 0, 2);
    top->addWidget(from_, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Do Mesec:"), this), 0, 4);
    top->addWidget(to_, 0, 5);
    top->setColumnStretch(6, 1);
    layout->addLayout(top);
    worker_ = new data::listing::ui::LookupRow(QStringLiteral("&Delavec:"), data::listing::ui::workerLookup(), *this,
                                               this);
    worker_->entry()->setToolTip(QStringLiteral("Šifra delavca"));
    layout->addWidget(worker_);
    auto *barRow = new QHBoxLayout;
    bar_ = new QProgressBar(this);
    // A range of 0 to 1 with value 0 draws an empty bar. A range of 0 to 0 would make Qt show a
    // moving busy bar instead.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    auto *computeButton = new QPushButton(QStringLiteral("F3 Izračun"), this);
    barRow->addWidget(bar_, 1);
    barRow->addWidget(computeButton);
    layout->addLayout(barRow);

    auto *grid = new QGridLayout;
    const auto &cats = combinedCategories();
    // Row i of the grid is line i + 1 of the card. The field arrays hold kCombinedLines entries,
    // so the table must not grow without that constant.
    for (int i = 0; i < cats.size(); ++i) {
        grid->addWidget(new QLabel(cats[i].label, this), i, 0);
        // A line without hours leaves its entry in hours_ null, and showFigures tests for that
        // before writing. Amount fields exist for every line.
        if (cats[i].hasHours()) {
            hours_[size_t(i)] = resultField(10, this);
            grid->addWidget(hours_[size_t(i)], i, 1);
        }
        amounts_[size_t(i)] = resultField(14, this);
        grid->addWidget(amounts_[size_t(i)], i, 2);
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *printButton = new QPushButton(QStringLiteral("F9 &Izpis"), this);
    auto *closeButton = new QPushButton(QStringLiteral("F10 &Prekini"), this);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(computeButton, &QPushButton::clicked, this, &W_ZdruzeniKartonDelavcev::compute);
    connect(printButton, &QPushButton::clicked, this, &W_ZdruzeniKartonDelavcev::print);
    connect(closeButton, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
}

// figures_ still holds its zeros here, so showFigures fills the fields with zero values before the
// first calculation.
bool W_ZdruzeniKartonDelavcev::init()
{
    takeRequest();
    year_->setValue(data::workingPeriod().year);
    from_->setText(QStringLiteral("01"));
    to_->setText(QStringLiteral("15"));
    worker_->setCode(QStringLiteral("0"));
    showFigures();
    return true;
}

// The values are given by position and must follow the order of CombinedSpan: year, from, to,
// worker.
CombinedSpan W_ZdruzeniKartonDelavcev::span() const
{
    return {year_->value(), from_->text().toInt(), to_->text().toInt(), worker_->number()};
}

void W_ZdruzeniKartonDelavcev::showFigures()
{
    const auto &cats = combinedCategories();
    for (int i = 0; i < cats.size(); ++i) {
        if (QLineEdit *h = hours_[size_t(i)])
            h->setText(figures_.hours[size_t(i)].toDisplay(2));
        const mz::Decimal &a = figures_.amounts[size_t(i)];
        amounts_[size_t(i)]->setText(a.toDisplay(2));
    }
}

// Replaces the figures only after a successful job; after a failed one the previous figures stay
// in the fields and remain what F9 prints.
void W_ZdruzeniKartonDelavcev::compute()
{
    year_->interpretText();
    // span() is evaluated while the lambda is being created, so the fields are read before the job
    // starts and the job itself uses a copy.
    const mz::JobResult r = mz::runJobOnBar(
        ctx().store(), [s = span()](mz::Store &store, mz::JobControl &job) { return combinedCard(store, s, job); },
        bar_);
    // A null pointer means the job left no figures; its error text is then reported as a store
    // error.
    const CombinedFigures *figures = r.valueAs<CombinedFigures>();
    if (!figures) {
        mz::errors::reportStoreError(this, threadKey(), mz::StoreError(r.error.toStdString()));
        return;
    }
    figures_ = *figures;
    showFigures();
    bar_->setValue(0);
}

// Prints figures_ as last computed, or zeros if F3 has not yet succeeded. The work has two stages:
// a job stores the lines, then the report reads them by their mark.
void W_ZdruzeniKartonDelavcev::print()
{
    year_->interpretText();
    const CombinedSpan s = span();
    // This control is not connected to the bar, so storing the lines shows no progress there.
    mz::JobControl quiet;
    const mz::JobResult r = mz::runJob(
        ctx().store(),
        [&s, figures = figures_](mz::Store &store, mz::JobControl &) {
            // The mark is taken in the same job that writes the lines and is returned as the job's
            // value, which is how the code below learns it.
            const qint32 mark = newCardMark(store);
            writeCombinedLines(store, s.worker, mark, figures);
            return mark;
        },
        quiet);
    const qint32 *mark = r.valueAs<qint32>();
    if (!mark) { // rolled back: no line was left
        mz::errors::reportStoreError(this, threadKey(), mz::StoreError(r.error.toStdString()));
        return;
    }
    {
        // Owns the stored lines for this block. The report is declared after it and is therefore
        // destroyed first, before the lines are deleted.
        const mz::MarkedRows lines(*this, *mark, deleteCard);
        const auto report = combinedReport(ctx().store().path(), s, *mark);
        data::listing::ui::runListingReport(*report, this);
    }
    worker_->setCode(worker_->code());   // the name stays shown
}

// F3, F9 and F10 do the same as the three buttons; other keys go to the base window.
bool W_ZdruzeniKartonDelavcev::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (mz::plainKey(e, Qt::Key_F3)) {
        compute();
        return true;
    }
    if (mz::plainKey(e, Qt::Key_F9)) {
        print();
        return true;
    }
    if (mz::plainKey(e, Qt::Key_F10)) {
        finish(mz::RequestCancelled);
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace reports::cards::ui
