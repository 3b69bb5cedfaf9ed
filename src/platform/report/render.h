#pragma once
// Draws a page of the page model on any paint device: the PDF writer, a
// printer, or an image for the preview. The page's top-left corner is the
// painter's origin; millimetres are turned into device units by the device's
// resolution, so point sizes of fonts come out right on every device.

#include "platform/report/pagemodel.h"

class QPainter;

namespace mz::report {

// Guides (a pre-printed form's boxes and captions) are drawn faintly, or left out
// when `withGuides` is off (printing onto the pre-printed paper).
void renderPage(QPainter &painter, const Page &page, bool withGuides = true);
void renderPage(QPainter &painter, const Page &page, double dotsPerMm, bool withGuides = true);

QFont toQFont(const FontSpec &spec);

} // namespace mz::report
