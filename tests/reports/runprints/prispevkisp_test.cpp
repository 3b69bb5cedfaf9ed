// The sole proprietor's contributions summary from the windows: the hub's button printing
// the highlighted run, the administrator's list of every month's rows, insert, change and
// delete through its form, a view that takes no typing, and a clerk refused.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/signed_in_users.h"
#include "fixtures/windows.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "reports/runprints/ui/procedures.h"
#include "reports/runprints/ui/prispevkisp.h"
#include "taxreturns/ui/printprocedures.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace mz;
using reports::runprints::ui::F_SpPrispevkiRek;
using reports::runprints::ui::T_SpPrispevkiRek;

namespace {

// Works the summary's windows as a user does: it highlights rows, runs list requests, types into
// fields and clicks buttons. Every test starts by asking monthWithSlips() for its database, then
// opens windows on a Context over that store and checks both what the window shows and what the
// table holds afterwards. Forms are reached through their list's requests by runForm(), while
// rows() turns the table into lines of text for comparison. Printing is caught by a replaced
// report runner, which has to be put back after use.
constexpr int kYear = 2012, kMonth = 6;

// Asks for a fresh database each time, so rows added or removed by one test do not reach the next.
// The procedures are registered here because a test may open a window by its procedure name.
fixtures::CompanyDatabase &monthWithSlips()
{
    auto &db = fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth);
    db.users();
    reports::runprints::ui::registerProcedures();
    return db;
}

// The rate is not set and reads back as 0.000 in rows(). The amount is given with a decimal point,
// whatever the windows show.
void addRow(Store &s, int year, int month, int group, const QString &name, const char *amount)
{
    SPPRISPEVKIREK r;
    r.LETO = year;
    r.MESEC = quint8(month);
    r.SKUPINA = quint8(group);
    r.NAZIV = name;
    r.ZNESEK = Decimal::parse(QString::fromLatin1(amount));
    s.add(r);
}

// Every row as "year/month group name rate amount", in key order.
QStringList rows(Store &s)
{
    QStringList out;
    SPPRISPEVKIREK r;
    // Fixed decimals make each row an exact text, such as "2012/6 1 Zdravstveno zavarovanje 0.000
    // 336.25". Name, rate and amount go in by one arg() call, so a percent sign in a name cannot
    // be taken for a place marker.
    for (Cursor c = s.read(SPPRISPEVKIREK::KEY_LETOMESECSKUPINA); c.next(r);)
        out << QStringLiteral("%1/%2 %3 %4 %5 %6")
                   .arg(r.LETO)
                   .arg(r.MESEC)
                   .arg(r.SKUPINA)
                   .arg(r.NAZIV.trimmed(), Decimal(r.PROCENT).toString(3), Decimal(r.ZNESEK).toString(2));
    return out;
}

// Highlights the row first, because a change or view request works on the current one. The request
// and the action are handed over together, as the action has to run while the request has its form
// open; the actions here end by clicking OK. The result is the request's own. F has to be named by
// the caller, since it cannot be deduced from a lambda.
template <class F>
int runForm(T_SpPrispevkiRek &w, int request, int row, std::function<void(F &)> act)
{
    w.list()->setCurrentRow(row);
    return fixtures::onWindow<F>([&] { return w.list()->runRequest(request); }, act);
}

