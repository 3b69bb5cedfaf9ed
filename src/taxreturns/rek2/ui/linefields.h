#pragma once
// The REK-2 lines as the returns' forms show them: each field's label and format, the
// same on the clerk's form and on the administrator's view, which lay them out on tabs
// of their own.

#include "platform/ui/form.h"

#include <initializer_list>

namespace taxreturns::rek2::ui {

struct LineField {
    const char *field;            // a REK2 field of a line: "REK2_101", "REK2_201_STOPNJA"
    bool beside = false;          // in the row of the field before it
    const char *label = nullptr;  // UTF-8; another label than the line's own
};

// How the fields' tips read: the label without its colon, or none.
enum class LineTips { FromLabels, None };

// Adds `fields` to the form's current tab in the order given.
void addLineFields(mz::Form &form, std::initializer_list<LineField> fields, LineTips tips);

} // namespace taxreturns::rek2::ui
