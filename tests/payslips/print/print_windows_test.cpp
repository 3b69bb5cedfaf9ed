// The pay-slip list with its marks and printing, and the read-only views of a slip and
// of a pay run, over the hand-made March slips (Kovač, Krajnc, Novak in name order).

#include "data/globals/glo.h"
#include "fixtures/company_folder.h"
#include "fixtures/windows.h"
#include "fixtures/xlsx.h"
#include "payslips/print/print_fixture.h"
#include "payslips/print/signaturelist.h"
#include "payslips/print/slipreport.h"
#include "payslips/print/ui/placilneliste.h"
#include "payslips/print/ui/podpisnilist.h"
#include "payslips/print/ui/procedures.h"
#include "payslips/print/ui/views.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/list/sheet.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace mz;
using namespace payslips::print;
using namespace payslips::print::ui;

namespace {

// Gives a test its own company folder and store, holding the hand-made slips and one run without
// slips. A test declares it before its Context, which works on the same store and so has to go
// first. The usual path is takeRun to put a run in the Context's buffer, then a window opened on
// that Context, then storedSlip to see what the store really holds. The report runners are static
// and not part of it, so a test that sets one takes it out again itself.
struct TestCompany : fixtures::CompanyFolder {
    TestCompany()
    {
        // The settings file sits in this company's own folder, so that what one test leaves in it
        // does not meet the next.
        setSettingsPath(path("Mezdovar.INI"));
        printtest::addSlips(*store);
        // April 2012, a run with no slips at all: runViewListsOnlyItsSlips needs it for the empty
        // list.
        PLACA empty;
        empty.LETO = printtest::kYear;
        empty.MESEC = 4;
        empty.TIP = 1;
        store->add(empty);
    }
    // The run into the Context's PLACA buffer, as the hub leaves it.
    void takeRun(Context &ctx, int month)
    {
        PLACA &p = ctx.buf<PLACA>();
        p.LETO = printtest::kYear;
        p.MESEC = quint8(month);
        // A failed check here ends only this helper: the test is marked failed but runs on with
        // the buffer as it is.
        QVERIFY(store->fetch(PLACA::KEY_LETOMESEC, p));
    }
    // Reads the slip afresh from the store, past any window's or Context's copy. The fetch is not
    // checked, so the worker must have a slip in that month.
    LISTA storedSlip(qint32 worker, int month = printtest::kMarch)
    {
        LISTA l;
        l.ID = worker;
        l.LETO = printtest::kYear;
        l.MESEC = quint8(month);
        store->fetch(LISTA::KEY_DELAVECLETOMESEC, l);
        return l;
    }
};

// The names of the slips the report printed, page by page.
struct Printed {
    QStringList names;
    int runs = 0;
};

// Puts a runner in place of real printing: it lays the report out into pages in memory and notes
// whose names stand on them. The record is static, so the pointer handed out outlives the call; a
// new call empties it. Between calls names and runs add up over the printings, and a test that
// wants only the latest names clears them itself.
Printed *capture()
{
    static Printed printed;
    printed = {};
    T_PlacilneListe::setReportRunner([](R_PlacilneListe &report, QWidget *) {
        mz::report::BandWriter writer(report.info().page, report.info().margins);
        mz::report::RunControl control;
        report.layout(writer, control);
        ++printed.runs;
        // Names follow the order of the pages, but within one page the order of this list. A slip
        // running over two pages with its name on both would be noted twice.
        for (const auto &page : writer.finish().pages)
            for (const char *name : {"Kovač Marija", "Krajnc Marko", "Novak Janez"})
                if (!page.find(QString::fromUtf8(name)).empty())
                    printed.names << QString::fromUtf8(name);
    });
    return &printed;
}

// The marks as numbers, 1 marked and 0 not, top row first. They are in column 0 and are read as
// values, not as the text shown.
QList<int> markColumn(list::ListModel &m)
{
    m.fetchAll();
    QList<int> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0), list::ListModel::ValueRole).toInt();
    return out;
}

// The shown texts of column c, one for each row, so that an index in the result is also the row
// number in the list.
QStringList column(list::ListModel &m, int c)
{
    m.fetchAll();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString().trimmed();
    return out;
}

