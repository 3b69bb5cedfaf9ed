#include "ledger/ui/periodwindow.h"

#include "platform/ui/headerband.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ledger::ui {

PostingPeriodWindow::PostingPeriodWindow(const QString &procedure, const QString &title, mz::Context &ctx,
                                         QWidget *parent)
    : data::ui::PeriodBatchWindow(procedure, ctx, parent)
{
    setWindowTitle(title);
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, new mz::HeaderBand(title, this));
    setEnterMovesToNextField(true);
    okButton()->setText(QStringLiteral("F2 &OK"));
    cancelButton()->setText(QStringLiteral("F10 &Prekini"));
    addPeriodFields(2);
    setCloseWhenDone(true);
}

QString PostingPeriodWindow::caption() { return QStringLiteral(" Obračun plač!"); }

} // namespace ledger::ui
