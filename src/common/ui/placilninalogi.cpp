/*
 * Lists the stored payment orders within a range of payment dates, prints the marked ones and
 * opens one for viewing. Printing gathers the order numbers, reads the margins, asks about texts
 * the form would cut and then hands a report to the runner; the report's callback stamps the
 * orders that reached paper. One table of printed fields serves both the question before printing
 * and the notes of the view form, so the two agree on what is cut. Marks are kept by order number,
 * not by row, and the date range is read from the entries whenever it is needed.
 */
#include "common/ui/placilninalogi.h"

#include "codelists/upnline.h"

#include "common/upnreport.h"
#include "data/settings/catalogue.h"
#include "data/storedorders.h"
#include "data/tables.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace common::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// The report keeps a reading failure as text instead of throwing it, so the error is looked at
// once runReport() has returned.
void runThroughChain(upn::R_PlacilniNalogi &report, QWidget *parent)
{
    mz::report::ui::runReport(report, parent);
    if (!report.error().isEmpty())
        mz::message(parent, QStringLiteral(" Napaka!"),
                    QStringLiteral("Plačilnih nalogov ni bilo mogoče prebrati.|%1").arg(report.error()),
                    mz::MessageIcon::Error);
}

// Starts as the ordinary way of printing and is shared by all lists of the process.
// setReportRunner() puts that way back when given an empty function, so what is held here can be
// called without a test.
T_PLACILNINALOG::ReportRunner &runner()
{
    static T_PLACILNINALOG::ReportRunner r = runThroughChain;
    return r;
}

// A name, street, place, purpose or reference of an order longer than the UPN form
// prints, with the form's note of what it prints ("Nalog UPN izpiše le prvih 33 od 50
// znakov:\n»...«"). The view's fields say it under each; the view's first tab and the
// question before printing say it of all.
struct CutLine {
    QString what;    // "naziv prejemnika"
    QString tab;     // where the view shows the field: "3 Prejemnik"
    QString whole;
    QString note;
};

