// The administrator's service windows over the slips of the calculated June 2012: the
// slip list and its parent run, the slip form with its items and contribution lines,
// deleting a slip with what hangs on it, the selection lists and the forms' keys.

#include "payslips/slipedit.h"
#include "payslips/ui/select.h"
#include "payslips/ui/service.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "ui_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using namespace payslips::ui;
using payslipstest::kMonth;
using payslipstest::kYear;

namespace {

// Works the service windows as a clerk would, by clicks, typed fields and keys, and then compares
// the store with what it held before. A list shows slips either after pickRun or on its second
// tab, which needs no picked run. Forms run inside the call that opens them: onOpened presses, its
// second function acts on the form, and only when that form ends does the press return. Each
// response is therefore checked after onOpened, and a form that refuses to save has to be
// cancelled.
class Service : public payslipstest::Windows {
protected:
    qint64 count(const TableDef &t, int worker = -1)
    {
        // Counts within June 2012 only, so rows a test moves or adds to another month don't show
        // here. The default of -1 leaves the worker out and counts the whole month.
        Where w = Where().eq("LETO", kYear).eq("MESEC", kMonth);
        if (worker >= 0)
            w.eq("ID", worker);
        return store->count(t, w);
    }
    // Setting the text changes only the editor; acceptField then has the form take it. A failed
    // assertion here leaves this helper alone, and the calling test goes on.
    static void type(Form &f, const char *field, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(f.field(QString::fromLatin1(field)).editor());
        ASSERT_TRUE(e);
        e->setText(text);
        ASSERT_TRUE(f.acceptField(f.field(QString::fromLatin1(field))));
    }
    // The run picked in SelectPlaca, as a clerk would: highlighted, then "&Izberi".
    void pickRun(T_Vudar *w, int month)
    {
        ASSERT_TRUE(onOpened<SelectPlaca>([&] { w->button(QStringLiteral("Izberi plačo za pregled"))->click(); },
                                          [&](SelectPlaca &s) {
                                              list::ListModel &m = s.list()->model();
                                              // Each row is read from the store by its id, so the
                                              // search doesn't depend on the columns shown. Only
                                              // the month is compared, and the last match stays
                                              // highlighted.
                                              for (int r = 0; r < m.rowCount(); ++r) {
                                                  PLACA p;
                                                  store->fetchRow(p, m.rowId(r));
                                                  if (p.MESEC == month)
                                                      s.list()->setCurrentRow(r);
                                              }
                                              // This click ends SelectPlaca, which lets the button
                                              // click in the first function return.
                                              s.list()->requestButton(SelectRecord)->click();
                                          }));
    }
};

TEST_F(Service, SlipListShowsARunOnlyOnceOneIsPicked)
{
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    list::ListModel &m = w->list()->model();
    EXPECT_EQ(m.rowCount(), 0) << "no run picked yet";
    EXPECT_TRUE(w->button(QStringLiteral("Izberi plačo za pregled"))->isVisible());
    // The second tab lists slips without a picked run and hides the pick button. Its rows can be
    // compared with June's count because the store holds no other month's slips.
    w->list()->tabBar()->setCurrentIndex(1);
    // Reads the list to its end first, so that the row count covers all of it.
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), count(LISTA::table()));
    EXPECT_FALSE(w->button(QStringLiteral("Izberi plačo za pregled"))->isVisible());
    w->list()->tabBar()->setCurrentIndex(0);

    pickRun(w, kMonth);
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 4);
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_Vudar.png"));
    // Column 2 holds the worker's number, padded to six digits and split in threes: worker 1 reads
    // "000 001". Tests that take row 0 after pickRun rely on this worker coming first.
    EXPECT_EQ(m.data(m.index(0, 2)).toString().trimmed(), QStringLiteral("000 001"));

    // A cancelled pick still reads the list again (a slip added meanwhile shows).
    LISTA extra;
    extra.LETO = kYear;
    extra.MESEC = kMonth;
    extra.ID = 77;
    // Added straight to the store, so the open window isn't told. Its list can show worker 77 only
    // by reading again.
    store->add(extra);
    ASSERT_TRUE(onOpened<SelectPlaca>([&] { w->button(QStringLiteral("Izberi plačo za pregled"))->click(); },
                                      [](SelectPlaca &s) { s.list()->closeButton()->click(); }));
    m.fetchAll();
    // The four calculated slips and worker 77: the cancelled pick also keeps the run picked
    // earlier.
    EXPECT_EQ(m.rowCount(), 5);

    // An inserted slip takes the picked run's year and month.
    int response = 0;
    // Only the worker's number is typed. The year and month must come from the list, or the fetch
    // by key below finds no slip for 88.
    ASSERT_TRUE(onOpened<F_Vudar>([&] { response = w->list()->runRequest(InsertRecord); }, [&](F_Vudar &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Vnos: Plačilne liste"));
        type(f, "ID", QStringLiteral("88"));
        f.save();
    }));
    EXPECT_EQ(response, int(RequestCompleted));
    LISTA added;
    added.LETO = kYear;
    added.MESEC = kMonth;
    added.ID = 88;
    EXPECT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, added));
    // Worker 88 gets a slip without a name; inserting one doesn't demand or make up a name.
    EXPECT_TRUE(added.IME.isEmpty());
}

