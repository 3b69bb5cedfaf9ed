#pragma once
// The data areas a user has worked in, per program of the suite (its application
// code), kept in "podrocja.ini" in the user's configuration folder (MEZDOVAR_CONFIG_DIR
// when set, else the system's configuration folder of the program):
//
//   [901]
//   1=/home/ana/place/podjetje-a
//   2=/home/ana/place/podjetje-b
//
// Reading never creates the file; only remember() writes.

#include <QString>
#include <QStringList>

namespace common {

QString dataAreasFile();

// The areas of the program in the order they were first used; folders that no longer
// exist are left out.
QStringList knownDataAreas(qint32 appCode);
// The areas to offer: the known ones and the current folder (first when new).
QStringList offeredDataAreas(qint32 appCode);
// Adds `folder` to the known areas unless it is there. Throws mz::IniFileError.
void rememberDataArea(qint32 appCode, const QString &folder);

} // namespace common
