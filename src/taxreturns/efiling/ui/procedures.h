#pragma once
// The e-filing windows, registered by name at start-up.

namespace taxreturns::efiling::ui {

// W_REK1_XML and W_REK2_XML.
void registerProcedures();

} // namespace taxreturns::efiling::ui
