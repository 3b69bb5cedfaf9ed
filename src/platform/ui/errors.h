#pragma once
// The error-reporting object: every procedure gives it its name when it starts and
// takes it back when it ends, per thread of work (a window's Context), so that a
// failure of the store names the procedure it happened in. Procedures called on the
// caller's thread nest: when the inner one ends the outer one is current again.

#include <QString>
#include <exception>

class QWidget;

namespace mz {

namespace errors {

// `thread` names the thread of work (its Context, or the window when it has none).
void enterProcedure(const void *thread, const QString &procedure);
void leaveProcedure(const void *thread);
// "" when no procedure runs on that thread.
QString currentProcedure(const void *thread);

// The message for a failure of the store in the current procedure of `thread`.
QString storeErrorText(const void *thread, const std::exception &e);
// Shows that message for `owner`'s window.
void reportStoreError(QWidget *owner, const void *thread, const std::exception &e);

// Any error in the clerk's words: the store's and the settings files' own messages as
// they are, the number type's and the library's failures described in Slovenian.
QString describe(const std::exception &e);

// The last resort of a window's event: an error nobody caught is shown (once the event
// has unwound, so that every transaction it opened has rolled back) instead of ending
// the program with every open window and running job.
void reportUnexpected(const QString &text);

} // namespace errors

} // namespace mz
