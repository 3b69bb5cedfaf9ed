// The month's calculation of a generated company (1,000, 10,000 and 50,000 workers)
// through the program, beside the limit probe doing the same database work through
// SQLite's C API (bench/month_probe.h), the two taking turns seven times in one run
// from the same month and keeping their best. Prints the program's and the probe's
// milliseconds, their ratio, the rows written and how much the process's peak memory
// grew while the program first ran. The reported time is the program's. Afterwards every
// row's seniority and tenure percents, contributions, relief, tax, net, amount paid out
// and loan instalments (and a generated worker's gross) must be what the probe works
// out from the month's source rows and the row's gross.

#include "data/globals/glo.h"
#include "main.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"
#include "platform/core/daycount.h"
#include "size.h"

#include <map>

#include <benchmark/benchmark.h>

namespace {

// The workers as the calculation reads them, beside its rows in one pass in the order
// of their codes: every number and the name.
std::string workersBeside()
{
    std::string columns = "ROW_ID";
    for (const mz::FieldDef &f : DELAVCI::table().fields)
        if (!f.isText() || f.name == QLatin1String("IME"))
            columns += ", " + f.name.toStdString();
    return "SELECT " + columns + " FROM DELAVCI ORDER BY ID";
}

// What the calculation reads besides its rows and their workers: the month's header,
// code lists, rates and brackets once, loans and the year's earlier leave in one query each.
const probe::Reads kCalculationReads{
    {
        "SELECT * FROM PLACA WHERE LETO = 2012 AND MESEC = 6",
        "SELECT * FROM PODJETJE",
        "SELECT * FROM KODEPLAC",
        "SELECT * FROM PRISPEVKI ORDER BY SIFRA",
        "SELECT * FROM DAVCNALESTVICA WHERE MESECLETO = 62012",
        "SELECT * FROM DAVEKNAPLACE",
        "SELECT * FROM MALICA",
        "SELECT * FROM DNEVNICA",
        "SELECT * FROM KILOMETRINE",
        "SELECT * FROM RELACIJE",
        "SELECT * FROM RELACIJESTROSKI",
        "SELECT * FROM MINULODELO",
        "SELECT * FROM STALNOST",
        "SELECT * FROM SINDIKAT",
        "SELECT * FROM OBCINA",
        "SELECT * FROM KRAJEVNESKUPNOSTI",
        "SELECT * FROM KREDIT ORDER BY DELAVEC",
        "SELECT * FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC <> 6 AND KODA = '010' ORDER BY ID",
    },
    true,
    {},
    workersBeside()};

// What the month's rows must hold, worked out by the probe from the month as it stood
// before the run (the workers, their loans, the header, the contribution rates and the
// month's tax brackets) and from each row's gross, benefits in kind, unpaid difference
// and absence, refund, allowances and deductions: for every row the employer's and the
// employee's contributions, the relief, the income tax, the net, the amount paid out
// and the loan instalments; the seniority and tenure percents, from the scales and
// the worker's years of service and with the employer; for every generated worker the
// gross too, from the contract's gross and those percents. Empty when every row holds
// them; else the first row that
// does not, with the probe's and the program's figures. Amounts are whole cents, rates
// their stored units (contributions thousandths of a percent, brackets hundredths).
std::string wrongRows(const QString &before, const QString &program)
{
    auto cells = [](const QString &path, const char *sql) { return probe::valuesOf(path, sql); };
    const auto header = cells(before, "SELECT SPLOSNAOLAJSAVAZNESEK FROM PLACA WHERE LETO = 2012 AND MESEC = 6");
    if (header.size() != 1)
        return "the month's header";
    struct Rate {
        std::string side;
        qint64 code, rate;
        bool flagged;
    };
    std::vector<Rate> rates;
    for (const auto &r : cells(before, "SELECT TIP, SIFRA, PROCENT, NEIZPLACANARAZLIKA + NEPLACANAODSOTNOST FROM "
                                       "PRISPEVKI ORDER BY SIFRA"))
        rates.push_back({r[0].t, r[1].i, r[2].i, r[3].i != 0});
    std::vector<std::pair<qint64, qint64>> brackets; // from, to (cents) at a rate (hundredths of a percent)
    std::vector<qint64> bracketRates;
    for (const auto &r : cells(before, "SELECT ZACETNAOSNOVA, KONCNAOSNOVA, STOPNJA FROM DAVCNALESTVICA WHERE "
                                       "MESECLETO = 62012 ORDER BY ID")) {
        brackets.emplace_back(r[0].i, r[1].i);
        bracketRates.push_back(r[2].i);
    }
    // Half away from zero, `n` / `d` with d > 0.
    auto divRound = [](qint64 n, qint64 d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); };
    // The monthly scale as published: each bracket taxes what lies above the previous
    // bracket's top (the first above its own lower bound), each bracket's tax in cents.
    auto progressive = [&](qint64 base) {
        qint64 tax = 0;
        qint64 lower = brackets.empty() ? 0 : brackets.front().first;
        for (size_t b = 0; b < brackets.size() && base > lower; ++b) {
            const qint64 top = std::min(base, brackets[b].second);
            tax += divRound((top - lower) * bracketRates[b], 10000);
            if (brackets[b].second >= base)
                break;
            lower = brackets[b].second;
        }
        return tax;
    };
    const auto cents = [](const mz::Decimal &d) { return qint64(d.toUnits(2)); };
    // The reliefs: the tax year's statutory table where the company keeps one (its
    // general relief, its two bands of the additional relief, band 1 from 0 and band 2
    // above band 1's top, and the children's relief by their order), else the month's
    // header, the settings' bands and each worker's children's relief.
    bool noAdditional = GLO::NEDODATNASPLOSNAOLAJSAVA.get() != 0;
    qint64 generalRelief = header[0][0].i;
    qint64 band1From = cents(GLO::ODDODATNAOLAJSAVA1.get()), band1To = cents(GLO::DODODATNAOLAJSAVA1.get()),
           band1 = cents(GLO::ZNESEKDODATNEOLAJSAVE1.get()), band2From = cents(GLO::ODDODATNAOLAJSAVA2.get()),
           band2To = cents(GLO::DODODATNAOLAJSAVA2.get()), band2 = cents(GLO::ZNESEKDODATNEOLAJSAVE2.get());
    const auto year =
        cells(before, "SELECT SPLOSNA, BREZDODATNE, DODATNA1, DODATNA1DO, DODATNA2, DODATNA2DO, OTROK1, "
                      "OTROK2, OTROK3, OTROK4, OTROK5, OTROKNADALJNJI FROM OLAJSAVELETA WHERE LETO = 2012");
    std::vector<qint64> byChild;
    if (!year.empty()) {
        const auto &y = year.front();
        if (y[0].i > 0)
            generalRelief = y[0].i;
        if (y[1].i != 0) {
            band1From = band1To = band2From = band2To = -1;
            band1 = band2 = 0;
        } else {
            band1From = 0;
            band1To = band2From = y[3].i;
            band2To = y[5].i;
            band1 = y[2].i;
            band2 = y[4].i;
        }
        for (int c = 6; c <= 10; ++c)
            byChild.push_back(y[size_t(c)].i);
        byChild.push_back(y[11].i); // each further child this much more
    }
    // The seniority and tenure scales (percents in thousandths of a percent, in the
    // order of their years as added): a worker's years of service take the first row at
    // or above them (none above 255 years); the years with the employer take, from the
    // first row at or above them, each row's percent until a row lies above them, so
    // exactly a row's years take the next row's percent.
    const auto seniorityScale = cells(before, "SELECT LETA, PROCENT FROM MINULODELO ORDER BY LETA, ROW_ID");
    const auto tenureScale = cells(before, "SELECT LETO, PROCENT FROM STALNOST ORDER BY LETO, ROW_ID");
    if (seniorityScale.empty() || tenureScale.empty())
        return "the seniority or the tenure scale is empty";
    auto seniorityPercent = [&](qint64 years) -> qint64 {
        if (years > 255)
            return 0;
        for (const auto &row : seniorityScale)
            if (row[0].i >= years)
                return divRound(row[1].i, 10); // in hundredths, as the row keeps it
        return 0;
    };
    auto tenurePercent = [&](qint64 years) -> qint64 {
        qint64 percent = 0;
        for (const auto &row : tenureScale) {
            if (row[0].i < years)
                continue;
            percent = row[1].i;
            if (row[0].i > years)
                break;
        }
        return divRound(percent, 10);
    };
    // The days from the hiring to the month's last day (none for a worker hired later).
    const qint64 monthEnd = mz::dayNumber(QDate(2012, 6, 30));
    auto daysHired = [&](qint64 hired) { return hired > 0 && hired <= monthEnd ? monthEnd - hired : 0; };
    struct Worker {
        qint64 children = 0, noAdditional = 0, noGeneral = 0, flat = 0, loans = 0, contract = 0;
        qint64 seniority = 0, tenure = 0; // percents in hundredths
    };
    std::map<qint64, Worker> workers;
    for (const auto &r : cells(before, "SELECT ID, ZNESEKOLAJSAVEOTROK, NEDODATNASPLOSNAOLAJSAVA, BREZSPLOSNEOLAJSAVE, "
                                       "DOHODNINAPAVSAL, STEVILOOTROK, POGODBABTO, DATUMPRIHODA, DELOVNADOBALET, "
                                       "DELOVNADOBAMESECEV, DELOVNADOBADNI FROM DELAVCI")) {
        qint64 children = r[1].i;
        if (!byChild.empty()) {
            children = 0;
            for (qint64 c = 0, last = 0; c < r[5].i; ++c) {
                last = c < 5 ? byChild[size_t(c)] : last + byChild[5];
                children += last;
            }
        }
        // Years of service: the days with the employer, the earlier years (365 days),
        // months (30) and days, in whole years.
        const qint64 days = daysHired(r[7].i);
        const qint64 service = (days + r[10].i + 30 * r[9].i + 365 * r[8].i) / 365;
        workers[r[0].i] = {
            children, r[2].i, r[3].i, r[4].i, 0, r[6].i, seniorityPercent(service), tenurePercent(days / 365)};
    }
    for (const auto &r :
         cells(before, "SELECT DELAVEC, SUM(OBROK1) FROM KREDIT WHERE STEVILOPREOSTALIH > 0 GROUP BY 1"))
        workers[r[0].i].loans = r[1].i;

