// The review lists of paid slips over the calculated June 2012 of the test company and
// a further run of the year (month 13): counts and sums against the stored slips, the
// order of each tab, the worker look-up and the slip view.

#include "data/workingperiod.h"
#include "fixtures/qt_application.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "payslips/payslip_fixture.h"
#include "payslips/print/ui/views.h"
#include "payslips/ui/izdelavavudar.h"
#include "payslips/ui/reviews.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using payslips::ui::T_VudarPregled;
using payslips::ui::T_VudarZaMesec;

namespace {

::testing::Environment *const qtEnvironment = fixtures::addQtApplication<QApplication>("payslips_reviews_tests");

constexpr int kFurtherRun = 13;
const QDate kJunePaid(2012, 7, 5);
const QDate kEarlyPaid(2012, 3, 1);

using fixtures::FakeWorkerList;
using fixtures::FakeWorkerWindow;

struct Sums {
    qint64 count = 0;
    Decimal bod, neto, bodObracun, prispIz, prispNa;
    QStringList texts() const
    {
        return {QString::number(count), bod.toDisplay(2), neto.toDisplay(2), bodObracun.toDisplay(2),
                prispIz.toDisplay(2), prispNa.toDisplay(2)};
    }
};

class Reviews : public payslipstest::Month {
protected:
    void SetUp() override
    {
        Month::SetUp();
        setSettingsPath(dir.filePath("Mezdovar.INI"));
        run();
        // A slip of a worker since removed from the worker master keeps its own name.
        LISTA gone;
        gone.LETO = payslipstest::kYear;
        gone.MESEC = payslipstest::kMonth;
        gone.ID = fixtures::kWorkerMonthly;
        ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, gone));
        gone.ID = payslipstest::kMissingWorker;
        gone.IME = "Bivši Delavec";
        gone.BOD = Decimal(900);
        store->add(gone);
        // A further run of the year: the June slips again with other amounts, the
        // monthly worker's paid before June's.
        LISTA l;
        std::vector<LISTA> june;
        for (Cursor c = store->read(LISTA::KEY_LETOMESEC, Where().eq("LETO", 2012).eq("MESEC", 6)); c.next(l);)
            june.push_back(l);
        for (LISTA s : june) {
            s.MESEC = kFurtherRun;
            s.BOD = s.BOD + Decimal(100);
            s.NETO = s.NETO + Decimal(50);
            s.DATUMNAKAZILA = s.ID == fixtures::kWorkerMonthly ? kEarlyPaid : kJunePaid;
            store->add(s);
        }
        procedures::add(QStringLiteral("VALDELAVEC"), [](Context &c) { return new FakeWorkerWindow(c); });
        FakeWorkerList::calls = 0;
    }
    void TearDown() override
    {
        procedures::remove(QStringLiteral("VALDELAVEC"));
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        Month::TearDown();
    }

    Sums stored(const Where &where)
    {
        Sums s;
        LISTA l;
        for (Cursor c = store->read(LISTA::KEY_LETOMESEC, where); c.next(l);) {
            ++s.count;
            s.bod += l.BOD;
            s.neto += l.NETO;
            s.bodObracun += l.BOD_OBRACUN;
            s.prispIz += l.PRISPEVKIIZPLACE;
            s.prispNa += l.PRISPEVKINAPLACO;
        }
        return s;
    }
    static Where run(int month) { return Where().eq("LETO", 2012).eq("MESEC", month); }
    using Month::run;

    template <class W> W *open() { return fixtures::openShown(new W(*ctx)); }
    static QStringList totals(list::ListWidget *l)
    {
        QStringList out;
        for (int i = 0; l->totalLabel(i); ++i)
            out << l->totalLabel(i)->text();
        return out;
    }
    static QStringList column(list::ListWidget *l, int c) { return fixtures::listColumn(l->model(), c); }
    static void type(QAbstractSpinBox *box, int value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void type(QLineEdit *e, const QString &text) { fixtures::typeLine(e, text); }
};

