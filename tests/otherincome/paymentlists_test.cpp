// The six lists of payments as a clerk uses them: each shows only its kind, "&Vnos"
// makes a row of the list's kind (also with two lists inserting by turns), F9 calls the
// kind's statement on the highlighted row, "Izdelava REK2"/"Izdelava REK1" with the
// real builders, and a reported row neither changed nor deleted until its return goes.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "otherincome/statements.h"
#include "otherincome/ui/paymentforms.h"
#include "otherincome/ui/paymentlists.h"
#include "otherincome/ui/procedures.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek1mgmt/ui/izdelavarek1.h"
#include "taxreturns/rek1mgmt/ui/procedures.h"
#include "taxreturns/rek2/returns.h"
#include "taxreturns/rek2/ui/izdelavarek2.h"
#include "taxreturns/rek2/ui/procedures.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace mz;
using otherincome::ui::PaymentForm;
using otherincome::ui::PaymentList;
using otherincome::ui::PaymentListSpec;

namespace {

// Builds the database anew with the four tables these lists and builders work on, then fills in
// the ordinary payments and the management ones. The tests name payments by fixed number (119,
// 132, the next free 506), so they hold only when they start from exactly this content.
Store &freshCompany()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh(
        {&DRUGIPREJEMKI::table(), &REK2::table(), &STEVILCENJE::table(), &NALOGI::table()});
    fixtures::addOtherIncome(db.store());
    fixtures::addManagementContracts(db.store());
    return db.store();
}

// A plain search by kind. An unknown kind yields the first list instead of an error, so a mistyped
// number in a test shows up as a wrong title or wrong rows. The callers here pass 1 to 6.
const PaymentListSpec &specOf(quint8 kind)
{
    for (const PaymentListSpec &s : otherincome::ui::paymentLists())
        if (s.kind == kind)
            return s;
    return otherincome::ui::paymentLists().front();
}

// The payments the list shows, by number, in its order.
QList<qint32> shownIds(PaymentList &l, Store &s)
{
    auto &m = l.list()->model();
    // Fetched in full first, so that rowCount covers the whole list and not just the rows loaded
    // so far.
    m.fetchAll();
    QList<qint32> ids;
    for (int r = 0; r < m.rowCount(); ++r) {
        // The number is read from the store through the row id, so it does not depend on which
        // columns the list has.
        DRUGIPREJEMKI d;
        s.fetchRow(d, m.rowId(r));
        ids << d.ID;
    }
    return ids;
}

// The expected side of the comparison with shownIds: it asks the store directly, past the list.
// The rows come in KEYID order, so comparing the two checks the order of the list too. With
// reported2 set, payments whose ID_REK2 is 0 are left out.
QList<qint32> idsOfKind(Store &s, quint8 kind, bool reported2 = false)
{
    QList<qint32> ids;
    DRUGIPREJEMKI d;
    for (Cursor c = s.read(DRUGIPREJEMKI::KEYID, Where().eq("TIPPREJEMEK", int(kind))); c.next(d);)
        if (!reported2 || d.ID_REK2 != 0)
            ids << d.ID;
    return ids;
}

// Columns are looked up by heading because their places differ by kind: "REK 2" is column 0 in the
// rent list, but column 2 in the management list, where an untitled column and "REK 1" stand
// before it. The heading has to match in full; -1 means no such column.
int columnOf(PaymentList &l, const QString &heading)
{
    auto &m = l.list()->model();
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal).toString() == heading)
            return c;
    return -1;
}

// The caller deletes the window. The tests hold it in a QPointer, which turns null if the window
// is destroyed earlier.
PaymentList *openList(Context &ctx, quint8 kind) { return fixtures::openShown(new PaymentList(ctx, specOf(kind))); }

// Questions are answered with Yes and other messages with their default button, so a test never
// waits for a person. It also means that a confirmation cannot be what stops a deletion or a
// build.
MessageHook answerYes()
{
    return [](const Message &m) { return m.icon == MessageIcon::Question ? YesButton : effectiveDefault(m); };
}

// Kept outside the window because the test never gets hold of the window that F9 opens. The list
// is static and outlives it, so a test has to clear it before it presses the key.
struct FakeStatement {
    static inline QList<qint32> printed;
};

