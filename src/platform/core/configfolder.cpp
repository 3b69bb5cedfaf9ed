/*
 * Finds the folder for the user's settings, with an environment variable taking precedence, and
 * the login name of the account.
 */
#include "platform/core/configfolder.h"

#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace mz {

QString userConfigFolder(ConfigFolder which)
{
    const QString own = qEnvironmentVariable("MEZDOVAR_CONFIG_DIR");
    if (!own.isEmpty())
        return QDir(own).absolutePath();
    if (which == ConfigFolder::SelfUpdate)
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("mezdovar"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Qt returns an empty path when it can determine no location.
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".config/Mezdovar"));
    return dir;
}

QString desktopAccountName()
{
    char buffer[4096];
    struct passwd account {}, *found = nullptr;
    // An account without an entry also returns 0 but leaves found null, hence both tests. pw_name
    // points into buffer, so it is copied into a QString before returning.
    if (::getpwuid_r(::geteuid(), &account, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

} // namespace mz
