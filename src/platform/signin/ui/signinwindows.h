#pragma once
// The sign-in kit's windows. Each is a dialog run on the GUI thread; the caller waits
// for it (before the frame exists, and from the frame's "Varnost" menu, whose windows
// the frame waits for). Failures are told through the program's message boxes.

#include "platform/signin/users.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace mz::signin {

// The first user of an area: always an administrator. Accepting creates him.
class FirstUserWindow : public QDialog {
    Q_OBJECT
public:
    FirstUserWindow(UserStore &users, const QString &area, QWidget *parent = nullptr);
    void accept() override;

private:
    UserStore &users_;
    QString area_;
    QLineEdit *login_, *name_, *password_, *repeat_;
};

// Sign-in with name and password; a wrong pair is told and the window stays open.
class SignInWindow : public QDialog {
    Q_OBJECT
public:
    SignInWindow(UserStore &users, const QString &area, QWidget *parent = nullptr);
    void accept() override;
    // The handle of the signed-in user after accept; 0 before and after a cancel.
    qint32 handle() const { return handle_; }

private:
    UserStore &users_;
    QString area_;
    QLineEdit *login_, *password_;
    qint32 handle_ = 0;
};

// A user's data: name and level, and for a new user the password.
class UserEditWindow : public QDialog {
    Q_OBJECT
public:
    // `user` null: a new user of `area`.
    UserEditWindow(UserStore &users, const QString &area, const User *user, QWidget *parent = nullptr);
    void accept() override;

private:
    UserStore &users_;
    QString area_;
    std::optional<User> user_;
    QLineEdit *login_, *name_, *password_ = nullptr, *repeat_ = nullptr;
    QCheckBox *admin_;
};

// A new password that an administrator gives a user.
class NewPasswordWindow : public QDialog {
    Q_OBJECT
public:
    NewPasswordWindow(UserStore &users, qint32 userId, QWidget *parent = nullptr);
    void accept() override;

private:
    UserStore &users_;
    qint32 userId_;
    QLineEdit *password_, *repeat_;
};

// The users of the signed-in administrator's area: add, change, remove, new password.
class UsersWindow : public QDialog {
    Q_OBJECT
public:
    UsersWindow(UserStore &users, const User &admin, QWidget *parent = nullptr);
    void reload();
    QTableWidget *table() const { return table_; }

private:
    std::optional<User> selected();
    UserStore &users_;
    User admin_;
    QTableWidget *table_;
};

// A procedure the access window offers: its name, which the rights keep, and the
// text the clerk knows it by (the menu item's path, "Plače › Obračun").
struct ProcedureChoice {
    QString procedure;
    QString text;
};

// Which procedures a user may start: one check box per procedure, named by its text.
class AccessWindow : public QDialog {
    Q_OBJECT
public:
    AccessWindow(UserStore &users, const User &admin, const QList<ProcedureChoice> &procedures,
                 QWidget *parent = nullptr);
    void accept() override;
    void showUser(int index);

private:
    UserStore &users_;
    QList<User> list_;
    QList<ProcedureChoice> procedures_;
    QComboBox *user_;
    QListWidget *rights_;
};

// The signed-in user's own password: the old one, then the new one twice.
class ChangePasswordWindow : public QDialog {
    Q_OBJECT
public:
    ChangePasswordWindow(UserStore &users, qint32 handle, QWidget *parent = nullptr);
    void accept() override;

private:
    UserStore &users_;
    qint32 handle_;
    QLineEdit *old_, *password_, *repeat_;
};

// The kit's calls as the frame makes them.
// With no user in the area: the first-user window.
void signInFirstUser(UserStore &users, const QString &area, QWidget *parent = nullptr);
// The sign-in window; the handle, or 0 when the user gave up.
qint32 signInSplashLogin(UserStore &users, const QString &area, QWidget *parent = nullptr);
// "Uporabniki" and "Dostop uporabnikov": for administrators only; others are told so.
void browseOperators(UserStore &users, qint32 handle, QWidget *parent = nullptr);
void setAllAccess(UserStore &users, qint32 handle, const QList<ProcedureChoice> &procedures,
                  QWidget *parent = nullptr);
// "Spremeni geslo".
void changePassword(UserStore &users, qint32 handle, QWidget *parent = nullptr);
// "Zamenjaj uporabnika": another user signs in in place of the current one. The new
// handle (the old one signed out), or `handle` unchanged when the window was given up.
qint32 changeLogin(UserStore &users, qint32 handle, const QString &area, QWidget *parent = nullptr);

// The message for a user who may not open an administrator's window.
QString adminOnlyText();
// Tells `owner`'s user so and answers false unless the user signed in now is an
// administrator (access.h).
bool checkAdministrator(QWidget *owner);

} // namespace mz::signin
