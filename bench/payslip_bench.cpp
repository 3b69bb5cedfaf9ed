// The pay-slip run of a generated, calculated month (1,000, 10,000 and 50,000 workers)
// that holds every kind of item a month pays or charges (bench::MonthItems::Every:
// benefits in kind, unpaid absence, the unpaid difference, sick and disability pay,
// the allowances and deductions), as the program runs it (totals, loan instalments
// and returns fields included),
// beside the limit probe doing the same database work through SQLite's C API
// (bench/month_probe.h), the two taking turns three times in one run from the same
// month and keeping their best. Prints the program's and the probe's milliseconds,
// their ratio, the rows written and how much the process's peak memory grew while the
// program first ran. The reported time is the program's.

#include "main.h"
#include "month_company.h"
#include "month_probe.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/run.h"
#include "platform/core/daycount.h"
#include "size.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// What the run reads besides the calculation rows and their workers: the month's
// header, the company, code lists and settings once, loans and the month's earlier
// instalments in one query each.
const probe::Reads kPayslipReads{{
    "SELECT * FROM PLACA WHERE LETO = 2012 AND MESEC = 6",
    "SELECT * FROM PODJETJE",
    "SELECT * FROM POSTA",
    "SELECT * FROM KODEPLAC",
    "SELECT * FROM PRISPEVKI ORDER BY SIFRA",
    "SELECT * FROM DAVEKNAPLACE",
    "SELECT * FROM VIRMANINASTAVITEV",
    "SELECT * FROM KREDIT ORDER BY DELAVEC",
    "SELECT * FROM KREDITPREMIK WHERE LETO = 2012 AND MESEC = 6",
}};

