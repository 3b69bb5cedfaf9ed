#include "platform/ui/application.h"

#include "platform/ui/errors.h"

#include <QDebug>
#include <exception>

namespace mz {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qWarning("Napaka v dogodku: %s", e.what());
        errors::reportUnexpected(errors::describe(e));
    } catch (...) {
        qWarning("Napaka v dogodku (neznana)");
        errors::reportUnexpected(QStringLiteral("Nepričakovana napaka programa."));
    }
    return false;
}

} // namespace mz
