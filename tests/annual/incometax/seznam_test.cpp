// The income-tax list and its forms over the gathered fixture year: the year box and
// the frame's year, the two reports started by name, item edits through the total's
// form and the service form leaving every total equal to its items (F10 too), a new
// item taking its total's key, a total deleted with its items, a hand total keeping its
// amounts, a failed store changing nothing, a cancelled look-up, and the service
// windows being an administrator's.

#include "annual/incometax/ui/postavke.h"
#include "annual/incometax/ui/seznam.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/ui/workingyear.h"
#include "data/workingperiod.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "gathered_year.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

using namespace mz;
using namespace annual::incometax::ui;

namespace {

// The tests open the income-tax lists and forms over a database from incomeTaxYearDatabase, drive
// them through requests, buttons and typed fields, and compare what the windows show with what the
// store holds. A form opened by a request keeps its caller waiting, so its steps are given to
// onWindow as a callback, and these callbacks nest: list, total's form, item's form. EndsAtExit in
// each callback lets the waiting call return when a check stops the steps. The working period is
// shared beyond any one Context, so a test that moves it for its own purpose sets it back to June
// 2012.
constexpr qint32 kWorker = fixtures::kWorkerMonthly;

// Amounts here are written with a decimal point, "500.00", while the same amount in a field is
// typed and shown with a comma, "500,00".
Decimal dec(const char *text) { return Decimal::parse(QString::fromUtf8(text)); }

// A report of the list as a stand-in: it notes its start, its own Context and the
// working year it found, and shows nothing.
struct StartedReport {
    QString name;
    qint32 year;
    // Only the address is compared, with that of the list's Context; nothing is read through it.
    const Context *ctx;
};
// The reports are built inside the procedure table, where a test has no hold on them, so they
// leave their notes here. A test clears the list before it starts any.
QList<StartedReport> started;

class StandInReport : public Window {
public:
    StandInReport(const QString &name, Context &ctx) : Window(name, ctx) {}

protected:
    bool init() override
    {
        // The year is read at the moment of the start, so a report started before the year box
        // moves notes the old year and one started after it the new year.
        started << StartedReport{procedure(), GLO::LETO.get(), &ctx()};
        return false;
    }
};

// Looks the total up by its whole key of year, worker and income code. 0 means there is none, so
// callers can use the result as a yes or no, or compare it with 0 after a delete.
qint64 rowIdOf(Store &s, qint32 worker, qint32 code)
{
    DOHODNINA d;
    d.LETO = fixtures::kIncomeTaxYear;
    d.ID_DELAVEC = worker;
    d.ID_PREJEMEK = code;
    return s.fetch(DOHODNINA::K_LETODELAVECPREJEMEK, d) ? d.rowId : 0;
}

// As rowIdOf, but for one item of a total: the month is part of the key, since a total can have
// items in several months.
qint64 itemRowId(Store &s, int month, qint32 worker, qint32 code)
{
    DOHODNINAPOSTAVKA p;
    p.LETO = fixtures::kIncomeTaxYear;
    p.MESEC = quint8(month);
    p.ID_DELAVEC = worker;
    p.ID_PREJEMEK = code;
    return s.fetch(DOHODNINAPOSTAVKA::K_LETOMESECDELAVECPREJEMEK, p) ? p.rowId : 0;
}

// Ends a form when the steps on it stop early (a failed check), so that the call
// waiting for it returns.
struct EndsAtExit {
    Window &w;
    ~EndsAtExit()
    {
        // A form that save() or cancel() has already ended is left as it is; only one still open
        // is finished here, and as cancelled.
        if (!w.hasEnded())
            w.finish(RequestCancelled);
    }
};

void highlight(list::ListWidget *l, qint64 rowId)
{
    const int r = l->model().rowOf(rowId);
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // goes on with whatever row was current before.
    QVERIFY2(r >= 0, "the row is listed");
    l->setCurrentRow(r);
}

// A total of 1104 typed by hand (its code as the start-up upgrade adds it).
void addHandTotal(Store &s)
{
    PREJEMEK code;
    code.SIFRA = 1104;
    // The code is added only where the database lacks it, so the helper works on a fixture with or
    // without code 1104.
    if (s.count(PREJEMEK::table(), Where().eq("SIFRA", 1104)) == 0) {
        code.OPIS = QStringLiteral("Ljubilejne nagrade, odpravnine ob upokojitvi in solidarnostne pomoči");
        s.add(code);
    }
    // This total has no items behind it. Its 500.00 and 125.00 would be lost if anything
    // recomputed it from its items, which is what the tests using it look for.
    DOHODNINA hand;
    hand.LETO = fixtures::kIncomeTaxYear;
    hand.ID_DELAVEC = kWorker;
    hand.ID_PREJEMEK = 1104;
    hand.BRUTO = dec("500.00");
    hand.AKONTACIJA = dec("125.00");
    s.add(hand);
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase once before them and cleanup
// after each test function and each data row. A slot ending in _data supplies the rows for the
// slot of the same name without the ending, so the two must be renamed together.
class IncomeTaxListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both names must be registered before any list is opened, as the list's report buttons
        // start their reports by these names. The lambda holds its own copy of the name because it
        // is called long after the loop is over.
        for (const char *name : {"R_Dohodnina_Delavci", "R_Dohodnina_Podjetje"})
            procedures::add(QString::fromLatin1(name),
                            [n = QString::fromLatin1(name)](Context &c) { return new StandInReport(n, c); });
    }
    void cleanup()
    {
        // A failed check leaves its test before close() is reached, so windows still standing are
        // deleted here and cannot disturb the next test. Top-level widgets that are not a Window
        // are left alone.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<Window *>(w))
                delete w;
    }

