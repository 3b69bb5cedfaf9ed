#pragma once
// The law a new data folder starts with, put in place by the frame's start right after
// the one-time repairs, so that a new company's first calculation is right without the
// clerk knowing where the tables are:
//
//   - the income-tax scale of every period the yearly upgrades write, each year's
//     members in order (the latest year last), and the additional general relief of
//     the latest year in the settings file;
//   - the contributions of the latest year under the codes the REK-1 and its e-filing
//     file read (employee 301 to 304, employer 401 to 405), with their names and rates;
//     recipients, accounts and references stay for the clerk;
//   - the countries (ISO 3166 numeric code and Slovenian name, from the iso-codes files
//     of the system) when the country list is empty.
//
// A folder is new while it holds no worker, no pay run, no income-tax bracket and no
// contribution: a folder in use is never touched, and once the law is in place the
// folder is no longer new, so nothing runs twice. The payroll tax, abolished before
// the latest year, and the changeover to the euro (nothing is in tolars) are left out.
// All of it is one transaction with the raise of a stored company row's data version
// to the latest upgrade's; the settings file is written last, before the commit.

#include "data/tables.h"
#include "platform/store/store.h"

#include <QList>

#include <QString>

namespace app::upgrades {

// Where the iso-codes package keeps the country list and its Slovenian names.
struct IsoCodesFiles {
    QString countries = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");
    QString slovenianNames = QStringLiteral("/usr/share/locale/sl/LC_MESSAGES/iso_3166-1.mo");
};

// Whether the folder of `store` is new (see above).
bool isNewDataFolder(mz::Store &store);

struct NewFolderLaw {
    bool installed = false;   // false: the folder was not new
    int scalePeriods = 0;     // periods with an income-tax scale
    int contributions = 0;
    int countries = 0;        // 0 also when the iso-codes files are missing
    int latestYear = 0;
};

// Puts the law in place when the folder is new; the additional relief goes to
// `iniPath` (empty: Mezdovar.INI) and, after the commit, into its globals. Throws
// mz::StoreError or mz::IniFileError when a write fails, and then nothing is changed.
NewFolderLaw installNewFolderLaw(mz::Store &store, qint16 company, const QString &iniPath = {},
                                 const IsoCodesFiles &iso = {});

// The contribution rows of the latest year, as a new folder gets them.
QList<PRISPEVKI> latestContributions();

// The countries of the iso-codes files: numeric code and name (Slovenian where the
// translation has it, else English), in code order; none when the list can't be read.
QList<DRZAVA> isoCountries(const IsoCodesFiles &iso = {});

} // namespace app::upgrades
