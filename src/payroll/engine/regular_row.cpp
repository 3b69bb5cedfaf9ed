#include "payroll/engine/regular_row.h"

#include "payroll/contributions.h"
#include "payroll/lookups.h"
#include "payroll/paycodes.h"
#include "platform/core/daycount.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <tuple>

namespace payroll {

using mz::Decimal;
using mz::Fixed;

namespace {

// Every code number's amount and hours fields (null where the row has none), looked up
// once: a row reaches a code's fields a hundred times.
constexpr size_t kCodeSlots = 1000;
struct CodeFields {
    std::array<AmountField, kCodeSlots> amount{};
    std::array<HoursField, kCodeSlots> hours{};
};
const CodeFields &codeFields()
{
    static const CodeFields fields = [] {
        CodeFields f;
        for (size_t c = 0; c < kCodeSlots; ++c) {
            f.amount[c] = amountField(int(c));
            f.hours[c] = hoursField(int(c));
        }
        return f;
    }();
    return fields;
}

// The seniority percent of `years` of service, as seniorityPercent() finds it in the
// table: the first row, in the order of years, at or above them.
Fixed<11, 2> seniorityOf(const MonthRates &rates, qint64 years)
{
    if (years > 255)
        return {};
    for (const auto &[rowYears, percent] : rates.seniorityScale)
        if (rowYears >= years)
            return percent;
    return {};
}

// The tenure percent of `years` with the employer, as tenurePercent() finds it: from
// the first row at or above the years, each row's percent until a row lies above them.
Fixed<11, 2> tenureOf(const MonthRates &rates, qint64 years)
{
    Fixed<11, 2> result;
    for (const auto &[rowYears, percent] : rates.tenureScale) {
        if (rowYears < years)
            continue;
        result = percent;
        if (rowYears > years)
            break;
    }
    return result;
}

// What the pay lacks of the minimum wage (see minimumWageShortfall) over a row's
// amounts and hours, as `amountOf(code)` and `hoursOf(code)` give them: the row's own
// while it is calculated, or a calculated row's fields.
template <class AmountOf, class HoursOf>
Decimal minimumWageShortfallOf(const Decimal &minimum, const Decimal &monthHours, const Decimal &waitingPercent,
                               const Decimal &seniorityPercent, bool amountsEntered, AmountOf amountOf, HoursOf hoursOf)
{
    if (minimum <= Decimal() || monthHours <= Decimal())
        return Decimal();
    Decimal hours;
    for (int c : {1, 3, 6, 10, 11, 12})
        hours += hoursOf(c);
    if (const Decimal waiting = hoursOf(2); !waiting.isZero())
        hours += waiting * waitingPercent / 100;
    if (hours <= Decimal())
        return Decimal();
    Decimal counted;
    for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 21, 30, 31, 35, 44, 45, 47})
        counted += amountOf(c);
    // Seniority on the pay counted, as the seniority (033) takes it in either mode; the
    // part of it on contract work, back pay, sick pay or overtime does not count.
    Decimal seniorityBase;
    for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 30})
        seniorityBase += amountOf(c);
    if (amountsEntered)
        seniorityBase += amountOf(12) + amountOf(31);
    // Pay for at most the month's hours that reaches the month's minimum wage before its
    // seniority, which can only add to it, lacks nothing (most workers: no division).
    if (hours <= monthHours && counted >= minimum && seniorityBase >= Decimal() && seniorityPercent >= Decimal())
        return Decimal();
    counted += Decimal(RowAmount(seniorityBase * seniorityPercent / 100));
    const Decimal lacking = RowAmount(minimum * hours / monthHours - counted);
    return lacking > Decimal() ? lacking : Decimal();
}

// The working amounts of one row. amount(code) is what this run works out for a pay
// code; amountBefore(code) and hours(code) read the row as it stood before the run,
// which holds what the clerk entered.
class RegularRow {
public:
    RegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
               const RunSettings &settings, int year, int month,
               const std::function<void(const RowMessage &)> &notify, const MonthRates &rates,
               const Decimal *netModeGross = nullptr)
        : ctx_(ctx), header_(header), worker_(worker), row_(row), settings_(settings), year_(year), month_(month),
          notify_(notify), rates_(rates), netModeGross_(netModeGross), before_(row), monthHours_(header.STEVILOUR),
          pointValue_(settings.calc.vrednostTocke)
    {
    }

    // The net mode's first guess of the gross: the entered net grossed up by a fixed
    // factor and the employee contribution share.
    static Decimal netModeFirstGuess(const OBRACUN &row, const PLACA &header)
    {
        const Decimal relief; // the worker's relief is known only later: neutral here
        const Decimal share = (Decimal(100) - header.PROCENTPRISPEVKOVIZBOD) / 100;
        if (share <= Decimal())
            return Decimal();
        return RowAmount((row.VNOSNETO * Decimal::parse("1.35") + relief) / share);
    }

    void run()
    {
        grossFromHours();
        contributionsAndTaxes();
        allowancesDeductionsAndNet();
    }

