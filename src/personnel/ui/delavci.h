#pragma once
// The personnel records of the workers: T_KE_Delavci lists them (the active by name,
// all by code, all by name) and prints every active worker with contracts and permits;
// F_KE_Delavci keeps a worker's identity, address, employment, education, birth,
// citizenship, disability and other-employer data. The payroll fields of the same row
// stay with the code list's worker window: a change writes back only the fields this
// form shows, onto the row as it is then, and the code, the name, the EMŠO, the tax
// number and the account keep that window's rules. A worker still named by pay runs,
// pay slips, contracts or other rows keeps his code and is not deleted ("Neaktiven"
// retires one).

#include "personnel/ui/reportlist.h"
#include "platform/ui/form.h"

namespace codelists {
class CodeList;
}

namespace personnel::ui {

mz::list::ListDef workerList();

class T_KE_Delavci : public ReportList {
    Q_OBJECT
public:
    explicit T_KE_Delavci(mz::Context &ctx);
};

class F_KE_Delavci : public mz::Form {
    Q_OBJECT
public:
    explicit F_KE_Delavci(mz::Context &ctx);

protected:
    // A new worker starts as the worker window's new worker does.
    void primeRecord() override;
    bool beforeSave() override;

private:
    const codelists::CodeList *rules_;
};

} // namespace personnel::ui
