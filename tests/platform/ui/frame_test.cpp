// The frame's child windows: procedures by name, window places, and waiting that
// blocks only the waiting window.

#include "fixture.h"

#include "platform/core/inifile.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/errors.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

using namespace mz;

namespace {

// A window with one field to type into.
class EntryWindow : public Window {
public:
    EntryWindow(const QString &name, Context &ctx) : Window(name, ctx)
    {
        auto *l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
    }
    QLineEdit *edit;
};

// Builds its contents when it opens, as most windows of the program do.
class LateWindow : public Window {
public:
    using Window::Window;

protected:
    bool init() override
    {
        auto *l = new QVBoxLayout(this);
        auto *table = new QLineEdit(this);
        table->setMinimumSize(300, 200);
        l->addWidget(table);
        return true;
    }
};

// Its one field tells the window every value it is left with.
class FieldWindow : public Window {
public:
    FieldWindow() : Window(QStringLiteral("W_UiField"))
    {
        auto *l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
        QLineEdit *e = edit;
        connect(edit, &QLineEdit::editingFinished, this, [e] { left << e->text(); });
    }
    QLineEdit *edit;
    static inline QStringList left;
};

QMessageBox *openMessageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Worker 5's surname in a form of its own Context, changing the row, opened in `frame`.
Form *openNameForm(Frame &frame, Store &store)
{
    auto ctx = std::make_unique<Context>(store);
    UI_WORKER &row = ctx->buf<UI_WORKER>();
    row.SIFRA = 5;
    if (!store.fetch(UI_WORKER::KEY_SIFRA, row))
        return nullptr;
    ctx->GlobalRequest = ChangeRecord;
    auto *form = new Form("F_UiWorkerName", *ctx, row);
    form->addField("Priimek", "PRIIMEK");
    form->adoptContext(std::move(ctx));
    return qobject_cast<Form *>(frame.addWindow(form));
}

} // namespace

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        procedures::add("T_UiEntry", [](Context &c) { return new EntryWindow("T_UiEntry", c); });
        procedures::add("F_UiEntry", [](Context &c) { return new EntryWindow("F_UiEntry", c); });
    }
    void copiesOfAProcedureHaveTheirOwnContext();
    void unknownProcedureSaysSo();
    void placeIsRestoredInsideTheScreen_data();
    void placeIsRestoredInsideTheScreen();
    void placeIsSavedUnderTheProcedure();
    void waitingBlocksOnlyTheWaitingWindow();
    void messageBoxBlocksOnlyItsWindow();
    void theKeyboardComesBackToTheAskingField();
    void procedureNameReachesTheErrorReport();
    void exitAsksWhileWindowsAreOpen();
    void endingTheProgramAsksAboutAChangedForm_data();
    void endingTheProgramAsksAboutAChangedForm();
    void frameKeepsItsPlace();
    void ctrlF4ClosesTheActiveWindow();
    void aWindowDeletedWhileAFieldHoldsATypedValueHearsNothingOfIt();
    void aKeptFieldTakesTheKeyboardOnlyFromTheClerk();
    void aWindowClosedByItsOwnButtonLeavesNoEmptySubWindow();
};

void FrameTest::copiesOfAProcedureHaveTheirOwnContext()
{
    DataFolder::fresh();
    Frame frame;
    frame.show();
    auto *a = frame.startProcedure("T_UiEntry");
    auto *b = frame.startProcedure("t_uientry");   // names are found without regard to case
    QVERIFY(a && b && a != b);
    QVERIFY(a->hasContext() && b->hasContext());
    QVERIFY(&a->ctx() != &b->ctx());
    a->ctx().buf<UI_WORKER>().SIFRA = 1;
    QCOMPARE(int(b->ctx().buf<UI_WORKER>().SIFRA), 0);
    QCOMPARE(frame.windows().size(), 2);
    QVERIFY(a->isVisible() && b->isVisible());
    QVERIFY(qobject_cast<QMdiSubWindow *>(a->parentWidget()));
    a->parentWidget()->close();
    QTRY_COMPARE(frame.windows().size(), 1);
}

