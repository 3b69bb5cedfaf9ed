#pragma once
// A window holding one generic list whose Insert/Change/Delete/View run the list's form
// on the list's thread. A row inserted on a tab limited to a parent row takes the
// parent's key values. A window may refuse to open (a right the user lacks).

#include "platform/ui/form.h"
#include "platform/ui/list/listdef.h"

#include <functional>

namespace mz::list {

class ListWidget;

class ListWindow : public mz::Window {
    Q_OBJECT
public:
    using FormFactory = std::function<mz::Form *(mz::Context &)>;
    // Asked before the window opens; false (having told the user why) keeps it shut.
    using OpenCheck = std::function<bool(QWidget *owner)>;
    ListWindow(const QString &procedure, mz::Context &ctx, ListDef def, FormFactory form, OpenCheck mayOpen = {});

    ListWidget *list() const { return list_; }
    // A function key that presses the close button, 0 for none; by default the key its
    // text names ("F10 &Zapri": F10).
    void setCloseKey(int key) { closeKey_ = key; }

protected:
    bool init() override;
    // Reads the highlighted row into the list's buffer and calls `procedure` by name on
    // this thread; the list is then read again and has the focus. A row gone meanwhile
    // calls nothing; with no row highlighted the clerk is asked to mark one.
    void callOnHighlighted(const QString &procedure);

private:
    ListDef def_;
    FormFactory form_;
    OpenCheck mayOpen_;
    ListWidget *list_ = nullptr;
    int closeKey_ = -1;   // as the close button says
};

} // namespace mz::list
