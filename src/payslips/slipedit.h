#pragma once
// Repairs made to one pay slip by hand (the administrator's service windows): what
// hangs on a slip, and deleting a slip together with it.

#include "data/tables.h"
#include "platform/store/store.h"

namespace payslips {

// The items and contribution lines of the slip with these year, month and worker.
struct SlipChildren {
    qint64 items = 0;
    qint64 lines = 0;
    qint64 total() const { return items + lines; }
};
SlipChildren slipChildren(mz::Store &store, qint32 year, int month, qint32 worker);

// Deletes the slip read into `slip` with its items and contribution lines, in one
// transaction: on any failure nothing is deleted (the error is thrown on).
void deleteSlip(mz::Store &store, LISTA &slip);

} // namespace payslips
