// A generated month and the holiday allowance after it, read back as an accountant
// would: for each run the recapitulation's net pay is what the slips pay, its employee
// subtotals what the slips withhold and its employer subtotal what the employer owes;
// the REK-1 lines declare the same, and the holiday allowance bears contributions on its
// own base only, nothing of the month before it. The REK-1 file of each run adds up:
// every total is the sum of the lines written under it and of the workers' items, and
// the contribution orders pay what it files; a contribution no line of the form takes
// has the file refused, naming it.

#include "data/tables.h"
#include "fixtures/generated_month.h"
#include "data/rek1form.h"
#include "payments/month.h"
#include "payments/orders.h"
#include "platform/core/text.h"
#include "payroll/engine/calculation_run.h"
#include "payslips/run.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/efiling/written_file.h"

#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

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

        // The generated contributions 250 and (where there is unpaid absence) 307 have no
        // line on the form.
        QList<qint16> untaken{fixtures::kEmployerBelow300};
        if (slips.unpaidAbsence > Decimal(0))
            untaken << fixtures::kFlaggedOnUnpaidAbsence2;
        expectRek1AddsUp(run, untaken);
    }

    // The REK-1 file as written: the form's elements, and each analytical item's.
    struct FiledRek1 {
        QMultiMap<QString, QString> form;
        QList<QMultiMap<QString, QString>> items;
    };
    static FiledRek1 filed(const QString &xml)
    {
        FiledRek1 out;
        QXmlStreamReader r(xml);
        QMultiMap<QString, QString> *into = &out.form;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.qualifiedName() == QLatin1String("podo:AnalyticalDataItem")) {
                out.items.append(QMultiMap<QString, QString>());
                into = &out.items.last();
            } else if (r.isEndElement() && r.qualifiedName() == QLatin1String("podo:AnalyticalDataItem")) {
                into = &out.form;
            } else if (r.isStartElement()) {
                const QString name = r.qualifiedName().toString();
                r.readNext();
                into->insert(name, r.isCharacters() ? r.text().toString().trimmed() : QString());
            }
        }
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
        return out;
    }
    static Decimal sumOf(const QMultiMap<QString, QString> &e, const QString &name)
    {
        Decimal sum;
        for (const QString &v : e.values(name))
            sum += Decimal::parse(v);
        return sum;
    }

    // The contribution orders of the run, as prepared for it: what they pay to the
    // contributions' accounts.
    Decimal contributionOrders(data::Period run)
    {
        store->removeWhere(NALOGI::table(), {});
        payments::MonthOrderInput in;
        in.period = run;
        in.netPayDate = QDate(2012, 7, 5);
        in.contributionsDate = QDate(2012, 7, 16);
        in.today = QDate(2012, 7, 4);
        in.company = fixtures::kCompany;
        {
            mz::Transaction tx(*store);
            EXPECT_EQ(payments::prepareMonthOrders(*ctx, in).outcome, payments::MonthOrderResult::Done);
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
        return ordered;
    }

    // The run's REK-1 file: refused, naming each contribution of `untaken` with its name
    // and where it is changed, the earlier file kept; or, with none, written with every
    // total the sum of the lines written under it and of the workers' items, filing every
    // contribution the slips carry, paid by the month's orders as filed.
    void expectRek1AddsUp(data::Period run, const QList<qint16> &untaken)
    {
        SCOPED_TRACE("REK-1 of " + run.text().toStdString());
        {
            QFile earlier(path("REK1.XML"));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        taxreturns::efiling::Rek1File file(run.year, run.storedMonth());
        const auto result = efilingtest::exportInto(*this, file, "REK1.XML");
        if (!untaken.isEmpty()) {
            EXPECT_EQ(result.outcome, taxreturns::efiling::ExportResult::Refused);
            QStringList named;
            for (const qint16 code : untaken) {
                named << QStringLiteral("%1 (Prispevek %1)").arg(code);
                EXPECT_TRUE(result.notice.text.contains(QStringLiteral("Prispevek %1 (").arg(code)))
                    << result.notice.text.toStdString();
            }
            EXPECT_EQ(result.notice.text,
                      taxreturns::efiling::notExportedText(
                          "REK1", taxreturns::efiling::untakenContributionsReason(named)));
            EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8("Šifranti › Plače › Seznam prispevkov")));
            EXPECT_EQ(efilingtest::written(*this, "REK1.XML"), "earlier");
            return;
        }
        ASSERT_EQ(result.outcome, taxreturns::efiling::ExportResult::Written) << result.notice.text.toStdString();
        const FiledRek1 f = filed(efilingtest::written(*this, "REK1.XML"));
        const auto amount = [&](const QString &element) { return sumOf(f.form, element); };
        for (const char *group : {"F50", "F60"}) {
            for (const char *column : {"O", "Z"}) {
                Decimal lines;
                for (int k = 1; k <= 6; ++k)
                    lines += amount(QStringLiteral("%1%2%3").arg(QLatin1String(group)).arg(k).arg(QLatin1String(column)));
                EXPECT_EQ(amount(QLatin1String(group) + QLatin1Char('7') + QLatin1String(column)), lines)
                    << group << column;
            }
        }
        Decimal employees, employers;
        for (const auto &item : f.items) {
            Decimal lines;
            for (const char *e : {"podo:A071O", "podo:A072O", "podo:A073O", "podo:A074O"})
                lines += sumOf(item, e);
            EXPECT_EQ(sumOf(item, "podo:A075O"), lines) << item.value("podo:A001").toStdString();
            EXPECT_EQ(sumOf(item, "podo:A075P"), lines);
            employees += lines;
            lines = Decimal();
            for (const char *e : {"podo:A081O", "podo:A082O", "podo:A083O", "podo:A084O", "podo:A085O"})
                lines += sumOf(item, e);
            EXPECT_EQ(sumOf(item, "podo:A086O"), lines) << item.value("podo:A001").toStdString();
            EXPECT_EQ(sumOf(item, "podo:A086P"), lines);
            employers += lines;
        }
        EXPECT_EQ(f.items.size(), fixtures::kGeneratedMonthWorkers + fixtures::kActiveWorkers);
        for (const char *column : {"O", "Z"}) {
            EXPECT_EQ(amount(QStringLiteral("F507%1").arg(QLatin1String(column))), employees) << column;
            EXPECT_EQ(amount(QStringLiteral("F607%1").arg(QLatin1String(column))), employers) << column;
        }
        if (f.form.contains("ODIP")) {
            EXPECT_EQ(Decimal(f.form.value("TotalN").toInt()),
                      amount("F1N") + amount("F2N") + amount("F3N") + amount("F4N"));
            EXPECT_EQ(amount("TotalP"), amount("F1P") + amount("F2P") + amount("F3P") + amount("F4P"));
            EXPECT_EQ(amount("TotalD"), amount("F1D") + amount("F2D") + amount("F3D") + amount("F4D"));
        }
        // Every contribution the slips carry is filed, and paid as filed.
        const SlipSums slips = slipSums(run);
        EXPECT_EQ(amount("F507Z") + amount("F607Z"), slips.withheld + slips.employer);
        EXPECT_EQ(contributionOrders(run), amount("F507Z") + amount("F607Z"));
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

TEST_F(ContributionsAgree, EveryTotalOfTheRek1IsTheSumOfItsLinesAndItemsOrTheFileIsRefused)
{
    // As generated, June and the holiday allowance carry the employer's 250 and June the
    // 307 on unpaid absence: no line of the form takes them.
    expectRek1AddsUp(fixtures::kGeneratedJune, {fixtures::kEmployerBelow300, fixtures::kFlaggedOnUnpaidAbsence2});
    expectRek1AddsUp(fixtures::kGeneratedHoliday, {fixtures::kEmployerBelow300});
    // Nor is the holiday allowance's file written once its 250 is gone, while a 305
    // withheld from the pay (505 is the unpaid difference's line) is left to file.
    {
        mz::Transaction tx(*store);
        store->removeWhere(PRISPEVKI::table(), mz::Where().eq("SIFRA", int(fixtures::kEmployerBelow300)));
        PRISPEVKI withheld;
        withheld.SIFRA = fixtures::kFlaggedOnUnpaidDifference;
        ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, withheld));
        withheld.NEIZPLACANARAZLIKA = 0;
        withheld.NEPLACANAODSOTNOST = 0;
        store->put(withheld);
        tx.commit();
    }
    ASSERT_NO_FATAL_FAILURE(fixtures::rerunGeneratedRun(*this, fixtures::kGeneratedHoliday));
    expectRek1AddsUp(fixtures::kGeneratedHoliday, {fixtures::kFlaggedOnUnpaidDifference});
}

