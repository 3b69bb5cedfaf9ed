// The recapitulation list and the two monthly reports from the print hub, over the fixture
// month with its pay slips: the list's lines in print order coloured by kind (selected and
// not), "F9 &Tiskaj" printing the highlighted line's run, the hub's "Rekapitulacija" and
// "Obračun kvote za invalide" on the chosen run, and the report texts reaching the chain.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "platform/report/bandwriter.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "reports/hub/ui/izpisplacilnihlist.h"
#include "reports/runprints/ui/procedures.h"
#include "reports/runprints/ui/rekapitulacija.h"
#include "taxreturns/ui/printprocedures.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace mz;
using reports::runprints::ui::T_Rekapitulacija_Vudar;

namespace {

// Opens the recapitulation list and the print hub on a month of pay slips and checks what they
// show, store and print. A test takes its database from monthWithSlips, wraps its store in a
// Context and opens a window on that; openList passes the run through the context's PLACA buffer.
// The printing tests first set up a PrintedReports, so a keypress or click ends in a layout in
// memory whose texts can be compared. The last test needs neither database nor window and checks
// the report texts alone.
constexpr int kYear = 2012, kMonth = 6;

// What a report run handed to the chain: its texts and its first page.
struct Printed {
    report::ReportInfo info;
    // Empty when the layout made no page. Later pages are not kept, so a check can look only for
    // text of the first one.
    QStringList texts;
};

// Replaces the report chain while alive; every report run is kept.
struct PrintedReports {
    // One entry for each run in the order printed, so the size also shows that a key or click
    // printed exactly once.
    QList<Printed> printed;
    PrintedReports()
    {
        // The runner keeps a pointer to this object, so the object must stay where it was built
        // until its destructor has taken the runner out.
        taxreturns::ui::setReportRunner([this](report::ReportJob &job, QWidget *) {
            // The writer takes page and margins from the job, but the finished document goes to no
            // printer or file, so no destination is asked for.
            report::BandWriter w(job.info().page, job.info().margins);
            report::RunControl control;
            job.layout(w, control);
            const report::Document d = w.finish();
            printed << Printed{job.info(), d.empty() ? QStringList() : d.pages[0].texts()};
        });
    }
    // The runner set before is not remembered. Two of these must not be alive at once, as the
    // first to end would also take out the other's runner.
    ~PrintedReports() { taxreturns::ui::setReportRunner({}); }
};

fixtures::CompanyDatabase &monthWithSlips()
{
    auto &db = fixtures::CompanyDatabase::freshMonthWithSlips(kYear, kMonth);
    reports::runprints::ui::registerProcedures();
    return db;
}

T_Rekapitulacija_Vudar *openList(Context &ctx)
{
    // A reference into the context's own buffer. It has to be filled before the window is built,
    // because the window gets no other word of which run to show.
    PLACA &run = ctx.buf<PLACA>();
    run.LETO = kYear;
    run.MESEC = kMonth;
    return fixtures::openShown(new T_Rekapitulacija_Vudar(ctx));
}

// The row of the list showing `code`.
int rowOf(list::ListModel &m, const QString &code) { return int(fixtures::listColumn(m, 0).indexOf(code)); }

} // namespace

class RekapitulacijaTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheRunsLinesInPrintOrder();
    void coloursFollowTheKindOfLineSelectedAndNot();
    void f9PrintsTheHighlightedLinesRun();
    void hubOpensTheRecapitulationOfTheChosenRun();
    void hubPrintsTheQuotaStatementOfTheChosenRun();
    void destinationChoiceTakesTheReportsCaption();
};

void RekapitulacijaTest::listsTheRunsLinesInPrintOrder()
{
    auto &db = monthWithSlips();
    Context ctx(db.store());
    QPointer<T_Rekapitulacija_Vudar> w = openList(ctx);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Rekapitulacija plače"));
    QCOMPARE(w->yearField()->text(), QStringLiteral("2012"));
    QCOMPARE(w->monthField()->text(), QStringLiteral("06"));
    QVERIFY(w->yearField()->isReadOnly());
    list::ListModel &m = w->list()->model();
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Koda", "Naziv", "Količina", "Stopnja", "Znesek Podjetje", "Znesek Zaposleni"}));
    QStringList stored;
    PLACAREKAPITULACIJA r;
    // Read through the LETOMESECSORT key, so the expected codes come in that key's order and the
    // comparison below tests the order as well as the content.
    for (Cursor c = db.store().read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT,
                                    Where().eq("LETO", kYear).eq("MESEC", kMonth));
         c.next(r);)
        stored << r.KODA.trimmed();
    // Two empty lists would also be equal, so the month must first be shown to have lines.
    QVERIFY(stored.size() > 10);
    QCOMPARE(fixtures::listColumn(m, 0), stored);
    // numbers blank when zero, rates with "%"
    const int gross = rowOf(m, QStringLiteral("110"));
    // rowOf gives -1 for a code the list does not show, which must not go on to be used as a row.
    QVERIFY(gross >= 0);
    // The decimal comma tells a printed amount from the blank that stands for zero.
    QVERIFY(m.data(m.index(gross, 5)).toString().contains(u','));
    for (int row = 0; row < m.rowCount(); ++row) {
        const QString rate = m.data(m.index(row, 3)).toString();
        QVERIFY2(rate.isEmpty() || rate.endsWith(u'%'), qPrintable(rate));
        QVERIFY(m.data(m.index(row, 2)).toString() != QStringLiteral("0,00"));
    }
    QVERIFY(w->list()->sendButton()->isEnabled());
    QVERIFY(w->list()->button(QStringLiteral("F9 &Tiskaj")));
    QVERIFY(w->grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/T_Rekapitulacija_Vudar.png")));
    delete w;
}

