#pragma once

namespace taxreturns::ui {

// Registers the printed returns and the service views of the payroll tax by name.
void registerProcedures();

} // namespace taxreturns::ui
