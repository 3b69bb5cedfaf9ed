#pragma once
// The main frame's menu bar and toolbar: every menu, item and toolbar control with its
// fixed control number, text, what it does and its status-bar message. The user's own
// menu keeps these numbers in its file, so a number never changes meaning.
//
// A text's "&" marks the letter that opens the item with Alt (the item's key); "&&"
// is a plain "&".

#include <QList>
#include <QString>
#include <QStringList>

namespace app::menu {

// What a control does. Start: the procedure named by the entry, as a window of its own
// under the user's rights; the others act in the frame itself.
enum class Action {
    None,             // a menu, a prompt, a text
    Start,
    PrinterSetup,
    Toolbox,          // the user's own menu's toolbox, shown or hidden
    SelfUpdate,
    Exit,
    Cut,
    Copy,
    Paste,
    Cascade,
    ArrangeIcons,
    FontChoice,
    FontSwitch,
    Users,            // the sign-in kit's windows, on the frame's thread
    Access,
    ChangePassword,
    ChangeUser,
    HelpContents,
    HelpSearch,
    HelpHowTo,
    Year,             // the toolbar's working period
    Month,
};

enum class Kind { Menu, Item };

struct MenuEntry {
    int control;
    int parent;          // 0 for a menu of the menu bar
    Kind kind;
    QString text;
    Action action;
    QString procedure;   // for Action::Start
    QString message;     // status-bar message; blank when none
};

enum class ToolKind { Button, Prompt, YearSpin, MonthSpin, Text };

struct ToolEntry {
    int control;
    int x, y;            // window-system units from the toolbar's top left
    ToolKind kind;
    QString text;        // prompt text
    QString icon;
    QString tip;         // tooltip; "\n" between lines
    Action action;
    QString procedure;
};

// In the order of the menus; a menu comes before its items.
const QList<MenuEntry> &menuTable();
const QList<ToolEntry> &toolbarTable();

const MenuEntry *findMenuEntry(int control);
const ToolEntry *findToolEntry(int control);
// The status-bar message of a control; blank when it has none.
QString messageFor(int control);
// Every procedure the menu and the toolbar start, each once, in the order of the
// tables (the list of the access-rights window).
QStringList procedureNames();
// The text a clerk knows a procedure by: its menu item's path without the keys'
// marks ("Plače › Pregledi › Banke › Seznam nakazil za banko"), the toolbar button's
// tip for a procedure only the toolbar starts; the name itself when neither starts it.
QString procedureText(const QString &procedure);

} // namespace app::menu
