/*
 * Builds the sign-in dialogs and the calls that open them modally. Each dialog does its work in
 * accept(): it talks to the UserStore and goes on to QDialog::accept() only when that succeeded,
 * so a refused entry is told and leaves the window open for another try. The helpers at the top
 * build the fields and buttons, check a new password and turn the store's exceptions into
 * messages. The administrators' windows are opened only after administrator() has looked up the
 * handle, and they take the area they work on from the record it returns.
 */
#include "platform/signin/ui/signinwindows.h"
#include "platform/core/configfolder.h"
#include "platform/signin/access.h"

#include "platform/ui/message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace mz::signin {

namespace {

const QString kCaption = QStringLiteral(" Opozorilo!");

void warn(QWidget *owner, const QString &text) { message(owner, kCaption, text, MessageIcon::Warning); }

// The parent owns the field. The object name is what findChild() can reach it by, so changing one
// breaks such lookups.
QLineEdit *field(QWidget *parent, const char *objectName, bool secret = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The ok button ends in the window's own accept(): QDialog::accept is virtual, so the connection
// made here through the base class calls the override. That is why no window connects its buttons
// itself. As the default button, ok also answers the Enter key.
QDialogButtonBox *buttons(QDialog *d, const QString &okText)
{
    auto *box = new QDialogButtonBox(d);
    QPushButton *ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton *cancel = box->addButton(QStringLiteral("P&rekliči"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// The two entries of a new password; false (told) when they differ or are blank.
// A new password (the first administrator's, a new user's, a changed one) is long
// enough not to be guessed in a few tries.
constexpr int kShortestPassword = 8;

// The tests run from empty to short to different, and only the first that fails is told. With the
// limit of 8, seven characters typed the same twice are refused for their length, and eight go on
// to the comparison. The repeat needs no length test of its own, since it must equal the first
// entry.
bool newPasswordOk(QWidget *owner, const QLineEdit *password, const QLineEdit *repeat)
{
    if (password->text().isEmpty()) {
        warn(owner, QStringLiteral("Geslo ne sme biti prazno."));
        return false;
    }
    if (password->text().size() < kShortestPassword) {
        warn(owner, QStringLiteral("Geslo mora imeti vsaj %1 znakov.").arg(kShortestPassword));
        return false;
    }
    if (password->text() != repeat->text()) {
        warn(owner, QStringLiteral("Gesli se ne ujemata."));
        return false;
    }
    return true;
}

// A new password's two entries, "password" under `label` and "repeat" under its repeat.
void addNewPassword(QDialog *d, QFormLayout *form, const QString &label, QLineEdit *&password, QLineEdit *&repeat)
{
    // Both fields are made here and handed back through the reference parameters, so the caller's
    // members are unset until this has run.
    password = field(d, "password", true);
    repeat = field(d, "repeat", true);
    form->addRow(label, password);
    form->addRow(QStringLiteral("&Ponovi geslo:"), repeat);
}

// Stores the new password with `store` once its two entries pass (newPasswordOk) and
// empties them; false (told) when they do not pass or the store refuses it.
bool storeNewPassword(QWidget *owner, QLineEdit *password, QLineEdit *repeat,
                      const std::function<void(const QString &)> &store)
{
    // The store is not called at all unless the entries pass, so `store` may rely on a password of
    // the least length.
    if (!newPasswordOk(owner, password, repeat))
        return false;
    try {
        // What the store refuses comes as an exception, and its text is shown to the user. The
        // entries stay filled then, so that a fault in another field, such as the login, can be
        // put right without typing the password again.
        store(password->text());
    } catch (const std::exception &e) {
        warn(owner, QString::fromUtf8(e.what()));
        return false;
    }
    password->clear();
    repeat->clear();
    return true;
}

QString levelText(const User &u)
{
    return u.isAdministrator() ? QStringLiteral("skrbnik") : QStringLiteral("uporabnik");
}

// Asks the store for the user behind `handle` at the moment of the call and returns the whole
// record, because the windows opened with it need its area and id. When it returns nothing, the
// user has already been told, so callers just stop.
std::optional<User> administrator(UserStore &users, qint32 handle, QWidget *parent)
{
    std::optional<User> u = users.signedIn(handle);
    if (!u || !u->isAdministrator()) {
        warn(parent, adminOnlyText());
        return std::nullopt;
    }
    return u;
}

} // namespace

QString adminOnlyText() { return QStringLiteral("To okno lahko odpre samo skrbnik programa."); }

// Takes neither a store nor a handle: the answer comes through access.h, from the handle source
// set at start-up and the shared UserStore. administrator() above is for callers that hold both
// and need the record.
bool checkAdministrator(QWidget *owner)
{
    if (signedInIsAdministrator())
        return true;
    mz::message(owner, QStringLiteral(" Opozorilo!"), adminOnlyText(), mz::MessageIcon::Warning);
    return false;
}

// ---------------------------------------------------------------------------------

FirstUserWindow::FirstUserWindow(UserStore &users, const QString &area, QWidget *parent)
    : QDialog(parent),
      users_(users),
      area_(area)
{
    setWindowTitle(QStringLiteral("Prvi uporabnik"));
    auto *layout = new QVBoxLayout(this);
    // The 8 in this text is written out and does not follow kShortestPassword; change the two
    // together.
    auto *intro = new QLabel(QStringLiteral("Program še nima uporabnikov. Vpišite prvega uporabnika;\n"
                                            "ta bo skrbnik programa in bo lahko dodajal druge uporabnike.\n"
                                            "Geslo naj ima vsaj 8 znakov."),
                             this);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    login_ = field(this, "login");
    name_ = field(this, "name");
    form->addRow(QStringLiteral("&Uporabniško ime:"), login_);
    form->addRow(QStringLiteral("&Ime in priimek:"), name_);
    addNewPassword(this, form, QStringLiteral("&Geslo:"), password_, repeat_);
    layout->addLayout(form);
    layout->addWidget(buttons(this, QStringLiteral("&Ustvari")));
}

// The level is fixed here and not offered as a choice, since the first user has to be able to add
// the others. The login and name are passed on as typed; if addUser() throws over them,
// storeNewPassword() tells it and the window stays open.
void FirstUserWindow::accept()
{
    if (storeNewPassword(this, password_, repeat_, [&](const QString &password) {
            users_.addUser(area_, login_->text(), name_->text(), password, Level::Administrator);
        }))
        QDialog::accept();
}

// ---------------------------------------------------------------------------------

SignInWindow::SignInWindow(UserStore &users, const QString &area, QWidget *parent)
    : QDialog(parent),
      users_(users),
      area_(area)
{
    setWindowTitle(QStringLiteral("Prijava"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    login_ = field(this, "login");
    password_ = field(this, "password", true);
    form->addRow(QStringLiteral("&Uporabnik:"), login_);
    form->addRow(QStringLiteral("&Geslo:"), password_);
    layout->addLayout(form);
    layout->addWidget(buttons(this, QStringLiteral("&Prijava")));
}

void SignInWindow::accept()
{
    // A refused try writes 0 here, so handle() is nonzero only after a sign-in that worked, and a
    // cancel after several wrong tries still leaves 0.
    handle_ = users_.login(area_, login_->text(), password_->text());
    // Emptied before the result is looked at, so the password does not stay in the field after
    // either outcome. The login is kept for the next try.
    password_->clear();
    if (!handle_) {
        warn(this, QStringLiteral("Napačno uporabniško ime ali geslo."));
        password_->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------

UserEditWindow::UserEditWindow(UserStore &users, const QString &area, const User *user, QWidget *parent)
    : QDialog(parent),
      users_(users),
      area_(area)
{
    // Copied, so the caller's User need not outlive the constructor. Whether user_ holds a value
    // is also what tells accept() to change a user or to add one.
    if (user)
        user_ = *user;
    setWindowTitle(user ? QStringLiteral("Spreminjanje uporabnika") : QStringLiteral("Nov uporabnik"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    login_ = field(this, "login");
    name_ = field(this, "name");
    admin_ = new QCheckBox(QStringLiteral("S&krbnik (sme vse)"), this);
    admin_->setObjectName(QStringLiteral("admin"));
    form->addRow(QStringLiteral("&Uporabniško ime:"), login_);
    form->addRow(QStringLiteral("&Ime in priimek:"), name_);
    if (user) {
        login_->setText(user->login);
        // The login can be read but not changed for an existing user; accept() takes only the name
        // and the level from the window.
        login_->setReadOnly(true);
        name_->setText(user->name);
        admin_->setChecked(user->isAdministrator());
    } else {
        // Only a new user gets the password fields. When a user is changed, password_ and repeat_
        // stay null, so code on that path must not touch them.
        addNewPassword(this, form, QStringLiteral("&Geslo:"), password_, repeat_);
    }
    form->addRow(QString(), admin_);
    layout->addLayout(form);
    layout->addWidget(buttons(this, QStringLiteral("&Shrani")));
}

void UserEditWindow::accept()
{
    const Level level = admin_->isChecked() ? Level::Administrator : Level::User;
    if (!user_) {
        if (storeNewPassword(this, password_, repeat_, [&](const QString &password) {
                users_.addUser(area_, login_->text(), name_->text(), password, level);
            }))
            QDialog::accept();
        return;
    }
    try {
        // Starts from the stored record, so that the id, the login and whatever else it carries go
        // back unchanged with the new name and level. user_ itself is left alone, and a failed
        // update can be tried again from the same state.
        User u = *user_;
        u.name = name_->text();
        u.level = level;
        users_.updateUser(u);
    } catch (const std::exception &e) {
        warn(this, QString::fromUtf8(e.what()));
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------

NewPasswordWindow::NewPasswordWindow(UserStore &users, qint32 userId, QWidget *parent)
    : QDialog(parent),
      users_(users),
      userId_(userId)
{
    setWindowTitle(QStringLiteral("Novo geslo"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    addNewPassword(this, form, QStringLiteral("&Novo geslo:"), password_, repeat_);
    layout->addLayout(form);
    layout->addWidget(buttons(this, QStringLiteral("&Shrani")));
}

// The old password is not asked for: the window is opened from UsersWindow, which
// browseOperators() shows only to an administrator. A user's own change goes through
// ChangePasswordWindow, which does ask.
void NewPasswordWindow::accept()
{
    if (storeNewPassword(this, password_, repeat_,
                         [&](const QString &password) { users_.setPassword(userId_, password); }))
        QDialog::accept();
}

// ---------------------------------------------------------------------------------

UsersWindow::UsersWindow(UserStore &users, const User &admin, QWidget *parent)
    : QDialog(parent),
      users_(users),
      admin_(admin)
{
    setWindowTitle(QStringLiteral("Uporabniki"));
    resize(520, 340);
    auto *outer = new QVBoxLayout(this);
    // The users are the desktop account's, not the data folder's: a clerk who shares the
    // folder from an account of his own is not among them.
    auto *whose = new QLabel(QStringLiteral("Uporabniki računa »%1« na tem računalniku: seznam je shranjen v njegovih "
                                            "nastavitvah (%2), ne v mapi s podatki, in velja za vse mape, s katerimi "
                                            "dela ta račun. Kdor dela z isto mapo iz drugega računa, ima tam svoje "
                                            "uporabnike.")
                                 .arg(desktopAccountName(), QDir::toNativeSeparators(users.path())),
                             this);
    whose->setObjectName(QStringLiteral("whose"));
    whose->setWordWrap(true);
    outer->addWidget(whose);
    auto *layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    // Starts without rows; reload() at the end of the constructor fills it.
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("users"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Uporabnik"), QStringLiteral("Ime in priimek"), QStringLiteral("Nivo")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    layout->addWidget(table_, 1);

    auto *side = new QVBoxLayout;
    // Makes a button and puts it into the side column at once, so the order of the calls below is
    // the order on the screen.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        side->addWidget(b);
        return b;
    };
    QPushButton *add = button("add", QStringLiteral("&Dodaj"));
    QPushButton *change = button("change", QStringLiteral("&Spremeni"));
    QPushButton *remove = button("remove", QStringLiteral("&Briši"));
    QPushButton *password = button("password", QStringLiteral("&Novo geslo"));
    side->addStretch();
    QPushButton *close = button("close", QStringLiteral("&Zapri"));
    layout->addLayout(side);

    connect(add, &QPushButton::clicked, this, [this] {
        // The null user makes this the window for a new user, in the administrator's own area.
        UserEditWindow w(users_, admin_.area, nullptr, this);
        if (w.exec() == QDialog::Accepted)
            reload();
    });
    connect(change, &QPushButton::clicked, this, [this] {
        if (std::optional<User> u = selected()) {
            // The pointer leads into the local optional, which is enough because the window copies
            // the user in its constructor.
            UserEditWindow w(users_, admin_.area, &*u, this);
            if (w.exec() == QDialog::Accepted)
                reload();
        }
    });
    // Goes through the button's click, so a double click and the button share one path; the row
    // and column that the signal carries are dropped.
    connect(table_, &QTableWidget::cellDoubleClicked, change, &QPushButton::click);
    connect(remove, &QPushButton::clicked, this, [this] {
        std::optional<User> u = selected();
        if (!u)
            return;
        // Compared by id with the administrator the window was opened for, and before the question
        // is asked, so that he cannot remove the account he is working under.
        if (u->id == admin_.id) {
            warn(this, QStringLiteral("Samega sebe ne morete brisati."));
            return;
        }
        if (!ask(this, QStringLiteral(" Brisanje"),
                 QStringLiteral("Ali res želite brisati uporabnika %1?").arg(u->login)))
            return;
        try {
            users_.removeUser(u->id);
        } catch (const std::exception &e) {
            warn(this, QString::fromUtf8(e.what()));
        }
        // Runs after a failed removal too, so the table shows what the store holds now and not
        // what was expected.
        reload();
    });
    connect(password, &QPushButton::clicked, this, [this] {
        if (std::optional<User> u = selected()) {
            // No reload afterwards: the table shows nothing that a new password changes.
            NewPasswordWindow w(users_, u->id, this);
            w.exec();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    reload();
}

// Rebuilds all rows from the store. setItem() deletes the item that stood in the cell before, so
// the old ones need no clearing.
void UsersWindow::reload()
{
    const QList<User> list = users_.users(admin_.area);
    table_->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const User &u = list[r];
        auto *login = new QTableWidgetItem(u.login);
        // The id rides on the item of column 0, where selected() looks for it; moving it to
        // another column means changing both places.
        login->setData(Qt::UserRole, u.id);
        table_->setItem(r, 0, login);
        table_->setItem(r, 1, new QTableWidgetItem(u.name));
        table_->setItem(r, 2, new QTableWidgetItem(levelText(u)));
    }
    // currentRow() is -1 on the first fill, and then the first row is chosen. Later the current
    // row keeps its number, not its user: if the second of three users is removed, row 1 stays
    // current and shows the former third.
    if (!list.isEmpty() && table_->currentRow() < 0)
        table_->selectRow(0);
}

// The table gives only the id; the record is asked of the store afresh, so a window opened with it
// starts from the stored data and not from the texts in the cells. Without a current row there is
// nothing to act on, and the callers do nothing.
std::optional<User> UsersWindow::selected()
{
    const int row = table_->currentRow();
    if (row < 0 || !table_->item(row, 0))
        return std::nullopt;
    return users_.user(table_->item(row, 0)->data(Qt::UserRole).toInt());
}

// ---------------------------------------------------------------------------------

AccessWindow::AccessWindow(UserStore &users, const User &admin, const QList<ProcedureChoice> &procedures,
                           QWidget *parent)
    : QDialog(parent),
      users_(users),
      procedures_(procedures)
{
    setWindowTitle(QStringLiteral("Dostop uporabnikov"));
    resize(560, 520);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    user_ = new QComboBox(this);
    user_->setObjectName(QStringLiteral("user"));
    form->addRow(QStringLiteral("&Uporabnik:"), user_);
    layout->addLayout(form);
    auto *note =
        new QLabel(QStringLiteral("Skrbnik sme vse; drugim uporabnikom označite okna, ki jih smejo odpreti."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    rights_ = new QListWidget(this);
    rights_->setObjectName(QStringLiteral("rights"));
    layout->addWidget(rights_, 1);
    layout->addWidget(buttons(this, QStringLiteral("&Shrani")));

    // list_ and the combo box are filled in step, so an index in one is an index in the other.
    // showUser() and accept() depend on this; sorting or filtering only one of them would show and
    // store the rights of the wrong user.
    for (const User &u : users_.users(admin.area)) {
        list_.append(u);
        user_->addItem(QStringLiteral("%1 (%2)").arg(u.login, levelText(u)));
    }
    // Connected after the filling, because the first addItem() already moves the index from -1 to
    // 0 and would call showUser() in the middle of the loop. The direct call below then shows the
    // first user; with no users the index is -1 and the list stays empty.
    connect(user_, &QComboBox::currentIndexChanged, this, &AccessWindow::showUser);
    showUser(user_->currentIndex());
}

// Builds the check boxes anew for one user from what the store allows him. Ticks are not kept in
// the window from one user to the next.
void AccessWindow::showUser(int index)
{
    rights_->clear();
    if (index < 0 || index >= list_.size())
        return;
    const User &u = list_[index];
    const QStringList allowed = users_.allowedProcedures(u.id);
    for (const ProcedureChoice &p : procedures_) {
        // Given the list as parent, the item adds itself to it and belongs to it. A procedure
        // without a text is shown by its name.
        auto *item = new QListWidgetItem(p.text.isEmpty() ? p.procedure : p.text, rights_);
        item->setData(Qt::UserRole, p.procedure);
        // The name is trimmed and put in capitals before the lookup, so " abc " is sought as "ABC"
        // among the allowed ones. The item itself keeps the name as it was given. An administrator
        // is shown with every box ticked, whatever the store lists for him.
        const bool on = u.isAdministrator() || allowed.contains(p.procedure.trimmed().toUpper());
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // His boxes are disabled as well, since his right comes from the level and accept() stores
        // nothing for him.
        if (u.isAdministrator())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

void AccessWindow::accept()
{
    const int index = user_->currentIndex();
    // Only the user shown now is stored. For an administrator, or when there is no user, the
    // window just closes.
    if (index >= 0 && index < list_.size() && !list_[index].isAdministrator()) {
        try {
            // Every row is sent, ticked or not, because a cleared box has to withdraw a right
            // given earlier. An exception ends the loop at that row and leaves the window open;
            // saving again sends all the rows once more.
            for (int i = 0; i < rights_->count(); ++i)
                users_.setAllowed(list_[index].id, rights_->item(i)->data(Qt::UserRole).toString(),
                                  rights_->item(i)->checkState() == Qt::Checked);
        } catch (const std::exception &e) {
            warn(this, QString::fromUtf8(e.what()));
            return;
        }
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------------

ChangePasswordWindow::ChangePasswordWindow(UserStore &users, qint32 handle, QWidget *parent)
    : QDialog(parent),
      users_(users),
      handle_(handle)
{
    setWindowTitle(QStringLiteral("Spremeni geslo"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    old_ = field(this, "old", true);
    form->addRow(QStringLiteral("&Staro geslo:"), old_);
    addNewPassword(this, form, QStringLiteral("&Novo geslo:"), password_, repeat_);
    layout->addLayout(form);
    layout->addWidget(buttons(this, QStringLiteral("&Shrani")));
}

void ChangePasswordWindow::accept()
{
    // Asked when the user confirms and not when the window opens, so a handle that has ended in
    // the meantime is noticed. The id used for the check and for the new password comes from this
    // record.
    std::optional<User> u = users_.signedIn(handle_);
    if (!u) {
        warn(this, QStringLiteral("Niste prijavljeni."));
        return;
    }
    // The old password is checked before the new entries are looked at. When it is wrong, only its
    // own field is emptied and the new entries stay as typed.
    if (!users_.checkPassword(u->id, old_->text())) {
        old_->clear();
        warn(this, QStringLiteral("Staro geslo ni pravilno."));
        return;
    }
    if (!storeNewPassword(this, password_, repeat_,
                          [&](const QString &password) { users_.setPassword(u->id, password); }))
        return;
    // Emptied only now: if the new entries were refused, the old password is still there for the
    // next try.
    old_->clear();
    message(this, QStringLiteral(" Geslo"), QStringLiteral("Geslo je spremenjeno."));
    QDialog::accept();
}

// ---------------------------------------------------------------------------------

void signInFirstUser(UserStore &users, const QString &area, QWidget *parent)
{
    // Returns nothing, so a cancel and a created user look the same from here; a caller that needs
    // to know must ask the store.
    FirstUserWindow w(users, area, parent);
    w.exec();
}

qint32 signInSplashLogin(UserStore &users, const QString &area, QWidget *parent)
{
    SignInWindow w(users, area, parent);
    return w.exec() == QDialog::Accepted ? w.handle() : 0;
}

void browseOperators(UserStore &users, qint32 handle, QWidget *parent)
{
    if (std::optional<User> admin = administrator(users, handle, parent)) {
        UsersWindow w(users, *admin, parent);
        w.exec();
    }
}

void setAllAccess(UserStore &users, qint32 handle, const QList<ProcedureChoice> &procedures, QWidget *parent)
{
    // A refusal has been told inside administrator(), so there is nothing more to do without a
    // value.
    if (std::optional<User> admin = administrator(users, handle, parent)) {
        AccessWindow w(users, *admin, procedures, parent);
        w.exec();
    }
}

void changePassword(UserStore &users, qint32 handle, QWidget *parent)
{
    ChangePasswordWindow w(users, handle, parent);
    w.exec();
}

qint32 changeLogin(UserStore &users, qint32 handle, const QString &area, QWidget *parent)
{
    SignInWindow w(users, area, parent);
    w.setWindowTitle(QStringLiteral("Zamenjaj uporabnika"));
    // The new user signs in first and the old handle is signed out only after that, so giving up
    // leaves the current user as he was. With handle 5 and a new sign-in that yields 9, 5 is
    // signed out and 9 returned; after a cancel 5 is returned, still signed in.
    if (w.exec() != QDialog::Accepted || !w.handle())
        return handle;
    users.logout(handle);
    return w.handle();
}

} // namespace mz::signin
