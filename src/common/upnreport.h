#pragma once
// The stored payment orders printed on the UPN form, one form on each page, in the
// order of their numbers. The list window hands over the numbers; the report reads the
// orders through a connection of its own on the thread that lays the pages out and
// writes nothing. The form lies at the margins of UPN.ini; the print dialog starts on
// the payment-order printer chosen in the settings window, when there is one.

#include "common/upnform.h"
#include "platform/report/job.h"

#include <QList>
#include <QString>

namespace common::upn {

class R_PlacilniNalogi : public mz::report::ReportJob {
public:
    R_PlacilniNalogi(QString storePath, QList<qint32> numbers, Margins margins, QString printer = {});

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    // Why the orders could not be read; blank when they were.
    QString error() const { return error_; }

private:
    mz::report::ReportInfo info_;
    QString path_;
    QList<qint32> numbers_;
    Margins margins_;
    QString error_;
};

} // namespace common::upn
