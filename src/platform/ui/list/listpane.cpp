#include "platform/ui/list/listpane.h"

#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/modal.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/partkeys.h"
#include "platform/ui/settings.h"
#include "platform/ui/window.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace mz::list {

PaneButton PaneButton::print(const QString &text, std::function<void()> action, bool needsRow)
{
    return PaneButton{text, Qt::Key_F9, std::move(action), needsRow};
}

ListWidget *ListPane::open(Window &window, ListDef def, PaneOptions options)
{
    ListWidget *list = nullptr;
    try {
        list = new ListWidget(std::move(def), window.ctx(), &window, mz::settingsPath());
    } catch (const StoreError &e) {
        errors::reportStoreError(&window, window.threadKey(), e);
        return nullptr;
    }
    const QPointer<ListWidget> shown = list;
    auto press = [shown](const PaneButton &b) {
        if (shown && (!b.needsRow || shown->currentRow() >= 0))
            b.action();
    };
    for (const PaneButton &b : options.buttons)
        list->addButton(b.text, [press, b] { press(b); });
    int closeKey = options.closeKey;
    if (options.embedded) {
        list->closeButton()->hide();
        closeKey = 0;
    } else {
        QObject::connect(list, &ListWidget::finished, &window, [w = &window](int response) { w->finish(response); });
        // brought forward, the list shows the rows as they are stored now; once the event
        // that brought it is over (a form of its own ending is still giving it back), and
        // never while the window waits, its buffers lent to what it waits for
        QObject::connect(&window, &Window::broughtForward, list, [shown, w = &window] {
            QTimer::singleShot(0, shown, [shown, w] {
                if (shown && !isBlocked(w) && w->isOpen())
                    shown->refresh();
            });
        });
    }
    const bool lookup = !options.embedded && list->model().openedRequest() == SelectRecord;
    new PartKeys(&window, [shown, press, buttons = options.buttons, closeKey, lookup](QKeyEvent *e) {
        if (!shown)
            return false;
        for (const PaneButton &b : buttons)
            if (b.key && plainKey(e, b.key)) {
                press(b);
                return true;
            }
        if (closeKey && plainKey(e, closeKey)) {
            shown->closeList();
            return true;
        }
        // a look-up is left with Escape or F10, nothing chosen
        if (lookup && (plainKey(e, Qt::Key_Escape) || plainKey(e, Qt::Key_F10))) {
            shown->closeList();
            return true;
        }
        return false;
    });
    return list;
}

} // namespace mz::list
