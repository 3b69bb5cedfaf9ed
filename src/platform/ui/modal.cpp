#include "platform/ui/modal.h"

#include <QEventLoop>
#include <QMdiSubWindow>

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

WindowBlocker::WindowBlocker(QWidget *owner) : root_(windowRoot(owner))
{
    if (!root_)
        return;
    const int n = root_->property(kBlockCount).toInt();
    root_->setProperty(kBlockCount, n + 1);
    if (n == 0)
        root_->setEnabled(false);
}

WindowBlocker::~WindowBlocker()
{
    if (!root_)
        return;
    const int n = root_->property(kBlockCount).toInt() - 1;
    root_->setProperty(kBlockCount, n > 0 ? n : QVariant());
    if (n <= 0)
        root_->setEnabled(true);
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

} // namespace mz