// Opens the list on the March run. The run and the request have to be in the Context before the
// window is made. Gives nullptr when the window refuses to open; otherwise the caller deletes it.
// SelectRecord brings the select button, 0 leaves it hidden.
T_PlacilneListe *openList(TestCompany &co, Context &ctx, int request = SelectRecord)
{
    co.takeRun(ctx, printtest::kMarch);
    ctx.GlobalRequest = request;
    auto *w = new T_PlacilneListe(ctx);
    if (!w->open()) {
        delete w;
        return nullptr;
    }
    w->show();
    return w;
}

// Walks the whole LISTA table, not one run: three March slips and the holiday one make four
// values.
QStringList storedStatus(TestCompany &co)
{
    QStringList out;
    LISTA l;
    for (Cursor c = co.store->read(LISTA::KEY_LETOMESEC); c.next(l);)
        out << QString::number(l.STATUS);
    return out;
}

} // namespace

// Qt calls the slots in the order declared here. The one ending in _data is no test of its own: it
// supplies the rows for the slot of the same name.
class PrintWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void markTwoAndPrintThoseTwoInNameOrder();
    void theSlipListsWorkbookHasNoMarkColumnAndHeadsTheCode();
    void marksBelongToTheirWindow();
    void viewOfASlipFromTheList();
    void viewsRefuseInsertAndDelete_data();
    void viewsRefuseInsertAndDelete();
    void viewsWriteNothingBack();
    void runViewListsOnlyItsSlips();
    void printsWithTheSettingsAsTheyStandWhenPrinting();
    void registeredByName();
};

void PrintWindowsTest::markTwoAndPrintThoseTwoInNameOrder()
{
    TestCompany co;
    Context ctx(*co.store);
    Printed *printed = capture();
    // A QPointer turns null if the window is destroyed elsewhere, so the delete at the end cannot
    // hit it twice.
    QPointer<T_PlacilneListe> w = openList(co, ctx);
    QVERIFY(w);
    list::ListModel &m = w->list()->model();
    // By name the worker codes run 2, 5, 1, so this order cannot come from the codes. The name is
    // in column 4 here, the mark being column 0.
    QCOMPARE(column(m, 4), (QStringList{"Kovač Marija", "Krajnc Marko", "Novak Janez"}));
    QCOMPARE(markColumn(m), (QList<int>{0, 0, 0}));
    QVERIFY(w->list()->requestButton(SelectRecord)->isVisible());
    QCOMPARE(fixtures::buttonRow(w->list()), QStringList({"&Vpogled", "&Izberi", "F9 Izpi&ši Liste", "&Označi Počisti",
                                                          "Označi v&se", "Počis&ti vse", "&Pošlji ...", "F10 I&zhod"}));

    // Two presses on the first row mark it and the next: the highlight moves down.
    QPushButton *toggle = w->button(QStringLiteral("Označi Počisti"));
    QVERIFY(toggle);
    w->list()->setCurrentRow(0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->list()->currentRow(), 1);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->list()->currentRow(), 2);
    QCOMPARE(markColumn(m), (QList<int>{1, 1, 0}));

    // The highlight now stands on Novak, who is not marked: that he is missing below shows that
    // printing goes by the marks and not by the current row.
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(printed->names, (QStringList{"Kovač Marija", "Krajnc Marko"}));
    QCOMPARE(markColumn(m), (QList<int>{1, 1, 0}));                // the marks stay after printing
    // Four zeros for three listed slips, as the holiday slip is read too.
    QCOMPARE(storedStatus(co), (QStringList{"0", "0", "0", "0"})); // and are not stored

    // Mark all, clear the first: all but that one.
    QTest::mouseClick(w->button(QStringLiteral("Označi vse")), Qt::LeftButton);
    // From 1, 1, 0 to all ones: marking all sets the marks, it does not turn them over.
    QCOMPARE(markColumn(m), (QList<int>{1, 1, 1}));
    w->list()->setCurrentRow(0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(w->button(QStringLiteral("F9 Izpiši Liste")), Qt::LeftButton);
    // The first two names are still those of the F9 printing; only the last two come from this
    // one.
    QCOMPARE(printed->names, (QStringList{"Kovač Marija", "Krajnc Marko", "Krajnc Marko", "Novak Janez"}));

    // Clear all: nothing prints, and the clerk is told how to mark the slips.
    QTest::mouseClick(w->button(QStringLiteral("Počisti vse")), Qt::LeftButton);
    QCOMPARE(markColumn(m), (QList<int>{0, 0, 0}));
    // Only the names are emptied. The run count stays at 2, so that the check below can tell a
    // report not started from one that printed nothing.
    printed->names.clear();
    {
        // Lives for this one press, so the single message counted is the one the press gave.
        MessageRecorder told;
        QTest::mouseClick(w->button(QStringLiteral("F9 Izpiši Liste")), Qt::LeftButton);
        QCOMPARE(told.messages().size(), 1);
        QVERIFY2(told.messages()[0].text.contains(QStringLiteral("preslednico")), qPrintable(told.messages()[0].text));
    }
    QCOMPARE(printed->runs, 2);
    QVERIFY(printed->names.isEmpty());

    // Opened to select, F10 answers cancelled.
    QSignalSpy finished(w.data(), &Window::finished);
    QTest::keyClick(w->list()->view(), Qt::Key_F10);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(RequestCancelled));
    delete w;
    // The runner is static and would otherwise stay in force for the tests that follow.
    T_PlacilneListe::setReportRunner({});
}

