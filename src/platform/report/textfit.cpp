#include "platform/report/textfit.h"

#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mz::report {

namespace {

// Measured at a fine resolution, so hinting on a coarse screen does not change the
// answer; a small allowance covers the devices that round glyphs wider.
constexpr double kDotsPerInch = 1200.0;
constexpr double kAllowance = 1.02;

const QImage &measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kDotsPerInch / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

// A font measured on this thread: its metrics, its widest glyph and the widths of the
// texts measured in it (a report's labels and many of its values come back on every
// page). Kept for the few fonts a report uses.
struct MeasuredFont {
    FontSpec font;
    QFontMetricsF metrics;
    double widest;
    QHash<QString, double> widths;
};

MeasuredFont &measured(const FontSpec &font)
{
    thread_local std::vector<std::unique_ptr<MeasuredFont>> known;
    for (const auto &m : known)
        if (m->font == font)
            return *m;
    if (known.size() >= 32)
        known.clear();
    QFontMetricsF fm(toQFont(font), &measuringDevice());
    const double widest = fm.maxWidth() / kDotsPerInch * 25.4 * kAllowance;
    known.push_back(std::make_unique<MeasuredFont>(MeasuredFont{font, fm, widest, {}}));
    return *known.back();
}

// The width of the font's widest glyph, in millimetres.
double widestGlyph(const FontSpec &font) { return measured(font).widest; }

// A text whose every letter could be the font's widest and still fit needs no measuring
// (most do). Only Latin letters, which every report font carries: a letter the font
// lacks comes from another font and may be wider.
bool fitsUnmeasured(const QString &text, const FontSpec &font, double width)
{
    if (text.size() * widestGlyph(font) > width)
        return false;
    for (const QChar c : text)
        if (c.unicode() >= 0x0250)
            return false;
    return true;
}

bool fits(const QString &text, const FontSpec &font, double width)
{
    return fitsUnmeasured(text, font, width) || textWidth(text, font) <= width;
}

// The two lines of `text` at `font`, when some break makes both fit.
std::optional<QStringList> twoLines(const QString &text, const FontSpec &font, double width)
{
    // The latest blank that lets the first line fit.
    for (qsizetype i = text.lastIndexOf(QLatin1Char(' ')); i > 0; i = text.lastIndexOf(QLatin1Char(' '), i - 1)) {
        const QString first = text.left(i).trimmed();
        if (!fits(first, font, width))
            continue;
        const QString second = text.mid(i + 1).trimmed();
        if (fits(second, font, width))
            return QStringList{first, second};
        break;   // an earlier break only makes the second line longer
    }
    // No blank helps: break between two letters, as late as the first line allows.
    for (qsizetype i = text.size() - 1; i > 0; --i) {
        if (!fits(text.left(i), font, width))
            continue;
        if (fits(text.mid(i), font, width))
            return QStringList{text.left(i), text.mid(i)};
        break;
    }
    return std::nullopt;
}

} // namespace

double textWidth(const QString &text, const FontSpec &font)
{
    MeasuredFont &m = measured(font);
    if (const auto at = m.widths.constFind(text); at != m.widths.constEnd())
        return *at;
    if (m.widths.size() >= 4096)
        m.widths.clear();
    const double w = m.metrics.horizontalAdvance(text) / kDotsPerInch * 25.4 * kAllowance;
    m.widths.insert(text, w);
    return w;
}

double lineHeight(const FontSpec &font) { return font.pointSize * 25.4 / 72.0 * 1.2; }

FittedText fitText(const QString &text, const FontSpec &font, double width, const FitSizes &sizes)
{
    FontSpec f = font;
    for (; f.pointSize >= sizes.smallestOnOneLine; f.pointSize -= 0.5)
        if (fits(text, f, width))
            return {f, {text}};
    for (f.pointSize = std::min(font.pointSize, sizes.largestOnTwoLines); f.pointSize >= sizes.smallest;
         f.pointSize -= 0.5)
        if (const auto lines = twoLines(text, f, width))
            return {f, *lines};
    f.pointSize = sizes.smallest;
    return {f, {text}};
}

void wholeText(Band &b, double x, double y, double w, double h, const QString &text, const FontSpec &font,
               Qt::Alignment alignment, const FitSizes &sizes)
{
    const FittedText f = fitText(text, font, std::max(w - 0.5, 1.0), sizes);
    const double line = h / f.lines.size();
    for (int i = 0; i < f.lines.size(); ++i)
        b.text(x, y + i * line, w, line, f.lines[i], f.font, alignment);
}

} // namespace mz::report
