// The two pay-code reviews opened as a clerk opens them, over the pay-code items of
// payitems_fixture.h: every worker's items of a code range (the range kept in the
// listing selection from one opening to the next, the period back at this month) and
// one worker's items of two codes looked up. The sums under each list over every item
// that passes (not only the first page), in euros; F9 right after a code is typed
// prints the typed value; "Pošlji ..." only with rows.

#include "data/currency.h"
#include "data/globals/glo.h"
#include "data/listing/ui/listingwindow.h"
#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "payitems_fixture.h"
#include "platform/core/text.h"
#include "platform/report/bandwriter.h"
#include "platform/report/ui/previewwindow.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "reports/reviews/ui/paycodereviews.h"
#include "reports/reviews/ui/procedures.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace mz;
using data::listing::ListingReport;
using data::listing::Selection;
using data::listing::ui::ListingWindow;
using reports::reviews::ui::T_VudarDelavecKoda;

namespace {

// The pay-code list VALKODEPLAC as a look-up: it counts its calls and picks the code
// in `pick`, or is cancelled when that is empty.
struct FakePayCodes {
    static inline int calls = 0;
    static inline int request = -1;
    static inline QString pick;
};

class FakePayCodeList : public mz::Window {
public:
    explicit FakePayCodeList(mz::Context &ctx) : mz::Window(QStringLiteral("VALKODEPLAC"), ctx) {}

protected:
    bool init() override
    {
        ++FakePayCodes::calls;
        FakePayCodes::request = takeRequest();
        KODEPLAC &k = ctx().buf<KODEPLAC>();
        k.clear();
        if (FakePayCodes::pick.isEmpty()) {
            finish(mz::RequestCancelled);
        } else {
            k.KODA = FakePayCodes::pick;
            ctx().store().fetch(KODEPLAC::KEY_KODA, k);
            finish(mz::RequestCompleted);
        }
        return false;
    }
};

// What F9 handed to the report runner: the report's pages as texts.
struct Printed {
    QStringList texts;
    int runs = 0;
};

// `meanwhile` runs before the report reads anything, as a clerk editing the window
// while the report is on its way.
Printed *capture(std::function<void()> meanwhile = {})
{
    static Printed printed;
    printed = {};
    ListingWindow::setReportRunner([meanwhile](ListingReport &report, QWidget *) {
        if (meanwhile)
            meanwhile();
        mz::report::BandWriter writer(report.info().page, report.info().margins);
        mz::report::RunControl control;
        report.layout(writer, control);
        ++printed.runs;
        for (const auto &page : writer.finish().pages)
            printed.texts << page.texts();
    });
    return &printed;
}

fixtures::CompanyDatabase &payCodeItems()
{
    auto &db = fixtures::CompanyDatabase::freshWithoutRuns();
    reviewstest::addPayCodeItems(db.store());
    Transaction tx(db.store());
    // "002" and "003" named as pay codes, whatever the company's table held
    for (const char *code : {"002", "003"}) {
        KODEPLAC k;
        k.KODA = QString::fromLatin1(code);
        const bool there = db.store().fetch(KODEPLAC::KEY_KODA, k);
        k.OPIS = QStringLiteral("Koda %1").arg(QString::fromLatin1(code));
        if (there)
            db.store().put(k);
        else
            db.store().add(k);
    }
    tx.commit();
    reports::reviews::ui::registerProcedures();
    return db;
}

// The sums under a list, net first.
QStringList totals(list::ListWidget *l) { return {l->totalLabel(0)->text(), l->totalLabel(1)->text()}; }

// Net and gross over the stored items that `passes`, each in euros, as the list shows them.
QStringList storedTotals(Store &s, const std::function<bool(const POSTAVKELISTA &)> &passes)
{
    Decimal net, gross;
    POSTAVKELISTA i;
    for (Cursor c = s.read(POSTAVKELISTA::KEY_LETOMESEC, Where()); c.next(i);)
        if (passes(i)) {
            net += data::runAmountInEuros(i.LETO, i.NETO);
            gross += data::runAmountInEuros(i.LETO, i.BRUTO);
        }
    return {net.toDisplay(2), gross.toDisplay(2)};
}

void typeLine(QLineEdit *e, const QString &text) { fixtures::typeLine(e, text); }

// Emptied and left with Enter.
void clearLine(QLineEdit *e)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Return);
}