TEST_F(Service, ItemAddedInsideTheSlipCarriesItsKeysAndStaysWhenTheSlipIsCancelled)
{
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    pickRun(w, kMonth);
    w->list()->setCurrentRow(0);   // worker 1
    // Counted before the form opens, as the base for both checks: the form lists exactly these
    // items, then one more.
    const qint64 itemsBefore = count(POSTAVKELISTA::table(), fixtures::kWorkerMonthly);
    ASSERT_TRUE(onOpened<F_Vudar>([&] { w->list()->runRequest(ChangeRecord); }, [&](F_Vudar &f) {
        ASSERT_TRUE(f.items());
        EXPECT_EQ(f.items()->model().rowCount(), itemsBefore);
        f.grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_Vudar.png"));
        // The item form stores its row when it completes, without waiting for the slip to be
        // saved. Cancelling the slip afterwards therefore doesn't take the item back.
        EXPECT_TRUE(onOpened<UpdatePostavkeLista>([&] { f.items()->requestButton(InsertRecord)->click(); },
                                                  [&](UpdatePostavkeLista &u) {
                                                      type(u, "KODA", QStringLiteral("999"));   // no such pay code
                                                      QTest::keyClick(u.field(QStringLiteral("KODA")).editor(), Qt::Key_F2);
                                                  }));
        EXPECT_EQ(f.items()->model().rowCount(), itemsBefore + 1);
        f.cancel();
    }));
    POSTAVKELISTA pli;
    pli.KODA = "999";
    // Searches by the pay code alone, so that the year, month and worker checked below come from
    // the stored row and not from the search.
    ASSERT_TRUE(store->fetchFirst(pli, Where().eq("KODA", "999")));
    EXPECT_EQ(pli.LETO, kYear);
    EXPECT_EQ(int(pli.MESEC), kMonth);
    EXPECT_EQ(pli.ID, fixtures::kWorkerMonthly);
}

TEST_F(Service, ChangedNetPayChangesNothingElse)
{
    // Taken before any window opens. The items, lines and totals are joined into one list, so a
    // single comparison at the end shows a recalculation in any of them.
    const QStringList others = QStringList() << items() << slipLines() << rek1Lines() << recapitulation() << totals();
    const PLACA run = header();
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    w->list()->tabBar()->setCurrentIndex(1);
    w->list()->setCurrentRow(0);
    // The id is kept from before the change, so the same slip is read back whatever the list does
    // with its rows afterwards.
    const qint64 id = w->list()->model().rowId(0);
    int response = 0;
    ASSERT_TRUE(onOpened<F_Vudar>([&] { response = w->list()->runRequest(ChangeRecord); }, [&](F_Vudar &f) {
        // Typed with a decimal comma, as the clerk writes it; the stored amount reads back as
        // 1.23.
        type(f, "NETO", QStringLiteral("1,23"));
        f.okButton()->click();
    }));
    EXPECT_EQ(response, int(RequestCompleted));
    LISTA l;
    ASSERT_TRUE(store->fetchRow(l, id));
    EXPECT_EQ(l.NETO.toString(2), QStringLiteral("1.23"));
    EXPECT_EQ(QStringList() << items() << slipLines() << rek1Lines() << recapitulation() << totals(), others);
    // Compares the values of the run's own row, which must not follow the changed net pay of one
    // of its slips.
    EXPECT_EQ(header().sqlValues(), run.sqlValues());
}