    const auto rows = cells(program, "SELECT ID, BOD, K000, NEIZPLACANARAZLIKA, NEPLACANAODSOTNOST, OSTALIDODATKI, "
                                     "ODBITKI, PRISPEVKINAPLACO, PRISPEVKIIZPLACE, ZNESEKOLAJSAVE, DOHODNINA, NETO, "
                                     "NAKAZILO, KREDIT, MINULODELOPROCENT, STALNOSTPROCENT FROM OBRACUN ORDER BY ID");
    const auto sourceRows = cells(before, "SELECT ID FROM OBRACUN ORDER BY ID");
    if (rows.size() != sourceRows.size() || rows.empty())
        return "the program has " + std::to_string(rows.size()) + " rows, the month " +
               std::to_string(sourceRows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        if (r[0].i != sourceRows[i][0].i)
            return "row " + std::to_string(i + 1) + " is worker " + std::to_string(r[0].i);
        const Worker &w = workers[r[0].i];
        const qint64 g = r[1].i, b = r[2].i, u = r[3].i, a = r[4].i, extras = r[5].i, deductions = r[6].i;
        // The row's seniority and tenure percents, from the scales.
        if (r[14].i != w.seniority || r[15].i != w.tenure)
            return "worker " + std::to_string(r[0].i) + "'s seniority and tenure percents: the probe's " +
                   std::to_string(w.seniority) + " and " + std::to_string(w.tenure) + " hundredths, the program's " +
                   std::to_string(r[14].i) + " and " + std::to_string(r[15].i);
        // A generated worker works the whole month: the gross is the contract's gross
        // with the seniority and the tenure supplements (the scales' percents) on it.
        if (r[0].i >= fixtures::kFirstGeneratedWorker) {
            const qint64 pay = w.contract,
                         gross = pay + divRound(pay * w.seniority, 10000) + divRound(pay * w.tenure, 10000);
            if (g != gross)
                return "worker " + std::to_string(r[0].i) + "'s gross: the probe's " + std::to_string(gross) +
                       " cents, the program's " + std::to_string(g);
        }
        // Contributions: each rounded to the cent (cents x thousandths of a percent), the
        // side's sum of them (the slip prints the lines, its totals add them up).
        qint64 c1 = 0, c2 = 0;
        for (const Rate &p : rates) {
            if (p.side == "1")
                c1 += divRound((p.code == 401   ? g + b + u + a
                                : p.code == 402 ? g + b + a
                                : p.code == 404 ? g + b + u
                                                : g + b) *
                                   p.rate,
                               100000);
            else if (p.side == "2" && !p.flagged)
                c2 += divRound((p.code == 301 ? g + b + a : p.code == 303 ? g + b + u + a : g + b) * p.rate, 100000);
        }
        // Reliefs apply to a worker taxed on the scale with the general relief; the row
        // holds those applied.
        const bool reliefs = w.flat == 0 && w.noGeneral == 0;
        qint64 additional = 0;
        if (reliefs && !noAdditional && w.noAdditional == 0) {
            if (band1From <= g && g <= band1To)
                additional = band1;
            if (band2From <= g && g <= band2To)
                additional = band2;
        }
        const qint64 relief = reliefs ? std::max<qint64>(0, generalRelief + w.children + additional) : 0;
        qint64 base = g + b - c2 - relief;
        base = std::max<qint64>(0, base);
        const qint64 tax = std::max<qint64>(0, w.flat ? divRound(base * 25, 100) : progressive(base));
        const qint64 net = g - c2 - tax;
        const std::vector<std::pair<const char *, qint64>> want{{"employer's contributions", c1},
                                                                {"employee's contributions", c2},
                                                                {"relief", relief},
                                                                {"income tax", tax},
                                                                {"net", net},
                                                                {"paid out", net + extras - deductions},
                                                                {"loan instalments", w.loans}};
        for (size_t k = 0; k < want.size(); ++k)
            if (r[7 + k].i != want[k].second)
                return "worker " + std::to_string(r[0].i) + "'s " + want[k].first + ": the probe's " +
                       std::to_string(want[k].second) + " cents, the program's " + std::to_string(r[7 + k].i);
    }
    return {};
}

