// The management REK-1 windows over the test company: the builder's question and
// closing messages, T_REK1's buttons on the highlighted return, F_REK1's hours rule,
// its priming, its refusals and its delete, and the payment-order window.

#include "data/globals/glo.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payments/rek1orders/ui/rek1virmani.h"
#include "platform/report/bandwriter.h"
#include "platform/ui/list/listmodel.h"
#include "platform/ui/list/listwidget.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "taxreturns/rek1mgmt/builder.h"
#include "taxreturns/rek1mgmt/ui/izdelavarek1.h"
#include "taxreturns/rek1mgmt/ui/procedures.h"
#include "taxreturns/rek1mgmt/ui/rek1list.h"
#include "taxreturns/ui/printprocedures.h"
#include "taxreturns/ui/procedures.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace mz;
using namespace taxreturns::rek1mgmt;
using namespace taxreturns::rek1mgmt::ui;

namespace {

// Drives the management REK-1 windows with key presses and clicks and checks their messages, their
// fields and what the database holds afterwards. Tests ask freshCompany() for a fresh company
// database, naming the three tables they write to, and open a window on a Context over its store.
// fixtures::onWindow starts a request and works on the form it opens, while a MessageRecorder
// answers the message boxes and keeps them for checking. The list's buttons find their procedures
// by name, so initTestCase registers these first, and a test that replaces some has to put them
// back.
fixtures::CompanyDatabase &freshCompany()
{
    return fixtures::CompanyDatabase::fresh({&PLACA::table(), &DRUGIPREJEMKI::table(), &NALOGI::table()});
}

void grab(QWidget &w, const QString &name)
{
    // The pictures are for looking at; no test compares them.
    w.grab().save(QStringLiteral(MZ_PRINT_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}

QString shown(Form &f, const char *field)
{
    // A field whose editor is not a line edit, such as the radio buttons of TIP, reads as an empty
    // string here.
    auto *e = qobject_cast<QLineEdit *>(f.field(QString::fromLatin1(field)).editor());
    return e ? e->text().trimmed() : QString();
}

void type(Form &f, const char *field, const QString &text)
{
    auto *e = qobject_cast<QLineEdit *>(f.field(QString::fromLatin1(field)).editor());
    QVERIFY(e);
    // Setting the text in code does not count as the user's entry, so the field is accepted
    // explicitly on the next line. That step makes the form work out its derived fields.
    e->setText(text);
    QVERIFY(f.acceptField(f.field(QString::fromLatin1(field))));
}

// Builds the June return of the fixture's contracts (number 8, month 51).
void buildJune(Store &store)
{
    // The contracts have to be there first, since a build that finds none writes no return.
    fixtures::addManagementContracts(store);
    buildManagementReturn(store, BuildInput{data::Period{2012, 6}, QDate(2012, 7, 10), fixtures::kCompany});
}

// Stands in for a procedure T_REK1 calls: notes the return in the caller's buffer.
class Recorder : public Window {
public:
    Recorder(const QString &name, Context &ctx, QStringList &calls) : Window(name, ctx), calls_(calls) {}

protected:
    bool init() override
    {
        // T_REK1 hands over the highlighted return in the context's PLACA buffer, so noting this
        // record shows which row a button acted on.
        const PLACA &p = ctx().buf<PLACA>();
        calls_ << QStringLiteral("%1 %2/%3 #%4").arg(procedure()).arg(p.LETO).arg(p.MESEC).arg(p.ID_REK);
        finish(RequestCompleted);
        // The request is already finished, and returning false keeps the window from opening, so a
        // button click comes straight back to the test.
        return false;
    }

private:
    // A reference to the test's own list, which must outlive the procedures registered with it.
    QStringList &calls_;
};

int rowOfNumber(list::ListModel &m, qint32 number)
{
    // Loads the remaining rows first, as a return further down would otherwise not be found.
    m.fetchAll();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.data(m.index(r, 12)).toString().trimmed() == QString::number(number))
            return r;
    return -1;
}

} // namespace

// Qt Test runs these slots in the order they are declared, with initTestCase once before the
// others.
class Rek1WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        freshCompany();
        // The list's print and orders buttons look up their procedures by name; the tests that use
        // the real ones depend on these three calls.
        taxreturns::ui::registerProcedures();
        registerProcedures();
        payments::rek1orders::ui::registerProcedures();
    }
    void builderAnswers();
    void builderRefusesAMonthOutsideTheCalendar();
    void listButtonsActOnTheHighlightedReturn();
    void printsAManagementReturn();
    void formHoursRule();
    void insertIsPrimedAsManagementReturn();
    void changeKeepsTheNumberItsContractsCarry();
    void deleteReleasesContracts();
    void ordersWindowPreparesTheHighlightedReturn();
};

