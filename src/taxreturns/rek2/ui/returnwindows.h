#pragma once
// T_REK2 ("REK 2"): every REK-2 return by number. Its form F_REK2 adds, corrects and
// deletes a return; its buttons print the highlighted return (R_Rek_2), prepare its
// payment orders (W_REK2_Priprava_Virman) and its file for eDavki (W_REK2_XML). Those
// three are called by name on the list's thread, with the highlighted return left in
// the list's REK2 buffer, where they read it; the list waits for each, then re-reads
// its rows and takes the focus back.
//
// F_REK2 stores what is typed (a negative number typed is refused, naming its field)
// and recomputes nothing. A return added by hand takes the
// next free number and a kind chosen from the five; a return corrected keeps both.
// Deleting a return gives its records of other income back to the next return.

#include "data/tables.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/list/listwindow.h"

#include <memory>

class QPushButton;

namespace taxreturns::rek2::ui {

mz::list::ListDef rek2List();

class T_REK2 : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_REK2(mz::Context &ctx);

    // The list's own button showing `text`; null when none.
    QPushButton *button(const QString &text) const;

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
};

class F_REK2 : public mz::Form {
    Q_OBJECT
public:
    explicit F_REK2(mz::Context &ctx);

protected:
    bool init() override;
    void primeRecord() override;
    bool beforeSave() override;
    void deleteRow() override;

private:
    std::unique_ptr<REK2> before_;   // the row as read, for a change
};

} // namespace taxreturns::rek2::ui
