// The deletion window over the test company: the working year and months 1 to 15 on
// opening, the message when nothing lies in the range, the question (No deletes
// nothing), the deletion with its message, and the fields named when wrong. The
// window closes after each answer.

#include "annual/incometax/gathering.h"
#include "annual/incometax/ui/brisanje.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "gathered_year.h"
#include "fixtures/company_database.h"
#include "fixtures/incometax.h"
#include "fixtures/recorded_job.h"
#include "platform/store/jobrun.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace mz;
using annual::incometax::ui::W_Dohodnina_Brisanje;


// Drives the real window by its fields and its OK button, then judges it by the messages recorded
// and by the database's content. Qt Test pairs each test with the slot of the same name ending in
// _data and runs it once per row.
class DeletionWindowTest : public QObject {
    Q_OBJECT
private slots:
    void eachPathHasItsMessageAndCloses_data();
    void eachPathHasItsMessageAndCloses();
    void aWrongFieldIsNamed_data();
    void aWrongFieldIsNamed();
};

// The column names must match those fetched in the test. Months 8 to 11 hold no items, and no
// month is both at least 7 and at most 6, so the first two rows reach no question and their "yes"
// goes unused.
void DeletionWindowTest::eachPathHasItsMessageAndCloses_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("yes");
    QTest::newRow("nothing in the range") << "8" << "11" << true;
    QTest::newRow("a first month above the last") << "7" << "6" << true;
    QTest::newRow("No") << "6" << "6" << false;
    QTest::newRow("Yes") << "6" << "6" << true;
}

void DeletionWindowTest::eachPathHasItsMessageAndCloses()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, yes);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    // Taken before the window exists, so the comparison at the end also covers what opening it
    // might write.
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // A message that offers Yes is the question and gets the row's answer; every other message is
    // acknowledged with OK.
    MessageRecorder messages([yes](const Message &m) {
        return m.buttons & YesButton ? (yes ? YesButton : NoAnswerButton) : OkButton;
    });
    // The pointer clears itself if the window is deleted on closing, which the check of its end
    // below relies on.
    QPointer<W_Dohodnina_Brisanje> w = new W_Dohodnina_Brisanje(ctx);
    QVERIFY(w->open());
    w->show();
    QCOMPARE(w->windowTitle(), QString("Brisanje dohodnine"));
    QCOMPARE(w->yearEdit()->text(), QString("2012"));
    QCOMPARE(w->fromEdit()->text(), QString("1"));
    QCOMPARE(w->toEdit()->text(), QString("15"));
    if (QTest::currentDataTag() == QByteArray("Yes"))
        w->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/W_Dohodnina_Brisanje.png"));
    w->fromEdit()->setText(from);
    w->toEdit()->setText(to);
    // Set up before the click, so a job that finishes at once is still counted.
    QSignalSpy done(w.data(), &BatchWindow::jobFinished);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);

    // Told from the first month alone: a new row that starts at another month and has data would
    // need this condition changed.
    const bool nothing = from != "6";
    if (nothing) {
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages()[0].caption, QString(" Brisanje podatkov"));
        QCOMPARE(messages.messages()[0].text, QString(" Za brisanje ni nič podatkov!"));
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Warning);
        QVERIFY(messages.messages()[0].beep);
    } else {
        // value(0) gives an empty message when none was recorded, so the test then fails on a
        // comparison instead of reading past the list.
        const Message question = messages.messages().value(0);
        QCOMPARE(question.caption, QString("Brisanje dohodnine"));
        QCOMPARE(question.text, QString("Dohodnina za Leto: 2012 obstaja!|Ali brišem podatke?"));
        // With No as the default, pressing Enter by habit deletes nothing.
        QCOMPARE(question.defaultButton, NoAnswerButton);
        QVERIFY(question.beep);
        // The closing message follows the job, so the event loop must run until the job ends.
        // After No there is no job to wait for.
        if (yes)
            QTRY_COMPARE(done.count(), 1);
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages()[1].caption, QString(" Brisanje podatkov"));
        QCOMPARE(messages.messages()[1].text, yes ? QString(" Brisanje podatkov za dohodnino je končano!")
                                                  : QString(" Brisanje se ni izvedlo!"));
        QCOMPARE(messages.messages()[1].icon, yes ? MessageIcon::Information : MessageIcon::Warning);
    }
    QVERIFY(!w || w->hasEnded());
    if (yes && !nothing) {
        // June must be empty while other months of 2012 remain: a deletion that ignored the range
        // would pass the first check and fail the second.
        QCOMPARE(data.store().count(DOHODNINAPOSTAVKA::table(), Where().eq("LETO", 2012).eq("MESEC", 6)), 0);
        QVERIFY(data.store().count(DOHODNINAPOSTAVKA::table(), Where().eq("LETO", 2012)) > 0);
    } else {
        QCOMPARE(fixtures::contentDigest(data.store()), before);
    }
}

// The third column is the field's label as the message must quote it. The last month keeps its
// opening value in each row.
void DeletionWindowTest::aWrongFieldIsNamed_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("named");
    QTest::newRow("blank year") << "" << "1" << "»Leto dohodnine«";
    QTest::newRow("year 0") << "0" << "1" << "»Leto dohodnine«";
    QTest::newRow("a month that is no number") << "2012" << "x" << "»Od meseca«";
}

void DeletionWindowTest::aWrongFieldIsNamed()
{
    QFETCH(QString, year);
    QFETCH(QString, from);
    QFETCH(QString, named);
    fixtures::CompanyDatabase &data = fixtures::incomeTaxYearDatabase(true);
    const QByteArray before = fixtures::contentDigest(data.store());
    Context ctx(data.store());
    // Answers Yes if asked, so a wrong field that slipped past the check would lead on to a
    // deletion and show in the count of messages or in the digest.
    MessageRecorder messages([](const Message &m) { return m.buttons & YesButton ? YesButton : OkButton; });
    QPointer<W_Dohodnina_Brisanje> w = new W_Dohodnina_Brisanje(ctx);
    QVERIFY(w->open());
    w->show();
    w->yearEdit()->setText(year);
    w->fromEdit()->setText(from);
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages()[0].text.contains(named), qPrintable(messages.messages()[0].text));
    // Unlike the other paths, this one leaves the window open for the field to be corrected.
    QVERIFY(w->isOpen());
    QCOMPARE(fixtures::contentDigest(data.store()), before);
    // Closed by hand, before the context it was given goes out of scope.
    w->close();
}

QTEST_MAIN(DeletionWindowTest)
#include "brisanje_test.moc"
