// The monthly print hub over the test company with the hand-made slips: the runs by
// kind on the three tabs, every button calling its procedure with the chosen run in
// the window's PLACA buffer, the pay-slip list opened to select, the recapitulation
// built once, the run view, and the notice of a procedure not built yet.

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "fixtures/windows.h"
#include "payslips/print/print_fixture.h"
#include "payslips/print/signaturelist.h"
#include "payslips/print/ui/placilneliste.h"
#include "payslips/print/ui/podpisnilist.h"
#include "payslips/print/ui/views.h"
#include "platform/report/chain.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "reports/forms/ui/procedures.h"
#include "reports/runprints/recapitulationreport.h"
#include "reports/runprints/ui/procedures.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "taxreturns/ui/printprocedures.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace mz;
using namespace reports::hub;

namespace {

// Opens the real hub window over a small company and works it by mouse and keyboard, then looks at
// which procedure ran and for which run. A button hands its run over in the context's PLACA
// buffer, so a Fake registered under the procedure's name can note what it would have received.
// The table of procedures, the report runners and GLO's working period are shared by the whole
// program. A test that sets them therefore puts them back at its end, and one that needs real or
// absent procedures first removes the fakes.
struct TestCompany : fixtures::CompanyFolder {
    TestCompany()
    {
        // Settings are kept in the test's own folder, apart from those of other tests.
        setSettingsPath(path("Mezdovar.INI"));
        printtest::addSlips(*store);   // March (kind 1) and month 13 (kind 2)
        // With March and month 13 this makes two runs of kind 1 for the first tab, and one each of
        // kinds 2 and 3, which share the second.
        for (auto [month, kind] : {std::pair{1, 1}, std::pair{14, 3}}) {
            PLACA p;
            p.LETO = printtest::kYear;
            p.MESEC = quint8(month);
            p.TIP = quint8(kind);
            store->add(p);
        }
    }
};

// Stands in for a procedure: notes its name and the run in the buffer, and ends.
struct Call {
    QString procedure;
    int year = 0, month = 0;
};
// Filled by the fakes across windows, so a test clears it just before the clicks it wants to
// count.
QList<Call> calls;

class Fake : public Window {
public:
    Fake(const QString &name, Context &ctx) : Window(name, ctx) {}

protected:
    bool init() override
    {
        // Read as the window starts, so it shows the run the hub had put in the buffer at the
        // moment of the call.
        calls << Call{procedure(), ctx().buf<PLACA>().LETO, ctx().buf<PLACA>().MESEC};
        // Ends the window inside init(), and returning false keeps it from opening. The button's
        // call is over without a window for the test to close.
        finish(RequestCompleted);
        return false;
    }
};

void registerFakes()
{
    for (const HubButton &b : hubButtons())
        if (b.procedure != QLatin1String("T_PlacilneListe"))
            procedures::add(b.procedure, [name = b.procedure](Context &c) { return new Fake(name, c); });
}

void removeFakes()
{
    for (const HubButton &b : hubButtons())
        if (b.procedure != QLatin1String("T_PlacilneListe"))
            procedures::remove(b.procedure);
}

T_Izpis_Placilnih_List *openHub(Context &ctx)
{
    // The caller deletes the window, before the context and the company it was opened on go out of
    // scope.
    return fixtures::openShown(new T_Izpis_Placilnih_List(ctx));
}

// Highlights the run of `month` on the current tab.
void choose(T_Izpis_Placilnih_List &w, int month)
{
    // Column 1 holds the month. The first row with that month is taken whatever its year, and only
    // the current tab is searched, so the tab has to be set beforehand.
    const QStringList months = fixtures::listColumn(w.list()->model(), 1);
    w.list()->setCurrentRow(int(months.indexOf(QString::number(month))));
}

} // namespace

