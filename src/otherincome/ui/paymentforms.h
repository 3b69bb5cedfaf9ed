#pragma once
// The forms of the payments of income outside employment, one family on the generic
// form: F_Najemnina, F_AvtorskiHonorar, F_PodjemnaPogodba and F_Normiranci (standardised
// costs, tax base, tax and net; contract work also the payer's obligations),
// F_IzplaciloDobicka (one rate on the whole payout) and F_PogodbaPoslovodenje
// (management contracts).
//
// Every member recalculates at each refresh and before saving; a new row is primed
// from one snapshot of the settings taken when the form opens, and takes its number
// when it is added (the form shows the next one until then). OK needs a recipient. A
// row a return has reported opens for viewing only and is not deleted; the save checks
// it again, so a return built while the form was open keeps its rows as it filed them.

#include "data/settings/otherincome.h"
#include "data/tables.h"
#include "platform/ui/form.h"

class QLabel;

namespace otherincome::ui {

class PaymentForm : public mz::Form {
    Q_OBJECT
public:
    PaymentForm(const QString &procedure, mz::Context &ctx, quint8 kind, const QString &heading);

    quint8 kind() const { return kind_; }
    QLabel *numberLabel() const { return number_; }
    QLabel *kindLabel() const { return kindValue_; }
    QLabel *returnLabel() const { return returnValue_; }
    QLabel *headingLabel() const { return heading_; }

protected:
    bool init() override;
    void primeRecord() override;
    void recalculate() override;
    void fieldAccepted(mz::FormField &f) override;
    bool beforeSave() override;
    void writeRecord() override;
    void deleteRow() override;

    DRUGIPREJEMKI &row() const;
    // The heading, the number, period, kind, return, recipient and date.
    void addTopFields(bool managementReturn);
    void addSeparator();
    mz::FormField &entry(const QString &label, const char *field, const QString &tip,
                         mz::FieldFormat format = mz::FieldFormat::Amount);
    mz::FormField &calculated(const QString &label, const char *field, const QString &tip);
    // The recipient's flat-rate flag for the income-tax scale (0 without a recipient).
    quint8 recipientFlatRate();
    // The row's number as the form shows it.
    virtual QString numberText(qint32 number) const { return QString::number(number); }
    // Whether accepting `f` recalculates (year, month and date alone do not).
    virtual bool recalculatesAfter(const mz::FormField &f) const;

    data::settings::OtherIncomeSettings settings_;

private:
    void showInfo();
    quint8 kind_;
    bool managementReturn_ = false;
    bool skipCalculation_ = false;
    QLabel *heading_ = nullptr;
    QLabel *number_ = nullptr;
    QLabel *kindValue_ = nullptr;
    QLabel *returnValue_ = nullptr;
};

// Kinds 1, 2, 3 and 6.
class StandardPaymentForm : public PaymentForm {
    Q_OBJECT
public:
    StandardPaymentForm(const QString &procedure, mz::Context &ctx, quint8 kind, const QString &heading,
                        const QString &taxPrompt);
};

class F_Najemnina : public StandardPaymentForm {
    Q_OBJECT
public:
    explicit F_Najemnina(mz::Context &ctx);
};

class F_AvtorskiHonorar : public StandardPaymentForm {
    Q_OBJECT
public:
    explicit F_AvtorskiHonorar(mz::Context &ctx);
};

class F_PodjemnaPogodba : public StandardPaymentForm {
    Q_OBJECT
public:
    explicit F_PodjemnaPogodba(mz::Context &ctx);
};

class F_Normiranci : public StandardPaymentForm {
    Q_OBJECT
public:
    explicit F_Normiranci(mz::Context &ctx);
};

// Kind 4: the tax at one rate of the whole payout.
class F_IzplaciloDobicka : public PaymentForm {
    Q_OBJECT
public:
    explicit F_IzplaciloDobicka(mz::Context &ctx);
};

// Kind 5. The check box "Poslovodenje je pretežni dohodek" switches the layout: the
// benefits and reliefs with the tax open for typing, or the tax rate; the values stay
// in the row. The relief for dependants is the recipient's, copied whenever the code is
// accepted (also at OK, over one typed by hand), 0 when the look-up is cancelled.
class F_PogodbaPoslovodenje : public PaymentForm {
    Q_OBJECT
public:
    explicit F_PogodbaPoslovodenje(mz::Context &ctx);

protected:
    bool init() override;
    void fieldAccepted(mz::FormField &f) override;
    void lookupCancelled(mz::FormField &f) override;
    bool beforeSave() override;
    QString numberText(qint32 number) const override;

private:
    void applyLayout();
    // The recipient's relief for dependants into the row; false when the code names no worker.
    bool copyRecipientRelief();
    bool byButton_ = false;   // the look-up was opened by "..."
};

// The form of a kind by the kind (1 to 6); null for another.
mz::Form *paymentForm(mz::Context &ctx, quint8 kind);
// The form's procedure name of a kind.
QString paymentFormName(quint8 kind);

} // namespace otherincome::ui
