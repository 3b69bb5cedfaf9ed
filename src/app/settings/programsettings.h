#pragma once
// The program settings as the settings window "Nastavitve plač" edits them: a copy of
// every setting of Mezdovar.INI (but the printer's section) and of UPN.ini, read with
// the window's own defaults. The globals stay as they are while the copy is edited;
// save() writes the files and only then puts the values into the globals.

#include "data/settings/catalogue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace app::settings {

// The values a field takes, where it is typed and again before it is saved (a value read
// from the files may be any).
enum class Check {
    None,
    NotNegative, // a percent, factor or amount: below zero would turn a calculation around
    Share,       // a per cent of a whole (a tax, a cost, the part of a pay paid): 0 to 100
    Positive,    // a rate the program divides by
    Range,       // a whole number from min to max
};

// One control of the window: the setting it edits, its label as the window shows it,
// and the width the window holds it in (which is not always the file's).
struct SettingField {
    const data::settings::Setting *setting = nullptr;
    QString label;          // with '&' and ':' as in the window
    int digits = 0;         // a decimal's width in the window
    int places = 0;
    Check check = Check::None;
    qint64 min = 0, max = 0;
    bool amount = false;  // money, typed as amounts are ("1.500" is 1,500.00)
    bool percent = false; // a per cent; a decimal neither money nor a per cent is a
                          // factor or a count. Both keep a '.' before one or two digits
                          // as their point and refuse one before three ("1.500")

    // The label without its '&' and closing ':' ("Ur za delovni dan").
    QString name() const;
    bool isDecimal() const { return setting->type == data::settings::SettingType::Decimal; }
    bool isText() const { return setting->type == data::settings::SettingType::Text; }
};

// What is wrong with a value, for the message naming the field.
struct SettingProblem {
    const SettingField *field = nullptr;
    QString text;
};

class ProgramSettings {
public:
    // Every field of the window: the 70 settings of Mezdovar.INI in the order OK writes
    // them, then "ZgornjiOdmik" and "LeviOdmik" of UPN.ini.
    static const QList<SettingField> &fields();
    // The field of a setting; throws std::out_of_range for one the window does not edit.
    static const SettingField &field(const QString &section, const QString &key);

    // Reads every field with the settings window's defaults ("" for the usual files). A
    // value the window's field cannot hold is kept as it is stored, marked unreadable
    // until the field is set.
    void load(const QString &programPath = {}, const QString &upnPath = {});

    // The fields whose stored value could not be read (in the window's order), and the
    // message naming one and what is stored; the notice naming all, shown on opening
    // (blank for none).
    bool isUnreadable(const SettingField &f) const;
    QList<const SettingField *> unreadableFields() const;
    QString unreadableText(const SettingField &f) const;
    QString unreadableNotice() const;

    // A field's value in the files' form: "1", "239.640", a text.
    QString text(const QString &section, const QString &key) const;
    QString text(const SettingField &f) const;
    qint64 number(const QString &section, const QString &key) const;
    mz::Decimal decimal(const QString &section, const QString &key) const;
    // Sets a field from the files' form; a decimal keeps the window's places.
    void setText(const SettingField &f, const QString &value);
    void setText(const QString &section, const QString &key, const QString &value);
    void setNumber(const QString &section, const QString &key, qint64 value);
    void setDecimal(const QString &section, const QString &key, const mz::Decimal &value);

    // The first value that could not be read, or would break a calculation, or does not
    // fit its field.
    std::optional<SettingProblem> check() const;

    // Writes the 70 keys of Mezdovar.INI in order, then both keys of UPN.ini; then sets
    // the globals of the settings that have one (but "Dni na teden", "Izvoz v banko",
    // "Izracun dodatkov" and "Kodna tabela virman", which reach their globals at the
    // next start). Throws mz::IniFileError when a file cannot be written; the globals
    // are then left as they were.
    void save(const QString &programPath = {}, const QString &upnPath = {}) const;

    // The globals save() sets (for the tests and the window's own use).
    static bool setsGlobalOnSave(const data::settings::Setting &s);

private:
    QHash<const data::settings::Setting *, QString> values_;
    QHash<const data::settings::Setting *, QString> unreadable_; // what the files hold there
};

// A value typed into a field, read as the forms read a field of its kind and refused
// outside the values the field takes: the field's value in the files' form, or nullopt
// with the message for the user naming the field by its label. A per cent or factor is
// never rounded to the field's places.
std::optional<QString> parseFieldInput(const SettingField &f, const QString &input, QString *problem);
// The value as a field shows it ("239,640", "8").
QString displayFieldValue(const SettingField &f, const QString &value);

} // namespace app::settings