    void theYearBoxMovesTheListTheFrameAndTheReports();
    void itemEditsKeepEveryTotalEqualToItsItems_data();
    void itemEditsKeepEveryTotalEqualToItsItems();
    void aNewItemTakesItsTotalsKey();
    void aDeletedTotalTakesItsItemsAfterTheQuestion_data();
    void aDeletedTotalTakesItsItemsAfterTheQuestion();
    void aHandTotalWithoutItemsKeepsItsAmounts();
    void aFailedItemStoreChangesNothingAndSaysSo();
    void aCancelledLookUpKeepsTheFocusOnTheCode();
    void theServiceWindowsAreAnAdministrators();
    void theServiceListShowsATotalsItemsOncePicked();
    void aPayerYearOrMonthThatCannotBeIsRefusedWhereTyped();
};

// One window is followed through a whole change of year: opened in 2012, moved to 2011 by its own
// box, then back to 2012 by a change made outside it. The two reports are started on either side
// of the first move.
void IncomeTaxListTest::theYearBoxMovesTheListTheFrameAndTheReports()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    // Set before the list is built, so that the list and its year box start in the fixture's year.
    data::setWorkingPeriod({fixtures::kIncomeTaxYear, 6});
    Context ctx(data.store());
    // A QPointer turns null if the window deletes itself, so the check below also catches a list
    // that refused to open.
    QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Seznam dohodnine"));
    QCOMPARE(w->yearBox()->text(), QString("2012"));
    list::ListModel &m = w->list()->model();
    // Every row is loaded first, since the count is compared with all of the year's totals in the
    // store.
    m.fetchAll();
    QCOMPARE(qint64(m.rowCount()), data.store().count(DOHODNINA::table(), Where().eq("LETO", 2012)));
    // worker 1's totals first, by income code, the worker as "000 001", codes in four digits
    QCOMPARE(fixtures::listColumn(m, 0).first(), QString("000 001"));
    QCOMPARE(fixtures::listColumn(m, 2).mid(0, 2), QStringList({"1101", "1103"}));
    // The captions are compared with their ampersands, which mark the shortcut letters, so a
    // changed shortcut fails here as well.
    QCOMPARE(fixtures::buttonRow(w), QStringList({"&Vnos", "&Spremeni", "&Briši", "&Izpis dohodnina delavci",
                                                  "Izpis &dohodnine podjetje", "&Pošlji ...", "F10 &Zapri"}));
    w->resize(1100, 420);
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_Dohodnina.png"));

    // The order of the next steps matters: the workers' report starts while the year is 2012, the
    // box then moves to 2011, and the company report starts after that. The notes must therefore
    // read 2012 and 2011.
    started.clear();
    w->workersReportButton()->click();
    w->yearBox()->setValue(2011);
    // Only the year moves; the month stays at 6.
    QCOMPARE(data::workingPeriod(), (data::Period{2011, 6}));
    // The fixture has no totals for 2011, so a list that follows the box is empty.
    QCOMPARE(m.rowCount(), 0);
    w->companyReportButton()->click();
    QCOMPARE(started.size(), 2);
    QCOMPARE(started[0].name, QString("R_Dohodnina_Delavci"));
    QCOMPARE(started[0].year, 2012);
    QCOMPARE(started[1].name, QString("R_Dohodnina_Podjetje"));
    QCOMPARE(started[1].year, 2011);
    QVERIFY2(started[0].ctx != &ctx && started[1].ctx != &ctx, "each report a window of its own");

    data::setWorkingPeriod({2012, 6}); // a change made elsewhere: the list follows
    QCOMPARE(w->yearBox()->text(), QString("2012"));
    QVERIFY(m.rowCount() > 0);
    w->close();
}

