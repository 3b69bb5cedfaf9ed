// What forms refuse, with the messages answered by the tests' recorder.
//
// Two fields of a form that both refuse what was typed: the clerk leaves the first for
// the second, and gets the first one's message once, with the keyboard back in it (the
// second is not checked in the middle of the first one's check, which used to recurse
// until the stack ran out); once the first is right, leaving the second gets the
// second's message. The forms are the M-4 forms, whose period fields sit side by side
// this way.
//
// The company's and a worker's numbers that cannot be so (hours, a per cent, a rate, a
// length below 0, a date typed into a number, a per cent with more places than kept or a
// point before three digits): saving refuses them naming the field and what it takes, and
// nothing is stored.

#include "app/registry/registry.h"
#include "codelists/ui/codelists.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace mz;

// Each test fills in a form opened over a fresh company database and then reads three things: the
// messages the recorder caught, the widget that holds the keyboard and, after a save, the rows of
// the table. The data methods supply the procedure, the field names, the typed text and the whole
// message expected, so a new case is normally one more row. The frame has to be shown and active
// before a field is touched, because both tests measure focus. The text goes in through the
// field's line edit, and each form is ended as cancelled so that nothing typed is kept.
class RefusalsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first row; the forms are opened by procedure name, so the names have to
    // be registered by then.
    void initTestCase() { app::registerProcedures(); }
    void twoRefusingFieldsAnswerOneAtATime_data();
    void twoRefusingFieldsAnswerOneAtATime();
    void aNumberThatCannotBeSoIsRefusedAndNothingStored_data();
    void aNumberThatCannotBeSoIsRefusedAndNothingStored();
};

// A row gives a wrong and a right value for the first field but only a wrong one for the second,
// because the test ends while the second still refuses.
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
    // 45 lies above the day's 31 and 13 above the month's 12, while 1 is the lowest day accepted.
    QTest::newRow("M-4 row: day, then month") << "F_M4_Pregled"
                                              << "ODDAN"
                                              << "45"
                                              << "1"
                                              << "ODMESEC"
                                              << "13"
                                              << "Vrednost v polju »Od dan« mora biti med 1 in 31."
                                              << "Vrednost v polju »Od mesec« mora biti med 1 in 12.";
    // The day is tried from the other side here: 0 is one below the lowest value, and 1 again puts
    // it right.
    QTest::newRow("M-4 period: day, then month") << "F_PM4"
                                                 << "ODDAN"
                                                 << "0"
                                                 << "1"
                                                 << "ODMESEC"
                                                 << "13"
                                                 << "Vrednost v polju »Od dan« mora biti med 1 in 31."
                                                 << "Vrednost v polju »Od mesec« mora biti med 1 in 12.";
}

// Moves the focus between the two editors three times and counts messages after each move: one
// after the first refusal, still one after the corrected field is left, two after the second
// refusal.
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
    // The context lives on the heap because the window is made from a reference to it and takes
    // ownership only afterwards; moving the pointer leaves the object at the same address, so that
    // reference stays good.
    auto ctx = std::make_unique<Context>(db.store());
    ctx->GlobalRequest = InsertRecord;
    Window *w = procedures::create(procedure, *ctx);
    QVERIFY(w);
    w->adoptContext(std::move(ctx));
    // The cast gives null for a window that is not a form, and the check below then stops the row
    // before a field is asked for.
    auto *form = qobject_cast<Form *>(frame.addWindow(w));
    QVERIFY(form);
    auto *a = qobject_cast<QLineEdit *>(form->field(first).editor());
    auto *b = qobject_cast<QLineEdit *>(form->field(second).editor());
    QVERIFY(a && b);

    // Created after the form is open, so the counts below hold only what the field checks say.
    MessageRecorder messages;
    // The second field is wrong before the first is ever left. If sending the focus back also
    // checked the second, its message would be recorded too and the count of one would fail.
    b->setText(wrongSecond);
    a->setFocus();
    // Focus has to be in the first field before the next step, or there would be no leaving it to
    // provoke the check.
    QTRY_COMPARE(QApplication::focusWidget(), a);
    a->setText(wrongFirst);
    b->setFocus(); // the clerk leaves the first field for the second
    // The comparison is retried while events are processed, so it holds whether the focus comes
    // back at once or a little later.
    QTRY_COMPARE(QApplication::focusWidget(), a);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, firstText);
    // A refusal must not leave the form disabled, or the clerk could not correct the value.
    QVERIFY(form->isEnabled());

    a->setText(rightFirst);
    b->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), b);
    // Still one message: the corrected first field is left quietly, and entering the second does
    // not check it, though it still holds 13.
    QCOMPARE(messages.messages().size(), 1);
    a->setFocus(); // and leaves the second
    QTRY_COMPARE(QApplication::focusWidget(), b);
    // Exactly one more than before, at index 1; the first field, passed through with its right
    // value, adds none.
    QCOMPARE(messages.messages().size(), 2);
    QCOMPARE(messages.messages()[1].text, secondText);
    QVERIFY(form->isEnabled());
    // Ends the form without a save, with the wrong month still in the second field.
    form->finish(RequestCancelled);
}

