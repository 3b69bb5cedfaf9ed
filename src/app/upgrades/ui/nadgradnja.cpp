/*
 * Lets the user start one yearly upgrade and follows it to its end. Opening sets the shared period
 * globals (GLO) and enables OK by the stored data version. OK reads the period back, asks before
 * differing tax brackets are replaced and hands runYearlyUpgrade over as a batch job, whose
 * outcome moves the globals on to the next period. The YearlyUpgrade given to the constructor
 * decides the texts, the period fields and the progress range.
 */
#include "app/upgrades/ui/nadgradnja.h"

#include "data/globals/glo.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace data::settings;

namespace app::upgrades::ui {

W_Nadgradnja::W_Nadgradnja(const YearlyUpgrade &member, mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(member.procedure, ctx, parent), member_(member)
{
    setWindowTitle(member_.title);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    QFormLayout *form = fieldsLayout();
    for (const QString &line : member_.lines)
        form->addRow(new QLabel(line, fieldsArea()));
    // Without these fields year_ and month_ both stay null; the methods below test year_ alone for
    // the pair.
    if (member_.periodEditable) {
        year_ = new QLineEdit(fieldsArea());
        year_->setObjectName(QStringLiteral("OMEJITEVLETO"));
        year_->setAlignment(Qt::AlignRight);
        form->addRow(QStringLiteral("&Leto:"), year_);
        month_ = new QLineEdit(fieldsArea());
        month_->setObjectName(QStringLiteral("OMEJITEVMESEC"));
        month_->setAlignment(Qt::AlignRight);
        form->addRow(QStringLiteral("&Mesec:"), month_);
    }
    progressBar()->setObjectName(QStringLiteral("STEVEC"));

    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
}

// Only spares the user a useless start: runYearlyUpgrade checks the version again inside its own
// transaction.
void W_Nadgradnja::applyGate()
{
    qint32 version = 0;
    try {
        version = dataVersion(ctx().store(), GLO::SIFRAPODJETJE.get());
    } catch (const mz::StoreError &) {
        // A version that cannot be read counts as 0, so a store error does not keep the window
        // from opening.
        version = 0;
    }
    okButton()->setEnabled(isOffered(member_, version));
}

bool W_Nadgradnja::init()
{
    LOC.STEVEC = 0;
    applyGate();
    // Set for members without fields too, so a period left here by another window does not linger.
    GLO::OMEJITEVLETO = qint16(member_.firstPeriod.year);
    GLO::OMEJITEVMESEC = quint8(member_.firstPeriod.month);
    if (year_) {
        year_->setText(QString::number(GLO::OMEJITEVLETO.get()));
        month_->setText(QString::number(GLO::OMEJITEVMESEC.get()));
    }
    progressBar()->setRange(0, member_.progressRange);
    progressBar()->setValue(0);
    moveIntoView();
    return true;
}

bool W_Nadgradnja::takePeriod()
{
    if (!year_)
        return true;
    // toInt clears its flag for empty or non-numeric text. The globals are written only after both
    // flags and the month check pass, so a bad entry leaves the earlier period in place.
    bool okYear = false, okMonth = false;
    const Period typed{month_->text().trimmed().toInt(&okMonth), year_->text().trimmed().toInt(&okYear)};
    if (!okYear || !okMonth || !typed.isCalendarMonth())
        return false;
    GLO::OMEJITEVLETO = qint16(typed.year);
    GLO::OMEJITEVMESEC = quint8(typed.month);
    return true;
}

bool W_Nadgradnja::beforeRun()
{
    if (!takePeriod()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), invalidPeriodText(), mz::MessageIcon::Warning);
        // year_ is not null here, because takePeriod fails only where the fields exist.
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    progressBar()->setRange(0, member_.progressRange);
    progressBar()->setValue(0);
    LOC.STEVEC = 0;
    // A member without fields takes its period from the table of members, whatever the shared
    // globals hold by now.
    const Period first = member_.periodEditable ? Period{GLO::OMEJITEVMESEC.get(), GLO::OMEJITEVLETO.get()}
                                                : member_.firstPeriod;
    // Brackets typed by the clerk (or left by another year) are replaced only when he says so.
    try {
        const QList<DAVCNALESTVICA> replaced = bracketsReplaced(ctx().store(), member_, first);
        if (!replaced.isEmpty()
            && !mz::ask(this, member_.title, replacedBracketsQuestion(member_, replaced)))
            return false;
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QString::fromUtf8(e.what()), mz::MessageIcon::Warning);
        return false;
    }
    const qint16 company = GLO::SIFRAPODJETJE.get();
    const QString iniPath = settingsFilePath(SettingsFile::Program);
    // The job holds the member by pointer, which stays good because yearlyUpgrade answers from a
    // list kept until the program ends. Company, period and path are copied into the job.
    const YearlyUpgrade *u = &member_;
    setJob([u, company, first, iniPath](mz::Store &store, mz::JobControl &control) {
        return runYearlyUpgrade(store, *u, company, first, iniPath, control);
    });
    return true;
}

void W_Nadgradnja::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // the failure or the stop; nothing changed
        // The stored version may differ from the one read at opening, for instance when the run
        // was refused because another copy of the program had upgraded first.
        applyGate();
        return;
    }
    const UpgradeOutcome &outcome = *result.valueAs<UpgradeOutcome>();
    // The first period's globals lie twelve months on, where the next upgrade begins.
    GLO::OMEJITEVLETO = qint16(outcome.nextPeriod.year);
    GLO::OMEJITEVMESEC = quint8(outcome.nextPeriod.month);
    mz::message(this, member_.title, member_.doneText(), mz::MessageIcon::Information);
    finish(mz::RequestCompleted);
}

void registerProcedures()
{
    // Each name must match the procedure text that buildMembers forms from the year.
    mz::procedures::add(QStringLiteral("W_Nadgradnja2006"), [](mz::Context &ctx) { return new W_Nadgradnja2006(ctx); });
    mz::procedures::add(QStringLiteral("W_Nadgradnja2007"), [](mz::Context &ctx) { return new W_Nadgradnja2007(ctx); });
    mz::procedures::add(QStringLiteral("W_Nadgradnja2008"), [](mz::Context &ctx) { return new W_Nadgradnja2008(ctx); });
    mz::procedures::add(QStringLiteral("W_Nadgradnja2010"), [](mz::Context &ctx) { return new W_Nadgradnja2010(ctx); });
    mz::procedures::add(QStringLiteral("W_Nadgradnja2011"), [](mz::Context &ctx) { return new W_Nadgradnja2011(ctx); });
    mz::procedures::add(QStringLiteral("W_Nadgradnja2012"), [](mz::Context &ctx) { return new W_Nadgradnja2012(ctx); });
}

} // namespace app::upgrades::ui