// Each edit of an item, through the total's form or the service form, ended with
// F2 OK or F10 Preklic on the total's form.
void IncomeTaxListTest::itemEditsKeepEveryTotalEqualToItsItems_data()
{
    // The six edits give 18 rows: each is run through the total's form ended by F2, the same form
    // ended by F10, and the service form. The service rows carry false for cancelTotal, which that
    // path does not read.
    QTest::addColumn<bool>("service");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("cancelTotal");
    for (const char *edit : {"insert", "amount", "code", "delete", "delete last", "move last"}) {
        QTest::addRow("F_Dohodnina %s, F2", edit) << false << QString(edit) << false;
        QTest::addRow("F_Dohodnina %s, F10", edit) << false << QString(edit) << true;
        QTest::addRow("service %s", edit) << true << QString(edit) << false;
    }
}

// Runs one edit on one item and then asks the same of the store whichever way it was made: every
// total equals its items, a total without its last item is gone, a code moved to has a total, and
// the hand total is untouched.
void IncomeTaxListTest::itemEditsKeepEveryTotalEqualToItsItems()
{
    QFETCH(bool, service);
    QFETCH(QString, edit);
    QFETCH(bool, cancelTotal);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    Store &s = data.store();
    addHandTotal(s);
    // Says Yes to any message that offers it, such as a question before a delete, and OK to the
    // rest, so no message holds the test up.
    MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
    // The two edits ending in "last" need a total with a single item, so they work on code 1103 in
    // July; the others use code 1101 in June, which has three items and keeps its total
    // afterwards.
    const bool last = edit.endsWith(QLatin1String("last"));
    const qint32 code = last ? 1103 : 1101; // worker 1's holiday allowance is one item, of July
    const int month = last ? 7 : 6;
    const qint64 itemsBefore =
        s.count(DOHODNINAPOSTAVKA::table(), Where().eq("LETO", 2012).eq("ID_DELAVEC", kWorker).eq("ID_PREJEMEK", code));
    // Guards the fixture: with a second item under 1103, the "last" rows would no longer remove a
    // total and would prove nothing.
    QCOMPARE(itemsBefore, last ? 1 : 3);

    // what the item form does: `insert` on a form primed with the key (or not, on the
    // service form), the others on the item of `month`
    auto editItem = [&](Form &f) {
        EndsAtExit ends{f};
        // An insert from the total's form finds year, worker and code already filled in, so only
        // the service form has them typed. Month and amounts are typed on both.
        if (edit == "insert") {
            if (service) {
                fixtures::typeAccepted(f, "LETO", "2012");
                fixtures::typeAccepted(f, "ID_DELAVEC", QString::number(kWorker));
                fixtures::typeAccepted(f, "ID_PREJEMEK", "1101");
            }
            fixtures::typeAccepted(f, "MESEC", "9");
            // The odd cent and the negative amount on the next line make the sums depend on exact
            // cents and on the sign.
            fixtures::typeAccepted(f, "BRUTO", "100,01");
            fixtures::typeAccepted(f, "SAMOPRISPEVKI", "-2,5");
        } else if (edit == "amount") {
            // Typed with a dot between the thousands and a decimal comma, so the amount meant is
            // 1234.56.
            fixtures::typeAccepted(f, "BRUTO", "1.234,56");
            fixtures::typeAccepted(f, "AKONTACIJATUJINA", "7");
        } else { // a code of its own
            // Changing the code moves the item from one total to another, so two totals have to
            // follow: the one it leaves and the one for 1230.
            fixtures::typeAccepted(f, "ID_PREJEMEK", "1230");
        }
        f.save();
        QVERIFY(f.hasEnded());
    };
    // "delete" and "delete last" both become DeleteRecord; "amount", "code" and "move last" are
    // all changes of an existing item.
    const int request = edit == "insert"                           ? InsertRecord
                        : edit.startsWith(QLatin1String("delete")) ? DeleteRecord
                                                                   : ChangeRecord;
    // Looked up before the edit, because afterwards the item may be deleted or stand under another
    // code.
    const qint64 itemId = itemRowId(s, month, kWorker, code);
    QVERIFY(itemId);

    if (service) {
        // The service windows open for an administrator only, so this must come before the window
        // is made.
        data.users(); // the administrator signed in
        Context ctx(s);
        QPointer<T_DohodninaPostavke> w = fixtures::openShown(new T_DohodninaPostavke(ctx));
        QVERIFY(w);
        // The service list opens without rows until a total is picked. The other tab is taken
        // because there the item can be highlighted without picking one.
        w->list()->tabBar()->setCurrentIndex(1);
        if (request != InsertRecord)
            highlight(w->list(), itemId);
        // A delete opens no item form, only messages the recorder answers, so it is run directly
        // and not through onWindow, which expects a form to drive.
        if (request == DeleteRecord)
            QCOMPARE(w->list()->runRequest(request), int(RequestCompleted));
        else
            QCOMPARE(fixtures::onWindow<F_DohodninaPostavke>([&] { return w->list()->runRequest(request); }, editItem),
                     int(RequestCompleted));
        w->close();
    } else {
        Context ctx(s);
        QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
        QVERIFY(w);
        highlight(w->list(), rowIdOf(s, kWorker, code));
        fixtures::onWindow<F_Dohodnina>([&] { return w->list()->runRequest(ChangeRecord); },
                                        [&](F_Dohodnina &f) {
                                            EndsAtExit ends{f};
                                            QVERIFY(f.items());
                                            // The form's own list holds the items of this total
                                            // alone, 3 for code 1101 or 1 for code 1103.
                                            QCOMPARE(qint64(f.items()->model().rowCount()), itemsBefore);
                                            if (request != InsertRecord)
                                                highlight(f.items(), itemId);
                                            if (request == DeleteRecord)
                                                QCOMPARE(f.items()->runRequest(request), int(RequestCompleted));
                                            else
                                                QCOMPARE(fixtures::onWindow<F_DohodninaPostavka>(
                                                             [&] { return f.items()->runRequest(request); }, editItem),
                                                         int(RequestCompleted));
                                            // Checked while the total's form is still open: an
                                            // item edit brings the stored totals into line at
                                            // once, and does not wait for the form to be saved.
                                            QCOMPARE(fixtures::totalsUnequalToItems(s), QStringList());
                                            // the form shows the sums now stored
                                            if (!last) {
                                                // Reads the total afresh from the store and compares
                                                // it with the field, so a form still showing the
                                                // sums from before the edit fails. After a "last"
                                                // edit there is no such row to read.
                                                DOHODNINA now;
                                                QVERIFY(s.fetchRow(now, rowIdOf(s, kWorker, code)));
                                                QCOMPARE(qobject_cast<QLineEdit *>(f.field("BRUTO").editor())->text(),
                                                         now.BRUTO.toDisplay(2));
                                            }
                                            if (cancelTotal) {
                                                // F10 gives up the form's own input, not the item
                                                // edit already stored; the checks after the window
                                                // closes are the same as for F2.
                                                QTest::keyClick(f.field("BRUTO").editor(), Qt::Key_F10);
                                            } else {
                                                // Drops messages from the item edit, such as a
                                                // delete question, so that the count below is of
                                                // what F2 alone brought up.
                                                messages.clear();
                                                QTest::keyClick(f.field("BRUTO").editor(), Qt::Key_F2);
                                                // a total its last item took along is not stored again
                                                QCOMPARE(messages.messages().size(), last ? 1 : 0);
                                                // With its total gone, F2 says so and still ends the
                                                // form.
                                                if (last)
                                                    QCOMPARE(messages.messages()[0].text, F_Dohodnina::totalGoneText());
                                            }
                                            QVERIFY(f.hasEnded());
                                        });
        w->close();
    }
    // Asked again once the windows are closed, since F2 could have written old sums back and F10
    // could have undone half of an edit.
    QCOMPARE(fixtures::totalsUnequalToItems(s), QStringList());
    if (last)
        QCOMPARE(rowIdOf(s, kWorker, 1103), 0);
    if (edit == "code" || edit == "move last")
        QVERIFY(rowIdOf(s, kWorker, 1230));
    DOHODNINA hand;
    // The hand total must come through edits of the same worker's other totals with its typed
    // amount.
    QVERIFY(s.fetchRow(hand, rowIdOf(s, kWorker, 1104)));
    QCOMPARE(hand.BRUTO, dec("500.00"));
}

