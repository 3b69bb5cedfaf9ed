#pragma once
// How a probe puts a file it wrote in place: as the program does, so that the file and
// its name survive a power cut — the data synced, the temporary renamed over the target,
// and the folder's entry synced. Every probe that writes a file writes it under the name
// temporaryFor() gives and ends with replaceDurably(), so that it pays for the same
// trips to the disk as the program's safe writer.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

// The name a probe writes `target` under until it is put in place: beside it, in the
// same folder (a rename across folders could cross disks).
inline QString temporaryFor(const QString &target) { return target + QStringLiteral(".probe"); }

// The temporary file, synced and closed already, renamed over the target; the folder's
// entry synced.
inline void putInPlace(const QByteArray &temporary, const QString &target)
{
    std::rename(temporary.constData(), QFile::encodeName(target).constData());
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// A file written through a descriptor of its own (everything written already).
inline void replaceDurably(int fd, const QByteArray &temporary, const QString &target)
{
    ::fsync(fd);
    ::close(fd);
    putInPlace(temporary, target);
}

// A file written through stdio.
inline void replaceDurably(FILE *f, const QByteArray &temporary, const QString &target)
{
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
    putInPlace(temporary, target);
}

// A file written through a QFile (e.g. by QPdfWriter), open on temporaryFor(target).
inline void replaceDurably(QFile &file, const QString &target)
{
    file.flush();
    ::fsync(file.handle());
    file.close();
    putInPlace(QFile::encodeName(file.fileName()), target);
}

} // namespace bench
