#pragma once
// GlavniMenu, the main frame's window: the MDI area of the work windows, the menu
// bar, the toolbar and the status bar (their items come with the menu), the start of a
// procedure under the signed-in user's rights, and the sign-in kit's windows that the
// menu's "Varnost" items open.

#include "platform/ui/frame.h"

#include <QStringList>

class QLabel;
class QToolBar;

namespace mz::signin {
class UserStore;
}

namespace app {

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

    // The procedures offered in the access-rights window.
    void setProcedureNames(const QStringList &names) { procedureNames_ = names; }

    // The "Varnost" windows, run on the frame's thread (the frame waits for them).
    void showUsers();
    void showAccess();
    void changePassword();
    void changeUser();

    // The frame's end: the user is signed out (once). Runs when the window closes.
    void kill();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    mz::signin::UserStore &users_;
    qint32 handle_;
    QToolBar *toolBar_;
    QLabel *userLabel_;
    QStringList procedureNames_;
};

// The message shown when the user may not start `procedure`.
QString refusedText(const QString &procedure);

} // namespace app
