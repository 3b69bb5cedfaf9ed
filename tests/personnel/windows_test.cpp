// The personnel windows over the fixture company: the labour-cost preparation (its
// question with No the default, a month that is none refused), the list and form
// (the working period primed, the report printed for the working year) and the leave
// closing (asked first, a year closed once).

#include "data/globals/glo.h"
#include "data/listing/ui/listingwindow.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/recorded_job.h"
#include "fixtures/windows.h"
#include "personnel/labourcosts.h"
#include "personnel/leave.h"
#include "personnel/ui/dopustpregled.h"
#include "personnel/ui/procedures.h"
#include "personnel/ui/stroskidela.h"
#include "personnel/ui/zakljucekdopusta.h"
#include "platform/report/bandwriter.h"
#include "platform/signin/access.h"
#include "platform/store/jobrun.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace mz;
using namespace personnel::ui;

namespace {

fixtures::CompanyDatabase &monthWithSlips()
{
    // The folder is kept from test to test: the rows these windows write go first.
    auto &db =
        fixtures::CompanyDatabase::freshMonthWithSlips(2012, 6, {&STROSKIDELA::table(), &ZAKLJUCEKDOPUSTA::table()});
    // Each test calls this first and sets its periods and globals afterwards. The procedures are
    // registered here too, so a test that wants its own worker list adds it after the call and not
    // before.
    db.users();
    personnel::ui::registerProcedures();
    return db;
}

// Saves what the widget shows at the moment. The result of save() is not tested, so the checks do
// not depend on the picture.
void grab(QWidget &w, const char *name)
{
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + QLatin1String(name) + QStringLiteral(".png"));
}

// Answers every question with `yes`, every notice with OK.
MessageHook answering(bool yes)
{
    // The answer is captured by value, since the hook is called long after this function has
    // returned. With `yes` false a question gets No, while a notice, which offers no Yes, still
    // gets OK; the notice at the end of a job can thus be closed in both cases.
    return [yes](const Message &m) { return m.buttons & YesButton ? (yes ? YesButton : NoAnswerButton) : OkButton; };
}

qint64 costRows(Store &s) { return s.count(STROSKIDELA::table()); }

// The worker code list as a clerk uses it: picks `pick` (0: cancelled), calls counted.
struct FakeWorkers {
    // Both values are static because the window is made by the registered factory: the test sets
    // the pick beforehand and reads the count afterwards without holding the window. They keep
    // their values until set again.
    static inline qint32 pick = 0;
    static inline int calls = 0;
};

// Differs from a list that answers at once: it opens first and ends a turn of the event loop
// later, as it would after a clerk's choice. The caller must therefore really wait for it.
class FakeWorkerList : public Window {
public:
    explicit FakeWorkerList(Context &ctx) : Window(QStringLiteral("VALDELAVEC"), ctx) {}

protected:
    bool init() override
    {
        ++FakeWorkers::calls;
        takeRequest();
        // Passing `this` as the context object drops the call if the window is deleted before the
        // loop comes round to it.
        QTimer::singleShot(0, this, [this] {
            // The pick travels through the context's DELAVCI buffer, which the caller shares, and
            // not through a return value. It is cleared first, so nothing of an earlier worker is
            // left in it.
            DELAVCI &w = ctx().buf<DELAVCI>();
            w.clear();
            w.ID = FakeWorkers::pick;
            // With a pick of 0 the && stops before the fetch and the answer is cancelled. A code
            // that the store does not have ends the same way; with one that is found, the buffer
            // holds the whole row.
            finish(FakeWorkers::pick && ctx().store().fetch(DELAVCI::KEY_SIFRA, w) ? RequestCompleted
                                                                                   : RequestCancelled);
        });
        return true;
    }
};

// Adds one item of a pay slip without building the slip itself. The code is text, so the zero in
// front of "010" is kept, and the hours are parsed from text into a Decimal, with no detour
// through a floating-point number.
void addLeaveItem(Store &s, qint32 worker, int year, int month, const char *code, const char *hours)
{
    POSTAVKELISTA i;
    i.clear();
    i.LETO = year;
    i.MESEC = quint8(month);
    i.ID = worker;
    i.KODA = QString::fromLatin1(code);
    i.KOLICINA = Decimal::parse(QString::fromLatin1(hours));
    s.add(i);
}

