#pragma once
// A small data area for the upgrade tests: every table, the company row at a given data
// version (or none), and helpers to add rows and to take a table's whole content.

#include "data/tables.h"
#include "platform/store/store.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace upgrades_test {

class UpgradeStore {
public:
    UpgradeStore()
    {
        store = std::make_unique<mz::Store>(dir.filePath("t.db"));
        store->ensureSchema(data::allTables());
    }
    void addCompany(qint32 version)
    {
        PODJETJE c;
        c.clear();
        c.SIFRA = 1;
        c.NAZIV = "Podjetje d.o.o.";
        c.PLACAVERZIJAPODATKOV = version;
        store->add(c);
    }
    qint32 version()
    {
        PODJETJE c;
        c.clear();
        c.SIFRA = 1;
        store->fetch(PODJETJE::KEY_SIFRA, c);
        return c.PLACAVERZIJAPODATKOV;
    }
    // Every row of a table, in file order, each as one line of its stored values (after
    // the row id).
    QStringList dump(const QString &table)
    {
        QStringList rows;
        QSqlQuery q = store->exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList values;
            for (int i = 1; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    // A SQLite trigger that makes a write fail the way a full disk or a broken row would.
    void failOn(const QString &event, const QString &table, const QString &when = QStringLiteral("1"))
    {
        store->exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 WHEN %3 "
                                   "BEGIN SELECT RAISE(ABORT, 'zapis ni uspel'); END")
                        .arg(event, table, when));
    }
    void dropFailure(const QString &event, const QString &table)
    {
        store->exec(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(event, table));
    }

    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
};

inline mz::Decimal dec(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

} // namespace upgrades_test
