#pragma once
// Pages of the page model on a printer.

#include "platform/report/pagemodel.h"

class QPrinter;

namespace mz::report::ui {

// Prints pages from..to (1-based, inclusive; 0 for all) with the printer's
// copies; the printer's own settings are left as they were.
bool printDocument(const Document &doc, QPrinter &printer, int fromPage = 0, int toPage = 0);

} // namespace mz::report::ui
