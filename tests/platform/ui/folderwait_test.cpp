// The box a start shows while it waits for another copy working on the data folder
// alone, on a real X display with a window manager (tests/xdisplay), the keys sent
// through the X server (xdotool) as a clerk types them: the box is the active window
// with the keyboard on "Prekini", says what the other copy does (and follows when that
// changes), closes by itself once the other copy is done, and Escape, Alt+P or a click on
// "Prekini" stop the wait; Return, which a clerk typing his name and password for the
// sign-in presses last, does not.

#include "platform/ui/folderwait.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <functional>

namespace {

const QString kFolder = QStringLiteral("/srv/place/podjetje");

QDialog *shownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == QLatin1String("folderWait"))
            return d;
    return nullptr;
}

// Runs `act` once the box is the active window, from inside its wait; a box still up
// after the time allowed is closed, so the test ends and fails.
class Clerk : public QObject {
public:
    explicit Clerk(std::function<void(QDialog *)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        since_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            QDialog *box = shownBox();
            if (since_.elapsed() > 30000) {
                stuck = true;
                if (box)
                    box->reject();
                timer_.stop();
                return;
            }
            if (!box || QApplication::activeWindow() != box || acted)
                return;
            acted = true;
            act_(box);
        });
        timer_.start();
    }
    bool acted = false;
    bool stuck = false;

private:
    std::function<void(QDialog *)> act_;
    QTimer timer_;
    QElapsedTimer since_;
};

void xdoKey(const QString &key)
{
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) != 0)
        qWarning("xdotool key %s failed", qPrintable(key));
}

QString textOf(QDialog *box) { return box->findChild<QLabel *>(QStringLiteral("text"))->text(); }

} // namespace

class FolderWaitTest : public QObject {
    Q_OBJECT
private slots:
    // The other copy restores, then finishes what it restored: the box says each, with
    // the keyboard on "Prekini", and goes once that copy is done.
    void closesWhenTheOtherCopyIsDone()
    {
        QString work = QStringLiteral("obnavlja podatke iz arhiva");
        bool done = false;
        QStringList seen;
        QString focused;
        Clerk clerk([&](QDialog *box) {
            seen << textOf(box);
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            work = QStringLiteral("dokončuje prekinjeno obnovo iz arhiva");
            QTimer::singleShot(600, box, [&, box] {
                seen << textOf(box);
                QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(MZ_UI_OUTPUT_DIR "/folderwait.png"));
                done = true;
            });
        });
        const bool taken = mz::waitForFolder(kFolder, [&](QString *said) {
            if (done)
                return true;
            *said = work;
            return false;
        });
        QVERIFY(!clerk.stuck);
        QVERIFY(taken);
        QVERIFY(!shownBox());
        QCOMPARE(focused, QStringLiteral("stop"));
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[0].contains(kFolder) && seen[0].contains(QStringLiteral("obnavlja podatke iz arhiva"))
                     && seen[0].contains(QStringLiteral("»Prekini«")),
                 qPrintable(seen[0]));
        QVERIFY2(seen[1].contains(QStringLiteral("dokončuje prekinjeno obnovo iz arhiva")), qPrintable(seen[1]));
    }

    void theClerkStopsWaiting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("the button's letter") << QStringLiteral("alt+p");
        QTest::newRow("a click on the button") << QStringLiteral("click");
    }

    // A copy that never said what it does: the box says what it may be doing, and the
    // wait ends on the clerk's key with the box gone.
    void theClerkStopsWaiting()
    {
        QFETCH(QString, key);
        QString text;
        Clerk clerk([&](QDialog *box) {
            text = textOf(box);
            if (key == QLatin1String("click")) {
                auto *stop = box->findChild<QPushButton *>(QStringLiteral("stop"));
                const QPoint at = stop->mapToGlobal(stop->rect().center());
                QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                              QString::number(at.x()), QString::number(at.y()),
                                                              QStringLiteral("click"), QStringLiteral("1")});
            } else {
                xdoKey(key);
            }
        });
        const bool taken = mz::waitForFolder(kFolder, [&](QString *said) {
            said->clear();
            return false;
        });
        QVERIFY(!clerk.stuck);
        QVERIFY(clerk.acted);
        QVERIFY(!taken);
        QVERIFY(!shownBox());
        QVERIFY2(text.contains(QStringLiteral("na primer obnavlja podatke iz arhiva")), qPrintable(text));
    }

    // Return, with the keyboard on "Prekini", does not end the wait: the box is still up
    // a while later, and Escape then ends it.
    void returnDoesNotStopTheWait()
    {
        bool upAfterReturn = false;
        Clerk clerk([&](QDialog *box) {
            xdoKey(QStringLiteral("Return"));
            QTimer::singleShot(500, box, [&] {
                upAfterReturn = shownBox() != nullptr;
                xdoKey(QStringLiteral("Escape"));
            });
        });
        const bool taken = mz::waitForFolder(kFolder, [&](QString *said) {
            said->clear();
            return false;
        });
        QVERIFY(!clerk.stuck);
        QVERIFY(upAfterReturn);
        QVERIFY(!taken);
        QVERIFY(!shownBox());
    }
};

QTEST_MAIN(FolderWaitTest)
#include "folderwait_test.moc"
