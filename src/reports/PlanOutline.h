#pragma once

#include <QList>
#include <QString>

#include <memory>

class Procedure;
class TestPlan;

// One row of a plan's report outline: the plan (level 0), a sub-test occurrence (its depth below
// the plan) or a procedure occurrence, each with its occurrence key.
struct OutlineEntry
{
    bool node = false;
    int level = 0;
    QString name;
    QString key;
    std::shared_ptr<Procedure> procedure;
};

// The report windows' rows of a plan's outline walk (PlanWalk): the plan, then depth first in link
// order each sub-test occurrence followed by its procedure occurrences and its child sub-tests.
namespace PlanOutline {

// Walks the test plan of `selectedNodeKey` into `entries` (the plan's own row first), with the
// plan's key set under the selected node's configuration. False, with nothing walked, for an
// empty key or a plan that is not found. A cycle, or nesting past the deepest sub-test level,
// stops the walk there and is logged once under `label`. Raises KvlError when a read fails.
bool Walk(const QString& selectedNodeKey, TestPlan& plan, QList<OutlineEntry>& entries, const QString& label);

// The selected node's key cut to the plan's own key: its configuration part and the plan id.
QString PlanKey(const QString& selectedNodeKey);

}  // namespace PlanOutline
