#pragma once
// Procedures by name. A window procedure registers a factory under its name
// ("T_ObracunVudar"); the frame starts it on a thread of its own (a new window with a
// new Context, any number of copies), and any window can call it on its own thread
// (the caller's Context, blocking only the caller's window until it ends).

#include "platform/ui/window.h"

#include <QStringList>

#include <functional>

namespace mz {

using WindowFactory = std::function<Window *(Context &ctx)>;

namespace procedures {

// Names are found without regard to case. Registering a name again replaces it.
void add(const QString &name, WindowFactory factory);
void remove(const QString &name);
bool has(const QString &name);
// Every name registered, as registered, in order.
QStringList names();
// A new window of the procedure working in `ctx`; null for a name not registered.
Window *create(const QString &name, Context &ctx);
// What the clerk calls the procedure: the text of the menu item or button that starts
// it ("&Izpis REK-1..." is kept as "Izpis REK-1"). A title given first is kept.
void setTitle(const QString &name, const QString &title);
// "" when no menu item or button named it.
QString title(const QString &name);

} // namespace procedures

// Runs `w` for `caller` on the caller's thread: shows it beside the caller (in the
// caller's MDI area, else as a top-level window), keeps the caller's window blocked
// until `w` ends and returns its response. A window whose init() refuses ends without
// showing. `w` is deleted when it ends.
int runForCaller(Window *w, QWidget *caller);

// Calls procedure `name` in `caller`'s Context; the request globals are as the caller
// set them. A name not registered answers RequestCancelled with a message.
int callProcedure(const QString &name, Window &caller);

// The text of the window shown for a procedure that is not built yet: it names the
// procedure by its title, never by its name.
QString notAvailableText(const QString &name);

} // namespace mz
