#pragma once
// What the windows keep in the settings file: where each window was left, and the
// user's font. The file is the frame's settings file, by default Mezdovar.INI in the
// data folder (the current folder).
//
// A window's place is kept under its procedure name:
//
//   [T_ObracunVudar]
//   X=120
//   Y=40
//   Width=800
//   Height=500
//
// and the font under [Font] Font=<QFont::toString()>.

#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

namespace mz {

// The settings file the windows use; "" gives back the default (Mezdovar.INI in the
// folder that is current when it is read).
QString settingsPath();
void setSettingsPath(const QString &path);

std::optional<QRect> loadWindowGeometry(const QString &procedure);
void saveWindowGeometry(const QString &procedure, const QRect &geometry);
// Whether the window was left maximised (Maximized=1 beside its place).
bool loadWindowMaximized(const QString &procedure);
void saveWindowMaximized(const QString &procedure, bool maximized);

// `r` moved (and, when larger, shrunk) so that it lies inside `area`.
QRect clampInto(const QRect &r, const QRect &area);

// The user's font: kept in the settings file, applied to every window. The setter
// saves it and applies it to the windows already open.
QFont userFont();
void setUserFont(const QFont &font);
// Applies the font from the settings file, if one is kept (start-up).
void applySavedUserFont();

} // namespace mz
