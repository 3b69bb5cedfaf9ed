#pragma once
// The question before a change to a month whose pay slips exist (data/runheader.h):
// the sheet's rows, a calculation or a preparation of that month.

#include "data/period.h"

#include <QString>

class QWidget;

namespace mz {
class Store;
}

namespace data::ui {

// True when the month has no pay slips or the clerk says Yes to changing it anyway
// (`action`: "spremeniti podatke delavca"); No is preselected. The REK-1 file looked at
// is the one the export last wrote. A store that cannot be read lets the change go on:
// the change itself then reports the store's fault.
bool confirmPaidMonthChange(QWidget *parent, mz::Store &store, Period period, const QString &action);

} // namespace data::ui