// The sums under the month's list, as shown: count, BOD, Neto, BOD obračunan, Prispevki iz, Prispevki na.
TEST_F(Reviews, MonthListCountsAndSumsTheWholeRunOnEitherTab)
{
    data::setWorkingPeriod({2011, 9});
    T_VudarZaMesec *w = open<T_VudarZaMesec>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pregled plačilnih list"));
    EXPECT_EQ(w->LOC.LETO, 2011);   // the working month, not the clock's
    EXPECT_EQ(w->LOC.MESEC, 9);
    type(w->yearEntry(), 2012);
    type(w->monthEntry(), 6);
    const Sums june = stored(run(6));
    ASSERT_EQ(june.count, 5);
    EXPECT_EQ(totals(w->list()), june.texts());
    w->resize(900, 420);
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarZaMesec.png"));
    const QStringList byWorker = column(w->list(), 3);
    EXPECT_EQ(column(w->list(), 2).first(), QStringLiteral("000 001"));
    EXPECT_TRUE(byWorker.contains(QStringLiteral("Bivši Delavec")));   // the worker master has no such worker

    // The second tab: the same slips and sums, by gross pay.
    w->list()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(totals(w->list()), june.texts());
    QStringList byGross = column(w->list(), 3);
    EXPECT_NE(byGross, byWorker);
    QStringList a = byGross, b = byWorker;
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
    QList<Decimal> gross;
    for (const QString &t : column(w->list(), 4)) {
        Decimal d;
        Decimal::tryParseDisplay(t.isEmpty() ? QStringLiteral("0") : t, &d);
        gross << d;
    }
    EXPECT_TRUE(std::is_sorted(gross.begin(), gross.end()));

    // Month 13: its own slips; an empty month: nothing, zeros and no "Pošlji ...".
    type(w->monthEntry(), kFurtherRun);
    EXPECT_EQ(totals(w->list()), stored(run(kFurtherRun)).texts());
    EXPECT_EQ(column(w->list(), 1), QStringList(5, QStringLiteral("13")));
    EXPECT_TRUE(w->list()->sendButton()->isEnabled());
    type(w->monthEntry(), 5);
    EXPECT_EQ(w->list()->model().rowCount(), 0);
    EXPECT_EQ(totals(w->list()), Sums().texts());
    EXPECT_FALSE(w->list()->sendButton()->isEnabled());
    EXPECT_EQ(w->list()->runRequest(ChangeRecord), int(RequestCancelled));   // "&Vpogled" does nothing
}

TEST_F(Reviews, ViewOfTheHighlightedSlipLeavesItAsStored)
{
    T_VudarZaMesec *w = open<T_VudarZaMesec>();
    ASSERT_TRUE(w);
    type(w->yearEntry(), 2012);
    type(w->monthEntry(), 6);
    w->list()->setCurrentRow(1);
    LISTA before;
    ASSERT_TRUE(store->fetchRow(before, w->list()->model().rowId(1)));
    QString shown;
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<payslips::print::ui::F_P022_Delavec *>(top); v && v->isOpen()) {
                shown = v->ctx().buf<LISTA>().IME;
                v->cancelButton()->click();
            }
    });
    QTest::mouseClick(w->list()->requestButton(ChangeRecord), Qt::LeftButton);
    EXPECT_EQ(mz::rightTrimmed(shown), mz::rightTrimmed(before.IME));
    LISTA after;
    ASSERT_TRUE(store->fetchRow(after, before.rowId));
    EXPECT_EQ(after.sqlValues(), before.sqlValues());
}

