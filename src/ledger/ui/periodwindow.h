#pragma once
// The ledger posting's batch windows of one pay-run period: the title also on a header
// band, Enter to the next field, "F2 &OK" and "F10 &Prekini", the year and month, the
// window closed by a finished job.

#include "data/ui/periodbatch.h"

namespace ledger::ui {

class PostingPeriodWindow : public data::ui::PeriodBatchWindow {
public:
    PostingPeriodWindow(const QString &procedure, const QString &title, mz::Context &ctx, QWidget *parent);

    // The caption of their messages.
    static QString caption();
};

} // namespace ledger::ui