// The slips sent to a spreadsheet: the list's marks stay behind (no empty first column),
// the worker's code, shown unheaded, goes out headed, every column is set to a width.
void PrintWindowsTest::theSlipListsWorkbookHasNoMarkColumnAndHeadsTheCode()
{
    // An xlsx file is a zip archive; without the tool to unpack it the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    TestCompany co;
    Context ctx(*co.store);
    QPointer<T_PlacilneListe> w = openList(co, ctx);
    QVERIFY(w);
    // With all marks set, a mark column that slipped into the sheet would have something to show.
    QTest::mouseClick(w->button(QStringLiteral("Označi vse")), Qt::LeftButton);
    const list::Sheet sheet = w->list()->sheet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
    QString error;
    QVERIFY2(list::writeXlsx(sheet, path, &error), qPrintable(error));
    const fixtures::Xlsx x = fixtures::readXlsx(path);
    QCOMPARE(x.row(0), (QStringList{"Leto", "Mesec", "Šifra", "Priimek in ime", "Bruto plača", "Neto plača", "Nakazilo",
                                    "Pris. na plačo", "Pris. iz plače"}));
    // The heading row and three slips. The name, column 4 in the list, is column 3 in the sheet
    // because the mark column is gone.
    QCOMPARE(x.rows, 4);
    QCOMPARE(x.cell(1, 3).value, QStringLiteral("Kovač Marija"));
    QCOMPARE(x.widths.size(), 9);
    // A width counts characters, so a heading fits when its column is at least as wide as the
    // heading is long.
    for (int c = 0; c < 9; ++c)
        QVERIFY2(x.widths.value(c) >= x.cell(0, c).value.size(), qPrintable(x.cell(0, c).value));
    // printed one page wide with the headings on every page: the contributions' columns
    // never on sheets of their own without a heading
    QVERIFY(x.page.fitToPage);
    // One page across and, with 0 for the height, as many pages down as the rows need. The print
    // titles checked next repeat row 1 on each page.
    QCOMPARE(x.page.fitToWidth, 1);
    QCOMPARE(x.page.fitToHeight, 0);
    QVERIFY2(x.page.printTitles.endsWith(QStringLiteral("!$1:$1")), qPrintable(x.page.printTitles));
    delete w;
}

