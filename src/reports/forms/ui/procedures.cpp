/*
 * Ties five form names to the functions that make their reports, so that each can be printed by
 * name for a given PLACA row. One helper wraps them all, which requires every maker to have the
 * same signature.
 */
#include "reports/forms/ui/procedures.h"

#include "data/globals/glo.h"
#include "reports/forms/obrazec1.h"
#include "reports/forms/obrazec3.h"
#include "reports/forms/obrazecpl.h"
#include "taxreturns/ui/printprocedures.h"

#include <QDate>

namespace reports::forms::ui {

namespace {

using Make = std::unique_ptr<data::listing::ListingReport> (*)(const QString &, const FormRun &);

void registerForm(const QString &name, Make make)
{
    // The company number and today's date are read when the form is asked for, not at
    // registration, so a later change of company is followed.
    taxreturns::ui::registerRunReport(name, [make](const PLACA &run, const QString &path) {
        const FormRun in{run.LETO, run.MESEC, GLO::SIFRAPODJETJE.get(), QDate::currentDate()};
        return taxreturns::ui::RowReport::of(make(path, in));
    });
}

} // namespace

void registerProcedures()
{
    registerForm(QStringLiteral("R_Obrazec_PL"), obrazecPlReport);
    registerForm(QStringLiteral("R_Obrezec_3"), obrazec3Report);
    registerForm(QStringLiteral("R_Obrezec_1"), obrazec1Report);
    registerForm(QStringLiteral("R_Obrezec_1_Z"), obrazec1ZReport);
    registerForm(QStringLiteral("R_Obrezec_1_ZAP_M"), obrazec1ZapMReport);
}

} // namespace reports::forms::ui
