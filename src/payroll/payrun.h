#pragma once
// The pay-run header PLACA: the defaults of a new header, the month's hours from its
// days, and the sum of the employee contribution rates.

#include "data/tables_payroll.h"
#include "platform/core/decimal.h"
#include "platform/store/context.h"

#include <QString>

namespace payroll {

// Kinds of run (PLA:TIP).
enum RunKind : quint8 { RegularRun = 1, HolidayAllowanceRun = 2, HolidayAllowanceSecondPart = 3, ManagementRun = 5 };

// A further run of the year that pays a holiday allowance, its first part or its second:
// its rows pay the allowance alone (payroll::paidByAllowanceRun).
inline bool isAllowanceRun(quint8 kind) { return kind == HolidayAllowanceRun || kind == HolidayAllowanceSecondPart; }
// A run whose rows the preparation sets up and the calculation works out: a regular
// month and the further runs that pay a holiday allowance. Other kinds leave the rows as
// the run before them left them.
inline bool preparesRows(quint8 kind) { return kind == RegularRun || isAllowanceRun(kind); }

// "Fiksno stevilo ur" (GLO:FIKSNOSTEVILOUR) read as a number: its leading digits,
// 0 for blank or other text.
int settingAsNumber(const QString &text);

// The month's calendar as the header form works it out.
struct HeaderHours {
    int totalHours = 0;     // PLA:STEVILOUR
    int holidayHours = 0;   // PLA:UREPRAZNIKI
    int workingDays = 0;    // PLA:DNIDELO
    int workingHours = 0;   // PLA:UREDELO
    // Whether each value fits its one-byte field (0 to 255).
    bool fits() const;
};

// Hours from days: total hours = days x hours per day unless they are entered by
// hand (fixedTotal), working days = days - holidays, holiday hours = holidays x hours
// per day, working hours = total - holiday hours.
HeaderHours hoursFromDays(int days, int holidays, int enteredTotal, int hoursPerDay, bool fixedTotal);

// The program settings a pay-run header follows, taken by the window or job that fills
// the header when it starts.
struct HeaderSettings {
    int hoursPerDay = 0;            // "Ur na dan"
    bool fixedTotalHours = false;   // "Fiksno stevilo ur": the month's hours are entered by hand
    mz::Fixed<5, 2> generalRelief;  // the general relief a new header starts with
    // The settings of the moment.
    static HeaderSettings current();
};

// Applies the rule with the settings' hours per day and fixed hours to the header's
// fields. A value outside 0 to 255 is stored as the nearest bound and the answer is false.
bool applyHoursFromDays(PLACA &pla, const HeaderSettings &settings);

// The sum of the rates of the contributions withheld from the pay (side 2), those
// charged only on the difference to the minimum wage or on unpaid absence left out.
mz::Fixed<7, 3> employeeContributionPercent(mz::Store &store);

// The month's days as a new header of the buffer's year and month proposes them: the
// weekdays, the work-free public holidays among them, and the hours from those days
// with the settings' hours per day. A run numbered past 12 gets 22 days.
void proposeMonthDays(PLACA &pla, const HeaderSettings &settings);

// The defaults of a header the header form adds: everything but year and month, which
// the buffer holds already (the month's days and its tax year's general relief follow
// from them).
void primeNewHeader(mz::Store &store, PLACA &pla, const HeaderSettings &settings);

// The part of a holiday allowance free of contributions a header is proposed
// ("Znesek regresa brez prispevkov"): the law's figure for the pay month the header
// names ("Leto plače", "Mesec plače") or, naming none, for its own month (data::
// holidayAllowanceLimit); 0 where the program does not carry it. The note says where
// the figure comes from, or that it is to be entered and which month's average it takes.
// The tip of "Procent dohodnine" in a holiday allowance's header: the figure is kept
// with the header only; the calculation works each worker's average rate out itself.
QString averageTaxPercentTip();
// The tip of "Procent regresa": the figure is kept with the header only; the part free of
// contributions the calculation takes is "Znesek regresa brez prispevkov".
QString allowancePercentTip();

struct ProposedAllowanceLimit {
    mz::Decimal amount;
    QString note;
};
ProposedAllowanceLimit proposedAllowanceLimit(const PLACA &pla);

// Reads the header of year and month into the Context's PLA buffer; false (buffer
// cleared, year and month set) when there is none.
bool fetchHeader(mz::Context &ctx, int year, int month);

} // namespace payroll
