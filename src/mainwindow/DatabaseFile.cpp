#include "mainwindow/DatabaseFile.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/db/SqliteFile.h"
#include "platform/ChildProgram.h"
#include "platform/DatabaseFiles.h"
#include "platform/KvlError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr long kFileNotFound = 53;
constexpr long kPathAccess = 75;
constexpr long kFileAlreadyOpen = 55;

std::filesystem::path NativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The file the connection holds open; "" on a server.
QString OpenFile(const AdoConnection& connection)
{
    return connection.IsOpen() && connection.Dialect().IsSQLite() ? connection.DataSource : QString();
}

// A target the command must not write: a folder, a missing folder, or the database itself.
void RefuseTarget(const QString& target, const QString& openFile)
{
    const QFileInfo info(target);
    if (target.isEmpty() || info.isDir())
        throw KvlError(kPathAccess, QStringLiteral("%1 is a folder.").arg(target));
    if (!QFileInfo(info.absolutePath()).isDir())
        throw KvlError(kPathAccess, QStringLiteral("The folder %1 does not exist.").arg(info.absolutePath()));
    std::error_code error;
    if (!openFile.isEmpty() && info.exists() &&
        std::filesystem::equivalent(NativePath(target), NativePath(openFile), error))
        throw KvlError(kFileAlreadyOpen, QStringLiteral("%1 is the open database.").arg(target));
    // Its side files too: replacing its write-ahead log would lose the changes it holds. (Held
    // while a name made from it is not: a side file, not a database.)
    const QString sideOfTarget = info.dir().filePath(info.fileName() + QStringLiteral("-wal"));
    if (!openFile.isEmpty() && DatabaseFiles::IsHeld(target) && !DatabaseFiles::IsHeld(sideOfTarget))
        throw KvlError(kFileAlreadyOpen, QStringLiteral("%1 is a file of the open database.").arg(target));
    // Writes of the program holding it would go on into the file that the rename takes away.
    if (SqliteFile::IsHeldOpen(target))
        throw KvlError(kFileAlreadyOpen,
                       QStringLiteral("%1 is open in another program or window: close it there first.").arg(target));
}

// A finished SQLite file takes the target's place, without the earlier database's side files.
void ReplaceDatabase(QTemporaryFile& work, const QString& target)
{
    SqliteFile::Replace(work.fileName(), target);
    work.setAutoRemove(false);
}

// An empty file beside the target, removed again unless the work is renamed over the target.
void OpenBeside(QTemporaryFile& work, const QString& target)
{
    const QFileInfo info(target);
    work.setFileTemplate(
        QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!work.open())
        throw KvlError(kPathAccess, QStringLiteral("%1 cannot be written: %2").arg(target, work.errorString()));
    work.close();
}

// The finished work takes the target's place in one step.
void Replace(QTemporaryFile& work, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(NativePath(work.fileName()), NativePath(target), error);
    if (error)
        throw KvlError(
            kPathAccess,
            QStringLiteral("%1 cannot be replaced: %2").arg(target, QString::fromStdString(error.message())));
    work.setAutoRemove(false);
}

// SQLite's companion files of a work file that was opened as a database.
struct CompanionFiles
{
    QString database;
    ~CompanionFiles()
    {
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(database + QLatin1String(suffix));
    }
};

// A libpq connection value, quoted so that blanks, quotes and "=" stay part of it.
QString Quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The connection as one libpq connection string, as the program's own connection reaches it.
QString ConnectionString(const AdoConnection& connection)
{
    QString host = connection.DataSource;
    QString port;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    bool numeric = false;
    if (colon > 0) {
        host.mid(colon + 1).toInt(&numeric);
        if (numeric) {
            port = host.mid(colon + 1);
            host.truncate(colon);
        }
    }
    QStringList parts{QStringLiteral("dbname=") + Quoted(connection.InitialCatalog)};
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + Quoted(host);
    if (!port.isEmpty())
        parts << QStringLiteral("port=") + Quoted(port);
    if (!connection.UseNTSecurity && !connection.UserID.isEmpty())
        parts << QStringLiteral("user=") + Quoted(connection.UserID);
    return parts.join(QLatin1Char(' '));
}