class HubTest : public QObject {
    Q_OBJECT
private slots:
    void tabsListTheRunsByKind();
    void opensOnTheWorkingMonthsRunListedByYearAndMonth();
    void opensOnAFurtherRunOnTheTabThatListsIt();
    void eachRunsPrintsAndFilesAreProposedUnderItsOwnName();
    void everyButtonCallsItsProcedureWithTheChosenRun();
    void recapitulationBuiltOnceThenShownAsStored();
    void payslipListOpensToSelectOnTheChosenRun();
    void viewShowsTheRunsSlips();
    void procedureNotBuiltYetGivesANoticeAndTheHubStays();
    void signatureListOfTheChosenRunOffersItsSixDestinations();
    void statisticalFormsPrintTheChosenRun();
    void registeredByName();
};

void HubTest::tabsListTheRunsByKind()
{
    // The company must outlive the context, which refers to its store, hence the order of these
    // declarations.
    TestCompany co;
    Context ctx(*co.store);
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kumulative obračunanih plač"));
    list::ListModel &m = w->list()->model();
    QCOMPARE(w->list()->tabBar()->count(), 3);
    QCOMPARE(w->list()->tabBar()->tabText(0), QStringLiteral("&1 Plača"));
    QVERIFY(!w->list()->requestButton(SelectRecord)->isVisible());   // opened by the menu
    QCOMPARE(m.tab(), 0);
    // by year and month
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "3"}));
    QCOMPARE(fixtures::listColumn(m, 0), (QStringList{"2012", "2012"}));
    // Sending is possible only while the tab lists a run. The empty third tab below turns the
    // button off, and the first run added there turns it on again.
    QVERIFY(w->list()->sendButton()->isEnabled());
    w->list()->tabBar()->setCurrentIndex(1);
    // Kinds 2 and 3 are listed together, by month.
    QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"13", "14"}));
    w->list()->tabBar()->setCurrentIndex(2);
    QCOMPARE(fixtures::listColumn(m, 1), QStringList{});
    QVERIFY(!w->list()->sendButton()->isEnabled());

    PLACA management;
    management.LETO = printtest::kYear;
    management.MESEC = 51;
    management.TIP = 5;
    co.store->add(management);
    // The run was added to the store directly, so the open list learns of it only through a
    // refresh.
    w->list()->refresh();
    QCOMPARE(fixtures::listColumn(m, 1), QStringList{"51"});
    QVERIFY(w->list()->sendButton()->isEnabled());
    delete w;
}

// A clerk working on November 2012 opens the hub and, by keyboard alone, writes the REK-1
// file: November's, not the December that lies near it. The runs stand by year and month
// (a year's December after its November, the next January after both); a working month
// without a run of its own opens on the run before it, or the first when none is before.
void HubTest::opensOnTheWorkingMonthsRunListedByYearAndMonth()
{
    TestCompany co;
    // December is stored before November on purpose, so that a list in stored order would not pass
    // for one sorted by month.
    for (auto [year, month] : {std::pair{2012, 12}, std::pair{2012, 11}, std::pair{2013, 1}}) {
        PLACA p;
        p.LETO = year;
        p.MESEC = quint8(month);
        p.TIP = 1;
        co.store->add(p);
    }
    Context ctx(*co.store);
    registerFakes();
    // Covers an exact hit, the nearest earlier run and the fallback to the first row. July 2012
    // goes back to March and February 2013 to January 2013. December 2011 lies before all the
    // runs, so it opens on 2012/1.
    const struct {
        int year, month;
        const char *chosen; // "year/month"
    } cases[] = {
        {2012, 11, "2012/11"}, {2012, 12, "2012/12"}, {2013, 1, "2013/1"}, {2012, 3, "2012/3"},
        {2013, 2, "2013/1"},   {2012, 7, "2012/3"},   {2012, 2, "2012/1"}, {2011, 12, "2012/1"},
    };
    for (const auto &c : cases) {
        // The working period has to be set before the window opens, because the test expects the
        // row to be chosen already at that point.
        GLO::LETO = c.year;
        GLO::MESEC = c.month;
        QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
        QVERIFY(w);
        list::ListModel &m = w->list()->model();
        QCOMPARE(fixtures::listColumn(m, 0), (QStringList{"2012", "2012", "2012", "2012", "2013"}));
        QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"1", "3", "11", "12", "1"}));
        // The same row is read from the year and the month column, since month 1 occurs in both
        // years.
        const int row = w->list()->currentRow();
        QVERIFY(row >= 0);
        QCOMPARE(QStringLiteral("%1/%2").arg(fixtures::listColumn(m, 0).at(row), fixtures::listColumn(m, 1).at(row)),
                 QString::fromLatin1(c.chosen));
        delete w;
    }

    // By keyboard: the REK-1 file's button by its Alt key writes November's; Down and the
    // same key, December's.
    GLO::LETO = 2012;
    GLO::MESEC = 11;
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    QVERIFY(w);
    // The list needs the keyboard focus for the Down key sent later to move its row.
    w->list()->view()->setFocus();
    // Alt+E as the frame hands a window its own Alt keys
    const auto altE = [&] {
        // The key is looked up anew for every press, and it must lead to this very button, as
        // another control could claim the letter E.
        const std::optional<AltKey> key = altKeyNow(w, QLatin1Char('E'));
        QVERIFY(key && key->control == w->button(QStringLiteral("iREK 1 - eDavki")));
        pressAltKey(*key);
    };
    calls.clear();
    altE();
    QTRY_COMPARE(calls.size(), 1); // the button shows itself pressed a moment first
    // Goes from the row of November to the next one, December, which holds only because the list
    // is sorted by year and month.
    QTest::keyClick(w->list()->view(), Qt::Key_Down);
    altE();
    QTRY_COMPARE(calls.size(), 2);
    for (const Call &c : calls)
        QCOMPARE(c.procedure, QStringLiteral("W_REK1_XML"));
    QCOMPARE((std::pair{calls[0].year, calls[0].month}), (std::pair{2012, 11}));
    QCOMPARE((std::pair{calls[1].year, calls[1].month}), (std::pair{2012, 12}));
    removeFakes();
    delete w;
    // The working period outlives the window and the test, and would decide where the next hub
    // opens.
    GLO::LETO = 0;
    GLO::MESEC = 0;
}

