/*
 * Drives the yearly upgrade windows as a clerk would, by typing periods and clicking buttons, and
 * then checks the database, the globals and the messages. One database and one company record
 * serve the whole class, so each test first sets the data version it needs. That version decides
 * whether a window offers OK. An accepted click starts a job whose end is reported by a signal, so
 * tests wait for the signal before they look at the results.
 */
#include "app/upgrades/ui/nadgradnja.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mz;
using namespace app::upgrades;
using namespace app::upgrades::ui;

namespace {

class UpgradeWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    Database *db = nullptr;   // kept to the end: its connections go with the threads

    Store &store() { return db->store(); }
    void setVersion(qint32 version)
    {
        // The old record goes first, so the table holds exactly one company whatever the previous
        // test left behind.
        store().removeWhere(PODJETJE::table(), {});
        PODJETJE c;
        c.clear();
        c.SIFRA = 1;
        c.PLACAVERZIJAPODATKOV = version;
        store().add(c);
    }
    qint32 version() { return dataVersion(store(), 1); }

private slots:
    // Qt Test calls this once before the other slots. The settings file lies in the temporary
    // folder, and company code 1 matches the record written by setVersion() and the one read by
    // version().
    void initTestCase()
    {
        db = new Database(dir.filePath("data.db"), data::allTables());
        Database::setInstance(db);
        setSettingsPath(dir.filePath("Mezdovar.INI"));
        GLO::IMEINI = dir.filePath("Mezdovar.INI");
        GLO::SIFRAPODJETJE = qint16(1);
        registerProcedures();
    }

