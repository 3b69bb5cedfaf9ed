#pragma once
// T_PLACILNINALOG ("Plačilni nalogi"): the payment orders the preparing windows have
// stored, by number or by payment date, limited to a range of payment dates. The clerk
// marks orders one by one or all at once and prints them on the UPN form, one form on
// each page ("F9 &Natisni"; with nothing marked the highlighted order); "&Vpogled"
// shows every field of one order and changes nothing; "Pošlji ..." hands the list on.
//
// The marks belong to this window, not to the stored orders, so two clerks marking at
// the same time never see or clear each other's marks.

#include "platform/ui/daterange.h"
#include "platform/ui/form.h"
#include "platform/ui/list/rowmarks.h"

#include <QDate>
#include <QSet>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mz::list {
class ListWidget;
}

namespace common::upn {
class R_PlacilniNalogi;
}

namespace common::ui {

class T_PLACILNINALOG : public mz::Window {
    Q_OBJECT
public:
    explicit T_PLACILNINALOG(mz::Context &ctx);

    mz::list::ListWidget *list() const { return list_; }
    QLineEdit *fromEntry() const { return dates_->fromEntry(); }
    QLineEdit *toEntry() const { return dates_->toEntry(); }
    QPushButton *button(const QString &text) const;
    // The orders' numbers marked; "Označi vse" marks every order in the date range.
    const QSet<qint32> &marks() const { return marks_.keys(); }
    // "Označi Počisti" (the highlighted order's mark turns over; the highlight moves down),
    // "Označi vse", "Počisti vse".
    void toggleMark() { marks_.toggleHighlighted(); }
    void markAll() { marks_.markAll(); }
    void clearAll() { marks_.clearAll(); }
    // "F9 &Natisni": the marked orders, or the highlighted one when none is marked.
    void printMarked();

    // How the report runs: by default through the report chain and its windows.
    using ReportRunner = std::function<void(upn::R_PlacilniNalogi &report, QWidget *parent)>;
    static void setReportRunner(ReportRunner runner);

protected:
    bool init() override;

private:
    mz::Where range() const;
    void rangeChanged();

    mz::list::RowMarks marks_;
    mz::DateRange *dates_ = nullptr;
    mz::list::ListWidget *list_ = nullptr;
};

// One order with every field, read-only.
class F_PLACILNINALOG : public mz::Form {
    Q_OBJECT
public:
    explicit F_PLACILNINALOG(mz::Context &ctx);
    // On the first tab: the names, streets and places the UPN form prints cut, each with
    // what it prints; hidden when it prints every one whole.
    QLabel *cutNote() const { return cutNote_; }

protected:
    void recalculate() override;

private:
    QLabel *cutNote_ = nullptr;
};

// T_PLACILNINALOG, opened by "Plačilni &nalogi" and the toolbar's "Pregled virmanov".
void registerPaymentOrderProcedures();

} // namespace common::ui