// The expected text is the whole message, label and range included, so a changed label or limit in
// the form has to be changed here as well.
void RefusalsTest::aNumberThatCannotBeSoIsRefusedAndNothingStored_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // The groups after the points in 31.02.2012 have two and four digits, not three, so they
    // cannot be thousands. The %1 stays open for each row to put its field's label in.
    const QString dots =
        QStringLiteral("Vrednost »31.02.2012« v polju »%1« ni število: pika v številu loči le tisočice, "
                       "po tri števke (1.234.567), decimalke loči vejica (1.234,56).");
    // Both places are filled in one call: "Tedenski sklad ur" and "0 in 168" give "Vrednost v
    // polju »Tedenski sklad ur« mora biti med 0 in 168."
    const auto between = [](const char *label, const char *range) {
        return QStringLiteral("Vrednost v polju »%1« mora biti med %2.").arg(QString::fromUtf8(label), range);
    };
    // The upper limit is the hours of a whole week, 7 times 24 = 168; -8 falls below the lower
    // one.
    QTest::newRow("company, weekly hours") << "VALPODJETJE"
                                           << "TEDENSKISKLADUR"
                                           << "-8" << between("Tedenski sklad ur", "0 in 168");
    // 8784 is 366 times 24, so the hours of a leap year still fit.
    QTest::newRow("company, yearly hours") << "VALPODJETJE"
                                           << "LETNISKLADUR"
                                           << "-8" << between("Letni sklad ur", "0 in 8784");
    QTest::newRow("company, disabled workers' quota") << "VALPODJETJE"
                                                      << "DELEZKVOTEINVALIDI"
                                                      << "-8" << between("Delež kvote invalidov", "0 in 100");
    QTest::newRow("company, a date in the yearly hours") << "VALPODJETJE"
                                                         << "LETNISKLADUR"
                                                         << "31.02.2012" << dots.arg("Letni sklad ur");
    // The point in 12.345 is well placed for thousands, giving 12345, but may equally be meant as
    // 12,345 per cent; the form has to ask for the comma and not choose one of the two.
    const QString unclear =
        QStringLiteral("Vrednost »12.345« v polju »%1« je dvoumna: pika pred tremi števkami loči tisočice, "
                       "decimalke odstotka loči vejica (12,345).");
    QTest::newRow("company, a point before three digits in the quota")
        << "VALPODJETJE"
        << "DELEZKVOTEINVALIDI"
        << "12.345" << unclear.arg(QStringLiteral("Delež kvote invalidov"));
    // With the comma the value is clear and within 0 to 100, but it has three decimals where two
    // are kept, so it is refused and not rounded.
    QTest::newRow("company, more places in the quota than it keeps")
        << "VALPODJETJE"
        << "DELEZKVOTEINVALIDI"
        << "12,345"
        << QStringLiteral("Vrednost »12,345« v polju »Delež kvote invalidov« ima preveč decimalk: polje hrani le "
                          "2 decimalki.");
    QTest::newRow("worker, a point before three digits in the relief per cent")
        << "VALDELAVEC"
        << "PROCENTOLAJSAVE"
        << "12.345" << unclear.arg(QStringLiteral("Odstotek splošne olajšave"));
    QTest::newRow("worker, relief per cent") << "VALDELAVEC"
                                             << "PROCENTOLAJSAVE"
                                             << "-8" << between("Odstotek splošne olajšave", "0 in 100");
    // The limit is written as the clerk would type it, with points between thousands and a comma
    // before the decimals.
    QTest::newRow("worker, hourly rate") << "VALDELAVEC"
                                         << "URNAPOSTAVKA"
                                         << "-8" << between("Urna postavka", "0 in 99.999.999.999,99");
    // The label gives 0 a meaning of its own, so the range has to include it and only values below
    // it are refused at this end.
    QTest::newRow("worker, hours per day") << "VALDELAVEC"
                                           << "URNADAN"
                                           << "-8" << between("Ur na dan (0 = iz plače)", "0 in 24");
    QTest::newRow("worker, weekly hours") << "VALDELAVEC"
                                          << "TEDENSKISKLADUR"
                                          << "-8" << between("Tedenski sklad ur (0 = podjetja)", "0 in 168");
    QTest::newRow("worker, yearly hours") << "VALDELAVEC"
                                          << "LETNISKLADUR"
                                          << "-8" << between("Letni sklad ur (0 = podjetja)", "0 in 8784");
    // The upper limit is the largest signed 32-bit integer.
    QTest::newRow("worker, kilometres") << "VALDELAVEC"
                                        << "PREVOZKM"
                                        << "-8" << between("Kilometrov v eno smer", "0 in 2147483647");
    QTest::newRow("worker, a date in the hours per day") << "VALDELAVEC"
                                                         << "URNADAN"
                                                         << "31.02.2012" << dots.arg("Ur na dan (0 = iz plače)");
    QTest::newRow("worker, a date in the hourly rate") << "VALDELAVEC"
                                                       << "URNAPOSTAVKA"
                                                       << "31.02.2012" << dots.arg("Urna postavka");
}

