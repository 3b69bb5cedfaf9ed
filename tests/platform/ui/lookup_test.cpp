// Code-list look-ups from a form: a typed code that names no row, or the "..." button,
// calls the code list on the form's own Context with request 4.

#include "fixture.h"

#include "platform/ui/form.h"
#include "platform/ui/procedures.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTest>

using namespace mz;

namespace {

// Stands in for a code-list window: notes the request and the seeded code, then
// picks the row `pick` (0: the user cancels).
struct FakeCodeList {
    // These are static because the code list is created through the registered procedure and the
    // tests hold no pointer to it. LookupTest::init() puts them back before every test and data
    // row.
    static inline int pick = 0;
    static inline int calls = 0;
    static inline int request = -1;
    static inline int seed = -1;
    static inline bool shown = false;
};

class FakeCodeListWindow : public Window {
public:
    explicit FakeCodeListWindow(Context &ctx) : Window("VALUiObcina", ctx) {}

protected:
    bool init() override
    {
        ++FakeCodeList::calls;
        FakeCodeList::request = takeRequest();
        // The seed has to be read here, before the timer's lambda overwrites SIFRA in the same
        // buffer with the pick or with 55.
        FakeCodeList::seed = ctx().buf<UI_OBCINA>().SIFRA;
        // Deferred to the event loop so that the window can be on screen before it answers;
        // finishing inside init() would end it before it was shown.
        QTimer::singleShot(0, this, [this] {
            FakeCodeList::shown = isVisible();
            auto &o = ctx().buf<UI_OBCINA>();
            if (FakeCodeList::pick) {
                o.SIFRA = FakeCodeList::pick;
                // Only the code is set so far; the fetch by key fills in the rest of the row, such
                // as the name the form shows beside the field.
                QVERIFY(ctx().store().fetch(UI_OBCINA::KEY_SIFRA, o));
                finish(RequestCompleted);
            } else {
                // If the form took its code from the shared buffer after a cancel, the cancelled
                // row's checks for 3 would meet this 55 instead.
                o.SIFRA = 55;   // moved about in the list, then cancelled
                finish(RequestCancelled);
            }
        });
        return true;
    }
};

class WorkerForm : public Form {
public:
    // The form edits the Context's own UI_WORKER buffer, which is why the tests can read accepted
    // values straight from it.
    explicit WorkerForm(Context &ctx) : Form("F_UiWorkerLookup", ctx, ctx.buf<UI_WORKER>())
    {
        addField("Šifra", "SIFRA");
        // The procedure name must match the one registered in initTestCase(), and NAZIV is the
        // column whose text appears in the field's name label.
        addField("Občina", "OBCINA").lookup("VALUiObcina", ctx.buf<UI_OBCINA>(), UI_OBCINA::KEY_SIFRA, "NAZIV");
        addField("Priimek", "PRIIMEK");
    }
};

} // namespace

class LookupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { procedures::add("VALUiObcina", [](Context &c) { return new FakeCodeListWindow(c); }); }
    void init();
    void unknownCodeOpensTheCodeList_data();
    void unknownCodeOpensTheCodeList();
    void knownCodeNeedsNoCodeList();
    void buttonOpensTheCodeListWithTheCode();

private:
    // Null until init() runs, and set again before each test; never deleted here.
    DataFolder *data = nullptr;
};

void LookupTest::init()
{
    data = &DataFolder::fresh();
    // Codes 3 and 7 are the ones added, so 99 typed in a test has no row to match.
    data->addMunicipality(3, "Celje");
    data->addMunicipality(7, "Ljubljana");
    data->addWorker(1, "Novak");
    FakeCodeList::pick = 0;
    FakeCodeList::calls = 0;
    FakeCodeList::request = FakeCodeList::seed = -1;
    FakeCodeList::shown = false;
}

void LookupTest::unknownCodeOpensTheCodeList_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("response");
    QTest::addColumn<int>("code");        // the worker's municipality after the look-up
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    // Typed 99 opens the list, 7 is picked, and the worker ends with 7 and "Ljubljana".
    QTest::newRow("chosen") << 7 << int(RequestCompleted) << 7 << "7" << "Ljubljana";
    QTest::newRow("cancelled") << 0 << int(RequestCancelled) << 3 << "3" << "Celje";
}