// The working period on a further run (the holiday allowance's 13, its second part's 14)
// or a management return: the hub opens on that run, on the tab that lists it, so that a
// button pressed at once prints it and not the regular month before it.
void HubTest::opensOnAFurtherRunOnTheTabThatListsIt()
{
    TestCompany co;
    PLACA management;
    management.LETO = printtest::kYear;
    management.MESEC = 51;
    management.TIP = 5;
    co.store->add(management);
    Context ctx(*co.store);
    registerFakes();
    // Month 15 has no run and comes after 13 and 14, yet the hub is expected on March in the first
    // tab, not on a further run in the second.
    const struct {
        int month, tab, chosen;
    } cases[] = {
        {printtest::kMarch, 0, printtest::kMarch}, {13, 1, 13}, {14, 1, 14}, {51, 2, 51},
        {15, 0, printtest::kMarch},   // no run of its own: the regular run before it
    };
    for (const auto &c : cases) {
        GLO::LETO = printtest::kYear;
        GLO::MESEC = c.month;
        QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
        QVERIFY(w);
        const QString label = QStringLiteral("working month %1").arg(c.month);
        QVERIFY2(w->list()->tabBar()->currentIndex() == c.tab, qPrintable(label));
        // The tab bar and the list model are checked apart, because a marked tab does not prove
        // that its runs are the ones listed.
        QCOMPARE(w->list()->model().tab(), c.tab);
        const int row = w->list()->currentRow();
        QVERIFY2(row >= 0, qPrintable(label));
        QVERIFY2(fixtures::listColumn(w->list()->model(), 1).at(row) == QString::number(c.chosen), qPrintable(label));
        // the first button pressed prints that run
        calls.clear();
        QTest::mouseClick(w->button(QStringLiteral("Izpis REK-1")), Qt::LeftButton);
        // Compared at once, without waiting as after an Alt key: by the time the mouse click
        // returns, the fake has already run.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].month, c.chosen);
        delete w;
    }
    removeFakes();
    GLO::LETO = 0;
    GLO::MESEC = 0;
}

