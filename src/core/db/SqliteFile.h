#pragma once

#include <QString>

// Putting a finished SQLite file in place of another path, where an earlier database may have
// left its write-ahead log, its shared-memory index or its rollback journal. SQLite would pair
// the new file with such a log and bring the old content back into it for good.
class SqliteFile
{
public:
    // Whether a connection, of this process or another, holds the database at `path` open: it
    // holds a lock on the database or on its shared-memory index. A connection in rollback-journal
    // mode that is between transactions holds none and cannot be seen.
    static bool IsHeldOpen(const QString& path);

    // Moves `finished` to `target` (a SQLite database, complete and closed) after removing the side
    // files the target's earlier database left, then checks that the target reads as `finished`
    // did. Raises KvlError with the reason: a target held open, a side file that stays, a rename
    // that fails, a target that reads otherwise. `finished` stays where it was on a refusal.
    static void Replace(const QString& finished, const QString& target);

    // Each table of the database with its row count, as SQLite reads the file with whatever side
    // files lie beside it; raises KvlError when it does not open as a database.
    static QString Contents(const QString& path);
};