void PrintWindowsTest::marksBelongToTheirWindow()
{
    TestCompany co;
    // Two Contexts on one store, as with two windows open at once: marks kept in anything shared
    // would show up in the other list.
    Context hub1(*co.store), hub2(*co.store);
    Printed *printed = capture();
    QPointer<T_PlacilneListe> first = openList(co, hub1);
    QPointer<T_PlacilneListe> second = openList(co, hub2, 0);
    QVERIFY(first && second);
    QVERIFY(!second->list()->requestButton(SelectRecord)->isVisible());

    first->list()->setCurrentRow(0);
    // toggleMark works on the current row, hence the row is set first.
    first->toggleMark(); // Kovač in the first window
    second->list()->setCurrentRow(2);
    second->toggleMark(); // Novak in the second
    QCOMPARE(markColumn(first->list()->model()), (QList<int>{1, 0, 0}));
    QCOMPARE(markColumn(second->list()->model()), (QList<int>{0, 0, 1}));

    // Clearing and closing the second window comes before the first one prints, to show that
    // neither touches Kovač's mark.
    second->clearAll();
    second->close();
    delete second;
    first->printMarked();
    QCOMPARE(printed->names, QStringList{"Kovač Marija"});

    // Closing keeps nothing: the list opens again without marks.
    first->close();
    delete first;
    // The same Context as the first window, so marks left behind in it would be seen here.
    QPointer<T_PlacilneListe> again = openList(co, hub1);
    QCOMPARE(markColumn(again->list()->model()), (QList<int>{0, 0, 0}));
    delete again;
    T_PlacilneListe::setReportRunner({});
}

void PrintWindowsTest::viewOfASlipFromTheList()
{
    TestCompany co;
    Context ctx(*co.store);
    QPointer<T_PlacilneListe> w = openList(co, ctx, 0);
    QVERIFY(w);

    w->list()->setCurrentRow(2);
    // onWindow makes the first call and hands the window it opens to the second function, which
    // has to end that window itself, by F10 or complete(). The number returned is the answer of
    // the request.
    const int viewed = fixtures::onWindow<F_P022_Delavec>(
        [&] { return w->list()->runRequest(ChangeRecord); },
        [](F_P022_Delavec &slip) {
            QCOMPARE(slip.windowTitle(), QStringLiteral("Vpogled podatkov plačilne liste"));
            QCOMPARE(slip.field("ID").nameLabel()->text(), QStringLiteral("Novak Janez"));
            // All of Novak's entries as stored, with both loans, the tax items 195 and 196 and the
            // contribution whose amount is zero.
            QCOMPARE(slip.items()->model().rowCount(), 11);
            QCOMPARE(slip.contributions()->model().rowCount(), 4);
            QVERIFY(!slip.field("NETO").editor()->isEnabled() ||
                    qobject_cast<QLineEdit *>(slip.field("NETO").editor())->isReadOnly());

            // The loan's item shows its creditor.
            const QStringList codes = column(slip.items()->model(), 1);
            // Codes are shown in brackets. Two rows read 199, and indexOf takes the first.
            slip.items()->setCurrentRow(int(codes.indexOf("(199)")));
            const int item =
                fixtures::onWindow<F_P020>([&] { return slip.items()->runRequest(ChangeRecord); },
                                           [](F_P020 &f) {
                                               QCOMPARE(f.windowTitle(), QStringLiteral("Vpogled postavke"));
                                               QVERIFY(!f.field("IDKREDITORJA").nameLabel()->text().isEmpty());
                                               QCOMPARE(f.field("KODA").nameLabel()->text(), QStringLiteral("Krediti"));
                                               // Ends the item view only; the slip view beneath
                                               // stays open and gets its own F10 below.
                                               QTest::keyClick(f.field("KOLICINA").editor(), Qt::Key_F10);
                                           });
            QCOMPARE(item, int(RequestCancelled));
            QTest::keyClick(slip.field("NETO").editor(), Qt::Key_F10);
        });
    QCOMPARE(viewed, int(RequestCancelled));

    // A slip without contribution lines: an empty list.
    w->list()->setCurrentRow(0);
    const int empty = fixtures::onWindow<F_P022_Delavec>([&] { return w->list()->runRequest(ChangeRecord); },
                                                         [](F_P022_Delavec &slip) {
                                                             QCOMPARE(slip.field("ID").nameLabel()->text(),
                                                                      QStringLiteral("Kovač Marija"));
                                                             QCOMPARE(slip.contributions()->model().rowCount(), 0);
                                                             // Ends the view as OK does, so the answer is
                                                             // completed where F10 above gave cancelled.
                                                             slip.complete();
                                                         });
    QCOMPARE(empty, int(RequestCompleted));
    delete w;
}

