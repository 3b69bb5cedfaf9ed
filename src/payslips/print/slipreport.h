#pragma once
// The pay-slip report R_PlacilneListe ("OBRAČUN PLAČE"): the marked slips of one
// pay run, in the order of the workers' names, each on a page of its own with the
// company and worker head, the gross items, the contributions, reliefs and tax,
// the net pay, loans, allowances and deductions, benefits in kind and the payout.
//
// The slip list keeps the marks itself and hands them over as the workers' codes;
// the report reads the slips through a connection of its own on the thread that
// lays the pages out, and writes nothing.

#include "data/tables.h"
#include "platform/report/job.h"
#include "platform/report/textfit.h"
#include "platform/store/groupreader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace mz {
class Store;
}

namespace payslips::print {

// What the slips take from the program's settings, handed over when the print starts.
struct SlipSettings {
    qint16 company = 1;        // the company record whose head the slips carry
    bool hideAverage = false;  // the national average pay left off the head
};

// The company's part of the head, read once per report.
struct Company {
    QString naziv;
    QString ulica;
    QString posta;        // CFG:SIFRAPOSTA
    QString postaNaziv;   // LOC:POSTANAZIV
    QString davcna;
    QString maticna;
};

struct SlipItem {
    POSTAVKELISTA row;
    QString text;   // KOD:OPIS, blank for a code missing from KODEPLAC
    QString unit;   // KOD:ENOTAMERE
};

struct SlipContribution {
    POSTAVKELISTAPRISPEVKI row;
    QString name;          // PRI:NAZIV, blank for a contribution missing from PRISPEVKI
    bool special = false;  // charged on the unpaid difference or on unpaid absence
    PRISPEVKI pri;         // the contribution's row (its kind and fields), as far as it is kept
};

// One slip with everything its page shows.
struct Slip {
    LISTA lis;
    DELAVCI del;            // cleared when the worker is missing
    QString postaNaziv;     // the worker's post office
    PLACA pla;              // the slip's run
    std::vector<SlipItem> items;                  // PLI:KEY_LETOMESEC order
    std::vector<SlipContribution> contributions;  // contribution-code order
    LISTA firstPart;        // a second part's slip of its first part (cleared when none)
};

// The figures the slip's bands print, worked out from the slip alone.
struct SlipTotals {
    mz::Fixed<7, 2> hours;              // KOLICINA1
    mz::Fixed<13, 2> grossNoBenefits;   // LOC:BODINBONITETA
    mz::Fixed<13, 2> contributionBase;  // ZNESEK1: the gross with benefits; a holiday
                                        // allowance's part above the untaxed amount
    mz::Fixed<7, 3> employeeRate;       // PROCENT2
    mz::Fixed<13, 2> employeeAmount;    // ZNESEK2
    mz::Fixed<7, 3> employerRate;       // PROCENT3
    mz::Fixed<13, 2> employerAmount;    // ZNESEK3
    mz::Fixed<13, 2> employerGross;     // LOC:BRUTOBREME1
    mz::Fixed<13, 2> allowancesNet;     // ZNESEK4
    mz::Fixed<13, 2> companyAllowances; // LOC:DODATKIPODJETJE
    mz::Fixed<13, 2> companyTotal;      // LOC:ZNESEK8
    mz::Fixed<13, 2> payoutTotal;       // LOC:ZNESEK9
    mz::Fixed<13, 2> benefits;          // ZNESEK6
    mz::Fixed<13, 2> companyGross;      // ZNESEK7
    mz::Fixed<11, 2> netAfterLoans;
    // The reliefs printed, those the calculation applied (none for a worker taxed at a
    // flat rate or without the general relief): the dependants relief (regular runs),
    // the additional relief and the run's general relief. The printed tax base is the
    // gross with benefits less the employee contributions and these three.
    mz::Fixed<11, 2> childrenRelief;
    mz::Fixed<11, 2> additionalRelief;
    mz::Fixed<9, 2> relief;             // PLA:SPLOSNAOLAJSAVAZNESEK as printed
};
SlipTotals slipTotals(const Slip &slip);

// The base a contribution line of the slip was charged on, by the calculation's one
// rule: the slip's contribution base with the unpaid absence and the unpaid difference
// its code or its fields add (or those alone).
mz::Decimal chargedBase(const Slip &slip, const SlipTotals &totals, const SlipContribution &line);
// What a contribution's line prints beside its rate where it was charged on another base
// than the slip's contribution base ("od 1.140,80": the unpaid absence added, which the
// slip prints under its base with the codes that took it); empty on that base.
QString chargedBaseText(const Slip &slip, const SlipTotals &totals, const SlipContribution &line);
// The heading of the slip: "OBRAČUN PLAČE", or what a holiday allowance's slip pays
// ("REGRES ZA LETNI DOPUST 2012", "2. DEL REGRESA ZA LETNI DOPUST 2012").
QString slipHeading(const Slip &slip);

// The run on the head: "2012/ 3", "2012/11".
QString periodText(int year, int month);

// The slip's company: the company record `company` with its post office; blank when it
// is missing.
Company slipCompany(mz::Store &store, qint16 company);
// Reads the slips of one report: each slip's worker, post office, run, items and
// contribution lines. The code texts, contribution names, runs and post offices the
// slips share are fetched once each and kept while the report runs; each slip's items
// and contribution lines are read through one statement each, prepared once.
class SlipReader {
public:
    // Throws mz::StoreError when the statements cannot be prepared.
    explicit SlipReader(mz::Store &store);
    Slip read(const LISTA &lis);

private:
    struct CodeText {
        QString text;
        QString unit;
    };
    struct ContributionName {
        QString name;
        bool special = false;
        PRISPEVKI pri;
    };
    const CodeText *codeText(const QString &code);
    const ContributionName *contributionName(qint16 code);
    QString postOffice(const QString &code);