void FrameTest::unknownProcedureSaysSo()
{
    DataFolder::fresh();
    Frame frame;
    frame.show();
    Window *w = frame.startProcedure("W_NiSeNarejen");
    QVERIFY(w);
    QVERIFY(w->isVisible());
    auto *label = w->findChild<QLabel *>("notAvailable");
    QVERIFY(label);
    QCOMPARE(label->text(), notAvailableText("W_NiSeNarejen"));
    QVERIFY(!label->text().contains("W_NiSeNarejen"));   // the clerk never reads a procedure's name

    // named by the menu item that starts it
    procedures::setTitle("W_NiSeNarejen2", "&Obrazec M-4...");
    w = frame.startProcedure("W_NiSeNarejen2");
    QVERIFY(w);
    QCOMPARE(w->findChild<QLabel *>("notAvailable")->text(), QString("»Obrazec M-4« še ni na voljo."));
    QCOMPARE(w->windowTitle(), QString("Obrazec M-4"));
}

void FrameTest::placeIsRestoredInsideTheScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::newRow("far left and up") << QRect(-5000, -4000, 300, 200);
    QTest::newRow("far right and down") << QRect(20000, 15000, 300, 200);
    QTest::newRow("larger than the screen") << QRect(10, 10, 50000, 40000);
}

void FrameTest::placeIsRestoredInsideTheScreen()
{
    QFETCH(QRect, saved);
    DataFolder &data = DataFolder::fresh();
    IniFile ini(data.dir.filePath("Mezdovar.INI"));
    ini.write("T_UiEntry", "X", saved.x());
    ini.write("T_UiEntry", "Y", saved.y());
    ini.write("T_UiEntry", "Width", saved.width());
    ini.write("T_UiEntry", "Height", saved.height());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    // a top-level window
    Context ctx(data.store());
    auto *w = new EntryWindow("T_UiEntry", ctx);
    QVERIFY(w->open());
    w->show();
    QVERIFY2(screen.contains(w->geometry()), qPrintable(QDebug::toString(w->geometry()) + " in " + QDebug::toString(screen)));
    delete w;

    // a child window of the frame stays inside the frame's area
    Frame frame;
    frame.resize(800, 600);
    frame.show();
    Window *child = frame.startProcedure("T_UiEntry");
    QVERIFY(child);
    QVERIFY(frame.mdiArea()->viewport()->rect().contains(child->frameWidget()->geometry()));
}

void FrameTest::placeIsSavedUnderTheProcedure()
{
    DataFolder &data = DataFolder::fresh();
    Frame frame;
    frame.resize(800, 600);
    frame.show();
    Window *w = frame.startProcedure("T_UiEntry");
    w->frameWidget()->setGeometry(40, 30, 320, 240);
    w->frameWidget()->close();
    IniFile ini(data.dir.filePath("Mezdovar.INI"));
    QCOMPARE(ini.readInt("T_UiEntry", "X"), 40);
    QCOMPARE(ini.readInt("T_UiEntry", "Y"), 30);
    QCOMPARE(ini.readInt("T_UiEntry", "Width"), 320);
    QCOMPARE(ini.readInt("T_UiEntry", "Height"), 240);

    w = frame.startProcedure("T_UiEntry");   // the next copy comes back there
    QCOMPARE(w->frameWidget()->geometry(), QRect(40, 30, 320, 240));

    // A window never placed before, which builds its contents in init, takes the size
    // its contents ask for.
    procedures::add("T_UiLate", [](Context &c) { return new LateWindow("T_UiLate", c); });
    Window *first = frame.startProcedure("T_UiLate");
    QVERIFY(first->frameWidget()->width() >= 300);
    QVERIFY(first->frameWidget()->height() >= 200);
}

void FrameTest::waitingBlocksOnlyTheWaitingWindow()
{
    DataFolder::fresh();
    Frame frame;
    frame.resize(900, 700);
    frame.show();
    auto *a = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    auto *b = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));

    bool checked = false;
    QTimer::singleShot(0, [&] {
        EntryWindow *form = nullptr;
        for (Window *w : frame.windows())
            if (w->procedure() == "F_UiEntry")
                form = static_cast<EntryWindow *>(w);
        QVERIFY(form);
        QCOMPARE(&form->ctx(), &a->ctx());             // on the caller's thread
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!a->isEnabled());
        QVERIFY(b->isEnabled());
        QVERIFY(form->isEnabled());
        QTest::keyClicks(b->edit, "abc");             // the other window takes input
        QCOMPARE(b->edit->text(), QString("abc"));
        QTest::keyClicks(a->edit, "x");               // the waiting one does not
        QCOMPARE(a->edit->text(), QString());
        a->parentWidget()->close();                   // nor does it close
        QVERIFY(a->isVisible());
        checked = true;
        form->finish(RequestCompleted);
    });
    a->ctx().GlobalRequest = ViewRecord;
    const int response = callProcedure("F_UiEntry", *a);
    QVERIFY(checked);
    QCOMPARE(response, int(RequestCompleted));
    QVERIFY(a->isEnabled());
    QTest::keyClicks(a->edit, "x");
    QCOMPARE(a->edit->text(), QString("x"));
}

