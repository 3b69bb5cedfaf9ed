// The working period's spin boxes (the yearly lists' and the tool bar's): a box opens
// on the working year in four digits, a year the clerk accepts becomes the working year
// (month kept, the frame told once), digits still being typed change nothing, a change
// made elsewhere shows in the box, and a year or month the working period cannot take is
// refused where it is typed, in the rule's own words, the period kept.

#include "data/ui/workingyear.h"
#include "data/workingperiod.h"
#include "platform/ui/message.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using data::Period;
using data::ui::WorkingPeriodBox;
using data::ui::WorkingYearBox;

class WorkingYearBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init() { data::setWorkingPeriod(Period{2012, 6}); }

    void showsTheWorkingYear()
    {
        data::setWorkingPeriod(Period{987, 3});
        WorkingYearBox box;
        QCOMPARE(box.year(), 987);
        QCOMPARE(box.text(), QStringLiteral("0987"));
    }

    void anAcceptedYearBecomesTheWorkingYear()
    {
        WorkingYearBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy frame(&data::workingPeriodSignal(), &data::WorkingPeriodSignal::changed);
        QSignalSpy list(&box, &QSpinBox::valueChanged);

        QLineEdit *edit = box.findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("2013"));
        QCOMPARE(data::workingPeriod(), (Period{2012, 6}));   // not while typing
        QCOMPARE(frame.count(), 0);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(data::workingPeriod(), (Period{2013, 6}));
        QCOMPARE(frame.count(), 1);
        QCOMPARE(list.count(), 1);

        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(data::workingPeriod(), (Period{2012, 6}));
        QCOMPARE(frame.count(), 2);
    }

    void followsAChangeMadeElsewhere()
    {
        WorkingYearBox box;
        QSignalSpy list(&box, &QSpinBox::valueChanged);
        data::setWorkingPeriod(Period{2014, 1});
        QCOMPARE(box.year(), 2014);
        QCOMPARE(list.count(), 1);
        data::setWorkingPeriod(Period{2014, 2});   // the month only: the year list stays
        QCOMPARE(list.count(), 1);
        QCOMPARE(data::workingPeriod(), (Period{2014, 2}));
    }

    void aNumberThePeriodCannotTakeIsRefusedThere_data()
    {
        QTest::addColumn<bool>("isYear");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("year 3") << true << "3" << data::workingYearRefusal(3);
        QTest::newRow("year 9999") << true << "9999" << data::workingYearRefusal(9999);
        QTest::newRow("year 0") << true << "0" << data::workingYearRefusal(0);
        QTest::newRow("year 1979, the year before the first") << true << "1979" << data::workingYearRefusal(1979);
        QTest::newRow("year 2101, the year after the last") << true << "2101" << data::workingYearRefusal(2101);
        QTest::newRow("month 13, a further run's") << false << "13" << data::workingMonthRefusal(13);
        QTest::newRow("month 0") << false << "0" << data::workingMonthRefusal(0);
    }
    void aNumberThePeriodCannotTakeIsRefusedThere()
    {
        QFETCH(bool, isYear);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QVERIFY(!refusal.isEmpty());
        WorkingPeriodBox box(isYear ? WorkingPeriodBox::Part::Year : WorkingPeriodBox::Part::Month);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy frame(&data::workingPeriodSignal(), &data::WorkingPeriodSignal::changed);
        mz::MessageRecorder answers;
        QLineEdit *edit = box.findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, refusal);
        QCOMPARE(data::workingPeriod(), (Period{2012, 6}));
        QCOMPARE(frame.count(), 0);
        QCOMPARE(box.text(), isYear ? QStringLiteral("2012") : QStringLiteral("06"));
    }

    // The arrows stop at the first and the last year the program works in, and the
    // month's at December; a further run's month set elsewhere still shows.
    void theArrowsStopWhereThePeriodStops()
    {
        mz::MessageRecorder answers;
        WorkingYearBox year;
        WorkingPeriodBox month(WorkingPeriodBox::Part::Month);
        const struct {
            QSpinBox *box;
            Period from;
            Qt::Key key;
            Period to;
        } cases[] = {
            {&year, {data::kLastWorkingYear, 6}, Qt::Key_Up, {data::kLastWorkingYear, 6}},
            {&year, {data::kFirstWorkingYear, 6}, Qt::Key_Down, {data::kFirstWorkingYear, 6}},
            {&year, {data::kLastWorkingYear - 1, 6}, Qt::Key_Up, {data::kLastWorkingYear, 6}},
            {&month, {2012, 12}, Qt::Key_Up, {2012, 12}},
            {&month, {2012, 1}, Qt::Key_Down, {2012, 1}},
            {&month, {2012, 11}, Qt::Key_Up, {2012, 12}},
        };
        for (const auto &c : cases) {
            data::setWorkingPeriod(c.from);
            QTest::keyClick(c.box, c.key);
            QCOMPARE(data::workingPeriod(), c.to);
        }
        data::setWorkingPeriod(Period{2012, 13});   // the holiday allowance, chosen in its window
        QCOMPARE(month.text(), QStringLiteral("13"));
        QCOMPARE(data::workingPeriod(), (Period{2012, 13}));
        QVERIFY(answers.messages().isEmpty());
    }
};

QTEST_MAIN(WorkingYearBoxTest)
#include "workingyear_test.moc"
