#include "app/ui/program.h"

#include "app/framestart.h"
#include "app/startup.h"
#include "app/ui/glavnimenu.h"
#include "common/maintenance.h"
#include "common/ui/izbiramape.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/core/inifile.h"
#include "platform/selfupdate/selfupdate.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/store/database.h"
#include "platform/ui/folderwait.h"
#include "platform/ui/message.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QMutex>
#include <QSet>
#include <QDir>

namespace app {

namespace {
// A restore from an archive cut off in the folder is finished (or its staging removed)
// before anything of the program uses the database; the clerk is told what was done.
void finishCutOffWork(const QString &databasePath)
{
    const QString what = common::finishCutOffRestore(databasePath);
    if (!what.isEmpty())
        mz::message(nullptr, QStringLiteral("Obnova iz arhiva"), what, mz::MessageIcon::Information);
}
} // namespace

void runGlavniMenu(QApplication &qapp, mz::signin::UserStore &users, std::unique_ptr<mz::Database> &dataDb)
{
    const QString area = signInArea();
    FrameStart::Hooks hooks;
    // The silent sign-in is offered the data library's login and password, which the
    // program never sets: blank, so it signs no one in and the sign-in window opens.
    hooks.silentSignIn = [&] { return users.login(area, QString(), QString()); };
    hooks.countUsers = [&] { return users.countUsers(area); };
    hooks.firstUserWindow = [&] { mz::signin::signInFirstUser(users, area); };
    hooks.signInWindow = [&] { return mz::signin::signInSplashLogin(users, area); };
    hooks.chooseDataArea = [] { return common::IZBIRAMAPE(GLO::REGISTRAPP.get(), 0); };
    hooks.beforeOpening = finishCutOffWork;

    FrameStart start(std::move(hooks));
    const int level = start.run();
    dataDb = start.takeDataDatabase();
    if (level != FrameStart::Opened)
        return;

    // Window places and the font go to the data area's settings file.
    mz::setSettingsPath(GLO::IMEINI.get());
    GlavniMenu frame(users, start.handle());
    if (!start.dataAreaResult()) {
        // No data area: the frame closes as soon as it opens.
        frame.kill();
        return;
    }
    frame.applyFontAtStart();
    frame.restorePlace();
    frame.show();
    frame.loadUserMenu();
    frame.startRemoteClose();
    frame.startUpdates(mz::selfupdate::loadConfig(mz::selfupdate::updateSettingsPath()));
    // Said once, over the frame: which setting of which file keeps its default, and where
    // it is mended.
    if (!start.settingsNotice().isEmpty())
        mz::message(&frame, QStringLiteral(" Opozorilo!"), start.settingsNotice(), mz::MessageIcon::Warning);
    qapp.setQuitOnLastWindowClosed(true);
    qapp.exec();
}

void runProgram(QApplication &qapp)
{
    const QString startFolder = QDir::currentPath();
    StartUp s(qapp.arguments(), startFolder);
    std::unique_ptr<mz::Database> startDb, dataDb;
    std::unique_ptr<mz::signin::UserStore> users;

    // A start that finds another copy working on the folder alone says what it waits
    // for, and the clerk may stop waiting.
    mz::presence::setWaiter(mz::waitForFolder);

    // The windows before the frame must not end the program when they close.
    qapp.setQuitOnLastWindowClosed(false);

    // A settings file that cannot be read: the clerk learns which one, once, instead of
    // the program working on silently with defaults.
    mz::IniFile::setUnreadableFileHandler([](const QString &path, const QString &why) {
        static QSet<QString> told;
        static QMutex mutex;
        {
            QMutexLocker lock(&mutex);
            if (told.contains(path))
                return;
            told.insert(path);
        }
        QMetaObject::invokeMethod(qApp, [path, why] {
            mz::message(QApplication::activeWindow(), QStringLiteral(" Opozorilo!"),
                        QStringLiteral("Datoteke z nastavitvami %1 ni mogoče prebrati (%2).|Program dela s privzetimi "
                                       "nastavitvami, ki se lahko razlikujejo od vaših. Preverite pravice do datoteke.")
                            .arg(QDir::toNativeSeparators(path), why),
                        mz::MessageIcon::Warning);
        }, Qt::QueuedConnection);
    });

    // An installation of a new version cut off last time (a kill, a power cut) is
    // finished or undone before anything of the program runs.
    {
        const mz::selfupdate::Config update = mz::selfupdate::loadConfig(mz::selfupdate::updateSettingsPath());
        QString what;
        const bool whole = mz::selfupdate::recover(update.installFolder, &what);
        if (!what.isEmpty())
            mz::message(nullptr, QStringLiteral("Nadgradnja programa"), what,
                        whole ? mz::MessageIcon::Information : mz::MessageIcon::Error);
    }

    s.openStartDatabase = [&] {
        const QString path = QDir(startFolder).filePath(databaseFileName());
        finishCutOffWork(path);
        startDb = openFolderDatabase(path);
        mz::Database::setInstance(startDb.get());
    };
    s.installSessionHandlers = [] { mz::installSessionHandlers(); };
    s.openSignIn = [&] {
        users = std::make_unique<mz::signin::UserStore>(mz::signin::UserStore::defaultPath());
        mz::signin::UserStore::setInstance(users.get());
    };
    s.closeSignIn = [&] {
        mz::signin::UserStore::setInstance(nullptr);
        users.reset();
    };
    s.runFrame = [&] { runGlavniMenu(qapp, *users, dataDb); };
    try {
        s.run();
    } catch (...) {
        mz::Database::setInstance(nullptr);
        throw;
    }
    mz::Database::setInstance(nullptr);
}

} // namespace app
