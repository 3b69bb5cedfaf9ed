/*
 * Keeps a set of row keys and turns the list's buttons and the Space key into changes of that set.
 * Each change ends in refresh(), so that the list reads its rows again with the new marks.
 * setList() must come before addButtons() and the marking methods, which use list_ unchecked.
 */
#include "platform/ui/list/rowmarks.h"

#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/partkeys.h"
#include "platform/ui/window.h"

#include <QTableView>

namespace mz::list {

RowMarks::RowMarks(KeyOf keyOf, Every every, OnError onError)
    : keyOf_(std::move(keyOf)), every_(std::move(every)), onError_(std::move(onError))
{
}

void RowMarks::addButtons()
{
    list_->addButton(QStringLiteral("&Označi Počisti"), [this] { toggleHighlighted(); });
    list_->addButton(QStringLiteral("Označi v&se"), [this] { markAll(); });
    list_->addButton(QStringLiteral("Počis&ti vse"), [this] { clearAll(); });
    // Space in the rows marks the highlighted row as "Označi Počisti" does
    QWidget *window = list_;
    while (window && !qobject_cast<Window *>(window))
        window = window->parentWidget();
    if (!window)
        return;
    // Space counts only while the rows have the focus, so it can still be typed elsewhere, as in
    // the locator field.
    new PartKeys(window, [this](QKeyEvent *e) {
        if (!plainKey(e, Qt::Key_Space) || !list_->view()->hasFocus())
            return false;
        toggleHighlighted();
        return true;
    });
}

void RowMarks::refresh()
{
    list_->refresh();
    list_->view()->setFocus(Qt::OtherFocusReason);
}

void RowMarks::toggleHighlighted()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    std::optional<qint32> key;
    try {
        key = keyOf_(list_->model().rowId(row));
    } catch (const StoreError &e) {
        onError_(e);
        return;
    }
    if (!key)
        return;
    // remove() answers false for a key that was not in the set; only then is it inserted.
    if (!keys_.remove(*key))
        keys_.insert(*key);
    refresh();
    // The next row may not be loaded yet, hence canFetchMore(). With three rows and no more to
    // fetch, row 0 moves to 1 and row 2 stays.
    if (row + 1 < list_->model().rowCount() || list_->model().canFetchMore())
        list_->setCurrentRow(row + 1);
    else
        list_->setCurrentRow(row);
}

void RowMarks::markAll()
{
    try {
        // every_() returns its whole list before the loop starts, so a throw leaves the marks
        // unchanged.
        for (qint32 key : every_())
            keys_.insert(key);
    } catch (const StoreError &e) {
        onError_(e);
    }
    refresh();
}

void RowMarks::clearAll()
{
    keys_.clear();
    refresh();
}

} // namespace mz::list
