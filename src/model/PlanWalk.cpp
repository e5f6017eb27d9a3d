/*
 * Flattens a test plan's outline into a list of PlanNode entries, depth first: the plan's node,
 * then for each first-level sub-test its own node, its procedure nodes and, recursively, its child
 * sub-tests. A Walker holds the caller's list by reference and one SubTreeRows that is loaded once
 * with the first-level sub-test ids before the walk. Each sub-test then fills its procedures and
 * children from that object rather than on its own. Every node records the index of the node above
 * it, so the tree can be rebuilt from the flat list.
 */
#include "model/PlanWalk.h"

#include "core/KeyHelpers.h"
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
    // The label goes only to SubTreeRows, which is where a refused branch is reported.
    Walker(QList<PlanNode>& nodes, const QString& label) : m_nodes(nodes) { m_rows.SetRefusalLabel(label); }

    void Run(TestPlan& plan, const std::function<void(int)>& progress)
    {
        // The plan's node takes index 0, which first-level sub-tests then give as their parent; it
        // carries neither a sub-test nor a procedure pointer.
        m_nodes.append({PlanNode::Kind::TestPlan, 0, -1, plan.Id(), plan.Name(), plan.Title(), plan.Key(), {}, {}});
        if (plan.LoadSubTests1(false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The sub-tests of the test plan could not be read."));
        const auto subTests = plan.SubTests1();
        QStringList ids;
        for (const auto& subTest : subTests)
            ids << subTest->Id();
        // All first-level ids are handed over together with the levels left below them, one less
        // than the deepest sub-test depth because these ids take the first.
        m_rows.Load(ids, OccurrenceKey::kMaxSubTestDepth - 1);
        int handled = 0;
        for (const auto& subTest : subTests) {
            if (progress)
                progress(handled++ * 100 / subTests.Count());
            AddSubTest(subTest, 0, 1);
        }
    }

private:
    void AddSubTest(const std::shared_ptr<SubTest>& subTest, int parent, int depth)
    {
        // The index this node is about to take, kept so that its procedures and child sub-tests
        // can name it as their parent.
        const int row = static_cast<int>(m_nodes.size());
        m_nodes.append({PlanNode::Kind::SubTest,
                        depth,
                        parent,
                        subTest->Id(),
                        subTest->Name(),
                        subTest->Title(),
                        subTest->Key(),
                        subTest,
                        {}});
        // Procedure nodes share their sub-test's depth and are appended before any child sub-test,
        // so a sub-test's own procedures come right after its node.
        if (subTest->FillProcedures(m_rows.Procedures(subTest->Id()), false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The procedures of a sub-test could not be read."));
        for (const auto& procedure : subTest->Procedures())
            m_nodes.append({PlanNode::Kind::Procedure,
                            depth,
                            row,
                            procedure->Id(),
                            procedure->Name(),
                            procedure->Title(),
                            procedure->Key(),
                            {},
                            procedure});
        // The image level of a depth is three more; ChildrenAt refuses what nests past the deepest.
        const int imageLevel = depth + kImageSubTestFirst - 1;
        if (subTest->FillSubTestChildren(m_rows.ChildrenAt(subTest->Id(), imageLevel, subTest->Name()), false) != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The child sub-tests could not be read."));
        // Each child is walked completely, its procedures and descendants included, before the
        // next sibling, which gives the depth-first order.
        for (const auto& child : subTest->SubTestChildren())
            AddSubTest(child, row, depth + 1);
    }

    QList<PlanNode>& m_nodes;
    SubTreeRows m_rows;
};

}  // namespace

void PlanWalk::Walk(TestPlan& plan, QList<PlanNode>& nodes, const QString& label,
                    const std::function<void(int)>& progress)
{
    // The Walker lives only for this call, so the rows its SubTreeRows read are dropped when Walk
    // returns or throws.
    Walker(nodes, label).Run(plan, progress);
}
