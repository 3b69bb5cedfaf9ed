// A generated month and the holiday allowance after it, read back as an accountant
// would: for each run the recapitulation's net pay is what the slips pay, its employee
// subtotals what the slips withhold and its employer subtotal what the employer owes;
// the REK-1 lines and the REK-1 file declare the same, and the holiday allowance bears
// contributions on its own base only, nothing of the month before it.

#include "data/tables.h"
#include "fixtures/generated_month.h"
#include "payments/month.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

using mz::Decimal;

namespace {

// What a run's slips say, summed worker by worker from LISTA.
struct SlipSums {
    Decimal net, withheld, employer, unpaidDifference, unpaidAbsence;
    int slips = 0;
};

class ContributionsAgree : public fixtures::GeneratedMonthTest {
protected:
    SlipSums slipSums(data::Period run)
    {
        SlipSums s;
        LISTA lis;
        for (mz::Cursor c = store->read(LISTA::KEY_LETOMESEC, run.rows()); c.next(lis); ++s.slips) {
            s.net += lis.NETO;
            s.withheld += lis.PRISPEVKIIZPLACE;
            s.employer += Decimal(lis.PRISPEVKINAPLACO) + lis.NEIZPLACANARAZLIKAPRISPEVKI
                + lis.NEPLACANAODSOTNOSTPRISPEVKI;
            s.unpaidDifference += lis.NEIZPLACANARAZLIKA;
            s.unpaidAbsence += lis.NEPLACANAODSOTNOST;
        }
        return s;
    }

    // The run's recapitulation by code: (company, employees).
    std::map<QString, std::pair<Decimal, Decimal>> recapitulation(data::Period run)
    {
        std::map<QString, std::pair<Decimal, Decimal>> out;
        PLACAREKAPITULACIJA r;
        for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECKODA, run.rows()); c.next(r);)
            out.try_emplace(QString(r.KODA).trimmed(), Decimal(r.ZNESEKPODJETJE), Decimal(r.ZNESEKZAPOSLENI));
        return out;
    }

    // The run's REK-1 lines of one side, summed, and by code.
    Decimal rek1Side(data::Period run, const char *side, std::map<qint16, Decimal> *byCode = nullptr)
    {
        Decimal sum;
        POSTAVKEREK por;
        for (mz::Cursor c = store->read(POSTAVKEREK::KEY_LETOMESECTIPID, run.rows().eq("TIP", side)); c.next(por);) {
            EXPECT_EQ(Decimal(por.ZNESEKOBRAC), Decimal(por.ZNESEKPLACILO)) << por.SIFRA;
            sum += por.ZNESEKPLACILO;
            if (byCode)
                (*byCode)[por.SIFRA] += por.ZNESEKPLACILO;
        }
        return sum;
    }

    // The run's slip contribution lines of one side, by code.
    std::map<qint16, Decimal> slipLines(data::Period run, const char *side)
    {
        std::map<qint16, Decimal> out;
        POSTAVKELISTAPRISPEVKI plp;
        for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, run.rows().eq("TIP", side));
             c.next(plp);)
            if (!plp.ZNESEK.isZero())
                out[plp.SIFRA] += plp.ZNESEK;
        return out;
    }

    void expectRunAgrees(data::Period run)
    {
        SCOPED_TRACE(run.text().toStdString());
        const SlipSums slips = slipSums(run);
        ASSERT_EQ(slips.slips, fixtures::kGeneratedMonthWorkers + fixtures::kActiveWorkers);
        auto recap = recapitulation(run);

        EXPECT_EQ(recap["360"].second, slips.net);
        EXPECT_EQ(recap["310"].second + recap["320"].second, slips.withheld);
        EXPECT_EQ(recap["410"].first, slips.employer);

        std::map<qint16, Decimal> withheldByCode, employerByCode;
        EXPECT_EQ(rek1Side(run, "2", &withheldByCode), slips.withheld);
        EXPECT_EQ(rek1Side(run, "1", &employerByCode), slips.employer);
        // Each REK-1 line is the sum of the slips' lines of its code and side.
        std::map<qint16, Decimal> nonZero;
        for (const auto &[code, sum] : withheldByCode)
            if (!sum.isZero())
                nonZero[code] = sum;
        EXPECT_EQ(slipLines(run, "2"), nonZero);
        nonZero.clear();
        for (const auto &[code, sum] : employerByCode)
            if (!sum.isZero())
                nonZero[code] = sum;
        EXPECT_EQ(slipLines(run, "1"), nonZero);

        // The REK-1 file declares the same totals.
        taxreturns::efiling::Rek1File file(run.year, run.storedMonth());
        ASSERT_EQ(efilingtest::exportInto(*this, file, "REK1.XML").outcome,
                  taxreturns::efiling::ExportResult::Written);
        const auto e = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        const auto amount = [&](const char *element) { return Decimal::parse(e.value(element).trimmed()); };
        EXPECT_EQ(amount("F507Z"), slips.withheld);
        EXPECT_EQ(amount("F507O"), slips.withheld);
        EXPECT_EQ(amount("F607Z"), slips.employer);
        EXPECT_EQ(amount("F607O"), slips.employer);
    }
};

