// The contract-work form as a clerk uses it (the family's fullest member): typing the
// income recalculates every calculated field, the recipient's look-up, OK without a
// recipient, the saved row against the calculation, Ctrl+H, and a reported row, also
// one reported while the form was open.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "data/workingperiod.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "otherincome/payment.h"
#include "otherincome/ui/paymentforms.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

using namespace mz;
using otherincome::ui::F_PodjemnaPogodba;
using otherincome::ui::PaymentForm;

namespace {

Decimal dec(const char *text) { return Decimal::parse(QString::fromUtf8(text)); }

// Static, since each look-up builds a new window and the test has no hold on it; init() of the
// test class resets all three before every test.
struct FakeWorkerList {
    static inline int calls = 0;
    // The code the form handed to the look-up; -1 means that no look-up was started.
    static inline qint32 seed = -1;
    // The worker the look-up returns, or 0 to end it as cancelled.
    static inline qint32 pick = 0;
};

class FakeWorkerWindow : public Window {
public:
    explicit FakeWorkerWindow(Context &ctx) : Window(QStringLiteral("VALDELAVEC"), ctx) {}

protected:
    bool init() override
    {
        ++FakeWorkerList::calls;
        takeRequest();
        DELAVCI &del = ctx().buf<DELAVCI>();
        // Must be read before the clear below, which wipes the code the form passed in the shared
        // buffer.
        FakeWorkerList::seed = del.ID;
        del.clear();
        if (FakeWorkerList::pick) {
            del.ID = FakeWorkerList::pick;
            ctx().store().fetch(DELAVCI::KEY_SIFRA, del);
            finish(RequestCompleted);
        } else {
            finish(RequestCancelled);
        }
        return false;
    }
};

// The fixture's rows end at 161, so a new payment gets 162. The rates are globals and are set anew
// for each test; the expected amounts of the tests follow from them.
Store &freshCompany()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh({&DRUGIPREJEMKI::table(), &REK2::table()});
    fixtures::addOtherIncome(db.store());
    GLO::PODJNORMIRANISTROSKIPROCENT = 10;
    GLO::PODJDAVEKSPLOSNOPROCENT = 25;
    GLO::PODJPRISPEVEKNESRECE = 6;
    // This amount appears in a new row as 4,27 in PODJZNESEKPRISPEVEKZDRAVSTVO, while the 6 above
    // is the rate behind PODJZNESEKPRISPEVEKNESRECE. The names alone could mislead.
    GLO::PODJZNESEKPRISPEVEKNESRECE = dec("4.27");
    GLO::PODJPOSEBNIDAVEK = 25;
    GLO::PODJNETOBRUTO = dec("1.29032");
    return db.store();
}

QString shown(F_PodjemnaPogodba &f, const char *field)
{
    return qobject_cast<QLineEdit *>(f.field(field).editor())->text();
}

// Gives a copy of its own, read from the store, so changing it does not touch the form's buffer.
// The number must exist, as the result of the fetch is not checked.
DRUGIPREJEMKI stored(Store &s, qint32 id)
{
    DRUGIPREJEMKI r;
    r.ID = id;
    s.fetch(DRUGIPREJEMKI::KEYID, r);
    return r;
}

// Sets the request before the form is built, since the form takes its mode from the context. The
// caller deletes the form after use.
F_PodjemnaPogodba *openForm(Context &ctx, int request)
{
    ctx.GlobalRequest = request;
    return fixtures::openShown(new F_PodjemnaPogodba(ctx));
}

} // namespace

class PaymentFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        procedures::add(QStringLiteral("VALDELAVEC"), [](Context &c) { return new FakeWorkerWindow(c); });
    }
    void init()
    {
        FakeWorkerList::calls = 0;
        FakeWorkerList::seed = -1;
        FakeWorkerList::pick = 0;
    }

    void typingTheIncomeRecalculatesAndTheSavedRowIsTheCalculation()
    {
        Store &s = freshCompany();
        Context ctx(s);
        QPointer<F_PodjemnaPogodba> f = openForm(ctx, InsertRecord);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Vnos"));
        QCOMPARE(f->headingLabel()->text(), QString("PODJEMNA POGODBA"));
        QCOMPARE(f->numberLabel()->text(), QString("162"));   // the next number, not taken yet
        QCOMPARE(f->kindLabel()->text(), QString("3"));
        QCOMPARE(shown(*f, "PODJZNESEKPRISPEVEKZDRAVSTVO"), QString("4,27"));
        // With no income yet the obligations are already 4,27, because the health amount does not
        // depend on the income.
        QCOMPARE(shown(*f, "PODJOBVEZNOSTI"), QString("4,27"));
        QVERIFY(f->field("NETO").isReadOnly());
        // A calculated field is both closed to typing and left out of the tab order.
        QVERIFY(Window::isSkipped(f->field("NETO").editor()));
        QCOMPARE(f->field("DAVEKSPLOSNOPROCENT").editor()->toolTip(),
                 QString::fromUtf8("Davčni odtegljaj po splošni stopnji %"));

        fixtures::typeAccepted(*f, "DOHODEK", "1.000,00");
        // Matched by position with the field names below: costs 100, base 900, tax 225, net 775,
        // then 60 + 250 + 4,27 = 314,27.
        const QStringList expected{"100,00", "900,00", "225,00", "775,00", "60,00", "250,00", "314,27"};
        const char *calculated[] = {"NORMIRANISTROSKI", "DAVCNAOSNOVA", "DAVEKSPLOSNO", "NETO",
                                    "PODJZNESEKPRISPEVEKNESRECE", "PODJDAVEKZNESEK", "PODJOBVEZNOSTI"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(shown(*f, calculated[i]), expected[i]);
        // a rate typed recalculates the tax and the net at once
        fixtures::typeAccepted(*f, "DAVEKSPLOSNOPROCENT", "20");
        // 20 % of the base of 900 is 180, and 1000 - 180 leaves 820.
        QCOMPARE(shown(*f, "DAVEKSPLOSNO"), QString("180,00"));
        QCOMPARE(shown(*f, "NETO"), QString("820,00"));

        // A known worker is accepted without the look-up: the name appears beside the field and
        // the code is shown in groups.
        fixtures::typeAccepted(*f, "SDELAVEC", "1");
        QCOMPARE(f->field("SDELAVEC").nameLabel()->text().isEmpty(), false);
        QCOMPARE(shown(*f, "SDELAVEC"), QString("000 001"));
        QTest::qWait(20);
        QVERIFY(f->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("F_PodjemnaPogodba.png")));
        f->save();
        QVERIFY(f->hasEnded());
        QCOMPARE(f->response(), int(RequestCompleted));
        delete f;

        const DRUGIPREJEMKI saved = stored(s, 162);
        // Builds the expected row without the form, by the same priming and calculation. The rate
        // of 20 is set after priming, as the clerk typed it over the primed 25.
        DRUGIPREJEMKI expect;
        otherincome::primeRow(expect, 3, data::workingPeriod(), QDate::currentDate(), data::settings::otherIncomeSettings());
        expect.ID = 162;
        expect.SDELAVEC = 1;
        expect.DOHODEK = 1000;
        expect.DAVEKSPLOSNOPROCENT = 20;
        otherincome::calculateStandard(expect);
        // Compares the rows' column values as a whole, so a column the form fills wrongly is
        // caught even if no check above names it.
        QCOMPARE(saved.sqlValues(), expect.sqlValues());

        // Ctrl+H in a new row's income brings the last saved row's income back.
        QPointer<F_PodjemnaPogodba> next = openForm(ctx, InsertRecord);
        QVERIFY(next);
        QWidget *income = next->field("DOHODEK").editor();
        income->setFocus();
        // The key goes to the field with the focus and copies that field only. The income becomes
        // 1.000,00, but the rate stays at the primed 25 %, so the net is 775,00 and not the 820,00
        // of the saved row.
        QTest::keyClick(income, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(shown(*next, "DOHODEK"), QString("1.000,00"));
        QCOMPARE(shown(*next, "NETO"), QString("775,00"));   // this row's own 25 %
        next->cancel();
        delete next;
    }

    void theRecipientIsLookedUpAndRequired()
    {
        Store &s = freshCompany();
        Context ctx(s);
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages;
        QPointer<F_PodjemnaPogodba> f = openForm(ctx, InsertRecord);
        QVERIFY(f);
        fixtures::typeAccepted(*f, "DOHODEK", "500");

        // a code no worker has opens the look-up; cancelled, nothing is taken
        QVERIFY(!fixtures::typeInto(*f, "SDELAVEC", "99"));
        QCOMPARE(FakeWorkerList::calls, 1);
        // The look-up opens on the code the clerk typed, and the payment's own buffer below still
        // has no recipient after the cancel.
        QCOMPARE(FakeWorkerList::seed, 99);
        QCOMPARE(ctx.buf<DRUGIPREJEMKI>().SDELAVEC, 0);

        // OK with no recipient: the message, nothing written, the form stays
        qobject_cast<QLineEdit *>(f->field("SDELAVEC").editor())->setText("0");
        f->save();
        QVERIFY(!f->hasEnded());
        // Just the one message from OK: the cancelled look-up before it gave none.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains(QString::fromUtf8("šifro delavca")));
        QCOMPARE(fixtures::contentDigest(s), before);

        // the look-up's choice is taken
        FakeWorkerList::pick = 2;
        QVERIFY(fixtures::typeInto(*f, "SDELAVEC", "98"));
        QCOMPARE(ctx.buf<DRUGIPREJEMKI>().SDELAVEC, 2);
        f->cancel();
        delete f;
        QCOMPARE(fixtures::contentDigest(s), before);
    }

    void aReportedRowIsOnlyViewed()
    {
        Store &s = freshCompany();
        Context ctx(s);
        DRUGIPREJEMKI row = stored(s, 131);
        // The return number is stored before the digest is taken, so the digest covers the row as
        // reported.
        row.ID_REK2 = 12;
        s.put(row);
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages;

        ctx.buf<DRUGIPREJEMKI>() = row;
        QPointer<F_PodjemnaPogodba> f = openForm(ctx, ChangeRecord);
        QVERIFY(f);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains("REK 2 št. 12"));
        // Asked to change, the form gives its message and goes on as a view with closed fields; OK
        // then ends it without writing.
        QCOMPARE(f->request(), int(ViewRecord));
        QVERIFY(f->field("DOHODEK").isReadOnly());
        QCOMPARE(f->returnLabel()->text(), QString("12"));
        f->save();
        QVERIFY(f->hasEnded());
        delete f;

        // deleting it is refused with the same message
        ctx.buf<DRUGIPREJEMKI>() = row;
        // A delete has no view to fall back on: open() fails, the response is cancelled and the
        // message count rises to 2. The form is never shown, so it can live on the stack.
        ctx.GlobalRequest = DeleteRecord;
        F_PodjemnaPogodba del(ctx);
        QVERIFY(!del.open());
        QCOMPARE(del.response(), int(RequestCancelled));
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(fixtures::contentDigest(s), before);
    }

    void aRowReportedWhileTheFormIsOpenIsNotWritten()
    {
        Store &s = freshCompany();
        Context ctx(s);
        MessageRecorder messages;
        ctx.buf<DRUGIPREJEMKI>() = stored(s, 132);
        QPointer<F_PodjemnaPogodba> f = openForm(ctx, ChangeRecord);
        QVERIFY(f);
        // The row is still free when the form opens, so there is no message and the change is
        // allowed. The refusal can only come at OK.
        QCOMPARE(f->request(), int(ChangeRecord));
        QVERIFY(messages.messages().isEmpty());

        // a return is built meanwhile
        DRUGIPREJEMKI taken = stored(s, 132);
        taken.ID_REK2 = 13;
        s.put(taken);
        // Taken after the return number is stored: the later comparison shows that 2000 was not
        // written and also that the form's older copy did not wipe out the 13.
        const QByteArray before = fixtures::contentDigest(s);

        fixtures::typeAccepted(*f, "DOHODEK", "2000");
        f->save();
        QVERIFY(f->hasEnded());
        // Staying open would be no help, as the row can no longer be changed: the form ends as
        // cancelled after its message.
        QCOMPARE(f->response(), int(RequestCancelled));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains("REK 2 št. 13"));
        QCOMPARE(fixtures::contentDigest(s), before);
        delete f;
    }

    void aNumberTooWideForItsFieldIsRefusedWhereTyped()
    {
        // The four forms of standardised costs, each rate and income typed key by key with
        // 18, 19 and 20 digits and left with Tab (the income once a rate is set, a rate
        // once an income is typed): a message naming the field, the form open with
        // nothing stored, and the program goes on.
        using Open = std::function<PaymentForm *(Context &)>;
        // Each entry builds its form only when called, since every combination below needs a new
        // form on a new context.
        const struct { const char *name; Open open; } forms[] = {
            {"F_Najemnina", [](Context &c) { return new otherincome::ui::F_Najemnina(c); }},
            {"F_AvtorskiHonorar", [](Context &c) { return new otherincome::ui::F_AvtorskiHonorar(c); }},
            {"F_PodjemnaPogodba", [](Context &c) { return new F_PodjemnaPogodba(c); }},
            {"F_Normiranci", [](Context &c) { return new otherincome::ui::F_Normiranci(c); }},
        };
        const QStringList everyForm{"DOHODEK", "NORMIRANISTROSKIPROCENT", "DAVEKSPLOSNOPROCENT"};
        const QStringList contractWork{"PODJPRISPEVEKNESRECE", "PODJZNESEKPRISPEVEKZDRAVSTVO", "PODJDAVEKPROCENT"};
        Store &s = freshCompany();
        const QByteArray before = fixtures::contentDigest(s);
        for (const auto &form : forms) {
            // Three forms have three fields to try and the contract-work form has six, which makes
            // 15 fields and, with three lengths each, 45 forms opened.
            const QStringList fields = everyForm + (QString(form.name) == "F_PodjemnaPogodba" ? contractWork : QStringList());
            for (const QString &field : fields)
                for (const int digits : {18, 19, 20}) {
                    const QString trace = QStringLiteral("%1 %2 %3").arg(form.name, field).arg(digits);
                    Context ctx(s);
                    // A new recorder for each round, so a message from an earlier field cannot
                    // satisfy the check below.
                    MessageRecorder messages;
                    ctx.GlobalRequest = InsertRecord;
                    QPointer<PaymentForm> f = fixtures::openShown(form.open(ctx));
                    QVERIFY2(f, qPrintable(trace));
                    // Key strokes and the Tab that leaves the field depend on the focus, which a
                    // widget gets only in an active window.
                    f->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(f));
                    // the other figure of the product first
                    if (field == "DOHODEK")
                        fixtures::typeAccepted(*f, "DAVEKSPLOSNOPROCENT", "25");
                    else
                        fixtures::typeAccepted(*f, "DOHODEK", "100,00");
                    QWidget *editor = f->field(field).editor();
                    editor->setFocus();
                    QTRY_VERIFY(editor->hasFocus());
                    // Eighteen nines still fit a signed 64-bit integer, whose largest value is
                    // 9223372036854775807; nineteen and twenty do not. Both sides of that limit
                    // are tried.
                    QTest::keyClicks(editor, QString(digits, u'9'));
                    QTest::keyClick(editor, Qt::Key_Tab);
                    QVERIFY2(!messages.messages().isEmpty(), qPrintable(trace));
                    // Every message given must contain the field's label, so one naming another
                    // field, such as a calculated one, fails the test.
                    for (const Message &m : messages.messages())
                        QVERIFY2(m.text.contains(f->field(field).label()), qPrintable(trace + ": " + m.text));
                    // The refusal must hold at OK as well: the form stays open and has to be
                    // cancelled.
                    f->save();
                    QVERIFY2(!f->hasEnded(), qPrintable(trace));
                    f->cancel();
                    delete f;
                    // The digest was taken once before all rounds, so a row written in any round
                    // makes the comparison fail.
                    QCOMPARE(fixtures::contentDigest(s), before);
                }
        }
    }
};

// Provides the application the forms run in; the generated code for the Q_OBJECT class is included
// after it.
QTEST_MAIN(PaymentFormTest)
#include "paymentforms_test.moc"
