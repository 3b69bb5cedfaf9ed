/*
 * Window that builds a management REK-1 after asking the user. beforeRun checks the kind, takes
 * the fields, counts the unreported contracts and asks; on a yes it hands the build to the base
 * window through setBuild. A wrong kind, a no or a store error calls finish with RequestCancelled
 * instead, and no build is set.
 */
#include "taxreturns/rek1mgmt/ui/izdelavarek1.h"

#include "data/globals/glo.h"
#include "platform/store/store.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"
#include "taxreturns/rek1mgmt/builder.h"
#include "taxreturns/rek1mgmt/managementreturn.h"

namespace taxreturns::rek1mgmt::ui {

namespace {

const QString kCaption = QStringLiteral("Izdelava REK 1");

} // namespace

W_Izdelava_REK1::W_Izdelava_REK1(mz::Context &ctx, qint32 kind, QWidget *parent)
    : taxreturns::ui::ReturnBuildWindow(QStringLiteral("W_Izdelava_REK1"), kCaption, kCaption, ctx, quint8(kind),
                                        parent)
{
}

bool W_Izdelava_REK1::beforeRun()
{
    if (LOC.REK2_TIP != kManagementKind) {
        finish(mz::RequestCancelled);
        return false;
    }
    if (!takeFields(data::calendarMonthRefusal))
        return false;
    const data::Period period = this->period();
    try {
        const UnreportedContracts found = unreportedContracts(ctx().store());
        if (!mz::ask(this, kCaption, buildQuestion(found, period), true)) {
            mz::message(this, kCaption, declinedText());
            finish(mz::RequestCancelled);
            return false;
        }
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        finish(mz::RequestCancelled);
        return false;
    }
    // The build reads the contracts afresh: the count may have changed meanwhile.
    const BuildInput in{period, LOC.DATUMIZPLACILA, GLO::SIFRAPODJETJE.get()};
    // The input is captured by value, so the build does not depend on beforeRun's locals. It
    // yields number 0 when no unreported contract is left by then.
    setBuild<BuildError>([in](mz::Store &store) { return buildManagementReturn(store, in).number; });
    return true;
}

QString W_Izdelava_REK1::nothingFoundMessage() const { return rek1mgmt::nothingFoundText(); }

QString W_Izdelava_REK1::builtMessage() const { return rek1mgmt::builtText(); }

} // namespace taxreturns::rek1mgmt::ui