TEST_F(Reviews, ByPaymentDate)
{
    data::setWorkingPeriod({2011, 9});
    T_VudarPregled *w = open<T_VudarPregled>();
    ASSERT_TRUE(w);
    // The working year up to the working month's pay date, not the clock's year.
    EXPECT_EQ(w->LOC.ODDATUM, QDate(2011, 1, 1));
    EXPECT_EQ(w->LOC.DODATUM, QDate(2011, 10, 31));
    list::ListWidget *l = w->list();
    // On opening the second tab has no worker and shows nothing.
    l->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(l->model().rowCount(), 0);
    EXPECT_FALSE(l->sendButton()->isEnabled());
    l->tabBar()->setCurrentIndex(0);

    type(w->fromEntry(), QStringLiteral("1.1.2012"));
    type(w->toEntry(), QStringLiteral("31.12.2012"));
    const Where year = Where().ge("DATUMNAKAZILA", QDate(2012, 1, 1)).le("DATUMNAKAZILA", QDate(2012, 12, 31));
    Sums all = stored(year);
    ASSERT_EQ(all.count, 10);
    QStringList expected = all.texts();
    expected.removeAt(3);   // no "BOD obračunan:" here
    EXPECT_EQ(totals(l), expected);
    w->resize(1000, 420);
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarPregled.png"));
    // By payment date: the early slip first, then both runs paid on 5.7.2012 together.
    const QStringList dates = column(l, 2);
    EXPECT_EQ(dates.first(), QStringLiteral("01.03.2012"));
    EXPECT_EQ(dates.mid(1), QStringList(9, QStringLiteral("05.07.2012")));
    EXPECT_EQ(column(l, 1).mid(1).count(QStringLiteral("13")), 4);

    struct Case {
        const char *what;
        QString from, to;
        int rows;
    };
    const Case cases[] = {
        {"from after to", "6.7.2012", "4.7.2012", 0},
        {"one day", "5.7.2012", "5.7.2012", 9},
        {"not a date keeps the date", "5.7.2012", "40.7.2012", 9},
        {"before June", "1.1.2012", "30.6.2012", 1},
    };
    for (const Case &c : cases) {
        type(w->fromEntry(), c.from);
        type(w->toEntry(), c.to);
        EXPECT_EQ(l->model().rowCount(), c.rows) << c.what;
        EXPECT_EQ(l->sendButton()->isEnabled(), c.rows > 0) << c.what;
        EXPECT_EQ(totals(l).first(), QString::number(c.rows)) << c.what;
        if (c.rows == 0) {
            EXPECT_EQ(totals(l).last(), QStringLiteral("0,00")) << c.what;
        }
    }
}

// A clerk typing both dates, going from one to the other, waits for one rebuild of the
// list and its sums, when they leave the range; Enter on a date, or a date alone,
// rebuilds at once.
TEST_F(Reviews, BothDatesTypedRebuildTheListOnce)
{
    T_VudarPregled *w = open<T_VudarPregled>();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    list::ListWidget *l = w->list();
    const auto typeDate = [](QLineEdit *e, const QString &text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    };
    enum How { TabBetween, BackFromTheToDate, EnterOnTheFromDate };
    struct Case {
        const char *what;
        How how;
        QString from, to;   // a blank to-date is left as it stands
        int rows;
    };
    const Case cases[] = {
        {"both dates, Tab between and after", TabBetween, "1.1.2012", "31.12.2012", 10},
        {"from-date, Tab across the to-date", TabBetween, "5.7.2012", QString(), 9},
        {"to-date, Shift+Tab back to the from-date", BackFromTheToDate, "1.1.2012", "30.6.2012", 1},
        {"Enter on the from-date", EnterOnTheFromDate, "1.3.2012", QString(), 1},
    };
    for (const Case &c : cases) {
        QSignalSpy rebuilt(&l->model(), &list::ListModel::totalsChanged);
        switch (c.how) {
        case TabBetween:
            typeDate(w->fromEntry(), c.from);
            QTest::keyClick(w->fromEntry(), Qt::Key_Tab);
            ASSERT_TRUE(w->toEntry()->hasFocus()) << c.what;
            EXPECT_EQ(rebuilt.count(), 0) << c.what << ": the list waits for the to-date";
            if (!c.to.isEmpty())
                typeDate(w->toEntry(), c.to);
            QTest::keyClick(w->toEntry(), Qt::Key_Tab);
            EXPECT_FALSE(w->toEntry()->hasFocus()) << c.what;
            break;
        case BackFromTheToDate:
            typeDate(w->toEntry(), c.to);
            QTest::keyClick(w->toEntry(), Qt::Key_Backtab);
            ASSERT_TRUE(w->fromEntry()->hasFocus()) << c.what;
            EXPECT_EQ(rebuilt.count(), 0) << c.what << ": the list waits for the from-date";
            typeDate(w->fromEntry(), c.from);
            QTest::keyClick(w->fromEntry(), Qt::Key_Return);
            break;
        case EnterOnTheFromDate:
            typeDate(w->fromEntry(), c.from);
            QTest::keyClick(w->fromEntry(), Qt::Key_Return);
            break;
        }
        EXPECT_EQ(rebuilt.count(), 1) << c.what;
        EXPECT_EQ(l->model().rowCount(), c.rows) << c.what;
        EXPECT_EQ(totals(l).first(), QString::number(c.rows)) << c.what;
    }
}

