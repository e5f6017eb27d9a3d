#include "reports/PlanOutline.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ProgressBar.h"
#include "model/OccurrenceKey.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/SubTreeRows.h"
#include "model/TestPlan.h"
#include "platform/KvlError.h"

namespace {

class Walker
{
public:
    Walker(QList<OutlineEntry>& entries, const QString& label) : m_entries(entries) { m_rows.SetRefusalLabel(label); }

    void Run(TestPlan& plan)
    {
        m_entries.append({true, 0, plan.Name(), plan.Key(), nullptr});
        if (plan.LoadSubTests1(false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The sub-tests of the test plan could not be read."));
        const auto subTests = plan.SubTests1();
        QStringList ids;
        for (const auto& subTest : subTests)
            ids << subTest->Id();
        m_rows.Load(ids, OccurrenceKey::kMaxSubTestDepth - 1);
        int handled = 0;
        for (const auto& subTest : subTests) {
            gProgressBar().SetValue(handled++ * 100 / subTests.Count());
            AddSubTest(*subTest, 1);
        }
    }

private:
    void AddSubTest(SubTest& subTest, int depth)
    {
        m_entries.append({true, depth, subTest.Name(), subTest.Key(), nullptr});
        if (subTest.FillProcedures(m_rows.Procedures(subTest.Id()), false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The procedures of a sub-test could not be read."));
        for (const auto& procedure : subTest.Procedures())
            m_entries.append({false, 0, procedure->Name(), procedure->Key(), procedure});
        // The image level of a depth is three more; ChildrenAt refuses what nests past the deepest.
        const int imageLevel = depth + kImageSubTestFirst - 1;
        if (subTest.FillSubTestChildren(m_rows.ChildrenAt(subTest.Id(), imageLevel, subTest.Name()), false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The child sub-tests could not be read."));
        for (const auto& child : subTest.SubTestChildren())
            AddSubTest(*child, depth + 1);
    }

    QList<OutlineEntry>& m_entries;
    SubTreeRows m_rows;
};

}  // namespace

QString PlanOutline::PlanKey(const QString& selectedNodeKey)
{
    const qsizetype first = selectedNodeKey.indexOf(NodeKey::kSeparator);
    return selectedNodeKey.left(first + 1) + TestPlanIdFromKey(selectedNodeKey);
}

bool PlanOutline::Walk(const QString& selectedNodeKey, TestPlan& plan, QList<OutlineEntry>& entries,
                       const QString& label)
{
    entries.clear();
    // A key that names no plan (the root, a configuration) has nothing to report.
    const QString id = TestPlanIdFromKey(selectedNodeKey);
    bool number = false;
    id.toInt(&number);
    if (!number || plan.Find(id) != 0)
        return false;
    plan.SetKey(PlanKey(selectedNodeKey));
    Walker(entries, label).Run(plan);
    return true;
}
