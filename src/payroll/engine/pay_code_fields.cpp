/*
 * Turns a pay code's number into a pointer to the member of OBRACUN that holds its amount or its
 * hours, so that callers can reach a row's field by a number known only at run time. Two constant
 * tables, each built on its first use, stand behind the two look-ups. A number without a field
 * gives a null pointer, which must be tested before it is applied to a row.
 */
#include "payroll/engine/pay_code_fields.h"

#include <map>

namespace payroll {

namespace {
// The code is pasted behind a 1 because a leading zero would make it octal: 010 becomes 1010 -
// 1000 = 10, not 8, and 008 would not compile.
#define MZ_AMOUNT(c) {1##c - 1000, &OBRACUN::K##c},
#define MZ_HOURS(c) {1##c - 1000, &OBRACUN::K##c##_URE},
const std::map<int, RowAmount OBRACUN::*> &amounts()
{
    static const std::map<int, RowAmount OBRACUN::*> m{
        MZ_AMOUNT(000) MZ_AMOUNT(001) MZ_AMOUNT(002) MZ_AMOUNT(003) MZ_AMOUNT(004) MZ_AMOUNT(006)
        MZ_AMOUNT(007) MZ_AMOUNT(008) MZ_AMOUNT(009) MZ_AMOUNT(010) MZ_AMOUNT(011) MZ_AMOUNT(012)
        MZ_AMOUNT(020) MZ_AMOUNT(021) MZ_AMOUNT(025) MZ_AMOUNT(026) MZ_AMOUNT(028) MZ_AMOUNT(030)
        MZ_AMOUNT(031) MZ_AMOUNT(033) MZ_AMOUNT(035) MZ_AMOUNT(040) MZ_AMOUNT(041) MZ_AMOUNT(042)
        MZ_AMOUNT(043) MZ_AMOUNT(044) MZ_AMOUNT(045) MZ_AMOUNT(046) MZ_AMOUNT(047) MZ_AMOUNT(051)
        MZ_AMOUNT(052) MZ_AMOUNT(053) MZ_AMOUNT(054) MZ_AMOUNT(055) MZ_AMOUNT(060) MZ_AMOUNT(061)
        MZ_AMOUNT(062) MZ_AMOUNT(063) MZ_AMOUNT(064) MZ_AMOUNT(065) MZ_AMOUNT(066) MZ_AMOUNT(067)
        MZ_AMOUNT(069) MZ_AMOUNT(070) MZ_AMOUNT(071) MZ_AMOUNT(072) MZ_AMOUNT(073) MZ_AMOUNT(074)
        MZ_AMOUNT(075) MZ_AMOUNT(076) MZ_AMOUNT(080) MZ_AMOUNT(081) MZ_AMOUNT(082) MZ_AMOUNT(083)
        MZ_AMOUNT(084) MZ_AMOUNT(085) MZ_AMOUNT(086) MZ_AMOUNT(091) MZ_AMOUNT(190) MZ_AMOUNT(191)
        MZ_AMOUNT(192) MZ_AMOUNT(195) MZ_AMOUNT(196) MZ_AMOUNT(197) MZ_AMOUNT(198) MZ_AMOUNT(199)
        MZ_AMOUNT(200) MZ_AMOUNT(301) MZ_AMOUNT(401) MZ_AMOUNT(402)};
    return m;
}
// Fewer codes than in amounts(): 021 and 026, for instance, have an amount but no hours.
const std::map<int, RowHours OBRACUN::*> &hours()
{
    static const std::map<int, RowHours OBRACUN::*> m{
        MZ_HOURS(001) MZ_HOURS(002) MZ_HOURS(003) MZ_HOURS(004) MZ_HOURS(006) MZ_HOURS(007)
        MZ_HOURS(008) MZ_HOURS(009) MZ_HOURS(010) MZ_HOURS(011) MZ_HOURS(012) MZ_HOURS(020)
        MZ_HOURS(040) MZ_HOURS(041) MZ_HOURS(042) MZ_HOURS(043) MZ_HOURS(060) MZ_HOURS(061)
        MZ_HOURS(062) MZ_HOURS(063) MZ_HOURS(064) MZ_HOURS(065) MZ_HOURS(066)};
    return m;
}
#undef MZ_AMOUNT
#undef MZ_HOURS
} // namespace

RowAmount OBRACUN::*amountField(int code)
{
    auto it = amounts().find(code);
    return it == amounts().end() ? nullptr : it->second;
}

RowHours OBRACUN::*hoursField(int code)
{
    auto it = hours().find(code);
    return it == hours().end() ? nullptr : it->second;
}

} // namespace payroll