void RekapitulacijaTest::coloursFollowTheKindOfLineSelectedAndNot()
{
    auto &db = monthWithSlips();
    Context ctx(db.store());
    QPointer<T_Rekapitulacija_Vudar> w = openList(ctx);
    list::ListModel &m = w->list()->model();
    // The loops below run to rowCount, so all rows are loaded first; otherwise a kind that occurs
    // only far down could be missed.
    m.fetchAll();
    const QColor red(255, 0, 0), green(0, 255, 0), black(Qt::black);
    // Kinds 1 and 3 swap their two colours when selected: kind 1 is black on red, then red on
    // black. An empty entry is an invalid QColor, which is also what value gives for a role
    // without data, so it means that no colour is set.
    const struct {
        int kind;
        QColor text, background, selectedText, selectedBackground;
    } cases[] = {
        {0, {}, {}, {}, {}}, {1, black, red, red, black}, {2, {}, {}, {}, {}}, {3, black, green, green, black},
    };
    auto colour = [&](int row, int column, int role) { return m.data(m.index(row, column), role).value<QColor>(); };
    for (const auto &c : cases) {
        int checked = 0;
        for (int row = 0; row < m.rowCount(); ++row) {
            PLACAREKAPITULACIJA line;
            // The kind is not among the columns shown, so the stored record is fetched by the
            // row's id.
            QVERIFY(db.store().fetchRow(line, m.rowId(row)));
            if (line.SESTEVEK != c.kind)
                continue;
            ++checked;
            for (int column = 1; column < m.columnCount(); ++column) {
                QCOMPARE(colour(row, column, Qt::ForegroundRole), c.text);
                QCOMPARE(colour(row, column, Qt::BackgroundRole), c.background);
                QCOMPARE(colour(row, column, list::ListModel::SelectedForegroundRole), c.selectedText);
                QCOMPARE(colour(row, column, list::ListModel::SelectedBackgroundRole), c.selectedBackground);
            }
            // the code keeps the list's colours
            QVERIFY(!m.data(m.index(row, 0), Qt::BackgroundRole).isValid());
        }
        // Without this count a kind that no line has would pass, since the loop would have
        // compared nothing.
        QVERIFY2(checked > 0, qPrintable(QStringLiteral("no line of kind %1 in the month").arg(c.kind)));
    }
    // A highlighted subtotal is painted red on black.
    const int subtotal = rowOf(m, QStringLiteral("110"));
    w->list()->setCurrentRow(subtotal);
    QApplication::processEvents();
    const QImage shot = w->list()->view()->viewport()->grab().toImage();
    const QRect cell = w->list()->view()->visualRect(m.index(subtotal, 1));
    // Taken two pixels from the right edge at half height, where a name that does not fill its
    // column leaves only background. The cell's rectangle matches the picture's pixels at a device
    // pixel ratio of 1.
    QCOMPARE(QColor(shot.pixel(cell.right() - 2, cell.center().y())), black);
    w->grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/T_Rekapitulacija_Vudar_izbrana.png"));
    delete w;
}

void RekapitulacijaTest::f9PrintsTheHighlightedLinesRun()
{
    auto &db = monthWithSlips();
    Context ctx(db.store());
    PrintedReports reports;
    QPointer<T_Rekapitulacija_Vudar> w = openList(ctx);
    // Not the first row, so that the check after printing can tell a kept highlight from one that
    // went back to the top.
    w->list()->setCurrentRow(3);
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(reports.printed.size(), 1);
    const Printed &p = reports.printed[0];
    QCOMPARE(p.info.name, QStringLiteral("R_Rekapitulacija_Vudar"));
    QCOMPARE(p.info.title, QStringLiteral("Rekapitulacija plače"));
    QCOMPARE(p.info.progressText, QStringLiteral("Rekapitulacija plače"));
    QVERIFY(p.texts.contains(QStringLiteral("REKAPITULACIJA PLAČE")));
    QVERIFY(p.texts.contains(QStringLiteral("2012/ 6")));
    QCOMPARE(w->list()->currentRow(), 3);
    // A window that is not active cannot have the keyboard focus, as can happen on a desktop that
    // does not activate it, so focus is required only of an active one.
    QVERIFY(w->list()->view()->hasFocus() || !w->isActiveWindow());
    delete w;
}