// The fields the form prints cut when longer than it takes, in the order the view shows
// them; a reference prints without the blanks it may begin with.
struct PrintedField {
    // `field` is the record's field name, while `what` and `tab` are UTF-8 texts for the clerk.
    // `text` is a plain function pointer, so the lambdas in the table can capture nothing.
    const char *field, *what, *tab;
    int length;
    QString (*text)(const NALOGI &);
};
// Each name must also be a field of F_PLACILNINALOG: its constructor looks these up to set the
// printed length. `what` must not be empty, as recalculate() capitalises its first letter. The
// references are trimmed before they are measured, so blanks at their ends do not count towards
// the length; the other texts are measured as stored.
const PrintedField kPrintedFields[] = {
    {"NAMEN", "namen plačila", "1 Nalog", codelists::kUpnPurposeLength, [](const NALOGI &n) { return QString(n.NAMEN); }},
    {"PLACNIKNAZIV", "naziv plačnika", "2 Plačnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PLACNIKNAZIV); }},
    {"PLACNIKULICA", "ulica plačnika", "2 Plačnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PLACNIKULICA); }},
    {"PLACNIKKRAJ", "kraj plačnika", "2 Plačnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PLACNIKKRAJ); }},
    {"PLACNIKSKLIC", "referenca plačnika", "2 Plačnik", codelists::kUpnReferenceLength,
     [](const NALOGI &n) { return QString(n.PLACNIKSKLIC).trimmed(); }},
    {"PREJEMNIKNAZIV", "naziv prejemnika", "3 Prejemnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PREJEMNIKNAZIV); }},
    {"PREJEMNIKULICA", "ulica prejemnika", "3 Prejemnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PREJEMNIKULICA); }},
    {"PREJEMNIKKRAJ", "kraj prejemnika", "3 Prejemnik", codelists::kUpnLineLength,
     [](const NALOGI &n) { return QString(n.PREJEMNIKKRAJ); }},
    {"PREJEMNIKSKLIC", "referenca prejemnika", "3 Prejemnik", codelists::kUpnReferenceLength,
     [](const NALOGI &n) { return QString(n.PREJEMNIKSKLIC).trimmed(); }},
};

// An empty note means that the text fits, so the result holds just the fields printed short, in
// the table's order, and is empty for an order that prints whole. `whole` is trimmed for showing,
// after the note was made from the text as measured.
QList<CutLine> cutLines(const NALOGI &n)
{
    QList<CutLine> out;
    for (const PrintedField &f : kPrintedFields) {
        const QString text = f.text(n);
        if (const QString note = mz::printedPartNote(text, f.length, codelists::upnFormName()); !note.isEmpty())
            out << CutLine{QString::fromUtf8(f.what), QString::fromUtf8(f.tab), text.trimmed(), note};
    }
    return out;
}

// The question before orders are printed of which some print a name cut; blank when
// every order prints whole. A long list is cut to its first orders.
QString cutOrdersQuestion(mz::Store &store, QList<qint32> numbers)
{
    // Sorts this function's own copy, so the caller's list keeps its order. The question then
    // names the orders by rising number, and a long list is cut to the lowest ones.
    std::sort(numbers.begin(), numbers.end());
    constexpr int kListed = 20;
    QStringList listed;
    int cut = 0;
    NALOGI n;
    for (qint32 number : numbers) {
        n.STEVILKA = number;
        // An order deleted since it was marked is passed over here; it has no text to ask about.
        if (!store.fetch(NALOGI::KSTEVILKA, n))
            continue;
        const QList<CutLine> lines = cutLines(n);
        if (lines.isEmpty())
            continue;
        // Counts each cut order, also those past the limit, because the total and the remainder
        // are both told. The limit is on orders, not lines: one order with three cut fields adds
        // three. The number is filled in first and the texts together after it, so a '%' in an
        // order's text is not taken for a place to fill.
        if (++cut <= kListed)
            for (const CutLine &l : lines)
                listed << QStringLiteral("Nalog %1, %2 »%3«: %4")
                              .arg(number)
                              .arg(l.what, l.whole, QString(l.note).replace(u'\n', u' '));
    }
    if (cut == 0)
        return {};
    // The count is filled in before the listed lines are joined on, so nothing inside the orders'
    // texts can be mistaken for a place to fill.
    QString text = QStringLiteral("Nalogi UPN z besedilom, ki ga obrazec ne izpiše celega (%1):|").arg(cut)
                   + listed.join(u'|');
    // With 23 cut orders, 20 are listed and this adds "... in še 3."; with exactly 20 nothing is
    // added.
    if (cut > kListed)
        text += QStringLiteral("|... in še %1.").arg(cut - kListed);
    return text + QStringLiteral("||Besedilo skrajšajte tam, kjer je vpisano (pri prejemniku, prispevku, v "
                                 "nastavitvah virmanov ali v podatkih podjetja), in naloge pripravite znova.|"
                                 "Ali jih želite natisniti takšne?");
}


} // namespace

void T_PLACILNINALOG::setReportRunner(ReportRunner r) { runner() = r ? std::move(r) : runThroughChain; }

T_PLACILNINALOG::T_PLACILNINALOG(mz::Context &ctx)
    : mz::Window(QStringLiteral("T_PLACILNINALOG"), ctx),
      marks_(
          [this](qint64 rowId) -> std::optional<qint32> {
              // Turns a row into the order number the marks are kept by; no value when the row can
              // no longer be read. `this->` is needed because the constructor's parameter hides
              // the method ctx().
              NALOGI n;
              return this->ctx().store().fetchRow(n, rowId) ? std::optional<qint32>(n.STEVILKA) : std::nullopt;
          },
          [this] {
              // Reads the numbers from the store under the same date range as the list. range()
              // uses dates_, which is created in the constructor's body below, so this function
              // must not be called while marks_ is being constructed.
              QList<qint32> numbers;
              NALOGI n;
              for (mz::Cursor c = this->ctx().store().read(NALOGI::KSTEVILKA, range()); c.next(n);)
                  numbers << n.STEVILKA;
              return numbers;
          },
          [this](const mz::StoreError &e) { mz::errors::reportStoreError(this, threadKey(), e); })
{
    setWindowTitle(QStringLiteral("Plačilni nalogi"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    dates_ = new mz::DateRange(QStringLiteral("Datum plačila &od:"), QStringLiteral("&do:"), this);
    dates_->fromEntry()->setToolTip(QStringLiteral("Prvi datum plačila, ki ga seznam kaže (prazno: od začetka)"));
    dates_->toEntry()->setToolTip(QStringLiteral("Zadnji datum plačila, ki ga seznam kaže (prazno: do konca)"));
    layout->addWidget(dates_);
}

// Both ends belong to the range, and an empty or invalid date leaves its end open. From 1 March
// with no end takes 1 March and everything later; two empty dates set no condition; a start later
// than the end matches no order.
mz::Where T_PLACILNINALOG::range() const
{
    mz::Where w;
    if (dates_->from().isValid())
        w.ge("DATUMPLACILA", dates_->from());
    if (dates_->to().isValid())
        w.le("DATUMPLACILA", dates_->to());
    return w;
}

bool T_PLACILNINALOG::init()
{
    // When the list was itself asked for to view, the button for viewing is left out further down.
    const int request = takeRequest();
    auto d = ListDef::of<NALOGI>(QStringLiteral("T_PLACILNINALOG"), windowTitle());
    const auto iban = [](mz::Context &c) { return QVariant(upn::ibanInGroups(c.buf<NALOGI>().PREJEMNIKRACUN)); };
    // The reference the order pays with: what the form prints of it (the view names one
    // that is longer with the part the form leaves out).
    const auto reference = [](mz::Context &c) { return QVariant(upn::receiptReference(c.buf<NALOGI>())); };
    // The mark is worked out from the order number in the row's buffer, giving 1 or 0. It is not
    // stored with the order, so marking writes nothing to the database.
    d.columns << Column::computed(QString(), [this](mz::Context &c) {
                     return QVariant(int(marks_.contains(c.buf<NALOGI>().STEVILKA)));
                 }, Format::mark())
              << Column::of(QStringLiteral("Številka"), "NAL", "STEVILKA", Format::whole())
              << Column::of(QStringLiteral("Vnos"), "NAL", "DATUMVNOSA", Format::date())
              << Column::of(QStringLiteral("Plačilo"), "NAL", "DATUMPLACILA", Format::date())
              << Column::of(QStringLiteral("Natisnjen"), "NAL", "DATUMTISKA", Format::date())
              << Column::of(QStringLiteral("Opis"), "NAL", "OPIS")
              << Column::of(QStringLiteral("Prejemnik"), "NAL", "PREJEMNIKNAZIV")
              << Column::computed(QStringLiteral("IBAN prejemnika"), iban)
              << Column::computed(QStringLiteral("Referenca"), reference)
              << Column::of(QStringLiteral("Koda"), "NAL", "KODANAMENA")
              << Column::of(QStringLiteral("Znesek"), "NAL", "ZNESEK", Format::amount(2))
              << Column::of(QStringLiteral("Uporabnik"), "NAL", "UPORABNIK");
    d.tabs << Tab{QStringLiteral("&1 Po številki"), NALOGI::KSTEVILKA, {}, Locator::Entry}
           << Tab{QStringLiteral("&2 Po datumu plačila"), NALOGI::KDATUMPLACILA, {}, Locator::None};
    // Given as a function and not as a fixed condition, so the list takes up new dates on a
    // refresh; rangeChanged() has nothing to pass on.
    d.dynamicFilter = [this](mz::Context &) { return range(); };
    d.totals << mz::list::Total::count(QStringLiteral("Število:"))
             << mz::list::Total::sum(QStringLiteral("Znesek:"), "NAL", "ZNESEK");
    if (request != mz::ViewRecord)
        d.buttons = {{mz::ViewRecord, QStringLiteral("&Vpogled")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    d.sendTo = true;
    d.headerSort = true;
    // The request number the list passes is ignored: whatever was asked for, the form opens for
    // viewing.
    d.form = [this](mz::Context &c, int) {
        c.GlobalRequest = mz::ViewRecord;   // the stored orders are never changed here
        return mz::runForCaller(new F_PLACILNINALOG(c), this);
    };
    list_ = mz::list::ListPane::open(
        *this, std::move(d), {{mz::list::PaneButton::print(QStringLiteral("F9 &Natisni"), [this] { printMarked(); })}});
    // list_ stays null when the list could not be opened, and the window then does not open
    // either; button() allows for that state. Connecting the date entries after this point means
    // that rangeChanged() can rely on a list being there.
    if (!list_)
        return false;
    layout()->addWidget(list_);
    marks_.setList(list_);
    marks_.addButtons();
    connect(dates_, &mz::DateRange::changed, this, &T_PLACILNINALOG::rangeChanged);
    return true;
}

void T_PLACILNINALOG::rangeChanged()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->refresh();
    // The row chosen before may lie outside the new range, so the first row becomes current, or
    // none (-1) when the range holds no order.
    list_->setCurrentRow(list_->model().rowCount() > 0 ? 0 : -1);
    QApplication::restoreOverrideCursor();
}

QPushButton *T_PLACILNINALOG::button(const QString &text) const { return list_ ? list_->button(text) : nullptr; }

// Prints the marked orders, or the current one when nothing is marked. The steps that can stop it,
// unreadable margins and the clerk's refusal, come before the report is run, so stopping there
// leaves no order stamped as printed.
void T_PLACILNINALOG::printMarked()
{
    QList<qint32> numbers(marks_.keys().begin(), marks_.keys().end());
    if (numbers.isEmpty()) {
        const int row = list_->currentRow();
        NALOGI n;
        try {
            // With no current row, or a row deleted meanwhile, there is nothing to print and the
            // method ends without a message.
            if (row < 0 || !ctx().store().fetchRow(n, list_->model().rowId(row)))
                return;
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
            return;
        }
        numbers << n.STEVILKA;
    }
    using data::settings::SettingsFile;
    using data::settings::settingsFilePath;
    // Where the form lies on the paper: a margin the file holds as no number is named
    // before anything is printed or marked, never taken as 0.
    upn::Margins margins;
    try {
        margins = upn::readMargins(settingsFilePath(SettingsFile::Upn));
    } catch (const data::settings::UnreadableSettings &e) {
        mz::message(this, QStringLiteral(" Tiskanje plačilnih nalogov"), e.text(), mz::MessageIcon::Warning);
        return;
    }
    // A name cut on paper is said before anything is printed: the clerk may shorten it
    // where it is kept and prepare the orders again.
    try {
        // The question is put just when some order prints cut. Yes is the preset answer, and
        // anything other than Yes stops the printing.
        if (const QString question = cutOrdersQuestion(ctx().store(), numbers);
            !question.isEmpty()
            && mz::message(this, QStringLiteral(" Tiskanje plačilnih nalogov"), question, mz::MessageIcon::Question,
                           mz::YesButton | mz::NoAnswerButton, mz::YesButton)
                   != mz::YesButton)
            return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    // The report is given the database's path and the order numbers, not this window's store or
    // its rows, so it does not depend on the list staying open.
    upn::R_PlacilniNalogi report(ctx().store().path(), numbers, margins,
                                 upn::paymentOrderPrinter(settingsFilePath(SettingsFile::Program)));
    // Printed on paper, an order is one the bank may get: preparing its source again
    // names it.
    // The pages may be printed from the preview after this list has closed: the orders
    // are then marked through a connection of their own.
    report.setOnPrinted([self = QPointer<T_PLACILNINALOG>(this), path = ctx().store().path()](const QList<qint32> &printed) {
        try {
            // The QPointer turns null when the window is destroyed, which is why the path was
            // copied into the lambda: ctx() can no longer be asked then. The orders stamped are
            // those the report hands over as printed, not the list that was marked.
            if (self) {
                data::markOrdersPrinted(self->ctx().store(), printed, QDate::currentDate());
                self->marks_.refresh();
            } else {
                mz::Store store(path);
                data::markOrdersPrinted(store, printed, QDate::currentDate());
            }
        } catch (const mz::StoreError &e) {
            // An exception must be dealt with here in either case; once the window is gone, its
            // error is shown without a parent.
            if (self)
                mz::errors::reportStoreError(self, self->threadKey(), e);
            else
                mz::message(nullptr, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        }
    });
    // The callback has to be in place before this call, since the runner may print at once. The
    // refresh afterwards is made whether or not anything was printed.
    runner()(report, this);
    marks_.refresh();
}

// ---- F_PLACILNINALOG -----------------------------------------------------------------

F_PLACILNINALOG::F_PLACILNINALOG(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_PLACILNINALOG"), ctx, ctx.buf<NALOGI>())
{
    setViewOnly(true);
    setRequestTitle(mz::ViewRecord, QStringLiteral("Vpogled plačilnega naloga"));
    setButtonTexts(QStringLiteral("OK"), QStringLiteral("F10 Izhod"));
    struct F { const char *label, *field; FieldFormat format; };
    // Fields go to the tab added last, so each addTab() has to stand before the add() of its
    // fields. An empty label is used for the further parts of a value, such as the model and
    // number of a reference.
    auto add = [this](std::initializer_list<F> fields) {
        for (const F &f : fields)
            addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field), f.format);
    };
    addTab(QStringLiteral("&1 Nalog"));
    add({{"Številka:", "STEVILKA", FieldFormat::Whole},
         {"Datum vnosa:", "DATUMVNOSA", FieldFormat::Date},
         {"Datum plačila:", "DATUMPLACILA", FieldFormat::Date},
         {"Rok plačila:", "ROKPLACILA", FieldFormat::Date},
         {"Natisnjen:", "DATUMTISKA", FieldFormat::Date},
         {"Znesek:", "ZNESEK", FieldFormat::Amount},
         {"Opis:", "OPIS", FieldFormat::Text},
         {"Koda namena:", "KODANAMENA", FieldFormat::Text},
         {"Kategorija namena:", "KATEGORIJANAMENA", FieldFormat::Text},
         {"Namen plačila:", "NAMEN", FieldFormat::Text},
         {"Komentar:", "KOMENTAR", FieldFormat::Text},
         {"Vrsta naloga:", "VRSTANALOGA", FieldFormat::Text},
         {"Uporabnik:", "UPORABNIK", FieldFormat::Text}});
    // What the form prints cut, where the view opens: the fields themselves are on the
    // payer's and the recipient's tabs.
    cutNote_ = new QLabel(this);
    cutNote_->setObjectName(QStringLiteral("natisnjeno_okrnjeno"));
    // The notes quote the order's own text. Left to itself a QLabel guesses the format, and a name
    // containing something like a tag would be shown as rich text.
    cutNote_->setTextFormat(Qt::PlainText);
    cutNote_->setFocusPolicy(Qt::NoFocus);
    QPalette warm = cutNote_->palette();
    warm.setColor(QPalette::WindowText, QColor(0x8a, 0x4b, 0x00));
    cutNote_->setPalette(warm);
    cutNote_->hide();
    // Must stand before the second addTab(), while the first tab's layout is still the current
    // one. Row 0 puts the note above the order number; it stays hidden until recalculate() finds
    // something cut.
    currentFieldLayout()->insertRow(0, QString(), cutNote_);
    // The stored number chooses the text: 2 shows "REK-2", and 0 shows a blank.
    addField(QStringLiteral("Plačilo za:"), QStringLiteral("IZVOR"), FieldFormat::Choice,
             {{0, QString()}, {1, QStringLiteral("plače meseca")}, {2, QStringLiteral("REK-2")},
              {3, QStringLiteral("REK-1 poslovodenja")}});
    add({{"Leto, mesec:", "IZVORLETO", FieldFormat::Whole},
         {"", "IZVORMESEC", FieldFormat::Whole},
         {"Številka obračuna:", "IZVORID", FieldFormat::Whole}});
    addTab(QStringLiteral("&2 Plačnik"));
    add({{"Naziv:", "PLACNIKNAZIV", FieldFormat::Text},
         {"Ulica:", "PLACNIKULICA", FieldFormat::Text},
         {"Kraj:", "PLACNIKKRAJ", FieldFormat::Text},
         {"Davčna številka:", "PLACNIKDAVCNA", FieldFormat::Text},
         {"IBAN:", "PLACNIKRACUN", FieldFormat::Text},
         {"Referenca:", "PLACNIKSKLICDRZAVA", FieldFormat::Text},
         {"", "PLACNIKMODEL", FieldFormat::Text},
         {"", "PLACNIKSKLIC", FieldFormat::Text}});
    addTab(QStringLiteral("&3 Prejemnik"));
    add({{"Naziv:", "PREJEMNIKNAZIV", FieldFormat::Text},
         {"Ulica:", "PREJEMNIKULICA", FieldFormat::Text},
         {"Kraj:", "PREJEMNIKKRAJ", FieldFormat::Text},
         {"IBAN:", "PREJEMNIKRACUN", FieldFormat::Text},
         {"BIC:", "PREJEMNIKBIC", FieldFormat::Text},
         {"Referenca:", "PREJEMNIKSKLICDRZAVA", FieldFormat::Text},
         {"", "PREJEMNIKMODEL", FieldFormat::Text},
         {"", "PREJEMNIKSKLIC", FieldFormat::Text}});
    // A name, street, place, purpose or reference longer than the form prints is shown as
    // the form prints it.
    for (const PrintedField &f : kPrintedFields)
        field(QString::fromLatin1(f.field)).printedWithin(f.length, codelists::upnFormName());
}

// Builds the note anew from the record, one line for each cut field, such as "Naziv prejemnika
// (zavihek 3 Prejemnik): ..." from "naziv prejemnika". The cast holds because the constructor
// gives the form the NALOGI buffer as its record. With nothing cut the label is emptied and
// hidden, so no text of an earlier order remains.
void F_PLACILNINALOG::recalculate()
{
    QStringList notes;
    for (const CutLine &l : cutLines(static_cast<const NALOGI &>(record()))) {
        QString what = l.what;
        what[0] = what[0].toUpper();
        notes << QStringLiteral("%1 (zavihek %2): %3").arg(what, l.tab, l.note);
    }
    cutNote_->setText(notes.join(u'\n'));
    cutNote_->setVisible(!notes.isEmpty());
}

void registerPaymentOrderProcedures()
{
    using mz::Context;
    // The list alone is registered; the view form is opened from it, with the list's context and
    // the order in its buffer.
    mz::procedures::add(QStringLiteral("T_PLACILNINALOG"), [](Context &c) { return new T_PLACILNINALOG(c); });
}

} // namespace common::ui
