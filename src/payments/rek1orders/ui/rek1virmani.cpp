#include "payments/rek1orders/ui/rek1virmani.h"

#include "data/globals/glo.h"
#include "payments/rek1orders/rek1orders.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments::rek1orders::ui {

namespace {

const QString kTitle = QStringLiteral("REK1 Priprava UPN");

// What the job hands back: the orders written, or why none were (the company's own
// account fails its check; nothing was stored).
struct Prepared {
    RunTotals totals;
    QString refusal;
};

} // namespace

W_REK1_Priprava_Virman::W_REK1_Priprava_Virman(mz::Context &ctx, QWidget *parent)
    : mz::BatchWindow(QStringLiteral("W_REK1_Priprava_Virman"), ctx, parent)
{
    setWindowTitle(kTitle);
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, new mz::HeaderBand(kTitle, this));
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    progressBar()->setObjectName(QStringLiteral("STEVEC"));
    progressBar()->setTextVisible(false);
    progressLabel()->hide();

    date_ = new QDateEdit(fieldsArea());
    date_->setObjectName(QStringLiteral("DATUM"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    fieldsLayout()->addRow(QStringLiteral("&Datum nakazila:"), date_);
}

bool W_REK1_Priprava_Virman::init()
{
    date_->setDate(QDate::currentDate());
    progressBar()->setRange(0, 1);
    progressBar()->setValue(0);
    return true;
}

bool W_REK1_Priprava_Virman::beforeRun()
{
    const PLACA ret = ctx().buf<PLACA>();
    Rek1OrderInput in;
    in.paymentDate = date_->date();
    in.today = QDate::currentDate();
    in.user = GLO::IMEDELAVCA.get();
    in.company = GLO::SIFRAPODJETJE.get();
    // The bar counts the orders as they are composed and stays full.
    setJob([ret, in](mz::Store &store, mz::JobControl &control) {
        qint64 steps = 0;
        Prepared p;
        try {
            p.totals = prepareManagementOrders(store, ret, in, [&] {
                ++steps;
                control.progress(steps, steps);
            });
        } catch (const PayerAccountError &e) {
            p.refusal = QString::fromStdString(e.what());
        }
        return p;
    });
    return true;
}

void W_REK1_Priprava_Virman::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    const Prepared &p = *result.valueAs<Prepared>();
    if (!p.refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), p.refusal, mz::MessageIcon::Warning);
        finish(mz::RequestCancelled);
        return;
    }
    QString text = rek1orders::doneText();
    // An order the writer would not store (its recipient's account is blank or wrong)
    // is named, so that it is not taken for paid.
    if (!p.totals.refused.isEmpty()) {
        text += QStringLiteral("||Niso pripravljeni (napačen račun prejemnika):");
        for (const RefusedOrder &r : p.totals.refused)
            text += QStringLiteral("|%1: %2 (%3)").arg(r.recipient, r.amount.toString(2), r.reason);
    }
    mz::message(this, QString(), text);
    finish(mz::RequestCompleted);
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_REK1_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK1_Priprava_Virman(c); });
}

} // namespace payments::rek1orders::ui
