#pragma once
// The user's own menu in the main frame: its list (TearQueue) and display mode, loaded
// from its file at the frame's start and saved at the frame's end; Ctrl+click on a menu
// item or toolbar button adds it; the item "&Orodna vrstica" shows or hides the
// toolbox; the toolbox's buttons run their controls in the frame as clicks.
//
// The frame is reached only through FrameLink, so the frame owns this object (as its
// child) without this library knowing the frame's class.

#include "app/usermenu/usermenufile.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMainWindow;

namespace app::usermenu {

class TearOffToolBox;

class UserMenu : public QObject {
    Q_OBJECT
public:
    struct FrameLink {
        QMainWindow *window = nullptr;
        std::function<bool(int control)> accept;        // a click on the control
        std::function<QAction *(int control)> action;   // the control's action; null for none
    };

    explicit UserMenu(FrameLink frame, const QString &path = userMenuPath());
    ~UserMenu() override;

    QString path() const { return path_; }
    const TearQueue &queue() const { return queue_; }
    const DisplayMode &mode() const { return mode_; }
    // The toolbox while it is open; null otherwise.
    TearOffToolBox *toolbox() const;
    bool toolboxOpen() const { return toolbox() != nullptr; }

    // The frame's start: the file's menu layout checked (an older one empties the
    // stored menu after telling the user), the list and display mode read, and the
    // toolbox opened a moment later when it was left open.
    void load();
    // A click on `control` with Ctrl held (and neither Shift nor Alt) while the list
    // has room: the control is added (unless its name is there), the toolbox shown, and
    // true (the click is used up). Otherwise false: the control runs as usual.
    bool capture(int control);
    // "&Orodna vrstica".
    void toggleToolbox();
    // The frame's end: the toolbox closed (it stores its place) and the list saved.
    // Nothing is written when the list was never loaded.
    void save();

    void startToolbox();
    // The keys held during a click (tests set them).
    void setModifiers(std::function<Qt::KeyboardModifiers()> modifiers) { modifiers_ = std::move(modifiers); }

private:
    void reopen();
    void postLayOut();

    FrameLink frame_;
    QString path_;
    TearQueue queue_;
    DisplayMode mode_;
    QPointer<TearOffToolBox> toolbox_;
    bool open_ = false;
    bool loaded_ = false;
    bool saved_ = false;
    std::function<Qt::KeyboardModifiers()> modifiers_;
};

} // namespace app::usermenu
