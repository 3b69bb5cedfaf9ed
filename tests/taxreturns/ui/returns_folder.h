#pragma once
// The test company as the process database of a window test, with an administrator
// and a clerk signed in by turns (`current`), for the returns' windows.

#include "data/globals/glo.h"
#include "fixtures/company_fixture.h"
#include "fixtures/signed_in_users.h"
#include "platform/store/database.h"
#include "platform/ui/settings.h"

#include <QTemporaryDir>

#include <memory>

namespace returnstest {

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;
    std::unique_ptr<fixtures::SignedInUsers> users;

    Folder()
    {
        mz::setSettingsPath(dir.filePath("Mezdovar.INI"));
        GLO::SIFRAPODJETJE = fixtures::kCompany;
        db = std::make_unique<mz::Database>(dir.filePath("data.db"), data::allTables());
        mz::Database::setInstance(db.get());
        fixtures::buildCompany(store());
        users = std::make_unique<fixtures::SignedInUsers>(dir.filePath("uporabniki.db"));
    }
    ~Folder()
    {
        users.reset();
        mz::Database::setInstance(nullptr);
    }
    mz::Store &store() { return db->store(); }
};

} // namespace returnstest
