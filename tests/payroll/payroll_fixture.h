#pragma once
// The test company in a fresh store with the payroll's own tables, and the settings
// the payroll reads set to the program's defaults (no settings file).

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "payroll/sheet.h"

namespace payrolltest {

inline mz::Decimal dec(const char *s) { return mz::Decimal::parse(QString::fromLatin1(s)); }

class Company : public fixtures::CompanyTest {
protected:
    void SetUp() override
    {
        GLO::LETO = 2011;
        GLO::MESEC = 12;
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
};

} // namespace payrolltest
