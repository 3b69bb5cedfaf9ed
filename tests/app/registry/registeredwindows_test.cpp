// Windows as the program registers them. Every one, opened offscreen: no text it shows
// (its title, labels, buttons, group and tab titles, column heads, tips) holds UTF-8
// bytes read as Latin-1 ("Davek sploÅ¡no"), the mark of a literal decoded with the wrong
// code page, no two of its controls share an Alt key, nor two titles of the menu bar, and
// every button it offers is reached by Tab, in the order of its row, and by an Alt key of
// its own. The review forms of a run's stored rows take only a period's year and month
// where they are typed.

#include "app/menu/menutable.h"
#include "app/registry/registry.h"
#include "fixtures/company_database.h"
#include "fixtures/windows.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/form.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"
#include "platform/ui/window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMultiHash>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A lead byte of UTF-8 (U+00C2..U+00F4 read as Latin-1: Â, Ã, Ä, Å, ...) followed by a
// continuation byte (U+0080..U+00BF): no Slovenian text has that pair.
const QRegularExpression kMisread(QStringLiteral("[\\x{00C2}-\\x{00F4}][\\x{0080}-\\x{00BF}]"));

QStringList shownTexts(QWidget *top)
{
    QStringList out{top->windowTitle(), top->toolTip()};
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        out << w->toolTip() << w->windowTitle();
        if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            out << b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            out << g->title();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            out << e->placeholderText();
        if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i) << t->tabToolTip(i);
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model())
            for (int c = 0; c < v->model()->columnCount(); ++c)
                out << v->model()->headerData(c, Qt::Horizontal).toString()
                    << v->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    }
    return out;
}

// Hidden on purpose (a button a request does not offer), not only in a window not shown.
bool hiddenOnPurpose(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && p->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return true;
    return false;
}

// Whether Tab stops at `w` in `window`.
bool takesTab(const QWidget *w, const QWidget *window)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && !hiddenOnPurpose(w, window);
}

// The buttons of `window` a clerk can press that Tab does not reach, that have no Alt key,
// or that Tab reaches out of their row's order (Tab from a button goes on to the next
// button of its row).
QStringList buttonsOutOfReach(QWidget *window)
{
    QStringList out;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (!b->isEnabled() || hiddenOnPurpose(b, window))
            continue;
        const QString text = b->text();
        if (!(b->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("\"%1\" is not reached by Tab").arg(text);
        // (a button that shows no text, the about window's corner button, shows no letter)
        if (mz::altLetter(text).isNull() && !text.isEmpty())
            out << QStringLiteral("\"%1\" has no Alt key").arg(text);
    }
    for (QBoxLayout *row : window->findChildren<QBoxLayout *>()) {
        QWidget *previous = nullptr;
        for (int i = 0; i < row->count(); ++i) {
            auto *b = qobject_cast<QPushButton *>(row->itemAt(i)->widget());
            if (!b || !takesTab(b, window))
                continue;
            if (previous) {
                QWidget *next = previous->nextInFocusChain();
                for (int guard = 0; next && next != previous && !takesTab(next, window) && guard < 10000; ++guard)
                    next = next->nextInFocusChain();
                if (next != b)
                    out << QStringLiteral("Tab from \"%1\" goes to \"%2\", not to \"%3\" beside it")
                               .arg(static_cast<QPushButton *>(previous)->text(),
                                    next ? next->metaObject()->className() + QStringLiteral(" ") +
                                               (qobject_cast<QAbstractButton *>(next)
                                                    ? static_cast<QAbstractButton *>(next)->text()
                                                    : next->objectName())
                                         : QString(),
                                    b->text());
            }
            previous = b;
        }
    }
    return out;
}

// A dialog a window asks at its opening (a print destination, a question) is closed by
// `closer` as soon as it shows, so every window can be opened in turn.
void closeDialogsAsTheyShow(QTimer &closer)
{
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
    });
    closer.start();
}

} // namespace

class RegisteredWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir settings;

