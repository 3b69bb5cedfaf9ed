#pragma once
// W_Nastavitev_Programa_Vudar: the window "Nastavitve plač" in which the user edits the
// program settings. It edits a copy (ProgramSettings): "F10 &Prekini" leaves the files
// and every global as they were; "F2 &OK" checks the values, writes Mezdovar.INI and
// UPN.ini and then sets the globals.

#include "app/settings/printer.h"
#include "app/settings/programsettings.h"
#include "platform/ui/window.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace app::settings::ui {

class W_Nastavitev_Programa_Vudar : public mz::Window {
    Q_OBJECT
public:
    explicit W_Nastavitev_Programa_Vudar(mz::Context &ctx, QWidget *parent = nullptr);
    ~W_Nastavitev_Programa_Vudar() override;

    // The printer dialog "Izberi tiskalnik": the printer chosen, or nullopt when the
    // user cancelled. Tests put their own in place of the system's dialog.
    using PrinterDialog = std::function<std::optional<PrinterChoice>(QWidget *owner)>;
    static void setPrinterDialog(PrinterDialog dialog);

    const ProgramSettings &values() const { return values_; }
    QTabWidget *tabs() const { return tabs_; }
    // The control editing a setting (a check box, an entry, or the first choice of an
    // option group).
    QWidget *control(const QString &section, const QString &key) const;
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *printerButton() const { return printer_; }
    QPushButton *soleProprietorButton() const { return soleProprietor_; }
    QLabel *printerLabel() const { return printerName_; }

    void confirm();      // "F2 &OK"
    void cancel();       // "F10 &Prekini"
    void choosePrinter();
    void openSoleProprietor();

protected:
    bool init() override;
    void shown() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    bool leaveField(QWidget *from) override;

private:
    QWidget *page(const QString &title);
    // A tick box; `note` (when given) beside it says what the setting does.
    void check(QVBoxLayout *to, const char *section, const char *key, const QString &note = {});
    void entry(QVBoxLayout *to, const char *section, const char *key, const QString &suffix = {});
    void option(QVBoxLayout *to, const char *section, const char *key, const QStringList &choices);
    QVBoxLayout *box(QVBoxLayout *to, const QString &title);
    // Takes every entry's text into the copy; false (with a message) for a text that is
    // not a value of its field.
    bool takeEntries();
    bool takeEntry(QLineEdit *e);
    void showField(const SettingField &f);
    void showAll();
    void showPrinter();
    void focusControl(const SettingField &f);

    ProgramSettings values_;
    PrinterChoice printerChoice_;
    QTabWidget *tabs_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QPushButton *printer_ = nullptr;
    QPushButton *soleProprietor_;
    QLabel *printerName_ = nullptr;
    QHash<const data::settings::Setting *, QWidget *> controls_;
    QHash<QWidget *, const SettingField *> fieldOf_;
    QHash<const data::settings::Setting *, QButtonGroup *> groups_;
    // The entry whose typed value was refused last, checked again when the keyboard
    // leaves it (its text unchanged, the entry reports no end of editing then).
    QPointer<QLineEdit> refused_;
    QMetaObject::Connection leaving_;
};

} // namespace app::settings::ui
