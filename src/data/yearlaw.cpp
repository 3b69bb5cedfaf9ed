#include "data/yearlaw.h"

#include "data/currency.h"

#include <algorithm>
#include <stdexcept>

namespace data {

namespace {

mz::Decimal d(const char *text) { return mz::Decimal::parse(QString::fromLatin1(text)); }

// The monthly brackets of each yearly upgrade; bracket 1 from 0, rates 16, 27 and 41
// percent. (Bracket 3 of 2007 begins where bracket 2 ends, as the law's table.)
struct UpgradeScaleRow {
    int year;
    const char *to1, *from2, *to2, *from3, *to3;
};
// clang-format off
const UpgradeScaleRow kUpgradeScales[] = {
    // year  bracket 1 to  bracket 2 from  bracket 2 to  bracket 3 from  bracket 3 to
    {2006,   "135795.83",  "135795.84",    "271592.00",  "271592.01",    "9999999.99"},   // tolars
    {2007,   "566.67",     "566.68",       "1133.33",    "1133.33",      "9999999.99"},
    {2008,   "598.97",     "598.98",       "1197.93",    "1197.94",      "9999999.99"},
    {2010,   "627.42",     "627.43",       "1254.83",    "1254.84",      "9999999.99"},
    {2011,   "636.20",     "636.21",       "1272.40",    "1272.41",      "9999999.99"},
    {2012,   "653.38",     "653.39",       "1306.75",    "1306.76",      "9999999.99"},
};
// clang-format on
const char *const kRates[3] = {"16", "27", "41"};

// The monthly general relief: the year's amount of the regulation on the reliefs and
// the scale of that year, divided by 12 and rounded to the cent. Each year's amount is
// the year before's times the year's price coefficient.
struct ReliefRow {
    int year;
    const char *yearly;
};
// clang-format off
const ReliefRow kGeneralRelief[] = {
    {2007, "2800.00"},
    {2008, "2959.60"},
    {2009, "3051.35"},
    {2010, "3100.17"},
    {2011, "3143.57"},
    {2012, "3228.45"},
};
// clang-format on

struct Scales {
    QList<int> years;
    QList<std::array<IncomeTaxBracket, 3>> brackets;
};

const Scales &scales()
{
    static const Scales all = [] {
        Scales s;
        for (const UpgradeScaleRow &r : kUpgradeScales) {
            s.years << r.year;
            s.brackets << std::array<IncomeTaxBracket, 3>{IncomeTaxBracket{d("0"), d(r.to1), d(kRates[0])},
                                                          IncomeTaxBracket{d(r.from2), d(r.to2), d(kRates[1])},
                                                          IncomeTaxBracket{d(r.from3), d(r.to3), d(kRates[2])}};
        }
        return s;
    }();
    return all;
}

} // namespace

int taxYearOf(int year, int month) { return month == 12 ? year + 1 : year; }

int taxYearOfRun(int year, int month, int payYear, int payMonth)
{
    if (month > 12 && payYear > 0 && payMonth >= 1 && payMonth <= 12)
        return taxYearOf(payYear, payMonth);
    return taxYearOf(year, month);
}

int taxYearOfRun(const PLACA &header)
{
    return taxYearOfRun(header.LETO, header.MESEC, header.LETOPLACE, header.MESECPLACE);
}

const QList<int> &upgradeYears() { return scales().years; }

const std::array<IncomeTaxBracket, 3> &upgradeBrackets(int year)
{
    const qsizetype i = scales().years.indexOf(year);
    if (i < 0)
        throw std::out_of_range("no yearly upgrade of that year");
    return scales().brackets[i];
}

int upgradeOfBracket(const DAVCNALESTVICA &row)
{
    const int b = row.ID - 1;
    if (b < 0 || b >= 3)
        return 0;
    for (qsizetype i = 0; i < scales().years.size(); ++i) {
        const IncomeTaxBracket &u = scales().brackets[i][b];
        if (mz::Decimal(row.ZACETNAOSNOVA) == u.from && mz::Decimal(row.KONCNAOSNOVA) == u.to &&
            mz::Decimal(row.STOPNJA) == u.rate)
            return scales().years[i];
    }
    return 0;
}

int upgradeOfTaxYear(int taxYear)
{
    // The upgrade of 2006 writes the law of 2007 in tolars; that of 2007 in euros.
    return taxYear > 2006 && scales().years.contains(taxYear) ? taxYear : 0;
}

int firstReliefYear() { return kGeneralRelief[0].year; }
int lastReliefYear() { return std::end(kGeneralRelief)[-1].year; }

std::optional<mz::Decimal> monthlyGeneralRelief(int taxYear)
{
    for (const ReliefRow &r : kGeneralRelief)
        if (r.year == taxYear)
            return (d(r.yearly) / mz::Decimal(12)).roundPlaces(2);
    return std::nullopt;
}

namespace {
// An amount in euros as the run of `year` keeps it.
mz::Decimal inRunCurrency(int year, const mz::Decimal &euros)
{
    return runStoredInTolars(year) ? (euros * tolarsPerEuro()).roundPlaces(2) : euros;
}
} // namespace

std::optional<mz::Decimal> generalReliefOfRun(int year, int month)
{
    const std::optional<mz::Decimal> relief = monthlyGeneralRelief(taxYearOf(year, month));
    if (!relief)
        return std::nullopt;
    return inRunCurrency(year, *relief);
}

mz::Decimal primedGeneralRelief(int year, int month)
{
    const int taxYear = std::clamp(taxYearOf(year, month), firstReliefYear(), lastReliefYear());
    return inRunCurrency(year, *monthlyGeneralRelief(taxYear));
}

namespace {
// The average monthly gross wage of employees in Slovenia, as the statistics office
// published it (first release) for each month carried.
struct AverageWageRow {
    int year, month;
    const char *gross;
};
// clang-format off
const AverageWageRow kAverageGrossWage[] = {
    {2012, 2,  "1523.11"},
    {2012, 3,  "1535.11"},
    {2012, 4,  "1519.12"},
    {2012, 10, "1515.95"},
};
// clang-format on
} // namespace

std::optional<mz::Decimal> averageGrossWage(int year, int month)
{
    for (const AverageWageRow &r : kAverageGrossWage)
        if (r.year == year && r.month == month)
            return d(r.gross);
    return std::nullopt;
}

HolidayAllowanceLimit holidayAllowanceLimit(int payYear, int payMonth)
{
    HolidayAllowanceLimit out;
    if (payMonth < 1 || payMonth > 12 || payYear < 1)
        return out;
    const int months = payYear * 12 + (payMonth - 1) - 2;
    out.wageYear = months / 12;
    out.wageMonth = months % 12 + 1;
    out.average = averageGrossWage(out.wageYear, out.wageMonth);
    if (out.average)
        out.limit = (*out.average * d("0.70")).roundPlaces(2);
    return out;
}

} // namespace data
