#pragma once
// W_REK2_XML: a REK-2 return for eDavki. The caller (the REK-2 list) leaves the chosen
// return in its REK2 buffer; the window writes it, by default to REK2.XML in the data
// folder, and stays open after an export.

#include "taxreturns/efiling/ui/exportwindow.h"

namespace taxreturns::efiling::ui {

ExportWindow *newRek2Window(mz::Context &ctx, qint32 number);

// Registers W_REK2_XML by name.
void registerRek2Procedures();

} // namespace taxreturns::efiling::ui