void IncomeTaxListTest::aNewItemTakesItsTotalsKey()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    Store &s = data.store();
    Context ctx(s);
    QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
    QVERIFY(w);
    highlight(w->list(), rowIdOf(s, kWorker, 1103));
    fixtures::onWindow<F_Dohodnina>(
        [&] { return w->list()->runRequest(ChangeRecord); },
        [&](F_Dohodnina &f) {
            EndsAtExit ends{f};
            // Moved while the form is open, so the two possible sources differ: an item primed
            // from the working year would get 2013, one primed from its total gets 2012.
            data::setWorkingPeriod({2013, 1}); // another working year than the total's
            QCOMPARE(f.windowTitle(), QString("Spreminjanje Dohodnine"));
            // a total with items: its key and amounts follow the items
            for (const char *name : {"LETO", "ID_DELAVEC", "ID_PREJEMEK", "BRUTO", "SINDIKATCLANARINA"})
                QVERIFY2(f.field(name).isReadOnly(), name);
            // The payer's tax number is not a sum or a key shared with the items, so it stays open
            // to typing even on a total that has some.
            QVERIFY(!f.field("DAVCNASTEVILKA").isReadOnly());
            f.resize(f.sizeHint().expandedTo(QSize(900, 500)));
            f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_Dohodnina.png"));
            fixtures::onWindow<F_DohodninaPostavka>(
                [&] { return f.items()->runRequest(InsertRecord); },
                [&](F_DohodninaPostavka &p) {
                    EndsAtExit ends{p};
                    QCOMPARE(p.windowTitle(), QString("Vnos Dohodnine"));
                    // Refers to the form's own record buffer, read before anything is typed, so
                    // the values can only be those the form was primed with.
                    const DOHODNINAPOSTAVKA &item = p.ctx().buf<DOHODNINAPOSTAVKA>();
                    QCOMPARE(item.LETO, 2012);
                    QCOMPARE(item.ID_DELAVEC, kWorker);
                    QCOMPARE(item.ID_PREJEMEK, 1103);
                    p.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_DohodninaPostavka.png"));
                    p.cancel();
                });
            f.cancel();
        });
    // Put back by hand, because the working period outlives this test's Context and windows.
    data::setWorkingPeriod({2012, 6});
    w->close();
}

