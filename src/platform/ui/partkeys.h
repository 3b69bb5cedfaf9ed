#pragma once
// The keys of one part of a window (its list pane): an object the part leaves on the
// window, asked for a key pressed anywhere in the window once the window's own
// keyCommand() has left it. It goes with the window.

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace mz {

class PartKeys : public QObject {
    Q_OBJECT
public:
    // `keys` answers true for a key it handled.
    PartKeys(QWidget *window, std::function<bool(QKeyEvent *)> keys);

    bool handle(QKeyEvent *e) const { return keys_(e); }

private:
    std::function<bool(QKeyEvent *)> keys_;
};

} // namespace mz