// The generated company without the two contributions no line takes.
class FiledMonth : public ContributionsAgree {
protected:
    void SetUp() override
    {
        fixtures::addGeneratedMonthCompany(*this, false);
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedJune(*this));
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedHolidayRun(*this));
    }

    // The 406R of a run whose sheet is still calculated (the last built): the one its
    // pay slips, made again on the rows as they stand, store in the header, and the one
    // its REK-1 file names, or the file's refusal.
    struct Stored406R {
        QString stored;
        std::optional<QString> filed;
        QString refusal;
    };
    Stored406R stored406RAndFiled(data::Period period)
    {
        payslips::RunInput input;
        input.period = period;
        input.paymentDate = QDate(2012, 7, 5);
        input.periodText = period.text();
        input.company = fixtures::kCompany;
        {
            mz::Transaction tx(*store);
            EXPECT_EQ(payslips::PayslipRun(*ctx, input).run(), payslips::PayslipRun::Done);
            tx.commit();
        }
        PLACA pla;
        pla.LETO = period.year;
        pla.MESEC = period.storedMonth();
        EXPECT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, pla));
        taxreturns::efiling::Rek1File file(period.year, period.storedMonth());
        const auto result = efilingtest::exportInto(*this, file, "REK1.XML");
        if (result.outcome != taxreturns::efiling::ExportResult::Written)
            return {mz::rightTrimmed(pla.REK1_406R), std::nullopt, result.notice.text};
        return {mz::rightTrimmed(pla.REK1_406R),
                mz::rightTrimmed(efilingtest::parsed(efilingtest::written(*this, "REK1.XML")).value("F406R")), {}};
    }
};

