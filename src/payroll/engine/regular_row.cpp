#include "payroll/engine/regular_row.h"

#include "data/globals/glo.h"
#include "payroll/contributions.h"
#include "payroll/engine/pay_code_fields.h"
#include "payroll/lookups.h"
#include "platform/core/daycount.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace payroll {

using mz::Decimal;
using mz::Fixed;

namespace {

// The working amounts of one row: a[c] computed in this run, with the row as it stood
// before the run for e[c] and h[c].
class RegularRow {
public:
    RegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row, const RunSettings &s,
               int year, int month, const std::function<void(const RowMessage &)> &notify, const MonthRates &rates,
               const Decimal *netModeGross = nullptr)
        : ctx_(ctx), pla_(header), del_(worker), obr_(row), s_(s), year_(year), month_(month), notify_(notify),
          rates_(rates), netModeGross_(netModeGross), before_(row), n_(header.STEVILOUR), vt_(s.calc.vrednostTocke)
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
    RowAmount &a(int code) { return a_[code]; }
    Decimal e(int code) const { return before_.*amountField(code); }
    Decimal h(int code) const { return before_.*hoursField(code); }
    Decimal sumA(std::initializer_list<int> codes)
    {
        Decimal sum;
        for (int c : codes)
            sum += a(c);
        return sum;
    }
    Decimal sumH(std::initializer_list<int> codes) const
    {
        Decimal sum;
        for (int c : codes)
            sum += h(c);
        return sum;
    }
    static Decimal pct(const Decimal &v) { return v / 100; }
    QDate hired() const { return mz::dateFromDayNumber(del_.DATUMPRIHODA); }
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
        const qint64 years = seniorityYears(year_, month_, del_.DELOVNADOBALET, del_.DELOVNADOBAMESECEV,
                                            del_.DELOVNADOBADNI, hired());
        return memo(rates_.seniorityByYears, years, [&] { return seniorityPercent(ctx_, years); });
    }

    // ------------------------------------------------------------------ gross pay
    void grossFromHours()
    {
        const bool entered = s_.enteredAmounts();
        const auto &calc = s_.calc;

        // 1. Net mode prepares the gross, 001 and 033 from the entered net pay.
        if (s_.netMode) {
            const Decimal sn = seniorityLookup();
            obr_.MINULODELOPROCENT = sn;
            obr_.BOD = netModeGross_ ? *netModeGross_ : netModeFirstGuess(obr_, pla_);
            obr_.K001 = obr_.BOD * (Decimal(100) - sn) / 100;
            obr_.K033 = obr_.BOD * sn / 100;
            before_.K001 = obr_.K001;
            before_.K033 = obr_.K033;
            if (obr_.VNOSNETO.isZero())
                message(QStringLiteral("Izračun ne bo možen ker je Neto znesek = 0"), QString());
        }

        // 2. Hourly base, held with three places.
        Fixed<13, 3> r;
        if (calc.izracun == 1)
            r = del_.TOCKE;
        else if (calc.izracun == 2)
            r = del_.KOLICNIK * pla_.IZHODISCNAPLACA / n_;
        r_ = r;

        // 3. Benefits in kind.
        b_ = obr_.K000;

        // 4. Hour amounts.
        if (!entered) {
            for (int c : {1, 6, 10, 11, 12, 20})
                a(c) = h(c) * r_ * vt_;
            a(2) = h(2) * r_ * vt_ * pct(s_.waitingPercent);
            a(3) = h(3) * obr_.TOCKENADOMESCANJE * vt_;
            const struct { int code; Decimal percent; } supplements[] = {
                {4, calc.dodatek[3]}, {7, calc.dodatek[2]}, {8, calc.dodatek[1]}, {9, calc.dodatek[0]}};
            for (const auto &sp : supplements)
                a(sp.code) = h(sp.code) * r_ * vt_ * pct(sp.percent);
            for (int i = 0; i < 4; ++i)
                a(40 + i) = h(40 + i) * r_ * vt_ * pct(calc.nadure[i]) * pct(obr_.NORMA);
            for (int c : {44, 45, 47})
                a(c) = e(c);
        } else {
            for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 20, 40, 41, 42, 43, 44, 45, 47})
                a(c) = e(c);
        }

        // 5. Entered amounts of every mode.
        if (del_.DODATEKVZNESKU == 1)
            obr_.K021 = calc.koda021;
        a(21) = obr_.K021;
        a(25) = e(25);
        a(26) = 0;
        a(28) = e(28);
        for (int c = 51; c <= 55; ++c)
            a(c) = e(c);

        // 6. Sick pay 060-066.
        const Decimal p[3] = {calc.bolniskaDo[0], calc.bolniskaDo[1], calc.bolniskaDo[2]};
        const Decimal q[3] = {calc.bolniskaNad[0], calc.bolniskaNad[1], calc.bolniskaNad[2]};
        RowAmount OBRACUN::*base[6] = {&OBRACUN::K060_OSNOVA, &OBRACUN::K061_OSNOVA, &OBRACUN::K062_OSNOVA,
                                       &OBRACUN::K063_OSNOVA, &OBRACUN::K064_OSNOVA, &OBRACUN::K065_OSNOVA};
        auto fromBase = [&](int i, const Decimal &percent) {
            a(60 + i) = Decimal(obr_.*base[i]) / n_ * h(60 + i) * pct(percent);
        };
        if (entered) {
            for (int i = 0; i < 3; ++i) {
                fromBase(i, p[i]);
                fromBase(3 + i, q[i]);
            }
        } else {
            if (calc.izracun == 1) {
                for (int i = 0; i < 3; ++i) {
                    a(60 + i) = obr_.K069 * h(60 + i) * pct(p[i]);
                    obr_.*base[i] = obr_.K069 * h(60 + i);
                }
            } else if (calc.izracun == 2) {
                for (int i = 0; i < 3; ++i) {
                    obr_.*base[i] = obr_.K069 * pct(p[i]);
                    a(60 + i) = Decimal(obr_.*base[i]) / n_ * h(60 + i);
                }
            } else {
                fromBase(0, p[0]);
                fromBase(1, p[1]);
                a(62) = (h(62) * r_ * vt_ * pct(obr_.NORMA) * (Decimal(1) + pct(obr_.MINULODELOPROCENT)) * pct(p[2]))
                            .round(Decimal::parse("0.1"));
            }
            for (int i = 0; i < 3; ++i)
                fromBase(3 + i, q[i]);
        }
        a(66) = e(66);
        a(67) = e(67);

        // 7. Personal assessment and quality.
        if (obr_.OSEBNAOCEN <= Decimal())
            obr_.OSEBNAOCEN = 100;
        a(30) = (obr_.OSEBNAOCEN - 100) * sumA({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 25}) / 100;
        if (obr_.NORMA <= Decimal())
            obr_.NORMA = 100;
        a(31) = (obr_.NORMA - 100) * a(1) / 100;

        // 8. Seniority (033).
        Decimal sBase = entered ? sumA({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 28, 30, 31})
                                : sumA({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 25, 30});
        if (s_.seniorityOnSickWithin30)
            sBase += sumA({60, 61, 62});
        if (s_.seniorityOnSickBeyond30)
            sBase += sumA({63, 64, 65});
        if (s_.seniorityOnOvertime)
            sBase += sumA({40, 41, 42, 43});
        obr_.MINULODELOPROCENT = seniorityLookup();
        s_pct_ = obr_.MINULODELOPROCENT;
        a(33) = sBase * pct(s_pct_);

        // 9. Tenure (035).
        const qint64 tenure = tenureYears(year_, month_, hired());
        obr_.STALNOSTPROCENT = memo(rates_.tenureByYears, tenure, [&] { return tenurePercent(ctx_, tenure); });
        t_pct_ = obr_.STALNOSTPROCENT;
        if (entered)
            a(35) = sumA({1, 6, 10, 11, 30}) * pct(t_pct_);
        else
            a(35) = sumH({1, 6, 10, 11}) * vt_ * t_pct_; // an amount per hour and point, not a percent

        // 10. Sick pay beyond the employer's period from the worker's own rate.
        if (!entered && obr_.K067.isZero())
            for (int c : {63, 64, 65})
                a(c) = S_URE_ZNESEK(h(c), r_, vt_, obr_.NORMA, s_pct_, t_pct_);

        // 11. Refund.
        obr_.REFUNDACIJA = sumA({63, 64, 65, 66});

        // 12. Minimum wage. The top-up is the month's minimum wage in proportion to the
        // regular hours paid against the month's hours, less what those hours earned
        // (with the afternoon supplement and seniority on them, and the fixed and entered
        // supplements counted towards the minimum). Unpaid absence counts on neither side.
        if (s_.calc.vnosBod == 0) {
            Decimal un = pla_.MINIMALNAPLACA / n_ * sumH({61, 62, 63, 64, 65, 66})
                - sumA({61, 62, 63, 64, 65, 66}) * (Decimal(1) + pct(s_pct_));
            u_ = un < Decimal() ? Decimal() : un;
            const Decimal due = n_.isZero() ? Decimal() : pla_.MINIMALNAPLACA * sumH({1, 2, 3, 6, 10, 11, 12}) / n_;
            const Decimal paid = sumA({1, 2, 3, 4, 6, 10, 11, 12}) * (Decimal(1) + pct(s_pct_)) + sumA({21, 45, 47});
            a(46) = due > paid ? due - paid : Decimal();
        } else {
            a(46) = e(46);
            u_ = 0;
        }

        // 13. Gross.
        const Decimal gs = sumA({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 21, 25, 26, 28, 30, 31, 33, 35, 40, 41, 42, 43,
                                 44, 45, 46, 47, 60, 61, 62, 63, 64, 65, 66});
        gs_ = gs;
        g_ = gs + sumA({51, 52, 53, 54, 55});

        // 14.
        if (g_ >= pla_.MINIMALNAPLACA)
            u_ = 0;

        // 15. Calculated gross.
        const Decimal extras = sumA({21, 44, 45, 46, 47});
        if (!obr_.URNAPOSTAVKA.isZero())
            obr_.BOD_OBRACUN = obr_.URNAPOSTAVKA * n_ * (Decimal(1) + pct(s_pct_)) + extras;
        else
            obr_.BOD_OBRACUN = (Decimal(1) + pct(s_pct_)) * g_ + extras;
        if (obr_.BOD_OBRACUN < pla_.MINIMALNAPLACA)
            obr_.BOD_OBRACUN = pla_.MINIMALNAPLACA;

        // 16.
        obr_.BOD = g_;
        absence_ = a(20);
    }

    // ------------------------------------------------- contributions and taxes
    void contributionsAndTaxes()
    {
        // Each contribution of the worker is rounded to the cent once, and C1 and C2 are
        // the sums of those amounts: the pay slip prints the same lines, and its totals
        // must add up to them.
        const Decimal base = g_ + b_;   // employer's and employee's alike
        RowAmount c1, c2;
        PRISPEVKI &pri = ctx_.buf<PRISPEVKI>();
        for (const PRISPEVKI &row : rates_.contributions) {
            pri = row;
            const RowAmount amount = workerContribution(pri, base, base, u_, absence_);
            if (pri.TIP == QLatin1String("1")) {
                c1 += amount;
            } else if (pri.TIP == QLatin1String("2")) {
                if (chargesOnlyUnpaid(pri)) {
                    const Decimal rate = pri.PROCENT;
                    if (pri.NEPLACANAODSOTNOST == 1)
                        obr_.NEPLACANAODSOTNOSTPRISPEVKI = absence_ * rate / 100;
                    if (pri.NEIZPLACANARAZLIKA == 1)
                        obr_.NEIZPLACANARAZLIKAPRISPEVKI = u_ * rate / 100;
                    continue;
                }
                c2 += amount;
                obr_.PRISPEVKIIZPLACEREFUNDACIJA += obr_.REFUNDACIJA * pri.PROCENT / 100;
            }
        }
        c1_ = c1;
        c2_ = c2;

        // Payroll tax.
        Decimal ptBase = g_ - sumA({63, 64, 65, 66, 51, 52, 53, 54, 55});
        if (ptBase < Decimal())
            ptBase = 0;
        obr_.OSNOVADAVEKNAPLACE = ptBase;
        const PayrollTax payrollTaxDue = payrollTax(rates_.payrollTaxBrackets, ptBase);
        p_ = payrollTaxDue.amount;
        obr_.DAVEKNAPLACE = p_;
        obr_.SIFRADAVKANAPLACE = payrollTaxDue.bracket ? payrollTaxDue.bracket->ID : 0;

        // Reliefs.
        obr_.ZNESEKOLAJSAVEOTROK = del_.ZNESEKOLAJSAVEOTROK;
        obr_.PROCENTOLAJSAVE = 0;
        obr_.STEVILOOTROK = del_.STEVILOOTROK;
        RowAmount extra;
        if (!s_.noAdditionalRelief && del_.NEDODATNASPLOSNAOLAJSAVA == 0) {
            if (s_.relief1.from <= g_ && g_ <= s_.relief1.to)
                extra = s_.relief1.amount;
            if (s_.relief2.from <= g_ && g_ <= s_.relief2.to)
                extra = s_.relief2.amount;
        }
        Decimal relief = pla_.SPLOSNAOLAJSAVAZNESEK + obr_.ZNESEKOLAJSAVEOTROK + extra;
        obr_.ZNESEKDODATNEOLAJSAVE = extra;
        if (relief <= Decimal())
            relief = 0;
        relief_ = relief;

        // Income-tax base and advance.
        Decimal k = g_ + b_ - c2_;
        if (del_.DOHODNINAPAVSAL == 0 && del_.BREZSPLOSNEOLAJSAVE == 0)
            k -= relief_;
        k_ = k <= Decimal() ? Decimal() : k;
        const Decimal t = incomeTaxAdvance(rates_.incomeTaxBrackets, k_, del_.DOHODNINAPAVSAL);
        t_ = t <= Decimal() ? Decimal() : t;
        const Decimal noRefund = incomeTaxAdvance(rates_.incomeTaxBrackets, k_ - obr_.REFUNDACIJA);
        obr_.DOHODNINA_BREZ_REFUNDACIJE = noRefund <= Decimal() ? Decimal() : noRefund;
        obr_.BOD = Decimal(obr_.BOD); // already two places
    }

    // ---------------------------------------- allowances, deductions and net
    void allowancesDeductionsAndNet()
    {
        // 1. Commuting. An amount entered by hand is kept in its own field, so that a
        // second run starts from what the clerk typed, not from the first run's result.
        if (del_.NACINPREVOZA == 1)
            obr_.STEVILOPREVOZOVNADELO = 1;
        else if (del_.NACINPREVOZA == 2)
            obr_.STEVILOPREVOZOVNADELO = 0;
        const Decimal commutingEntered = enteredInput(obr_.K070_VNOS, before_.K070, s_.commutingEntered);
        a(70) = commuting(commutingEntered, del_.NACINPREVOZA, Decimal(int(obr_.STEVILOPREVOZOVNADELO)),
                          del_.SIFRARELACIJE)
            + Decimal(obr_.PREVOZNADELOKM) * rates_.mileage[1];

        // 2. Meals (the entered amount is per meal).
        const Decimal mealEntered = enteredInput(obr_.K071_VNOS, before_.K071, s_.mealsEntered);
        a(71) = Decimal(int(obr_.STEVILOMALIC)) * (s_.mealsEntered ? Decimal(RowAmount(mealEntered)) : Decimal(rates_.mealAverage));

        // 3. Per diems and mileage.
        a(72) = Decimal(int(obr_.STEVILODNEVNIC)) * rates_.perDiem[0];
        a(73) = Decimal(int(obr_.STEVILOPOLDNEVNIC)) * rates_.perDiem[1];
        a(74) = Decimal(int(obr_.STEVILOZNIZANIHDNEVNIC)) * rates_.perDiem[2];
        a(75) = Decimal(obr_.STEVILOKILOMETROV) * rates_.mileage[0];
        a(76) = e(76);

        // 4. Entered allowances and deductions.
        for (int c = 80; c <= 86; ++c)
            a(c) = e(c);

        // 5. Union dues and self-contributions.
        const Decimal afterTax = g_ - Decimal(c2_) - Decimal(t_);
        a(190) = gs_ * pct(memo(rates_.unionByCode, del_.SIFRASINDIKATA,
                                [&] { return S_SINDIKAT_PROCENT(ctx_, del_.SIFRASINDIKATA); }));
        const bool workerRead = del_.rowId != 0 && del_.ID == obr_.ID;
        a(191) = afterTax * pct(workerRead ? memo(rates_.municipalityByCode, del_.SIFRAOBCINA,
                                                  [&] { return S_OBCINA_PROCENT(ctx_, year_, month_, del_); })
                                           : S_OBCINA_PROCENT(ctx_, year_, month_, obr_.ID));
        a(192) = afterTax * pct(workerRead ? memo(rates_.communityById, del_.SIFRAKRAJEVNESKUPNOSTI,
                                                  [&] { return S_KRAJEVNESKUPNOSTI_PROCENT(ctx_, year_, month_, del_); })
                                           : S_KRAJEVNESKUPNOSTI_PROCENT(ctx_, year_, month_, obr_.ID));

        // 6.
        for (int c : {301, 401, 402})
            a(c) = e(c);
        a(198) = 0;

        // 7. Other allowances.
        obr_.OSTALIDODATKI = sumA({198, 70, 71, 72, 73, 74, 75, 76, 81, 82, 83, 84, 85, 86, 301});

        // 8. Loans and deductions.
        a(199) = rates_.loanInstalments.value(obr_.ID);
        obr_.KREDIT = a(199);
        a(200) = e(200);
        obr_.ODBITKI = sumA({80, 190, 191, 192, 199, 200});

        // 9. Net and payment.
        const RowAmount net = RowAmount(g_) - c2_ - t_;
        obr_.NETO = net;
        obr_.NAKAZILO = net + obr_.OSTALIDODATKI - obr_.ODBITKI;
        obr_.PRISPEVKIIZPLACE = c2_;
        obr_.PRISPEVKINAPLACO = c1_;
        obr_.DOHODNINA = t_;
        obr_.ZNESEKOLAJSAVE = relief_;
        obr_.NEIZPLACANARAZLIKA = u_;
        obr_.NEPLACANAODSOTNOST = absence_;

        // 10. Pay-code amounts.
        obr_.K000 = b_;
        for (const auto &[code, amount] : a_)
            if (RowAmount OBRACUN::*f = amountField(code))
                obr_.*f = amount;
        obr_.K091 = u_;
        obr_.K195 = k_;
        obr_.K196 = t_;
        obr_.K197 = p_;

        // 11. Hours.
        obr_.STEVILOUR = sumH({1, 2, 3, 6, 10, 11, 12, 20, 60, 61, 62, 63, 64, 65, 66});
    }

    // The commuting amount, as S_PREVOZ_ZNESEK gives it, with the route's amount kept
    // for the run.
    Decimal commuting(const Decimal &entered, int commutingKind, const Decimal &trips, int route)
    {
        if (GLO::VNOSPREVOZ.get() != 0)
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
    const PLACA &pla_;
    const DELAVCI &del_;
    OBRACUN &obr_;
    const RunSettings &s_;
    const int year_, month_;
    const std::function<void(const RowMessage &)> &notify_;
    const MonthRates &rates_;
    const Decimal *netModeGross_;   // the gross the net mode tries; none: its first guess
    OBRACUN before_;
    const Decimal n_;
    const Decimal vt_;
    std::map<int, RowAmount> a_;
    Decimal r_;
    RowAmount b_, g_, gs_, u_, absence_, s_pct_, t_pct_;
    RowAmount c1_, c2_, p_, relief_, k_, t_;
};

} // namespace