// A slip per calculation row, every field of it from the row, its worker and the run's
// payment date; each loan that takes an instalment its item (the instalment, creditor,
// account and the instalments left after it), its record of the month and the loan's
// counters moved on by one instalment; every item on its worker's cost carrier. A loan
// that is not graduated takes nothing once its count is paid, and one with a count
// leaves its remainder worked out after the instalment.
std::vector<probe::Expected> payslipFigures()
{
    const std::string paid = std::to_string(mz::dayNumber(QDate(2012, 7, 5)));
    const std::string takes = "(STEVILOOBROKOV1 > 0 AND (STOPNJEVANO = 1 OR STEVILOOBROKOV <= 0 OR STEVILOOBROKOV - "
                              "STEVILOPREJPLACANIH - STEVILOPLACANIH > 0))";
    return {
        {"the slips",
         "SELECT 2012, 6, o.ID, d.IME, 0, o.BOD, o.BOD_OBRACUN, o.NETO, o.REFUNDACIJA, o.PRISPEVKINAPLACO, "
         "o.PRISPEVKIIZPLACE, o.PRISPEVKIIZPLACEREFUNDACIJA, d.TOCKE, o.OSEBNAOCEN, o.NORMA, o.OSTALIDODATKI, "
         "o.ODBITKI, "
         "o.NAKAZILO, o.K195, o.DOHODNINA, o.DOHODNINA_BREZ_REFUNDACIJE, o.PROCENTOLAJSAVE, o.OSNOVADAVEKNAPLACE, "
         "o.K197, "
         "o.SIFRADAVKANAPLACE, d.STROSKOVNINOSILEC, " +
             paid +
             ", o.ZNESEKOLAJSAVEOTROK, MIN(MAX(o.STEVILOOTROK, 0), 255), "
             "o.DELOVNADOBAMESECEV, o.DELOVNADOBALET, o.URNAPOSTAVKA, o.NEIZPLACANARAZLIKA, "
             "o.NEIZPLACANARAZLIKAPRISPEVKI, "
             "o.NEPLACANAODSOTNOST, o.NEPLACANAODSOTNOSTPRISPEVKI, MIN(d.DOPUST + d.DOPUSTPRENOS, 255), "
             "d.DOPUSTPORABLJEN, "
             "d.DOPUSTNAVOLJO, d.SIFRABANKE, o.ZNESEKDODATNEOLAJSAVE, 0 FROM OBRACUN o JOIN DELAVCI d ON d.ID = o.ID "
             "ORDER BY o.ID",
         "SELECT LETO, MESEC, ID, IME, STATUS, BOD, BOD_OBRACUN, NETO, REFUNDACIJA, PRISPEVKINAPLACO, "
         "PRISPEVKIIZPLACE, "
         "PRISPEVKIIZPLACEREFUNDACIJA, TOCKE, OSEBNAOCEN, NORMA, OSTALIDODATKI, ODBITKI, NAKAZILO, OSNOVADOHODNINA, "
         "DOHODNINA, DOHODNINA_BREZ_REFUNDACIJE, PROCENTOLAJSAVE, OSNOVADAVEKNAPLACE, DAVEKNAPLACE, "
         "RAZREDDAVKANAPLACE, "
         "SIFRANOSILEC, DATUMNAKAZILA, ZNESEKOLAJSAVEOTROK, STEVILOOTROK, DELOVNADOBAMESECEV, DELOVNADOBALET, "
         "URNAPOSTAVKA, NEIZPLACANARAZLIKA, NEIZPLACANARAZLIKAPRISPEVKI, NEPLACANAODSOTNOST, "
         "NEPLACANAODSOTNOSTPRISPEVKI, "
         "DOPUST, DOPUSTPORABLJEN, DOPUSTNAVOLJO, SIFRABANKE, ZNESEKDODATNEOLAJSAVE, REGRESPROCENTDAVKA FROM LISTA "
         "ORDER BY ID"},
        {"the loan items",
         "SELECT 2012, 6, DELAVEC, OBROK1, IDKREDITORJA, PARTIJAKREDITA, MAX(STEVILOOBROKOV - STEVILOPREJPLACANIH - "
         "STEVILOPLACANIH - 1, 0) FROM KREDIT WHERE " +
             takes + " ORDER BY DELAVEC, ROW_ID",
         "SELECT LETO, MESEC, ID, NETO, IDKREDITORJA, PARTIJAKREDITA, PREOSTALIHOBROKOVKREDITA FROM POSTAVKELISTA "
         "WHERE KODA = '199' ORDER BY ID, ROW_ID"},
        {"the loans' records of the month",
         "SELECT 2012, 6, ROW_ID, DELAVEC, IDKREDITORJA, PARTIJAKREDITA, OBROK1, STOPNJEVANO, STEVILOPREOSTALIH, "
         "ZNESEKPREOSTALIH, CASE WHEN STEVILOOBROKOV > 0 THEN MAX(STEVILOOBROKOV - STEVILOPREJPLACANIH - "
         "STEVILOPLACANIH - 1, 0) ELSE STEVILOPREOSTALIH END, CASE WHEN STEVILOOBROKOV > 0 THEN ZNESEKKREDITA - "
         "ZNESEKPREJPLACANIH - ZNESEKPLACANIH - OBROK1 ELSE ZNESEKPREOSTALIH END FROM KREDIT WHERE " +
             takes + " AND STOPNJEVANO = 0 ORDER BY ROW_ID",
         "SELECT LETO, MESEC, KREDIT, DELAVEC, IDKREDITORJA, PARTIJAKREDITA, OBROK, STOPNJEVANO, STEVILOPREOSTALIH, "
         "ZNESEKPREOSTALIH, STEVILOPREOSTALIHPO, ZNESEKPREOSTALIHPO FROM KREDITPREMIK ORDER BY KREDIT"},
        {"the loans' counters",
         "SELECT ROW_ID, DELAVEC, STEVILOPLACANIH + " + takes + ", ZNESEKPLACANIH + CASE WHEN " + takes +
             " THEN OBROK1 ELSE 0 END FROM KREDIT ORDER BY ROW_ID",
         "SELECT ROW_ID, DELAVEC, STEVILOPLACANIH, ZNESEKPLACANIH FROM KREDIT ORDER BY ROW_ID"},
        {"the items' cost carrier", "SELECT 0",
         "SELECT COUNT(*) FROM POSTAVKELISTA p JOIN DELAVCI d ON d.ID = p.ID WHERE p.SIFRANOSILEC <> "
         "d.STROSKOVNINOSILEC"},
    };
}

// The employee contribution percent a regular run splits its gross items by, in
// hundredths of a percent: the employee's contributions (kind "2" that charge more than
// the unpaid pay alone), summed in the order of their codes with two places.
qint64 employeePercent(const QString &path)
{
    qint64 percent = 0;
    for (const auto &r :
         probe::valuesOf(path, "SELECT PROCENT FROM PRISPEVKI WHERE RTRIM(TIP) = '2' AND "
                               "NEIZPLACANARAZLIKA = 0 AND NEPLACANAODSOTNOST = 0 ORDER BY SIFRA, ROW_ID")) {
        const qint64 thousandths = percent * 10 + r[0].i;
        percent = thousandths >= 0 ? (thousandths + 5) / 10 : -((-thousandths + 5) / 10);
    }
    return percent;
}

