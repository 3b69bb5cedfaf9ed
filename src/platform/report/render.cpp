/*
 * Paints the items of one page onto a QPainter in list order, so a later item covers an earlier
 * one. The overload without a scale derives it from the device and hands over to the one that does
 * the work. Only lengths pass through that scale: fonts are set in points and sized by the
 * device's own resolution, so a caller giving a scale must keep the two in step.
 */
#include "platform/report/render.h"

#include <QPaintDevice>
#include <QPainter>

#include <optional>

namespace mz::report {

QFont toQFont(const FontSpec &spec)
{
    QFont f(spec.family);
    f.setPointSizeF(spec.pointSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    // textfit.cpp measures with fonts built here too, so drawn and measured widths agree only
    // while both use this function.
    f.setKerning(false);
    return f;
}

void renderPage(QPainter &painter, const Page &page, bool withGuides)
{
    renderPage(painter, page, painter.device()->logicalDpiX() / 25.4, withGuides);
}

void renderPage(QPainter &painter, const Page &page, double dpmm, bool withGuides)
{
    const QColor guideColour(175, 175, 175);
    auto r = [dpmm](const QRectF &mm) {
        return QRectF(mm.x() * dpmm, mm.y() * dpmm, mm.width() * dpmm, mm.height() * dpmm);
    };
    auto pen = [dpmm, guideColour](double widthMm, bool guide) {
        QPen p(guide ? guideColour : QColor(Qt::black));
        // At 96 dpi (3.78 units per mm) a 0.1 mm line would be 0.378 units wide and is raised to
        // 0.5. A width of 0 would mean a cosmetic pen to Qt.
        p.setWidthF(std::max(widthMm * dpmm, 0.5));
        p.setCapStyle(Qt::FlatCap);
        return p;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    FontSpec lastFont;
    bool haveFont = false;
    // Empty means the painter's pen is not one set for text, so the next text must set it.
    std::optional<QColor> lastColour;
    for (const Item &item : page.items) {
        if (const auto *t = std::get_if<TextItem>(&item)) {
            if (t->guide && !withGuides)
                continue;
            if (!haveFont || !(t->font == lastFont)) {
                painter.setFont(toQFont(t->font));
                lastFont = t->font;
                haveFont = true;
            }
            const QColor colour = t->guide ? guideColour : t->colour.isValid() ? t->colour : QColor(Qt::black);
            if (lastColour != colour) {
                painter.setPen(colour);
                lastColour = colour;
            }
            // The painter lays the text out to draw it and cuts it at the box only when it
            // runs past: nothing is measured twice. A text free to run past says so.
            const int flags = int(t->alignment) | Qt::TextSingleLine | (t->clip ? 0 : int(Qt::TextDontClip));
            painter.drawText(r(t->box), flags, t->text);
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            if (l->guide && !withGuides)
                continue;
            painter.setPen(pen(l->width, l->guide));
            // The line's pen replaced the text's.
            lastColour.reset();
            painter.drawLine(QPointF(l->from * dpmm), QPointF(l->to * dpmm));
        } else if (const auto *b = std::get_if<BoxItem>(&item)) {
            if (b->guide && !withGuides)
                continue;
            painter.setPen(pen(b->width, b->guide));
            lastColour.reset();
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r(b->rect));
        } else if (const auto *f = std::get_if<FillItem>(&item)) {
            painter.fillRect(r(f->rect), f->color);
        } else if (const auto *img = std::get_if<ImageItem>(&item)) {
            painter.drawImage(r(img->rect), img->image);
        }
    }
    painter.restore();
}

} // namespace mz::report
