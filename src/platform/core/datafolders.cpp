#include "platform/core/datafolders.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace mz::datafolders {

namespace {
QMutex mutex;
QSet<QString> &folders()
{
    static QSet<QString> s;
    return s;
}
QString canonical(const QString &folder)
{
    const QFileInfo info(folder);
    const QString c = info.canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? info.absoluteFilePath() : c);
}
} // namespace

void enter(const QString &databasePath)
{
    const QString folder = canonical(QFileInfo(databasePath).absolutePath());
    QMutexLocker lock(&mutex);
    folders().insert(folder);
}

bool holdsOpenDatabase(const QString &folder)
{
    const QString c = canonical(folder);
    QMutexLocker lock(&mutex);
    return folders().contains(c);
}

} // namespace mz::datafolders
