#pragma once
// The company record PODJETJE: the program works with the row GLO::SIFRAPODJETJE.

#include "platform/store/context.h"

namespace app::settings {

// Reads the company row into ctx.buf<PODJETJE>(); when there is none the buffer is
// cleared, so every field reads blank or 0. True when the row was found.
bool readCompany(mz::Context &ctx);

} // namespace app::settings
