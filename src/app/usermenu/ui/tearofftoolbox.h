#pragma once
// TearOffToolBox, the toolbox of the user's own menu ("Orodni Meni"): a dock of the
// main frame, floating or docked on any side, with a thin panel (control 1) and twenty
// buttons (controls 2 to 21), button k + 1 showing entry k of the list. A left click
// runs the entry's control in the frame; a right click offers "Zaženi", "Briši",
// "Tekst" and "Ikona".
//
// The list and the display mode are the user menu's (usermenu.h); the toolbox changes
// them in place. Its docking, place and button widths are read from the user menu's
// file when it starts and stored there when it ends; its place is also kept in the
// settings file under "TearOffToolBox" as every window's is. A toolbox whose list runs
// empty hides and closes. It deletes itself once closed.

#include "app/usermenu/toolboxlayout.h"

#include <QDockWidget>
#include <QTimer>
#include <functional>

class QFrame;
class QMainWindow;
class QMenu;
class QToolButton;

namespace app::usermenu {

class TearOffToolBox : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kButtons = 20;

    // What a new layout answers to.
    enum class Cause { Start, Request, ResizeEnded, Docking };
    enum class PopupItem { Run, Delete, Text, Icon };

    TearOffToolBox(TearQueue &queue, DisplayMode &mode, const QString &path, QMainWindow *frame);
    ~TearOffToolBox() override;

    // The start: docks or floats the toolbox as stored, lays it out and shows it.
    void start();
    // Lays the buttons out again for the list as it is now.
    void layOut(Cause cause = Cause::Request);

    const ToolboxPlace &place() const { return place_; }
    QWidget *body() const { return body_; }
    QFrame *panel() const { return panel_; }
    // Button k (1 to 20) shows entry k.
    QToolButton *button(int k) const { return buttons_.value(k - 1); }
    // The layout last applied, in window-system units.
    const ToolboxLayout &currentLayout() const { return layout_; }

    // The pop-up of button k (a new menu, the caller's to delete) and what its items do.
    QMenu *popup(int k);
    void choose(int k, PopupItem item);

    // The icon shown for an entry (when icons are on).
    void setIconProvider(std::function<QIcon(const TearEntry &)> icons) { icons_ = std::move(icons); }

    // Window-system units to pixels of this window's font and back.
    QRect toPixels(const QRect &units) const;
    int pixelsX(int units) const;
    int pixelsY(int units) const;
    int unitsX(int pixels) const;
    int unitsY(int pixels) const;

signals:
    // The entry's control, to be handled by the frame as a click on it.
    void entryChosen(int control);
    // The toolbox has ended (its place stored).
    void ended();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void kill();
    void dockAs(int docked);
    void postLayOut();

    TearQueue &queue_;
    DisplayMode &mode_;
    QString path_;
    QMainWindow *frame_;
    ToolboxPlace place_;
    ToolboxLayout layout_;
    QWidget *body_ = nullptr;
    QFrame *panel_ = nullptr;
    QList<QToolButton *> buttons_;
    QTimer resizeEnd_;
    std::function<QIcon(const TearEntry &)> icons_;
    int settledWidth_ = -1;   // the inside's width once the last layout was applied
    bool layingOut_ = false;
    bool killed_ = false;
};

} // namespace app::usermenu
