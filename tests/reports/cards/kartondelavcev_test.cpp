// The worker cards' windows over the fixture's slips of 2012: a build shown in the card
// (a worker entered, his rows in code order with "998" and "999" last, even rows aqua,
// "Pošlji ..." only with rows, F9 printing the card), and the card's rows gone when it
// closes, the window ready for another build; the combined card computed for a worker
// typed and printed, its print lines there only while the report runs.

#include "data/listing/ui/listingwindow.h"
#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "reports/cards/ui/kartondelavcev.h"
#include "reports/cards/ui/procedures.h"
#include "reports/cards/ui/zdruzenikarton.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace mz;
using reports::cards::ui::T_KartonDelavcev;
using reports::cards::ui::W_KartonDelavcev;
using reports::cards::ui::W_ZdruzeniKartonDelavcev;

namespace {

// The card windows are driven here by typed text and keys, with static hooks standing in for the
// card's display and the report run. yearOfSlips prepares the rows, the window under test builds
// or computes, and the runner hook lays the report out in memory and keeps the first page's texts
// for the checks. In the worker card's test the shower hook receives the span and mark of the
// finished build, opens the card, prints it and closes it before control returns to the build
// window.
fixtures::CompanyDatabase &yearOfSlips()
{
    auto &db = fixtures::CompanyDatabase::freshWithoutRuns({&KARTONDELAVCA::table()});
    fixtures::addReviewSlips(db.store());
    for (int m : {1, 2, 3, 4, 5, 6, 13, 14}) {
        PLACA p;
        p.LETO = 2012;
        p.MESEC = quint8(m);
        p.TIP = m == 14 ? 2 : 1;
        db.store().add(p);
    }
    POSTAVKELISTA regres;
    regres.LETO = 2012;
    regres.MESEC = 14;
    regres.ID = fixtures::kWorkerMonthly;
    regres.KODA = QStringLiteral("026");
    regres.BRUTO = Decimal::parse(QStringLiteral("750.00"));
    regres.NETO = Decimal::parse(QStringLiteral("750.00"));
    db.store().add(regres);
    reports::cards::ui::registerProcedures();
    return db;
}

void type(QLineEdit *e, const QString &text) { fixtures::typeLine(e, text); }

} // namespace

// Qt Test runs the private slots as tests, and each calls yearOfSlips itself, so neither depends
// on rows the other left.
class KartonDelavcevTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, even one that a failed check ended early. The
    // hooks capture the test's locals by reference, so they must not outlive it.
    void cleanup()
    {
        W_KartonDelavcev::setCardShower({});
        data::listing::ui::ListingWindow::setReportRunner({});
    }
    void buildsShowsPrintsAndDeletesTheCard();
    void combinedCardComputesAndPrints();
};

