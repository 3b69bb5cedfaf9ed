// The M-4 list and its forms over the fixture's M-4 years: the spin box chooses the
// list's year and the program's working year; the reports and the packet take the year
// shown; a month row changed or added leaves the year row as it was; a day or month
// outside the period is refused naming the field; a year row deleted takes its month
// rows, and a failed deletion leaves both; the worker look-up of the year row's form.

#include "annual/m4/ui/pregled.h"
#include "annual/m4/ui/procedures.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/ui/workingyear.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/files.h"
#include "fixtures/m4.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "platform/store/store.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/window.h"
#include "taxreturns/efiling/ui/exportwindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace mz;
using annual::m4::ui::F_M4_Pregled;
using annual::m4::ui::F_PM4;
using annual::m4::ui::T_M4_Pregled;

namespace {

// Two years of M-4 rows: 2011 as the fixture has it, 2012 with worker 4 alone.
fixtures::CompanyDatabase &twoYears()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::freshWithoutRuns({&M4::table(), &PM4::table()});
    fixtures::addM4Year(db.store(), 2011);
    fixtures::addM4Year(db.store(), 2012);
    // The fixture fills 2012 like 2011, so the year is cut down here: of its year rows only worker
    // 4's stays, and none of its month rows. Tests that count 2012 rows rest on this, for example
    // the packet of 2012 with exactly one form.
    db.store().exec(QStringLiteral("DELETE FROM M4 WHERE LETO = 2012 AND ID_DELAVEC <> 4"));
    db.store().exec(QStringLiteral("DELETE FROM PM4 WHERE LETO = 2012"));
    // Set before a window is opened, because the list takes its first year from the working
    // period. The month 5 has no part in the M-4 rows; it lets a test see that a change of year
    // leaves the month alone.
    data::setWorkingPeriod({2011, 5});
    annual::m4::ui::registerProcedures();
    return db;
}

// Every row of both tables, as stored.
QStringList rows(Store &store, const TableDef &table)
{
    QStringList out;
    // The fixed order makes two snapshots comparable: without ORDER BY the database may return the
    // same rows in another order, and an unchanged table would look changed.
    QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY ROW_ID").arg(table.name));
    while (q.next()) {
        QStringList row;
        // A NULL and an empty text both come out as an empty string, so a snapshot does not tell
        // one from the other.
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        out << row.join(u'|');
    }
    return out;
}

QStringList headings(list::ListWidget *l)
{
    QStringList out;
    for (int c = 0; c < l->model().columnCount(); ++c)
        out << l->model().headerData(c, Qt::Horizontal).toString();
    return out;
}

// The window the menu starts: a Context of its own.
struct OpenList {
    // The window works on this Context, so the Context has to outlive it: the destructor's body
    // deletes the window first, and the members go after it.
    Context ctx;
    QPointer<T_M4_Pregled> w;
    explicit OpenList(Store &store, int request = 0) : ctx(store)
    {
        // The request is put in the Context before the window is made on it; ViewRecord here gives
        // a list that offers no changes.
        ctx.GlobalRequest = request;
        w = fixtures::openShown(new T_M4_Pregled(ctx));
    }
    // The QPointer turns null if the window has been deleted elsewhere, and deleting null does
    // nothing, so the window is never deleted twice.
    ~OpenList() { delete w; }
    list::ListWidget *list() const { return w->list(); }
    void highlight(const QString &worker)
    {
        // The code is looked for as the list shows it, so the caller passes "000 001" and not 1. A
        // code that is not in the list gives -1 and fails the check with the code as its message.
        const int row = int(fixtures::listColumn(list()->model(), 0).indexOf(worker));
        QVERIFY2(row >= 0, qPrintable(worker));
        list()->setCurrentRow(row);
    }
};

// A form made on its own Context for a request; the year row or month row is read first.
template <class F> F *openForm(Context &ctx, int request)
{
    // Set before the constructor runs, since the form is made on this Context. The caller owns the
    // form returned and deletes it when done.
    ctx.GlobalRequest = request;
    return fixtures::openShown(new F(ctx));
}

