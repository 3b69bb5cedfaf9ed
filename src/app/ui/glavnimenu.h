#pragma once
// GlavniMenu, the main frame's window: the MDI area of the work windows, the menu bar
// and the toolbar of menutable.h, the status bar (messages, version, weekday and date,
// clock), the start of a procedure under the signed-in user's rights, the sign-in
// kit's windows of the "Varnost" items, the remote-close server and the self-update.
//
// Every menu item and toolbar control is dispatched by its control number (accept()):
// the user's own menu may take the click first; then the menu table, then the toolbar
// table; a number found nowhere does nothing.
//
// The frame's end (its window closed and every work window with it): the user is
// signed out, the remote-close server stopped, the user's own menu saved and the
// update threads asked to stop, in that order, once.

#include "app/menu/menutable.h"
#include "data/period.h"
#include "platform/ui/frame.h"

#include <QFont>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QSpinBox;
class QTimer;
class QToolBar;

namespace mz::signin {
class UserStore;
}
namespace mz::netclose {
class Server;
}
namespace mz::selfupdate {
struct Config;
class Updater;
}
namespace app::usermenu {
class UserMenu;
}

namespace app {

// " >Verzija PLAČE: <version> <date><  (Področje: <FOLDER>)": the frame's caption.
QString frameCaption(const QString &version, const QString &date, const QString &folder);
// "Verzija <version>/<date>": status zone 2.
QString versionZoneText(const QString &version, const QString &date);
// "<weekday>, <date>" with the English weekday name, Sunday first: status zone 3.
QString dateZoneText(const QDate &date);

class GlavniMenu : public mz::Frame {
    Q_OBJECT
public:
    // `users` and `handle`: the sign-in kit and the signed-in user's handle.
    GlavniMenu(mz::signin::UserStore &users, qint32 handle, QWidget *parent = nullptr);
    ~GlavniMenu() override;

    QToolBar *toolBar() const { return toolBar_; }
    qint32 handle() const { return handle_; }

    // Starts a procedure as a window of its own when the signed-in user may start it;
    // otherwise tells him so and opens nothing (null). Every menu item and toolbar
    // button that starts a procedure goes through here.
    mz::Window *launch(const QString &procedure);

    // A click on control `control`; false for a number that names nothing.
    bool accept(int control);
    // The action of a menu, menu item or toolbar button; null for another number.
    QAction *action(int control) const;
    // The toolbar's year and month.
    QSpinBox *yearBox() const { return year_; }
    QSpinBox *monthBox() const { return month_; }

    // The procedures offered in the access-rights window.
    void setProcedureNames(const QStringList &names) { procedureNames_ = names; }

    // The "Varnost" windows, run on the frame's thread (the frame waits for them).
    void showUsers();
    void showAccess();
    void changePassword();
    void changeUser();

    // What the frame leaves to others: the user's own menu, the printer set-up and the
    // font dialog (tests answer them in place of the user).
    struct Hooks {
        std::function<bool(int control)> captureControl;   // true: the click is used up
        std::function<void()> toggleToolbox;
        std::function<void()> saveUserMenu;
        std::function<void()> printerSetup;
        std::function<std::optional<QFont>(const QFont &current)> chooseFont;
    };
    Hooks &hooks() { return hooks_; }

    // The user's own menu, read from its file (the start folder's "Mezdovar.ini" when
    // `path` is blank): it takes Ctrl+clicks first, shows or hides its toolbox for
    // "&Orodna vrstica" and is saved at the frame's end (the hooks above).
    usermenu::UserMenu *loadUserMenu(const QString &path = {});
    usermenu::UserMenu *userMenu() const { return userMenu_; }

    // The font: the saved one applied unless switched off, and the item's text set.
    void applyFontAtStart();
    bool fontDisabled() const;

    // Joins the remote-close group on the current folder (the data area); `folder` is
    // the socket folder (the layer's own when empty). False when it could not.
    bool startRemoteClose(const QString &folder = {});
    mz::netclose::Server *remoteClose() const { return server_.get(); }
    // The users signed in in this copy and in the other copies on this data area.
    QStringList signedInUsers() const;

    // The self-update with its settings; the automatic check starts when they ask for it.
    void startUpdates(const mz::selfupdate::Config &config);
    mz::selfupdate::Updater *updater() const { return updater_.get(); }

    // The frame's end (runs once, when the window closed).
    void kill();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void windowOpening();
    void tick();
    void run(menu::Action action, const QString &procedure);
    void chooseFont();
    void switchFont();
    void arrangeIcons();
    void fillWindowList();
    void clipboard(const char *slot);
    bool mayInstallUpdates(bool tell);
    void offerUpdate(const QString &version, const QString &date);

    mz::signin::UserStore &users_;
    qint32 handle_;
    Hooks hooks_;
    QToolBar *toolBar_ = nullptr;
    QMenu *razno_ = nullptr;
    QList<QAction *> windowList_;
    QMap<int, QAction *> actions_;
    QSpinBox *year_ = nullptr;
    QSpinBox *month_ = nullptr;
    QLabel *company_ = nullptr;
    QLabel *user_ = nullptr;
    QLabel *versionZone_ = nullptr;
    QLabel *dateZone_ = nullptr;
    QLabel *timeZone_ = nullptr;
    QTimer *clock_ = nullptr;
    QStringList procedureNames_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<mz::netclose::Server> server_;
    std::unique_ptr<mz::selfupdate::Updater> updater_;
    usermenu::UserMenu *userMenu_ = nullptr;   // a child of the frame
    bool opened_ = false;
    bool killed_ = false;
};

// The message shown when the user may not start `procedure`.
QString refusedText(const QString &procedure);

} // namespace app
