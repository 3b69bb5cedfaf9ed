/*
 * Runs the whole exchange inside init(): the confirmation, the request through closeOtherCopies()
 * and the answer put into words by closeRequestResultText(). The socket folder is kept for the
 * process, not for one window, so setSocketFolder() has to be called before the window is opened.
 * Registration by name lets the procedure table create the window.
 */
#include "common/netclose/ui/netzapriprogram_window.h"

#include "common/netclose/netzapriprogram.h"
#include "data/globals/glo.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

namespace common {

namespace {
QString &socketFolderSlot()
{
    static QString folder;
    return folder;
}
const QString kCaption = QStringLiteral("Odjava uporabnikov");
} // namespace

NetZapriProgramWindow::NetZapriProgramWindow(QWidget *parent)
    : mz::Window(QStringLiteral("NET_ZAPRIPROGRAM"), parent)
{
    setRemembersGeometry(false);
}

void NetZapriProgramWindow::setSocketFolder(const QString &folder) { socketFolderSlot() = folder; }

// The sign of the count chooses the text: -1 gives the failure with `error`, 0 says that no other
// program is open, and 3 gives the count "3". `error` is used in the first case alone.
QString closeRequestResultText(int copies, const QString &error)
{
    if (copies < 0)
        return QStringLiteral("Zahteve za zaprtje programa ni mogoče poslati.|%1").arg(error);
    if (copies == 0)
        return QStringLiteral("Na tem področju ni odprt noben drug program.");
    return QStringLiteral("Število programov, ki so prejeli zahtevo za zaprtje: %1.").arg(copies);
}

bool NetZapriProgramWindow::init()
{
    QWidget *owner = window();
    if (!mz::ask(owner, kCaption,
                 QStringLiteral("Ali želite zapreti program vsem uporabnikom, ki delajo na tem področju?")))
        return false;
    QString error;
    const int copies = closeOtherCopies(GLO::IMEDELAVCA.get(), &error, socketFolderSlot());
    mz::message(owner, kCaption, closeRequestResultText(copies, error),
                copies < 0 ? mz::MessageIcon::Warning : mz::MessageIcon::Information);
    return false;     // nothing to show once the request is sent
}

void registerNetCloseProcedures()
{
    mz::procedures::add(QStringLiteral("NET_ZAPRIPROGRAM"), [](mz::Context &) { return new NetZapriProgramWindow; });
}

} // namespace common
