#pragma once
// The M-4 data of the working year, reviewed and corrected before they are printed and
// written as the packet for the pension insurer.
//
// T_M4_Pregled ("M4 podatki"): the year's rows by worker under the working year's spin
// box (a year chosen there is the working year of the whole program); it starts the two
// M-4 reports beside itself and the packet window on its own thread, and changes rows
// through F_M4_Pregled.
// F_M4_Pregled: one worker's year row, with its month rows ("Podatki po mesecih")
// changed through F_PM4. A year row and its month rows are copies gathered from the pay
// slips: a change in one never changes the other. A year row deleted takes its month
// rows with it. Both forms refuse a row's day outside 1-31 and month outside 1-12
// (naming the field) where it is typed and again before the row is stored.

#include "platform/ui/form.h"
#include "platform/ui/list/listwindow.h"

class QPushButton;

namespace data::ui {
class WorkingYearBox;
}
namespace mz::list {
class ListWidget;
}

namespace annual::m4::ui {

class T_M4_Pregled : public mz::list::ListWindow {
    Q_OBJECT
public:
    explicit T_M4_Pregled(mz::Context &ctx);

    data::ui::WorkingYearBox *yearBox() const { return year_; }
    QPushButton *formButton() const { return form_; }
    QPushButton *monthsButton() const { return months_; }
    QPushButton *packetButton() const { return packet_; }

protected:
    bool init() override;

private:
    // Starts a report as a window of its own; the list keeps the focus.
    void startReport(const QString &procedure);
    void writePacket();

    data::ui::WorkingYearBox *year_;
    QPushButton *form_ = nullptr;
    QPushButton *months_ = nullptr;
    QPushButton *packet_ = nullptr;
};

class F_M4_Pregled : public mz::Form {
    Q_OBJECT
public:
    explicit F_M4_Pregled(mz::Context &ctx);

    // The month rows of the year and worker the form shows.
    mz::list::ListWidget *monthList() const { return months_; }

protected:
    bool init() override;
    void fieldAccepted(mz::FormField &f) override;
    // The year row goes with its month rows.
    void deleteRow() override;
    // A period that is no period is refused (figures.h).
    bool beforeSave() override;

private:
    int runMonthForm(int request);

    mz::list::ListWidget *months_ = nullptr;
};

class F_PM4 : public mz::Form {
    Q_OBJECT
public:
    explicit F_PM4(mz::Context &ctx);

protected:
    // A period that is no period is refused (figures.h).
    bool beforeSave() override;
};

void registerPregledProcedures();

} // namespace annual::m4::ui
