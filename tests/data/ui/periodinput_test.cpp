// The period a window asks: typed ranges are taken bound by bound with the one rule of a
// pay run's period and its one message, the cursor put in the first field that is wrong
// (a month above 12 is a year's further run; a range from a later month to an earlier one
// is taken as typed and names no run); the year box offers the working years only and
// the boxes show their leading zeros.

#include "data/ui/periodinput.h"
#include "platform/ui/batch.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using data::listing::Selection;
using data::ui::PeriodInput;

namespace {

// The third string is the name a field-naming refusal quotes, as the NamedField test shows. It
// stays empty here because inputs built with this helper are checked only against the general
// message or none.
data::ui::PeriodField field(const char *label, int digits)
{
    return {QString::fromUtf8(label), QString::fromUtf8(label).toUpper(), QString(), digits};
}

} // namespace

// Each slot builds its own window and boxes, so no text or focus carries over from one test to the
// next. QTest runs a slot once for each row its _data namesake adds.
class PeriodInputTest : public QObject {
    Q_OBJECT
private slots:
    void aRangeIsTakenBoundByBound_data()
    {
        QTest::addColumn<QStringList>("typed"); // from-year, from-month, to-year, to-month
        QTest::addColumn<int>("wrong");         // the field refused (-1: taken)
        QTest::newRow("within a year") << QStringList{"2012", "1", "2012", "12"} << -1;
        // The leading zero is dropped in the comparison: "02" must come back as month 2.
        QTest::newRow("over the new year") << QStringList{"2011", "11", "2012", "02"} << -1;
        QTest::newRow("month 13, a further run") << QStringList{"2012", "13", "2012", "13"} << -1;
        QTest::newRow("from after to") << QStringList{"2012", "12", "2011", "1"} << -1;
        // Index 3 is the to-month. 256 is one past 255, the highest month the month box takes in
        // the last test.
        QTest::newRow("month 256") << QStringList{"2012", "1", "2012", "256"} << 3;
        QTest::newRow("month 0") << QStringList{"2012", "0", "2012", "6"} << 1;
        QTest::newRow("a month of letters") << QStringList{"2012", "ab", "2012", "6"} << 1;
        QTest::newRow("year 0") << QStringList{"2012", "1", "0", "6"} << 2;
        // Both from-fields are wrong; index 0 is expected because the year comes before the month
        // in the order of checking.
        QTest::newRow("a year below 0 and a bad month") << QStringList{"-2012", "0", "2012", "6"} << 0;
        QTest::newRow("no year") << QStringList{"", "1", "2012", "6"} << 0;
    }

