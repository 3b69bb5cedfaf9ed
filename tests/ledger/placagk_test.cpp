// The posting window and its form over the fixture company's posting lines: each type
// on its tab with its sums, a split line on cyan, heading sort, viewing without changes,
// the buttons calling the preparation, the transfer and the split list by name (fakes
// here) with the right type and line, the default set; the form's account look-up,
// its refusal of a second line of one type and code and its history keys.

#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "ledger/postinglines.h"
#include "ledger/ui/placagk.h"
#include "ledger/ui/procedures.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using namespace mz;
using ledger::ui::F_PlacaGK;
using ledger::ui::T_PlacaGK;

namespace {

// What the procedures the window calls by name saw.
struct Called {
    QString procedure;
    int type = -1;
    QString code;
};
// Shared by all the tests: init() empties it before each one, and each fake that runs adds one
// entry in the order of the clicks, so a test can check by position which button came first.
QList<Called> calls;

// Stands in for a procedure called by name: notes the posting line in the caller's
// buffer and ends.
class FakeProcedure : public Window {
public:
    FakeProcedure(const QString &name, Context &ctx) : Window(name, ctx) {}

protected:
    bool init() override
    {
        // The buffer belongs to the context that the window and the fake share. What stands in it
        // at this moment is what the window hands to a procedure, so the type and code are noted
        // here and not later, when another click may have filled it anew.
        const PLACAKNJIZENJE &l = ctx().buf<PLACAKNJIZENJE>();
        calls << Called{procedure(), l.TIP, QString(l.KODA)};
        // False ends the procedure inside init(), so nothing opens that a test would have to
        // close, and the click leaves just its entry in calls.
        return false;
    }
};

// The chart of accounts' look-up: cancels, or picks account `pick`.
QString pick;
// Counts how often the look-up opened. init() does not reset it, so a test that reads it has to
// start it at 0 itself.
int lookups = 0;
class FakeAccounts : public Window {
public:
    explicit FakeAccounts(Context &ctx) : Window("T_KONTNI_PLAN", ctx) {}

protected:
    bool init() override
    {
        ++lookups;
        takeRequest();
        // The answer waits for the next turn of the event loop, so init() has returned and the
        // caller is already waiting when finish() runs. Giving this as the context drops the timer
        // if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            KONTNIPLAN &k = ctx().buf<KONTNIPLAN>();
            // The key field must be set before the fetch, which reads the account by it into the
            // shared buffer. An empty pick skips the fetch and cancels; a pick that the chart
            // lacks ends as cancelled too, so only an account found in the chart completes the
            // request.
            k.KONTO = pick;
            finish(pick.isEmpty() || !ctx().store().fetch(KONTNIPLAN::KEY_KONTO, k) ? RequestCancelled
                                                                                    : RequestCompleted);
        });
        return true;
    }
};

// The default lines of both types, line 110 of the regular pay split and prepared
// with 850,00, 360 with 700,00 credit, a line of side 3, and 110 of the holiday
// allowance with 100,00.
Store &postingLines()
{
    auto &db = fixtures::CompanyDatabase::fresh({&PLACAKNJIZENJE::table(), &PLACAKNJIZENJESM::table()});
    Store &s = db.store();
    // Type 1 gets 48 lines here and type 2 gets 20. With the odd line added at the end the first
    // tab therefore holds 49, the number the window test counts on.
    ledger::addDefaultLines(s, 1);
    ledger::addDefaultLines(s, 2);
    // Changes a line that is already there: it is read whole, given its amounts and flag, and put
    // back, so its text, account and side stay as the defaults made them. Leaving out split writes
    // 0. The check expands to a plain return, which fits this lambda but not postingLines(), which
    // has to return a store.
    auto set = [&](int type, const char *code, const char *debit, const char *credit, int split = 0) {
        PLACAKNJIZENJE l;
        QVERIFY(ledger::findLine(s, type, code, l));
        l.DEBET = Decimal::parse(debit);
        l.KREDIT = Decimal::parse(credit);
        l.SM = quint8(split);
        s.put(l);
    };
    set(1, "110", "850.00", "0", 1);
    set(1, "360", "0", "700.00");
    set(2, "110", "100.00", "0");
    // This line has no amounts, so it lengthens the first tab without moving its sums. Being added
    // last, it also shows last while the list is in the order of adding.
    PLACAKNJIZENJE odd;
    odd.TIP = 1;
    odd.KODA = "999";
    odd.OPIS = "Brez strani";
    odd.KONTO = "4700";
    // A side the list has no word of its own for: the window test expects it to read "Kredit".
    odd.DEBET_KREDIT = 3;
    s.add(odd);
    return s;
}

