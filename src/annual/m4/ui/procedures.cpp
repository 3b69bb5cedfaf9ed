#include "annual/m4/ui/procedures.h"

#include "annual/m4/reports.h"
#include "annual/m4/ui/pripravi.h"
#include "data/workingperiod.h"
#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDate>

namespace annual::m4::ui {

void registerProcedures()
{
    using taxreturns::ui::ReportProcedure;
    using taxreturns::ui::RowReport;
    mz::procedures::add(QStringLiteral("W_M4_Pripravi"), [](mz::Context &c) { return new W_M4_Pripravi(c); });
    // Both reports print the working year as it is when they start.
    mz::procedures::add(QStringLiteral("R_M4_Obrazec"), [](mz::Context &c) {
        return new ReportProcedure(
            QStringLiteral("R_M4_Obrazec"),
            [](mz::Context &, const QString &path) {
                return RowReport::of(formReport(path, data::workingPeriod().year, QDate::currentDate()));
            },
            c);
    });
    mz::procedures::add(QStringLiteral("R_M4_Promet"), [](mz::Context &c) {
        return new ReportProcedure(
            QStringLiteral("R_M4_Promet"),
            [](mz::Context &, const QString &path) { return RowReport::of(monthsReport(path, data::workingPeriod().year)); },
            c);
    });
}

} // namespace annual::m4::ui
