#pragma once
// The marks a clerk sets on a list's rows to act on them together ("Označi Počisti",
// "Označi vse", "Počisti vse"): kept by the window, never stored, by a key of the row
// (an order's number, a slip's worker), so that they outlive a re-read of the list.
// The list shows them through a column that asks contains().

#include "platform/store/store.h"

#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace mz::list {

class ListWidget;

class RowMarks {
public:
    // The key of the stored row of a row id (nothing: the row is gone meanwhile).
    using KeyOf = std::function<std::optional<qint32>(qint64 rowId)>;
    // The keys of every row the list covers.
    using Every = std::function<QList<qint32>()>;
    // Shows a failure of the store in the window.
    using OnError = std::function<void(const StoreError &)>;

    RowMarks(KeyOf keyOf, Every every, OnError onError);

    // The list the marks are on, once the window has made it.
    void setList(ListWidget *list) { list_ = list; }
    // "Označi Počisti" (Alt+O, and Space in the rows), "Označi vse" (Alt+S) and
    // "Počisti vse" (Alt+T) on the list's button row.
    void addButtons();

    const QSet<qint32> &keys() const { return keys_; }
    bool contains(qint32 key) const { return keys_.contains(key); }

    // The highlighted row's mark turns over; the highlight moves one row down.
    void toggleHighlighted();
    void markAll();
    void clearAll();
    // The list read again, its rows given the focus.
    void refresh();

private:
    KeyOf keyOf_;
    Every every_;
    OnError onError_;
    ListWidget *list_ = nullptr;
    QSet<qint32> keys_;
};

} // namespace mz::list
