#pragma once
// Every setting of the program's three settings files (Mezdovar.INI, UPN.ini,
// Moznost.ini): section, key exactly as written (trailing blanks count), type, the
// default of each reader, and the process-wide global it sets. Start-up, the settings
// windows and the calculation all read and write through this one table.

#include "platform/core/decimal.h"
#include "platform/core/inifile.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace data::settings {

enum class SettingsFile { Program, Upn, Moznost };
enum class SettingType { Byte, Short, Long, Decimal, Text };

// Who reads a setting: some keys have a different default for different readers, and
// stored files and callers rely on each reader's own default.
enum class SettingReader {
    StartUp,          // the main frame, once after sign-in
    SettingsWindow,   // the program settings window, when it opens
    Calculation,      // the calculation run
    WorkerForm,       // the worker calculation form
    Preparation,      // the month preparation
    Upgrade2011,      // re-read after the yearly upgrade of 2011
    Upgrade2012,      // re-read after the yearly upgrade of 2012
    OrderPrinting,    // the printing of payment orders (the margins of UPN.ini)
};

struct Setting {
    SettingsFile file;
    QString section;
    QString key;
    SettingType type;
    int size = 0;        // DECIMAL digits or text length
    int places = 0;      // DECIMAL places
    QString defaultValue;
    QList<QPair<SettingReader, QString>> readerDefaults; // readers whose default differs
    // Sets the global from the setting's text (absent for settings read at use).
    std::function<void(const QString &)> setGlobal;
    // The global's value as the setting's text (for writing it back).
    std::function<QString()> globalText;
    // The label of its control in the window that edits it, as shown there ("&Ur za
    // delovni dan:" in the settings window, "D&avčna izpostava:" in the sole proprietor's);
    // blank for a setting no window edits.
    QString label;

    QString defaultFor(SettingReader reader) const;
    bool hasGlobal() const { return bool(setGlobal); }
    // The setting as the clerk knows it: its label without '&' and the closing ':'
    // ("Ur za delovni dan"), or its key where the window has none.
    QString name() const;
};

// The whole catalogue, file by file, section by section, in the order of the settings.
const QList<Setting> &settingsCatalogue();
// One setting; throws std::out_of_range for a name the catalogue does not have.
const Setting &setting(SettingsFile file, const QString &section, const QString &key);

// The 70 settings of Mezdovar.INI that the program settings window edits, in the order
// its OK writes them (every section but "Virman15" and "M4").
QList<const Setting *> settingsWindowKeys();
// The two margins of UPN.ini in the order the settings window writes them
// ("ZgornjiOdmik", "LeviOdmik").
QList<const Setting *> upnKeys();
// Both come from the one table of the window's settings that also gives each its label.
// The fourteen settings of Moznost.ini in the order the sole-proprietor window reads
// them, and in the order it writes them.
QList<const Setting *> moznostReadOrder();
QList<const Setting *> moznostWriteOrder();

// The file's path: Mezdovar.INI is the global GLO::IMEINI (when set), the others
// sit beside it in the data folder (the current folder).
QString settingsFilePath(SettingsFile file);

// The files are plain text: a clerk or another tool may write into them what no field
// of the program holds. A value is read as its field holds it: a whole number within
// its field (a BYTE 0 to 255), a decimal in the files' form ("239.64") of no more
// digits before the point than the field has, kept with the field's places ("12.345" in
// a field of two is 12.35); a blank value is 0, as a blank field of a form is. Anything
// else ("abc", "100 %", "1,5", 1e20, 123456 in a DECIMAL(5,2)) is never taken as 0 or
// as a cut number: a reader that works with it refuses, naming the setting.

// The text of the key in the file, or the reader's default when the key is absent.
QString readSettingStored(const Setting &s, SettingReader reader, const QString &path = {});
// `stored` as a field of `type` holds it, in the files' form ("8", "12.35", a text cut
// to `size` characters; a decimal of `size` digits and `places` places), or nullopt
// when such a field cannot hold it.
std::optional<QString> settingFieldText(const QString &stored, SettingType type, int size, int places);

// A setting whose file holds what its reader's field cannot, with what is stored.
struct UnreadableSetting {
    const Setting *setting = nullptr;
    QString stored;
};
// "»Bolniška do 30 dni (1)« v Mezdovar.INI ni število, ki ga polje lahko hrani:
// shranjeno je »100 %«."
QString unreadableSettingText(const UnreadableSetting &u);
// Where the clerk mends them: "Popravite ga v oknu »Nastavitve plač« (Šifranti › Plače
// › Nastavitve programa)." (`count` picks "ga" or "jih").
QString settingsMendText(qsizetype count);

// A reader met settings it cannot read: what() names each and where to mend them; the
// reader has changed nothing.
class UnreadableSettings : public std::runtime_error {
public:
    explicit UnreadableSettings(QList<UnreadableSetting> settings);
    const QList<UnreadableSetting> &settings() const { return settings_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    QList<UnreadableSetting> settings_;
};

// A setting's value as its reader sees it: the file's text or the reader's default,
// as the setting's field holds it (a decimal keeps the setting's places). Throws
// UnreadableSettings for a value the field cannot hold.
QString readSettingText(const Setting &s, SettingReader reader, const QString &path = {});
qint64 readSettingInt(const Setting &s, SettingReader reader, const QString &path = {});
mz::Decimal readSettingDecimal(const Setting &s, SettingReader reader, const QString &path = {});

// Reads a setting with the reader's default and puts it into its global. A value the
// global cannot hold leaves it the reader's default (as an absent key would) and is
// answered, so that the clerk is told.
std::optional<UnreadableSetting> loadSettingIntoGlobal(const Setting &s, SettingReader reader,
                                                       const QString &path = {});

// Start-up: the 48 settings that the frame loads into globals, in their order; the
// default relief percent of a new pay run is set to 11 without consulting the file.
// Answers the settings that kept their defaults because the file's value could not be
// read (none, nearly always).
QList<UnreadableSetting> loadStartUpSettings(const QString &path = {});
// What start-up says once of those: each, the default it works with, and where to mend
// them; blank for none.
QString startUpSettingsNotice(const QList<UnreadableSetting> &unread);

// The relief settings of section "Olajsava" re-read into their globals, with the
// defaults of the given reader (start-up, or after an upgrade).
QList<UnreadableSetting> loadReliefSettings(SettingReader reader, const QString &path = {});

} // namespace data::settings