// The table's rows as they are stored, to see that nothing changed.
QStringList storedRows(Store &store, const QString &table)
{
    QStringList rows;
    // The fixed order lets two readings be compared as lists. The table's name is put into the
    // text because SQL parameters can stand for values only, not for names.
    QSqlQuery q = store.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ROW_ID").arg(table));
    while (q.next()) {
        QStringList row;
        // The columns are counted from the result, so a column added to the table later is
        // compared too.
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row.join(u'|');
    }
    return rows;
}

// Takes the table's rows once the form is open, types one bad value, saves and takes the rows
// again; the two lists have to be equal.
void RefusalsTest::aNumberThatCannotBeSoIsRefusedAndNothingStored()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
    Frame frame;
    frame.resize(1000, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto ctx = std::make_unique<Context>(db.store());
    // A procedure other than VALPODJETJE is treated as the worker's form, so a row for a third
    // form needs a branch of its own here.
    const bool company = procedure == QLatin1String("VALPODJETJE");
    const QString table = company ? QStringLiteral("PODJETJE") : QStringLiteral("DELAVCI");
    Window *w = nullptr;
    if (company) {
        ctx->GlobalRequest = 0; // from the menu: the company's own row
        w = procedures::create(procedure, *ctx);
    } else {
        // the worker's form as his list opens it for a change
        DELAVCI &worker = ctx->buf<DELAVCI>();
        // The key goes into the context's record first, and the fetch then fills the rest of that
        // same record from the database.
        worker.ID = fixtures::kWorkerHourly;
        QVERIFY(db.store().fetch(DELAVCI::KEY_SIFRA, worker));
        ctx->GlobalRequest = ChangeRecord;
        // The form is built directly because it needs the fetched worker, while procedures::create
        // takes just a name and a context.
        w = new codelists::CodeListForm(*codelists::find(procedure), *ctx, worker);
    }
    QVERIFY(w);
    w->adoptContext(std::move(ctx));
    auto *form = qobject_cast<Form *>(frame.addWindow(w));
    QVERIFY(form);
    // Read after the form has opened, so that only the save can make a difference. An empty table
    // would make the comparison at the end pass without proving anything, hence the check below.
    const QStringList before = storedRows(db.store(), table);
    QVERIFY(!before.isEmpty());
    auto *edit = qobject_cast<QLineEdit *>(form->field(field).editor());
    QVERIFY(edit);

    MessageRecorder messages;
    edit->setText(typed);
    // The field was not left with the keyboard, so the refusal has to come from the save itself.
    form->save();
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].text, refusal);
    QVERIFY(form->isOpen());
    QTRY_COMPARE(QApplication::focusWidget(), edit); // the keyboard back in the field
    // The whole table is compared, so a change to another field or another row would show as well.
    QCOMPARE(storedRows(db.store(), table), before);
    form->finish(RequestCancelled);
}

QTEST_MAIN(RefusalsTest)
#include "refusals_test.moc"
