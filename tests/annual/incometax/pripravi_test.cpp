// The gathering window over the test company: the working year and its dates, a typed
// year moving the dates and checking the sources that paid income in it, the question when the year has rows (No gathers nothing and
// closes, Yes gathers the year again), and the messages that name a wrong field.

#include "annual/incometax/gathering.h"
#include "annual/incometax/ui/pripravi.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "gathered_year.h"
#include "fixtures/company_database.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"
#include "platform/ui/datefield.h"
#include "platform/ui/message.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

using namespace mz;
using annual::incometax::ui::W_Dohodnina_Pripravi;


// Drives the gathering window through its widgets, as a user would, and checks the fields, the
// messages and the stored data. Each test takes a company database from the fixture, opens the
// window over it and, where a message can appear, installs a MessageRecorder that answers and
// keeps it. Qt Test runs the private slots and calls a slot once per row of the _data slot with
// the same name. Whether anything was written is decided by a digest of the store taken before the
// click on OK.
class GatheringWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheWorkingYearAndATypedYearMovesTheDates();
    void askedWhenTheYearHasRows_data();
    void askedWhenTheYearHasRows();
    void aWrongFieldIsNamedAndNothingIsWritten_data();
    void aWrongFieldIsNamedAndNothingIsWritten();
};

void GatheringWindowTest::opensOnTheWorkingYearAndATypedYearMovesTheDates()
{
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(false);
    // Contract work paid in 2012, rent in 2011 (its last day) and nothing else outside the pay.
    data.store().removeWhere(DRUGIPREJEMKI::table(), {});
    // The table was emptied just above, so these two rows alone decide the boxes besides the pay
    // slips: kind 3 ticks contract work for 2012 and kind 1 ticks rent for 2011. The payment on 31
    // December also shows that the last day of the year counts.
    const struct { qint32 id; quint8 kind; QDate paid; } otherIncome[] = {
        {1, 3, QDate(2012, 6, 28)}, {2, 1, QDate(2011, 12, 31)}};
    for (const auto &o : otherIncome) {
        DRUGIPREJEMKI d;
        d.ID = o.id;
        // Year and month are taken from the payment date, so the three fields cannot contradict
        // each other.
        d.LETO = o.paid.year();
        d.MESEC = quint8(o.paid.month());
        d.TIPPREJEMEK = o.kind;
        d.SDELAVEC = fixtures::kWorkerMonthly;
        d.DATUM = o.paid;
        data.store().add(d);
    }
    auto checked = [](W_Dohodnina_Pripravi &w) {
        // One character per box, x for ticked, in the order of the list below; a failed comparison
        // then shows all five at once.
        QString out;
        for (QCheckBox *box : {w.slipsBox(), w.authorsFeesBox(), w.contractWorkBox(), w.rentBox(), w.managementBox()})
            out += box->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
        return out;
    };
    Context ctx(data.store());
    // QPointer turns null when the window is destroyed, so the tests can still ask about it after
    // it has closed.
    QPointer<W_Dohodnina_Pripravi> w = new W_Dohodnina_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("Priprava dohodnine"));
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->fromEdit()->date(), QDate(2012, 1, 1));
    QCOMPARE(w->toEdit()->date(), QDate(2012, 12, 31));
    // the pay slips, author's fees, contract work, rent, management
    QCOMPARE(checked(*w), QString("x-x--"));
    w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Dohodnina_Pripravi.png"));

    // A date out of step with the year, so that the 1.1.2011 expected further down must come from
    // the typed year and not from a value left standing.
    w->fromEdit()->setDate(QDate(2011, 3, 3));
    w->activateWindow();
    // Keyboard focus needs an active window, and activation may arrive late from the window
    // system.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->yearEdit()->setFocus();
    // With the old text selected, typing replaces 2012 instead of adding to it. Return then ends
    // the entry, after which the dates and the boxes have to follow.
    w->yearEdit()->selectAll();
    QTest::keyClicks(w->yearEdit(), "2011");
    QTest::keyClick(w->yearEdit(), Qt::Key_Return);
    QCOMPARE(w->fromEdit()->date(), QDate(2011, 1, 1));
    QCOMPARE(w->toEdit()->date(), QDate(2011, 12, 31));
    QCOMPARE(checked(*w), QString("x--x-"));
    w->close();
}

