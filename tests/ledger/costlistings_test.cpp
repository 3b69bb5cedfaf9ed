// The pay-slip listings of one cost carrier or cost place opened as a clerk opens them:
// this year to date, the list and its totals following every bound and the typed code,
// the code list for an unknown code, F9 printing the shown selection.

#include "costs_fixture.h"
#include "data/globals/glo.h"
#include "data/workingperiod.h"
#include "ledger/costs/ui/costlistings.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QTest>

using namespace data::listing;
using namespace data::listing::ui;
using namespace ledger::costs;
using namespace costtest;

namespace {

// The cost-carrier code list: the clerk cancels it.
struct Lookups {
    static inline int calls = 0;
};

class CancelledCarriers : public mz::Window {
public:
    explicit CancelledCarriers(mz::Context &ctx) : mz::Window(QStringLiteral("VALSTROSKOVNINOSILEC"), ctx) {}

protected:
    bool init() override
    {
        ++Lookups::calls;
        takeRequest();
        QTimer::singleShot(0, this, [this] { finish(mz::RequestCancelled); });
        return true;
    }
};

struct Printed {
    Selection selection;
    QStringList texts;
    std::vector<mz::report::Page> pages;
    int runs = 0;
};

Printed *capture()
{
    static Printed printed;
    printed = {};
    ListingWindow::setReportRunner([](ListingReport &report, QWidget *) {
        printed.selection = Selection::current();
        ++printed.runs;
        for (const auto &page : layOut(report).pages) {
            printed.texts << page.texts();
            printed.pages.push_back(page);
        }
    });
    return &printed;
}

QStringList totals(ListingWindow *w)
{
    QStringList out;
    for (int i = 0; w->list()->totalLabel(i); ++i)
        out << w->list()->model().totalText(i);
    return out;
}

} // namespace

class CostListingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::CompanyFolder> co;
    // The working year and month, whatever the clock says.
    const int year = 2012;
    const int month = 12;

    ListingWindow *open(CostDimension d)
    {
        auto *w = new ListingWindow(ledger::costs::ui::costListingSpec(d), *co->ctx);
        if (!w->open())
            return nullptr;
        w->show();
        w->activateWindow();
        return w;
    }

