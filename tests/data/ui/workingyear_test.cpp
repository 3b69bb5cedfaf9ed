// The working year's spin box: it opens on the working year in four digits, a year the
// clerk accepts becomes the working year (month kept, the frame told once), digits
// still being typed change nothing, and a change made elsewhere shows in the box.

#include "data/ui/workingyear.h"
#include "data/workingperiod.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using data::Period;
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
};

QTEST_MAIN(WorkingYearBoxTest)
#include "workingyear_test.moc"
