#pragma once
// The review lists of paid pay slips, which change nothing:
//   T_VudarZaMesec ("Pregled plačilnih list")  the slips of one pay run (a year and a
//                  month), by worker or by gross pay;
//   T_VudarPregled ("Pregled plačilnih list za delavca")  the slips paid between two
//                  dates, all of them by payment date, or one worker's by run.
// Under each list stand the number of slips and the sums of their amounts over every
// slip the list holds, not only those on the screen; "&Vpogled" shows the highlighted
// slip, "Pošlji ..." hands the list on.

#include "platform/ui/daterange.h"
#include "platform/ui/window.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace mz::list {
class ListWidget;
}
namespace data::listing::ui {
class LookupRow;
}

namespace payslips::ui {

class T_VudarZaMesec : public mz::Window {
    Q_OBJECT
public:
    explicit T_VudarZaMesec(mz::Context &ctx);

    struct {
        qint32 LETO = 0;
        quint8 MESEC = 0;
    } LOC;

    mz::list::ListWidget *list() const { return list_; }
    QSpinBox *yearEntry() const { return year_; }
    QSpinBox *monthEntry() const { return month_; }

protected:
    bool init() override;

private:
    // The year or the month accepted: the list and the totals for that run.
    void periodAccepted();

    QSpinBox *year_ = nullptr;
    QSpinBox *month_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

class T_VudarPregled : public mz::Window {
    Q_OBJECT
public:
    explicit T_VudarPregled(mz::Context &ctx);

    struct {
        QDate ODDATUM;
        QDate DODATUM;
        qint32 ID = 0;
    } LOC;

    mz::list::ListWidget *list() const { return list_; }
    QLineEdit *fromEntry() const { return dates_->fromEntry(); }
    QLineEdit *toEntry() const { return dates_->toEntry(); }
    QLineEdit *workerEntry() const;
    QToolButton *workerLookupButton() const;
    QLabel *workerName() const;

    // The worker code typed in "&Delavec:" accepted (look-up when no worker has it).
    void workerAccepted();
    // "...": the worker chosen in the worker code list.
    void lookUpWorker();

protected:
    bool init() override;

private:
    void reset();

    mz::DateRange *dates_ = nullptr;
    data::listing::ui::LookupRow *worker_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace payslips::ui