// Every print of a run and every file written from it is proposed under a name that says
// which run it is: March's REK-1 and the holiday allowance's are no longer both
// "REK - 1.pdf", one saved over the other.
void HubTest::eachRunsPrintsAndFilesAreProposedUnderItsOwnName()
{
    TestCompany co;
    Context ctx(*co.store);
    // Clears out fakes that may be registered under the same names, so that the real procedures
    // added next are the ones called.
    removeFakes();
    taxreturns::ui::registerReturnPrints();
    reports::forms::ui::registerProcedures();
    reports::runprints::ui::registerProcedures();
    procedures::add(QStringLiteral("R_Podpisni_List"),
                    [](Context &c) { return new payslips::print::ui::R_Podpisni_List_Window(c); });
    // What the destination question would propose: the PDF's name and each document's.
    const auto proposed = [](report::ReportJob &job) {
        QStringList names{report::proposedFileName(job.info(), QStringLiteral("pdf"))};
        for (const report::DestinationOption &o : report::destinationOptions(job))
            if (o.destination == report::Destination::Document)
                names << o.fileName;
        return names;
    };
    QStringList names;
    // The runner takes the place of the report chain, so no destination is asked for and no file
    // is written. It holds a reference to `names` and has to be taken off again before that list
    // goes away.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) { names << proposed(job); });
    using payslips::print::ui::R_Podpisni_List_Window;
    R_Podpisni_List_Window::setRunner([&](payslips::print::R_Podpisni_List &r, QWidget *) { names << proposed(r); });
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    QVERIFY(w);
    MessageRecorder messages;
    QStringList buttons;
    // Only buttons that start a report directly, known by the R_ in front. Those that open a
    // window or write a file have other prefixes.
    for (const HubButton &b : hubButtons())
        if (b.procedure.startsWith(QLatin1String("R_")))
            buttons << withoutAltMark(b.text);
    QMap<int, QStringList> byRun;
    for (auto [tab, month] : {std::pair{0, printtest::kMarch}, std::pair{1, printtest::kHoliday}}) {
        // The tab comes first, because choose() finds only months listed on the current one.
        w->list()->tabBar()->setCurrentIndex(tab);
        choose(*w, month);
        names.clear();
        for (const QString &b : buttons)
            QTest::mouseClick(w->button(b), Qt::LeftButton);
        // The recapitulation's button opens a window instead of starting a report, so its report
        // is made here by hand and its name added last.
        auto recapitulation = reports::runprints::recapitulationReport(co.store->path(), printtest::kYear, month, 1);
        names << proposed(*recapitulation);
        byRun[month] = names;
    }
    taxreturns::ui::setReportRunner({});
    R_Podpisni_List_Window::setRunner({});
    // A procedure missing from the table would have given a notice instead of a print.
    QCOMPARE(messages.messages().size(), 0);
    // every button printed, the signature list with its Word and Excel documents
    QCOMPARE(byRun[printtest::kMarch].size(), buttons.size() + 2 + 1);
    QCOMPARE(byRun[printtest::kHoliday].size(), byRun[printtest::kMarch].size());
    for (int i = 0; i < byRun[printtest::kMarch].size(); ++i) {
        // The names were gathered in the same order for both runs, so equal positions belong to
        // the same print.
        const QString march = byRun[printtest::kMarch].at(i), holiday = byRun[printtest::kHoliday].at(i);
        QVERIFY2(march.contains(QStringLiteral("2012-03")), qPrintable(march));
        QVERIFY2(holiday.contains(QStringLiteral("2012-13")), qPrintable(holiday));
    }
    // and no two prints of one run under one name
    QStringList distinct = byRun[printtest::kMarch];
    distinct.removeDuplicates();
    QCOMPARE(distinct, byRun[printtest::kMarch]);
    QVERIFY(byRun[printtest::kMarch].contains(QStringLiteral("REK - 1 2012-03.pdf")));
    QVERIFY(byRun[printtest::kHoliday].contains(QStringLiteral("REK - 1 2012-13.pdf")));
    QVERIFY(byRun[printtest::kHoliday].contains(QStringLiteral("Podpisni list 2012-13.xlsx")));
    delete w;
    // Takes out every name registered above, those without a button of their own included, so that
    // later tests start without them.
    for (const char *p : {"R_Rek_1", "R_Rek_1_2006", "R_Davek_Na_Vudar", "R_SpPrispevkiRek", "R_Kvote_Placa",
                             "R_Podpisni_List", "R_Rekapitulacija_Vudar", "R_Obrazec_PL", "R_Obrezec_1", "R_Obrezec_1_Z",
                             "R_Obrezec_1_ZAP_M", "R_Obrezec_3", "R_Rek_2", "T_Rekapitulacija_Vudar",
                             "T_SpPrispevkiRek", "F_SpPrispevkiRek"})
        procedures::remove(QString::fromLatin1(p));
}

