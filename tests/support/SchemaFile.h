#pragma once

#include <QString>
#include <QStringList>

// Makes a database file at `path` with the program's schema, runs `statements` on it and closes
// it again. Returns the path, or "" when any step failed.
QString MakeSchemaFile(const QString& path, const QStringList& statements = {});

// Leaves at `path` the write-ahead log of a database that held a table OLD_STUFF, as a crash or
// a copy without its log leaves it, beside a database file of its time. False when it could not.
bool LeaveStaleLog(const QString& path);