// Each way through the builder's window: the question (beep, No preselected), the
// closing message, and what the database holds after.
void Rek1WindowsTest::builderAnswers()
{
    const struct {
        const char *name;
        qint32 kind;
        bool contracts;
        // With NoButton the recorder answers with the default of the box, so the first case
        // follows what a plain Enter would choose.
        MessageButton answer; // NoButton: the box's default
        QStringList messages; // after the question
        bool built;
    } cases[] = {
        {"default No", 5, true, NoButton, {"Izdelava REK 1 je prekinjena!"}, false},
        {"Yes", 5, true, YesButton, {"Izdelava REK 1 je končana! "}, true},
        {"Yes without contracts",
         5,
         false,
         YesButton,
         {"Izdelava REK 1 je prekinjena, ker nisem našel nobene pogodbe!"},
         false},
        {"another kind", 3, true, YesButton, {}, false},
    };
    for (const auto &c : cases) {
        auto &db = freshCompany();
        if (c.contracts)
            fixtures::addManagementContracts(db.store());
        const QStringList before = fixtures::contentRows(db.store());
        MessageRecorder rec([&](const Message &m) { return c.answer == NoButton ? effectiveDefault(m) : c.answer; });
        Context ctx(db.store());
        // The QPointer turns null when the window is destroyed, which is how the test sees that it
        // has closed.
        QPointer<W_Izdelava_REK1> w = new W_Izdelava_REK1(ctx, c.kind);
        QVERIFY(w->open());
        w->show();
        // The window starts with the year of the global setting.
        QCOMPARE(w->yearEdit()->text(), QString::number(GLO::LETO.get()));
        if (QByteArray(c.name) == "Yes")
            grab(*w, QStringLiteral("W_Izdelava_REK1"));
        QTest::keyClick(w->yearEdit(), Qt::Key_F2);
        // Waits with the event loop running, because the window may be deleted only after the key
        // press has returned.
        QTRY_VERIFY(!w); // the window closes in every case

        QStringList texts;
        for (const Message &m : rec.messages())
            texts << m.text;
        // A kind other than 5 closes the window without a question and without a build, although
        // contracts are waiting and the answer would have been Yes.
        if (c.kind != 5) {
            QVERIFY2(texts.isEmpty(), c.name);
        } else {
            // The question comes first and the closing messages follow, so the sizes differ by
            // one.
            QVERIFY2(texts.size() == 1 + c.messages.size(), c.name);
            const Message &q = rec.messages().first();
            QVERIFY2(q.beep && q.buttons == (YesButton | NoAnswerButton), c.name);
            QVERIFY2(effectiveDefault(q) == NoAnswerButton, c.name);
            QVERIFY2(q.text.startsWith(QStringLiteral(" Za pripravo REK1 obrazca sem našel: ")), c.name);
            QCOMPARE(texts.mid(1), c.messages);
        }
        if (c.built) {
            PLACA p;
            QVERIFY(db.store().fetchFirst(p, Where().eq("TIP", 5)));
            QCOMPARE(int(p.MESEC), 51);
            QCOMPARE(p.REK1_013, 3);
        } else {
            // Declining, finding no contract and having another kind leave the stored rows as they
            // were.
            QVERIFY2(fixtures::contentRows(db.store()) == before, c.name);
        }
    }
}

