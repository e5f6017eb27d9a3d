// The schema of a database that holds none of it yet, and the check of which tables are there.
#include "core/db/AdoConnection.h"
#include "core/db/SchemaDefinition.h"
#include "core/db/kvlDatabase.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"

#include <QSet>

QStringList kvlDatabase::MissingTables(AdoConnection& connection, bool* holdsNone)
{
    // The upgrades add these to an older database; their absence is no reason to refuse it.
    static const QStringList upgrades{QStringLiteral("USERS"), QStringLiteral("HISTORY"),
                                      QStringLiteral("CONFIGURATION_LINKS")};
    QSet<QString> present;
    for (const QString& name : connection.Connection().tables(QSql::Tables)) {
        // A server may name a table with its schema.
        present.insert(name.section(QLatin1Char('.'), -1).remove(QLatin1Char('"')).toUpper());
    }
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

int kvlDatabase::CreateSchema(AdoConnection& objConnection)
{
    try {
        DbTransaction transaction(objConnection);
        if (AddTables(objConnection) != 0 || AddConstraints(objConnection) != 0)
            return 1;
        return transaction.Commit() ? 0 : 1;
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_AddTables : "), error);
        return 1;
    }
}