void FrameTest::messageBoxBlocksOnlyItsWindow()
{
    DataFolder::fresh();
    Frame frame;
    frame.show();
    auto *a = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    auto *b = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));

    QString shownText, defaultText;
    bool bUsable = false;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = openMessageBox();
        QVERIFY(box);
        shownText = box->text();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        bUsable = b->isEnabled() && !a->isEnabled() && box->windowModality() == Qt::NonModal;
        for (QAbstractButton *button : box->buttons())
            if (button->text() == "&Da")
                button->click();
    });
    QVERIFY(ask(a, " Opozorilo!", "Prva vrstica|druga vrstica"));
    QCOMPARE(shownText, QString("Prva vrstica\ndruga vrstica"));
    QCOMPARE(defaultText, QString("&Ne"));
    QVERIFY(bUsable);
    QVERIFY(a->isEnabled());
}

// A box answered, or a window waited for and closed, gives the keyboard back to the
// field that asked: disabling the waiting window had moved it to the next field of the
// frame (the working period's box of the tool bar), where the clerk's next digits would
// have changed the period.
void FrameTest::theKeyboardComesBackToTheAskingField()
{
    DataFolder::fresh();
    Frame frame;
    auto *period = new QSpinBox;
    period->setRange(1, 9999);
    period->setValue(2012);
    frame.addToolBar(QStringLiteral("period"))->addWidget(period);
    frame.resize(900, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto *a = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    auto *other = new QLineEdit(a);   // a second field, before the one that asks
    static_cast<QVBoxLayout *>(a->layout())->insertWidget(0, other);
    other->show();
    a->edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), a->edit);

    QWidget *focusWhileAsked = nullptr;
    QTimer::singleShot(0, [&] {
        focusWhileAsked = frame.focusWidget();
        for (QAbstractButton *button : openMessageBox()->buttons())
            if (button->text() == "&Da")
                button->click();
    });
    QVERIFY(ask(a->edit, " Opozorilo!", "Ali naj popravim datum rojstva?"));
    QVERIFY(focusWhileAsked != a->edit);   // what the blocked window gave away
    QTRY_COMPARE(QApplication::focusWidget(), a->edit);
    QTest::keyClicks(QApplication::focusWidget(), "42");
    QCOMPARE(a->edit->text(), QString("42"));
    QCOMPARE(period->value(), 2012);

    // the same after a window called on the caller's thread
    QTimer::singleShot(0, [&] {
        for (Window *w : frame.windows())
            if (w->procedure() == "F_UiEntry")
                w->finish(RequestCompleted);
    });
    a->ctx().GlobalRequest = ViewRecord;
    callProcedure("F_UiEntry", *a);
    QTRY_COMPARE(QApplication::focusWidget(), a->edit);
    QCOMPARE(frame.mdiArea()->activeSubWindow(), a->parentWidget());
}

void FrameTest::procedureNameReachesTheErrorReport()
{
    DataFolder::fresh();
    Frame frame;
    frame.show();
    Window *w = frame.startProcedure("T_UiEntry");
    const StoreError failure("Datoteka je zaklenjena.");
    QCOMPARE(errors::currentProcedure(w->threadKey()), QString("T_UiEntry"));
    QVERIFY(errors::storeErrorText(w->threadKey(), failure).contains("T_UiEntry"));

    // a procedure called on the window's thread is named while it runs, then the caller again
    QString inner;
    QTimer::singleShot(0, [&] {
        inner = errors::currentProcedure(w->threadKey());
        for (Window *x : frame.windows())
            if (x->procedure() == "F_UiEntry")
                x->finish(RequestCancelled);
    });
    callProcedure("F_UiEntry", *w);
    QCOMPARE(inner, QString("F_UiEntry"));
    QCOMPARE(errors::currentProcedure(w->threadKey()), QString("T_UiEntry"));
    const void *key = w->threadKey();
    w->frameWidget()->close();
    QCOMPARE(errors::currentProcedure(key), QString());
}

