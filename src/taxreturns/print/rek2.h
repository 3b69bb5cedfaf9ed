#pragma once
// The printed REK-2 of one return of income outside employment, "Obrazec REK- 2": the
// form with the payer (the company), the return's lines 010 to 222 and their payment
// texts, the signature block, and the special tax on certain payments when the return
// has a base for it (contract work). One page; the return prints as stored.

#include "data/tables.h"
#include "platform/report/job.h"

#include <QString>

#include <optional>

namespace mz {
class Store;
}

namespace taxreturns::print {

// Everything one printed REK-2 shows.
struct Rek2Return {
    REK2 ret;
    QString companyName;     // blank without a company record
    QString address;         // street, post-office code as stored (8 characters) and post office
    QString taxNumber;
    QString officerCode;     // the company's code of the tax office's officer
};

// The return numbered `number` with the company `company`; nothing when no return has
// that number. Reads only.
std::optional<Rek2Return> readRek2(mz::Store &store, qint32 number, qint16 company);

// Lays the return out: the form, the signature block, and the special-tax block when
// its base is not 0.
void printRek2(mz::report::BandWriter &writer, const Rek2Return &form);

// Name "R_Rek_2", progress text, title "REK 2", A4 portrait.
mz::report::ReportInfo rek2Info();

// The report run by the chain: reads the return on a connection of its own on the
// thread that lays the page out.
class R_Rek_2 : public mz::report::ReportJob {
public:
    R_Rek_2(QString databasePath, qint32 number, qint16 company);

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    // Whatever stopped the reading; empty when none.
    QString error() const { return error_; }

private:
    mz::report::ReportInfo info_;
    QString path_;
    qint32 number_;
    qint16 company_;
    QString error_;
};

} // namespace taxreturns::print
