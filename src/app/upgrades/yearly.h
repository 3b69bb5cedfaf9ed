#pragma once
// The yearly upgrades of the tax scales: W_Nadgradnja2006, 2007, 2008, 2010, 2011 and
// 2012. Each member rewrites the income-tax brackets of twelve periods from its first
// period on, the reliefs of the year that scale taxes (OLAJSAVELETA), and by member the
// payroll-tax brackets, the workers' relief for dependent children and the additional
// general relief of "Olajsava"; the member of 2007 also
// changes the data over from tolars to euros (euro.h).
//
// The data version CFG:PLACAVERZIJAPODATKOV only grows: a member runs while the
// version is at most its gate and raises it to its new version, so the members run in
// the order of their years and none runs twice.
//
// An upgrade is one transaction together with its raise of the version: when anything
// fails (or the run is stopped through its progress callback) the data and the version
// stay as they were. The settings file is written last, before the commit.

#include "data/period.h"
#include "data/settings/catalogue.h"
#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/core/job.h"
#include "platform/store/store.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace app::upgrades {

// An upgrade that may not run (already done, no company record for the euro
// changeover, a first period that is no period); what() is the message for the user.
class UpgradeRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Period {
    int month = 0;
    int year = 0;
    // month * 10000 + year, as DAV:MESECLETO holds it
    qint32 code() const { return month * 10000 + year; }
    Period next() const { return month == 12 ? Period{1, year + 1} : Period{month + 1, year}; }
    // The only first period an upgrade takes: a month of the calendar.
    bool isCalendarMonth() const { return data::Period{year, month}.isCalendarMonth(); }
    friend bool operator==(const Period &, const Period &) = default;
};

// One income-tax bracket: from, to, rate in percent.
struct Bracket {
    mz::Decimal from, to, rate;
};

// The additional general relief of "Olajsava": amount 1 for gross pay from 1 to 1,
// amount 2 from 2 to 2.
struct AdditionalRelief {
    mz::Decimal amount1, amount2, from1, to1, from2, to2;
};

struct YearlyUpgrade {
    int year = 0;
    QString procedure;          // "W_Nadgradnja2006"
    QString title;              // "Nadgradnja 2006"
    QStringList lines;          // the steps as the window lists them
    Period firstPeriod;
    bool periodEditable = false;
    qint32 gate = 0;            // runs while the data version is at most this
    qint32 newVersion = 0;
    int progressRange = 0;
    std::array<Bracket, 3> incomeTax;
    std::optional<std::array<Bracket, 4>> payrollTax;        // DPL:ID 1 to 4
    std::array<mz::Decimal, 7> childrenRelief;               // by DEL:STEVILOOTROK 0 to 6
    bool childrenReliefInEuros = false;   // 2006: euro amounts stored in tolars
    std::optional<AdditionalRelief> additionalRelief;
    data::settings::SettingReader reliefReader = data::settings::SettingReader::StartUp;     // defaults of the re-read
    bool euroChangeover = false;

    QString doneText() const;   // "Nadgradnja 2006 končana!"
};

// The six members in the order of their years.
const QList<YearlyUpgrade> &yearlyUpgrades();
// The member of `year`; throws std::out_of_range for a year without one.
const YearlyUpgrade &yearlyUpgrade(int year);

// The tax year whose reliefs the member writes (OLAJSAVELETA, data/reliefs.h): the year
// its first period is taxed in (2006 and 2007 both write 2007's).
int reliefYearOf(const YearlyUpgrade &u);

// The data version of company `company`: 0 when the record is missing.
qint32 dataVersion(mz::Store &store, qint16 company);
// Whether the member is offered at this data version (its OK enabled).
inline bool isOffered(const YearlyUpgrade &u, qint32 version) { return version <= u.gate; }

struct UpgradeOutcome {
    qint32 fromVersion = 0;
    qint32 toVersion = 0;
    Period nextPeriod;          // the period twelve months after the first
};

// Runs member `u` on company `company` from period `first` (the member's own when
// its period is not editable or `first` is Period{}); the additional relief goes to the settings file `iniPath`
// (empty: Mezdovar.INI) and, after the commit, into its globals. Throws UpgradeRefused
// when the member may not run, mz::StoreError or mz::IniFileError when a write fails;
// in every such case nothing is changed. `job` is told the steps done, up to the
// member's progress range, and stops the run when cancelled (nothing is then kept).
UpgradeOutcome runYearlyUpgrade(mz::Store &store, const YearlyUpgrade &u, qint16 company, Period first,
                                const QString &iniPath, mz::JobControl &job);
UpgradeOutcome runYearlyUpgrade(mz::Store &store, const YearlyUpgrade &u, qint16 company, Period first,
                                const QString &iniPath = {});

// The income-tax brackets of twelve periods from `first`: the old ones deleted, the
// member's three added; answers the period after the twelfth. (Part of every run.)
Period writeIncomeTax(mz::Store &store, const YearlyUpgrade &u, Period first);
// The brackets a run from `first` would replace that differ from the member's own (the
// ones a clerk typed, or another year's), in period order; none: nothing to ask.
QList<DAVCNALESTVICA> bracketsReplaced(mz::Store &store, const YearlyUpgrade &u, Period first);
// The question before those brackets are replaced: names the periods ("1.2012").
QString replacedBracketsQuestion(const YearlyUpgrade &u, const QList<DAVCNALESTVICA> &rows);
// The member's additional general relief into the settings file (empty path:
// Mezdovar.INI); and, once the data are committed, into the globals and the readers.
void writeAdditionalRelief(const YearlyUpgrade &u, const QString &iniPath);
void takeAdditionalRelief(const YearlyUpgrade &u, const QString &iniPath);

// The messages of a refused run.
QString alreadyDoneText(const YearlyUpgrade &u, qint32 version);
QString invalidPeriodText();

} // namespace app::upgrades
