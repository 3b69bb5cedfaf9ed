// Every printed report of the program laid out on the fixture company, with a figure in
// every column and every typed text at its longest: each text of each page shows whole
// in its own font (no text cut at its box, none running into its neighbour), and every
// report the program registers is among them.

#include "annual/incometax/reports/reports.h"
#include "annual/m4/reports.h"
#include "app/registry/registry.h"
#include "common/upnreport.h"
#include "fixtures/company_folder.h"
#include "fixtures/incometax.h"
#include "fixtures/m4.h"
#include "fixtures/qt_application.h"
#include "fixtures/recorded_job.h"
#include "fixtures/report_fit.h"
#include "ledger/costs/costreports.h"
#include "ledger/recap/recap.h"
#include "ledger/recap/recapreport.h"
#include "otherincome/statements.h"
#include "payments/listings/items.h"
#include "payments/listings/totals.h"
#include "payments/listings/transfers.h"
#include "payslips/print/signaturelist.h"
#include "payslips/print/slipreport.h"
#include "payslips/run.h"
#include "personnel/labourcostreport.h"
#include "personnel/leavereport.h"
#include "personnel/staffreport.h"
#include "personnel/worktimereport.h"
#include "platform/core/codepage.h"
#include "platform/report/bandwriter.h"
#include "platform/report/render.h"
#include "platform/store/jobrun.h"
#include "platform/ui/procedures.h"
#include "reports/cards/cardbuild.h"
#include "reports/cards/cardreport.h"
#include "reports/cards/combinedcard.h"
#include "reports/forms/obrazec1.h"
#include "reports/forms/obrazec3.h"
#include "reports/forms/obrazecpl.h"
#include "reports/reviews/payitems.h"
#include "reports/runprints/contributionsreport.h"
#include "reports/runprints/quotareport.h"
#include "reports/runprints/recapitulationreport.h"
#include "taxreturns/print/payrolltax.h"
#include "taxreturns/print/rek1.h"
#include "taxreturns/print/rek2.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QApplication>("report_fit_tests");

using fixtures::dec;
using mz::report::ReportJob;

// Shared by the fixture's pay sheet, the pay run, the rows added below and the periods the reports
// are asked for, so all of them meet in the same month. The dates written out further down, such
// as 29 June and 16 July 2012, and the 06/2012 in kPurpose are not derived from these two and have
// to be changed along with them.
constexpr qint32 kYear = 2012;
constexpr qint32 kMonth = 6;
// One fixed moment handed to the reports that take a print time, so their pages do not change with
// the day the test is run.
const QDateTime kPrinted(QDate(2012, 7, 2), QTime(9, 5, 7));

// A text of exactly `length` characters in ordinary words, the way a clerk fills a field
// to its end (the last word cut where the length ends).
QString typed(const QString &words, int length)
{
    // Repeats the words, one space between, until the text is at least `length` long. Words
    // already longer than that skip the loop and are only cut.
    QString t = words;
    while (t.size() < length)
        t += QLatin1Char(' ') + words;
    // The cut can fall on a space, which trimmed() removes, and the x then brings the text back to
    // its full length. "upravni tehnik" has 14 characters, so at 30 the cut leaves two copies and
    // a final space; the result ends in "tehnikx". The x also keeps the last place visible, where
    // a space could be lost on paper unnoticed.
    return t.left(length).trimmed().leftJustified(length, QLatin1Char('x'));
}

// Every amount field of `row` given a figure: 123.456,78, or one digit fewer than the
// field holds (a figure in every column).
template <class Row>
void everyAmount(Row &row)
{
    // Visits the fields by reference, so the figures land in the row itself. Fields of other types
    // stay as they were; callers therefore clear the row first and set its keys and dates after
    // this call.
    row.forEachField([&](int, auto &m) {
        using T = std::decay_t<decltype(m)>;
        // Decided at compile time for each field type: for a text or a date the branch is dropped,
        // as the cast to Decimal below would not compile there.
        if constexpr (mz::FieldTraits<T>::type == mz::FieldType::Decimal) {
            // A field of size 10 with 2 places gives min(6, 7) = 6 whole digits, 123456.78; one of
            // size 5 with 2 places gives min(6, 2) = 2, so 12.78.
            constexpr int whole = std::min(6, mz::FieldTraits<T>::size - mz::FieldTraits<T>::places - 1);
            const QString text = QStringLiteral("123456").left(whole) + QStringLiteral(".78");
            static_cast<mz::Decimal &>(m) = mz::Decimal::parse(text);
        }
    });
}

