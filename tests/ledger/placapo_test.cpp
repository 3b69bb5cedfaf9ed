// The recapitulation windows as a clerk uses them: the period asked (this year, months
// 1 to this month), OK building the run and showing its list (one line per code with
// its name, the run's totals, F9 printing it), the run's rows gone when the list closes
// and the window ready for another OK; a year or month that is not one refused with
// the message, nothing built.

#include "costs_fixture.h"
#include "data/listing/ui/listingwindow.h"
#include "data/period.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "ledger/recap/ui/placapo.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace ledger::recap;
using ledger::recap::ui::T_Placa_Po;
using ledger::recap::ui::W_Placa_Po;

namespace {

// The working year and month, whatever the clock says.
const int kYear = 2012;
const int kMonth = 6;

// January of this year: workers 1 (carrier 1, place 1), 2 (carrier 2, place 1) and 4
// (neither); a row another run left in TEMP.
fixtures::CompanyDatabase &januarySlips()
{
    auto &db = fixtures::CompanyDatabase::freshWithoutRuns({&TEMP::table()});
    // Has to be set before a window opens, since the window fills its period from it: 01/2012 to
    // 06/2012.
    data::setWorkingPeriod({kYear, kMonth});
    mz::Store &s = db.store();
    costtest::addSlip(s, kYear, 1, fixtures::kWorkerMonthly, "1000.00", "161.00", "221.00");
    costtest::addSlip(s, kYear, 1, fixtures::kWorkerHourly, "700.00", "112.70", "154.70");
    costtest::addSlip(s, kYear, 1, fixtures::kWorkerLoan, "300.00");
    // Outside the period of the first test and inside that of the second, where it raises place 1
    // from 1.700,00 to 6.700,00.
    costtest::addSlip(s, kYear - 1, 12, fixtures::kWorkerMonthly, "5000.00");
    TEMP left;
    left.ID = 1;
    // The same carrier as worker 1 has, so a list that failed to keep to its own run would show
    // 1.999,00 instead of 1.000,00 for it.
    left.SIFRANOSILEC = 1;
    left.BOD = fixtures::dec("999.00");
    s.add(left);
    return db;
}

QStringList totals(mz::list::ListWidget *l)
{
    QStringList out;
    // There is no count to ask for: the loop ends at the first position without a label. The texts
    // come from the model, in the order of the labels.
    for (int i = 0; l->totalLabel(i); ++i)
        out << l->model().totalText(i);
    return out;
}

QStringList printedTexts;

} // namespace

class PlacaPoTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        printedTexts.clear();
        // Takes the place of real printing: the report is laid out in memory and its texts are
        // collected page by page, so F9 can be checked without a printer. The runner is one
        // setting for all listing windows, which is why cleanup() takes it out again after each
        // test, also after a failed one.
        data::listing::ui::ListingWindow::setReportRunner([](data::listing::ListingReport &job, QWidget *) {
            for (const auto &page : costtest::layOut(job).pages)
                printedTexts << page.texts();
        });
    }
    void cleanup() { data::listing::ui::ListingWindow::setReportRunner({}); }

    void buildsListsPrintsAndDeletesTheRun();
    void theCostPlaceRunAndOkTwice();
    void aWrongYearOrMonthIsRefused();
};