void IncomeTaxListTest::aDeletedTotalTakesItsItemsAfterTheQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void IncomeTaxListTest::aDeletedTotalTakesItsItemsAfterTheQuestion()
{
    QFETCH(bool, yes);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    Store &s = data.store();
    // The digest is taken before the window opens, so the "No" row can show that the question
    // alone changed nothing in the store.
    const QByteArray before = fixtures::contentDigest(s);
    const qint64 items = s.count(DOHODNINAPOSTAVKA::table());
    // The total and its items share year, worker and code; this condition therefore picks exactly
    // the items that should go with it.
    const Where own = Where().eq("LETO", 2012).eq("ID_DELAVEC", kWorker).eq("ID_PREJEMEK", 1101);
    const qint64 ownItems = s.count(DOHODNINAPOSTAVKA::table(), own);
    MessageRecorder messages([yes](const Message &) { return yes ? YesButton : NoAnswerButton; });
    Context ctx(s);
    QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
    QVERIFY(w);
    highlight(w->list(), rowIdOf(s, kWorker, 1101));
    // A refused question must reach the caller as a cancelled request, not as a completed one that
    // did nothing.
    QCOMPARE(w->list()->runRequest(DeleteRecord), yes ? int(RequestCompleted) : int(RequestCancelled));
    QCOMPARE(messages.messages().size(), 1);
    // The question's text is built from the number of items, so this also checks that the user is
    // told the right count.
    QCOMPARE(messages.messages()[0].text, F_Dohodnina::deleteQuestion(ownItems));
    if (yes) {
        QCOMPARE(rowIdOf(s, kWorker, 1101), 0);
        QCOMPARE(s.count(DOHODNINAPOSTAVKA::table(), own), 0);
        // The whole table may shrink by this total's items only. If 3 items belong to it, a table
        // 4 shorter would mean another total lost one.
        QCOMPARE(s.count(DOHODNINAPOSTAVKA::table()), items - ownItems);
        QCOMPARE(fixtures::totalsUnequalToItems(s), QStringList());
    } else {
        QCOMPARE(fixtures::contentDigest(s), before);
    }
    w->close();
}

