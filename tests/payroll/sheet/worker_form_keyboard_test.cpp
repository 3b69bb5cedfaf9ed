// The worker's month form on a real X display with a window manager (tests/xdisplay),
// Tab pressed through the X server as a clerk presses it, on every tab the run shows: a
// field Tab passes by looks as the worked-out amounts do (the window's colour, not the
// white of a field to type into), every white field is reached by Tab, in the order the
// form lays them out, and accepts typing. A clerk who types what the label beside the
// field asks, then Tab, then the next, never lands in a day count or an amount.
//
// The form's pictures, one per tab, are left in this folder of the build.

#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/company_fixture.h"
#include "fixtures/windows.h"
#include "payroll/payrun.h"
#include "payroll/sheet/ui/obracunform.h"
#include "platform/core/inifile.h"
#include "platform/ui/message.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

using namespace mz;
using payroll::ui::F_ObracunVudar;

namespace {

Decimal dec(const char *s) { return Decimal::parse(QString::fromLatin1(s)); }

bool isEntry(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w);
}

// Whether the entry looks like one to type into: the colour most of its inside shows is
// the white of a field's box, not the window's colour of a value shown only.
bool looksTypable(QWidget *w)
{
    const QImage img = w->grab().toImage();
    QHash<QRgb, int> count;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 4; x < img.width() - 4; ++x)
            ++count[img.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor(most) == w->palette().color(QPalette::Active, QPalette::Base)
        && QColor(most) != w->palette().color(QPalette::Active, QPalette::Window);
}

// What a clerk reads beside an entry.
QString nameOf(F_ObracunVudar &f, QWidget *w)
{
    for (FormField *field : f.fields())
        if (field->editor() == w) {
            const QLabel *l = f.labelOf(*field);
            return QStringLiteral("%1 \"%2\"").arg(field->name(), l ? l->text() : field->label());
        }
    return w->objectName();
}

// The entries Tab reaches from `start`, once round, pressed through the X server.
QList<QWidget *> tabRound(F_ObracunVudar &f, QWidget *start, int presses)
{
    QList<QWidget *> reached;
    const QMetaObject::Connection c = QObject::connect(qApp, &QApplication::focusChanged,
                                                       [&](QWidget *, QWidget *now) { reached << now; });
    start->setFocus(Qt::OtherFocusReason);
    QTest::qWait(20);
    reached.clear();
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
    for (int i = 0; i < presses; ++i)
        keys << QStringLiteral("Tab");
    if (QProcess::execute(QStringLiteral("xdotool"), keys) != 0)
        QTest::qFail("xdotool failed", __FILE__, __LINE__);
    (void)QTest::qWaitFor([&] { return reached.size() >= presses; }, 5000 + 30 * presses);
    QObject::disconnect(c);
    QList<QWidget *> round;
    for (QWidget *w : reached) {
        if (w == start)
            break;
        if (w && f.isAncestorOf(w) && isEntry(w))
            round << w;
    }
    return round;
}

} // namespace

class WorkerFormKeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabReachesEveryWhiteFieldAndOnlyThem_data();
    void tabReachesEveryWhiteFieldAndOnlyThem();
};

void WorkerFormKeyboardTest::tabReachesEveryWhiteFieldAndOnlyThem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("request");
    QTest::newRow("regular month, a row changed") << int(payroll::RegularRun) << int(ChangeRecord);
    QTest::newRow("regular month, a row added") << int(payroll::RegularRun) << int(InsertRecord);
    QTest::newRow("holiday allowance, a row changed") << int(payroll::HolidayAllowanceRun) << int(ChangeRecord);
}