// Typed and not accepted: the clerk's next key is F9.
void typeOnly(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

// The working period the windows open on: a month the fixture has no items of.
const data::Period kWorking{2013, 3};

template <class W> void setPeriod(W *w, int fromYear, int toYear, int fromMonth, int toMonth)
{
    w->fromYear()->setValue(fromYear);
    w->toYear()->setValue(toYear);
    w->fromMonth()->setValue(fromMonth);
    w->toMonth()->setValue(toMonth);
}

QStringList headings(list::ListWidget *l)
{
    QStringList out;
    for (int c = 0; c < l->model().columnCount(); ++c)
        if (!l->view()->isColumnHidden(c))
            out << l->model().headerData(c, Qt::Horizontal).toString();
    return out;
}

const QStringList kShownHeadings{"Leto", "Mes.", "Ime in priimek", "Koda", "Količina", "Bruto", "Neto"};

constexpr int kCodeColumn = 4;

} // namespace

class PayCodeReviewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Context> ctx;
    std::unique_ptr<fixtures::WorkerListInPlace> workerList;

    ListingWindow *openByCode()
    {
        ctx = std::make_unique<Context>(payCodeItemsDb->store());
        return fixtures::openShown(new ListingWindow(reports::reviews::ui::vudarKodaSpec(), *ctx));
    }
    T_VudarDelavecKoda *openByWorker()
    {
        ctx = std::make_unique<Context>(payCodeItemsDb->store());
        return fixtures::openShown(new T_VudarDelavecKoda(*ctx));
    }

    fixtures::CompanyDatabase *payCodeItemsDb = nullptr;

private slots:
    void init()
    {
        payCodeItemsDb = &payCodeItems();
        // The listings open on the working month (one with no items), not the clock's.
        data::setWorkingPeriod(kWorking);
        workerList = std::make_unique<fixtures::WorkerListInPlace>();
        FakePayCodes::calls = 0;
        FakePayCodes::request = -1;
        FakePayCodes::pick.clear();
        procedures::add(QStringLiteral("VALKODEPLAC"), [](Context &c) { return new FakePayCodeList(c); });
        GLO::IzborParameter = 1;
        GLO::IzborParaameterDo = 3;
    }
    void cleanup()
    {
        ListingWindow::setReportRunner({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = dynamic_cast<mz::Window *>(w))
                delete win;
        procedures::remove(QStringLiteral("VALKODEPLAC"));
        workerList.reset();
        ctx.reset();
    }

    void theCodeRangeIsKeptAcrossOpeningsThePeriodIsNot();
    void theSumsAreOverEveryItemInEuros();
    void f9PrintsTheCodeTypedAtOnceForTheSelectionOfThatMoment();
    void sendIsOnlyForAListWithRows();
    void theSumsStandUnderTheirColumns();
    void theListStaysUsableWithItsPreviewsOpen();
    void aWindowDeletedWithATypedCodeTakesNothing();

    void oneWorkersReviewOpensEmpty();
    void oneWorkersCodesAreLookedUpAndComparedAsTexts();
    void oneWorkersF9PrintsTheTypedValues();
};

