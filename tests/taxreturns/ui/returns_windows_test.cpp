// The returns' windows over the test company: the print hub's buttons printing the
// highlighted run, the bracket list and form, the run-total list and form (an edit
// showing in the next return), and the administrator's check.

#include "data/globals/glo.h"
#include "fixtures/company_fixture.h"
#include "fixtures/windows.h"
#include "returns_folder.h"
#include "platform/signin/access.h"
#include "platform/report/bandwriter.h"
#include "platform/signin/users.h"
#include "platform/store/database.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "taxreturns/efiling/rek1.h"
#include "taxreturns/print/payrolltax.h"
#include "taxreturns/print/rek1.h"
#include "taxreturns/ui/printprocedures.h"
#include "taxreturns/ui/procedures.h"
#include "taxreturns/ui/serviceviews.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace mz;
using namespace taxreturns::ui;
using returnstest::Folder;

namespace {

// Enters text as a clerk would: it fills the editor, then has the form accept the field, so a
// value the form rejects fails here. The field's editor must be a QLineEdit. A failed QVERIFY
// leaves only this helper; the calling test carries on, though it is marked failed.
void type(Form &f, const char *field, const QString &text)
{
    qobject_cast<QLineEdit *>(f.field(field).editor())->setText(text);
    QVERIFY(f.acceptField(f.field(field)));
}

// Highlights the zero-based row, then starts the request inside onWindow, which hands the opened
// form of type F to act. The request's result comes back to the caller, so act has to finish the
// form itself, as the callers do by clicking OK.
template <class F>
int runForm(data::ui::AdministratorList &w, int request, int row, std::function<void(F &)> act)
{
    w.list()->setCurrentRow(row);
    return fixtures::onWindow<F>([&] { return w.list()->runRequest(request); }, act);
}

// One string per stored bracket in the order of KEY_ISKANJE, amounts with two decimals, as in "7
// 5000.00-4000.00 7.50 123.45 3". It reads the store and not the window, so the comparisons see
// what was really saved.
QStringList brackets(Store &s)
{
    QStringList out;
    DAVEKNAPLACE d;
    for (Cursor c = s.read(DAVEKNAPLACE::KEY_ISKANJE); c.next(d);)
        out << QStringLiteral("%1 %2-%3 %4 %5 %6")
                   .arg(d.ID)
                   .arg(d.ZACETNAPLACA.toString(2), d.KONCNAPLACA.toString(2), d.STOPNJA.toString(2),
                        d.ZNESEKSKUPAJ.toString(2))
                   .arg(d.KOLICINA);
    return out;
}

// Adds a 2012 total under code "197" for one bracket. The bracket's bounds and rate are left
// unset, so a test that finds them later knows they came from its own edit. Amounts are given with
// a decimal point, unlike the comma typed into the forms.
void addTotal(Store &s, int month, qint32 bracket, const char *base, const char *tax)
{
    PLACAZBIR z;
    z.LETO = 2012;
    z.MESEC = quint8(month);
    z.KODA = QStringLiteral("197");
    z.SIFRA = bracket;
    z.KOLICINA = 2;
    z.OSNOVA = Decimal::parse(QString::fromLatin1(base));
    z.ZNESEK = Decimal::parse(QString::fromLatin1(tax));
    s.add(z);
}

// The picture is for looking at; no check depends on it. MZ_PRINT_OUTPUT_DIR must be a string
// literal, since it is joined to the slash at compile time.
void grab(QWidget &w, const QString &name)
{
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace

// Each test builds its own Folder, so records written by one are not there for the next. The tests
// still share process-wide state, such as the report runner, which has to be put back by the test
// that sets it.
class ReturnsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the test slots, so the registration holds for all of
    // them.
    void initTestCase() { registerProcedures(); }
    void hubButtonsPrintTheHighlightedRun();
    void bracketsInsertedChangedDeletedAndViewed();
    void editedTotalShowsInTheNextReturn();
    void administratorsOnly();
};

void ReturnsWindowsTest::hubButtonsPrintTheHighlightedRun()
{
    Folder data;
    // Two runs differing in month, with the month in the company name, so the printed page itself
    // tells which run was taken.
    for (int month : {3, 4}) {
        PLACA p;
        p.LETO = 2012;
        p.MESEC = quint8(month);
        p.TIP = 1;
        p.REK1_001 = QStringLiteral("Podjetje %1").arg(month);
        data.store().add(p);
    }
    struct Printed {
        QString name;
        QStringList texts;
    };
    // Declared outside the runner because the runner captures it by reference and adds to it at
    // each print.
    QList<Printed> printed;
    // Stands in for the usual handling of a report: the job is laid out in memory, and its name
    // and the texts of its first page are kept. An empty document has no first page, so it is
    // recorded with an empty list.
    setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter w(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(w, control);
        const report::Document d = w.finish();
        printed << Printed{job.info().name, d.empty() ? QStringList() : d.pages[0].texts()};
    });
    Context ctx(data.store());
    QPointer<reports::hub::T_Izpis_Placilnih_List> hub = new reports::hub::T_Izpis_Placilnih_List(ctx);
    QVERIFY(hub->open());
    hub->show();
    list::ListModel &m = hub->list()->model();
    // Fetched in full first, so the search by rowCount covers all the runs.
    m.fetchAll();
    // Stays -1 when no row has month 4 in column 1, which the check after the loop catches before
    // the row is used.
    int april = -1;
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 1)).toString().trimmed() == QLatin1String("4"))
            april = r;
    QVERIFY(april >= 0);
    hub->list()->setCurrentRow(april);
    QTest::mouseClick(hub->button(QStringLiteral("Izpis REK-1")), Qt::LeftButton);
    QTest::mouseClick(hub->button(QStringLiteral("Izpis REK-1 2006")), Qt::LeftButton);
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0].name, QString("R_Rek_1"));
    QCOMPARE(printed[1].name, QString("R_Rek_1_2006"));
    for (const Printed &p : printed) {
        QVERIFY(p.texts.contains("Obrazec REK-1"));
        QVERIFY(p.texts.contains("Podjetje 4"));
        QVERIFY(!p.texts.contains("Podjetje 3"));
    }
    // The currency note tells the two layouts apart, beyond the report names.
    QVERIFY(printed[0].texts.contains("zneski v EUR z centi"));
    QVERIFY(printed[1].texts.contains("zneski v SIT"));
    // The payroll-tax return of a run without "197" totals prints nothing.
    QTest::mouseClick(hub->button(QStringLiteral("Davek na izplačane plače")), Qt::LeftButton);
    // The job still reaches the runner, so the count rises to 3 although its document is empty.
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[2].name, QString("R_Davek_Na_Vudar"));
    QVERIFY(printed[2].texts.isEmpty());
    // A run with an amount of a contribution no line of the form takes is printed on
    // neither layout: the clerk is told which one and where to change it, as the
    // e-filing export tells, before any destination is asked for.
    {
        // The contribution and its amount are both needed: the amount ties code 250 to the April
        // run, and the name appears in the refusal.
        PRISPEVKI pri;
        pri.SIFRA = 250;
        pri.TIP = QStringLiteral("1");
        pri.NAZIV = QStringLiteral("Prispevek 250");
        data.store().add(pri);
        POSTAVKEREK por;
        por.LETO = 2012;
        por.MESEC = 4;
        por.TIP = QStringLiteral("1");
        por.SIFRA = 250;
        por.ZNESEKOBRAC = Decimal::parse(QStringLiteral("26.10"));
        por.ZNESEKPLACILO = por.ZNESEKOBRAC;
        data.store().add(por);
    }
    {
        MessageRecorder messages;
        QTest::mouseClick(hub->button(QStringLiteral("Izpis REK-1")), Qt::LeftButton);
        QTest::mouseClick(hub->button(QStringLiteral("Izpis REK-1 2006")), Qt::LeftButton);
        // Still 3 after two more clicks: the refusal comes before the runner is called, once for
        // each layout.
        QCOMPARE(printed.size(), 3);
        QCOMPARE(messages.messages().size(), 2);
        for (const Message &m : messages.messages())
            QCOMPARE(m.text, taxreturns::print::rek1RefusalText(
                                 taxreturns::efiling::untakenContributionsReason({QStringLiteral("250 (Prispevek 250)")})));
    }
    // The runner holds references to this function's locals, so it must not outlast them.
    setReportRunner({});
    hub->close();
}