void PrintWindowsTest::viewsRefuseInsertAndDelete_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<int>("request");
    // Four views by two requests make eight rows, each named after its view and request.
    for (const char *p : {"F_P022_Delavec", "F_P020", "F_P023", "F_P021_Pregled"}) {
        QTest::newRow(QByteArray(p) + " insert") << QString::fromLatin1(p) << int(InsertRecord);
        QTest::newRow(QByteArray(p) + " delete") << QString::fromLatin1(p) << int(DeleteRecord);
    }
}

void PrintWindowsTest::viewsRefuseInsertAndDelete()
{
    QFETCH(QString, procedure);
    QFETCH(int, request);
    // create() finds windows by name, so the names have to be registered first.
    registerProcedures();
    TestCompany co;
    Context ctx(*co.store);
    co.takeRun(ctx, printtest::kMarch);
    ctx.buf<LISTA>() = co.storedSlip(fixtures::kWorkerMonthly);
    // Counted before the window opens, to compare with the store after the refusal.
    const int slips = int(co.store->count(LISTA::table()));
    const int runs = int(co.store->count(PLACA::table()));
    MessageRecorder messages;
    ctx.GlobalRequest = request;
    QPointer<Window> w = procedures::create(procedure, ctx);
    QVERIFY(w);
    // The refusal comes already on opening, with one message and a cancelled answer; no window is
    // left to close.
    QVERIFY(!w->open());
    QCOMPARE(w->response(), int(RequestCancelled));
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(int(co.store->count(LISTA::table())), slips);
    QCOMPARE(int(co.store->count(PLACA::table())), runs);
    delete w;
}

void PrintWindowsTest::viewsWriteNothingBack()
{
    TestCompany co;
    Context ctx(*co.store);
    co.takeRun(ctx, printtest::kMarch);

    // The slip view completes its change request without storing its older copy.
    ctx.buf<LISTA>() = co.storedSlip(fixtures::kWorkerMonthly);
    ctx.GlobalRequest = ChangeRecord;
    QPointer<F_P022_Delavec> slip = new F_P022_Delavec(ctx);
    QVERIFY(slip->open());
    LISTA other = co.storedSlip(fixtures::kWorkerMonthly);
    other.NETO = printtest::dec("999.99"); // another clerk changes the slip meanwhile
    co.store->put(other);
    QTest::mouseClick(slip->okButton(), Qt::LeftButton);
    QCOMPARE(slip->response(), int(RequestCompleted));
    QCOMPARE(co.storedSlip(fixtures::kWorkerMonthly).NETO.toString(2), QStringLiteral("999.99"));
    delete slip;

    // The run view likewise for its PLACA row; F2 is OK.
    ctx.GlobalRequest = ChangeRecord;
    QPointer<F_P021_Pregled> run = new F_P021_Pregled(ctx);
    QVERIFY(run->open());
    QCOMPARE(run->windowTitle(), QStringLiteral("Vpogled celotnih podatkov plače"));
    // A copy of the buffer: the run view keeps the old period text while the store gets the new
    // one.
    PLACA changed = ctx.buf<PLACA>();
    changed.REK1_3 = "marec 2012 - popravljeno";
    co.store->put(changed);
    QTest::keyClick(run->slips()->view(), Qt::Key_F2);
    QCOMPARE(run->response(), int(RequestCompleted));
    // Read into a fresh record, since the Context's buffer may still hold the older text.
    PLACA stored;
    stored.LETO = printtest::kYear;
    stored.MESEC = printtest::kMarch;
    QVERIFY(co.store->fetch(PLACA::KEY_LETOMESEC, stored));
    QCOMPARE(QString(stored.REK1_3), QStringLiteral("marec 2012 - popravljeno"));
    delete run;

    // Opened to view only, the slip view opens no item view and OK answers cancelled.
    ctx.buf<LISTA>() = co.storedSlip(fixtures::kWorkerMonthly);
    ctx.GlobalRequest = ViewRecord;
    QPointer<F_P022_Delavec> view = new F_P022_Delavec(ctx);
    QVERIFY(view->open());
    QCOMPARE(view->windowTitle(), QStringLiteral("Pregled zapisa"));
    // The item list has rows and one is current, so the cancelled answer below comes from the
    // view-only request and not from an empty list.
    view->items()->setCurrentRow(0);
    QCOMPARE(view->items()->runRequest(ChangeRecord), int(RequestCancelled));
    QVERIFY(!fixtures::findOpenWindow<F_P020>());
    // The same button answered completed above, under ChangeRecord.
    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    QCOMPARE(view->response(), int(RequestCancelled));
    delete view;
}

