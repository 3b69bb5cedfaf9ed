#pragma once
// The list windows of this folder: a generic list (tabs, columns, request buttons)
// whose Insert/Change/Delete run the list's form on the list's thread. An
// administrator's list refuses to open for anyone else.

#include "platform/ui/form.h"
#include "platform/ui/list/listdef.h"

#include <functional>

namespace mz::list {
class ListWidget;
}

namespace payroll::runs::ui {

// The message for a user who may not open an administrator's window.
QString administratorOnlyText();
// Tells `owner`'s user so and answers false unless he is an administrator.
bool checkAdministrator(QWidget *owner);

// One-byte fields of `form` take only 0 to 255 as typed: a larger number would be
// stored cut to its last byte.
void limitByteFields(mz::Form &form);

class ListWindow : public mz::Window {
    Q_OBJECT
public:
    using FormFactory = std::function<mz::Form *(mz::Context &)>;
    ListWindow(const QString &procedure, mz::Context &ctx, mz::list::ListDef def, FormFactory form,
               bool administratorOnly);

    mz::list::ListWidget *list() const { return list_; }

protected:
    bool init() override;

private:
    mz::list::ListDef def_;
    FormFactory form_;
    bool administratorOnly_;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace payroll::runs::ui