private:
    // A code's amount; every code named here, read or set, goes to its field at the end.
    [[gnu::always_inline]] RowAmount &amount(int code)
    {
        uint64_t &word = named_[size_t(code) >> 6];
        const uint64_t bit = uint64_t(1) << (code & 63);
        if (!(word & bit)) {
            word |= bit;
            namedCodes_[namedCount_++] = short(code);
            new (&amounts_[size_t(code)].amount) RowAmount();
        }
        return amounts_[size_t(code)].amount;
    }
    const RowAmount &amountBefore(int code) const { return before_.*fields_.amount[size_t(code)]; }
    const RowHours &hours(int code) const { return before_.*fields_.hours[size_t(code)]; }
    [[gnu::always_inline]] Decimal sumAmounts(std::initializer_list<int> codes)
    {
        Decimal sum;
        for (int c : codes)
            sum += amount(c);
        return sum;
    }
    // The amounts of every code of the role.
    Decimal sumAmounts(PayCodeRole role)
    {
        Decimal sum;
        for (short c : codesOfRole(role))
            sum += amount(c);
        return sum;
    }
    Decimal sumHours(std::initializer_list<int> codes) const
    {
        Decimal sum;
        for (int c : codes)
            sum += hours(c);
        return sum;
    }
    // A percent as a fraction. A percent of at most 16 places (every stored one) is a
    // whole number of hundredths of its unit: its fraction is that quotient, exact, without
    // the long division.
    [[gnu::always_inline]] static Decimal fraction(const Decimal &percent)
    {
        using namespace mz::decimal_detail;
        U128 q;
        if (exactTens(magnitude(percent.raw()), 2, &q))
            return Decimal::fromRaw(percent.raw() < 0 ? -Decimal::Raw(q) : Decimal::Raw(q));
        return percent / 100;
    }
    QDate hired() const { return mz::dateFromDayNumber(worker_.DATUMPRIHODA); }
    // A look-up through the run's memo of `key`: `lookUp` runs on the first use only.
    template <class V, class F> static V memo(QHash<qint64, V> &kept, qint64 key, F lookUp)
    {
        auto it = kept.constFind(key);
        if (it == kept.constEnd())
            it = kept.insert(key, lookUp());
        return *it;
    }
    Decimal seniorityLookup()
    {
        const qint64 years = seniorityYears(year_, month_, worker_.DELOVNADOBALET, worker_.DELOVNADOBAMESECEV,
                                            worker_.DELOVNADOBADNI, hired());
        return memo(rates_.seniorityByYears, years, [&] { return seniorityOf(rates_, years); });
    }

    // ------------------------------------------------------------------ gross pay
    void grossFromHours()
    {
        const bool amountsEntered = settings_.enteredAmounts();
        const auto &calc = settings_.calc;

        // In net mode the gross is the one tried for the entered net; it is split into
        // regular work (001) and seniority (033), which the rules below then take as
        // entered amounts.
        if (settings_.netMode) {
            const Decimal seniority = seniorityLookup();
            row_.MINULODELOPROCENT = seniority;
            row_.BOD = netModeGross_ ? *netModeGross_ : netModeFirstGuess(row_, header_);
            row_.K001 = row_.BOD * (Decimal(100) - seniority) / 100;
            row_.K033 = row_.BOD * seniority / 100;
            before_.K001 = row_.K001;
            before_.K033 = row_.K033;
            if (row_.VNOSNETO.isZero())
                message(QStringLiteral("Izračun ne bo možen ker je Neto znesek = 0"), QString());
        }

        // The worker's hourly rate, held with three places: the worker's points,
        // or the worker's coefficient of the month's base pay spread over its hours.
        Fixed<13, 3> rate;
        if (settings_.payFromPoints())
            rate = worker_.TOCKE;
        else if (settings_.payFromBasePay())
            rate = worker_.KOLICNIK * header_.IZHODISCNAPLACA / monthHours_;
        hourlyRate_ = rate;

        // The benefits in kind the row shows: the sum of the parts the clerk entered.
        benefitsInKind_ = benefitsInKind(row_);

        // Hours are paid at the hourly rate times the point value; waiting hours, the
        // supplements and overtime at their percents of it, replacement work at the row's
        // own points. Where amounts are entered, the entered amounts stand instead.
        if (!amountsEntered) {
            for (int c : {1, 6, 10, 11, 12, 20})
                amount(c) = hours(c) * hourlyRate_ * pointValue_;
            amount(2) = hours(2) * hourlyRate_ * pointValue_ * fraction(settings_.waitingPercent);
            amount(3) = hours(3) * row_.TOCKENADOMESCANJE * pointValue_;
            const struct { int code; Decimal percent; } supplements[] = {
                {4, calc.dodatek[3]}, {7, calc.dodatek[2]}, {8, calc.dodatek[1]}, {9, calc.dodatek[0]}};
            for (const auto &sp : supplements)
                amount(sp.code) = hours(sp.code) * hourlyRate_ * pointValue_ * fraction(sp.percent);
            for (int i = 0; i < 4; ++i)
                amount(40 + i) =
                    hours(40 + i) * hourlyRate_ * pointValue_ * fraction(calc.nadure[i]) * fraction(row_.NORMA);
            for (int c : {44, 45, 47})
                amount(c) = amountBefore(c);
        } else {
            for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 20, 40, 41, 42, 43, 44, 45, 47})
                amount(c) = amountBefore(c);
        }

        // Amounts entered in every mode; a worker paid a fixed supplement gets the
        // settings' amount for 021.
        if (worker_.DODATEKVZNESKU == 1)
            row_.K021 = calc.koda021;
        amount(21) = row_.K021;
        amount(25) = amountBefore(25);
        amount(26) = 0;
        amount(28) = amountBefore(28);
        for (int c = 51; c <= 55; ++c)
            amount(c) = amountBefore(c);

        // Sick pay at the settings' percents: 060-062 within 30 days, 063-065 beyond. A
        // code is paid from its base in the row spread over the month's hours; where the
        // amounts come from hours, the base of 060-062 is first worked out from last
        // month's hourly rate (069). 066 and 067 are entered.
        const Decimal within30[3] = {calc.bolniskaDo[0], calc.bolniskaDo[1], calc.bolniskaDo[2]};
        const Decimal beyond30[3] = {calc.bolniskaNad[0], calc.bolniskaNad[1], calc.bolniskaNad[2]};
        RowAmount OBRACUN::*sickBase[6] = {&OBRACUN::K060_OSNOVA, &OBRACUN::K061_OSNOVA, &OBRACUN::K062_OSNOVA,
                                           &OBRACUN::K063_OSNOVA, &OBRACUN::K064_OSNOVA, &OBRACUN::K065_OSNOVA};
        auto fromBase = [&](int i, const Decimal &percent) {
            // No hours pay nothing (a month's hours of 0 still refuse the division).
            const Decimal sickHours = hours(60 + i);
            amount(60 + i) = sickHours.isZero() && !monthHours_.isZero()
                ? Decimal()
                : Decimal(row_.*sickBase[i]) / monthHours_ * sickHours * fraction(percent);
        };
        if (amountsEntered) {
            for (int i = 0; i < 3; ++i) {
                fromBase(i, within30[i]);
                fromBase(3 + i, beyond30[i]);
            }
        } else {
            if (settings_.payFromPoints()) {
                for (int i = 0; i < 3; ++i) {
                    amount(60 + i) = row_.K069 * hours(60 + i) * fraction(within30[i]);
                    row_.*sickBase[i] = row_.K069 * hours(60 + i);
                }
            } else if (settings_.payFromBasePay()) {
                for (int i = 0; i < 3; ++i) {
                    row_.*sickBase[i] = row_.K069 * fraction(within30[i]);
                    amount(60 + i) = Decimal(row_.*sickBase[i]) / monthHours_ * hours(60 + i);
                }
            } else {
                fromBase(0, within30[0]);
                fromBase(1, within30[1]);
                amount(62) = (hours(62) * hourlyRate_ * pointValue_ * fraction(row_.NORMA)
                              * (Decimal(1) + fraction(row_.MINULODELOPROCENT)) * fraction(within30[2]))
                                 .round(Decimal::parse("0.1"));
            }
            for (int i = 0; i < 3; ++i)
                fromBase(3 + i, beyond30[i]);
        }
        amount(66) = amountBefore(66);
        amount(67) = amountBefore(67);

        // The personal assessment (030) and the quality of work (031) pay the percent
        // above 100 of the hour amounts or of regular work; a row without them is at 100.
        if (row_.OSEBNAOCEN <= Decimal())
            row_.OSEBNAOCEN = 100;
        amount(30) = (row_.OSEBNAOCEN - 100) * sumAmounts({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 25}) / 100;
        if (row_.NORMA <= Decimal())
            row_.NORMA = 100;
        amount(31) = (row_.NORMA - 100) * amount(1) / 100;

        // Seniority (033): the percent for the worker's years of service on the work
        // paid, and on sick pay and overtime where the settings say so.
        Decimal seniorityBase = amountsEntered ? sumAmounts({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 28, 30, 31})
                                               : sumAmounts({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 25, 30});
        if (settings_.seniorityOnSickWithin30)
            seniorityBase += sumAmounts({60, 61, 62});
        if (settings_.seniorityOnSickBeyond30)
            seniorityBase += sumAmounts({63, 64, 65});
        if (settings_.seniorityOnOvertime)
            seniorityBase += sumAmounts({40, 41, 42, 43});
        row_.MINULODELOPROCENT = seniorityLookup();
        seniorityPercent_ = row_.MINULODELOPROCENT;
        amount(33) = seniorityBase * fraction(seniorityPercent_);

        // Tenure with this employer (035).
        const qint64 tenure = tenureYears(year_, month_, hired());
        row_.STALNOSTPROCENT = memo(rates_.tenureByYears, tenure, [&] { return tenureOf(rates_, tenure); });
        tenurePercent_ = row_.STALNOSTPROCENT;
        if (amountsEntered)
            amount(35) = sumAmounts({1, 6, 10, 11, 30}) * fraction(tenurePercent_);
        else
            amount(35) = sumHours({1, 6, 10, 11}) * pointValue_ * tenurePercent_; // per hour and point, not a percent

        // Sick pay beyond 30 days without last year's average rate (067) is paid from the
        // worker's own hourly rate.
        if (!amountsEntered && row_.K067.isZero())
            for (int c : {63, 64, 65})
                amount(c) =
                    S_URE_ZNESEK(hours(c), hourlyRate_, pointValue_, row_.NORMA, seniorityPercent_, tenurePercent_);

        // Sick pay beyond 30 days and disability pay are refunded to the employer.
        row_.REFUNDACIJA = sumAmounts({63, 64, 65, 66});

        // Minimum wage. Where the amounts follow from the hours, the top-up (046) is what
        // the pay lacks to the minimum wage for the hours paid (minimumWageShortfall);
        // elsewhere the clerk enters it, and the run's end names whoever needs it.
        if (settings_.calc.vnosBod == 0) {
            // The unpaid difference (091): sick pay short of the minimum wage for its hours.
            const Decimal sickShortfall = header_.MINIMALNAPLACA / monthHours_ * sumHours({61, 62, 63, 64, 65, 66})
                - sumAmounts({61, 62, 63, 64, 65, 66}) * (Decimal(1) + fraction(seniorityPercent_));
            unpaidDifference_ = sickShortfall < Decimal() ? Decimal() : sickShortfall;
            amount(46) = minimumWageShortfallOf(
                header_.MINIMALNAPLACA, monthHours_, settings_.waitingPercent, seniorityPercent_, amountsEntered,
                [this](int c) -> Decimal { return amount(c); }, [this](int c) -> Decimal { return hours(c); });
        } else {
            amount(46) = amountBefore(46);
            unpaidDifference_ = 0;
        }

        // The gross: the pay codes of the wage, and the awards, severance and solidarity
        // aid above the regulated amounts (051-055), which are taxed but bear no union dues.
        gross_ = sumAmounts(PayCodeRole::Gross);
        wageGross_ = gross_ - sumAmounts({51, 52, 53, 54, 55});

        // A gross that reaches the minimum wage leaves no unpaid difference.
        if (gross_ >= header_.MINIMALNAPLACA)
            unpaidDifference_ = 0;

        // The calculated gross: the worker's hourly rate over the month's hours, or else
        // the gross, with seniority on it, plus the supplements and top-ups in amounts;
        // never below the minimum wage.
        const Decimal extras = sumAmounts({21, 44, 45, 46, 47});
        if (!row_.URNAPOSTAVKA.isZero())
            row_.BOD_OBRACUN = row_.URNAPOSTAVKA * monthHours_ * (Decimal(1) + fraction(seniorityPercent_)) + extras;
        else
            row_.BOD_OBRACUN = (Decimal(1) + fraction(seniorityPercent_)) * gross_ + extras;
        if (row_.BOD_OBRACUN < header_.MINIMALNAPLACA)
            row_.BOD_OBRACUN = header_.MINIMALNAPLACA;

        row_.BOD = gross_;
        unpaidAbsence_ = amount(20);
    }

    // ------------------------------------------------- contributions and taxes
    void contributionsAndTaxes()
    {
        // Each contribution of the worker is rounded to the cent once, and the employer's
        // and the employee's contributions are the sums of those amounts: the pay slip
        // prints the same lines, and its totals must add up to them. Who bears each is
        // contributionBearer's rule: an employee's contribution flagged for unpaid absence
        // or the unpaid difference is the employer's, charged on that base only and kept
        // apart in the row's two fields (the sums of every such contribution).
        const Decimal base = gross_ + benefitsInKind_;   // employer's and employee's alike
        RowAmount employer, employee;
        row_.NEPLACANAODSOTNOSTPRISPEVKI = 0;
        row_.NEIZPLACANARAZLIKAPRISPEVKI = 0;
        for (const ContributionRule &rule : rates_.contributions) {
            const RowAmount line = rule.workerAmount(base, base, unpaidDifference_, unpaidAbsence_);
            switch (rule.bearer) {
            case ContributionSide::Employer:
                if (rule.side == ContributionSide::Employee) {
                    if (rule.unpaidAbsenceFlag == 1)
                        row_.NEPLACANAODSOTNOSTPRISPEVKI += RowAmount(unpaidAbsence_ * rule.percent / 100);
                    if (rule.unpaidDifferenceFlag == 1)
                        row_.NEIZPLACANARAZLIKAPRISPEVKI += RowAmount(unpaidDifference_ * rule.percent / 100);
                } else {
                    employer += line;
                }
                break;
            case ContributionSide::Employee:
                employee += line;
                row_.PRISPEVKIIZPLACEREFUNDACIJA += row_.REFUNDACIJA * rule.percent / 100;
                break;
            case ContributionSide::None: break;
            }
        }
        employerContributions_ = employer;
        employeeContributions_ = employee;

        // Payroll tax on the gross less the refunded sick and disability pay and the
        // awards above the regulated amounts.
        Decimal payrollTaxBase = gross_ - sumAmounts({63, 64, 65, 66, 51, 52, 53, 54, 55});
        if (payrollTaxBase < Decimal())
            payrollTaxBase = 0;
        row_.OSNOVADAVEKNAPLACE = payrollTaxBase;
        const PayrollTax payrollTaxDue = payrollTax(rates_.payrollTaxBrackets, payrollTaxBase);
        payrollTax_ = payrollTaxDue.amount;
        row_.DAVEKNAPLACE = payrollTax_;
        row_.SIFRADAVKANAPLACE = payrollTaxDue.bracket ? payrollTaxDue.bracket->ID : 0;

        // Reliefs: the month's general relief, the children's relief and the additional
        // relief of the band the gross falls in, of the year that taxes the run. A worker taxed at a
        // flat rate or without the general relief gets none of them, and the row keeps
        // only the reliefs applied (the slip prints what the row holds).
        row_.STEVILOOTROK = worker_.STEVILOOTROK;
        const MonthReliefs reliefs = monthReliefs(settings_, header_, worker_, gross_);
        // The share of the month's general relief taken: the whole of it, or none.
        row_.PROCENTOLAJSAVE = reliefs.apply ? Decimal(100) : Decimal();
        row_.ZNESEKOLAJSAVEOTROK = reliefs.children;
        row_.ZNESEKDODATNEOLAJSAVE = reliefs.additional;
        Decimal relief = reliefs.total();
        if (relief <= Decimal())
            relief = 0;
        relief_ = relief;

        // The income-tax base is the gross with benefits in kind less the employee's
        // contributions and the reliefs applied; the advance comes from the month's
        // brackets.
        Decimal taxBase = gross_ + benefitsInKind_ - employeeContributions_ - relief_;
        taxBase_ = taxBase <= Decimal() ? Decimal() : taxBase;
        const Decimal tax = incomeTaxAdvance(rates_.incomeTax, taxBase_, worker_.DOHODNINAPAVSAL);
        incomeTax_ = tax <= Decimal() ? Decimal() : tax;
        // Without a refund a worker taxed on the scale owes the same advance without it.
        const Decimal noRefund = worker_.DOHODNINAPAVSAL == 0 && row_.REFUNDACIJA.isZero()
            ? tax
            : incomeTaxAdvance(rates_.incomeTax, taxBase_ - row_.REFUNDACIJA);
        row_.DOHODNINA_BREZ_REFUNDACIJE = noRefund <= Decimal() ? Decimal() : noRefund;
        row_.BOD = Decimal(row_.BOD); // already two places
    }

    // ---------------------------------------- allowances, deductions and net
    void allowancesDeductionsAndNet()
    {
        // Commuting. An amount entered by hand is kept in its own field, so that a
        // second run starts from what the clerk typed, not from the first run's result.
        if (worker_.NACINPREVOZA == 1)
            row_.STEVILOPREVOZOVNADELO = 1;
        else if (worker_.NACINPREVOZA == 2)
            row_.STEVILOPREVOZOVNADELO = 0;
        const Decimal commutingEntered = enteredInput(row_.K070_VNOS, before_.K070, settings_.commutingEntered);
        amount(70) = commuting(commutingEntered, worker_.NACINPREVOZA, Decimal(int(row_.STEVILOPREVOZOVNADELO)),
                          worker_.SIFRARELACIJE)
            + Decimal(row_.PREVOZNADELOKM) * rates_.mileage[1];

        // Meals: the month's average per meal, or the amount entered per meal.
        const Decimal mealEntered = enteredInput(row_.K071_VNOS, before_.K071, settings_.mealsEntered);
        amount(71) = Decimal(int(row_.STEVILOMALIC))
            * (settings_.mealsEntered ? Decimal(RowAmount(mealEntered)) : Decimal(rates_.mealAverage));

        // Per diems and mileage at the month's rates.
        amount(72) = Decimal(int(row_.STEVILODNEVNIC)) * rates_.perDiem[0];
        amount(73) = Decimal(int(row_.STEVILOPOLDNEVNIC)) * rates_.perDiem[1];
        amount(74) = Decimal(int(row_.STEVILOZNIZANIHDNEVNIC)) * rates_.perDiem[2];
        amount(75) = Decimal(row_.STEVILOKILOMETROV) * rates_.mileage[0];
        amount(76) = amountBefore(76);

        // Allowances and deductions entered by the clerk.
        for (int c = 80; c <= 86; ++c)
            amount(c) = amountBefore(c);

        // Union dues on the wage gross; the municipal and local-community
        // self-contributions on the pay after contributions and tax.
        const Decimal afterTax = gross_ - Decimal(employeeContributions_) - Decimal(incomeTax_);
        amount(190) = wageGross_
            * fraction(memo(rates_.unionByCode, worker_.SIFRASINDIKATA,
                            [&] { return S_SINDIKAT_PROCENT(ctx_, worker_.SIFRASINDIKATA); }));
        const bool workerRead = worker_.rowId != 0 && worker_.ID == row_.ID;
        const Decimal municipalityPercent = workerRead
            ? memo(rates_.municipalityByCode, worker_.SIFRAOBCINA,
                   [&] { return S_OBCINA_PROCENT(ctx_, year_, month_, worker_); })
            : S_OBCINA_PROCENT(ctx_, year_, month_, row_.ID);
        const Decimal communityPercent = workerRead
            ? memo(rates_.communityById, worker_.SIFRAKRAJEVNESKUPNOSTI,
                   [&] { return S_KRAJEVNESKUPNOSTI_PROCENT(ctx_, year_, month_, worker_); })
            : S_KRAJEVNESKUPNOSTI_PROCENT(ctx_, year_, month_, row_.ID);
        amount(191) = afterTax * fraction(municipalityPercent);
        amount(192) = afterTax * fraction(communityPercent);

        // Other costs refunded and the supplementary insurance are entered; the child
        // benefit (198) stays 0.
        for (int c : {301, 401, 402})
            amount(c) = amountBefore(c);
        amount(198) = 0;

        // Everything paid beside the net pay.
        row_.OSTALIDODATKI = sumAmounts(PayCodeRole::Other);

        // The month's loan instalments and the other deductions.
        amount(199) = rates_.loanInstalments.value(row_.ID);
        row_.KREDIT = amount(199);
        amount(200) = amountBefore(200);
        row_.ODBITKI = sumAmounts(PayCodeRole::Deduction);

        // The net pay, and what is paid out: net plus allowances less deductions.
        const RowAmount net = RowAmount(gross_) - employeeContributions_ - incomeTax_;
        row_.NETO = net;
        row_.NAKAZILO = net + row_.OSTALIDODATKI - row_.ODBITKI;
        row_.PRISPEVKIIZPLACE = employeeContributions_;
        row_.PRISPEVKINAPLACO = employerContributions_;
        row_.DOHODNINA = incomeTax_;
        row_.ZNESEKOLAJSAVE = relief_;
        row_.NEIZPLACANARAZLIKA = unpaidDifference_;
        row_.NEPLACANAODSOTNOST = unpaidAbsence_;

        // Every amount worked out goes to its pay code's field.
        row_.K000 = benefitsInKind_;
        for (size_t i = 0; i < namedCount_; ++i)
            if (RowAmount OBRACUN::*field = fields_.amount[size_t(namedCodes_[i])])
                // Held at the field's places already: copied as it is.
                static_cast<Decimal &>(row_.*field) = amounts_[size_t(namedCodes_[i])].amount;
        row_.K091 = unpaidDifference_;
        row_.K195 = taxBase_;
        row_.K196 = incomeTax_;
        row_.K197 = payrollTax_;

        // The hours paid or absent, unpaid absence included.
        Decimal worked;
        for (HoursField hours : monthHoursFields())
            worked += before_.*hours;
        row_.STEVILOUR = worked;
    }

    // The commuting amount, as S_PREVOZ_ZNESEK gives it, with the route's amount kept
    // for the run.
    Decimal commuting(const Decimal &entered, int commutingKind, const Decimal &trips, int route)
    {
        if (settings_.commutingEntered)
            return RowAmount(entered);
        const Decimal result = memo(rates_.commutingByRoute, route,
                                    [&] { return commutingRouteAmount(ctx_, year_, month_, route); });
        return RowAmount(commutingKind == 1 ? result : result * trips);
    }

    // The amount the clerk entered for a code whose result replaces the row's amount:
    // its own field, or, while that is empty, the amount in the row (as typed before
    // the field existed), which is then moved into it.
    static Decimal enteredInput(RowAmount &input, const RowAmount &rowAmount, bool enteredMode)
    {
        if (!enteredMode)
            return Decimal();
        if (input.isZero() && !rowAmount.isZero())
            input = rowAmount;
        return input;
    }

    void message(const QString &text, const QString &caption)
    {
        if (notify_)
            notify_({text, caption});
    }

    mz::Context &ctx_;
    const PLACA &header_;
    const DELAVCI &worker_;
    OBRACUN &row_;
    const RunSettings &settings_;
    const int year_, month_;
    const std::function<void(const RowMessage &)> &notify_;
    const MonthRates &rates_;
    const Decimal *netModeGross_;   // the gross the net mode tries; none: its first guess
    const CodeFields &fields_ = codeFields();
    OBRACUN before_;
    const Decimal monthHours_;
    const Decimal pointValue_;
    // By the code's number. An amount comes to be when its code is first named: the
    // whole array cleared for every row was 16 KB, most of it never used.
    union Slot {
        Slot() {}
        RowAmount amount;
    };
    std::array<Slot, 1000> amounts_;
    // The codes named so far, a bit each (a bitset's checked set() was not inlined).
    std::array<uint64_t, (1000 + 63) / 64> named_{};
    std::array<short, 1000> namedCodes_;   // the codes named, in the order first named
    size_t namedCount_ = 0;
    Decimal hourlyRate_;
    RowAmount benefitsInKind_, gross_, wageGross_, unpaidDifference_, unpaidAbsence_, seniorityPercent_, tenurePercent_;
    RowAmount employerContributions_, employeeContributions_, payrollTax_, relief_, taxBase_, incomeTax_;
};

} // namespace

