/*
 * Checks that a node key still names a stored place by turning each segment into a condition on
 * one COUNT over the configuration row. Malformed keys are refused before any read, and the
 * conditions are joined with AND, so one missing link makes the whole count 0.
 */
#include "model/OccurrenceCheck.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/NodeKey.h"
#include "model/OccurrenceKey.h"
#include "model/ResultKeyRewriter.h"
#include "model/TagLink.h"

#include <QStringList>
#include <QVariantList>

namespace {

using Place = ResultKeyRewriter::Place;

// Only a positive whole number passes: "0", "-3" and "x" fail.
bool ToId(const QString& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value > 0;
}

QString StepCondition(Place place)
{
    // Each condition takes the link's parent, child and order, which Exists binds in that order.
    switch (place) {
        case Place::UnderTestPlan:
            return QStringLiteral(
                "EXISTS (SELECT 1 FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ? AND ID_SUBTEST = ? "
                "AND ORDER_SUBTEST = ?)");
        case Place::UnderSubTest:
            return QStringLiteral(
                "EXISTS (SELECT 1 FROM SUBTEST_LINKS WHERE ID_SUBTEST_PARENT = ? AND "
                "ID_SUBTEST_CHILD = ? AND ORDER_SUBTEST = ?)");
        case Place::Procedure:
            return QStringLiteral(
                "EXISTS (SELECT 1 FROM PROCEDURE_LINKS WHERE ID_SUBTEST = ? AND ID_PROCEDURE = ? "
                "AND ORDER_PROCEDURE = ?)");
    }
    return {};
}

}  // namespace

bool OccurrenceCheck::Exists(const QString& key)
{
    const NodeKey parsed = NodeKey::Parse(key);
    if (parsed.IsRoot())
        return true;
    int configuration = 0;
    // A key of configuration, plan, ten sub-test segments and a procedure has 13 segments, and 13
    // - 2 - 1 = 10 passes the depth check below; one more sub-test level fails it.
    if (parsed.IsEmpty() || !ToId(parsed.ConfigurationId(), &configuration))
        return false;
    // A procedure hangs below a sub-test, which hangs below a plan.
    if (parsed.IsProcedure() && parsed.Count() < 4)
        return false;
    // Below the tenth sub-test level the tree shows nothing and the day's history counts nothing.
    if (parsed.Count() - 2 - (parsed.IsProcedure() ? 1 : 0) > OccurrenceKey::kMaxSubTestDepth)
        return false;

    QString statement = QStringLiteral("SELECT COUNT(*) FROM CONFIGURATION WHERE ID = ?");
    QVariantList values{configuration};
    // Segment 1 names the plan; without it the key is the configuration alone.
    if (parsed.Count() > 1) {
        int plan = 0;
        if (!ToId(parsed.TestPlanId(), &plan))
            return false;
        statement += QStringLiteral(" AND EXISTS (SELECT 1 FROM TESTPLAN WHERE ID = ?)");
        values << plan;
        if (HasConfigurationLinks()) {
            statement += QStringLiteral(
                " AND EXISTS (SELECT 1 FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ?)");
            values << plan << configuration;
        }
        int parent = plan;
        // The first step's parent must be the plan and each later one the child of the step
        // before; PlaceOf picks the link table from the segment's index and whether the key ends
        // in a procedure.
        for (int i = 2; i < parsed.Count(); ++i) {
            TagLink link;
            Place place = Place::UnderSubTest;
            // Each step hangs below the item of the step before it.
            if (!TagLink::TryParse(parsed.Segment(i), link) || link.parent != parent ||
                !ResultKeyRewriter::PlaceOf(i, parsed.Count(), parsed.IsProcedure(), &place))
                return false;
            statement += QStringLiteral(" AND ") + StepCondition(place);
            values << link.parent << link.child << link.order;
            parent = link.child;
        }
    }
    // With every condition joined by AND, the count is nonzero only when the configuration and
    // every checked link are stored.
    return gConnection().Scalar(statement, values).toInt() > 0;
}

QString OccurrenceCheck::ChangedMessage()
{
    return QStringLiteral(
        "This item was changed by another user: nothing was written. The tree shows it as it is "
        "stored now.");
}
