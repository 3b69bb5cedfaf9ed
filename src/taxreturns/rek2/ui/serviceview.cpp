/*
 * Lists the REK-2 returns with bare line numbers as captions and opens a plain form over the same
 * REK2 buffer. The form spreads the lines over four tabs through addLineFields, which supplies
 * formats and labels, and asks for no tips on them. Unlike the clerk's form it adds no checks
 * before saving and takes no number, so what is stored rests on the administrator's input and the
 * base form. Deleting goes through the same deleteReturn as on the clerk's form.
 */
#include "taxreturns/rek2/ui/serviceview.h"

#include "data/tables.h"
#include "payslips/ui/select.h"
#include "platform/ui/list/listwidget.h"
#include "taxreturns/rek2/returns.h"
#include "taxreturns/rek2/ui/linefields.h"

#include <QTableView>

namespace taxreturns::rek2::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;
using data::ui::AdministratorForm;

// The captions are the numbers of the return's lines, so "015a" is REK2_015A. The single tab
// orders the rows by the return's number. Besides add, change and delete, the buttons offer select
// and view, which the clerk's list does not have.
mz::list::ListDef rek2ServiceList()
{
    auto d = mz::list::ListDef::of<REK2>(QStringLiteral("T_REK2_Pregled"), QStringLiteral("REK-2"));
    d.columns << Column::of(QStringLiteral("ID REK 2"), "REK2", "ID_REK2", Format::whole())
              << Column::of(QStringLiteral("Tip Prejemek"), "REK2", "TIPPREJEMEK", Format::whole())
              << Column::of(QStringLiteral("010"), "REK2", "REK2_010")
              << Column::of(QStringLiteral("011"), "REK2", "REK2_011")
              << Column::of(QStringLiteral("012"), "REK2", "REK2_012", Format::date())
              << Column::of(QStringLiteral("013"), "REK2", "REK2_013", Format::whole())
              << Column::of(QStringLiteral("014"), "REK2", "REK2_014", Format::whole())
              << Column::of(QStringLiteral("015a"), "REK2", "REK2_015A", Format::whole())
              << Column::of(QStringLiteral("015b"), "REK2", "REK2_015B", Format::whole());
    d.tabs << Tab{QStringLiteral("&1) ID"), REK2::KEY_ID, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")},
                 {mz::ViewRecord, QStringLiteral("&Pogled")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

T_REK2_Pregled::T_REK2_Pregled(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_REK2_Pregled"), ctx, rek2ServiceList(),
                        [](mz::Context &c) { return new F_REK2_Pregled(c); })
{
}

bool T_REK2_Pregled::init()
{
    // As in the clerk's list, the tip and the extra button need the list that the base init
    // provides, so a failed init stops here.
    if (!ListWindow::init())
        return false;
    list()->view()->setToolTip(QStringLiteral("REK-2"));
    // The button opens no procedure; it only calls showNoHelp for this window.
    list()->addButton(QStringLiteral("&Pomoč"), [this] { payslips::ui::showNoHelp(this); });
    return true;
}

F_REK2_Pregled::F_REK2_Pregled(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_REK2_Pregled"), ctx, ctx.buf<REK2>())
{
    setWindowTitle(QStringLiteral("REK-2"));
    // Each request has its own title, and for a delete it is the same as the window's general one.
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje zapisa"));
    setRequestTitle(mz::DeleteRecord, QStringLiteral("REK-2"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setButtonTexts(QStringLiteral("&OK"), QStringLiteral("&Prekliči"));

    addTab(QStringLiteral("&1) Splošno"));
    // Not set read-only, unlike on the clerk's form, where the number comes from primeRecord and
    // beforeSave.
    addField(QStringLiteral("ID REK 2:"), QStringLiteral("ID_REK2"), FieldFormat::Whole)
        .editor()
        ->setToolTip(QStringLiteral("ID obrazca"));
    // Kinds 4 and 6 have no choice here: such a return shows none and keeps its kind.
    addField(QStringLiteral("Tip Prejemek"), QStringLiteral("TIPPREJEMEK"), FieldFormat::Radio,
             {{1, QStringLiteral("Najemnina")}, {2, QStringLiteral("Avtorski honorar")},
              {3, QStringLiteral("Podjemna pogodba")}})
        .editor()
        ->setToolTip(QStringLiteral("TIP Prejemka"));
    // The tabs of this form leave out REK2_010A, REK2_012A, REK2_012B, REK2_205R, REK2_221R and
    // REK2_222R. Those can be seen and corrected on the clerk's form, F_REK2.
    addLineFields(*this,
                  {{"REK2_010"},
                   {"REK2_011"},
                   {"REK2_012"},
                   {"REK2_013"},
                   {"REK2_014"}},
                  LineTips::None);
    addTab(QStringLiteral("&2) General (cont.)"));
    // No field here uses `beside`, so a rate follows its amount in a row of its own.
    addLineFields(*this,
                  {{"REK2_015A"},
                   {"REK2_015B"},
                   {"REK2_016"},
                   {"REK2_101"},
                   {"REK2_102"},
                   {"REK2_103"},
                   {"REK2_104"},
                   {"REK2_105"},
                   {"REK2_106"},
                   {"REK2_106_STOPNJA"}},
                  LineTips::None);
    addTab(QStringLiteral("&3) General (cont. 2)"));
    addLineFields(*this,
                  {{"REK2_107"},
                   {"REK2_108"},
                   {"REK2_109"},
                   {"REK2_110"},
                   {"REK2_201"},
                   {"REK2_201_STOPNJA"},
                   {"REK2_202"},
                   {"REK2_203"},
                   {"REK2_203_STOPNJA"},
                   {"REK2_204"}},
                  LineTips::None);
    addTab(QStringLiteral("&4) General (cont. 3)"));
    // In the table a rate has the same label as its amount. The rates of 221 and 222 get a label
    // of their own here, ending in "procent", to tell the two rows apart. The `false` before it
    // only fills the `beside` member, which comes before the label.
    addLineFields(*this,
                  {{"REK2_204_STOPNJA"},
                   {"REK2_205"},
                   {"REK2_221"},
                   {"REK2_221_STOPNJA", false, "221 Pokojninsko in invalidsko zavarovanje - procent"},
                   {"REK2_222"},
                   {"REK2_222_STOPNJA", false, "222 Zdravstveno zavarovanje - procent"},
                   {"REK2_POSEBNIDAVEKSTOPNJA"},
                   {"REK2_POSEBNIDAVEK"},
                   {"REK2_POSEBNIDAVEKOSNOVA"}},
                  LineTips::None);
}

// Uses the return in the buffer, like F_REK2::deleteRow, so both forms release the income records
// in the same way.
void F_REK2_Pregled::deleteRow() { deleteReturn(ctx().store(), ctx().buf<REK2>()); }

} // namespace taxreturns::rek2::ui
