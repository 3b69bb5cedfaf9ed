#include "taxreturns/rek1mgmt/ui/rek1list.h"

#include "data/globals/glo.h"
#include "data/runheader.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "payroll/runs/ui/headerfields.h"
#include "payroll/runs/ui/listwindow.h"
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

namespace {

bool totalHoursEditable() { return payroll::settingAsNumber(GLO::FIKSNOSTEVILOUR.get()) == 1; }

bool isHolidayAllowance(quint8 kind)
{
    return kind == payroll::HolidayAllowanceRun || kind == payroll::HolidayAllowanceSecondPart;
}

} // namespace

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
    d.filter = mz::Where().eq("TIP", int(kManagementKind));
    d.buttons = {{mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Brisanje")}};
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
    if (e->key() == Qt::Key_F9 && print_) {
        print_->click();
        return true;
    }
    return mz::list::ListWindow::keyCommand(w, e);
}

F_REK1::F_REK1(mz::Context &ctx) : mz::Form(QStringLiteral("F_REK1"), ctx, ctx.buf<PLACA>())
{
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled"));
    setRequestTitle(mz::DeleteRecord, QStringLiteral("Update the Placa File"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 P&rekini"));

    auto add = [this](const char *label, const char *field, FieldFormat format = FieldFormat::Auto) -> mz::FormField & {
        return addField(QString::fromUtf8(label), QString::fromLatin1(field), format);
    };

    QWidget *entry = addTab(QStringLiteral("&1 Vnos"));
    add("&Leto:", "LETO");
    add("ID REK1:", "ID_REK");
    add("&Mesec:", "MESEC");
    addField(QStringLiteral("Tip:"), QStringLiteral("TIP"), FieldFormat::Radio,
             {{int(payroll::RegularRun), QStringLiteral("Redno izplačilo")},
              {int(payroll::HolidayAllowanceRun), QStringLiteral("Regres")},
              {int(payroll::HolidayAllowanceSecondPart), QStringLiteral("Drugi del regresa")},
              {int(payroll::ManagementRun), QStringLiteral("Poslovodenje")}})
        .editor()
        ->setToolTip(QStringLiteral("Tip plače ( 1- Redno, 2 - Regres, 3 - Doplačila )"));
    add("Število d&ni:", "STEVILODNI");
    add("Število pr&aznikov:", "DNIPRAZNIKI");
    add("Število delovni&h dni:", "DNIDELO").readOnly();
    add("Število ur s&kupaj:", "STEVILOUR").readOnly(!totalHoursEditable());
    add("Število ur p&raznikov:", "UREPRAZNIKI").readOnly();
    add("Število ur &dela:", "UREDELO").readOnly();
    add("Povprečni &BOD:", "POVPRECNIBOD");
    add("&Izhodiščna plača:", "IZHODISCNAPLACA");
    add("&Minimalna plača:", "MINIMALNAPLACA");
    add("&Znesek splošne olajšave:", "SPLOSNAOLAJSAVAZNESEK");
    add("&Splošna olajšava:", "SPLOSNAOLAJSAVA", FieldFormat::Percent);
    add("Procent Prispevkov Iz BOD:", "PROCENTPRISPEVKOVIZBOD", FieldFormat::Percent).places(3);
    addField(QStringLiteral("&Vrsta izplačila"), QStringLiteral("VRSTAIZPLACILA"), FieldFormat::Radio,
             {{QStringLiteral("R"), QStringLiteral("Redno izplačilo plače")},
              {QStringLiteral("I"), QStringLiteral("Izredno izplačilo plače")}});
    regres_ = payroll::runs::ui::addHolidayAllowanceGroup(*this, entry);

    addTab(QStringLiteral("&2 Splošno"));
    add("Število izplačil:", "STEVILOIZPLACIL");

    addTab(QStringLiteral("REK 1 (001-015)"));
    payroll::runs::ui::addRek1Lines001(*this, "012a Številka izplačila");

    addTab(QStringLiteral("REK 1 (101-115)"));
    payroll::runs::ui::addLines(*this, payroll::runs::ui::rek1Lines101());

    addTab(QStringLiteral("REK 1 (201-405)"));
    payroll::runs::ui::addLines(*this, payroll::runs::ui::rek1Lines201());

    addTab(QStringLiteral("REK1 (501-607)"));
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
    payroll::runs::ui::limitByteFields(*this);
    // Six tabs: every title stays readable instead of scrolling out of sight.
    tabs()->setUsesScrollButtons(false);
}

bool F_REK1::init()
{
    stored_.reset();
    if (ctx().GlobalRequest == mz::ChangeRecord)
        stored_ = std::make_unique<PLACA>(ctx().buf<PLACA>());
    if (!mz::Form::init())
        return false;
    showHolidayAllowanceGroup();
    return true;
}

void F_REK1::deleteRow() { deleteReturn(ctx().store(), ctx().buf<PLACA>()); }

void F_REK1::primeRecord() { primeManagementReturn(ctx().store(), ctx().buf<PLACA>(), GLO::LETO.get()); }

void F_REK1::fieldAccepted(mz::FormField &f)
{
    if (f.name() == QLatin1String("TIP"))
        showHolidayAllowanceGroup();
}

void F_REK1::recalculate() { payroll::applyHoursFromDays(ctx().buf<PLACA>()); }

void F_REK1::showHolidayAllowanceGroup() { regres_->setVisible(isHolidayAllowance(ctx().buf<PLACA>().TIP)); }

bool F_REK1::beforeSave()
{
    if (!payroll::runs::ui::takeDaysAndHours(*this, ctx().buf<PLACA>()))
        return false;
    // A valid period, and none that another run or return already has; a number of its
    // own, kept while contracts carry it.
    QString refusal;
    QString focus = QStringLiteral("MESEC");
    try {
        const PLACA &pla = ctx().buf<PLACA>();
        refusal = payroll::runs::headerRefusal(ctx().store(), pla, stored_.get());
        if (refusal.isEmpty()) {
            focus = QStringLiteral("ID_REK");
            refusal = data::contractsKeepRunHeaderRefusal(ctx().store(), pla, stored_.get());
        }
        if (refusal.isEmpty())
            refusal = takenNumberRefusal(ctx().store(), pla, stored_.get());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (!refusal.isEmpty()) {
        payroll::runs::ui::showRefusal(*this, refusal, focus);
        return false;
    }
    return true;
}

} // namespace taxreturns::rek1mgmt::ui
