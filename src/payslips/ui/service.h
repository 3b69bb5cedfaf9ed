#pragma once
// The administrator's service windows over what the pay-slip run writes: lists and
// forms that show and store the rows of LISTA, POSTAVKELISTA, POSTAVKELISTAPRISPEVKI
// and POSTAVKEREK exactly as typed, recomputing nothing.
//   T_Vudar / F_Vudar                                   pay slips (the form with the
//       slip's items, UpdatePostavkeLista, and contribution lines, UpdatePostavkeListaPrispevki)
//   T_PlacaPostavke / F_PlacaPostavke                   items
//   T_Postavke_Rek / F_Postavke_Rek                     REK-1 lines of a pay run
//   T_Postavke_Lista_Prispevki / F_Postavke_Lista_Prispevki   contribution lines of a slip
// A tab limited to a parent row (a run, a slip) shows its children once a parent is
// picked with the tab's button; deleting a slip deletes its items and lines with it.

#include "data/ui/administratorlist.h"
#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

class QPushButton;

namespace payslips::ui {

// One of the service lists: an administrator's list window with the buttons that pick
// the parent row of its tabs.
class ServiceList : public data::ui::AdministratorList {
    Q_OBJECT
public:
    ServiceList(const QString &procedure, mz::Context &ctx, mz::list::ListDef def, FormFactory form);

    // The button "text" of tab `tab` (-1: every tab), shown only there.
    QPushButton *button(const QString &text) const;

protected:
    bool init() override;
    // Picks the parent with `selection` (request 4), then reads the list again
    // whatever the answer.
    void addParentButton(const QString &text, int tab, std::function<mz::Window *(mz::Context &)> selection);
    void addHelpButton();

private:
    struct Pending {
        QString text;
        int tab;
        std::function<mz::Window *(mz::Context &)> selection;
    };
    QList<Pending> pending_;
    bool help_ = false;
};

class T_Vudar : public ServiceList {
    Q_OBJECT
public:
    explicit T_Vudar(mz::Context &ctx);
};
class T_PlacaPostavke : public ServiceList {
    Q_OBJECT
public:
    explicit T_PlacaPostavke(mz::Context &ctx);
};
class T_Postavke_Rek : public ServiceList {
    Q_OBJECT
public:
    explicit T_Postavke_Rek(mz::Context &ctx);
};
class T_Postavke_Lista_Prispevki : public ServiceList {
    Q_OBJECT
public:
    explicit T_Postavke_Lista_Prispevki(mz::Context &ctx);
};

// The forms: titles by request, their own button texts and the function keys each
// binds (F2 completes, F10 cancels, only where bound).
class ServiceForm : public data::ui::AdministratorForm {
    Q_OBJECT
public:
    struct Keys {
        bool f2 = false;
        bool f10 = false;
    };
    ServiceForm(const QString &procedure, mz::Context &ctx, mz::RecordBuffer &record, Keys keys);

protected:
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    void setTitles(const QString &own, const QString &view, const QString &insert, const QString &change);

private:
    Keys keys_;
};

class F_Vudar : public ServiceForm {
    Q_OBJECT
public:
    explicit F_Vudar(mz::Context &ctx);
    mz::list::ListWidget *items() const { return items_; }
    mz::list::ListWidget *contributions() const { return contributions_; }

    // The confirmation of deleting a slip with `items` items and `lines` contribution lines.
    static QString deleteQuestion(qint64 items, qint64 lines);
    static QString keysChangeRefusal();

protected:
    bool init() override;
    void fieldAccepted(mz::FormField &f) override;
    bool beforeSave() override;

private:
    void deleteSlip();
    int runInner(mz::Form *form, mz::list::ListWidget *list, int request);
    mz::list::ListWidget *items_ = nullptr;
    mz::list::ListWidget *contributions_ = nullptr;
    qint32 year_ = 0, worker_ = 0;
    int month_ = 0;
};

class F_PlacaPostavke : public ServiceForm {
    Q_OBJECT
public:
    explicit F_PlacaPostavke(mz::Context &ctx);
};
class UpdatePostavkeLista : public ServiceForm {
    Q_OBJECT
public:
    explicit UpdatePostavkeLista(mz::Context &ctx);
};
class F_Postavke_Rek : public ServiceForm {
    Q_OBJECT
public:
    explicit F_Postavke_Rek(mz::Context &ctx);
};
class F_Postavke_Lista_Prispevki : public ServiceForm {
    Q_OBJECT
public:
    explicit F_Postavke_Lista_Prispevki(mz::Context &ctx);
};
class UpdatePostavkeListaPrispevki : public ServiceForm {
    Q_OBJECT
public:
    explicit UpdatePostavkeListaPrispevki(mz::Context &ctx);
};

// Registers the service lists, their forms and the selection lists by name.
void registerServiceProcedures();

} // namespace payslips::ui
