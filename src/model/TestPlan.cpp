/*
 * Reads and writes a TESTPLAN row through ItemRecord and tracks whether it holds a Word template,
 * without loading the template bytes. The key of the shown node supplies the configuration id.
 */
#include "model/TestPlan.h"

#include "core/NodeKey.h"
#include "core/db/AdoConnection.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/SubTest.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"

#include <QSqlQuery>

TestPlan::TestPlan()
    : ItemRecord({QStringLiteral("TESTPLAN"), QStringLiteral("TestPlan"), QStringLiteral("TestPlan"),
                  QStringLiteral("TestPlan")})
{
}

// Only a key with at least two segments sets the configuration; a shorter key leaves the previous
// m_idConfiguration.
void TestPlan::SetKey(const QString& key)
{
    m_key = key;
    const NodeKey parsed = NodeKey::Parse(key);
    if (parsed.Count() >= 2)
        m_idConfiguration = parsed.ConfigurationId();
}

// Selects only a 0/1 flag for the template, so finding a test plan never reads the stored bytes.
QStringList TestPlan::FindColumns() const
{
    return {QStringLiteral("CASE WHEN WORDTEMPLATE IS NULL THEN 0 ELSE 1 END AS HAS_WORDTEMPLATE")};
}

void TestPlan::ReadColumns(const QSqlQuery& row)
{
    // The flag is only ever raised here, so an object reused for another row can keep true from an
    // earlier read.
    if (row.value(QStringLiteral("HAS_WORDTEMPLATE")).toInt() != 0)
        m_wordTemplate = true;
}

int TestPlan::LoadDocument()
{
    DescriptionDocument document = Document(QStringLiteral("TestPlan"));
    document.testPlanId = Id();
    document.key = m_key;
    return document.Load();
}

int TestPlan::Find(const QString& id)
{
    return FindRow(id);
}

void TestPlan::StoreWordTemplate(const QByteArray& bytes)
{
    // An empty array is stored as a typed null, which clears the template.
    const QVariant value = bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
    const QSqlQuery query = gConnection().Query(QStringLiteral("UPDATE TESTPLAN SET WORDTEMPLATE = ? WHERE ID = ?"),
                                                {value, DbValues::Id(Id())});
    // No row updated means the id is missing; the throw leaves m_wordTemplate as it was.
    if (query.numRowsAffected() == 0)
        throw KvlError(kRowNotFound, QStringLiteral("The test plan %1 is not in the database.").arg(Id()));
    m_wordTemplate = !bytes.isEmpty();
}

WriteOutcome TestPlan::Update(const std::optional<UnchangedColumn>& unchanged)
{
    return UpdateRow({}, unchanged);
}

int TestPlan::Create(const QString& idConfiguration)
{
    try {
        const QVariant configuration = DbValues::Id(idConfiguration);
        // Errors thrown here are logged and turned into 1; a failure code returned by CreateRow
        // passes through unchanged.
        return CreateRow({{QStringLiteral("ID_CONFIGURATION"), configuration}});
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Create")), error);
        return 1;
    }
}
