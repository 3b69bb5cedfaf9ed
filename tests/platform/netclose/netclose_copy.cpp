// A running copy as far as remote close goes: joins the group on a data area, prints
// its socket and, when asked to close, prints "closed" and ends with 0.
//   netclose_copy <folder> <group> <area> <user>
#include "platform/netclose/netclose.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    mz::netclose::Server server;
    server.setWarningText(QStringLiteral("warning"));
    server.setClosingText(QStringLiteral("closing"));
    server.setTimes(20, 10);
    server.setUserName(a[4]);
    if (!server.init(a[2], a[3], a[1]) || !server.announce(true))
        return 3;
    QObject::connect(&server, &mz::netclose::Server::closeRequested, &app, [&] {
        std::printf("closed\n");
        std::fflush(stdout);
        app.exit(0);
    });
    std::printf("%s\n", qPrintable(server.socketName()));
    std::fflush(stdout);
    QTimer::singleShot(30000, &app, [&] { app.exit(4); });
    return app.exec();
}