void GatheringWindowTest::askedWhenTheYearHasRows_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void GatheringWindowTest::askedWhenTheYearHasRows()
{
    QFETCH(bool, yes);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    // A mark on the gathered rows: after No the zeros have to be there still, after Yes none may
    // be left. The digest is taken afterwards, so it includes them.
    data.store().exec("UPDATE DOHODNINA SET BRUTO = 0");
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // Answers the question as the row says and anything else with OK, so no message waits for a
    // user.
    MessageRecorder messages([yes](const Message &m) {
        return m.buttons & YesButton ? (yes ? YesButton : NoAnswerButton) : OkButton;
    });
    QPointer<W_Dohodnina_Pripravi> w = new W_Dohodnina_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    // the year as the fixture gathered it: the pay slips alone
    for (QCheckBox *box : {w->authorsFeesBox(), w->contractWorkBox(), w->rentBox(), w->managementBox()})
        box->setChecked(false);
    // Set by hand rather than left to what the window ticked on opening, so the second gathering
    // uses the same source as the fixture's.
    w->slipsBox()->setChecked(true);
    // Has to listen before the click, or a job that ends quickly could be missed.
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);

    // Guards the index 0 below.
    QVERIFY(!messages.messages().isEmpty());
    const Message question = messages.messages()[0];
    QCOMPARE(question.caption, QString("Priprava dohodnine"));
    QCOMPARE(question.text, QString("Dohodnina za Leto: 2012 že obstaja!|Ali brišem že pripravljeno dohodnino in "
                                    "ponovno pripravim podatke?"));
    QCOMPARE(question.icon, MessageIcon::Question);
    // No is the default, so a hasty Enter keeps the prepared year.
    QCOMPARE(question.defaultButton, NoAnswerButton);
    QVERIFY(question.beep);

    // After Yes the job may end later, so the test lets events run until it has. After No there is
    // no job to wait for, and the closing message is there as soon as the click returns.
    if (yes)
        QTRY_COMPARE(done.count(), 1);
    QCOMPARE(messages.messages().size(), 2);
    const Message last = messages.messages()[1];
    QCOMPARE(last.caption, QString(" Priprava podatkov"));
    QCOMPARE(last.text, yes ? QString(" Priprava podatkov za dohodnino je končana!")
                            : QString(" Pripravil nisem nič novih podatkov!"));
    QCOMPARE(last.icon, yes ? MessageIcon::Information : MessageIcon::Warning);   // a warning only for nothing gathered
    QVERIFY(last.beep);
    // The window may already be destroyed by now, in which case the pointer is null; if it still
    // exists, it has to have ended.
    QVERIFY(!w || w->hasEnded());
    if (yes) {
        // gathered again: the zeroed grosses are back
        QCOMPARE(data.store().count(DOHODNINA::table(), Where().eq("BRUTO", 0)), 0);
    } else {
        QCOMPARE(fixtures::contentDigest(data.store()), before);
    }
}

void GatheringWindowTest::aWrongFieldIsNamedAndNothingIsWritten_data()
{
    // Each row spoils one thing: the year is blank or 0, 31.2.2012 is not a day of the calendar,
    // or no box is ticked. `named` is the piece of text the message has to contain.
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("slips");
    QTest::newRow("blank year") << "" << "1.1.2012" << "»Leto dohodnine«" << true;
    QTest::newRow("year 0") << "0" << "1.1.2012" << "»Leto dohodnine«" << true;
    QTest::newRow("no date") << "2012" << "31.2.2012" << "»Od datuma izplačila«" << true;
    QTest::newRow("no source") << "2012" << "1.1.2012" << "Plača in Regres" << false;
}

void GatheringWindowTest::aWrongFieldIsNamedAndNothingIsWritten()
{
    QFETCH(QString, year);
    QFETCH(QString, from);
    QFETCH(QString, named);
    QFETCH(bool, slips);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // Would answer Yes if asked, so a window that let the wrong field through would go on to
    // gather and be caught by the message count or the digest.
    MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
    QPointer<W_Dohodnina_Pripravi> w = new W_Dohodnina_Pripravi(ctx);
    QVERIFY(w->open());
    w->show();
    for (QCheckBox *box : {w->slipsBox(), w->authorsFeesBox(), w->contractWorkBox(), w->rentBox(), w->managementBox()})
        box->setChecked(false);
    // All boxes were cleared just above, so a row with false leaves no source at all.
    w->slipsBox()->setChecked(slips);
    // Put in as plain text, so the impossible date is still in its field when OK is clicked.
    w->fromEdit()->setText(from);
    w->yearEdit()->setText(year);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    // Exactly one message: the wrong field is named, and the question about existing rows is not
    // reached although the year has rows.
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages()[0].text.contains(named), qPrintable(messages.messages()[0].text));
    // The window stays open with no job running, so the user can correct the field.
    QVERIFY(w->isOpen());
    QVERIFY(!w->isRunning());
    QCOMPARE(fixtures::contentDigest(data.store()), before);
    w->close();
}

// Makes the main function that runs the slots. The moc file has to be included after it because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(GatheringWindowTest)
#include "pripravi_test.moc"
