#pragma once

#include <QString>

#include <functional>

// The SQLite files this process holds open. SQLite keeps its locks as POSIX record locks, which
// the kernel drops for the whole process as soon as the process closes ANY descriptor of the same
// file: a file dialog typing the file by its content, a copy, a check of its first bytes. Another
// program then finds no reader, folds the write-ahead log in and deletes it while our connection
// goes on writing into it. So nothing of ours but SQLite opens these files; callers ask here first,
// by path alone.
namespace DatabaseFiles {

// Counted: each Hold is ended by one Release of the same path.
void Hold(const QString& database);
void Release(const QString& database);

// True when `path` names a held database (by any link to it) or one of its side files: the
// write-ahead log, the shared-memory index or the rollback journal. Opens nothing.
bool IsHeld(const QString& path);

// A library that keeps its own copy of this layer holds no database: the program hands it its own
// IsHeld, asked besides this copy's list. Empty: none.
void SetHostCheck(std::function<bool(const QString& path)> isHeld);

// Raises KvlError (55, "... is the open database ...") when `path` IsHeld.
void RefuseToOpen(const QString& path);

}  // namespace DatabaseFiles
