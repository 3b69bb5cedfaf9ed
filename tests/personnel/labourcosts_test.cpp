// Labour costs from the pay slips: the pay and contribution codes each in its field, the
// preparation's range with Yes (replace) and No (keep and add the missing), a failure
// leaving the table as it was, and the fixture month's rows after the real pay-slip run.

#include "fixtures/company_folder.h"
#include "fixtures/recorded_job.h"
#include "payslips/run.h"
#include "personnel/labourcosts.h"
#include "platform/store/jobrun.h"

using mz::Decimal;
using personnel::CostRange;
using personnel::prepareLabourCosts;

namespace {

Decimal dec(const char *t) { return fixtures::dec(t); }

class LabourCosts : public fixtures::CompanyTest {
protected:
    // A slip of `worker` in `year`/`month` with its items and contribution lines.
    void addSlip(qint32 worker, qint32 year, qint32 month, std::initializer_list<std::pair<const char *, const char *>> items,
                 std::initializer_list<std::pair<qint16, const char *>> contributions = {}, const char *net = "0")
    {
        LISTA l;
        l.LETO = year;
        l.MESEC = quint8(month);
        l.ID = worker;
        l.NETO = dec(net);
        store->add(l);
        for (const auto &[code, amount] : items) {
            POSTAVKELISTA i;
            i.LETO = year;
            i.MESEC = quint8(month);
            i.ID = worker;
            i.KODA = QString::fromLatin1(code);
            i.BRUTO = dec(amount);
            store->add(i);
        }
        for (const auto &[code, amount] : contributions) {
            POSTAVKELISTAPRISPEVKI p;
            p.LETO = year;
            p.MESEC = quint8(month);
            p.ID = worker;
            p.SIFRA = code;
            p.ZNESEK = dec(amount);
            store->add(p);
        }
    }

    STROSKIDELA row(qint32 worker, qint32 year, qint32 month)
    {
        STROSKIDELA r;
        r.clear();
        r.LETO = year;
        r.MESEC = month;
        r.SDELAVEC = worker;
        EXPECT_TRUE(store->fetch(STROSKIDELA::KEY_LETOMESECDELAVEC, r)) << worker << " " << month;
        return r;
    }

    // Every row as "year/month worker BOD PLACA", in key order.
    QStringList rows()
    {
        QStringList out;
        STROSKIDELA r;
        for (mz::Cursor c = store->read(STROSKIDELA::KEY_LETOMESECDELAVEC); c.next(r);)
            out << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(r.LETO)
                       .arg(r.MESEC)
                       .arg(r.SDELAVEC)
                       .arg(Decimal(r.BOD).toString(2), Decimal(r.PLACA).toString(2));
        return out;
    }

    mz::JobResult prepare(CostRange range, bool replace)
    {
        fixtures::RecordedJob control;
        return mz::runJob(*store, [&](mz::Store &s, mz::JobControl &c) { return prepareLabourCosts(s, range, replace, c); },
                          control);
    }

