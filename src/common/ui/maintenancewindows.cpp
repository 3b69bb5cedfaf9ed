/*
 * Puts the maintenance functions behind two windows: one checks and repairs the open database, the
 * other archives its folder, checks archives and restores from them. The windows do no file work
 * of their own; they pass on the path of the open database, show the returned lines or the
 * exception's message in a report box, and add a message box when something failed. Each init()
 * asks for an administrator before its window opens, but the public methods do not ask again, so
 * code calling them directly bypasses that question.
 */
#include "common/ui/maintenancewindows.h"

#include "common/maintenance.h"
#include "platform/signin/ui/signinwindows.h"
#include "platform/store/database.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {

// Empty when no database is open. The path is asked for anew at each use, not kept in the windows.
QString databasePath()
{
    mz::Database *db = mz::Database::instance();
    return db ? db->path() : QString();
}

// Bound to a scope so that an exception thrown by the work also gives the cursor back. Qt stacks
// override cursors: each set needs exactly one restore, so an object of this type must not be
// copied.
struct BusyCursor {
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QPlainTextEdit *reportBox(QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setMinimumSize(520, 220);
    return box;
}

} // namespace

ObnovaBazeWindow::ObnovaBazeWindow(QWidget *parent) : mz::Window(QStringLiteral("RUNTIMEFILEMANAGER"), parent)
{
    setWindowTitle(QStringLiteral("Obnova baze"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("»Preveri bazo« pregleda, ali je datoteka s podatki nepoškodovana, in "
                                            "ničesar ne spremeni.\n»Preveri in popravi« jo pregleda, na novo zgradi "
                                            "indekse in jo stisne;\nmed tem v tej mapi ne sme delati noben drug "
                                            "uporabnik."),
                             this);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(QDir::toNativeSeparators(databasePath()), this));
    report_ = reportBox(this);
    layout->addWidget(report_);
    auto *buttons = new QHBoxLayout;
    auto *check = new QPushButton(QStringLiteral("Preveri &bazo"), this);
    check->setToolTip(QStringLiteral("Pregleda, ali je baza podatkov nepoškodovana; ničesar ne spremeni in je "
                                     "mogoč tudi, ko drugi delajo."));
    auto *run = new QPushButton(QStringLiteral("&Preveri in popravi"), this);
    auto *close = new QPushButton(QStringLiteral("&Zapri"), this);
    buttons->addWidget(check);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(check, &QPushButton::clicked, this, &ObnovaBazeWindow::check);
    connect(run, &QPushButton::clicked, this, &ObnovaBazeWindow::repair);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Runs after the constructor has built the window; a false answer keeps it from opening.
bool ObnovaBazeWindow::init() { return mz::signin::checkAdministrator(this); }

// The open database supplies both the path and its table definitions, from which the repair knows
// which indexes ought to exist. It needs the folder alone, so a refusal because another copy is
// working there arrives as an exception and is shown as a warning, while damage left after the
// repair is shown as an error.
void ObnovaBazeWindow::repair()
{
    mz::Database *db = mz::Database::instance();
    if (!db) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Podatki niso odprti."), mz::MessageIcon::Warning);
        return;
    }
    try {
        BusyCursor busy;
        const RepairReport r = repairDatabase(db->path(), db->tables());
        report_->setPlainText(r.lines.join(u'\n'));
        // constLast() needs a list that is not empty, so a report with intactAfter false must
        // carry at least one line, the last being the one worth showing by itself.
        if (!r.intactAfter)
            mz::message(this, QStringLiteral(" Napaka!"), r.lines.constLast(), mz::MessageIcon::Error);
    } catch (const std::exception &e) {
        // The messages separate their lines with '|', which the plain text box would show as it
        // is; the message box below gets the text unchanged. The wait cursor is already gone here,
        // since `busy` was destroyed on leaving the try block.
        report_->setPlainText(QString::fromUtf8(e.what()).replace(u'|', u'\n'));
        mz::message(this, QStringLiteral(" Opozorilo!"), QString::fromUtf8(e.what()), mz::MessageIcon::Warning);
    }
}

void ObnovaBazeWindow::check()
{
    const QString path = databasePath();
    if (path.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Podatki niso odprti."), mz::MessageIcon::Warning);
        return;
    }
    // Declared outside the inner block so that the result outlives the wait cursor, which is
    // restored before any message box opens. No try is needed: checkIntegrity() reports its
    // failures as a verdict.
    IntegrityReport r;
    {
        BusyCursor busy;
        r = checkIntegrity(path);
    }
    report_->setPlainText(r.lines.join(u'\n'));
    // The second line is preferred, then the first, then an empty text: {"A", "B"} shows "B",
    // {"A"} shows "A". value() makes a short list harmless where an index would not be.
    // CannotCheck also comes here, as sound() is true for one verdict alone.
    if (!r.sound())
        mz::message(this, QStringLiteral(" Napaka!"), r.lines.value(1, r.lines.value(0)), mz::MessageIcon::Error);
}

QString ObnovaBazeWindow::report() const { return report_->toPlainText(); }

