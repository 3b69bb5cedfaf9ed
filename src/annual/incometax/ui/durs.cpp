/*
 * Prepares, empties and copies the two tax files for one year, and opens other windows to show or
 * print them. init() builds the form and ties the buttons to build(), empty(), copy() and
 * startOwnWindow(), with the typed year committed before the action runs. build() streams lines
 * from the store into the file through writeTaxFile(), while copy() runs the same builders again
 * to check the file on disk before it asks for a target folder. filePath() decides where the files
 * lie for all three, so they work on the same file.
 */
#include "annual/incometax/ui/durs.h"

#include "annual/incometax/taxfiles.h"
#include "data/workingperiod.h"
#include "platform/core/safefile.h"
#include "platform/store/store.h"
#include "platform/ui/altkeys.h"
#include "platform/ui/errors.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/message.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace annual::incometax::ui {

namespace {

QString askFolder(QWidget *owner) { return mz::filedialog::folder(owner, QStringLiteral("Mapa za kopijo datoteke")); }

// One function-local static holds the question for the whole program, so a replacement set through
// setFolderQuestion() applies to windows already open as well as to later ones.
W_Dohodnina_DURS::FolderQuestion &folderQuestion()
{
    static W_Dohodnina_DURS::FolderQuestion ask = askFolder;
    return ask;
}

} // namespace

void W_Dohodnina_DURS::setFolderQuestion(FolderQuestion ask)
{
    // An empty function restores the normal folder dialog, so the stored question can be called
    // without a check.
    folderQuestion() = ask ? std::move(ask) : FolderQuestion(askFolder);
}

W_Dohodnina_DURS::W_Dohodnina_DURS(mz::Context &ctx, QWidget *parent)
    : mz::Window(QStringLiteral("W_Dohodnina_DURS"), ctx, parent)
{
    setWindowTitle(QStringLiteral("Priprava diskete za DURS - VIR.DAT in VIRVDC.DAT"));
}

QString W_Dohodnina_DURS::filePath(const QString &fileName) const
{
    // Without a folder set, the working folder is looked up at the call, so a later change of it
    // moves the path too.
    return QDir(folder_.isEmpty() ? QDir::currentPath() : folder_).filePath(fileName);
}

QPushButton *W_Dohodnina_DURS::button(const QString &text) const
{
    // Matches the text as written or with its Alt mark removed, and returns the first hit. The
    // result is null when no button has that text, so a caller must allow for it.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == text || mz::withoutAltMark(b->text()) == text)
            return b;
    return nullptr;
}

bool W_Dohodnina_DURS::init()
{
    auto *outer = new QVBoxLayout(this);
    auto *yearRow = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("Dohodnina za &leto:"), this);
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("LETO"));
    year_->setRange(1900, 3000);
    year_->setSingleStep(1);
    year_->setAlignment(Qt::AlignRight);
    year_->setValue(data::workingPeriod().year);
    // The & in the label works as a shortcut to the year only because the spin box is its buddy.
    prompt->setBuddy(year_);
    yearRow->addWidget(prompt);
    yearRow->addWidget(year_);
    yearRow->addStretch(1);
    outer->addLayout(yearRow);

    auto *grid = new QGridLayout;
    // The clicked handler outlives init(), so it keeps its own copy of action; the file names used
    // by the delete buttons are copied for the same reason.
    auto add = [this, grid](const QString &text, int row, int column, auto action) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, [this, action] {
            takeYear(); // every button takes the typed year first
            action();
        });
        grid->addWidget(b, row, column);
    };
    const QString vir = virFileName(), vdc = virvdcFileName();
    add(QStringLiteral("Pripravi datoteko ( VIR.DAT )"), 0, 0, [this] { build(true); });
    add(QStringLiteral("Pripravi datoteko ( VIRVDC.DAT )"), 0, 1, [this] { build(false); });
    add(QStringLiteral("Pregled vsebine datoteke ( VIR.DAT )"), 1, 0,
        [this] { startOwnWindow(QStringLiteral("W_VIR_Disketa")); });
    add(QStringLiteral("Pregled vsebine datoteke ( VIRVDC.DAT )"), 1, 1,
        [this] { startOwnWindow(QStringLiteral("W_VIRVDC_Disketa")); });
    add(QStringLiteral("Briši datoteko ( VIR.DAT )"), 2, 0, [this, vir] { empty(vir); });
    add(QStringLiteral("Briši datoteko ( VIRVDC.DAT )"), 2, 1, [this, vdc] { empty(vdc); });
    add(QStringLiteral("Izpis vsebine datoteke ( VIR.DAT ) na tiskalnik"), 3, 0,
        [this] { startOwnWindow(QStringLiteral("R_Dohodnina_Disketa_DURS")); });
    // The A: and B: buttons of one file run the same copy(): the drive in the text is not passed
    // on, and the clerk picks the folder.
    add(QStringLiteral("Prenos dohodnine ( VIR.DAT ) na disketo A:"), 4, 0, [this] { copy(true); });
    add(QStringLiteral("Prenos dohodnine ( VIRVDC.DAT ) na disketo A:"), 4, 1, [this] { copy(false); });
    add(QStringLiteral("Prenos dohodnine ( VIR.DAT ) na disketo B:"), 5, 0, [this] { copy(true); });
    add(QStringLiteral("Prenos dohodnine ( VIRVDC.DAT ) na disketo B:"), 5, 1, [this] { copy(false); });
    outer->addLayout(grid);

    bar_ = new QProgressBar(this);
    bar_->setRange(0, 1);
    bar_->setValue(0);
    outer->addWidget(bar_);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    close_ = new QPushButton(QStringLiteral("F10 Zapri"), this);
    connect(close_, &QPushButton::clicked, this, [this] { finish(mz::RequestCompleted); });
    closeRow->addWidget(close_);
    outer->addLayout(closeRow);

    LOC.STEVEC = 0;
    return true;
}