TEST_F(Service, ViewOfASlipOpensNothingAndWritesNothing)
{
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    w->list()->tabBar()->setCurrentIndex(1);
    w->list()->setCurrentRow(0);
    LISTA before;
    ASSERT_TRUE(store->fetchRow(before, w->list()->model().rowId(0)));
    const QStringList all = everything();
    ASSERT_TRUE(onOpened<F_Vudar>([&] { w->list()->requestButton(ViewRecord)->click(); }, [&](F_Vudar &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Pregled plače"));
        // Viewing the slip must also close its inner lists to changes. Insert, change and delete
        // each answer RequestCancelled, and the check after the loop shows that no item form was
        // left open.
        for (list::ListWidget *l : {f.items(), f.contributions()}) {
            ASSERT_TRUE(l);
            for (int r : {InsertRecord, ChangeRecord, DeleteRecord})
                EXPECT_EQ(l->runRequest(r), int(RequestCancelled));
        }
        EXPECT_EQ(shown<UpdatePostavkeLista>(), nullptr);
        f.okButton()->click();
    }));
    LISTA after;
    // Read by the id saved in the first copy, then compared value by value; everything() covers
    // the rest of the data the fixture lists.
    ASSERT_TRUE(store->fetchRow(after, before.rowId));
    EXPECT_EQ(after.sqlValues(), before.sqlValues());
    EXPECT_EQ(everything(), all);
}

TEST_F(Service, KeysOfASlipWithItemsCannotChange)
{
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    w->list()->tabBar()->setCurrentIndex(1);
    w->list()->setCurrentRow(0);
    // Records the boxes shown from here on, so the refusal can be counted and its text compared.
    MessageRecorder messages;
    int response = 0;
    ASSERT_TRUE(onOpened<F_Vudar>([&] { response = w->list()->runRequest(ChangeRecord); }, [&](F_Vudar &f) {
        type(f, "MESEC", QStringLiteral("7"));
        f.save();
        // A refused save leaves the form open with the typed month still in it. The cancel that
        // follows ends it and gives the list its RequestCancelled.
        EXPECT_FALSE(f.hasEnded());
        f.cancel();
    }));
    EXPECT_EQ(response, int(RequestCancelled));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, F_Vudar::keysChangeRefusal());
    // No slip may have reached July, in whatever year, while its items stayed in June.
    EXPECT_EQ(store->count(LISTA::table(), Where().eq("MESEC", 7)), 0);
}

