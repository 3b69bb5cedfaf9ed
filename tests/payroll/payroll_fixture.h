#pragma once
// The test company in a fresh store with the payroll's own tables, and the settings
// the payroll reads set to the program's defaults (no settings file).

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payroll/sheet.h"
#include "platform/store/context.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace payrolltest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

class Company : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        ctx = std::make_unique<mz::Context>(*store);
        GLO::IMEINI = dir.filePath("Mezdovar.INI");   // not there: every reader's default
        GLO::URNADAN = 8;
        GLO::FIKSNOSTEVILOUR = QStringLiteral("0");
        GLO::NETOIZRACUN = 0;
        GLO::LETO = 2011;
        GLO::MESEC = 12;
    }
    void TearDown() override { GLO::IMEINI = QString(); }

    DELAVCI worker(qint32 id)
    {
        DELAVCI w;
        w.ID = id;
        EXPECT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w)) << id;
        return w;
    }
    // The sheet's row of a worker; ID 0 when there is none.
    OBRACUN row(qint32 id)
    {
        OBRACUN r;
        r.ID = id;
        if (!store->fetch(OBRACUN::KEY_ID, r))
            r.ID = 0;
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<mz::Context> ctx;
};

} // namespace payrolltest
