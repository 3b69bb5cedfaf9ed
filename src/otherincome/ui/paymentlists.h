#pragma once
// The lists of the payments of income outside employment, one per kind (T_Najemnina,
// T_AvtorskiHonorar, T_PodjemnaPogodba, T_IzplaciloDobicka, T_PogodbaPoslovodenje,
// T_Normiranci), one family from one table. Each shows its kind's payments by number,
// enters, changes and deletes them through the kind's form, prints the highlighted
// one's statement (F9) and builds the kind's return from the payments not reported yet
// ("Izdelava REK2", the management list "Izdelava REK1"); after a statement or a build
// the list is read again.

#include "platform/ui/list/listdef.h"
#include "platform/ui/list/listwindow.h"

class QPushButton;

namespace otherincome::ui {

struct PaymentListSpec {
    QString procedure;
    quint8 kind = 0;
    QString title;
    QString builder;        // the return builder's procedure
    QString builderButton;  // its button
};
const QList<PaymentListSpec> &paymentLists();

mz::list::ListDef paymentListDef(const PaymentListSpec &spec);

class PaymentList : public mz::list::ListWindow {
    Q_OBJECT
public:
    PaymentList(mz::Context &ctx, const PaymentListSpec &spec);

    QPushButton *button(const QString &text) const;
    const PaymentListSpec &spec() const { return spec_; }
    void printHighlighted();
    void buildReturn();

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    PaymentListSpec spec_;
};

} // namespace otherincome::ui