void IncomeTaxListTest::aHandTotalWithoutItemsKeepsItsAmounts()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    Store &s = data.store();
    addHandTotal(s);
    Context ctx(s);
    QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
    QVERIFY(w);
    highlight(w->list(), rowIdOf(s, kWorker, 1104));
    const int response = fixtures::onWindow<F_Dohodnina>(
        [&] { return w->list()->runRequest(ChangeRecord); },
        [&](F_Dohodnina &f) {
            EndsAtExit ends{f};
            QCOMPARE(f.items()->model().rowCount(), 0);
            QCOMPARE(qobject_cast<QLineEdit *>(f.field("BRUTO").editor())->text(), QString("500,00"));
            // Without items there is nothing to derive the amounts from, so the field locked on a
            // total with items is open here.
            QVERIFY(!f.field("BRUTO").isReadOnly());
            // Changes a third amount, so the record really is stored; 500.00 and 125.00 must
            // survive that store and not be replaced by the sum of no items.
            fixtures::typeAccepted(f, "AKONTACIJATUJINA", "3,00");
            f.save();
        });
    QCOMPARE(response, int(RequestCompleted));
    DOHODNINA hand;
    QVERIFY(s.fetchRow(hand, rowIdOf(s, kWorker, 1104)));
    QCOMPARE(hand.BRUTO, dec("500.00"));
    QCOMPARE(hand.AKONTACIJA, dec("125.00"));
    QCOMPARE(hand.AKONTACIJATUJINA, dec("3.00"));
    w->close();
}

void IncomeTaxListTest::aFailedItemStoreChangesNothingAndSaysSo()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    Store &s = data.store();
    // Makes SQLite refuse every update of a total while the item's own table still accepts writes.
    // ABORT undoes only the failing statement, so an item written earlier in the same transaction
    // stays unless the store rolls it back itself.
    s.exec("CREATE TRIGGER refuse_total BEFORE UPDATE ON DOHODNINA BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QByteArray before = fixtures::contentDigest(s);
    MessageRecorder messages;
    Context ctx(s);
    QPointer<T_Dohodnina> w = fixtures::openShown(new T_Dohodnina(ctx));
    QVERIFY(w);
    highlight(w->list(), rowIdOf(s, kWorker, 1101));
    fixtures::onWindow<F_Dohodnina>([&] { return w->list()->runRequest(ChangeRecord); },
                                    [&](F_Dohodnina &f) {
                                        EndsAtExit ends{f};
                                        highlight(f.items(), itemRowId(s, 6, kWorker, 1101));
                                        fixtures::onWindow<F_DohodninaPostavka>(
                                            [&] { return f.items()->runRequest(ChangeRecord); },
                                            [&](F_DohodninaPostavka &p) {
                                                EndsAtExit ends{p};
                                                fixtures::typeAccepted(p, "BRUTO", "1,00");
                                                p.save();
                                                // The failure is told in one message and the form
                                                // stays open with what was typed; the user can try
                                                // again or leave.
                                                QVERIFY2(!p.hasEnded(), "the form keeps the input");
                                                QCOMPARE(messages.messages().size(), 1);
                                                p.cancel();
                                            });
                                        f.cancel();
                                    });
    s.exec("DROP TRIGGER refuse_total");
    // Equal digests show that the item's new amount did not stay behind when its total could not
    // be updated.
    QCOMPARE(fixtures::contentDigest(s), before);
    w->close();
}

