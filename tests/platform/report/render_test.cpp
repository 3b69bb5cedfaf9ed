// Drawing a page: a text that runs past its box is cut at the box's edge, whatever
// its letters, and a text that fits is drawn whole.

#include "qtenv.h"

#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace mz::report;

namespace {

constexpr int kDotsPerMm = 10;

// The columns right of `fromMm` with ink in them between `topMm` and `bottomMm`.
int inkedColumnsFrom(const QImage &image, double fromMm, double topMm, double bottomMm)
{
    int columns = 0;
    for (int x = int(fromMm * kDotsPerMm) + 2; x < image.width(); ++x)
        for (int y = int(topMm * kDotsPerMm); y < int(bottomMm * kDotsPerMm); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                ++columns;
                break;
            }
    return columns;
}

} // namespace

TEST(RenderPage, ATextIsCutAtItsBoxOnlyWhenItRunsPastAndMayRunPastWhenFreeTo)
{
    const FontSpec sans{QStringLiteral("Liberation Sans"), 9, false, false};
    const FontSpec bold{QStringLiteral("Liberation Sans"), 12, true, false};
    const struct {
        const char *what;
        QString text;
        FontSpec font;
        double width;   // of the box, mm
        bool clip;
    } cases[] = {
        {"an amount that fits", QStringLiteral("1.234.567,89"), sans, 28, true},
        {"a label that fits with room", QStringLiteral("Osnova za prispevke:"), sans, 80, true},
        {"wide letters just past the box", QStringLiteral("WWWWWWWWWWWW"), bold, 40, true},
        {"a Slovenian label too long", QStringLiteral("Plača, dodatki in stroški za izplačilo"), sans, 45, true},
        // a letter the font lacks comes from another font, wider than this one's widest
        {"letters from another font", QStringLiteral("⟹⟹⟹⟹"), sans, 16, true},
        {"a title free to run past", QStringLiteral("Seznam nakazil po bankah za mesec"), bold, 40, false},
    };
    auto draw = [](const QRectF &box, const QString &text, const FontSpec &font, bool clip) {
        QImage image(150 * kDotsPerMm, 20 * kDotsPerMm, QImage::Format_RGB32);
        image.setDotsPerMeterX(kDotsPerMm * 1000);
        image.setDotsPerMeterY(kDotsPerMm * 1000);
        image.fill(Qt::white);
        Page page;
        TextItem item;
        item.box = box;
        item.text = text;
        item.font = font;
        item.clip = clip;
        page.items.push_back(item);
        QPainter painter(&image);
        renderPage(painter, page);
        return image;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF box(5, 5, c.width, 8);
        const QImage narrow = draw(box, c.text, c.font, c.clip);
        const QImage wide = draw(QRectF(5, 5, 140, 8), c.text, c.font, true);
        const bool runsPast =
            QFontMetricsF(toQFont(c.font), &narrow).horizontalAdvance(c.text) > box.width() * kDotsPerMm;
        ASSERT_EQ(inkedColumnsFrom(wide, box.right(), box.top(), box.bottom()) > 0, runsPast);

        // A text that fits is drawn whole, as in a wide box; one that runs past is cut at
        // the box's edge unless it is free to run past.
        EXPECT_EQ(narrow == wide, !runsPast || !c.clip);
        EXPECT_EQ(inkedColumnsFrom(narrow, box.right(), box.top(), box.bottom()) > 0, runsPast && !c.clip);
    }
}
