#pragma once
// The administrator's list and form over a table's raw rows (the service windows of
// every subsystem): the refusal for anyone else, their forms' check and titles, and the
// one-byte fields of their forms.

#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

namespace data::ui {

// Tells `owner`'s user so and answers false unless he is an administrator.
using mz::signin::checkAdministrator;

// One-byte fields of `form` take only 0 to 255 as typed: a larger number would be
// stored cut to its last byte.
void limitByteFields(mz::Form &form);

// An administrator's form over a table's raw rows: anyone else is told so and the
// form does not open.
class AdministratorForm : public mz::Form {
    Q_OBJECT
public:
    using mz::Form::Form;

protected:
    bool init() override;
    // "Vnos: <what>", "Spreminjanje: <what>", "Pregled zapisa", and the buttons "OK" and
    // "Prekliči"; <what> names the rows as the clerk knows them.
    void setTableTitles(const QString &what);
};

// An administrator's list of a table's rows, on the generic list window: anyone else is
// told so and the list does not open.
class AdministratorList : public mz::list::ListWindow {
    Q_OBJECT
public:
    AdministratorList(const QString &procedure, mz::Context &ctx, mz::list::ListDef def, FormFactory form)
        : mz::list::ListWindow(procedure, ctx, std::move(def), std::move(form), checkAdministrator)
    {
    }
};

} // namespace data::ui
