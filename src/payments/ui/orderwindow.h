#pragma once
// What the windows preparing payment orders share. Every one shows its title in a
// header band and has "F2 &OK" and "F10 &Prekini". A return's orders (a management
// REK-1's, a REK-2's) are prepared by a ReturnOrdersWindow: one date, "&Datum
// nakazila:", the return's payment date when it opens (today when it has none); a bar counting the orders as they are composed; a
// run the company's own account refuses (nothing stored) shown as a warning.

#include "data/globals/glo.h"
#include "payments/orders.h"
#include "platform/ui/batch.h"
#include "platform/ui/datefield.h"

#include <QDate>

namespace payments::ui {

// The title in the window and its header band, and the buttons' texts.
void dressOrderWindow(mz::BatchWindow &window, const QString &title);

class ReturnOrdersWindow : public mz::BatchWindow {
    Q_OBJECT
public:
    mz::DateField *dateEdit() const { return date_; }

protected:
    ReturnOrdersWindow(const QString &procedure, const QString &title, mz::Context &ctx, QWidget *parent = nullptr);

    // The return's payment date (today when it has none), and an empty bar.
    bool init() override;
    // The payment date of the return whose orders are prepared; none by default.
    virtual QDate returnPaymentDate() { return {}; }

    // Whether the date field holds a date; when not, the clerk is told and it has the focus.
    bool dateTyped() { return typedDate(date_).has_value(); }

    // The inputs every return's run takes, as they stand at OK: the date typed, today,
    // the signed-in user and the company.
    template <class Input> Input orderInput() const
    {
        Input in;
        in.paymentDate = paymentDate();
        in.today = QDate::currentDate();
        in.user = GLO::IMEDELAVCA.get();
        in.company = GLO::SIFRAPODJETJE.get();
        return in;
    }

    // A return whose orders were prepared already is prepared again only when the clerk
    // says so (the new set replaces the earlier one, printed or not): the question naming
    // the printed orders, No preselected. False when the
    // clerk says No or the store fails; `earlier` gets the count of the orders found,
    // which the run checks again before it writes.
    bool confirmPreparingAgain(const OrderSource &source, const QString &document, qint64 &earlier);

    // The preparation the next OK runs: a callable over (Store &, JobControl &) given its
    // inputs by value and returning its run's result; a refusal of the company's account
    // is handed back with it.
    template <class Prepare> void setPreparation(Prepare prepare)
    {
        setJob([prepare = std::move(prepare)](mz::Store &store, mz::JobControl &control) {
            Prepared<decltype(prepare(store, control))> p;
            try {
                p.run = prepare(store, control);
            } catch (const PayerAccountError &e) {
                p.refusal = QString::fromUtf8(e.what());
            }
            return p;
        });
    }

    // The run's result when it committed one. A cancel has its message; a failure or a
    // refusal has its message and ends the window; then nothing is handed back.
    template <class Run> const Run *preparedRun(const mz::JobResult &result)
    {
        if (endedWithoutValue(result))
            return nullptr;
        const Prepared<Run> &p = *result.valueAs<Prepared<Run>>();
        if (!p.refusal.isEmpty()) {
            showRefusal(p.refusal);
            return nullptr;
        }
        return &p.run;
    }

private:
    template <class Run> struct Prepared {
        Run run;
        QString refusal;
    };

    QDate paymentDate() const;
    void showRefusal(const QString &refusal);

    mz::DateField *date_;
    QString title_;
};

} // namespace payments::ui
