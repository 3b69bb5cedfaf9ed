#pragma once
// Working time by hand: T_KE_DelovniCas lists every row (by period and worker, or by
// worker and period) and prints the working period's rows per worker; F_KE_DelovniCas
// enters, corrects, shows or deletes one row, nothing checked but the worker's code.
// A new row takes the working period as it is when the row is added, 8 hours of
// obligation and today.

#include "personnel/ui/reportlist.h"
#include "platform/ui/form.h"

namespace personnel::ui {

mz::list::ListDef workTimeList();

class T_KE_DelovniCas : public ReportList {
    Q_OBJECT
public:
    explicit T_KE_DelovniCas(mz::Context &ctx);
};

class F_KE_DelovniCas : public mz::Form {
    Q_OBJECT
public:
    explicit F_KE_DelovniCas(mz::Context &ctx);

protected:
    void primeRecord() override;
};

} // namespace personnel::ui
