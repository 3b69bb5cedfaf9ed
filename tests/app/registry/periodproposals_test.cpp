// What a window proposes when it opens in a back-dated year: with the working period
// at October 2012 and the computer's clock years later, every year and month a window
// shows is the working period's (or, for the windows that file or post what another
// step made, that step's), and every date lies in the month or the month after (a pay
// date in the month after); a date typed far from the period is asked about before it
// is used.

#include "app/registry/registry.h"
#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "ledger/ui/placagk.h"
#include "ledger/ui/prenos.h"
#include "otherincome/payment.h"
#include "payments/ui/monthorders.h"
#include "payslips/ui/izdelavavudar.h"
#include "payslips/ui/reviews.h"
#include "platform/core/daycount.h"
#include "platform/ui/datefield.h"
#include "platform/ui/form.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "reports/cards/ui/kartondelavcev.h"
#include "reports/cards/ui/zdruzenikarton.h"
#include "reports/reviews/ui/listadelavec.h"
#include "taxreturns/ui/returnbuild.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

using fixtures::CompanyDatabase;

// Windows are opened by procedure name with the working period at October 2012, and what they
// propose is put into one short text and compared. A table of cases covers the proposals: each may
// first add rows or prepare the context, then the window is opened and read. Two further tests
// type a far date and answer No, and follow a prepared month from the posting list to the ledger
// transfer. The working period and the listings' selection are shared by the whole program, so the
// period is set before a window opens and put back after each test.
QString day(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
QString day(mz::DateField *f) { return day(f->date()); }
QString text(QLineEdit *e) { return e->text(); }

// The period the listings' shared selection holds: "10/2012-10/2012".
QString selection()
{
    // Months are written without a leading zero, so January to December reads 1/2011-12/2012.
    return QStringLiteral("%1/%2-%3/%4")
        .arg(int(GLO::MesecOdIzbor))
        .arg(int(GLO::LetoOdIzbor))
        .arg(int(GLO::MesecDoIzbor))
        .arg(int(GLO::LetoDoIzbor));
}

// The row is primed for its kind, period and pay date first, and its keys are set afterwards so
// that priming cannot replace them.
void addPayment(mz::Store &s, quint8 kind, int year, int month, const QDate &paid)
{
    DRUGIPREJEMKI r;
    otherincome::primeRow(r, kind, {year, month}, paid, data::settings::OtherIncomeSettings{});
    // The month makes the number differ, 9011 for November and 9012 for December; two payments in
    // the same month would get the same one.
    r.ID = 9000 + month;
    r.SDELAVEC = 1;
    s.add(r);
}

void addPreparation(mz::Store &s, int year, int month)
{
    PLACAKNJIZENJEPRIPRAVA p;
    // The number is fixed, so this can be called once for each fresh database.
    p.ID = 1;
    p.LETO = year;
    p.MESEC = quint8(month);
    p.TIP = 1;
    s.add(p);
}

// October 2012 paid on 31.10.2012 (its header's stored pay date and a slip), and, when
// asked, the holiday allowance paid with it (month 13, its header naming October).
void addPaidOctober(mz::Store &s, bool withHoliday)
{
    PLACA pla;
    pla.LETO = 2012;
    pla.MESEC = 10;
    pla.TIP = 1;
    pla.REK1_012 = QDate(2012, 10, 31);
    s.add(pla);
    // The slip carries the same date as the header, so a window finds 31.10.2012 whichever of the
    // two it reads.
    LISTA lis;
    lis.LETO = 2012;
    lis.MESEC = 10;
    lis.ID = 1;
    lis.DATUMNAKAZILA = QDate(2012, 10, 31);
    s.add(lis);
    if (!withHoliday)
        return;
    // The allowance's header gets no pay date. It only names 2012/10 as the pay it went with, so a
    // window has to follow that to October's header to arrive at 31.10.2012.
    PLACA regres;
    regres.LETO = 2012;
    regres.MESEC = 13;
    regres.TIP = 2;
    regres.LETOPLACE = 2012;
    regres.MESECPLACE = 10;
    s.add(regres);
}

// Types `month` into a batch window's month field as a clerk leaves it.
void typeMonth(QLineEdit *month, const QString &text)
{
    month->setText(text);
    // Setting the text from code does not send this signal, so it is sent by hand; the window's
    // dates follow the month only once the entry is finished.
    Q_EMIT month->editingFinished();
}

// Opens the window the procedure makes on `ctx` (a form with `request`), shows it and
// saves its picture when `picture` is named.
mz::Window *opened(const QString &procedure, mz::Context &ctx, int request = 0)
{
    // Set before the window is made, because the request reaches it through the context.
    ctx.GlobalRequest = request;
    mz::Window *w = mz::procedures::create(procedure, ctx);
    if (!w)
        return nullptr;
    // The window belongs to the caller, which deletes it before its context ends.
    return fixtures::openShown(w);
}

} // namespace

class PeriodProposalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        app::registerProcedures();
        // With the clock still in 2012 a window that took its date from the clock could agree with
        // the working period by chance. Skipping here skips the whole class.
        if (QDate::currentDate() < QDate(2013, 1, 1))
            QSKIP("the clock must lie after the working period's months");
    }
    // Runs after each test, also a failed one, so the next starts from October 2012 again.
    void cleanup() { data::setWorkingPeriod({2012, 10}); }
    void everyWindowProposesTheWorkingPeriodsYearMonthAndDates();
    void aDateFarFromThePeriodIsAskedAboutBeforeItIsUsed();
    void theLedgerTransferProposesThePreparedMonthAndTheListNamesIt();
};

// Each case gets its own database, context and window. The period is set, the case's own
// preparation runs, the window opens, and its proposal is read before the window is deleted.
void PeriodProposalsTest::everyWindowProposesTheWorkingPeriodsYearMonthAndDates()
{
    const struct Case {
        const char *what;
        const char *procedure;
        int request;
        // Runs before the window exists. It gets the store for rows the window should find, and
        // the context for the record the window is opened on; an empty one means nothing to
        // prepare.
        std::function<void(mz::Store &, mz::Context &)> setUp;
        // Gets the window and the context because the proposal may stand in either: batch windows
        // are read from their edits, new records from the context's buffer. The listings use
        // neither and read the shared selection.
        std::function<QString(mz::Window *, mz::Context &)> proposal;
        const char *expected;
        // Left out, it is null and no picture is saved.
        const char *picture = nullptr;
    } cases[] = {
        {"pay-slip run: the pay date in the month after (REK-1 012, income tax)", "W_Izdelava_Vudar", 0, {},
         [](mz::Window *w, mz::Context &) {
             // The month and the date come from different months here: the run is for October, but
             // its pay date is the last day of November.
             auto *r = qobject_cast<payslips::ui::W_Izdelava_Vudar *>(w);
             return text(r->yearEdit()) + "/" + text(r->monthEdit()) + " " + day(r->dateEdit());
         },
         "2012/10 30.11.2012", "W_Izdelava_Vudar"},
        {"journal voucher: three dates, nothing prepared yet", "W_VudarGKPrenos", 0, {},
         [](mz::Window *w, mz::Context &) {
             auto *t = qobject_cast<ledger::ui::W_VudarGKPrenos *>(w);
             return text(t->yearEdit()) + "/" + text(t->monthEdit()) + " " + day(t->postingDateEdit()) + " "
                    + day(t->receiptDateEdit()) + " " + day(t->documentDateEdit());
         },
         "2012/10 30.11.2012 30.11.2012 30.11.2012"},
        {"worker card: the working year", "W_KartonDelavcev", 0, {},
         [](mz::Window *w, mz::Context &) {
             return QString::number(qobject_cast<reports::cards::ui::W_KartonDelavcev *>(w)->yearField()->value());
         },
         "2012", "W_KartonDelavcev"},
        {"combined card: the working year", "W_ZdruzeniKartonDelavcev", 0, {},
         [](mz::Window *w, mz::Context &) {
             return QString::number(
                 qobject_cast<reports::cards::ui::W_ZdruzeniKartonDelavcev *>(w)->yearField()->value());
         },
         "2012"},
        {"leave review: the working year and the year before", "T_DopustPregled", 0, {},
         [](mz::Window *, mz::Context &) { return selection(); }, "1/2011-12/2012", "T_DopustPregled"},
        {"union transfers listing: the working month", "B_P025_PoSindikatih", 0, {},
         [](mz::Window *, mz::Context &) { return selection(); }, "10/2012-10/2012"},
        {"cost listing: the working year to its month", "T_VudarSM", 0, {},
         [](mz::Window *, mz::Context &) { return selection(); }, "1/2012-10/2012"},
        {"author's fee: the working period, the date in it", "F_AvtorskiHonorar", mz::InsertRecord, {},
         [](mz::Window *, mz::Context &c) {
             // A form for a new record keeps its proposals in the context's record, so they are
             // read there once the form is open.
             const DRUGIPREJEMKI &r = c.buf<DRUGIPREJEMKI>();
             return QStringLiteral("%1/%2 %3").arg(r.LETO).arg(int(r.MESEC)).arg(day(QDate(r.DATUM)));
         },
         "2012/10 31.10.2012", "F_AvtorskiHonorar"},
        {"REK-2 without payments to file: the working period", "W_Izdelava_REK2", 0,
         [](mz::Store &, mz::Context &c) { c.buf<DRUGIPREJEMKI>().TIPPREJEMEK = otherincome::AuthorsFee; },
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<taxreturns::ui::ReturnBuildWindow *>(w);
             return text(r->yearEdit()) + "/" + text(r->monthEdit()) + " " + day(r->dateEdit());
         },
         "2012/10 31.10.2012"},
        {"REK-2: the month and date of the payments it files, not the tool bar's", "W_Izdelava_REK2", 0,
         [](mz::Store &s, mz::Context &c) {
             // The window learns which kind of income it files from this record, so it has to be
             // filled before opening.
             c.buf<DRUGIPREJEMKI>().TIPPREJEMEK = otherincome::AuthorsFee;
             // Two months of payments, both after the working period. The later one is expected,
             // 2012/12 with 14.12.2012, which shows that neither the tool bar's month nor the
             // first payment decides.
             addPayment(s, otherincome::AuthorsFee, 2012, 11, QDate(2012, 11, 20));
             addPayment(s, otherincome::AuthorsFee, 2012, 12, QDate(2012, 12, 14));
         },
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<taxreturns::ui::ReturnBuildWindow *>(w);
             return text(r->yearEdit()) + "/" + text(r->monthEdit()) + " " + day(r->dateEdit());
         },
         "2012/12 14.12.2012", "W_Izdelava_REK2"},
        {"employment contract: both dates in the working month", "F_KE_PogodbeZaposlitev", mz::InsertRecord, {},
         [](mz::Window *, mz::Context &c) {
             const DELOVNEPOGODBE &r = c.buf<DELOVNEPOGODBE>();
             return day(QDate(r.DATUMSKLENITVE)) + " " + day(QDate(r.DATUMNASTOPADELA));
         },
         "31.10.2012 31.10.2012"},
        {"working-time row: the working period and a day of it", "F_KE_DelovniCas", mz::InsertRecord, {},
         [](mz::Window *, mz::Context &c) {
             const DELOVNICAS &r = c.buf<DELOVNICAS>();
             // This date is stored as a day number and has to be turned into a date before it can
             // be written.
             return QStringLiteral("%1/%2 %3").arg(r.LETO).arg(int(r.MESEC)).arg(day(mz::dateFromDayNumber(r.DATUM)));
         },
         "2012/10 31.10.2012"},
        {"month's pay slips: the working month", "T_VudarZaMesec", 0, {},
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payslips::ui::T_VudarZaMesec *>(w);
             return QStringLiteral("%1/%2").arg(r->yearEntry()->value()).arg(r->monthEntry()->value());
         },
         "2012/10"},
        {"pay slips by pay date: the working year up to the month's pay date", "T_VudarPregled", 0, {},
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payslips::ui::T_VudarPregled *>(w);
             // The range ends on the month's pay date, 30.11.2012, and not on the last day of
             // October.
             return text(r->fromEntry()) + "-" + text(r->toEntry());
         },
         "01.01.2012-30.11.2012"},
        {"one worker's slips: the working year to its month", "T_Lista_Delavec", 0, {},
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<reports::reviews::ui::T_Lista_Delavec *>(w);
             // These are the edits' own texts, so January appears as 01, unlike in the shared
             // selection.
             return text(r->fromMonth()) + "/" + text(r->fromYear()) + "-" + text(r->toMonth()) + "/"
                    + text(r->toYear());
         },
         "01/2012-10/2012"},
        {"payment orders of a month without slips: its pay date", "W_Priprava_Virman", 0, {},
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payments::ui::W_Priprava_Virman *>(w);
             return day(r->netPayDateEdit()) + " " + day(r->contributionsDateEdit());
         },
         "30.11.2012 30.11.2012"},
        {"pay-slip run of a month paid already: its stored pay date", "W_Izdelava_Vudar", 0,
         [](mz::Store &s, mz::Context &) { addPaidOctober(s, false); },
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payslips::ui::W_Izdelava_Vudar *>(w);
             // The same window as in the first case, but October now has a stored pay date, and
             // that one wins over the proposed 30.11.2012.
             return text(r->yearEdit()) + "/" + text(r->monthEdit()) + " " + day(r->dateEdit());
         },
         "2012/10 31.10.2012"},
        {"pay-slip run of the holiday allowance paid with October's pay: October's pay date", "W_Izdelava_Vudar", 0,
         [](mz::Store &s, mz::Context &) { addPaidOctober(s, true); },
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payslips::ui::W_Izdelava_Vudar *>(w);
             // The window opens on October, so the allowance's month has to be typed; the date
             // read afterwards shows that it was worked out again for month 13.
             typeMonth(r->monthEdit(), QStringLiteral("13"));
             return text(r->yearEdit()) + "/" + text(r->monthEdit()) + " " + day(r->dateEdit());
         },
         "2012/13 31.10.2012"},
        {"journal voucher of a month paid already: its pay date three times", "W_VudarGKPrenos", 0,
         [](mz::Store &s, mz::Context &) {
             addPaidOctober(s, false);
             // The voucher takes its month from this row and its three dates from the pay date
             // added above.
             addPreparation(s, 2012, 10);
         },
         [](mz::Window *w, mz::Context &) {
             auto *t = qobject_cast<ledger::ui::W_VudarGKPrenos *>(w);
             return text(t->yearEdit()) + "/" + text(t->monthEdit()) + " " + day(t->postingDateEdit()) + " "
                    + day(t->receiptDateEdit()) + " " + day(t->documentDateEdit());
         },
         "2012/10 31.10.2012 31.10.2012 31.10.2012"},
        {"journal voucher of the holiday allowance paid with October's pay", "W_VudarGKPrenos", 0,
         [](mz::Store &s, mz::Context &) {
             addPaidOctober(s, true);
             // Month 13 comes from the preparation, so nothing is typed in this case; the dates
             // still lead back to October's pay.
             addPreparation(s, 2012, 13);
         },
         [](mz::Window *w, mz::Context &) {
             auto *t = qobject_cast<ledger::ui::W_VudarGKPrenos *>(w);
             return text(t->yearEdit()) + "/" + text(t->monthEdit()) + " " + day(t->postingDateEdit()) + " "
                    + day(t->receiptDateEdit()) + " " + day(t->documentDateEdit());
         },
         "2012/13 31.10.2012 31.10.2012 31.10.2012"},
        {"payment orders of the holiday allowance paid with October's pay", "W_Priprava_Virman", 0,
         [](mz::Store &s, mz::Context &) { addPaidOctober(s, true); },
         [](mz::Window *w, mz::Context &) {
             auto *r = qobject_cast<payments::ui::W_Priprava_Virman *>(w);
             typeMonth(r->monthEdit(), QStringLiteral("13"));
             // Both dates are read after the month is typed, and both have to follow the allowance
             // to October's pay date.
             return day(r->netPayDateEdit()) + " " + day(r->contributionsDateEdit());
         },
         "31.10.2012 31.10.2012"},
    };
    for (const Case &c : cases) {
        // The two tables named are those the cases fill themselves, so "nothing prepared yet" and
        // "without payments" hold unless a case adds rows.
        CompanyDatabase &db = CompanyDatabase::freshWithoutRuns({&DRUGIPREJEMKI::table(), &PLACAKNJIZENJEPRIPRAVA::table()});
        db.users();
        data::setWorkingPeriod({2012, 10});
        // Answers a message raised while the window opens, which would otherwise wait for a click.
        mz::MessageRecorder messages;
        mz::Context ctx(db.store());
        // Calling an empty std::function throws, so cases without preparation are passed over
        // here.
        if (c.setUp)
            c.setUp(db.store(), ctx);
        mz::Window *w = opened(QString::fromLatin1(c.procedure), ctx, c.request);
        QVERIFY2(w, c.what);
        QCOMPARE_EQ(c.proposal(w, ctx), QString::fromUtf8(c.expected));
        // Taken after the comparison, so a picture always shows a proposal that was right; it is
        // saved beside the test program.
        if (c.picture)
            w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(c.picture) + ".png"));
        delete w;
    }
}

