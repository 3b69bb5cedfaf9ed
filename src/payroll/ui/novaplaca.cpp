#include "payroll/ui/novaplaca.h"

#include "data/period.h"
#include "data/ui/paidmonth.h"
#include "data/workingperiod.h"
#include "payroll/payrun.h"
#include "payroll/ui/placapodatki.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll::ui {

namespace {

// The preparation's questions inside the batch job, answered on the window's thread
// before the job started.
class AnsweredBeforeTheJob : public PreparationQuestions {
public:
    explicit AnsweredBeforeTheJob(bool replaceConfirmed) : replace_(replaceConfirmed) {}
    // The header was asked for before the job started; one missing now was removed
    // meanwhile, and the preparation stops as if the form had been cancelled.
    bool addHeader(mz::Context &, int, int) override { return false; }
    bool replaceEnteredInputs(const EnteredInputs &) override { return replace_; }

private:
    const bool replace_;
};

mz::MessageIcon iconOf(mz::JobNotice::Kind k)
{
    return k == mz::JobNotice::Warning ? mz::MessageIcon::Warning : mz::MessageIcon::Information;
}

} // namespace

W_Nova_Placa::W_Nova_Placa(mz::Context &ctx, QWidget *parent)
    : data::ui::PeriodBatchWindow(QStringLiteral("W_Nova_Placa"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Nova plača"));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));

    // The warning and the notice under the fields stand in the window's own column, not
    // among the fields: there each of their lines is given its height at the width the
    // window has, however narrow a small frame keeps it.
    auto *column = qobject_cast<QVBoxLayout *>(layout());
    QFormLayout *form = fieldsLayout();
    auto *heading = new QLabel(QStringLiteral("OPOZORILO! "), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->insertWidget(0, heading);
    auto *warning = new QLabel(
        QStringLiteral("Za vse aktivne delavce se bodo pripravili podatki za obračun plače. Iz podatkov o mesecu "
                       "se bodo vpisalo število ur rednega dela, število ur praznika, število prevozov na delo, "
                       "število malic."),
        this);
    warning->setWordWrap(true);
    column->insertWidget(1, warning);

    addPeriodFields(3);

    const struct {
        const char *label, *field;
    } shown[] = {
        {"Število dni:", "STEVILODNI"},     {"Dni praznikov:", "DNIPRAZNIKI"},
        {"Delovnih dni:", "DNIDELO"},       {"Število ur:", "STEVILOUR"},
        {"Ur praznikov:", "UREPRAZNIKI"},   {"Delovnih ur:", "UREDELO"},
        {"Povprečni BOD:", "POVPRECNIBOD"}, {"Splošna olajšava:", "SPLOSNAOLAJSAVAZNESEK"},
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

    noHeader_ = new QLabel(this);
    noHeader_->setObjectName(QStringLiteral("NOHEADER"));
    noHeader_->setWordWrap(true);
    noHeader_->setStyleSheet(QStringLiteral("color: #b00000"));
    noHeader_->hide();
    column->insertWidget(column->indexOf(fieldsArea()) + 1, noHeader_);

    connect(yearEdit(), &QLineEdit::editingFinished, this, [this] {
        if (takePeriod())
            showHeader();
    });
    connect(monthEdit(), &QLineEdit::editingFinished, this, [this] {
        if (takePeriod())
            showHeader();
    });
    connect(this, &mz::BatchWindow::jobFinished, this, [this](const mz::JobResult &r) { LOC.STEVEC = qint32(r.done); });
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
    showWorkingPeriod();
    showHeader();
    return true;
}

bool W_Nova_Placa::takePeriod()
{
    const std::optional<data::Period> typed = typedPeriod();
    if (!typed)
        return false;
    setPeriod(*typed);
    return true;
}

void W_Nova_Placa::showHeader()
{
    // A period that is not valid shows no header (the stored month is one byte, so a
    // month past 255 would otherwise find an early month's header); the warning waits
    // for OK, as in the other month windows.
    PLACA &pla = ctx().buf<PLACA>();
    const data::Period period = this->period();
    bool found = false;
    try {
        found = period.isValid() && fetchHeader(ctx(), period.year, period.month);
    } catch (const mz::StoreError &) {
        found = false;
    }
    if (!found)
        pla.clear();
    // A month without a header says so instead of showing zeros as its figures.
    headerMissing_ = !found && period.isValid();
    noHeader_->setVisible(headerMissing_);
    noHeader_->setText(period.isValid() ? noHeaderNotice(period.year, period.month) : QString());
    for (const auto &s : shown_) {
        const QVariant v = static_cast<const mz::RecordBuffer &>(pla).value(s.first);
        s.second->setText(!found                                        ? QString()
                          : v.typeId() == qMetaTypeId<mz::Decimal>() ? v.value<mz::Decimal>().toDisplay(2)
                                                                      : QString::number(v.toInt()));
    }
}

bool W_Nova_Placa::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    showHeader();
    // One snapshot of the settings for the questions and the job. A setting the
    // preparation cannot read stops it before anything changes, and before the clerk is
    // asked anything the preparation would not go on to do.
    PreparationSettings settings;
    try {
        settings = PreparationSettings::current();
    } catch (const data::settings::UnreadableSettings &e) {
        mz::message(this, QStringLiteral(" Nova plača!"), e.text(), mz::MessageIcon::Error, mz::OkButton, mz::NoButton,
                    true);
        return false;
    }
    // A month without its header is not prepared with zero days and hours: the header's
    // form opens only when the clerk says so.
    if (headerMissing_
        && !mz::ask(this, QStringLiteral(" Nova plača!"), noHeaderQuestion(asked->year, asked->month), true))
        return false;
    // A month whose slips are made is prepared again only when the clerk says so.
    if (!data::ui::confirmPaidMonthChange(this, ctx().store(), *asked,
                                          QStringLiteral("podatke za obračun pripraviti na novo")))
        return false;
    // Entered hours and amounts are replaced only when the clerk says so; "No" leaves
    // everything as it was, the window open for another month.
    bool replace = false;
    try {
        const EnteredInputs risk =
            enteredInputsAtRisk(ctx(), period().year, period().month, settings.calc, settings.netMode);
        if (risk.any()) {
            if (!mz::ask(this, QStringLiteral(" Nova plača!"),
                         replaceInputsQuestion(risk, period().year, period().month), true))
                return false;
            replace = true;
        }
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }

    data::setWorkingPeriod(period());

    // The header, added through its form on this window's thread when missing.
    bool found = false;
    try {
        found = fetchHeader(ctx(), period().year, period().month);
    } catch (const mz::StoreError &e) {
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return false;
    }
    if (!found && W_Placa_Podatki::call(*this, period().year, period().month) != 1) {
        mz::message(this, QString(), headerCancelledText(), mz::MessageIcon::None);
        finish(mz::RequestCancelled);
        return false;
    }
    showHeader();

    // The preparation of the period taken now, in the job's own Context.
    const int year = period().year, month = period().month;
    setJob([year, month, replace, settings](mz::Store &store, mz::JobControl &control) {
        mz::Context ctx(store);
        AnsweredBeforeTheJob answers(replace);
        return prepareMonth(ctx, year, month, answers, control, settings.calc, settings.netMode);
    });
    return true;
}

void W_Nova_Placa::afterRun(const mz::JobResult &result)
{
    if (result.outcome != mz::JobResult::Done) {
        mz::BatchWindow::afterRun(result); // the failure or the cancel; nothing changed
        return;
    }
    for (const mz::JobNotice &n : result.notices)
        mz::message(this, n.caption, n.text, iconOf(n.kind), mz::OkButton, mz::NoButton, n.beep);
    const PreparationResult &prepared = *result.valueAs<PreparationResult>();
    finish(prepared.outcome == PreparationResult::Done ? mz::RequestCompleted : mz::RequestCancelled);
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Placa_Podatki"), [](mz::Context &ctx) { return new W_Placa_Podatki(ctx); });
    mz::procedures::add(QStringLiteral("W_Nova_Placa"), [](mz::Context &ctx) { return new W_Nova_Placa(ctx); });
}

} // namespace payroll::ui