TEST_F(Service, DeletingASlipTakesExactlyItsItemsAndLines)
{
    const qint64 items = count(POSTAVKELISTA::table()), lines = count(POSTAVKELISTAPRISPEVKI::table());
    const qint64 mine = count(POSTAVKELISTA::table(), fixtures::kWorkerMonthly);
    const qint64 myLines = count(POSTAVKELISTAPRISPEVKI::table(), fixtures::kWorkerMonthly);
    // With no items or lines to begin with, the zero counts and the differences below would hold
    // even if nothing were deleted.
    ASSERT_GT(mine, 0);
    ASSERT_GT(myLines, 0);
    T_Vudar *w = open<T_Vudar>();
    ASSERT_TRUE(w);
    pickRun(w, kMonth);
    w->list()->setCurrentRow(0);
    // Answers Yes to the question, which must come once and name the numbers of both items and
    // lines.
    MessageRecorder yes([](const Message &) { return YesButton; });
    EXPECT_EQ(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    ASSERT_EQ(yes.messages().size(), 1);
    EXPECT_EQ(yes.messages()[0].text, F_Vudar::deleteQuestion(mine, myLines));
    EXPECT_EQ(count(LISTA::table()), 3);
    EXPECT_EQ(count(POSTAVKELISTA::table(), fixtures::kWorkerMonthly), 0);
    EXPECT_EQ(count(POSTAVKELISTAPRISPEVKI::table(), fixtures::kWorkerMonthly), 0);
    // The month's total may fall only by this worker's own rows, which shows that the other three
    // slips kept theirs.
    EXPECT_EQ(count(POSTAVKELISTA::table()), items - mine);
    EXPECT_EQ(count(POSTAVKELISTAPRISPEVKI::table()), lines - myLines);
}

TEST_F(Service, ADeletionFailingHalfwayLeavesEverything)
{
    const QStringList all = everything();
    // SQLite's ABORT undoes only the statement that failed, not earlier ones in the same
    // transaction. Anything already deleted comes back only if deleteSlip rolls back its whole
    // work.
    store->exec(QStringLiteral("CREATE TRIGGER stop_lines BEFORE DELETE ON POSTAVKELISTAPRISPEVKI "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    LISTA slip;
    slip.LETO = kYear;
    slip.MESEC = kMonth;
    slip.ID = fixtures::kWorkerMonthly;
    ASSERT_TRUE(store->fetch(LISTA::KEY_LETOMESEC, slip));
    // Called without a window, so no question is asked and the error reaches the test directly.
    EXPECT_THROW(payslips::deleteSlip(*store, slip), StoreError);
    EXPECT_EQ(everything(), all);
}

TEST_F(Service, SelectionLists)
{
    struct Case {
        const char *procedure;
        int request;
        bool select;
        bool empty;
        int response;
    };
    // Closing without a pick counts as cancelled only when the list was opened for selecting;
    // opened with 0 or 2, it ends as completed. The order matters, since emptied tables stay empty
    // for the later cases.
    const Case cases[] = {
        {"SelectPlaca", SelectRecord, true, false, RequestCompleted},
        {"SelectPlaca", SelectRecord, false, false, RequestCancelled},
        {"SelectPlaca", 0, false, false, RequestCompleted},
        {"SelectLista", SelectRecord, true, false, RequestCompleted},
        {"SelectLista", 0, false, false, RequestCompleted},
        {"SelectPrispevki", SelectRecord, true, false, RequestCompleted},
        {"SelectPrispevki", 2, false, false, RequestCompleted},
        // the tables emptied from here on
        {"SelectPlaca", SelectRecord, false, true, RequestCancelled},
        {"SelectLista", SelectRecord, false, true, RequestCancelled},
    };
    registerServiceProcedures();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " request " + std::to_string(c.request));
        // A fresh Context for each case, so that a buffer found at the end was filled by this
        // case's own pick.
        Context own(*store);
        if (c.empty)
            for (const TableDef *t : {&PLACA::table(), &LISTA::table()})
                store->exec(QStringLiteral("DELETE FROM \"%1\"").arg(t->name));
        own.GlobalRequest = c.request;
        auto *w = qobject_cast<list::ListWindow *>(procedures::create(QString::fromLatin1(c.procedure), own));
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->open());
        w->show();
        QPushButton *select = w->list()->requestButton(SelectRecord);
        ASSERT_TRUE(select);
        // The button exists in each of these windows but is shown only when the list was opened
        // for selecting.
        EXPECT_EQ(select->isVisible(), c.request == SelectRecord);
        // The spy has to be in place before the click, because the window finishes during it.
        QSignalSpy finished(w, &Window::finished);
        if (c.select) {
            w->list()->setCurrentRow(0);
            select->click();
        } else {
            w->list()->closeButton()->click();
        }
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().first().toInt(), c.response);
        if (c.select) {
            // The picked row is handed back through the Context's buffer, and a row id other than
            // 0 shows that a stored row was loaded. The names are compared as std::string because
            // comparing two char pointers would compare addresses.
            const RecordBuffer *b = own.findBuffer(QString::fromLatin1(
                c.procedure == std::string("SelectPlaca") ? "PLA" : c.procedure == std::string("SelectLista") ? "LIS" : "PRI"));
            ASSERT_TRUE(b);
            EXPECT_NE(b->rowId, 0);
        }
    }
    // F10 closes SelectPlaca.
    ctx->GlobalRequest = SelectRecord;
    auto *w = new SelectPlaca(*ctx);
    ASSERT_TRUE(w->open());
    w->show();
    QSignalSpy finished(w, &Window::finished);
    // The key goes to the table view inside the window. The runs were deleted by the last cases,
    // so this also shows that F10 works on an empty list.
    QTest::keyClick(w->list()->view(), Qt::Key_F10);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(RequestCancelled));
}