void IncomeTaxListTest::aCancelledLookUpKeepsTheFocusOnTheCode()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    // Must be in place before a code is typed, as it answers the worker look-up and counts its
    // calls.
    fixtures::WorkerListInPlace workers;
    Context ctx(data.store());
    // The form takes its mode from the Context, so the request is set before the form is made.
    ctx.GlobalRequest = InsertRecord;
    const int response =
        fixtures::onWindow<F_Dohodnina>([&] { return runForCaller(new F_Dohodnina(ctx), nullptr); },
                                        [&](F_Dohodnina &f) {
                                            EndsAtExit ends{f};
                                            QCOMPARE(f.windowTitle(), QString("Vnos Dohodnine"));
                                            const DOHODNINA &doh = f.ctx().buf<DOHODNINA>();
                                            QCOMPARE(doh.LETO, 2012);
                                            QCOMPARE(QString(doh.DAVCNASTEVILKA), QString(fixtures::kCompanyTaxNumber));
                                            QWidget *code = f.field("ID_DELAVEC").editor();
                                            // Focus is given first, so that the check after the
                                            // look-up can tell whether it stayed.
                                            code->setFocus();
                                            // No worker has the number 999, so typing it calls the
                                            // worker list once, to select. The list is cancelled
                                            // and the field refuses the value.
                                            QVERIFY(!fixtures::typeInto(f, "ID_DELAVEC", "999"));
                                            QCOMPARE(fixtures::FakeWorkerList::calls, 1);
                                            QCOMPARE(fixtures::FakeWorkerList::request, int(SelectRecord));
                                            QCOMPARE(QApplication::focusWidget(), code);
                                            // a tax office of 0 is no code to look up
                                            QVERIFY(fixtures::typeInto(f, "ID_DAVCNAIZPOSTAVA", "0"));
                                            f.cancel();
                                        });
    QCOMPARE(response, int(RequestCancelled));
    QCOMPARE(data.store().count(DOHODNINA::table(), Where().eq("ID_DELAVEC", 999)), 0);
}

void IncomeTaxListTest::theServiceWindowsAreAnAdministrators()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    // Both windows are handed over as functions, so that each is built on the Context passed to
    // it.
    fixtures::expectAdministratorsOnly(
        data.store(), data.users(),
        {[](Context &c) { return new T_DohodninaPostavke(c); }, [](Context &c) { return new F_DohodninaPostavke(c); }},
        ViewRecord);
}