void PayCodeReviewsTest::theCodeRangeIsKeptAcrossOpeningsThePeriodIsNot()
{
    GLO::LetoOdIzbor = 1999;
    GLO::MesecDoIzbor = 1;
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Pregled za kodo plače"));
    QCOMPARE(w->fromYear()->value(), kWorking.year);
    QCOMPARE(w->toMonth()->value(), kWorking.month);
    QCOMPARE(w->codeField()->text(), QStringLiteral("001"));
    QCOMPARE(w->codeToField()->text(), QStringLiteral("003"));
    QCOMPARE(headings(w->list()), kShownHeadings);
    const QStringList buttons = fixtures::buttonRow(w->list());
    for (const QString &b : {QStringLiteral("F9 Iz&pis"), QStringLiteral("P&ošlji ..."), QStringLiteral("F10 &Zapri ")})
        QVERIFY2(buttons.contains(b), qPrintable(buttons.join(u',')));

    // 0 to 0 as the clerk types them: "000" alone, the range in the selection.
    setPeriod(w.data(), 2011, 2012, 1, 13);
    typeLine(w->codeField(), QStringLiteral("0"));
    typeLine(w->codeToField(), QStringLiteral("0"));
    QCOMPARE(w->codeField()->text(), QStringLiteral("000"));
    QCOMPARE(w->codeToField()->text(), QStringLiteral("000"));
    QCOMPARE(fixtures::listColumn(w->list()->model(), kCodeColumn), (QStringList{"000", "000"}));
    QCOMPARE(int(GLO::IzborParameter), 0);
    QCOMPARE(int(GLO::IzborParaameterDo), 0);

    // "070" is code 70: typed as 70 to 100 it takes "070" and "100" of both years.
    typeLine(w->codeField(), QStringLiteral("70"));
    typeLine(w->codeToField(), QStringLiteral("100"));
    QCOMPARE(w->codeField()->text(), QStringLiteral("070"));
    QCOMPARE(fixtures::listColumn(w->list()->model(), kCodeColumn), (QStringList{"070", "100", "070", "100"}));

    QTest::keyClick(w->list()->view(), Qt::Key_F10);
    QTRY_VERIFY(!w || !w->isOpen());
    delete w;

    // Opened again: the working month again, the range as left.
    QPointer<ListingWindow> again = openByCode();
    QVERIFY(again);
    QCOMPARE(again->fromYear()->value(), kWorking.year);
    QCOMPARE(again->fromMonth()->value(), kWorking.month);
    QCOMPARE(again->codeField()->text(), QStringLiteral("070"));
    QCOMPARE(again->codeToField()->text(), QStringLiteral("100"));
}

void PayCodeReviewsTest::theSumsAreOverEveryItemInEuros()
{
    Store &store = payCodeItemsDb->store();
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    list::ListWidget *l = w->list();

    // Every item of 2006 to 2012, more than the list reads at first; each amount ends in 5.
    typeLine(w->codeField(), QStringLiteral("0"));
    typeLine(w->codeToField(), QStringLiteral("999"));
    setPeriod(w.data(), 2006, 2012, 1, 13);
    QVERIFY(!l->model().allRead());
    QCOMPARE(totals(l), storedTotals(store, [](const POSTAVKELISTA &i) { return i.LETO >= 2006; }));

    // A period from November to February takes the runs between, the further run of 2011 too.
    setPeriod(w.data(), 2011, 2012, 11, 2);
    QCOMPARE(fixtures::listColumn(l->model(), 1), (QStringList{"11", "12", "13", "01", "02"}));

    // 2006 in euros, each amount rounded to the cent before it is added: 1,00 SIT shows
    // blank and adds nothing, 250.000,00 SIT is 1.043,23.
    setPeriod(w.data(), 2006, 2006, 1, 12);
    QCOMPARE(fixtures::listColumn(l->model(), 6), (QStringList{"", "1.043,23"}));
    QCOMPARE(totals(l), (QStringList{"1.043,23", "1.043,23"}));
}

void PayCodeReviewsTest::f9PrintsTheCodeTypedAtOnceForTheSelectionOfThatMoment()
{
    // While the report is on its way the clerk widens the range in another listing;
    // the report prints the range of the moment F9 was pressed.
    Printed *printed = capture([] { GLO::IzborParaameterDo = 999; });
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    setPeriod(w.data(), 2012, 2012, 3, 3);
    typeLine(w->codeField(), QStringLiteral("0"));
    typeOnly(w->codeToField(), QStringLiteral("2"));
    QTest::keyClick(w->codeToField(), Qt::Key_F9);
    QCOMPARE(printed->runs, 1);
    QVERIFY(printed->texts.contains(QStringLiteral("Izpis za kodo plače")));
    QVERIFY(printed->texts.contains(QStringLiteral("002")));
    QVERIFY(!printed->texts.contains(QStringLiteral("003")));
    QVERIFY(!printed->texts.contains(QStringLiteral("100")));
    // the three workers' "001" of March 2012 and nothing of another month
    QCOMPARE(printed->texts.count(QStringLiteral("001")), 3);
    QVERIFY(w->isOpen());
}

