#pragma once
// Fitting a text whole into a box of a given width: a name that must never be cut
// (a worker's name on a pay slip) gets smaller type, then two lines, rather than
// losing its end at the box's edge.

#include "platform/report/bandwriter.h"
#include "platform/report/pagemodel.h"

#include <QStringList>

namespace mz::report {

// The width of `text` in `font`, in millimetres (the same on every device).
double textWidth(const QString &text, const FontSpec &font);
// The height of one line of `font`, in millimetres.
double lineHeight(const FontSpec &font);

struct FittedText {
    FontSpec font;
    QStringList lines;   // one or two; joined by a blank they give the text back
};

// Limits of the sizes tried, in points.
struct FitSizes {
    double smallestOnOneLine;   // one line is tried from the font's own size down to this
    double largestOnTwoLines;   // then two lines from this size ...
    double smallest;            // ... down to this
};

// The text in `font` when it fits `width` on one line; else on one line at the
// largest half-point size it fits down to sizes.smallestOnOneLine; else on two lines,
// broken at the last blank that lets the first line fit (between letters only when
// no blank does), at the largest size that lets both fit. Only a text that does not
// fit two lines at sizes.smallest runs past the box.
FittedText fitText(const QString &text, const FontSpec &font, double width, const FitSizes &sizes);

// A typed value printed whole in the box from `x`, `y`, `w` wide and `h` high: in `font`
// when it fits half a millimetre short of the box's right edge (clear of what follows),
// else fitted by fitText() with `sizes`, two lines sharing the box's height.
void wholeText(Band &b, double x, double y, double w, double h, const QString &text, const FontSpec &font,
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, const FitSizes &sizes = {6, 6, 5});

} // namespace mz::report