ArhiviranjeWindow::ArhiviranjeWindow(QWidget *parent) : mz::Window(QStringLiteral("W_ARHIVIRANJE"), parent)
{
    setWindowTitle(QStringLiteral("Arhiviranje"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Arhiv podatkov in nastavitev mape s podatki:"), this));
    layout->addWidget(new QLabel(QDir::toNativeSeparators(QFileInfo(databasePath()).absolutePath()), this));
    report_ = reportBox(this);
    layout->addWidget(report_);
    auto *buttons = new QHBoxLayout;
    auto *archive = new QPushButton(QStringLiteral("&Arhiviraj ..."), this);
    auto *check = new QPushButton(QStringLiteral("&Preveri arhiv ..."), this);
    check->setToolTip(QStringLiteral("Pregleda, ali je izbrani arhiv nepoškodovan; podatkov ne obnovi."));
    auto *restore = new QPushButton(QStringLiteral("&Obnovi iz arhiva ..."), this);
    auto *close = new QPushButton(QStringLiteral("&Zapri"), this);
    buttons->addWidget(archive);
    buttons->addWidget(check);
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The buttons' lambdas only choose a path and leave the work to the public methods, which can
    // therefore be called without a dialog. An empty path starts nothing.
    connect(archive, &QPushButton::clicked, this, [this] {
        const QString folder = mz::filedialog::folder(this, QStringLiteral("Mapa za arhiv"));
        if (!folder.isEmpty())
            archiveTo(folder);
    });
    connect(check, &QPushButton::clicked, this, [this] {
        const QString file = mz::filedialog::openFile(this, QStringLiteral("Pregled arhiva"),
                                                      QStringLiteral("Arhiv podatkov (*.mzarhiv)"));
        if (!file.isEmpty())
            checkArchiveFile(file);
    });
    connect(restore, &QPushButton::clicked, this, [this] {
        const QString file = mz::filedialog::openFile(this, QStringLiteral("Obnova iz arhiva"),
                                                      QStringLiteral("Arhiv podatkov (*.mzarhiv)"));
        if (!file.isEmpty())
            restoreFrom(file);
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

bool ArhiviranjeWindow::init() { return mz::signin::checkAdministrator(this); }

// Appends, so the results of several actions stay readable one under another; the repair window
// replaces its report instead.
void ArhiviranjeWindow::say(const QString &line) { report_->appendPlainText(line); }

void ArhiviranjeWindow::archiveTo(const QString &folder)
{
    try {
        BusyCursor busy;
        const QString path = archiveDataFolder(databasePath(), folder);
        // Remembered after the archive is written: a folder that could not take it is not kept as
        // a choice for next time.
        mz::filedialog::remember(folder);
        say(QStringLiteral("Podatki so arhivirani v %1.").arg(QDir::toNativeSeparators(path)));
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()).replace(u'|', u'\n'));
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
    }
}

// Checks the archive first, then asks, then restores, so the question can name when and from which
// folder the archive was made, and a damaged archive ends in the handler before anything is asked.
// A refusal leaves the data as they are.
void ArhiviranjeWindow::restoreFrom(const QString &archive)
{
    try {
        ArchiveInfo info;
        {
            BusyCursor busy;
            info = checkArchive(archive);
        }
        // what the restore takes away besides the archive's own state, said only when so
        QString since;
        // An invalid time means unchanged or not known, and the question then goes without the
        // warning. A missing warning is therefore no proof that nothing would be lost.
        if (const QDateTime changed = changedSinceArchive(info, databasePath()); changed.isValid())
            since = QStringLiteral("Podatki te mape so bili po izdelavi arhiva še spremenjeni, nazadnje %1: vse, kar "
                                   "je bilo od tedaj shranjeno v kateri koli kopiji programa, bo z obnovo izgubljeno "
                                   "(ostane le v arhivu trenutnih podatkov).|")
                        .arg(changed.toString(QStringLiteral("dd.MM.yyyy 'ob' HH:mm")));
        // The four texts go in through one arg() call, which fills the places in a single pass;
        // with chained calls a folder name containing "%3" would be taken for a place to fill.
        if (!mz::ask(this, QStringLiteral(" Obnova iz arhiva"),
                     QStringLiteral("Arhiv %1 je pregledan in v redu (narejen %2 iz mape %3).|%4"
                                    "Ali res želite podatke in nastavitve te mape zamenjati s podatki iz arhiva? "
                                    "Trenutni podatki bodo prej shranjeni v arhiv.")
                         .arg(QDir::toNativeSeparators(archive), info.created, info.folder, since)))
            return;
        BusyCursor busy;
        // The returned path is the archive of the data just replaced, the way back to them. Both
        // lines are said after the restore returns; when it throws, the handler reports its
        // message in their stead.
        const QString kept = restoreDataFolder(archive, databasePath());
        say(QStringLiteral("Podatki so obnovljeni iz arhiva %1.").arg(QDir::toNativeSeparators(archive)));
        say(QStringLiteral("Prejšnji podatki so shranjeni v arhivu %1.").arg(QDir::toNativeSeparators(kept)));
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()).replace(u'|', u'\n'));
        mz::message(this, QStringLiteral(" Napaka!"), QString::fromUtf8(e.what()), mz::MessageIcon::Error);
    }
}

// Uses checkIntegrity() and not checkArchive(), because it gives lines to show for a good archive
// as well as a bad one, and gives its failures as a verdict where checkArchive() throws.
void ArhiviranjeWindow::checkArchiveFile(const QString &archive)
{
    IntegrityReport r;
    {
        BusyCursor busy;
        r = checkIntegrity(archive);
    }
    for (const QString &line : r.lines)
        say(line);
    if (!r.sound())
        mz::message(this, QStringLiteral(" Napaka!"), r.lines.value(1, r.lines.value(0)), mz::MessageIcon::Error);
}

QString ArhiviranjeWindow::report() const { return report_->toPlainText(); }

// The procedure names must stay as they are, since callers find the windows by them. Each call
// creates a new window and passes on nothing of the context it gets.
void registerMaintenanceProcedures()
{
    mz::procedures::add(QStringLiteral("RUNTIMEFILEMANAGER"), [](mz::Context &) { return new ObnovaBazeWindow; });
    mz::procedures::add(QStringLiteral("W_ARHIVIRANJE"), [](mz::Context &) { return new ArhiviranjeWindow; });
}

} // namespace common
