#pragma once
// T_PlacaGK ("Knjiženje plače v GK"): the posting lines by type, one tab per type, from
// which a month's pay is posted to the general ledger. Its form F_PlacaGK adds,
// changes and deletes a line; "Privzete nastavitve" adds the open tab's default lines;
// "Pripravi podatke" (W_VudarGKPripravi, given the open tab's type in the list's
// PLACAKNJIZENJE buffer), "Prenos podatkov v GK" (W_VudarGKPrenos) and "Pregled po SM"
// (T_PlacaKnjizenjeSM on the highlighted line) are called by name on the list's
// thread; the list and its sums are read again after each. A line above the list says
// which pay run the amounts were last prepared from.

#include "data/tables.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listdef.h"
#include "platform/ui/list/listwindow.h"

class QLabel;
class QPushButton;

namespace ledger::ui {

mz::list::ListDef placaGkList();

class T_PlacaGK : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_PlacaGK(mz::Context &ctx);

    // The list's own button showing `text`; null when none.
    QPushButton *button(const QString &text) const;
    // The posting type of the open tab (1, 2 or 3).
    int openType() const;

    // The line above the list naming the pay run the amounts were prepared from.
    QLabel *preparedLabel() const { return prepared_; }

    // The button texts.
    static const QString kDefaults, kPrepare, kTransfer, kSplit;

protected:
    bool init() override;

private:
    void addDefaults();
    void prepare();
    void transfer();
    void showPrepared();

    QLabel *prepared_ = nullptr;
};

class F_PlacaGK : public mz::Form {
    Q_OBJECT
public:
    explicit F_PlacaGK(mz::Context &ctx);

protected:
    bool beforeSave() override;
    void deleteRow() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
};

// Registers T_PlacaGK and F_PlacaGK.
void registerPostingWindows();

} // namespace ledger::ui
