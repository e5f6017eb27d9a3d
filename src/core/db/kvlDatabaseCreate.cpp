// The schema of a database that holds none of it yet, and the check of which tables are there.
#include "core/db/AdoConnection.h"
#include "core/db/SchemaDefinition.h"
#include "core/db/kvlDatabase.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"

#include <QHash>

namespace {

// The tables (or views) of the connected database by their upper-case names, each with the name
// the engine gives it.
QHash<QString, QString> PresentTables(AdoConnection& connection, QSql::TableType types)
{
    QHash<QString, QString> present;
    for (const QString& name : connection.Connection().tables(types)) {
        // A server may name a table with its schema.
        present.insert(name.section(QLatin1Char('.'), -1).remove(QLatin1Char('"')).toUpper(), name);
    }
    return present;
}

}  // namespace

QStringList kvlDatabase::MissingTables(AdoConnection& connection, bool* holdsNone)
{
    // The upgrades add these to an older database; their absence is no reason to refuse it.
    static const QStringList upgrades{QStringLiteral("USERS"), QStringLiteral("HISTORY"),
                                      QStringLiteral("CONFIGURATION_LINKS")};
    const QHash<QString, QString> present = PresentTables(connection, QSql::Tables);
    QStringList missing;
    bool none = true;
    for (const SchemaDefinition::Table& table : SchemaDefinition::Tables()) {
        if (present.contains(table.name))
            none = false;
        else if (!upgrades.contains(table.name))
            missing.append(table.name);
    }
    if (holdsNone)
        *holdsNone = none;
    return missing;
}

QStringList kvlDatabase::OtherTables(AdoConnection& connection)
{
    QHash<QString, QString> present = PresentTables(connection, QSql::TableType(QSql::Tables | QSql::Views));
    for (const SchemaDefinition::Table& table : SchemaDefinition::Tables())
        present.remove(table.name);
    QStringList others = present.values();
    others.sort(Qt::CaseInsensitive);
    return others;
}

int kvlDatabase::CreateSchema(AdoConnection& objConnection)
{
    try {
        DbTransaction transaction(objConnection);
        if (AddTables(objConnection) != 0 || AddConstraints(objConnection) != 0 || !transaction.Commit())
            return 1;
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_AddTables : "), error);
        return 1;
    }
    // Ours now, the file takes the journal every later open gives it; the tables stand either way.
    try {
        objConnection.UseOwnJournal();
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_AddTables : "), error);
    }
    return 0;
}
