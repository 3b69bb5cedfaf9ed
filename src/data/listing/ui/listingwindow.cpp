/*
 * Builds a period listing's window from its ListingSpec and keeps fields, selection and list in
 * step. init() sets the selection globals to the opening period, fills the fields from them and
 * then opens the list. Later changes go from the fields through takeShownValues() into the
 * globals, and reread() refreshes the list against them. With ownCode the recipient lives in
 * ownCode_ instead, and shownSelection() puts it into the copy that look-ups and reports get.
 * Reports run through one replaceable runner shared by the windows of the process.
 */
#include "data/listing/ui/listingwindow.h"

#include "data/ui/periodinput.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/columnlayout.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace data::listing::ui {

namespace {

void runThroughChain(ListingReport &report, QWidget *parent)
{
    // The error is asked for after the run, since the report records a failed reading in error()
    // instead of throwing it.
    mz::report::ui::runReport(report, parent);
    if (!report.error().isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"),
                    QStringLiteral("Podatkov za izpis ni bilo mogoče prebrati.|%1").arg(report.error()),
                    mz::MessageIcon::Error);
}

// A function-local static, so the default is in place at the first use, even if that comes from
// another file's static initialisation.
ListingWindow::ReportRunner &runner()
{
    static ListingWindow::ReportRunner r = runThroughChain;
    return r;
}

} // namespace

// An empty runner puts the default back.
void ListingWindow::setReportRunner(ReportRunner r) { runner() = r ? std::move(r) : runThroughChain; }

void runListingReport(ListingReport &report, QWidget *parent) { runner()(report, parent); }

