// The personnel records' windows over the fixture company: the contracts and the
// permits (one case table over the two members of their pattern), the working time
// with its priming and print, and the workers' list and form (their tabs, look-ups,
// the rules they share with the code list's worker window, the payroll fields a change
// leaves alone, and a worker still named elsewhere not deleted).

#include "codelists/ui/codelists.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "personnel/ui/delavci.h"
#include "personnel/ui/delovnicas.h"
#include "personnel/ui/pogodbe.h"
#include "personnel/ui/procedures.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QToolTip>
#include <QTest>

using namespace mz;
using namespace personnel::ui;

namespace {

// A code-list window that counts its calls and answers "cancelled".
class FakeCodeList : public Window {
public:
    // The count is kept per procedure name and shared by the instances, because the windows are
    // made by the registered factory and a test has no hold of them. It lives through the whole
    // run, so a test that counts calls clears the map first.
    static inline QMap<QString, int> calls;
    FakeCodeList(const QString &name, Context &ctx) : Window(name, ctx) {}

protected:
    // The look-up is answered inside init(): the call is counted, the request is taken from the
    // context, and the window finishes as cancelled and returns false. The calling form therefore
    // gets its answer without an event loop having to run and without a click from the test.
    bool init() override
    {
        ++calls[procedure()];
        takeRequest();
        finish(RequestCancelled);
        return false;
    }
};

// Writes a picture of the widget as it stands now, for looking at by eye. What save() returns is
// not tested, so no check of these tests depends on the picture having been written.
void grab(QWidget &w, const QString &name)
{
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}

// Works for fields whose editor is a QLineEdit: the cast gives null for a check box or a group of
// radio buttons, and the result is used at once. For those fields the tests fetch the editor
// themselves. The text returned is the formatted one, such as "004 712" for the code 4712.
QString shown(Form &f, const char *field) { return qobject_cast<QLineEdit *>(f.field(field).editor())->text(); }

// A new row's date lies in the working month, not on the clock's day years later: the
// month's last day.
QString lastDayOfWorkingMonth()
{
    // Goes to the first of the month, one month on and one day back, so the length of the month
    // and leap years need no table: for 2012/6 it passes 01.06. and 01.07. and ends on
    // "30.06.2012". The period is read at the call, so a test that moves it gets the new month's
    // day.
    const data::Period p = data::workingPeriod();
    return QDate(p.year, p.month, 1).addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
}

// Collects the captions from the model, not from the view, in the order of its columns. Comparing
// the whole list at once checks the number and the order of the columns as well as their words.
QStringList headings(list::ListModel &m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

// Every question answered "Yes", every notice "OK".
MessageHook yes()
{
    // The buttons are a set of flags, so the test is whether Yes is among them. A message that
    // offers Yes and No is answered Yes; one without Yes gets OK.
    return [](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; };
}

// Reads the row anew from the store by its code, so a test sees what was written and not what a
// form still holds. The result of fetch() is not passed on: a worker that is not there comes back
// with rowId 0, and the deletion test relies on that.
DELAVCI worker(Store &s, qint32 id)
{
    DELAVCI w;
    w.clear();
    w.ID = id;
    s.fetch(DELAVCI::KEY_SIFRA, w);
    return w;
}

// STATUS 1 is the active state, which puts the worker on the first tab of the workers' list. The
// other fields keep what a newly made record holds, so he is named by no other table until a test
// adds such a row.
void addWorker(Store &s, qint32 id, const char *name)
{
    DELAVCI w;
    w.ID = id;
    w.IME = name;
    w.STATUS = 1;
    s.add(w);
}

// What differs between the contracts and the permits.
struct Member {
    // The texts are compared word for word with what the windows show. Where the two members word
    // the same thing differently, as in the title of a change, the difference is meant to be held
    // by the test.
    QString title, tab, formTitle, changeTitle;
    QStringList buttons;
    QStringList dates;       // the date fields a new row shows
    // True where a new row comes with its dates filled in. The value expected is then the last day
    // of the working month, as lastDayOfWorkingMonth() gives it, and not the day on the clock;
    // false expects empty date fields.
    bool datesToday = false;
    // Pressing Enter in the first field must bring the focus to the second. The first one is also
    // the field tested for being read-only in a view, so its editor has to be a QLineEdit.
    const char *enterFrom, *enterTo;
    const char *check;       // a check box, or null
};

// L is the list window, F its form and Row the record both work on; Row must have a SDELAVEC field
// and the form a field of that name. One window is taken through adding, viewing and changing in
// turn, with the same messages recorder over all of it. A failed check returns from this function,
// which is enough because the caller does nothing after it.
template <class L, class F, class Row>
void checkMember(const Member &e)
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Store &s = db.store();
    // Set before the window opens, because the dates of a new row and the value they are compared
    // with both come from this period.
    data::setWorkingPeriod({2012, 6});
    Row gone;   // a row of a worker that is no more
    gone.SDELAVEC = 4711;
    s.add(gone);
    Context ctx(s);
    // One recorder serves the whole run. Its hook would answer a question with Yes without a trace
    // in the windows, so the check for an empty list of messages near the end is what shows that
    // nothing was asked.
    MessageRecorder messages(yes());
    // The QPointer turns null if the window is deleted, so the check that follows tells a window
    // that opened and stayed from one that ended while opening.
    QPointer<L> w = fixtures::openShown(new L(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), e.title);
    QCOMPARE(w->list()->tabBar()->count(), 1);
    QCOMPARE(w->list()->tabBar()->tabText(0), e.tab);
    QCOMPARE(fixtures::buttonRow(w), e.buttons);
    list::ListModel &m = w->list()->model();
    // The row of the missing worker sorts last by its code, which is shown padded to six digits in
    // two groups. It has to be listed although no worker matches, with an empty name; a list that
    // dropped such rows would hide them from the clerk.
    QCOMPARE(fixtures::listColumn(m, 0).last(), QStringLiteral("004 711"));
    QCOMPARE(fixtures::listColumn(m, 1).first(), QStringLiteral("Novak Janez"));
    QCOMPARE(fixtures::listColumn(m, 1).last(), QString());
    // The class name comes with its namespaces in front; the part after the last colon, such as
    // T_KE_DelovnaDovoljenja, becomes the name of the picture. Each instantiation thus writes its
    // own file.
    grab(*w, QString::fromLatin1(L::staticMetaObject.className()).section(u':', -1));

    // Taken after the row of the missing worker was added, so the form's save must raise it by
    // exactly one.
    const qint64 before = s.count(Row::table());
    FakeCodeList::calls.clear();
    // The first function starts the request, the second is run on the form which that request
    // opens. The form has to be ended by the second one, here with save(), for the request to come
    // back to the list.
    fixtures::onWindow<F>([&] { return w->list()->runRequest(InsertRecord); }, [&](F &f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("Vnos"));
        for (const QString &d : e.dates)
            QCOMPARE(shown(f, d.toLatin1().constData()), e.datesToday ? lastDayOfWorkingMonth() : QString());
        // a worker that is none: the worker list opens; cancelled, the code stays
        QVERIFY(!fixtures::typeInto(f, "SDELAVEC", QStringLiteral("4712")));
        QCOMPARE(FakeCodeList::calls.value(QStringLiteral("VALDELAVEC")), 1);
        QCOMPARE(shown(f, "SDELAVEC"), QStringLiteral("004 712"));
        // Accepting the same field a second time passes, though the code still belongs to no
        // worker: the clerk has seen the list and left the code standing. The counter stays at 1,
        // where asking anew would make it 2.
        QVERIFY(f.acceptField(f.field("SDELAVEC")));   // kept: not asked again
        QCOMPARE(FakeCodeList::calls.value(QStringLiteral("VALDELAVEC")), 1);
        // Enter moves on
        QWidget *from = f.field(e.enterFrom).editor();
        from->setFocus(Qt::OtherFocusReason);
        // Focus arrives through the event loop, so both ends of the move are waited for. Without
        // the first wait the Return key could be pressed before the field has taken its place.
        QTRY_VERIFY(from->hasFocus());
        QTest::keyClick(from, Qt::Key_Return);
        QTRY_VERIFY(f.field(e.enterTo).editor()->hasFocus());
        grab(f, QString::fromLatin1(F::staticMetaObject.className()).section(u':', -1));
        f.save();
    });
    QCOMPARE(s.count(Row::table()), before + 1);
    Row added;
    // The row is looked up by the code that was left standing, which shows that it was stored as
    // typed and neither blanked nor replaced by the cancelled look-up.
    QVERIFY(s.fetchFirst(added, Where().eq("SDELAVEC", 4712)));
    // Counted once more after the save, because saving may check the fields again: the code that
    // was left standing must go through there too without opening the worker list a second time.
    QCOMPARE(FakeCodeList::calls.value(QStringLiteral("VALDELAVEC")), 1);

