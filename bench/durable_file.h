#pragma once
// How a probe puts a file it wrote in place: as the program does, so that the file and
// its name survive a power cut — the data synced, the temporary renamed over the target,
// and the folder's entry synced.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

inline void replaceDurably(FILE *f, const QByteArray &temporary, const QString &target)
{
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
    std::rename(temporary.constData(), target.toLocal8Bit().constData());
    const int folder = ::open(QFileInfo(target).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace bench
