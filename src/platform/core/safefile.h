#pragma once
// Every file the program writes is written under a temporary name in the same folder,
// checked to have reached the disk (every byte written, flushed and synced) and only
// then put in place of the old one. A full disk, a quota or a lost share leaves the old
// file as it was and gives a message naming the file.

#include <QByteArray>
#include <QString>
#include <functional>

namespace mz {

// Writes `bytes` to `path`; false with `error` (Slovenian, naming the file) when the
// file could not be written whole, the old file untouched.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// For files a library writes by name: `write(tempPath, error)` writes the new content to
// a temporary file beside `path`; it is then synced and moved over `path`. The
// temporary file is removed when anything fails.
bool replaceFileSafely(const QString &path, const std::function<bool(const QString &tempPath, QString *error)> &write,
                       QString *error);

// The message for a file that could not be written.
QString fileWriteError(const QString &path, const QString &why);

} // namespace mz
