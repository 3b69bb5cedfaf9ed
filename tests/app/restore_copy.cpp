// Another copy of the program on a data folder, for the tests of a restore and the
// starts around it:
//   restore_copy restore ARCHIVE DATABASE STEP   restores, and at STEP (a RestoreStep)
//                                                says "held" and waits to be killed
//   restore_copy start DATABASE WORKER           the program's start steps; once the
//                                                database is open it says whether the
//                                                restore's journal stood, then writes
//                                                "Delo kopije WORKER" as worker WORKER's
//                                                name (0: no work) and ends
//   restore_copy work DATABASE WORKER            the same start, then says "worked" and
//                                                works on (holds the folder) until its
//                                                input ends
//   restore_copy started ARCHIVE DATABASE        the program's start steps, then the
//                                                restore, as the window runs it
//   restore_copy archive DATABASE FOLDER         makes an archive of the data in FOLDER
//                                                and says "archived" and its path
//   restore_copy archive-held DATABASE FOLDER    begins one, and once its database is
//                                                copied beside it says "held" and waits
//                                                to be killed
//   restore_copy setting DATABASE KEY VALUE      the program's start steps, then writes
//                                                KEY=VALUE into each settings file of the
//                                                folder and says "setting" and what each
//                                                reads back of KEY
// A restore ends saying "restored". A start or restore refused says "refused" and its
// message and ends with 2.

#include "app/framestart.h"
#include "common/maintenance.h"
#include "data/tables.h"
#include "platform/core/inifile.h"
#include "platform/store/database.h"
#include "platform/store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("restore")) {
        const int step = args[4].toInt();
        common::setRestoreStepHook([step](common::RestoreStep s) {
            if (int(s) != step)
                return;
            std::puts("held");
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
        try {
            common::restoreDataFolder(args[2], args[3]);
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
        std::puts("restored");
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("archive-held")) {
        common::setArchiveCopiedHook([] {
            std::puts("held");
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
        try {
            common::archiveDataFolder(args[2], args[3]);
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == QLatin1String("setting")) {
        const QString path = args[2];
        try {
            common::finishCutOffRestore(path);
            const std::unique_ptr<mz::Database> db = app::openFolderDatabase(path);
            QStringList read;
            for (const QString &name : common::archivedSettingsFiles()) {
                mz::IniFile ini(QDir(QFileInfo(path).absolutePath()).filePath(name));
                ini.write(QStringLiteral("Proba"), args[3], args[4]);
                read << ini.readString(QStringLiteral("Proba"), args[3]);
            }
            std::printf("setting %s\n", read.join(u' ').toUtf8().constData());
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("archive")) {
        try {
            std::printf("archived %s\n", common::archiveDataFolder(args[2], args[3]).toUtf8().constData());
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("started")) {
        try {
            common::finishCutOffRestore(args[3]);
            const std::unique_ptr<mz::Database> db = app::openFolderDatabase(args[3]);
            common::restoreDataFolder(args[2], args[3]);
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
        std::puts("restored");
        return 0;
    }
    const bool stays = args.size() == 4 && args[1] == QLatin1String("work");
    if (args.size() == 4 && (args[1] == QLatin1String("start") || stays)) {
        const QString path = args[2];
        try {
            const QString what = common::finishCutOffRestore(path);
            std::unique_ptr<mz::Database> db = app::openFolderDatabase(path);
            const bool journal =
                QFileInfo::exists(QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral(".mezdovar-obnova/dnevnik")));
            std::printf("opened journal=%d told=%s\n", journal ? 1 : 0, what.toUtf8().constData());
            std::fflush(stdout);
            if (const int worker = args[3].toInt(); worker != 0)
                db->store().exec(QStringLiteral("UPDATE DELAVCI SET IME = ? WHERE ID = ?"),
                                 {QStringLiteral("Delo kopije %1").arg(worker), worker});
            std::puts("worked");
            std::fflush(stdout);
            if (stays)
                while (std::getchar() != EOF) {}
            return 0;
        } catch (const std::exception &e) {
            std::printf("refused %s\n", e.what());
            return 2;
        }
    }
    std::fputs("restore_copy restore ARCHIVE DATABASE STEP | start DATABASE WORKER | work DATABASE WORKER | "
               "started ARCHIVE DATABASE | archive DATABASE FOLDER | archive-held DATABASE FOLDER | "
               "setting DATABASE KEY VALUE\n",
               stderr);
    return 1;
}