// A pay date, a voucher date or a return's payment date typed far from the period asks
// before the job runs; No runs nothing and puts the cursor back on the date.
void PeriodProposalsTest::aDateFarFromThePeriodIsAskedAboutBeforeItIsUsed()
{
    const struct {
        const char *procedure;
        // Picks the one date to be mistyped. The voucher has three, and its receipt date is used,
        // so the question has to name that one.
        std::function<mz::DateField *(mz::Window *)> date;
        const char *label;
    } cases[] = {
        {"W_Izdelava_Vudar",
         [](mz::Window *w) { return qobject_cast<payslips::ui::W_Izdelava_Vudar *>(w)->dateEdit(); },
         "Datum izplačila"},
        {"W_VudarGKPrenos",
         [](mz::Window *w) { return qobject_cast<ledger::ui::W_VudarGKPrenos *>(w)->receiptDateEdit(); },
         "Datum prejema dokumenta"},
        {"W_Izdelava_REK2", [](mz::Window *w) { return qobject_cast<taxreturns::ui::ReturnBuildWindow *>(w)->dateEdit(); },
         "Datum izplačila"},
    };
    for (const auto &c : cases) {
        // October is calculated and gets a preparation row, so the windows have a month to work on
        // and the date alone is out of place.
        CompanyDatabase &db = CompanyDatabase::freshCalculatedMonth(2012, 10, {&PLACAKNJIZENJEPRIPRAVA::table()});
        data::setWorkingPeriod({2012, 10});
        addPreparation(db.store(), 2012, 10);
        mz::Context ctx(db.store());
        // Set for each case, though it is the REK-2 window that is opened on a kind of income.
        ctx.buf<DRUGIPREJEMKI>().TIPPREJEMEK = otherincome::AuthorsFee;
        mz::Window *w = opened(QString::fromLatin1(c.procedure), ctx);
        QVERIFY2(w, c.procedure);
        auto *batch = qobject_cast<mz::BatchWindow *>(w);
        mz::DateField *date = c.date(w);
        // Fourteen years after October 2012, so far outside both the month and the month after it.
        date->setText(QStringLiteral("16.12.2026"));
        {
            // Answers each message with No. The braces end the recorder before the window's state
            // is checked.
            mz::MessageRecorder no([](const mz::Message &) { return mz::NoAnswerButton; });
            QTest::mouseClick(batch->okButton(), Qt::LeftButton);
            // Must come before the first message is read, since taking the first of an empty list
            // is not allowed.
            QVERIFY2(!no.messages().isEmpty(), c.procedure);
            // The expected question is built by the program's own function, so this checks the
            // label, the date and the period passed to it and not the wording.
            QCOMPARE(no.messages().first().text,
                     data::dateOutsideQuestion(QString::fromUtf8(c.label), QDate(2026, 12, 16), {2012, 10}));
            // Pressing Enter without reading must not start the job.
            QCOMPARE(no.messages().first().defaultButton, mz::NoAnswerButton);
            // One question and nothing after it: no second date is asked about and the job reports
            // nothing.
            QCOMPARE(no.messages().size(), 1);
        }
        QVERIFY(!batch->isRunning());
        QVERIFY(!w->hasEnded());
        // Asks the window for its own focused child, which does not depend on the window being the
        // active one.
        QCOMPARE(w->focusWidget(), date);
        delete w;
    }
}

