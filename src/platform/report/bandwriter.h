#pragma once
// Lays bands out on pages: a page header at the top of every page, a page
// footer at the bottom, and the bands printed in between, with a page break
// whenever the next band does not fit.

#include "platform/report/pagemodel.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace mz::report {

// What a band draws into: coordinates in millimetres from the band's own
// top-left corner.
class Band {
public:
    Band(Page &page, QPointF origin, double width, double height, int pageNumber);

    double width() const { return width_; }
    double height() const { return height_; }

    // The font the following texts use.
    FontSpec &font() { return font_; }
    void setFont(const FontSpec &f) { font_ = f; }
    // The following texts, lines and boxes are guides (a pre-printed form's boxes and
    // captions): faint in the preview and in files, left out on a printer.
    void setGuides(bool on) { guides_ = on; }
    // The colour of the following texts (black when not set: an invalid colour).
    void setTextColour(const QColor &colour) { colour_ = colour; }

    void text(double x, double y, double w, double h, const QString &text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void text(double x, double y, double w, double h, const QString &text, const FontSpec &font,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A text that may run past its box (titles, notes).
    void textUnclipped(double x, double y, double w, double h, const QString &text,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void line(double x1, double y1, double x2, double y2, double width = 0.2);
    void box(double x, double y, double w, double h, double width = 0.2);
    void fill(double x, double y, double w, double h, const QColor &color = QColor(220, 220, 220));
    void image(double x, double y, double w, double h, const QImage &image);

    // The number of the page this band lands on, from 1.
    int pageNumber() const { return pageNumber_; }
    // Stands for the report's page count inside a text; replaced when the
    // report ends ("Stran " + QString::number(b.pageNumber()) + " od " + b.pageCount()).
    static QString pageCount();

private:
    QRectF place(double x, double y, double w, double h) const;

    Page &page_;
    QPointF origin_;
    double width_;
    double height_;
    int pageNumber_;
    FontSpec font_;
    bool guides_ = false;
    QColor colour_;
};

struct BandDef {
    double height = 0;
    std::function<void(Band &)> draw;
};

struct Margins {
    double left = 10.0;
    double top = 10.0;
    double right = 10.0;
    double bottom = 10.0;
};

// Takes the pages as the writer closes them, in order, so that a long report is written
// as it is laid out instead of being held whole in memory.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const Page &page) = 0;
};

class BandWriter {
public:
    explicit BandWriter(PageSetup setup = PageSetup::a4(), Margins margins = {});

    void setTitle(const QString &title) { doc_.title = title; }
    void setPageHeader(BandDef band) { header_ = std::move(band); }
    void setPageFooter(BandDef band) { footer_ = std::move(band); }

    // Places a band below the previous one, on a new page when it does not fit.
    void print(const BandDef &band);
    // The next band starts a new page (nothing happens on a page still empty).
    void breakPage();
    // Closes the last page and puts the page count into the texts that ask for it. With
    // a page sink the pages have gone to the sink and the document holds none.
    Document finish();

    // From here each closed page goes to `sink` and leaves the writer; nothing (null)
    // keeps the pages for finish(). A page that shows the page count waits, with
    // those after it, until finish() knows the count.
    void setPageSink(PageSink *sink) { sink_ = sink; }

    // Pages closed so far; the page being filled is not counted.
    int completedPages() const { return completed_; }
    // Whether any band was placed.
    bool started() const { return pageOpen_ || completed_ > 0; }
    // Room left above the page footer on the current page, in millimetres.
    double remaining() const;
    // Pages begun so far, the one being filled included.
    int pageCount() const { return pages_; }

private:
    void openPage();
    void closePage();
    void flushPages();
    double bodyBottom() const;

    PageSetup setup_;
    Margins margins_;
    BandDef header_;
    BandDef footer_;
    Document doc_;
    bool pageOpen_ = false;
    bool bodyUsed_ = false;
    bool breakPending_ = false;
    double y_ = 0;
    int completed_ = 0;
    int pages_ = 0;
    PageSink *sink_ = nullptr;
    bool holding_ = false;   // a page waits for the page count
    std::size_t lastItems_ = 0;   // the items the last closed page held
};

} // namespace mz::report
