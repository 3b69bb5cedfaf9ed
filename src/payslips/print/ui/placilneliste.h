#pragma once
// T_PlacilneListe ("Pregled plačilnih list"): the slips of the pay run in the Context's
// PLACA buffer, marked one by one or all at once and printed with R_PlacilneListe;
// "&Vpogled" shows one slip.
//
// The marks belong to this window: they are kept with it, not in the stored slips, so
// two clerks marking slips of the same run do not see or clear each other's marks, and
// closing the list drops only its own.

#include "platform/ui/list/rowmarks.h"
#include "platform/ui/window.h"

#include <QSet>
#include <functional>

class QPushButton;

namespace mz::list {
class ListWidget;
}

namespace payslips::print {
class R_PlacilneListe;
}

namespace payslips::print::ui {

class T_PlacilneListe : public mz::Window {
    Q_OBJECT
public:
    explicit T_PlacilneListe(mz::Context &ctx);

    mz::list::ListWidget *list() const { return list_; }
    QPushButton *button(const QString &text) const;
    // The workers whose slips are marked; "Označi vse" marks every slip of the run.
    const QSet<qint32> &marks() const { return marks_.keys(); }
    // "Označi Počisti" (the highlighted slip's mark turns over; the highlight moves down),
    // "Označi vse", "Počisti vse".
    void toggleMark() { marks_.toggleHighlighted(); }
    void markAll() { marks_.markAll(); }
    void clearAll() { marks_.clearAll(); }
    // "F9 Izpiši Liste": the marked slips through the report chain; marks stay. With none
    // marked the clerk is told how to mark them and nothing is printed.
    void printMarked();

    // How the report runs: by default through the report chain and its windows.
    using ReportRunner = std::function<void(R_PlacilneListe &report, QWidget *parent)>;
    static void setReportRunner(ReportRunner runner);

protected:
    bool init() override;

private:
    qint32 year_ = 0;
    quint8 month_ = 0;
    mz::list::RowMarks marks_;
    mz::list::ListWidget *list_ = nullptr;
};

} // namespace payslips::print::ui