// The typed values at their longest that the reports are checked to show whole.
const QString kCompanyName = typed(QStringLiteral("Mizarstvo in kovinarstvo Čebašek"), 50);
// Several of these constants serve twice: they are stored in a row by the fixture and then
// searched for in the printed pages through Case::shows. Using the same constant in both places
// keeps the stored and the expected text from drifting apart.
const QString kStreet = typed(QStringLiteral("Cesta talcev in borcev"), 50);
const QString kTown = typed(QStringLiteral("Šmarje pri Jelšah"), 50);
const QString kAccount = QStringLiteral("SI56191000000123438");
const QString kRecipient = typed(QStringLiteral("Zdravstveno zavarovanje - prispevki"), 33);
const QString kRecipientPlace = typed(QStringLiteral("1000 Ljubljana"), 33);
// The words have 37 characters, so at 42 the text goes on with a space and "Pris". A purpose cut
// back to its first 37 characters would therefore be noticed.
const QString kPurpose = typed(QStringLiteral("Prispevki za ZZ, Prispevek za 06/2012"), 42);
const QString kIncomeText = typed(QStringLiteral("Dohodki iz delovnega razmerja, izplačani v letu, z nadomestili"), 100);
const QString kContractType = typed(QStringLiteral("Pogodba o zaposlitvi za nedoločen čas, krajši"), 40);

// The period starts in June, the month the fixture fills, and runs to December of the same year.
// The code picks one cost place, creditor, bank or the like; the listings over all recipients are
// called with the default 0.
data::listing::Selection period(qint32 code = 0) { return {kYear, kMonth, kYear, 12, code}; }

// The fixture company with its June 2012 pay slips and, beside them, a row of every table
// a report reads: the company's texts at their longest, a payment order of every field at
// the length the UPN form takes, a labour-cost row with a figure in each column, the
// year's income-tax and M-4 rows, personnel rows and every kind of other income.
class ReportFit : public fixtures::CompanyTest {
protected:
    // The order matters: the pay run needs the calculated sheet, and addDeductions needs the run
    // behind it, because it replaces a total the run has made and updates the slips in LISTA. The
    // inner block ends the run's transaction before the one for the added rows is opened.
    void SetUp() override
    {
        longCompany();
        fixtures::addCalculatedSheet(*store, kYear, kMonth);
        {
            mz::Transaction tx(*store);
            payslips::RunInput in;
            in.period = {kYear, kMonth};
            in.paymentDate = fixtures::kNetPayDate;
            in.company = fixtures::kCompany;
            // Any result other than Done fails the test here and leaves SetUp before the commit,
            // so no reports are laid out on a half-made month.
            ASSERT_EQ(payslips::PayslipRun(*ctx, in).run(), payslips::PayslipRun::Done);
            tx.commit();
        }
        mz::Transaction tx(*store);
        addDeductions();
        addOrder();
        addLabourCost();
        addIncomeTax();
        fixtures::addM4Year(*store, kYear);
        fixtures::addOtherIncomeReturns(*store);
        addOtherIncome();
        addPersonnel();
        tx.commit();
    }

    // Reads the company row, changes only the texts and the account, and puts it back; the other
    // fields keep the fixture's values. Name, street, town and account are also looked for by
    // value in the reports, while the phone and the responsible persons are covered by the general
    // text check alone.
    void longCompany()
    {
        PODJETJE cfg;
        ASSERT_TRUE(store->fetchFirst(cfg, mz::Where()));
        cfg.NAZIV = kCompanyName;
        cfg.NASLOVULICA = kStreet;
        cfg.NASELJE = kTown;
        cfg.RACUN1 = kAccount;
        cfg.TELEFON = typed(QStringLiteral("01 234 56 78"), 30);
        cfg.ODGOVORNAOSEBAREK = typed(QStringLiteral("Marija Žnidaršič"), 40);
        cfg.ODGOVORNAOSEBA = typed(QStringLiteral("Marija Žnidaršič"), 40);
        store->put(cfg);
    }

