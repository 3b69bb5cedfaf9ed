#pragma once
// W_VudarGKPrenos ("Izdelava temeljnice za plačo"): the dates, symbol, description and
// mark of the journal voucher that the last preparation's posting amounts are written
// into (ledger::writeVoucher, one job in one transaction). The year and month must be
// those last prepared; a preparation already written is asked about first.

#include "ledger/ui/periodwindow.h"

#include <QDate>

class QLineEdit;

namespace mz {
class DateField;
}

namespace ledger::ui {

class W_VudarGKPrenos : public PostingPeriodWindow {
    Q_OBJECT
public:
    explicit W_VudarGKPrenos(mz::Context &ctx, QWidget *parent = nullptr);

    struct Local {
        QDate DATUMKNJIZENJA;
        QDate DATUMPREJEMA;
        QDate DATUMDOKUMENTA;
        QString SIFRASIMBOL;
        QString OPISTEMELNICE;
        QString OZNAKADOKUMENTA;
    };
    const Local &local() const { return LOC; }

    mz::DateField *postingDateEdit() const { return postingDate_; }
    mz::DateField *receiptDateEdit() const { return receiptDate_; }
    mz::DateField *documentDateEdit() const { return documentDate_; }
    QLineEdit *symbolEdit() const { return symbol_; }
    QLineEdit *descriptionEdit() const { return description_; }
    QLineEdit *markEdit() const { return mark_; }

protected:
    bool init() override;
    bool beforeRun() override;
    void afterRun(const mz::JobResult &result) override;

private:
    QLineEdit *addTextField(const QString &label, const QString &name, int length);

    Local LOC;
    mz::DateField *postingDate_;
    mz::DateField *receiptDate_;
    mz::DateField *documentDate_;
    QLineEdit *symbol_;
    QLineEdit *description_;
    QLineEdit *mark_;
};

// Registers W_VudarGKPrenos.
void registerTransferWindow();

} // namespace ledger::ui
