/*
 * Shows the REK-2 returns in a list and edits one in a form with three tabs. The list hands the
 * highlighted return to procedures called by name, and opens F_REK2 on the REK2 buffer to add,
 * change or delete. In the form, init keeps a copy of the row for a change, primeRecord fills in a
 * new return, and beforeSave checks the input and fixes the number of a new return just before it
 * is stored. Lines that the shared table knows come from addLineFields; the others are added by
 * hand between those calls.
 */
#include "taxreturns/rek2/ui/returnwindows.h"

#include "data/tables.h"
#include "platform/ui/errors.h"
#include "platform/ui/formchecks.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek2/returns.h"
#include "taxreturns/rek2/ui/linefields.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace taxreturns::rek2::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::ListDef;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// The F9 in this text is only a caption: T_REK2::keyCommand handles the key itself and must call
// the same procedure as the button.
const QString kPrint = QStringLiteral("F9 &REK 2 ");
const QString kOrders = QStringLiteral("  Priprava virmanov");
const QString kFile = QStringLiteral("Priprava za eDavke");

// The field stores the kind's number; the text joins number and name. The choices come from
// incomeKinds(), so the form has no list of kinds of its own to keep in step.
QList<mz::ChoiceItem> kindChoices()
{
    QList<mz::ChoiceItem> out;
    for (const IncomeKind &k : incomeKinds())
        out << mz::ChoiceItem{int(k.kind), QStringLiteral("%1 - %2").arg(k.kind).arg(k.name)};
    return out;
}

} // namespace

