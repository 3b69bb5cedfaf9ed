#pragma once
// The read-only views of a stored pay slip: F_P022_Delavec (the slip with the lists of
// its items and contribution lines), F_P020 (one item), F_P023 (one contribution
// line) and F_P021_Pregled (a pay run as the list of its slips). Each refuses insert
// and delete, and its OK ends the form without writing the row back: the buffer it
// shows may be older than the stored row, and nothing on it can change.

#include "platform/ui/form.h"

#include <functional>

namespace mz::list {
class ListWidget;
}

namespace payslips::print::ui {

class SlipView : public mz::Form {
    Q_OBJECT
public:
    SlipView(const QString &procedure, mz::Context &ctx, mz::RecordBuffer &record);

    // OK (and F2): completed with a change request, closed otherwise; nothing stored.
    void complete();

protected:
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    // Adds a list under the form's fields.
    void addList(const QString &title, QWidget *list);
    // Runs a view from one of the form's lists: answers 2 without a form when this
    // view itself was opened to view only.
    int runView(const std::function<mz::Form *()> &make);
};

class F_P022_Delavec : public SlipView {
    Q_OBJECT
public:
    explicit F_P022_Delavec(mz::Context &ctx);
    mz::list::ListWidget *items() const { return items_; }
    mz::list::ListWidget *contributions() const { return contributions_; }

protected:
    bool init() override;

private:
    mz::list::ListWidget *items_ = nullptr;
    mz::list::ListWidget *contributions_ = nullptr;
};

class F_P020 : public SlipView {
    Q_OBJECT
public:
    explicit F_P020(mz::Context &ctx);
};

class F_P023 : public SlipView {
    Q_OBJECT
public:
    explicit F_P023(mz::Context &ctx);
};

class F_P021_Pregled : public SlipView {
    Q_OBJECT
public:
    explicit F_P021_Pregled(mz::Context &ctx);
    mz::list::ListWidget *slips() const { return slips_; }

protected:
    bool init() override;

private:
    mz::list::ListWidget *slips_ = nullptr;
};

} // namespace payslips::print::ui
