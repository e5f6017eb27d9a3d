/*
 * Finds every place in the test-plan tree where a sub-test appears. Load reads configuration
 * names, the plans each sub-test is linked into and the parents of each sub-test into memory.
 * Places then climbs from a sub-test through its parents up to the plans, building one Place per
 * path with its occurrence key, names, rank and backslash path. Results are cached per sub-test
 * until the next Load, which must come first.
 */
#include "model/TreeLinks.h"

#include "core/db/AdoConnection.h"
#include "core/NodeKey.h"
#include "model/OccurrenceKey.h"
#include "platform/KvlError.h"

#include <QSqlQuery>
#include <algorithm>

void TreeLinks::Load()
{
    m_plans.clear();
    m_parents.clear();
    m_places.clear();
    m_climbing.clear();
    const AdoConnection& db = gConnection();
    // Names by id let the plan query skip a join on CONFIGURATION. An id that is missing here
    // gives an empty name.
    QHash<int, QString> configurations;
    db.ForEachRow(QStringLiteral("SELECT ID, NAME FROM CONFIGURATION"), {},
                  [&](const QSqlQuery& row) { configurations.insert(row.value(0).toInt(), row.value(1).toString()); });
    // There is one row per sub-test, plan and configuration the plan is linked to, so a plan in
    // two configurations gives the sub-test two plan entries.
    db.ForEachRow(QStringLiteral("SELECT L.ID_SUBTEST, C.ID_CONFIGURATION, P.ID, P.NAME, L.ORDER_SUBTEST "
                                 "FROM TESTPLAN_LINKS L, TESTPLAN P, CONFIGURATION_LINKS C "
                                 "WHERE P.ID = L.ID_TESTPLAN AND C.ID_TESTPLAN = P.ID"),
                  {}, [&](const QSqlQuery& row) {
                      const int configuration = row.value(1).toInt();
                      m_plans[row.value(0).toString()].append({configuration, row.value(2).toInt(),
                                                               configurations.value(configuration),
                                                               row.value(3).toString(), row.value(4).toInt()});
                  });
    db.ForEachRow(QStringLiteral("SELECT L.ID_SUBTEST_CHILD, L.ID_SUBTEST_PARENT, S.NAME, L.ORDER_SUBTEST "
                                 "FROM SUBTEST_LINKS L, SUBTEST S WHERE S.ID = L.ID_SUBTEST_PARENT"),
                  {}, [&](const QSqlQuery& row) {
                      // These are keyed by child id, and a sub-test with two parents gets two
                      // entries.
                      m_parents[row.value(0).toString()].append(
                          {row.value(1).toString(), row.value(2).toString(), row.value(3).toInt()});
                  });
}

QList<TreeLinks::Place> TreeLinks::Places(const QString& subTestId)
{
    try {
        return Climb(subTestId);
    } catch (...) {
        // A failed climb leaves no sub-test marked as being climbed for the next caller.
        m_climbing.clear();
        throw;
    }
}

QList<TreeLinks::Place> TreeLinks::Climb(const QString& subTestId)
{
    // A cached answer also spares a second climb through parents that several sub-tests share.
    if (const auto found = m_places.constFind(subTestId); found != m_places.constEnd())
        return *found;
    // A sub-test that is already on the current climb is one of its own ancestors.
    if (m_climbing.contains(subTestId))
        throw KvlError(6, QStringLiteral("The sub-test %1 lies under itself.").arg(subTestId));
    m_climbing.insert(subTestId);
    const int id = subTestId.toInt();
    QList<Place> places;
    // A direct plan link gives a place whose names are the configuration and the plan, whose rank
    // is configuration, plan, order and the sub-test's id, and whose path is "configuration\plan".
    for (const PlanLink& plan : m_plans.value(subTestId)) {
        const QString planKey = OccurrenceKey::Plan(plan.configurationId, plan.planId);
        places.append({OccurrenceKey::SubTest(planKey, QString::number(plan.planId), subTestId, plan.order),
                       {plan.configurationName, plan.planName},
                       {plan.configurationId, plan.planId, plan.order, id},
                       plan.configurationName + QLatin1Char('\\') + plan.planName});
    }
    for (const ParentLink& parent : m_parents.value(subTestId)) {
        // Each place of the parent yields one place here. above.names holds the configuration, the
        // plan and one name per sub-test above the parent, so its size minus one is the parent's
        // level: a parent directly under a plan gives 2 - 1 = 1. A child is refused once its
        // parent already sits at the deepest level.
        for (const Place& above : Climb(parent.parentId)) {
            // Sub-test images stop at the tenth level below a plan.
            if (above.names.size() - 1 >= OccurrenceKey::kMaxSubTestDepth)
                throw KvlError(6, QStringLiteral("The sub-test %1 lies more than %2 levels deep.")
                                      .arg(subTestId)
                                      .arg(OccurrenceKey::kMaxSubTestDepth));
            Place place{OccurrenceKey::SubTest(above.key, parent.parentId, subTestId, parent.order),
                        above.names + QStringList{parent.parentName}, above.rank,
                        above.path + QLatin1Char('\\') + parent.parentName};
            // The rank grows by the order under this parent and by the sub-test's id, one pair per
            // level.
            place.rank << parent.order << id;
            places.append(place);
        }
    }
    // Ranks compare element by element, so places group by configuration and plan and then by
    // order at each level.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rank < b.rank; });
    // The sub-test is taken off the climb only on success; after a throw, Places clears the whole
    // set.
    m_climbing.remove(subTestId);
    // A sub-test with no links is cached too, with an empty list.
    m_places.insert(subTestId, places);
    return places;
}
