#pragma once
// The folders whose databases this process has open. On POSIX a process's locks on a
// file vanish when ANY descriptor of that file in the process is closed, so nothing but
// SQLite may open a live database's files (the database, its -wal, -shm and -journal): a
// file dialog that guesses a file's type from its content, a copy, a preview, a file
// written over one of them. The store enters each database here when it opens it; the
// file dialogs never start in its folder and never read a file's content, and the file
// writers and the viewer refuse a path that names one of its files.

#include <QString>

namespace mz::datafolders {

// `databasePath`: a database file the process has opened.
void enter(const QString &databasePath);
// True when `folder` holds a database the process has (or had) open.
bool holdsOpenDatabase(const QString &folder);

// The database (as entered) whose file `path` names: the database itself, its -wal,
// -shm or -journal, found by the file's identity (a hard or symbolic link to one of
// them too) or, for a file not there now, by its place. Empty when it names none.
// Only the file's attributes are looked at: the file is never opened.
QString databaseBehind(const QString &path);

// Why such a path is refused (Slovenian, naming the database): "je del podatkov …".
QString databaseFileReason(const QString &database);

} // namespace mz::datafolders