    mz::Store &store_;
    mz::GroupReader<POSTAVKELISTA> items_;
    mz::GroupReader<POSTAVKELISTAPRISPEVKI> contributionLines_;
    QHash<QString, std::optional<CodeText>> codes_;
    QHash<qint16, std::optional<ContributionName>> contributions_;
    QHash<QString, QString> posts_;
    QHash<int, PLACA> runs_;   // by year * 100 + month
};

// The report's name, progress text, title and page: A4, 10 mm from the left and the
// top, 190 mm wide, the body ending at the (empty) page footer 270 mm down.
mz::report::ReportInfo reportInfo();
// The fonts of the slip: metric twins of the layout's fonts.
QString fontFamily();

// Where the slip's head prints the worker's name: whole, in 12-point bold when it fits
// the address box, else smaller, else on two lines with the address moved down.
struct WorkerNameLayout {
    mz::report::FittedText text;
    double lineHeight = 5.5;     // millimetres per line of the name
    double addressShift = 0;     // millimetres the address lines move down
};
WorkerNameLayout workerNameLayout(const QString &name);

// Lays one slip out from the top of a new page.
void printSlip(mz::report::BandWriter &writer, const Company &company, const Slip &slip, bool hideAverage);

class R_PlacilneListe : public mz::report::ReportJob {
public:
    // `databasePath`: the data folder's database, opened anew on the thread that lays
    // the slips out. `marked`: the workers whose slips of the run print.
    R_PlacilneListe(QString databasePath, int year, int month, QSet<qint32> marked, SlipSettings settings);

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    // Whatever stopped the reading, for the caller to show; empty when none.
    QString error() const { return error_; }
    const SlipSettings &settings() const { return settings_; }

private:
    mz::report::ReportInfo info_;
    QString path_;
    int year_;
    int month_;
    QSet<qint32> marked_;
    SlipSettings settings_;
    QString error_;
};

} // namespace payslips::print
