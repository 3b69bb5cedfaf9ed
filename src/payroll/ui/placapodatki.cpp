/*
 * Runs the insert form for one month's PLACA row, using the caller's record buffer as the channel
 * in both directions. call() empties that buffer and writes the period into it, init() saves the
 * period in year_ and month_ before the base form starts, and primeRecord() puts it back and fills
 * in the proposed values. While the user edits, fieldAccepted() and recalculate() work on the same
 * buffer. beforeSave() recomputes the hours and checks the row once more, and by returning false
 * it keeps the row from being added.
 */
#include "payroll/ui/placapodatki.h"

#include "data/globals/glo.h"
#include "data/reliefs.h"
#include "data/tables_payroll.h"
#include "payroll/payrun.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace payroll::ui {

namespace {
PLACA &header(mz::Context &ctx) { return ctx.buf<PLACA>(); }
// Only a setting that reads as 1 opens the total hours for typing; any other number keeps the
// field read-only.
bool totalHoursEditable() { return settingAsNumber(GLO::FIKSNOSTEVILOUR.get()) == 1; }
} // namespace

W_Placa_Podatki::W_Placa_Podatki(mz::Context &ctx, QWidget *parent)
    : mz::Form(QStringLiteral("W_Placa_Podatki"), ctx, ctx.buf<PLACA>(), parent)
{
    using mz::FieldFormat;
    setRequestTitle(mz::InsertRecord, QStringLiteral("Podatki o plači"));
    setButtonTexts(QStringLiteral("V Redu (F2)"), QStringLiteral("P&reklic (F10)"));

    addField(QStringLiteral("&Leto:"), QStringLiteral("LETO")).skip();
    addField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC")).skip();
    addField(QStringLiteral("Število dni:"), QStringLiteral("STEVILODNI"));
    addField(QStringLiteral("Število praznikov:"), QStringLiteral("DNIPRAZNIKI"));
    addField(QStringLiteral("Delovnih dni:"), QStringLiteral("DNIDELO")).readOnly();
    // The setting is read once, while the form is built, so a change to it shows only in a form
    // opened afterwards.
    addField(QStringLiteral("Š&tevilo ur skupaj:"), QStringLiteral("STEVILOUR")).readOnly(!totalHoursEditable());
    addField(QStringLiteral("Ur praznikov:"), QStringLiteral("UREPRAZNIKI")).readOnly();
    addField(QStringLiteral("Število ur dela:"), QStringLiteral("UREDELO")).readOnly();
    addField(QStringLiteral("Povprečni &BOD:"), QStringLiteral("POVPRECNIBOD"));
    addField(QStringLiteral("&Izhodiščna plača:"), QStringLiteral("IZHODISCNAPLACA"));
    addField(QStringLiteral("&Minimalna plača:"), QStringLiteral("MINIMALNAPLACA"));
    addField(QStringLiteral("&Znesek splošne olajšave:"), QStringLiteral("SPLOSNAOLAJSAVAZNESEK"));
    // The label takes the row right after the relief amount because it is added to the layout at
    // this point; moving this block would move the note. It stays hidden until init() has a text
    // for it.
    reliefNote_ = new QLabel(this);
    reliefNote_->setObjectName(QStringLiteral("SPLOSNAOLAJSAVAZNESEK_OPOMBA"));
    reliefNote_->setWordWrap(true);
    reliefNote_->hide();
    currentFieldLayout()->addRow(reliefNote_);
    addField(QStringLiteral("&Splošna olajšava:"), QStringLiteral("SPLOSNAOLAJSAVA"), FieldFormat::Percent);
    // The stored values are the run-kind constants themselves, the same ones that init() and
    // fieldAccepted() compare TIP with.
    addField(QStringLiteral("TIP"), QStringLiteral("TIP"), FieldFormat::Radio,
             {{int(RegularRun), QStringLiteral("Redno izplačilo")},
              {int(HolidayAllowanceRun), QStringLiteral("Regres")},
              {int(HolidayAllowanceSecondPart), QStringLiteral("Drugi del regresa")}})
        .editor()
        ->setToolTip(QStringLiteral("Tip plače ( 1- Redno, 2 - Regres, 3 - Doplačila )"));
    addField(QStringLiteral("&Vrsta izplačila"), QStringLiteral("VRSTAIZPLACILA"), FieldFormat::Radio,
             {{QStringLiteral("R"), QStringLiteral("Redno izplačilo plače")},
              {QStringLiteral("I"), QStringLiteral("Izredno izplačilo plače")}});
    addField(QStringLiteral("Procent Prispevkov Iz BOD:"), QStringLiteral("PROCENTPRISPEVKOVIZBOD"),
             FieldFormat::Percent)
        .places(3)
        .skip();

    // Fields added from here on belong to the "Regres" tab, so the order of the addField() calls
    // decides what is shown and hidden with tabs().
    addTab(QStringLiteral("Regres"));
    addField(QStringLiteral("Leto prvega dela regresa:"), QStringLiteral("LETOREGRES"));
    addField(QStringLiteral("Mesec prvega dela regresa:"), QStringLiteral("MESECREGRESA"));
    addField(QStringLiteral("Leto place:"), QStringLiteral("LETOPLACE")).editor()->setToolTip(
        QStringLiteral("Leto zadnje plače"));
    addField(QStringLiteral("Mesec plače:"), QStringLiteral("MESECPLACE")).editor()->setToolTip(
        QStringLiteral("Mesec zadnje plače"));
    addField(QStringLiteral("Procent dohodnine:"), QStringLiteral("PROCENTDOHODNINE"), FieldFormat::Percent)
        .editor()
        ->setToolTip(payroll::averageTaxPercentTip());
    addField(QStringLiteral("Procent regresa:"), QStringLiteral("PROCENTREGRESA"), FieldFormat::Percent)
        .editor()
        ->setToolTip(payroll::allowancePercentTip());
    addField(QStringLiteral("Znesek regresa brez prispevkov:"), QStringLiteral("REGRESBREZ"));
    addField(QStringLiteral("Bruto znesek Regresa:"), QStringLiteral("ZNESEKREGRESA"));
}

