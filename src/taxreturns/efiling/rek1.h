#pragma once
// The REK-1 of a pay run as an e-filing file: the form lines stored in the run's header,
// the contribution groups from the run's REK-1 lines, the payroll-tax section "ODIP"
// from the run's "197" totals, and one analytical item per pay slip (or, for a
// management run, per management contract reported on it).

#include "data/rek1form.h"
#include "taxreturns/efiling/frame.h"

#include <QHash>
#include <QList>

#include <map>
#include <memory>
#include <string_view>

namespace taxreturns::efiling {

class Rek1File : public ReturnFile {
public:
    Rek1File(qint32 year, quint8 month);
    ~Rek1File() override;

    QString label() const override { return QStringLiteral("REK1"); }
    QString returnElement() const override { return QStringLiteral("REK_1"); }
    QString returnNamespace(const Namespaces &ns) const override { return ns.rek1; }
    // The run of the year and month; its paid period defaults to the run's own, in
    // this copy only.
    bool readRow(mz::Store &store) override;
    // The taxpayer type; at most four payroll-tax brackets; a management run with its
    // return number; every contribution with a line of the form; the account, model and
    // reference of the order that pays each payment line (406R, 501R-606R). Every
    // non-resident recipient with a country code is checked as the items are written.
    Notice check(mz::Store &store, const PODJETJE &company) override;
    QString incomeType() const override { return run_.REK1_010; }
    bool activityInTaxpayer() const override { return true; }
    bool disabledWorkersCompany() const override;
    // Refuses the file when a recipient filed as a non-resident has no country code,
    // naming them all, before any value of the file refused on the way.
    Notice writeBody(ExportContext &c) override;
    bool checksAsItWrites() const override { return true; }

    const PLACA &run() const { return run_; }

private:
    // writeBody()'s writing, the refused recipients without a country into `withoutCountry`.
    void writeBodyChecked(ExportContext &c, QStringList &withoutCountry);
    void writeForm(ExportContext &c);
    // The employee group F501-F507, then the employer group F601-F607.
    void writeContributions(ExportContext &c);
    void writePayrollTax(ExportContext &c);
    // The items; the recipients filed as non-residents without a country code (their
    // names as stored) into `withoutCountry`.
    void writeAnalyticalData(ExportContext &c, QStringList &withoutCountry);
    // The payment lines into `payments_`; the refusals of those whose order cannot be
    // made, one after another, or nothing when every line has its order.
    QString findPayments(mz::Store &store, const PODJETJE &company);

    // The contributions list, the run's lines by the form's line and its payroll-tax
    // brackets, as check() read them for its checks and for the file alike.
    struct Reading;
    const Reading &reading(mz::Store &store);

    qint32 year_;
    quint8 month_;
    PLACA run_;
    std::unique_ptr<Reading> reading_;
    // The payment lines by the form's line (406, 501-606) as check() found them: what the
    // orders pay with now, not what the header held when its slips were made.
    QHash<int, QString> payments_;
};

// Where the REK-1 files a contribution (data::rek1FormLine): the contributions list read
// once, and the line of the form each contribution line goes on. The workers' items carry
// the same lines (505 and 506 with the pension contribution, the fund those lines are
// of), so that each total of the file is the sum of its lines and of the items; a run
// that carries an amount of a contribution no line takes is refused.
class Rek1Lines {
public:
    explicit Rek1Lines(mz::Store &store);
    // 501-506, 601-605, or 0 when no line of the form takes the contribution `code` kept
    // on `side` ("1", "2").
    int formLine(qint16 code, QStringView side) const;
    // The contribution's row; a blank row when the list lacks it.
    const PRISPEVKI &contribution(qint16 code) const;

private:
    QHash<qint16, PRISPEVKI> list_;
    PRISPEVKI blank_;
};

// One line of the form's contribution groups as the file files it and the printed form
// prints it: the run's contribution lines the form puts on it, added together.
struct Rek1FiledLine {
    POSTAVKEREK first; // the first of them: its code, name, rate and account
    mz::Decimal calculated, paid;
};

// The run's contribution lines by the line of the form that takes them (501-506,
// 601-605), of both sides; of the employee's side only in a management return, whose
// employer's contribution is in its header. The codes with an amount that no line takes
// go to `untaken`, each once, in the order read; the first line with a number that cannot
// be read (codelists/filedvalues.h) is named in `unreadable`.
std::map<int, Rek1FiledLine> rek1FiledLines(mz::Store &store, const PLACA &run, const Rek1Lines &lines,
                                            QList<qint16> *untaken = nullptr, QString *unreadable = nullptr);

// A management return's one employer's line, 606: the contribution 406 of the list (its
// name, rate and account), calculated and paid as its header holds it.
Rek1FiledLine managementContribution(const PLACA &run, const Rek1Lines &lines);

// Why the run's REK-1 is neither filed nor printed: the contributions with an amount that
// no line of the form takes, by code and name, and where to change them; empty when every
// amount has its line.
QString untakenContributionsReason(mz::Store &store, const PLACA &run, const Rek1Lines &lines);

// The form lines of the items' contribution elements: the employee's A071-A074 and the
// employer's A081-A085, each with the form lines it carries.
struct ItemElement {
    std::string_view rate, calculated, paid;
    int lines[3]; // form lines, 0 ending the list
};
extern const ItemElement kEmployeeElements[4];
extern const ItemElement kEmployerElements[5];

// Why a run is refused, from the contributions named: the words the calculation and the
// pay-slip run warn with too.
using data::untakenContributionsReason;

// The name with its first word moved to the end, as the analytical item gives it: the
// 20 characters after the first blank, a blank, and the first word.
QString nameFirstWordLast(const QString &name);

// Why the file is refused for workers (names as stored) without a country code: one
// line each for the first 20, then how many more.
QString withoutCountryReason(const QStringList &workers);

} // namespace taxreturns::efiling
