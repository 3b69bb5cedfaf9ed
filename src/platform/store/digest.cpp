/*
 * Feeds one SHA-256 with the matching rows of each table in turn, so the order of the tables
 * counts too.
 */
#include "platform/store/digest.h"

#include "platform/store/store.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mz {

QByteArray rowsDigest(Store &store, const QStringList &tables, const QString &field, const QVariant &value)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &table : tables) {
        // Names the program passes itself; only the value is the caller's.
        QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY ROW_ID").arg(table, field), {value});
        const int columns = q.record().count();
        // The \x1f closing each value keeps "ab", "c" apart from "a", "bc"; without it both would
        // hash as "abc".
        while (q.next())
            for (int c = 0; c < columns; ++c)
                h.addData(q.value(c).toString().toUtf8() + '\x1f');
        h.addData(table.toUtf8() + '\x1e');
    }
    return h.result();
}

} // namespace mz
