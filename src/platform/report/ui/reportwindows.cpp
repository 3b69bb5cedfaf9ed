#include "platform/report/ui/reportwindows.h"

#include "platform/report/ui/notice.h"
#include "platform/report/ui/previewwindow.h"
#include "platform/report/ui/printing.h"
#include "platform/report/ui/progresswindow.h"
#include "platform/ui/filedialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mz::report::ui {

DestinationDialog::DestinationDialog(const ReportInfo &info, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Izberi Tiskalnik"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(info.title, this));
    group_ = new QButtonGroup(this);
    const std::pair<Destination, QString> choices[] = {
        {Destination::Preview, QStringLiteral("Predogled")},
        {Destination::Printer, QStringLiteral("Tiskalnik")},
        {Destination::Pdf, QStringLiteral("PDF")},
        {Destination::Html, QStringLiteral("HTML")},
    };
    for (const auto &[d, text] : choices) {
        auto *b = new QRadioButton(text, this);
        group_->addButton(b, int(d));
        layout->addWidget(b);
    }
    group_->button(int(Destination::Preview))->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("V redu"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Prekini"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

Destination DestinationDialog::destination() const { return Destination(group_->checkedId()); }

void DestinationDialog::setDestination(Destination d) { group_->button(int(d))->setChecked(true); }

WindowOutput::WindowOutput(QWidget *parent) : parent_(parent) {}

WindowOutput::~WindowOutput() = default;

std::optional<DestinationChoice> WindowOutput::choose(const ReportInfo &info)
{
    DestinationDialog dialog(info, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    DestinationChoice choice{dialog.destination(), {}};
    switch (choice.destination) {
    case Destination::Preview:
        break;
    case Destination::Printer: {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(info.name);
        QPrintDialog print(printer_.get(), parent_);
        print.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (print.exec() != QDialog::Accepted)
            return std::nullopt;
        break;
    }
    case Destination::Pdf:
    case Destination::Html: {
        const bool pdf = choice.destination == Destination::Pdf;
        choice.path = filedialog::saveFile(
            parent_, pdf ? QStringLiteral("Shrani PDF") : QStringLiteral("Shrani HTML"),
            info.name + (pdf ? ".pdf" : ".html"),
            pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("HTML (*.html *.htm)"),
            pdf ? QStringLiteral("pdf") : QStringLiteral("html"));
        if (choice.path.isEmpty())
            return std::nullopt;
        break;
    }
    }
    return choice;
}

bool WindowOutput::output(const Document &doc, const ReportInfo &info, Destination destination)
{
    if (destination == Destination::Printer) {
        if (!printer_)
            return false;
        const bool ok = printDocument(doc, *printer_);
        printer_.reset();
        return ok;
    }
    PreviewWindow preview(doc, info, parent_);
    preview.exec();
    return true;
}

RunResult runReport(ReportJob &job, QWidget *parent, WindowPositionStore &positions)
{
    WindowOutput output(parent);
    ProgressWindow progress(parent, positions);
    return mz::report::runReport(job, ChainServices{&output, &progress, &output, noticeBoxes(parent)});
}

} // namespace mz::report::ui
