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

// What the build hands back: the return built (number 0: no contract was left), or
// why none could be (nothing was written).
struct Built {
    BuiltReturn built;
    QString refusal;
};

} // namespace

W_Izdelava_REK1::W_Izdelava_REK1(mz::Context &ctx, qint32 kind, QWidget *parent)
    : data::ui::ReturnBuildWindow(QStringLiteral("W_Izdelava_REK1"), kCaption, ctx, quint8(kind), parent)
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
    const data::Period period{LOC.LETO, LOC.MESEC};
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
    setJob([in](mz::Store &store, mz::JobControl &) {
        Built b;
        try {
            b.built = buildManagementReturn(store, in);
        } catch (const BuildError &e) {
            b.refusal = QString::fromStdString(e.what());
        }
        return b;
    });
    return true;
}

void W_Izdelava_REK1::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    const Built &b = *result.valueAs<Built>();
    if (!b.refusal.isEmpty()) {
        mz::message(this, QStringLiteral(" Napaka!"), b.refusal, mz::MessageIcon::Error);
        finish(mz::RequestCancelled);
        return;
    }
    if (b.built.number == 0) {
        mz::message(this, kCaption, nothingFoundText());
        finish(mz::RequestCancelled);
        return;
    }
    mz::message(this, kCaption, builtText());
    finish(mz::RequestCompleted);
}

} // namespace taxreturns::rek1mgmt::ui