TEST_F(FiledMonth, EveryTotalOfTheRek1IsTheSumOfItsLinesAndItems)
{
    // The 305 on the unpaid difference and the 306 on unpaid absence, borne by the
    // employer, on the form's lines 505 and 506; every total as its lines and items sum.
    expectRek1AddsUp(fixtures::kGeneratedJune, {});
    const auto june = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
    EXPECT_GT(Decimal::parse(june.value("F505Z").trimmed()), Decimal(0));
    EXPECT_GT(Decimal::parse(june.value("F506Z").trimmed()), Decimal(0));
    expectRek1AddsUp(fixtures::kGeneratedHoliday, {});
    ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedSecondPart(*this));
    expectRek1AddsUp(fixtures::kGeneratedSecondPart, {});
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
    EXPECT_EQ(contributionOrders(fixtures::kGeneratedHoliday), holiday.withheld + holiday.employer);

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

namespace {

// A REK-1 line 406R ("<account> <model> <reference>") as its parts.
struct FiledPayment {
    QString account, model, reference;
};
FiledPayment paymentOf(const QString &filed)
{
    QStringList parts = filed.simplified().split(QLatin1Char(' '));
    FiledPayment p;
    if (parts.size() >= 3) {
        p.reference = parts.takeLast();
        p.model = parts.takeLast();
        p.account = parts.join(QString());
    }
    return p;
}

} // namespace

