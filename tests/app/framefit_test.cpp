// The windows a clerk opens in the smallest frame a laptop gives the program (1025 × 720)
// and in a larger one: on every tab, every label, check box, choice and button shows its
// text whole, every field is at least as large as it needs to show its value, a text that
// wraps has the height of its lines, no tab hides behind the tab bar's arrows, and the
// window lies inside the frame's area.

#include "app/registry/registry.h"
#include "app/ui/glavnimenu.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "payroll/sheet/ui/obracunform.h"
#include "payroll/ui/novaplaca.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <type_traits>

using namespace mz;

namespace {

// Names a widget in a failure message: a label or button by the text the clerk sees, anything else
// by its class and object name, since a field has no text of its own to be known by.
QString nameOf(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return QStringLiteral("label \"%1\"").arg(l->text());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return QStringLiteral("button \"%1\"").arg(b->text());
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// What of `w` does not show whole, on the tab shown.
QStringList notWhole(QWidget *w)
{
    // Works on sizes alone: each visible descendant's actual size is compared with what Qt's size
    // hints say it needs. A widget on a tab not shown is not visible and is passed over, so
    // notWholeOnAnyTab turns the tabs and calls this again for each.
    QStringList out;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible())
            continue;
        const QSize size = c->size();
        if (auto *l = qobject_cast<QLabel *>(c)) {
            if (l->text().isEmpty())
                continue;
            // A wrapping label has no single right size: the narrower it is, the more lines it
            // takes, so the height is asked for at the width it really has. A label on one line
            // must have its full sizeHint width, or the end of its text is cut.
            if (l->wordWrap()) {
                if (size.height() < l->heightForWidth(size.width()))
                    out << QStringLiteral("%1: %2 high, its lines need %3")
                               .arg(nameOf(l))
                               .arg(size.height())
                               .arg(l->heightForWidth(size.width()));
            } else if (size.width() < l->sizeHint().width() || size.height() < l->minimumSizeHint().height()) {
                out << QStringLiteral("%1: %2×%3, its text needs %4×%5")
                           .arg(nameOf(l))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(l->sizeHint().width())
                           .arg(l->minimumSizeHint().height());
            }
        } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
            // Check boxes and radio buttons are QAbstractButtons too, so they are measured here.
            // The width is held to the sizeHint, which counts the text; the height only to the
            // smaller minimumSizeHint.
            if (size.width() < b->sizeHint().width() || size.height() < b->minimumSizeHint().height())
                out << QStringLiteral("%1: %2×%3, it needs %4×%5")
                           .arg(nameOf(b))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(b->sizeHint().width())
                           .arg(b->minimumSizeHint().height());
        } else if (qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QComboBox *>(c)) {
            // A minimum set on the field can exceed the one its style asks for, so the larger of
            // the two counts in each direction: a hint of 60×22 with a set minimum of 80×0 needs
            // 80×22.
            const QSize need = c->minimumSizeHint().expandedTo(c->minimumSize());
            if (size.width() < need.width() || size.height() < need.height())
                out << QStringLiteral("%1: %2×%3, it needs %4×%5")
                           .arg(nameOf(c))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(need.width())
                           .arg(need.height());
        }
    }
    return out;
}

// Every tab of every tab widget of `w` in turn: what does not show whole on it.
QStringList notWholeOnAnyTab(QWidget *w)
{
    // Collects the findings of several passes over the same window. The first pass has no prefix
    // and takes the window as it opened; the later ones put the tab's title in front, so a widget
    // cut on the first tab can be listed both with and without "[title]".
    QStringList out;
    auto check = [&](const QString &where) {
        // A page just turned to gets its layout through events, so these run before anything is
        // measured; without them the sizes could still be those from before the turn.
        QApplication::processEvents();
        for (const QString &s : notWhole(w))
            if (!out.contains(where + s))
                out << where + s;
    };
    check(QString());
    for (QTabWidget *tabs : w->findChildren<QTabWidget *>()) {
        // A tab that is disabled or hidden cannot be opened by the clerk, so what is on it does
        // not count.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                check(QStringLiteral("[%1] ").arg(tabs->tabText(i)));
            }
        // Back to the first tab, so that the next tab widget is gone through with this one in a
        // fixed state and not on whichever tab came last.
        tabs->setCurrentIndex(0);
    }
    return out;
}

} // namespace

// Qt Test pairs the slot with the one of the same name ending in _data and runs it once for each
// row that one adds. The procedures are registered once, before the first row, because the rows
// open their windows by procedure name.
class FrameFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { app::registerProcedures(); }
    void everyWindowShowsEveryTextWholeInTheFrame_data();
    void everyWindowShowsEveryTextWholeInTheFrame();
};

void FrameFitTest::everyWindowShowsEveryTextWholeInTheFrame_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("frame");
    // Ten entries in two frame sizes make twenty rows, named like "VALPODJETJE at 1025x720". What
    // follows a comma is no part of the procedure's name but marks a variant of the window, which
    // the test prepares itself.
    const QString windows[] = {
        QStringLiteral("W_Nastavitev_Programa_Vudar"), QStringLiteral("W_Nastavitve_sp"),
        QStringLiteral("W_Nova_Placa"),                QStringLiteral("W_Nova_Placa, a month without its data"),
        QStringLiteral("F_ObracunVudar"),              QStringLiteral("VALPODJETJE"),
        QStringLiteral("F_P022_Delavec"),              QStringLiteral("F_Vudar"),
        QStringLiteral("F_PodjemnaPogodba"),           QStringLiteral("F_M4_Pregled"),
    };
    for (const QSize frame : {QSize(1025, 720), QSize(1280, 960)})
        for (const QString &w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2x%3").arg(w).arg(frame.width()).arg(frame.height())))
                << w << frame;
}

