/*
 * Hands the close request to the remote-close layer for the current folder, naming the asking
 * process by its id beside the user.
 */
#include "common/netclose/netzapriprogram.h"

#include "platform/netclose/netclose.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

int closeOtherCopies(const QString &user, QString *error, const QString &folder)
{
    return mz::netclose::requestClose(QString::fromLatin1(kNetCloseGroup), QDir::currentPath(),
                                      {user, QCoreApplication::applicationPid()}, error, folder);
}

} // namespace common
