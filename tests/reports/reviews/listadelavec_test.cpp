// The review of one worker's pay slips over the fixture's slips of 2011 and 2012: empty
// and at zero on opening, the worker typed, looked up or not found, the period typed,
// the totals over every slip listed (not only the first page) exact and in euros for a
// run kept in tolars, a slip whose worker is gone, "Pošlji ..." only with rows, and
// "&Vpogled" showing a slip without writing anything.

#include "data/currency.h"
#include "data/listing/ui/lookuprow.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "fixtures/worker_list.h"
#include "payslips/print/ui/views.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/procedures.h"
#include "reports/reviews/ui/listadelavec.h"
#include "reports/reviews/ui/procedures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace mz;
using reports::reviews::ui::T_Lista_Delavec;

namespace {

using fixtures::FakeWorkerList;

fixtures::CompanyDatabase &reviewSlips()
{
    auto &db = fixtures::CompanyDatabase::freshWithoutRuns();
    fixtures::addReviewSlips(db.store());
    reports::reviews::ui::registerProcedures();
    data::setWorkingPeriod({2012, 5}); // the clock is elsewhere: the window opens on the working year
    return db;
}

void type(QLineEdit *e, const QString &text) { fixtures::typeLine(e, text); }

QStringList totals(list::ListWidget *l)
{
    QStringList out;
    for (int i = 0; l->totalLabel(i); ++i)
        out << l->totalLabel(i)->text();
    return out;
}

// Count and the four sums (BOD, Neto, Prispevki iz, Prispevki na) over the stored slips
// of a worker in a period given as the first and last (year, month), each amount in euros.
QStringList storedTotals(Store &s, qint32 worker, int fromYear, int fromMonth, int toYear, int toMonth)
{
    qint64 n = 0;
    Decimal bod, neto, iz, na;
    LISTA l;
    for (Cursor c = s.read(LISTA::KEY_DELAVECLETOMESEC, Where().eq("ID", worker)); c.next(l);) {
        const int at = l.LETO * 100 + l.MESEC;
        if (at < fromYear * 100 + fromMonth || at > toYear * 100 + toMonth)
            continue;
        ++n;
        bod += data::runAmountInEuros(l.LETO, l.BOD);
        neto += data::runAmountInEuros(l.LETO, l.NETO);
        iz += data::runAmountInEuros(l.LETO, l.PRISPEVKIIZPLACE);
        na += data::runAmountInEuros(l.LETO, l.PRISPEVKINAPLACO);
    }
    return {QString::number(n), bod.toDisplay(2), neto.toDisplay(2), iz.toDisplay(2), na.toDisplay(2)};
}

void setPeriod(T_Lista_Delavec *w, const QString &fromYear, const QString &toYear, const QString &fromMonth,
               const QString &toMonth)
{
    type(w->fromYear(), fromYear);
    type(w->toYear(), toYear);
    type(w->fromMonth(), fromMonth);
    type(w->toMonth(), toMonth);
}

} // namespace

class ListaDelavecTest : public QObject {
    Q_OBJECT
private slots:
    void init() { workerList_ = std::make_unique<fixtures::WorkerListInPlace>(); }
    void cleanup() { workerList_.reset(); }
    void opensEmptyAtZeroOnThisYearsMonths();
    void followsTheWorkerTypedOrLookedUp();
    void followsThePeriodTyped();
    void totalsAddEverySlipNotOnlyThePage();
    void aGoneWorkersSlipAndTolarsInEuros();
    void viewShowsTheSlipAndWritesNothing();

private:
    std::unique_ptr<fixtures::WorkerListInPlace> workerList_;
};

