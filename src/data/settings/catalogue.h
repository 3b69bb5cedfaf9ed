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

    QString defaultFor(SettingReader reader) const;
    bool hasGlobal() const { return bool(setGlobal); }
};

// The whole catalogue, file by file, section by section, in the order of the settings.
const QList<Setting> &settingsCatalogue();
// One setting; throws std::out_of_range for a name the catalogue does not have.
const Setting &setting(SettingsFile file, const QString &section, const QString &key);

// The 70 settings of Mezdovar.INI that the program settings window edits, in the order
// its OK writes them (every section but "Virman15").
QList<const Setting *> settingsWindowKeys();
// The two margins of UPN.ini in the order the settings window writes them
// ("ZgornjiOdmik", "LeviOdmik").
QList<const Setting *> upnKeys();
// The fourteen settings of Moznost.ini in the order the sole-proprietor window reads
// them, and in the order it writes them.
QList<const Setting *> moznostReadOrder();
QList<const Setting *> moznostWriteOrder();

// The file's path: Mezdovar.INI is the global GLO::IMEINI (when set), the others
// sit beside it in the data folder (the current folder).
QString settingsFilePath(SettingsFile file);

// A setting's value as its reader sees it: the file's text or the reader's default,
// converted to the setting's type (a text that is not a number reads as 0; a decimal
// keeps the setting's places).
QString readSettingText(const Setting &s, SettingReader reader, const QString &path = {});
qint64 readSettingInt(const Setting &s, SettingReader reader, const QString &path = {});
mz::Decimal readSettingDecimal(const Setting &s, SettingReader reader, const QString &path = {});

// Reads a setting with the reader's default and puts it into its global.
void loadSettingIntoGlobal(const Setting &s, SettingReader reader, const QString &path = {});

// Start-up: the 48 settings that the frame loads into globals, in their order; the
// default relief percent of a new pay run is set to 11 without consulting the file.
void loadStartUpSettings(const QString &path = {});

// The relief settings of section "Olajsava" re-read into their globals, with the
// defaults of the given reader (start-up, or after an upgrade).
void loadReliefSettings(SettingReader reader, const QString &path = {});

} // namespace data::settings
