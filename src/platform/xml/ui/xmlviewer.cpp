#include "platform/xml/ui/xmlviewer.h"

#include "platform/core/datafolders.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mz::xml {

namespace {
constexpr qint64 kLargestShown = 64LL * 1024 * 1024;   // a file larger than this is not a return
}

XmlViewer::XmlViewer(const QString &path, QWidget *parent)
    : mz::Window(QStringLiteral("W_XML_Pregled"), parent), path_(path)
{
    setWindowTitle(QStringLiteral("Pregled XML datoteke - %1").arg(QDir::toNativeSeparators(path)));
}

bool XmlViewer::init()
{
    const QString shown = QDir::toNativeSeparators(path_);
    // Nothing but SQLite may open the program's open data: reading it here would drop
    // the database's locks.
    if (const QString db = mz::datafolders::databaseBehind(path_); !db.isEmpty()) {
        mz::message(this, QStringLiteral("XML datoteka!"),
                    QStringLiteral("Datoteke %1 ni mogoče pregledati: %2.").arg(shown, mz::datafolders::databaseFileReason(db)),
                    mz::MessageIcon::Warning);
        return false;
    }
    QFile f(path_);
    if (!QFileInfo(path_).isFile()) {
        mz::message(this, QStringLiteral("XML datoteka!"), QStringLiteral("Datoteke %1 ni.").arg(shown),
                    mz::MessageIcon::Information);
        return false;
    }
    if (f.size() > kLargestShown || !f.open(QIODevice::ReadOnly)) {
        mz::message(this, QStringLiteral("XML datoteka!"),
                    QStringLiteral("Datoteke %1 ni mogoče prebrati.").arg(shown), mz::MessageIcon::Warning);
        return false;
    }
    auto *layout = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("text"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setPlainText(QString::fromUtf8(f.readAll()));
    layout->addWidget(view_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Zapri"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, [this] { finish(mz::RequestCompleted); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
    view_->setMinimumSize(640, 420);
    return true;
}

bool XmlViewer::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier)) {
        finish(mz::RequestCompleted);
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

void viewFile(const QString &path, QWidget *caller) { mz::runForCaller(new XmlViewer(path), caller); }

} // namespace mz::xml
