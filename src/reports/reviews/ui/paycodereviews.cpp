/*
 * Builds one list of pay-slip items and uses it in two reviews that differ in their filter and in
 * where the filter's values come from. The first is a description handed to the general listing
 * window and takes its period and codes from the shared listing selection. The second is a window
 * of its own: its period goes through the same shared selection, but its codes and worker live in
 * LOC. There the shown values must be taken into both places by takeShownValues() before reset()
 * or print() uses them.
 */
#include "reports/reviews/ui/paycodereviews.h"

#include "data/globals/glo.h"
#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/ui/periodinput.h"
#include "platform/core/text.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listpane.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/settings.h"
#include "reports/reviews/payitems.h"
#include "reports/reviews/ui/euros.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace reports::reviews::ui {

using data::listing::Selection;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {
// Positions in the columns of payItemList(), counted from 0: "Leto" is 0, "Količina" 5, "Bruto" 6
// and "Neto" 7. A column added or moved before them shifts these numbers, and the sums would then
// stand under the wrong columns.
constexpr int kGrossColumn = 6;
constexpr int kNetColumn = 7;
} // namespace

// The filter is kept in the list and called later, so whatever it captures must stay valid as long
// as the list can be read.
ListDef payItemList(const QString &name, const QString &caption, std::function<mz::Where(mz::Context &)> filter)
{
    ListDef d = ListDef::of<POSTAVKELISTA>(name, caption);
    // An item finds its slip by year, month and ID together, as the same ID can recur in other
    // months; the worker needs the ID alone.
    d.joins << Join::of<LISTA>(LISTA::KEY_LETOMESEC, {{"LETO", "LETO"}, {"MESEC", "MESEC"}, {"ID", "ID"}})
            << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "ID"}});
    d.columns << Column::of(QStringLiteral("Leto"), "PLI", "LETO", Format::digits(4, true))
              << Column::of(QStringLiteral("Mes."), "PLI", "MESEC", Format::digits(2, true))
              << Column::of(QStringLiteral("ID"), "PLI", "ID", Format::picture(QStringLiteral("p### ###p")))
              // the worker of the item's slip: nobody's without the slip
              << Column::computed(QStringLiteral("Ime in priimek"),
                                  [](mz::Context &c) {
                                      // An ID of 0 in the slip's buffer stands for no slip, and
                                      // the name is then left empty whatever the worker's buffer
                                      // holds.
                                      if (c.buf<LISTA>().ID == 0)
                                          return QVariant(QString());
                                      return QVariant(mz::rightTrimmed(c.buf<DELAVCI>().IME));
                                  })
              << Column::of(QStringLiteral("Koda"), "PLI", "KODA")
              << Column::of(QStringLiteral("Količina"), "PLI", "KOLICINA", Format::amount(2))
              << runAmountColumn(QStringLiteral("Bruto"), "PLI", "BRUTO")
              << runAmountColumn(QStringLiteral("Neto"), "PLI", "NETO")
              << runAmountColumn(QStringLiteral("Prispevki"), "PLI", "PRISPEVKI")
              << runAmountColumn(QStringLiteral("Dohodnina"), "PLI", "DOHODNINA");
    d.tabs << Tab{QString(), POSTAVKELISTA::KEY_LETOMESEC, {}, Locator::None};
    d.dynamicFilter = std::move(filter);
    // each sum under its own column (the net first, as the sums were always read)
    d.totals << runAmountTotal(QString(), "PLI", "NETO").placedUnder(kNetColumn)
             << runAmountTotal(QString(), "PLI", "BRUTO").placedUnder(kGrossColumn);
    d.sendTo = true;
    d.headerSort = true;
    return d;
}

// Counted from 0 like the two constants above, so these numbers too must follow a change in the
// order of the columns.
QList<int> payItemHiddenColumns() { return {2, 8, 9}; }

data::listing::ui::ListingSpec vudarKodaSpec()
{
    data::listing::ui::ListingSpec s;
    s.procedure = QStringLiteral("T_VudarKoda");
    s.caption = QStringLiteral("Pregled za kodo plače");
    s.periodPrompts = {QStringLiteral("Pregled od leta:"), QStringLiteral("od meseca:"), QStringLiteral("do leta:"),
                       QStringLiteral("do meseca:")};
    s.yearsFirst = true; // the two years above the two months
    s.codeRange = data::listing::ui::CodeRange{QStringLiteral("Od kode:"), QStringLiteral("do kode:"), 3};
    // The caption is copied into the function because `s` is local and the list is built later.
    // The inner filter asks for the current selection when it is called, so a changed period or
    // code range counts at the next read without a new list.
    s.list = [caption = s.caption] {
        return payItemList(QStringLiteral("T_VudarKoda"), caption,
                           [](mz::Context &) { return payCodeItems(Selection::current()); });
    };
    s.hiddenColumns = payItemHiddenColumns();
    // The report works on the selection passed to it and not on Selection::current(), so what it
    // prints is fixed by the caller.
    s.reports << data::listing::ui::ReportButton{
        QStringLiteral("F9 Iz&pis"),
        Qt::Key_F9,
        [](const QString &path, const Selection &selection) { return payCodeReport(path, selection); },
        {}};
    s.closeText = QStringLiteral("F10 &Zapri ");
    return s;
}

// ---- T_VudarDelavecKoda -----------------------------------------------------------