ListDef rek2List()
{
    auto d = ListDef::of<REK2>(QStringLiteral("T_REK2"), QStringLiteral("REK 2"));
    d.columns << Column::of(QStringLiteral("ID"), "REK2", "ID_REK2", Format::whole())
              << Column::of(QStringLiteral("Tip"), "REK2", "TIPPREJEMEK", Format::whole())
              << Column::of(QStringLiteral("Vrsta"), "REK2", "REK2_010")
              << Column::of(QStringLiteral("Obdobje"), "REK2", "REK2_011")
              << Column::of(QStringLiteral("Datum"), "REK2", "REK2_012", Format::date())
              << Column::of(QStringLiteral("Število"), "REK2", "REK2_013", Format::whole())
              << Column::of(QStringLiteral("Neto izplačila"), "REK2", "REK2_016", Format::amount())
              << Column::of(QStringLiteral("Bruto"), "REK2", "REK2_101", Format::amount());
    d.tabs << Tab{QStringLiteral("REK 2"), REK2::KEY_ID, {}, Locator::Step};
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Brisanje")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

// ---- T_REK2 ---------------------------------------------------------------------

T_REK2::T_REK2(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_REK2"), ctx, rek2List(), [](mz::Context &c) { return new F_REK2(c); })
{
    // Matches the F10 that the close button's text names.
    setCloseKey(Qt::Key_F10);
}

bool T_REK2::init()
{
    // The base init has to succeed first, as the tip and the three buttons below are put on the
    // list it provides.
    if (!ListWindow::init())
        return false;
    list()->view()->setToolTip(QStringLiteral("Seznam REK2 "));
    // The procedure is found by this name when the button is pressed, so the text must equal the
    // registered one; registerReturnPrints registers R_Rek_2.
    list()->addButton(kPrint, [this] { callOnHighlighted(QStringLiteral("R_Rek_2")); });
    list()->addButton(kOrders, [this] { callOnHighlighted(QStringLiteral("W_REK2_Priprava_Virman")); });
    list()->addButton(kFile, [this] { callOnHighlighted(QStringLiteral("W_REK2_XML")); });
    return true;
}

// Gives null as long as there is no list, so it can be asked before init has run.
QPushButton *T_REK2::button(const QString &text) const { return list() ? list()->button(text) : nullptr; }

bool T_REK2::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Only a bare F9 prints. The keypad flag is masked out first, so it does not count as a
    // modifier, while Shift+F9 or Ctrl+F9 goes on to the base class. Without a list there is no
    // highlighted row to print, and the key is passed on too.
    if (e->key() == Qt::Key_F9 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list()) {
        callOnHighlighted(QStringLiteral("R_Rek_2"));
        return true;
    }
    return ListWindow::keyCommand(w, e);
}

// ---- F_REK2 ---------------------------------------------------------------------

F_REK2::F_REK2(mz::Context &ctx) : mz::Form(QStringLiteral("F_REK2"), ctx, ctx.buf<REK2>())
{
    setWindowTitle(QStringLiteral("REK-2"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    okButton()->setToolTip(QStringLiteral("Shrani podatke in zapri okno"));
    cancelButton()->setToolTip(QStringLiteral("Prekliči"));

    addTab(QStringLiteral("&1 Splošno"));
    addField(QStringLiteral("Številka REK2:"), QStringLiteral("ID_REK2"), FieldFormat::Whole)
        .editor()
        ->setToolTip(QStringLiteral("Številka REK2"));
    addField(QStringLiteral("Tip dokumenta:"), QStringLiteral("TIPPREJEMEK"), FieldFormat::Choice, kindChoices())
        .editor()
        ->setToolTip(QStringLiteral("Tip dokumenta"));
    // The number is not typed: primeRecord proposes it and beforeSave takes the final one.
    field(QStringLiteral("ID_REK2")).readOnly();
    addLineFields(*this,
                  {{"REK2_010"}},
                  LineTips::FromLabels);
    addField(QStringLiteral("010a Povprečenje:"), QStringLiteral("REK2_010A"), FieldFormat::Choice,
             {{QStringLiteral("NE"), QStringLiteral("NE")}, {QStringLiteral("DA"), QStringLiteral("DA")}})
        .editor()
        ->setToolTip(QStringLiteral("010a Povprečenje"));
    addLineFields(*this,
                  {{"REK2_011"},
                   {"REK2_012"},
                   {"REK2_012A"},
                   {"REK2_012B"},
                   {"REK2_013"},
                   {"REK2_014"},
                   {"REK2_015A"},
                   {"REK2_015B"},
                   {"REK2_016"}},
                  LineTips::FromLabels);

    addTab(QStringLiteral("&2 Dohodki"));
    addLineFields(*this,
                  {{"REK2_101"},
                   {"REK2_102"},
                   {"REK2_103"},
                   {"REK2_104"},
                   {"REK2_105"},
                   {"REK2_106"},
                   {"REK2_106_STOPNJA"},
                   {"REK2_107"},
                   {"REK2_108"},
                   {"REK2_109"},
                   {"REK2_110"}},
                  LineTips::FromLabels);

    addTab(QStringLiteral("&3 Davki in prispevki"));
    // For 201, 203 and 204 the rate comes first and the amount joins its row, so the order of each
    // pair matters: `beside` refers to the field added just before. On the tab before, 106 and its
    // rate take a row each.
    addLineFields(*this,
                  {{"REK2_201_STOPNJA"},
                   {"REK2_201", true},
                   {"REK2_202"},
                   {"REK2_203_STOPNJA"},
                   {"REK2_203", true},
                   {"REK2_204_STOPNJA"},
                   {"REK2_204", true},
                   {"REK2_205"}},
                  LineTips::FromLabels);
    // REK2_205R has no entry in the table of lines either, so it splits the list at its place
    // after 205.
    addField(QStringLiteral("205 TRR za plačilo davkov:"), QStringLiteral("REK2_205R"), FieldFormat::Text)
        .editor()
        ->setToolTip(QStringLiteral("TRR in sklic za plačilo davkov"));
    addLineFields(*this,
                  {{"REK2_221_STOPNJA"},
                   {"REK2_221", true},
                   {"REK2_221R"},
                   {"REK2_222_STOPNJA"},
                   {"REK2_222", true},
                   {"REK2_222R"},
                   {"REK2_POSEBNIDAVEKOSNOVA"},
                   {"REK2_POSEBNIDAVEKSTOPNJA"},
                   {"REK2_POSEBNIDAVEK"}},
                  LineTips::FromLabels);
}

bool F_REK2::init()
{
    // The kind is chosen for a return added by hand; a return's kind never changes, as
    // its records are of that kind.
    field(QStringLiteral("TIPPREJEMEK")).readOnly(ctx().GlobalRequest != mz::InsertRecord);
    // The copy is taken before anything can be typed, so that beforeSave can compare the typed
    // values with the row as read. For any request other than a change it stays null.
    before_.reset();
    if (ctx().GlobalRequest == mz::ChangeRecord)
        before_ = std::make_unique<REK2>(ctx().buf<REK2>());
    return mz::Form::init();
}

// nextReturnNumber only proposes a number to show; beforeSave replaces it. A new return starts
// with averaging at "NE", one of the two values the field offers.
void F_REK2::primeRecord()
{
    REK2 &r = ctx().buf<REK2>();
    r.ID_REK2 = nextReturnNumber(ctx().store());
    r.REK2_010A = QStringLiteral("NE");
}

// Checks go from what concerns every saved return to what concerns a new one only. The number is
// taken last, so a save refused for a negative amount or a missing kind does not take one.
bool F_REK2::beforeSave()
{
    // A negative amount would be stored and then paid as nothing.
    QString at;
    // The check gets the earlier row for a change and null for a new return. When it refuses, `at`
    // holds the name of the field at fault, which then gets the focus while the form stays open.
    if (const QString refusal = mz::negativeNumberRefusal(*this, before_.get(), &at); !refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
        field(at).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A changed return already has its number and kind, so the rest is for new returns.
    if (request() != mz::InsertRecord)
        return true;
    REK2 &r = ctx().buf<REK2>();
    // Catches a new return saved with no kind chosen: a TIPPREJEMEK of 0, for instance, is none of
    // the kinds.
    if (!isIncomeKind(r.TIPPREJEMEK)) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Izberite tip dokumenta."),
                    mz::MessageIcon::Warning);
        field(QStringLiteral("TIPPREJEMEK")).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The number shown was only the next one then: it is taken now, for good, so a
    // return built since the form opened keeps its own.
    try {
        // If the form opened showing 12 and a batch has since built return 12, this return gets a
        // later number instead of a clash. A store error is reported and the form stays open with
        // the input kept.
        r.ID_REK2 = takeReturnNumber(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // Shows the number actually taken, which may differ from the one displayed so far.
    refresh();
    return true;
}

// Goes through deleteReturn instead of the form's own row delete, because the return's income
// records have to be released with it. The buffer must still hold the return to delete.
void F_REK2::deleteRow() { deleteReturn(ctx().store(), ctx().buf<REK2>()); }

} // namespace taxreturns::rek2::ui