void typeCode(QLineEdit *e, const QString &code)
{
    e->setFocus();
    // Selecting everything makes the typed code replace the old one; otherwise the digits would be
    // joined to the "0" that stands there. Return then has the field accepted, which is what loads
    // the list.
    e->selectAll();
    QTest::keyClicks(e, code);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace

class PersonnelWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The slots run in this order over one kept fixture. A slot ending in _data supplies the rows
    // for the slot of the same name.
    void preparationAsksBeforeReplacing_data();
    void preparationAsksBeforeReplacing();
    void preparationRefusesAMonthThatIsNone();
    void preparationTellsOfAnotherClerksMeanwhile();
    void listFormAndReport();
    void theListSaysWhenTheYearIsNotPrepared();
    void leaveClosingAsksAndClosesOnce();
    void leaveReviewOfOneWorker();
};

void PersonnelWindowsTest::preparationAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("yes");
    // Both answers go through the same steps; what differs is the fate of the row changed by hand.
    QTest::newRow("No keeps the rows") << false;
    QTest::newRow("Yes builds them anew") << true;
}

void PersonnelWindowsTest::preparationAsksBeforeReplacing()
{
    QFETCH(bool, yes);
    auto &db = monthWithSlips();
    // Set before the window opens, because the window offers this year. The months 1 to 12 are its
    // own start values.
    GLO::LETO = 2012;
    const qint64 slips = db.store().count(LISTA::table(), Where().eq("LETO", 2012));
    // The table of costs is compared with this number twice. With no slips at all, both
    // comparisons would pass on an empty table and prove nothing.
    QVERIFY(slips > 0);
    Context ctx(db.store());
    // The first run: nothing there, no question.
    {
        MessageRecorder messages(answering(yes));
        QPointer<W_KE_PripraviStroske> w = fixtures::openShown(new W_KE_PripraviStroske(ctx));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Priprava - Kadrovska evidenca Stroški dela"));
        QCOMPARE(w->yearEdit()->text(), QStringLiteral("2012"));
        QCOMPARE(w->fromEdit()->text(), QStringLiteral("1"));
        QCOMPARE(w->toEdit()->text(), QStringLiteral("12"));
        QCOMPARE(w->yearEdit()->toolTip(), QStringLiteral("Leto obračuna"));
        QCOMPARE(w->okButton()->text(), QStringLiteral("F2 O&K"));
        QCOMPARE(w->cancelButton()->text(), QStringLiteral("F10 &Prekini"));
        grab(*w, "W_KE_PripraviStroske");
        // The spy is connected before the click, so a job that ends quickly is not missed. The job
        // runs on after the click has returned, hence the wait for one signal before the messages
        // are counted.
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        // A single message in both runs of the test: with no rows for the year there is nothing to
        // replace, so the answer set for questions is not called upon.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].caption, QStringLiteral(" Priprava stroškov dela"));
        QCOMPARE(messages.messages()[0].text, QStringLiteral(" Priprava Stroškov dela končana!"));
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Information); // nothing to warn of
        // The window may have deleted itself after the job, in which case the QPointer is null.
        // Both that and an ended window still in memory are right.
        QVERIFY(!w || w->hasEnded());
    }
    // One row of costs arises from each slip of the year.
    QCOMPARE(costRows(db.store()), slips);
    // A row changed by hand: No keeps it, Yes builds it anew.
    STROSKIDELA r;
    // The empty condition takes whichever row comes first. BOD is then set to 1 as a mark, and `r`
    // is kept because its key is needed to find the row again.
    QVERIFY(db.store().fetchFirst(r, Where()));
    r.BOD = Decimal(1);
    db.store().put(r);
    {
        MessageRecorder messages(answering(yes));
        QPointer<W_KE_PripraviStroske> w = fixtures::openShown(new W_KE_PripraviStroske(ctx));
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        // The question and the closing notice, for No as well as for Yes: jobFinished is expected
        // once in both cases, so a No is not the same as leaving the window.
        QCOMPARE(messages.messages().size(), 2);
        const Message &q = messages.messages()[0];
        QCOMPARE(q.caption, QStringLiteral("Priprava Stroškov dela"));
        QCOMPARE(q.text, QStringLiteral("Stroški dela za Leto: 2012 že obstaja!|"
                                        "Ali ponovim pripravo podatkov? (Brišem stare podatke za to obdobje)"));
        QCOMPARE(q.defaultButton, NoAnswerButton);
        QCOMPARE(q.icon, MessageIcon::Question);
    }
    // Building anew must replace the rows, not add a second set beside them.
    QCOMPARE(costRows(db.store()), slips);
    // The copy supplies the year, month and worker for the fetch. Searching by that key finds the
    // row even if it was deleted and written again under another rowId.
    STROSKIDELA after = r;
    QVERIFY(db.store().fetch(STROSKIDELA::KEY_LETOMESECDELAVEC, after));
    // The mark is still there exactly when the answer was No; after a Yes the amount comes from
    // the slip again.
    QCOMPARE(after.BOD == Decimal(1), !yes);
}