void ListaDelavecTest::opensEmptyAtZeroOnThisYearsMonths()
{
    auto &db = reviewSlips();
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Pregled plačilnih list za delavca"));
    QCOMPARE(w->fromYear()->text(), QStringLiteral("2012"));
    QCOMPARE(w->toYear()->text(), QStringLiteral("2012"));
    QCOMPARE(w->fromMonth()->text(), QStringLiteral("01"));
    QCOMPARE(w->toMonth()->text(), QStringLiteral("05"));
    QCOMPARE(w->worker()->entry()->text(), QStringLiteral("0"));
    QCOMPARE(w->list()->model().rowCount(), 0);
    QCOMPARE(totals(w->list()), (QStringList{"0", "0,00", "0,00", "0,00", "0,00"}));
    QVERIFY(!w->list()->sendButton()->isEnabled());
    list::ListModel &m = w->list()->model();
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Leto", "Me", "", "Priimek in ime", "Bruto plača", "Neto plača", "Pris. na plačo",
                                    "Pris. iz plače"}));
    QVERIFY(w->list()->button(QStringLiteral("&Vpogled")));
    QVERIFY(w->list()->button(QStringLiteral("Zapri (F10)")));
    delete w;
}

void ListaDelavecTest::followsTheWorkerTypedOrLookedUp()
{
    auto &db = reviewSlips();
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    list::ListWidget *l = w->list();
    QLineEdit *code = w->worker()->entry();

    // A worker typed: his slips of January to May 2012, in year and month order.
    type(code, QStringLiteral("1"));
    QCOMPARE(FakeWorkerList::calls, 0);
    QCOMPARE(code->text(), QStringLiteral("000 001"));
    QVERIFY(!w->worker()->nameLabel()->text().isEmpty());
    QCOMPARE(fixtures::listColumn(l->model(), 1), (QStringList{"01", "02", "03", "04", "05"}));
    QCOMPARE(fixtures::listColumn(l->model(), 2).first(), QStringLiteral("000 001"));
    QCOMPARE(totals(l), storedTotals(db.store(), 1, 2012, 1, 2012, 5));
    QVERIFY(l->sendButton()->isEnabled());

    // An unknown code opens the worker list to select; cancelled, the code stays as
    // typed, with the focus, and the list as it was.
    type(code, QStringLiteral("77"));
    QCOMPARE(FakeWorkerList::calls, 1);
    QCOMPARE(FakeWorkerList::request, int(SelectRecord));
    QCOMPARE(code->text(), QStringLiteral("77"));
    QVERIFY(code->hasFocus());
    QCOMPARE(l->model().rowCount(), 5);
    QCOMPARE(w->LOC.ID, fixtures::kWorkerMonthly);

    // Picked in the list: that worker (no slips) and his code in the entry.
    FakeWorkerList::pick = fixtures::kWorkerHourly;
    type(code, QStringLiteral("78"));
    QCOMPARE(FakeWorkerList::calls, 2);
    QCOMPARE(code->text(), QStringLiteral("000 002"));
    QCOMPARE(w->LOC.ID, fixtures::kWorkerHourly);
    QCOMPARE(l->model().rowCount(), 0);
    QVERIFY(!l->sendButton()->isEnabled());

    // "..." opens the list directly, for a known code too.
    FakeWorkerList::pick = fixtures::kWorkerMonthly;
    w->worker()->button()->click();
    QCOMPARE(FakeWorkerList::calls, 3);
    QCOMPARE(l->model().rowCount(), 5);

    // 0 looks nothing up and lists nothing.
    type(code, QStringLiteral("0"));
    QCOMPARE(FakeWorkerList::calls, 3);
    QCOMPARE(l->model().rowCount(), 0);
    QCOMPARE(totals(l), (QStringList{"0", "0,00", "0,00", "0,00", "0,00"}));
    QVERIFY(w->worker()->nameLabel()->text().isEmpty());
    delete w;
}

void ListaDelavecTest::followsThePeriodTyped()
{
    auto &db = reviewSlips();
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    type(w->worker()->entry(), QStringLiteral("1"));
    list::ListWidget *l = w->list();
    setPeriod(w, QStringLiteral("2011"), QStringLiteral("2012"), QStringLiteral("11"), QStringLiteral("02"));
    QCOMPARE(fixtures::listColumn(l->model(), 1), (QStringList{"11", "12", "13", "01", "02"}));
    QCOMPARE(totals(l), storedTotals(db.store(), 1, 2011, 11, 2012, 2));
    // backwards: nothing
    setPeriod(w, QStringLiteral("2012"), QStringLiteral("2011"), QStringLiteral("05"), QStringLiteral("03"));
    QCOMPARE(l->model().rowCount(), 0);
    QVERIFY(!l->sendButton()->isEnabled());
    QCOMPARE(totals(l).first(), QStringLiteral("0"));
    delete w;
}

