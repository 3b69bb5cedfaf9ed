#include "taxreturns/rek2/ui/izdelavarek2.h"

#include "data/globals/glo.h"
#include "data/period.h"
#include "data/workingperiod.h"
#include "data/settings/otherincome.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "taxreturns/rek2/build.h"

namespace taxreturns::rek2::ui {

namespace {

// The rates of the settings file's "Prejemki", from one snapshot of them.
Rek2Rates ratesInForce()
{
    const data::settings::OtherIncomeSettings s = data::settings::otherIncomeSettings();
    Rek2Rates r;
    r.rentCosts = s.rentCosts;
    r.rentTax = s.rentTax;
    r.authorCosts = s.authorCosts;
    r.authorTax = s.authorTax;
    r.contractCosts = s.contractCosts;
    r.contractTax = s.contractTax;
    r.contractPension = s.contractAccident;
    r.contractHealthAmount = s.contractHealthAmount;
    r.contractSpecialTax = s.contractSpecialTax;
    r.dividendTax = s.profitTax;
    r.flatRateCosts = s.flatRateCosts;
    r.flatRateTax = s.flatRateTax;
    return r;
}

} // namespace

W_Izdelava_REK2::W_Izdelava_REK2(mz::Context &ctx, quint8 kind, QWidget *parent)
    : taxreturns::ui::ReturnBuildWindow(QStringLiteral("W_Izdelava_REK2"), QStringLiteral("Izdelava REK 2"),
                                        buildCaption(), ctx, kind, parent)
{
}

bool W_Izdelava_REK2::init()
{
    // A kind no REK-2 reports: the window ends at once, asking nothing.
    if (!isIncomeKind(LOC.REK2_TIP) || !taxreturns::ui::ReturnBuildWindow::init())
        return false;
    // The month and date of the payments the return files, not the tool bar's.
    try {
        const ProposedReturn p =
            proposedReturn(countUnreported(ctx().store(), LOC.REK2_TIP), data::workingPeriod(), QDate::currentDate());
        propose(p.period, p.paymentDate);
    } catch (const mz::StoreError &) {
        // the working period's proposal; OK reads the payments again
    }
    return true;
}

bool W_Izdelava_REK2::beforeRun()
{
    // A return's month is a calendar month (line 011), stricter than a pay run's.
    if (!takeFields(data::calendarMonthRefusal))
        return false;
    UnreportedCount found;
    try {
        found = countUnreported(ctx().store(), LOC.REK2_TIP);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return false;
    }
    const bool yes = mz::message(this, caption(), questionText(LOC.REK2_TIP, found, period().year, period().month),
                                 mz::MessageIcon::Question, mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton,
                                 true) == mz::YesButton;
    if (!yes) {
        mz::message(this, caption(), declinedText());
        finish(mz::RequestCancelled);
        return false;
    }
    // The build reads the records afresh: another user may have reported them meanwhile.
    const bool anyFound = found.total > 0;
    const Rek2BuildInput in{LOC.REK2_TIP,       period().year,  period().month,
                            LOC.DATUMIZPLACILA, ratesInForce(), GLO::SIFRAPODJETJE.get()};
    setBuild<Rek2BuildError>([anyFound, in](mz::Store &store) { return anyFound ? buildRek2(store, in).number : 0; });
    return true;
}

QString W_Izdelava_REK2::nothingFoundMessage() const { return rek2::nothingFoundText(LOC.REK2_TIP); }

QString W_Izdelava_REK2::builtMessage() const { return rek2::doneText(); }

} // namespace taxreturns::rek2::ui
