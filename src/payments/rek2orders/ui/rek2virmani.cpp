#include "payments/rek2orders/ui/rek2virmani.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "payments/rek2orders/rek2orders.h"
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

namespace payments::rek2orders::ui {

W_REK2_Priprava_Virman::W_REK2_Priprava_Virman(mz::Context &ctx, qint32 number, QWidget *parent)
    : mz::Window(QStringLiteral("W_REK2_Priprava_Virman"), ctx, parent), number_(number)
{
    setWindowTitle(rek2OrdersCaption());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new mz::HeaderBand(rek2OrdersCaption(), this));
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
    connect(ok_, &QPushButton::clicked, this, &W_REK2_Priprava_Virman::prepare);
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
}

bool W_REK2_Priprava_Virman::init()
{
    LOC = Local();
    LOC.DATUM = QDate::currentDate();
    date_->setDate(LOC.DATUM);
    bar_->setValue(0);
    return true;
}

void W_REK2_Priprava_Virman::prepare()
{
    LOC.DATUM = date_->date();
    mz::Store &store = ctx().store();
    const QString caption = rek2OrdersCaption();
    Rek2OrderInput in;
    in.number = number_;
    in.paymentDate = LOC.DATUM;
    in.today = QDate::currentDate();
    in.user = GLO::IMEDELAVCA.get();
    in.company = GLO::SIFRAPODJETJE.get();
    Rek2OrderResult result;
    try {
        // A second preparation would pay the whole return again: only when the clerk says so.
        const EarlierOrders earlier = earlierOrders(store, rek2Source(number_));
        if (earlier.count > 0
            && mz::message(this, caption, rek2PreparedBeforeText(number_, earlier), mz::MessageIcon::Question,
                           mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton, true)
                   != mz::YesButton)
            return;
        in.earlierOrders = earlier.count;

        mz::Transaction tx(store);
        result = prepareRek2Orders(ctx(), in, [this](qint64 done, qint64 total) {
            LOC.STEVEC = qint32(done);
            bar_->setRange(0, int(total));
            bar_->setValue(int(done));
        });
        tx.commit();
    } catch (const PayerAccountError &e) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QString::fromUtf8(e.what()), mz::MessageIcon::Warning);
        return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    switch (result.outcome) {
    case Rek2OrderResult::Done:
        mz::message(this, caption, rek2DoneText(result.totals), mz::MessageIcon::None);
        finish(mz::RequestCompleted);
        return;
    case Rek2OrderResult::NoReturn:
        mz::message(this, caption, rek2MissingText(number_), mz::MessageIcon::Warning);
        finish(mz::RequestCancelled);
        return;
    case Rek2OrderResult::PreparedMeanwhile:
        mz::message(this, caption, rek2PreparedMeanwhileText(number_), mz::MessageIcon::Warning);
        return;
    }
}

bool W_REK2_Priprava_Virman::keyCommand(QWidget *w, QKeyEvent *e)
{
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (e->key() == Qt::Key_F2) {
            ok_->click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            cancel_->click();
            return true;
        }
    }
    return mz::Window::keyCommand(w, e);
}

void registerProcedures()
{
    // T_REK2 leaves its highlighted return in its REK2 buffer before calling by name.
    mz::procedures::add(QStringLiteral("W_REK2_Priprava_Virman"),
                        [](mz::Context &c) { return new W_REK2_Priprava_Virman(c, c.buf<REK2>().ID_REK2); });
}

} // namespace payments::rek2orders::ui
