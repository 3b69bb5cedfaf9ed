/*
 * Tests the report windows with real widgets: page navigation and zoom in the preview, the
 * progress window with its cancel button and remembered position, the notice box, and a run that
 * ends at the destination question. Most tests call the window's methods or click its buttons and
 * then read the state back from its child widgets. The last one drives a whole run, with a timer
 * answering the dialog from inside.
 */
#include "platform/report/ui/notice.h"
#include "platform/report/ui/previewwindow.h"
#include "platform/report/ui/progresswindow.h"
#include "platform/report/ui/reportwindows.h"
#include "sample.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QApplication>

using namespace mz::report;
using namespace mz::report::test;
using namespace mz::report::ui;

namespace {

// With 24 rows a page, 50 rows give the three pages that the navigation test counts on, and 5 rows
// give one.
Document sample(int n)
{
    Report<Row> r({"R_PlacilneListe", "Izplačilna lista", "Plačilna lista"}, fromVector(rows(n)));
    basicLayout(r);
    BandWriter writer;
    RunControl control;
    r.layout(writer, control);
    return writer.finish();
}

const ReportInfo info{"R_PlacilneListe", "Izplačilna lista", "Plačilna lista"};

} // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void previewNavigatesPages()
    {
        PreviewWindow w(sample(50), info);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Plačilna lista"));
        QCOMPARE(w.currentPage(), 1);
        // The rendered pixels are kept, so that later checks can tell whether the picture changed
        // and not just the page number.
        const QImage first = w.pageView()->pixmap().toImage();
        QVERIFY(!first.isNull());

        w.nextPage();
        QCOMPARE(w.currentPage(), 2);
        QVERIFY(w.pageView()->pixmap().toImage() != first);
        w.lastPage();
        QCOMPARE(w.currentPage(), 3);
        w.nextPage(); // stays on the last
        QCOMPARE(w.currentPage(), 3);
        QCOMPARE(w.pageBox()->value(), 3);
        w.firstPage();
        w.previousPage(); // stays on the first
        QCOMPARE(w.currentPage(), 1);
        // Going away and back must draw the same picture again.
        QCOMPARE(w.pageView()->pixmap().toImage(), first);

        // The buttons and the page box drive the same.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Zadnja"))
                QTest::mouseClick(b, Qt::LeftButton);
        // The preview stood on page 1 before the loop, so this also fails when no button carries
        // the text Zadnja.
        QCOMPARE(w.currentPage(), 3);
        w.pageBox()->setValue(2);
        QCOMPARE(w.currentPage(), 2);
    }

    void previewZoomScalesThePage()
    {
        PreviewWindow w(sample(5), info);
        // The window is never shown here, so setting the zoom alone has to produce the pixmap.
        w.setZoom(1.0);
        const QSize normal = w.pageView()->pixmap().size();
        w.setZoom(2.0);
        const QSize doubled = w.pageView()->pixmap().size();
        // Each size is rounded to whole pixels, so doubling is not exact: a width of 793.7 becomes
        // 794, its double 1587.4 becomes 1587, and twice 794 is 1588.
        QVERIFY(qAbs(doubled.width() - 2 * normal.width()) <= 2);
        QVERIFY(qAbs(doubled.height() - 2 * normal.height()) <= 2);
        // A4 keeps its proportions on screen.
        QVERIFY(qAbs(double(normal.height()) / normal.width() - 297.0 / 210.0) < 0.01);
    }

    void progressWindowShowsAndPrekiniCancels()
    {
        MemoryWindowPositionStore positions;
        ProgressWindow w(nullptr, positions);
        bool cancelled = false;
        // The callback holds a reference to the local flag, which has to outlive the window's use
        // of it.
        w.open(info, [&] { cancelled = true; });
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Napredovanje..."));
        QCOMPARE(w.textLabel()->text(), QStringLiteral("Izplačilna lista"));
        w.setPercent(42);
        QCOMPARE(w.bar()->value(), 42);
        QCOMPARE(w.percentLabel()->text(), QStringLiteral("42%"));
        QCOMPARE(w.cancelButton()->text(), QStringLiteral("Prekini"));

        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        QVERIFY(cancelled);
        w.close();
        QVERIFY(!w.isVisible());
    }

    void progressWindowReopensWhereItWasClosed()
    {
        // Both windows below share this store. The first is destroyed at the end of the inner
        // block, so the position can reach the second only through the store.
        MemoryWindowPositionStore positions;
        {
            ProgressWindow w(nullptr, positions);
            w.open(info, [] {});
            w.move(123, 77);
            w.close();
        }
        // Positions are kept under the report's own name, the first string of info.
        QCOMPARE(positions.position("R_PlacilneListe"), std::optional<QPoint>(QPoint(123, 77)));
        ProgressWindow again(nullptr, positions);
        again.open(info, [] {});
        QCOMPARE(again.pos(), QPoint(123, 77));
        // Another report keeps its own place.
        QCOMPARE(positions.position("R_Drugo"), std::nullopt);
        again.close();
    }

    void noticeBoxIsTheChainsNotice()
    {
        QMessageBox *box = makeNoticeBox(nullptr, noticeCaption(), noticeText(Notice::Empty));
        QCOMPARE(box->windowTitle(), QStringLiteral(" Obvestilo"));
        QCOMPARE(box->text(), QStringLiteral("Izpis je prazen.\nNi ničesar za tisk ali predogled."));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        // The box was made without a parent, so nothing else deletes it.
        delete box;
        QCOMPARE(messageText(noticeText(Notice::Cancelled)), QStringLiteral("Izpis je bil prekinjen."));
    }

    void destinationDialogCancelEndsTheRunQuietly()
    {
        Report<Row> r(info, fromVector(rows(5)));
        basicLayout(r);
        // Cancel the destination question as soon as it shows.
        QTimer::singleShot(0, [] {
            // The timer is set before runReport because it can fire only once an event loop runs,
            // and here that happens inside the call.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DestinationDialog *>(w); d && d->isVisible())
                    d->reject();
        });
        const RunResult result = mz::report::ui::runReport(r);
        QCOMPARE(int(result.status), int(RunResult::Status::DestinationCancelled));
        // A cancelled destination must not be followed by a notice, so no visible message box may
        // remain.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox *>(w) || !w->isVisible());
    }
};

// Supplies main with an application object and runs the private slots as tests. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ReportWindowsTest)
#include "windows_test.moc"