// Keeps a picture of the window for looking at. The result of saving is not checked, so a missing
// folder does not fail a test.
void grab(QWidget &w, const char *name)
{
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

// Qt Test runs each private slot as a test of its own. There is no common set-up slot, so each one
// prepares its own database and windows.
class PrispevkiSpTest : public QObject {
    Q_OBJECT
private slots:
    void hubPrintsTheHighlightedRunsSummary();
    void listShowsEveryMonthsRows();
    void insertChangeAndDeleteThroughTheForm();
    void viewTakesNoTyping();
    void administratorsOnly();
};

void PrispevkiSpTest::hubPrintsTheHighlightedRunsSummary()
{
    auto &db = monthWithSlips();
    // Another month's summary is not what the highlighted June prints.
    addRow(db.store(), 2011, kMonth, 1, QStringLiteral("Lanski prispevek"), "777.77");
    QStringList texts;
    report::ReportInfo info;
    // Takes the place of the real runner, so that no printer dialog opens. It lays the job out
    // with the page and margins the job itself asks for and keeps the texts and the job's
    // description for the checks below.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter w(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(w, control);
        const report::Document d = w.finish();
        info = job.info();
        for (const report::Page &p : d.pages)
            texts << p.texts();
    });
    Context ctx(db.store());
    // A QPointer does not own the window but turns null if the window is destroyed, which the next
    // check would notice.
    QPointer<reports::hub::T_Izpis_Placilnih_List> hub =
        fixtures::openShown(new reports::hub::T_Izpis_Placilnih_List(ctx));
    QVERIFY(hub);
    const QStringList months = fixtures::listColumn(hub->list()->model(), 1);
    // The row is found by the month's text in column 1, so the test does not depend on where June
    // stands in the list.
    hub->list()->setCurrentRow(int(months.indexOf(QString::number(kMonth))));
    QTest::mouseClick(hub->button(QStringLiteral("Rekapitulacija prispevkov za s.p.")), Qt::LeftButton);
    // The runner above holds references to this function's locals, so it has to be removed before
    // they go out of scope.
    taxreturns::ui::setReportRunner({});
    QCOMPARE(info.name, QStringLiteral("R_SpPrispevkiRek"));
    QCOMPARE(info.title, QStringLiteral("Rekapitulacija prispevkov"));
    QCOMPARE(info.progressTitle, QStringLiteral("Potek..."));
    QCOMPARE(info.progressText, QStringLiteral("Rekapitulacija prispevkov za s.p."));
    QCOMPARE(info.cancelText, QStringLiteral("Prekliči"));
    QCOMPARE(report::printJobName(info), QStringLiteral("Rekapitulacija prispevkov"));
    QCOMPARE(info.dialogTitle, QStringLiteral("Izberi tiskalnik"));
    QVERIFY(texts.contains(QStringLiteral("REKAPITULACIJA PRISPEVKOV IN DAVKOV")));
    QVERIFY(texts.contains(QStringLiteral("Skupaj prispevki in davki:")));
    QVERIFY(texts.contains(QStringLiteral("Kovinar d.o.o.")));
    // The row added above is of June too, but of 2011. It would appear if the button passed on
    // only the month.
    QVERIFY(!texts.contains(QStringLiteral("Lanski prispevek")));
    QVERIFY(procedures::has(QStringLiteral("R_SpPrispevkiRek")));
    QVERIFY(hub->isVisible());
    // Nothing else here deletes the hub, and it has to go while the context it was built on still
    // exists.
    delete hub;
}

void PrispevkiSpTest::listShowsEveryMonthsRows()
{
    auto &db = monthWithSlips();
    // One row before 2012 and one after it, in key order the first and the last of the list. A
    // list limited to the working month or year would miss them.
    addRow(db.store(), 2011, 12, 1, QStringLiteral("Decembrski prispevek"), "12.00");
    addRow(db.store(), 2013, 1, 2, QStringLiteral("Januarski prispevek"), "-3.50");
    Context ctx(db.store());
    // Opened by its procedure name rather than its constructor, which also checks that the name is
    // registered. The cast then shows that it stands for the expected window.
    QPointer<Window> opened = procedures::create(QStringLiteral("T_SpPrispevkiRek"), ctx);
    QVERIFY(opened && opened->open());
    opened->show();
    auto *w = qobject_cast<T_SpPrispevkiRek *>(opened.data());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Prispevki s.p."));
    list::ListModel &m = w->list()->model();
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Leto", "Mesec", "Skupina", "Naziv", "Procent", "Znesek"}));
    const QStringList years = fixtures::listColumn(m, 0);
    // As many lines as the table has rows, so nothing is filtered out.
    QCOMPARE(years.size(), int(db.store().count(SPPRISPEVKIREK::table())));
    QCOMPARE(years.first(), QStringLiteral("2011"));
    QCOMPARE(years.last(), QStringLiteral("2013"));
    QVERIFY(years.contains(QStringLiteral("2012")));
    const QStringList amounts = fixtures::listColumn(m, 5);
    // The row of January 2013 comes last, and its negative amount keeps the sign.
    QCOMPARE(amounts.last(), QStringLiteral("-3,50"));
    QVERIFY(fixtures::listColumn(m, 4).first().endsWith(u'%'));
    QCOMPARE(w->list()->view()->toolTip(), QStringLiteral("Prispevki s.p."));
    QStringList buttons = fixtures::buttonRow(w);
    // Sorted, so that the test checks which buttons there are and not their order.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Briši", "&Pogled", "&Spremeni", "&Vnos", "&Zapri"}));
    grab(*w, "T_SpPrispevkiRek");
    w->close();
}

