/*
 * Binds each window and report name to a factory that builds it, so that a caller can start it by
 * name alone. Registering opens nothing: a factory runs when its name is started, and only then
 * are the working year, the day and the current folder read. The two tax files share one viewer
 * builder and the three reports one wrapper. The list and service windows are added by their own
 * functions, called at the end.
 */
#include "annual/incometax/ui/procedures.h"

#include "annual/incometax/reports/reports.h"
#include "annual/incometax/taxfiles.h"
#include "annual/incometax/ui/brisanje.h"
#include "annual/incometax/ui/durs.h"
#include "annual/incometax/ui/postavke.h"
#include "annual/incometax/ui/pripravi.h"
#include "annual/incometax/ui/seznam.h"
#include "data/workingperiod.h"
#include "platform/ui/procedures.h"
#include "platform/xml/ui/xmlviewer.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDate>
#include <QDir>

namespace annual::incometax::ui {

namespace {

// The viewer of a tax file in the current folder (the data folder).
mz::Window *taxFileViewer(const QString &procedure, const QString &fileName)
{
    // Runs inside the factory, so the path follows the folder that is current when the viewer is
    // opened, not the one at registration.
    mz::xml::ViewerSpec spec;
    spec.procedure = procedure;
    spec.title = QStringLiteral("Pregled vsebine datoteke  (  %1 )").arg(fileName);
    spec.messageCaption = fileCaption(fileName);
    spec.closeText = QStringLiteral("F10 Zapri");
    spec.encoding = mz::xml::TextEncoding::Cp1250;
    return new mz::xml::XmlViewer(QDir::current().filePath(fileName), spec);
}

// A report of the working year as it is when the report starts, printed on that day.
template <class Make>
void addYearReport(const QString &name, Make make)
{
    // Both lambdas capture by value because they outlive this call. The year is read in the inner
    // one, once the output path is known: a year changed from 2011 to 2012 after registration
    // prints 2012.
    mz::procedures::add(name, [name, make](mz::Context &c) {
        return new taxreturns::ui::ReportProcedure(
            name,
            [make](mz::Context &, const QString &path) {
                return taxreturns::ui::RowReport::of(make(path, data::workingPeriod().year, QDate::currentDate()));
            },
            c);
    });
}

} // namespace

void registerProcedures()
{
    mz::procedures::add(QStringLiteral("W_Dohodnina_Pripravi"),
                        [](mz::Context &c) { return new W_Dohodnina_Pripravi(c); });
    mz::procedures::add(QStringLiteral("W_Dohodnina_Brisanje"),
                        [](mz::Context &c) { return new W_Dohodnina_Brisanje(c); });
    mz::procedures::add(QStringLiteral("W_Dohodnina_DURS"), [](mz::Context &c) { return new W_Dohodnina_DURS(c); });
    mz::procedures::add(QStringLiteral("W_VIR_Disketa"),
                        [](mz::Context &) { return taxFileViewer(QStringLiteral("W_VIR_Disketa"), virFileName()); });
    mz::procedures::add(QStringLiteral("W_VIRVDC_Disketa"),
                        [](mz::Context &) { return taxFileViewer(QStringLiteral("W_VIRVDC_Disketa"), virvdcFileName()); });
    // virFilePrint also needs the data file and has no use for the day, so this lambda adapts it;
    // the two functions below already take path, year and day.
    addYearReport(QStringLiteral("R_Dohodnina_Disketa_DURS"), [](const QString &path, qint32 year, const QDate &) {
        return virFilePrint(QDir::current().filePath(virFileName()), path, year);
    });
    addYearReport(QStringLiteral("R_Dohodnina_Delavci"), workerStatements);
    addYearReport(QStringLiteral("R_Dohodnina_Podjetje"), companyList);
    registerListProcedures();
    registerServiceProcedures();
}

} // namespace annual::incometax::ui
