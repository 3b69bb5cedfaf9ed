#pragma once
// T_Izpis_Placilnih_List ("Kumulative obračunanih plač"): the pay runs of every year on
// three tabs by kind of run, by year and month, and a button for everything printed for
// the chosen run. It opens on the regular runs with the working month's run chosen.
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

// The regular run (its row id) the hub opens on for the working period `year`/`month`:
// that month's; when it has none, the last run before it (a month not yet calculated
// opens on the one before); when there is none before, the first after it; 0 without
// regular runs. Throws mz::StoreError.
qint64 workingRun(mz::Store &store, qint32 year, qint32 month);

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
