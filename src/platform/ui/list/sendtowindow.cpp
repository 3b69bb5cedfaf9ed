/*
 * Lets the user pick a target and sends the list's rows there. The clipboard is served at once
 * inside send(); for a file, send() hands the chooser a suggested name and a callback, and
 * writeFile() runs when that callback brings a path. Both ways call rows_ only at the moment of
 * output, then emit sent and accept the dialog. The chooser and the error handler set in the
 * constructor can be replaced.
 */
#include "platform/ui/list/sendtowindow.h"

#include "platform/ui/filedialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mz::list {

namespace {

// Builds a file name from the list's heading: letters, digits, blanks, '-' and '_' stay, any other
// character becomes '_'. "Plače 01/24" for Csv gives "Plače 01_24.csv"; a heading of blanks alone
// gives "Seznam.csv".
QString suggestedName(const QString &header, SendToWindow::Target t)
{
    QString base;
    for (QChar c : header.trimmed())
        base += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : u'_';
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Seznam");
    return base + (t == SendToWindow::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

} // namespace

SendToWindow::SendToWindow(std::function<Sheet()> rows, const QString &header, QWidget *parent)
    : QDialog(parent), rows_(std::move(rows)), header_(header)
{
    setWindowTitle(QStringLiteral("SendTo"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(header.trimmed(), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    clipboard_ = new QRadioButton(QStringLiteral("&Odložišče"), this);
    csv_ = new QRadioButton(QStringLiteral("Datoteka &CSV"), this);
    xlsx_ = new QRadioButton(QStringLiteral("&Preglednica (XLSX)"), this);
    clipboard_->setChecked(true);
    layout->addWidget(clipboard_);
    layout->addWidget(csv_);
    layout->addWidget(xlsx_);
    auto *buttons = new QDialogButtonBox(this);
    send_ = buttons->addButton(QStringLiteral("&Pošlji"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Prekini"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(send_, &QPushButton::clicked, this, &SendToWindow::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The default chooser calls `done` only when a file is selected, so a cancelled dialog leaves
    // this window open and nothing written. With `w` as the connection's context, `done` is not
    // called once the window is gone.
    chooser_ = [](SendToWindow *w, Target t, const QString &suggested, std::function<void(const QString &)> done) {
        QFileDialog *dlg = filedialog::createSave(w, QStringLiteral("Shrani kot"), suggested,
                                                  t == Csv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("Excel (*.xlsx)"),
                                                  t == Csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
        dlg->setWindowModality(Qt::WindowModal);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(dlg, &QFileDialog::fileSelected, w, [done](const QString &p) {
            filedialog::remember(p);
            done(p);
        });
        // open() returns at once, so send() ends before a file is chosen; the rest happens in the
        // callback.
        dlg->open();
    };
    onError_ = [this](const QString &text) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("SendTo"), text, QMessageBox::Ok, this);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
}

void SendToWindow::setTarget(Target t)
{
    (t == Clipboard ? clipboard_ : t == Csv ? csv_ : xlsx_)->setChecked(true);
}

SendToWindow::Target SendToWindow::target() const
{
    // Clipboard is the answer when neither file button is checked, matching the button checked at
    // the start.
    return csv_->isChecked() ? Csv : xlsx_->isChecked() ? Xlsx : Clipboard;
}

void SendToWindow::send()
{
    const Target t = target();
    if (t == Clipboard) {
        QGuiApplication::clipboard()->setText(clipboardText(rows_()));
        emit sent(QString());
        accept();
        return;
    }
    // The target is captured by value, so the format written is the one the suggested name was
    // made for.
    chooser_(this, t, suggestedName(header_, t), [this, t](const QString &path) {
        if (!path.isEmpty())
            writeFile(t, path);
    });
}

void SendToWindow::writeFile(Target t, const QString &path)
{
    QString error;
    const Sheet sheet = rows_();
    const bool ok = t == Csv ? writeCsv(sheet, path, &error) : writeXlsx(sheet, path, &error);
    if (!ok) {
        // A failed write leaves the window open, with no `sent`, so the user can choose another
        // file or target.
        onError_(error);
        return;
    }
    emit sent(path);
    accept();
}

} // namespace mz::list
