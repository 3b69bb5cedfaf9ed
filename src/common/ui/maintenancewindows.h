#pragma once
// The data folder's care from the menu: "Obnova baze" (RUNTIMEFILEMANAGER) checks the
// database without changing it ("Preveri bazo", while others go on working), or checks,
// re-indexes and compacts it with a report; "Arhiviranje" (W_ARHIVIRANJE) archives the
// database and the folder's settings files into one dated file in a folder the clerk
// chooses, checks such a file ("Preveri arhiv") and restores from one after checking it.
// Both are an administrator's: anyone else is told so and the window does not open.

#include "platform/ui/window.h"

class QPlainTextEdit;
class QLabel;

namespace common {

class ObnovaBazeWindow : public mz::Window {
    Q_OBJECT
public:
    explicit ObnovaBazeWindow(QWidget *parent = nullptr);
    // "Preveri bazo": checks the database's integrity and shows what it found.
    void check();
    // "Preveri in popravi": runs the repair and shows its report.
    void repair();
    QString report() const;

protected:
    bool init() override;

private:
    QPlainTextEdit *report_;
};

class ArhiviranjeWindow : public mz::Window {
    Q_OBJECT
public:
    explicit ArhiviranjeWindow(QWidget *parent = nullptr);
    // The buttons' work once the folder or file is chosen.
    void archiveTo(const QString &folder);
    void restoreFrom(const QString &archive);
    // "Preveri arhiv": checks an archive's database, restoring nothing.
    void checkArchiveFile(const QString &archive);
    QString report() const;

protected:
    bool init() override;

private:
    void say(const QString &line);
    QPlainTextEdit *report_;
};

// Registers RUNTIMEFILEMANAGER and W_ARHIVIRANJE by name.
void registerMaintenanceProcedures();

} // namespace common
