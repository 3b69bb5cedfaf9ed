// A company's autumn as an accountant checks it: October, November, the holiday
// allowance paid with November's pay in the ways a clerk runs it (its first part, its
// second part, a management run between, a run calculated twice, a run deleted), then
// December. December pays what it pays without any further run: its sheet, its slips
// and their items, the REK-1 lines, the recapitulation, the orders and the voucher,
// to the cent. And a further run pays only what it pays: its slips carry no hours of
// the month before it, and the worker's card counts each month's hours once.

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "fixtures/run_months.h"
#include "ledger/postinglines.h"
#include "ledger/preparation.h"
#include "ledger/transfer.h"
#include "ledger/written_voucher.h"
#include "payments/month.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "payslips/deletion.h"
#include "platform/core/daycount.h"
#include "platform/store/jobrun.h"
#include "reports/cards/cardbuild.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using fixtures::dec;
using mz::Decimal;
using payroll::RowAmount;

namespace {

constexpr qint32 kStanding = fixtures::kWorkerMonthly;

// Every amount a clerk leaves standing on a worker's row for the months to come.
// clang-format off
const std::pair<RowAmount OBRACUN::*, const char *> kStandingAmounts[] = {
    {&OBRACUN::K021, "100.00"},     // supplements entered as amounts
    {&OBRACUN::K044, "50.00"},
    {&OBRACUN::K045, "30.00"},
    {&OBRACUN::K028, "20.00"},      // back pay
    {&OBRACUN::K051, "120.00"},     // parts of a jubilee award and a severance above the regulation
    {&OBRACUN::K054, "300.00"},
    {&OBRACUN::K067, "9.10"},       // last year's average hourly rate
    {&OBRACUN::K080, "40.00"},      // an administrative garnishment
    {&OBRACUN::K200, "60.00"},      // maintenance
    {&OBRACUN::K081, "15.00"},      // other allowances and refunds
    {&OBRACUN::K086, "25.00"},
    {&OBRACUN::K301, "10.00"},
    {&OBRACUN::K401, "30.00"},      // supplementary insurance premiums
    {&OBRACUN::K402, "20.00"},
    {&OBRACUN::K071_VNOS, "6.00"},  // the meal price entered
    {&OBRACUN::K000A, "180.00"},    // a company car
};
// clang-format on

// The clerk enters them in October; they carry over from then on.
void enterStandingAmounts(fixtures::RunMonths &m)
{
    OBRACUN r = m.row(kStanding);
    ASSERT_EQ(r.ID, kStanding);
    for (const auto &[field, amount] : kStandingAmounts)
        r.*field = dec(amount);
    r.STEVILODNEVNIC = 2;
    r.STEVILOPOLDNEVNIC = 1;
    r.STEVILOZNIZANIHDNEVNIC = 1;
    payroll::sumBenefits(r);
    m.f.store->put(r);
    // a garnishment of another worker too
    OBRACUN loan = m.row(fixtures::kWorkerLoan);
    loan.K080 = dec("35.00");
    m.f.store->put(loan);
}

// The rows of a query, each its columns but the row id, in a stable order.
QStringList rowsOf(mz::Store &store, const QString &sql, const QVariantList &binds = {})
{
    QStringList out;
    QSqlQuery q = store.exec(sql, binds);
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QStringList cells;
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i) != QLatin1String("ROW_ID"))
                cells << rec.fieldName(i) + u'=' + q.value(i).toString();
        out << cells.join(u' ');
    }
    out.sort();
    return out;
}

// December as the accountant reads it: the sheet, the run's rows, its orders and its voucher.
using December = std::map<std::string, QStringList>;