void PersonnelWindowsTest::preparationRefusesAMonthThatIsNone()
{
    auto &db = monthWithSlips();
    const QByteArray before = fixtures::contentDigest(db.store());
    Context ctx(db.store());
    // A month below the first, one far beyond the last, and something that is no number. 256 is
    // worth keeping: cut to eight bits it would be 0, so it must be judged as typed and not after
    // being stored in a small field.
    for (const auto &[from, to] : {std::pair{"0", "12"}, std::pair{"1", "256"}, std::pair{"x", "12"}}) {
        MessageRecorder messages;
        QPointer<W_KE_PripraviStroske> w = fixtures::openShown(new W_KE_PripraviStroske(ctx));
        w->fromEdit()->setText(QString::fromLatin1(from));
        w->toEdit()->setText(QString::fromLatin1(to));
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // Checked without waiting, since the refusal comes during the click, before a job is
        // started. The window stays open so that the months can be mended, and no jobFinished is
        // sent.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Warning);
        QCOMPARE(done.count(), 0);
        QVERIFY(w->isOpen());
        w->close();
    }
    QCOMPARE(fixtures::contentDigest(db.store()), before);
}

void PersonnelWindowsTest::preparationTellsOfAnotherClerksMeanwhile()
{
    // Two clerks prepare the year; while the first is asked, the second replaces the
    // rows. The first is told and replaces nothing: the rows stay the second one's.
    auto &db = monthWithSlips();
    GLO::LETO = 2012;
    Context ctx(db.store());
    {
        fixtures::RecordedJob control;
        // Builds the year's rows through the job itself, without a window, and stops the test if
        // that fails. The `false` goes with a year that has no rows yet; the second clerk below
        // passes `true`, because by then there are rows to replace.
        QCOMPARE(mz::runJob(
                     db.store(),
                     [](Store &s, JobControl &c) {
                         return personnel::prepareLabourCosts(s, {2012, 1, 12}, false, c);
                     },
                     control)
                     .outcome,
                 JobResult::Done);
    }
    STROSKIDELA r;
    QVERIFY(db.store().fetchFirst(r, Where()));
    r.BOD = Decimal(1);
    db.store().put(r); // the first clerk's hand correction, to be replaced or kept
    QByteArray secondClerks;
    // The hook runs while the first clerk's question is on the screen, which is the very moment at
    // which the second one has to act. It captures by reference, so `secondClerks` is declared
    // before the recorder.
    MessageRecorder messages([&](const Message &m) {
        // The way out for notices comes first, so the second clerk's job runs for the question
        // alone. Otherwise the closing notice would start it again and take a new digest, hiding
        // what the first clerk might have written.
        if (!(m.buttons & YesButton))
            return OkButton;
        fixtures::RecordedJob control;
        mz::runJob(
            db.store(),
            [](Store &s, JobControl &c) {
                return personnel::prepareLabourCosts(s, {2012, 1, 12}, true, c);
            },
            control);
        // Taken when the second job is through and before the first clerk's Yes is handed back.
        // The store must still look like this at the end.
        secondClerks = fixtures::contentDigest(db.store());
        return YesButton;
    });
    QPointer<W_KE_PripraviStroske> w = fixtures::openShown(new W_KE_PripraviStroske(ctx));
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QTRY_COMPARE(done.count(), 1);
    // The question and then the refusal. The job ends by itself and sends jobFinished although it
    // wrote nothing.
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].text, QStringLiteral("Stroške dela za leto 2012 je medtem pripravil ali spremenil "
                                                         "drug uporabnik.|Nič ni bilo pripravljeno."));
    QVERIFY(!secondClerks.isEmpty());
    QCOMPARE(fixtures::contentDigest(db.store()), secondClerks);
    QVERIFY(!w || w->hasEnded());
}

