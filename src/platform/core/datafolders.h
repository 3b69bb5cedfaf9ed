#pragma once
// The folders whose databases this process has open. On POSIX a process's locks on a
// file vanish when ANY descriptor of that file in the process is closed, so nothing but
// SQLite may open a live database's files (the database, its -wal and -shm): a file
// dialog that guesses a file's type from its content, a copy, a preview. The store
// enters each database's folder here when it opens it; the file dialogs never start in
// one and never read a file's content.

#include <QString>

namespace mz::datafolders {

// `databasePath`: a database file the process has opened.
void enter(const QString &databasePath);
// True when `folder` holds a database the process has (or had) open.
bool holdsOpenDatabase(const QString &folder);

} // namespace mz::datafolders
