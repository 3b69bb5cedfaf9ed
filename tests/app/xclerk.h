#pragma once
// A clerk at a real X display (tests/xdisplay): keys and clicks sent through the X
// server with xdotool, so that the window manager decides which window gets them, and
// the steps he takes, each once what it waits for holds.

#include "platform/ui/form.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

namespace xclerk {

using namespace mz;

// Real key presses and clicks, through the X server to the window it gives them to.
inline void xdo(const QStringList &args)
{
    if (QProcess::execute(QStringLiteral("xdotool"), args) != 0)
        QTest::qFail(qPrintable("xdotool " + args.join(' ') + " failed"), __FILE__, __LINE__);
}
// Keys typed ahead: xdotool is not waited for, so the program handles each key as it
// comes while it goes on, as it does a clerk's.
inline void xdoAhead(const QStringList &args)
{
    if (!QProcess::startDetached(QStringLiteral("xdotool"), args))
        QTest::qFail(qPrintable("xdotool " + args.join(' ') + " did not start"), __FILE__, __LINE__);
}
inline void typeKeys(const QString &text) { xdo({"type", "--delay", "15", text}); }
inline void pressKey(const QString &key) { xdo({"key", key}); }
inline void clickAt(QWidget *w, QPoint at)
{
    const QPoint p = w->mapToGlobal(at);
    // a pointer already there would never move, and --sync would wait for it in vain
    xdo({"mousemove", QString::number(p.x() + 1), QString::number(p.y() + 1), "mousemove", "--sync",
         QString::number(p.x()), QString::number(p.y()), "click", "1"});
}
inline void clickAt(QWidget *w) { clickAt(w, w->rect().center()); }

// The item of a menu bar or menu showing `text` (its "&" marks left out).
inline QAction *itemNamed(QWidget *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == text)
            return a;
    return nullptr;
}
// The shown pop-up menu holding an item `text`.
inline QMenu *popupWith(const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && itemNamed(menu, text) ? menu : nullptr;
}

// A picture of the whole screen, window manager's frames included, into `path`.
inline void saveScreen(const QString &path) { QGuiApplication::primaryScreen()->grabWindow(0).save(path); }

inline QMessageBox *shownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

inline bool inside(QWidget *w, QWidget *ancestor) { return w && (w == ancestor || ancestor->isAncestorOf(w)); }

// Counts the message boxes that showed.
class BoxCounter : public QObject {
public:
    BoxCounter() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox *>(o))
            ++shown;
        return false;
    }
};

// The steps a clerk takes, each once what it waits for holds. A timer runs them, so
// they go on inside the event loop of a box or a window the program waits for. A step
// stuck past the time allowed fails the test and answers every box and dialog, so the
// waits end.
class Clerk : public QObject {
public:
    void then(const QString &name, std::function<bool()> ready, std::function<void()> act = {})
    {
        steps_.append({name, std::move(ready), std::move(act)});
    }
    // Waits `ms` after the previous step before the next (the X server's keys handled).
    void pause(int ms)
    {
        then(QStringLiteral("pause"), [this, ms] { return since_.elapsed() >= ms; });
    }
    void check(bool ok, const QString &what)
    {
        if (!ok)
            failures << QStringLiteral("%1: %2").arg(current_, what);
    }
    // Runs the steps; false when one never became ready. The time allowed each step is
    // generous: on a loaded machine (two cores building and testing) the X server's keys
    // and the windows' showing come late, and only a step that never becomes ready may
    // fail.
    bool run(int ms = 30000)
    {
        QTimer timer;
        timer.setInterval(10);
        since_.start();
        connect(&timer, &QTimer::timeout, this, [&] {
            if (since_.elapsed() > ms) {
                if (next_ < steps_.size())
                    stuck_ = steps_[next_].name;
                next_ = steps_.size();
                // every wait ends: the boxes and dialogs answered, the windows waited
                // for closed
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                        d->reject();
                for (QWidget *w : QApplication::allWidgets())
                    if (auto *win = dynamic_cast<Window *>(w); win && win->isOpen() && !isBlocked(win)
                        && win->procedure() != QLatin1String("T_KeyboardEntry") && !qobject_cast<Form *>(win))
                        win->finish(RequestCancelled);
                return;
            }
            if (next_ >= steps_.size())
                return;
            Step &s = steps_[next_];
            if (!s.ready())
                return;
            current_ = s.name;
            qInfo("step: %s", qPrintable(s.name));
            ++next_;
            if (s.act)
                s.act();
            since_.start();
        });
        timer.start();
        (void)QTest::qWaitFor([&] { return next_ >= steps_.size(); }, int(steps_.size() + 1) * (ms + 2000));
        timer.stop();
        return stuck_.isEmpty() && next_ >= steps_.size();
    }
    QString stuck() const { return stuck_; }
    QStringList failures;

private:
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    QList<Step> steps_;
    int next_ = 0;
    QString current_, stuck_;
    QElapsedTimer since_;
};

#define RUN_CLERK(clerk)                                                                              \
    do {                                                                                              \
        const bool ran = (clerk).run();                                                               \
        QVERIFY2(ran, qPrintable("stuck at: " + (clerk).stuck() + "; " + (clerk).failures.join("; "))); \
        QVERIFY2((clerk).failures.isEmpty(), qPrintable((clerk).failures.join("\n")));                \
    } while (false)

} // namespace xclerk
