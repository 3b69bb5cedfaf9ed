#include "platform/ui/scrollpage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace mz {

namespace {
// The least height a page shows: a few of its rows, never squeezed to nothing.
constexpr int kRowsAtLeast = 4;
} // namespace

ScrollPage::ScrollPage(QWidget *page, QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page reads as the tab it stands on, not as a box of its own.
    setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab and Enter go from field to field; the page itself takes no keyboard.
    setFocusPolicy(Qt::NoFocus);
    setWidget(page);
    // the page's size reaches the window when it changes (a text set, a line shown)
    page->installEventFilter(this);
    // Whatever gave the keyboard to a field of the page (Tab, Enter moving on, a box
    // sending the clerk back to a field), the field is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, 8, 8);
    });
}

bool ScrollPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void ScrollPage::layOutHidden()
{
    QWidget *w = widget();
    if (!w || isVisible())
        return;
    // A page not shown is laid out at its own size all the same, so its fields and
    // buttons have their places before the clerk brings it forward (a key may press one).
    const int width = std::max(w->minimumSizeHint().width(), viewport()->width());
    w->resize(width, std::max(w->minimumSizeHint().height(), w->hasHeightForWidth() ? w->heightForWidth(width)
                                                                                   : w->sizeHint().height()));
    QList<QWidget *> all{w};
    all += w->findChildren<QWidget *>();
    for (QWidget *c : all)
        if (QLayout *l = c->layout()) {
            l->invalidate();
            l->activate();
        }
}

QSize ScrollPage::chrome() const
{
    const QMargins m = contentsMargins();
    const int bar = verticalScrollBar()->sizeHint().width();
    return {m.left() + m.right() + bar, m.top() + m.bottom()};
}

QSize ScrollPage::sizeHint() const
{
    QWidget *w = widget();
    if (!w)
        return QScrollArea::sizeHint();
    // the whole page, with room for the scroll bar should the window be too low for it
    return w->sizeHint().expandedTo(w->minimumSizeHint()) + chrome();
}

QSize ScrollPage::minimumSizeHint() const
{
    QWidget *w = widget();
    if (!w)
        return QScrollArea::minimumSizeHint();
    const int rows = kRowsAtLeast * (fontMetrics().height() + 10);
    return {w->minimumSizeHint().width() + chrome().width(),
            std::min(w->minimumSizeHint().height(), rows) + chrome().height()};
}

ScrollPage *scrollInPlace(QWidget *page)
{
    QWidget *parent = page->parentWidget();
    auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    const int at = box ? box->indexOf(page) : -1;
    if (at < 0)
        return nullptr;
    const int stretch = box->stretch(at);
    box->removeWidget(page);
    auto *scroll = new ScrollPage(page, parent);
    box->insertWidget(at, scroll, stretch);
    return scroll;
}

} // namespace mz