    // June's deductions and transfers, which the fixture's sheet does not produce: worker
    // 1's union dues, municipal and local-community self-contributions, worker 4's loan
    // instalment, each with its per-code total, and every slip's net pay to its bank (its
    // total, which the run made, in place of the run's).
    void addDeductions()
    {
        struct Deduction {
            qint32 worker;
            const char *code;
            qint32 recipient;
        };
        // Each line yields two rows, an item for the worker in POSTAVKELISTA and a total for the
        // code and recipient in PLACAZBIR. Recipient 0 on the last line means its total is stored
        // under SIFRA 0.
        const Deduction ds[] = {{fixtures::kWorkerMonthly, "190", fixtures::kUnion},
                                {fixtures::kWorkerMonthly, "191", fixtures::kMunicipality},
                                {fixtures::kWorkerMonthly, "192", fixtures::kLocalCommunity},
                                {fixtures::kWorkerLoan, "199", fixtures::kCreditor},
                                {fixtures::kWorkerMonthly, "900", fixtures::kBank},
                                {fixtures::kWorkerMonthly, "010", 0}};
        for (const Deduction &d : ds) {
            POSTAVKELISTA i;
            i.clear();
            // Before the keys, so that nothing it writes can replace a year, month or code set
            // below.
            everyAmount(i);
            i.LETO = kYear;
            i.MESEC = kMonth;
            i.ID = d.worker;
            i.KODA = QString::fromLatin1(d.code);
            // Only the loan item names its creditor and loan number; for the other codes the
            // recipient appears in the total alone.
            if (i.KODA == QStringLiteral("199")) {
                i.IDKREDITORJA = qint16(d.recipient);
                i.PARTIJAKREDITA = QStringLiteral("12345678901234567890");
            }
            store->add(i);
            PLACAZBIR z;
            z.clear();
            everyAmount(z);
            z.LETO = kYear;
            z.MESEC = kMonth;
            z.KODA = i.KODA;
            z.SIFRA = d.recipient;
            z.NAZIV = typed(QStringLiteral("Sindikat delavcev lesne industrije"), 50);
            // The lookup works on a copy that carries the four key values, because fetch reads the
            // found row into its argument and would overwrite the figures and the long name
            // prepared in z.
            PLACAZBIR made = z;
            // A total already stored under the same year, month, code and recipient is removed
            // first, so that one row per key remains. Where none is found, z is simply added.
            if (store->fetch(PLACAZBIR::KEY_LETOMESECKODASIFRA, made))
                store->remove(made);
            store->add(z);
        }
        // the union's name at the length it keeps, as its listings print it
        SINDIKAT u;
        // The key has to be in the row before the fetch, which looks the union up by it. The fetch
        // fills in the rest, so the put below changes the name and nothing else.
        u.SIFRA = fixtures::kUnion;
        ASSERT_TRUE(store->fetch(SINDIKAT::KEY_SIFRA, u));
        u.NAZIV = typed(QStringLiteral("Sindikat delavcev prometa in zvez Slovenije"), 50);
        store->put(u);
        // Without a WHERE clause this sets the bank on every slip in LISTA at that moment, which
        // is why the pay run has to be finished by now.
        QSqlQuery q = store->exec(QStringLiteral("UPDATE LISTA SET SIFRABANKE = %1").arg(fixtures::kBank));
    }