// The columns wrongRows holds against the source rows, and those no figure works out
// yet, replayed by the probe alone: the supplements' and allowances' items, the
// reliefs' parts, the payroll tax's base, the leave, the month's state and header.
const std::vector<std::string> kCalculationApart{
    "OBRACUN.BOD",
    "OBRACUN.PRISPEVKINAPLACO",
    "OBRACUN.PRISPEVKIIZPLACE",
    "OBRACUN.ZNESEKOLAJSAVE",
    "OBRACUN.DOHODNINA",
    "OBRACUN.NETO",
    "OBRACUN.NAKAZILO",
    "OBRACUN.KREDIT",
    "OBRACUN.STALNOSTPROCENT",
    "OBRACUN.MINULODELOPROCENT",
    // replayed alone
    "OBRACUN.BOD_OBRACUN",
    "OBRACUN.PROCENTOLAJSAVE",
    "OBRACUN.ZNESEKOLAJSAVEOTROK",
    "OBRACUN.DELOVNADOBALET",
    "OBRACUN.DELOVNADOBAMESECEV",
    "OBRACUN.ODBITKI",
    "OBRACUN.OSTALIDODATKI",
    "OBRACUN.OSNOVADAVEKNAPLACE",
    "OBRACUN.DOHODNINA_BREZ_REFUNDACIJE",
    "OBRACUN.STEVILOPREVOZOVNADELO",
    "OBRACUN.K033",
    "OBRACUN.K035",
    "OBRACUN.K070",
    "OBRACUN.K071",
    "OBRACUN.K190",
    "OBRACUN.K191",
    "OBRACUN.K192",
    "OBRACUN.K195",
    "OBRACUN.K196",
    "OBRACUN.K199",
    "OBRACUN.ZNESEKDODATNEOLAJSAVE",
    "DELAVCI.DOPUSTNAVOLJO",
    "OBRACUNSTANJE.STANJE",
    "PLACA.SPLOSNAOLAJSAVAZNESEK",
};

// The turns each side takes by hand: the run's commit goes to the disk, whose time moves
// by a third from one turn to the next here, so the best of three was not steady.
constexpr int kTurns = 7;

void CalculateMonth(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)));
    for (auto _ : state)
        probe::measureInTurns(
            state, *company.store, company.dbPath(), company.copyPath(), kCalculationReads,
            [&] {
                payroll::CalculationRun run(*company.ctx, 2012, 6);
                if (!run.run())
                    state.SkipWithError("the calculation did not run");
            },
            kTurns, {}, kCalculationApart);
    // Outside the measured turns: every row's figures against the probe's.
    if (const std::string wrong = wrongRows(company.copyPath(), company.dbPath()); !wrong.empty())
        state.SkipWithError(wrong.c_str());
}

} // namespace

BENCHMARK(CalculateMonth)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
MZ_BENCH_MAIN()