void PersonnelWindowsTest::listFormAndReport()
{
    auto &db = monthWithSlips();
    for (const auto &[year, month] : {std::pair{2011, 12}, std::pair{2012, 6}}) {
        STROSKIDELA r;
        r.clear();
        r.LETO = year;
        r.MESEC = month;
        r.SDELAVEC = fixtures::kWorkerMonthly;
        // The amount carries the month, so a printed page tells the rows apart: December 2011 has
        // 1012 and June 2012 has 1006.
        r.BOD = Decimal(1000 + month);
        r.TRR = QStringLiteral("SI56 1111");
        db.store().add(r);
    }
    // January with the working period still December of the year before.
    data::setWorkingPeriod({2011, 12});
    Context ctx(db.store());
    QPointer<T_KE_StroskiDela> w = fixtures::openShown(new T_KE_StroskiDela(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Stroški dela"));
    list::ListModel &m = w->list()->model();
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Leto", "Me", "Delavec", "Ime in priimek", "BOD", "BOD krajsi", "BOD nadure",
                                    "BOD delod.", "BOD zaostala", "Transakcijski račun"}));
    // The list itself is not limited to the working year: both rows are shown, the older one
    // first. The month has two digits here, "06", while the form shows it plain.
    QCOMPARE(fixtures::listColumn(m, 0), (QStringList{"2011", "2012"}));
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"12", "06"}));
    QVERIFY(!fixtures::listColumn(m, 3).first().isEmpty());
    QCOMPARE(fixtures::buttonRow(w),
             (QStringList{"&Vnos", "&Spremeni", "&Brisanje", "&Pregled", "F9 &Izpis", "F10 &Zapri"}));
    grab(*w, "T_KE_StroskiDela");

    fixtures::onWindow<F_KE_StroskiDela>([&] { return w->list()->runRequest(InsertRecord); },
                                         [](F_KE_StroskiDela &f) {
                                             QCOMPARE(f.windowTitle(), QStringLiteral("Vnos"));
                                             auto text = [&](const char *field) {
                                                 return qobject_cast<QLineEdit *>(f.field(field).editor())->text();
                                             };
                                             // Year and month come from the working period, not
                                             // from the highlighted row or the clock. The form is
                                             // cancelled at the end, so the rows stay the two
                                             // added above.
                                             QCOMPARE(text("LETO"), QStringLiteral("2011"));
                                             QCOMPARE(text("MESEC"), QStringLiteral("12"));
                                             QCOMPARE(f.tabs()->tabText(0), QStringLiteral("&1) Spološno"));
                                             QCOMPARE(f.tabs()->tabText(1), QStringLiteral("&2) Spološno"));
                                             QCOMPARE(f.okButton()->text(), QStringLiteral("F2 &OK"));
                                             grab(f, "F_KE_StroskiDela_1");
                                             f.tabs()->setCurrentIndex(1);
                                             grab(f, "F_KE_StroskiDela_2");
                                             f.cancel();
                                         });

    // F9 prints the working year, whatever row is highlighted.
    QStringList printed;
    report::ReportInfo info;
    // The report is laid out in memory and its texts are collected, in place of a preview. The
    // runner writes to locals of this test by reference, which is why it is taken away again right
    // after the key.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter writer(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(writer, control);
        info = job.info();
        for (const report::Page &p : writer.finish().pages)
            printed << p.texts();
    });
    // Row 1 is June 2012, deliberately not of the working year. The page must hold 1.012,00 of
    // December 2011 and must not hold 1.006,00.
    w->list()->setCurrentRow(1);
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    taxreturns::ui::setReportRunner({});
    QCOMPARE(info.name, QStringLiteral("R_KE_StroskiDela"));
    QCOMPARE(info.title, QStringLiteral("Evidenca stroškov dela"));
    QVERIFY(info.page.landscape());
    QVERIFY(printed.contains(QStringLiteral("1.012,00")));
    QVERIFY(!printed.contains(QStringLiteral("1.006,00")));
    w->close();
    // The period outlasts this test, so it is put back.
    data::setWorkingPeriod({2012, 6});
}