// Takes the place of the contract statement under the same procedure name. Its whole work is done
// in init: it notes which payment it was called for and changes that payment in the store.
class FakeStatementWindow : public Window {
public:
    explicit FakeStatementWindow(Context &ctx) : Window(QStringLiteral("R_PodjemnaPogodbaObracun"), ctx) {}

protected:
    bool init() override
    {
        takeRequest();
        // The list passes the highlighted payment in the context's buffer, so this number proves
        // which row F9 acted on.
        FakeStatement::printed << ctx().buf<DRUGIPREJEMKI>().ID;
        // a payment changed meanwhile: the list reads it again afterwards
        DRUGIPREJEMKI d = ctx().buf<DRUGIPREJEMKI>();
        // The edit is made on a copy and goes to the store alone; the buffer keeps the old amount.
        // The list can therefore show 4.321,00 only by reading the row again.
        d.DOHODEK = 4321;
        ctx().store().put(d);
        return false;
    }
};

} // namespace

// The slots drive the lists through their real buttons and keys and then look at the store. Where
// nothing may be written, they compare a digest of the content before and after.
class PaymentListTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test. Forms, statements and builders are reached by
    // procedure name, so they have to be registered before a list is opened.
    void initTestCase()
    {
        otherincome::ui::registerProcedures();
        taxreturns::rek2::ui::registerProcedures();
        taxreturns::rek1mgmt::ui::registerProcedures();
    }

    void eachListShowsOnlyItsKind()
    {
        Store &s = freshCompany();
        // Empty headings mean that the columns are not checked for that kind; title, rows and
        // buttons are checked for all six.
        const struct {
            quint8 kind;
            const char *title;
            QStringList headings;
        } cases[] = {
            {1,
             "Obračun najemnine",
             {"REK 2", "Leto", "Me", "Datum", "Delavec", "Ime in priimek", "Dohodek", "Neto", "Stroški", "Stroški %",
              "Davčna osnova"}},
            {2, "Obračun avtorskega honorarja", {}},
            {3, "Obračun podjemne pogodbe", {}},
            {4,
             "Izplačilo dobička",
             {"REK 2", "Leto", "Me", "Datum", "Delavec", "Ime in priimek", "Dohodek", "Neto", "Davek"}},
            {5,
             "Pogodbe o poslovodenju",
             {"", "REK 1", "REK 2", "Leto", "Me", "Datum", "Delavec", "Ime in priimek", "Bruto Osnova", "Dohodek",
              "Neto", "Davek"}},
            {6, "Obračun Normirancev", {}},
        };
        for (const auto &c : cases) {
            // A context for each list, so that no buffer filled by one kind is carried over to the
            // next.
            Context ctx(s);
            QPointer<PaymentList> l = openList(ctx, c.kind);
            QVERIFY(l);
            QCOMPARE(l->windowTitle(), QString::fromUtf8(c.title));
            QCOMPARE(shownIds(*l, s), idsOfKind(s, c.kind));
            if (!c.headings.isEmpty()) {
                QStringList headings;
                auto &m = l->list()->model();
                for (int col = 0; col < m.columnCount(); ++col)
                    headings << m.headerData(col, Qt::Horizontal).toString();
                QCOMPARE(headings, [&] {
                    QStringList h;
                    for (const auto &x : c.headings)
                        h << QString::fromUtf8(x.toUtf8());
                    return h;
                }());
            }
            // buttons left to right
            QList<QPushButton *> buttons = l->findChildren<QPushButton *>();
            // findChildren does not return the buttons by their place on screen, hence the sort.
            // x() counts from the parent's edge, so the order is right as long as the buttons
            // share one parent.
            std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
            QStringList texts;
            for (QPushButton *b : buttons)
                if (b->isVisible())
                    texts << b->text();
            // Kind 5 is the one whose second button builds REK-1; the other five build REK-2.
            QCOMPARE(texts, (QStringList{"F9 &Izpis", c.kind == 5 ? "Iz&delava REK1" : "Iz&delava REK2", "&Vnos",
                                         "&Spremeni", QString::fromUtf8("&Briši"), "F10 &Zapri"}));
            if (c.kind == 3 || c.kind == 5) {
                // The short wait lets pending layout and painting finish before the picture is
                // taken. The test checks that the picture is saved, not what it shows; it lies
                // beside the test program under the procedure's name.
                QTest::qWait(20);
                QVERIFY(l->grab().save(
                    QDir(QCoreApplication::applicationDirPath()).filePath(l->spec().procedure + ".png")));
            }
            l->finish(RequestCompleted);
            delete l;
        }
    }

    // Both lists are open at once, and rows are inserted as rent, contract, rent. The third insert
    // is the telling one: if the kind were remembered outside the list, the rent list would now
    // make a row of kind 3.
    void insertMakesARowOfTheListsKindAlsoByTurns()
    {
        Store &s = freshCompany();
        Context rentCtx(s), contractCtx(s);
        QPointer<PaymentList> rent = openList(rentCtx, 1);
        QPointer<PaymentList> contract = openList(contractCtx, 3);
        QVERIFY(rent && contract);
        QList<qint32> added;
        for (PaymentList *l : {rent.data(), contract.data(), rent.data()}) {
            // The second function works on the PaymentForm that the click opens. It enters a
            // recipient and an amount but no kind, so the kind of the new row has to come from the
            // list.
            fixtures::onWindow<PaymentForm>([&] { l->list()->requestButton(InsertRecord)->click(); },
                                            [&](PaymentForm &f) {
                                                fixtures::typeAccepted(f, "SDELAVEC", "1");
                                                fixtures::typeAccepted(f, "DOHODEK", "100");
                                                f.save();
                                            });
            // The new payment gets the highest number and the list runs by number, so it stands
            // last.
            added << shownIds(*l, s).last();
        }
        QCOMPARE(added, (QList<qint32>{506, 507, 508})); // above the management payments' 505
        const quint8 kinds[] = {1, 3, 1};
        for (int i = 0; i < 3; ++i) {
            // Read back from the store, because a row can be in the right list on screen and the
            // stored kind is what counts afterwards.
            DRUGIPREJEMKI d;
            d.ID = added[i];
            QVERIFY(s.fetch(DRUGIPREJEMKI::KEYID, d));
            QCOMPARE(d.TIPPREJEMEK, kinds[i]);
        }
        // the new line is the highlighted one
        QCOMPARE(rent->list()->model().rowId(rent->list()->currentRow()) != 0, true);
        delete rent;
        delete contract;
    }

    void f9PrintsTheHighlightedRowAndReadsTheListAgain()
    {
        Store &s = freshCompany();
        // Registered under the name the list calls, this takes the place of the real statement
        // until the procedures are registered again at the end.
        procedures::add(QStringLiteral("R_PodjemnaPogodbaObracun"),
                        [](Context &c) { return new FakeStatementWindow(c); });
        Context ctx(s);
        QPointer<PaymentList> l = openList(ctx, 3);
        QVERIFY(l);
        // Rows count from 0, so this is the second contract, payment 132. Starting away from row 0
        // shows that F9 follows the highlight and that the highlight stays there after the list is
        // read again.
        l->list()->setCurrentRow(1);
        FakeStatement::printed.clear();
        QTest::keyClick(l->list()->view(), Qt::Key_F9);
        QCOMPARE(FakeStatement::printed, QList<qint32>{132});
        const int income = columnOf(*l, "Dohodek");
        QCOMPARE(l->list()->model().index(1, income).data().toString().trimmed(), QString("4.321,00"));
        QCOMPARE(l->list()->currentRow(), 1);
        delete l;
        otherincome::ui::registerProcedures(); // the real statement back
    }

    // One database goes through four steps: a REK-2 build for the contracts, the same build with
    // nothing left to report, a REK-1 build for the management payments, and a build from an empty
    // list. The order matters, since the second step needs the links the first one wrote.
    void buildingReturnsFromTheLists()
    {
        Store &s = freshCompany();
        MessageRecorder messages(answerYes());
        Context ctx(s);
        QPointer<PaymentList> contract = openList(ctx, 3);
        QVERIFY(contract);
        const int rek2 = columnOf(*contract, "REK 2");
        // The button comes from the list's own spec, so the same helper runs the REK-2 and the
        // REK-1 builder. It accepts the build window as it opens, without changing its fields.
        auto build = [&](PaymentList &l) {
            fixtures::onWindow<taxreturns::ui::ReturnBuildWindow>(
                [&] { l.button(l.spec().builderButton)->click(); },
                [](taxreturns::ui::ReturnBuildWindow &w) { w.okButton()->click(); });
        };
        build(*contract);
        // nextReturnNumber tells the number the following return would get, so the one just built
        // has the number before it: if 9 comes next, the build made 8.
        const qint32 number = taxreturns::rek2::nextReturnNumber(s) - 1;
        auto &m = contract->list()->model();
        // The test does not refresh the list here: the list itself has to show the new link once
        // the builder closes.
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.index(r, rek2).data().toString().trimmed(), QString::number(number));
        // a second build finds none
        messages.clear();
        // A digest of the content also catches a write the list would not show, such as a return
        // without payments.
        const QByteArray afterFirst = fixtures::contentDigest(s);
        build(*contract);
        QVERIFY(messages.messages().last().text.contains("nobene pogodbe"));
        QCOMPARE(fixtures::contentDigest(s), afterFirst);
        // no other kind was marked, nor the management payments' REK 1
        QCOMPARE(idsOfKind(s, 1, true), QList<qint32>{119});
        QVERIFY(idsOfKind(s, 5, true).isEmpty());
        Context mctx(s);
        QPointer<PaymentList> management = openList(mctx, 5);
        const int rek1 = columnOf(*management, "REK 1");
        auto &mm = management->list()->model();
        QStringList before;
        for (int r = 0; r < mm.rowCount(); ++r)
            before << mm.index(r, rek1).data().toString().trimmed();
        // A null QString equals an empty one, so this counts the blank cells. Exactly one row may
        // have a number before the build.
        QCOMPARE(before.count(QString()), before.size() - 1); // only the reported one
        build(*management);
        for (int r = 0; r < mm.rowCount(); ++r)
            QVERIFY(!mm.index(r, rek1).data().toString().trimmed().isEmpty());
        delete management;
        delete contract;

        // an empty list: the builder finds nothing and writes nothing
        DRUGIPREJEMKI d;
        // The rows are removed before the digest is taken, so the comparison below sees only what
        // the builder does.
        s.removeWhere(DRUGIPREJEMKI::table(), Where().eq("TIPPREJEMEK", 6));
        const QByteArray empty = fixtures::contentDigest(s);
        messages.clear();
        Context fctx(s);
        QPointer<PaymentList> flat = openList(fctx, 6);
        build(*flat);
        QCOMPARE(messages.messages().last().text,
                 QString::fromUtf8("Izdelava REK 2 je prekinjena, ker nisem našel nobene pogodbe!"));
        QCOMPARE(fixtures::contentDigest(s), empty);
        delete flat;
    }

    void aReportedRowIsKeptUntilItsReturnIsDeleted()
    {
        Store &s = freshCompany();
        MessageRecorder messages(answerYes());
        Context ctx(s);
        QPointer<PaymentList> rent = openList(ctx, 1);
        QVERIFY(rent);
        // The row is found by payment number, because its place depends on how many rents come
        // before it.
        const int at = shownIds(*rent, s).indexOf(119); // reported on REK-2 7
        rent->list()->setCurrentRow(at);
        const QByteArray before = fixtures::contentDigest(s);
        // The question, if one comes, is answered with Yes, so only the link to the return can
        // keep the row.
        rent->list()->requestButton(DeleteRecord)->click();
        QCOMPARE(fixtures::contentDigest(s), before);
        QVERIFY(messages.messages().last().text.contains("REK 2 št. 7"));
        // The Change button still opens the form, but as a view: the request arrives as
        // ViewRecord, and saving has to leave the content as it was.
        fixtures::onWindow<PaymentForm>([&] { rent->list()->requestButton(ChangeRecord)->click(); },
                                        [](PaymentForm &f) {
                                            QCOMPARE(f.request(), int(ViewRecord));
                                            f.save();
                                        });
        QCOMPARE(fixtures::contentDigest(s), before);

        REK2 ret;
        ret.ID_REK2 = fixtures::kReportedRek2;
        QVERIFY(s.fetch(REK2::KEY_ID, ret));
        taxreturns::rek2::deleteReturn(s, ret);
        // The return was deleted directly in the store, which the open list knows nothing of. It
        // is refreshed and the payment highlighted again before the button is pressed.
        rent->list()->refresh();
        rent->list()->setCurrentRow(shownIds(*rent, s).indexOf(119));
        fixtures::onWindow<PaymentForm>([&] { rent->list()->requestButton(ChangeRecord)->click(); },
                                        [](PaymentForm &f) {
                                            QCOMPARE(f.request(), int(ChangeRecord));
                                            // The form works out the rest from this amount: 200
                                            // less 40 % costs (80) leaves a base of 120, 25 % tax
                                            // on that is 30, and the net is 170.
                                            fixtures::typeAccepted(f, "DOHODEK", "200");
                                            f.save();
                                        });
        DRUGIPREJEMKI d;
        d.ID = 119;
        QVERIFY(s.fetch(DRUGIPREJEMKI::KEYID, d));
        QCOMPARE(mz::Decimal(d.NETO), mz::Decimal(170)); // 200 less 25 % of 60 %
        delete rent;
    }
};

// QTEST_MAIN supplies main with the Qt application the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(PaymentListTest)
#include "paymentlists_test.moc"
