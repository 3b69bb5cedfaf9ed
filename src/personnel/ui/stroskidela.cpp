/*
 * Builds labour cost rows in bulk, lists them and edits them one at a time. In the batch window,
 * init() fills in defaults, beforeRun() settles every question with the clerk and leaves a job
 * behind, and afterRun() tells how that job ended. The job works on copies of the clerk's answers
 * and on the store handed to it, not on the window's fields. The list creates the form through the
 * factory it passes to ReportList. The form edits the context's STROSKIDELA buffer, which
 * primeRecord() starts off with the working period.
 */
#include "personnel/ui/stroskidela.h"

#include "data/globals/glo.h"
#include "data/period.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "personnel/labourcosts.h"
#include "platform/ui/errors.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace personnel::ui {

using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::Locator;
using mz::list::Tab;

// Only the year goes into the text, even when fewer months were asked for: a run for months 3 to 5
// of 2012 still asks about 2012.
QString labourCostsExistText(qint32 year)
{
    return QStringLiteral("Stroški dela za Leto: %1 že obstaja!|"
                          "Ali ponovim pripravo podatkov? (Brišem stare podatke za to obdobje)")
        .arg(year);
}

// ---------------------------------------------------------------------------------------
// W_KE_PripraviStroske

W_KE_PripraviStroske::W_KE_PripraviStroske(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_KE_PripraviStroske"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Priprava - Kadrovska evidenca Stroški dela"));
    okButton()->setText(QStringLiteral("F2 OK"));
    cancelButton()->setText(QStringLiteral("F10 Prekini"));
    period_.addYearMonths(*this, {QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4},
                          {QStringLiteral("&Od meseca:"), QStringLiteral("ODMESEC"), QStringLiteral("Od meseca"), 3},
                          {QStringLiteral("&Do meseca:"), QStringLiteral("DOMESEC"), QStringLiteral("Do meseca"), 3});
}

bool W_KE_PripraviStroske::init()
{
    takeRequest();
    // The defaults span the whole working year, months 1 to 12; the clerk narrows them before
    // starting.
    yearEdit()->setText(QString::number(data::workingPeriod().year));
    fromEdit()->setText(QStringLiteral("1"));
    toEdit()->setText(QStringLiteral("12"));
    progressBar()->setValue(0);
    return true;
}

// Returning false stops the run before a job is set, which happens when no period comes back from
// the fields or the store fails. Answering no to the question about existing rows does not stop
// it: the run goes ahead with replace false.
bool W_KE_PripraviStroske::beforeRun()
{
    const std::optional<data::listing::Selection> typed = period_.asked(this);
    if (!typed)
        return false;
    // The window has a single year field, so fromYear serves for the whole range and a range
    // cannot cross the end of a year. Year 2012 with months 3 and 5 becomes {2012, 3, 5}.
    const CostRange range{typed->fromYear, typed->fromMonth, typed->toMonth};
    progressBar()->setValue(0);
    // Rows of the range already there: replace them, or keep them and add the missing.
    // The year's rows as they are when the clerk looks: another clerk's preparation in
    // between is told, not replaced.
    bool exist = false;
    QByteArray asked;
    try {
        // The digest is taken before the existence check and before the question, so a change made
        // during either of them comes after it and can be told by the job. It covers the whole
        // year, while the check below looks at the range.
        asked = labourCostsDigest(ctx().store(), range.year);
        exist = labourCostsExist(ctx().store(), range);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // The question comes up only when rows exist; with none, the && stops early and replace is
    // false, so the job simply adds rows.
    const bool replace =
        exist && mz::ask(this, QStringLiteral("Priprava Stroškov dela"), labourCostsExistText(range.year), true);
    // Kept for the message in afterRun(), which then names the year the job was given and not what
    // the year field holds by that time.
    preparedYear_ = range.year;
    // Captured by value: range, replace and asked are locals that are gone once beforeRun() has
    // returned. The job must use its own store argument, not ctx().store().
    setJob([range, replace, asked](mz::Store &store, mz::JobControl &control) {
        return prepareLabourCosts(store, range, replace, control, asked);
    });
    return true;
}

void W_KE_PripraviStroske::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    // The pointer is tested before the flag is read; without a PreparationResult the run counts as
    // not changed meanwhile.
    const PreparationResult *run = result.valueAs<PreparationResult>();
    const bool changedMeanwhile = run && run->changedMeanwhile;
    // changedMeanwhile picks the text and the icon, so the two conditions must stay alike or a
    // warning would appear with the wrong icon.
    mz::message(this, QStringLiteral(" Priprava stroškov dela"),
                changedMeanwhile ? labourCostsChangedMeanwhileText(preparedYear_)
                                 : QStringLiteral(" Priprava Stroškov dela končana!"),
                changedMeanwhile ? mz::MessageIcon::Warning : mz::MessageIcon::Information, mz::OkButton, mz::NoButton,
                true);
    finish(mz::RequestCompleted);
}

