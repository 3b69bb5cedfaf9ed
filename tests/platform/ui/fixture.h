#pragma once
// Small tables and a data folder for the window framework's tests.

#include "platform/store/database.h"
#include "platform/store/record.h"
#include "platform/ui/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Workers: a code, a name, an amount, a date, a municipality code (looked up), a kind,
// and a hiring date kept as a day number.
#define UI_WORKER_FIELDS(F) \
    F(SIFRA, LONG)          \
    F(PRIIMEK, STRING(10))  \
    F(PLACA, DECIMAL(11, 2)) \
    F(NETO, DECIMAL(11, 2)) \
    F(ROJSTVO, DATE)        \
    F(OBCINA, LONG)         \
    F(VRSTA, STRING(1))     \
    F(NASTOP, LONG)
#define UI_WORKER_KEYS(K) K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(UI_WORKER, UWK)

// A code list of municipalities.
#define UI_OBCINA_FIELDS(F) \
    F(SIFRA, LONG)          \
    F(NAZIV, STRING(30))
#define UI_OBCINA_KEYS(K) K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(UI_OBCINA, UOB)

// A data folder with its database (the process database) and its settings file.
// One per test program: a Database opened again on the same thread finds the first
// one's connection, so each test starts from fresh() instead, with empty tables.
struct DataFolder {
    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;

    static DataFolder &fresh()
    {
        static DataFolder folder;
        folder.store().removeWhere(UI_WORKER::table(), {});
        folder.store().removeWhere(UI_OBCINA::table(), {});
        QFile::remove(folder.dir.filePath("Mezdovar.INI"));
        mz::Database::setInstance(folder.db.get());
        mz::setSettingsPath(folder.dir.filePath("Mezdovar.INI"));
        return folder;
    }

private:
    DataFolder()
    {
        db = std::make_unique<mz::Database>(dir.filePath("data.db"),
                                            QList<const mz::TableDef *>{&UI_WORKER::table(), &UI_OBCINA::table()});
        mz::Database::setInstance(db.get());
        mz::setSettingsPath(dir.filePath("Mezdovar.INI"));
    }

public:
    mz::Store &store() { return db->store(); }

    void addWorker(int code, const QString &name)
    {
        UI_WORKER w;
        w.SIFRA = code;
        w.PRIIMEK = name;
        store().add(w);
    }
    void addMunicipality(int code, const QString &name)
    {
        UI_OBCINA o;
        o.SIFRA = code;
        o.NAZIV = name;
        store().add(o);
    }
    qint64 workers() { return store().count(UI_WORKER::table()); }
    QString workerName(int code)
    {
        UI_WORKER w;
        w.SIFRA = code;
        return store().fetch(UI_WORKER::KEY_SIFRA, w) ? QString(w.PRIIMEK).trimmed() : QStringLiteral("<none>");
    }
};
