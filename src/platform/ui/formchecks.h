#pragma once
// Checks a form makes of its row before it is stored, shared by the forms that need
// them.

#include <QString>

namespace mz {

class Form;
class RecordBuffer;

// Amounts, rates and counts of a return or a pay run are never below zero: the message
// naming the first field of `form` (in the form's order) whose number is negative and
// was typed by the clerk, that is differs from `before` (the row as read; nullptr for a
// new row). A value the program stored itself is not refused again. Empty when none;
// `field` gets the refused field's name.
QString negativeNumberRefusal(const Form &form, const RecordBuffer *before, QString *field = nullptr);

} // namespace mz