// The income-tax advance is filed with the reference its order pays it with, whether it
// is paid on an order of its own or on one shared with others, however the fields the
// REK-1 once read are filled; with no reference to pay it with, the file names the fields.
TEST_F(FiledMonth, TheRek1FilesTheTaxWithTheReferenceItsOrderPaysIt)
{
    const struct {
        const char *name;
        bool ownOrder;
        const char *model, *own, *shared;   // the order's fields
        const char *missing;                // what the refusal names; nullptr: filed
    } cases[] = {
        {"only the order's fields, a shared order", false, "19", "40002", "40010", nullptr},
        {"only the order's fields, an order of its own", true, "19", "40002", "", nullptr},
        {"neither", false, "", "", "", "»Model sklica« in »Sklic (skupni nalog)«"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        v.MODELSKLICA = QString();   // the short block's, never the REK-1's any more
        v.SKLIC = QString();
        v.UPNMODEL = QString::fromLatin1(c.model);
        v.UPNSKLIC = QString::fromLatin1(c.own);
        v.UPNSKLIC2 = QString::fromLatin1(c.shared);
        v.LOCENNALOG = c.ownOrder ? 1 : 0;
        store->put(v);

        {
            QFile earlier(path("REK1.XML"));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        taxreturns::efiling::Rek1File file(fixtures::kGeneratedJune.year, fixtures::kGeneratedJune.storedMonth());
        const auto result = efilingtest::exportInto(*this, file, "REK1.XML");
        if (c.missing) {
            EXPECT_EQ(result.outcome, taxreturns::efiling::ExportResult::Refused);
            EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8(c.missing))) << result.notice.text.toStdString();
            EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8("Nastavitve virmanov, vrstica 2")));
            EXPECT_EQ(efilingtest::written(*this, "REK1.XML"), "earlier");
            continue;
        }
        ASSERT_EQ(result.outcome, taxreturns::efiling::ExportResult::Written) << result.notice.text.toStdString();
        const FiledPayment filed =
            paymentOf(efilingtest::parsed(efilingtest::written(*this, "REK1.XML")).value("F406R"));

        // The month's orders, the tax's among them: on row 2's account.
        contributionOrders(fixtures::kGeneratedJune);
        const QString taxAccount = QString(v.TRANSRACUN).remove(QLatin1Char(' '));
        int taxOrders = 0;
        NALOGI nal;
        for (mz::Cursor cur = store->read(NALOGI::KSTEVILKA); cur.next(nal);) {
            if (QString(nal.PREJEMNIKRACUN).remove(QLatin1Char(' ')) != taxAccount)
                continue;
            ++taxOrders;
            EXPECT_EQ(filed.account, taxAccount);
            EXPECT_EQ(filed.model, QString(nal.PREJEMNIKMODEL).trimmed());
            EXPECT_EQ(filed.reference, QString(nal.PREJEMNIKSKLIC).trimmed());
        }
        EXPECT_EQ(taxOrders, 1);
        EXPECT_EQ(filed.reference, QStringLiteral("50223054-") + QLatin1String(c.ownOrder ? c.own : c.shared));
    }
}

