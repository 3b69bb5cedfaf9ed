/*
 * Shows a window in which a file's path is confirmed, the file written and then viewed. The path
 * starts as a default in the spec's global, is copied into the entry, and goes back to the global
 * whenever a button uses it. An export builds its return or document afresh, keeps the outcome in
 * last_, and that outcome decides whether a message appears and whether the window closes.
 */
#include "taxreturns/efiling/ui/exportwindow.h"

#include "platform/ui/errors.h"
#include "platform/ui/headerband.h"
#include "platform/ui/message.h"
#include "platform/ui/settings.h"
#include "platform/xml/ui/xmlviewer.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taxreturns::efiling::ui {

namespace {

// Limits both the default path put into the global and what can be typed, so the two never differ
// in length allowed.
constexpr int kPathLength = 254;

// Plain has no icon of its own and shares the fallback after the switch.
mz::MessageIcon iconOf(Notice::Kind k)
{
    switch (k) {
    case Notice::Information: return mz::MessageIcon::Information;
    case Notice::Warning: return mz::MessageIcon::Warning;
    case Notice::Plain: break;
    }
    return mz::MessageIcon::None;
}

// Lets the export code put its question to the clerk without knowing the window. It borrows the
// owner, which must outlive it; exportFile keeps it on the stack for one export.
class AskTheClerk : public ExportEvents {
public:
    explicit AskTheClerk(QWidget *owner) : owner_(owner) {}
    bool confirmReplace(const QString &path) override
    {
        return mz::ask(owner_, QStringLiteral("XML datoteka!"),
                       QStringLiteral("Datoteka %1 že obstaja.|Jo nadomestim z novo?").arg(QDir::toNativeSeparators(path)));
    }

private:
    QWidget *owner_;
};

} // namespace

// The folder is looked up at each call, so a change of the current folder changes the result. A
// name that is already absolute keeps its own folder.
QString defaultExportPath(const QString &fileName)
{
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(fileName));
}

// The base class is initialised before spec_, so spec.procedure is read before the spec is moved
// away.
ExportWindow::ExportWindow(ExportWindowSpec spec, mz::Context &ctx)
    : mz::Window(spec.procedure, ctx), spec_(std::move(spec))
{
    setWindowTitle(spec_.title);
}

bool ExportWindow::init()
{
    takeRequest();
    // Set before the entry is made, since the entry takes its text from the global.
    spec_.pathGlobal->set(defaultExportPath(spec_.defaultFileName).left(kPathLength));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new mz::HeaderBand(spec_.title, this));
    auto *prompt = new QLabel(spec_.prompt, this);
    layout->addWidget(prompt);
    path_ = new QLineEdit(spec_.pathGlobal->get(), this);
    path_->setObjectName(QStringLiteral("path"));
    path_->setMaxLength(kPathLength);
    path_->setMinimumWidth(path_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    prompt->setBuddy(path_);
    layout->addWidget(path_);

    auto *buttons = new QHBoxLayout;
    export_ = new QPushButton(QStringLiteral("Pripravi XML datoteko"), this);
    view_ = new QPushButton(QStringLiteral("Pregled XML datoteke"), this);
    close_ = new QPushButton(QStringLiteral("F10 &Prekini"), this);
    export_->setDefault(true);
    buttons->addWidget(export_);
    buttons->addWidget(view_);
    buttons->addStretch();
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(export_, &QPushButton::clicked, this, &ExportWindow::exportFile);
    connect(view_, &QPushButton::clicked, this, &ExportWindow::viewFile);
    connect(close_, &QPushButton::clicked, this, [this] { finish(mz::RequestCancelled); });
    return true;
}

QString ExportWindow::takePath()
{
    spec_.pathGlobal->set(path_->text());
    return path_->text();
}

void ExportWindow::exportFile()
{
    const QString path = takePath();
    AskTheClerk clerk(this);
    // A document takes precedence when both makers are set; without one, makeReturn must be set,
    // as calling an empty std::function throws.
    if (spec_.makeDocument) {
        std::unique_ptr<XmlDocument> doc = spec_.makeDocument();
        last_ = exportDocument(ctx().store(), *doc, QDir::fromNativeSeparators(path), clerk);
    } else {
        std::unique_ptr<ReturnFile> ret = spec_.makeReturn();
        last_ = exportReturn(ctx().store(), *ret, QDir::fromNativeSeparators(path), readNamespaces(mz::settingsPath()),
                             clerk);
    }
    // Declining gives no message, and below it also keeps the window open, whatever
    // closeAfterExport says.
    if (last_.outcome != ExportResult::Declined)
        mz::message(this, last_.notice.caption, last_.notice.text, iconOf(last_.notice.kind));
    // A clerk who kept the old file may type another name.
    if (spec_.closeAfterExport && last_.outcome != ExportResult::Declined)
        finish(mz::RequestCompleted);
}

void ExportWindow::viewFile() { mz::xml::viewFile(QDir::fromNativeSeparators(takePath()), this); }

bool ExportWindow::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Only a bare F10 cancels; Shift+F10, for instance, goes on to the base window. The keypad
    // flag is masked out because it is not a key the clerk holds down.
    if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        finish(mz::RequestCancelled);
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

} // namespace taxreturns::efiling::ui
