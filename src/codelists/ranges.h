#pragma once
// Whether a value typed into a field fits the field: a whole number within the range
// of the field's type (BYTE 0 to 255, SHORT -32768 to 32767, USHORT 0 to 65535, LONG),
// or within narrower bounds that a code list sets for its codes; a decimal with no more
// digits before the point than the field holds. A value that does not fit is refused,
// never wrapped or cut.

#include "platform/store/tabledef.h"

#include <QString>
#include <optional>

namespace codelists {

struct Bounds {
    qint64 lo = 0;
    qint64 hi = 0;
};

// The range of a whole-number field's type; nothing for other fields.
std::optional<Bounds> typeBounds(const mz::FieldDef &f);

// The message (Slovenian) for `typed`, the text of a value of field `f` labelled
// `label`, when it does not fit; empty when it fits or is no number at all (the form
// refuses that on its own). `bounds` narrows a whole number's range. A decimal is read
// as the form reads it: an amount as a clerk types it ("1.500" is fifteen hundred), a
// `rate` with its single '.' as the point.
QString fitError(const mz::FieldDef &f, const QString &label, const QString &typed,
                 std::optional<Bounds> bounds = std::nullopt, bool rate = false);

} // namespace codelists
