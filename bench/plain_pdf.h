#pragma once
// The limit of a report written to PDF: a plain QPdfWriter loop drawing the content of
// pages laid out beforehand (texts, rules, boxes, shading) at the same places, from
// memory, with nothing measured or clipped and the painter's font and pen changed only
// when the next item needs another; the file put in place as the program puts its own.

#include "durable_file.h"
#include "platform/report/pagemodel.h"
#include "platform/report/render.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <malloc.h>

#include <algorithm>
#include <variant>
#include <vector>

namespace bench {

// The heap kept by the process rather than handed back to the system whenever its top
// is free, and large blocks taken from it rather than mapped each time: the PDF writer
// frees its page buffer at every page, and a loop that allocates nothing between pages
// (the plain loop) would pay a trim and a regrowth of the heap per page. Set once at
// the start, for the program and the plain loop alike.
inline void keepHeap()
{
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// The turns the program and the plain loop each take by hand (probe::bestOfTurns): a
// file's syncs take what the shared disk gives them at that moment, far more unevenly
// than the drawing, and the best of a few turns a side is what the job itself costs.
inline constexpr int kPdfTurns = 5;

using namespace mz::report;

// What the plain loop draws: the pages' items in device units and in the page's order,
// fonts by index.
struct PlainItem {
    enum Kind { Text, Line, Box, Fill } kind;
    QRectF rect; // a text's box, a box, a fill; a line from its top-left to its bottom-right
    QString text;
    int font = 0;
    int flags = 0;
    double pen = 0;
    QColor colour;
};
using PlainPage = std::vector<PlainItem>;

struct PlainDocument {
    std::vector<QFont> fonts;
    std::vector<PlainPage> pages;
    qint64 texts = 0;
};

inline constexpr double kDotsPerMm = 600 / 25.4;

inline PlainDocument plainOf(const mz::report::Document &doc)
{
    PlainDocument out;
    std::vector<FontSpec> specs;
    auto fontIndex = [&](const FontSpec &f) {
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (specs[i] == f)
                return int(i);
        specs.push_back(f);
        out.fonts.push_back(toQFont(f));
        return int(specs.size() - 1);
    };
    auto r = [](const QRectF &mm) {
        return QRectF(mm.x() * kDotsPerMm, mm.y() * kDotsPerMm, mm.width() * kDotsPerMm, mm.height() * kDotsPerMm);
    };
    const QColor guide(175, 175, 175);
    for (const Page &page : doc.pages) {
        PlainPage p;
        p.reserve(page.items.size());
        for (const Item &item : page.items) {
            if (const auto *t = std::get_if<TextItem>(&item)) {
                p.push_back({PlainItem::Text, r(t->box), t->text, fontIndex(t->font),
                             int(t->alignment) | Qt::TextSingleLine | Qt::TextDontClip, 0, t->guide ? guide : QColor(Qt::black)});
                ++out.texts;
            } else if (const auto *l = std::get_if<LineItem>(&item)) {
                p.push_back({PlainItem::Line, QRectF(l->from * kDotsPerMm, l->to * kDotsPerMm), {}, 0, 0,
                             std::max(l->width * kDotsPerMm, 0.5), l->guide ? guide : QColor(Qt::black)});
            } else if (const auto *b = std::get_if<BoxItem>(&item)) {
                p.push_back({PlainItem::Box, r(b->rect), {}, 0, 0, std::max(b->width * kDotsPerMm, 0.5),
                             b->guide ? guide : QColor(Qt::black)});
            } else if (const auto *f = std::get_if<FillItem>(&item)) {
                p.push_back({PlainItem::Fill, r(f->rect), {}, 0, 0, 0, f->color});
            }
        }
        out.pages.push_back(std::move(p));
    }
    return out;
}

// The pages drawn by QPdfWriter straight onto `device`, every item as it stands.
inline void drawPages(const PlainDocument &doc, QIODevice *device)
{
    QPdfWriter writer(device);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The painter's font and pen change only when an item needs another: nothing is
    // built per item, nothing is clipped.
    int font = -1;
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    auto usePen = [&](const QColor &colour, double width) {
        if (pen.color() == colour && pen.widthF() == width)
            return;
        pen.setColor(colour);
        pen.setWidthF(width);
        painter.setPen(pen);
    };
    bool first = true;
    for (const PlainPage &page : doc.pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const PlainItem &i : page) {
            switch (i.kind) {
            case PlainItem::Text:
                if (i.font != font) {
                    font = i.font;
                    painter.setFont(doc.fonts[std::size_t(font)]);
                }
                usePen(i.colour, pen.widthF());
                painter.drawText(i.rect, i.flags, i.text);
                break;
            case PlainItem::Line:
                usePen(i.colour, i.pen);
                painter.drawLine(i.rect.topLeft(), i.rect.bottomRight());
                break;
            case PlainItem::Box:
                usePen(i.colour, i.pen);
                painter.drawRect(i.rect);
                break;
            case PlainItem::Fill:
                painter.fillRect(i.rect, i.colour);
                break;
            }
        }
    }
    painter.end();
}

// The limit: the pages drawn into a file written beside `path` and put in place as the
// program puts its own (synced, renamed over `path`, the folder synced:
// bench/durable_file.h).
inline void drawPlain(const PlainDocument &doc, const QString &path)
{
    QFile file(temporaryFor(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    drawPages(doc, &file);
    replaceDurably(file, path);
}

} // namespace bench
