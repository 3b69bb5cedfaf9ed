#pragma once
// The whole-number figures of an M-4 row and the numbers each may hold: hours in up to
// four digits, the weekly hours in two, the registration code in three, years in four,
// none below zero. The forms refuse another where it is typed; the packet refuses a
// worker whose row holds one.

#include "data/tables.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

namespace annual::m4 {

struct FigureRange {
    const char *field;
    const char *label; // UTF-8, as the form's prompt names the figure
    qint64 lowest, highest;
};

// Every ranged figure of M4 (PM4 has those of them it holds).
std::span<const FigureRange> figureRanges();
// The range of `field`; null for a field without one.
const FigureRange *figureRange(const QString &field);

// The figures outside their ranges of a row whose figure `field` is `value(field)`, each
// as "»Redno Ure« 65536 (od 0 do 9999)".
QStringList figuresOutOfRange(const std::function<qint64(const char *field)> &value);

} // namespace annual::m4
