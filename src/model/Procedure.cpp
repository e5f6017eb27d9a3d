/*
 * Gives a procedure occurrence its database side: reading and writing its WORKLOAD column through
 * ItemRecord's row helpers, opening its description document, and handing out its Result. Result()
 * finds the row by the occurrence key on the first call. It creates one only if none exists and
 * the place still stands, and otherwise falls back to an unsaved new row. The float work load the
 * grid edits and the double the column held are kept apart, so an edit can be compared with the
 * stored value.
 */
#include "model/Procedure.h"

#include "core/KeyHelpers.h"
#include "model/OccurrenceCheck.h"
#include "model/Result.h"
#include "model/SubTest.h"
#include "platform/BugLog.h"

#include <QSqlQuery>

namespace {

// An exception from the existence check is logged and counts as the place not standing, so
// Result() falls back to a new unsaved row instead of throwing.
bool StillStands(const QString& key)
{
    try {
        return OccurrenceCheck::Exists(key);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_Result Procedure : "), error);
        return false;
    }
}

}  // namespace

Procedure::Procedure()
    : ItemRecord({QStringLiteral("PROCEDURES"), QStringLiteral("Procedure"), QStringLiteral("Procedure"),
                  QStringLiteral("PROCEDURES")})
{
}

Procedure::~Procedure() = default;

std::shared_ptr<::Result> Procedure::Result()
{
    if (!m_result) {
        m_result = std::make_shared<::Result>();
        // Both report their own failures; the object is handed out in any case. A place another
        // user moved or unlinked since the tree was read gets no row: its result reads as a new one.
        if (m_result->Find(m_key) != 0 && (!StillStands(m_key) || m_result->Create() != 0))
            *m_result = ::Result::NewRow(m_key);
    }
    return m_result;
}

QStringList Procedure::FindColumns() const
{
    return {QStringLiteral("WORKLOAD"), QStringLiteral("CASE WHEN RESULT IS NULL THEN 0 ELSE 1 END AS HAS_RESULT")};
}

void Procedure::ReadColumns(const QSqlQuery& row)
{
    // A Null work load counts as no work.
    const QVariant workLoad = row.value(QStringLiteral("WORKLOAD"));
    m_storedWorkLoad = workLoad.isNull() ? 0.0 : workLoad.toDouble();
    // The float copy is what the grid edits; the double stays as read and is the value an edit is
    // compared with.
    m_workLoad = static_cast<float>(m_storedWorkLoad);
    if (row.value(QStringLiteral("HAS_RESULT")).toInt() != 0)
        m_hasExpectedResult = true;
}

int Procedure::LoadDocument(int /*intRow*/)
{
    DescriptionDocument document = Document(QStringLiteral("Description Procedure"));
    document.testPlanId = TestPlanIdFromKey(m_key);
    document.withExpectedResult = true;
    document.key = m_key;
    return document.Load();
}

int Procedure::Find(const QString& id)
{
    return FindRow(id);
}

WriteOutcome Procedure::Update(const std::optional<UnchangedColumn>& unchanged)
{
    const WriteOutcome answer = UpdateRow({{QStringLiteral("WORKLOAD"), static_cast<double>(m_workLoad)}}, unchanged);
    // Only a completed write moves the stored copy; on any other outcome it keeps the last value
    // the column held.
    if (answer == kWriteDone)
        m_storedWorkLoad = m_workLoad;
    return answer;
}

int Procedure::Create()
{
    const int answer = CreateRow({{QStringLiteral("WORKLOAD"), 1}});
    if (answer == 0) {
        m_workLoad = 1;
        m_storedWorkLoad = 1;
    }
    return answer;
}