void LookupTest::unknownCodeOpensTheCodeList()
{
    QFETCH(int, pick);
    QFETCH(int, response);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    Context ctx(data->store());
    // A reference, not a copy, so the later checks on w see what the form has written.
    auto &w = ctx.buf<UI_WORKER>();
    w.SIFRA = 1;
    QVERIFY(data->store().fetch(UI_WORKER::KEY_SIFRA, w));
    // Stored before the form opens, so that the label starts as "Celje" and a cancelled look-up
    // has a code to go back to.
    w.OBCINA = 3;
    data->store().put(w);

    ctx.GlobalRequest = ChangeRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    form->show();
    FormField &f = form->field("OBCINA");
    QCOMPARE(f.nameLabel()->text(), QString("Celje"));

    FakeCodeList::pick = pick;
    auto *edit = qobject_cast<QLineEdit *>(f.editor());
    edit->setText("99");                                    // names no municipality
    // The call returns only once the code list has answered, so its results can be checked at
    // once. It is true for the pick of 7 and false for the cancel.
    QCOMPARE(form->acceptField(f), response == RequestCompleted);

    QCOMPARE(FakeCodeList::calls, 1);
    QCOMPARE(FakeCodeList::request, int(SelectRecord));
    QCOMPARE(FakeCodeList::seed, 99);                       // seeded with the typed code
    QVERIFY(FakeCodeList::shown);
    // The select request must be used up, or the next window opened on this Context would find it.
    QCOMPARE(ctx.GlobalRequest, 0);
    QCOMPARE(ctx.GlobalResponse, response);
    QCOMPARE(int(w.OBCINA), code);
    QCOMPARE(edit->text(), shown);
    if (response == RequestCompleted) {
        QCOMPARE(int(ctx.buf<UI_OBCINA>().SIFRA), pick);   // the chosen row stands in the buffer
        QCOMPARE(f.nameLabel()->text(), name);
    }
    QCOMPARE(QString(w.PRIIMEK), QString("Novak"));
    QVERIFY(form->isEnabled());                             // the form is usable again
    form->cancel();
}

void LookupTest::knownCodeNeedsNoCodeList()
{
    Context ctx(data->store());
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    FormField &f = form->field("OBCINA");
    qobject_cast<QLineEdit *>(f.editor())->setText("7");
    QVERIFY(form->acceptField(f));
    QCOMPARE(FakeCodeList::calls, 0);
    QCOMPARE(int(ctx.buf<UI_WORKER>().OBCINA), 7);
    QCOMPARE(f.nameLabel()->text(), QString("Ljubljana"));
    // a blank code is no code: no look-up either
    qobject_cast<QLineEdit *>(f.editor())->setText("");
    QVERIFY(form->acceptField(f));
    QCOMPARE(FakeCodeList::calls, 0);
    // A blank is stored as 0, and the "Ljubljana" left by the 7 before it must disappear from the
    // label.
    QCOMPARE(int(ctx.buf<UI_WORKER>().OBCINA), 0);
    QCOMPARE(f.nameLabel()->text(), QString());
    // The form refers to ctx, a local, so it is deleted before ctx goes out of scope.
    delete form;
}

void LookupTest::buttonOpensTheCodeListWithTheCode()
{
    Context ctx(data->store());
    ctx.GlobalRequest = InsertRecord;
    auto *form = new WorkerForm(ctx);
    QVERIFY(form->open());
    form->show();
    FormField &f = form->field("OBCINA");
    // 3 is a known code, so only the button can be the reason for the code list opening; the pick
    // of 7 then has to replace it.
    qobject_cast<QLineEdit *>(f.editor())->setText("3");
    FakeCodeList::pick = 7;
    QTest::mouseClick(f.lookupButton(), Qt::LeftButton);
    QCOMPARE(FakeCodeList::calls, 1);
    QCOMPARE(FakeCodeList::seed, 3);
    QCOMPARE(int(ctx.buf<UI_WORKER>().OBCINA), 7);
    QCOMPARE(f.nameLabel()->text(), QString("Ljubljana"));
    delete form;
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(LookupTest)
#include "lookup_test.moc"
