#pragma once
// T_Izpis_Placilnih_List ("Kumulative obračunanih plač"): the pay runs of every year on
// three tabs by kind of run, by year and month, and a button for everything printed for
// the chosen run. It opens on the working period's run, on the tab that lists it.
// Each button brings the chosen run into the window's PLACA buffer, calls its procedure
// on the window's own Context and waits for it, then refreshes the list; a procedure
// reads the run's year and month from that buffer. A procedure not built yet answers
// with the program's notice and the hub stays open.

#include "platform/ui/window.h"

#include <QList>

class QPushButton;

namespace mz {
class Store;
}
namespace mz::list {
class ListWidget;
}

namespace reports::hub {

// A print button: its text (with its Alt key, none the menu bar's), its tool tip and the
// procedure it calls.
struct HubButton {
    QString text;
    QString tip;
    QString procedure;
};
const QList<HubButton> &hubButtons();

// The run the hub opens on for the working period `year`/`month`, and the tab that lists
// it: the period's own run of whatever kind (a further run's 13 or 14 on the tab of the
// holiday allowances, a management return's on its own); for a period without a run, the
// regular runs' last one before it (a month not yet calculated opens on the one before),
// or when there is none before, the first after it. Run 0 without regular runs.
// Throws mz::StoreError.
struct WorkingRun {
    int tab = 0;
    qint64 run = 0; // the row id
};
WorkingRun workingRun(mz::Store &store, qint32 year, qint32 month);

class T_Izpis_Placilnih_List : public mz::Window {
    Q_OBJECT
public:
    explicit T_Izpis_Placilnih_List(mz::Context &ctx);

    mz::list::ListWidget *list() const { return list_; }
    // The button showing `text` (its Alt key's "&" left out or not).
    QPushButton *button(const QString &text) const;

    // Runs the button's action on the highlighted run.
    void press(const HubButton &b);

protected:
    bool init() override;

private:
    bool takeSelectedRun();
    void recapitulation();

    mz::list::ListWidget *list_ = nullptr;
};

// Registers T_Izpis_Placilnih_List by name.
void registerProcedures();

} // namespace reports::hub