// The period paid is a calendar month: 13 to 99 (and 0, and no year) are refused with
// a warning while the window stays open with nothing written; 12 goes on to the question.
void Rek1WindowsTest::builderRefusesAMonthOutsideTheCalendar()
{
    auto &db = freshCompany();
    fixtures::addManagementContracts(db.store());
    const QStringList before = fixtures::contentRows(db.store());
    Context ctx(db.store());
    QPointer<W_Izdelava_REK1> w = new W_Izdelava_REK1(ctx, 5);
    QVERIFY(w->open());
    w->show();
    const struct {
        const char *year, *month;
        bool refused;
    } cases[] = {{"2012", "13", true}, {"2012", "40", true}, {"2012", "99", true},
                 {"2012", "0", true},  {"0", "6", true},     {"2012", "12", false}};
    // One window serves all the cases, so the accepted period has to come last: it is the one that
    // closes the window.
    for (const auto &c : cases) {
        const QString name = QStringLiteral("%1/%2").arg(c.year, c.month);
        w->yearEdit()->setText(QString::fromLatin1(c.year));
        w->monthEdit()->setText(QString::fromLatin1(c.month));
        if (!c.refused)
            w->dateEdit()->setDate(QDate(2012, 12, 20)); // a date of December: no question about it
        // A new recorder for each case, so that the message counts start from zero.
        MessageRecorder rec([](const Message &) { return NoAnswerButton; });
        QTest::keyClick(w->monthEdit(), Qt::Key_F2);
        if (c.refused) {
            // The pointer is still set, so the refusal left the window open for another entry.
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages().first().text,
                     QStringLiteral("Leto in mesec obračuna nista pravilna.|Mesec je lahko od 1 do 12."));
            QCOMPARE(rec.messages().first().icon, MessageIcon::Warning);
            QVERIFY2(fixtures::contentRows(db.store()) == before, qPrintable(name));
        } else {
            QTRY_VERIFY(!w);
            QCOMPARE(rec.messages().size(), 2); // the question, answered No, and its message
            QVERIFY(rec.messages().first().text.startsWith(QStringLiteral(" Za pripravo REK1 obrazca")));
        }
    }
}

void Rek1WindowsTest::listButtonsActOnTheHighlightedReturn()
{
    auto &db = freshCompany();
    buildJune(db.store());
    // A second management return, so that the buttons have a choice and acting on the wrong row
    // shows up in the notes.
    PLACA second;
    second.LETO = 2012;
    second.MESEC = 52;
    second.TIP = 5;
    second.ID_REK = 9;
    db.store().add(second);
    PLACA regular;
    regular.LETO = 2012;
    regular.MESEC = 6;
    regular.TIP = 1;
    db.store().add(regular);

    QStringList calls;
    // The real procedures are replaced under the same names. The lambda copies name, which changes
    // with each turn of the loop, but refers to calls, which must therefore live as long as the
    // registration.
    for (const char *name : {"R_Rek_1", "W_REK1_Priprava_Virman", "W_REK1_XML"})
        procedures::add(QString::fromLatin1(name),
                        [&calls, name](Context &c) { return new Recorder(QString::fromLatin1(name), c, calls); });

    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    list::ListModel &m = w->list()->model();
    m.fetchAll();
    QCOMPARE(m.rowCount(), 2); // the regular run is not a management return
    grab(*w, QStringLiteral("T_REK1"));
    QCOMPARE(w->windowTitle(), QStringLiteral("REK 1"));
    QCOMPARE(fixtures::buttonRow(w->list()), QStringList({"&Vnos", "&Spremeni", "&Brisanje", "F9 &Izpis",
                                                          "  &Priprava UPN", "P&riprava za eDavke", "F10 &Zapri"}));

    // The row is looked up by the return's number, so the test does not depend on the list's
    // order.
    const int row = rowOfNumber(m, 9);
    QVERIFY(row >= 0);
    w->list()->setCurrentRow(row);
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    QTest::mouseClick(w->ordersButton(), Qt::LeftButton);
    QTest::mouseClick(w->fileButton(), Qt::LeftButton);
    w->list()->setCurrentRow(rowOfNumber(m, 8));
    // F9 in the list has to do the same as the print button; its note is the fourth one, for
    // return 8.
    QTest::keyClick(w->list()->view(), Qt::Key_F9);
    QCOMPARE(calls, QStringList({"R_Rek_1 2012/52 #9", "W_REK1_Priprava_Virman 2012/52 #9", "W_REK1_XML 2012/52 #9",
                                 "R_Rek_1 2012/51 #8"}));
    w->close();

    taxreturns::ui::registerProcedures();
    payments::rek1orders::ui::registerProcedures();
    procedures::remove(QStringLiteral("W_REK1_XML"));
}

