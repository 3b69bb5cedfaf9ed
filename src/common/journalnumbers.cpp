/*
 * Derives each number from the highest one in the tables. Only the document number also goes
 * through data::takeNextNumber; the other two record nothing, so a caller must insert its row
 * before asking again.
 */
#include "common/journalnumbers.h"

#include "data/numbering.h"
#include "platform/core/text.h"
#include "platform/store/store.h"

#include <QSqlQuery>

namespace common {

namespace {
qint32 highest(mz::Store &store, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = store.exec(sql, binds);
    return q.next() ? q.value(0).toInt() : 0;
}
} // namespace

qint32 S_TEMELNICA_STEVILKA(mz::Store &store, const QString &symbol)
{
    // As the header stores it: five characters at most, no trailing blanks.
    const QString trimmed = mz::rightTrimmed(mz::cutText(symbol, 5));
    const qint32 inUse = highest(
        store, QStringLiteral("SELECT COALESCE(MAX(STEVILKADOKUMENTA), 0) FROM TEMELNICA WHERE SIFRASIMBOL = ?"), {trimmed});
    // The series is keyed by the cut symbol: "ABCDEF" and "ABCDE" both use "TEM:ABCDE".
    return data::takeNextNumber(store, QStringLiteral("TEM:") + trimmed, inUse);
}

qint32 S_TEMELNICAPOSTAVKA_ID(mz::Store &store)
{
    // Without lines MAX is NULL, which COALESCE makes 0, so the first id is 1.
    return highest(store, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM TEMELNICAPOSTAVKA")) + 1;
}

qint32 nextVoucherNumber(mz::Store &store)
{
    return highest(store, QStringLiteral("SELECT COALESCE(MAX(TEMELNICA), 0) FROM TEMELNICA")) + 1;
}

} // namespace common
