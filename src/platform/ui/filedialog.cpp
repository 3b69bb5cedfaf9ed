#include "platform/ui/filedialog.h"

#include "platform/core/datafolders.h"
#include "platform/ui/modal.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>
#include <memory>

namespace mz::filedialog {

namespace {

// Names and draws files from their names only. Qt's own provider asks the MIME database,
// which opens every file whose name does not settle its type (mezdovar.db-wal, -shm) to
// look at its first bytes; closing that descriptor would release the database's locks.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    NameOnlyIconProvider()
        : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
          drive_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon))
    {
    }
    // Called from the dialog's file-information thread: only copies of icons made above.
    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder: return folder_;
        case Drive:
        case Computer: return drive_;
        default: return file_;
        }
    }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return drive_;
        return info.isDir() ? folder_ : file_;
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QStringLiteral("Mapa");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Datoteka") : QStringLiteral("Datoteka %1").arg(suffix.toUpper());
    }

private:
    QIcon folder_, file_, drive_;
};

NameOnlyIconProvider *iconProvider()
{
    static NameOnlyIconProvider *provider = new NameOnlyIconProvider; // lives as long as any dialog
    return provider;
}

QString &lastFolder()
{
    static QString f;
    return f;
}

bool usable(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !datafolders::holdsOpenDatabase(folder);
}

QFileDialog *create(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    // Built on a folder known to be safe, so that not even the first listing (which starts
    // before the icon provider could be set) touches a data folder.
    auto *dlg = new QFileDialog(parent, caption, startFolder(), filter);
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dlg->setIconProvider(iconProvider());
    if (folder != startFolder())
        dlg->setDirectory(folder);
    return dlg;
}

} // namespace

QString startFolder()
{
    for (const QString &f : {lastFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             QDir::homePath()})
        if (usable(f))
            return f;
    return QDir::tempPath();
}

void remember(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo info(chosenPath);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (usable(folder))
        lastFolder() = folder;
}

QFileDialog *createSave(QWidget *parent, const QString &caption, const QString &fileName, const QString &filter,
                        const QString &defaultSuffix)
{
    QFileDialog *dlg = create(parent, caption, startFolder(), filter);
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dlg->setDefaultSuffix(defaultSuffix);
    dlg->selectFile(QFileInfo(fileName).fileName());
    return dlg;
}

QString saveFile(QWidget *parent, const QString &caption, const QString &fileName, const QString &filter,
                 const QString &defaultSuffix)
{
    // Only the asking window waits for the answer.
    std::unique_ptr<QFileDialog> dlg(createSave(nullptr, caption, fileName, filter, defaultSuffix));
    if (waitForDialog(*dlg, parent) != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return {};
    const QString path = dlg->selectedFiles().constFirst();
    remember(path);
    return path;
}

QString openFile(QWidget *parent, const QString &caption, const QString &filter)
{
    std::unique_ptr<QFileDialog> dlg(create(nullptr, caption, startFolder(), filter));
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFile);
    if (waitForDialog(*dlg, parent) != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return {};
    const QString path = dlg->selectedFiles().constFirst();
    remember(path);
    return path;
}

QString folder(QWidget *parent, const QString &caption, const QString &start)
{
    QString at = startFolder();
    if (!start.isEmpty() && QFileInfo(start).isDir())
        at = usable(start) ? start : QFileInfo(QDir::cleanPath(QFileInfo(start).absoluteFilePath())).absolutePath();
    std::unique_ptr<QFileDialog> dlg(create(nullptr, caption, at, {}));
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
    if (waitForDialog(*dlg, parent) != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return {};
    return dlg->selectedFiles().constFirst();
}

} // namespace mz::filedialog
