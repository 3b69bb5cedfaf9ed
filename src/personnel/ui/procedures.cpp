/*
 * Registers the personnel windows, forms and reports under the names by which other code calls
 * them. Each entry is a factory, so registering opens nothing: the window or report is made when
 * its name is called. Reports go through addReport, which wraps a function that writes to a given
 * path in a ReportProcedure. Company, working period and time are read inside the factories and
 * report functions, so they are those of the call and not of the registration.
 */
#include "personnel/ui/procedures.h"

#include "data/globals/glo.h"
#include "data/workingperiod.h"
#include "personnel/labourcostreport.h"
#include "personnel/ui/dopustpregled.h"
#include "personnel/staffreport.h"
#include "personnel/worktimereport.h"
#include "personnel/ui/delavci.h"
#include "personnel/ui/delovnicas.h"
#include "personnel/ui/pogodbe.h"
#include "personnel/ui/stroskidela.h"
#include "personnel/ui/zakljucekdopusta.h"
#include "platform/ui/procedures.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDateTime>

namespace personnel::ui {

namespace {

// A report of this folder as a procedure: made when it is called, run through the chain.
template <class Make>
void addReport(const QString &name, Make make)
{
    // Name and make are captured by value because the entry outlives this call. The inner function
    // gets the caller's context and the output path only when the report runs.
    mz::procedures::add(name, [name, make](mz::Context &c) {
        return new taxreturns::ui::ReportProcedure(
            name, [make](mz::Context &caller, const QString &path) { return make(caller, path); }, c);
    });
}

// The workers' personnel records, their contracts, permits and working time.
void registerRecordProcedures()
{
    using taxreturns::ui::RowReport;
    // The names must match the strings used by callers exactly; a list and its form are registered
    // separately, so either can be called alone.
    mz::procedures::add(QStringLiteral("T_KE_Delavci"), [](mz::Context &c) { return new T_KE_Delavci(c); });
    mz::procedures::add(QStringLiteral("F_KE_Delavci"), [](mz::Context &c) { return new F_KE_Delavci(c); });
    mz::procedures::add(QStringLiteral("T_KE_PogodbeZaposlitev"),
                        [](mz::Context &c) { return new T_KE_PogodbeZaposlitev(c); });
    mz::procedures::add(QStringLiteral("F_KE_PogodbeZaposlitev"),
                        [](mz::Context &c) { return new F_KE_PogodbeZaposlitev(c); });
    mz::procedures::add(QStringLiteral("T_KE_DelovnaDovoljenja"),
                        [](mz::Context &c) { return new T_KE_DelovnaDovoljenja(c); });
    mz::procedures::add(QStringLiteral("F_KE_DelovnaDovoljenja"),
                        [](mz::Context &c) { return new F_KE_DelovnaDovoljenja(c); });
    mz::procedures::add(QStringLiteral("T_KE_DelovniCas"), [](mz::Context &c) { return new T_KE_DelovniCas(c); });
    mz::procedures::add(QStringLiteral("F_KE_DelovniCas"), [](mz::Context &c) { return new F_KE_DelovniCas(c); });
    addReport(QStringLiteral("R_KE_Delavci"), [](mz::Context &, const QString &path) {
        // The company code and the time stamp are taken anew for each print.
        return RowReport::of(staffReport(path, {GLO::SIFRAPODJETJE.get(), QDateTime::currentDateTime()}));
    });
    // T_KE_DelovniCas passes this very name to ReportList for its F9 key, so renaming it here
    // alone would break printing from that list.
    addReport(QStringLiteral("R_KE_IzrabaDelovnegaCasa"), [](mz::Context &, const QString &path) {
        // Reads the period once, so the year and month given to the report belong together.
        const data::Period p = data::workingPeriod();
        return RowReport::of(
            workTimeReport(path, {p.year, p.month, GLO::SIFRAPODJETJE.get(), QDateTime::currentDateTime()}));
    });
}

} // namespace

// Must run before any of these names is called, including the reports that the lists call by name.
void registerProcedures()
{
    using taxreturns::ui::RowReport;
    mz::procedures::add(QStringLiteral("W_KE_PripraviStroske"),
                        [](mz::Context &c) { return new W_KE_PripraviStroske(c); });
    mz::procedures::add(QStringLiteral("T_KE_StroskiDela"), [](mz::Context &c) { return new T_KE_StroskiDela(c); });
    mz::procedures::add(QStringLiteral("F_KE_StroskiDela"), [](mz::Context &c) { return new F_KE_StroskiDela(c); });
    mz::procedures::add(QStringLiteral("W_ZakljucekDopusta"),
                        [](mz::Context &c) { return new W_ZakljucekDopusta(c); });
    mz::procedures::add(QStringLiteral("T_DopustPregled"), [](mz::Context &c) {
        // URNADAN is read as the window opens and then stays fixed for it; a later change of the
        // setting shows only in a window opened afterwards.
        return new data::listing::ui::ListingWindow(leaveReviewSpec(GLO::URNADAN.get()), c);
    });
    addReport(QStringLiteral("R_KE_StroskiDela"), [](mz::Context &, const QString &path) {
        // Only the year of the working period matters here; the month is not passed on.
        const LabourCostReportInput in{data::workingPeriod().year, GLO::SIFRAPODJETJE.get(),
                                       QDateTime::currentDateTime()};
        return RowReport::of(labourCostReport(path, in));
    });
    registerRecordProcedures();
}

} // namespace personnel::ui
