#pragma once
// The toolbox's layout in window-system units: a thin panel and one button per entry,
// in a row when the toolbox is docked at the top or bottom, in a column otherwise.
// Also what the pop-up's "Tekst" and "Ikona" and a user's widening of the floating
// toolbox do to the buttons' sizes.

#include "app/usermenu/usermenufile.h"

#include <QList>
#include <QRect>
#include <QSize>

namespace app::usermenu {

enum Docking { DockLeft = 1, DockTop = 2, DockRight = 4, DockBottom = 8, DockFloating = 16 };

// Top and bottom lay the buttons in a row; left and right in a column; any other
// value floats.
bool isHorizontal(int docked);
bool isVertical(int docked);

// A button is 20 high when it shows an icon, else 13.
int buttonHeight(const DisplayMode &mode);

struct ToolboxLayout {
    QSize window;
    QList<QRect> buttons;   // one per entry
    QRect panel;
};

ToolboxLayout layoutToolbox(int docked, int count, int buttonWidth, int buttonHeight);

// The floating toolbox widened or narrowed by the user to `windowWidth`, texts on:
// the buttons take the width less the margin of 10 (never less than an icon's 22),
// the text part the same less the icon's 22 when icons are on.
void takeUserWidth(ToolboxPlace &place, const DisplayMode &mode, int windowWidth);

// "Tekst": texts off (icons on, buttons 22 wide) or on (buttons the text width, plus
// 22 with icons). "Ikona": icons off (texts on, buttons the text width) or on (buttons
// 22 wide, plus the text width with texts).
void switchText(DisplayMode &mode, ToolboxPlace &place);
void switchIcon(DisplayMode &mode, ToolboxPlace &place);

} // namespace app::usermenu