TEST_F(ContributionsAgree, TheRecapitulationAndTheRek1OfEachRunSayWhatItsSlipsSay)
{
    // June holds every special base: the checks below mean something.
    const SlipSums june = slipSums(fixtures::kGeneratedJune);
    EXPECT_GT(june.unpaidAbsence, Decimal(0));
    EXPECT_GT(june.unpaidDifference, Decimal(0));
    std::map<qint16, Decimal> employer = slipLines(fixtures::kGeneratedJune, "1");
    std::map<qint16, Decimal> employee = slipLines(fixtures::kGeneratedJune, "2");
    EXPECT_GT(employer[fixtures::kEmployerBelow300], Decimal(0));
    EXPECT_GT(employer[fixtures::kFlaggedOnUnpaidDifference] + employee[fixtures::kFlaggedOnUnpaidDifference],
              Decimal(0));
    EXPECT_GT(employer[fixtures::kFlaggedOnUnpaidAbsence2] + employee[fixtures::kFlaggedOnUnpaidAbsence2], Decimal(0));

    expectRunAgrees(fixtures::kGeneratedJune);
    expectRunAgrees(fixtures::kGeneratedHoliday);
}

TEST_F(ContributionsAgree, TheSecondPartOfTheAllowanceToo)
{
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    expectRunAgrees(fixtures::kGeneratedSecondPart);
    // The two parts together bear contributions once on the whole 1,000.00 above the
    // free 500.00: the second part's lines are those of the whole less the first's.
    const SlipSums first = slipSums(fixtures::kGeneratedHoliday), second = slipSums(fixtures::kGeneratedSecondPart);
    EXPECT_GT(second.withheld, Decimal(0));
    EXPECT_EQ(first.withheld, second.withheld / 3 * 2);
}

TEST_F(ContributionsAgree, TheHolidayAllowanceBearsContributionsOnItsOwnBaseOnly)
{
    const SlipSums holiday = slipSums(fixtures::kGeneratedHoliday);
    EXPECT_EQ(holiday.unpaidDifference, Decimal(0));
    EXPECT_EQ(holiday.unpaidAbsence, Decimal(0));

    // Every worker's lines are the allowance above its free part (700.00 - 500.00) times
    // the rate, whatever June held.
    PRISPEVKI pri;
    std::map<qint16, std::pair<QString, Decimal>> rates;
    for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
        rates[pri.SIFRA] = {pri.TIP, pri.PROCENT};
    POSTAVKELISTAPRISPEVKI plp;
    for (mz::Cursor c = store->read(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, fixtures::kGeneratedHoliday.rows());
         c.next(plp);) {
        const bool flagged = plp.SIFRA >= 305 && plp.SIFRA <= 307;
        const Decimal expected =
            flagged ? Decimal() : Decimal(mz::Fixed<11, 2>(Decimal(200) * rates[plp.SIFRA].second / 100));
        EXPECT_EQ(Decimal(plp.ZNESEK), expected) << plp.ID << " " << plp.SIFRA;
    }

    // Its contribution orders pay what its REK-1 lines declare, the slips' contributions.
    payments::MonthOrderInput in;
    in.period = fixtures::kGeneratedHoliday;
    in.netPayDate = QDate(2012, 7, 5);
    in.contributionsDate = QDate(2012, 7, 16);
    in.today = QDate(2012, 7, 4);
    in.company = fixtures::kCompany;
    {
        mz::Transaction tx(*store);
        ASSERT_EQ(payments::prepareMonthOrders(*ctx, in).outcome, payments::MonthOrderResult::Done);
        tx.commit();
    }
    PRISPEVKI account;
    QSet<QString> contributionAccounts;
    for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(account);)
        contributionAccounts << QString(account.TRANSRACUN).remove(QLatin1Char(' '));
    Decimal ordered;
    NALOGI nal;
    for (mz::Cursor c = store->read(NALOGI::KSTEVILKA); c.next(nal);)
        if (contributionAccounts.contains(QString(nal.PREJEMNIKRACUN).remove(QLatin1Char(' '))))
            ordered += nal.ZNESEK;
    EXPECT_EQ(ordered, holiday.withheld + holiday.employer);

    // Nothing of June's top-up or unpaid absence on the allowance's slips: no item but
    // the allowance and its tax carries an amount.
    POSTAVKELISTA pli;
    int allowances = 0;
    for (mz::Cursor c = store->read(POSTAVKELISTA::KEY_LETOMESEC, fixtures::kGeneratedHoliday.rows()); c.next(pli);) {
        if (pli.KODA == QLatin1String("026")) {
            ++allowances;
        } else if (pli.KODA != QLatin1String("196")) {
            EXPECT_TRUE(pli.BRUTO.isZero() && pli.NETO.isZero() && pli.PRISPEVKI.isZero())
                << pli.ID << " " << pli.KODA.toStdString();
        }
    }
    EXPECT_EQ(allowances, fixtures::kGeneratedMonthWorkers + fixtures::kActiveWorkers);
}

} // namespace
