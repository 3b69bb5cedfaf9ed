#pragma once
// The rights of a data folder's own files: its database (with its -wal and -shm), the
// marker of the copies working there, its settings files, a restore's staging and the
// archives. They hold the payroll, or say how it is worked on, so they are the owner's
// alone (0600), or the group's too (0660) where the folder lets its group write there (a
// folder set up for several clerks' accounts): every clerk's copy then reads and writes
// them whatever the umask of the clerk who made them.

#include <QString>
#include <sys/types.h>

namespace mz {

// The mode of a new such file in `folder`.
int privateFileMode(const QString &folder);

// Gives the file at least those rights, keeping what it has besides, and, in a folder
// whose new files take its group (set-group-id), that group: for a file an older version
// made the owner's alone, or made before the folder was shared. Only the file's owner may
// change them; for anyone else the file stays as it is. `fd`: the file, open; `path`: a
// file of its folder, never followed through a link.
void giveFolderRights(int fd, const QString &folder);
void giveFolderRights(const QString &path);

// The name of the folder's group (its number when it has none; empty when the folder
// cannot be looked at).
QString folderGroupName(const QString &folder);

// The name of the account `uid` (its number when it has none).
QString accountName(uid_t uid);

// What an administrator gives a file of the folder that a clerk's account may not read or
// write: the rights of the folder's database, with the commands that give them
// (Slovenian, a sentence without its full stop).
QString folderFileRights(const QString &path);

// Why this account may not read the file at `path` where its rights stop it, as a clause
// for "Datoteke … ni mogoče prebrati: …": whose the file is (its owning account's name),
// its group and rights, and the right this account lacks, then, after "|", what an
// administrator gives (Slovenian, without its full stop). Empty when the rights let this
// account read the file, or it cannot be looked at.
QString readRightsProblem(const QString &path);

} // namespace mz
