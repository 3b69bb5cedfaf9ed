/*
 * Shows one page of a document at a time, as an image in a scroll area, and prints or saves the
 * whole document from the same window. Buttons, page box and zoom box lead to showPage() or
 * setZoom(), which clamp the request, bring the controls into line with their signals blocked, and
 * call render(). The window keeps its own document and report information, so it does not depend
 * on the caller's.
 */
#include "platform/report/ui/previewwindow.h"

#include "platform/report/htmlwriter.h"
#include "platform/report/pdfwriter.h"
#include "platform/report/render.h"
#include "platform/report/ui/printing.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/message.h"
#include "platform/ui/modal.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mz::report::ui {

PreviewWindow::PreviewWindow(Document doc, ReportInfo info, QWidget *parent)
    : QDialog(parent), doc_(std::move(doc)), info_(std::move(info))
{
    setWindowTitle(info_.title);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        // Push buttons in a QDialog are auto-default, so Enter typed in the page box would
        // otherwise press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Prva"), [this] { firstPage(); });
    button(QStringLiteral("Prejšnja"), [this] { previousPage(); });
    pageBox_ = new QSpinBox(this);
    pageBox_->setRange(1, std::max(1, doc_.pageCount()));
    bar->addWidget(pageBox_);
    countLabel_ = new QLabel(QStringLiteral("/ %1").arg(doc_.pageCount()), this);
    bar->addWidget(countLabel_);
    button(QStringLiteral("Naslednja"), [this] { nextPage(); });
    button(QStringLiteral("Zadnja"), [this] { lastPage(); });
    zoomBox_ = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // The 100% entry, matching the initial zoom_ of 1.0. It is selected before the signals are
    // connected, so nothing is drawn yet.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    bar->addStretch();
    button(QStringLiteral("Natisni..."), &PreviewWindow::print);
    button(QStringLiteral("Shrani PDF..."), &PreviewWindow::saveAsPdf);
    button(QStringLiteral("Shrani HTML..."), &PreviewWindow::saveAsHtml);
    button(QStringLiteral("Zapri"), &QWidget::close);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int p) { showPage(p); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    resize(900, 1000);
    render();
}

// Out-of-range pages are clamped, which lets nextPage() and previousPage() ask blindly: on page 5
// of 5, a request for 6 becomes 5 and returns without drawing.
void PreviewWindow::showPage(int page)
{
    page = std::clamp(page, 1, std::max(1, doc_.pageCount()));
    if (page == current_ && !view_->pixmap().isNull())
        return;
    current_ = page;
    // Without the block, setValue() would call back into showPage().
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page);
    render();
}

void PreviewWindow::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    // The list follows when it has the value: 1.25 selects "125%". A zoom that is not listed, such
    // as 1.1, is still drawn.
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0) {
        const QSignalBlocker block(zoomBox_);
        zoomBox_->setCurrentIndex(i);
    }
    render();
}

void PreviewWindow::render()
{
    if (doc_.empty()) {
        view_->clear();
        return;
    }
    const Page &page = doc_.pages[current_ - 1];
    // At 96 dpi and zoom 1.5 this is 5.67 pixels per mm, so a page 210 mm wide becomes 1191
    // pixels.
    const double dpmm = zoom_ * logicalDpiX() / 25.4;
    QImage image(QSize(qRound(page.size.width() * dpmm), qRound(page.size.height() * dpmm)), QImage::Format_RGB32);
    // The resolution must match dpmm and be set before the painter starts: the fonts' point sizes
    // follow it, and text would otherwise not grow with the boxes around it.
    image.setDotsPerMeterX(qRound(dpmm * 1000));
    image.setDotsPerMeterY(qRound(dpmm * 1000));
    // A new QImage holds undefined pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, page, dpmm);
    painter.end();
    view_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label has to take the image's size for
    // the scroll bars to fit.
    view_->resize(image.size());
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, doc_.pageCount());
    if (waitForDialog(dialog, this) != QDialog::Accepted)
        return;
    // Both stay 0 when all pages are chosen, which printDocument() takes as the whole document.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = current_;
    }
    // The callback gets real page numbers, and only after a successful print: 0 and 0 for a
    // document of 5 pages are reported as 1 and 5.
    if (printDocument(doc_, printer, from, to) && info_.onPrinted)
        info_.onPrinted(std::max(1, from), to <= 0 ? doc_.pageCount() : std::min(to, doc_.pageCount()));
}

void PreviewWindow::saveAsPdf()
{
    const QString path = filedialog::saveFile(this, QStringLiteral("Shrani PDF"), proposedFileName(info_, QStringLiteral("pdf")),
                                              QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    QString error;
    // An empty path ends it quietly; the warning appears only when writing was tried and failed.
    if (!path.isEmpty() && !writePdf(doc_, path, PdfInfo::forReport(info_.name), &error))
        message(this, info_.title, error, MessageIcon::Warning);
}

void PreviewWindow::saveAsHtml()
{
    const QString path = filedialog::saveFile(this, QStringLiteral("Shrani HTML"), proposedFileName(info_, QStringLiteral("html")),
                                              QStringLiteral("HTML (*.html *.htm)"), QStringLiteral("html"));
    QString error;
    if (!path.isEmpty() && !writeHtml(doc_, path, {}, &error))
        message(this, info_.title, error, MessageIcon::Warning);
}

} // namespace mz::report::ui