void IncomeTaxListTest::theServiceListShowsATotalsItemsOncePicked()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    data.users(); // the administrator signed in
    Store &s = data.store();
    Context ctx(s);
    QPointer<T_DohodninaPostavke> w = fixtures::openShown(new T_DohodninaPostavke(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Postavke dohodnine"));
    list::ListModel &m = w->list()->model();
    QCOMPARE(m.rowCount(), 0);
    const qint64 total = rowIdOf(s, kWorker, 1101);
    // The button opens the selection window and waits for it, so the pick is made inside the
    // callback; the list is read only after that returns.
    fixtures::onWindow<SelectDohodnina>([&] { w->button("Izbira dohodnine")->click(); },
                                        [&](SelectDohodnina &sel) {
                                            EndsAtExit ends{sel};
                                            QCOMPARE(sel.windowTitle(), QString("Izbira: Dohodnina"));
                                            highlight(sel.list(), total);
                                            sel.list()->requestButton(SelectRecord)->click();
                                        });
    m.fetchAll();
    QCOMPARE(qint64(m.rowCount()), s.count(DOHODNINAPOSTAVKA::table(),
                                           Where().eq("LETO", 2012).eq("ID_DELAVEC", kWorker).eq("ID_PREJEMEK", 1101)));
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_DohodninaPostavke.png"));
    // A change request needs a current row, and any item of the picked total will do.
    w->list()->setCurrentRow(0);
    fixtures::onWindow<F_DohodninaPostavke>([&] { return w->list()->runRequest(ChangeRecord); },
                                            [&](F_DohodninaPostavke &f) {
                                                EndsAtExit ends{f};
                                                QCOMPARE(f.windowTitle(), QString("Spreminjanje: Postavke dohodnine"));
                                                QCOMPARE(f.tabs()->count(), 2);
                                                f.grab().save(
                                                    QStringLiteral(MZ_UI_OUTPUT_DIR "/F_DohodninaPostavke.png"));
                                                f.cancel();
                                            });
    w->close();
}

void IncomeTaxListTest::aPayerYearOrMonthThatCannotBeIsRefusedWhereTyped()
{
    // The payer's tax number as a worker's is checked ("SI" taken off), the year in four
    // digits and the month of a year, in the total's form and both item forms; each
    // refused where it is typed with the field named, never silently cut or turned into
    // another month.
    using Make = std::function<Form *(Context &)>;
    const Make total = [](Context &c) { return new F_Dohodnina(c); };
    const Make item = [](Context &c) { return new F_DohodninaPostavka(c); };
    const Make service = [](Context &c) { return new F_DohodninaPostavke(c); };
    // In each case one of said and kept is null. A null kept means the value is refused with a
    // message containing said; otherwise it is accepted without a message and the record holds
    // kept.
    const struct {
        const char *form;
        Make make;
        // Example of the tax number: 1234567 weighted 8 down to 2 gives 112, which leaves 2 on
        // division by 11, and 11 - 2 = 9. So 12345679 is accepted and 12345678 is not. For the
        // month, 256 would become 0 if cut to eight bits, and -1 would become 255.
        const char *field, *typed, *said, *kept;
    } cases[] = {
        {"total", total, "DAVCNASTEVILKA", "999999999999999", "imeti mora 8 številk", nullptr},
        {"total", total, "DAVCNASTEVILKA", "SI 1234567", "imeti mora 8 številk", nullptr},
        {"total", total, "DAVCNASTEVILKA", "12345678", "kontrolna številka se ne ujema", nullptr},
        {"total", total, "DAVCNASTEVILKA", "SI 12345679", nullptr, "12345679"},
        {"total", total, "LETO", "-1", "»Leto« mora biti med 0 in 9999", nullptr},
        {"item", item, "MESEC", "-1", "»Mesec« mora biti med 1 in 12", nullptr},
        {"item", item, "MESEC", "13", "»Mesec« mora biti med 1 in 12", nullptr},
        {"item", item, "LETO", "10000", "»Leto« mora biti med 0 in 9999", nullptr},
        {"service item", service, "MESEC", "-1", "»Mesec« mora biti med 1 in 12", nullptr},
        {"service item", service, "MESEC", "1,5", "»Mesec« ni pravilna", nullptr},
        {"service item", service, "MESEC", "256", "»Mesec« mora biti med 1 in 12", nullptr},
        {"service item", service, "MESEC", "12", nullptr, "12"},
    };
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    data.users(); // the administrator signed in
    for (const auto &c : cases) {
        // The cases share one test function, so this text is what tells which of them failed.
        const QString trace = QStringLiteral("%1 %2 %3").arg(c.form, c.field, c.typed);
        Context ctx(data.store());
        ctx.GlobalRequest = InsertRecord;
        // A new recorder, Context and form for every case, so the first message is this case's
        // own.
        MessageRecorder messages;
        QPointer<Form> f = fixtures::openShown(c.make(ctx));
        QVERIFY2(f, qPrintable(trace));
        QCOMPARE(fixtures::typeInto(*f, c.field, QString::fromUtf8(c.typed)), c.kept != nullptr);
        if (c.kept) {
            QVERIFY2(messages.messages().isEmpty(), qPrintable(trace));
            // Trimmed because only the digits are compared, not any padding of the stored text.
            QCOMPARE(f->record().value(QString::fromLatin1(c.field)).toString().trimmed(), QString(c.kept));
        } else {
            QVERIFY2(!messages.messages().isEmpty(), qPrintable(trace));
            // Only a part of the message is compared, which leaves the rest of its wording free to
            // change.
            QVERIFY2(messages.messages()[0].text.contains(QString::fromUtf8(c.said)),
                     qPrintable(trace + ": " + messages.messages()[0].text));
        }
        f->cancel();
        // If the form has already deleted itself, the QPointer is null and this does nothing.
        delete f;
    }
}

// The class is declared in a .cpp file, so the code moc makes for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(IncomeTaxListTest)
#include "seznam_test.moc"