// The printed REK-1 of a management return: the list's print button runs R_Rek_1 on it.
void Rek1WindowsTest::printsAManagementReturn()
{
    auto &db = freshCompany();
    buildJune(db.store());
    QStringList texts;
    // Takes the place of the usual report run: the job is laid out in memory and the texts of its
    // pages are collected, so no preview or printer is involved.
    taxreturns::ui::setReportRunner([&](report::ReportJob &job, QWidget *) {
        report::BandWriter bw(job.info().page, job.info().margins);
        report::RunControl control;
        job.layout(bw, control);
        const report::Document d = bw.finish();
        for (const auto &page : d.pages)
            texts << page.texts();
    });
    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    w->list()->setCurrentRow(0);
    QTest::mouseClick(w->printButton(), Qt::LeftButton);
    // Reset before the checks: a failed QVERIFY leaves the function at once, and the runner would
    // then still refer to texts after it is gone.
    taxreturns::ui::setReportRunner({});
    w->close();
    QVERIFY(texts.contains(QStringLiteral("Obrazec REK-1")));
    QVERIFY(texts.contains(QStringLiteral("Kovinar d.o.o.")));
    // The sum of the contracts' nets, 1.000,00 + 700,25, as the build stored it in REK1_015.
    QVERIFY2(texts.contains(QStringLiteral("1.700,25")), qPrintable(texts.join(u'|')));
}

// Days, holidays and hours: derived on every acceptance; the total hours typed only
// when they are fixed by the settings.
void Rek1WindowsTest::formHoursRule()
{
    // With 30 days, 2 holidays and 8 hours a day: 30 × 8 = 240 in total, 2 × 8 = 16 for holidays,
    // 30 - 2 = 28 working days and 240 - 16 = 224 working hours. With the total fixed at 200 the
    // working hours are 200 - 16 = 184, not 28 × 8, so they follow from the total and not from the
    // days.
    const struct {
        const char *fixed;
        const char *typedTotal; // nullptr: not typed
        const char *total, *holidayHours, *workingDays, *workingHours;
    } cases[] = {
        {"0", nullptr, "240", "16", "28", "224"},
        {"1", "200", "200", "16", "28", "184"},
        {"", nullptr, "240", "16", "28", "224"}, // blank reads as 0
    };
    for (const auto &c : cases) {
        auto &db = freshCompany();
        // The form takes the hours per day and the fixed-hours switch from these global settings,
        // so they are set before it opens.
        GLO::URNADAN = 8;
        GLO::FIKSNOSTEVILOUR = QString::fromLatin1(c.fixed);
        Context ctx(db.store());
        QPointer<T_REK1> w = new T_REK1(ctx);
        QVERIFY(w->open());
        w->show();
        MessageRecorder rec;
        fixtures::onWindow<F_REK1>([&] { return w->list()->runRequest(InsertRecord); },
                                   [&](F_REK1 &f) {
                                       const bool fixedHours = QByteArray(c.fixed) == "1";
                                       // The total can be typed only with the switch at "1"; the
                                       // three derived fields below stay read-only in each case.
                                       QCOMPARE(f.field("STEVILOUR").isReadOnly(), !fixedHours);
                                       QVERIFY(f.field("DNIDELO").isReadOnly());
                                       QVERIFY(f.field("UREPRAZNIKI").isReadOnly());
                                       QVERIFY(f.field("UREDELO").isReadOnly());
                                       type(f, "STEVILODNI", "30");
                                       type(f, "DNIPRAZNIKI", "2");
                                       if (c.typedTotal)
                                           type(f, "STEVILOUR", QString::fromLatin1(c.typedTotal));
                                       type(f, "DNIPRAZNIKI", "2"); // the typed total survives another update
                                       QCOMPARE(shown(f, "STEVILOUR"), QString::fromLatin1(c.total));
                                       QCOMPARE(shown(f, "UREPRAZNIKI"), QString::fromLatin1(c.holidayHours));
                                       QCOMPARE(shown(f, "DNIDELO"), QString::fromLatin1(c.workingDays));
                                       QCOMPARE(shown(f, "UREDELO"), QString::fromLatin1(c.workingHours));
                                       if (!c.typedTotal) {
                                           // 40 days of 8 hours do not fit a one-byte field: refused.
                                           type(f, "STEVILODNI", "40");
                                           // 40 × 8 = 320 is above 255, the most one byte can
                                           // hold. Saving has to stop with a message and keep the
                                           // form open, since a stored value would otherwise wrap
                                           // round to 64.
                                           f.save();
                                           QVERIFY(f.isOpen());
                                           QVERIFY(!rec.messages().isEmpty());
                                           QVERIFY(rec.messages().last().text.contains(QStringLiteral("255")));
                                           // Brings the total back to 240, so that the final save
                                           // goes through.
                                           type(f, "STEVILODNI", "30");
                                       }
                                       f.save();
                                   });
        PLACA p;
        // The company starts without management returns, so the first row of kind 5 is the one
        // just inserted.
        QVERIFY(db.store().fetchFirst(p, Where().eq("TIP", 5)));
        QCOMPARE(QString::number(p.STEVILOUR), QString::fromLatin1(c.total));
        QCOMPARE(QString::number(p.UREDELO), QString::fromLatin1(c.workingHours));
        w->close();
    }
}