void PayCodeReviewsTest::aWindowDeletedWithATypedCodeTakesNothing()
{
    // A window deleted while shown (the program ending) with a code typed and not yet
    // taken: the typed code is not taken on the way, nothing is read any more.
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    typeOnly(w->codeToField(), QStringLiteral("2"));
    QVERIFY(w->codeToField()->hasFocus());
    delete w;
    QCOMPARE(int(GLO::IzborParameter), 1);
    QCOMPARE(int(GLO::IzborParaameterDo), 3);
}

void PayCodeReviewsTest::sendIsOnlyForAListWithRows()
{
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    list::ListWidget *l = w->list();
    setPeriod(w.data(), 2012, 2012, 3, 3);
    QVERIFY(l->sendButton()->isEnabled());
    // backwards: nothing
    typeLine(w->codeField(), QStringLiteral("5"));
    typeLine(w->codeToField(), QStringLiteral("1"));
    QCOMPARE(l->model().rowCount(), 0);
    QVERIFY(!l->sendButton()->isEnabled());
    QCOMPARE(totals(l), (QStringList{"0,00", "0,00"}));
    typeLine(w->codeField(), QStringLiteral("1"));
    QVERIFY(l->sendButton()->isEnabled());
    typeLine(w->codeToField(), QStringLiteral("3"));
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarKoda.png")));
}

// The net under "Neto" and the gross under "Bruto", also when the clerk moves or
// widens the columns.
void PayCodeReviewsTest::theSumsStandUnderTheirColumns()
{
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    list::ListWidget *l = w->list();
    w->resize(1000, 450);
    setPeriod(w.data(), 2012, 2012, 3, 3);
    QApplication::processEvents();
    const int gross = kShownHeadings.indexOf("Bruto") + 1, net = kShownHeadings.indexOf("Neto") + 1; // "ID" hidden
    QCOMPARE(l->model().headerData(gross, Qt::Horizontal).toString(), QStringLiteral("Bruto"));
    QCOMPARE(l->model().headerData(net, Qt::Horizontal).toString(), QStringLiteral("Neto"));
    auto standsUnder = [l](QLabel *sum, int column) {
        QHeaderView *h = l->view()->horizontalHeader();
        const int left = h->mapTo(l, QPoint(h->sectionViewportPosition(column), 0)).x();
        const QRect r(sum->mapTo(l, QPoint(0, 0)), sum->size());
        return sum->isVisible() && r.left() >= left && r.right() <= left + h->sectionSize(column) &&
               r.top() > l->view()->geometry().bottom() - 1;
    };
    QVERIFY(standsUnder(l->totalLabel(0), net));
    QVERIFY(standsUnder(l->totalLabel(1), gross));
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarKoda-sums.png")));
    QCOMPARE(totals(l), storedTotals(payCodeItemsDb->store(), [](const POSTAVKELISTA &i) {
                 return i.LETO == 2012 && i.MESEC == 3 && i.KODA.toInt() >= 1 && i.KODA.toInt() <= 3;
             }));
    // the clerk widens "Količina" and puts "Neto" in front of "Bruto"
    QHeaderView *h = l->view()->horizontalHeader();
    h->resizeSection(gross - 1, h->sectionSize(gross - 1) + 80);
    h->moveSection(h->visualIndex(net), h->visualIndex(gross));
    QVERIFY(standsUnder(l->totalLabel(0), net));
    QVERIFY(standsUnder(l->totalLabel(1), gross));
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarKoda-sums-moved.png")));
}

