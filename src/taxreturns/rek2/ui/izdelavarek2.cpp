#include "taxreturns/rek2/ui/izdelavarek2.h"

#include "data/globals/glo.h"
#include "data/period.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "taxreturns/rek2/build.h"


namespace taxreturns::rek2::ui {

namespace {

// The rates of the settings file's "Prejemki" as they stand now.
Rek2Rates ratesInForce()
{
    Rek2Rates r;
    r.rentCosts = GLO::NAJEMNINANORMIRANISTROSKIPROCENT.get();
    r.rentTax = GLO::NAJEMNINADAVEKSPLOSNOPROCENT.get();
    r.authorCosts = GLO::AHNORMIRANISTROSKIPROCENT.get();
    r.authorTax = GLO::AHDAVEKSPLOSNOPROCENT.get();
    r.contractCosts = GLO::PODJNORMIRANISTROSKIPROCENT.get();
    r.contractTax = GLO::PODJDAVEKSPLOSNOPROCENT.get();
    r.contractPension = GLO::PODJPRISPEVEKNESRECE.get();
    r.contractHealthAmount = GLO::PODJZNESEKPRISPEVEKNESRECE.get();
    r.contractSpecialTax = GLO::PODJPOSEBNIDAVEK.get();
    r.dividendTax = GLO::DAVEKDIVIDENDE.get();
    r.flatRateCosts = GLO::NORMIRANCINORMIRANISTROSKIPROCENT.get();
    r.flatRateTax = GLO::NORMIRANCIDAVEKSPLOSNOPROCENT.get();
    return r;
}

// What the build hands back: the return built (number 0: no record was left), or why
// none could be (nothing was written).
struct Built {
    Rek2BuildResult built;
    QString refusal;
};

} // namespace

W_Izdelava_REK2::W_Izdelava_REK2(mz::Context &ctx, quint8 kind, QWidget *parent)
    : data::ui::ReturnBuildWindow(QStringLiteral("W_Izdelava_REK2"), QStringLiteral("Izdelava REK 2"), ctx, kind, parent)
{
}

bool W_Izdelava_REK2::init()
{
    // A kind no REK-2 reports: the window ends at once, asking nothing.
    return isIncomeKind(LOC.REK2_TIP) && data::ui::ReturnBuildWindow::init();
}

bool W_Izdelava_REK2::beforeRun()
{
    // A return's month is a calendar month (line 011), stricter than a pay run's.
    if (!takeFields(data::calendarMonthRefusal))
        return false;
    const QString caption = buildCaption();
    UnreportedCount found;
    try {
        found = countUnreported(ctx().store(), LOC.REK2_TIP);
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return false;
    }
    const bool yes = mz::message(this, caption, questionText(LOC.REK2_TIP, found, LOC.LETO, LOC.MESEC),
                                 mz::MessageIcon::Question, mz::YesButton | mz::NoAnswerButton, mz::NoAnswerButton,
                                 true)
                     == mz::YesButton;
    if (!yes) {
        mz::message(this, caption, declinedText());
        finish(mz::RequestCancelled);
        return false;
    }
    // The build reads the records afresh: another user may have reported them meanwhile.
    const bool anyFound = found.total > 0;
    const Rek2BuildInput in{LOC.REK2_TIP, LOC.LETO, LOC.MESEC, LOC.DATUMIZPLACILA, ratesInForce(),
                            GLO::SIFRAPODJETJE.get()};
    setJob([anyFound, in](mz::Store &store, mz::JobControl &) {
        Built b;
        if (!anyFound)
            return b;
        try {
            b.built = buildRek2(store, in);
        } catch (const Rek2BuildError &e) {
            b.refusal = QString::fromUtf8(e.what());
        }
        return b;
    });
    return true;
}

void W_Izdelava_REK2::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    const QString caption = buildCaption();
    const Built &b = *result.valueAs<Built>();
    if (!b.refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Napaka!"), b.refusal, mz::MessageIcon::Error);
        finish(mz::RequestCancelled);
        return;
    }
    if (b.built.number == 0) {
        mz::message(this, caption, nothingFoundText(LOC.REK2_TIP));
        finish(mz::RequestCancelled);
        return;
    }
    mz::message(this, caption, rek2::doneText());   // not the batch window's own
    finish(mz::RequestCompleted);
}

} // namespace taxreturns::rek2::ui
