#pragma once
// The page model every report lays out into and every output renders from:
// pages of a given size holding items placed in millimetres from the page's
// top-left corner.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace mz::report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec &) const = default;
};

// A guide is part of a pre-printed form (its boxes and captions): the preview and
// the files draw it faintly so the clerk sees where the texts land, a printer leaves
// it out because the paper carries it already.

// A text in a box; the text is aligned within the box and, unless clip is
// off, cut at the box's edges.
struct TextItem {
    QRectF box;
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool clip = true;
    bool guide = false;
    QColor colour;   // the text's colour; black when not set
};

struct LineItem {
    QPointF from;
    QPointF to;
    double width = 0.2;
    bool guide = false;
};

// A frame: only the outline of the rectangle.
struct BoxItem {
    QRectF rect;
    double width = 0.2;
    bool guide = false;
};

// A filled area without an outline (shading behind texts).
struct FillItem {
    QRectF rect;
    QColor color = QColor(220, 220, 220);
};

struct ImageItem {
    QRectF rect;
    QImage image;
};

using Item = std::variant<TextItem, LineItem, BoxItem, FillItem, ImageItem>;

enum class Orientation { Portrait, Landscape };

// Page size in millimetres.
struct PageSetup {
    QSizeF size{210.0, 297.0};
    static PageSetup a4(Orientation o = Orientation::Portrait)
    {
        return o == Orientation::Portrait ? PageSetup{{210.0, 297.0}} : PageSetup{{297.0, 210.0}};
    }
    bool landscape() const { return size.width() > size.height(); }
};

struct Page {
    QSizeF size{210.0, 297.0};
    std::vector<Item> items;

    // The texts of the page in the order they were placed.
    QStringList texts() const;
    // The text items whose text equals `text`.
    std::vector<const TextItem *> find(const QString &text) const;
    // The text items whose text contains `part`.
    std::vector<const TextItem *> findContaining(const QString &part) const;
};

struct Document {
    QString title;
    std::vector<Page> pages;

    bool empty() const { return pages.empty(); }
    int pageCount() const { return int(pages.size()); }
};

} // namespace mz::report
