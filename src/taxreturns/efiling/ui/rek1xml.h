#pragma once
// W_REK1_XML: the REK-1 file of a pay run for eDavki. The caller (the monthly print
// hub, the management REK-1 list) leaves the chosen run in its PLACA buffer; the
// window writes that run's return, by default to REK1-<year>-<month>.XML in the data folder, and
// closes after an export.

#include "taxreturns/efiling/ui/exportwindow.h"

namespace taxreturns::efiling::ui {

ExportWindow *newRek1Window(mz::Context &ctx, qint32 year, quint8 month);

// Registers W_REK1_XML by name.
void registerRek1Procedures();

} // namespace taxreturns::efiling::ui
