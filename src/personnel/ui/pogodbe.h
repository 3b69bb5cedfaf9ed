#pragma once
// A worker's employment contracts and work permits, any number of each: one list and
// one form pattern, two members. The list shows every row by worker with the worker's
// name (blank for a code that names no worker); the form edits one row, the worker code
// first with its look-up in the code list's worker window.
//
//   T_KE_PogodbeZaposlitev "Delovne pogodbe"      F_KE_PogodbeZaposlitev "Form DelovnePogodbe"
//   T_KE_DelovnaDovoljenja "Delovna dovoljenja"   F_KE_DelovnaDovoljenja "Form DelovnoDovoljenje"
//
// A new contract starts on today (concluded and started), a new permit blank.

#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

namespace personnel::ui {

// A look-up field whose code stays in the row when the clerk cancels the code list's
// window (the focus back in the field): a code that names no row may be kept.
void keepUnknownCode(mz::FormField &f);

// The worker code of a personnel row: "Šifra delavca:" as "000 000", the "..." button
// and the name beside it, looked up in VALDELAVEC (0 is left alone, a code that names
// no worker kept when the look-up is cancelled).
mz::FormField &addWorkerField(mz::Form &form, const QString &field);

mz::list::ListDef contractList();
mz::list::ListDef permitList();

class T_KE_PogodbeZaposlitev : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_KE_PogodbeZaposlitev(mz::Context &ctx);
};

class F_KE_PogodbeZaposlitev : public mz::Form {
    Q_OBJECT
public:
    explicit F_KE_PogodbeZaposlitev(mz::Context &ctx);

protected:
    void primeRecord() override;
};

class T_KE_DelovnaDovoljenja : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_KE_DelovnaDovoljenja(mz::Context &ctx);
};

class F_KE_DelovnaDovoljenja : public mz::Form {
    Q_OBJECT
public:
    explicit F_KE_DelovnaDovoljenja(mz::Context &ctx);
};

} // namespace personnel::ui
