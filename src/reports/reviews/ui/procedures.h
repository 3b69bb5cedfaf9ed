#pragma once
// The review windows of pay slips and pay-slip items, by name: T_Lista_Delavec.

namespace reports::reviews::ui {

void registerProcedures();

} // namespace reports::reviews::ui