    void addCostRow(qint32 worker, qint32 year, qint32 month, const char *bod)
    {
        STROSKIDELA r;
        r.clear();
        r.LETO = year;
        r.MESEC = month;
        r.SDELAVEC = worker;
        r.BOD = dec(bod);
        store->add(r);
    }
};

TEST_F(LabourCosts, EachCodeInItsField)
{
    const struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> items;
        std::vector<std::pair<qint16, const char *>> contributions;
        const char *net;
        // BOD, overtime, employer's gross, personal performance, holiday allowance,
        // reimbursements, jubilee, solidarity, severance, other, net, wage compensation
        std::vector<const char *> expected;
    } cases[] = {
        {"work and personal performance", {{"001", "1000"}, {"030", "100"}}, {}, "700",
         {"1100", "0", "1100", "100", "0", "0", "0", "0", "0", "0", "700", "0"}},
        {"overtime only to its field and the employer's gross", {{"001", "1000"}, {"040", "250.50"}}, {}, "0",
         {"1000", "250.50", "1250.50", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"holiday allowance alone", {{"026", "800"}}, {}, "612.34",
         {"0", "0", "0", "0", "800", "0", "0", "0", "0", "0", "612.34", "0"}},
        {"031 counts twice, reimbursements, awards, severance, other", {{"031", "50"}, {"070", "30"}, {"076", "5"},
                                                                        {"081", "400"}, {"083", "100"}, {"085", "60"},
                                                                        {"084", "900"}, {"301", "12"}},
         {}, "0", {"50", "0", "50", "50", "0", "35", "500", "60", "900", "12", "0", "0"}},
        {"a code in no list, and an item of another code", {{"196", "99"}, {"999", "7"}, {"010", "80"}}, {}, "0",
         {"80", "0", "80", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"an amount past 100,000 kept whole", {{"001", "123456.78"}}, {}, "99999.99",
         {"123456.78", "0", "123456.78", "0", "0", "0", "0", "0", "0", "0", "99999.99", "0"}},
        {"sick pay the employer bears, not the sick pay the insurer refunds",
         {{"001", "600"}, {"060", "10"}, {"061", "702"}, {"062", "20"}, {"064", "270"}}, {}, "884.92",
         {"600", "0", "600", "0", "0", "0", "0", "0", "0", "0", "884.92", "732"}},
    };
    qint32 worker = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++worker;
        LISTA l;
        l.LETO = 2012;
        l.MESEC = 6;
        l.ID = worker;
        l.NETO = dec(c.net);
        store->add(l);
        for (const auto &[code, amount] : c.items) {
            POSTAVKELISTA i;
            i.LETO = 2012;
            i.MESEC = 6;
            i.ID = worker;
            i.KODA = QString::fromLatin1(code);
            i.BRUTO = dec(amount);
            store->add(i);
        }
        ASSERT_TRUE(personnel::addLabourCost(*store, worker, 2012, 6));
        const STROSKIDELA r = row(worker, 2012, 6);
        const Decimal got[] = {r.BOD,    r.BODNADURE,         r.BODDELODAJALEC,     r.BODOSEBNAUSPESNOST,
                               r.REGRES, r.STROSKIZDELOM,     r.LJUBILEJNANAGRADA, r.SOLIDARNOSTNAPOMOC,
                               r.ODPRAVNINA, r.OSTALISTROSKIDELA, r.PLACA, r.NADOMESTILOPLACE};
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(got[i], dec(c.expected[i])) << "field " << i;
        // Never filled by the preparation.
        for (const Decimal &zero :
             {Decimal(r.BODKRAJSI), Decimal(r.BODZAOSTALA), Decimal(r.DAVEKNAPLACE), Decimal(r.IZOBRAZEVANJEDELAVCA)})
            EXPECT_TRUE(zero.isZero());
    }
}

TEST_F(LabourCosts, ContributionsEachInItsFieldAndNoneOf405)
{
    addSlip(fixtures::kWorkerMonthly, 2012, 6, {{"001", "1000"}},
            {{301, "63.60"}, {302, "155.00"}, {303, "1.40"}, {304, "1.00"},
             {401, "65.60"}, {402, "88.50"}, {403, "0.60"}, {404, "1.00"}, {405, "5.30"}});
    ASSERT_TRUE(personnel::addLabourCost(*store, fixtures::kWorkerMonthly, 2012, 6));
    const STROSKIDELA r = row(fixtures::kWorkerMonthly, 2012, 6);
    EXPECT_EQ(Decimal(r.ZA_ZDRAVSTVO), dec("63.60"));
    EXPECT_EQ(Decimal(r.ZA_POKOJINA), dec("155.00"));
    EXPECT_EQ(Decimal(r.ZA_ZAPOSLOVANJE), dec("1.40"));
    EXPECT_EQ(Decimal(r.ZA_STARSEVSTVO), dec("1.00"));
    EXPECT_EQ(Decimal(r.DE_ZDRAVSTVO), dec("65.60"));
    EXPECT_EQ(Decimal(r.DE_POKOJINA), dec("88.50"));
    EXPECT_EQ(Decimal(r.DE_ZAPOSLOVANJE), dec("0.60"));
    EXPECT_EQ(Decimal(r.DE_STARSEVSTVO), dec("1.00"));
    // 405 is in no field: the row's amounts add up without it.
    Decimal all;
    for (const auto &f : personnel::contributionFields())
        all = all + Decimal(r.*(f.field));
    EXPECT_EQ(all, dec("376.70"));
    EXPECT_EQ(personnel::contributionAmount(*store, 2012, 6, fixtures::kWorkerMonthly, 405), dec("5.30"));
    EXPECT_TRUE(personnel::contributionAmount(*store, 2012, 6, fixtures::kWorkerMonthly, 399).isZero());
    EXPECT_TRUE(personnel::contributionAmount(*store, 2012, 7, fixtures::kWorkerMonthly, 301).isZero());
}

TEST_F(LabourCosts, AccountOfTheWorkerBlankWithoutOneNoSlipNoRow)
{
    addSlip(fixtures::kWorkerMonthly, 2012, 6, {{"001", "1000"}});
    addSlip(9999, 2012, 6, {{"001", "500"}});   // no such worker
    ASSERT_TRUE(personnel::addLabourCost(*store, fixtures::kWorkerMonthly, 2012, 6));
    ASSERT_TRUE(personnel::addLabourCost(*store, 9999, 2012, 6));
    DELAVCI w;
    w.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(DELAVCI::KEY_SIFRA, w));
    EXPECT_EQ(row(fixtures::kWorkerMonthly, 2012, 6).TRR.trimmed(), w.TRANSAKCIJSKIRACUN.trimmed());
    EXPECT_FALSE(w.TRANSAKCIJSKIRACUN.trimmed().isEmpty());
    EXPECT_TRUE(row(9999, 2012, 6).TRR.trimmed().isEmpty());
    // No slip, no row; a second addition of the same slip adds nothing.
    EXPECT_FALSE(personnel::addLabourCost(*store, fixtures::kWorkerHourly, 2012, 6));
    EXPECT_FALSE(personnel::addLabourCost(*store, fixtures::kWorkerMonthly, 2012, 6));
    EXPECT_EQ(store->count(STROSKIDELA::table()), 2);
}

