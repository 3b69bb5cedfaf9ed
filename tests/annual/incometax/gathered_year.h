#pragma once
// The income-tax windows' company: the test company as the process database with the
// fixture tax year's pay slips (fixtures::addIncomeTaxYear), 2012 the working year,
// and, when asked, that year gathered into the income-tax tables as a clerk's
// gathering of the whole year would leave it.

#include "annual/incometax/gathering.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"

namespace fixtures {

inline CompanyDatabase &incomeTaxYearDatabase(bool gathered)
{
    CompanyDatabase &db = CompanyDatabase::freshWithoutRuns({&DOHODNINA::table(), &DOHODNINAPOSTAVKA::table()});
    GLO::LETO = kIncomeTaxYear;
    addIncomeTaxYear(db.store());
    if (gathered) {
        annual::incometax::GatheringInput in;
        in.taxYear = kIncomeTaxYear;
        in.from = QDate(kIncomeTaxYear, 1, 1);
        in.to = QDate(kIncomeTaxYear, 12, 31);
        in.slips = true;
        in.digestAsked = annual::incometax::yearDigest(db.store(), kIncomeTaxYear);
        RecordedJob control;
        mz::runJob(db.store(),
                   [in](mz::Store &s, mz::JobControl &c) { return annual::incometax::gatherIncome(s, in, c); },
                   control);
    }
    return db;
}

} // namespace fixtures