// The list says when the working year's pay slips are not yet prepared into labour
// costs, and says nothing once they are, or when the year has no slips to prepare.
void PersonnelWindowsTest::theListSaysWhenTheYearIsNotPrepared()
{
    auto &db = monthWithSlips();
    // A null notice means that the label must be hidden. The case of 2010 keeps the two reasons
    // for silence apart: nothing is prepared for that year either, but there are no slips to
    // prepare.
    const struct {
        data::Period working;
        bool prepared;
        const char *notice;
    } cases[] = {
        {{2012, 6},
         false,
         "Stroški dela za leto 2012 še niso pripravljeni iz plačilnih list: zaženite Kadrovska evidenca › Priprava "
         "podatkov."},
        {{2010, 6}, false, nullptr}, // no slips of 2010
        {{2012, 6}, true, nullptr},
    };
    for (const auto &c : cases) {
        // The empty condition clears the table, so what one case prepared does not reach the next.
        // Costs added for one worker and one month are then enough to silence the notice for that
        // year.
        db.store().removeWhere(STROSKIDELA::table(), {});
        if (c.prepared)
            QVERIFY(personnel::addLabourCost(db.store(), fixtures::kWorkerMonthly, 2012, 6));
        data::setWorkingPeriod(c.working);
        Context ctx(db.store());
        QPointer<T_KE_StroskiDela> w = fixtures::openShown(new T_KE_StroskiDela(ctx));
        QVERIFY(w);
        // isHidden() tells whether the label itself was hidden, where isVisible() would also be
        // false if a parent were not shown.
        QCOMPARE(w->notPreparedLabel()->isHidden(), c.notice == nullptr);
        if (c.notice) {
            QCOMPARE(w->notPreparedLabel()->text(), QString::fromUtf8(c.notice));
            grab(*w, "T_KE_StroskiDela_nepripravljeno");
        }
        // The window is deleted inside the loop, before the context it was given goes out of scope
        // at the end of this turn.
        delete w;
    }
}

void PersonnelWindowsTest::leaveClosingAsksAndClosesOnce()
{
    auto &db = monthWithSlips();
    data::setWorkingPeriod({2012, 6});
    Context ctx(db.store());
    const QByteArray before = fixtures::contentDigest(db.store());
    QList<Message> m;
    // Opens the window, presses its button with every question answered `yes`, and
    // keeps the messages in `m`.
    auto press = [&](bool yes) {
        MessageRecorder messages(answering(yes));
        QPointer<W_ZakljucekDopusta> w = fixtures::openShown(new W_ZakljucekDopusta(ctx));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Zaključek dopusta"));
        QCOMPARE(w->yearBox()->value(), 2012);
        QCOMPARE(w->okButton()->text(), QStringLiteral("&Zaključi dopust za leto "));
        QCOMPARE(w->cancelButton()->text(), QStringLiteral("F10 Z&apri"));
        grab(*w, "W_ZakljucekDopusta");
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // The job is waited for only when a single message, a question, has been answered Yes.
        // After a No or a refusal no job is under way, and waiting for its signal would run out of
        // time and fail.
        if (yes && messages.messages().size() == 1 && (messages.messages()[0].buttons & YesButton))
            QTRY_COMPARE(done.count(), 1);
        if (w)
            w->close();
        // Copied out before the recorder goes with the end of the lambda.
        m = messages.messages();
    };
    // No to the question: nothing written.
    press(false);
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].caption, QStringLiteral("Zaključek dopusta"));
    QVERIFY(m[0].text.contains(QStringLiteral("2012")));
    QCOMPARE(m[0].defaultButton, NoAnswerButton);
    QCOMPARE(fixtures::contentDigest(db.store()), before);
    // Yes: closed, and the notice after the commit.
    press(true);
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[1].caption, QStringLiteral(" Dopust!"));
    QCOMPARE(m[1].text, QStringLiteral(" Zaključek dopusta je končan! "));
    QCOMPARE(m[1].icon, MessageIcon::Information);
    // Read back from the store, so it shows that the year was recorded as closed and under whose
    // name. The same record supplies the text expected at the next attempt.
    const auto closing = personnel::leaveClosingOf(db.store(), 2012);
    QVERIFY(closing.has_value());
    QCOMPARE(closing->user, mz::signin::signedInName());
    QVERIFY(!closing->user.isEmpty());
    // Again: refused before any question, naming who closed it.
    const QByteArray closed = fixtures::contentDigest(db.store());
    // Yes is on offer as an answer, but the single message is the refusal: a closed year is found
    // before anything is asked, so it cannot be closed again by confirming.
    press(true);
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].text, personnel::leaveClosedText(*closing));
    QCOMPARE(fixtures::contentDigest(db.store()), closed);
}