    // A view writes nothing, whatever is clicked.
    w->list()->refresh();
    w->list()->setCurrentRow(0);
    // The digest covers the contents of the store, where a count of rows would miss a value
    // changed in place. It is taken after the refresh and just before the form opens, so a
    // difference can come from the view alone.
    const QByteArray digest = fixtures::contentDigest(s);
    fixtures::onWindow<F>([&] { return w->list()->runRequest(ViewRecord); }, [&](F &f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("Pregled"));
        QVERIFY(qobject_cast<QLineEdit *>(f.field(e.enterFrom).editor())->isReadOnly());
        // A check box can be clicked where a line edit would refuse typing, so it is the way a
        // view could end up with a changed value. The save() after it must leave that value
        // unwritten. The permits have no such box and pass null.
        if (e.check)
            QTest::mouseClick(qobject_cast<QCheckBox *>(f.field(e.check).editor()), Qt::LeftButton);
        f.save();
    });
    QCOMPARE(fixtures::contentDigest(s), digest);
    // The change is opened for its title and then cancelled; what a save writes has been tested on
    // the new row above.
    fixtures::onWindow<F>([&] { return w->list()->runRequest(ChangeRecord); }, [&](F &f) {
        QCOMPARE(f.windowTitle(), e.changeTitle);
        f.cancel();
    });
    QVERIFY(messages.messages().isEmpty());
    w->close();
}

} // namespace

