/*
 * Builds the fields of the pay-run header form and keeps the values it proposes in step with what
 * the clerk enters. The free functions add REK-1 lines and the holiday-allowance group to a given
 * form; RunHeaderForm edits the PLACA buffer of its context, and values changed there in code
 * reach the screen through refresh(). For the days, the general relief and the allowance limit it
 * remembers a proposal and replaces the header's value only while the two are equal, so the
 * clerk's own entries stay. init() sets these memories, fieldAccepted() drives the updates and
 * beforeSave() makes the last checks.
 */
#include "payroll/runs/ui/headerfields.h"

#include "data/globals/glo.h"
#include "data/reliefs.h"
#include "payroll/payrun.h"
#include "payroll/runs/header.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/formchecks.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace payroll::runs::ui {

namespace {

// The fields are added in the order of this table, so moving a pair moves it on the form.
const LineField kLines101[] = {
    {"101 Plača in nadomestila plače:", "REK1_101"},
    {"102 Plača in nadomestila - detaširani - dohodek za davek:", "REK1_102"},
    {"103 Plača in nadomestila - detaširani - osnova za prispevke:", "REK1_103"},
    {"104 Razlika do minimalne plače:", "REK1_104"},
    {"105 Nadomestila plač, ki ne bremenijo pravnih oseb:", "REK1_105"},
    {"106 Nadomestila po predpisih PIZ:", "REK1_106"},
    {"107 Neplačana odsotnost:", "REK1_107"},
    {"108 Bonitete:", "REK1_108"},
    {"109 Povračilo stroškov nad višino, določeno s strani vlade:", "REK1_109"},
    {"110 Premije za prostovoljno dodatno PIZ nad določeno višino:", "REK1_110"},
    {"111 Drugi dohodki (razen regres) - za davčni odtegljaj:", "REK1_111"},
    {"112 Drugi dohodki (razen regres) - za osnovo za prispevke:", "REK1_112"},
    {"113 Regres za letni dopust:", "REK1_113"},
    {"114 Regres nad 70% povprečne plače RS:", "REK1_114"},
    {"115 Dohodki invalidov nad kvoto - osnova za prispevke:", "REK1_115"},
};

const LineField kLines201[] = {
    {"201 - glavni delodajalec:", "REK1_201"},
    {"202 - drugi delodajalec:", "REK1_202"},
    {"203 - nerezidenti z ugodnostmi iz mednarodne pogodbe:", "REK1_203"},
    {"204 - rezidenti z ugodnostmi iz mednarodne pogodbe:", "REK1_204"},
    {"301 Osnova za prispevke:", "REK1_301"},
    {"302 Osnova za prispevke - detaširani delavci:", "REK1_302"},
    {"303 Osnova za prispevke - neplačana odsotnost:", "REK1_303"},
    {"304 Osnova za prispevke od bonitet in stimulacij:", "REK1_304"},
    {"305 Osnova za prispevke od premij dodatnega PIZ:", "REK1_305"},
    {"306 Osnova za prispevke - 3. odstavek 53. člena ZIPRS0405:", "REK1_306"},
    {"307 Osnova za prispevke - 4. odstavek 53. člena ZIPRS0405:", "REK1_307"},
    {"308 Osnova za prispevke - invalidi nad kvoto:", "REK1_308"},
    {"401 Glavni delodajalec:", "REK1_401"},
    {"402 - od tega po nižji stopnji:", "REK1_402"},
    {"403 Drugi delodajalec:", "REK1_403"},
    {"404 - od tega po nižji stopnji:", "REK1_404"},
    {"405 Odbitek davka, plačanega v tujini:", "REK1_405"},
    {"406 SKUPAJ:", "REK1_406"},
    {"406R Vplačilni TRR za davčni odtegljaj:", "REK1_406R"},
    {"801 Prispevek za obvezno dodatno PIZ:", "REK1_801"},
    {"801 Število:", "REK1_801_STEVILO"},
    {"802 Premija za prostovoljno dodatno PIZ:", "REK1_802"},
    {"802 Število:", "REK1_802_STEVILO"},
    {"803 Premija za dodatno PIZ poklicnega športnika:", "REK1_803"},
    {"803 Število:", "REK1_803_STEVILO"},
};

} // namespace