Decimal additionalRelief(const RunSettings &settings, const Decimal &gross)
{
    const RunSettings::Band &b1 = settings.relief1, &b2 = settings.relief2;
    const bool inFirst = b1.from <= gross && gross <= b1.to;
    // The second band begins above the first band's top where it starts at that top
    // ("up to 10,622.06" and "above 10,622.06"): the top itself is the first band's.
    const bool inSecond = b2.from <= gross && gross <= b2.to && !(inFirst && gross == b1.to && b2.from == b1.to);
    if (inSecond)
        return b2.amount;
    return inFirst ? Decimal(b1.amount) : Decimal();
}

Decimal minimumWageShortfall(const PLACA &header, const RunSettings &settings, const OBRACUN &row)
{
    const CodeFields &fields = codeFields();
    return minimumWageShortfallOf(
        header.MINIMALNAPLACA, header.STEVILOUR, settings.waitingPercent, row.MINULODELOPROCENT,
        settings.enteredAmounts(), [&](int c) -> Decimal { return row.*fields.amount[size_t(c)]; },
        [&](int c) -> Decimal { return row.*fields.hours[size_t(c)]; });
}

MonthReliefs monthReliefs(const RunSettings &settings, const PLACA &header, const DELAVCI &worker, const Decimal &gross)
{
    MonthReliefs r;
    r.apply = worker.DOHODNINAPAVSAL == 0 && worker.BREZSPLOSNEOLAJSAVE == 0;
    if (!r.apply)
        return r;
    r.general = header.SPLOSNAOLAJSAVAZNESEK;
    r.children = RowAmount(settings.childrenReliefOf(worker));
    if (!settings.noAdditionalRelief && worker.NEDODATNASPLOSNAOLAJSAVA == 0)
        r.additional = RowAmount(additionalRelief(settings, gross));
    return r;
}