void FrameFitTest::everyWindowShowsEveryTextWholeInTheFrame()
{
    QFETCH(QString, window);
    QFETCH(QSize, frame);
    // "W_Nova_Placa, a month without its data" gives "W_Nova_Placa"; an entry without a comma is
    // taken whole.
    const QString procedure = window.section(u',', 0, 0);
    // the views of a pay slip open on the month's first slip
    const bool onSlip = procedure == QLatin1String("F_P022_Delavec") || procedure == QLatin1String("F_Vudar");
    auto &db = onSlip ? fixtures::CompanyDatabase::freshMonthWithSlips(2012, 6)
                      : fixtures::CompanyDatabase::freshCalculatedMonth(2012, 6);
    // When the fixture's administrator is no longer signed in, a new sign-in is made and its
    // handle put into both fields, because the menu below is built with it.
    fixtures::SignedInUsers &users = db.users();
    if (!users.store().signedIn(users.admin))
        users.admin = users.current = users.store().login(fixtures::kArea, "skrbnik", "geslo1");
    app::GlavniMenu menu(users.store(), users.admin);
    menu.setStore(&db.store());
    menu.resize(frame);
    menu.show();
    // Until the frame is exposed its children are neither visible nor laid out for good, and
    // notWhole would pass over what it should measure.
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    MessageRecorder messages;
    // The same month the fixture was prepared for, so that the windows find its data.
    GLO::LETO = 2012;
    GLO::MESEC = 6;

    // A QPointer turns null when its window is deleted, so the check after opening also catches a
    // window that went away while it started.
    QPointer<Window> w;
    // Windows a list opens on its row: the row they show, and how they show it.
    struct OnRow {
        int request;
        std::function<bool(Context &)> fetch;
    };
    // The tag carries the table's type as a value, so one lambda serves every table: it clears the
    // context's buffer for that table and reads the first row into it, where the window finds it.
    // False means there is no such row, and the test stops.
    auto first = [](auto tag) {
        return [](Context &c) {
            auto &r = c.buf<typename decltype(tag)::type>();
            r.clear();
            return c.store().fetchFirst(r, Where());
        };
    };
    auto none = [](Context &) { return true; };
    const QHash<QString, OnRow> onRow{
        {QStringLiteral("F_ObracunVudar"), {ChangeRecord, first(std::type_identity<OBRACUN>())}},
        {QStringLiteral("F_P022_Delavec"), {ViewRecord, first(std::type_identity<LISTA>())}},
        {QStringLiteral("F_Vudar"), {ViewRecord, first(std::type_identity<LISTA>())}},
        {QStringLiteral("F_PodjemnaPogodba"), {InsertRecord, none}},
        {QStringLiteral("F_M4_Pregled"), {InsertRecord, none}},
    };
    // The row is fetched and the request set before the window is built, since its constructor
    // already receives the context. adoptContext then takes ownership; moving the pointer leaves
    // the context at its address, so a reference the window holds to it stays good.
    if (onRow.contains(procedure)) {
        auto ctx = std::make_unique<Context>(db.store());
        QVERIFY(onRow[procedure].fetch(*ctx));
        ctx->GlobalRequest = onRow[procedure].request;
        Window *f = procedure == QLatin1String("F_ObracunVudar") ? new payroll::ui::F_ObracunVudar(*ctx)
                                                                 : procedures::create(procedure, *ctx);
        QVERIFY2(f, qPrintable(procedure));
        f->adoptContext(std::move(ctx));
        w = menu.addWindow(f);
    } else {
        w = menu.startProcedure(procedure);
    }
    QVERIFY2(w, qPrintable(window));
    if (window.contains(u',')) {
        // the clerk types a month whose data are not entered yet: a notice shows
        auto *np = qobject_cast<payroll::ui::W_Nova_Placa *>(w.data());
        QVERIFY(np);
        // Setting the text by code does not send editingFinished as leaving the field would, so it
        // is sent by hand. The notice must then be visible, or this row would only measure the
        // plain window a second time.
        np->monthEdit()->setText(QStringLiteral("8"));
        emit np->monthEdit()->editingFinished();
        QVERIFY(np->findChild<QLabel *>(QStringLiteral("NOHEADER"))->isVisible());
    }
    QApplication::processEvents();

    QVERIFY2(fixtures::hiddenTabs(w).isEmpty(), qPrintable(fixtures::hiddenTabs(w).join(" | ")));
    const QStringList cut = notWholeOnAnyTab(w);
    QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join("\n")));
    // A widget's geometry is given in its parent's coordinates, so the area is the viewport's own
    // rectangle, starting at 0,0. Touching an edge still counts as inside.
    const QRect area = menu.mdiArea()->viewport()->rect();
    QVERIFY2(area.contains(w->frameWidget()->geometry()),
             qPrintable(QStringLiteral("the window %1,%2 %3×%4 is not inside the frame's %5×%6")
                            .arg(w->frameWidget()->x())
                            .arg(w->frameWidget()->y())
                            .arg(w->frameWidget()->width())
                            .arg(w->frameWidget()->height())
                            .arg(area.width())
                            .arg(area.height())));
    // The window is ended while the menu and the store are still there, and its pending events run
    // before both the menu and the recorder go out of scope.
    w->finish(RequestCancelled);
    QApplication::processEvents();
}

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(FrameFitTest)
#include "framefit_test.moc"