// A new return is a management return under the next number and pseudo-month, and
// stays in the list; every tab of the form is left as a picture.
void Rek1WindowsTest::insertIsPrimedAsManagementReturn()
{
    auto &db = freshCompany();
    buildJune(db.store()); // number 8, month 51
    // A new return takes its year from this setting. It has to be 2012, the year of the June
    // return, for the next month to be 52 and not 51.
    GLO::LETO = 2012;
    // Puts the global relief back when the test ends, also when a failed check leaves it early, so
    // other tests do not inherit the 13.
    const auto keepRelief = qScopeGuard([old = GLO::SPLOSNAOLAJSAVA.get()] { GLO::SPLOSNAOLAJSAVA = old; });
    GLO::SPLOSNAOLAJSAVA = mz::Fixed<5, 2>(13); // the relief a new run starts with
    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    const int response = fixtures::onWindow<F_REK1>(
        [&] { return w->list()->runRequest(InsertRecord); },
        [&](F_REK1 &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("Vnos"));
            QCOMPARE(shown(f, "LETO"), QStringLiteral("2012"));
            QCOMPARE(shown(f, "MESEC"), QStringLiteral("52"));
            QCOMPARE(shown(f, "ID_REK"), QStringLiteral("9"));
            // Kind, payment type and relief are read from the context's record buffer, which the
            // form fills before the user enters anything.
            const PLACA &p = ctx.buf<PLACA>();
            QCOMPARE(int(p.TIP), 5);
            QCOMPARE(QString(p.VRSTAIZPLACILA), QStringLiteral("I"));
            QCOMPARE(mz::Decimal(p.SPLOSNAOLAJSAVA), mz::Decimal(13));
            // The holiday-allowance group belongs to another kind of return and stays hidden for
            // kind 5.
            QVERIFY(!f.holidayAllowanceGroup()->isVisibleTo(&f));
            for (int t = 0; t < f.tabs()->count(); ++t) {
                f.tabs()->setCurrentIndex(t);
                QString name = f.tabs()->tabText(t);
                // The & of the keyboard shortcut is dropped and other runs of characters become an
                // underscore, so that the tab's title can serve as a file name.
                name.remove(u'&');
                name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                grab(f, QStringLiteral("F_REK1_") + name);
            }
            QCOMPARE(f.tabs()->count(), 6);
            // The June return already has month 51 of 2012.
            MessageRecorder rec;
            type(f, "MESEC", QStringLiteral("51"));
            // Year, month and kind would repeat those of the June return, so the save stops with
            // one message and the form stays open.
            f.save();
            QVERIFY(f.isOpen());
            QCOMPARE(rec.messages().size(), 1);
            QVERIFY(rec.messages().first().text.contains(QStringLiteral("že obstajajo")));
            // Back to the free month, after which the same form can be saved.
            type(f, "MESEC", QStringLiteral("52"));
            f.save();
        });
    QCOMPARE(response, int(RequestCompleted));
    list::ListModel &m = w->list()->model();
    QVERIFY(rowOfNumber(m, 9) >= 0);
    // The June return and the new one; the refused attempt left no row behind.
    QCOMPARE(m.rowCount(), 2);

    // A holiday-allowance kind shows the group.
    w->list()->setCurrentRow(rowOfNumber(m, 9));
    fixtures::onWindow<F_REK1>([&] { return w->list()->runRequest(ChangeRecord); },
                               [&](F_REK1 &f) {
                                   QVERIFY(!f.holidayAllowanceGroup()->isVisibleTo(&f));
                                   QRadioButton *regres = nullptr;
                                   // The button is found by its label, so the test does not depend
                                   // on the order of the choices.
                                   for (QRadioButton *b : f.field("TIP").editor()->findChildren<QRadioButton *>())
                                       if (b->text() == QLatin1String("Regres"))
                                           regres = b;
                                   QVERIFY(regres);
                                   regres->click();
                                   QVERIFY(f.holidayAllowanceGroup()->isVisibleTo(&f));
                                   // Cancelled, so the kind clicked here is not stored.
                                   f.cancel();
                               });
    w->close();
}