// "Prenos podatkov v GK" proposes the month "Pripravi podatke" prepared, not the tool
// bar's, and the posting list names that month above its lines.
void PeriodProposalsTest::theLedgerTransferProposesThePreparedMonthAndTheListNamesIt()
{
    CompanyDatabase &db = CompanyDatabase::freshWithoutRuns({&PLACAKNJIZENJEPRIPRAVA::table()});
    db.users();
    data::setWorkingPeriod({2012, 10});
    mz::MessageRecorder messages;
    {
        // This list and its context are gone before the preparation is added, so the one opened
        // later reads the table afresh.
        mz::Context ctx(db.store());
        auto *list = qobject_cast<ledger::ui::T_PlacaGK *>(opened(QStringLiteral("T_PlacaGK"), ctx));
        QVERIFY(list);
        QCOMPARE(list->preparedLabel()->text(),
                 QStringLiteral("Podatki za knjiženje še niso pripravljeni (»Pripravi podatke«)."));
        delete list;
    }
    // November, while the tool bar stays at October, so the two sources give different answers.
    addPreparation(db.store(), 2012, 11);
    mz::Context ctx(db.store());
    auto *list = qobject_cast<ledger::ui::T_PlacaGK *>(opened(QStringLiteral("T_PlacaGK"), ctx));
    QVERIFY(list);
    QCOMPARE(list->preparedLabel()->text(), QStringLiteral("Pripravljeni so podatki obračuna 11/2012 (plače)."));
    list->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("T_PlacaGK.png"));
    // Opened on the same context while the list is still open, as a clerk would go from one to the
    // other.
    auto *transfer = qobject_cast<ledger::ui::W_VudarGKPrenos *>(opened(QStringLiteral("W_VudarGKPrenos"), ctx));
    QVERIFY(transfer);
    QCOMPARE(transfer->yearEdit()->text(), QStringLiteral("2012"));
    QCOMPARE(transfer->monthEdit()->text(), QStringLiteral("11"));
    // The last day of the month after November. Had the date followed the working period, it would
    // be 30.11.2012.
    QCOMPARE(day(transfer->postingDateEdit()), QStringLiteral("31.12.2012"));
    transfer->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("W_VudarGKPrenos.png"));
    // Both windows go before the context they share, which ends with the test.
    delete transfer;
    delete list;
}

QTEST_MAIN(PeriodProposalsTest)
#include "periodproposals_test.moc"
