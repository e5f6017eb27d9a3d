/*
 * Keeps a configuration record of three equipment columns on top of the common ItemRecord columns,
 * and reads, updates, creates and clones its rows. A created or cloned row gets an explorer node
 * under the root, keyed by the configuration prefix plus its id and tagged with the id. Failures
 * are logged and return 1; success returns 0.
 */
#include "model/Configuration.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNodes.h"
#include "model/DbValues.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"

#include <QSqlQuery>

Configuration::Configuration()
    : ItemRecord({QStringLiteral("CONFIGURATION"), QStringLiteral("Configuration"), QStringLiteral("Configuration"),
                  QStringLiteral("Configuration")})
{
}

// The key is the configuration prefix with the id appended; an empty id gives the bare prefix.
QString Configuration::NodeKeyOf(const QString& id)
{
    return NodeKey::kConfigurationPrefix + id;
}

QStringList Configuration::FindColumns() const
{
    return {QStringLiteral("EQUIPMENT1"), QStringLiteral("EQUIPMENT2"), QStringLiteral("EQUIPMENT3")};
}

// A null column leaves its member as it was, so a null in the database never empties a value
// already held.
void Configuration::ReadColumns(const QSqlQuery& row)
{
    if (!row.isNull(QStringLiteral("EQUIPMENT1")))
        m_equipment1 = row.value(QStringLiteral("EQUIPMENT1")).toString();
    if (!row.isNull(QStringLiteral("EQUIPMENT2")))
        m_equipment2 = row.value(QStringLiteral("EQUIPMENT2")).toString();
    if (!row.isNull(QStringLiteral("EQUIPMENT3")))
        m_equipment3 = row.value(QStringLiteral("EQUIPMENT3")).toString();
}

int Configuration::LoadDocument()
{
    return Document(QStringLiteral("Configuration")).Load();
}

int Configuration::Find(const QString& id)
{
    return FindRow(id);
}

WriteOutcome Configuration::Update(const std::optional<UnchangedColumn>& unchanged)
{
    return UpdateRow({{QStringLiteral("EQUIPMENT1"), m_equipment1},
                      {QStringLiteral("EQUIPMENT2"), m_equipment2},
                      {QStringLiteral("EQUIPMENT3"), m_equipment3}},
                     unchanged);
}

int Configuration::AddNode(const QString& method)
{
    try {
        // A failed node is logged and returns 1 even though the row was written.
        ExplorerNode* node = gExplorerNodes().Add(NodeKey::kRoot, NodeKeyOf(Id()), Name(), kImageConfiguration);
        node->SetTag(Id());
        return 0;
    } catch (const std::exception& error) {
        // The row stays: it is shown the next time the tree is loaded.
        LogError(Label(method), error);
        return 1;
    }
}

// CreateRow gets no extra columns; a failure returns 1 before any node is added.
int Configuration::Create()
{
    if (CreateRow({}) != 0)
        return 1;
    return AddNode(QStringLiteral("Create"));
}

int Configuration::Clone()
{
    try {
        const QDate today = QDate::currentDate();
        const QString prefix = NamingPrefix();
        QString name;
        // InsertWithNewId hands the new id to the lambda so the name can include it: a prefix P
        // and an id 12 give the name P12. The source's title and equipment go with it, and both
        // dates are today's.
        const QString id = InsertWithNewId([&](const QString& newId) {
            name = prefix + newId;
            return Columns{{QStringLiteral("NAME"), name},
                           {QStringLiteral("TITLE"), Title()},
                           {QStringLiteral("DATE_CREATION"), DbValues::Date(today)},
                           {QStringLiteral("DATE_UPDATE"), DbValues::Date(today)},
                           {QStringLiteral("EQUIPMENT1"), m_equipment1},
                           {QStringLiteral("EQUIPMENT2"), m_equipment2},
                           {QStringLiteral("EQUIPMENT3"), m_equipment3}};
        });
        // Only the id changes: the object keeps the source's name, dates and author.
        SetId(id);
        // The node shows the clone's new name, although the object itself keeps the source's name.
        ExplorerNode* node = gExplorerNodes().Add(NodeKey::kRoot, NodeKeyOf(id), name, kImageConfiguration);
        node->SetTag(id);
        return 0;
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Clone")), error);
        return 1;
    }
}
