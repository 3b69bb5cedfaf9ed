// Two fields of a form that both refuse what was typed, with the messages answered by
// the tests' recorder: the clerk leaves the first for the second, and gets the first
// one's message once, with the keyboard back in it (the second is not checked in the
// middle of the first one's check, which used to recurse until the stack ran out);
// once the first is right, leaving the second gets the second's message. The forms are
// the M-4 forms, whose period fields sit side by side this way.

#include "app/registry/registry.h"
#include "fixtures/company_database.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace mz;

class RefusalsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerProcedures(); }
    void twoRefusingFieldsAnswerOneAtATime_data();
    void twoRefusingFieldsAnswerOneAtATime();
};

void RefusalsTest::twoRefusingFieldsAnswerOneAtATime_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("wrongFirst");
    QTest::addColumn<QString>("rightFirst");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("wrongSecond");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("secondText");
    QTest::newRow("M-4 row: day, then month") << "F_M4_Pregled" << "ODDAN" << "45" << "1" << "ODMESEC" << "13"
        << "Vrednost v polju »Od dan« mora biti med 1 in 31." << "Vrednost v polju »Od mesec« mora biti med 1 in 12.";
    QTest::newRow("M-4 period: day, then month") << "F_PM4" << "ODDAN" << "0" << "1" << "ODMESEC" << "13"
        << "Vrednost v polju »Od dan« mora biti med 1 in 31." << "Vrednost v polju »Od mesec« mora biti med 1 in 12.";
}

void RefusalsTest::twoRefusingFieldsAnswerOneAtATime()
{
    QFETCH(QString, procedure);
    QFETCH(QString, first);
    QFETCH(QString, wrongFirst);
    QFETCH(QString, rightFirst);
    QFETCH(QString, second);
    QFETCH(QString, wrongSecond);
    QFETCH(QString, firstText);
    QFETCH(QString, secondText);

    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
    Frame frame;
    frame.resize(1000, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto ctx = std::make_unique<Context>(db.store());
    ctx->GlobalRequest = InsertRecord;
    Window *w = procedures::create(procedure, *ctx);
    QVERIFY(w);
    w->adoptContext(std::move(ctx));
    auto *form = qobject_cast<Form *>(frame.addWindow(w));
    QVERIFY(form);
    auto *a = qobject_cast<QLineEdit *>(form->field(first).editor());
    auto *b = qobject_cast<QLineEdit *>(form->field(second).editor());
    QVERIFY(a && b);

    MessageRecorder messages;
    b->setText(wrongSecond);
    a->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), a);
    a->setText(wrongFirst);
    b->setFocus();   // the clerk leaves the first field for the second
    QTRY_COMPARE(QApplication::focusWidget(), a);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, firstText);
    QVERIFY(form->isEnabled());

    a->setText(rightFirst);
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), b);
    QCOMPARE(messages.messages().size(), 1);
    a->setFocus();   // and leaves the second
    QTRY_COMPARE(QApplication::focusWidget(), b);
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].text, secondText);
    QVERIFY(form->isEnabled());
    form->finish(RequestCancelled);
}

QTEST_MAIN(RefusalsTest)
#include "refusals_test.moc"
