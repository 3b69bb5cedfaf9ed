#pragma once
// The user's own menu's file: "Mezdovar.ini" in the program's start folder
// (GLO::PATHEXEPROGRAM), one file for every data area, apart from the data area's own
// Mezdovar.INI. Section "mezdovar", keys without a prefix:
//
//   GlavniMenu:LastMenuItems=151      the frame's menu layout the entries belong to
//   TearQueue:Name1=Obračun           entry n's name; the first blank name ends the list
//   TearQueue:Control1=-8             entry n's control number (menutable.h)
//   GlavniMenu:Text=+                 "+": the toolbox's buttons show their texts
//   GlavniMenu:Icon=                  "+": ... their icons
//   Tear:View=1                       not 0: the toolbox opens at the frame's start
//   TearOffToolBox:Docked=16          16 floating, 1 left, 2 top, 4 right, 8 bottom
//   TearOffToolBox:Xpos=100, TearOffToolBox:Ypos=100
//   TearOffToolBox:ButtonWidth=105, TearOffToolBox:TextButtonWidth=105
//
// A missing file or key reads as the defaults above. Writes throw mz::IniFileError.

#include "app/usermenu/tearqueue.h"
#include "platform/core/inifile.h"

namespace app::usermenu {

// The layout of the frame's menu that stored control numbers belong to.
inline constexpr int kMenuLayout = 151;

// The file's place: the start folder's "Mezdovar.ini" (the current folder when the
// start folder is not known yet).
QString userMenuPath();

struct DisplayMode {
    bool text = true;    // buttons show their names
    bool icon = false;   // buttons show their icons
};

struct ToolboxPlace {
    int docked = 16;
    int x = 100;
    int y = 100;
    int buttonWidth = 105;
    int textWidth = 105;   // the width of a button's text part
};

class UserMenuFile {
public:
    explicit UserMenuFile(const QString &path);
    QString path() const { return ini_.path(); }

    int menuLayout() const;
    void writeMenuLayout();
    // Blanks every stored entry, name and control, from the first up to the first
    // blank name.
    void clearEntries();

    // The stored entries in the file's order, up to the first blank name (at most
    // nine); the hint is the item's status-bar message when it has one, else the name.
    TearQueue readEntries() const;
    // Blanks the stored entries, then writes the list's, then the display mode.
    void save(const TearQueue &queue, const DisplayMode &mode);

    // Both blank reads as texts on.
    DisplayMode readDisplayMode() const;
    int tearView() const;
    void writeTearView(int view);
    ToolboxPlace readToolboxPlace() const;
    void writeToolboxPlace(const ToolboxPlace &place);

private:
    mz::IniFile ini_;
};

} // namespace app::usermenu