void HubTest::everyButtonCallsItsProcedureWithTheChosenRun()
{
    TestCompany co;
    Context ctx(*co.store);
    registerFakes();
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    QVERIFY(w);
    w->list()->tabBar()->setCurrentIndex(1);
    choose(*w, 13);
    calls.clear();
    QStringList expected;
    for (const HubButton &b : hubButtons()) {
        if (b.procedure == QLatin1String("T_PlacilneListe"))
            continue;
        // Built in the order of the buttons, which is also the order of the clicks, so the
        // comparison at the end finds a wrong, missing or doubled call.
        expected << b.procedure;
        QPushButton *button = w->button(b.text);
        QVERIFY2(button, qPrintable(b.text));
        // Emptied before each click, so the run that the fake notes must have been put there by
        // this click and not left over from the last one.
        ctx.buf<PLACA>().clear();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList called;
    for (const Call &c : calls) {
        called << c.procedure;
        QCOMPARE(c.year, printtest::kYear);
        QCOMPARE(c.month, printtest::kHoliday);
    }
    // The hub is still open afterwards, as one visit serves for many prints.
    QCOMPARE(called, expected);
    QVERIFY(w->isOpen());
    QCOMPARE(w->button(QStringLiteral("Izpis REK-1"))->toolTip(), QStringLiteral("Izpis REK "));
    removeFakes();
    delete w;
}

void HubTest::recapitulationBuiltOnceThenShownAsStored()
{
    TestCompany co;
    Context ctx(*co.store);
    registerFakes();
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    choose(*w, printtest::kMarch);
    const Where march = Where().eq("LETO", printtest::kYear).eq("MESEC", printtest::kMarch);
    // Nothing may be stored for March yet, or the lines counted after the click would not prove
    // that the button built them.
    QCOMPARE(co.store->count(PLACAREKAPITULACIJA::table(), march), 0);
    calls.clear();
    QTest::mouseClick(w->button(QStringLiteral("Rekapitulacija")), Qt::LeftButton);
    const qint64 lines = co.store->count(PLACAREKAPITULACIJA::table(), march);
    QVERIFY(lines > 0);
    QCOMPARE(calls.size(), 1);
    // The hub builds the lines and then calls the window that shows them. That window is a fake
    // here, so the lines cannot come from it.
    QCOMPARE(calls.first().procedure, QStringLiteral("T_Rekapitulacija_Vudar"));
    QCOMPARE(calls.first().month, printtest::kMarch);

    // The slips change, the stored recapitulation stays as it is.
    PLACAREKAPITULACIJA first;
    QVERIFY(co.store->fetchFirst(first, march));
    // A text that no calculation would produce. A rebuild from the slips would lose it.
    first.NAZIV = "ročno popravljeno";
    co.store->put(first);
    // One more March slip with an item of its own, so a rebuild would have something new to bring
    // in.
    LISTA more = printtest::slip(fixtures::kWorkerFlatRate, "Horvat Peter", printtest::kMarch);
    co.store->add(more);
    printtest::item(*co.store, more, "001", "10", "100.00", "0");
    choose(*w, printtest::kMarch);
    QTest::mouseClick(w->button(QStringLiteral("Rekapitulacija")), Qt::LeftButton);
    QCOMPARE(co.store->count(PLACAREKAPITULACIJA::table(), march), lines);
    // Read by its row number, so the check also fails if the line was deleted and written again as
    // another row.
    QVERIFY(co.store->fetchRow(first, first.rowId));
    QCOMPARE(QString(first.NAZIV), QStringLiteral("ročno popravljeno"));
    QCOMPARE(calls.size(), 2);
    removeFakes();
    delete w;
}

void HubTest::payslipListOpensToSelectOnTheChosenRun()
{
    TestCompany co;
    Context ctx(*co.store);
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    choose(*w, printtest::kMarch);
    using payslips::print::ui::T_PlacilneListe;
    // The first function presses the button and the second works in the window it opens, leaving
    // it with F10. Control then returns to the hub, which must still be open.
    fixtures::onWindow<T_PlacilneListe>(
        [&] { QTest::mouseClick(w->button(QStringLiteral("Plačilne liste")), Qt::LeftButton); },
        [](T_PlacilneListe &list) {
            // Shown because the list was opened to select from. The hub itself, opened by the
            // menu, hides the same button.
            QVERIFY(list.list()->requestButton(SelectRecord)->isVisible());
            QCOMPARE(fixtures::listColumn(list.list()->model(), 4), (QStringList{"Kovač Marija", "Krajnc Marko", "Novak Janez"}));
            QTest::keyClick(list.list()->view(), Qt::Key_F10);
        });
    QVERIFY(w->isOpen());
    delete w;
}

void HubTest::viewShowsTheRunsSlips()
{
    TestCompany co;
    Context ctx(*co.store);
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    w->list()->tabBar()->setCurrentIndex(1);
    // Month 13 has a slip for one worker only, while March has three, so the view's list tells
    // which run it was given.
    choose(*w, printtest::kHoliday);
    using payslips::print::ui::F_P021_Pregled;
    fixtures::onWindow<F_P021_Pregled>(
        [&] { QTest::mouseClick(w->list()->requestButton(ChangeRecord), Qt::LeftButton); },
        [](F_P021_Pregled &view) {
            QCOMPARE(view.windowTitle(), QStringLiteral("Vpogled celotnih podatkov plače"));
            QCOMPARE(fixtures::listColumn(view.slips()->model(), 1), QStringList{"Novak Janez"});
            view.complete();
        });
    delete w;
}

void HubTest::procedureNotBuiltYetGivesANoticeAndTheHubStays()
{
    TestCompany co;
    Context ctx(*co.store);
    // Leaves the button's procedure without an entry in the table, whatever ran before this test.
    removeFakes();
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    choose(*w, printtest::kMarch);
    // Takes in the notices so that the test can read them afterwards.
    MessageRecorder messages;
    QTest::mouseClick(w->button(QStringLiteral("Podpisni list")), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    // The notice names the procedure by the text of its button, which is what the user sees.
    QCOMPARE(messages.messages().first().text, QStringLiteral("»Podpisni list« še ni na voljo."));
    QVERIFY(w->isOpen());
    delete w;
}

void HubTest::signatureListOfTheChosenRunOffersItsSixDestinations()
{
    TestCompany co;
    Context ctx(*co.store);
    removeFakes();
    procedures::add(QStringLiteral("R_Podpisni_List"),
                    [](Context &c) { return new payslips::print::ui::R_Podpisni_List_Window(c); });
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    QVERIFY(w);
    choose(*w, printtest::kMarch);

    // The report the button starts is the highlighted run's.
    using payslips::print::R_Podpisni_List;
    using payslips::print::ui::R_Podpisni_List_Window;
    int year = 0, month = 0;
    // Reads the year and month from the finished report object, not from the buffer, so it covers
    // the whole way from the highlighted row to the report.
    R_Podpisni_List_Window::setRunner([&](R_Podpisni_List &r, QWidget *) {
        year = r.year();
        month = r.month();
    });
    QTest::mouseClick(w->button(QStringLiteral("Podpisni list")), Qt::LeftButton);
    QCOMPARE(year, printtest::kYear);
    QCOMPARE(month, printtest::kMarch);

    // Through the report chain: the destination question offers the list's own two
    // documents between the printer and the files; cancelling it ends the run quietly.
    R_Podpisni_List_Window::setRunner({});
    // An empty runner gives the report back to the real chain, which will ask for a destination.
    QStringList offered;
    // Has to be set before the click: the question holds up the click until it is answered, and
    // the timer fires while it is open.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<report::ui::DestinationDialog *>(top); d && d->isVisible()) {
                for (const report::DestinationOption &o : d->options())
                    offered << o.label;
                // Cancels the question. Without this the click below would never return.
                d->reject();
            }
    });
    MessageRecorder messages;
    QTest::mouseClick(w->button(QStringLiteral("Podpisni list")), Qt::LeftButton);
    // The order counts as well as the content, since it is the order in which the user sees the
    // choices.
    QCOMPARE(offered, (QStringList{"Predogled", "Tiskalnik", "Word dokument", "Excel delovni zvezek", "PDF", "HTML"}));
    QCOMPARE(messages.messages().size(), 0);
    QVERIFY(w->isOpen());
    procedures::remove(QStringLiteral("R_Podpisni_List"));
    delete w;
}

