#pragma once
// The windows of the annual income-tax data, by name.

namespace annual::incometax::ui {

void registerProcedures();

} // namespace annual::incometax::ui
