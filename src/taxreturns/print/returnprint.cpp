/*
 * Drawing helpers for the printed returns, plus the choice between a stored amount and its
 * conversion from tolars to euros.
 */
#include "taxreturns/print/returnprint.h"

#include "data/currency.h"
#include "platform/store/store.h"

#include <algorithm>

namespace taxreturns::print {

mz::report::FontSpec returnFont(double size, bool bold)
{
    return mz::report::FontSpec{QStringLiteral("Liberation Sans"), size, bold, false};
}

void fittedLabel(mz::report::Band &b, double x, double y, const QString &text, double right, bool bold)
{
    const double room = right - x;
    // With 58 of room, 40 characters fit, and a label of 50 is set at 8 * 40 / 50 = 6.4 pt. The
    // floor of 5.5 pt is reached at 59 characters.
    const double fits = room / 1.45; // characters of 8 pt in that room
    const double size = text.size() > fits ? std::max(5.5, 8.0 * fits / text.size()) : 8.0;
    b.text(x, y, room, 4.0, text, returnFont(size, bold));
}

void sectionHeading(mz::report::Band &b, double y, const QString &text, double width, double height)
{
    b.fill(0, y, width, height, QColor(225, 225, 225));
    b.text(1, y, width - 2, 4.0, text, returnFont(8, true));
}

mz::Decimal printedAmount(const mz::Decimal &stored, int year, int month)
{
    if (!data::runPrintedInEurosFromTolars(year, month))
        return stored;
    return data::tolarsToEuros(stored).roundPlaces(2);
}

} // namespace taxreturns::print
