/*
 * Moves a finished SQLite file onto a target path without letting the target's old side files be
 * read into it. Replace first refuses a target that a connection holds open, using the lock probes
 * in HasLock and IsHeldOpen. It then records the finished file's Contents and removes the side
 * files beside both paths. After the rename it reads the target again and raises KvlError unless
 * it reads the same. Contents opens its own short-lived Qt connection for each read, so it never
 * touches the program's main connection.
 */
#include "core/db/SqliteFile.h"

#include "platform/DatabaseFiles.h"
#include "platform/KvlError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr long kPathAccess = 75;
constexpr long kFileAlreadyOpen = 55;

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// Open-file-description locks conflict with SQLite's record locks even inside this process, so
// the probe also sees another connection of the program itself.
bool HasLock(const QString& path)
{
    // Ours: closing a descriptor of it would drop every lock this process holds on it.
    if (DatabaseFiles::IsHeld(path))
        return true;
    // A file that cannot be opened, for example one that does not exist, is reported as holding no
    // lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The probe asks for a write lock over the whole file (a length of 0 runs to its end); fcntl
    // turns l_type into F_UNLCK only when no lock conflicts with it, and a failed fcntl also
    // counts as no lock.
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace

bool SqliteFile::IsHeldOpen(const QString& path)
{
    // A connection in write-ahead-log mode keeps its locks on the shared-memory index, so the
    // index is probed as well as the database.
    return HasLock(path) || HasLock(path + QStringLiteral("-shm"));
}

QString SqliteFile::Contents(const QString& path)
{
    // A unique connection name keeps this read apart from the program's own connection and from
    // any other Contents call that is running.
    const QString name = QStringLiteral("koravel-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString contents;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery tables(db);
            QStringList names;
            // Ordered by name so that two reads of the same content give the same text for Replace
            // to compare.
            if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
                error = tables.lastError().text();
            while (tables.next())
                names << tables.value(0).toString();
            for (const QString& table : std::as_const(names)) {
                QSqlQuery count(db);
                // The names come from the file's own catalogue; quoted as identifiers.
                if (!count.exec(
                        QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString(table).replace('"', "\"\""))) ||
                    !count.next()) {
                    error = count.lastError().text();
                    break;
                }
                // A table ITEMS holding 42 rows adds the line "ITEMS 42".
                contents += QStringLiteral("%1 %2\n").arg(table).arg(count.value(0).toLongLong());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Raised only after the connection has been removed, so a failed read leaves no connection
    // registered.
    if (!error.isEmpty())
        throw KvlError(KvlError::kGeneric, QStringLiteral("%1 cannot be read as a database: %2").arg(path, error));
    return contents;
}

void SqliteFile::Replace(const QString& finished, const QString& target)
{
    if (IsHeldOpen(target))
        throw KvlError(kFileAlreadyOpen,
                       QStringLiteral("%1 is open in another program or window: close it there first.").arg(target));
    // Read before any side file is removed; this text is what the target must read as after the
    // move.
    const QString expected = Contents(finished);
    // The finished file's own connection is closed; anything it left beside it is not its content.
    for (const char* suffix : kSideSuffixes)
        QFile::remove(finished + QLatin1String(suffix));
    // Removed before the rename: once the new file sits at the target, SQLite would pair it with
    // whatever side files are still there.
    for (const char* suffix : kSideSuffixes) {
        const QString side = target + QLatin1String(suffix);
        if (QFile::exists(side) && !QFile::remove(side))
            throw KvlError(kPathAccess, QStringLiteral("%1 cannot be removed, and SQLite would read it with the new "
                                                       "database.")
                                            .arg(side));
    }
    // On POSIX, rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0)
        throw KvlError(kPathAccess, QStringLiteral("%1 cannot be replaced: %2").arg(target, qt_error_string(errno)));
    const QString found = Contents(target);
    if (found != expected)
        throw KvlError(KvlError::kGeneric,
                       QStringLiteral("%1 does not read as the database just written: another program may be using it.")
                           .arg(target));
}