// Lets QTest carry a Member through the data table in addColumn() and QFETCH. The macro
// specialises a template of Qt's, so it must stand at global scope, after the unnamed namespace
// has been closed.
Q_DECLARE_METATYPE(Member)

class RecordsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest finds the tests as private slots and runs them in the order declared here.
    // initTestCase() comes once before them all, and a slot ending in _data fills the table for
    // the slot named without that ending, which then runs once per row.
    void initTestCase();
    void contractsAndPermits_data();
    void contractsAndPermits();
    void aContractTypeLongerThanItsFieldIsRefusedWithAWord();
    void workTimeTakesTheWorkingPeriodWhenARowIsAdded();
    void workTimeRefusesHoursMonthsAndYearsOutOfRange();
    void workersListedByStatusCodeAndName();
    void workerFormKeepsThePayrollFieldsAndTheWorkerWindowsRules();
    void workerNamedElsewhereKeepsHisCodeAndIsNotDeleted();
};

void RecordsWindowsTest::initTestCase()
{
    // The fakes are added after the module's own procedures, so that these two names lead to the
    // counting window for the tests that follow. The lambda keeps the bare pointer `name`, which
    // may outlive the loop because it points at a string literal.
    personnel::ui::registerProcedures();
    for (const char *name : {"VALDELAVEC", "VALPOSTA"})
        procedures::add(QString::fromLatin1(name),
                        [name](Context &c) { return new FakeCodeList(QString::fromLatin1(name), c); });
}

void RecordsWindowsTest::contractsAndPermits_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<Member>("expect");
    // The values fill Member by position, so a field added or moved there has to be moved in both
    // rows here. The contracts are the member whose new row comes with dates and whose form has a
    // check box to click.
    QTest::newRow("contracts") << QStringLiteral("contracts")
                               << Member{QStringLiteral("Delovne pogodbe"),
                                         QStringLiteral("&1) Šifra delavca"),
                                         QStringLiteral("Pogodba o zaposlitvi"),
                                         QStringLiteral("Spreminjanje"),
                                         {"&Vnos", "&Spremeni", "&Brisanje", "&Pogled", "F10 &Zapri"},
                                         {"DATUMSKLENITVE", "DATUMNASTOPADELA"},
                                         true,
                                         "VRSTAPOGODBE",
                                         "RAZLOGDOLOCENCAS",
                                         "KONKURENCANKLAVZULA"};
    // The permits expect empty dates in a new row, and with no check box to try they pass null.
    // Enter moves here from the kind of permit straight to the first of those dates.
    QTest::newRow("permits") << QStringLiteral("permits")
                             << Member{QStringLiteral("Delovna dovoljenja"),
                                       QStringLiteral("&1) sDelavec"),
                                       QStringLiteral("Delovno dovoljenje"),
                                       QStringLiteral("Spremini"),
                                       {"&Vnos", "&Spremeni", "&Briši", "&Pregled", "F10 &Zapri"},
                                       {"DATUMIZDAJE", "DATUMIZTEKA"},
                                       false,
                                       "VRSTADOVOLJENJA",
                                       "DATUMIZDAJE",
                                       nullptr};
}

void RecordsWindowsTest::contractsAndPermits()
{
    QFETCH(QString, member);
    QFETCH(Member, expect);
    // The template arguments must be known when compiling and cannot come out of the data table,
    // so the first column carries a name that picks the instantiation. A name other than
    // "contracts" goes to the permits.
    if (member == QLatin1String("contracts"))
        checkMember<T_KE_PogodbeZaposlitev, F_KE_PogodbeZaposlitev, DELOVNEPOGODBE>(expect);
    else
        checkMember<T_KE_DelovnaDovoljenja, F_KE_DelovnaDovoljenja, DELOVNODOVOLJENJE>(expect);
}

