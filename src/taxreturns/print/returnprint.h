#pragma once
// What the printed returns share: the font, the labels and section headings of the
// form, the amounts of tolar runs printed in euros, and the company record they print
// from.

#include "data/tables.h"
#include "platform/core/decimal.h"
#include "platform/report/bandwriter.h"

namespace mz {
class Store;
}

namespace taxreturns::print {

// Liberation Sans: the metric twin of the form's Arial.
mz::report::FontSpec returnFont(double size = 8, bool bold = false);

// A label of the form in the room from `x` to `right`; a label longer than its room is
// set smaller so that it ends before the value beside it.
void fittedLabel(mz::report::Band &b, double x, double y, const QString &text, double right, bool bold = false);

// A section heading in bold on a light grey ground, `width` wide from the left margin.
void sectionHeading(mz::report::Band &b, double y, const QString &text, double width = 190, double height = 4);

// A run amount as a return prints it: in euros, rounded to the cent, for a run of 2006
// kept in tolars (the December run and any further run of that year); else as stored.
// Works on the copy, never on the stored row.
mz::Decimal printedAmount(const mz::Decimal &stored, int year, int month);

} // namespace taxreturns::print
