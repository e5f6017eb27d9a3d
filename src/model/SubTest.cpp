/*
 * Ties a sub-test occurrence to its SUBTEST row through ItemRecord; Find also sums the work load
 * below it, and the description document takes its test plan from the occurrence's key.
 */
#include "model/SubTest.h"

#include "core/KeyHelpers.h"
#include "model/Procedure.h"
#include "model/TestPlan.h"

SubTest::SubTest()
    : ItemRecord(
          {QStringLiteral("SUBTEST"), QStringLiteral("SubTest"), QStringLiteral("SubTest"), QStringLiteral("SUBTEST")})
{
}

int SubTest::LoadDocument()
{
    DescriptionDocument document = Document(QStringLiteral("SubTest"));
    // The test plan is read from m_key, so Key must be set before this call.
    document.testPlanId = TestPlanIdFromKey(m_key);
    document.key = m_key;
    return document.Load();
}

int SubTest::Find(const QString& id)
{
    // On a failed read the work load is not recomputed and keeps its earlier value.
    if (FindRow(id) != 0)
        return 1;
    // A found sub-test carries the work load below it (and its loaded children).
    if (!id.isEmpty())
        WorkLoad();
    return 0;
}

WriteOutcome SubTest::Update(const std::optional<UnchangedColumn>& unchanged)
{
    return UpdateRow({}, unchanged);
}

int SubTest::Create()
{
    return CreateRow({});
}