// The cast gives null for a field whose editor is not a line edit, so this serves only fields the
// clerk types into.
QLineEdit *editor(Form &f, const char *field) { return qobject_cast<QLineEdit *>(f.field(field).editor()); }

// A report started by the list: the year it would print, and that it opened.
struct ReportSeen {
    // Static, so it outlives the report windows and also the test that filled it; a test clears it
    // before it counts.
    static inline QStringList started;
};
// Takes the place of a report under the report's own procedure name. It is handed no year: it
// reads the working period when it starts, so the year it notes is the one the list left for the
// whole program.
class FakeReport : public Window {
public:
    FakeReport(const QString &name, Context &ctx) : Window(name, ctx) {}

protected:
    bool init() override
    {
        ReportSeen::started << QStringLiteral("%1 %2").arg(procedure()).arg(data::workingPeriod().year);
        return true;
    }
};

} // namespace

// The tests drive the real windows by keys, clicks and requests against a database that twoYears()
// sets up anew for each run. Where a change must or must not reach the store, whole-table
// snapshots from rows() are compared before and after.
class M4ListTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row. A failed check returns from
    // the test at once, before its own delete of a form, and a window left open that way would be
    // found by the next test.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Window *>(w))
                delete w;
    }

    // The link between the year box and the working period is tried in both directions: first a
    // year typed in the box, then a working period set from outside.
    void theYearBoxChoosesTheListAndTheWorkingYear()
    {
        fixtures::CompanyDatabase &db = twoYears();
        OpenList l(db.store());
        QVERIFY(l.w);
        l.w->resize(l.w->sizeHint());
        QCOMPARE(l.w->windowTitle(), QStringLiteral("M4 podatki"));
        QCOMPARE(headings(l.list()),
                 (QStringList{"ID", "Priimek in ime", "Od", "mesec", "Do", "mesec", "Redno", "Nadure", "Bruto",
                              "Pris. za pok. in inv.", "Ure Nado.", "Leto Osnove"}));
        QCOMPARE(fixtures::buttonRow(l.w), (QStringList{"&Vnos", "&Spremeni", "&Briši", "M4 &obrazec", "M4 pro&met",
                                                        "M4 &XML ", "&Pošlji ...", "F10 &Zapri"}));
        QCOMPARE(l.w->yearBox()->text(), QStringLiteral("2011"));
        QCOMPARE(fixtures::listColumn(l.list()->model(), 0), (QStringList{"000 001", "000 002", "000 004"}));
        QCOMPARE(fixtures::listColumn(l.list()->model(), 8), (QStringList{"6.123,45", "2.000,00", "1.234.567,89"}));
        // The last column is the base year: workers 1 and 2 have none and show a blank, worker 4
        // shows 2010.
        QCOMPARE(fixtures::listColumn(l.list()->model(), 11), (QStringList{"", "", "2010"}));
        // An empty string equals a null QString in Qt, so this finds a blank name of either kind.
        QVERIFY(!fixtures::listColumn(l.list()->model(), 1).contains(QString())); // every worker's name
        l.w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_M4_Pregled.png"));
        // the locator finds a worker by code
        QTest::keyClicks(l.list()->locatorField(), QStringLiteral("3"));
        // No worker has code 3. With the codes 1, 2 and 4 the locator stops at the first one not
        // below what was typed, worker 4, which is row 2 counted from 0.
        QCOMPARE(l.list()->currentRow(), 2);

        // the clerk types a year: the list and the whole program follow
        fixtures::typeLine(l.w->yearBox()->findChild<QLineEdit *>(), QStringLiteral("2012"));
        // Only the year moves, from 2011 to 2012; the month stays the 5 that twoYears() set.
        QCOMPARE(data::workingPeriod(), (data::Period{2012, 5}));
        QCOMPARE(fixtures::listColumn(l.list()->model(), 0), (QStringList{"000 004"}));
        QVERIFY(l.list()->sendButton()->isEnabled());

        // a year chosen elsewhere shows here too; a year without rows sends nothing
        data::setWorkingPeriod({2013, 5});
        // Nothing was typed in the box this time: it follows the working period, even to a year
        // that has no rows.
        QCOMPARE(l.w->yearBox()->year(), 2013);
        QCOMPARE(l.list()->model().rowCount(), 0);
        QVERIFY(!l.list()->sendButton()->isEnabled());
        QVERIFY(!l.list()->requestButton(ChangeRecord)->isEnabled());
        // An empty year can still be given its first row, so of the requests checked here only
        // this one stays open.
        QVERIFY(l.list()->requestButton(InsertRecord)->isEnabled());
    }

    void theReportsAndThePacketTakeTheYearShown()
    {
        fixtures::CompanyDatabase &db = twoYears();
        // Both reports are registered as fakes under the names the list starts them by. The lambda
        // copies the pointer `name`, because it runs long after the loop variable is gone; the
        // text itself is a literal and stays.
        for (const char *name : {"R_M4_Obrazec", "R_M4_Promet"})
            procedures::add(QString::fromLatin1(name),
                            [name](Context &c) { return new FakeReport(QString::fromLatin1(name), c); });
        ReportSeen::started.clear();
        OpenList l(db.store());
        QVERIFY(l.w);
        fixtures::typeLine(l.w->yearBox()->findChild<QLineEdit *>(), QStringLiteral("2012"));

        // each report in a window of its own beside the list, which stays usable
        QTest::mouseClick(l.w->formButton(), Qt::LeftButton);
        QTest::mouseClick(l.w->monthsButton(), Qt::LeftButton);
        QCOMPARE(ReportSeen::started, (QStringList{"R_M4_Obrazec 2012", "R_M4_Promet 2012"}));
        QVERIFY(l.w->isOpen());
        QVERIFY(fixtures::findOpenWindow<FakeReport>());

        // the packet of the year shown, an older file replaced once the clerk says so
        const QString before = QDir::currentPath();
        // The export window proposes M4.XML in the current folder, so the test moves to the
        // database's folder to have the old file found there and the new one written there. The
        // former folder is set again at the end.
        QDir::setCurrent(db.path(QStringLiteral(".")));
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("M4.XML"));
        fixtures::writeFile(path, "an older packet");
        // Answers Yes wherever a Yes button is offered and OK otherwise, so one recorder serves
        // both the question about the old file and the notice of success.
        MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
        fixtures::onWindow<taxreturns::efiling::ui::ExportWindow>(
            [&] { QTest::mouseClick(l.w->packetButton(), Qt::LeftButton); },
            [&](taxreturns::efiling::ui::ExportWindow &x) {
                QCOMPARE(x.pathEntry()->text(), QDir::toNativeSeparators(path));
                QTest::mouseClick(x.exportButton(), Qt::LeftButton);
                QTest::keyClick(x.pathEntry(), Qt::Key_F10);
            });
        QCOMPARE(messages.messages().size(), 2); // the question, then the success
        QVERIFY(messages.messages()[0].buttons & YesButton);
        QCOMPARE(messages.messages()[1].caption, QStringLiteral("XML datoteka!"));
        const QByteArray packet = fixtures::readAll(path);
        QVERIFY(packet.contains("<ob:letoPodatkov>2012</ob:letoPodatkov>"));
        // The blank after the name limits the count to start tags with attributes. In 2012 only
        // worker 4 has a year row, hence one form.
        QCOMPARE(packet.count("<ob:Obrazec "), 1);
        QVERIFY(l.w->isOpen());
        QDir::setCurrent(before);
        // The registry outlives this test, so the fakes are taken out; otherwise these names would
        // go on opening them in the tests that follow.
        for (const char *name : {"R_M4_Obrazec", "R_M4_Promet"})
            procedures::remove(QString::fromLatin1(name));
    }

    void aMonthRowChangedOrAddedLeavesTheYearRow()
    {
        fixtures::CompanyDatabase &db = twoYears();
        // Taken before any change: the year row's own figures must not be recalculated from the
        // month rows, whatever is done to those.
        const QStringList years = rows(db.store(), M4::table());
        OpenList l(db.store());
        QVERIFY(l.w);
        l.highlight(QStringLiteral("000 001"));
        int response = 0;
        // The first callable opens the form and the second works in it while it is open.
        // `response` is set once the form has ended, so it is read only after this call.
        fixtures::onWindow<F_M4_Pregled>(
            [&] { response = l.list()->runRequest(ChangeRecord); },
            [&](F_M4_Pregled &f) {
                QCOMPARE(f.windowTitle(), QStringLiteral("Spreminjanje"));
                QCOMPARE(f.okButton()->text(), QStringLiteral("F2 &OK"));
                QCOMPARE(mz::withoutAltMark(f.cancelButton()->text()), QStringLiteral("F10 Preklic"));
                QVERIFY(!mz::altLetter(f.cancelButton()->text()).isNull());
                QCOMPARE(editor(f, "ID_DELAVEC")->text(), QStringLiteral("000 001"));
                QCOMPARE(editor(f, "BRUTO")->text(), QStringLiteral("6.123,45"));
                QVERIFY(!f.field("ID_DELAVEC").nameLabel()->text().isEmpty());
                list::ListWidget *months = f.monthList();
                QVERIFY(months);
                QCOMPARE(headings(months).mid(10), (QStringList{"Nadomestilo 1\nUre", "Nadomestilo 1\nLeto Osnove",
                                                                "Nadomestilo 2\nUre", "Nadomestilo 2\nLeto Osnove"}));
                QCOMPARE(fixtures::listColumn(months->model(), 2), (QStringList{"1", "2", "3"}));
                QVERIFY(fixtures::cutLabels(&f).isEmpty());
                f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_M4_Pregled.png"));

                // February's pay corrected
                months->setCurrentRow(1);
                fixtures::onWindow<F_PM4>(
                    [&] { QTest::mouseClick(months->requestButton(ChangeRecord), Qt::LeftButton); },
                    [&](F_PM4 &m) {
                        QCOMPARE(m.windowTitle(), QStringLiteral("Spreminjanje M4"));
                        QCOMPARE(m.okButton()->text(), QStringLiteral("F2 &OK"));
                        QCOMPARE(m.cancelButton()->text(), QStringLiteral("F10 &Prekini"));
                        QVERIFY(fixtures::cutLabels(&m).isEmpty());
                        m.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_PM4.png"));
                        // The point separates thousands here: 1.700 is one thousand seven hundred,
                        // shown afterwards as 1.700,00 and stored as 1700.
                        fixtures::typeLine(editor(m, "BRUTO"), QStringLiteral("1.700"));
                        QTest::keyClick(editor(m, "BRUTO"), Qt::Key_F2);
                    });
                // value(1) gives an empty string when the list is shorter than two rows, so a lost
                // row fails the comparison and does not stop the program.
                QCOMPARE(fixtures::listColumn(months->model(), 8).value(1), QStringLiteral("1.700,00"));

                // a month added: the year row's year and worker
                fixtures::onWindow<F_PM4>(
                    [&] { QTest::mouseClick(months->requestButton(InsertRecord), Qt::LeftButton); },
                    [&](F_PM4 &m) {
                        QCOMPARE(m.windowTitle(), QStringLiteral("Vnos M4"));
                        QCOMPARE(editor(m, "ID_DELAVEC")->text(), QStringLiteral("000 001"));
                        QCOMPARE(editor(m, "LETO")->text(), QStringLiteral("2011"));
                        // The same 4 in all four fields makes the period 4 April to 4 April, a
                        // period of one day that the form accepts.
                        for (const char *field : {"ODDAN", "ODMESEC", "DODAN", "DOMESEC"})
                            fixtures::typeLine(editor(m, field), QStringLiteral("4"));
                        fixtures::typeLine(editor(m, "BRUTO"), QStringLiteral("900"));
                        m.save();
                    });
                QCOMPARE(months->model().rowCount(), 4);
                // The year row's form is cancelled on purpose. The month rows were stored by their
                // own form when it was saved, so the cancel does not take them back, as the checks
                // on the store below show.
                f.cancel();
            });
        QCOMPARE(response, int(RequestCancelled));
        QCOMPARE(rows(db.store(), M4::table()), years);
        PM4 added;
        // The search goes by month and year only, so the worker code checked next is what the form
        // put in the row, not a condition of the search.
        QVERIFY(db.store().fetchFirst(added, Where().eq("ODMESEC", 4).eq("LETO", 2011)));
        QCOMPARE(added.ID_DELAVEC, 1);
        QCOMPARE(added.BRUTO.toString(2), QStringLiteral("900.00"));
        QCOMPARE(db.store().count(PM4::table(), Where().eq("BRUTO", QVariant::fromValue(Decimal(1700)))), 1);
    }

    void aDayMonthHourOrYearOutsideItsRangeIsRefused_data()
    {
        // The column names and types must agree with the QFETCH lines of the test of the same
        // name, which runs once for each row. `yearRow` chooses the form and the table: true for
        // the year row's F_M4_Pregled and M4, false for the month row's F_PM4 and PM4.
        QTest::addColumn<bool>("yearRow");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("day 32") << false << "ODDAN"
                                << "32"
                                << "Vrednost v polju »Od dan« mora biti med 1 in 31.";
        QTest::newRow("day 0") << false << "DODAN"
                               << "0"
                               << "Vrednost v polju »Do dan« mora biti med 1 in 31.";
        QTest::newRow("month 13") << false << "DOMESEC"
                                  << "13"
                                  << "Vrednost v polju »Do mesec« mora biti med 1 in 12.";
        // A blank day is not let through as a value left out: it gets the same refusal as a day
        // outside 1 to 31.
        QTest::newRow("day left blank") << false << "ODDAN"
                                        << " "
                                        << "Vrednost v polju »Od dan« mora biti med 1 in 31.";
        QTest::newRow("year row, day 32") << true << "DODAN"
                                          << "32"
                                          << "Vrednost v polju »Do dan« mora biti med 1 in 31.";
        QTest::newRow("year row, month 0") << true << "ODMESEC"
                                           << "0"
                                           << "Vrednost v polju »Od mesec« mora biti med 1 in 12.";
        // hours and years: as many digits as the form shows them in, none below zero
        QTest::newRow("hours -1") << false << "REDNOURE"
                                  << "-1"
                                  << "Vrednost v polju »Redno Ure« mora biti med 0 in 9999.";
        QTest::newRow("overtime 10000") << false << "NADUREURE"
                                        << "10000"
                                        << "Vrednost v polju »Nadure Ure« mora biti med 0 in 9999.";
        QTest::newRow("base year -1") << false << "LETOOSNOVE"
                                      << "-1"
                                      << "Vrednost v polju »Leto osnove 1« mora biti med 0 in 9999.";
        QTest::newRow("year row, compensation hours -5")
            << true << "NADOMESTILOURE2"
            << "-5"
            << "Vrednost v polju »Nadomestilo Ure 2« mora biti med 0 in 9999.";
        QTest::newRow("year row, weekly hours 100") << true << "TEDENSKISKLADUR"
                                                    << "100"
                                                    << "Vrednost v polju »Tedenski sklad ur« mora biti med 0 in 99.";
        // 65536 cut to 16 bits would be 0, which lies within 0 to 9999, so this row also shows
        // that the whole number typed is what gets checked.
        QTest::newRow("year row, yearly hours 65536") << true << "LETNISKLADUR"
                                                      << "65536"
                                                      << "Vrednost v polju »Letni sklad ur« mora biti med 0 in 9999.";
    }

    void aDayMonthHourOrYearOutsideItsRangeIsRefused()
    {
        QFETCH(bool, yearRow);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        fixtures::CompanyDatabase &db = twoYears();
        const QStringList before = rows(db.store(), yearRow ? M4::table() : PM4::table());
        Context ctx(db.store());
        if (yearRow)
            QVERIFY(db.store().fetchFirst(ctx.buf<M4>(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 2)));
        else
            QVERIFY(db.store().fetchFirst(ctx.buf<PM4>(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 2)));
        // The two forms are unrelated pointer types to the conditional operator, so both are cast
        // to their common base Form.
        QPointer<Form> f = yearRow ? static_cast<Form *>(openForm<F_M4_Pregled>(ctx, ChangeRecord))
                                   : static_cast<Form *>(openForm<F_PM4>(ctx, ChangeRecord));
        QVERIFY(f);
        QLineEdit *e = editor(*f, field.toLatin1().constData());
        MessageRecorder messages([](const Message &) { return OkButton; });

        // Enter: refused where it is typed, the focus kept
        fixtures::typeLine(e, typed);
        // typeLine also enters the value, so the check of the single field has already run by now.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, refusal);
        QCOMPARE(f->focusWidget(), e);
        // F2 with the value still there: refused again, nothing stored
        QTest::keyClick(e, Qt::Key_F2);
        QVERIFY(!f->hasEnded());
        // The recorder keeps its messages, so the counts add up: one from Enter, a second from F2,
        // and still two after the corrected row is stored.
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].text, refusal);
        QCOMPARE(rows(db.store(), yearRow ? M4::table() : PM4::table()), before);
        // corrected, the row is stored (worker 2's rows start on 15 January: the period
        // still runs forwards)
        fixtures::typeLine(e, field == QLatin1String("ODMESEC") ? QStringLiteral("2")
                              : field == QLatin1String("DODAN") ? QStringLiteral("20")
                                                                : QStringLiteral("12"));
        QTest::keyClick(e, Qt::Key_F2);
        QVERIFY(f->hasEnded());
        QCOMPARE(messages.messages().size(), 2);
        QVERIFY(rows(db.store(), yearRow ? M4::table() : PM4::table()) != before);
        delete f;
    }

    // Each day and month in its range, the period no period: refused at F2 naming the
    // dates, the cursor in the field to mend, nothing stored; once mended it is stored.
    void aPeriodEndingBeforeItStartsOrStartingOnNoDayIsRefused_data()
    {
        QTest::addColumn<bool>("yearRow");
        QTest::addColumn<QList<int>>("period"); // from day, from month, to day, to month
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("refusal");
        // `field` is where the cursor must land. When the months are the wrong way round, June to
        // March, it is the closing month; in the next row both months are May, so it is the
        // closing day.
        QTest::newRow("months backwards") << true << QList<int>{1, 6, 31, 3} << "DOMESEC"
                                          << "Obdobje ni pravo: obdobje od 01.06.2011 do 31.03.2011 se konča pred "
                                             "začetkom.";
        QTest::newRow("days backwards") << false << QList<int>{20, 5, 10, 5} << "DODAN"
                                        << "Obdobje ni pravo: obdobje od 20.05.2011 do 10.05.2011 se konča pred "
                                           "začetkom.";
        // Only the start is held to the length of its month: 2011 is no leap year, so February has
        // 28 days and the 31st is refused. The end, 31 March, is a real day and comes after it.
        QTest::newRow("31 February") << false << QList<int>{31, 2, 31, 3} << "ODDAN"
                                     << "Obdobje ni pravo: »Od dan« 31 je za 2. mesec 2011 preveč (ta ima 28 dni).";
    }

    void aPeriodEndingBeforeItStartsOrStartingOnNoDayIsRefused()
    {
        QFETCH(bool, yearRow);
        QFETCH(QList<int>, period);
        QFETCH(QString, field);
        QFETCH(QString, refusal);
        fixtures::CompanyDatabase &db = twoYears();
        const TableDef &table = yearRow ? M4::table() : PM4::table();
        const QStringList before = rows(db.store(), table);
        Context ctx(db.store());
        if (yearRow)
            QVERIFY(db.store().fetchFirst(ctx.buf<M4>(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 2)));
        else
            QVERIFY(db.store().fetchFirst(ctx.buf<PM4>(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 2)));
        QPointer<Form> f = yearRow ? static_cast<Form *>(openForm<F_M4_Pregled>(ctx, ChangeRecord))
                                   : static_cast<Form *>(openForm<F_PM4>(ctx, ChangeRecord));
        QVERIFY(f);
        MessageRecorder messages([](const Message &) { return OkButton; });
        // The same order as the numbers in `period`: from day, from month, to day, to month.
        const char *fields[] = {"ODDAN", "ODMESEC", "DODAN", "DOMESEC"};
        for (int i = 0; i < 4; ++i)
            fixtures::typeLine(editor(*f, fields[i]), QString::number(period[i]));
        // Entering a field checks that field alone. Halfway through the typing the new start may
        // lie after the old end, so the period as a whole is judged only at F2.
        QCOMPARE(messages.messages().size(), 0); // each value in its range
        QTest::keyClick(editor(*f, "DOMESEC"), Qt::Key_F2);
        QVERIFY(!f->hasEnded());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, refusal);
        // F2 was pressed in DOMESEC, so for the rows that name another field the form itself has
        // moved the cursor.
        QCOMPARE(f->focusWidget(), editor(*f, field.toLatin1().constData()));
        QCOMPARE(rows(db.store(), table), before);
        // mended: 2 January to 30 November
        fixtures::typeLine(editor(*f, "ODDAN"), QStringLiteral("2"));
        fixtures::typeLine(editor(*f, "ODMESEC"), QStringLiteral("1"));
        fixtures::typeLine(editor(*f, "DODAN"), QStringLiteral("30"));
        fixtures::typeLine(editor(*f, "DOMESEC"), QStringLiteral("11"));
        QTest::keyClick(editor(*f, "DOMESEC"), Qt::Key_F2);
        QVERIFY(f->hasEnded());
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(rows(db.store(), table) != before);
        delete f;
    }

    void deletingAYearRowAsksAndTakesItsMonthRows()
    {
        fixtures::CompanyDatabase &db = twoYears();
        // worker 1's months of another year stay
        db.store().exec(QStringLiteral("DELETE FROM M4 WHERE LETO = 2012"));
        // twoYears() left 2012 without month rows. Its one year row is removed first so that
        // worker 4 does not get a second, the fixture then brings the whole year back, and its
        // year rows are dropped again: 2012 is left with month rows alone.
        fixtures::addM4Year(db.store(), 2012);
        db.store().exec(QStringLiteral("DELETE FROM M4 WHERE LETO = 2012"));
        const QStringList years = rows(db.store(), M4::table()), months = rows(db.store(), PM4::table());
        OpenList l(db.store());
        QVERIFY(l.w);
        l.highlight(QStringLiteral("000 001"));

        // No: nothing goes
        {
            // Each recorder lives in a block of its own, so its answers end with the block and the
            // next one counts from zero.
            MessageRecorder no([](const Message &) { return NoButton; });
            QCOMPARE(l.list()->runRequest(DeleteRecord), int(RequestCancelled));
            QCOMPARE(no.messages().size(), 1);
            QCOMPARE(no.messages()[0].text, Form::deleteQuestion());
        }
        QCOMPARE(rows(db.store(), M4::table()), years);

        // a deletion failing half-way leaves both tables
        db.store().exec(
            QStringLiteral("CREATE TRIGGER stop_m4 BEFORE DELETE ON M4 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        {
            MessageRecorder yes([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
            QCOMPARE(l.list()->runRequest(DeleteRecord), int(RequestCancelled));
            QCOMPARE(yes.messages().size(), 2); // the question, then the store's error
        }
        QCOMPARE(rows(db.store(), M4::table()), years);
        // The trigger stops the deletion in M4 only. Month rows still in place therefore mean that
        // the two deletions stand or fall together, whichever comes first.
        QCOMPARE(rows(db.store(), PM4::table()), months);
        // Removed before the last part, which needs the deletion to go through.
        db.store().exec(QStringLiteral("DROP TRIGGER stop_m4"));

        // Yes: the year row and its month rows, nobody else's, no other year's
        MessageRecorder yes([](const Message &) { return YesButton; });
        QCOMPARE(l.list()->runRequest(DeleteRecord), int(RequestCompleted));
        QCOMPARE(fixtures::listColumn(l.list()->model(), 0), (QStringList{"000 002", "000 004"}));
        // The snapshot holds the three year rows of 2011 and none of 2012, so two are left.
        QCOMPARE(db.store().count(M4::table()), years.size() - 1);
        QCOMPARE(db.store().count(PM4::table(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 1)), 0);
        QCOMPARE(db.store().count(PM4::table(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 2)), 2);
        // Worker 1's three month rows of 2012 are still there: the deletion goes by worker and
        // year together, not by worker alone.
        QCOMPARE(db.store().count(PM4::table(), Where().eq("LETO", 2012).eq("ID_DELAVEC", 1)), 3);
    }

    void theWorkerIsLookedUpWhereTyped()
    {
        fixtures::CompanyDatabase &db = twoYears();
        fixtures::WorkerListInPlace workers;
        Context ctx(db.store());
        QPointer<F_M4_Pregled> f = openForm<F_M4_Pregled>(ctx, InsertRecord);
        QVERIFY(f);
        QLineEdit *code = editor(*f, "ID_DELAVEC");

        // no worker 77: the selection opens on it; cancelled, the focus stays on the code
        fixtures::typeLine(code, QStringLiteral("77"));
        QCOMPARE(fixtures::FakeWorkerList::calls, 1);
        QCOMPARE(fixtures::FakeWorkerList::request, int(SelectRecord));
        QCOMPARE(fixtures::FakeWorkerList::seed, 77);
        QCOMPARE(f->focusWidget(), code);
        // The code that was not accepted stays out of the record: the field shows what was typed,
        // but the buffer still has 0 and not 77.
        QCOMPARE(ctx.buf<M4>().ID_DELAVEC, 0);

        // chosen: the code is the worker's, the name beside it, the months the worker's
        fixtures::FakeWorkerList::pick = 2;
        fixtures::typeLine(code, QStringLiteral("88"));
        QCOMPARE(code->text(), QStringLiteral("000 002"));
        DELAVCI two;
        two.ID = 2;
        QVERIFY(db.store().fetch(DELAVCI::KEY_SIFRA, two));
        QCOMPARE(f->field("ID_DELAVEC").nameLabel()->text().trimmed(), two.IME.trimmed());
        // With the worker chosen, the year completes what the month list selects by. Worker 2 has
        // two month rows in 2011, and they appear although this new year row has not been stored.
        fixtures::typeLine(editor(*f, "LETO"), QStringLiteral("2011"));
        QCOMPARE(f->monthList()->model().rowCount(), 2);
        f->cancel();
        delete f;
    }

    void aListOpenedToViewChangesNothing()
    {
        fixtures::CompanyDatabase &db = twoYears();
        OpenList l(db.store(), ViewRecord);
        QVERIFY(l.w);
        for (int r : {InsertRecord, ChangeRecord, DeleteRecord})
            QVERIFY(!l.list()->requestButton(r)->isEnabled());
        // a year row's form opened to view offers no change of its months
        Context ctx(db.store());
        QVERIFY(db.store().fetchFirst(ctx.buf<M4>(), Where().eq("LETO", 2011).eq("ID_DELAVEC", 1)));
        QPointer<F_M4_Pregled> f = openForm<F_M4_Pregled>(ctx, ViewRecord);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Pregled"));
        for (int r : {InsertRecord, ChangeRecord, DeleteRecord}) {
            // Inside the form the buttons are hidden, while in the list above they are shown but
            // disabled.
            QVERIFY(!f->monthList()->requestButton(r)->isVisible());
            // The request is made directly, without a button, and is turned down as well, so
            // hiding the buttons is not all that keeps the month rows from being changed.
            QCOMPARE(f->monthList()->runRequest(r), int(RequestCancelled));
        }
        QCOMPARE(f->monthList()->model().rowCount(), 3);
        QVERIFY(f->monthList()->sendButton()->isEnabled());
        // In a form opened to view, OK just ends it; there is nothing to store.
        f->okButton()->click();
        QVERIFY(f->hasEnded());
        delete f;
    }
};

// Supplies main() with the application object the windows need and runs the private slots as
// tests. The class is declared in a .cpp file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(M4ListTest)
#include "pregled_test.moc"