void FrameTest::exitAsksWhileWindowsAreOpen()
{
    DataFolder::fresh();
    {
        MessageRecorder none;
        Frame frame;
        frame.show();
        QVERIFY(frame.requestExit());   // nothing open: no question
        QVERIFY(none.messages().isEmpty());
    }
    Frame frame;
    frame.show();
    QPointer<Window> w = frame.startProcedure("T_UiEntry");
    {
        MessageRecorder stay([](const Message &) { return NoAnswerButton; });
        QVERIFY(!frame.requestExit());
        QCOMPARE(stay.messages().size(), 1);
        QVERIFY(stay.messages()[0].text.contains("končati program"));
        QVERIFY(frame.isVisible());
        QVERIFY(w && w->isOpen());
    }
    MessageRecorder leave([](const Message &) { return YesButton; });
    QVERIFY(frame.requestExit());
    QCOMPARE(leave.messages().size(), 1);
    QVERIFY(!frame.isVisible());
    QTRY_VERIFY(!w);
}

void FrameTest::endingTheProgramAsksAboutAChangedForm_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("ended");
    QTest::newRow("save") << int(YesButton) << "Kranjc" << true;
    QTest::newRow("discard") << int(NoAnswerButton) << "Novak" << true;
    QTest::newRow("stay") << int(CancelButton) << "Novak" << false;
}

void FrameTest::endingTheProgramAsksAboutAChangedForm()
{
    // The exit question answered yes, then the form's own question about its input.
    QFETCH(int, answer);
    QFETCH(QString, kept);
    QFETCH(bool, ended);
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Frame frame;
    frame.show();
    Form *form = openNameForm(frame, data.store());
    QPointer<Window> w = form;
    QVERIFY(w);
    qobject_cast<QLineEdit *>(form->field("PRIIMEK").editor())->setText("Kranjc");
    MessageRecorder messages([&](const Message &m) {
        return m.text.contains("končati program") ? YesButton : MessageButton(answer);
    });
    QCOMPARE(frame.requestExit(), ended);
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].text, QString("Ali želite shraniti spremembe?"));
    QCOMPARE(data.workerName(5), kept);
    QCOMPARE(frame.isVisible(), !ended);
    if (!ended) {
        QVERIFY(w && w->isOpen());
        static_cast<Form *>(w.data())->cancel();
    }
}

void FrameTest::frameKeepsItsPlace()
{
    DataFolder &data = DataFolder::fresh();
    {
        Frame frame;
        frame.show();
        frame.setGeometry(30, 20, 520, 380);
        QVERIFY(frame.requestExit());
    }
    IniFile ini(data.dir.filePath("Mezdovar.INI"));
    QCOMPARE(ini.readInt("Okvir", "Width"), 520);
    QCOMPARE(ini.readInt("Okvir", "Height"), 380);
    Frame next;
    next.restorePlace();
    QCOMPARE(next.geometry(), QRect(30, 20, 520, 380));
}

