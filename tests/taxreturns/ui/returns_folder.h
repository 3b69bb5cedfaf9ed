#pragma once
// The test company as the process database of a window test, with an administrator
// and a clerk signed in by turns (`current`), for the returns' windows.

#include "data/globals/glo.h"
#include "fixtures/company_fixture.h"
#include "payroll/runs/access.h"
#include "platform/signin/users.h"
#include "platform/store/database.h"
#include "platform/ui/settings.h"

#include <QTemporaryDir>

#include <memory>

namespace returnstest {

inline const QString kArea = QStringLiteral("Mezdovar | Main");

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;
    std::unique_ptr<mz::signin::UserStore> users;
    qint32 admin = 0;
    qint32 clerk = 0;
    qint32 current = 0;

    Folder()
    {
        mz::setSettingsPath(dir.filePath("Mezdovar.INI"));
        GLO::SIFRAPODJETJE = fixtures::kCompany;
        db = std::make_unique<mz::Database>(dir.filePath("data.db"), data::allTables());
        mz::Database::setInstance(db.get());
        fixtures::buildCompany(store());
        users = std::make_unique<mz::signin::UserStore>(dir.filePath("uporabniki.db"));
        users->addUser(kArea, "skrbnik", "Skrbnik", "geslo1", mz::signin::Level::Administrator);
        users->addUser(kArea, "referent", "Referent", "geslo2", mz::signin::Level::User);
        admin = users->login(kArea, "skrbnik", "geslo1");
        clerk = users->login(kArea, "referent", "geslo2");
        mz::signin::UserStore::setInstance(users.get());
        payroll::runs::setSignedInHandleSource([this] { return current; });
        current = admin;
    }
    ~Folder()
    {
        payroll::runs::setSignedInHandleSource({});
        mz::signin::UserStore::setInstance(nullptr);
        mz::Database::setInstance(nullptr);
    }
    mz::Store &store() { return db->store(); }
};

} // namespace returnstest
