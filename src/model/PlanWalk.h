#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Procedure;
class SubTest;
class TestPlan;

// One occurrence in a plan's outline: the plan itself, a sub-test where it is linked, or a
// procedure under one sub-test occurrence. The key is the occurrence's node key, which is also the
// key of its stored result.
struct PlanNode
{
    enum class Kind { TestPlan, SubTest, Procedure };

    Kind kind = Kind::TestPlan;
    int depth = 0;    // 0 the plan, 1 a first-level sub-test, ...; a procedure: its sub-test's depth
    int parent = -1;  // the index of the node above; -1 for the plan
    QString id;
    QString name;
    QString title;
    QString key;
    std::shared_ptr<SubTest> subTest;      // for a sub-test node
    std::shared_ptr<Procedure> procedure;  // for a procedure node
};

// The one walk of a test plan's outline: the plan, then depth first in link order each sub-test
// occurrence followed by its procedure occurrences and its child sub-tests. The links are read a
// level at a time, so the statements run do not grow with the plan.
namespace PlanWalk {

// Walks `plan`, whose Key is set, into `nodes` (the plan's own node first). A cycle, or nesting
// past the deepest sub-test level, stops that branch and is logged once under `label`. Raises
// KvlError when a read fails; the nodes walked up to then stay. `progress`, when given, hears the
// share of first-level sub-tests walked (0 to 99).
void Walk(TestPlan& plan, QList<PlanNode>& nodes, const QString& label, const std::function<void(int)>& progress = {});

}  // namespace PlanWalk