TEST_F(LabourCosts, PreparationOverTheRange)
{
    addSlip(1, 2012, 1, {{"001", "100"}}, {}, "80");
    addSlip(2, 2012, 1, {{"001", "200"}}, {}, "160");
    addSlip(1, 2012, 6, {{"001", "300"}}, {}, "240");
    addSlip(1, 2012, 13, {{"026", "700"}}, {}, "700");   // a further run of the year
    addSlip(1, 2011, 6, {{"001", "999"}}, {}, "1");      // another year

    // No rows yet: one per slip of 1 to 12, the further run left out.
    const mz::JobResult first = prepare({2012, 1, 12}, false);
    ASSERT_EQ(first.outcome, mz::JobResult::Done) << first.error.toStdString();
    EXPECT_EQ(first.valueAs<personnel::PreparationResult>()->slips, 3);
    EXPECT_EQ(first.valueAs<personnel::PreparationResult>()->added, 3);
    EXPECT_EQ(rows(), (QStringList{"2012/1 1 100.00 80.00", "2012/1 2 200.00 160.00", "2012/6 1 300.00 240.00"}));
    EXPECT_TRUE(personnel::labourCostsExist(*store, {2012, 6, 6}));
    EXPECT_FALSE(personnel::labourCostsExist(*store, {2012, 7, 12}));

    // No: a row changed by hand stays, a missing one is added, none twice.
    STROSKIDELA changed = row(1, 2012, 1);
    changed.BOD = dec("111");
    store->put(changed);
    store->removeWhere(STROSKIDELA::table(), mz::Where().eq("LETO", 2012).eq("MESEC", 6));
    const mz::JobResult keep = prepare({2012, 1, 12}, false);
    ASSERT_EQ(keep.outcome, mz::JobResult::Done);
    EXPECT_EQ(keep.valueAs<personnel::PreparationResult>()->added, 1);
    EXPECT_EQ(rows(), (QStringList{"2012/1 1 111.00 80.00", "2012/1 2 200.00 160.00", "2012/6 1 300.00 240.00"}));

    // Yes over 1 to 1: that month's rows go (also one of a worker without a slip now)
    // and are built anew; other months of the year stay.
    addCostRow(7, 2012, 1, "55");
    addCostRow(7, 2012, 2, "66");
    const mz::JobResult replace = prepare({2012, 1, 1}, true);
    ASSERT_EQ(replace.outcome, mz::JobResult::Done);
    EXPECT_EQ(replace.valueAs<personnel::PreparationResult>()->deleted, 3);
    EXPECT_EQ(rows(), (QStringList{"2012/1 1 100.00 80.00", "2012/1 2 200.00 160.00", "2012/2 7 66.00 0.00",
                                   "2012/6 1 300.00 240.00"}));

    // A range reaching the further run takes it in.
    ASSERT_EQ(prepare({2012, 13, 13}, false).outcome, mz::JobResult::Done);
    EXPECT_EQ(row(1, 2012, 13).REGRES, dec("700"));
    // A first month after the last finds and adds nothing.
    const mz::JobResult backwards = prepare({2012, 12, 1}, true);
    ASSERT_EQ(backwards.outcome, mz::JobResult::Done);
    EXPECT_EQ(backwards.valueAs<personnel::PreparationResult>()->slips, 0);
    EXPECT_EQ(store->count(STROSKIDELA::table()), 5);
}

