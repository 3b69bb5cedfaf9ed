#pragma once

namespace otherincome::ui {

// Registers the windows of income outside employment by name.
void registerProcedures();

} // namespace otherincome::ui
