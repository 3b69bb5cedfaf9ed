/*
 * Folders are normalised before they are compared or written, so different spellings of one path
 * count once. Reading goes from the stored list through an existence filter to the offered list,
 * while adding checks the unfiltered list.
 */
#include "common/dataareas.h"

#include "platform/core/configfolder.h"
#include "platform/core/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace common {

namespace {
// Works on the path's text: "/a/b/../c/" becomes "/a/c", a relative path starts from the current
// folder, and symbolic links are not resolved.
QString clean(const QString &folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

QStringList storedAreas(qint32 appCode)
{
    const QString file = dataAreasFile();
    if (!QFileInfo::exists(file))
        return {};
    mz::IniFile ini(file);
    const QString section = QString::number(appCode);
    QStringList out;
    for (const QString &key : ini.keys(section)) {
        const QString v = ini.readString(section, key).trimmed();
        if (!v.isEmpty() && !out.contains(clean(v)))
            out.append(clean(v));
    }
    return out;
}
} // namespace

QString dataAreasFile() { return QDir(mz::userConfigFolder()).filePath(QStringLiteral("podrocja.ini")); }

QStringList knownDataAreas(qint32 appCode)
{
    QStringList out;
    for (const QString &a : storedAreas(appCode))
        if (QFileInfo(a).isDir())
            out.append(a);
    return out;
}

QStringList offeredDataAreas(qint32 appCode)
{
    QStringList out = knownDataAreas(appCode);
    const QString current = clean(QDir::currentPath());
    if (!out.contains(current))
        out.prepend(current);
    return out;
}

void rememberDataArea(qint32 appCode, const QString &folder)
{
    const QString f = clean(folder);
    // Compared with the stored areas, not the known ones, so a folder that is absent for a while
    // is not entered twice.
    const QStringList stored = storedAreas(appCode);
    if (stored.contains(f))
        return;
    QDir().mkpath(mz::userConfigFolder());
    mz::IniFile ini(dataAreasFile());
    const QString section = QString::number(appCode);
    int n = 1;
    // Takes the lowest free number: with keys 1 and 3 present, the new area gets 2.
    while (ini.hasKey(section, QString::number(n)))
        ++n;
    ini.write(section, QString::number(n), f);
}

} // namespace common