// The base class is initialised first, so it reads spec.procedure before spec is moved into spec_.
// From then on only spec_ may be used.
ListingWindow::ListingWindow(ListingSpec spec, mz::Context &ctx)
    : mz::Window(spec.procedure, ctx),
      spec_(std::move(spec))
{
    setWindowTitle(spec_.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool ListingWindow::init()
{
    takeRequest();
    if (spec_.opening)
        spec_.opening();
    else
        openOnMonth();
    // The list's filter reads the own code, so the spec is told the opening 0 before the list is
    // opened below.
    if (spec_.ownCode)
        spec_.ownCode(ownCode_);
    const Selection s = Selection::current();

    auto *box = static_cast<QVBoxLayout *>(layout());
    auto *grid = new QGridLayout;
    // A prompt with its key mark ("&Leto:") moves the focus to its field.
    auto prompt = [this](const QString &text, QWidget *field) {
        auto *l = new QLabel(text, this);
        l->setBuddy(field);
        return l;
    };
    const QStringList &p = spec_.periodPrompts;
    fromYear_ = data::ui::newYearBox(this, s.fromYear);
    fromMonth_ = data::ui::newMonthBox(this, s.fromMonth);
    grid->addWidget(prompt(p.value(0), fromYear_), 0, 0);
    grid->addWidget(fromYear_, 0, 1);
    // In a one-month listing toYear_ and toMonth_ stay null, which the later code tests to know
    // that there is no to-bound.
    if (!spec_.oneMonth) {
        toYear_ = data::ui::newYearBox(this, s.toYear);
        toMonth_ = data::ui::newMonthBox(this, s.toMonth);
    }
    // The grid alone does not change the tab order, which follows the creation of the fields:
    // from-year, from-month, to-year, to-month. The years-first layout therefore chains the four
    // boxes again.
    if (spec_.yearsFirst && toYear_) {
        grid->addWidget(prompt(p.value(2), toYear_), 0, 2);
        grid->addWidget(toYear_, 0, 3);
        grid->addWidget(prompt(p.value(1), fromMonth_), 1, 0);
        grid->addWidget(fromMonth_, 1, 1);
        setTabOrder(fromYear_, toYear_);
        setTabOrder(toYear_, fromMonth_);
        setTabOrder(fromMonth_, toMonth_);
    } else {
        grid->addWidget(prompt(p.value(1), fromMonth_), 0, 2);
        grid->addWidget(fromMonth_, 0, 3);
        if (toYear_) {
            grid->addWidget(prompt(p.value(2), toYear_), 1, 0);
            grid->addWidget(toYear_, 1, 1);
        }
    }
    if (toMonth_) {
        grid->addWidget(prompt(p.value(3), toMonth_), 1, 2);
        grid->addWidget(toMonth_, 1, 3);
    }
    if (const auto &r = spec_.recipient) {
        // A one-month listing has a single row of period boxes, so the recipient goes to their
        // right; otherwise it takes the third row, under both bounds.
        const int row = spec_.oneMonth ? 0 : 2;
        const int col = spec_.oneMonth ? 4 : 0;
        code_ = new QLineEdit(this);
        code_->setValidator(new QIntValidator(-9999999, 9999999, code_));
        code_->setMaximumWidth(code_->fontMetrics().horizontalAdvance(QStringLiteral("-99999999")));
        code_->setToolTip(r->tip);
        lookup_ = new QToolButton(this);
        lookup_->setText(QStringLiteral("..."));
        name_ = new QLabel(this);
        name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * r->nameWidth);
        auto *codeRow = new QHBoxLayout;
        codeRow->addWidget(code_);
        codeRow->addWidget(lookup_);
        codeRow->addWidget(name_, 1);
        grid->addWidget(prompt(r->prompt, code_), row, col);
        grid->addLayout(codeRow, row, col + 1, 1, 3);
        showCode(spec_.ownCode ? ownCode_ : s.recipient);
        connect(code_, &QLineEdit::editingFinished, this, [this] {
            // Opening the code list takes the focus from the field, which can end its editing and
            // so emit this signal. Without the flag codeAccepted() would run again inside the
            // look-up it started.
            if (!inLookup_)
                codeAccepted();
        });
        connect(lookup_, &QToolButton::clicked, this, &ListingWindow::lookupPressed);
    }
    if (const auto &r = spec_.codeRange) {
        const int row = spec_.oneMonth ? 1 : 2;
        // The outer lambda may hold r by reference because it is called only within init(). The
        // slot inside it outlives init() and captures only this.
        auto entry = [this, &r] {
            auto *e = new QLineEdit(this);
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(r->digits)), e));
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(r->digits + 2, QLatin1Char('0'))) + 12);
            connect(e, &QLineEdit::editingFinished, this, [this] {
                takeShownValues();
                // Writes the codes back from the selection with their leading zeros: with 3 digits
                // a typed 7 becomes 007, and an emptied field becomes 000.
                showRange(Selection::current());
                reread();
            });
            return e;
        };
        code_ = entry();
        codeTo_ = entry();
        grid->addWidget(prompt(r->fromPrompt, code_), row, 0);
        grid->addWidget(code_, row, 1);
        grid->addWidget(prompt(r->toPrompt, codeTo_), row, 2);
        grid->addWidget(codeTo_, row, 3);
        showRange(s);
    }
    grid->setColumnStretch(5, 1);
    box->addLayout(grid);

    mz::list::ListDef d = spec_.list();
    d.name = spec_.procedure;
    d.caption = spec_.caption;
    d.sendTo = true;
    d.headerSort = true;
    d.closeText = spec_.closeText;
    list_ = mz::list::ListPane::open(*this, std::move(d));
    if (!list_)
        return false;
    for (int c : spec_.hiddenColumns)
        list_->view()->setColumnHidden(c, true);
    // The spec's widths apply only when no kept layout loads. They are quarters of an average
    // character: 40 at 8 pixels a character is 80 pixels. The maximum lets a width widen a section
    // but not narrow it.
    if (!mz::list::loadColumnLayout(mz::IniFile(mz::settingsPath()), spec_.procedure, list_->model().columnCount())) {
        QHeaderView *h = list_->view()->horizontalHeader();
        const int unit = list_->view()->fontMetrics().averageCharWidth();
        for (int c = 0; c < spec_.columnWidths.size() && c < h->count(); ++c)
            h->resizeSection(c, std::max(h->sectionSize(c), unit * spec_.columnWidths[c] / 4));
    }
    reportButtons_.resize(spec_.reports.size());
    for (int i = 0; i < int(spec_.reports.size()); ++i)
        reportButtons_[i] = list_->addButton(spec_.reports[i].text, [this, i] { startReport(i); });
    box->addWidget(list_, 1);

    // Connected last, so that filling the boxes and opening the list do not write the globals or
    // refresh a half-built window. The to-boxes may be null here.
    for (QSpinBox *b : {fromYear_, fromMonth_, toYear_, toMonth_}) {
        if (!b)
            continue;
        connect(b, &QSpinBox::valueChanged, this, [this] {
            takeShownValues();
            reread();
        });
    }
    return true;
}

// Starts from the current globals so that what this window does not show, such as another
// listing's recipient, is written back unchanged.
void ListingWindow::takeShownValues()
{
    Selection s = Selection::current();
    s.fromYear = fromYear_->value();
    s.fromMonth = fromMonth_->value();
    if (toYear_) {
        s.toYear = toYear_->value();
        s.toMonth = toMonth_->value();
    } else {
        // One month is both bounds, so isRange() is false for it and the period filter matches
        // that run alone.
        s.toYear = s.fromYear;
        s.toMonth = s.fromMonth;
    }
    if (code_ && !spec_.ownCode)
        s.recipient = code_->text().trimmed().toInt();
    if (codeTo_)
        s.toRecipient = codeTo_->text().trimmed().toInt();
    s.store();
    // An own code bypasses the globals: setRecipient() keeps it in ownCode_ and tells the spec,
    // before the caller refreshes the list.
    if (code_ && spec_.ownCode)
        setRecipient(code_->text().trimmed().toInt());
}

