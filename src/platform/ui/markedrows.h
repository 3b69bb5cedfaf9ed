#pragma once
// Rows a window writes under a mark of their own only to show or print them (a cost
// recapitulation's run, a worker card, the combined card's print lines). They are
// deleted when this object goes: after the list or report has ended, when an exception
// leaves the window's code, or when the window that was to show them ended before it
// was shown. A failed delete is reported on the owner window, never thrown.
//
//   const mz::MarkedRows rows(*this, build->run, deleteRun);
//   mz::runForCaller(new T_Placa_Po(ctx(), dim_, build->run, period_), this);

#include "platform/store/store.h"

#include <QPointer>
#include <functional>

namespace mz {

class Window;

class MarkedRows {
public:
    // Deletes the rows of `mark` (in one transaction of its own).
    using Delete = std::function<void(Store &store, qint32 mark)>;

    // The rows of `mark` in the owner's store.
    MarkedRows(Window &owner, qint32 mark, Delete del);
    ~MarkedRows();
    MarkedRows(const MarkedRows &) = delete;
    MarkedRows &operator=(const MarkedRows &) = delete;

    qint32 mark() const { return mark_; }

private:
    QPointer<Window> owner_;
    Store &store_;
    const void *thread_;
    qint32 mark_;
    Delete delete_;
};

} // namespace mz