    // A payment order with every text at the length the UPN form prints.
    void addOrder()
    {
        NALOGI n;
        n.clear();
        // The payment order report is asked for order 1, so this number and the list in its case
        // must agree.
        n.STEVILKA = 1;
        n.PLACNIKNAZIV = typed(QStringLiteral("Mizarstvo Čebašek"), 33);
        n.PLACNIKULICA = typed(QStringLiteral("Cesta talcev"), 33);
        n.PLACNIKKRAJ = typed(QStringLiteral("3240 Šmarje pri Jelšah"), 33);
        n.PLACNIKRACUN = QStringLiteral("SI56191000000123438");
        n.PLACNIKSKLICDRZAVA = QStringLiteral("SI");
        n.PLACNIKMODEL = QStringLiteral("12");
        n.PLACNIKSKLIC = QStringLiteral("1234567890123-4567890");
        // Recipient, place and purpose are the shared constants because the case of this report
        // looks for exactly these three in what was printed.
        n.PREJEMNIKNAZIV = kRecipient;
        n.PREJEMNIKULICA = typed(QStringLiteral("Gregorčičeva ulica"), 33);
        n.PREJEMNIKKRAJ = kRecipientPlace;
        n.PREJEMNIKRACUN = QStringLiteral("SI56011008883000073");
        n.PREJEMNIKSKLICDRZAVA = QStringLiteral("SI");
        n.PREJEMNIKMODEL = QStringLiteral("19");
        n.PREJEMNIKSKLIC = QStringLiteral("50223054-4500412345678");
        n.NAMEN = kPurpose;
        n.KODANAMENA = QStringLiteral("TAXS");
        n.ZNESEK = dec("9999999.99");
        n.DATUMPLACILA = QDate(2012, 7, 16);
        n.ROKPLACILA = QDate(2012, 7, 16);
        store->add(n);
    }

    void addLabourCost()
    {
        STROSKIDELA r;
        r.clear();
        everyAmount(r);
        r.LETO = kYear;
        r.MESEC = kMonth;
        r.SDELAVEC = fixtures::kWorkerMonthly;
        // Written in groups of four with spaces, 23 characters, which is longer than the same
        // account without them.
        r.TRR = QStringLiteral("SI56 1910 0000 0123 438");
        store->add(r);
    }

    void addIncomeTax()
    {
        PREJEMEK pre;
        // The code ties three rows together: the kind of income with its long description, the
        // monthly item and the yearly sum. With a different code in one of them the description
        // could not be joined to the amounts, and both income-tax reports are expected to print
        // it.
        pre.SIFRA = 1101;
        pre.OPIS = kIncomeText;
        store->add(pre);
        DOHODNINAPOSTAVKA i;
        i.clear();
        everyAmount(i);
        i.LETO = kYear;
        i.MESEC = 2;
        i.ID_DELAVEC = fixtures::kWorkerMonthly;
        i.ID_PREJEMEK = 1101;
        i.DATUM = QDate(2012, 2, 5);
        store->add(i);
        DOHODNINA d;
        d.clear();
        everyAmount(d);
        d.LETO = kYear;
        d.ID_DELAVEC = fixtures::kWorkerMonthly;
        d.ID_PREJEMEK = 1101;
        store->add(d);
    }

    // A payment of every kind of income outside employment with a figure in every field.
    void addOtherIncome()
    {
        for (quint8 kind = 1; kind <= 6; ++kind) {
            DRUGIPREJEMKI d;
            d.clear();
            everyAmount(d);
            // The payments get the numbers 901 to 906, one for each kind; the statements below are
            // opened with the same 900 + kind, so the two loops must keep the same range and
            // offset.
            d.ID = 900 + kind;
            d.LETO = kYear;
            d.MESEC = kMonth;
            d.TIPPREJEMEK = kind;
            d.SDELAVEC = fixtures::kWorkerMonthly;
            d.DATUM = QDate(2012, 6, 29);
            store->add(d);
        }
    }