private slots:
    void initTestCase()
    {
        mz::procedures::add(QStringLiteral("VALSTROSKOVNINOSILEC"),
                            [](mz::Context &c) { return new CancelledCarriers(c); });
    }

    void init()
    {
        co = std::make_unique<fixtures::CompanyFolder>();
        mz::setSettingsPath(co->path(QStringLiteral("Mezdovar.INI")));
        Lookups::calls = 0;
        // This year's January and the month before it of last year, for carrier 1;
        // worker 2 (carrier 2, place 1) in January.
        mz::Store &s = *co->store;
        addSlip(s, year, 1, fixtures::kWorkerMonthly, "1000.00", "161.00", "221.00");
        addItem(s, year, 1, fixtures::kWorkerMonthly, "071", "84.40");
        addItem(s, year, 1, fixtures::kWorkerMonthly, "073", "-5.00");
        addSlip(s, year, 1, fixtures::kWorkerInactive, "500.00", "80.50", "110.50");
        addSlip(s, year - 1, 12, fixtures::kWorkerMonthly, "900.00");
        addSlip(s, year, 1, fixtures::kWorkerHourly, "700.00");
        GLO::IzborParameter = fixtures::kCostCarrierProducts;
        data::setWorkingPeriod({year, month});
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete qobject_cast<ListingWindow *>(w);
        ListingWindow::setReportRunner({});
        co.reset();
    }

    void opensOnTheYearToDateWithTheSelectionsRowsAndTotals()
    {
        ListingWindow *w = open(CostDimension::Carrier);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Pregled plačilnih list za SN"));
        QCOMPARE(w->fromMonth()->value(), 1);
        QCOMPARE(w->toMonth()->value(), month);
        QCOMPARE(w->fromYear()->value(), year);
        QCOMPARE(w->codeField()->text(), QStringLiteral("1"));
        QCOMPARE(w->nameField()->text(), QString());   // a code left by another listing
        auto &m = w->list()->model();
        m.fetchAll();
        QCOMPARE(m.rowCount(), int(readCostSlips(*co->store, CostDimension::Carrier, Selection::current()).size()));
        QCOMPARE(m.rowCount(), 2);
        // BOD, Prispevki na, Malica, Kilometrina, Neto, Prispevki iz, Prevoz, Dnevnice;
        // a negative per diem lowers its total.
        QCOMPARE(totals(w), QStringList({"1.500,00", "241,50", "84,40", "0,00", "750,00", "331,50", "0,00", "-5,00"}));
        QVERIFY(w->list()->sendButton()->isEnabled());
        QVERIFY(w->grab().save(QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/T_VudarSN.png")));

        // A spin step reloads the list and its totals: last December too.
        w->fromYear()->setValue(year - 1);
        w->fromMonth()->setValue(12);
        m.fetchAll();
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(totals(w).value(0), QStringLiteral("2.400,00"));
        w->toYear()->setValue(year - 1);
        QCOMPARE(m.rowCount(), 1);
    }

    void anUnknownCodeFollowsTheListOpensTheLookUpAndACancelBlanksTheName()
    {
        moveWorker(*co->store, fixtures::kWorkerHourly, 9, 1);   // no carrier 9 in the code list
        ListingWindow *w = open(CostDimension::Carrier);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->codeField()->setText(QStringLiteral("2"));
        w->codeAccepted();
        QCOMPARE(w->nameField()->text(), QStringLiteral("Storitve"));
        w->codeField()->setFocus();
        w->codeField()->setText(QStringLiteral("9"));
        w->codeAccepted();
        QCOMPARE(Lookups::calls, 1);
        QCOMPARE(w->nameField()->text(), QString());
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->codeField()));
        w->list()->model().fetchAll();
        QCOMPARE(w->list()->model().rowCount(), 1);
        QCOMPARE(totals(w).value(0), QStringLiteral("700,00"));
        // Code 0: taken as it is, the name blank; nobody there, "Pošlji ..." off.
        w->codeField()->setText(QStringLiteral("0"));
        w->codeAccepted();
        QCOMPARE(Lookups::calls, 1);
        QCOMPARE(w->list()->model().rowCount(), 0);
        QVERIFY(!w->list()->sendButton()->isEnabled());
        QCOMPARE(totals(w).value(0), QStringLiteral("0,00"));
    }

    void f9PrintsTheShownSelection()
    {
        Printed *printed = capture();
        ListingWindow *w = open(CostDimension::Place);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Pregled plačilnih list za SM"));
        w->list()->model().fetchAll();
        QCOMPARE(w->list()->model().rowCount(), 2);   // place 1: workers 1 and 2 in January
        QCOMPARE(totals(w).size(), 9);
        QCOMPARE(totals(w).value(8), QStringLiteral("170,00"));   // Dohodnina: a tenth of each gross
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        QCOMPARE(printed->runs, 1);
        QCOMPARE(printed->selection.fromYear, year);
        QCOMPARE(printed->selection.fromMonth, 1);
        QCOMPARE(printed->selection.recipient, 1);
        QVERIFY(printed->texts.contains(QStringLiteral("Plače za Stroškovno Mesto:")));
        QVERIFY(printed->texts.contains(QStringLiteral("1.700,00")));
        QVERIFY(w->grab().save(QStringLiteral(MZ_LEDGER_OUTPUT_DIR "/T_VudarSM.png")));
    }

    // The totals under the list are the totals line of the report printed from it, over
    // two years, every allowance at work.
    void theListsTotalsAreTheReportsTotalsLine_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::newRow("cost carrier 1") << int(CostDimension::Carrier);
        QTest::newRow("cost place 1") << int(CostDimension::Place);
    }

    void theListsTotalsAreTheReportsTotalsLine()
    {
        QFETCH(int, dimension);
        for (qint32 worker : {fixtures::kWorkerInactive, fixtures::kWorkerHourly}) {
            addItem(*co->store, year, 1, worker, "070", "30.00");
            addItem(*co->store, year, 1, worker, "075", "12.50");
        }
        Printed *printed = capture();
        ListingWindow *w = open(CostDimension(dimension));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->fromYear()->setValue(year - 1);
        w->toMonth()->setValue(12);
        w->list()->model().fetchAll();
        QCOMPARE(w->list()->model().rowCount(), 3);
        const QStringList listed = totals(w);
        for (const QString &t : listed.mid(0, 8))
            QVERIFY2(t != QStringLiteral("0,00"), qPrintable(listed.join(u' ')));
        QTest::keyClick(w->list()->view(), Qt::Key_F9);
        QCOMPARE(printed->runs, 1);
        QVERIFY(!printed->pages.empty());
        // The report's last lines: the totals, then the page footer.
        const QStringList lines = costtest::linesBetween(printed->pages.back(), 0, 210);
        QVERIFY(lines.size() >= 2);
        QVERIFY(lines.last().startsWith(QStringLiteral("Stran ")));
        // The report: BOD, Neto, Prispevki iz, Prispevki na, Malica, Prevoz, Kilometrina,
        // Dnevnice; the list: BOD, Prispevki na, Malica, Kilometrina, Neto, Prispevki iz,
        // Prevoz, Dnevnice.
        QStringList expected;
        for (int i : {0, 4, 5, 1, 2, 6, 3, 7})
            expected << listed.value(i);
        QCOMPARE(lines[lines.size() - 2].split(u'|'), expected);
    }

    // Another copy renames a table the list reads: the rows or the totals cannot be read,
    // the totals are cleared (never left from the earlier selection) and the failure told.
    void aReadFailureClearsTheTotalsAndIsTold()
    {
        ListingWindow *w = open(CostDimension::Carrier);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QStringList told;
        w->list()->setErrorHandler([&told](const QString &text) { told << text; });
        const QStringList zero(8, QStringLiteral("0,00"));
        QCOMPARE(totals(w).value(0), QStringLiteral("1.500,00"));

        for (const char *table : {"LISTA", "POSTAVKELISTA"}) {
            told.clear();
            const QString name = QString::fromLatin1(table);
            co->store->exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_SKRITA").arg(name));
            w->fromYear()->setValue(year - 1);
            QCOMPARE(totals(w), zero);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told[0].contains(name), qPrintable(told[0]));
            w->grab();   // the rows are drawn as far as they were read
            co->store->exec(QStringLiteral("ALTER TABLE %1_SKRITA RENAME TO %1").arg(name));
            w->fromYear()->setValue(year);
            QCOMPARE(totals(w).value(0), QStringLiteral("1.500,00"));
            QCOMPARE(told.size(), 1);
        }
    }
};

QTEST_MAIN(CostListingsTest)
#include "costlistings_test.moc"
