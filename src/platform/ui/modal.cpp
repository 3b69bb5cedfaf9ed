#include "platform/ui/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

namespace mz {

namespace {
const char *const kBlockCount = "mzBlockCount";
}

QWidget *windowRoot(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
        if (p->isWindow())
            return p;
    }
    return nullptr;
}

namespace {

// The field that last had the keyboard in each window (by its windowRoot).
QHash<QWidget *, QPointer<QWidget>> &lastFocused()
{
    static QHash<QWidget *, QPointer<QWidget>> fields;
    return fields;
}

// The field of `root`'s window that has the keyboard, or had it last.
QWidget *focusIn(QWidget *root)
{
    auto inside = [root](QWidget *f) { return f && (f == root || root->isAncestorOf(f)); };
    if (QWidget *f = QApplication::focusWidget(); inside(f))
        return f;
    // another window has it (the one just opened for this one to wait for)
    if (QWidget *f = lastFocused().value(root); inside(f))
        return f;
    QWidget *f = root->focusWidget();
    return inside(f) ? f : nullptr;
}

// Makes `root` the frame's active window again and gives the keyboard back to `field`.
void giveBack(QWidget *root, QWidget *field)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(root)) {
        if (QMdiArea *area = sub->mdiArea(); area && sub->isVisible())
            area->setActiveSubWindow(sub);
    }
    // the clerk has just answered a box or closed a window of this one
    if (QWidget *top = root->window(); top && top->isVisible() && !top->isActiveWindow())
        top->activateWindow();
    if (field && field->isEnabled() && field->isVisible())
        field->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

void rememberFocusedFields()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (QWidget *root = windowRoot(now)) {
            auto &fields = lastFocused();
            if (!fields.contains(root))
                QObject::connect(root, &QObject::destroyed, qApp, [root] { lastFocused().remove(root); });
            fields.insert(root, now);
        }
    });
}

WindowBlocker::WindowBlocker(QWidget *owner) : root_(windowRoot(owner)), owner_(owner)
{
    rememberFocusedFields();
    if (!root_)
        return;
    const int n = root_->property(kBlockCount).toInt();
    root_->setProperty(kBlockCount, n + 1);
    if (n == 0) {
        focus_ = focusIn(root_);
        root_->setEnabled(false);
    }
}

WindowBlocker::~WindowBlocker()
{
    if (!root_)
        return;
    const int n = root_->property(kBlockCount).toInt() - 1;
    root_->setProperty(kBlockCount, n > 0 ? n : QVariant());
    if (n <= 0) {
        root_->setEnabled(true);
        QWidget *field = focus_ ? focus_.data() : owner_.data();
        if (field && field != root_ && !root_->isAncestorOf(field))
            field = nullptr;
        giveBack(root_, field);
    }
}

bool isBlocked(QWidget *w)
{
    QWidget *root = windowRoot(w);
    return root && root->property(kBlockCount).toInt() > 0;
}

void waitBlocked(QWidget *owner, QEventLoop &loop)
{
    WindowBlocker block(owner);
    loop.exec();
}

int waitForDialog(QDialog &dialog, QWidget *owner)
{
    dialog.setWindowModality(Qt::NonModal);
    if (QWidget *top = owner ? owner->window() : nullptr; top && top->windowHandle()) {
        dialog.winId();
        if (dialog.windowHandle())
            dialog.windowHandle()->setTransientParent(top->windowHandle());
    }
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.isVisible())
        waitBlocked(owner, loop);
    return dialog.result();
}

} // namespace mz