TEST_F(LabourCosts, FailureOrCancelLeavesTheTableAsItWas)
{
    addSlip(1, 2012, 1, {{"001", "100"}});
    addSlip(2, 2012, 1, {{"001", "200"}});
    addCostRow(1, 2012, 1, "55");
    const QByteArray before = fixtures::contentDigest(*store);
    // Cancelled at the second slip, after the first month's rows were deleted.
    fixtures::RecordedJob control(2);
    const mz::JobResult r = mz::runJob(
        *store, [](mz::Store &s, mz::JobControl &c) { return prepareLabourCosts(s, {2012, 1, 12}, true, c); }, control);
    EXPECT_EQ(r.outcome, mz::JobResult::Cancelled);
    EXPECT_EQ(fixtures::contentDigest(*store), before);
}

TEST_F(LabourCosts, FixtureMonthAfterThePaySlipRun)
{
    fixtures::addCalculatedSheet(*store, 2012, 6);
    {
        mz::Transaction tx(*store);
        payslips::RunInput in;
        in.period = {2012, 6};
        in.paymentDate = fixtures::kNetPayDate;
        in.company = fixtures::kCompany;
        ASSERT_EQ(payslips::PayslipRun(*ctx, in).run(), payslips::PayslipRun::Done);
        tx.commit();
    }
    ASSERT_EQ(prepare({2012, 6, 6}, false).outcome, mz::JobResult::Done);
    QStringList golden;
    STROSKIDELA r;
    for (mz::Cursor c = store->read(STROSKIDELA::KEY_LETOMESECDELAVEC); c.next(r);) {
        QStringList amounts;
        for (const auto &f : personnel::payCodeFields())
            amounts << Decimal(r.*(f.field)).toString(2);
        amounts << Decimal(r.BODDELODAJALEC).toString(2) << Decimal(r.PLACA).toString(2);
        for (const auto &f : personnel::contributionFields())
            amounts << Decimal(r.*(f.field)).toString(2);
        golden << QStringLiteral("%1 %2").arg(r.SDELAVEC).arg(amounts.join(u' '));
    }
    // BOD, overtime, wage compensation, personal performance, reimbursements, holiday
    // allowance, jubilee, solidarity, severance, other; employer's gross, net; DE pension, health, parental,
    // employment; ZA pension, health, parental, employment.
    // The fixture's slips: 1,000.00 of work each (code 001), a net of 640.54.
    const QString each = QStringLiteral("1000.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 1000.00 640.54 "
                                        "88.50 65.60 1.00 0.60 155.00 63.60 1.00 1.40");
    EXPECT_EQ(golden, (QStringList{"1 " + each, "2 " + each, "3 " + each, "4 " + each}))
        << golden.join(u'\n').toStdString();
}

} // namespace