December readDecember(fixtures::CompanyFolder &f)
{
    mz::Store &s = *f.store;
    const data::Period december{2012, 12};
    const QVariantList run{2012, 12};
    December d;
    d["OBRACUN"] = rowsOf(s, "SELECT * FROM OBRACUN");
    for (const char *table : {"PLACA", "LISTA", "POSTAVKELISTA", "POSTAVKELISTAPRISPEVKI", "POSTAVKEREK", "PLACAZBIR",
                              "PLACAREKAPITULACIJA"})
        d[table] =
            rowsOf(s, QStringLiteral("SELECT * FROM %1 WHERE LETO = ? AND MESEC = ?").arg(QLatin1String(table)), run);

    // The orders, as the month's order preparation makes them.
    payments::MonthOrderInput in;
    in.period = december;
    in.netPayDate = QDate(2013, 1, 5);
    in.contributionsDate = QDate(2013, 1, 15);
    in.today = QDate(2013, 1, 3);
    in.user = QStringLiteral("Ana");
    in.company = fixtures::kCompany;
    {
        mz::Transaction tx(s);
        mz::JobControl job;
        const payments::MonthOrderResult r = payments::prepareMonthOrders(*f.ctx, in, job);
        tx.commit();
        QStringList refused;
        for (const payments::RefusedOrder &o : r.totals.refused)
            refused << QStringLiteral("%1 %2").arg(int(o.kind)).arg(o.amount.toString());
        d["refused orders"] = refused;
        QStringList unpaid;
        for (const payments::UnpaidDeduction &u : r.unpaid)
            unpaid << u.code + u' ' + u.amount.toString();
        d["deductions no order pays"] = unpaid;
    }
    d["NALOGI"] = rowsOf(s, "SELECT * FROM NALOGI WHERE IZVORLETO = ? AND IZVORMESEC = ?", run);

    // The voucher: the posting amounts prepared from the month and the voucher written.
    ledger::addDefaultLines(s, ledger::RegularPay);
    mz::JobControl control;
    const ledger::PreparationInput posting{december, ledger::RegularPay, "Ana",
                                           QDateTime(QDate(2013, 1, 4), QTime(10, 0))};
    const mz::JobResult prepared = mz::runJob(
        s, [&](mz::Store &st, mz::JobControl &c) { return ledger::preparePosting(st, c, posting); }, control);
    EXPECT_EQ(prepared.outcome, mz::JobResult::Done) << prepared.error.toStdString();
    d["PLACAKNJIZENJE"] = rowsOf(s, "SELECT TIP, KODA, DEBET, KREDIT FROM PLACAKNJIZENJE");
    d["PLACAKNJIZENJESM"] = rowsOf(s, "SELECT * FROM PLACAKNJIZENJESM");
    ledgertest::writtenVoucher(s, december, ledger::voucherBalance(s));
    d["TEMELNICAPOSTAVKA"] = rowsOf(s, "SELECT * FROM TEMELNICAPOSTAVKA");
    return d;
}

// December after the further runs as December without them, table by table, to the cent.
void expectSameDecember(const December &after, const December &without)
{
    for (const auto &[table, rows] : without) {
        SCOPED_TRACE(table);
        const QStringList &got = after.at(table);
        EXPECT_EQ(got.size(), rows.size());
        for (qsizetype i = 0; i < std::min(got.size(), rows.size()); ++i)
            if (got[i] != rows[i]) {
                ADD_FAILURE() << "after: " << got[i].toStdString() << "\nwithout: " << rows[i].toStdString();
                break;
            }
    }
}

// What came between November and December.
struct Between {
    const char *what;
    std::function<void(fixtures::RunMonths &)> run;
};

// A worker who joins on 1 November; after November's slips the clerk leaves a
// garnishment and an allowance on his row for December.
constexpr qint32 kJoiner = fixtures::kWorkerHourly;

void autumn(fixtures::CompanyFolder &f, const Between &between, December &out, bool joiner = false)
{
    GLO::VNOSMALICA = 1; // meals at the price entered on the row
    fixtures::RunMonths m{f};
    m.enter2013Reliefs();
    if (joiner) {
        DELAVCI d = f.worker(kJoiner);
        d.DATUMPRIHODA = mz::dayNumber(QDate(2012, 11, 1));
        f.store->put(d);
    }
    m.header(2012, 10, payroll::RegularRun);
    ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 10));
    ASSERT_NO_FATAL_FAILURE(enterStandingAmounts(m));
    ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 10));
    ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 10, QDate(2012, 11, 5)));
    ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 11));
    if (joiner) {
        OBRACUN r = m.row(kJoiner);
        ASSERT_EQ(r.ID, kJoiner);
        r.K080 = dec("35.00");
        r.K086 = dec("12.00");
        f.store->put(r);
    }
    if (between.run) {
        ASSERT_NO_FATAL_FAILURE(between.run(m));
    }
    ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 12));
    out = readDecember(f);
}

