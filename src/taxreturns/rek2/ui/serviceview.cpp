#include "taxreturns/rek2/ui/serviceview.h"

#include "data/tables.h"
#include "payslips/ui/select.h"
#include "platform/ui/list/listwidget.h"
#include "taxreturns/rek2/returns.h"

#include <QTableView>

namespace taxreturns::rek2::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;
using payroll::runs::ui::checkAdministrator;

namespace {

struct Entry {
    const char *label;
    const char *field;
    FieldFormat format;
    const char *tip = nullptr;
};

void addEntries(mz::Form &form, std::initializer_list<Entry> entries)
{
    for (const Entry &e : entries) {
        mz::FormField &f = form.addField(QString::fromUtf8(e.label), QString::fromLatin1(e.field), e.format);
        if (e.tip)
            f.editor()->setToolTip(QString::fromUtf8(e.tip));
    }
}

} // namespace

mz::list::ListDef rek2ServiceList()
{
    auto d = mz::list::ListDef::of<REK2>(QStringLiteral("T_REK2_Pregled"), QStringLiteral("Browse the REK2 file"));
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
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Select")},
                 {mz::ViewRecord, QStringLiteral("&View")},
                 {mz::InsertRecord, QStringLiteral("&Insert")},
                 {mz::ChangeRecord, QStringLiteral("&Change")},
                 {mz::DeleteRecord, QStringLiteral("&Delete")}};
    d.closeText = QStringLiteral("&Close");
    return d;
}

T_REK2_Pregled::T_REK2_Pregled(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_REK2_Pregled"), ctx, rek2ServiceList(),
                 [](mz::Context &c) { return new F_REK2_Pregled(c); }, true)
{
}

bool T_REK2_Pregled::init()
{
    if (!ListWindow::init())
        return false;
    list()->view()->setToolTip(QStringLiteral("Browsing the REK2 file"));
    list()->addButton(QStringLiteral("&Help"), [this] { payslips::ui::showNoHelp(this); });
    return true;
}

F_REK2_Pregled::F_REK2_Pregled(mz::Context &ctx) : mz::Form(QStringLiteral("F_REK2_Pregled"), ctx, ctx.buf<REK2>())
{
    setWindowTitle(QStringLiteral("Form REK2"));
    setRequestTitle(mz::InsertRecord, QStringLiteral("Record Will Be Added"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Record Will Be Changed"));
    setRequestTitle(mz::DeleteRecord, QStringLiteral("Form REK2"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("View Record"));
    setButtonTexts(QStringLiteral("&OK"), QStringLiteral("&Cancel"));

    addTab(QStringLiteral("&1) General"));
    addEntries(*this, {{"ID REK 2:", "ID_REK2", FieldFormat::Whole, "ID obrazca"}});
    // Kinds 4 and 6 have no choice here: such a return shows none and keeps its kind.
    addField(QStringLiteral("Tip Prejemek"), QStringLiteral("TIPPREJEMEK"), FieldFormat::Radio,
             {{1, QStringLiteral("Najemnina")}, {2, QStringLiteral("Avtorski honorar")},
              {3, QStringLiteral("Podjemna pogodba")}})
        .editor()
        ->setToolTip(QStringLiteral("TIP Prejemka"));
    addEntries(*this, {
                          {"010 Vrsta dohodka:", "REK2_010", FieldFormat::Text},
                          {"011 Izplačilo za mesec/leto :", "REK2_011", FieldFormat::Text},
                          {"012 Datum izplačila :", "REK2_012", FieldFormat::Date},
                          {"013 Število oseb - rezidentov:", "REK2_013", FieldFormat::Whole},
                          {"014 Število oseb - nerezidentov:", "REK2_014", FieldFormat::Whole},
                      });
    addTab(QStringLiteral("&2) General (cont.)"));
    addEntries(*this, {
                          {"015a Število zavarovancev ZZ:", "REK2_015A", FieldFormat::Whole},
                          {"015b Število zavarovancev PIZ:", "REK2_015B", FieldFormat::Whole},
                          {"016 Neto izplačilo", "REK2_016", FieldFormat::Amount},
                          {"101 Dohodek", "REK2_101", FieldFormat::Amount},
                          {"102 Dohodek kultura in novinarji:", "REK2_102", FieldFormat::Amount},
                          {"103 Dohodek, izplačan nerezidentom:", "REK2_103", FieldFormat::Amount},
                          {"104 Dohodek, od katerega ni davka", "REK2_104", FieldFormat::Amount},
                          {"105 Bonitete", "REK2_105", FieldFormat::Amount},
                          {"106 Normirani stroški:", "REK2_106", FieldFormat::Amount},
                          {"106 Normirani stroški:", "REK2_106_STOPNJA", FieldFormat::Percent},
                      });
    addTab(QStringLiteral("&3) General (cont. 2)"));
    addEntries(*this, {
                          {"107 Davčna osnova:", "REK2_107", FieldFormat::Amount},
                          {"108 Davčna osnova - nerezidenti:", "REK2_108", FieldFormat::Amount},
                          {"109 Davčna osnova - rezidenti:", "REK2_109", FieldFormat::Amount},
                          {"110 Davčna osnova - zavezanci:", "REK2_110", FieldFormat::Amount},
                          {"201 Davek po splošni stopnji:", "REK2_201", FieldFormat::Amount},
                          {"201 Davek po splošni stopnji:", "REK2_201_STOPNJA", FieldFormat::Percent},
                          {"202 Davek odbit - plačan v tujini:", "REK2_202", FieldFormat::Amount},
                          {"203 Davek po znižani stopnji:", "REK2_203", FieldFormat::Amount},
                          {"203 Davek po znižani stopnji:", "REK2_203_STOPNJA", FieldFormat::Percent},
                          {"204 Davek po nižji stopnji:", "REK2_204", FieldFormat::Amount},
                      });
    addTab(QStringLiteral("&4) General (cont. 3)"));
    addEntries(*this, {
                          {"204 Davek po nižji stopnji:", "REK2_204_STOPNJA", FieldFormat::Percent},
                          {"205 Za plačilo:", "REK2_205", FieldFormat::Amount},
                          {"221 Pokojninsko in invalidsko zavarovanje:", "REK2_221", FieldFormat::Amount},
                          {"221 Pokojninsko in invalidsko zavarovanje - procent", "REK2_221_STOPNJA",
                           FieldFormat::Percent},
                          {"222 Zdravstveno zavarovanje", "REK2_222", FieldFormat::Amount},
                          {"222 Zdravstveno zavarovanje - procent", "REK2_222_STOPNJA", FieldFormat::Percent},
                          {"Posebni davek stopnja:", "REK2_POSEBNIDAVEKSTOPNJA", FieldFormat::Percent},
                          {"Posebni davek", "REK2_POSEBNIDAVEK", FieldFormat::Amount},
                          {"Posebni davek osnova", "REK2_POSEBNIDAVEKOSNOVA", FieldFormat::Amount},
                      });
}

bool F_REK2_Pregled::init() { return checkAdministrator(this) ? mz::Form::init() : (takeRequest(), false); }

void F_REK2_Pregled::deleteRow() { deleteReturn(ctx().store(), ctx().buf<REK2>()); }

} // namespace taxreturns::rek2::ui
