/*
 * Shows a text file read-only, with a search and a print-out. The constructors only store the path
 * and the spec; init(), run by the base's open(), reads the file and builds the widgets, or gives
 * a message and refuses. Until init() succeeds the view and the search field are null. The view
 * holds the text for searching, while the same text split into lines is kept for printing. Buttons
 * and keys lead to the same few methods, and both ways of closing go through finish().
 */
#include "platform/xml/ui/xmlviewer.h"

#include "platform/core/folderrights.h"

#include "platform/core/codepage.h"
#include "platform/core/datafolders.h"
#include "platform/report/textlines.h"
#include "platform/report/ui/reportwindows.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace mz::xml {

namespace {

// Exactly 64 MiB (67108864 bytes) is still shown; one byte more is refused.
constexpr qint64 kLargestShown = 64LL * 1024 * 1024;   // a file larger than this is not one of ours

ViewerSpec xmlSpec(const QString &path)
{
    ViewerSpec s;
    s.title = QStringLiteral("Pregled XML datoteke - %1").arg(QDir::toNativeSeparators(path));
    return s;
}

} // namespace

XmlViewer::XmlViewer(const QString &path, QWidget *parent) : XmlViewer(path, xmlSpec(path), parent) {}

// The base is initialised before the members, so spec.procedure is read before spec is moved into
// spec_. Afterwards only spec_ may be used.
XmlViewer::XmlViewer(const QString &path, ViewerSpec spec, QWidget *parent)
    : mz::Window(spec.procedure, parent), path_(path), spec_(std::move(spec))
{
    setWindowTitle(spec_.title);
}

// The checks run in a fixed order: the database test comes before anything opens the path, then
// existence, then size and reading. Each refusal shows its own message first, because returning
// false ends the window without showing it. No widget is made until the bytes are in memory.
bool XmlViewer::init()
{
    const QString shown = QDir::toNativeSeparators(path_);
    // Nothing but SQLite may open the program's open data: reading it here would drop
    // the database's locks.
    if (const QString db = mz::datafolders::databaseBehind(path_); !db.isEmpty()) {
        mz::message(this, spec_.messageCaption,
                    QStringLiteral("Datoteke %1 ni mogoče pregledati: %2.").arg(shown, mz::datafolders::databaseFileReason(db)),
                    mz::MessageIcon::Warning);
        return false;
    }
    if (!QFileInfo(path_).isFile()) {
        mz::message(this, spec_.messageCaption, QStringLiteral("Datoteke %1 ni.").arg(shown),
                    mz::MessageIcon::Information);
        return false;
    }
    QByteArray bytes;
    {
        QFile f(path_);
        // The size is tested first, so a file that is too large is never opened. The block around
        // f closes the file before the text is decoded and long before the viewer is closed.
        if (f.size() > kLargestShown || !f.open(QIODevice::ReadOnly)) {
            // a file another clerk's account made its own alone names him and the right it lacks
            const QString rights = mz::readRightsProblem(path_);
            mz::message(this, spec_.messageCaption,
                        rights.isEmpty() ? QStringLiteral("Datoteke %1 ni mogoče prebrati.").arg(shown)
                                         : QStringLiteral("Datoteke %1 ni mogoče prebrati: %2.").arg(shown, rights),
                        mz::MessageIcon::Warning);
            return false;
        }
        bytes = f.readAll();
    }
    QString text = spec_.encoding == TextEncoding::Cp1250 ? mz::fromCp1250(bytes) : QString::fromUtf8(bytes);
    // The pattern takes \r\n as one ending and a lone \r as another: "a\r\nb\rc" becomes
    // "a\nb\nc", three lines.
    text.replace(QRegularExpression(QStringLiteral("\r\n?")), QStringLiteral("\n"));
    // "a\nb\n" splits into "a", "b" and an empty entry that is then removed, leaving two lines;
    // "a\n\n" keeps its blank second line. An empty file splits into one empty entry and ends with
    // no lines.
    lines_ = text.split(u'\n');
    if (text.endsWith(u'\n') || text.isEmpty())
        lines_.removeLast();   // the end of the last line is no line of its own

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("&Išči:"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    prompt->setBuddy(search_);
    auto *next = new QPushButton(QStringLiteral("&Najdi"), this);
    next->setObjectName(QStringLiteral("find"));
    connect(next, &QPushButton::clicked, this, &XmlViewer::findTyped);
    connect(search_, &QLineEdit::returnPressed, this, &XmlViewer::findTyped);
    searchRow->addWidget(prompt);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(next);
    layout->addLayout(searchRow);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("text"));
    view_->setReadOnly(true);
    // Must follow setReadOnly(), which sets these flags itself and would leave out selecting by
    // keyboard.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    view_->setPlainText(text);
    layout->addWidget(view_);

    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("&Natisni..."), this);
    print->setObjectName(QStringLiteral("print"));
    connect(print, &QPushButton::clicked, this, &XmlViewer::print);
    buttons->addWidget(print);
    buttons->addStretch();
    auto *close = new QPushButton(spec_.closeText, this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, [this] { finish(mz::RequestCompleted); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
    view_->setMinimumSize(640, 420);
    // open() keeps the keyboard where init() put it; without this it would look for an opening
    // field itself and fall back to the window's first field.
    view_->setFocus();
    return true;
}

bool XmlViewer::find(const QString &text)
{
    if (!view_ || text.isEmpty())
        return false;
    // A forward search starts after the current selection, so repeating it steps on. In "aba aba",
    // with the first "aba" selected, it finds the one at 4; the next call finds nothing further
    // and starts again from 0. A sole match is simply selected again, and the result is true.
    QTextCursor found = view_->document()->find(text, view_->textCursor());
    if (found.isNull())
        found = view_->document()->find(text, 0);
    if (found.isNull())
        return false;
    view_->setTextCursor(found);
    view_->ensureCursorVisible();
    return true;
}

void XmlViewer::findTyped()
{
    if (!find(search_->text()))
        mz::message(this, spec_.messageCaption, QStringLiteral("Besedila \"%1\" v datoteki ni.").arg(search_->text()),
                    mz::MessageIcon::Information);
}

std::unique_ptr<mz::report::ReportJob> XmlViewer::printout() const
{
    // Works from the lines init() read, not from the file, so a later change on disk does not
    // reach the print-out.
    return mz::report::textLinesReport(mz::report::ReportInfo(spec_.procedure, spec_.title, spec_.title), lines_);
}

void XmlViewer::print()
{
    // Holds the job until runReport() returns, as that is given only a reference.
    const auto job = printout();
    mz::report::ui::runReport(*job, this);
}

// The viewer's own keys come first and the rest go to the base. Escape closes with any modifier,
// but F10 and F3 count only when pressed alone, so Shift+F10 still reaches the base.
bool XmlViewer::keyCommand(QWidget *w, QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier)) {
        finish(mz::RequestCompleted);
        return true;
    }
    if (e->matches(QKeySequence::Find)) {
        search_->setFocus();
        // Selected so that typing replaces the previous search text.
        search_->selectAll();
        return true;
    }
    if (e->matches(QKeySequence::FindNext) || (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier)) {
        findTyped();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

// Uses the constructor with the XML defaults, so the bytes are read as UTF-8; a Cp1250 file needs
// a ViewerSpec of its own.
void viewFile(const QString &path, QWidget *caller) { mz::runForCaller(new XmlViewer(path), caller); }

} // namespace mz::xml