    // Writes the row's four texts into the fields, asks once, then follows one of two paths: a
    // refusal must give no selection, one message and the focus in the wrong field; a taken range
    // must give the typed numbers and no message.
    void aRangeIsTakenBoundByBound()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, wrong);
        mz::BatchWindow w(QStringLiteral("W_Test"));
        PeriodInput in;
        in.addRange(w, field("Od leta:", 4), field("Od meseca:", 3), field("Do leta:", 4), field("Do meseca:", 3));
        QLineEdit *fields[] = {in.fromYear(), in.fromMonth(), in.toYear(), in.toMonth()};
        // setText is not held back by a validator as typing is, so letters and a minus sign can
        // reach asked().
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(typed[i]);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Focus starts away from the four fields, so finding it in one of them afterwards shows
        // that asked() moved it. Otherwise a row expecting field 0 could pass on the window's
        // initial focus.
        w.okButton()->setFocus();

        mz::MessageRecorder messages;
        const std::optional<Selection> s = in.asked(&w);
        if (wrong >= 0) {
            QVERIFY(!s);
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.messages()[0].text, data::invalidPeriodText());
            QCOMPARE(w.focusWidget(), fields[wrong]);
            return;
        }
        // QVERIFY leaves the slot on failure, so the optional is not dereferenced empty below.
        QVERIFY(s);
        QCOMPARE(messages.messages().size(), 0);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{s->fromYear, s->fromMonth, s->toYear, s->toMonth}),
                 (QList<int>{typed[0].toInt(), typed[1].toInt(), typed[2].toInt(), typed[3].toInt()}));
        QCOMPARE(in.typed()->fromMonth, s->fromMonth);
        // A reversed range must contain neither its own ends nor a month between them, so a reader
        // of the selection finds no run.
        if (QTest::currentDataTag() == QByteArray("from after to"))
            QVERIFY(!s->contains(2012, 12) && !s->contains(2011, 1) && !s->contains(2011, 6));
    }

    void aYearWithItsMonthsSharesTheYear()
    {
        mz::BatchWindow w(QStringLiteral("W_Test"));
        PeriodInput in;
        in.addYearMonths(w, field("Leto:", 4), field("Od meseca:", 2), field("Do meseca:", 2));
        // Both bounds hand out the same widget, so one setText on the year changes the from-year
        // and the to-year together.
        QCOMPARE(in.toYear(), in.fromYear());
        in.fromYear()->setText("2012");
        in.fromMonth()->setText("3");
        in.toMonth()->setText("15");
        mz::MessageRecorder messages;
        std::optional<Selection> s = in.asked(&w);
        QVERIFY(s);
        QCOMPARE((QList<int>{s->fromYear, s->fromMonth, s->toYear, s->toMonth}), (QList<int>{2012, 3, 2012, 15}));

        in.fromYear()->setText("0");
        QVERIFY(!in.asked(&w));
        QCOMPARE(w.focusWidget(), in.fromYear());
        // The recorder has been listening since before the first asked(), so a count of one also
        // proves that the accepted range gave no message.
        QCOMPARE(messages.messages().size(), 1);
        // typed() asks only for whole numbers, while asked() also applies the period's rule: year
        // 0 passes the first and fails the second, and "x" fails both.
        QVERIFY(in.typed().has_value()); // whole numbers: typed as they are

        in.fromYear()->setText("x");
        QVERIFY(!in.typed());
    }

    void aWindowThatNamesItsFieldsNamesTheWrongOne()
    {
        mz::BatchWindow w(QStringLiteral("W_Test"));
        PeriodInput in(PeriodInput::Refusal::NamedField);
        // The visible label is "&Leto:", but the refusal must quote the third string, "Leto
        // dohodnine".
        in.addYearMonths(w, {"&Leto:", "LETO", "Leto dohodnine", 4}, {"&Od meseca:", "ODMESEC", "Od meseca", 2},
                         {"&Do meseca:", "DOMESEC", "Do meseca", 2});
        const struct {
            const char *year, *from, *to, *message;
        } cases[] = {
            {"", "1", "12", "V polju »Leto dohodnine« ni pravilno leto.|Vpišite leto s štirimi številkami."},
            {"2012", "", "12", "V polju »Od meseca« ni pravilen mesec.|Vpišite številko meseca."},
            {"2012", "1", "0", "V polju »Do meseca« ni pravilen mesec.|Vpišite številko meseca."},
        };
        // The window is reused, so every pass sets all three fields; otherwise the previous case's
        // wrong value would be refused first.
        for (const auto &c : cases) {
            in.fromYear()->setText(QString::fromUtf8(c.year));
            in.fromMonth()->setText(QString::fromUtf8(c.from));
            in.toMonth()->setText(QString::fromUtf8(c.to));
            // A fresh recorder for each pass starts the count again at zero.
            mz::MessageRecorder messages;
            QVERIFY(!in.asked(&w));
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(messages.messages()[0].text, QString::fromUtf8(c.message));
        }
    }

    void onePeriodIsBothBounds()
    {
        mz::BatchWindow w(QStringLiteral("W_Test"));
        PeriodInput in;
        in.addPeriod(w, field("Leto:", 4), field("Mesec:", 3));
        QCOMPARE(in.toYear(), in.fromYear());
        QCOMPARE(in.toMonth(), in.fromMonth());
        in.fromYear()->setText("2012");
        in.fromMonth()->setText("14");
        const std::optional<Selection> s = in.asked(&w);
        QVERIFY(s);
        // With one widget behind both bounds, 2012/14 is both start and end, hence no range.
        QVERIFY(!s->isRange());
        QCOMPARE(s->toMonth, 14);
    }

    void theBoxesOfferTheWorkingYearsAndShowTheirZeros_data()
    {
        QTest::addColumn<bool>("isYear");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a working year") << true << "2013" << 2013 << "2013";
        QTest::newRow("the first") << true << "1980" << 1980 << "1980";
        QTest::newRow("the last") << true << "2100" << 2100 << "2100";
        // An out-of-range year falls back to the 2012 the box opened on, not to the nearest limit,
        // 1980.
        QTest::newRow("before the first") << true << "1979" << 2012 << "2012";
        QTest::newRow("after the last") << true << "2101" << 2012 << "2012";
        QTest::newRow("a month") << false << "3" << 3 << "03";
        QTest::newRow("a further run") << false << "255" << 255 << "255";
        // The last digit is not taken: 25 still fits, 256 would pass 255, so 25 is what Return
        // commits.
        QTest::newRow("past a run's months") << false << "256" << 25 << "25";
    }

    void theBoxesOfferTheWorkingYearsAndShowTheirZeros()
    {
        QFETCH(bool, isYear);
        QFETCH(QString, typed);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QWidget window;
        data::ui::NumberBox *box = isYear ? data::ui::newYearBox(&window, 2012) : data::ui::newMonthBox(&window, 6);
        QCOMPARE(box->text(), isYear ? QStringLiteral("2012") : QStringLiteral("06"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        // The opening text is selected so that the keys replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Return ends the entry; value and text are compared only after it, when a partial or
        // refused number has been settled.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(box->value(), value);
        QCOMPARE(box->text(), shown);
    }
};

QTEST_MAIN(PeriodInputTest)
#include "periodinput_test.moc"
