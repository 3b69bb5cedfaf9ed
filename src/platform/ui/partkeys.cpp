/*
 * Passes the window on as QObject parent, so Window::eventFilter() finds it among its direct
 * children.
 */
#include "platform/ui/partkeys.h"

#include <QWidget>

namespace mz {

PartKeys::PartKeys(QWidget *window, std::function<bool(QKeyEvent *)> keys) : QObject(window), keys_(std::move(keys)) {}

} // namespace mz