void DumpServer(const AdoConnection& connection, const QString& file)
{
    const QString program = DatabaseFile::PgDumpProgram();
    if (program.isEmpty())
        throw KvlError(kFileNotFound, QStringLiteral("pg_dump was not found."));
    // The password reaches the child only, never its command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (!connection.UseNTSecurity && !connection.Password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), connection.Password);
    // A server that stops answering ends the dump at its limit; the user may end it sooner.
    constexpr int kDumpLimitMs = 3'600'000;
    ChildProgram dump(QStringLiteral("Backing up the database %1").arg(connection.InitialCatalog), kDumpLimitMs);
    dump.SetEnvironment(environment);
    const ChildProgram::Outcome outcome = dump.Run(
        program, {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + file,
                  QStringLiteral("--dbname=") + ConnectionString(connection)});
    if (outcome.Succeeded())
        return;
    const QString reason = ChildProgram::Explain(QStringLiteral("pg_dump"), outcome, dump.LimitMs());
    if (outcome.end == ChildProgram::End::NotStarted)
        throw KvlError(kFileNotFound, reason);
    throw KvlError(outcome.end == ChildProgram::End::Cancelled ? DatabaseFile::kBackUpCancelled : KvlError::kGeneric,
                   reason);
}

std::optional<QString>& PgDumpOverride()
{
    static std::optional<QString> program;
    return program;
}

}  // namespace

void DatabaseFile::Create(const QString& target)
{
    RefuseTarget(target, OpenFile(gConnection()));
    QTemporaryFile work;
    OpenBeside(work, target);
    const CompanionFiles companions{work.fileName()};
    {
        // An empty file is an empty SQLite database.
        AdoConnection connection;
        if (!connection.OpenAccess(work.fileName()))
            throw KvlError(KvlError::kGeneric, connection.LastOpenError());
        kvlDatabase schema;
        if (schema.AddTables(connection) != 0 || schema.AddConstraints(connection) != 0)
            throw KvlError(connection.LastErrorNumber() ? connection.LastErrorNumber() : KvlError::kGeneric,
                           QStringLiteral("The schema could not be made: ") + connection.LastErrorText());
        // The file keeps the rollback journal until its first open as a Koravel database.
        connection.Close();
    }
    QFile::setPermissions(work.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ReplaceDatabase(work, target);
}

bool DatabaseFile::IsServer(const AdoConnection& connection)
{
    return connection.ProviderType() == 2;
}

bool DatabaseFile::CanBackUp(const AdoConnection& connection)
{
    const int provider = connection.ProviderType();
    return provider == 1 || provider == 2 || provider == 3;
}

QString DatabaseFile::BackUpName(const AdoConnection& connection)
{
    if (IsServer(connection))
        return connection.InitialCatalog + QStringLiteral("_bkp.dump");
    return QFileInfo(connection.DataSource).completeBaseName() + QStringLiteral("_bkp.db");
}

QString DatabaseFile::BackUpFilter(const AdoConnection& connection)
{
    return IsServer(connection) ? QStringLiteral("dump (*.dump)") : QStringLiteral("db (*.db)");
}

void DatabaseFile::BackUp(AdoConnection& connection, const QString& target)
{
    if (!CanBackUp(connection))
        throw KvlError(KvlError::kGeneric,
                       QStringLiteral("Only SQLite files and PostgreSQL servers can be backed up."));
    if (!connection.IsOpen())
        throw KvlError(3704, QStringLiteral("The database is not open."));
    RefuseTarget(target, OpenFile(connection));
    QTemporaryFile work;
    OpenBeside(work, target);
    if (IsServer(connection)) {
        DumpServer(connection, work.fileName());
    } else {
        // A copy of the file would catch a write half done; VACUUM INTO writes one consistent
        // snapshot while the database stays open.
        connection.Query(QStringLiteral("VACUUM INTO ?"), {work.fileName()});
        QFile::setPermissions(work.fileName(), QFileInfo(connection.DataSource).permissions());
        ReplaceDatabase(work, target);
        return;
    }
    Replace(work, target);
}

QString DatabaseFile::PgDumpProgram()
{
    if (PgDumpOverride())
        return *PgDumpOverride();
    QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!program.isEmpty())
        return program;
    // Debian keeps the client programs of each server version in a folder of their own.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        program = versions.filePath(version + QStringLiteral("/bin/pg_dump"));
        if (QFileInfo(program).isExecutable())
            return program;
    }
    return {};
}

void DatabaseFile::SetPgDumpProgramForTests(const std::optional<QString>& program)
{
    PgDumpOverride() = program;
}
