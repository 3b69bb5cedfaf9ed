// The holiday allowance of the generated month (700.00 after June, 500.00 of it free of
// contributions) and its second part (300.00), taxed as the income-tax act taxes income
// from employment paid apart from the month's pay: the allowance less the employee
// contributions on it, at the average rate of one month's income (June's taxable income
// with a twelfth of the allowance's taxable part added).

#include "engine_fixture.h"
#include "fixtures/generated_month.h"
#include "payroll/engine/calculation_run.h"
#include "payroll/payrun.h"
#include "payroll/preparation.h"

using namespace payroll;
using payroll_test::d;
using mz::Decimal;

namespace {

class HolidayMonth : public fixtures::GeneratedMonthTest {
protected:
    LISTA slip(const data::Period &period, qint32 worker)
    {
        LISTA l;
        l.LETO = period.year;
        l.MESEC = period.storedMonth();
        l.ID = worker;
        EXPECT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, l)) << worker;
        return l;
    }
    // The allowance of 1,000.00 paid at once: a run of kind 2 as the first part's
    // (numbered 2012/15), prepared and calculated; the sheet keeps its rows.
    void calculateOnePayment()
    {
        PLACA header;
        header.LETO = fixtures::kGeneratedHoliday.year;
        header.MESEC = fixtures::kGeneratedHoliday.storedMonth();
        ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, header));
        header.MESEC = 15;
        header.ZNESEKREGRESA = d("1000.00");
        store->add(header);
        ASSERT_EQ(prepareMonth(*ctx, 2012, 15).outcome, PreparationResult::Done);
        ASSERT_TRUE(CalculationRun(*ctx, 2012, 15).run());
    }
    OBRACUN sheetRow(qint32 worker)
    {
        OBRACUN row;
        row.ID = worker;
        EXPECT_TRUE(store->fetch(OBRACUN::KEY_ID, row)) << worker;
        return row;
    }
};

TEST_F(HolidayMonth, EachWorkerPaysInTwoPartsWhatOnePaymentWouldBeTaxed)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    // Contributions: 22.10 % of 200.00 on the first part (44.20), of 300.00 on the second
    // (66.30), of 500.00 on one payment (110.50); taxable 655.80, 233.70 and 889.50.
    // June's taxable income is its gross with benefits less contributions and reliefs.
    const struct Case {
        const char *who;
        qint32 worker;
        const char *firstRate, *firstTax;     // 700.00: Q = June + 655.80 / 12
        const char *secondRate, *secondTax;   // 300.00: Q = June + 889.50 / 12, the whole's tax less the first's
        const char *oneTax;                   // 1,000.00 at once: the second part's rate on 889.50
    } cases[] = {
        // flat-rate, June 412.03 without reliefs: 25 % in both kinds, 25 % of each part
        {"flat rate", 1003, "25.00", "163.95", "25.00", "58.43", "222.38"},
        // a company car of 25.78 in June, 810.53 with it: Q 865.18 (scale's tax 161.7260),
        // 655.80 x 161.7260 / 865.18 = 122.59; 884.66 (166.9856), 889.50 x 166.9856 / 884.66 =
        // 167.90, less 122.59
        {"company car", 1006, "18.69", "122.59", "18.88", "45.31", "167.90"},
        // the additional relief of 262.07 taken in June, 96.55: the first bracket's 16 %
        {"additional relief", 1005, "16.00", "104.93", "16.00", "37.39", "142.32"},
        // reliefs above June's pay (-68.07): the first part's Q is nil, the whole's 6.06 (with
        // 74.13, a twelfth of 889.50 in cents) lies in the 16 % band: 16 % of 889.50
        {"reliefs above the pay", 1024, "0.00", "0.00", "16.00", "142.32", "142.32"},
    };
    ASSERT_NO_FATAL_FAILURE(calculateOnePayment());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        const LISTA first = slip(fixtures::kGeneratedHoliday, c.worker);
        const LISTA second = slip(fixtures::kGeneratedSecondPart, c.worker);
        EXPECT_EQ(Decimal(first.OSNOVADOHODNINA), d("655.80"));
        EXPECT_EQ(Decimal(first.REGRESPROCENTDAVKA), d(c.firstRate));
        EXPECT_EQ(Decimal(first.DOHODNINA), d(c.firstTax));
        EXPECT_EQ(Decimal(second.OSNOVADOHODNINA), d("233.70"));
        EXPECT_EQ(Decimal(second.REGRESPROCENTDAVKA), d(c.secondRate));
        EXPECT_EQ(Decimal(second.DOHODNINA), d(c.secondTax));
        // One payment takes its rate by the same rule as the second part.
        const OBRACUN one = sheetRow(c.worker);
        EXPECT_EQ(Decimal(one.K195), d("889.50"));
        EXPECT_EQ(Decimal(one.REGRESPROCENTDAVKA), d(c.secondRate));
        EXPECT_EQ(Decimal(one.DOHODNINA), d(c.oneTax));
        EXPECT_EQ(Decimal(first.DOHODNINA) + second.DOHODNINA, Decimal(one.DOHODNINA));
    }
}

TEST_F(HolidayMonth, NoSecondPartIsTaxedBelowNothingAndAFlatRatePartAtItsRate)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    LISTA l;
    int parts = 0;
    for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, fixtures::kGeneratedSecondPart.rows()); c.next(l);) {
        ++parts;
        DELAVCI w;
        w.ID = l.ID;
        ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
        EXPECT_GE(Decimal(l.DOHODNINA), Decimal()) << l.ID;
        if (w.DOHODNINAPAVSAL != 0) {
            EXPECT_EQ(Decimal(l.REGRESPROCENTDAVKA), d("25.00")) << l.ID;
            EXPECT_EQ(Decimal(l.DOHODNINA), d("58.43")) << l.ID;   // 25 % of 233.70
        }
    }
    EXPECT_EQ(parts, fixtures::kGeneratedMonthWorkers + fixtures::kActiveWorkers);
}

} // namespace
