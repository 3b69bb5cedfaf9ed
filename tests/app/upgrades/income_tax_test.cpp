// The monthly income-tax advance on the scales the yearly upgrades install, against
// the published monthly tables: the rounded tax of the full lower brackets plus the
// rate times the excess over the previous bracket's top.

#include "app/upgrades/yearly.h"
#include "payroll/lookups.h"
#include "upgrade_store.h"

#include <gtest/gtest.h>

using namespace app::upgrades;
using upgrades_test::dec;

namespace {

class InstalledScales : public ::testing::Test, public upgrades_test::UpgradeStore {
protected:
    void SetUp() override
    {
        addCompany(3);
        for (int year : {2007, 2012})
            runYearlyUpgrade(*store, yearlyUpgrade(year), 1, {}, dir.filePath("Mezdovar.INI"));
    }
    mz::Decimal tax(int year, const char *base, quint8 flat = 0)
    {
        mz::Context ctx(*store);
        return payroll::S_DAVCNALESTVICA_DAVEK(ctx, year, 6, dec(base), flat);
    }
};

TEST_F(InstalledScales, TaxEqualsThePublishedMonthlyTable)
{
    // 2012: up to 653.38 16 %; then 104.54 + 27 % over 653.38; then 280.95 + 41 % over
    // 1306.75. The upgrade stores the brackets from 653.39 and 1306.76.
    // 2007: up to 566.67 16 %; then 90.67 + 27 % over 566.67; then 243.67 + 41 % over
    // 1133.33. The upgrade stores the brackets from 566.68 and 1133.33.
    const struct { int year; const char *base, *tax; } cases[] = {
        {2012, "0.01", "0.00"},       {2012, "300.00", "48.00"},    {2012, "653.37", "104.54"},
        {2012, "653.38", "104.54"},   {2012, "653.39", "104.54"},   {2012, "653.40", "104.55"},
        {2012, "800.00", "144.13"},   {2012, "1000.00", "198.13"},  {2012, "1200.00", "252.13"},
        {2012, "1306.74", "280.95"},  {2012, "1306.75", "280.95"},  {2012, "1306.76", "280.95"},
        {2012, "1306.77", "280.96"},  {2012, "1500.00", "360.18"},  {2012, "2500.00", "770.18"},
        {2007, "0.01", "0.00"},       {2007, "400.00", "64.00"},    {2007, "566.66", "90.67"},
        {2007, "566.67", "90.67"},    {2007, "566.68", "90.67"},    {2007, "566.69", "90.68"},
        {2007, "800.00", "153.67"},   {2007, "1000.00", "207.67"},  {2007, "1133.32", "243.67"},
        {2007, "1133.33", "243.67"},  {2007, "1133.34", "243.67"},  {2007, "1500.00", "394.00"},
        {2007, "2000.00", "599.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tax(c.year, c.base), dec(c.tax)) << c.year << " base " << c.base;
}

TEST_F(InstalledScales, TheFlatRateIsAQuarterOfTheBaseOnEitherScale)
{
    EXPECT_EQ(tax(2012, "1000.00", 1), dec("250.00"));
    EXPECT_EQ(tax(2007, "653.39", 1), dec("163.35"));   // 163.3475
}

} // namespace