// Every item of every slip in the order the slip shows them (the order they were
// written: its rows' order), with its gross, net, contributions and tax, from the
// calculation rows by the rule of the run: an active worker's items in the fixed order
// of the pay codes below, each when its condition holds, then one "199" per loan taking
// an instalment, in the loans' order. A code whose hours decide takes the hours'
// column; the calculation row's "198" is written as a second "196". An item of the
// gross pay is split by the employee percent `percent` (hundredths) into its net and
// contributions, each rounded to the cent on its own, as is an item paid beside the
// pay; where the gross pay's items add up to the row's gross, each of them shows its
// gross less its contributions, the largest (the first of equal ones) the rest of the
// row's employee contributions instead of its share, and a benefit in kind shows no
// contributions (theirs are in the gross items'); else a benefit shows its share.
// Allowances, deductions and the holiday allowance are paid whole as net.
std::vector<probe::Expected> slipItemsInOrder(qint64 percent)
{
    // How an item's net and contributions follow from its amount.
    enum Kind : char { GrossPay = 'S', Beside = 'P', Benefit = 'B', Whole = 'N', None = '0' };
    struct SlipCode {
        const char *code;
        std::string when, gross, tax;
        Kind kind;
        std::string net; // a Whole item's net
    };
    std::vector<SlipCode> codes;
    auto amount = [](const char *c) { return std::string("o.K") + c; };
    auto add = [&](const char *code, const std::string &when, const std::string &gross, const std::string &tax,
                   Kind kind, const std::string &net = "0") {
        codes.push_back({code, when, gross, tax, kind, net});
    };
    // A code of the gross with hours is written when it has hours or an amount: every
    // amount of the gross is an item; the unpaid absence (020), outside it, by its hours.
    auto hoursOrAmount = [&](const char *c) { return amount(c) + "_URE <> 0 OR " + amount(c) + " <> 0"; };
    add("000", "o.K000 <> 0", "o.K000", "0", Benefit);
    for (const char *c : {"001", "002", "003", "004", "006", "007", "008", "009", "010", "011", "012"})
        add(c, hoursOrAmount(c), amount(c), "0", GrossPay);
    add("020", "o.K020_URE <> 0", "o.K020", "0", Beside);
    for (const char *c : {"021", "025", "028"})
        add(c, amount(c) + " <> 0", amount(c), "0", GrossPay);
    add("026", "o.K026 <> 0", "o.K026", "0", Whole, "o.K026");
    for (const char *c : {"030", "031", "033", "035"})
        add(c, amount(c) + " <> 0", amount(c), "0", GrossPay);
    for (const char *c : {"040", "041", "042", "043"})
        add(c, hoursOrAmount(c), amount(c), "0", GrossPay);
    for (const char *c : {"044", "045", "046", "047", "051", "052", "053", "054", "055"})
        add(c, amount(c) + " <> 0", amount(c), "0", GrossPay);
    for (const char *c : {"060", "061", "062", "063", "064", "065", "066"})
        add(c, hoursOrAmount(c), amount(c), "0", GrossPay);
    add("070", "o.STEVILOPREVOZOVNADELO <> 0 OR o.K070 <> 0", "0", "0", Whole, "o.K070");
    add("071", "o.STEVILOMALIC <> 0", "0", "0", Whole, "o.K071");
    add("072", "o.STEVILODNEVNIC <> 0", "0", "0", Whole, "o.K072");
    add("073", "o.STEVILOPOLDNEVNIC <> 0", "0", "0", Whole, "o.K073");
    add("074", "o.STEVILOZNIZANIHDNEVNIC <> 0", "0", "0", Whole, "o.K074");
    add("075", "o.STEVILOKILOMETROV <> 0", "0", "0", Whole, "o.K075");
    for (const char *c : {"076", "080", "081", "082", "083", "084", "085", "086"})
        add(c, amount(c) + " <> 0", "0", "0", Whole, amount(c));
    add("091", "o.K091 <> 0", "o.K091", "0", Beside);
    for (const char *c : {"190", "191", "192"})
        add(c, amount(c) + " <> 0", "0", "0", Whole, amount(c));
    add("195", "o.K195 <> 0", "0", "o.K195", None);
    add("196", "o.K196 <> 0", "0", "o.K196", None);
    add("197", "o.K197 <> 0", "o.K197", "0", None);
    add("196", "o.K198 <> 0", "0", "o.K198", None);
    for (const char *c : {"200", "301", "401", "402"})
        add(c, amount(c) + " <> 0", "0", "0", Whole, amount(c));

    // An item's quantity (hundredths): the code's hours (tenths) where hours decide, the
    // percent of the personal assessment, the quality of work, the seniority and the
    // tenure, the count of commutes, meals, per diems and kilometres, the union's code
    // on its dues and one on the holiday allowance; none on the others.
    auto quantity = [](const SlipCode &c) -> std::string {
        const std::string code = c.code;
        const std::map<std::string, std::string> own{{"026", "100"},
                                                     {"030", "o.OSEBNAOCEN"},
                                                     {"031", "o.NORMA"},
                                                     {"033", "o.MINULODELOPROCENT"},
                                                     {"035", "o.STALNOSTPROCENT"},
                                                     {"070", "o.STEVILOPREVOZOVNADELO * 100"},
                                                     {"071", "o.STEVILOMALIC * 100"},
                                                     {"072", "o.STEVILODNEVNIC * 100"},
                                                     {"073", "o.STEVILOPOLDNEVNIC * 100"},
                                                     {"074", "o.STEVILOZNIZANIHDNEVNIC * 100"},
                                                     {"075", "o.STEVILOKILOMETROV * 100"},
                                                     {"190", "d.SIFRASINDIKATA * 100"}};
        if (const auto it = own.find(code); it != own.end())
            return it->second;
        if (c.when.find("_URE") != std::string::npos)
            return "o.K" + code + "_URE * 10";
        return "0";
    };
    std::string items;
    for (size_t i = 0; i < codes.size(); ++i)
        items += "SELECT o.ID AS worker, " + std::to_string(i) + " AS place, 0 AS loan, '" + codes[i].code +
                 "' AS code, " + quantity(codes[i]) + " AS quantity, " + codes[i].gross + " AS gross, " + codes[i].tax +
                 " AS tax, '" + char(codes[i].kind) + "' AS kind, " + codes[i].net +
                 " AS whole, o.BOD AS bod, o.PRISPEVKIIZPLACE AS withheld FROM OBRACUN o JOIN DELAVCI "
                 "d ON d.ID = o.ID WHERE d.STATUS = 1 AND (" +
                 codes[i].when + ") UNION ALL ";
    items += "SELECT k.DELAVEC, " + std::to_string(codes.size()) +
             ", k.ROW_ID, '199', 0, 0, 0, 'N', k.OBROK1, o.BOD, "
             "o.PRISPEVKIIZPLACE FROM KREDIT k JOIN OBRACUN o ON o.ID = k.DELAVEC JOIN DELAVCI d ON d.ID = k.DELAVEC "
             "WHERE d.STATUS = 1 AND o.K199 <> 0 AND k.STEVILOOBROKOV1 > 0";
    // Amounts in cents; cents x hundredths of a percent are ten-thousandths of a cent,
    // rounded to the cent half away from zero.
    const std::string p = std::to_string(percent);
    auto rounded = [](const std::string &tenThousandths) {
        return "(CASE WHEN (" + tenThousandths + ") >= 0 THEN ((" + tenThousandths + ") + 5000) / 10000 ELSE -((-(" +
               tenThousandths + ") + 5000) / 10000) END)";
    };
    // Each item with its share of contributions, whether its slip's split is made (its
    // gross pay items add up to the row's gross), whether it is the largest gross pay
    // item, and the sum of the gross pay items' shares.
    const std::string share = rounded("gross * " + p);
    const std::string split =
        "SELECT *, kind = 'S' AND ROW_NUMBER() OVER (PARTITION BY worker, kind = 'S' ORDER BY ABS(gross) DESC, place) "
        "= 1 "
        "AS largest, COALESCE(SUM(CASE WHEN kind = 'S' THEN gross END) OVER (PARTITION BY worker), -1) = bod AS made, "
        "SUM(CASE WHEN kind = 'S' THEN share ELSE 0 END) OVER (PARTITION BY worker) AS shares FROM (SELECT *, " +
        share + " AS share FROM (" + items + "))";
    // Each item's contributions: its share, the largest the rest of the row's.
    const std::string contributions =
        "(CASE WHEN kind = 'S' AND made AND largest THEN withheld - (shares - share) WHEN "
        "kind IN ('S', 'P') OR (kind = 'B' AND NOT made) THEN share ELSE 0 END)";
    return {
        {"the slips' items in their order",
         "SELECT worker, code, quantity, gross, CASE WHEN kind = 'S' AND made THEN gross - " + contributions +
             " WHEN kind IN ('S', 'P') THEN " + rounded("gross * (10000 - " + p + ")") +
             " WHEN kind = 'N' THEN whole ELSE 0 END, " + contributions + ", tax FROM (" + split +
             ") ORDER BY worker, place, loan",
         "SELECT ID, RTRIM(KODA), KOLICINA, BRUTO, NETO, PRISPEVKI, DOHODNINA FROM POSTAVKELISTA WHERE LETO = 2012 AND "
         "MESEC = 6 ORDER BY ID, ROW_ID"}};
}

