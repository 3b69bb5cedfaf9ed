/*
 * Turns a docking, an entry count and a button size into rectangles, and adapts the button width
 * when texts, icons or the window's width change. layoutToolbox only computes its answer; the
 * other functions alter the stored place, whose buttonWidth the next layout takes. textWidth is
 * kept while texts are off, so the old width returns with them.
 */
#include "app/usermenu/toolboxlayout.h"

#include <algorithm>

namespace app::usermenu {

namespace {
constexpr int kIconWidth = 22;
constexpr int kMargin = 10;
} // namespace

bool isHorizontal(int docked) { return docked == DockTop || docked == DockBottom; }
bool isVertical(int docked) { return docked == DockLeft || docked == DockRight; }

int buttonHeight(const DisplayMode &mode) { return mode.icon ? 20 : 13; }

ToolboxLayout layoutToolbox(int docked, int count, int w, int h)
{
    ToolboxLayout l;
    count = std::clamp(count, 0, kMaxEntries);
    if (isHorizontal(docked)) {
        // Three buttons of 22 by 20 give a window of 80 by 23, with the buttons at x 6, 30 and 54.
        l.window = QSize(count * (w + 2) + 8, h + 3);
        for (int k = 1; k <= count; ++k)
            l.buttons.append(QRect((k - 1) * (w + 2) + 6, 1, w, h));
        l.panel = QRect(2, 2, 2, l.window.height() - 4);
    } else if (isVertical(docked)) {
        l.window = QSize(w + 4, count * (h + 2) + 7);
        for (int k = 1; k <= count; ++k)
            l.buttons.append(QRect(1, (k - 1) * (h + 2) + 6, w, h));
        l.panel = QRect(2, 2, l.window.width() - 4, 2);
    } else {
        l.window = QSize(w + kMargin, count * (h + 2) + 1);
        for (int k = 1; k <= count; ++k)
            l.buttons.append(QRect(7, (k - 1) * (h + 2) + 1, w, h));
        l.panel = QRect(2, 2, 2, l.window.height() - 4);
    }
    return l;
}

void takeUserWidth(ToolboxPlace &place, const DisplayMode &mode, int windowWidth)
{
    // With icons on, a window of 100 gives buttons of 90 and texts of 68; a window of 20 gives 22
    // and 0.
    place.buttonWidth = std::max(windowWidth - kMargin, kIconWidth);
    place.textWidth = mode.icon ? place.buttonWidth - kIconWidth : place.buttonWidth;
}

void switchText(DisplayMode &mode, ToolboxPlace &place)
{
    if (mode.text) {
        // Switching one part off turns the other on, so a button is not left without both.
        mode.text = false;
        mode.icon = true;
        place.buttonWidth = kIconWidth;
    } else {
        mode.text = true;
        place.buttonWidth = mode.icon ? place.textWidth + kIconWidth : place.textWidth;
    }
}

void switchIcon(DisplayMode &mode, ToolboxPlace &place)
{
    if (mode.icon) {
        mode.icon = false;
        mode.text = true;
        place.buttonWidth = place.textWidth;
    } else {
        mode.icon = true;
        place.buttonWidth = mode.text ? place.textWidth + kIconWidth : kIconWidth;
    }
}

} // namespace app::usermenu
