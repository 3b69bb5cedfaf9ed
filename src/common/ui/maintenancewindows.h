#pragma once
// The data folder's care from the menu: "Obnova baze" (RUNTIMEFILEMANAGER) checks,
// re-indexes and compacts the database with a report; "Arhiviranje" (W_ARHIVIRANJE)
// archives the database and the folder's settings files into one dated file in a folder
// the clerk chooses, and restores from such a file after checking it. Both are an
// administrator's: anyone else is told so and the window does not open.

#include "platform/ui/window.h"

class QPlainTextEdit;
class QLabel;

namespace common {

class ObnovaBazeWindow : public mz::Window {
    Q_OBJECT
public:
    explicit ObnovaBazeWindow(QWidget *parent = nullptr);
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
