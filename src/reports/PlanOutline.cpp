/*
 * Turns a plan walk into report outline entries. Walk checks that the selected key holds a numeric
 * plan id the plan can find (Find returning 0), sets the plan's key from PlanKey, runs PlanWalk
 * with the shared progress bar and converts each walked node into an entry.
 */
#include "reports/PlanOutline.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ProgressBar.h"
#include "model/PlanWalk.h"
#include "model/TestPlan.h"

namespace {

void Append(const QList<PlanNode>& nodes, QList<OutlineEntry>& entries)
{
    entries.reserve(nodes.size());
    for (const PlanNode& node : nodes) {
        const bool procedure = node.kind == PlanNode::Kind::Procedure;
        // Procedure entries always get level 0, since their place comes from the row order; only
        // plan and sub-test entries keep the walk's depth.
        entries.append({!procedure, procedure ? 0 : node.depth, node.name, node.key, node.procedure});
    }
}

}  // namespace

QString PlanOutline::PlanKey(const QString& selectedNodeKey)
{
    const qsizetype first = selectedNodeKey.indexOf(NodeKey::kSeparator);
    // Keeps the key up to and including the first separator, then adds the plan id; with no
    // separator, indexOf gives -1, left(0) is empty and only the id remains.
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
    QList<PlanNode> nodes;
    try {
        PlanWalk::Walk(plan, nodes, label, [](int percent) { gProgressBar().SetValue(percent); });
    } catch (...) {
        Append(nodes, entries);
        throw;
    }
    Append(nodes, entries);
    return true;
}