void WorkerFormKeyboardTest::tabReachesEveryWhiteFieldAndOnlyThem()
{
    QFETCH(int, kind);
    QFETCH(int, request);
    fixtures::CompanyDatabase &data =
        fixtures::CompanyDatabase::fresh({&PLACA::table(), &OBRACUN::table(), &OBRACUNSTANJE::table()});
    // The amounts from hours worked out by the program, as a new data folder has it.
    IniFile(GLO::IMEINI.get()).write("Splosno", "Vnos BOD", "1");
    GLO::LETO = 2012;
    GLO::MESEC = 6;
    fixtures::addJuneWindowHeader(data.store(), quint8(kind));
    OBRACUN row;
    row.ID = fixtures::kWorkerHourly;
    row.IME = QStringLiteral("Kovač Marija");
    row.OSEBNAOCEN = 100;
    row.NORMA = 100;
    row.K001_URE = dec("152");
    row.K020_URE = dec("16");
    data.store().add(row);

    Context ctx(data.store());
    OBRACUN &o = ctx.buf<OBRACUN>();
    o.clear();
    if (request != InsertRecord) {
        o.ID = fixtures::kWorkerHourly;
        QVERIFY(data.store().fetch(OBRACUN::KEY_ID, o));
    }
    ctx.GlobalRequest = request;
    MessageRecorder messages;
    QPointer<F_ObracunVudar> f = new F_ObracunVudar(ctx);
    // A check that fails leaves no window behind to take the next case's keys.
    const auto closing = qScopeGuard([&] {
        if (f)
            f->cancel();
        QTest::qWait(20);
    });
    QVERIFY(f->open());
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    // A new row's worker chosen first (leaving the code blank opens the workers' look-up).
    if (request == InsertRecord)
        QVERIFY(fixtures::typeInto(*f, "ID", QString::number(fixtures::kWorkerMonthly)));
    QTabWidget *tabs = f->tabs();

    QStringList faults;
    int tabsSeen = 0;
    for (int t = 0; t < tabs->count(); ++t) {
        if (!tabs->isTabVisible(t) || !tabs->isTabEnabled(t))
            continue;
        ++tabsSeen;
        const QString tab = tabs->tabText(t);
        tabs->setCurrentIndex(t);
        QTest::qWait(30);
        f->grab().save(QStringLiteral(MZ_UI_OUTPUT_DIR "/F_ObracunVudar-%1-%2-%3.png")
                           .arg(kind)
                           .arg(request)
                           .arg(t));

        // The entries the clerk sees: above the tabs and on this tab.
        QList<QWidget *> seen;
        for (QWidget *w : f->findChildren<QWidget *>())
            if (isEntry(w) && w->isVisibleTo(f) && w->isVisible())
                seen << w;
        // The white fields in the order the form lays them out.
        QList<QWidget *> white;
        for (FormField *field : f->fields())
            if (seen.contains(field->editor()) && looksTypable(field->editor()))
                white << field->editor();
        QVERIFY2(!white.isEmpty(), qPrintable(tab));
        // A new row's worker is typed first; a stored row's is shown only.
        if (tabsSeen == 1 && (white.first() == f->field(QStringLiteral("ID")).editor()) != (request == InsertRecord))
            faults << QStringLiteral("%1: the worker's code %2").arg(tab, request == InsertRecord
                                                                                 ? QStringLiteral("is not typed first")
                                                                                 : QStringLiteral("looks typable"));

        const QList<QWidget *> round = tabRound(*f, white.first(), int(seen.size()) + 8);
        // Tab from the first white field round to it again: each white field once, in
        // their order (the first is where the round starts).
        const QList<QWidget *> expected = white.mid(1);
        if (round != expected) {
            QStringList got, want;
            for (QWidget *w : round)
                got << nameOf(*f, w);
            for (QWidget *w : expected)
                want << nameOf(*f, w);
            faults << QStringLiteral("%1: Tab reached\n    %2\n  the white fields are\n    %3")
                          .arg(tab, got.join(QStringLiteral(", ")), want.join(QStringLiteral(", ")));
        }
        for (QWidget *w : seen) {
            const bool typable = looksTypable(w);
            const bool reached = round.contains(w) || w == white.first();
            if (typable && !reached)
                faults << QStringLiteral("%1: %2 looks like a field to type into, Tab never reaches it")
                              .arg(tab, nameOf(*f, w));
            if (!typable && reached)
                faults << QStringLiteral("%1: Tab reaches %2, which looks worked out").arg(tab, nameOf(*f, w));
            auto *edit = qobject_cast<QLineEdit *>(w);
            if (reached && ((edit && edit->isReadOnly()) || !w->isEnabled()))
                faults << QStringLiteral("%1: Tab reaches %2, which takes no typing").arg(tab, nameOf(*f, w));
        }
    }
    QVERIFY(tabsSeen >= (kind == payroll::RegularRun ? 6 : 2));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(WorkerFormKeyboardTest)
#include "worker_form_keyboard_test.moc"