TEST_F(Service, FunctionKeysOfTheForms)
{
    struct Case {
        const char *procedure;
        int key;
        int response;   // 0: the form stays open
    };
    const Case cases[] = {
        {"F_Vudar", Qt::Key_F10, RequestCancelled},
        {"F_Vudar", Qt::Key_F2, 0},
        {"UpdatePostavkeLista", Qt::Key_F2, RequestCompleted},
        {"UpdatePostavkeLista", Qt::Key_F10, RequestCancelled},
        {"F_PlacaPostavke", Qt::Key_F2, 0},
        {"F_PlacaPostavke", Qt::Key_F10, 0},
        {"F_Postavke_Rek", Qt::Key_F2, RequestCompleted},
        {"F_Postavke_Rek", Qt::Key_F10, RequestCancelled},
        {"F_Postavke_Lista_Prispevki", Qt::Key_F2, 0},
        {"F_Postavke_Lista_Prispevki", Qt::Key_F10, 0},
        {"UpdatePostavkeListaPrispevki", Qt::Key_F2, RequestCompleted},
        {"UpdatePostavkeListaPrispevki", Qt::Key_F10, 0},
    };
    registerServiceProcedures();
    // Counts up across all the cases and never starts again, so rows stored by earlier F2 cases
    // can't clash with later ones. The first key given is 501.
    int code = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + (c.key == Qt::Key_F2 ? " F2" : " F10"));
        Context own(*store);
        own.GlobalRequest = InsertRecord;
        auto *f = qobject_cast<Form *>(procedures::create(QString::fromLatin1(c.procedure), own));
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->open());
        f->show();
        // a new row that stores: a key no other row has
        const QStringList keys{"ID", "SIFRA"};
        // A table may have one of these fields, both or neither; fieldIndex is negative for a
        // missing one. Each field found takes a number of its own, and refresh brings it into the
        // editor.
        for (const QString &k : keys)
            if (f->record().def().fieldIndex(k) >= 0) {
                f->record().setValue(f->record().def().fieldIndex(k), ++code);
                f->refresh();
            }
        QSignalSpy finished(f, &Window::finished);
        QTest::keyClick(f->fields().first()->editor(), Qt::Key(c.key));
        EXPECT_EQ(finished.count(), c.response ? 1 : 0);
        // A failed EXPECT doesn't stop the test, so the signal is read only if there was one.
        if (c.response && finished.count()) {
            EXPECT_EQ(finished.first().first().toInt(), c.response);
        }
        // Ends a form that its key left open, so that it isn't still waiting when the next case
        // starts.
        if (!finished.count())
            f->cancel();
    }
}

TEST_F(Service, OnlyForAnAdministrator)
{
    // Changed before the windows are made, so that each open() meets the clerk instead of the
    // administrator.
    users->current = users->clerk;
    MessageRecorder messages;
    for (auto *w : std::initializer_list<Window *>{new T_Vudar(*ctx), new T_PlacaPostavke(*ctx), new T_Postavke_Rek(*ctx),
                                                   new T_Postavke_Lista_Prispevki(*ctx)}) {
        // Opened directly because a refusal is expected here. Each refused window gives one
        // message, hence four in all, and is deleted at once.
        EXPECT_FALSE(w->open()) << w->procedure().toStdString();
        delete w;
    }
    EXPECT_EQ(messages.messages().size(), 4);
    for (const Message &m : messages.messages())
        EXPECT_EQ(m.text, mz::signin::adminOnlyText());
}

// The administrator's service lists speak the clerk's language: no English titles,
// buttons or key names on their tabs.
TEST_F(Service, TheServiceListsNameWhatTheyShowInSlovenian)
{
    // All three windows are opened while this table is built and stay open together; the fixture
    // deletes them at the end.
    const struct {
        list::ListWindow *w;
        const char *title;
    } lists[] = {{open<T_PlacaPostavke>(), "Postavke plačilnih list"},
                 {open<T_Postavke_Rek>(), "Postavke REK"},
                 {open<T_Postavke_Lista_Prispevki>(), "Prispevki plačilnih list"}};
    for (const auto &l : lists) {
        ASSERT_TRUE(l.w);
        EXPECT_EQ(l.w->windowTitle().toStdString(), l.title);
        QStringList texts;
        for (int t = 0; t < l.w->list()->tabBar()->count(); ++t)
            texts << l.w->list()->tabBar()->tabText(t);
        // The search goes through all levels of the window and includes hidden buttons, so their
        // texts must be in Slovenian too.
        for (QPushButton *b : l.w->findChildren<QPushButton *>())
            texts << b->text();
        // Looks for parts of a text with case respected: "Key_" would catch a tab that shows a
        // key's internal name. The two checks after the loop need whole texts, including the &
        // that marks the shortcut letter.
        for (const QString &t : texts)
            for (const char *english : {"Browse", "Insert", "Change", "Delete", "Close", "Key_", "File"})
                EXPECT_FALSE(t.contains(QLatin1String(english))) << t.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("&Vnos"))) << texts.join(u',').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("&Zapri"))) << texts.join(u',').toStdString();
    }
    lists[0].w->resize(900, 400);
    lists[0].w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/T_PlacaPostavke.png"));
}

TEST_F(Service, ServiceMenuItemsOpenTheirLists)
{
    payslips::ui::registerServiceProcedures();
    // Checks only that each name is registered, which is what procedures::create needs; no window
    // is opened.
    for (const char *name : {"T_Vudar", "T_PlacaPostavke", "T_Postavke_Rek", "T_Postavke_Lista_Prispevki"})
        EXPECT_TRUE(procedures::has(QString::fromLatin1(name))) << name;
}

} // namespace
