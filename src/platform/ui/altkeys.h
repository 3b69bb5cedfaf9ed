#pragma once
// A window's own Alt keys. The letter a control's text marks with "&" (a button, a check
// box, a label's field, a tab, a group box) calls that control with Alt. Every window of
// the frame lives inside the one frame window, where the menu bar's titles and the
// controls of every open window would answer the same Alt key; here a key typed in one
// of the frame's windows acts only in the window shown active, and there its own
// controls' Alt keys come before the menu bar's.

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace mz {

struct AltKey {
    QChar letter;               // upper case
    QWidget *control = nullptr; // the button, the label, the tab bar or the group box
    int tab = -1;               // the tab's index on a tab bar
};

// The letter `text` marks with "&" ("&&" is a plain "&"), in upper case; null when none.
QChar altLetter(const QString &text);

// `text` as it shows, without the "&" that marks its Alt key.
QString withoutAltMark(const QString &text);

// Every Alt key of the controls of `window`, in the order of its widgets: the controls it
// shows and those on its tab pages not in front now; a control hidden on purpose (a
// button a request does not offer) is left out.
QList<AltKey> altKeys(QWidget *window);

// The control of `window` that Alt+`letter` calls now: shown and enabled.
std::optional<AltKey> altKeyNow(QWidget *window, QChar letter);

// What Alt+letter does to the control: presses a button (a check box turns over and takes
// the keyboard), gives the keyboard to a label's field or to a group's first field, brings
// a tab page forward with the keyboard in its first field.
void pressAltKey(const AltKey &key);

// The letters of the menu bar of the main window `w` stands in (empty when none).
QString menuBarLetters(QWidget *w);

// Makes the Alt keys of `window`'s controls distinct and gives its tab pages and buttons
// one each: a control whose letter an earlier one has (a button's before a tab's, a tab's
// before a field label's) takes another letter of its text, else none; a tab page without
// a key takes the first free letter of its title, and then a button without one the first
// free letter of its text (never of a function key it names, "F10 Zapri" takes Z; a digit
// only when no letter is free). A letter of the menu bar's titles is taken only when no
// other is free (the window's own key comes first there).
void settleAltKeys(QWidget *window);

// From now on a key typed in a window of a frame acts in the window the frame shows
// active (the keyboard found in another goes to it first), and an Alt key of that window's
// own controls acts there before the menu bar's. The frame calls it once; calling it again
// does nothing.
void keepKeysInTheActiveWindow();

} // namespace mz