void RecordsWindowsTest::aContractTypeLongerThanItsFieldIsRefusedWithAWord()
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Context ctx(db.store());
    QPointer<T_KE_PogodbeZaposlitev> w = fixtures::openShown(new T_KE_PogodbeZaposlitev(ctx));
    fixtures::onWindow<F_KE_PogodbeZaposlitev>([&] { return w->list()->runRequest(InsertRecord); },
                                               [&](F_KE_PogodbeZaposlitev &f) {
        auto *edit = qobject_cast<QLineEdit *>(f.field("VRSTAPOGODBE").editor());
        // The keys go to the editor as a clerk's would, because the limit acts on typing;
        // setText() would not go the same way.
        edit->setFocus();
        // the staff report prints forty letters of the kind: they are kept whole
        fixtures::typeKeys(edit, QStringLiteral("Pogodba o zaposlitvi za določen čas"));
        QCOMPARE(edit->text(), QStringLiteral("Pogodba o zaposlitvi za določen čas"));
        // No tip may be up yet. Otherwise the check further down could pass on a tip that was
        // there before the refusal.
        QVERIFY(!QToolTip::isVisible());
        // The first text has 35 characters, so five more fit: the comma, the space and "kra" make
        // 40, and the "j" is the first to be refused. Characters are counted, not bytes: the two
        // "č" and the like take two bytes each in UTF-8 and would otherwise cost room.
        fixtures::typeKeys(edit, QStringLiteral(", krajši delovni čas"));
        // The forty letters the contract keeps, and the word why the rest was refused.
        QCOMPARE(edit->text(), QStringLiteral("Pogodba o zaposlitvi za določen čas, kra"));
        QVERIFY2(QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("»Vrsta Pogodbe« sprejme največ 40 znakov")),
                 qPrintable(QToolTip::text()));
        grab(f, QStringLiteral("pogodba-vrsta-zavrnjena"));
        f.cancel();
    });
    w->close();
}

void RecordsWindowsTest::workTimeTakesTheWorkingPeriodWhenARowIsAdded()
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Store &s = db.store();
    data::setWorkingPeriod({2012, 6});
    Context ctx(s);
    MessageRecorder messages(yes());
    QPointer<T_KE_DelovniCas> w = fixtures::openShown(new T_KE_DelovniCas(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Poraba delovnega časa"));
    list::ListModel &m = w->list()->model();
    // The leading space in " Obv." belongs to the caption and is compared as it is.
    QCOMPARE(headings(m), (QStringList{"Leto", "Me", "Datum", "Delavec", "Ime in priimek", " Obv.", "Redno", "Krajše",
                                       "Nadure", "Neop.", "Ostalo"}));
    QCOMPARE(w->list()->tabBar()->tabText(0), QStringLiteral("&1) Leto, Mesec, Delavec"));
    QCOMPARE(w->list()->tabBar()->tabText(1), QStringLiteral("&2) Delavec, Leto, Mesec"));
    // The dates do not simply rise: the second 04.06.2012 stands after 05.06.2012, because within
    // June the worker decides before the date does.
    QCOMPARE(fixtures::listColumn(m, 2),
             (QStringList{"31.05.2012", "04.06.2012", "05.06.2012", "04.06.2012"}));   // by month, then worker
    QCOMPARE(fixtures::buttonRow(w),
             (QStringList{"&Vnos", "&Spremeni", "&Briši", "&Pregled", "F9 &Izpis", "F10 &Zapri"}));
    grab(*w, QStringLiteral("T_KE_DelovniCas"));

    // Adds one row for worker 2 through the form and checks what the form offers before anything
    // is typed. Year and month are given by the caller, while the date follows the working period
    // at the time of the call: 30.06.2012 the first time, 31.07.2012 the second. The same list
    // window stays open for both, so a period remembered from its opening would be found out.
    auto add = [&](const QString &year, const QString &month) {
        fixtures::onWindow<F_KE_DelovniCas>([&] { return w->list()->runRequest(InsertRecord); },
                                            [&](F_KE_DelovniCas &f) {
                                                QCOMPARE(f.windowTitle(), QStringLiteral("Vnos"));
                                                QCOMPARE(shown(f, "LETO"), year);
                                                QCOMPARE(shown(f, "MESEC"), month);
                                                QCOMPARE(shown(f, "DATUM"), lastDayOfWorkingMonth());
                                                // The obligation starts at eight hours and the hours
                                                // listed next at zero, so a form saved with just a
                                                // worker typed in stores a full set of numbers.
                                                QCOMPARE(shown(f, "UREOBVEZNOST"), QStringLiteral("8"));
                                                for (const char *h : {"UREREDNO", "NADURE", "NEOPRAVLJENEUREBREZPLACNO"}) {
                                                    QCOMPARE(shown(f, h), QStringLiteral("0"));
                                                    QCOMPARE(f.field(h).editor()->toolTip(), QStringLiteral("Število ur"));
                                                }
                                                fixtures::typeAccepted(f, "SDELAVEC", QStringLiteral("2"));
                                                QCOMPARE(f.field("SDELAVEC").nameLabel()->text(),
                                                         QStringLiteral("Kovač Marija"));
                                                grab(f, QStringLiteral("F_KE_DelovniCas"));
                                                f.save();
                                            });
    };
    add(QStringLiteral("2012"), QStringLiteral("6"));
    // the period moved on the main frame: the next row takes it
    data::setWorkingPeriod({2012, 7});
    add(QStringLiteral("2012"), QStringLiteral("7"));
    // July holds the new row alone. June holds two for this worker: the one the fixture company
    // brings and the one added first, so the second row did not slip into the old month.
    QCOMPARE(s.count(DELOVNICAS::table(), Where().eq("LETO", 2012).eq("MESEC", 7).eq("SDELAVEC", 2)), 1);
    QCOMPARE(s.count(DELOVNICAS::table(), Where().eq("LETO", 2012).eq("MESEC", 6).eq("SDELAVEC", 2)), 2);

    // F9 prints the working period, whatever row is highlighted.
    QStringList printed;
    report::ReportInfo info;
    // Stands in for the preview or printer: the report is laid out in memory and the texts of its
    // pages are gathered. The job is only lent for the length of the call, so its info is copied
    // out here for the checks that follow.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter writer(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(writer, control);
        info = job.info();
        for (const report::Page &p : writer.finish().pages)
            printed << p.texts();
    });
    // The first row is the one of 31.05.2012, while the working period is July 2012 by now. A
    // report that followed the highlighted row would print May and so the worker whose name is
    // expected to be missing.
    w->list()->setCurrentRow(0);
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    // The runner holds references to `printed` and `info`, locals of this test, and must be gone
    // before they are. keyClick() delivers the key at once, so the report has been laid out by
    // this point.
    taxreturns::ui::setReportRunner({});
    QCOMPARE(info.name, QStringLiteral("R_KE_IzrabaDelovnegaCasa"));
    QVERIFY(printed.contains(QStringLiteral("Kovač Marija")));
    QVERIFY(!printed.contains(QStringLiteral("Novak Janez")));   // his rows are of June and May
    QVERIFY(messages.messages().isEmpty());
    w->close();
    // The working period is shared by the whole program and outlasts the test, so it is put back
    // to June.
    data::setWorkingPeriod({2012, 6});
}

