#pragma once
// The income-tax law of each year the program carries, in one place for every part
// that needs it: the monthly brackets each yearly upgrade writes into the scale, and
// the monthly general relief of each tax year from that year's regulation.
//
// A pay run is taxed by the law of the year it is paid in. A month's pay is paid in
// the month after, so a December run is paid, and taxed, in the next year: the law of
// 2012 holds for the runs from December 2011 to November 2012. A run numbered past 12
// (a management return, a further payment) is paid in its own year, but for one whose
// header names the pay month it is paid with ("Leto plače", "Mesec plače": a holiday
// allowance): it is taxed wholly as that month's pay, scale and reliefs of one year.

#include "data/tables_frame.h"
#include "data/tables_payroll.h"
#include "platform/core/decimal.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace data {

// The year whose law taxes the run of this year and month.
int taxYearOf(int year, int month);
// The year whose law taxes a run: taxYearOf its year and month or, for a run numbered
// past 12 that names a pay month of the calendar (`payYear`, `payMonth`), of that pay
// month (an allowance paid with December 2012's pay: 2013).
int taxYearOfRun(int year, int month, int payYear, int payMonth);
int taxYearOfRun(const PLACA &header);

// One bracket of the income-tax scale: from, to, rate in percent.
struct IncomeTaxBracket {
    mz::Decimal from, to, rate;
};

// The years of the yearly upgrades, oldest first (2006, whose brackets are in tolars,
// and 2007 both write the law of 2007).
const QList<int> &upgradeYears();
// The three brackets the upgrade of `year` writes; throws std::out_of_range for a year
// without an upgrade.
const std::array<IncomeTaxBracket, 3> &upgradeBrackets(int year);
// The upgrade whose brackets hold this stored bracket (same class, bounds and rate), or
// 0 for a bracket typed by hand or of another year.
int upgradeOfBracket(const DAVCNALESTVICA &row);
// The upgrade that writes the scale of tax year `taxYear` in euros, or 0 when the
// program has none (the year before the first or after the latest, or 2009).
int upgradeOfTaxYear(int taxYear);

// The tax years whose general relief the program carries.
int firstReliefYear();
int lastReliefYear();
// The monthly general relief of `taxYear` in euros, or nothing for a year not carried.
std::optional<mz::Decimal> monthlyGeneralRelief(int taxYear);

// The general relief the law gives the header of this year and month, in the run's
// own currency (tolars for the runs of 2006); nothing when its tax year is not carried.
std::optional<mz::Decimal> generalReliefOfRun(int year, int month);
// What a new header of this year and month starts with: the relief of its tax year or,
// for a year the program does not carry, of the nearest year it does.
mz::Decimal primedGeneralRelief(int year, int month);

// The part of a holiday allowance free of contributions ("Znesek regresa brez
// prispevkov"): 70 % of the average monthly gross wage of employees in Slovenia of the
// month before last, counted from the pay month the allowance is paid with (the
// allowance paid with June's pay: April's average). The program carries the averages
// the statistics office published for the months below; for any other the figure is
// the clerk's to enter.
struct HolidayAllowanceLimit {
    int wageYear = 0, wageMonth = 0;   // the month whose average wage it takes
    std::optional<mz::Decimal> average; // that average, when carried
    std::optional<mz::Decimal> limit;   // 70 % of it, to the cent
};
HolidayAllowanceLimit holidayAllowanceLimit(int payYear, int payMonth);
// The average monthly gross wage of a month, or nothing for a month not carried.
std::optional<mz::Decimal> averageGrossWage(int year, int month);

} // namespace data
