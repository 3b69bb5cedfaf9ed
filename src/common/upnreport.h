#pragma once
// The stored payment orders printed on the UPN form, one form on each page, in the
// order of their numbers. The list window hands over the numbers; the report reads the
// orders through a connection of its own on the thread that lays the pages out and
// writes nothing; the orders whose pages go to a printer are handed to the caller, who
// records them as printed. The form lies at the margins of UPN.ini; the print dialog starts on
// the payment-order printer chosen in the settings window, when there is one.

#include "common/upnform.h"
#include "platform/report/job.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace common::upn {

class R_PlacilniNalogi : public mz::report::ReportJob {
public:
    R_PlacilniNalogi(QString storePath, QList<qint32> numbers, Margins margins, QString printer = {});

    const mz::report::ReportInfo &info() const override { return info_; }
    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override;

    // Why the orders could not be read; blank when they were.
    QString error() const { return error_; }

    // The orders laid out on the pages from `fromPage` to `toPage` (from 1).
    QList<qint32> ordersOnPages(int fromPage, int toPage) const;
    // Told, on the caller's thread, the orders whose pages went to a printer (the print
    // destination, or pages printed from the preview, which may outlive the report).
    void setOnPrinted(std::function<void(const QList<qint32> &numbers)> onPrinted);

private:
    mz::report::ReportInfo info_;
    QString path_;
    QList<qint32> numbers_;
    // the order on each page laid out, shared with the preview's record of printing
    std::shared_ptr<QList<qint32>> pages_ = std::make_shared<QList<qint32>>();
    Margins margins_;
    QString error_;
};

} // namespace common::upn