void RekapitulacijaTest::hubOpensTheRecapitulationOfTheChosenRun()
{
    auto &db = monthWithSlips();
    // A run whose lines were deleted gets them built once, then shows them.
    db.store().removeWhere(PLACAREKAPITULACIJA::table(), Where().eq("LETO", kYear).eq("MESEC", kMonth));
    Context ctx(db.store());
    QPointer<reports::hub::T_Izpis_Placilnih_List> hub = fixtures::openShown(new reports::hub::T_Izpis_Placilnih_List(ctx));
    const QStringList months = fixtures::listColumn(hub->list()->model(), 1);
    // The hub shows the month without a leading zero, so June is looked up as "6", while the
    // recapitulation's own field shows "06".
    hub->list()->setCurrentRow(int(months.indexOf(QString::number(kMonth))));
    QStringList shown;
    fixtures::onWindow<T_Rekapitulacija_Vudar>(
        [&] { QTest::mouseClick(hub->button(QStringLiteral("Rekapitulacija")), Qt::LeftButton); },
        [&](T_Rekapitulacija_Vudar &w) {
            // Values are only collected here and compared after the click. A failed QCOMPARE
            // returns from the function it stands in, which would be this lambda, and the window
            // would then not be closed.
            shown << w.yearField()->text() << w.monthField()->text()
                  << QString::number(w.list()->model().rowCount());
            w.close();
        });
    QCOMPARE(shown.mid(0, 2), (QStringList{"2012", "06"}));
    // If the window never appeared, value(2) is an empty string and toInt gives 0, so the test
    // fails here rather than reading past the end of the list.
    QVERIFY(shown.value(2).toInt() > 10);
    // Counted in the store too, so the lines were really saved and not just shown.
    QVERIFY(db.store().count(PLACAREKAPITULACIJA::table(), Where().eq("LETO", kYear).eq("MESEC", kMonth)) > 10);
    delete hub;
}

void RekapitulacijaTest::hubPrintsTheQuotaStatementOfTheChosenRun()
{
    auto &db = monthWithSlips();
    Context ctx(db.store());
    PrintedReports reports;
    QPointer<reports::hub::T_Izpis_Placilnih_List> hub = fixtures::openShown(new reports::hub::T_Izpis_Placilnih_List(ctx));
    const QStringList months = fixtures::listColumn(hub->list()->model(), 1);
    hub->list()->setCurrentRow(int(months.indexOf(QString::number(kMonth))));
    QTest::mouseClick(hub->button(QStringLiteral("Obračun kvote za invalide")), Qt::LeftButton);
    QCOMPARE(reports.printed.size(), 1);
    const Printed &p = reports.printed[0];
    QCOMPARE(p.info.name, QStringLiteral("R_Kvote_Placa"));
    QCOMPARE(p.info.progressTitle, QStringLiteral("Napredovanje..."));
    QCOMPARE(p.info.progressText, QStringLiteral("Kvota"));
    QCOMPARE(p.info.cancelText, QStringLiteral("Prekliči"));
    QCOMPARE(p.info.title, QStringLiteral("Kvota"));
    // No queue name was set for this report, so the job takes the report's name.
    QCOMPARE(report::printJobName(p.info), QStringLiteral("R_Kvote_Placa"));
    QCOMPARE(p.info.dialogTitle, QStringLiteral("Izberi Tiskalnik"));
    QVERIFY(p.texts.contains(QStringLiteral("OBRAČUN KVOTE ZA INVALIDE")));
    PLACA run;
    run.LETO = kYear;
    run.MESEC = kMonth;
    // Only the two key fields are set before the fetch, which fills in the rest of the record,
    // including the text expected on the page.
    QVERIFY(db.store().fetch(PLACA::KEY_LETOMESEC, run));
    QVERIFY(p.texts.contains(run.REK1_3.trimmed()));
    QVERIFY(hub->isVisible());
    delete hub;
}

void RekapitulacijaTest::destinationChoiceTakesTheReportsCaption()
{
    // The report's own texts reach the chain: the destination choice's caption, and the
    // printer queue's name falls back on the report's name.
    report::ReportInfo info(QStringLiteral("R_SpPrispevkiRek"), QStringLiteral("Rekapitulacija prispevkov za s.p."),
                            QStringLiteral("Rekapitulacija prispevkov"));
    // The two captions differ only in the case of one letter, so the exact comparison shows
    // whether the default or the report's own text was used.
    QCOMPARE(report::ui::DestinationDialog(info).windowTitle(), QStringLiteral("Izberi Tiskalnik"));
    QCOMPARE(report::printJobName(info), QStringLiteral("R_SpPrispevkiRek"));
    info.dialogTitle = QStringLiteral("Izberi tiskalnik");
    info.printJobName = QStringLiteral("Rekapitulacija prispevkov");
    QCOMPARE(report::ui::DestinationDialog(info).windowTitle(), QStringLiteral("Izberi tiskalnik"));
    QCOMPARE(report::printJobName(info), QStringLiteral("Rekapitulacija prispevkov"));
}

// Supplies main with an application object. The include after it brings in the meta-object code,
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RekapitulacijaTest)
#include "rekapitulacija_test.moc"
