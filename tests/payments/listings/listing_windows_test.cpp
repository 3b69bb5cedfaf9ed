// The listing windows opened as a clerk opens them: the period of the calendar month,
// a bound typed and printed at once with F9, the recipient's code with its look-up,
// and "Pošlji ..." only for a list with rows.

#include "data/workingperiod.h"
#include "fixtures/windows.h"
#include "listing_fixture.h"
#include "payments/listings/ui/itemwindows.h"
#include "payments/listings/ui/totalwindows.h"
#include "payments/listings/ui/transferwindows.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace data::listing;
using namespace data::listing::ui;
using namespace payments::listings;
using namespace payments::listings::ui;
using namespace listingtest;

namespace {

// The union code list as a clerk uses it: it picks `pick` (0: cancelled).
struct FakeUnions {
    // Static because the window is created by the procedure table and the test has no pointer to
    // it. pick has to be set before the look-up opens; init() of the test class sets both members
    // back before each test.
    static inline int pick = 0;
    static inline int calls = 0;
};

// Stands in for the union code list under its procedure name. It hands its choice back as the real
// exchange between windows does here: through the context's SINDIKAT buffer and the way the
// request finishes.
class FakeUnionList : public mz::Window {
public:
    explicit FakeUnionList(mz::Context &ctx) : mz::Window(QStringLiteral("VALSINDIKAT"), ctx) {}

protected:
    bool init() override
    {
        ++FakeUnions::calls;
        takeRequest();
        // The finish waits for the next turn of the event loop, so that init() has returned and
        // the window is open by then. With this as the context object, the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            auto &u = ctx().buf<SINDIKAT>();
            if (FakeUnions::pick) {
                u.SIFRA = qint16(FakeUnions::pick);
                // Fills the rest of the record by its code, so the caller finds the name in the
                // buffer as well. On a cancel the buffer is left as it was.
                ctx().store().fetch(SINDIKAT::KEY_SIFRA, u);
                finish(mz::RequestCompleted);
            } else {
                finish(mz::RequestCancelled);
            }
        });
        return true;
    }
};

// Any other code list: the clerk cancels; the calls are counted by name.
struct CancelledLists {
    // Not cleared by init() of the test class; the test that reads it clears it first.
    static inline QStringList calls;
};

// One class serves several code lists, so it records the procedure name it was created with and
// thereby shows which list was opened, and in what order.
class CancelledList : public mz::Window {
public:
    CancelledList(const QString &name, mz::Context &ctx) : mz::Window(name, ctx) {}

protected:
    bool init() override
    {
        CancelledLists::calls << procedure();
        takeRequest();
        QTimer::singleShot(0, this, [this] { finish(mz::RequestCancelled); });
        return true;
    }
};

// What the report runner was handed.
struct Printed {
    // A copy of the selection as it stood when the report ran, so later changes in the window do
    // not alter what the test checks.
    Selection selection;
    QStringList texts;
    int runs = 0;
};

// Replaces the window's report runner with one that lays the report out in memory and keeps the
// texts of all pages in one list. The result is static, so both the pointer returned and the
// runner stay valid after this function ends; each call empties it for the next test.
Printed *capture()
{
    static Printed printed;
    printed = {};
    ListingWindow::setReportRunner([](ListingReport &report, QWidget *) {
        printed.selection = Selection::current();
        mz::report::BandWriter writer(report.info().page, report.info().margins);
        mz::report::RunControl control;
        report.layout(writer, control);
        ++printed.runs;
        for (const auto &page : writer.finish().pages)
            printed.texts << page.texts();
    });
    return &printed;
}