// Every payment line of the REK-1 names, character by character, the account, model and
// reference of the order the month's preparation makes to pay it, however the clerk has
// filled the contributions and the settings row 2; a line whose order cannot be made has
// the file refused, naming the contribution and the fields to fill, the earlier file kept.
// The pay-slip run, made again on the same rows, stores the header's 406R as the file
// names it (blank where the file is refused for it): the holiday allowance's, whose
// sheet is the last calculated.
TEST_F(FiledMonth, EveryPaymentLineOfTheRek1NamesTheOrderThatPaysIt)
{
    // The fixture's rows, put back before each case.
    QList<PRISPEVKI> contributions;
    PRISPEVKI pri;
    for (mz::Cursor c = store->read(PRISPEVKI::KEY_SIFRA); c.next(pri);)
        contributions << pri;
    VIRMANINASTAVITEV tax;
    tax.ID = 2;
    ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, tax));
    const QString unemployment = QStringLiteral("SI56 0110 0888 4000 046");

    const struct {
        const char *name;
        std::function<void(PRISPEVKI &)> contribution;
        std::function<void(VIRMANINASTAVITEV &)> taxRow;
        const char *refused;   // a part of the refusal; nullptr: written
        const char *fields;    // the fields it names
        // Lines one order of the month pays, the only one to its account, and what each files.
        QStringList oneOrder = {};
        const char *filedAs = nullptr;
    } cases[] = {
        {"accounts kept in groups of four, as typed", {}, {}, nullptr, nullptr},
        {"only the orders' fields filled",
         [](PRISPEVKI &p) {
             p.MODULSKLICA = QString();
             p.SKLIC = QString();
         },
         [](VIRMANINASTAVITEV &v) {
             v.MODELSKLICA = QString();
             v.SKLIC = QString();
         },
         nullptr, nullptr},
        {"employment contributions on the tax's joint order",
         [&](PRISPEVKI &p) {
             if (QString(p.TRANSRACUN) == unemployment)
                 p.UPNSKLIC2 = QString();   // the order's reference is the tax's
         },
         [&](VIRMANINASTAVITEV &v) {
             v.TRANSRACUN = unemployment;
             v.LOCENNALOG = 0;
         },
         nullptr, nullptr},
        {"every levy on an order of its own",
         [](PRISPEVKI &p) {
             p.LOCENNALOG = 1;
             p.NAMEN = QStringLiteral("Prispevek %1").arg(p.SIFRA);   // its order's description tells it
         },
         [](VIRMANINASTAVITEV &v) { v.LOCENNALOG = 1; }, nullptr, nullptr},
        {"the tax on the employment contributions' order, with their reference", {},
         [&](VIRMANINASTAVITEV &v) {
             v.TRANSRACUN = unemployment;
             v.LOCENNALOG = 0;
             v.UPNSKLIC2 = QString();   // the order's reference is the contributions'
         },
         nullptr, nullptr, {"F406R", "F503R", "F603R"}, "SI56011008884000046 19 50223054-45209"},
        {"two levies of one order, their accounts typed differently",
         [](PRISPEVKI &p) {
             if (p.SIFRA == fixtures::kEmployerHealth)
                 p.TRANSRACUN = QStringLiteral("SI56011008882000003");
         },
         {}, nullptr, nullptr, {"F501R", "F601R", "F605R"}, "SI56011008882000003 19 50223054-45004"},
        {"accounts in their electronic form", [](PRISPEVKI &p) { p.TRANSRACUN = QString(p.TRANSRACUN).remove(u' '); },
         [](VIRMANINASTAVITEV &v) { v.TRANSRACUN = QString(v.TRANSRACUN).remove(u' '); }, nullptr, nullptr},
        {"the pension's shared order without a reference",
         [](PRISPEVKI &p) {
             if (QString(p.TRANSRACUN) == QLatin1String("SI56 0110 0888 3000 073"))
                 p.UPNSKLIC2 = QString();
         },
         {}, "Vrstica 502R navede račun in sklic, s katerima nalog plača prispevek 302 (PIZ delavec)",
         "Seznam prispevkov, šifra 302 (PIZ delavec), zavihek »Plačilo«, izpolnite »Sklic UPN (skupni nalog)«."},
        {"a contribution without an account",
         [](PRISPEVKI &p) {
             if (p.SIFRA == fixtures::kEmployeeParental)
                 p.TRANSRACUN = QString();
         },
         {}, "Vrstica 504R navede račun in sklic, s katerima nalog plača prispevek 304",
         "zavihek »Plačilo«, izpolnite »Račun (IBAN)«."},
        {"the tax's account not valid", {},
         [](VIRMANINASTAVITEV &v) { v.TRANSRACUN = QStringLiteral("SI56 0110 0888 1000 031"); },
         "Vrstica 406R navede račun, na katerega nalog plača akontacijo dohodnine, nalog pa tega računa ne sprejme",
         "Nastavitve virmanov, vrstica 2 (akontacija dohodnine), zavihek »Nalog UPN«, popravite »Račun (IBAN)«."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            mz::Transaction tx(*store);
            for (PRISPEVKI p : contributions) {
                if (c.contribution)
                    c.contribution(p);
                store->put(p);
            }
            VIRMANINASTAVITEV v = tax;
            if (c.taxRow)
                c.taxRow(v);
            store->put(v);
            tx.commit();
        }
        {
            QFile earlier(path("REK1.XML"));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        const Stored406R holiday = stored406RAndFiled(fixtures::kGeneratedHoliday);
        if (holiday.filed) {
            EXPECT_EQ(holiday.stored, *holiday.filed);
        } else if (holiday.refusal.contains(QStringLiteral("Vrstica 406R"))) {
            EXPECT_EQ(holiday.stored, QString()) << holiday.refusal.toStdString();
        }
        taxreturns::efiling::Rek1File file(fixtures::kGeneratedJune.year, fixtures::kGeneratedJune.storedMonth());
        const auto result = efilingtest::exportInto(*this, file, "REK1.XML");
        if (c.refused) {
            EXPECT_EQ(result.outcome, taxreturns::efiling::ExportResult::Refused);
            EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8(c.refused))) << result.notice.text.toStdString();
            EXPECT_TRUE(result.notice.text.contains(QString::fromUtf8(c.fields))) << result.notice.text.toStdString();
            EXPECT_EQ(efilingtest::written(*this, "REK1.XML"), "earlier");
            continue;
        }
        ASSERT_EQ(result.outcome, taxreturns::efiling::ExportResult::Written) << result.notice.text.toStdString();
        const auto filed = efilingtest::parsed(efilingtest::written(*this, "REK1.XML"));
        EXPECT_TRUE(holiday.filed) << holiday.refusal.toStdString();

        // The month's orders, as its preparation makes them.
        contributionOrders(fixtures::kGeneratedJune);
        QList<NALOGI> orders;
        NALOGI nal;
        for (mz::Cursor cur = store->read(NALOGI::KSTEVILKA); cur.next(nal);)
            orders << nal;
        // The order that pays a levy kept on `account`: the one order to that account, or,
        // where each levy has its own, the one whose description begins with its name.
        const auto payingOrder = [&](const QString &account, const QString &name) -> std::optional<NALOGI> {
            QList<NALOGI> to;
            for (const NALOGI &n : orders)
                if (QString(n.PREJEMNIKRACUN) == QString(account).remove(u' '))
                    to << n;
            if (to.size() == 1)
                return to.first();
            for (const NALOGI &n : to)
                if (QString(n.OPIS).startsWith(name + u' '))
                    return n;
            return std::nullopt;
        };
        const auto carried = [](const NALOGI &n) {
            return QStringLiteral("%1 %2 %3").arg(mz::rightTrimmed(n.PREJEMNIKRACUN), mz::rightTrimmed(n.PREJEMNIKMODEL),
                                                  mz::rightTrimmed(n.PREJEMNIKSKLIC));
        };

        VIRMANINASTAVITEV v;
        v.ID = 2;
        ASSERT_TRUE(store->fetch(VIRMANINASTAVITEV::KEY_ID, v));
        const std::optional<NALOGI> taxOrder = payingOrder(v.TRANSRACUN, payments::taxAdvanceName());
        ASSERT_TRUE(taxOrder);
        EXPECT_EQ(mz::rightTrimmed(filed.value("F406R")), carried(*taxOrder));
        int lines = 0;
        for (const int line : {501, 502, 503, 504, 505, 506, 601, 602, 603, 604, 605}) {
            const QString element = QStringLiteral("F%1R").arg(line);
            if (!filed.contains(element))
                continue;
            ++lines;
            SCOPED_TRACE(element.toStdString());
            PRISPEVKI p;
            p.SIFRA = qint16(line - 200);   // the generated month's codes: 301 on 501, 401 on 601
            ASSERT_TRUE(store->fetch(PRISPEVKI::KEY_SIFRA, p));
            const std::optional<NALOGI> order = payingOrder(p.TRANSRACUN, payments::contributionName(p));
            ASSERT_TRUE(order);
            EXPECT_EQ(mz::rightTrimmed(filed.value(element)), carried(*order));
        }
        EXPECT_EQ(lines, 11);
        if (std::string_view(c.name) == "employment contributions on the tax's joint order") {
            // One order pays the three, with the tax's shared reference.
            EXPECT_EQ(mz::rightTrimmed(filed.value("F503R")), "SI56011008884000046 19 50223054-40010");
            EXPECT_EQ(filed.value("F603R"), filed.value("F503R"));
            EXPECT_EQ(filed.value("F406R"), filed.value("F503R"));
        }
        for (const QString &element : c.oneOrder) {
            SCOPED_TRACE(element.toStdString());
            EXPECT_EQ(mz::rightTrimmed(filed.value(element)), QString::fromUtf8(c.filedAs));
        }
        if (c.filedAs) {
            const QString account = QString::fromUtf8(c.filedAs).section(u' ', 0, 0);
            EXPECT_EQ(std::count_if(orders.begin(), orders.end(),
                                    [&](const NALOGI &n) { return QString(n.PREJEMNIKRACUN) == account; }),
                      1);
        }
    }
}

