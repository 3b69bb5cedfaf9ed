/*
 * Ties rows kept under a mark to this object's lifetime: its destructor runs the given delete.
 */
#include "platform/ui/markedrows.h"

#include "platform/ui/errors.h"
#include "platform/ui/window.h"

namespace mz {

MarkedRows::MarkedRows(Window &owner, qint32 mark, Delete del)
    : owner_(&owner),
      store_(owner.ctx().store()),
      thread_(owner.threadKey()),
      mark_(mark),
      delete_(std::move(del))
{
}

MarkedRows::~MarkedRows()
{
    // An exception leaving a destructor would end the program, so failures are reported here.
    try {
        delete_(store_, mark_);
    } catch (const std::exception &e) {
        errors::reportStoreError(owner_.data(), thread_, e);
    }
}

} // namespace mz
