#include "app/ui/glavnimenu.h"

#include "app/framestart.h"
#include "data/globals/glo.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/ui/message.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace app {

QString refusedText(const QString &procedure)
{
    return QStringLiteral("Nimate pravice za zagon postopka %1.|Za dostop se obrnite na skrbnika programa.")
        .arg(procedure);
}

GlavniMenu::GlavniMenu(mz::signin::UserStore &users, qint32 handle, QWidget *parent)
    : mz::Frame(parent), users_(users), handle_(handle)
{
    setObjectName(QStringLiteral("GlavniMenu"));
    setWindowTitle(QString::fromLatin1(kAppNameDesc));
    resize(1024, 700);
    menuBar()->setObjectName(QStringLiteral("menu"));
    toolBar_ = addToolBar(QStringLiteral("Orodna vrstica"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setMovable(false);
    userLabel_ = new QLabel(this);
    userLabel_->setObjectName(QStringLiteral("user"));
    userLabel_->setText(users_.currentName(handle_));
    statusBar()->addPermanentWidget(userLabel_);
    GLO::IMEDELAVCA = userLabel_->text();
    // Every start by name goes through the user's rights, whoever asks for it.
    setStartCheck([this](const QString &procedure) {
        if (users_.allowed(handle_, procedure))
            return true;
        mz::message(this, QStringLiteral(" Opozorilo!"), refusedText(procedure), mz::MessageIcon::Warning);
        return false;
    });
}

GlavniMenu::~GlavniMenu() { kill(); }

mz::Window *GlavniMenu::launch(const QString &procedure) { return startProcedure(procedure); }

void GlavniMenu::showUsers() { mz::signin::browseOperators(users_, handle_, this); }
void GlavniMenu::showAccess() { mz::signin::setAllAccess(users_, handle_, procedureNames_, this); }
void GlavniMenu::changePassword() { mz::signin::changePassword(users_, handle_, this); }
void GlavniMenu::changeUser() { handle_ = mz::signin::changeLogin(users_, handle_, signInArea(), this); }

void GlavniMenu::kill()
{
    if (handle_) {
        users_.logout(handle_);
        handle_ = 0;
    }
}

void GlavniMenu::closeEvent(QCloseEvent *event)
{
    mz::Frame::closeEvent(event);
    if (event->isAccepted())
        kill();
}

} // namespace app
