#pragma once
// W_Nastavitve_sp: the window "Nastavitve - Nosilec dejavnosti" with the sole
// proprietor's data and payment references, kept in Moznost.ini. "F2 &Shrani  izhod"
// writes every key; closing the window any other way writes nothing.

#include "app/settings/soleproprietor.h"
#include "platform/ui/window.h"

class QIntValidator;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace app::settings::ui {

class W_Nastavitve_sp : public mz::Window {
    Q_OBJECT
public:
    explicit W_Nastavitve_sp(mz::Context &ctx, QWidget *parent = nullptr);

    // The window's fields (LOC) as last taken from the screen.
    const NastavitveSp &values() const { return LOC; }
    // The entry of a key of Moznost.ini ("OPI", "DAI", ...).
    QLineEdit *entry(const QString &key) const;
    QToolButton *lookupButton() const { return lookup_; }
    QPushButton *saveButton() const { return save_; }

    void saveAndLeave();         // "F2 &Shrani  izhod"
    // The tax office entered: looks it up when the code names no office; false keeps
    // the focus in the field (the look-up was cancelled).
    bool acceptTaxOffice();
    void lookUpTaxOffice();      // the look-up button

protected:
    bool init() override;
    void shown() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;
    bool leaveField(QWidget *from) override;

private:
    void takeScreen();
    void refresh();
    bool runLookup();
    bool checkTaxOffice();
    // The tax office's field as the clerk types a code: four digits.
    void showOfficeAsTyped();
    // A code typed or chosen where the file's could not be read.
    void mendTaxOffice(qint16 code);

    NastavitveSp LOC;
    QList<QPair<QString, QLineEdit *>> entries_;
    QLineEdit *izpostava_ = nullptr;
    QIntValidator *officeValidator_ = nullptr;
    QToolButton *lookup_ = nullptr;
    QPushButton *save_ = nullptr;
    bool checkingOffice_ = false;
};

} // namespace app::settings::ui