    void addPersonnel()
    {
        DELOVNEPOGODBE p;
        p.clear();
        p.SDELAVEC = fixtures::kWorkerMonthly;
        p.DATUMSKLENITVE = QDate(2012, 1, 15);
        p.DATUMNASTOPADELA = QDate(2012, 2, 1);
        // The one personnel text that is also searched for by value, in the staff report's case.
        p.VRSTAPOGODBE = kContractType;
        p.RAZLOGDOLOCENCAS = typed(QStringLiteral("nadomeščanje delavke na porodniškem dopustu"), 50);
        p.POKLIC = typed(QStringLiteral("upravni tehnik"), 30);
        p.STROKOVNAUSPOSOBLJENOST = typed(QStringLiteral("V. stopnja izobrazbe"), 30);
        p.DELOVNOMESTO = typed(QStringLiteral("Administratorka v računovodstvu"), 30);
        p.URNATEDEN = 40;
        p.RAZPOREDITEV = typed(QStringLiteral("enakomerna, dopoldan"), 30);
        p.KRAJDELA = typed(QStringLiteral("Šmarje pri Jelšah"), 20);
        p.DATUMPRENEHANJA = QDate(2012, 12, 31);
        p.NACINPRENEHANJA = typed(QStringLiteral("sporazumno prenehanje"), 30);
        store->add(p);
        DELOVNICAS c;
        c.clear();
        c.LETO = kYear;
        c.MESEC = kMonth;
        // This field holds a day number and not a QDate, unlike the contract's dates above, hence
        // the conversion.
        c.DATUM = mz::dayNumber(QDate(2012, 6, 30));
        c.SDELAVEC = fixtures::kWorkerMonthly;
        c.UREOBVEZNOST = 168;
        c.UREREDNO = 160;
        c.UREKRAJSE = 4;
        c.NADURE = 12;
        c.NEOPRAVLJENEUREDELODAJALEC = 8;
        c.NEOPRAVLJENEUREOSTALO = 8;
        c.NEOPRAVLJENEUREBREZPLACNO = 8;
        store->add(c);
    }

    // A VIR.DAT of two lines of the file's whole width, as the print-out reads it.
    QString virFile()
    {
        // The file is closed, and so written out in full, when f goes out of scope on return,
        // before the report that gets the name can read it.
        const QString file = path(QStringLiteral("VIR.DAT"));
        QFile f(file);
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot be used
        // in a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString line = typed(QStringLiteral("1 50223054 2012 1101 0000012345678 Čebašek Žužemberk"), 145);
        // In code page 1250 each character, Č and Ž included, takes one byte, so a line is 145
        // bytes and its line end 2, 294 bytes for the file. In UTF-8 these letters would take two
        // bytes each and push the columns after them out of place.
        f.write(mz::toCp1250(line + QStringLiteral("\r\n") + line + QStringLiteral("\r\n")));
        return file;
    }

    // Builds the cards under a new mark and returns that mark, which the card report needs to find
    // them. The lambda sets it by reference, and it is read only after runJob has returned. The
    // report is given the same {kYear, 1, 15} as the build.
    qint32 buildCards()
    {
        qint32 mark = 0;
        fixtures::RecordedJob control;
        mz::runJob(
            *store,
            [&](mz::Store &s, mz::JobControl &job) {
                mark = reports::cards::newCardMark(s);
                reports::cards::buildCards(s, {kYear, 1, 15}, mark, job);
                return 0;
            },
            control);
        return mark;
    }

    // Builds the recapitulation for one cost dimension and returns its run number. The test calls
    // it once for places and once for carriers, and each recap report must get the number of its
    // own dimension.
    qint32 buildCostRecap(ledger::costs::CostDimension d)
    {
        qint32 run = 0;
        fixtures::RecordedJob control;
        mz::runJob(
            *store,
            [&](mz::Store &s, mz::JobControl &job) {
                run = ledger::recap::buildRecap(s, d, period(), job).run;
                return 0;
            },
            control);
        return run;
    }
};

using Make = std::function<std::unique_ptr<ReportJob>()>;
// One report to lay out. `make` builds it only when its turn comes in the loop, so a case costs
// nothing until then, and `name` must be the name the report gives itself.
struct Case {
    QString name;
    Make make;
    QStringList shows = {};   // typed values it prints, each to be shown whole
};

// Passes ownership from a pointer to a particular report on to a ReportJob pointer. R has to be
// ReportJob or a class derived from it, and the object is later deleted through ReportJob.
template <class R>
std::unique_ptr<ReportJob> job(std::unique_ptr<R> r)
{
    return std::unique_ptr<ReportJob>(r.release());
}

