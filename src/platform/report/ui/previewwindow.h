#pragma once
// The preview of a report's pages: page navigation, zoom, printing with
// copies and a page range, and saving as PDF or HTML.

#include "platform/report/job.h"
#include "platform/report/pagemodel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace mz::report::ui {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(Document doc, ReportInfo info, QWidget *parent = nullptr);

    int currentPage() const { return current_; } // from 1
    double zoom() const { return zoom_; }
    const Document &document() const { return doc_; }

    void showPage(int page);
    void setZoom(double zoom); // 1.0: the page at its size on paper
    void firstPage() { showPage(1); }
    void lastPage() { showPage(doc_.pageCount()); }
    void nextPage() { showPage(current_ + 1); }
    void previousPage() { showPage(current_ - 1); }

    QLabel *pageView() const { return view_; }
    QSpinBox *pageBox() const { return pageBox_; }

public slots:
    void print();
    void saveAsPdf();
    void saveAsHtml();

private:
    void render();

    Document doc_;
    ReportInfo info_;
    int current_ = 1;
    double zoom_ = 1.0;
    QScrollArea *scroll_;
    QLabel *view_;
    QSpinBox *pageBox_;
    QLabel *countLabel_;
    QComboBox *zoomBox_;
};

} // namespace mz::report::ui