    // At version 5 the 2006 and 2007 upgrades are already behind, so their OK is disabled. The
    // gate is only an upper limit: 2012 is offered here as well, although the intermediate
    // upgrades have not run.
    void eachMemberIsRegisteredAndOffersOkOnlyUpToItsGate()
    {
        setVersion(5);
        const struct { const char *name; bool offered; } members[] = {
            {"W_Nadgradnja2006", false}, {"W_Nadgradnja2007", false}, {"W_Nadgradnja2008", true},
            {"W_Nadgradnja2010", true},  {"W_Nadgradnja2011", true},  {"W_Nadgradnja2012", true},
        };
        for (const auto &m : members) {
            Context ctx(store());
            // Created by name through the registry, which also proves that registerProcedures()
            // knows the member.
            QPointer<Window> w = procedures::create(QString::fromLatin1(m.name), ctx);
            QVERIFY2(w, m.name);
            QVERIFY(w->open());
            auto *u = qobject_cast<W_Nadgradnja *>(w.data());
            QVERIFY(u);
            QCOMPARE(u->windowTitle(), u->member().title);
            QCOMPARE(u->okButton()->isEnabled(), m.offered);
            QCOMPARE(u->okButton()->text(), QString("F2 &OK"));
            QCOMPARE(u->cancelButton()->text(), QString("F10 &Prekini"));
            QCOMPARE(u->progressBar()->maximum(), u->member().progressRange);
            // The year field exists only for members whose period may be edited; for the others
            // yearEdit() is null.
            QCOMPARE(bool(u->yearEdit()), u->member().periodEditable);
            // Opening the window puts the member's first period into these globals.
            QCOMPARE(GLO::OMEJITEVLETO.get(), qint16(u->member().firstPeriod.year));
            QCOMPARE(int(GLO::OMEJITEVMESEC.get()), u->member().firstPeriod.month);
            int lines = 0;
            // Each label whose text is one of the member's lines adds 1, so the total shows that
            // all of them are on the window.
            for (QLabel *l : u->findChildren<QLabel *>())
                lines += u->member().lines.contains(l->text());
            QCOMPARE(lines, u->member().lines.size());
            // "F10 &Prekini" closes the window and changes nothing
            QSignalSpy finished(u, &Window::finished);
            QTest::mouseClick(u->cancelButton(), Qt::LeftButton);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished[0][0].toInt(), int(RequestCancelled));
            delete w;
        }
        QCOMPARE(version(), 5);
    }

    // Takes 2010 from version 7 to 8. The window proposes December 2009; the test first enters a
    // bad month, then January 2010.
    void okRunsTheUpgradeFromTheEnteredPeriodAndCloses()
    {
        setVersion(7);
        // Brackets are counted exactly below, so none may remain from another test.
        store().removeWhere(DAVCNALESTVICA::table(), {});
        Context ctx(store());
        MessageRecorder messages;
        QPointer<W_Nadgradnja> w = new W_Nadgradnja2010(ctx);
        QVERIFY(w->open());
        w->show();
        QCOMPARE(w->yearEdit()->text(), QString("2009"));
        QCOMPARE(w->monthEdit()->text(), QString("12"));

        // a month that is none is refused before anything runs
        w->monthEdit()->setText("13");
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // The refusal comes straight from the click, so there is nothing to wait for: one message,
        // no job and no brackets.
        QCOMPARE(done.count(), 0);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, invalidPeriodText());
        QCOMPARE(store().count(DAVCNALESTVICA::table()), qint64(0));
        // Emptied so that the count of 1 after the good run does not include the refusal.
        messages.clear();

        w->yearEdit()->setText("2010");
        w->monthEdit()->setText("1");
        QSignalSpy finished(w.data(), &Window::finished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        // The job does not end within the click. QTRY_COMPARE keeps the event loop running until
        // the signal arrives or the time is up.
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(int(done[0][0].value<JobResult>().outcome), int(JobResult::Done));
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, QString("Nadgradnja 2010 končana!"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), int(RequestCompleted));
        QCOMPARE(version(), 8);
        // MESECLETO is the month followed by the four-digit year, so 12010 is January 2010 and
        // 122010 is December 2010. Three brackets for each of twelve months make the 36 rows.
        QCOMPARE(store().count(DAVCNALESTVICA::table(), Where().eq("MESECLETO", 12010)), qint64(3));
        QCOMPARE(store().count(DAVCNALESTVICA::table(), Where().eq("MESECLETO", 122010)), qint64(3));
        QCOMPARE(store().count(DAVCNALESTVICA::table()), qint64(36));
        // the first period's globals lie twelve months on
        QCOMPARE(GLO::OMEJITEVLETO.get(), qint16(2011));
        QCOMPARE(int(GLO::OMEJITEVMESEC.get()), 1);

        // the same member's window now only offers "F10 &Prekini"
        QPointer<W_Nadgradnja> again = new W_Nadgradnja2010(ctx);
        QVERIFY(again->open());
        QVERIFY(!again->okButton()->isEnabled());
        delete again;
    }

    // Brackets that differ from the member's (typed by the clerk) are named before they
    // go; "Ne" leaves them and the window open, "Da" runs the upgrade.
    void bracketsTheClerkTypedAreReplacedOnlyAfterAQuestionThatNamesThem()
    {
        setVersion(9);
        store().removeWhere(DAVCNALESTVICA::table(), {});
        // January and February 2012, with two brackets each, give the 4 typed rows counted below.
        for (qint32 code : {12012, 22012}) {
            DAVCNALESTVICA typed;
            typed.clear();
            typed.MESECLETO = code;
            typed.ID = 1;
            typed.KONCNAOSNOVA = Decimal::parse("653.38");
            typed.STOPNJA = Decimal::parse("16");
            store().add(typed);
            // The same record is reused for bracket 2, so each field that differs from bracket 1
            // is set again.
            typed.ID = 2;
            typed.ZACETNAOSNOVA = Decimal::parse("653.38");   // a cent below the law's
            typed.KONCNAOSNOVA = Decimal::parse("1306.75");
            typed.STOPNJA = Decimal::parse("27");
            store().add(typed);
        }
        // The period is given as month, then year. One differing bracket in each of the two months
        // gives 2.
        const QList<DAVCNALESTVICA> replaced = bracketsReplaced(store(), yearlyUpgrade(2012), {12, 2011});
        QCOMPARE(replaced.size(), 2);   // bracket 1 is the law's own
        QVERIFY(replaced[0].MESECLETO == 12012 && replaced[0].ID == 2);

        // "Ne" has to come first: it leaves the typed brackets and version 9 in place, which the
        // "Da" round needs in order to be asked at all.
        for (const MessageButton answer : {NoAnswerButton, YesButton}) {
            Context ctx(store());
            // Only a message that offers Yes gets the chosen answer; others, such as the one at
            // the end of the run, get their default button.
            MessageRecorder messages([answer](const Message &m) {
                return m.buttons & YesButton ? answer : effectiveDefault(m);
            });
            QPointer<W_Nadgradnja> w = new W_Nadgradnja2012(ctx);
            QVERIFY(w->open());
            w->show();
            QSignalSpy done(w.data(), &BatchWindow::jobFinished);
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
            QVERIFY(!messages.messages().isEmpty());
            const QString question = messages.messages()[0].text;
            QVERIFY2(question.contains("01.2012, 02.2012") && question.contains("Davčna lestvica"), qPrintable(question));
            if (answer == NoAnswerButton) {
                // The question is the only message and no job was started, so the 4 typed rows and
                // the version are untouched.
                QCOMPARE(messages.messages().size(), 1);
                QCOMPARE(done.count(), 0);
                QVERIFY(w->isVisible());
                QCOMPARE(store().count(DAVCNALESTVICA::table()), qint64(4));
                QCOMPARE(version(), 9);
                // After "Ne" the window is still open, so the test removes it before the next
                // round opens another.
                delete w;
            } else {
                QTRY_COMPARE(done.count(), 1);
                // The 4 typed rows are replaced, not added to: 12 months of 3 brackets, not 40
                // rows.
                QCOMPARE(store().count(DAVCNALESTVICA::table()), qint64(36));
                QVERIFY(bracketsReplaced(store(), yearlyUpgrade(2012), {12, 2011}).isEmpty());
                QCOMPARE(version(), 10);
            }
        }
    }

    // The version is checked twice, when the window opens and again when the job runs. Here it
    // changes from 4 to 5 in between, so OK is still enabled but the run must fail.
    void aRefusedRunSaysWhyAndLeavesOkDisabled()
    {
        setVersion(4);
        Context ctx(store());
        MessageRecorder messages;
        QPointer<W_Nadgradnja> w = new W_Nadgradnja2007(ctx);
        QVERIFY(w->open());
        w->show();
        QVERIFY(w->okButton()->isEnabled());
        setVersion(5);   // another copy of the program did the changeover meanwhile
        QSignalSpy done(w.data(), &BatchWindow::jobFinished);
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(int(done[0][0].value<JobResult>().outcome), int(JobResult::Failed));
        QCOMPARE(messages.messages().size(), 1);
        // The message carries the reason given by the upgrade itself, built here from the same
        // function for version 5.
        QVERIFY(messages.messages()[0].text.contains(alreadyDoneText(yearlyUpgrade(2007), 5)));
        // The window has taken note of the new version, so the refused run cannot simply be
        // clicked again.
        QVERIFY(!w->okButton()->isEnabled());
        QCOMPARE(version(), 5);
        delete w;
    }
};

} // namespace

// Supplies main() with the application object the widgets need. The test class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(UpgradeWindowsTest)
#include "nadgradnja_test.moc"
