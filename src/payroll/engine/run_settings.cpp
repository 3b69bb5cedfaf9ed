/*
 * Takes the settings of a run as one snapshot, from the settings file and the program's globals.
 * When the run is taxed by a known year, takeTaxYearReliefs then overwrites the relief bands read
 * from the settings, and childrenReliefOf stops using the worker's stored amount. It must
 * therefore be called before the first row is calculated, or rows of one run would follow
 * different reliefs.
 */
#include "payroll/engine/run_settings.h"

#include "data/globals/glo.h"
#include "data/reliefs.h"

namespace payroll {

RunSettings RunSettings::current(const QString &iniPath)
{
    RunSettings s;
    s.calc = data::settings::readCalculationSettings(data::settings::SettingReader::Calculation, iniPath);
    s.netMode = GLO::NETOIZRACUN.get() == 1;
    s.waitingPercent = GLO::CAKANJEPROCENT.get();
    s.seniorityOnSickWithin30 = GLO::MINULODELOBOLNISKADO.get() == 1;
    s.seniorityOnSickBeyond30 = GLO::MINULODELOBOLNISKANAD.get() == 1;
    s.seniorityOnOvertime = GLO::MINULODELONADURE.get() == 1;
    s.hoursPerDay = GLO::URNADAN.get();
    s.mealsEntered = GLO::VNOSMALICA.get() != 0;
    s.commutingEntered = GLO::VNOSPREVOZ.get() != 0;
    s.noAdditionalRelief = GLO::NEDODATNASPLOSNAOLAJSAVA.get() != 0;
    s.relief1 = {GLO::ODDODATNAOLAJSAVA1.get(), GLO::DODODATNAOLAJSAVA1.get(), GLO::ZNESEKDODATNEOLAJSAVE1.get()};
    s.relief2 = {GLO::ODDODATNAOLAJSAVA2.get(), GLO::DODODATNAOLAJSAVA2.get(), GLO::ZNESEKDODATNEOLAJSAVE2.get()};
    return s;
}

void RunSettings::takeTaxYearReliefs(const OLAJSAVELETA &r)
{
    taxYearReliefs = r;
    // Both bands are emptied, amounts included, so that the settings' bands do not stay in force
    // in a year without the additional relief.
    if (r.BREZDODATNE != 0) {
        relief1 = relief2 = Band{};
        return;
    }
    // Band 1 from 0 up to its top, band 2 above that top up to its own.
    relief1 = {mz::Fixed<9, 2>(0), r.DODATNA1DO, r.DODATNA1};
    relief2 = {r.DODATNA1DO, r.DODATNA2DO, r.DODATNA2};
}

mz::Decimal RunSettings::childrenReliefOf(const DELAVCI &worker) const
{
    return taxYearReliefs ? data::childrenRelief(*taxYearReliefs, worker.STEVILOOTROK)
                          : mz::Decimal(worker.ZNESEKOLAJSAVEOTROK);
}

} // namespace payroll
