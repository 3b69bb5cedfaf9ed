#pragma once
// The printed REK-1 of a pay run, "Obrazec REK-1": the form lines stored in the run's
// PLACA row on the first page, then the run's contribution lines on the lines of the form
// the e-filing file puts them on (501-506 and 601-605, by the one rule of
// taxreturns/efiling/rek1.h; a management return's 606 from its header), with the same
// totals, the fixed section VII, section VIII
// and the declaration on the second. A run with an amount of a contribution that no line
// of the form takes is not printed, as it is not filed: the reason names it. The same report prints the layout
// in force before 2006 (R_Rek_1_2006): another first page, whole units, no euros.
//
// Runs of 2006 from December on hold tolars; the current layout prints their amounts
// in euros, converted on the copy being printed.

#include "data/tables.h"
#include "platform/report/job.h"

#include <QString>

#include <optional>
#include <vector>

namespace mz {
class Store;
}

namespace taxreturns::print {

enum class Rek1Layout { Current, Before2006 };

// One printed contribution line, its amounts converted and rounded as printed.
struct Rek1Contribution {
    int number = 0;          // the line of the form: 501-506 or 601-606
    QString name;
    mz::Decimal rate;
    QString account;
    mz::Decimal calculated;
    mz::Decimal payable;
};

struct Rek1Side {
    std::vector<Rek1Contribution> lines;
    mz::Decimal calculated;  // sums of the printed, rounded amounts
    mz::Decimal payable;
};

// Everything one form prints.
struct Rek1Return {
    PLACA pla;               // a copy; its amounts as printed
    QString officerCode;     // CFG:SIFRAUSLUZBENCAREK1, blank without a company record
    Rek1Side employee;       // 501-506, of either side
    Rek1Side employer;       // 601-605; a management return's 606
    // Why the form is not printed (the contributions no line of the form takes); the
    // sides are empty then.
    QString refusal;
};

// The run of this year and month with its contribution lines; nothing when there is
// no such run. Reads only.
std::optional<Rek1Return> readRek1(mz::Store &store, int year, int month, qint16 company, Rek1Layout layout);

// Why the run of this year and month is not printed, as a message's text ("|" a line
// break); empty when it prints or there is no such run. Reads only.
QString rek1Refusal(mz::Store &store, int year, int month);
QString rek1RefusalText(const QString &reason);

// Lays one form out: the first page, then the second.
void printRek1(mz::report::BandWriter &writer, const Rek1Return &form, Rek1Layout layout);

// Name, progress text, title and page (A4, the print area 190 x 260 mm at 10 mm).
mz::report::ReportInfo rek1Info(Rek1Layout layout);

// The report run by the chain: reads the run on a connection of its own on the thread
// that lays the pages out.
class R_Rek_1 : public mz::report::ReportJob {
public:
    R_Rek_1(QString databasePath, int year, int month, qint16 company, Rek1Layout layout = Rek1Layout::Current);

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    // Whatever stopped the reading; empty when none.
    QString error() const { return error_; }
    // The message's text when the run was not printed for its contributions; empty when none.
    QString refusal() const { return refusal_; }

private:
    mz::report::ReportInfo info_;
    QString path_;
    int year_;
    int month_;
    qint16 company_;
    Rek1Layout layout_;
    QString error_;
    QString refusal_;
};

} // namespace taxreturns::print
