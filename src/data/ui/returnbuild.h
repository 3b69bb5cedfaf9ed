#pragma once
// The window that builds a tax return from the records of an income kind not yet
// reported: "&Leto:", "Tip dokumenta:" (the kind, shown only), "&Mesec:" and
// "&Datum izplačila:", "F2 &OK" and "F10 &Prekini", and no progress (the build is over
// in a moment). The REK-1 of management pay and the REK-2 derive from it.

#include "data/ui/periodbatch.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QLabel;

namespace data::ui {

class ReturnBuildWindow : public PeriodBatchWindow {
    Q_OBJECT
public:
    struct Local {
        quint8 REK2_TIP = 0;
        qint32 LETO = 0;
        qint32 MESEC = 0;
        QDate DATUMIZPLACILA;
    };
    const Local &local() const { return LOC; }

    QLabel *kindLabel() const { return kind_; }
    QDateEdit *dateEdit() const { return date_; }

protected:
    ReturnBuildWindow(const QString &procedure, const QString &title, mz::Context &ctx, quint8 kind,
                      QWidget *parent = nullptr);

    // The working period and today.
    bool init() override;
    // Takes the fields into LOC. A period the return may not have (`refusal` gives why;
    // empty when it may) is shown as a warning with the cursor on the year or month.
    bool takeFields(const std::function<QString(const Period &)> &refusal);

    Local LOC;

private:
    QLabel *kind_;
    QDateEdit *date_;
};

} // namespace data::ui