std::span<const LineField> rek1Lines101() { return kLines101; }
std::span<const LineField> rek1Lines201() { return kLines201; }

void addLines(mz::Form &form, std::span<const LineField> lines)
{
    for (const LineField &l : lines)
        form.addField(QString::fromUtf8(l.label), QString::fromLatin1(l.field));
}

void addRek1Lines001(mz::Form &form, const char *label011a)
{
    // Built inside the function because one label comes from the caller. addLines() turns the
    // texts into QStrings, so neither the array nor label011a has to outlive the call.
    const LineField lines[] = {
        {"001 Firma:", "REK1_001"},
        {"002 Naslov:", "REK1_002"},
        {"003 Davčna številka:", "REK1_003"},
        {"004 Invalidsko podjetje:", "REK1_004"},
        {"005 Firma oziroma ime in priimek:", "REK1_005"},
        {"006 Naslov:", "REK1_006"},
        {"007 Davčna številka:", "REK1_007"},
        {"010 Vrsta dohodka:", "REK1_010"},
        {"011 Izplačilo:", "REK1_011"},
        {label011a, "REK1_011A"},
        {"012 Datum izplačila:", "REK1_012"},
        {"013 Število zaposlenih - rezidentov:", "REK1_013"},
        {"014 Število zaposlenih - nerezidentov:", "REK1_014"},
        {"015 Neto izplačilo:", "REK1_015"},
    };
    addLines(form, lines);
}

// Adds each field through the form and then moves its row from `fields` into the group. `fields`
// must therefore be the layout that form.addField() is filling at that moment, or the row would
// not be found there.
QGroupBox *addHolidayAllowanceGroup(mz::Form &form, QFormLayout *fields, QBoxLayout *beside)
{
    using mz::FieldFormat;
    const struct { const char *label, *field; FieldFormat format; } regres[] = {
        {"Leto prvega regresa:", "LETOREGRES", FieldFormat::Auto},
        {"Mesec prvega regresa:", "MESECREGRESA", FieldFormat::Auto},
        {"Leto plače:", "LETOPLACE", FieldFormat::Auto},
        {"Mesec plače:", "MESECPLACE", FieldFormat::Auto},
        {"Procent dohodnine:", "PROCENTDOHODNINE", FieldFormat::Percent},
        {"Procent regresa:", "PROCENTREGRESA", FieldFormat::Percent},
        {"Znesek regresa brez prispevkov:", "REGRESBREZ", FieldFormat::Auto},
        {"Bruto znesek Regresa:", "ZNESEKREGRESA", FieldFormat::Auto},
    };
    // The form lays its fields out one under the other; these are moved into a group.
    auto *group = new QGroupBox(QStringLiteral("Re&gres"), beside->parentWidget());
    group->setObjectName(QStringLiteral("Regres"));
    auto *groupLayout = new QFormLayout(group);
    for (const auto &r : regres) {
        mz::FormField &f = form.addField(QString::fromUtf8(r.label), QString::fromLatin1(r.field), r.format);
        // The row is found by the editor's parent, the widget that stands in the layout. takeRow()
        // takes the row out and keeps its widgets, where removeRow() would delete the editor with
        // it.
        QFormLayout::TakeRowResult row = fields->takeRow(f.editor()->parentWidget());
        QWidget *label = row.labelItem ? row.labelItem->widget() : nullptr;
        QWidget *editor = row.fieldItem ? row.fieldItem->widget() : nullptr;
        // After takeRow() the layout items belong to the caller. Deleting an item leaves its
        // widget alive, but the widget pointers have to be read from the items first.
        delete row.labelItem;
        delete row.fieldItem;
        if (label)
            label->setParent(group);
        editor->setParent(group);
        groupLayout->addRow(label, editor);
        if (f.name() == QLatin1String("PROCENTDOHODNINE"))
            f.editor()->setToolTip(averageTaxPercentTip());
        else if (f.name() == QLatin1String("PROCENTREGRESA"))
            f.editor()->setToolTip(allowancePercentTip());
    }
    beside->addWidget(group, 0, Qt::AlignTop);
    return group;
}

