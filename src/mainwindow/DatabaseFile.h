#pragma once

#include <QString>
#include <optional>

class AdoConnection;

// The database files of the Tools > Database commands: a new SQLite file with the program's
// schema, and a back-up of the open database. Each builds its file under a temporary name beside
// the target and renames it over the target only once it is complete, so a failure leaves
// whatever the target was. Failures raise KvlError with the reason.
class DatabaseFile
{
public:
    // A new SQLite database with the whole schema at `target`, built through a connection of its
    // own: the program's connection stays on the database it had. Refuses a folder and the open
    // database.
    static void Create(const QString& target);

    // Whether the open database can be backed up: a SQLite file or a PostgreSQL server.
    static bool CanBackUp(const AdoConnection& connection);
    static bool IsServer(const AdoConnection& connection);
    // "<name>_bkp.db" for a SQLite file, "<database>_bkp.dump" for a server.
    static QString BackUpName(const AdoConnection& connection);
    // The save dialog's filter for that back-up.
    static QString BackUpFilter(const AdoConnection& connection);
    // A consistent snapshot of the open database at `target`, taken while it stays open: a SQLite
    // file through VACUUM INTO, a server through pg_dump in its custom format. Refuses a folder
    // and the database file itself. pg_dump runs while the windows go on; ended at its limit or by
    // the user (KvlError kBackUpCancelled), it leaves the target as it was.
    static void BackUp(AdoConnection& connection, const QString& target);
    static constexpr long kBackUpCancelled = 18;  // "User interrupt occurred"

    // The pg_dump program of the PostgreSQL client; "" when none is installed.
    static QString PgDumpProgram();
    // Tests stand in a program (or "" for none); nullopt looks for the real one again.
    static void SetPgDumpProgramForTests(const std::optional<QString>& program);
};
