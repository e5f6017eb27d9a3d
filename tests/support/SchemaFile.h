#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Makes a database file at `path` with the program's schema, runs `statements` on it and closes
// it again. Returns the path, or "" when any step failed.
QString MakeSchemaFile(const QString& path, const QStringList& statements = {});

// Leaves at `path` the write-ahead log of a database that held a table OLD_STUFF, as a crash or
// a copy without its log leaves it, beside a database file of its time. False when it could not.
bool LeaveStaleLog(const QString& path);

// Makes a SQLite file at `path` as another program makes it: its own journal mode, none of our
// settings, only the tables `statements` make; without statements the file is zero bytes long.
// Returns the path, or "" when any step failed.
QString MakeForeignFile(const QString& path, const QStringList& statements);

// The bytes of the file at `path` ("" when there is none).
QByteArray FileBytes(const QString& path);

// Which of SQLite's side files (-wal, -shm, -journal) lie beside `path`.
QStringList SideFiles(const QString& path);