// The generated company's June alone, its sheet still June's.
class MonthBeforePaying : public ContributionsAgree {
protected:
    void SetUp() override
    {
        fixtures::addGeneratedMonthCompany(*this);
        ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedJune(*this));
    }

    // The run calculated and through the pay-slip run again: the end of each as the
    // clerk reads it, the calculation's notice and the slips' closing text.
    std::pair<mz::JobNotice, QString> rerun(data::Period period)
    {
        mz::JobControl calculation;
        EXPECT_TRUE(payroll::CalculationRun(*ctx, period.year, period.month).run(calculation));
        EXPECT_FALSE(calculation.notices().isEmpty());
        payslips::RunInput input;
        input.period = period;
        input.paymentDate = QDate(2012, 7, 5);
        input.periodText = period.text();
        input.company = fixtures::kCompany;
        mz::Transaction tx(*store);
        payslips::PayslipRun slips(*ctx, input);
        EXPECT_EQ(slips.run(), payslips::PayslipRun::Done);
        tx.commit();
        return {calculation.notices().value(calculation.notices().size() - 1),
                payslips::doneText(slips.state().rek1Untaken)};
    }
};

// A month whose contributions the REK-1 will refuse is told so at the end of its
// calculation and of its pay-slip run, in the words the file is refused with, before
// anything of it is paid; once the list is mended, neither says it and the file is written.
TEST_F(MonthBeforePaying, TheCalculationAndTheSlipsEndWithTheRek1sRefusal)
{
    const QString employer250 = QStringLiteral("250 (Prispevek 250)"), absence307 = QStringLiteral("307 (Prispevek 307)");
    const struct {
        data::Period period;
        QStringList untaken;
        QList<qint16> codes;
    } runs[] = {
        {fixtures::kGeneratedJune, {employer250, absence307}, {fixtures::kEmployerBelow300, fixtures::kFlaggedOnUnpaidAbsence2}},
        {fixtures::kGeneratedHoliday, {employer250}, {fixtures::kEmployerBelow300}},   // no unpaid absence to charge
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(r.period.text().toStdString());
        if (r.period == fixtures::kGeneratedHoliday) {
            ASSERT_NO_FATAL_FAILURE(fixtures::buildGeneratedHolidayRun(*this));
        }
        const auto [calculation, slips] = rerun(r.period);
        const QString warning = data::untakenContributionsWarning(r.untaken);
        EXPECT_TRUE(calculation.text.startsWith(QStringLiteral(" Obračun plač je končan!")));
        EXPECT_TRUE(calculation.text.endsWith(QStringLiteral("||") + warning)) << calculation.text.toStdString();
        EXPECT_EQ(calculation.kind, mz::JobNotice::Warning);
        EXPECT_EQ(slips, payslips::doneText() + QStringLiteral("||") + warning);
        // The file is refused for the same contributions, in the same words.
        EXPECT_TRUE(warning.endsWith(taxreturns::efiling::untakenContributionsReason(r.untaken)));
        expectRek1AddsUp(r.period, r.codes);
    }

    {
        mz::Transaction tx(*store);
        for (const qint16 code : {fixtures::kEmployerBelow300, fixtures::kFlaggedOnUnpaidAbsence2})
            store->removeWhere(PRISPEVKI::table(), mz::Where().eq("SIFRA", int(code)));
        tx.commit();
    }
    const auto [calculation, slips] = rerun(fixtures::kGeneratedHoliday);
    EXPECT_FALSE(calculation.text.contains(QStringLiteral("REK-1"))) << calculation.text.toStdString();
    EXPECT_EQ(slips, payslips::doneText());
    expectRek1AddsUp(fixtures::kGeneratedHoliday, {});
}