void PersonnelWindowsTest::leaveReviewOfOneWorker()
{
    auto &db = monthWithSlips();
    // Takes the place of the worker list for this procedure name, after monthWithSlips() has
    // registered the module's own.
    mz::procedures::add(QStringLiteral("VALDELAVEC"), [](Context &c) { return new FakeWorkerList(c); });
    // The review opens on the working year and the year before, not the clock's.
    const int year = 2012;
    data::setWorkingPeriod({year, 6});
    const qint32 w = fixtures::kWorkerMonthly;
    {
        DELAVCI who;
        who.ID = w;
        QVERIFY(db.store().fetch(DELAVCI::KEY_SIFRA, who));
        // Without hours of his own, the worker is counted with the eight hours set below, so 16
        // hours make 2 days.
        who.URNADAN = 0; // the program's hours per day count
        db.store().put(who);
    }
    // Of the four items two belong in the review: 16 hours in February and 10 hours in November of
    // the year before. The 160 hours have another code, and the 80 hours lie in the December
    // before the period begins.
    for (const auto &[y, m, code, hours] :
         {std::tuple{year, 2, "010", "16"}, std::tuple{year, 3, "001", "160"}, std::tuple{year - 1, 11, "010", "10"},
          std::tuple{year - 2, 12, "010", "80"}})
        addLeaveItem(db.store(), w, y, m, code, hours);
    // An item of another worker in the same month, which must not show up among the first one's.
    // It is what the pick at the end of the test brings up.
    addLeaveItem(db.store(), fixtures::kWorkerHourly, year, 2, "010", "24");
    GLO::URNADAN = 8;
    // Another listing's recipient code stays as it was.
    GLO::IzborParameter = 77;
    Context ctx(db.store());
    QPointer<data::listing::ui::ListingWindow> win =
        fixtures::openShown(new data::listing::ui::ListingWindow(personnel::ui::leaveReviewSpec(8), ctx));
    QVERIFY(win);
    QCOMPARE(win->windowTitle(), QStringLiteral("Pregled dopusta"));
    QCOMPARE(GLO::IzborParameter.get(), 77);
    QCOMPARE(win->fromYear()->value(), year - 1);
    QCOMPARE(win->fromMonth()->value(), 1);
    QCOMPARE(win->toYear()->value(), year);
    QCOMPARE(win->toMonth()->value(), 12);
    QCOMPARE(win->codeField()->text(), QStringLiteral("0"));
    QCOMPARE(win->codeField()->toolTip(), QStringLiteral("Šifra delavca"));
    list::ListWidget *l = win->list();
    list::ListModel &m = l->model();
    QPushButton *send = l->button(QStringLiteral("Pošlji ..."));
    QVERIFY(send);
    // Reads the model at each call, so the same lambda serves after every change of worker or
    // period: the hours first, the days second.
    auto totals = [&] { return QStringList{m.totalText(0), m.totalText(1)}; };
    // Worker 0: nothing, both totals blank.
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(totals(), (QStringList{"", ""}));
    QVERIFY(!send->isEnabled());

    // A worker typed: his leave of the period only, days counted per row.
    typeCode(win->codeField(), QString::number(w));
    QCOMPARE(win->nameField()->text().isEmpty(), false);
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(win->list()->view()->isColumnHidden(2));
    QCOMPARE(fixtures::listColumn(m, 0), (QStringList{QString::number(year - 1), QString::number(year)}));
    QCOMPARE(fixtures::listColumn(m, 3), (QStringList{"010", "010"}));
    // 10 hours at 8 a day are 1.25 and are shown as 1; 16 hours are 2. The totals below are 10 +
    // 16 = 26 hours and 1 + 2 = 3 days, the sum of the days as shown.
    QCOMPARE(fixtures::listColumn(m, 5), (QStringList{"1", "2"}));
    QCOMPARE(totals(), (QStringList{"26", "3"}));
    QVERIFY(send->isEnabled());
    QCOMPARE(GLO::IzborParameter.get(), 77);
    grab(*win, "T_DopustPregled");

    // A spin step reloads: from this year's January only the February item is left.
    win->fromYear()->stepUp();
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(totals(), (QStringList{"16", "2"}));

    // F9 prints the shown period for the shown worker.
    QStringList printed;
    // This window has a runner of its own, apart from the one the other lists use. It too writes
    // to a local list by reference and is taken away after the key.
    data::listing::ui::ListingWindow::setReportRunner([&](data::listing::ListingReport &report, QWidget *) {
        report::BandWriter writer(report.info().page, report.info().margins);
        report::RunControl control;
        report.layout(writer, control);
        for (const report::Page &p : writer.finish().pages)
            printed << p.texts();
    });
    // Narrows the period to January and February 2012 just before printing, so the report has to
    // take the dates on the screen and not those the window opened with.
    win->toMonth()->setValue(2);
    QTest::keyClick(win->list()->view(), Qt::Key_F9);
    data::listing::ui::ListingWindow::setReportRunner({});
    QVERIFY(printed.contains(QStringLiteral("01 %1").arg(year)));
    QVERIFY(printed.contains(QStringLiteral("02 %1").arg(year)));
    QVERIFY(printed.contains(win->nameField()->text()));
    QVERIFY(printed.contains(QStringLiteral("16")));
    // contains() on a string list compares whole texts, so the leave code "010" on the page does
    // not count as "10". What must be missing is the item of 10 hours from the year before.
    QVERIFY(!printed.contains(QStringLiteral("10")));

    // An unknown worker opens the code list; a cancel keeps the code, the list empty.
    FakeWorkers::pick = 0;
    FakeWorkers::calls = 0;
    typeCode(win->codeField(), QStringLiteral("999"));
    // The call is waited for, as the look-up may be opened from the event loop. Afterwards the
    // rows of the worker shown before must be gone, so that no leave stands under a code it does
    // not belong to.
    QTRY_COMPARE(FakeWorkers::calls, 1);
    QCOMPARE(win->codeField()->text(), QStringLiteral("999"));
    QCOMPARE(win->nameField()->text(), QString());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(totals(), (QStringList{"", ""}));
    QVERIFY(!send->isEnabled());
    // "..." with a pick: the picked worker's leave.
    FakeWorkers::pick = fixtures::kWorkerHourly;
    // The fake answers from the event loop, yet the results are checked straight away:
    // lookupPressed() comes back once the choice is made and the list loaded. The new worker's 24
    // hours in February are 3 days.
    win->lookupPressed();
    QCOMPARE(win->codeField()->text(), QString::number(fixtures::kWorkerHourly));
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(totals(), (QStringList{"24", "3"}));
    // Checked for the last time after typing, a cancel and a pick, as each of them changes the
    // worker and could have written the shared value.
    QCOMPARE(GLO::IzborParameter.get(), 77);
    win->close();
    // The hours per day are a program-wide value, so they are cleared for whatever runs next.
    GLO::URNADAN = 0;
}

// Supplies the QApplication for the windows and runs the slots. The .moc include has to follow
// because the test class is declared in this .cpp.
QTEST_MAIN(PersonnelWindowsTest)
#include "windows_test.moc"
