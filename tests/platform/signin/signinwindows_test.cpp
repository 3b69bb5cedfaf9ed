/*
 * Drives the sign-in dialogs without anyone at the keyboard. Each test fills the line edits by
 * object name, calls accept() itself, and then checks the dialog's result, the messages a
 * MessageRecorder collected and what the UserStore now holds. QTest runs init() and cleanup()
 * around every test slot, so each one starts with an empty user store in a fresh temporary folder.
 * The change of user opens its own modal window, so its answer is queued on a timer beforehand.
 */
#include "platform/core/configfolder.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/message.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace mz::signin;

namespace {
const QString kArea = QStringLiteral("Mezdovar | Main");

// A missing line edit marks the running test as failed, but QVERIFY2 returns only from fill(): the
// calling slot goes on to its next line.
void fill(QWidget &w, const char *name, const QString &text)
{
    auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY2(e, name);
    e->setText(text);
}
} // namespace

class SignInWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        users = std::make_unique<UserStore>(dir->filePath("u.db"));
    }
    void cleanup()
    {
        // The store goes first, so that its database file is no longer in use when QTemporaryDir
        // deletes the folder.
        users.reset();
        dir.reset();
    }

    void firstUserIsAnAdministratorOnlyWithMatchingPasswords()
    {
        mz::MessageRecorder rec;
        FirstUserWindow w(*users, kArea);
        fill(w, "login", "ana");
        fill(w, "password", "geslo123");
        fill(w, "repeat", "geslo124");
        w.accept();
        // The window is never shown, and a QDialog's result starts as Rejected. The check
        // therefore says that accept() did not complete, not that the window was closed.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(users->countUsers(kArea), 0);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Gesli se ne ujemata."));

        // too short to be the administrator's, however well repeated
        for (const char *shortOne : {"abc", "geslo12"}) {
            // "geslo12" has seven characters, one short of the limit, and "geslo123" further down
            // has exactly eight, so both sides of the limit are tried.
            fill(w, "password", QString::fromLatin1(shortOne));
            fill(w, "repeat", QString::fromLatin1(shortOne));
            w.accept();
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(rec.messages().last().text, QStringLiteral("Geslo mora imeti vsaj 8 znakov."));
        }
        QCOMPARE(users->countUsers(kArea), 0);

        fill(w, "password", "geslo123");
        fill(w, "repeat", "geslo123");
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(users->countUsers(kArea), 1);
        QVERIFY(users->users(kArea)[0].isAdministrator());
        // the typed password does not stay in the window
        QVERIFY(w.findChild<QLineEdit *>("password")->text().isEmpty());
    }

    void aWrongPasswordIsToldAndTheWindowStaysOpen()
    {
        // The store itself takes a password of five letters; the minimum of eight checked above is
        // met in the first user's window.
        users->addUser(kArea, "ana", "Ana", "pravo", Level::Administrator);
        mz::MessageRecorder rec;
        SignInWindow w(*users, kArea);
        fill(w, "login", "ana");
        fill(w, "password", "narobe");
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Handle 0 stands for nobody signed in, here and as the result of a refused login().
        QCOMPARE(w.handle(), 0);
        QCOMPARE(rec.messages().size(), 1);
        QCOMPARE(rec.messages()[0].text, QStringLiteral("Napačno uporabniško ime ali geslo."));

        // Only the password is typed again: the same window must still hold the login name and
        // take a second try.
        fill(w, "password", "pravo");
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.handle() != 0);
        QCOMPARE(users->currentName(w.handle()), QStringLiteral("Ana"));
    }

    void theAdministratorsWindowsRefuseOtherUsers()
    {
        users->addUser(kArea, "ana", "", "a", Level::Administrator);
        users->addUser(kArea, "bojan", "", "b", Level::User);
        // Bojan is properly signed in, so the refusal below comes from his level and not from a
        // missing handle.
        const qint32 hb = users->login(kArea, "bojan", "b");
        mz::MessageRecorder rec;
        // would wait for the window if it opened; refused, it returns at once
        browseOperators(*users, hb);
        setAllAccess(*users, hb, {{"T_ObracunVudar", "Plače › Obračun"}});
        // One message for each of the two refused calls.
        QCOMPARE(rec.messages().size(), 2);
        QCOMPARE(rec.messages()[0].text, adminOnlyText());
    }

    // The users are the desktop account's, kept in its configuration: the window says so,
    // so that a clerk sharing the data folder from another account is not looked for here.
    void theUsersWindowSaysItsListIsThisDesktopAccounts()
    {
        const User ana = users->addUser(kArea, "ana", "", "a", Level::Administrator);
        UsersWindow w(*users, ana);
        auto *whose = w.findChild<QLabel *>(QStringLiteral("whose"));
        QVERIFY(whose);
        QVERIFY2(whose->text().contains(QStringLiteral("»%1«").arg(mz::desktopAccountName()))
                     && whose->text().contains(users->path()) && whose->text().contains(QStringLiteral("ne v mapi")),
                 qPrintable(whose->text()));
    }

    void passwordChangeNeedsTheOldPassword()
    {
        users->addUser(kArea, "ana", "", "staro", Level::Administrator);
        const qint32 h = users->login(kArea, "ana", "staro");
        mz::MessageRecorder rec;
        ChangePasswordWindow w(*users, h);
        fill(w, "old", "napačno");
        fill(w, "password", "novo-geslo");
        fill(w, "repeat", "novo-geslo");
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // A refused change must leave the store as it was, so the new password does not sign in
        // yet.
        QCOMPARE(users->login(kArea, "ana", "novo-geslo"), 0);

        // The new password and its repeat are not filled again: they have to survive the refused
        // try for this accept() to succeed.
        fill(w, "old", "staro");
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(users->login(kArea, "ana", "novo-geslo") != 0);
        QCOMPARE(users->login(kArea, "ana", "staro"), 0);
    }

    void changeOfUserSignsTheOldOneOut()
    {
        users->addUser(kArea, "ana", "", "a", Level::Administrator);
        users->addUser(kArea, "bojan", "", "b", Level::User);
        const qint32 ha = users->login(kArea, "ana", "a");
        qint32 hb = 0;
        // The timer fires only once an event loop runs, which is the modal one inside
        // changeLogin(). It has to be queued before that call, which otherwise would wait for
        // input that never comes.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<SignInWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            fill(*w, "login", "bojan");
            fill(*w, "password", "b");
            w->accept();
        });
        hb = changeLogin(*users, ha, kArea);
        // A new handle proves that a second sign-in took place; the check after it proves that the
        // first one ended.
        QVERIFY(hb != 0 && hb != ha);
        QVERIFY(!users->signedIn(ha));
        QCOMPARE(users->signedIn(hb)->login, QStringLiteral("bojan"));
    }

private:
    // Members are destroyed in reverse order, so dir stands before users to outlive the store kept
    // in it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UserStore> users;
};

// QTEST_MAIN supplies the QApplication that widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(SignInWindowsTest)
#include "signinwindows_test.moc"