// A return whose contracts carry its number keeps that number and its kind, and no
// two rows share a number: the contracts would otherwise stay marked by a return that
// no longer pays, prints or releases them.
void Rek1WindowsTest::changeKeepsTheNumberItsContractsCarry()
{
    auto &db = freshCompany();
    buildJune(db.store()); // number 8, month 51, three contracts
    // Has a number but no contracts, so its number may change; return 8 is tied to its own by
    // three contracts.
    PLACA empty;
    empty.LETO = 2012;
    empty.MESEC = 52;
    empty.TIP = 5;
    empty.ID_REK = 30; // a return without contracts
    db.store().add(empty);
    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    const struct {
        // The number of the return to open, not a position in the list; rowOfNumber turns it into
        // one.
        qint32 row;
        const char *field;
        QString typed;
        QString refusal; // empty: stored
    } cases[] = {
        {8, "ID_REK", "20", QStringLiteral("pogodb o poslovodenju: 3")},
        {8, "TIP", "2", QStringLiteral("pogodb o poslovodenju: 3")},
        {30, "ID_REK", "8", QStringLiteral("že ima drug obračun")},
        {30, "ID_REK", "31", {}},
    };
    for (const auto &c : cases) {
        w->list()->setCurrentRow(rowOfNumber(w->list()->model(), c.row));
        MessageRecorder rec;
        const int response = fixtures::onWindow<F_REK1>(
            [&] { return w->list()->runRequest(ChangeRecord); },
            [&](F_REK1 &f) {
                // TIP is a set of radio buttons and cannot be typed into, so the change is made by
                // clicking another kind and the typed value of that case is not used.
                if (qstrcmp(c.field, "TIP") == 0) {
                    for (QRadioButton *b : f.field("TIP").editor()->findChildren<QRadioButton *>())
                        if (b->text() == QLatin1String("Regres"))
                            b->click();
                } else {
                    type(f, c.field, c.typed);
                }
                f.save();
                // A refused save leaves the form open. It has to be cancelled, or the request that
                // opened it would not come back with a response.
                if (f.isOpen())
                    f.cancel();
            });
        if (c.refusal.isEmpty()) {
            QCOMPARE(response, int(RequestCompleted));
            QCOMPARE(rec.messages().size(), 0);
        } else {
            QCOMPARE(response, int(RequestCancelled));
            // One message is expected for each refusal, with the number of contracts or the clash
            // of numbers as its reason.
            QCOMPARE(rec.messages().size(), 1);
            QVERIFY2(rec.messages().first().text.contains(c.refusal), qPrintable(rec.messages().first().text));
        }
        // The last case gives return 30 the number 31, and the list has to show what is stored.
        w->list()->refresh();
    }
    // After the four attempts return 8 is still one row of kind 5 with its three contracts, and
    // only the change from 30 to 31 has been stored.
    QCOMPARE(db.store().count(PLACA::table(), Where().eq("ID_REK", 8).eq("TIP", 5)), 1);
    QCOMPARE(db.store().count(DRUGIPREJEMKI::table(), Where().eq("ID_REK1", 8)), 3);
    QCOMPARE(db.store().count(PLACA::table(), Where().eq("ID_REK", 31)), 1);
    w->close();
}

