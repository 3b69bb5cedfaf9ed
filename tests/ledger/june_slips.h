#pragma once
// The fixture company's June 2012 through its real pay-slip run, with the default
// posting lines of the regular pay and the holiday allowance: what a month's posting
// starts from.

#include "fixtures/company_folder.h"
#include "ledger/postinglines.h"
#include "payslips/run.h"

namespace ledger::testing {

constexpr data::Period kJune{2012, 6};

class JuneWithSlips : public fixtures::CompanyTest {
protected:
    JuneWithSlips()
    {
        fixtures::addCalculatedSheet(*store, 2012, 6);
        mz::Transaction tx(*store);
        payslips::RunInput in;
        in.period = kJune;
        in.paymentDate = fixtures::kNetPayDate;
        in.company = fixtures::kCompany;
        EXPECT_EQ(payslips::PayslipRun(*ctx, in).run(), payslips::PayslipRun::Done);
        tx.commit();
        addDefaultLines(*store, RegularPay);
        addDefaultLines(*store, HolidayAllowance);
    }
};

} // namespace ledger::testing