// What no figure works out from the source rows yet, replayed by the probe alone: the
// run's return lines and payroll-tax figures on its header, and the month's recapitulations
// and contribution lines.
const std::vector<std::string> kPayslipReplayed{
    "PLACA.*", "PLACAREKAPITULACIJA.*", "PLACAZBIR.*", "POSTAVKELISTAPRISPEVKI.*", "POSTAVKEREK.*", "SPPRISPEVKIREK.*",
};

// The first kind of item the calculated month at `path` holds on no active worker's row,
// empty when it holds every one the month's checks are to meet: a benefit in kind on a
// row whose gross items add up to its gross (not one changed by hand below: its item
// then shows no contributions), unpaid absence, the unpaid difference, every allowance
// and deduction.
std::string missingKind(const QString &path)
{
    std::vector<std::pair<std::string, std::string>> kinds{
        {"000", "o.K000 <> 0 AND o.ID % 7 <> 0"}, {"020", "o.K020_URE <> 0"}, {"091", "o.K091 <> 0"}};
    for (const char *c : {"070", "071", "072", "073", "074", "075", "076", "080", "081", "082", "083",
                          "084", "085", "086", "190", "191", "192", "199", "200", "301", "401", "402"})
        kinds.emplace_back(c, std::string("o.K") + c + " <> 0");
    for (const auto &[code, when] : kinds) {
        const std::string rows =
            "SELECT COUNT(*) FROM OBRACUN o JOIN DELAVCI d ON d.ID = o.ID WHERE d.STATUS = 1 AND " + when;
        if (probe::valuesOf(path, rows)[0][0].i == 0)
            return code;
    }
    return {};
}