MonthRates MonthRates::lookUp(mz::Context &ctx, int year, int month)
{
    MonthRates r;
    r.mealAverage = S_MALICA_POVPRECJE(ctx, year, month, Decimal());
    for (int kind = 1; kind <= 3; ++kind)
        r.perDiem[kind - 1] = S_DNEVNICA_POVPRECJE(ctx, year, month, kind);
    for (int kind = 1; kind <= 2; ++kind)
        r.mileage[kind - 1] = S_KILOMETRINE_CENA(ctx, year, month, kind);
    PRISPEVKI pri;
    for (mz::Cursor c = ctx.store().read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
        r.contributions << pri;
    r.loanInstalments = loanInstalmentsByWorker(ctx.store());
    r.earlierLeaveHours = earlierLeaveHoursByWorker(ctx.store(), year, month);
    r.incomeTaxBrackets = payroll::incomeTaxBrackets(ctx.store(), year, month);
    r.payrollTaxBrackets = payroll::payrollTaxBrackets(ctx.store());
    return r;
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
    auto netAt = [&](const Decimal &g) -> std::pair<Decimal, Decimal> {
        const Decimal gross = g < Decimal() ? Decimal() : Decimal(RowAmount(g));
        auto it = nets.find(gross);
        if (it == nets.end())
            it = nets.emplace(gross, netOf(gross)).first;
        return *it;
    };

    // Secant steps from the first guess.
    Decimal x, fx;
    std::tie(x, fx) = netAt(firstGuess);
    Decimal slope = Decimal::parse("0.6");
    for (int i = 0; i < 12 && fx != target; ++i) {
        Decimal next, fn;
        std::tie(next, fn) = netAt(x + (target - fx) / slope);
        if (next == x)
            std::tie(next, fn) = netAt(fx < target ? x + cent : x - cent);
        if (next == x)
            break;
        const Decimal s = (fn - fx) / (next - x);
        if (s > Decimal::parse("0.05") && s <= Decimal(1))
            slope = s;
        x = next;
        fx = fn;
    }
    if (fx == target)
        return x;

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
        const auto [g, net] = netAt(mid);
        if (net == target)
            return g;
        (net < target ? below : reaches) = g;
    }
    return reaches;
}

} // namespace

void calculateRegularRow(mz::Context &ctx, const PLACA &header, const DELAVCI &worker, OBRACUN &row,
                         const RunSettings &settings, int year, int month,
                         const std::function<void(const RowMessage &)> &notify, const MonthRates *rates)
{
    const MonthRates own = rates ? MonthRates() : MonthRates::lookUp(ctx, year, month);
    const MonthRates &r = rates ? *rates : own;
    if (!settings.netMode || row.VNOSNETO <= Decimal()) {
        RegularRow(ctx, header, worker, row, settings, year, month, notify, r).run();
        return;
    }
    const std::function<void(const RowMessage &)> silent;
    auto netOf = [&](const Decimal &gross) {
        OBRACUN trial = row;
        RegularRow(ctx, header, worker, trial, settings, year, month, silent, r, &gross).run();
        return Decimal(trial.NETO);
    };
    const Decimal gross = netModeGross(netOf, row.VNOSNETO, RegularRow::netModeFirstGuess(row, header));
    RegularRow(ctx, header, worker, row, settings, year, month, notify, r, &gross).run();
}

} // namespace payroll