// Ctrl+F4 closes the active window as its close button does: a changed form asks first.
void FrameTest::ctrlF4ClosesTheActiveWindow()
{
    DataFolder &data = DataFolder::fresh();
    data.addWorker(5, "Novak");
    Frame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QPointer<Window> entry = frame.startProcedure("T_UiEntry");
    QVERIFY(entry);
    QVERIFY(entry->findChild<QLineEdit *>());
    QTest::keyClick(entry->findChild<QLineEdit *>(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!entry);

    Form *form = openNameForm(frame, data.store());
    QPointer<Window> w = form;
    QVERIFY(w);
    auto *edit = qobject_cast<QLineEdit *>(form->field("PRIIMEK").editor());
    edit->setText("Kranjc");
    MessageRecorder stay([](const Message &) { return CancelButton; });
    QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(stay.messages().size(), 1);
    QCOMPARE(stay.messages()[0].text, QString("Ali želite shraniti spremembe?"));
    QVERIFY(w && w->isOpen());
    form->cancel();
}

void FrameTest::aWindowDeletedWhileAFieldHoldsATypedValueHearsNothingOfIt()
{
    // Deleted while shown (the program ending), the window's own part is gone before
    // its field loses the focus: the value typed there reaches no handler of it.
    FieldWindow::left.clear();
    auto *w = new FieldWindow;
    QVERIFY(w->open());
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->edit->setFocus();
    QTest::keyClicks(w->edit, "12");
    QTest::keyClick(w->edit, Qt::Key_Return);
    QCOMPARE(FieldWindow::left, QStringList{"12"});   // a field left tells its window
    QTest::keyClicks(w->edit, "3");
    QVERIFY(w->edit->hasFocus());
    delete w;
    QCOMPARE(FieldWindow::left, QStringList{"12"});
}

// The frame's own field (the tool bar's working year) takes the keyboard only from the
// clerk's click or its label's key: handed on by Tab out of a window, by the frame made
// active or by a window that closes, it goes to the active window's field, else to the
// window left on top, else to the frame's empty area; while any window waits it is
// greyed and takes nothing, and it comes back usable once the wait ends.
void FrameTest::aKeptFieldTakesTheKeyboardOnlyFromTheClerk()
{
    DataFolder::fresh();
    Frame frame;
    auto *year = new QSpinBox;
    year->setRange(1, 9999);
    year->setValue(2012);
    frame.addToolBar(QStringLiteral("period"))->addWidget(year);
    frame.keepForTheClerk(year);
    frame.resize(900, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto *a = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    QPointer<EntryWindow> b = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    QTRY_COMPARE(QApplication::focusWidget(), b->edit);

    const struct {
        const char *how;
        Qt::FocusReason reason;
    } handedOn[] = {{"Tab out of a window", Qt::TabFocusReason},
                    {"Shift+Tab", Qt::BacktabFocusReason},
                    {"the frame made active", Qt::ActiveWindowFocusReason}};
    for (const auto &h : handedOn) {
        year->setFocus(h.reason);
        QVERIFY2(QApplication::focusWidget() == b->edit, h.how);
    }
    // the clerk's own click: the year is his to type into, and Tab takes him on
    year->setFocus(Qt::MouseFocusReason);
    QVERIFY(year->hasFocus());
    year->setFocus(Qt::ActiveWindowFocusReason);   // back from another program
    QVERIFY(year->hasFocus());
    b->edit->setFocus();
    year->setFocus(Qt::ActiveWindowFocusReason);   // he has gone on to a window since
    QCOMPARE(QApplication::focusWidget(), b->edit);

    // the window on top closes: the keyboard goes to the one below, never to the year
    b->finish(RequestCompleted);
    QTRY_VERIFY(!b);
    QTRY_COMPARE(QApplication::focusWidget(), a->edit);
    QCOMPARE(frame.mdiArea()->activeSubWindow(), a->parentWidget());
    a->finish(RequestCompleted);
    QTRY_VERIFY(frame.mdiArea()->subWindowList().isEmpty());
    year->setFocus(Qt::TabFocusReason);
    QVERIFY(!year->hasFocus());

    // a window waits: the year is greyed while it does, usable again after
    auto *c = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    bool greyedWhileAsked = false;
    MessageRecorder answers([&](const Message &) {
        greyedWhileAsked = !year->isEnabled();
        return YesButton;
    });
    QVERIFY(ask(c->edit, " Opozorilo!", "Ali naj popravim datum rojstva?"));
    QVERIFY(greyedWhileAsked);
    QVERIFY(year->isEnabled());
    QCOMPARE(year->value(), 2012);
}

// A window closed by its own button (a "Zapri" that closes the window, not its
// sub-window) takes its sub-window with it: nothing empty is left in the frame's list.
void FrameTest::aWindowClosedByItsOwnButtonLeavesNoEmptySubWindow()
{
    DataFolder::fresh();
    Frame frame;
    frame.show();
    auto *w = static_cast<EntryWindow *>(frame.startProcedure("T_UiEntry"));
    QVERIFY(w);
    auto *close = new QPushButton(QStringLiteral("&Zapri"), w);
    QObject::connect(close, &QPushButton::clicked, w, &QWidget::close);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    close->click();
    QTRY_VERIFY(!sub);
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
    QVERIFY(frame.windows().isEmpty());
}

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
