#pragma once
// The payroll-tax return R_Davek_Na_Vudar ("OBRAČUN DAVKA NA IZPLAČANE PLAČE"): one
// line per bracket from the run totals of pay code "197" of one year and month, in
// bracket order, with the company's header on every page and the totals once after
// the last line. Runs of 2006 from December on hold tolars: bounds, base and tax print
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

// One printed bracket line, amounts as printed.
struct PayrollTaxLine {
    qint32 bracket = 0;
    mz::Decimal from;
    mz::Decimal to;
    mz::Decimal count;
    mz::Decimal base;
    mz::Decimal rate;
    mz::Decimal tax;
};

struct PayrollTaxReturn {
    int year = 0;
    int month = 0;
    QString monthName;       // blank for months above 12
    QString company;         // CFG:NAZIV
    QString street;
    QString postCode;
    QString postName;
    QString taxNumber;
    QString activity;
    std::vector<PayrollTaxLine> lines;
    mz::Decimal count;       // sums of the lines as printed
    mz::Decimal base;
    mz::Decimal tax;
};

// "Januar" ... "December"; blank for any other month.
QString monthName(int month);

// The "197" totals of the year and month; nothing when there are none. Reads only.
std::optional<PayrollTaxReturn> readPayrollTax(mz::Store &store, int year, int month, qint16 company);

void printPayrollTax(mz::report::BandWriter &writer, const PayrollTaxReturn &form);

// Name "R_Davek_Na_Vudar", progress "Davek na izplačane plače" in "Potek..." with
// "Prekliči", title "Davek na plače".
mz::report::ReportInfo payrollTaxInfo();

class R_Davek_Na_Vudar : public mz::report::ReportJob {
public:
    R_Davek_Na_Vudar(QString databasePath, int year, int month, qint16 company);

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    QString error() const { return error_; }

private:
    mz::report::ReportInfo info_;
    QString path_;
    int year_;
    int month_;
    qint16 company_;
    QString error_;
};

} // namespace taxreturns::print