void ReturnsWindowsTest::bracketsInsertedChangedDeletedAndViewed()
{
    Folder data;
    fixtures::addPayrollTaxBrackets(data.store());
    Context ctx(data.store());
    QPointer<T_PregledSifrantDavekNaVudar> w = new T_PregledSifrantDavekNaVudar(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("Davek na plače"));
    // Answers Yes to whatever is asked, so a question during the insert, change or delete does not
    // stop the test.
    MessageRecorder messages([](const Message &) { return YesButton; });

    QCOMPARE(runForm<F_SifrantDavekNaVudar>(*w, InsertRecord, 0, [](F_SifrantDavekNaVudar &f) {
                 QCOMPARE(f.windowTitle(), QString("Vnos: Davek na plače"));
                 type(f, "ID", "7");
                 type(f, "ZACETNAPLACA", "5000,00");
                 type(f, "KONCNAPLACA", "4000,00");   // stored as typed, bounds unchecked
                 type(f, "STOPNJA", "7,50");
                 type(f, "ZNESEKSKUPAJ", "123,45");
                 type(f, "KOLICINA", "3");
                 grab(f, "F_SifrantDavekNaVudar");
                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
             }),
             int(RequestCompleted));
    // Last because 7 sorts after the fixture's brackets 1 to 4.
    QCOMPARE(brackets(data.store()).last(), QString("7 5000.00-4000.00 7.50 123.45 3"));
    grab(*w, "T_PregledSifrantDavekNaVudar");

    // Change bracket 2's rate; delete bracket 1; view bracket 3 with a change typed.
    QCOMPARE(runForm<F_SifrantDavekNaVudar>(*w, ChangeRecord, 1, [](F_SifrantDavekNaVudar &f) {
                 QCOMPARE(f.windowTitle(), QString("Spreminjanje: Davek na plače"));
                 type(f, "STOPNJA", "3,00");
                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
             }),
             int(RequestCompleted));
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    // Taken after the deletion, when the rows are brackets 2, 3, 4 and 7; row 1 is therefore
    // bracket 3 now, where it was bracket 2 for the change.
    const QStringList before = brackets(data.store());
    runForm<F_SifrantDavekNaVudar>(*w, ViewRecord, 1, [](F_SifrantDavekNaVudar &f) {
        QCOMPARE(f.windowTitle(), QString("Pregled zapisa"));
        // Set directly and not through type(), which would demand that the viewed form accept the
        // field.
        qobject_cast<QLineEdit *>(f.field("STOPNJA").editor())->setText("99,00");
        QTest::mouseClick(f.okButton(), Qt::LeftButton);
    });
    QCOMPARE(brackets(data.store()), before);
    // Spelled out to check the earlier steps too: bracket 1 is gone, bracket 2 has rate 3.00, and
    // bracket 7 is kept.
    QCOMPARE(before, QStringList({"2 1000.00-2000.00 3.00 0.00 0", "3 2000.00-4000.00 4.00 0.00 0",
                                  "4 4000.00-999999999.99 6.00 0.00 0", "7 5000.00-4000.00 7.50 123.45 3"}));
    w->close();
}

