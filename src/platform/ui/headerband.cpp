/*
 * Draws one line of text over a gradient that fades from the highlight colour to the window
 * colour. Measuring and painting both use bandFont, so the hint matches the drawn text.
 */
#include "platform/ui/headerband.h"

#include <QLinearGradient>
#include <QPainter>

namespace mz {

namespace {
QFont bandFont(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    // A 10 point base gives 11.5 points.
    f.setPointSizeF(base.pointSizeF() * 1.15);
    return f;
}
} // namespace

HeaderBand::HeaderBand(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HeaderBand::sizeHint() const
{
    const QFontMetrics fm(bandFont(font()));
    // The 24 covers the 12 pixels paintEvent leaves at each side: text 100 wide asks for 124.
    return {fm.horizontalAdvance(text_) + 24, fm.height() + 14};
}

void HeaderBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().topRight());
    g.setColorAt(0, palette().color(QPalette::Highlight));
    g.setColorAt(1, palette().color(QPalette::Window));
    p.fillRect(rect(), g);
    p.setFont(bandFont(font()));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

} // namespace mz