void PayslipRun(benchmark::State &state)
{
    bench::MonthCompany company(int(state.range(0)), bench::MonthItems::Every);
    if (!payroll::CalculationRun(*company.ctx, 2012, 6).run())
        state.SkipWithError("the calculation did not run");
    {
        // Every seventh row changed by hand after the calculation: a back pay (028) and a
        // holiday allowance (026), so that the slips list the allowance after the back pay.
        mz::Transaction tx(*company.store);
        OBRACUN r;
        for (mz::Cursor c = company.store->read(OBRACUN::KEY_ID); c.next(r);)
            if (r.ID % 7 == 0) {
                r.K028 = mz::Decimal::fromUnits(2500 + r.ID % 100, 2);
                r.K026 = mz::Decimal::fromUnits(30000 + r.ID % 1000, 2);
                company.store->put(r);
            }
        tx.commit();
    }
    if (const std::string missing = missingKind(company.dbPath()); !missing.empty())
        state.SkipWithError(("the month has no item of " + missing).c_str());
    payslips::RunInput in;
    in.period.year = 2012;
    in.period.month = 6;
    in.paymentDate = QDate(2012, 7, 5);
    in.company = fixtures::kCompany;
    for (auto _ : state)
        probe::measureInTurns(
            state, *company.store, company.dbPath(), company.copyPath(), kPayslipReads,
            [&] {
                mz::Transaction tx(*company.store);
                payslips::PayslipRun run(*company.ctx, in);
                if (run.run() != payslips::PayslipRun::Done)
                    state.SkipWithError("the pay-slip run did not finish");
                tx.commit();
            },
            3,
            [&] {
                auto figures = payslipFigures();
                for (auto &f : slipItemsInOrder(employeePercent(company.dbPath())))
                    figures.push_back(f);
                return figures;
            }(),
            kPayslipReplayed);
}

} // namespace

BENCHMARK(PayslipRun)
    ->Apply(bench::sizes<1000, 10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
MZ_BENCH_MAIN()