bool takeDaysAndHours(mz::Form &form, PLACA &pla)
{
    if (applyHoursFromDays(pla, HeaderSettings::current()))
        return true;
    form.refresh();
    mz::message(&form, QStringLiteral(" Opozorilo!"),
                QStringLiteral("Število ur ali dni je izven meja od 0 do 255 (ali je praznikov več kot dni).|"
                               "Popravite število dni, praznikov ali ur."),
                mz::MessageIcon::Warning);
    form.field(QStringLiteral("STEVILODNI")).editor()->setFocus(Qt::OtherFocusReason);
    return false;
}

void showRefusal(mz::Form &form, const QString &refusal, const QString &fieldName)
{
    mz::message(&form, QStringLiteral(" Opozorilo!"), refusal, mz::MessageIcon::Warning);
    form.field(fieldName).editor()->setFocus(Qt::OtherFocusReason);
}

RunHeaderForm::RunHeaderForm(const QString &procedure, mz::Context &ctx)
    : mz::Form(procedure, ctx, ctx.buf<PLACA>())
{
    setRequestTitle(mz::InsertRecord, QStringLiteral("Vnos"));
    setRequestTitle(mz::ChangeRecord, QStringLiteral("Spreminjanje"));
    setRequestTitle(mz::ViewRecord, QStringLiteral("Pregled"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 P&rekini"));
}

PLACA &RunHeaderForm::header() { return ctx().buf<PLACA>(); }

// `afterYear` lets a caller put fields of its own between the year and the month. Rows appear in
// the order they are added, so it has to run exactly there; it may be empty.
void RunHeaderForm::addEntryTab(const QString &paymentKindLabel, const std::function<void()> &afterYear)
{
    using mz::FieldFormat;
    auto add = [this](const char *label, const char *field, FieldFormat format = FieldFormat::Auto) -> mz::FormField & {
        return addField(QString::fromUtf8(label), QString::fromLatin1(field), format);
    };
    // Fixed by the settings, the total hours are typed; otherwise they follow the days.
    const bool totalHoursTyped = settingAsNumber(GLO::FIKSNOSTEVILOUR.get()) == 1;

    // The holiday-allowance group stands beside the tab's fields, not under them, so that
    // the form's first size shows it whole (the tab's fields fill a window of the frame's
    // height).
    QWidget *entry = addTab(QStringLiteral("&1 Vnos"));
    auto *fields = qobject_cast<QFormLayout *>(entry->layout());
    auto *column = new QWidget(entry);
    column->setLayout(fields); // the tab's field layout, still empty: the fields go into the column
    // setLayout() has just moved the field layout from `entry` to `column`, which leaves `entry`
    // free for this one. Qt refuses a new layout on a widget that still has one.
    auto *columns = new QHBoxLayout(entry);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(column, 1, Qt::AlignTop);
    add("&Leto:", "LETO");
    if (afterYear)
        afterYear();
    add("&Mesec:", "MESEC");
    addField(QStringLiteral("Tip:"), QStringLiteral("TIP"), FieldFormat::Radio,
             {{int(RegularRun), QStringLiteral("Redno izplačilo")},
              {int(HolidayAllowanceRun), QStringLiteral("Regres")},
              {int(HolidayAllowanceSecondPart), QStringLiteral("Drugi del regresa")},
              {int(ManagementRun), QStringLiteral("Poslovodenje")}});
    add("Število d&ni:", "STEVILODNI");
    add("Število pr&aznikov:", "DNIPRAZNIKI");
    add("Število delovni&h dni:", "DNIDELO").readOnly();
    add("Število ur s&kupaj:", "STEVILOUR").readOnly(!totalHoursTyped);
    add("Število ur p&raznikov:", "UREPRAZNIKI").readOnly();
    add("Število ur &dela:", "UREDELO").readOnly();
    add("Povprečni &BOD:", "POVPRECNIBOD");
    add("&Izhodiščna plača:", "IZHODISCNAPLACA");
    add("&Minimalna plača:", "MINIMALNAPLACA");
    add("&Znesek splošne olajšave:", "SPLOSNAOLAJSAVAZNESEK");
    // addRow() appends below the rows added so far, so the note has to be created right after the
    // relief amount to stand under it. It stays hidden until showGeneralRelief() has a text for
    // it.
    reliefNote_ = new QLabel(column);
    reliefNote_->setObjectName(QStringLiteral("SPLOSNAOLAJSAVAZNESEK_OPOMBA"));
    reliefNote_->setWordWrap(true);
    reliefNote_->hide();
    fields->addRow(reliefNote_);
    add("&Splošna olajšava:", "SPLOSNAOLAJSAVA", FieldFormat::Percent);
    add("Procent Prispevkov Iz BOD:", "PROCENTPRISPEVKOVIZBOD", FieldFormat::Percent).places(3);
    addField(paymentKindLabel, QStringLiteral("VRSTAIZPLACILA"), FieldFormat::Radio,
             {{QStringLiteral("R"), QStringLiteral("Redno izplačilo plače")},
              {QStringLiteral("I"), QStringLiteral("Izredno izplačilo plače")}});
    regres_ = addHolidayAllowanceGroup(*this, fields, columns);
    limitNote_ = new QLabel(regres_);
    limitNote_->setObjectName(QStringLiteral("REGRESBREZ_OPOMBA"));
    limitNote_->setWordWrap(true);
    limitNote_->setMaximumWidth(360);
    qobject_cast<QFormLayout *>(regres_->layout())->addRow(limitNote_);
}

bool RunHeaderForm::init()
{
    stored_.reset();
    renumbered_.reset();
    // The copy is taken before the base init() and before any proposal, so it holds the row as it
    // was when the form opened. Other requests leave stored_ empty.
    if (ctx().GlobalRequest == mz::ChangeRecord)
        stored_ = std::make_unique<PLACA>(header());
    if (!mz::Form::init())
        return false;
    showHolidayAllowanceGroup();
    // The limit remembered is the one computed now, not the header's amount: a stored amount that
    // differs from it counts as the clerk's own and stays.
    proposedLimit_ = proposedAllowanceLimit(header()).amount;
    showAllowanceLimit(false);
    // Here the header's own amount is taken as the last proposal, so a stored relief follows a
    // later change of year or month until the clerk enters another.
    proposedRelief_ = mz::Decimal(header().SPLOSNAOLAJSAVAZNESEK);
    showGeneralRelief(false);
    // The days are proposed on a copy, so this leaves the header's own figures as they are. Where
    // those differ from the proposal, proposeDays() will not touch them.
    PLACA proposal = header();
    proposeMonthDays(proposal, HeaderSettings::current());
    proposedDays_ = daysOf(proposal);
    return true;
}

void RunHeaderForm::fieldAccepted(mz::FormField &f)
{
    if (f.name() == QLatin1String("TIP")) {
        numberByKind();
        showHolidayAllowanceGroup();
    }
    for (const char *period : {"LETO", "MESEC", "LETOPLACE", "MESECPLACE"})
        if (f.name() == QLatin1String(period))
            showAllowanceLimit(true);
    if (f.name() == QLatin1String("LETO") || f.name() == QLatin1String("MESEC")) {
        showGeneralRelief(true);
        proposeDays();
    }
}

void RunHeaderForm::proposeDays()
{
    PLACA &pla = header();
    // The test compares figures and keeps no "edited" flag, so figures typed back to the proposed
    // ones follow the year and month again.
    if (daysOf(pla) != proposedDays_)
        return;   // the clerk's own figures stay
    proposeMonthDays(pla, HeaderSettings::current());
    proposedDays_ = daysOf(pla);
    refresh();
}

void RunHeaderForm::showGeneralRelief(bool propose)
{
    QString note;
    try {
        PLACA &pla = header();
        // A relief the clerk has not changed follows the year and month typed.
        if (propose && mz::Decimal(pla.SPLOSNAOLAJSAVAZNESEK) == proposedRelief_) {
            // If this throws, proposedRelief_ keeps its old value and the amount still counts as
            // unchanged at the next try.
            proposedRelief_ = data::primedGeneralRelief(ctx().store(), pla.LETO, pla.MESEC);
            if (mz::Decimal(pla.SPLOSNAOLAJSAVAZNESEK) != proposedRelief_) {
                pla.SPLOSNAOLAJSAVAZNESEK = proposedRelief_;
                refresh();
            }
        }
        note = data::primedGeneralReliefNote(ctx().store(), pla.LETO, pla.MESEC);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
    reliefNote_->setText(note);
    reliefNote_->setVisible(!note.isEmpty());
}

void RunHeaderForm::numberByKind()
{
    // Only a new header: a stored run keeps the month it is filed under.
    if (request() != mz::InsertRecord)
        return;
    PLACA &pla = header();
    const bool allowance = pla.TIP == HolidayAllowanceRun || pla.TIP == HolidayAllowanceSecondPart;
    // renumbered_ is set while the header carries a month given to it here. A switch between the
    // allowance and its second part finds it set and ends in the last branch, so the month given
    // first stays.
    if (allowance && !renumbered_) {
        // Saved before numberAsFurtherRun() overwrites them. A new header for 5/2012 without a pay
        // month saves 5, 0 and 0, then becomes month 13, if free, with pay month 5/2012; set back
        // to a regular run, it is month 5 without a pay month again.
        const Renumbered before{pla.MESEC, pla.MESECPLACE, 0, pla.LETOPLACE};
        try {
            // False for a month already above 12: the clerk's numbering stands, and with
            // renumbered_ empty a later change of kind restores nothing.
            if (!numberAsFurtherRun(ctx().store(), pla))
                return;
        } catch (const mz::StoreError &e) {
            mz::errors::reportStoreError(this, threadKey(), e);
            return;
        }
        renumbered_ = before;
        renumbered_->furtherMonth = pla.MESEC;
    } else if (!allowance && renumbered_) {
        // The old numbers come back only while the month is still the one given here; a month
        // typed since then stays, and the pay month with it.
        if (pla.MESEC == renumbered_->furtherMonth) {
            pla.MESEC = renumbered_->month;
            pla.LETOPLACE = renumbered_->payYear;
            pla.MESECPLACE = renumbered_->payMonth;
        }
        renumbered_.reset();
    } else {
        return;
    }
    refresh();
    showAllowanceLimit(true);
    proposeDays();
}

void RunHeaderForm::showAllowanceLimit(bool propose)
{
    const ProposedAllowanceLimit p = proposedAllowanceLimit(header());
    // With 900 as both the last proposal and the header's amount, a new proposal of 950 replaces
    // it. Had the clerk entered 800, that would stay, and only proposedLimit_ would move to 950.
    if (propose && mz::Decimal(header().REGRESBREZ) == proposedLimit_ && p.amount != proposedLimit_) {
        header().REGRESBREZ = p.amount;
        refresh();
    }
    proposedLimit_ = p.amount;
    limitNote_->setText(p.note);
}

// The result is not looked at here; beforeSave() repeats the calculation and stops the save when
// it fails.
void RunHeaderForm::recalculate() { applyHoursFromDays(header(), HeaderSettings::current()); }

void RunHeaderForm::showHolidayAllowanceGroup()
{
    const quint8 kind = header().TIP;
    regres_->setVisible(kind == HolidayAllowanceRun || kind == HolidayAllowanceSecondPart);
}

bool RunHeaderForm::beforeSave()
{
    // Comes first because it works the hours out in the header, and the checks after it must see
    // the row that is to be stored.
    if (!takeDaysAndHours(*this, header()))
        return false;
    QString focus = QStringLiteral("MESEC");
    // A negative amount would be stored and then paid as nothing.
    QString refusal = mz::negativeNumberRefusal(*this, storedRow(), &focus);
    try {
        // Runs only when no negative amount was found, so the clerk gets one refusal at a time,
        // with `focus` naming the field to return to.
        if (refusal.isEmpty())
            refusal = saveRefusal(focus);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    if (!refusal.isEmpty()) {
        showRefusal(*this, refusal, focus);
        return false;
    }
    return true;
}

} // namespace payroll::runs::ui