void ListaDelavecTest::totalsAddEverySlipNotOnlyThePage()
{
    auto &db = reviewSlips();
    // 260 slips of worker 2 over twenty years of thirteen runs, each amount ending in 5.
    {
        Transaction tx(db.store());
        int n = 0;
        for (int year = 1990; year < 2010; ++year)
            for (int month = 1; month <= 13; ++month, ++n) {
                LISTA s;
                s.LETO = year;
                s.MESEC = quint8(month);
                s.ID = fixtures::kWorkerHourly;
                s.BOD = Decimal::fromUnits(123405 + 1010 * n, 2);
                s.NETO = Decimal::fromUnits(99915 + 10 * n, 2);
                s.PRISPEVKIIZPLACE = Decimal::fromUnits(15 + 100 * n, 2);
                s.PRISPEVKINAPLACO = Decimal::fromUnits(-25 + 30 * n, 2);
                db.store().add(s);
            }
        tx.commit();
    }
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    type(w->worker()->entry(), QStringLiteral("2"));
    setPeriod(w, QStringLiteral("1990"), QStringLiteral("2009"), QStringLiteral("01"), QStringLiteral("13"));
    list::ListModel &m = w->list()->model();
    QVERIFY(!m.allRead());
    QVERIFY(m.rowCount() < 260);
    QCOMPARE(totals(w->list()), storedTotals(db.store(), 2, 1990, 1, 2009, 13));
    QCOMPARE(totals(w->list()).first(), QStringLiteral("260"));
    delete w;
}

void ListaDelavecTest::aGoneWorkersSlipAndTolarsInEuros()
{
    auto &db = reviewSlips();
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    list::ListWidget *l = w->list();
    // A slip whose worker is no longer there: listed and counted, no name.
    w->LOC.ID = fixtures::kGoneWorker;
    w->reset();
    QCOMPARE(l->model().rowCount(), 1);
    QCOMPARE(fixtures::listColumn(l->model(), 3), QStringList{QString()});
    QCOMPARE(totals(l), storedTotals(db.store(), fixtures::kGoneWorker, 2012, 1, 2012, 5));

    // 2006 in euros, each amount rounded to the cent before it is added: 1,00 SIT shows
    // as 0 and adds nothing, while converting the sum would give 1.043,24.
    type(w->worker()->entry(), QStringLiteral("1"));
    setPeriod(w, QStringLiteral("2006"), QStringLiteral("2006"), QStringLiteral("01"), QStringLiteral("12"));
    QCOMPARE(fixtures::listColumn(l->model(), 4), (QStringList{"", "1.043,23"}));
    QCOMPARE(totals(l), (QStringList{"2", "1.043,23", "1.043,23", "1.043,23", "1.043,23"}));
    QVERIFY(w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_Lista_Delavec.png")));
    delete w;
}

void ListaDelavecTest::viewShowsTheSlipAndWritesNothing()
{
    auto &db = reviewSlips();
    Context ctx(db.store());
    QPointer<T_Lista_Delavec> w = fixtures::openShown(new T_Lista_Delavec(ctx));
    QVERIFY(w);
    type(w->worker()->entry(), QStringLiteral("1"));
    w->list()->setCurrentRow(2);
    const QByteArray before = fixtures::contentDigest(db.store());
    LISTA shown;
    fixtures::onWindow<payslips::print::ui::F_P022_Delavec>(
        [&] { w->list()->button(QStringLiteral("&Vpogled"))->click(); },
        [&](payslips::print::ui::F_P022_Delavec &f) {
            shown = ctx.buf<LISTA>();
            f.complete();
        });
    QCOMPARE(shown.MESEC, quint8(3));
    QCOMPARE(shown.LETO, 2012);
    QCOMPARE(fixtures::contentDigest(db.store()), before);
    QCOMPARE(w->list()->model().rowCount(), 5);
    QCOMPARE(totals(w->list()), storedTotals(db.store(), 1, 2012, 1, 2012, 5));
    delete w;
}

QTEST_MAIN(ListaDelavecTest)
#include "listadelavec_test.moc"