void ReturnsWindowsTest::editedTotalShowsInTheNextReturn()
{
    Folder data;
    addTotal(data.store(), 6, 1, "1500.00", "0.00");
    // The tax fits the rate typed below: 2.50 % of 4500.00 is 112.50.
    addTotal(data.store(), 6, 2, "4500.00", "112.50");
    Context ctx(data.store());
    QPointer<T_PregledVudarZbir> w = new T_PregledVudarZbir(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("Zbir plač po kodah"));
    QCOMPARE(runForm<F_PregledPlacaZbir>(*w, ChangeRecord, 1, [](F_PregledPlacaZbir &f) {
                 QCOMPARE(f.windowTitle(), QString("Spreminjanje: Zbir plač po kodah"));
                 type(f, "ZACETNAPLACA", "1000,00");
                 type(f, "KONCNAPLACA", "2000,00");
                 type(f, "STOPNJA", "2,50");
                 type(f, "SIFRA", "5");   // the key moves with it
                 grab(f, "F_PregledPlacaZbir");
                 QTest::mouseClick(f.okButton(), Qt::LeftButton);
             }),
             int(RequestCompleted));
    grab(*w, "T_PregledVudarZbir");
    const auto form = taxreturns::print::readPayrollTax(data.store(), 2012, 6, fixtures::kCompany);
    QVERIFY(form.has_value());
    // Still two lines: changing the key from 2 to 5 moved the total and left no copy under the old
    // one.
    QCOMPARE(int(form->lines.size()), 2);
    const auto &line = form->lines[1];
    QCOMPARE(line.bracket, 5);
    // No brackets are stored in this test, so the bounds and rate can only come from the edited
    // total.
    QCOMPARE(line.from, Decimal(1000));
    QCOMPARE(line.to, Decimal(2000));
    QCOMPARE(line.rate, Decimal::parse("2.50"));
    QCOMPARE(line.tax, Decimal::parse("112.50"));
    w->close();
}

void ReturnsWindowsTest::administratorsOnly()
{
    Folder data;
    // Windows are passed as factories, so the helper can create each one itself under the user it
    // has signed in.
    fixtures::expectAdministratorsOnly(data.store(), *data.users,
                                       {[](Context &c) { return new T_PregledSifrantDavekNaVudar(c); },
                                        [](Context &c) { return new T_PregledVudarZbir(c); },
                                        [](Context &c) { return new F_SifrantDavekNaVudar(c); },
                                        [](Context &c) { return new F_PregledPlacaZbir(c); }},
                                       InsertRecord);
    // Folder alone stores no brackets, so zero means that none of the attempts left one behind.
    QCOMPARE(data.store().count(DAVEKNAPLACE::table()), qint64(0));
}

QTEST_MAIN(ReturnsWindowsTest)
#include "returns_windows_test.moc"
