#include "payments/rek1orders/ui/rek1virmani.h"

#include "data/globals/glo.h"
#include "payments/rek1orders/rek1orders.h"
#include "platform/core/text.h"
#include "platform/ui/errors.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments::rek1orders::ui {

namespace {
const QString kTitle = QStringLiteral("REK1 Priprava UPN");
}

W_REK1_Priprava_Virman::W_REK1_Priprava_Virman(mz::Context &ctx, QWidget *parent)
    : mz::Window(QStringLiteral("W_REK1_Priprava_Virman"), ctx, parent)
{
    setWindowTitle(kTitle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new mz::HeaderBand(kTitle, this));
    auto *form = new QFormLayout;
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("DATUM"));
    date_->setToolTip(QStringLiteral("Datum izplačila plače"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Datum nakazila:"), date_);
    layout->addLayout(form);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("STEVEC"));
    bar_->setTextVisible(false);
    bar_->setRange(0, 1);
    layout->addWidget(bar_);
    ok_ = new QPushButton(QStringLiteral("F2 &OK"), this);
    cancel_ = new QPushButton(QStringLiteral("F10 &Prekini"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &W_REK1_Priprava_Virman::prepare);
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
}

bool W_REK1_Priprava_Virman::init()
{
    date_->setDate(QDate::currentDate());
    bar_->setValue(0);
    return true;
}

void W_REK1_Priprava_Virman::prepare()
{
    const PLACA ret = ctx().buf<PLACA>();
    Rek1OrderInput in;
    in.paymentDate = date_->date();
    in.today = QDate::currentDate();
    in.user = GLO::IMEDELAVCA.get();
    in.company = GLO::SIFRAPODJETJE.get();
    int steps = 0;
    RunTotals totals;
    try {
        totals = prepareManagementOrders(ctx().store(), ret, in, [&] {
            bar_->setMaximum(++steps);
            bar_->setValue(steps);
        });
    } catch (const PayerAccountError &e) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QString::fromStdString(e.what()), mz::MessageIcon::Warning);
        finish(mz::RequestCancelled);
        return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return;
    }
    QString text = doneText();
    // An order the writer would not store (its recipient's account is blank or wrong)
    // is named, so that it is not taken for paid.
    if (!totals.refused.isEmpty()) {
        text += QStringLiteral("||Niso pripravljeni (napačen račun prejemnika):");
        for (const RefusedOrder &r : totals.refused)
            text += QStringLiteral("|%1: %2 (%3)").arg(r.recipient, r.amount.toString(2), r.reason);
    }
    mz::message(this, QString(), text);
    finish(mz::RequestCompleted);
}

bool W_REK1_Priprava_Virman::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        ok_->click();
        return true;
    }
    if (e->key() == Qt::Key_F10) {
        cancel_->click();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_REK1_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK1_Priprava_Virman(c); });
}

} // namespace payments::rek1orders::ui