void RecordsWindowsTest::workTimeRefusesHoursMonthsAndYearsOutOfRange()
{
    // Every hour field in two digits and never below zero, the month of a year, the year
    // in four digits: refused where typed, naming the field; OK stores nothing until mended.
    auto &db = fixtures::CompanyDatabase::fresh();
    Store &s = db.store();
    const qint64 rowsBefore = s.count(DELOVNICAS::table());
    // Some values are picked for what a narrow integer would make of them: 256 cut to eight bits
    // and 65536 cut to sixteen are both 0, which lies within 0 to 99. They are refused only if the
    // range is checked on the number as typed, before it is stored in the field. For the month, 0
    // is outside as well, since its range begins at 1.
    const struct { const char *field, *typed, *said; } cases[] = {
        {"UREOBVEZNOST", "-1", "»Ure Obveznost« mora biti med 0 in 99"},
        {"UREREDNO", "100", "»Ure Redno« mora biti med 0 in 99"},
        {"UREKRAJSE", "256", "»Ure Krajse« mora biti med 0 in 99"},
        {"NADURE", "-5", "»Nadure« mora biti med 0 in 99"},
        {"NEOPRAVLJENEUREDELODAJALEC", "65536", "»Neopravljene Ure Delodajalec« mora biti med 0 in 99"},
        {"NEOPRAVLJENEUREOSTALO", "-1", "»Neopravljene Ure Ostalo« mora biti med 0 in 99"},
        {"NEOPRAVLJENEUREBREZPLACNO", "100", "»Neopravljene Ure Brezplacno« mora biti med 0 in 99"},
        {"MESEC", "13", "»Mesec« mora biti med 1 in 12"},
        {"MESEC", "0", "»Mesec« mora biti med 1 in 12"},
        {"LETO", "-1", "»Leto« mora biti med 0 in 9999"},
    };
    for (const auto &c : cases) {
        // Each case gets its own context, so neither the request nor the buffers of the one before
        // reach it. The form is opened here without a list, which would have set the request, so
        // the test names it itself.
        Context ctx(s);
        ctx.GlobalRequest = InsertRecord;
        MessageRecorder messages;
        QPointer<F_KE_DelovniCas> f = fixtures::openShown(new F_KE_DelovniCas(ctx));
        QVERIFY(f);
        // The worker is filled in first and accepted, so the value under test is the one thing
        // wrong with the form and the single message must be about it.
        fixtures::typeAccepted(*f, "SDELAVEC", QStringLiteral("2"));
        QVERIFY2(!fixtures::typeInto(*f, c.field, QString::fromLatin1(c.typed)), c.field);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.messages()[0].text.contains(QString::fromUtf8(c.said)), qPrintable(messages.messages()[0].text));
        // The refused value still stands in the field. OK must therefore leave the form open and
        // the table as it was, instead of storing the last good value in its place.
        f->save();
        QVERIFY(!f->hasEnded());
        QCOMPARE(s.count(DELOVNICAS::table()), rowsBefore);
        // 12 lies inside all the ranges tested here: 0 to 99, 1 to 12 and 0 to 9999. The same form
        // must then save, so an earlier refusal does not block it for good.
        fixtures::typeAccepted(*f, c.field, QStringLiteral("12"));
        f->save();
        QVERIFY(f->hasEnded());
        QCOMPARE(s.count(DELOVNICAS::table()), rowsBefore + 1);
        // Takes the new row out again, so that `rowsBefore` holds for the next case. It is found
        // by worker 2 and the 12 in the tested field, which also shows that the number was stored
        // as typed: a year of 12 stays 12 and is not read as 2012.
        QVERIFY(s.removeWhere(DELOVNICAS::table(), Where().eq("SDELAVEC", 2).eq(c.field, 12)) >= 1);
        // A QPointer watches the form but does not own it. The form goes here, while the context
        // it works with is still alive.
        delete f;
    }
}

