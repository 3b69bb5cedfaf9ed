#include "ledger/ui/prenos.h"

#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "data/workingperiod.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "platform/store/store.h"
#include "platform/ui/datefield.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDateTime>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ledger::ui {

namespace {
const QString kCaption = PostingPeriodWindow::caption();
} // namespace

W_VudarGKPrenos::W_VudarGKPrenos(mz::Context &ctx, QWidget *parent)
    : PostingPeriodWindow(QStringLiteral("W_VudarGKPrenos"), QStringLiteral("Izdelava temeljnice za plačo"), ctx,
                          parent)
{
    postingDate_ = addDateField(QStringLiteral("Datum knjiženja:"), QStringLiteral("DATUMKNJIZENJA"),
                                QStringLiteral("Datum knjiženja"));
    receiptDate_ = addDateField(QStringLiteral("Datum prejema dokumenta:"), QStringLiteral("DATUMPREJEMA"),
                                QStringLiteral("Datum prejema dokumenta"));
    documentDate_ = addDateField(QStringLiteral("Datum dokumenta:"), QStringLiteral("DATUMDOKUMENTA"),
                                 QStringLiteral("Datum dokumenta"));
    symbol_ = addTextField(QStringLiteral("Šifra simbola:"), QStringLiteral("SIFRASIMBOL"), 5);
    description_ = addTextField(QStringLiteral("Opis temelnice:"), QStringLiteral("OPISTEMELNICE"), 20);
    mark_ = addTextField(QStringLiteral("Oznaka dokumenta:"), QStringLiteral("OZNAKADOKUMENTA"), 25);
}

QLineEdit *W_VudarGKPrenos::addTextField(const QString &label, const QString &name, int length)
{
    auto *edit = new QLineEdit(fieldsArea());
    edit->setObjectName(name);
    QString tip = label;
    tip.chop(1); // the colon
    edit->setToolTip(tip);
    edit->setMaxLength(length);
    fieldsLayout()->addRow(label, edit);
    return edit;
}

bool W_VudarGKPrenos::init()
{
    LOC = Local();
    // The period last prepared (what the posting lines hold) and dates of its paperwork.
    // A further run is dated as the pay month its header names.
    // The run's stored pay date once it has one.
    data::Period period = data::workingPeriod();
    QDate date;
    try {
        period = proposedTransferPeriod(ctx().store(), period);
        date = data::proposedRunDates(ctx().store(), period, QDate::currentDate()).paperwork;
    } catch (const mz::StoreError &) {
        // the working period; the transfer reads the store again at OK
        date = data::proposedDate(period, QDate::currentDate());
    }
    showPeriod(period);
    LOC.DATUMKNJIZENJA = LOC.DATUMPREJEMA = LOC.DATUMDOKUMENTA = date;
    for (mz::DateField *d : {postingDate_, receiptDate_, documentDate_})
        d->setDate(date);
    for (QLineEdit *e : {symbol_, description_, mark_})
        e->clear();
    return true;
}

bool W_VudarGKPrenos::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    const std::optional<QDate> posting = periodDate(postingDate_, *asked);
    if (!posting)
        return false;
    const std::optional<QDate> receipt = periodDate(receiptDate_, *asked);
    if (!receipt)
        return false;
    const std::optional<QDate> document = periodDate(documentDate_, *asked);
    if (!document)
        return false;
    LOC.DATUMKNJIZENJA = *posting;
    LOC.DATUMPREJEMA = *receipt;
    LOC.DATUMDOKUMENTA = *document;
    LOC.SIFRASIMBOL = symbol_->text();
    LOC.OPISTEMELNICE = description_->text();
    LOC.OZNAKADOKUMENTA = mark_->text();

    // The voucher carries no pay period: only the period last prepared may be written,
    // and a preparation written already only when the clerk says so.
    qint32 written = 0;
    VoucherBalance balance;
    try {
        const QString refusal = transferRefusal(ctx().store(), *asked);
        if (!refusal.isEmpty()) {
            mz::message(this, kCaption, refusal, mz::MessageIcon::Warning);
            yearEdit()->setFocus(Qt::OtherFocusReason);
            return false;
        }
        written = voucherOfLastPreparation(ctx().store());
        balance = voucherBalance(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return false;
    }
    // A ledger takes a voucher whose debit and credit differ only as the clerk's own.
    if (!balance.balanced() && !mz::ask(this, kCaption, unbalancedQuestion(balance), true))
        return false;
    if (written != 0 && !mz::ask(this, kCaption, repeatQuestion(written), true))
        return false;

    TransferInput in;
    in.period = *asked;
    in.postingDate = LOC.DATUMKNJIZENJA;
    in.receiptDate = LOC.DATUMPREJEMA;
    in.documentDate = LOC.DATUMDOKUMENTA;
    in.symbol = LOC.SIFRASIMBOL;
    in.description = LOC.OPISTEMELNICE;
    in.mark = LOC.OZNAKADOKUMENTA;
    in.user = GLO::IMEDELAVCA.get();
    in.when = QDateTime::currentDateTime();
    in.repeating = written;
    in.difference = balance.difference();
    setJob([in](mz::Store &store, mz::JobControl &control) { return writeVoucher(store, control, in); });
    return true;
}

void W_VudarGKPrenos::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    const TransferResult *r = result.valueAs<TransferResult>();
    if (r && r->outcome == TransferResult::Refused) {
        mz::message(this, kCaption, r->refusal, mz::MessageIcon::Warning);
        yearEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    mz::message(this, kCaption, transferDoneText(), mz::MessageIcon::None);
    finish(mz::RequestCompleted);
}

void registerTransferWindow()
{
    mz::procedures::add(QStringLiteral("W_VudarGKPrenos"), [](mz::Context &c) { return new W_VudarGKPrenos(c); });
}

} // namespace ledger::ui