// F9 through the real report chain: the destination asked, the preview shows and the
// list goes on taking input; a second report's preview stands beside the first.
void PayCodeReviewsTest::theListStaysUsableWithItsPreviewsOpen()
{
    QPointer<ListingWindow> w = openByCode();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    setPeriod(w.data(), 2012, 2012, 3, 3);
    auto previews = [] {
        QList<mz::report::ui::PreviewWindow *> out;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<mz::report::ui::PreviewWindow *>(top); p && p->isVisible())
                out << p;
        return out;
    };
    auto previewOnce = [] {
        QTimer::singleShot(0, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<mz::report::ui::DestinationDialog *>(top); d && d->isVisible()) {
                    QCOMPARE(d->windowModality(), Qt::NonModal);
                    d->setDestination(mz::report::Destination::Preview);
                    d->accept();
                }
        });
    };
    previewOnce();
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QTRY_COMPARE(previews().size(), 1);
    QVERIFY(previews()[0]->document().pageCount() > 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(w->isEnabled() && w->list()->isEnabled());
    // the list takes the clerk's input with the preview open
    typeLine(w->codeField(), QStringLiteral("2"));
    typeLine(w->codeToField(), QStringLiteral("2"));
    const QStringList codes = fixtures::listColumn(w->list()->model(), kCodeColumn);
    QVERIFY(!codes.isEmpty());
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()), (QSet<QString>{"002"}));

    previewOnce();
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QTRY_COMPARE(previews().size(), 2);
    QVERIFY(w->isEnabled());
    // closed, each preview goes (a preview closes and is deleted with its window)
    QList<QPointer<mz::report::ui::PreviewWindow>> open;
    for (auto *p : previews())
        open << p;
    for (auto &p : open)
        p->close();
    QTRY_VERIFY(std::all_of(open.begin(), open.end(), [](const auto &p) { return p.isNull(); }));
    QVERIFY(w->isOpen());
}

void PayCodeReviewsTest::oneWorkersReviewOpensEmpty()
{
    GLO::LetoOdIzbor = 1999;
    QPointer<T_VudarDelavecKoda> w = openByWorker();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Pregled za kodo plače"));
    QCOMPARE(w->fromYear()->value(), kWorking.year);
    QCOMPARE(w->toMonth()->value(), kWorking.month);
    QCOMPARE(int(GLO::LetoOdIzbor), kWorking.year);
    QCOMPARE(w->fromCode()->entry()->text(), QString());
    QCOMPARE(w->toCode()->entry()->text(), QString());
    QCOMPARE(w->worker()->entry()->text(), QStringLiteral("0"));
    // a period with items, but no codes and no worker yet
    setPeriod(w.data(), 2011, 2012, 1, 13);
    QCOMPARE(w->list()->model().rowCount(), 0);
    QVERIFY(!w->list()->sendButton()->isEnabled());
    QCOMPARE(totals(w->list()), (QStringList{"0,00", "0,00"}));
    QCOMPARE(headings(w->list()), kShownHeadings);
    const QStringList buttons = fixtures::buttonRow(w->list());
    for (const QString &b :
         {QStringLiteral("F9 Iz&pis"), QStringLiteral("P&ošlji ..."), QStringLiteral("&Zapri (F10)")})
        QVERIFY2(buttons.contains(b), qPrintable(buttons.join(u',')));
    // the code range of the other review is not this window's
    QCOMPARE(int(GLO::IzborParameter), 1);
}

