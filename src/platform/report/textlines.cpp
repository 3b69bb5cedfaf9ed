#include "platform/report/textlines.h"

#include <algorithm>
#include <cmath>

namespace mz::report {

namespace {
constexpr double kAdvance = 0.6;           // a character's width in ems, Liberation Mono
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kLargestSize = 10.0;
} // namespace

FontSpec fixedPitchFont(double width, int columns)
{
    // With the allowance textWidth() gives a device that sets glyphs a little wider, so
    // that the last position stays inside the band there too; rounded down to a tenth.
    constexpr double kAllowance = 1.02;
    const double size = width * kPointsPerMm / (std::max(columns, 1) * kAdvance * kAllowance);
    return FontSpec{QStringLiteral("Liberation Mono"), std::min(kLargestSize, std::floor(size * 10) / 10), false, false};
}

void addTextLineBand(Layout<QString> &layout, const ReportInfo &info, int columns)
{
    const double width = info.page.size.width() - info.margins.left - info.margins.right;
    const FontSpec font = fixedPitchFont(width, columns);
    const double height = std::max(3.0, font.pointSize / kPointsPerMm * 1.25);
    layout.detail(height, [width, height, font](Band &b, const QString &line) {
        b.text(0, 0, width, height, line, font);
    });
}

std::unique_ptr<Report<QString>> textLinesReport(ReportInfo info, QStringList lines)
{
    int widest = 80;
    for (const QString &l : lines)
        widest = std::max(widest, int(l.size()));
    auto report = std::make_unique<Report<QString>>(info, fromVector(std::vector<QString>(lines.begin(), lines.end())));
    addTextLineBand(*report, info, widest);
    return report;
}

} // namespace mz::report