// A further run's slips pay the allowance and its tax alone: each slip's gross is the
// gross of its items, and the recapitulation's gross line the slips' gross.
void expectAllowanceAlone(fixtures::RunMonths &m, int month)
{
    QSqlQuery q = m.f.store->exec(
        "SELECT ID, KODA, KOLICINA FROM POSTAVKELISTA WHERE LETO = 2012 AND MESEC = ? ORDER BY ID, KODA", {month});
    int items = 0;
    while (q.next()) {
        ++items;
        const QString code = q.value(1).toString().trimmed();
        EXPECT_TRUE(code == u"026" || code == u"195" || code == u"196")
            << "run " << month << ", worker " << q.value(0).toInt() << ": item " << code.toStdString() << " of "
            << q.value(2).toString().toStdString();
    }
    EXPECT_GT(items, 0) << "run " << month;

    auto cents = [](const QVariant &v) { return Decimal::fromUnits(v.toLongLong(), 2); };
    QSqlQuery slips = m.f.store->exec(
        "SELECT l.ID, l.BOD, (SELECT COALESCE(SUM(i.BRUTO), 0) FROM POSTAVKELISTA i WHERE i.LETO = l.LETO "
        "AND i.MESEC = l.MESEC AND i.ID = l.ID) FROM LISTA l WHERE l.LETO = 2012 AND l.MESEC = ?",
        {month});
    Decimal gross;
    while (slips.next()) {
        EXPECT_EQ(cents(slips.value(2)), cents(slips.value(1)))
            << "run " << month << ", worker " << slips.value(0).toInt() << ": its items' gross against its own";
        gross += cents(slips.value(1));
    }
    EXPECT_GT(gross, Decimal()) << "run " << month;
    PLACAREKAPITULACIJA line;
    line.LETO = 2012;
    line.MESEC = quint8(month);
    line.KODA = QStringLiteral("110");
    ASSERT_TRUE(m.f.store->fetch(PLACAREKAPITULACIJA::KEY_LETOMESECKODA, line)) << "run " << month;
    EXPECT_EQ(Decimal(line.ZNESEKPODJETJE), gross) << "run " << month << ": the recapitulation's gross";
}

TEST(FurtherRunsBetweenMonths, DecemberPaysTheAmountsLeftStandingWhateverFurtherRunsCameBefore)
{
    using payroll::HolidayAllowanceRun;
    using payroll::HolidayAllowanceSecondPart;
    const Between cases[] = {
        {"the allowance's first part, over an unpaid difference to the minimum wage",
         [](fixtures::RunMonths &m) {
             // as November's calculation leaves it for a worker whose sick pay fell short
             OBRACUN r = m.row(kStanding);
             r.K091 = dec("35.50");
             m.f.store->put(r);
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             expectAllowanceAlone(m, 13);
             // the parts of the awards stand on the row for December
             EXPECT_EQ(Decimal(m.row(kStanding).K051), dec("120.00"));
             EXPECT_EQ(Decimal(m.row(kStanding).K054), dec("300.00"));
         }},
        {"its first and its second part",
         [](fixtures::RunMonths &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 14, HolidayAllowanceSecondPart, 2012, 11));
             expectAllowanceAlone(m, 13);
             expectAllowanceAlone(m, 14);
         }},
        {"the first part calculated twice, a management run and the second part",
         [](fixtures::RunMonths &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 13));
             m.header(2012, 51, payroll::ManagementRun);
             ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 51));
             ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 51));
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 14, HolidayAllowanceSecondPart, 2012, 11));
             expectAllowanceAlone(m, 14);
         }},
        {"the first part deleted after its slips",
         [](fixtures::RunMonths &m) {
             ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, HolidayAllowanceRun, 2012, 11));
             mz::Transaction tx(*m.f.store);
             payslips::deleteRun(*m.f.store, {2012, 13});
             tx.commit();
         }},
    };

    December without;
    {
        fixtures::CompanyFolder f;
        ASSERT_NO_FATAL_FAILURE(autumn(f, {"no further run", {}}, without));
    }
    // December without a further run pays what the clerk left standing.
    for (const char *code : {"080", "200", "051", "054"})
        ASSERT_FALSE(without["POSTAVKELISTA"].filter(QStringLiteral("KODA=") + QLatin1String(code)).isEmpty()) << code;

    for (const Between &c : cases) {
        SCOPED_TRACE(c.what);
        December after;
        {
            fixtures::CompanyFolder f;
            ASSERT_NO_FATAL_FAILURE(autumn(f, c, after));
        }
        expectSameDecember(after, without);
    }
}

