/*
 * Reads and writes window places, the maximised mark and the user's font in one INI file. Each
 * call opens the file anew through settingsPath(), so a path set with setSettingsPath() counts
 * from the next call on. A mutex guards the path, which windows on different threads share.
 */
#include "platform/ui/settings.h"

#include "platform/core/inifile.h"

#include <QApplication>
#include <QDir>
#include <QMutex>
#include <QWidget>

namespace mz {

namespace {

QMutex pathMutex;
// Call with pathMutex held; the reference must not be used after the lock is released.
QString &pathSlot()
{
    static QString path;
    return path;
}

const char *const kX = "X";
const char *const kY = "Y";
const char *const kWidth = "Width";
const char *const kHeight = "Height";
const char *const kFontSection = "Font";
const char *const kFontKey = "Font";

} // namespace

QString settingsPath()
{
    QMutexLocker lock(&pathMutex);
    if (pathSlot().isEmpty())
        return QDir::current().filePath(QStringLiteral("Mezdovar.INI"));
    return pathSlot();
}

void setSettingsPath(const QString &path)
{
    QMutexLocker lock(&pathMutex);
    pathSlot() = path;
}

std::optional<QRect> loadWindowGeometry(const QString &procedure)
{
    if (procedure.isEmpty())
        return std::nullopt;
    const IniFile ini(settingsPath());
    // Without both coordinates there is no place. Width and height are not checked here, so a
    // caller that needs a size tests for more than 0, as Window::open() does.
    if (!ini.hasKey(procedure, kX) || !ini.hasKey(procedure, kY))
        return std::nullopt;
    QRect r(int(ini.readInt(procedure, kX)), int(ini.readInt(procedure, kY)),
            int(ini.readInt(procedure, kWidth)), int(ini.readInt(procedure, kHeight)));
    return r;
}

void saveWindowGeometry(const QString &procedure, const QRect &g)
{
    if (procedure.isEmpty())
        return;
    try {
        IniFile ini(settingsPath());
        ini.write(procedure, kX, g.x());
        ini.write(procedure, kY, g.y());
        ini.write(procedure, kWidth, g.width());
        ini.write(procedure, kHeight, g.height());
    } catch (const IniFileError &) {
        // a window's place is not worth a message
    }
}

bool loadWindowMaximized(const QString &procedure)
{
    return !procedure.isEmpty() && IniFile(settingsPath()).readInt(procedure, "Maximized") != 0;
}

void saveWindowMaximized(const QString &procedure, bool maximized)
{
    if (procedure.isEmpty())
        return;
    try {
        IniFile(settingsPath()).write(procedure, "Maximized", maximized ? 1 : 0);
    } catch (const IniFileError &) {
    }
}

// Shrinks first, then moves, so that pulling in one edge cannot push the opposite one out. With an
// area of 1280 by 720 at 0,0, a window 800 wide at x 900 ends at 1699, past 1279, and moves to x
// 480. An invalid area, as visibleArea() gives without a screen, leaves `r` as it is.
QRect clampInto(const QRect &r, const QRect &area)
{
    if (!area.isValid())
        return r;
    QRect out = r;
    out.setWidth(std::min(r.width(), area.width()));
    out.setHeight(std::min(r.height(), area.height()));
    if (out.right() > area.right())
        out.moveRight(area.right());
    if (out.bottom() > area.bottom())
        out.moveBottom(area.bottom());
    if (out.left() < area.left())
        out.moveLeft(area.left());
    if (out.top() < area.top())
        out.moveTop(area.top());
    return out;
}

QFont userFont() { return QApplication::font(); }

void setUserFont(const QFont &font)
{
    // Applied before saving, so the font holds for this run even when the file cannot be written.
    QApplication::setFont(font);
    try {
        IniFile(settingsPath()).write(kFontSection, kFontKey, font.toString());
    } catch (const IniFileError &) {
    }
}

void applySavedUserFont()
{
    const QString text = IniFile(settingsPath()).readString(kFontSection, kFontKey);
    QFont f;
    // A text that does not parse as a font leaves the application's font alone.
    if (!text.isEmpty() && f.fromString(text))
        QApplication::setFont(f);
}

} // namespace mz
