/*
 * Keeps a stack of procedure names for each thread key and words error messages that name the
 * innermost one. Each enterProcedure() needs its leaveProcedure() with the same key, or later
 * errors are put down to the wrong procedure. One mutex guards all the stacks.
 */
#include "platform/ui/errors.h"

#include "platform/ui/message.h"

#include "platform/store/errortext.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace mz::errors {

namespace {
QMutex mutex;
// Callers hold the mutex for as long as they use the reference.
QHash<const void *, QStringList> &stacks()
{
    static QHash<const void *, QStringList> s;
    return s;
}
} // namespace

void enterProcedure(const void *thread, const QString &procedure)
{
    QMutexLocker lock(&mutex);
    stacks()[thread].append(procedure);
}

// A leave without an enter is ignored. The entry goes with its last name, so keys no longer in use
// do not pile up.
void leaveProcedure(const void *thread)
{
    QMutexLocker lock(&mutex);
    auto it = stacks().find(thread);
    if (it == stacks().end())
        return;
    if (!it->isEmpty())
        it->removeLast();
    if (it->isEmpty())
        stacks().erase(it);
}

QString currentProcedure(const void *thread)
{
    QMutexLocker lock(&mutex);
    // Works on a copy, and unlike operator[] adds no entry for an unknown key.
    const QStringList s = stacks().value(thread);
    return s.isEmpty() ? QString() : s.last();
}

QString storeErrorText(const void *thread, const std::exception &e)
{
    const QString procedure = currentProcedure(thread);
    const QString what = QString::fromUtf8(e.what());
    if (procedure.isEmpty())
        return QStringLiteral("Napaka pri delu s podatki:|%1").arg(what);
    return QStringLiteral("Napaka pri delu s podatki v postopku %1:|%2").arg(procedure, what);
}

void reportStoreError(QWidget *owner, const void *thread, const std::exception &e)
{
    message(owner, QStringLiteral(" Napaka!"), storeErrorText(thread, e), MessageIcon::Error);
}

QString describe(const std::exception &e) { return errorText(e); }

void reportUnexpected(const QString &text)
{
    // Put off to the event loop, so the message opens after the failed event has been unwound; the
    // active window is looked up only then.
    QTimer::singleShot(0, qApp, [text] {
        message(QApplication::activeWindow(), QStringLiteral(" Napaka!"),
                QStringLiteral("%1|Dela, ki ga je sprožilo zadnje dejanje, program ni dokončal. Program dela naprej.")
                    .arg(text),
                MessageIcon::Error);
    });
}

} // namespace mz::errors
