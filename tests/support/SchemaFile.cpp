/*
 * Builds database files in the states tests need: an Access file with the program's tables plus
 * extra statements, a SQLite file holding only given statements, and a SQLite file with a
 * write-ahead log restored after its close. It also reads a file's bytes and lists which SQLite
 * side files sit beside it. The file makers return the path, or an empty string when any step
 * fails.
 */
#include "SchemaFile.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

QString MakeSchemaFile(const QString& path, const QStringList& statements)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.close();
    AdoConnection connection;
    // Once a step fails, made stays false and the && skips every later statement.
    bool made = connection.OpenAccess(path) && kvlDatabase().AddTables(connection) == 0;
    for (const QString& statement : statements)
        made = made && connection.Execute(statement);
    connection.Close();
    return made ? path : QString();
}

bool LeaveStaleLog(const QString& path)
{
    const QString name = QStringLiteral("stale");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // Without a checkpoint the log keeps the table; a copy of it outlives the close.
        made = db.open() && query.exec("PRAGMA journal_mode=WAL") && query.exec("PRAGMA wal_autocheckpoint=0") &&
               query.exec("CREATE TABLE OLD_STUFF (X INTEGER)") && query.exec("INSERT INTO OLD_STUFF VALUES (1)");
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(path + ".log");
        made = made && QFile::copy(path + "-wal", path + ".log");
        // The query is cleared and the connection closed inside this block so no handle remains
        // when removeDatabase runs.
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The copy taken while the connection was open replaces whatever log the close left.
    QFile::remove(path + "-wal");
    return made && QFile::rename(path + ".log", path + "-wal");
}

QString MakeForeignFile(const QString& path, const QStringList& statements)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.close();
    // With no statements the file stays empty, zero bytes long.
    if (statements.isEmpty())
        return path;
    const QString name = QStringLiteral("foreign");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        made = db.open();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            made = made && query.exec(statement);
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return made ? path : QString();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SideFiles(const QString& path)
{
    QStringList found;
    // Only suffixes whose file exists are listed, for example {"-wal"}.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            found << QLatin1String(suffix);
    }
    return found;
}
