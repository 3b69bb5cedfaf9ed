/*
 * Lists the management REK-1 returns held in PLACA and edits one of them in a tabbed form. The
 * list definition fixes the columns, key, filter and buttons; the window is built on it and gets
 * the form through the factory passed in its constructor. Its extra buttons call other procedures
 * by name for the highlighted row. The form leaves priming, most checks and deletion to shared
 * functions and itself decides the layout and the order of the checks.
 */
#include "taxreturns/rek1mgmt/ui/rek1list.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "data/ui/administratorlist.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "payroll/runs/ui/headerfields.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

namespace taxreturns::rek1mgmt::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;

mz::list::ListDef rek1List()
{
    auto d = mz::list::ListDef::of<PLACA>(QStringLiteral("T_REK1"), QStringLiteral("REK 1"));
    d.columns << Column::of(QStringLiteral("Leto"), "PLA", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Me"), "PLA", "MESEC", Format::whole())
              << Column::of(QStringLiteral("Obračun Leto"), "PLA", "LETOOBRACUN", Format::digits(4, true))
              << Column::of(QStringLiteral("Obračun Me"), "PLA", "MESECOBRACUN", Format::whole(false, true))
              << Column::of(QStringLiteral("Izplačilo"), "PLA", "REK1_012", Format::date())
              << Column::of(QStringLiteral("TIP"), "PLA", "TIP", Format::whole())
              << Column::of(QStringLiteral("Vrsta"), "PLA", "VRSTAIZPLACILA")
              << Column::of(QStringLiteral("Neto"), "PLA", "REK1_015", Format::amount())
              << Column::of(QStringLiteral("Bruto"), "PLA", "REK1_111", Format::amount())
              << Column::of(QStringLiteral("Osnova"), "PLA", "REK1_201", Format::amount())
              << Column::of(QStringLiteral("Dav.odtegljaj"), "PLA", "REK1_401", Format::amount())
              << Column::of(QStringLiteral("Soc.varnost"), "PLA", "REK1_606", Format::amount())
              << Column::of(QStringLiteral("ID REK1"), "PLA", "ID_REK", Format::whole());
    d.tabs << mz::list::Tab{QStringLiteral("REK 1"), PLACA::KEY_ID_REK1, {}, mz::list::Locator::Entry};
    // PLACA also holds rows of other kinds, such as the types 1 to 3 named in the form's tooltip.
    // Without this filter they would be listed here and could be changed or deleted as if they
    // were returns.
    d.filter = mz::Where().eq("TIP", int(kManagementKind));
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Brisanje")}};
    // The caption only names the key. The constructor of T_REK1 sets F10 as the close key, so the
    // two have to change together.
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

T_REK1::T_REK1(mz::Context &ctx)
    : mz::list::ListWindow(QStringLiteral("T_REK1"), ctx, rek1List(), [](mz::Context &c) { return new F_REK1(c); })
{
    setCloseKey(Qt::Key_F10);
}

bool T_REK1::init()
{
    // The buttons below are added to the list, so the base has to succeed first. When it refuses,
    // the three button pointers stay null.
    if (!mz::list::ListWindow::init())
        return false;
    print_ = list()->addButton(QStringLiteral("F9 &Izpis"), [this] { callOnHighlighted(QStringLiteral("R_Rek_1")); });
    orders_ = list()->addButton(QStringLiteral("  Priprava UPN"),
                                [this] { callOnHighlighted(QStringLiteral("W_REK1_Priprava_Virman")); });
    file_ = list()->addButton(QStringLiteral("Priprava za eDavke"),
                              [this] { callOnHighlighted(QStringLiteral("W_REK1_XML")); });
    return true;
}

bool T_REK1::keyCommand(QWidget *w, QKeyEvent *e)
{
    // F9 goes through the button's click, so key and mouse run the same action, and a disabled
    // button ignores the key too. The null test covers a key that arrives before init has added
    // the button.
    if (e->key() == Qt::Key_F9 && print_) {
        print_->click();
        return true;
    }
    return mz::list::ListWindow::keyCommand(w, e);
}

F_REK1::F_REK1(mz::Context &ctx) : payroll::runs::ui::RunHeaderForm(QStringLiteral("F_REK1"), ctx)
{
    setRequestTitle(mz::DeleteRecord, QStringLiteral("Brisanje REK-1"));

    // The labels contain letters such as č and š and need fromUtf8; the field names are plain
    // ASCII.
    auto add = [this](const char *label, const char *field, FieldFormat format = FieldFormat::Auto) -> mz::FormField & {
        return addField(QString::fromUtf8(label), QString::fromLatin1(field), format);
    };

    addEntryTab(QStringLiteral("&Vrsta izplačila"), [&] { add("ID REK1:", "ID_REK"); });
    // TIP is not added in this constructor, so the shared form has to have it by the time it is
    // looked up here.
    field(QStringLiteral("TIP")).editor()->setToolTip(QStringLiteral("Tip plače ( 1- Redno, 2 - Regres, 3 - Doplačila )"));

    addTab(QStringLiteral("&2 Splošno"));
    add("Število izplačil:", "STEVILOIZPLACIL");

    addTab(QStringLiteral("REK 1 (001-015)"));
    payroll::runs::ui::addRek1Lines001(*this, "012a Številka izplačila");

    addTab(QStringLiteral("REK 1 (101-115)"));
    payroll::runs::ui::addLines(*this, payroll::runs::ui::rek1Lines101());

    addTab(QStringLiteral("REK 1 (201-405)"));
    payroll::runs::ui::addLines(*this, payroll::runs::ui::rek1Lines201());

    addTab(QStringLiteral("REK1 (501-607)"));
    // A row pairs a label with the column of the same line number, 501 with REK1_501. A mismatched
    // pair would show and save an amount under the wrong line.
    const payroll::runs::ui::LineField lines501[] = {
        {"501 zdravstveno zavarovanje:", "REK1_501"},
        {"502 pokojninsko in invalidsko zavarovanje:", "REK1_502"},
        {"503 zaposlovanje", "REK1_503"},
        {"504 starševsko varstvo", "REK1_504"},
        {"505 (razlika do minimalne plače) pokojninsko in invalidsko zavarovanje", "REK1_505"},
        {"506 (neplačana odsotnost) pokojninsko in invalidsko zavarovanje", "REK1_506"},
        {"507 SKUPAJ:", "REK1_507"},
        {"601 zdravstveno zavarovanje:", "REK1_601"},
        {"602 pokojninsko in invalidsko zavarovanje:", "REK1_602"},
        {"603 zaposlovanje", "REK1_603"},
        {"604 starševsko varstvo", "REK1_604"},
        {"605 poškodbe pri delu", "REK1_605"},
        {"606 prispevki za socialno varnost", "REK1_606"},
        {"607 SKUPAJ:", "REK1_607"},
    };
    payroll::runs::ui::addLines(*this, lines501);
    // Works on the whole form, so it comes after the last field has been added.
    data::ui::limitByteFields(*this);
    // Six tabs: every title stays readable instead of scrolling out of sight.
    tabs()->setUsesScrollButtons(false);
}

void F_REK1::deleteRow() { deleteReturn(ctx().store(), header()); }

void F_REK1::primeRecord()
{
    // The year and the header settings are read when a record is primed, not when the form is
    // constructed.
    primeManagementReturn(ctx().store(), header(), GLO::LETO.get(), payroll::HeaderSettings::current());
}

QString F_REK1::saveRefusal(QString &focus)
{
    // A valid period, and none that another run or return already has; a number of its
    // own, kept while contracts carry it.
    const PLACA &pla = header();
    // The checks run one after another and the first text found is the answer, so the user sees
    // one reason at a time; an empty text means no objection.
    QString refusal = payroll::runs::headerRefusal(ctx().store(), pla, storedRow());
    if (refusal.isEmpty()) {
        // Set before the two number checks, since both concern ID_REK. A refusal by the header
        // check leaves the focus as the caller passed it.
        focus = QStringLiteral("ID_REK");
        refusal = data::contractsKeepRunHeaderRefusal(ctx().store(), pla, storedRow());
    }
    if (refusal.isEmpty())
        refusal = takenNumberRefusal(ctx().store(), pla, storedRow());
    return refusal;
}

} // namespace taxreturns::rek1mgmt::ui