void PlacaPoTest::buildsListsPrintsAndDeletesTheRun()
{
    auto &db = januarySlips();
    mz::Context ctx(db.store());
    QPointer<W_Placa_Po> w = fixtures::openShown(new W_Placa_Po(ctx, CostDimension::Carrier));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Rekapitulacija Plač po SN"));
    QCOMPARE(w->fromYearField()->text(), QString::number(kYear));
    QCOMPARE(w->fromMonthField()->text(), QStringLiteral("01"));
    QCOMPARE(w->toYearField()->text(), QString::number(kYear));
    // Compared as a number, so a leading zero in the field makes no difference.
    QCOMPARE(w->toMonthField()->text().toInt(), kMonth);
    QCOMPARE(fixtures::buttonRow(w), (QStringList{"F2 &OK", "F10 &Prekini"}));
    QVERIFY(w->grab().save(QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/W_Placa_Po_SN.png")));

    // Starts at -1, which no count can give, so a list that never opened fails the later
    // comparison with 3.
    qint64 rowsWhileShown = -1;
    bool listed = false;
    fixtures::onWindow<T_Placa_Po>(
        [&] {
            w->start();
            // The wait keeps the event loop turning, and that is what lets the list open and the
            // second function work on it. Before the build starts the window is also idle with OK
            // enabled, so without listed the condition could be true too early.
            QTRY_VERIFY_WITH_TIMEOUT(listed && !w->isRunning() && w->okButton()->isEnabled(), 20000);
        },
        [&](T_Placa_Po &l) {
            listed = true;
            // Whatever fails, the list closes: the build's window waits for it.
            QPointer<T_Placa_Po> open(&l);
            // A failed check returns from this function at once, and the guard still closes the
            // list on the way out. The QPointer is asked first because the list may be gone by
            // then.
            auto closeList = qScopeGuard([&] {
                if (open)
                    QTest::keyClick(open, Qt::Key_F10);
            });
            // Has to be counted while the list is open, as the rows go when it closes. runRows()
            // limits the count to this run: one row each for the blank code, carrier 1 and carrier
            // 2.
            rowsWhileShown = db.store().count(TEMP::table(), runRows(l.run()));
            QCOMPARE(l.windowTitle(), QStringLiteral("Plače po Stroškovnih nosilcih"));
            QStringList period;
            for (QLabel *p : l.periodLabels())
                period << p->text();
            QCOMPARE(period, (QStringList{QString::number(kYear), "01", QString::number(kYear),
                                          data::listing::monthText(kMonth)}));
            auto &m = l.list()->model();
            QCOMPARE(fixtures::listColumn(m, 0), (QStringList{"", "1", "2"}));
            QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"", "Izdelki", "Storitve"}));
            // Worker 4 has no carrier, so the 300,00 stand on a line with a blank code, which
            // sorts first.
            QCOMPARE(fixtures::listColumn(m, 2), (QStringList{"300,00", "1.000,00", "700,00"}));
            QCOMPARE(fixtures::listColumn(m, 4), (QStringList{"", "221,00", "154,70"}));
            QCOMPARE(m.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Prispevki Na"));
            // The run's totals: the row another run left is not among them.
            QCOMPARE(totals(l.list()), (QStringList{"2.000,00", "1.000,00", "375,70", "273,70"}));
            QVERIFY(l.list()->sendButton()->isEnabled());
            QCOMPARE(fixtures::buttonRow(&l), (QStringList{"F9 &Tiskaj", "&Pošlji ...", "F10 &Zapri"}));
            QVERIFY(l.grab().save(QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/T_Placa_Po_SN.png")));
            QTest::keyClick(&l, Qt::Key_F9);
            QVERIFY(printedTexts.contains(QStringLiteral("Plačilne liste po Stroškovnih nosilcih")));
            QVERIFY(printedTexts.contains(QStringLiteral("2.000,00")));
            QVERIFY(!printedTexts.contains(QStringLiteral("999,00")));
        });
    QCOMPARE(rowsWhileShown, qint64(3));
    // The list closed: the run's rows are gone, the other run's row stays, the window
    // waits for another OK.
    QCOMPARE(db.store().count(TEMP::table()), qint64(1));
    QVERIFY(w->isOpen());
    QCOMPARE(w->progressBar()->value(), 0);
    delete w;
}

void PlacaPoTest::theCostPlaceRunAndOkTwice()
{
    auto &db = januarySlips();
    mz::Context ctx(db.store());
    QPointer<W_Placa_Po> w = fixtures::openShown(new W_Placa_Po(ctx, CostDimension::Place));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Rekapitulacija Plač po SM"));
    // Last year's December too, 12/last year to this year's January.
    fixtures::typeLine(w->fromYearField(), QString::number(kYear - 1));
    fixtures::typeLine(w->fromMonthField(), QStringLiteral("12"));
    // The year to stays at 2012, so the period runs from 12/2011 to 1/2012. The first month is
    // larger than the last, which is right only when each month is read together with its year.
    fixtures::typeLine(w->toMonthField(), QStringLiteral("1"));
    QList<qint32> runs;
    // The same window is used for both rounds, so the second also proves that the first left it
    // ready to build again.
    for (int ok = 0; ok < 2; ++ok) {
        bool listed = false;
        fixtures::onWindow<T_Placa_Po>(
            [&] {
                QTest::keyClick(w, Qt::Key_F2);
                QTRY_VERIFY_WITH_TIMEOUT(listed && !w->isRunning() && w->okButton()->isEnabled(), 20000);
            },
            [&](T_Placa_Po &l) {
                listed = true;
                QPointer<T_Placa_Po> open(&l);
                auto closeList = qScopeGuard([&] {
                    if (open)
                        open->list()->closeList();
                });
                runs << l.run();
                QCOMPARE(l.windowTitle(), QStringLiteral("Plače po Stroškovnih Mestih"));
                auto &m = l.list()->model();
                QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("SM"));
                QCOMPARE(fixtures::listColumn(m, 1), (QStringList{"", "Delavnica"}));
                // Workers 1 and 2 share place 1: 5.000,00 of December with 1.000,00 and 700,00 of
                // January make 6.700,00. Worker 4 has no place and stays on the blank line.
                QCOMPARE(fixtures::listColumn(m, 2), (QStringList{"300,00", "6.700,00"}));
                if (ok == 1)
                    QVERIFY(l.grab().save(QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/T_Placa_Po_SM.png")));
            });
        QCOMPARE(db.store().count(TEMP::table()), qint64(1));
    }
    QCOMPARE(runs.size(), 2);
    // Each OK gets a run number of its own, which is what keeps the rows of different runs in TEMP
    // apart.
    QVERIFY(runs[0] != runs[1]);
    delete w;
}

void PlacaPoTest::aWrongYearOrMonthIsRefused()
{
    auto &db = januarySlips();
    mz::Context ctx(db.store());
    QPointer<W_Placa_Po> w = fixtures::openShown(new W_Placa_Po(ctx, CostDimension::Carrier));
    QVERIFY(w);
    struct Case {
        const char *name;
        QLineEdit *field;
        const char *text;
    };
    // One wrong entry for each of the four fields, covering letters, zero and nothing typed. The
    // pointers belong to the window, so the cases are used up before it is deleted.
    const QList<Case> cases{
        {"a month of letters", w->fromMonthField(), "ab"},
        {"month 0", w->toMonthField(), "0"},
        {"year 0", w->toYearField(), "0"},
        {"no year", w->fromYearField(), ""},
    };
    for (const Case &c : cases) {
        const QString before = c.field->text();
        c.field->setText(QString::fromLatin1(c.text));
        // The focus is moved away from the field first, so finding it there after F2 shows that
        // the refusal put it back on the wrong entry.
        w->okButton()->setFocus();
        // A new recorder for each case, so exactly one message is expected every time.
        mz::MessageRecorder messages;
        QTest::keyClick(w, Qt::Key_F2);
        QVERIFY2(!w->isRunning(), c.name);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].text, data::invalidPeriodText());
        QVERIFY2(w->focusWidget() == c.field, c.name);
        // Only the row of the other run is there, so the refusal came before anything was written.
        QCOMPARE(db.store().count(TEMP::table()), qint64(1));
        // Puts the right value back, so the next case again has a single wrong field and the focus
        // can point to only that one.
        c.field->setText(before);
    }
    delete w;
}

QTEST_MAIN(PlacaPoTest)
#include "placapo_test.moc"
