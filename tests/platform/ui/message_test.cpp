// A box the clerk did not expect, on a real X display with a window manager
// (tests/xdisplay), the keys sent through the X server (xdotool) as a clerk types them:
// a field's check that refuses the text on Tab shows its box while the clerk types on,
// and nothing typed before the box showed answers it or reaches the field, also what the
// box's window got while the program was too busy to draw it; a key pressed once it
// shows answers it.

#include "fixture.h"

#include "platform/ui/form.h"
#include "platform/ui/message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

using namespace mz;

namespace {

// A form whose reference takes digits and hyphens alone, checked where it is typed: a
// letter in it is refused with a box when the clerk leaves it with Tab.
class ReferenceForm : public Form {
public:
    explicit ReferenceForm(Context &ctx) : Form("F_UiSklic", ctx, ctx.buf<UI_WORKER>())
    {
        addField("Šifra", "SIFRA");
        addField("Sklic", "PRIIMEK").check([](QString &value) {
            for (const QChar c : value)
                if (!c.isDigit() && c != u'-')
                    return QStringLiteral("Sklic: sklic »%1« ima lahko le številke in vezaje.").arg(value);
            return QString();
        });
    }
};

QMessageBox *shownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

void xdo(const QStringList &args)
{
    if (QProcess::execute(QStringLiteral("xdotool"), args) != 0)
        qWarning("xdotool %s failed", qPrintable(args.join(u' ')));
}

// The window that holds the X server's keyboard.
QString focusedWindow()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Counts the message boxes that showed, and types `keys` on as the first comes up: when
// the display first shows its window, before the program has drawn it or made it the
// active window (this thread busy meanwhile), once the window manager has given it the
// keyboard. The keys go to the box's window.
class TypingOn : public QObject {
public:
    explicit TypingOn(QString keys) : keys_(std::move(keys)) { qApp->installEventFilter(this); }
    int shown = 0;
    bool typed = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox *>(o) && ++shown == 1)
            box_ = static_cast<QWidget *>(o);
        if (box_ && !typed && e->type() == QEvent::Expose && o == box_->windowHandle()) {
            typed = true;
            const QString box = QString::number(box_->winId());
            QElapsedTimer since;
            since.start();
            while (focusedWindow() != box && since.elapsed() < 5000)
                QThread::msleep(10);
            xdo({"type", "--delay", "15", keys_});
        }
        return false;
    }

private:
    QString keys_;
    QWidget *box_ = nullptr;
};

} // namespace

class MessageTest : public QObject {
    Q_OBJECT
private slots:
    // The clerk types a reference with letters, Tab and the next words without looking,
    // the words reaching the box's window before the box is drawn. The box stays up and
    // the field keeps what was typed before Tab; Return pressed once the box shows
    // answers it, and the keyboard is back in the reference.
    void aBoxShownOnTabDropsTheKeysTypedBeforeItShowed()
    {
        DataFolder &data = DataFolder::fresh();
        Context ctx(data.store());
        ctx.GlobalRequest = InsertRecord;
        auto *form = new ReferenceForm(ctx);
        QVERIFY(form->open());
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto *reference = qobject_cast<QLineEdit *>(form->field("PRIIMEK").editor());
        reference->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), reference);
        TypingOn boxes(QStringLiteral(" ZZ56 45"));

        // Steps run by a timer, so they go on inside the box's own wait.
        enum { BoxUp, BoxRead, BoxAnswered, Done } step = BoxUp;
        QString failure, whileUp;
        QElapsedTimer since;
        since.start();
        QTimer clerk;
        clerk.setInterval(10);
        connect(&clerk, &QTimer::timeout, this, [&] {
            QMessageBox *box = shownBox();
            if (since.elapsed() > 30000) {
                failure = QStringLiteral("stuck at step %1; the field holds »%2«, %3 boxes showed, active %4")
                              .arg(int(step))
                              .arg(reference->text())
                              .arg(boxes.shown)
                              .arg(QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
                if (box)
                    box->reject();
                step = Done;
            } else if (step == BoxUp && box && QApplication::activeWindow() == box) {
                step = BoxRead;
                since.start();
            } else if (step == BoxUp && !box && boxes.shown > 0) {
                failure = QStringLiteral("a key typed before the box showed answered it; the field holds »%1«")
                              .arg(reference->text());
                step = Done;
            } else if (step == BoxRead && since.elapsed() > 500) {   // every key typed ahead read by now
                if (!box)
                    failure = QStringLiteral("a key typed before the box showed answered it; the field holds »%1«")
                                  .arg(reference->text());
                whileUp = reference->text();
                xdo({"key", "Return"});
                step = BoxAnswered;
                since.start();
            } else if (step == BoxAnswered && !box && QApplication::focusWidget() == reference) {
                step = Done;
            }
        });
        clerk.start();
        xdo({"type", "--delay", "15", "12AB"});
        xdo({"key", "Tab"});
        QVERIFY(QTest::qWaitFor([&] { return step == Done; }, 40000));
        clerk.stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(boxes.typed);
        QCOMPARE(boxes.shown, 1);
        QCOMPARE(whileUp, QStringLiteral("12AB"));
        QCOMPARE(reference->text(), QStringLiteral("12AB"));
        QVERIFY(form->isEnabled());
        form->finish(RequestCancelled);
    }
};

QTEST_MAIN(MessageTest)
#include "message_test.moc"
