#pragma once
// The windows and reports of the M-4 data, by name.

namespace annual::m4::ui {

void registerProcedures();

} // namespace annual::m4::ui