void PayCodeReviewsTest::oneWorkersCodesAreLookedUpAndComparedAsTexts()
{
    Store &store = payCodeItemsDb->store();
    QPointer<T_VudarDelavecKoda> w = openByWorker();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    list::ListWidget *l = w->list();
    setPeriod(w.data(), 2012, 2012, 1, 13);

    // "001" to "003" of the hourly worker: his three items, none of the monthly
    // worker's of the same codes nor the item of June without its slip.
    typeLine(w->worker()->entry(), QStringLiteral("2"));
    QCOMPARE(w->worker()->entry()->text(), QStringLiteral("000 002"));
    QVERIFY(!w->worker()->nameLabel()->text().isEmpty());
    typeLine(w->fromCode()->entry(), QStringLiteral("001"));
    typeLine(w->toCode()->entry(), QStringLiteral("003"));
    QCOMPARE(FakePayCodes::calls, 0);
    QCOMPARE(w->fromCode()->nameLabel()->text(), QStringLiteral("Redno delo"));
    QCOMPARE(w->toCode()->nameLabel()->text(), QStringLiteral("Koda 003"));
    QCOMPARE(fixtures::listColumn(l->model(), kCodeColumn), (QStringList{"001", "002", "003"}));
    QCOMPARE(totals(l), storedTotals(store, [](const POSTAVKELISTA &i) {
                 return i.ID == fixtures::kWorkerHourly && i.LETO == 2012 && i.MESEC == 3;
             }));
    QVERIFY(l->sendButton()->isEnabled());

    // The name follows the code in the field, and is gone with it.
    typeLine(w->toCode()->entry(), QStringLiteral("002"));
    QCOMPARE(w->toCode()->nameLabel()->text(), QStringLiteral("Koda 002"));
    QCOMPARE(l->model().rowCount(), 2);
    clearLine(w->fromCode()->entry());
    QCOMPARE(w->fromCode()->nameLabel()->text(), QString());

    // A code that is no pay code opens the code list; cancelled, "1" stays with the
    // focus and the list as it was, and counts at the next refresh as a text: it lets
    // "100" pass and not "001" or "070".
    typeLine(w->worker()->entry(), QStringLiteral("1"));
    setPeriod(w.data(), 2011, 2012, 3, 3);
    typeLine(w->toCode()->entry(), QStringLiteral("100"));
    const int rows = l->model().rowCount();
    typeLine(w->fromCode()->entry(), QStringLiteral("1"));
    QCOMPARE(FakePayCodes::calls, 2); // "100" is none either; cancelled too
    QCOMPARE(FakePayCodes::request, int(SelectRecord));
    QCOMPARE(w->fromCode()->entry()->text(), QStringLiteral("1"));
    QVERIFY(w->fromCode()->entry()->hasFocus());
    QCOMPARE(l->model().rowCount(), rows);
    w->toMonth()->setValue(4);
    QCOMPARE(fixtures::listColumn(l->model(), kCodeColumn), (QStringList{"100", "100"}));

    // Picked in the code list: the field takes the chosen code and its text.
    FakePayCodes::pick = QStringLiteral("070");
    typeLine(w->fromCode()->entry(), QStringLiteral("07"));
    QCOMPARE(w->fromCode()->entry()->text(), QStringLiteral("070"));
    QCOMPARE(w->fromCode()->nameLabel()->text(), QStringLiteral("Prevoz na delo"));
    QCOMPARE(fixtures::listColumn(l->model(), kCodeColumn), (QStringList{"070", "100", "070", "100"}));

    // The first code above the last: nothing.
    FakePayCodes::pick.clear();
    typeLine(w->toCode()->entry(), QStringLiteral("001"));
    QCOMPARE(l->model().rowCount(), 0);
    QVERIFY(!l->sendButton()->isEnabled());
    QCOMPARE(totals(l), (QStringList{"0,00", "0,00"}));
    typeLine(w->toCode()->entry(), QStringLiteral("190"));
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_VudarDelavecKoda.png")));
}

void PayCodeReviewsTest::oneWorkersF9PrintsTheTypedValues()
{
    Printed *printed = capture();
    QPointer<T_VudarDelavecKoda> w = openByWorker();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    setPeriod(w.data(), 2012, 2012, 3, 3);
    typeLine(w->worker()->entry(), QStringLiteral("1"));
    typeLine(w->fromCode()->entry(), QStringLiteral("001"));
    typeOnly(w->toCode()->entry(), QStringLiteral("003"));
    QTest::keyClick(w->toCode()->entry(), Qt::Key_F9);
    QCOMPARE(printed->runs, 1);
    PODJETJE company;
    company.SIFRA = fixtures::kCompany;
    QVERIFY(payCodeItemsDb->store().fetch(PODJETJE::KEY_SIFRA, company));
    QVERIFY(printed->texts.contains(rightTrimmed(company.NAZIV).left(50)));
    // the codes in the heading and the worker's three items of March 2012
    QCOMPARE(printed->texts.count(QStringLiteral("001")), 2);
    QCOMPARE(printed->texts.count(QStringLiteral("002")), 1);
    QCOMPARE(printed->texts.count(QStringLiteral("003")), 2);
    QVERIFY(!printed->texts.contains(QStringLiteral("070")));
    // Back from the report: the list for the typed values, with the focus.
    QCOMPARE(fixtures::listColumn(w->list()->model(), kCodeColumn), (QStringList{"001", "002", "003"}));
    QVERIFY(w->list()->view()->hasFocus());
}

QTEST_MAIN(PayCodeReviewsTest)
#include "paycodereviews_test.moc"
