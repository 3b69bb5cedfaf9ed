// A typed value that does not fit its field is refused, never wrapped or cut.

#include "codelists/ranges.h"

#include <gtest/gtest.h>

using namespace codelists;
using mz::FieldDef;
using mz::FieldType;

namespace {

// Asks whether a typed text fits a field of a given type and, where given, narrower bounds, one
// test run per row. An empty message means that it fits; otherwise the message must quote what was
// typed. The last member says that the number is a rate, which changes how a point in it is read,
// and it is false where a row leaves it out.
struct Case {
    FieldDef field;
    const char *typed;
    std::optional<Bounds> bounds;
    bool fits;
    bool rate = false;
};

class FitTest : public ::testing::TestWithParam<Case> {};

TEST_P(FitTest, ValuesOutsideTheFieldAreRefused)
{
    const Case &c = GetParam();
    const QString msg = fitError(c.field, "Šifra", QString::fromUtf8(c.typed), c.bounds, c.rate);
    EXPECT_EQ(msg.isEmpty(), c.fits) << c.typed << " " << msg.toStdString();
    if (!c.fits) {
        // Trimmed because the message quotes the value without the blanks around it.
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.typed).trimmed())) << msg.toStdString();
    }
}

const FieldDef kByte{"B", FieldType::Byte};
const FieldDef kShort{"S", FieldType::Short};
const FieldDef kUShort{"U", FieldType::UShort};
const FieldDef kLong{"L", FieldType::Long};
// Five digits, two of them after the comma, leave three before it, so the largest value is 999,99.
const FieldDef kDec52{"D", FieldType::Decimal, 5, 2};
const FieldDef kText{"T", FieldType::String, 8};

// In an amount a point before three digits separates thousands: 1.500 is 1500 and exceeds 999,99,
// while as a rate it is 1,5 and fits. With one or two digits after it, the point is a decimal one,
// as in 12.5. The same reading makes 32.768 one more than a Short holds. Bounds include their
// ends. Blank text passes, and so do nine characters for a text field of eight, so the length of a
// text is not checked here.
INSTANTIATE_TEST_SUITE_P(
    Fields, FitTest,
    ::testing::Values(Case{kByte, "255", {}, true}, Case{kByte, "256", {}, false}, Case{kByte, "-1", {}, false},
                      Case{kByte, "", {}, true},
                      Case{kShort, "32767", {}, true}, Case{kShort, "32.768", {}, false},
                      Case{kShort, "-32768", {}, true},
                      Case{kUShort, "65535", {}, true}, Case{kUShort, "65536", {}, false},
                      Case{kLong, "2147483647", {}, true}, Case{kLong, "2147483648", {}, false},
                      Case{kLong, "99999999999999999999", {}, false},
                      Case{kLong, "abc", {}, true},                 // not a number: the form refuses it itself
                      // a list's own bounds narrow the type's
                      Case{kShort, "300", Bounds{1, 255}, false}, Case{kShort, "0", Bounds{1, 255}, false},
                      Case{kShort, "255", Bounds{1, 255}, true},
                      Case{kDec52, "999,99", {}, true}, Case{kDec52, "1.000,00", {}, false},
                      Case{kDec52, "-999,99", {}, true}, Case{kDec52, "999,995", {}, false},   // rounds up to 1000
                      // an amount as a clerk types it; a rate keeps its point
                      Case{kDec52, "1.500", {}, false}, Case{kDec52, "1.024", {}, false},
                      Case{kDec52, "999.99", {}, true}, Case{kDec52, "12.5", {}, true},
                      Case{kDec52, "1.500", {}, true, true}, Case{kDec52, "6.360", {}, true, true},
                      Case{kText, "123456789", {}, true}));

} // namespace