void KartonDelavcevTest::buildsShowsPrintsAndDeletesTheCard()
{
    auto &db = yearOfSlips();
    Context ctx(db.store());
    QStringList printed;
    data::listing::ui::ListingWindow::setReportRunner([&](data::listing::ListingReport &job, QWidget *) {
        report::BandWriter w(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(w, control);
        const report::Document d = w.finish();
        // The marker tells a report that ran and was empty from a runner that was never called,
        // which would leave the list empty.
        printed = d.empty() ? QStringList{QStringLiteral("(empty)")} : d.pages[0].texts();
    });
    bool shown = false;
    // A failed check in here returns from the hook only, though the test still counts as failed.
    // The flag is therefore set first, so that the wait for it below ends either way.
    W_KartonDelavcev::setCardShower([&](W_KartonDelavcev &w, const reports::cards::CardSpan &span, qint32 mark) {
        shown = true;
        QCOMPARE(span.year, 2012);
        QCOMPARE(span.toMonth, 15);
        QPointer<T_KartonDelavcev> card = fixtures::openShown(new T_KartonDelavcev(w.ctx(), span, mark));
        QVERIFY(card);
        list::ListWidget *l = card->list();
        QCOMPARE(card->yearLabel()->text(), QStringLiteral("2012"));
        // No worker is entered yet, so the card has no rows although the build has finished.
        QCOMPARE(l->model().rowCount(), 0);
        QVERIFY(!l->sendButton()->isEnabled());
        // printing with worker 0: an empty report
        card->print();
        QCOMPARE(printed, QStringList{QStringLiteral("(empty)")});

        type(card->worker()->entry(), QStringLiteral("1"));
        QCOMPARE(card->worker()->entry()->text(), QStringLiteral("000 001"));
        QCOMPARE(fixtures::listColumn(l->model(), 0), (QStringList{"001", "026", "998", "999"}));
        QVERIFY(l->sendButton()->isEnabled());
        list::ListModel &m = l->model();
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Skupaj\nBOD"));
        // Model rows count from 0, so index 1 is the second row, an even one on screen. The odd
        // rows return no colour at all rather than white.
        QCOMPARE(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
        QVERIFY(!m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!m.data(m.index(2, 0), Qt::BackgroundRole).isValid());
        // "026" of the kind-2 run 14: under "Ostalo 2" and "Skupaj"
        QCOMPARE(m.data(m.index(1, 1)).toString().trimmed(), QStringLiteral("750,00"));
        // Column 0 holds the code, then come groups of three columns with the total as group 0.
        // Run 14 thus starts at 1 + 3 x 14 = 43, and the total at 1.
        QCOMPARE(m.data(m.index(1, 1 + 3 * 14)).toString().trimmed(), QStringLiteral("750,00"));
        QVERIFY(card->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_KartonDelavcev.png")));

        QTest::keyClick(card, Qt::Key_F9);
        QVERIFY(printed.contains(QStringLiteral("Karton delavca")));
        QVERIFY(printed.contains(QStringLiteral("Ostalo 2")));
        QVERIFY(printed.contains(QStringLiteral("750,00")));
        // The card has to close before the hook returns, because the row count of 0 checked below
        // depends on it.
        delete card;
    });

    // Set before the window opens, as the year field is expected to show it from the start; 2011
    // also differs from the slips' year, which the test then enters by hand.
    data::setWorkingPeriod({2011, 6});
    QPointer<W_KartonDelavcev> w = fixtures::openShown(new W_KartonDelavcev(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Priprava kartona delavcev"));
    QCOMPARE(w->yearField()->value(), 2011);   // the working year, not the clock's
    QCOMPARE(w->fromField()->text(), QStringLiteral("01"));
    QCOMPARE(w->toField()->text(), QStringLiteral("15"));
    QCOMPARE(w->okButton()->text(), QStringLiteral("F2 &OK"));
    QCOMPARE(w->cancelButton()->text(), QStringLiteral("F10 &Prekini"));
    w->yearField()->setValue(2012);
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_KartonDelavcev.png")));
    // The spy is connected before the start, so that the signal cannot be missed.
    QSignalSpy done(w.data(), &W_KartonDelavcev::jobFinished);
    w->start();
    QVERIFY(done.wait(20000));
    // Polls while events run, because the card may be shown only after jobFinished has been
    // emitted.
    QTRY_VERIFY(shown);
    // the card closed: its rows are gone, the window waits for another build
    QCOMPARE(db.store().count(KARTONDELAVCA::table()), 0);
    QVERIFY(w->isOpen());
    QCOMPARE(w->progressBar()->value(), 0);
    delete w;
}

void KartonDelavcevTest::combinedCardComputesAndPrints()
{
    auto &db = yearOfSlips();
    Context ctx(db.store());
    QStringList printed;
    // -1 is no possible row count, so it would show that the runner was never called.
    qint64 linesWhilePrinting = -1;
    data::listing::ui::ListingWindow::setReportRunner([&](data::listing::ListingReport &job, QWidget *) {
        // Counted inside the runner, because the print lines exist only while the report runs and
        // are gone once print() returns.
        linesWhilePrinting = db.store().count(KARTONDELAVCA::table());
        report::BandWriter w(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(w, control);
        const report::Document d = w.finish();
        printed = d.empty() ? QStringList() : d.pages[0].texts();
    });
    QPointer<W_ZdruzeniKartonDelavcev> w = fixtures::openShown(new W_ZdruzeniKartonDelavcev(ctx));
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Združeni karton"));
    QCOMPARE(w->fromField()->text(), QStringLiteral("01"));
    QCOMPARE(w->toField()->text(), QStringLiteral("15"));
    QVERIFY(!w->hoursField(2));   // "03.Nadomeščanje" has no hours
    // F9 before F3: blank numbers
    w->print();
    // All 22 lines are written even with nothing computed; their numbers print as blanks, not as
    // "0,00".
    QCOMPARE(linesWhilePrinting, qint64(22));
    QVERIFY(!printed.contains(QStringLiteral("0,00")));
    QCOMPARE(db.store().count(KARTONDELAVCA::table()), 0);

    w->yearField()->setValue(2012);
    type(w->worker()->entry(), QStringLiteral("1"));
    QCOMPARE(w->worker()->nameLabel()->text().isEmpty(), false);
    QTest::keyClick(w, Qt::Key_F3);
    // January to June 2012 and the further run 13: 7 x 160 hours; the holiday allowance of run 14
    QCOMPARE(w->hoursField(0)->text(), QStringLiteral("1.120,00"));
    QCOMPARE(w->amountField(20)->text(), QStringLiteral("750,00"));
    QCOMPARE(w->amountField(0)->text(), w->amountField(12)->text());
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_ZdruzeniKartonDelavcev.png")));
    QTest::keyClick(w, Qt::Key_F9);
    QVERIFY(printed.contains(QStringLiteral("1.120,00")));
    QVERIFY(printed.contains(QStringLiteral("KARTON DELAVCA")));
    QCOMPARE(db.store().count(KARTONDELAVCA::table()), 0);
    // Printing must leave the worker entered in the window, with the name still shown.
    QVERIFY(!w->worker()->nameLabel()->text().isEmpty());
    delete w;
}

// The Q_OBJECT class is defined in this .cpp, so its moc output is included after it; without that
// the meta-object code would be missing at link time.
QTEST_MAIN(KartonDelavcevTest)
#include "kartondelavcev_test.moc"
