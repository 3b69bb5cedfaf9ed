// The profit-payout and management-contract forms as a clerk uses them: the rate typed
// recalculates at once, OK needs a recipient, the main-income check box switches the
// layout both ways, the month's relief and the recipient's relief for dependants at OK,
// a cancelled look-up, and a reported payment opened for viewing.

#include "data/globals/glo.h"
#include "data/perioddates.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "otherincome/ui/paymentforms.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace mz;
using otherincome::ui::F_IzplaciloDobicka;
using otherincome::ui::F_PogodbaPoslovodenje;

namespace {

Decimal dec(const char *text) { return Decimal::parse(QString::fromUtf8(text)); }

// Kept outside the window because each look-up builds a new FakeWorkerWindow; the test class's
// init() sets both values back to 0 before every test.
struct FakeWorkerList {
    static inline int calls = 0;
    // The worker number the look-up returns; 0 makes it end as cancelled.
    static inline qint32 pick = 0;
};

// Takes the place of the worker look-up that the form starts by name. It settles the answer inside
// init(), so no clerk has to choose anything.
class FakeWorkerWindow : public Window {
public:
    explicit FakeWorkerWindow(Context &ctx) : Window(QStringLiteral("VALDELAVEC"), ctx) {}

protected:
    bool init() override
    {
        ++FakeWorkerList::calls;
        takeRequest();
        DELAVCI &del = ctx().buf<DELAVCI>();
        // The choice travels back in this buffer of the shared context, so it is emptied first: a
        // cancelled look-up must not leave the typed code there as if it were chosen.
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

// The rates are globals that outlive a single test, so they are set again with each new database.
// Expected figures rest on them: 20 shows as 20,00% in a new profit payout, and 25 gives 250,00 of
// tax on an income of 1000.
Store &freshCompany()
{
    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh({&DRUGIPREJEMKI::table(), &REK2::table()});
    fixtures::addManagementContracts(db.store());
    GLO::DAVEKDIVIDENDE = 20;
    GLO::DAVEKPOSLOVODENJE = 25;
    GLO::POSLOVODENJEZPIZ_STOPNJA = 6;
    return db.store();
}

// Reads the text as the clerk sees it, so expected values are written with a decimal comma and a
// point for thousands. The editor must be a line edit; for a check box the cast gives null.
template <class F>
QString shown(F &f, const char *field)
{
    return qobject_cast<QLineEdit *>(f.field(field).editor())->text();
}

// Reads the row from the store, not from the form's buffer. The result of the fetch is not passed
// on, so the number must be one the fixture holds.
DRUGIPREJEMKI stored(Store &s, qint32 id)
{
    DRUGIPREJEMKI r;
    r.ID = id;
    s.fetch(DRUGIPREJEMKI::KEYID, r);
    return r;
}

// Changes the month's pay run header if there is one and otherwise adds it first, so calling it
// for a month with or without a run gives the same relief.
void setRelief(Store &s, qint32 year, qint32 month, const char *relief)
{
    PLACA run;
    run.LETO = year;
    run.MESEC = quint8(month);
    if (!s.fetch(PLACA::KEY_LETOMESEC, run))
        run = fixtures::addSheetHeader(s, year, month);
    run.SPLOSNAOLAJSAVAZNESEK = dec(relief);
    s.put(run);
}

// The fields shown, and whether the tax is open for typing and in the tab order.
struct Layout {
    // layoutOf() fills these by position, so their order must stay the same in both places.
    bool benefits, reliefs, rate, taxOpen;
};

// One field stands for each block of the layout. The tax counts as open only if it is both
// writable and reached by Tab, since either can change without the other.
Layout layoutOf(F_PogodbaPoslovodenje &f)
{
    FormField &tax = f.field("DAVEKSPLOSNO");
    return {f.field("BONITETAZNESEK_3").isVisible() && f.field("BONITETAZNESEK_3").editor()->isVisible(),
            f.field("OLAJSAVAVZDRZEVANICLANI").editor()->isVisible(),
            f.field("DAVEKSPLOSNOPROCENT").editor()->isVisible(),
            !tax.isReadOnly() && !Window::isSkipped(tax.editor())};
}

// The short wait lets the event loop paint before the grab. A failed QVERIFY returns from this
// helper only: the test is marked as failed, but its following lines still run.
void savePng(QWidget &w, const QString &name)
{
    QTest::qWait(20);
    QVERIFY(w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

} // namespace

class ManagementFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        procedures::add(QStringLiteral("VALDELAVEC"), [](Context &c) { return new FakeWorkerWindow(c); });
    }
    void init()
    {
        FakeWorkerList::calls = 0;
        FakeWorkerList::pick = 0;
    }

    void profitPayoutRecalculatesAndNeedsARecipient()
    {
        Store &s = freshCompany();
        Context ctx(s);
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages;
        // The form takes its mode from the context, so the request is set before the form is
        // opened.
        ctx.GlobalRequest = InsertRecord;
        QPointer<F_IzplaciloDobicka> f = fixtures::openShown(new F_IzplaciloDobicka(ctx));
        QVERIFY(f);
        QCOMPARE(shown(*f, "DAVEKSPLOSNOPROCENT"), QString("20,00%"));
        fixtures::typeAccepted(*f, "DOHODEK", "1000");
        QCOMPARE(shown(*f, "DAVEKSPLOSNO"), QString("200,00"));
        // Typing the rate alone must recalculate: 15 % of 1.000,00 is 150,00 and leaves 850,00.
        // The base stays the whole income, as no costs are deducted.
        fixtures::typeAccepted(*f, "DAVEKSPLOSNOPROCENT", "15");
        QCOMPARE(shown(*f, "DAVCNAOSNOVA"), QString("1.000,00"));
        QCOMPARE(shown(*f, "DAVEKSPLOSNO"), QString("150,00"));
        QCOMPARE(shown(*f, "NETO"), QString("850,00"));
        savePng(*f, "F_IzplaciloDobicka.png");
        // No recipient has been entered, so OK gives one message, keeps the form open and leaves
        // the database digest as it was.
        f->save();
        QVERIFY(!f->hasEnded());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(fixtures::contentDigest(s), before);
        f->cancel();
        delete f;
    }

    void theMainIncomeFlagSwitchesTheLayoutBothWays()
    {
        Store &s = freshCompany();
        Context ctx(s);
        ctx.GlobalRequest = InsertRecord;
        QPointer<F_PogodbaPoslovodenje> f = fixtures::openShown(new F_PogodbaPoslovodenje(ctx));
        QVERIFY(f);
        QVERIFY(f->numberLabel()->text().contains(QRegularExpression("^\\d{3}-\\d{3}-\\d{3}$")));
        Layout l = layoutOf(*f);
        QVERIFY(!l.benefits && !l.reliefs && l.rate && !l.taxOpen);
        savePng(*f, "F_PogodbaPoslovodenje_ni_pretezni.png");

        fixtures::typeAccepted(*f, "DOHODEK", "1000");
        auto *box = qobject_cast<QCheckBox *>(f->field("POSLOVODENJEPRETEZNIDOHODEK").editor());
        QVERIFY(box);
        QCOMPARE(box->toolTip().isEmpty(), false);
        // Ticking the box shows the benefits and reliefs, hides the rate and opens the tax for
        // typing. The benefit of 100 entered next raises the gross from 1.000,00 to 1.100,00.
        box->click();
        l = layoutOf(*f);
        QVERIFY(l.benefits && l.reliefs && !l.rate && l.taxOpen);
        fixtures::typeAccepted(*f, "BONITETAZNESEK_3", "100");
        QCOMPARE(shown(*f, "BRUTOOSNOVA"), QString("1.100,00"));
        savePng(*f, "F_PogodbaPoslovodenje_pretezni.png");

        // Back in the first layout the tax is 25 % of the income of 1000, not of the gross of
        // 1100. The hidden benefit keeps its value and is there again after the third click.
        box->click();
        l = layoutOf(*f);
        QVERIFY(!l.benefits && !l.reliefs && l.rate && !l.taxOpen);
        QCOMPARE(shown(*f, "BONITETAZNESEK_3"), QString("100,00"));   // kept
        QCOMPARE(shown(*f, "DAVEKSPLOSNO"), QString("250,00"));         // the flat rate on the income
        box->click();
        QCOMPARE(shown(*f, "BONITETAZNESEK_3"), QString("100,00"));
        f->cancel();
        delete f;
    }

    void atOkTheMonthsReliefAndTheRecipientsReliefAreTaken()
    {
        Store &s = freshCompany();
        // June and July get different reliefs, so the saved amount tells which month was used.
        setRelief(s, 2012, 6, "250");
        setRelief(s, 2012, 7, "262.07");
        DELAVCI worker;
        worker.ID = fixtures::kWorkerHourly;
        QVERIFY(s.fetch(DELAVCI::KEY_SIFRA, worker));
        const Decimal dependants = worker.ZNESEKOLAJSAVEOTROK;
        // A relief of zero would make the later comparison with the saved row prove nothing.
        QVERIFY(dependants > Decimal());
        DRUGIPREJEMKI row = stored(s, fixtures::kManagementJune);
        row.POSLOVODENJEPRETEZNIDOHODEK = 1;
        row.SDELAVEC = fixtures::kWorkerHourly;
        row.DAVEKSPLOSNOPROCENT = 25;
        // The row is stored and also copied to the buffer, so the form opens on the same values
        // the store holds.
        s.put(row);

        Context ctx(s);
        ctx.buf<DRUGIPREJEMKI>() = row;
        ctx.GlobalRequest = ChangeRecord;
        QPointer<F_PogodbaPoslovodenje> f = fixtures::openShown(new F_PogodbaPoslovodenje(ctx));
        QVERIFY(f);
        QCOMPARE(shown(*f, "OLAJSAVASPLOSNA"), QString("250,00"));
        // A figure that is not the worker's own relief; the saved row must hold the worker's
        // relief instead, which shows that OK takes it again.
        fixtures::typeAccepted(*f, "OLAJSAVAVZDRZEVANICLANI", "999");
        fixtures::typeAccepted(*f, "MESEC", "7");
        QCOMPARE(shown(*f, "OLAJSAVASPLOSNA"), QString("250,00"));   // the month alone recalculates nothing
        {
            // June's date for a July payment lies outside July and August: asked, Yes
            MessageRecorder yes([](const Message &m) { return (m.buttons & YesButton) ? YesButton : OkButton; });
            // OK first asks about the date, and the recorder answers Yes. Only then are July's
            // 262.07 and the worker's relief taken and the row written.
            f->save();
            QCOMPARE(yes.messages().size(), 1);
            QCOMPARE(yes.messages()[0].text,
                     data::dateOutsideQuestion(QStringLiteral("Datum izplačila"), QDate(2012, 6, 28), {2012, 7}));
        }
        QVERIFY(f->hasEnded());
        QCOMPARE(f->response(), int(RequestCompleted));
        delete f;
        const DRUGIPREJEMKI saved = stored(s, fixtures::kManagementJune);
        QCOMPARE(saved.MESEC, quint8(7));
        QCOMPARE(Decimal(saved.OLAJSAVASPLOSNA), dec("262.07"));
        QCOMPARE(Decimal(saved.OLAJSAVAVZDRZEVANICLANI), dependants);
        // Both reliefs come off the gross, while the net below is the gross less the tax only.
        QCOMPARE(Decimal(saved.DAVCNAOSNOVA), Decimal(saved.BRUTOOSNOVA) - dec("262.07") - dependants);
        QCOMPARE(Decimal(saved.NETO), Decimal(saved.BRUTOOSNOVA) - saved.DAVEKSPLOSNO);
        QCOMPARE(Decimal(saved.POSLOVODENJE_406_ZNESEK), dec("90.00"));   // 6 % of 1.500,00
    }

    void aCancelledLookUpClearsTheReliefAndWritesNothing()
    {
        Store &s = freshCompany();
        // The relief of 123 is stored before the digest is taken, so the 0,00 shown later can only
        // come from the cancelled look-up, and the digest covers the prepared row.
        DRUGIPREJEMKI row = stored(s, fixtures::kManagementNoNet);
        row.POSLOVODENJEPRETEZNIDOHODEK = 1;
        row.OLAJSAVAVZDRZEVANICLANI = 123;
        s.put(row);
        const QByteArray before = fixtures::contentDigest(s);
        Context ctx(s);
        ctx.buf<DRUGIPREJEMKI>() = row;
        ctx.GlobalRequest = ChangeRecord;
        QPointer<F_PogodbaPoslovodenje> f = fixtures::openShown(new F_PogodbaPoslovodenje(ctx));
        QVERIFY(f);
        QVERIFY(!fixtures::typeInto(*f, "SDELAVEC", "99"));
        QCOMPARE(FakeWorkerList::calls, 1);
        QCOMPARE(shown(*f, "OLAJSAVAVZDRZEVANICLANI"), QString("0,00"));
        // The refused entry is put back directly, without key strokes, so that OK itself meets a
        // code no worker was chosen for.
        qobject_cast<QLineEdit *>(f->field("SDELAVEC").editor())->setText("99");
        f->save();   // the code is looked up again, cancelled again
        QCOMPARE(FakeWorkerList::calls, 2);
        QVERIFY(!f->hasEnded());
        f->cancel();
        delete f;
        QCOMPARE(fixtures::contentDigest(s), before);
    }

    void aReportedPaymentIsViewedAndNotWritten()
    {
        Store &s = freshCompany();
        const QByteArray before = fixtures::contentDigest(s);
        MessageRecorder messages;
        Context ctx(s);
        ctx.buf<DRUGIPREJEMKI>() = stored(s, fixtures::kManagementReported);
        ctx.GlobalRequest = ChangeRecord;
        QPointer<F_PogodbaPoslovodenje> f = fixtures::openShown(new F_PogodbaPoslovodenje(ctx));
        QVERIFY(f);
        // The request was to change the row; the form turned it into viewing and gave one message
        // naming the return.
        QCOMPARE(f->request(), int(ViewRecord));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains("REK 1"));
        QCOMPARE(f->returnLabel()->text(), QString::number(fixtures::kReportedReturn));
        QCOMPARE(shown(*f, "NETO"), QString("300,00"));   // as filed, not recalculated
        // When viewing, OK closes the form and writes nothing, as the digest shows.
        f->save();
        QVERIFY(f->hasEnded());
        delete f;
        QCOMPARE(fixtures::contentDigest(s), before);
    }
};

// Supplies main() with an application object, which widgets need. The moc file is included after
// the class because a Q_OBJECT class defined in a source file needs its generated code there.
QTEST_MAIN(ManagementFormTest)
#include "managementform_test.moc"
