// Mezdovar: payroll for employers in Slovenia. Runs on the data folder it is started in.

#include "platform/store/database.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mezdovar"));
    try {
        mz::Database db(QDir::current().filePath(QStringLiteral("mezdovar.db")), {});
        mz::Database::setInstance(&db);
        QMainWindow frame;
        frame.setWindowTitle(QStringLiteral("Mezdovar"));
        frame.resize(1024, 700);
        frame.show();
        return app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()));
        return 1;
    }
}
