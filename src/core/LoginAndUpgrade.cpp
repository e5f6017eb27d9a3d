#include "core/LoginAndUpgrade.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/db/kvlDatabase.h"
#include "core/ShowLogin.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"

#include <QStringList>

namespace {

// Up to four names, then how many more there are.
QString FewNames(const QStringList& names)
{
    constexpr int kShown = 4;
    QString few = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown)
        few += QStringLiteral(" and %1 more").arg(names.size() - kShown);
    return few;
}

// A database without any table is made ours only on the user's Yes; one with part of ours, or
// with another program's tables, is never touched, as those tables hold someone's data.
bool HoldsOurTables()
{
    AdoConnection& connection = gConnection();
    bool none = false;
    const QStringList missing = kvlDatabase::MissingTables(connection, &none);
    if (missing.isEmpty())
        return true;
    const QString name = DatabaseDescription();
    Hourglass::Reset();
    if (!none) {
        prompts().Critical(QStringLiteral("The database %1 holds only part of the Koravel tables: %2 %3 missing.\n\n"
                                          "It was left as it is. Choose another database.")
                               .arg(name, missing.join(QStringLiteral(", ")),
                                    missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        return false;
    }
    // Our tables beside another program's would mix two programs' data in one database.
    const QStringList others = kvlDatabase::OtherTables(connection);
    if (!others.isEmpty()) {
        prompts().Critical(QStringLiteral("The database %1 holds no Koravel tables but other tables: %2.\n\n"
                                          "It was left as it is; Koravel creates its tables only in an empty "
                                          "database. Choose another database.")
                               .arg(name, FewNames(others)));
        return false;
    }
    if (!prompts().Question(QStringLiteral("The database %1 holds no Koravel tables.\n\n"
                                           "Create them in it now?")
                                .arg(name)))
        return false;
    Hourglass::Set();
    const bool created = kvlDatabase().CreateSchema(connection) == 0;
    Hourglass::Reset();
    if (!created)
        prompts().Critical(
            QStringLiteral("The Koravel tables could not be created in %1:\n%2").arg(name, connection.LastErrorText()));
    return created;
}

}  // namespace

QString DatabaseDescription()
{
    const AdoConnection& connection = gConnection();
    switch (connection.ProviderType()) {
        case 2:
            return QStringLiteral("\"%1\" on %2").arg(connection.InitialCatalog, connection.DataSource);
        case 5:
            return QStringLiteral("of the data source \"%1\"").arg(connection.DSN);
        default:
            return QStringLiteral("\"%1\"").arg(connection.DataSource);
    }
}

ConnectOutcome LoginAndUpgrade()
{
    if (!HoldsOurTables())
        return ConnectOutcome::Unusable;
    gUserManagement = IsUserManagementOn();
    if (gUserManagement && !ShowLogin())
        return ConnectOutcome::LoginRefused;
    // The upgrades log their own failures; the database stays usable without them.
    if (!HasConfigurationLinks())
        kvlDatabase().AddConfigurationLinksTable();
    if (!HasHistory())
        kvlDatabase().AddHistoryTable();
    return ConnectOutcome::Ready;
}
