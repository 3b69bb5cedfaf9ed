#pragma once

namespace payslips::print::ui {

// Registers T_PlacilneListe, F_P022_Delavec, F_P020, F_P023 and F_P021_Pregled by name.
void registerProcedures();

} // namespace payslips::print::ui
