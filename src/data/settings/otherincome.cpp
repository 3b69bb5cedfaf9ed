/*
 * Copies the fifteen process-wide GLO globals into a plain struct in one pass; it reads no
 * settings file, so the values are those last put into the globals.
 */
#include "data/settings/otherincome.h"

#include "data/globals/glo.h"

namespace data::settings {

OtherIncomeSettings otherIncomeSettings()
{
    OtherIncomeSettings s;
    // A field added to the struct needs its own line here, or the snapshot carries that field's
    // initial value instead of the setting.
    s.rentCosts = GLO::NAJEMNINANORMIRANISTROSKIPROCENT.get();
    s.rentTax = GLO::NAJEMNINADAVEKSPLOSNOPROCENT.get();
    s.authorCosts = GLO::AHNORMIRANISTROSKIPROCENT.get();
    s.authorTax = GLO::AHDAVEKSPLOSNOPROCENT.get();
    s.contractCosts = GLO::PODJNORMIRANISTROSKIPROCENT.get();
    s.contractTax = GLO::PODJDAVEKSPLOSNOPROCENT.get();
    s.contractAccident = GLO::PODJPRISPEVEKNESRECE.get();
    s.contractHealthAmount = GLO::PODJZNESEKPRISPEVEKNESRECE.get();
    s.contractSpecialTax = GLO::PODJPOSEBNIDAVEK.get();
    s.contractNetToGross = GLO::PODJNETOBRUTO.get();
    s.profitTax = GLO::DAVEKDIVIDENDE.get();
    s.managementTax = GLO::DAVEKPOSLOVODENJE.get();
    s.managementPension = GLO::POSLOVODENJEZPIZ_STOPNJA.get();
    s.flatRateCosts = GLO::NORMIRANCINORMIRANISTROSKIPROCENT.get();
    s.flatRateTax = GLO::NORMIRANCIDAVEKSPLOSNOPROCENT.get();
    return s;
}

} // namespace data::settings
