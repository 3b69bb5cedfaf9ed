#pragma once
// Every file dialog of the program comes from here, so that none of them can drop the
// process's locks on a live database (see platform/core/datafolders.h): the dialogs are
// Qt's own (a desktop's native dialog would guess file types from their content), their
// icon provider names a file's type from its name alone, and they start in the folder
// the clerk last saved to or chose, else the documents folder - never in a folder whose
// database the program has open.

#include <QString>

class QFileDialog;
class QWidget;

namespace mz::filedialog {

// The folder the next dialog starts in.
QString startFolder();
// The folder of `chosenPath` (a file, or a folder itself when it is one) becomes the
// start folder, unless it holds an open database.
void remember(const QString &chosenPath);

// A save dialog, not yet shown, proposing `fileName` in the start folder. The caller
// shows it (open() or exec()) and owns it.
QFileDialog *createSave(QWidget *parent, const QString &caption, const QString &fileName, const QString &filter,
                        const QString &defaultSuffix = {});
// Asks for a file to save to; "" when cancelled. The chosen folder is remembered.
QString saveFile(QWidget *parent, const QString &caption, const QString &fileName, const QString &filter,
                 const QString &defaultSuffix = {});
// Asks for an existing file to open; "" when cancelled.
QString openFile(QWidget *parent, const QString &caption, const QString &filter);
// Asks for a folder, starting at `start` (at its parent when `start` holds an open
// database, at the start folder when there is none); "" when cancelled.
QString folder(QWidget *parent, const QString &caption, const QString &start = {});

} // namespace mz::filedialog