QWidget *W_Placa_Podatki::holidayAllowanceGroup() const { return tabs(); }

QString W_Placa_Podatki::duplicateText(int year, int month)
{
    // The month fills %1 and the year %2, the reverse of the parameter order: duplicateText(2012,
    // 7) speaks of "7. mesec 2012".
    return QStringLiteral("Podatki o plači za %1. mesec %2 že obstajajo.|Izberite drug mesec ali prekinite vnos.")
        .arg(month)
        .arg(year);
}

QString W_Placa_Podatki::outOfRangeText()
{
    return QStringLiteral("Število ur ali dni je izven meja od 0 do 255 (ali je praznikov več kot dni).|"
                          "Popravite število dni, praznikov ali ur.");
}

bool W_Placa_Podatki::init()
{
    // The year and month come from the caller's buffer; the form always adds.
    year_ = header(ctx()).LETO;
    month_ = header(ctx()).MESEC;
    // Set before the base init() so that the form adds a row whatever request the context still
    // carried.
    ctx().GlobalRequest = mz::InsertRecord;
    if (!mz::Form::init())
        return false;
    tabs()->setVisible(header(ctx()).TIP == HolidayAllowanceRun);
    // The year and month are the caller's: the relief's note is said once.
    QString note;
    // A store failure here is reported but does not stop the form: the note stays empty, its label
    // stays hidden and the user can still enter the header.
    try {
        note = data::primedGeneralReliefNote(ctx().store(), year_, month_);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
    reliefNote_->setText(note);
    reliefNote_->setVisible(!note.isEmpty());
    return true;
}

// Gives the new row the saved period first, because primeNewHeader() receives the header with its
// year and month already in place. The month is narrowed to the one byte the column holds.
void W_Placa_Podatki::primeRecord()
{
    PLACA &pla = header(ctx());
    pla.LETO = year_;
    pla.MESEC = quint8(month_);
    primeNewHeader(ctx().store(), pla, HeaderSettings::current());
}

void W_Placa_Podatki::fieldAccepted(mz::FormField &f)
{
    // The kind is read back from the buffer, not from the radio buttons. Both holiday-allowance
    // kinds need the extra fields; going back to a regular run hides them again.
    if (f.name() == QLatin1String("TIP")) {
        const quint8 kind = header(ctx()).TIP;
        tabs()->setVisible(kind == HolidayAllowanceRun || kind == HolidayAllowanceSecondPart);
    }
}

// The result is ignored on purpose of flow: while the user is still typing, an out-of-range figure
// raises no message, and beforeSave() repeats the calculation and reports it.
void W_Placa_Podatki::recalculate() { applyHoursFromDays(header(ctx()), HeaderSettings::current()); }

// Checks run from the cheapest to the one that needs the store: hours derived from the days, then
// a total other than zero, then no header yet for the same month. The first that fails moves the
// focus and returns false.
bool W_Placa_Podatki::beforeSave()
{
    PLACA &pla = header(ctx());
    if (!applyHoursFromDays(pla, HeaderSettings::current())) {
        // Shows the buffer as the failed calculation left it before the message appears.
        refresh();
        mz::message(this, QStringLiteral(" Opozorilo!"), outOfRangeText(), mz::MessageIcon::Warning);
        field(QStringLiteral("STEVILODNI")).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A zero total is held back without a message; the cursor in the hours field is the only sign.
    if (pla.STEVILOUR == 0) {
        field(QStringLiteral("STEVILOUR")).editor()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The lookup uses a record of its own, with just the two key fields set, so that finding an
    // existing header cannot overwrite what the user typed in pla.
    PLACA existing;
    existing.LETO = pla.LETO;
    existing.MESEC = pla.MESEC;
    try {
        if (ctx().store().fetch(PLACA::KEY_LETOMESEC, existing)) {
            mz::message(this, QStringLiteral(" Opozorilo!"), duplicateText(pla.LETO, pla.MESEC),
                        mz::MessageIcon::Warning);
            field(QStringLiteral("MESEC")).editor()->setFocus(Qt::OtherFocusReason);
            return false;
        }
    } catch (const mz::StoreError &) {
        // the add that follows reports the store's failure
    }
    return true;
}

int W_Placa_Podatki::call(mz::Window &caller, int year, int month)
{
    PLACA &pla = header(caller.ctx());
    // Clearing must come before the period is set: it removes the values of whichever header the
    // caller last had in the buffer, and done later it would wipe the year and month that init()
    // reads.
    pla.clear();
    pla.LETO = year;
    pla.MESEC = quint8(month);
    const int response = mz::runForCaller(new W_Placa_Podatki(caller.ctx()), &caller);
    // The full response stays in the caller's context, while the return value reduces it to 1 for
    // a completed request and 0 for every other outcome.
    caller.ctx().GlobalResponse = response;
    return response == mz::RequestCompleted ? 1 : 0;
}

} // namespace payroll::ui
