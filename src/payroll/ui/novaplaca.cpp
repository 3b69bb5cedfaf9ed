#include "payroll/ui/novaplaca.h"

#include "data/globals/glo.h"
#include "data/period.h"
#include "payroll/payrun.h"
#include "payroll/ui/placapodatki.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>

namespace payroll::ui {

// What the job tells the window; read on the GUI thread once the job has ended.
struct PreparationOutcome {
    QMutex mutex;
    QList<PreparationNotice> notices;
    int year = 0;
    int month = 0;
    PreparationResult result;
    qint64 done = 0;
    bool replaceConfirmed = false;   // the clerk agreed to replace entered inputs
};

namespace {

// The preparation's events inside the batch job.
class JobEvents : public PreparationEvents {
public:
    JobEvents(mz::JobControl &control, PreparationOutcome &outcome) : control_(control), outcome_(outcome) {}
    // The header was asked for before the job started; one missing now was removed
    // meanwhile, and the preparation stops as if the form had been cancelled.
    bool addHeader(mz::Context &, int, int) override { return false; }
    // Asked on the window's thread before the job started.
    bool replaceEnteredInputs(const EnteredInputs &) override
    {
        QMutexLocker lock(&outcome_.mutex);
        return outcome_.replaceConfirmed;
    }
    void progress(qint64 done, qint64 total) override
    {
        {
            QMutexLocker lock(&outcome_.mutex);
            outcome_.done = done;
        }
        control_.progress(done, total, QStringLiteral("%1 / %2").arg(done).arg(total));
        control_.checkCancelled();
    }
    void notice(const PreparationNotice &n) override
    {
        QMutexLocker lock(&outcome_.mutex);
        outcome_.notices.append(n);
    }

private:
    mz::JobControl &control_;
    PreparationOutcome &outcome_;
};

mz::MessageIcon iconOf(PreparationNotice::Kind k)
{
    switch (k) {
    case PreparationNotice::Warning: return mz::MessageIcon::Warning;
    case PreparationNotice::Done:
    case PreparationNotice::Information: break;
    }
    return mz::MessageIcon::Information;
}

} // namespace

W_Nova_Placa::W_Nova_Placa(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_Nova_Placa"), ctx, parent), outcome_(std::make_shared<PreparationOutcome>())
{
    setWindowTitle(QStringLiteral("Nova plača"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    QFormLayout *form = fieldsLayout();
    auto *heading = new QLabel(QStringLiteral("OPOZORILO! "), fieldsArea());
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    form->addRow(heading);
    auto *warning = new QLabel(
        QStringLiteral("Za vse aktivne delavce se bodo pripravili podatki za obračun plače. Iz podatkov o mesecu "
                       "se bodo vpisalo število ur rednega dela, število ur praznika, število prevozov na delo, "
                       "število malic."),
        fieldsArea());
    warning->setWordWrap(true);
    form->addRow(warning);

    year_ = addNumberField(QStringLiteral("&Leto:"), QStringLiteral("LETO"), QStringLiteral("Leto obračuna"), 4);
    month_ = addNumberField(QStringLiteral("&Mesec:"), QStringLiteral("MESEC"), QStringLiteral("Mesec obračuna"), 3);

    const struct { const char *label, *field; } shown[] = {
        {"Število dni:", "STEVILODNI"},      {"Dni praznikov:", "DNIPRAZNIKI"},
        {"Delovnih dni:", "DNIDELO"},        {"Število ur:", "STEVILOUR"},
        {"Ur praznikov:", "UREPRAZNIKI"},    {"Delovnih ur:", "UREDELO"},
        {"Povprečni BOD:", "POVPRECNIBOD"},  {"Splošna olajšava:", "SPLOSNAOLAJSAVAZNESEK"},
    };
    for (const auto &s : shown) {
        auto *edit = new QLineEdit(fieldsArea());
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(QString::fromLatin1(s.field));
        setSkipped(edit);
        form->addRow(QString::fromUtf8(s.label), edit);
        shown_.append({QString::fromLatin1(s.field), edit});
    }

    connect(year_, &QLineEdit::editingFinished, this, [this] {
        if (takePeriod())
            showHeader();
    });
    connect(month_, &QLineEdit::editingFinished, this, [this] {
        if (takePeriod())
            showHeader();
    });
    // The preparation of the period taken on OK, in the job's own Context.
    setJob([outcome = outcome_](mz::Store &store, mz::JobControl &control) {
        int year, month;
        {
            QMutexLocker lock(&outcome->mutex);
            year = outcome->year;
            month = outcome->month;
        }
        mz::Context ctx(store);
        JobEvents events(control, *outcome);
        const PreparationResult r = prepareMonth(ctx, year, month, events);
        QMutexLocker lock(&outcome->mutex);
        outcome->result = r;
    });
    connect(this, &mz::BatchWindow::jobFinished, this, [this] {
        QMutexLocker lock(&outcome_->mutex);
        LOC.STEVEC = qint32(outcome_->done);
    });
}

QString W_Nova_Placa::shownHeaderValue(const QString &field) const
{
    for (const auto &s : shown_)
        if (s.first == field)
            return s.second->text();
    return QString();
}

bool W_Nova_Placa::init()
{
    LOC.STEVEC = 0;
    LOC.LETO = GLO::LETO.get();
    LOC.MESEC = GLO::MESEC.get();
    year_->setText(QString::number(LOC.LETO));
    month_->setText(QString::number(LOC.MESEC));
    showHeader();
    return true;
}

bool W_Nova_Placa::takePeriod()
{
    bool okYear = false, okMonth = false;
    const int year = year_->text().trimmed().toInt(&okYear);
    const int month = month_->text().trimmed().toInt(&okMonth);
    if (!okYear || !okMonth)
        return false;
    LOC.LETO = year;
    LOC.MESEC = month;
    return true;
}

void W_Nova_Placa::showHeader()
{
    PLACA &pla = ctx().buf<PLACA>();
    try {
        if (LOC.MESEC < 0 || LOC.MESEC > 255 || !fetchHeader(ctx(), LOC.LETO, LOC.MESEC))
            pla.clear();
    } catch (const mz::StoreError &) {
        pla.clear();
    }
    for (const auto &s : shown_) {
        const QVariant v = static_cast<const mz::RecordBuffer &>(pla).value(s.first);
        s.second->setText(v.typeId() == qMetaTypeId<mz::Decimal>() ? v.value<mz::Decimal>().toDisplay(2)
                              : QString::number(v.toInt()));
    }
}

bool W_Nova_Placa::beforeRun()
{
    if (!takePeriod() || !data::Period{LOC.LETO, LOC.MESEC}.isValid()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), data::invalidPeriodText(), mz::MessageIcon::Warning);
        year_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Entered hours and amounts are replaced only when the clerk says so; "No" leaves
    // everything as it was, the window open for another month.
    bool replace = false;
    try {
        const EnteredInputs risk = enteredInputsAtRisk(ctx(), LOC.LETO, LOC.MESEC);
        if (risk.any()) {
            if (!mz::ask(this, QStringLiteral(" Nova plača!"), replaceInputsQuestion(risk, LOC.LETO, LOC.MESEC), true))
                return false;
            replace = true;
        }
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }

    GLO::LETO = LOC.LETO;
    GLO::MESEC = LOC.MESEC;

    // The header, added through its form on this window's thread when missing.
    bool found = false;
    try {
        found = fetchHeader(ctx(), LOC.LETO, LOC.MESEC);
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }
    if (!found && W_Placa_Podatki::call(*this, LOC.LETO, LOC.MESEC) != 1) {
        mz::message(this, QString(), headerCancelledText(), mz::MessageIcon::None);
        finish(mz::RequestCancelled);
        return false;
    }
    showHeader();

    {
        QMutexLocker lock(&outcome_->mutex);
        outcome_->year = LOC.LETO;
        outcome_->month = LOC.MESEC;
        outcome_->notices.clear();
        outcome_->result = PreparationResult();
        outcome_->done = 0;
        outcome_->replaceConfirmed = replace;
    }
    return true;
}

void W_Nova_Placa::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result);   // the failure or the cancel; nothing changed
        return;
    }
    QList<PreparationNotice> notices;
    {
        QMutexLocker lock(&outcome_->mutex);
        notices = outcome_->notices;
    }
    for (const PreparationNotice &n : notices)
        mz::message(this, n.caption, n.text, iconOf(n.kind), mz::OkButton, mz::NoButton, n.beep);
    finish(outcome_->result.outcome == PreparationResult::Done ? mz::RequestCompleted : mz::RequestCancelled);
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Placa_Podatki"), [](mz::Context &ctx) { return new W_Placa_Podatki(ctx); });
    mz::procedures::add(QStringLiteral("W_Nova_Placa"), [](mz::Context &ctx) { return new W_Nova_Placa(ctx); });
}

} // namespace payroll::ui
