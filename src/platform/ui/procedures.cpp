/*
 * Keeps tables of window factories and titles, and runs a window as a blocking call.
 * callProcedure() makes the window through procedures::create() and passes it to runForCaller(),
 * which opens it and waits until its finished signal brings the response. The tables share
 * keyOf(), so one procedure has the same key in each of them.
 */
#include "platform/ui/procedures.h"

#include "platform/ui/message.h"
#include "platform/ui/modal.h"

#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWindow>

namespace mz {

namespace {
QHash<QString, WindowFactory> &registry()
{
    // Built on first use, so a static initialiser in another source file can already call add().
    static QHash<QString, WindowFactory> r;
    return r;
}
// The names as registered, by their key.
QHash<QString, QString> &registeredNames()
{
    static QHash<QString, QString> n;
    return n;
}
QString keyOf(const QString &name) { return name.toUpper(); }
} // namespace

namespace procedures {

void add(const QString &name, WindowFactory factory)
{
    registry().insert(keyOf(name), std::move(factory));
    // Written along with the factory, so names() lists the spelling of the latest registration.
    registeredNames().insert(keyOf(name), name);
}
void remove(const QString &name)
{
    registry().remove(keyOf(name));
    registeredNames().remove(keyOf(name));
}
QStringList names()
{
    QStringList out = registeredNames().values();
    out.sort();
    return out;
}
bool has(const QString &name) { return registry().contains(keyOf(name)); }

Window *create(const QString &name, Context &ctx)
{
    auto it = registry().constFind(keyOf(name));
    return it == registry().constEnd() ? nullptr : (*it)(ctx);
}

namespace {
QHash<QString, QString> &titles()
{
    static QHash<QString, QString> t;
    return t;
}
} // namespace

void setTitle(const QString &name, const QString &title)
{
    QString t = title;
    // A doubled ampersand is a literal one, so it is set aside while the shortcut marks go:
    // "Shrani && &zapri..." becomes "Shrani & zapri".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    t = t.trimmed();
    while (t.endsWith(u'.'))
        t.chop(1);
    // Trimmed again for a blank that stood before the dots, as in "Izpis ...".
    t = t.trimmed();
    if (name.isEmpty() || t.isEmpty() || titles().contains(keyOf(name)))
        return;
    titles().insert(keyOf(name), t);
}

QString title(const QString &name) { return titles().value(keyOf(name)); }

} // namespace procedures

QString notAvailableText(const QString &name)
{
    const QString t = procedures::title(name);
    if (t.isEmpty())
        return QStringLiteral("Ta del programa še ni na voljo.");
    return QStringLiteral("»%1« še ni na voljo.").arg(t);
}

int runForCaller(Window *w, QWidget *caller)
{
    QPointer<Window> window = w;
    int response = RequestCancelled;
    // The caller is blocked before the window opens, and the wait notices a window that
    // ended before it began.
    LocalWait wait(caller);
    // The handler writes to locals of this call. It is connected before open(), because a refusing
    // init() makes the window emit finished inside open().
    const QMetaObject::Connection ended = QObject::connect(w, &Window::finished, w, [&](int r) {
        response = r;
        wait.finish();
    });

    QMdiArea *area = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(windowRoot(caller)))
        area = sub->mdiArea();

    QMdiSubWindow *sub = nullptr;
    if (area) {
        sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        w->setParent(nullptr, Qt::Window);
        keepAbove(w, caller);
    }
    // a click into the caller while `w` opens brings forward what `w` shows first (the
    // box its init asks)
    wait.expect(w);
    if (!w->open()) {
        // The sub-window owns `w` as its child, so deleting it takes `w` along.
        if (sub)
            delete sub;
        else
            delete window.data();
        return response;
    }
    if (sub) {
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
    w->takeKeyboard();
    wait.wait(w);
    // A window still alive here must not reach the locals of a call that has returned.
    if (window)
        QObject::disconnect(ended);
    return response;
}

int callProcedure(const QString &name, Window &caller)
{
    Window *w = procedures::create(name, caller.ctx());
    if (!w) {
        // No window took the request with takeRequest(), so it is cleared, or the next window in
        // this Context would take it.
        caller.ctx().GlobalRequest = 0;
        caller.ctx().GlobalResponse = RequestCancelled;
        message(&caller, QStringLiteral(" Opozorilo!"), notAvailableText(name), MessageIcon::Warning);
        return RequestCancelled;
    }
    const int r = runForCaller(w, &caller);
    // Window::end() wrote to the window's own Context, which adoptContext() may have made a
    // different one.
    caller.ctx().GlobalResponse = r;
    return r;
}

} // namespace mz