T_VudarDelavecKoda::T_VudarDelavecKoda(mz::Context &ctx) : mz::Window(QStringLiteral("T_VudarDelavecKoda"), ctx)
{
    setWindowTitle(QStringLiteral("Pregled za kodo plače"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

bool T_VudarDelavecKoda::init()
{
    takeRequest();
    // Has to come before the selection is read, since the boxes below take their opening values
    // from `s`.
    data::listing::openOnMonth();
    const Selection s = Selection::current();
    LOC.Koda1.clear();
    LOC.Koda2.clear();
    LOC.DelavecSifra = 0;

    // The cast holds because the constructor gave the window a QVBoxLayout; another kind of layout
    // there would make it undefined behaviour.
    auto *box = static_cast<QVBoxLayout *>(layout());
    auto *grid = new QGridLayout;
    fromYear_ = data::ui::newYearBox(this, s.fromYear);
    toYear_ = data::ui::newYearBox(this, s.toYear);
    fromMonth_ = data::ui::newMonthBox(this, s.fromMonth);
    toMonth_ = data::ui::newMonthBox(this, s.toMonth);
    const std::pair<const char *, QSpinBox *> boxes[] = {
        {"Od leta:", fromYear_}, {"do leta:", toYear_}, {"od meseca:", fromMonth_}, {"do meseca:", toMonth_}};
    // Two pairs to a row, each a label and its box: for i = 3, "do meseca:", the row is 3 / 2 = 1,
    // the label's column 2 and the box's column 3. The pairs thus fill columns 0 to 3, and the
    // empty column 4 takes the spare width.
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromUtf8(boxes[i].first), this);
        l->setBuddy(boxes[i].second);
        grid->addWidget(l, i / 2, (i % 2) * 2);
        grid->addWidget(boxes[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(4, 1);
    box->addLayout(grid);
    using data::listing::ui::LookupRow;
    fromCode_ = new LookupRow(QStringLiteral("od kode:"), data::listing::ui::payCodeLookup(), *this, this);
    toCode_ = new LookupRow(QStringLiteral("do kode:"), data::listing::ui::payCodeLookup(), *this, this);
    worker_ = new LookupRow(QStringLiteral("Delavec:"), data::listing::ui::workerLookup(), *this, this);
    for (LookupRow *r : {fromCode_, toCode_, worker_})
        box->addWidget(r);
    worker_->setCode(QStringLiteral("0"));

    // Takes the period from the shared selection, the rest from LOC. print() fills its WorkerCodes
    // from the same sources, and the two must stay alike for the printout to match the list.
    ListDef d = payItemList(QStringLiteral("T_VudarDelavecKoda"), windowTitle(), [this](mz::Context &) {
        WorkerCodes w;
        w.period = Selection::current();
        w.worker = LOC.DelavecSifra;
        w.fromCode = LOC.Koda1;
        w.toCode = LOC.Koda2;
        return workerCodeItems(w);
    });
    d.closeText = QStringLiteral("&Zapri (F10)");
    list_ = mz::list::ListPane::open(*this, std::move(d),
                                     {{mz::list::PaneButton::print(QStringLiteral("F9 Iz&pis"), [this] { print(); })}});
    if (!list_)
        return false;
    // Possible at this point at the earliest, as the view exists once the pane is open.
    for (int c : payItemHiddenColumns())
        list_->view()->setColumnHidden(c, true);
    box->addWidget(list_, 1);

    // Connected after the boxes have their opening values and the list is there, so filling the
    // window sets off no reads of its own.
    for (QSpinBox *b : {fromYear_, toYear_, fromMonth_, toMonth_})
        connect(b, &QSpinBox::valueChanged, this, [this] {
            takeShownValues();
            reset();
        });
    for (LookupRow *r : {fromCode_, toCode_, worker_})
        connect(r, &LookupRow::accepted, this, [this] {
            takeShownValues();
            reset();
        });
    return true;
}

// Moves what the window shows into the shared selection and LOC; it reads no rows, so the caller
// has to follow it with reset() or a report.
void T_VudarDelavecKoda::takeShownValues()
{
    for (QSpinBox *b : {fromYear_, toYear_, fromMonth_, toMonth_}) {
        // interpretText() turns a half-typed text into the box's value and may send valueChanged.
        // Unblocked, that would call this method again from within itself and read the list while
        // some boxes are still uninterpreted.
        const QSignalBlocker block(b);
        b->interpretText();
    }
    // Starts from the current selection and changes four fields, so the rest of it, such as the
    // codes kept for the other listing, is stored back unchanged.
    Selection s = Selection::current();
    s.fromYear = fromYear_->value();
    s.toYear = toYear_->value();
    s.fromMonth = fromMonth_->value();
    s.toMonth = toMonth_->value();
    s.store();
    LOC.Koda1 = fromCode_->code();
    LOC.Koda2 = toCode_->code();
    LOC.DelavecSifra = worker_->number();
}

void T_VudarDelavecKoda::reset()
{
    // This method is public and may be called before init() has opened the list.
    if (!list_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->refresh();
    QApplication::restoreOverrideCursor();
}

void T_VudarDelavecKoda::print()
{
    // F9 can come while a box still holds uncommitted text, so the values are taken here first and
    // the report gets what the window shows.
    takeShownValues();
    WorkerCodes w;
    w.period = Selection::current();
    w.worker = LOC.DelavecSifra;
    w.fromCode = LOC.Koda1;
    w.toCode = LOC.Koda2;
    std::unique_ptr<data::listing::ListingReport> report =
        workerCodeReport(ctx().store().path(), w, qint16(GLO::SIFRAPODJETJE.get()));
    data::listing::ui::runListingReport(*report, this);
    // takeShownValues() may have changed a value with its signal blocked, so the list is read
    // again to agree with what was printed.
    reset();
    list_->view()->setFocus(Qt::OtherFocusReason);
}

} // namespace reports::reviews::ui
