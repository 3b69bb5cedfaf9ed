/*
 * Lets an administrator browse and correct the stored SPPRISPEVKIREK rows. contributionsList
 * describes the columns, the order and the buttons; T_SpPrispevkiRek passes that description to
 * its base class together with a factory for F_SpPrispevkiRek. The form is bound to the
 * SPPRISPEVKIREK buffer of the Context it is given, and builds its fields from a small table
 * before adjusting and limiting them.
 */
#include "reports/runprints/ui/prispevkisp.h"

#include "data/tables.h"
#include "data/ui/periodinput.h"
#include "platform/ui/list/listwidget.h"

#include <QPushButton>
#include <QTableView>

namespace reports::runprints::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;

mz::list::ListDef contributionsList()
{
    auto d = mz::list::ListDef::of<SPPRISPEVKIREK>(QStringLiteral("T_SpPrispevkiRek"),
                                                   QStringLiteral("Prispevki s.p."));
    d.columns << Column::of(QStringLiteral("Leto"), "SPP", "LETO", Format::whole(false, true))
              << Column::of(QStringLiteral("Mesec"), "SPP", "MESEC", Format::whole(false, true))
              << Column::of(QStringLiteral("Skupina"), "SPP", "SKUPINA", Format::whole())
              << Column::of(QStringLiteral("Naziv"), "SPP", "NAZIV")
              << Column::of(QStringLiteral("Procent"), "SPP", "PROCENT", Format::percent(3))
              << Column::of(QStringLiteral("Znesek"), "SPP", "ZNESEK", Format::amount(2));
    // The empty filter lets the rows of every month through; the key alone puts them in order.
    d.tabs << Tab{QStringLiteral("&1) Key_LetoMesecSkupina"), SPPRISPEVKIREK::KEY_LETOMESECSKUPINA, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")},
                 {mz::ViewRecord, QStringLiteral("&Pogled")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

T_SpPrispevkiRek::T_SpPrispevkiRek(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_SpPrispevkiRek"), ctx, contributionsList(),
                        [](mz::Context &c) { return new F_SpPrispevkiRek(c); })
{
}

bool T_SpPrispevkiRek::init()
{
    // The base class goes first and its failure is passed on, so the list is touched only once
    // that call has succeeded.
    if (!ListWindow::init())
        return false;
    list()->view()->setToolTip(QStringLiteral("Prispevki s.p."));
    return true;
}

F_SpPrispevkiRek::F_SpPrispevkiRek(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_SpPrispevkiRek"), ctx, ctx.buf<SPPRISPEVKIREK>())
{
    setWindowTitle(QStringLiteral("Spreminjanje zapisa"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled zapisa"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos zapisa"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje zapisa"));
    setButtonTexts(QStringLiteral("&OK"), QStringLiteral("&Prekliči"));
    okButton()->setToolTip(QStringLiteral("Shrani podatke in zapri okno"));
    cancelButton()->setToolTip(QStringLiteral("Prekliči"));
    addTab(QStringLiteral("&1) Splošno"));
    // One entry per field, in the order they are added to the tab. The second text must be the
    // record's column name, because the field is later looked up by it, as PROCENT is below.
    const struct {
        const char *label, *field, *tip;
        FieldFormat format;
    } fields[] = {
        {"Leto:", "LETO", "Leto plače", FieldFormat::Whole},
        {"Mesec:", "MESEC", "Mesec plače", FieldFormat::Whole},
        {"Tip obračuna", "SKUPINA", "", FieldFormat::Whole},
        {"Naziv prispevka:", "NAZIV", "Naziv prispevka", FieldFormat::Text},
        {"Procent:", "PROCENT", "Procent zneska", FieldFormat::Percent},
        {"Znesek:", "ZNESEK", "Znesek", FieldFormat::Amount},
    };
    for (const auto &f : fields) {
        // Labels and tips hold letters such as "č" and are read as UTF-8; Latin-1 would garble
        // them. The column names are plain ASCII.
        mz::FormField &field = addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field), f.format);
        field.editor()->setToolTip(QString::fromUtf8(f.tip));
    }
    // Three decimals, matching the list's PROCENT column, so that a rate such as 8.125 reads the
    // same in both windows. The field has to exist before this call.
    field(QStringLiteral("PROCENT")).places(3);
    // Both helpers work on the form as a whole, so they come after the loop that adds its fields.
    limitByteFields(*this);
    data::ui::rangePeriodFields(*this);
}

} // namespace reports::runprints::ui