// Ends the form when a check has failed half-way, so the list's wait ends too.
struct EndsForm {
    F_PlacaGK &f;
    ~EndsForm()
    {
        // A form that a save or cancel has already closed is left alone. The object has to be
        // declared before the first check in a form's function, since a failed check returns from
        // there at once and only the destructor still runs.
        if (!f.hasEnded())
            f.cancel();
    }
};

// Gives the row of a code on the open tab, or -1. The row holds only until the tab or the sorting
// changes, so callers ask for it again after either. A code can stand on several tabs, as 360
// does, so the right tab must be open first.
int rowOfCode(list::ListModel &m, const QString &code)
{
    // Without loading the remaining rows first, the loop would see only those the model holds so
    // far and could miss a code near the end.
    m.fetchAll();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 0)).toString().trimmed() == code)
            return r;
    return -1;
}

} // namespace

// Each test builds its own database and window, so the tests do not depend on each other's order.
// What they share is the table of procedures, filled once, and the globals calls, pick and
// lookups.
class PostingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ledger::ui::registerProcedures();
        // The window reaches these procedures by name alone, so putting a fake under the name is
        // enough to catch the call. The lambda keeps a copy of the pointer, which stays valid
        // because it points to a string literal.
        for (const char *name : {"W_VudarGKPripravi", "W_VudarGKPrenos", "T_PlacaKnjizenjeSM"})
            procedures::add(name, [name](Context &c) { return new FakeProcedure(name, c); });
        procedures::add("T_KONTNI_PLAN", [](Context &c) { return new FakeAccounts(c); });
    }
    void init() { calls.clear(); }

    void eachTypeOnItsTabWithTheTabsSums()
    {
        Store &s = postingLines();
        Context ctx(s);
        // The QPointer turns null if the window deletes itself, so the delete at the end of the
        // test then does nothing instead of deleting it a second time.
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        QVERIFY(w);
        w->resize(900, 500);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Knjiženje plače v GK"));
        list::ListWidget &l = *w->list();
        list::ListModel &m = l.model();
        QCOMPARE(l.tabBar()->tabText(0), QString("&1 Plače"));
        QCOMPARE(l.tabBar()->tabText(1), QString("&2 Regres"));
        QCOMPARE(l.tabBar()->tabText(2), QString("&3 Ostalo"));
        QStringList headings;
        for (int c = 0; c < m.columnCount(); ++c)
            headings << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headings,
                 (QStringList{"Koda", "Opis", QString::fromUtf8("Knjižim"), "Debet", "Kredit", "Konto", "Naziv"}));
        // The lines in the order they were added, the odd one last.
        const QStringList codes = fixtures::listColumn(m, 0);
        QCOMPARE(codes.size(), 49);
        QCOMPARE(codes.first(), QString("110"));
        QCOMPARE(codes.last(), QString("999"));
        // These rows are taken on the first tab before any sorting and serve all the checks down
        // to the picture.
        const int gross = rowOfCode(m, "110"), net = rowOfCode(m, "360"), odd = rowOfCode(m, "999");
        QCOMPARE(m.data(m.index(gross, 2)).toString(), QString("Debet"));
        QCOMPARE(m.data(m.index(gross, 3)).toString(), QString("850,00"));
        QCOMPARE(m.data(m.index(gross, 4)).toString(), QString()); // blank when 0
        QCOMPARE(m.data(m.index(gross, 6)).toString(), QString::fromUtf8("Stroški plač"));
        QCOMPARE(m.data(m.index(net, 2)).toString(), QString("Kredit"));
        QCOMPARE(m.data(m.index(odd, 2)).toString(), QString("Kredit")); // side 3
        // Under the lines the two sums and their difference.
        QCOMPARE(l.totalLabel(0)->text(), QString("850,00"));
        QCOMPARE(l.totalLabel(1)->text(), QString("700,00"));
        // 850,00 debit less 700,00 credit. The other default lines and the odd one add nothing.
        QCOMPARE(l.totalLabel(2)->text(), QString("150,00"));

        // The split line on light cyan, highlighted darker; the others in the list's colours.
        for (int c = 0; c < m.columnCount(); ++c) {
            QCOMPARE(m.data(m.index(gross, c), Qt::BackgroundRole).value<QColor>(), QColor(219, 255, 255));
            QCOMPARE(m.data(m.index(gross, c), list::ListModel::SelectedBackgroundRole).value<QColor>(),
                     QColor(91, 153, 164));
            // An invalid value means that the model names no colour, and the view then paints the
            // cell with its own.
            QVERIFY(!m.data(m.index(net, c), Qt::BackgroundRole).isValid());
            QVERIFY(!m.data(m.index(net, c), list::ListModel::SelectedBackgroundRole).isValid());
        }
        l.setCurrentRow(gross);
        // Lets the pending layout and paint events run, so the picture shows the highlighted row.
        QTest::qWait(20);
        QVERIFY(w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("T_PlacaGK.png")));

        // The sums follow the open tab.
        l.tabBar()->setCurrentIndex(1);
        // Tab indexes start at 0 and types at 1, so index 1 shows type 2. In the order of adding,
        // 360 stands before 196, which is what makes the later sort by code visible.
        QCOMPARE(fixtures::listColumn(m, 0).mid(0, 3), (QStringList{"110", "360", "196"}));
        QCOMPARE(l.totalLabel(0)->text(), QString("100,00"));
        QCOMPARE(l.totalLabel(1)->text(), QString("0,00"));
        QCOMPARE(l.totalLabel(2)->text(), QString("100,00"));
        l.tabBar()->setCurrentIndex(2);
        // The line of side 3 is still of type 1, so this tab has no lines. The send button goes
        // off with the empty list and must come back once a tab with lines is open.
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(!l.sendButton()->isEnabled());
        l.tabBar()->setCurrentIndex(1);
        QVERIFY(l.sendButton()->isEnabled());

        // A heading click sorts: by code, 110 after 196.
        QHeaderView *h = l.view()->horizontalHeader();
        // A header view gets its mouse events on its viewport, so the click goes there. The point
        // is the middle of the first heading: its left edge as scrolled now, plus half its width.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2));
        // All 20 lines of the type are compared, so the sort may neither lose nor repeat one; 360
        // moves from second place to tenth.
        QCOMPARE(fixtures::listColumn(m, 0).join(' '),
                 QString("110 196 311 312 313 314 315 316 319 360 410 411 412 413 414 415 416 417 418 419"));
        delete w;
    }

    void openedForViewingOffersNoChanges()
    {
        Store &s = postingLines();
        Context ctx(s);
        // The request has to be in the context before the window is made from it. The second
        // context below has no such request and shows the three buttons on the same data, which
        // proves that the request is what takes them away.
        ctx.GlobalRequest = ViewRecord;
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        QVERIFY(w);
        const QStringList buttons = fixtures::buttonRow(w);
        for (const char *b : {"&Dodaj", "&Spremeni", "&Briši"})
            QVERIFY2(!buttons.contains(QString::fromUtf8(b)), b);
        // Viewing takes away the buttons that change single lines, while the preparation stays on
        // offer.
        QVERIFY(w->button(T_PlacaGK::kPrepare) && w->button(T_PlacaGK::kPrepare)->isVisible());
        delete w;

        Context editing(s);
        w = fixtures::openShown(new T_PlacaGK(editing));
        QCOMPARE(fixtures::buttonRow(w).mid(0, 3), (QStringList{"&Dodaj", "&Spremeni", QString::fromUtf8("&Briši")}));
        delete w;
    }

    void eachButtonCallsItsProcedureWithTheOpenType()
    {
        Store &s = postingLines();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        l.tabBar()->setCurrentIndex(1);
        QTest::mouseClick(w->button(T_PlacaGK::kPrepare), Qt::LeftButton);
        l.tabBar()->setCurrentIndex(0);
        // Code 360 exists in type 1 and in type 2, so the split list can find the right line only
        // if it gets both type and code. Both are checked below.
        l.setCurrentRow(rowOfCode(l.model(), "360"));
        QTest::mouseClick(w->button(T_PlacaGK::kSplit), Qt::LeftButton);
        QTest::mouseClick(w->button(T_PlacaGK::kTransfer), Qt::LeftButton);
        // The third tab has no line to take a type from, so the 3 seen in the last call can come
        // only from the open tab.
        l.tabBar()->setCurrentIndex(2);
        QTest::mouseClick(w->button(T_PlacaGK::kPrepare), Qt::LeftButton);
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls[0].procedure, QString("W_VudarGKPripravi"));
        QCOMPARE(calls[0].type, 2);
        QCOMPARE(calls[1].procedure, QString("T_PlacaKnjizenjeSM"));
        QCOMPARE(calls[1].type, 1);
        QCOMPARE(calls[1].code, QString("360"));
        QCOMPARE(calls[2].procedure, QString("W_VudarGKPrenos"));
        QCOMPARE(calls[3].type, 3);
        delete w;
    }

    void theDefaultSetOfTheOpenTab()
    {
        // Starts without a single posting line, so every line counted below was added by the
        // button.
        Store &s = fixtures::CompanyDatabase::fresh({&PLACAKNJIZENJE::table()}).store();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        MessageRecorder messages;
        l.tabBar()->setCurrentIndex(2);
        QTest::mouseClick(w->button(T_PlacaGK::kDefaults), Qt::LeftButton);
        // Type 3 has no default lines: the click adds nothing but still ends with the closing
        // message. That is why two messages are expected after the two clicks.
        QCOMPARE(s.count(PLACAKNJIZENJE::table()), qint64(0));
        l.tabBar()->setCurrentIndex(1);
        QTest::mouseClick(w->button(T_PlacaGK::kDefaults), Qt::LeftButton);
        QCOMPARE(l.model().rowCount(), 20);
        QCOMPARE(messages.messages().size(), 2);
        for (const Message &m : messages.messages()) {
            QCOMPARE(m.caption, QString::fromUtf8(" Obračun plač!"));
            QCOMPARE(m.text, ledger::defaultLinesDoneText());
            QVERIFY(m.beep);
        }
        // The first of the lines just added is highlighted: "Pregled po SM" shows its split
        // at once (it did nothing while no line was highlighted).
        QCOMPARE(l.currentRow(), 0);
        calls.clear();
        QTest::mouseClick(w->button(T_PlacaGK::kSplit), Qt::LeftButton);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].procedure, QString("T_PlacaKnjizenjeSM"));
        QCOMPARE(calls[0].type, 2);
        QCOMPARE(calls[0].code, fixtures::listColumn(l.model(), 0).first().trimmed());
        // with no line highlighted the button says what it waits for
        l.setCurrentRow(-1);
        QTest::mouseClick(w->button(T_PlacaGK::kSplit), Qt::LeftButton);
        // The click without a highlighted line must not reach the split list, so the count of
        // calls stays at 1 and only a message is added.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(messages.messages().size(), 3);
        QCOMPARE(messages.messages()[2].text, QStringLiteral("V seznamu označite vrstico, nato ponovite."));
        // A failure is reported, not covered by the closing message.
        messages.clear();
        // The trigger makes SQLite refuse each insert into this table, so adding the lines of type
        // 1 fails at the first one. It is dropped before the checks, so a failed check cannot
        // leave it behind.
        s.exec("CREATE TRIGGER failing BEFORE INSERT ON PLACAKNJIZENJE BEGIN SELECT RAISE(ABORT, 'disk error'); END");
        l.tabBar()->setCurrentIndex(0);
        QTest::mouseClick(w->button(T_PlacaGK::kDefaults), Qt::LeftButton);
        s.exec("DROP TRIGGER failing");
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text != ledger::defaultLinesDoneText());
        // The first tab was empty before the click, so 0 rows show that the failed attempt left no
        // lines.
        QCOMPARE(l.model().rowCount(), 0);
        delete w;
    }

    void theFormLooksUpAnAccountTheChartLacks()
    {
        Store &s = postingLines();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        l.setCurrentRow(rowOfCode(l.model(), "360"));
        lookups = 0;
        // The first function opens the form and returns only when the form has ended; the second
        // works on the form while it is open. The second must therefore always end the form, or
        // the first would wait on.
        fixtures::onWindow<F_PlacaGK>(
            [&] { return l.runRequest(ChangeRecord); },
            [&](F_PlacaGK &f) {
                EndsForm ends{f};
                QCOMPARE(f.windowTitle(), QString("Spreminjanje"));
                QCOMPARE(f.field("KONTO").nameLabel()->text(), QString("Obveznosti za neto plače"));
                // Not in the chart: the look-up opens; cancelled, the focus stays.
                pick.clear();
                auto *konto = qobject_cast<QLineEdit *>(f.field("KONTO").editor());
                // The focus starts in another field, so finding it in KONTO after the cancelled
                // look-up shows that the form went there and kept it.
                f.field("OPIS").editor()->setFocus();
                QVERIFY(!fixtures::typeInto(f, "KONTO", "9999"));
                QCOMPARE(lookups, 1);
                QCOMPARE(f.focusWidget(), konto);
                // Chosen: the choice replaces what was typed.
                pick = "2540";
                // A number other than the 9999 still in the field, so it counts as a new entry and
                // opens the look-up a second time.
                QVERIFY(fixtures::typeInto(f, "KONTO", "9998"));
                QCOMPARE(konto->text().trimmed(), QString("2540"));
                QCOMPARE(f.field("KONTO").nameLabel()->text(), QString("Akontacija dohodnine"));
                // A blank account is not looked up.
                QVERIFY(fixtures::typeInto(f, "KONTO", ""));
                // Still 2, one each for 9999 and 9998: the blank entry added none.
                QCOMPARE(lookups, 2);
                QVERIFY(fixtures::typeInto(f, "KONTO", "2510"));
                f.resize(f.sizeHint());
                QTest::qWait(20);
                QVERIFY(f.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("F_PlacaGK.png")));
                f.cancel();
            });
        delete w;
    }

    void theFormRefusesASecondLineOfOneTypeAndCode()
    {
        Store &s = postingLines();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        MessageRecorder messages;
        // The answer of runRequest() comes back through onWindow(). It is RequestCompleted only
        // because the last save in the function below goes through; a form ended by EndsForm would
        // give another answer.
        const int response = fixtures::onWindow<F_PlacaGK>(
            [&] { return l.runRequest(InsertRecord); },
            [&](F_PlacaGK &f) {
                EndsForm ends{f};
                QCOMPARE(f.windowTitle(), QString("Vnos"));
                QCOMPARE(qobject_cast<QLineEdit *>(f.field("KODA").editor())->text(), QString()); // nothing primed
                // The type is written straight into the record, so refresh() is needed to bring
                // the form into step with it before the other fields are typed.
                f.record().setValue(f.field("TIP").index(), 1);
                f.refresh();
                fixtures::typeAccepted(f, "KODA", "360");
                fixtures::typeAccepted(f, "KONTO", "2510");
                f.save();
                // The pair of type 1 and code 360 is already taken by a default line. The refusal
                // names the code and leaves the form open with its entries, so changing the type
                // alone is enough for the next save.
                QCOMPARE(messages.messages().size(), 1);
                QVERIFY(messages.messages()[0].text.contains("360"));
                QVERIFY(!f.hasEnded());
                // Another type takes the code.
                f.record().setValue(f.field("TIP").index(), 3);
                f.refresh();
                f.save();
            });
        QCOMPARE(response, int(RequestCompleted));
        // One line each of types 1, 2 and 3: the first two are defaults, the third was just saved.
        // The refused save added none.
        QCOMPARE(s.count(PLACAKNJIZENJE::table(), Where().eq("KODA", "360")), qint64(3));
        delete w;
    }

    void theCostPlaceFlagIsACheckBoxThatSaves()
    {
        Store &s = postingLines();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        // Reads the line from the store and not from the list, so it sees what was really saved. A
        // missing line gives -1, which cannot be mistaken for a flag of 0.
        auto flagOf = [&](const char *code) {
            PLACAKNJIZENJE line;
            return ledger::findLine(s, 1, code, line) ? int(line.SM) : -1;
        };
        // A split line shows the box ticked; unticked and saved, the line is no longer split.
        l.setCurrentRow(rowOfCode(l.model(), "110"));
        fixtures::onWindow<F_PlacaGK>([&] { return l.runRequest(ChangeRecord); },
                                      [&](F_PlacaGK &f) {
                                          EndsForm ends{f};
                                          auto *box = qobject_cast<QCheckBox *>(f.field("SM").editor());
                                          QVERIFY(box);
                                          QCOMPARE(box->text(), QString::fromUtf8("Po Stroškovnih Mestih"));
                                          QVERIFY(box->isChecked());
                                          box->click();
                                          f.save();
                                      });
        QCOMPARE(flagOf("110"), 0);
        // And the other way round.
        l.setCurrentRow(rowOfCode(l.model(), "360"));
        fixtures::onWindow<F_PlacaGK>([&] { return l.runRequest(ChangeRecord); },
                                      [&](F_PlacaGK &f) {
                                          EndsForm ends{f};
                                          auto *box = qobject_cast<QCheckBox *>(f.field("SM").editor());
                                          QVERIFY(box && !box->isChecked());
                                          box->click();
                                          f.save();
                                      });
        QCOMPARE(flagOf("360"), 1);
        delete w;
    }

    void theHistoryKeysRestoreAField()
    {
        Store &s = postingLines();
        Context ctx(s);
        QPointer<T_PlacaGK> w = fixtures::openShown(new T_PlacaGK(ctx));
        list::ListWidget &l = *w->list();
        l.setCurrentRow(rowOfCode(l.model(), "360"));
        fixtures::onWindow<F_PlacaGK>([&] { return l.runRequest(ChangeRecord); },
                                      [&](F_PlacaGK &f) {
                                          fixtures::typeAccepted(f, "OPIS", "Neto plače junij");
                                          // The save is what puts the form's values into the
                                          // history. The account 2510 was not touched here, yet
                                          // the second form gets it back, so unchanged fields are
                                          // remembered too.
                                          f.save();
                                      });
        l.setCurrentRow(rowOfCode(l.model(), "196"));
        fixtures::onWindow<F_PlacaGK>([&] { return l.runRequest(ChangeRecord); },
                                      [&](F_PlacaGK &f) {
                                          EndsForm ends{f};
                                          auto *text = qobject_cast<QLineEdit *>(f.field("OPIS").editor());
                                          auto *account = qobject_cast<QLineEdit *>(f.field("KONTO").editor());
                                          text->setFocus();
                                          QTest::keyClick(text, Qt::Key_Apostrophe, Qt::ControlModifier);
                                          QCOMPARE(text->text(), QString::fromUtf8("Neto plače junij"));
                                          account->setFocus();
                                          // Qt has no named key for this letter, so the event is
                                          // built by hand with the capital's Unicode number as its
                                          // key code. On a Slovenian keyboard the letter sits
                                          // where the US layout has the apostrophe, so both events
                                          // stand for one physical key with Ctrl.
                                          QKeyEvent cacute(QEvent::KeyPress, 0x106, Qt::ControlModifier,
                                                           QString::fromUtf8("ć")); // Ć
                                          QApplication::sendEvent(account, &cacute);
                                          QCOMPARE(account->text().trimmed(), QString("2510"));
                                      });
        delete w;
    }
};

// Makes the QApplication that widgets need and runs the slots. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(PostingWindowTest)
#include "placagk_test.moc"
