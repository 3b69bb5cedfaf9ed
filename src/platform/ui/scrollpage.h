#pragma once
// A page of a window (a tab's page) whose fields keep their size when the window is
// smaller than the page, as it is in a laptop's frame: the page scrolls up and down
// rather than squeeze its fields, labels and boxes below what they need. It asks for
// the whole page's size, so a window with room shows it without a scroll bar; it is
// never narrower than the page (no field is cut at the side); and the field that takes
// the keyboard, by Tab, Enter or the program, is scrolled into view.

#include <QScrollArea>

namespace mz {

class ScrollPage : public QScrollArea {
    Q_OBJECT
public:
    // Takes `page` (its layout set or to be set) as the scrolled contents.
    explicit ScrollPage(QWidget *page, QWidget *parent = nullptr);

    QWidget *page() const { return widget(); }

    // Lays out the page while it is not shown (a window opening on another tab).
    void layOutHidden();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The room the frame and the vertical scroll bar take beside the page.
    QSize chrome() const;
};

// Puts `page`, standing in its parent's box layout, into a ScrollPage in the same place
// (with the same stretch); answers the ScrollPage, or null when `page` stands in none.
ScrollPage *scrollInPlace(QWidget *page);

} // namespace mz