Selection ListingWindow::shownSelection() const
{
    Selection s = Selection::current();
    if (spec_.ownCode)
        s.recipient = ownCode_;
    return s;
}

void ListingWindow::setRecipient(qint32 code)
{
    if (spec_.ownCode) {
        ownCode_ = code;
        spec_.ownCode(code);
        return;
    }
    Selection s = Selection::current();
    s.recipient = code;
    s.store();
}

void ListingWindow::reread()
{
    // The code fields are connected before the list is opened, and opening it can fail, so there
    // may be no list yet.
    if (list_)
        list_->refresh();
}

void ListingWindow::showCode(qint32 code)
{
    const QSignalBlocker block(code_);
    const int digits = spec_.recipient->digits;
    // Leading zeros are for codes from 0 up: with 3 digits 7 is shown as 007, while -7 stays as it
    // is.
    code_->setText(digits > 0 && code >= 0 ? QStringLiteral("%1").arg(code, digits, 10, QLatin1Char('0'))
                                           : QString::number(code));
}

void ListingWindow::showRange(const Selection &s)
{
    const int digits = spec_.codeRange->digits;
    const QSignalBlocker block(code_), blockTo(codeTo_);
    code_->setText(QStringLiteral("%1").arg(s.recipient, digits, 10, QLatin1Char('0')));
    codeTo_->setText(QStringLiteral("%1").arg(s.toRecipient, digits, 10, QLatin1Char('0')));
}

void ListingWindow::showName(const QString &name) { name_->setText(name.left(spec_.recipient->nameWidth)); }

// Returns true only when a row was chosen; then the code, its field and the name are all set. On
// any other response they are left as they were, and the caller decides what to show. The caller
// also refreshes the list.
bool ListingWindow::openLookup(qint32 seed)
{
    const RecipientLookup &r = *spec_.recipient;
    // The buffer and the request must be set before the call: the seed is where the code list
    // starts, and the request tells it to select a row.
    r.seed(ctx(), seed);
    ctx().GlobalRequest = mz::SelectRecord;
    inLookup_ = true;
    const int response = mz::callProcedure(r.procedure, *this);
    inLookup_ = false;
    if (response != mz::RequestCompleted)
        return false;
    const auto [code, name] = r.chosen(ctx());
    setRecipient(code);
    showCode(code);
    showName(name);
    return true;
}

// Handles a typed code in three ways: 0, which an empty field also gives, clears the name; a code
// on file shows its name; any other opens the code list seeded with it.
void ListingWindow::codeAccepted()
{
    const RecipientLookup &r = *spec_.recipient;
    takeShownValues();
    const qint32 code = shownSelection().recipient;
    // The list follows the typed code before anything is looked up.
    reread();
    if (code == 0) {
        showName({});
        reread();
        return;
    }
    try {
        if (const auto name = r.find(ctx(), code)) {
            showName(*name);
            reread();
            return;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    // When nothing is chosen, the typed code stays in the field and in the selection. The name is
    // cleared and the focus goes back for another try.
    if (!openLookup(code)) {
        showName({});
        code_->setFocus(Qt::OtherFocusReason);
        return;
    }
    reread();
}

void ListingWindow::lookupPressed()
{
    takeShownValues();
    openLookup(shownSelection().recipient);
    reread();
}

void ListingWindow::startReport(int i)
{
    if (i < 0 || i >= spec_.reports.size())
        return;
    // A value typed into a box and not yet taken counts as shown.
    for (QSpinBox *b : {fromYear_, fromMonth_, toYear_, toMonth_})
        if (b) {
            // Signals are blocked so that interpreting the typed text does not store and refresh
            // once for each box; the single takeShownValues() below covers them all.
            const QSignalBlocker block(b);
            b->interpretText();
        }
    takeShownValues();
    const ReportButton &b = spec_.reports[i];
    if (!b.rangeNotice.isEmpty() && Selection::current().isRange())
        mz::message(this, QStringLiteral(" Opozorilo!"), b.rangeNotice, mz::MessageIcon::Information);
    // The report gets the database path, not this window's store, and a copy of the selection that
    // carries the own code where there is one. It is owned here, so the runner must be done with
    // it when it returns.
    std::unique_ptr<ListingReport> report = spec_.reports[i].make(ctx().store().path(), shownSelection());
    runner()(*report, this);
    reread();
}

bool ListingWindow::keyCommand(QWidget *w, QKeyEvent *e)
{
    // The keypad flag is ignored, but with Shift, Ctrl or Alt held the key goes on to the base
    // window. If two reports share a key, the first in the spec runs.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (int i = 0; i < spec_.reports.size(); ++i)
            if (e->key() == spec_.reports[i].key) {
                startReport(i);
                return true;
            }
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace data::listing::ui