void RecordsWindowsTest::workersListedByStatusCodeAndName()
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Context ctx(db.store());
    QPointer<T_KE_Delavci> w = fixtures::openShown(new T_KE_Delavci(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kadrovska evidenca Delavci"));
    list::ListModel &m = w->list()->model();
    QCOMPARE(headings(m), (QStringList{"ID", "Ime in priimek", "Naslov", "Pošta", "Ime pošte", "EMŠO"}));
    QCOMPARE(fixtures::buttonRow(w),
             (QStringList{"&Vnos", "&Spremeni", "&Briši", "&Poglej", "F9 &Izpis", "F10 &Zapri"}));
    QTabBar *tabs = w->list()->tabBar();
    QCOMPARE(tabs->tabText(0), QStringLiteral("&1) Pregled aktivnih delavcev"));
    // The first tab filters as well as sorts. The worker looked for on the third tab at the end of
    // this test is missing from these four, which shows that the other tabs take in those who are
    // not active.
    QCOMPARE(fixtures::listColumn(m, 1),
             (QStringList{"Horvat Peter", "Kovač Marija", "Novak Janez", "Zupan Ana"}));   // the active, by name
    QCOMPARE(fixtures::listColumn(m, 3).first(), QStringLiteral("1000"));
    QCOMPARE(fixtures::listColumn(m, 4).first(), QStringLiteral("Ljubljana"));
    grab(*w, QStringLiteral("T_KE_Delavci"));
    // Changing the tab loads the same model anew in another order, so the reference `m` stays good
    // and its columns can be read again at once.
    tabs->setCurrentIndex(1);
    QCOMPARE(tabs->tabText(1), QStringLiteral("&2) Iskanje po šifri"));
    QCOMPARE(fixtures::listColumn(m, 0).mid(0, 5),
             (QStringList{"000 001", "000 002", "000 003", "000 004", "000 005"}));
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->tabText(2), QStringLiteral("&3) Iskanje po imenu"));
    QVERIFY(fixtures::listColumn(m, 1).contains(QStringLiteral("Krajnc Marko")));
    w->close();
}