// An allowance paid with October's pay leaves out the worker who joined in November,
// taking his row off the sheet; December, prepared after it, gives him back what stood
// on his row and pays him as it pays without the allowance between.
TEST(FurtherRunsBetweenMonths, AWorkerAFurtherRunLeavesOutGetsBackWhatStoodOnHisRow)
{
    December without, after;
    {
        fixtures::CompanyFolder f;
        ASSERT_NO_FATAL_FAILURE(autumn(f, {"no further run", {}}, without, true));
    }
    // without the allowance, December pays the joiner what stood on his row
    const QStringList joinersItems =
        without["POSTAVKELISTA"].filter(QRegularExpression(QStringLiteral("(^| )ID=%1 ").arg(kJoiner)));
    for (const char *code : {"KODA=080", "KODA=086"})
        ASSERT_FALSE(joinersItems.filter(QLatin1String(code)).isEmpty()) << code;
    {
        fixtures::CompanyFolder f;
        const Between allowance{"the allowance paid with October's pay", [](fixtures::RunMonths &m) {
                                    ASSERT_NO_FATAL_FAILURE(
                                        m.furtherRun(2012, 13, payroll::HolidayAllowanceRun, 2012, 10));
                                    EXPECT_EQ(m.row(kJoiner).ID, 0) << "left out of the allowance";
                                }};
        ASSERT_NO_FATAL_FAILURE(autumn(f, allowance, after, true));
    }
    expectSameDecember(after, without);
}

// The second part paid with December's pay, prepared after December was paid: its rows
// and slips carry none of December's hours, and the worker's card counts them once.
TEST(FurtherRunsBetweenMonths, ASecondPartAfterARegularMonthCarriesNoneOfItsHours)
{
    fixtures::CompanyFolder f;
    fixtures::RunMonths m{f};
    m.enter2013Reliefs();
    ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 11));
    ASSERT_NO_FATAL_FAILURE(m.furtherRun(2012, 13, payroll::HolidayAllowanceRun, 2012, 11));
    ASSERT_NO_FATAL_FAILURE(m.regularMonth(2012, 12));
    ASSERT_GT(Decimal(m.row(kStanding).K001_URE), Decimal());

    m.header(2012, 14, payroll::HolidayAllowanceSecondPart, 2012, 12);
    ASSERT_NO_FATAL_FAILURE(m.prepare(2012, 14));
    auto expectNoHours = [&](const char *when) {
        for (qint32 w :
             {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan}) {
            const OBRACUN r = m.row(w);
            for (const payroll::PayCode &c : payroll::payCodes())
                if (c.hasHours()) {
                    EXPECT_TRUE(Decimal(r.*c.hours).isZero())
                        << when << ", worker " << w << ", " << c.code.toStdString();
                }
        }
    };
    expectNoHours("prepared");
    for (qint32 w :
         {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerFlatRate, fixtures::kWorkerLoan}) {
        OBRACUN r = m.row(w); // the second part, as the clerk enters it
        r.K026 = dec("300.00");
        f.store->put(r);
    }
    ASSERT_NO_FATAL_FAILURE(m.calculate(2012, 14));
    expectNoHours("calculated");
    ASSERT_NO_FATAL_FAILURE(m.paySlips(2012, 14, QDate(2013, 1, 5)));
    expectAllowanceAlone(m, 14);

    // The card of the year: the hours of regular work and holidays are those of the
    // regular months' slips, none in the further runs' column.
    const qint32 mark = reports::cards::newCardMark(*f.store);
    {
        mz::Transaction tx(*f.store);
        mz::JobControl job;
        reports::cards::buildCards(*f.store, {2012, 1, 15}, mark, job);
        tx.commit();
    }
    for (qint32 w : {fixtures::kWorkerMonthly, fixtures::kWorkerHourly, fixtures::kWorkerLoan}) {
        for (const char *code : {"001", "006"}) {
            SCOPED_TRACE(testing::Message() << "worker " << w << ", " << code);
            QSqlQuery slips = f.store->exec("SELECT COALESCE(SUM(KOLICINA), 0) FROM POSTAVKELISTA WHERE LETO = 2012 "
                                            "AND MESEC <= 12 AND ID = ? AND KODA = ?",
                                            {w, QString::fromLatin1(code)});
            ASSERT_TRUE(slips.next());
            const Decimal regular = Decimal::fromUnits(slips.value(0).toLongLong(), 2);
            ASSERT_GT(regular, Decimal());
            KARTONDELAVCA card;
            card.GRADNJA = mark;
            card.ID_DELAVEC = w;
            card.KODA = QString::fromLatin1(code);
            ASSERT_TRUE(f.store->fetch(KARTONDELAVCA::KEY_ID_KODA, card));
            EXPECT_EQ(Decimal(card.KOLICINA_16), regular);
            EXPECT_TRUE(Decimal(card.KOLICINA_14).isZero());
        }
    }
}

} // namespace