private slots:
    // once, before the users sign in: the registration sets where the signed-in user comes from
    void initTestCase()
    {
        app::registerProcedures();
        mz::setSettingsPath(settings.filePath(QStringLiteral("Mezdovar.INI"))); // the windows' places
    }

    void noWindowShowsATextReadInTheWrongCodePage()
    {
        fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
        db.users(); // an administrator signed in: the administrators' windows too
        mz::MessageRecorder messages([](const mz::Message &) { return mz::CancelButton; });
        QTimer closer;
        closeDialogsAsTheyShow(closer);

        int windows = 0, texts = 0;
        QStringList misread;
        for (const QString &name : mz::procedures::names()) {
            mz::Context ctx(db.store());
            QPointer<mz::Window> w = mz::procedures::create(name, ctx);
            if (!w)
                continue;
            ++windows;
            QStringList shown = shownTexts(w);
            if (w->open()) {
                if (w)
                    shown += shownTexts(w);
            }
            for (const QString &t : shown) {
                ++texts;
                if (t.contains(kMisread))
                    misread << QStringLiteral("%1: %2").arg(name, t);
            }
            delete w;
        }
        misread.removeDuplicates();
        QVERIFY2(misread.isEmpty(), qPrintable(misread.join(u'\n')));
        QVERIFY2(windows > 150 && texts > 5000,
                 qPrintable(QStringLiteral("%1 windows, %2 texts").arg(windows).arg(texts)));
    }

    // Two controls of one window on one Alt letter leave the clerk's Alt+letter to chance
    // (Qt takes them in turn); two menu-bar titles on one letter likewise; a button with no
    // Alt key, or one Tab passes by, is pressed only with the mouse. Every window as it
    // opens, with the keys its tab pages are given then, and the user's own form.
    void everyButtonHasAnAltKeyOfItsOwnAndIsReachedByTab()
    {
        fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
        fixtures::SignedInUsers &users = db.users();
        mz::MessageRecorder messages([](const mz::Message &) { return mz::CancelButton; });
        QTimer closer;
        closeDialogsAsTheyShow(closer);

        QStringList shared;
        const auto check = [&](const QString &name, QWidget *w) {
            QMultiHash<QChar, QString> byLetter;
            for (const mz::AltKey &k : mz::altKeys(w)) {
                QString text;
                if (auto *bar = qobject_cast<QTabBar *>(k.control))
                    text = bar->tabText(k.tab);
                else if (auto *b = qobject_cast<QAbstractButton *>(k.control))
                    text = b->text();
                else if (auto *l = qobject_cast<QLabel *>(k.control))
                    text = l->text();
                else if (auto *g = qobject_cast<QGroupBox *>(k.control))
                    text = g->title();
                byLetter.insert(k.letter, text);
            }
            for (const QChar letter : byLetter.uniqueKeys())
                if (byLetter.count(letter) > 1)
                    shared << QStringLiteral("%1: Alt+%2 %3").arg(name, letter, byLetter.values(letter).join(u'/'));
        };
        // a window's buttons as it shows them, once it has opened
        const auto checkButtons = [&](const QString &name, QWidget *w) {
            for (const QString &lacking : buttonsOutOfReach(w))
                shared << QStringLiteral("%1: %2").arg(name, lacking);
        };
        int windows = 0, openedWindows = 0;
        for (const int request : {0, int(mz::InsertRecord)}) {
            for (const QString &name : mz::procedures::names()) {
                mz::Context ctx(db.store());
                ctx.GlobalRequest = request;
                QPointer<mz::Window> w = mz::procedures::create(name, ctx);
                if (!w)
                    continue;
                // a form's own request shows its own buttons; a list is seen once
                if (request != 0 && !qobject_cast<mz::Form *>(w)) {
                    delete w;
                    continue;
                }
                ++windows;
                // a window that refuses to open is looked at as it was made
                const bool opened = w->open();
                if (w)
                    check(name, w);
                if (w && opened) {
                    ++openedWindows;
                    checkButtons(name, w);
                }
                delete w;
            }
        }
        for (const bool change : {false, true}) {
            const std::optional<mz::signin::User> admin = users.store().signedIn(users.admin);
            QVERIFY(admin);
            mz::signin::UserEditWindow user(users.store(), fixtures::kArea, change ? &*admin : nullptr);
            check(user.windowTitle(), &user);
            checkButtons(user.windowTitle(), &user);
        }
        QMultiHash<QChar, QString> titles;
        for (const app::menu::MenuEntry &e : app::menu::menuTable())
            if (e.parent == 0)
                titles.insert(mz::altLetter(e.text), e.text);
        for (const QChar letter : titles.uniqueKeys())
            if (letter.isNull() || titles.count(letter) > 1)
                shared << QStringLiteral("the menu bar: %1").arg(titles.values(letter).join(u'/'));
        shared.removeDuplicates();
        for (const QString &fault : shared) // the failure's text is cut short, these are not
            qWarning("%s", qPrintable(fault));
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
        QVERIFY2(windows > 150 && openedWindows > 150,
                 qPrintable(QStringLiteral("%1 windows, %2 opened").arg(windows).arg(openedWindows)));
    }

    void theReviewFormsTakeOnlyAPeriodsYearAndMonth_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *f : {"F_PregledPlacaZbir", "F_Pregled_Rekapitulacija", "F_SpPrispevkiRek", "F_Vudar"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }

    void theReviewFormsTakeOnlyAPeriodsYearAndMonth()
    {
        QFETCH(QString, form);
        fixtures::CompanyDatabase &db = fixtures::CompanyDatabase::fresh();
        db.users();
        mz::Context ctx(db.store());
        ctx.GlobalRequest = mz::InsertRecord;
        QPointer<mz::Form> f = qobject_cast<mz::Form *>(mz::procedures::create(form, ctx));
        QVERIFY(f);
        QVERIFY(f->open());
        f->show();
        mz::MessageRecorder messages([](const mz::Message &) { return mz::OkButton; });
        const struct {
            const char *field, *typed;
            bool taken;
        } cases[] = {
            {"LETO", "-1", false},    {"LETO", "0", false},   {"LETO", "65536", false},
            {"LETO", "10000", false}, {"LETO", "2012", true}, {"LETO", "9999", true},
            {"MESEC", "0", false},    {"MESEC", "13", true},  {"MESEC", "1", true},
        };
        for (const auto &c : cases) {
            messages.clear();
            const bool taken = fixtures::typeInto(*f, c.field, QString::fromLatin1(c.typed));
            QVERIFY2(taken == c.taken, qPrintable(QStringLiteral("%1 %2").arg(c.field, c.typed)));
            if (!taken) {
                QCOMPARE(messages.messages().size(), 1);
                QVERIFY2(messages.messages()[0].text.contains(c.field == QByteArray("LETO")
                                                                  ? QStringLiteral("med 1 in 9999")
                                                                  : QStringLiteral("med 1 in 255")),
                         qPrintable(messages.messages()[0].text));
            }
        }
        // what was refused never reached the row: it holds the last values taken
        QCOMPARE(f->record().value(f->field("LETO").index()).toLongLong(), 9999);
        QCOMPARE(f->record().value(f->field("MESEC").index()).toLongLong(), 1);
        delete f;
    }

    // The check itself finds what it is for.
    void theCheckFindsAMisreadLiteral()
    {
        QVERIFY(QString::fromLatin1("Davek splo\xC5\xA1no (%):").contains(kMisread));
        QVERIFY(QString::fromLatin1("Ra\xC4\x8Dun").contains(kMisread));
        QVERIFY(!QString::fromUtf8("Davek splošno (%): Čšž ĆĐ äöü ÄÖÜ Å À").contains(kMisread));
    }
};

QTEST_MAIN(RegisteredWindowsTest)
#include "registeredwindows_test.moc"