// Selects the old content so that the typed text replaces it. No Enter is sent and the focus stays
// in the box, which leaves the input in the state of a clerk who is still typing.
void typeInto(QSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each of the test slots. Each
// test thus starts with a new company and a new settings file, while the globals in GLO live on
// between tests and have to be set where they matter.
class ListingWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Company> co;
    // Refers to the store inside co, so it has to go first. Declared after co, it is also
    // destroyed before it.
    std::unique_ptr<mz::Context> ctx;

    ListingWindow *open(const char *browse)
    {
        return open(itemListingSpec(*findItemListing(QString::fromLatin1(browse))));
    }
    // Gives the new window a context of its own. Assigning it destroys the context of the window
    // before, so a test that opens several must delete each one before it opens the next.
    ListingWindow *open(ListingSpec spec)
    {
        ctx = std::make_unique<mz::Context>(*co->store);
        auto *w = new ListingWindow(std::move(spec), *ctx);
        // A window that refuses to open gives null, which the callers check. The window itself is
        // left for cleanup() to delete.
        if (!w->open())
            return nullptr;
        w->show();
        w->activateWindow();
        return w;
    }

private slots:
    void initTestCase()
    {
        mz::procedures::add(QStringLiteral("VALSINDIKAT"), [](mz::Context &c) { return new FakeUnionList(c); });
        for (const char *name : {"VALKREDITOR", "VALBANKA"}) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value, because the factory is called long after this loop's
            // variable is gone.
            mz::procedures::add(n, [n](mz::Context &c) { return new CancelledList(n, c); });
        }
    }

    void init()
    {
        co = std::make_unique<Company>();
        // Puts the settings into the company's temporary directory, so nothing that a window saves
        // reaches the next test. The company has to exist before this line.
        mz::setSettingsPath(co->dir.filePath(QStringLiteral("Mezdovar.INI")));
        GLO::IzborParameter = fixtures::kUnion;
        FakeUnions::pick = 0;
        FakeUnions::calls = 0;
        // The listings open on the working month: here the clock's, where the rows are.
        data::setWorkingPeriod({QDate::currentDate().year(), QDate::currentDate().month()});
    }

    void cleanup()
    {
        // The cast gives null for other top-level widgets, and deleting null does nothing. The
        // windows go first because they use the context, and the context goes before the company
        // whose store it refers to.
        for (QWidget *w : QApplication::topLevelWidgets())
            delete qobject_cast<ListingWindow *>(w);
        ctx.reset();
        co.reset();
    }

    void opensOnTheWorkingMonthAndKeepsTheRecipient()
    {
        // Leftovers of an earlier selection, chosen so that the test notices if the window keeps
        // them instead of taking the working month.
        GLO::LetoOdIzbor = 1999;
        GLO::MesecDoIzbor = 1;
        const QDate today = QDate::currentDate();
        ListingWindow *w = open("T_PlacaPOstavke_ZaSindikat");
        QVERIFY(w);
        QCOMPARE(w->fromYear()->value(), today.year());
        QCOMPARE(w->toYear()->value(), today.year());
        QCOMPARE(w->fromMonth()->text(), QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        QCOMPARE(w->toMonth()->value(), today.month());
        QCOMPARE(int(GLO::LetoOdIzbor), today.year());
        QCOMPARE(w->codeField()->text(), QStringLiteral("1"));
        // The code is taken over from the last selection, but its name is not looked up until the
        // code is accepted.
        QCOMPARE(w->nameField()->text(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Članarine za sindikat"));
        // the year stops at its bounds, the month takes a further run of a year
        w->fromYear()->setValue(1970);
        QCOMPARE(w->fromYear()->value(), 1980);
        w->toMonth()->setValue(13);
        QCOMPARE(int(GLO::MesecDoIzbor), 13);
        QVERIFY(!w->grab().isNull());
    }

    void anEditedBoundPrintsWithF9AtOnce()
    {
        const int year = QDate::currentDate().year();
        co->slipItem(year, 2, fixtures::kWorkerMonthly, "190", "11.00");
        co->slipItem(year, 5, fixtures::kWorkerMonthly, "190", "55.00");
        Printed *printed = capture();
        ListingWindow *w = open("T_PlacaPOstavke_ZaSindikat");
        QVERIFY(w);
        w->fromMonth()->setValue(1);
        w->toMonth()->setValue(4);
        // The model may hold only part of its rows until asked for all, so they are fetched before
        // they are counted. Within months 1 to 4 there is the one of 11,00.
        w->list()->model().fetchAll();
        QCOMPARE(w->list()->model().rowCount(), 1);
        typeInto(w->toMonth(), QStringLiteral("5")); // not yet accepted
        // The key has to accept the typed 5 before the report reads the selection. Otherwise the
        // report would still end in month 4 and show 11,00 instead of 11,00 + 55,00 = 66,00.
        QTest::keyClick(w->toMonth(), Qt::Key_F9);
        QCOMPARE(printed->runs, 1);
        QCOMPARE(printed->selection.toMonth, 5);
        QVERIFY(printed->texts.contains(QStringLiteral("55,00")));
        QVERIFY(printed->texts.contains(QStringLiteral("66,00"))); // the total
        // The runner belongs to the class and not to a window, so it would stay in place for the
        // tests that follow.
        ListingWindow::setReportRunner({});
    }

    void sendIsOnlyForAListWithRows()
    {
        ListingWindow *w = open("T_Krediti_Za_Placo");
        QVERIFY(w);
        QVERIFY(!w->codeField());
        QVERIFY(!w->list()->sendButton()->isEnabled());
        const QDate today = QDate::currentDate();
        co->slip(today.year(), today.month(), fixtures::kWorkerLoan);
        co->item(today.year(), today.month(), fixtures::kWorkerLoan, "199", "40.00", fixtures::kCreditor, "P-9");
        // The slip and the item went straight into the store, which the open window does not
        // notice. Moving the last year on by one keeps the current month inside the period and
        // makes the list read again.
        w->toYear()->setValue(today.year() + 1); // any change re-reads
        QVERIFY(w->list()->sendButton()->isEnabled());
        QCOMPARE(w->list()->model().data(w->list()->model().index(0, 5)).toString(),
                 QStringLiteral("Hranilnica Lon d.d."));
        const QImage shot = w->grab().toImage();
        QVERIFY(shot.save(QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) + QStringLiteral("/T_Krediti_Za_Placo.png")));
    }

    void anUnknownCodeOpensTheLookUpAndACancelKeepsTheFocus()
    {
        ListingWindow *w = open("T_PlacaPOstavke_ZaSindikat");
        QVERIFY(w);
        // The focus checks below depend on the window being active, which the window system may
        // grant with a delay.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->codeField()->setFocus();
        w->codeField()->setText(QStringLiteral("77"));
        // Setting the text does not accept it, so the test calls this itself. The call returns
        // after the look-up has finished, as the checks on the next lines need its outcome.
        w->codeAccepted();
        QCOMPARE(FakeUnions::calls, 1);
        QCOMPARE(w->nameField()->text(), QString());
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->codeField()));

        // a code that exists: its name cut to 20 characters, no look-up
        w->codeField()->setText(QStringLiteral("1"));
        w->codeAccepted();
        QCOMPARE(FakeUnions::calls, 1);
        QCOMPARE(w->nameField()->text(), QStringLiteral("Sindikat kovinske in"));

        // 0 is taken as it is
        w->codeField()->setText(QStringLiteral("0"));
        w->codeAccepted();
        QCOMPARE(FakeUnions::calls, 1);
        QCOMPARE(int(GLO::IzborParameter), 0);

        // a choice in the code list becomes the code
        FakeUnions::pick = listingtest::kSecondUnion;
        w->codeField()->setText(QStringLiteral("78"));
        // The unknown 78 opens the look-up, which picks union 2. The choice then replaces the
        // typed code in the field and in the global, and brings its name along.
        w->codeAccepted();
        QCOMPARE(FakeUnions::calls, 2);
        QCOMPARE(w->codeField()->text(), QStringLiteral("2"));
        QCOMPARE(int(GLO::IzborParameter), 2);
        QCOMPARE(w->nameField()->text(), QStringLiteral("Sindikat trgovine"));
        const QImage shot = w->grab().toImage();
        QVERIFY(shot.save(QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) + QStringLiteral("/T_PlacaPOstavke_ZaSindikat.png")));
    }

    void theBankTotalIsTheSumOfItsRows()
    {
        const QDate today = QDate::currentDate();
        co->slip(today.year(), today.month(), fixtures::kWorkerMonthly, "1000.10");
        co->slip(today.year(), today.month(), fixtures::kWorkerHourly, "0.00");
        co->slip(today.year(), today.month(), fixtures::kWorkerLoan, "234.55");
        // Paid through the other bank, so it must be missing from both the rows and the total.
        co->slip(today.year(), today.month(), fixtures::kWorkerFlatRate, "77.00", qint16(kSecondBank));
        GLO::IzborParameter = fixtures::kBank;
        ListingWindow *w = open(bankTransferSpec());
        QVERIFY(w);
        QVERIFY(!w->toYear());
        QCOMPARE(w->codeField()->text(), QStringLiteral("001"));
        auto &m = w->list()->model();
        m.fetchAll();
        // The slip with a payout of 0.00 counts as a row as well.
        QCOMPARE(m.rowCount(), 3);
        mz::Decimal sum;
        for (int r = 0; r < m.rowCount(); ++r)
            sum = sum + mz::list::toDecimal(m.data(m.index(r, 3), mz::list::ListModel::ValueRole));
        QCOMPARE(sum.toDisplay(2), QStringLiteral("1.234,65"));
        QCOMPARE(w->list()->totalLabel(0)->text(), sum.toDisplay(2));
        QVERIFY(w->list()->view()->isColumnHidden(4));
        QVERIFY(w->list()->view()->isColumnHidden(7));
        // another month: nothing, and a total of 0,00
        w->fromMonth()->setValue(today.month() == 1 ? 2 : 1);
        QCOMPARE(w->list()->totalLabel(0)->text(), QStringLiteral("0,00"));
        // This window has one month field, so a change must set both bounds of the period; a stale
        // upper bound would select several months.
        QVERIFY(w->fromMonth()->value() == int(GLO::MesecOdIzbor) && int(GLO::MesecDoIzbor) == w->fromMonth()->value());
        w->fromMonth()->setValue(today.month());
        QVERIFY(w->grab().save(QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) + QStringLiteral("/T_NakazilaZaBanko.png")));
    }

    void anUnknownCreditorOrBankOpensItsCodeList()
    {
        CancelledLists::calls.clear();
        for (ListingSpec spec : {creditorTransferSpec(), bankTransferSpec()}) {
            ListingWindow *w = open(spec);
            QVERIFY(w);
            w->codeField()->setText(QStringLiteral("99"));
            w->codeAccepted();
            QCOMPARE(w->nameField()->text(), QString());
            QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->codeField()));
            w->codeField()->setText(QStringLiteral("1"));
            w->codeAccepted();
            QVERIFY(w->nameField()->text().startsWith(spec.recipient->procedure == QLatin1String("VALBANKA")
                                                          ? QStringLiteral("Nova banka")
                                                          : QStringLiteral("Hranilnica")));
            // Deleted before the next open() replaces the context that this window uses.
            delete w;
        }
        // One entry per list shows that 99 opened the look-up and that the known code 1 did not.
        QCOMPARE(CancelledLists::calls, QStringList({"VALKREDITOR", "VALBANKA"}));
    }

    void eachTotalsWindowOpensOnTheMonthAndF8PrintsTheShownPeriod()
    {
        const QDate today = QDate::currentDate();
        for (const TotalsListing &l : totalsListings()) {
            // A stale month, which the window has to replace by the working month when it opens.
            // It is set again for each listing, since the window before has overwritten it.
            GLO::MesecOdIzbor = 1;
            ListingWindow *w = open(totalsListingSpec(l));
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), l.caption);
            QCOMPARE(w->fromMonth()->value(), today.month());
            QCOMPARE(w->toYear()->value(), today.year());
            QVERIFY(w->list()->view()->isColumnHidden(2));
            QCOMPARE(w->reportButton(0)->text(), QStringLiteral("F9 Iz&pis"));
            delete w;
        }
        co->slip(2012, 3, fixtures::kWorkerLoan);
        co->item(2012, 3, fixtures::kWorkerLoan, "199", "70.00", fixtures::kCreditor, "Q-1");
        Printed *printed = capture();
        ListingWindow *w = open(totalsListingSpec(*findTotalsListing(QStringLiteral("T_Krediti_Po_Kreditorjih"))));
        QVERIFY(w);
        QCOMPARE(w->reportButton(1)->text(), QStringLiteral("F8 &Izpis seznama"));
        const QStringList row = fixtures::buttonRow(w->list());
        QVERIFY2(row.indexOf(QStringLiteral("F9 Iz&pis")) + 1 == row.indexOf(QStringLiteral("F8 &Izpis seznama")),
                 qPrintable(row.join(u',')));
        w->fromYear()->setValue(2012);
        w->toYear()->setValue(2012);
        w->fromMonth()->setValue(3);
        // As with F9 above, the 4 is typed but not accepted, so F8 too has to take it over before
        // it prints.
        typeInto(w->toMonth(), QStringLiteral("4"));
        QTest::keyClick(w->toMonth(), Qt::Key_F8);
        QCOMPARE(printed->runs, 1);
        QCOMPARE(printed->selection.toMonth, 4);
        QVERIFY(printed->texts.contains(QStringLiteral("Hranilnica Lon d.d.")));
        QVERIFY(printed->texts.contains(QStringLiteral("70,00")));
        QVERIFY(
            w->grab().save(QStringLiteral(MZ_LISTINGS_OUTPUT_DIR) + QStringLiteral("/T_Krediti_Po_Kreditorjih.png")));
        ListingWindow::setReportRunner({});
    }
};

// Creates the application object and runs the slots. The class with Q_OBJECT is defined in this
// source file, so its generated moc code has to be included below.
QTEST_MAIN(ListingWindowsTest)
#include "listing_windows_test.moc"
