// Another copy of the program on the same data folder: opens the database, adds one row
// with the given number to table T and ends (closing the last connection of a process
// checkpoints the journal and removes it when no other process holds the database).
//   database_writer <database> <number>
#include "platform/store/store.h"

#include <QSqlQuery>

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3)
        return 2;
    try {
        mz::Store s(a[1]);
        s.exec(QStringLiteral("INSERT INTO T (X) VALUES (?)"), {a[2].toLongLong()});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
