#pragma once
// A store with the fixture company, an empty settings file and the program settings at
// their defaults, for the calculation's tests.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_fixture.h"
#include "payroll/engine/run_settings.h"
#include "platform/store/context.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace payroll_test {

inline mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GLO::IMEINI = dir.filePath("Mezdovar.INI");
        GLO::NETOIZRACUN = 0;
        GLO::CAKANJEPROCENT = mz::Fixed<7, 2>(100);
        GLO::MINULODELOBOLNISKADO = 1;
        GLO::MINULODELOBOLNISKANAD = 1;
        GLO::MINULODELONADURE = 0;
        GLO::URNADAN = 8;
        GLO::VNOSMALICA = 0;
        GLO::VNOSPREVOZ = 0;
        GLO::NEDODATNASPLOSNAOLAJSAVA = 1; // no additional relief unless a test sets the bands
        store = std::make_unique<mz::Store>(dir.filePath("data.db"));
        store->ensureSchema(data::allTables());
        fixtures::buildCompany(*store);
        ctx = std::make_unique<mz::Context>(*store);
        header.LETO = 2012;
        header.MESEC = 6;
        header.TIP = 1;
        header.STEVILOUR = 168;
        header.MINIMALNAPLACA = d("763.06");
        header.SPLOSNAOLAJSAVAZNESEK = d("270.07");
        header.PROCENTPRISPEVKOVIZBOD = d("22.100");
    }
    void TearDown() override { GLO::IMEINI = QString(); }

    QTemporaryDir dir;
    std::unique_ptr<mz::Store> store;
    std::unique_ptr<mz::Context> ctx;
    PLACA header;
};

} // namespace payroll_test
