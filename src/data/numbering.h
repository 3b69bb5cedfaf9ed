#pragma once
// Numbers of documents the program numbers itself (the REK-2 returns): each series
// remembers the highest number it ever gave, so a number is never given twice, not
// even after the document that had it was deleted.

#include "platform/store/store.h"

#include <QString>

namespace data {

// Takes the next number of `series`: one above both the highest number the series ever
// gave and `inUse` (the highest number its documents and their links hold now), and
// remembers it. Works in the caller's transaction (a savepoint of its own), so a
// caller that rolls back gives the number back. Throws mz::StoreError.
qint32 takeNextNumber(mz::Store &store, const QString &series, qint32 inUse);

// The number takeNextNumber would give now, without taking it (what a form shows
// before its row is saved).
qint32 peekNextNumber(mz::Store &store, const QString &series, qint32 inUse);

} // namespace data