void RecordsWindowsTest::workerFormKeepsThePayrollFieldsAndTheWorkerWindowsRules()
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Store &s = db.store();
    Context ctx(s);
    QPointer<T_KE_Delavci> w = fixtures::openShown(new T_KE_Delavci(ctx));
    QVERIFY(w);
    // The rows stand by name, so index 2 is the third of the four active workers. The checks below
    // read and write him under his code, kWorkerMonthly, and the form's ID confirms that the two
    // are the same man.
    w->list()->setCurrentRow(2);   // Novak Janez, worker 1

    // A change: the payroll and the calculation write the row meanwhile; OK keeps both.
    {
        MessageRecorder messages(yes());
        fixtures::onWindow<F_KE_Delavci>([&] { return w->list()->runRequest(ChangeRecord); }, [&](F_KE_Delavci &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Spreminjanje"));
            QCOMPARE(shown(f, "ID"), QStringLiteral("000 001"));
            // These names are not part of the worker's row: the form looks them up by the codes
            // stored there. They have to be shown as soon as it opens, before any field is
            // touched.
            QCOMPARE(f.field("POSTA").nameLabel()->text(), QStringLiteral("Ljubljana"));
            QCOMPARE(f.field("DELOVNOMESTO").nameLabel()->text(), QStringLiteral("Strugar"));
            QCOMPARE(f.field("SIFRAIZOBRAZBE").nameLabel()->text(), QStringLiteral("Srednja strokovna izobrazba"));
            QCOMPARE(f.field("SIFRADRZAVA").nameLabel()->text(), QStringLiteral("Slovenija"));
            QCOMPARE(f.field("SIFRAOBCINA").nameLabel()->text(), QStringLiteral("Občina Ljubljana"));
            QVERIFY(f.field("STATUS").editor()->findChildren<QRadioButton *>().first()->isChecked());
            QCOMPARE(f.field("DOPOLNILNODELO").editor()->toolTip(),
                     QStringLiteral("Dopolnilno delo pri drugem delodajalcu"));
            grab(f, QStringLiteral("F_KE_Delavci"));
            // Plays the other writer. The row is read and put back while the form is open, so the
            // form's own copy is now out of date in these two fields. Saving that copy whole would
            // bring the old amounts back.
            DELAVCI now = worker(s, fixtures::kWorkerMonthly);
            now.POGODBABTO = Decimal(2222);
            now.DOPUSTPORABLJEN = 7;
            s.put(now);
            fixtures::typeAccepted(f, "NASLOV", QStringLiteral("Nova ulica 5"));
            QTest::mouseClick(qobject_cast<QCheckBox *>(f.field("INVALID").editor()), Qt::LeftButton);
            f.save();
        });
        // The meeting of the two writers is settled without a word to the clerk, since they
        // changed different fields.
        QVERIFY(messages.messages().isEmpty());
    }
    // Read from the store after both writes: the address and the check box come from the form, the
    // two amounts from the other writer. All four must be there together.
    const DELAVCI after = worker(s, fixtures::kWorkerMonthly);
    QCOMPARE(QString(after.NASLOV), QStringLiteral("Nova ulica 5"));
    QCOMPARE(int(after.INVALID), 1);
    QCOMPARE(after.POGODBABTO, Decimal(2222));
    QCOMPARE(int(after.DOPUSTPORABLJEN), 7);

    // A view writes nothing, the status and the boxes clicked all the same.
    QByteArray digest = fixtures::contentDigest(s);
    fixtures::onWindow<F_KE_Delavci>([&] { return w->list()->runRequest(ViewRecord); }, [&](F_KE_Delavci &f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("Pregled"));
        QVERIFY(qobject_cast<QLineEdit *>(f.field("IME").editor())->isReadOnly());
        // The last button is one the worker does not have, as the first was found checked above.
        // Clicking it and the box would thus change two stored values if the view let them through
        // to save().
        QTest::mouseClick(f.field("STATUS").editor()->findChildren<QRadioButton *>().last(), Qt::LeftButton);
        QTest::mouseClick(qobject_cast<QCheckBox *>(f.field("DELNOUPOKOJEN").editor()), Qt::LeftButton);
        f.save();
    });
    QCOMPARE(fixtures::contentDigest(s), digest);

    // A new worker: blank but active with the whole general relief; a blank postal code asks nothing, one that is none opens the
    // post offices; the code and the EMŠO keep the worker window's rules.
    FakeCodeList::calls.clear();
    const qint64 workers = s.count(DELAVCI::table());
    fixtures::onWindow<F_KE_Delavci>([&] { return w->list()->runRequest(InsertRecord); }, [&](F_KE_Delavci &f) {
        // This recorder is made inside the form's function, so its count starts with the form and
        // the total of three below covers this form alone.
        MessageRecorder messages(yes());
        QCOMPARE(f.windowTitle(), QStringLiteral("Vnos"));
        QCOMPARE(shown(f, "IME"), QString());
        // active, with the whole general relief, as in the worker window
        const auto &fresh = static_cast<const DELAVCI &>(f.record());
        QCOMPARE(int(fresh.STATUS), 1);
        QCOMPARE(mz::Decimal(fresh.PROCENTOLAJSAVE), mz::Decimal(100));
        // An empty postal code is accepted and the counter stays at 0. The code 9998 makes it 1
        // and is not accepted, as the look-up is cancelled, yet what was typed remains in the
        // field for mending.
        QVERIFY(fixtures::typeInto(f, "POSTA", QString()));
        QCOMPARE(FakeCodeList::calls.value(QStringLiteral("VALPOSTA")), 0);
        QVERIFY(!fixtures::typeInto(f, "POSTA", QStringLiteral("9998")));
        QCOMPARE(FakeCodeList::calls.value(QStringLiteral("VALPOSTA")), 1);
        QCOMPARE(shown(f, "POSTA"), QStringLiteral("9998"));
        fixtures::typeAccepted(f, "IME", QStringLiteral("Nov Delavec"));

        // The last digit is a check digit. The first twelve, weighted 7 6 5 4 3 2 twice over, give
        // 85 here; 85 leaves 8 when divided by 11, and 11 - 8 = 3. The number ending in 3 is
        // therefore accepted and the one ending in 4 refused with a message.
        QVERIFY(!fixtures::typeInto(f, "EMSO", QStringLiteral("0101990500004")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages().last().text.contains(QStringLiteral("EMŠO")));
        QVERIFY(fixtures::typeInto(f, "EMSO", QStringLiteral("0101990500003")));
        // Both codes can be typed and are turned down when saving: 0 is no code, and 1000000 has
        // seven digits where six are shown. The form stays open each time, so the second can be
        // tried in the same one.
        for (const char *code : {"0", "1000000"}) {
            fixtures::typeAccepted(f, "ID", QString::fromLatin1(code));
            f.save();
            QVERIFY(f.isOpen());
            QVERIFY2(messages.messages().last().text.contains(QStringLiteral("Šifra delavca")),
                     qPrintable(messages.messages().last().text));
        }
        // One message for the check digit and one for each of the two codes. The postal code that
        // was not found added none, because the code list was opened instead.
        QCOMPARE(messages.messages().size(), 3);
        f.cancel();
    });
    QCOMPARE(s.count(DELAVCI::table()), workers);
    w->close();
}

