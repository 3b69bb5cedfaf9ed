#include "platform/report/bandwriter.h"

namespace mz::report {

namespace {
// Private-use characters: never part of a record's text.
const QString kPageCountToken = QStringLiteral(u"\uE000#\uE001");

// Whether a text holds the page count's stand-in: its first character is looked for
// alone, which is quick, and only a text holding it is searched for the whole of it.
bool holdsPageCount(const QString &text)
{
    return text.contains(kPageCountToken.front()) && text.contains(kPageCountToken);
}

bool showsPageCount(const Page &page)
{
    for (const Item &item : page.items)
        if (const auto *t = std::get_if<TextItem>(&item); t && holdsPageCount(t->text))
            return true;
    return false;
}

void putPageCount(Page &page, const QString &count)
{
    for (Item &item : page.items)
        if (auto *t = std::get_if<TextItem>(&item); t && holdsPageCount(t->text))
            t->text.replace(kPageCountToken, count);
}
} // namespace

Band::Band(Page &page, QPointF origin, double width, double height, int pageNumber)
    : page_(page), origin_(origin), width_(width), height_(height), pageNumber_(pageNumber)
{
}

QString Band::pageCount() { return kPageCountToken; }

QRectF Band::place(double x, double y, double w, double h) const
{
    return QRectF(origin_.x() + x, origin_.y() + y, w, h);
}

void Band::text(double x, double y, double w, double h, const QString &text, Qt::Alignment alignment)
{
    page_.items.emplace_back(TextItem{place(x, y, w, h), text, font_, alignment, true, guides_, colour_});
}

void Band::text(double x, double y, double w, double h, const QString &text, const FontSpec &font,
                Qt::Alignment alignment)
{
    page_.items.emplace_back(TextItem{place(x, y, w, h), text, font, alignment, true, guides_, colour_});
}

void Band::textUnclipped(double x, double y, double w, double h, const QString &text,
                         Qt::Alignment alignment)
{
    page_.items.emplace_back(TextItem{place(x, y, w, h), text, font_, alignment, false, guides_, colour_});
}

void Band::line(double x1, double y1, double x2, double y2, double width)
{
    page_.items.emplace_back(LineItem{origin_ + QPointF(x1, y1), origin_ + QPointF(x2, y2), width, guides_});
}

void Band::box(double x, double y, double w, double h, double width)
{
    page_.items.emplace_back(BoxItem{place(x, y, w, h), width, guides_});
}

void Band::fill(double x, double y, double w, double h, const QColor &color)
{
    page_.items.emplace_back(FillItem{place(x, y, w, h), color});
}

void Band::image(double x, double y, double w, double h, const QImage &image)
{
    page_.items.emplace_back(ImageItem{place(x, y, w, h), image});
}

BandWriter::BandWriter(PageSetup setup, Margins margins) : setup_(setup), margins_(margins) {}

double BandWriter::bodyBottom() const
{
    return setup_.size.height() - margins_.bottom - footer_.height;
}

double BandWriter::remaining() const
{
    return pageOpen_ ? bodyBottom() - y_ : bodyBottom() - margins_.top - header_.height;
}

void BandWriter::openPage()
{
    Page page;
    page.size = setup_.size;
    // A report's pages mostly hold about as many items as the one before: room for as
    // many is made at once instead of the list growing by doubling, which leaves up to
    // half of it unused on every page kept.
    page.items.reserve(lastItems_);
    doc_.pages.push_back(std::move(page));
    ++pages_;
    pageOpen_ = true;
    bodyUsed_ = false;
    y_ = margins_.top;
    if (header_.draw) {
        Band band(doc_.pages.back(), {margins_.left, y_}, setup_.size.width() - margins_.left - margins_.right,
                  header_.height, pages_);
        header_.draw(band);
    }
    y_ += header_.height;
}

void BandWriter::closePage()
{
    if (footer_.draw) {
        Band band(doc_.pages.back(), {margins_.left, bodyBottom()},
                  setup_.size.width() - margins_.left - margins_.right, footer_.height, pages_);
        footer_.draw(band);
    }
    pageOpen_ = false;
    lastItems_ = doc_.pages.back().items.size();
    ++completed_;
    if (sink_ && !holding_ && !showsPageCount(doc_.pages.back())) {
        sink_->page(doc_.pages.back());
        doc_.pages.pop_back();
    } else if (sink_) {
        holding_ = true;
    }
}

void BandWriter::flushPages()
{
    for (const Page &page : doc_.pages)
        sink_->page(page);
    doc_.pages.clear();
}

void BandWriter::print(const BandDef &band)
{
    if (pageOpen_ && bodyUsed_ && (breakPending_ || y_ + band.height > bodyBottom() + 1e-9))
        closePage();
    breakPending_ = false;
    if (!pageOpen_)
        openPage();
    // A band taller than a whole page still goes on its own page, cut at the footer.
    if (band.draw) {
        Band b(doc_.pages.back(), {margins_.left, y_}, setup_.size.width() - margins_.left - margins_.right,
               band.height, pages_);
        band.draw(b);
    }
    y_ += band.height;
    bodyUsed_ = true;
}

void BandWriter::breakPage()
{
    if (pageOpen_ && bodyUsed_)
        breakPending_ = true;
}

Document BandWriter::finish()
{
    if (pageOpen_)
        closePage();
    breakPending_ = false;
    const QString count = QString::number(pages_);
    for (Page &page : doc_.pages)
        putPageCount(page, count);
    if (sink_)
        flushPages();
    Document out = std::move(doc_);
    doc_ = Document{out.title, {}};
    completed_ = 0;
    pages_ = 0;
    holding_ = false;
    return out;
}

} // namespace mz::report
