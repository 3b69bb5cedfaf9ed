#include "platform/core/configfolder.h"

#include <QDir>
#include <QStandardPaths>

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
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".config/Mezdovar"));
    return dir;
}

} // namespace mz