bool W_Dohodnina_DURS::keyCommand(QWidget *w, QKeyEvent *e)
{
    // Only a bare F10 closes the window, by way of the button's own click, so key and mouse share
    // one path. Other keys go to the base class.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        close_->click();
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

// A spin box can still hold its former value while a number is half typed. Interpreting the text
// makes year_->value() agree with the field before an action reads it.
void W_Dohodnina_DURS::takeYear() { year_->interpretText(); }

void W_Dohodnina_DURS::build(bool vir)
{
    const QString name = vir ? virFileName() : virvdcFileName();
    LOC.STEVEC = 0;
    bar_->setValue(0);
    // The upper end is kept at 1 or more, because a Qt progress bar with the range 0 to 0 shows a
    // busy animation. With done 5 and total 0 the range becomes 0 to 1 and the value 1; with done
    // 5 and total 3 the value is held at 3.
    auto progress = [this](qint64 done, qint64 total) {
        LOC.STEVEC = qint32(done);
        bar_->setRange(0, int(std::max<qint64>(total, 1)));
        bar_->setValue(int(std::min<qint64>(done, std::max<qint64>(total, 1))));
    };
    TaxFile file;
    QString error;
    bool written = false;
    // Failure can come back in three ways: a TaxFileError with its own text, a StoreError for the
    // common report, or false with the reason in error. The first two return from here, so the
    // code below the try block handles only a normal return from writeTaxFile().
    try {
        // written as it is built: a large year's file is never held whole
        written = writeTaxFile(
            filePath(name),
            [&](const TaxFileLines &out) {
                return vir ? buildVirFile(ctx().store(), year_->value(), out, progress)
                           : buildVirvdcFile(ctx().store(), year_->value(), out, progress);
            },
            &file, &error);
    } catch (const TaxFileError &e) {
        mz::message(this, fileCaption(name), QString::fromStdString(e.what()), mz::MessageIcon::Error, mz::OkButton,
                    mz::NoButton, true);
        return;
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    // The final line count replaces the last progress figure, and does so before written is looked
    // at.
    LOC.STEVEC = qint32(file.lines);
    if (!written) {
        mz::message(this, fileCaption(name), error, mz::MessageIcon::Error, mz::OkButton, mz::NoButton, true);
        return;
    }
    // a warning icon only for a file that leaves something out
    if (file.warning.isEmpty())
        mz::message(this, fileCaption(name), fileWrittenText(name, file.lines), mz::MessageIcon::Information,
                    mz::OkButton, mz::NoButton, true);
    else
        mz::message(this, fileCaption(name), fileWrittenText(name, file.lines) + QStringLiteral("||") + file.warning,
                    mz::MessageIcon::Warning, mz::OkButton, mz::NoButton, true);
}

void W_Dohodnina_DURS::empty(const QString &fileName)
{
    QString error;
    // Writes zero bytes to the file instead of removing it. On failure the reason from
    // writeFileSafely() is added to the message.
    if (!mz::writeFileSafely(filePath(fileName), QByteArray(), &error)) {
        mz::message(this, deletionCaption(fileName), deletionFailedText() + QStringLiteral("|") + error,
                    mz::MessageIcon::Error, mz::OkButton, mz::NoButton, true);
        return;
    }
    mz::message(this, deletionCaption(fileName), deletionDoneText(), mz::MessageIcon::Information, mz::OkButton,
                mz::NoButton, true);
}

void W_Dohodnina_DURS::copy(bool vir)
{
    const QString fileName = vir ? virFileName() : virvdcFileName();
    // only the file the data build as they stand goes: the file is built again and
    // compared as it is built, an earlier one is named with when it was written and stays
    QString earlier;
    try {
        // Uses the same builders and year as build(), without a progress callback, so the bar
        // stays as it was. An empty text lets the copy go on; any other text is shown as the
        // reason to stop.
        earlier = earlierFileText(fileName, filePath(fileName), year_->value(), [&](const TaxFileLines &out) {
            return vir ? buildVirFile(ctx().store(), year_->value(), out)
                       : buildVirvdcFile(ctx().store(), year_->value(), out);
        });
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
        return;
    }
    if (!earlier.isEmpty()) {
        mz::message(this, copyCaption(fileName), earlier, mz::MessageIcon::Error, mz::OkButton, mz::NoButton, true);
        return;
    }
    // Asked only after the check has passed, so the clerk never picks a folder for a file that may
    // not go. An empty answer means cancelled and ends without a message.
    const QString folder = folderQuestion()(this);
    if (folder.isEmpty())
        return;
    QString error;
    const CopyOutcome outcome = copyTaxFile(filePath(fileName), folder, &error);
    mz::message(this, copyCaption(fileName), copyOutcomeText(fileName, outcome, error),
                outcome == CopyOutcome::Copied ? mz::MessageIcon::Question : mz::MessageIcon::Error, mz::OkButton,
                mz::NoButton, true);
}

void W_Dohodnina_DURS::startOwnWindow(const QString &procedure) { mz::startOwnWindow(procedure, this, ctx().store()); }

} // namespace annual::incometax::ui