void Rek1WindowsTest::deleteReleasesContracts()
{
    auto &db = freshCompany();
    buildJune(db.store());
    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    // Deleting asks first, so the recorder has to be in place before the request runs.
    MessageRecorder rec([](const Message &) { return YesButton; });
    w->list()->setCurrentRow(rowOfNumber(w->list()->model(), 8));
    QCOMPARE(w->list()->runRequest(DeleteRecord), int(RequestCompleted));
    // The row goes and the marks go with it: no contract carries 8 any more and three are again
    // waiting for a return.
    QCOMPARE(db.store().count(PLACA::table(), Where().eq("TIP", 5)), 0);
    QCOMPARE(db.store().count(DRUGIPREJEMKI::table(), Where().eq("ID_REK1", 8)), 0);
    QCOMPARE(taxreturns::rek1mgmt::unreportedContracts(db.store()).count, 3);
    w->close();
}

void Rek1WindowsTest::ordersWindowPreparesTheHighlightedReturn()
{
    auto &db = freshCompany();
    buildJune(db.store());
    Context ctx(db.store());
    QPointer<T_REK1> w = new T_REK1(ctx);
    QVERIFY(w->open());
    w->show();
    w->list()->setCurrentRow(0);
    MessageRecorder rec;
    fixtures::onWindow<payments::rek1orders::ui::W_REK1_Priprava_Virman>(
        [&] { QTest::mouseClick(w->ordersButton(), Qt::LeftButton); },
        [&](payments::rek1orders::ui::W_REK1_Priprava_Virman &v) {
            QCOMPARE(v.windowTitle(), QStringLiteral("REK1 Priprava UPN"));
            QCOMPARE(v.dateEdit()->date(), QDate(2012, 7, 10)); // the return's payment date
            // Moved two days from the date offered, so the check on the stored order shows that it
            // takes the date from the window and not from the return.
            v.dateEdit()->setDate(QDate(2012, 7, 12));
            grab(v, QStringLiteral("W_REK1_Priprava_Virman"));
            QTest::keyClick(v.dateEdit(), Qt::Key_F2);
        });
    QCOMPARE(rec.messages().size(), 1);
    QCOMPARE(rec.messages().first().text, QStringLiteral("Priprava plačilnih nalogov je končana!"));
    // Tax advance, the two contracts with a net, the pension contribution.
    QCOMPARE(db.store().count(NALOGI::table(), Where().eq("IZVORID", 8)), 4);
    NALOGI n;
    QVERIFY(db.store().fetchFirst(n, Where().eq("STEVILKA", 1)));
    QCOMPARE(n.DATUMPLACILA, QDate(2012, 7, 12));

    // A second preparation replaces the orders: asked, No by default, nothing written
    // and the window left open.
    rec.clear();
    // A digest of the content is enough here, since the second round must not change anything.
    const QByteArray before = fixtures::contentDigest(db.store());
    fixtures::onWindow<payments::rek1orders::ui::W_REK1_Priprava_Virman>(
        [&] { QTest::mouseClick(w->ordersButton(), Qt::LeftButton); },
        [&](payments::rek1orders::ui::W_REK1_Priprava_Virman &v) {
            QTest::keyClick(v.dateEdit(), Qt::Key_F2);
            // Just the question, without the closing message of the first round: the default
            // answer No ended the preparation.
            QCOMPARE(rec.messages().size(), 1);
            QCOMPARE(rec.messages().first().icon, MessageIcon::Question);
            QCOMPARE(rec.messages().first().defaultButton, NoAnswerButton);
            QVERIFY2(rec.messages().first().text.startsWith(
                         QStringLiteral("Plačilni nalogi za REK 1 številka 8 so že pripravljeni (nalogov: 4")),
                     qPrintable(rec.messages().first().text));
            QVERIFY(v.isOpen());
            // The window stays open after a No, so F10 has to close it before onWindow can return.
            QTest::keyClick(v.dateEdit(), Qt::Key_F10);
        });
    QCOMPARE(fixtures::contentDigest(db.store()), before);
    w->close();
}

// Supplies main() with a QApplication. The moc file is included because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_MAIN(Rek1WindowsTest)
#include "windows_test.moc"
