#include "ledger/ui/pripravi.h"

#include "data/globals/glo.h"
#include "data/tables.h"
#include "ledger/preparation.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger::ui {

using mz::list::Column;
using mz::list::Format;
using mz::list::Join;
using mz::list::ListDef;
using mz::list::Tab;
using mz::list::Total;

namespace {
const QString kCaption = PostingPeriodWindow::caption();
} // namespace

W_VudarGKPripravi::W_VudarGKPripravi(mz::Context &ctx, QWidget *parent)
    : PostingPeriodWindow(QStringLiteral("W_VudarGKPripravi"), QStringLiteral("Priprava podatkov za knjiženje v GK"),
                          ctx, parent)
{
}

bool W_VudarGKPripravi::init()
{
    takeRequest();
    // The posting type of the posting window's open tab.
    type_ = ctx().buf<PLACAKNJIZENJE>().TIP;
    showWorkingPeriod();
    return true;
}

bool W_VudarGKPripravi::beforeRun()
{
    const std::optional<data::Period> asked = askedPeriod();
    if (!asked)
        return false;
    PreparationInput in;
    in.period = *asked;
    in.type = type_;
    in.user = GLO::IMEDELAVCA.get();
    in.when = QDateTime::currentDateTime();
    setJob([in](mz::Store &store, mz::JobControl &control) { return preparePosting(store, control, in); });
    return true;
}

void W_VudarGKPripravi::afterRun(const mz::JobResult &result)
{
    if (endedWithoutValue(result))
        return;
    const PreparationResult *r = result.valueAs<PreparationResult>();
    if (r && r->outcome == PreparationResult::NoRecapitulation) {
        mz::message(this, kCaption, noRecapitulationText(period()), mz::MessageIcon::Warning);
        yearEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    mz::message(this, kCaption, preparationDoneText(), mz::MessageIcon::Information, mz::OkButton, mz::NoButton, true);
    finish(mz::RequestCompleted);
}

// ---- T_PlacaKnjizenjeSM ----------------------------------------------------------

ListDef splitList(int type, const QString &code)
{
    auto d =
        ListDef::of<PLACAKNJIZENJESM>(QStringLiteral("T_PlacaKnjizenjeSM"), QStringLiteral("Rekapitulacija po SM"));
    d.joins << Join::of<STROSKOVNOMESTO>(STROSKOVNOMESTO::KEY_SIFRA, {{"SIFRAMESTA", "SIFRAMESTA"}});
    d.columns << Column::of(QStringLiteral("SM"), "PLASM", "SIFRAMESTA", Format::digits(4))
              << Column::of(QStringLiteral("Naziv"), "STM", "NAZIV")
              << Column::of(QStringLiteral("Znesek"), "PLASM", "ZNESEK", Format::amount(2, true));
    d.tabs << Tab{QStringLiteral("Po SM"), PLACAKNJIZENJESM::KEY_TIP_KODA,
                  mz::Where().eq(QStringLiteral("TIP"), type).eq(QStringLiteral("KODA"), code)};
    d.totals << Total::sum(QStringLiteral("Skupaj:"), QStringLiteral("PLASM"), QStringLiteral("ZNESEK"));
    d.closeText = QStringLiteral("F10 &Zapri");
    return d;
}

T_PlacaKnjizenjeSM::T_PlacaKnjizenjeSM(mz::Context &ctx)
    : ListWindow(QStringLiteral("T_PlacaKnjizenjeSM"), ctx,
                 splitList(ctx.buf<PLACAKNJIZENJE>().TIP, QString(ctx.buf<PLACAKNJIZENJE>().KODA)), {})
{
    setCloseKey(Qt::Key_F10);
}

void registerPreparationWindows()
{
    mz::procedures::add(QStringLiteral("W_VudarGKPripravi"), [](mz::Context &c) { return new W_VudarGKPripravi(c); });
    mz::procedures::add(QStringLiteral("T_PlacaKnjizenjeSM"), [](mz::Context &c) { return new T_PlacaKnjizenjeSM(c); });
}

} // namespace ledger::ui
