#pragma once
// What a set of rows is, digested: equal digests mean nobody changed them in between. A
// window digests the rows its question was about, and the job it starts compares.

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace mz {

class Store;

// Every row of each table in `tables` whose `field` equals `value`, in row order, every
// column digested. Throws StoreError.
QByteArray rowsDigest(Store &store, const QStringList &tables, const QString &field, const QVariant &value);

} // namespace mz