TEST_F(Reviews, OneWorkersSlipsByRunAndTheWorkerLookUp)
{
    T_VudarPregled *w = open<T_VudarPregled>();
    ASSERT_TRUE(w);
    list::ListWidget *l = w->list();
    type(w->fromEntry(), QStringLiteral("1.1.2012"));
    type(w->toEntry(), QStringLiteral("31.12.2012"));
    l->tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(w->workerEntry()->isVisible());

    // A known worker: his runs in year and month order, whatever their payment dates.
    type(w->workerEntry(), QString::number(fixtures::kWorkerMonthly));
    EXPECT_EQ(FakeWorkerList::calls, 0);
    EXPECT_EQ(column(l, 1), (QStringList{"06", "13"}));
    EXPECT_EQ(column(l, 2), (QStringList{"05.07.2012", "01.03.2012"}));
    EXPECT_FALSE(w->workerName()->text().isEmpty());

    // A code no worker has opens the look-up; cancelled, the code stays as typed and
    // the list as it was.
    FakeWorkerList::pick = 0;
    type(w->workerEntry(), QStringLiteral("77"));
    EXPECT_EQ(FakeWorkerList::calls, 1);
    EXPECT_EQ(FakeWorkerList::request, int(SelectRecord));
    EXPECT_EQ(FakeWorkerList::seed, 77);
    EXPECT_EQ(w->workerEntry()->text(), QStringLiteral("77"));
    EXPECT_EQ(column(l, 1), (QStringList{"06", "13"}));

    // Chosen in the look-up: that worker's slips.
    FakeWorkerList::pick = fixtures::kWorkerHourly;
    type(w->workerEntry(), QStringLiteral("78"));
    EXPECT_EQ(FakeWorkerList::calls, 2);
    EXPECT_EQ(w->LOC.ID, fixtures::kWorkerHourly);
    EXPECT_EQ(w->workerEntry()->text(), QStringLiteral("000 002"));
    EXPECT_EQ(column(l, 3), (QStringList{"000 002", "000 002"}));

    // "...": chosen or not, the list follows the code.
    FakeWorkerList::pick = 0;
    w->lookUpWorker();
    EXPECT_EQ(FakeWorkerList::calls, 3);
    EXPECT_EQ(l->model().rowCount(), 2);
    // 0: no look-up, no rows.
    type(w->workerEntry(), QStringLiteral("0"));
    EXPECT_EQ(FakeWorkerList::calls, 3);
    EXPECT_EQ(l->model().rowCount(), 0);
}

TEST_F(Reviews, RegisteredByName)
{
    payslips::ui::registerProcedures();
    for (const char *name : {"T_VudarZaMesec", "T_VudarPregled"})
        EXPECT_TRUE(procedures::has(QString::fromLatin1(name))) << name;
}

} // namespace