// ---------------------------------------------------------------------------------------
// T_KE_StroskiDela

mz::list::ListDef labourCostList()
{
    auto d = mz::list::ListDef::of<STROSKIDELA>(QStringLiteral("T_KE_StroskiDela"), QStringLiteral("Stroški dela"));
    // Matches the ID of DELAVCI to SDELAVEC of the cost row; the name column below reads DEL.IME
    // through this join.
    d.joins << Join::of<DELAVCI>(DELAVCI::KEY_SIFRA, {{"ID", "SDELAVEC"}});
    const Format amount = Format::amount(2);
    d.columns << Column::of(QStringLiteral("Leto"), "DSTR", "LETO", Format::digits(4))
              << Column::of(QStringLiteral("Me"), "DSTR", "MESEC", Format::digits(2))
              << Column::of(QStringLiteral("Delavec"), "DSTR", "SDELAVEC", Format::picture(QStringLiteral("p### ###p")))
              << Column::of(QStringLiteral("Ime in priimek"), "DEL", "IME")
              << Column::of(QStringLiteral("BOD"), "DSTR", "BOD", amount)
              << Column::of(QStringLiteral("BOD krajsi"), "DSTR", "BODKRAJSI", amount)
              << Column::of(QStringLiteral("BOD nadure"), "DSTR", "BODNADURE", amount)
              << Column::of(QStringLiteral("BOD delod."), "DSTR", "BODDELODAJALEC", amount)
              << Column::of(QStringLiteral("BOD zaostala"), "DSTR", "BODZAOSTALA", amount)
              << Column::of(QStringLiteral("Transakcijski račun"), "DSTR", "TRR");
    // Both tabs show the same rows, each in the order of its own key. A worker's months stand
    // together on the second tab, while on the first they are spread among the other workers of
    // each month.
    d.tabs << Tab{QStringLiteral("&1) Leto, Mesec, Delavec"), STROSKIDELA::KEY_LETOMESECDELAVEC, {}, Locator::Step}
           << Tab{QStringLiteral("&2) Delavec, Leto, Mesec"), STROSKIDELA::KEY_DELAVECLETOMESEC, {}, Locator::Step};
    d.buttons = {{mz::ViewRecord, QStringLiteral("&Pregled")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Brisanje")}};
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

T_KE_StroskiDela::T_KE_StroskiDela(mz::Context &ctx)
    : ReportList(
          QStringLiteral("T_KE_StroskiDela"), ctx, labourCostList(),
          [](mz::Context &c) { return new F_KE_StroskiDela(c); }, QStringLiteral("R_KE_StroskiDela"))
{
}

// The base class goes first; if it fails, no label is made and notPreparedLabel() stays null.
bool T_KE_StroskiDela::init()
{
    if (!ReportList::init())
        return false;
    notPrepared_ = new QLabel(this);
    notPrepared_->setObjectName(QStringLiteral("NEPRIPRAVLJENO"));
    notPrepared_->setWordWrap(true);
    notPrepared_->setStyleSheet(QStringLiteral("color: #b00000"));
    // Index 0 puts the notice above whatever the box already holds, so the insertion has to follow
    // ReportList::init().
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(0, notPrepared_);
    QString notice;
    try {
        notice = personnel::notPreparedNotice(ctx().store(), data::workingPeriod().year);
    } catch (const mz::StoreError &) {
        // the list tells of the store's failure itself
    }
    // After a store failure the notice is still empty, just as when there is nothing to tell. The
    // label is then hidden and takes up no room in the layout.
    notPrepared_->setText(notice);
    notPrepared_->setVisible(!notice.isEmpty());
    return true;
}

// ---------------------------------------------------------------------------------------
// F_KE_StroskiDela

F_KE_StroskiDela::F_KE_StroskiDela(mz::Context &ctx)
    : mz::Form(QStringLiteral("F_KE_StroskiDela"), ctx, ctx.buf<STROSKIDELA>())
{
    setWindowTitle(QStringLiteral("Stroški dela"));
    setButtonTexts(QStringLiteral("F2 &OK"), QStringLiteral("F10 &Prekini"));
    const struct {
        const char *label, *field;
    } first[] = {
        {"&Transakcijski račun", "TRR"},
        {"BOD:", "BOD"},
        {"BOD krajsi:", "BODKRAJSI"},
        {"BOD nadure:", "BODNADURE"},
        {"BOD delodajalec:", "BODDELODAJALEC"},
        {"BOD zaostala:", "BODZAOSTALA"},
        {"BOD osebna uspesnost:", "BODOSEBNAUSPESNOST"},
        {"BOD uspešnost poslovanja", "BODUSPESNOSTPOSLOVANJA"},
        {"Plača:", "PLACA"},
        {"Zaostalo Izplačilo:", "ZAOSTALOIZPLACILO"},
        {"Nadomestilo plače:", "NADOMESTILOPLACE"},
        {"Izredno Izplačilo:", "IZREDNOIZPLACILO"},
        {"Stroški z Delom:", "STROSKIZDELOM"},
        {"Regres:", "REGRES"},
    };
    // Fields go to the tab added last, so the order of the addTab() and addField() calls decides
    // where each one appears.
    addTab(QStringLiteral("&1) Spološno"));
    addField(QStringLiteral("Leto:"), QStringLiteral("LETO"), FieldFormat::Whole);
    addField(QStringLiteral("Mesec:"), QStringLiteral("MESEC"), FieldFormat::Whole);
    // The code is tied to the worker's record through KEY_SIFRA, the same key the list's join
    // uses.
    addField(QStringLiteral("Šifra delavca:"), QStringLiteral("SDELAVEC"), FieldFormat::Whole)
        .lookup(QStringLiteral("VALDELAVEC"), ctx.buf<DELAVCI>(), DELAVCI::KEY_SIFRA, QStringLiteral("IME"));
    // Labels hold letters such as č and š and are decoded as UTF-8; the field names are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto &f : first)
        addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field));

    addTab(QStringLiteral("&2) Spološno"));
    // A row with a single widget spans both columns of the form layout, so the heading stands
    // across labels and fields alike.
    auto heading = [this](const char *text) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        currentFieldLayout()->addRow(label);
    };
    // A heading is given only on the first field of a group, and the nullptr entries after it
    // belong to the same group. Moving DE_POKOJINA or ZA_POKOJINA therefore moves the group's
    // heading as well.
    const struct {
        const char *heading, *label, *field;
    } second[] = {
        {nullptr, "Ljubilejna Nagrada:", "LJUBILEJNANAGRADA"},
        {nullptr, "Dodatek Socialna Varnost:", "DODATEKSOCIALNAVARNOST"},
        {nullptr, "Prostovoljno Pokojninsko Zavarovanje:", "PROSTOVOLJNOPOKOJNINSKOZAVAROVANJE"},
        {nullptr, "Solidarnostna Pomoc:", "SOLIDARNOSTNAPOMOC"},
        {nullptr, "Odpravnina:", "ODPRAVNINA"},
        {nullptr, "Izobrazevanje Delavca:", "IZOBRAZEVANJEDELAVCA"},
        {nullptr, "Davek na plače:", "DAVEKNAPLACE"},
        {nullptr, "Ostali Stroški Dela:", "OSTALISTROSKIDELA"},
        {"Prispevki v breme delodajalca", "DE Pokojina:", "DE_POKOJINA"},
        {nullptr, "DE Zdravstvo:", "DE_ZDRAVSTVO"},
        {nullptr, "DE Starsevstvo:", "DE_STARSEVSTVO"},
        {nullptr, "DE Zaposlovanje:", "DE_ZAPOSLOVANJE"},
        {"Prispevki v breme zavarovanca", "ZA Pokojina:", "ZA_POKOJINA"},
        {nullptr, "ZA Zdravstvo:", "ZA_ZDRAVSTVO"},
        {nullptr, "ZA Starsevstvo:", "ZA_STARSEVSTVO"},
        {nullptr, "ZA Zaposlovanje:", "ZA_ZAPOSLOVANJE"},
    };
    for (const auto &f : second) {
        if (f.heading)
            heading(f.heading);
        addField(QString::fromUtf8(f.label), QString::fromLatin1(f.field));
    }
}

// Writes to the same buffer that the constructor gave to mz::Form, so the LETO and MESEC fields
// start from these values. The other fields of the row are not touched here.
void F_KE_StroskiDela::primeRecord()
{
    // The working period as it is when the row is added.
    const data::Period p = data::workingPeriod();
    STROSKIDELA &row = ctx().buf<STROSKIDELA>();
    row.LETO = p.year;
    row.MESEC = p.month;
}

} // namespace personnel::ui