void PrintWindowsTest::runViewListsOnlyItsSlips()
{
    TestCompany co;
    Context ctx(*co.store);
    // Novak has a slip in March and in month 13, so each list shows whether the month is
    // respected. March runs by codes 1, 2, 5, unlike the name order of the slip list.
    const struct {
        int month;
        QStringList names;
    } runs[] = {
        {printtest::kMarch, {"Novak Janez", "Kovač Marija", "Krajnc Marko"}}, // worker code order
        {printtest::kHoliday, {"Novak Janez"}},
        {4, {}},
    };
    for (const auto &r : runs) {
        co.takeRun(ctx, r.month);
        ctx.GlobalRequest = ChangeRecord;
        QPointer<F_P021_Pregled> w = new F_P021_Pregled(ctx);
        QVERIFY(w->open());
        QCOMPARE(column(w->slips()->model(), 1), r.names);
        // With no slips, as in April, there is nothing to send and the button is off.
        QCOMPARE(w->slips()->sendButton()->isEnabled(), !r.names.isEmpty());
        QTest::keyClick(w->slips()->view(), Qt::Key_F10);
        QCOMPARE(w->response(), int(RequestCancelled));
        delete w;
    }
}

// The reports lay their pages out on another thread and read no settings there: the
// windows hand over the company and the average-pay setting as they stand at F9.
void PrintWindowsTest::printsWithTheSettingsAsTheyStandWhenPrinting()
{
    TestCompany co;
    Context ctx(*co.store);
    // Empty until the runner has been called, so the check after printing also proves that a
    // report was handed over.
    std::optional<SlipSettings> handed;
    T_PlacilneListe::setReportRunner([&](R_PlacilneListe &report, QWidget *) { handed = report.settings(); });
    QPointer<T_PlacilneListe> w = openList(co, ctx);
    QVERIFY(w);
    // Without a mark the report would not be run at all.
    w->markAll();
    for (const bool hide : {false, true}) {
        // Changed while the window is already open: a value read once on opening would fail in the
        // second pass.
        GLO::NEIZPISIBOD = quint8(hide ? 1 : 0);
        w->printMarked();
        QVERIFY(handed);
        QCOMPARE(handed->company, fixtures::kCompany);
        QCOMPARE(handed->hideAverage, hide);
    }
    delete w;
    // This runner refers to a local of the test and must not outlive it.
    T_PlacilneListe::setReportRunner({});

    GLO::SIFRAPODJETJE = qint16(7);
    co.takeRun(ctx, printtest::kMarch);
    // Starts at 0, so the 7 can only have come through the runner.
    qint16 company = 0;
    R_Podpisni_List_Window::setRunner([&](R_Podpisni_List &r, QWidget *) { company = r.companyCode(); });
    QPointer<R_Podpisni_List_Window> list = new R_Podpisni_List_Window(ctx);
    // Opening this window runs the report by itself; no key or button is needed before the check.
    list->open();
    QCOMPARE(company, qint16(7));
    delete list;
    R_Podpisni_List_Window::setRunner({});
}

// The names are plain strings, which the compiler cannot check against the classes. On failure the
// missing name is the message.
void PrintWindowsTest::registeredByName()
{
    registerProcedures();
    for (const char *name : {"T_PlacilneListe", "F_P022_Delavec", "F_P020", "F_P023", "F_P021_Pregled"})
        QVERIFY2(procedures::has(QString::fromLatin1(name)), name);
}

QTEST_MAIN(PrintWindowsTest)
#include "print_windows_test.moc"
