#pragma once
// T_Lista_Delavec ("Pregled plačilnih list za delavca"): one worker's pay slips over a
// period of its own (never the listing selection), with their number and the sums of
// gross pay, net pay and both kinds of contributions over every slip listed; amounts of
// runs kept in tolars are shown and added in euros. "&Vpogled" shows a slip. Writes
// nothing.

#include "platform/ui/window.h"

#include <QDate>
#include <functional>

class QLineEdit;

namespace mz::list {
class ListWidget;
}
namespace data::listing::ui {
class LookupRow;
}

namespace reports::reviews::ui {

class T_Lista_Delavec : public mz::Window {
    Q_OBJECT
public:
    explicit T_Lista_Delavec(mz::Context &ctx);

    struct {
        qint32 ID = 0;
        qint16 LetoOd = 0;
        qint16 LetoDo = 0;
        quint8 MesecOd = 0;
        quint8 MesecDo = 0;
    } LOC;

    data::listing::ui::LookupRow *worker() const { return worker_; }
    QLineEdit *fromYear() const { return fromYear_; }
    QLineEdit *toYear() const { return toYear_; }
    QLineEdit *fromMonth() const { return fromMonth_; }
    QLineEdit *toMonth() const { return toMonth_; }
    mz::list::ListWidget *list() const { return list_; }

    // The list and its totals read again for the worker and period in LOC.
    void reset();

protected:
    bool init() override;

private:
    void periodAccepted();

    data::listing::ui::LookupRow *worker_ = nullptr;
    QLineEdit *fromYear_ = nullptr;
    QLineEdit *toYear_ = nullptr;
    QLineEdit *fromMonth_ = nullptr;
    QLineEdit *toMonth_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace reports::reviews::ui