void HubTest::statisticalFormsPrintTheChosenRun()
{
    TestCompany co;
    for (auto [month, line] : {std::pair{printtest::kMarch, "1234.56"}, std::pair{printtest::kHoliday, "2345.67"}}) {
        PLACA run;
        // Year and month are the key, and the fetch fills in the rest, so that put() changes the
        // stored run and keeps its other fields.
        run.LETO = printtest::kYear;
        run.MESEC = quint8(month);
        QVERIFY(co.store->fetch(PLACA::KEY_LETOMESEC, run));
        run.OBR_PL1 = Decimal::parse(QString::fromLatin1(line));
        // The forms read different fields, so the same amount goes into each field needed here and
        // one value per run is enough to recognise it.
        run.AOP02 = run.AOP03 = run.AOP001 = run.OBR_PL1;
        co.store->put(run);
    }
    Context ctx(*co.store);
    removeFakes();
    reports::forms::ui::registerProcedures();
    struct Printed {
        QString name;
        QStringList texts;
    };
    QList<Printed> printed;
    // Lays the report out in memory, on the page size and margins it asks for, and keeps the texts
    // of the first page. A report without pages leaves an empty list, which then fails the search
    // for its value.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter writer(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(writer, control);
        const report::Document d = writer.finish();
        printed << Printed{job.info().name, d.empty() ? QStringList() : d.pages[0].texts()};
    });
    QPointer<T_Izpis_Placilnih_List> w = openHub(ctx);
    MessageRecorder messages;
    // Whole-unit forms show 1234.56 as 1.235 and the others keep the cents. Obrazec 3 is printed
    // from the holiday run, with an amount of its own, so a form that stayed on March would show.
    const struct {
        int tab, month;
        const char *button, *procedure, *value;
    } forms[] = {
        {0, printtest::kMarch, "Obrazec PL", "R_Obrazec_PL", "1.234,56"},
        {0, printtest::kMarch, "Obrazec 1", "R_Obrezec_1", "1.235"},
        {0, printtest::kMarch, "Obrazec 1 - Z", "R_Obrezec_1_Z", "1.235"},
        {0, printtest::kMarch, "Obrazec 1 - ZAP/M", "R_Obrezec_1_ZAP_M", "1.235"},
        {1, printtest::kHoliday, "Obrazec 3", "R_Obrezec_3", "2.345,67"},
    };
    for (const auto &f : forms) {
        w->list()->tabBar()->setCurrentIndex(f.tab);
        choose(*w, f.month);
        printed.clear();
        QTest::mouseClick(w->button(QString::fromUtf8(f.button)), Qt::LeftButton);
        QCOMPARE(printed.size(), 1);
        // The report carries the name of the procedure that the button calls, so this proves that
        // the right form was started.
        QCOMPARE(printed[0].name, QString::fromUtf8(f.procedure));
        QVERIFY2(printed[0].texts.contains(QString::fromUtf8(f.value)), f.button);
    }
    // The runner refers to `printed`, which ends with this function, so it must not stay set.
    taxreturns::ui::setReportRunner({});
    QCOMPARE(messages.messages().size(), 0);
    QVERIFY(w->isOpen());
    for (const auto &f : forms)
        procedures::remove(QString::fromUtf8(f.procedure));
    delete w;
}

void HubTest::registeredByName()
{
    registerProcedures();
    // The menu opens the hub through this name, so a changed name would leave it without its
    // window.
    QVERIFY(procedures::has(QStringLiteral("T_Izpis_Placilnih_List")));
}

QTEST_MAIN(HubTest)
#include "hub_test.moc"
