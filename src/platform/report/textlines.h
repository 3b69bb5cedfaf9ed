#pragma once
// A text printed line by line, one detail band a line, in a fixed-pitch font sized so
// that a given number of character positions fills the band's width: the columns of a
// fixed-width file stand under each other on paper as they do in the file.

#include "platform/report/layout.h"

#include <QStringList>

#include <memory>

namespace mz::report {

// Liberation Mono at the size whose `columns` characters fill `width` millimetres (at
// most 10 points).
FontSpec fixedPitchFont(double width, int columns);

// Adds the band of one line to `layout`, `columns` positions across the page of `info`.
void addTextLineBand(Layout<QString> &layout, const ReportInfo &info, int columns);

// The lines as a report; the widest line (at least 80 positions) sets the font's size.
std::unique_ptr<Report<QString>> textLinesReport(ReportInfo info, QStringList lines);

} // namespace mz::report