// Runs the report's own layout into a writer set to the page and margins the report states, and
// returns the finished pages. Nothing is sent to a printer; the checks work on this document.
mz::report::Document layOut(ReportJob &job)
{
    mz::report::BandWriter writer(job.info().page, job.info().margins);
    mz::report::RunControl control;
    job.layout(writer, control);
    return writer.finish();
}

} // namespace

TEST_F(ReportFit, EveryReportShowsEachTextWholeInItsBox)
{
    // Hides the fixture's path function, which virFile calls, for the rest of the test body. From
    // here on `path` is the store's own path, the one the reports are opened with.
    const QString path = store->path();
    // The cards and both recapitulations have to exist before the cases run, as their reports
    // print what was built under these numbers.
    const qint32 mark = buildCards();
    const qint32 placeRun = buildCostRecap(ledger::costs::CostDimension::Place);
    const qint32 carrierRun = buildCostRecap(ledger::costs::CostDimension::Carrier);
    const reports::forms::FormRun run{kYear, kMonth, fixtures::kCompany, QDate(2012, 7, 10)};

    // The lambdas capture the locals above by reference, which holds because they are called
    // within this test. R_Rek_1 is listed twice, the second time in its Before2006 layout, and
    // each layout has to report its own name.
    QList<Case> cases{
        {"R_PlacilneListe",
         [&] { return std::make_unique<payslips::print::R_PlacilneListe>(path, kYear, kMonth, QSet<qint32>{1, 2, 3, 4},
                                                                          payslips::print::SlipSettings{}); }},
        {"R_Podpisni_List",
         [&] { return std::make_unique<payslips::print::R_Podpisni_List>(path, kYear, kMonth, fixtures::kCompany); }},
        {"R_PlacilniNalogi",
         [&] { return std::make_unique<common::upn::R_PlacilniNalogi>(path, QList<qint32>{1}, common::upn::Margins{}); },
         {kRecipient, kRecipientPlace, kPurpose}},
        {"R_Rek_1", [&] { return std::make_unique<taxreturns::print::R_Rek_1>(path, kYear, kMonth, fixtures::kCompany); }},
        {"R_Rek_1_2006",
         [&] { return std::make_unique<taxreturns::print::R_Rek_1>(path, kYear, kMonth, fixtures::kCompany,
                                                                   taxreturns::print::Rek1Layout::Before2006); }},
        {"R_Rek_2", [&] { return std::make_unique<taxreturns::print::R_Rek_2>(path, fixtures::kRek2ContractWork,
                                                                              fixtures::kCompany); }},
        {"R_Davek_Na_Vudar",
         [&] { return std::make_unique<taxreturns::print::R_Davek_Na_Vudar>(path, kYear, kMonth, fixtures::kCompany); }},
        {"R_Rekapitulacija_Vudar",
         [&] { return job(reports::runprints::recapitulationReport(path, kYear, kMonth, fixtures::kCompany)); },
         {kCompanyName, kStreet, kTown}},
        {"R_Kvote_Placa",
         [&] { return job(reports::runprints::quotaReport(path, {kYear, kMonth, dec("2"), QDate(2012, 7, 10)})); },
         {kCompanyName, kStreet, kTown, kAccount}},
        {"R_SpPrispevkiRek",
         [&] { return job(reports::runprints::contributionsReport(path, {kYear, kMonth, fixtures::kCompany,
                                                                           kPrinted})); }},
        {"R_Obrazec_PL", [&] { return job(reports::forms::obrazecPlReport(path, run)); },
         {kCompanyName, kStreet, kTown, kAccount}},
        {"R_Obrezec_3", [&] { return job(reports::forms::obrazec3Report(path, run)); }, {kCompanyName, kAccount}},
        {"R_Obrezec_1", [&] { return job(reports::forms::obrazec1Report(path, run)); },
         {kCompanyName, kStreet, kTown, kAccount}},
        {"R_Obrezec_1_Z", [&] { return job(reports::forms::obrazec1ZReport(path, run)); },
         {kCompanyName, kStreet, kTown, kAccount}},
        {"R_Obrezec_1_ZAP_M", [&] { return job(reports::forms::obrazec1ZapMReport(path, run)); },
         {kCompanyName, kAccount}},
        {"R_P022_Koda", [&] { return job(reports::reviews::payCodeReport(path, {kYear, 1, kYear, 12, 1, 999})); }},
        {"R_VudarDelavecKoda",
         [&] { return job(reports::reviews::workerCodeReport(path, {period(), fixtures::kWorkerMonthly, QStringLiteral("001"), QStringLiteral("999")},
                                                             fixtures::kCompany)); }},
        {"R_KartonDelavcev",
         [&] { return job(reports::cards::cardReport(path, {{kYear, 1, 15}, fixtures::kWorkerMonthly, mark,
                                                            fixtures::kCompany, kPrinted})); }},
        {"R_VudarSM", [&] { return job(ledger::costs::costSlipReport(ledger::costs::CostDimension::Place, path,
                                                                     period(fixtures::kCostPlaceWorkshop),
                                                                     fixtures::kCompany, kPrinted)); }},
        {"R_VudarSN", [&] { return job(ledger::costs::costSlipReport(ledger::costs::CostDimension::Carrier, path,
                                                                     period(fixtures::kCostCarrierProducts),
                                                                     fixtures::kCompany, kPrinted)); }},
        {"R_Placa_Po_SM", [&] { return job(ledger::recap::recapReport(ledger::costs::CostDimension::Place, path, placeRun, period(),
                                                                      fixtures::kCompany, kPrinted)); }},
        {"R_Placa_Po_SN", [&] { return job(ledger::recap::recapReport(ledger::costs::CostDimension::Carrier, path, carrierRun,
                                                                      period(), fixtures::kCompany, kPrinted)); }},
        {"R_Krediti_Za_Kreditorja",
         [&] { return job(payments::listings::transferReport(payments::listings::TransferKind::Loans, path,
                                                             period(fixtures::kCreditor), fixtures::kCompany,
                                                             kPrinted.date())); }},
        {"R_NakazilaZaBanko",
         [&] { return job(payments::listings::transferReport(payments::listings::TransferKind::Banks, path,
                                                             period(fixtures::kBank), fixtures::kCompany,
                                                             kPrinted.date())); }},
        {"R_Krediti_Za_Kreditorja_Vsi",
         [&] { return job(payments::listings::allTransfersReport(payments::listings::TransferKind::Loans, path,
                                                                 period(), fixtures::kCompany, kPrinted.date())); }},
        {"R_NakazilaZaBankoVse",
         [&] { return job(payments::listings::allTransfersReport(payments::listings::TransferKind::Banks, path,
                                                                 period(), fixtures::kCompany, kPrinted.date())); }},
        {"R_Dohodnina_Delavci",
         [&] { return job(annual::incometax::workerStatements(path, kYear, QDate(2013, 2, 5))); }, {kIncomeText}},
        {"R_Dohodnina_Podjetje", [&] { return job(annual::incometax::companyList(path, kYear, QDate(2013, 2, 5))); },
         {kIncomeText}},
        {"R_Dohodnina_Disketa_DURS", [&] { return job(annual::incometax::virFilePrint(virFile(), path, kYear)); }},
        {"R_M4_Obrazec", [&] { return job(annual::m4::formReport(path, kYear, QDate(2013, 2, 5))); }},
        {"R_M4_Promet", [&] { return job(annual::m4::monthsReport(path, kYear)); }},
        {"R_KE_StroskiDela",
         [&] { return job(personnel::labourCostReport(path, {kYear, fixtures::kCompany, kPrinted})); }},
        {"R_KE_IzrabaDelovnegaCasa",
         [&] { return job(personnel::workTimeReport(path, {kYear, kMonth, fixtures::kCompany, kPrinted})); }},
        {"R_KE_Delavci", [&] { return job(personnel::staffReport(path, {fixtures::kCompany, kPrinted})); },
         {kContractType}},
        {"R_DopustPregled",
         [&] { return job(personnel::leaveReviewReport(path, {kYear, kYear, 1, 12, fixtures::kWorkerMonthly, 8,
                                                              fixtures::kCompany})); }},
    };
    // The listing is copied into the lambda, since `make` is called long after this loop and its
    // variable are gone. The item listings below do the same, but ask for code 1 where the totals
    // take the default 0.
    for (const auto &l : payments::listings::totalsListings())
        cases << Case{l.report, [&, l] { return job(payments::listings::totalsReport(l, path, period())); }};
    // The fixture's union, municipality, local community and creditor are each code 1.
    for (const auto &l : payments::listings::itemListings())
        cases << Case{l.report, [&, l] { return job(payments::listings::itemReport(l, path, period(1))); }};
    // Each kind of income outside employment on the statement of its kind.
    for (quint8 kind = 1; kind <= 6; ++kind)
        if (const auto *texts = otherincome::statementOf(kind))
            cases << Case{texts->procedure, [&, texts, kind] {
                              // Opens the payment addOtherIncome stored for this kind. `texts` and
                              // `kind` are captured by value because the loop has moved on by the
                              // time this runs. A kind for which statementOf returns null gets no
                              // case.
                              return std::make_unique<otherincome::PaymentStatement>(*texts, path, 900 + kind);
                          }};

    // Expectations here do not stop the test, so one faulty report is noted under its name and the
    // rest are still laid out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto report = c.make();
        // The check of registered reports at the end trusts the names in the cases. A case that
        // built a different report than it names would let the named one pass as laid out.
        EXPECT_EQ(report->info().name, c.name);
        const mz::report::Document doc = layOut(*report);
        // A document without pages has no text that could be cut, so an empty report is caught by
        // its own check.
        EXPECT_GT(doc.pageCount(), 0) << c.name.toStdString() << " printed nothing";
        // The page count is asked again because the expectation above does not leave the loop, and
        // pages[0] must exist.
        if (c.name == QStringLiteral("R_KE_StroskiDela") && doc.pageCount() > 0) {
            // Its first page as a picture beside the tests, to be looked at.
            const QSizeF mm = doc.pages[0].size;
            // Five pixels to a millimetre, the same scale renderPage gets below; the two must
            // change together. An A4 page of 210 by 297 mm would become 1050 by 1485 pixels.
            QImage picture(int(mm.width() * 5), int(mm.height() * 5), QImage::Format_RGB32);
            // A new QImage holds undefined pixels, so the paper has to be painted white first.
            picture.fill(Qt::white);
            QPainter painter(&picture);
            mz::report::renderPage(painter, doc.pages[0], 5.0, true);
            // Ends painting before the image is saved, while the painter would otherwise stay
            // active on it until the end of the block.
            painter.end();
            picture.save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/stroski-dela.png"));
        }
        // Faults are collected in one list, first those of the boxes and then the missing values,
        // so a failure shows all that is wrong with the report at once.
        QStringList faults = fixtures::textFaults(doc);
        // The texts are joined with a space between them. A value broken inside a word over two
        // texts is therefore not found, while one broken at its own space still is.
        QString printed;
        for (const auto &page : doc.pages)
            printed += page.texts().join(u' ') + u' ';
        // The value is searched for at its full typed length, so a text that lost even its last
        // character counts as not shown whole.
        for (const QString &value : c.shows)
            if (!printed.contains(value.trimmed()))
                faults << QStringLiteral("\"%1\" is not shown whole").arg(value.trimmed());
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    // The reports the program can start by name are all among them.
    app::registerProcedures();
    // Compared in capitals on both sides, because the registered names may differ from the cases
    // in case. registerProcedures has to come first, as it fills the list that names() returns.
    QStringList laidOut;
    for (const Case &c : cases)
        laidOut << c.name.toUpper();
    QStringList missing;
    // Only names beginning with R_ are taken as reports; other procedures are passed over. The
    // check goes one way: a registered report without a case fails the test, but a case whose name
    // is not registered does not.
    for (const QString &name : mz::procedures::names())
        if (name.startsWith(QStringLiteral("R_"), Qt::CaseInsensitive) && !laidOut.contains(name.toUpper()))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << "not laid out: " << missing.join(u' ').toStdString();
}
