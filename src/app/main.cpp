// Mezdovar: payroll for employers in Slovenia. Started in a folder (the start folder),
// it signs the user in, lets him choose the data area and opens the main frame.
//
// Switches: /netkitlog, /netkitlogerrors, /neterrors, /netall write the network trace
// to mezdovar-net.log in the start folder; /netnolog keeps it off.

#include "app/registry/registry.h"
#include "app/ui/program.h"
#include "common/maintenance.h"
#include "platform/ui/application.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    mz::Application qapp(argc, argv); // an error escaping an event is a message, not the end
    QApplication::setApplicationName(QStringLiteral("Mezdovar"));
    mz::installSlovenianQtTranslation();
    try {
        app::registerProcedures();
        app::runProgram(qapp);
    } catch (const common::MaintenanceError &e) {
        // a start refused over a restore not finished in the data folder: the message says why
        mz::message(nullptr, QStringLiteral(" Obnova iz arhiva"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return 1;
    } catch (const std::exception &e) {
        mz::message(nullptr, QStringLiteral(" Napaka!"), mz::errors::describe(e), mz::MessageIcon::Error);
        return 1;
    }
    return 0;
}
