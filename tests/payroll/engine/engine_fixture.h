#pragma once
// A store with the fixture company, an empty settings file and the program settings at
// their defaults, for the calculation's tests.

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "payroll/engine/run_settings.h"

namespace payroll_test {

inline mz::Decimal d(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

class EngineTest : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        GLO::CAKANJEPROCENT = mz::Fixed<7, 2>(100);
        GLO::MINULODELOBOLNISKADO = 1;
        GLO::MINULODELOBOLNISKANAD = 1;
        GLO::MINULODELONADURE = 0;
        GLO::NEDODATNASPLOSNAOLAJSAVA = 1; // no additional relief unless a test sets the bands
        header.LETO = 2012;
        header.MESEC = 6;
        header.TIP = 1;
        header.STEVILOUR = 168;
        header.MINIMALNAPLACA = d("763.06");
        header.SPLOSNAOLAJSAVAZNESEK = d("270.07");
        header.PROCENTPRISPEVKOVIZBOD = d("22.100");
    }
    PLACA header;
};

} // namespace payroll_test
