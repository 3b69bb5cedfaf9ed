/*
 * Stores the user's menu, its display mode and the toolbox's place in one section of the ini file
 * and reads them back. Entries are numbered from 1 without a gap: reading, clearing and saving
 * each walk up until a blank name, so a name behind a gap is not reached. The layout number is
 * only read and written here; the caller compares it and decides when the entries must go.
 */
#include "app/usermenu/usermenufile.h"

#include "app/menu/menutable.h"
#include "data/globals/glo.h"

#include <QDir>

namespace app::usermenu {

namespace {

const QString kSection = QStringLiteral("mezdovar");
const QString kLastMenuItems = QStringLiteral("GlavniMenu:LastMenuItems");
const QString kText = QStringLiteral("GlavniMenu:Text");
const QString kIcon = QStringLiteral("GlavniMenu:Icon");
const QString kView = QStringLiteral("Tear:View");
const QString kDocked = QStringLiteral("TearOffToolBox:Docked");
const QString kXpos = QStringLiteral("TearOffToolBox:Xpos");
const QString kYpos = QStringLiteral("TearOffToolBox:Ypos");
const QString kButtonWidth = QStringLiteral("TearOffToolBox:ButtonWidth");
const QString kTextButtonWidth = QStringLiteral("TearOffToolBox:TextButtonWidth");

QString nameKey(int n) { return QStringLiteral("TearQueue:Name") + QString::number(n); }
QString controlKey(int n) { return QStringLiteral("TearQueue:Control") + QString::number(n); }

// Only a lone "+" counts as on, blanks after it aside; "1" or "yes" reads as off.
bool isOn(const QString &value) { return mz::rightTrimmed(value) == QLatin1String("+"); }

// The status-bar message of a menu item; blank for anything else.
QString itemMessage(int control)
{
    const menu::MenuEntry *e = menu::findMenuEntry(control);
    return e && e->kind == menu::Kind::Item ? e->message : QString();
}

} // namespace

QString userMenuPath()
{
    QString folder = GLO::PATHEXEPROGRAM.get();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return QDir(folder).filePath(QStringLiteral("Mezdovar.ini"));
}

UserMenuFile::UserMenuFile(const QString &path) : ini_(path) {}

// A file without the key answers the current layout, so a new file does not pass for an older one.
int UserMenuFile::menuLayout() const { return int(ini_.readInt(kSection, kLastMenuItems, kMenuLayout)); }

void UserMenuFile::writeMenuLayout() { ini_.write(kSection, kLastMenuItems, kMenuLayout); }

void UserMenuFile::clearEntries()
{
    // Name n is tested before it is blanked, so the walk depends only on entries it has not
    // touched yet.
    for (int n = 1; !mz::rightTrimmed(ini_.readString(kSection, nameKey(n))).isEmpty(); ++n) {
        ini_.write(kSection, nameKey(n), QString());
        ini_.write(kSection, controlKey(n), QString());
    }
}

TearQueue UserMenuFile::readEntries() const
{
    TearQueue q;
    // The full list also ends the loop, so further names in the file stay unread.
    for (int n = 1; !q.isFull(); ++n) {
        const QString name = mz::rightTrimmed(ini_.readString(kSection, nameKey(n)));
        if (name.isEmpty())
            break;
        TearEntry e;
        e.Name = name;
        e.Control = qint32(ini_.readInt(kSection, controlKey(n)));
        const QString message = itemMessage(e.Control);
        // The hint is not stored: save writes name and control alone, and the hint follows the
        // menu table at each reading.
        e.Hint = message.isEmpty() ? name : message;
        q.append(e);
    }
    return q;
}

void UserMenuFile::save(const TearQueue &queue, const DisplayMode &mode)
{
    // The old entries go first because the new list may be shorter: with five stored and three to
    // save, names 4 and 5 would otherwise come back at the next reading.
    for (int n = 1; !mz::rightTrimmed(ini_.readString(kSection, nameKey(n))).isEmpty(); ++n) {
        ini_.write(kSection, controlKey(n), QString());
        ini_.write(kSection, nameKey(n), QString());
    }
    for (int i = 0; i < queue.size(); ++i) {
        ini_.write(kSection, nameKey(i + 1), mz::rightTrimmed(queue.at(i).Name));
        ini_.write(kSection, controlKey(i + 1), queue.at(i).Control);
    }
    ini_.write(kSection, kText, mode.text ? "+" : "");
    ini_.write(kSection, kIcon, mode.icon ? "+" : "");
}

DisplayMode UserMenuFile::readDisplayMode() const
{
    DisplayMode m;
    m.text = isOn(ini_.readString(kSection, kText, QStringLiteral("+")));
    m.icon = isOn(ini_.readString(kSection, kIcon));
    // With neither text nor icon a button would have nothing to show.
    if (!m.text && !m.icon)
        m.text = true;
    return m;
}

int UserMenuFile::tearView() const { return int(ini_.readInt(kSection, kView, 1)); }

void UserMenuFile::writeTearView(int view) { ini_.write(kSection, kView, view); }

ToolboxPlace UserMenuFile::readToolboxPlace() const
{
    ToolboxPlace p;
    p.docked = int(ini_.readInt(kSection, kDocked, p.docked));
    // A negative coordinate reads as 0, so -40 becomes 0; writeToolboxPlace stores it as given.
    p.x = std::max(0, int(ini_.readInt(kSection, kXpos, p.x)));
    p.y = std::max(0, int(ini_.readInt(kSection, kYpos, p.y)));
    p.buttonWidth = int(ini_.readInt(kSection, kButtonWidth, p.buttonWidth));
    p.textWidth = int(ini_.readInt(kSection, kTextButtonWidth, p.textWidth));
    return p;
}

void UserMenuFile::writeToolboxPlace(const ToolboxPlace &p)
{
    ini_.write(kSection, kDocked, p.docked);
    ini_.write(kSection, kXpos, p.x);
    ini_.write(kSection, kYpos, p.y);
    ini_.write(kSection, kButtonWidth, p.buttonWidth);
    ini_.write(kSection, kTextButtonWidth, p.textWidth);
}

} // namespace app::usermenu