MonthRates MonthRates::lookUp(mz::Context &ctx, int year, int month)
{
    MonthRates rates;
    rates.mealAverage = S_MALICA_POVPRECJE(ctx, year, month, Decimal(), false); // an entered amount: the row's
    for (int kind = 1; kind <= 3; ++kind)
        rates.perDiem[kind - 1] = S_DNEVNICA_POVPRECJE(ctx, year, month, kind);
    for (int kind = 1; kind <= 2; ++kind)
        rates.mileage[kind - 1] = S_KILOMETRINE_CENA(ctx, year, month, kind);
    PRISPEVKI pri;
    for (mz::Cursor c = ctx.store().read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
        rates.contributions.emplace_back(pri);
    MINULODELO seniority;
    for (mz::Cursor c = ctx.store().read(MINULODELO::KEY_LETA); c.next(seniority);)
        rates.seniorityScale.emplace_back(seniority.LETA, Fixed<11, 2>(seniority.PROCENT));
    STALNOST tenure;
    for (mz::Cursor c = ctx.store().read(STALNOST::KEY_LETO); c.next(tenure);)
        rates.tenureScale.emplace_back(tenure.LETO, Fixed<11, 2>(tenure.PROCENT));
    rates.loanInstalments = loanInstalmentsByWorker(ctx.store());
    rates.earlierLeaveHours = earlierLeaveHoursByWorker(ctx.store(), year, month);
    rates.incomeTax = IncomeTaxScale::of(payroll::incomeTaxBrackets(ctx.store(), year, month));
    rates.payrollTaxBrackets = payroll::payrollTaxBrackets(ctx.store());
    return rates;
}

namespace {

// The net mode's gross: the gross whose calculated net is the entered net to the cent,
// found through the row calculation itself (the first guess of the factor formula
// rarely gives it). Secant steps come close; then a gross whose net falls short and
// one whose net reaches the entered net are narrowed down to neighbouring cents. The
// net mostly moves by a cent at a time, so the upper one then gives the entered net;
// where the net jumps past it (supplements rounding up together) it is the smallest
// gross whose net is above it. The net need not grow with the gross everywhere (the
// additional relief ends at its bands' tops), which the pair does not rely on. Where no
// gross reaches the entered net (the gross does not change the net, as when the
// amounts follow from hours) the first guess stands.
Decimal netModeGross(const std::function<Decimal(const Decimal &)> &netOf, const Decimal &target,
                     const Decimal &firstGuess)
{
    const Decimal cent = Decimal::parse("0.01");
    std::map<Decimal, Decimal> nets;   // gross -> its net, for every gross tried
    auto netAt = [&](const Decimal &tried) -> std::pair<Decimal, Decimal> {
        const Decimal gross = tried < Decimal() ? Decimal() : Decimal(RowAmount(tried));
        auto it = nets.find(gross);
        if (it == nets.end())
            it = nets.emplace(gross, netOf(gross)).first;
        return *it;
    };

    // Secant steps from the first guess.
    Decimal gross, net;
    std::tie(gross, net) = netAt(firstGuess);
    Decimal slope = Decimal::parse("0.6");   // net per unit of gross, as last seen
    for (int i = 0; i < 12 && net != target; ++i) {
        Decimal nextGross, nextNet;
        std::tie(nextGross, nextNet) = netAt(gross + (target - net) / slope);
        if (nextGross == gross)
            std::tie(nextGross, nextNet) = netAt(net < target ? gross + cent : gross - cent);
        if (nextGross == gross)
            break;
        const Decimal seen = (nextNet - net) / (nextGross - gross);
        if (seen > Decimal::parse("0.05") && seen <= Decimal(1))
            slope = seen;
        gross = nextGross;
        net = nextNet;
    }
    if (net == target)
        return gross;

    // The smallest gross tried whose net reaches the target; widen the search upwards
    // while there is none.
    auto reaching = [&] {
        return std::find_if(nets.begin(), nets.end(), [&](const auto &n) { return n.second >= target; });
    };
    Decimal step = target < Decimal(1) ? Decimal(1) : target;
    for (int i = 0; i < 20 && reaching() == nets.end(); ++i, step *= 2)
        netAt(nets.rbegin()->first + step);
    auto hi = reaching();
    if (hi == nets.end())
        return firstGuess;
    if (hi == nets.begin() && hi->first > Decimal())
        netAt(Decimal());
    hi = reaching();
    if (hi == nets.begin())
        return hi->first;

    // Every gross tried below it falls short: narrow the pair down to the cent.
    Decimal below = std::prev(hi)->first, reaches = hi->first;
    while (reaches - below > cent) {
        Decimal mid = Decimal((below + reaches) / 2).round(cent);
        if (mid <= below)
            mid = below + cent;
        const auto [midGross, midNet] = netAt(mid);
        if (midNet == target)
            return midGross;
        (midNet < target ? below : reaches) = midGross;
    }
    return reaches;
}

} // namespace

void calculateRegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, int year, int month,
                         const std::function<void(const RowMessage &)> &notify, const MonthRates *rates)
{
    const MonthRates ownRates = rates ? MonthRates() : MonthRates::lookUp(ctx, year, month);
    const MonthRates &monthRates = rates ? *rates : ownRates;
    if (!settings.netMode || row.VNOSNETO <= Decimal()) {
        RegularRow(ctx, header, worker, row, settings, year, month, notify, monthRates).run();
        return;
    }
    const std::function<void(const RowMessage &)> silent;
    auto netOf = [&](const Decimal &gross) {
        OBRACUN trial = row;
        RegularRow(ctx, header, worker, trial, settings, year, month, silent, monthRates, &gross).run();
        return Decimal(trial.NETO);
    };
    const Decimal gross = netModeGross(netOf, row.VNOSNETO, RegularRow::netModeFirstGuess(row, header));
    RegularRow(ctx, header, worker, row, settings, year, month, notify, monthRates, &gross).run();
}

} // namespace payroll
