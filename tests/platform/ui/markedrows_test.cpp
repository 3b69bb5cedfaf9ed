// Rows written under a mark only to be shown: gone once the window's code leaves their
// scope, as usual or by an exception, and when the window that was to show them ended
// early (closed by the clerk, or refusing to open); a delete that fails is told on the
// window, never thrown.

#include "fixture.h"

#include "platform/ui/markedrows.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/window.h"

#include <QPointer>
#include <QTimer>
#include <QTest>
#include <stdexcept>

using namespace mz;

namespace {

// Three workers under `mark` (kept in their municipality code).
void writeMarked(Store &s, qint32 mark)
{
    for (int i = 1; i <= 3; ++i) {
        UI_WORKER w;
        w.SIFRA = mark * 10 + i;
        w.OBCINA = mark;
        s.add(w);
    }
}
qint64 marked(Store &s, qint32 mark) { return s.count(UI_WORKER::table(), Where().eq("OBCINA", mark)); }
void deleteMarked(Store &s, qint32 mark) { s.removeWhere(UI_WORKER::table(), Where().eq("OBCINA", mark)); }

// A window that was to show the rows.
class Shower : public Window {
public:
    Shower(Context &ctx, bool opens) : Window("T_Shower", ctx), opens_(opens) { setRemembersGeometry(false); }

protected:
    bool init() override { return opens_; }

private:
    bool opens_;
};

} // namespace

class MarkedRowsTest : public QObject {
    Q_OBJECT
private slots:
    void goneAtTheScopesEndAsUsualOrByAnException();
    void goneWhenTheShowingWindowEndsEarly();
    void aFailedDeleteIsToldNotThrown();
};

void MarkedRowsTest::goneAtTheScopesEndAsUsualOrByAnException()
{
    Store &s = DataFolder::fresh().store();
    Context ctx(s);
    Window owner("W_Owner", ctx);
    writeMarked(s, 1);
    writeMarked(s, 2);
    writeMarked(s, 3);
    {
        const MarkedRows rows(owner, 1, deleteMarked);
        QCOMPARE(rows.mark(), 1);
        QCOMPARE(marked(s, 1), qint64(3));
    }
    QCOMPARE(marked(s, 1), qint64(0));
    try {
        const MarkedRows rows(owner, 2, deleteMarked);
        throw std::runtime_error("the report failed");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(marked(s, 2), qint64(0));
    // another mark's rows are not touched
    QCOMPARE(marked(s, 3), qint64(3));
}

void MarkedRowsTest::goneWhenTheShowingWindowEndsEarly()
{
    Store &s = DataFolder::fresh().store();
    Context ctx(s);
    QPointer<Window> owner = new Window("W_Owner", ctx);
    owner->setRemembersGeometry(false);
    QVERIFY(owner->open());
    owner->show();
    for (const bool opens : {false, true}) {
        writeMarked(s, 1);
        qint64 whileShown = -1;
        {
            const MarkedRows rows(*owner, 1, deleteMarked);
            QPointer<Shower> shower = new Shower(ctx, opens);
            // the clerk closes the window as soon as it shows
            QTimer::singleShot(0, shower, [&] {
                whileShown = marked(s, 1);
                shower->close();
            });
            mz::runForCaller(shower, owner);
        }
        QCOMPARE(whileShown, opens ? qint64(3) : qint64(-1));
        QCOMPARE(marked(s, 1), qint64(0));
    }
    delete owner.data();
}

void MarkedRowsTest::aFailedDeleteIsToldNotThrown()
{
    Store &s = DataFolder::fresh().store();
    Context ctx(s);
    Window owner("W_Owner", ctx);
    MessageRecorder messages;
    bool thrown = false;
    try {
        const MarkedRows rows(owner, 1, [](Store &, qint32) { throw StoreError("Disk je poln."); });
    } catch (...) {
        thrown = true;
    }
    QVERIFY(!thrown);
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    QVERIFY(messages.messages()[0].text.contains(QStringLiteral("Disk je poln.")));
}

QTEST_MAIN(MarkedRowsTest)
#include "markedrows_test.moc"