void PrispevkiSpTest::insertChangeAndDeleteThroughTheForm()
{
    auto &db = monthWithSlips();
    // The month's own rows are removed, so the row numbers and full table contents used below are
    // known.
    db.store().removeWhere(SPPRISPEVKIREK::table(), Where());
    addRow(db.store(), 2012, 6, 1, QStringLiteral("Zdravstveno zavarovanje"), "336.25");
    Context ctx(db.store());
    QPointer<T_SpPrispevkiRek> w = fixtures::openShown(new T_SpPrispevkiRek(ctx));
    QVERIFY(w);
    // Records the messages shown from here on. Only the refused group may cause one during the
    // insert.
    MessageRecorder notices;
    QCOMPARE(runForm<F_SpPrispevkiRek>(*w, InsertRecord, 0,
                                       [](F_SpPrispevkiRek &f) {
                                           QCOMPARE(f.windowTitle(), QStringLiteral("Vnos zapisa"));
                                           QCOMPARE(f.tabs()->tabText(0), QStringLiteral("&1) Splošno"));
                                           QCOMPARE(f.okButton()->toolTip(),
                                                    QStringLiteral("Shrani podatke in zapri okno"));
                                           QCOMPARE(f.cancelButton()->toolTip(), QStringLiteral("Prekliči"));
                                           fixtures::typeAccepted(f, "LETO", "2012");
                                           fixtures::typeAccepted(f, "MESEC", "7");
                                           fixtures::typeAccepted(f, "SKUPINA", "5");
                                           fixtures::typeAccepted(f, "NAZIV", "Akontacija dohodnine");
                                           fixtures::typeAccepted(f, "ZNESEK", "120,40");
                                           // a group beyond one byte is not typed
                                           QVERIFY(!fixtures::typeInto(f, "SKUPINA", "256"));
                                           // The field gets a valid group again after the refused
                                           // 256, so that OK can store the record.
                                           fixtures::typeAccepted(f, "SKUPINA", "5");
                                           grab(f, "F_SpPrispevkiRek");
                                           QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                       }),
             int(RequestCompleted));
    // The group typed past one byte was refused, naming its field.
    QCOMPARE(notices.messages().size(), 1);
    QCOMPARE(notices.messages()[0].text, QStringLiteral("Vrednost v polju »Tip obračuna« mora biti med 0 in 255."));
    // Amounts are typed with a decimal comma and stored as numbers: 120,40 reads back as 120.40.
    // The new row follows June in key order.
    QCOMPARE(rows(db.store()), (QStringList{"2012/6 1 Zdravstveno zavarovanje 0.000 336.25",
                                            "2012/7 5 Akontacija dohodnine 0.000 120.40"}));
    // Row 0 is the June row. Only rate and amount are typed, so year, month, group and name have
    // to come through the change as they were.
    QCOMPARE(runForm<F_SpPrispevkiRek>(*w, ChangeRecord, 0,
                                       [](F_SpPrispevkiRek &f) {
                                           QCOMPARE(f.windowTitle(), QStringLiteral("Spreminjanje zapisa"));
                                           fixtures::typeAccepted(f, "PROCENT", "6,360");
                                           fixtures::typeAccepted(f, "ZNESEK", "-10,00");
                                           QTest::mouseClick(f.okButton(), Qt::LeftButton);
                                       }),
             int(RequestCompleted));
    QCOMPARE(rows(db.store()), (QStringList{"2012/6 1 Zdravstveno zavarovanje 6.360 -10.00",
                                            "2012/7 5 Akontacija dohodnine 0.000 120.40"}));
    // A delete asks the form's question and shows no form.
    {
        // A second recorder answers the question with yes. The block ends its life right after the
        // delete.
        MessageRecorder yes([](const Message &) { return YesButton; });
        // Row 1 is the July row inserted above, so June has to be the one left.
        w->list()->setCurrentRow(1);
        QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
        QCOMPARE(yes.messages().size(), 1);
        QVERIFY(!fixtures::findOpenWindow<F_SpPrispevkiRek>());
    }
    QCOMPARE(rows(db.store()), (QStringList{"2012/6 1 Zdravstveno zavarovanje 6.360 -10.00"}));
    // The open list has to drop the deleted line by itself, without being opened again.
    QCOMPARE(w->list()->model().rowCount(), 1);
    w->close();
}

void PrispevkiSpTest::viewTakesNoTyping()
{
    auto &db = monthWithSlips();
    const QStringList before = rows(db.store());
    Context ctx(db.store());
    QPointer<T_SpPrispevkiRek> w = fixtures::openShown(new T_SpPrispevkiRek(ctx));
    QVERIFY(w);
    // OK is clicked at the end as in the other forms, and still nothing may be written.
    runForm<F_SpPrispevkiRek>(*w, ViewRecord, 0, [](F_SpPrispevkiRek &f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("Pregled zapisa"));
        // Also makes sure that the loop below has fields to try.
        QCOMPARE(f.fields().size(), 6);
        for (FormField *field : f.fields()) {
            auto *edit = qobject_cast<QLineEdit *>(field->editor());
            QVERIFY2(edit, qPrintable(field->name()));
            const QString shown = edit->text();
            edit->setFocus();
            // A digit could be typed into the number fields as well as the name, so an unchanged
            // text means the field takes no typing, not that the character was unsuitable.
            QTest::keyClicks(edit, QStringLiteral("9"));
            QCOMPARE(edit->text(), shown);
        }
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(rows(db.store()), before);
    w->close();
}

void PrispevkiSpTest::administratorsOnly()
{
    auto &db = monthWithSlips();
    // List and form are both tried, each built on the context handed to its lambda. The form is
    // given the insert request.
    fixtures::expectAdministratorsOnly(db.store(), db.users(),
                                       {[](Context &c) { return new T_SpPrispevkiRek(c); },
                                        [](Context &c) { return new F_SpPrispevkiRek(c); }},
                                       InsertRecord);
}

// Supplies main() with an application object for the widgets. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PrispevkiSpTest)
#include "prispevkisp_test.moc"
