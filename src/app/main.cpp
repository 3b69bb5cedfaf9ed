// Mezdovar: payroll for employers in Slovenia. Started in a folder (the start folder),
// it signs the user in, lets him choose the data area and opens the main frame.
//
// Switches: /netkitlog, /netkitlogerrors, /neterrors, /netall write the network trace
// to mezdovar-net.log in the start folder; /netnolog keeps it off. "/preveri <file>"
// starts no window: it checks a database file or an archive as "Preveri bazo" does,
// prints what it found and ends with 0 when the data are sound, 1 when they are damaged
// or not this program's, 2 when no file is named, 3 when the file is not there, 4 when
// what is named is not a file (a folder, a loop of links), 5 when the user may not read
// it, 6 when the check could not be made (its own temporary folder cannot be made or has
// no room for the copies the check needs, or another connection holds the file locked past
// the check's wait): that says nothing of the data.

#include "app/registry/registry.h"
#include "app/ui/program.h"
#include "common/maintenance.h"
#include "platform/core/presence.h"
#include "platform/ui/application.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

namespace {

// "/preveri <file>": the integrity check from a shell, no display needed.
int checkFromShell(int argc, char *argv[], const char *file)
{
    QCoreApplication core(argc, argv);
    const common::IntegrityReport r = common::checkIntegrity(QFile::decodeName(file));
    for (const QString &line : r.lines)
        std::printf("%s\n", line.toUtf8().constData());
    switch (r.verdict) {
    case common::IntegrityReport::Verdict::Sound: return 0;
    case common::IntegrityReport::Verdict::Damaged: return 1;
    case common::IntegrityReport::Verdict::Missing: return 3;
    case common::IntegrityReport::Verdict::NotAFile: return 4;
    case common::IntegrityReport::Verdict::NotPermitted: return 5;
    case common::IntegrityReport::Verdict::CannotCheck: return 6;
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "/preveri") == 0 || std::strcmp(argv[i], "--preveri") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "Uporaba: mezdovar /preveri <datoteka s podatki ali arhiv>\n");
                return 2;
            }
            return checkFromShell(argc, argv, argv[i + 1]);
        }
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
    } catch (const mz::presence::WaitStopped &) {
        return 0;   // the clerk chose not to wait for another copy: nothing to tell
    } catch (const mz::presence::Refused &e) {
        // a copy that would work unseen by the others in a shared data folder
        mz::message(nullptr, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
        return 1;
    } catch (const std::exception &e) {
        mz::message(nullptr, QStringLiteral(" Napaka!"), mz::errors::describe(e), mz::MessageIcon::Error);
        return 1;
    }
    return 0;
}