void RecordsWindowsTest::workerNamedElsewhereKeepsHisCodeAndIsNotDeleted()
{
    auto &db = fixtures::CompanyDatabase::fresh();
    Store &s = db.store();
    // The names are chosen to sort before those of the fixture company, so these two are rows 0
    // and 1 of the active workers, as is confirmed before the rows are used.
    addWorker(s, 77, "Aaa Brez Vezi");
    addWorker(s, 78, "Aab S Pogodbo");
    // The one contract is what ties worker 78 down. Worker 77 gets nothing of the kind and is the
    // counterpart that may go.
    DELOVNEPOGODBE contract;
    contract.SDELAVEC = 78;
    s.add(contract);
    Context ctx(s);
    MessageRecorder messages(yes());
    QPointer<T_KE_Delavci> w = fixtures::openShown(new T_KE_Delavci(ctx));
    QVERIFY(w);
    QCOMPARE(fixtures::listColumn(w->list()->model(), 1).mid(0, 2), (QStringList{"Aaa Brez Vezi", "Aab S Pogodbo"}));

    w->list()->setCurrentRow(1);
    // The hook would say Yes to a question, yet the request comes back cancelled with a single
    // message: the refusal comes in place of the question and cannot be confirmed away.
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCancelled));
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.messages().last().text.contains(QStringLiteral("pogodbe o zaposlitvi")));
    QCOMPARE(worker(s, 78).rowId > 0, true);
    // nor is his code changed (his contract would belong to no worker), and a code with a
    // point is refused where it is typed, never read as 12345
    fixtures::onWindow<F_KE_Delavci>([&] { return w->list()->runRequest(ChangeRecord); }, [&](F_KE_Delavci &f) {
        QVERIFY(!fixtures::typeInto(f, "ID", QStringLiteral("12.345")));
        QCOMPARE(messages.messages().last().text,
                 QStringLiteral("Vrednost »12.345« v polju »Šifra delavca« ni šifra: šifro vpišite s samimi števkami, "
                                "brez pik."));
        // Unlike the code with a point, 79 is a good code and is accepted where it is typed. The
        // refusal comes with OK, when the change from 78 to 79 would be stored, and it counts the
        // rows that would be left behind.
        fixtures::typeAccepted(f, "ID", QStringLiteral("79"));
        f.save();
        QVERIFY(f.isOpen());
        QCOMPARE(messages.messages().last().text,
                 QStringLiteral("Šifre 78 ni mogoče spremeniti v 79, ker jo uporabljajo pogodbe o zaposlitvi (1), ki "
                                "bi ostali brez nje.|Pustite šifro 78 ali prekličite spremembo."));
        f.cancel();
    });
    QVERIFY(worker(s, 78).rowId > 0);
    // One message from the refused deletion, one from the point in the code and one from the
    // refused change.
    QCOMPARE(messages.messages().size(), 3);
    // the code list's worker window refuses it the same way
    {
        Context other(s);
        // The description is taken from codelists::find() and the window built directly, so this
        // is the real worker window although the procedure VALDELAVEC leads to the counting fake.
        // Its context is declared before it and so outlives it.
        codelists::CodeListWindow list(*codelists::find(QStringLiteral("VALDELAVEC")), other);
        QVERIFY(list.open());
        // The row is looked for by its rowId, because this window's order need not be that of the
        // other list. The check for a row not below zero comes before it is made current, or
        // another worker might be the one deleted.
        const qint32 row = list.list()->model().rowOf(worker(s, 78).rowId);
        QVERIFY(row >= 0);
        list.list()->setCurrentRow(row);
        QCOMPARE(list.list()->runRequest(DeleteRecord), int(RequestCancelled));
        // The recorder of the whole test is still in place, so the refusal by this window is the
        // fourth message.
        QCOMPARE(messages.messages().size(), 4);
        QVERIFY(messages.messages().last().text.contains(QStringLiteral("pogodbe o zaposlitvi")));
        // The window is a local object, so it is finished before the block ends and destroys it.
        list.finish(RequestCompleted);
    }
    QVERIFY(worker(s, 78).rowId > 0);

    // one named nowhere goes, after the question
    w->list()->setCurrentRow(0);
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    QCOMPARE(worker(s, 77).rowId, qint64(0));
    w->close();
}

// Makes the QApplication that widgets need and runs the slots. The .moc is included after it
// because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(RecordsWindowsTest)
#include "records_windows_test.moc"
