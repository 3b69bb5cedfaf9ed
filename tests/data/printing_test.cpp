// The number texts of the printed listings.

#include "data/listing/printing.h"

#include <gtest/gtest.h>

namespace {

// An amount's text is the Decimal's display form with a blank for zero, whatever way
// it is worked out: rounding half away from zero on both sides, grouping at every
// third digit, amounts beyond 64 bits of cents.
TEST(AmountText, IsTheDisplayFormWithZeroBlank)
{
    const char *const amounts[] = {"0", "0.004", "-0.004", "0.005", "-0.005", "0.01", "-0.01", "0.1", "1", "-1",
                                   "12.3", "999.995", "-999.995", "1000", "-1000", "1234.56", "99999.99", "100000",
                                   "1234567.891", "-1234567.894", "92233720368547758.07", "-92233720368547758.08",
                                   "999999999999999999.99", "12345678901234567890.12", "-12345678901234567890.12"};
    for (const char *a : amounts) {
        const mz::Decimal d = mz::Decimal::parse(QString::fromLatin1(a));
        EXPECT_EQ(data::listing::amountText(d), d.toDisplay(2, true)) << a;
    }
    EXPECT_EQ(data::listing::amountText(mz::Decimal::parse("-1234567.891")), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(data::listing::amountText(mz::Decimal::parse("0.004")), QString());
}

} // namespace
