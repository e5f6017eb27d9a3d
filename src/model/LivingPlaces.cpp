/*
 * Builds one recursive SQL statement that yields the node key of every procedure occurrence a test
 * plan holds under a configuration, and reads those keys into a set. The database concatenates the
 * same segments OccurrenceKey writes, so the keys compare equal to those the explorer builds.
 */
#include "model/LivingPlaces.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/NodeKey.h"
#include "model/DbValues.h"
#include "model/OccurrenceKey.h"

#include <QSqlQuery>

LivingPlaces::Statement LivingPlaces::ProcedurePlaces(const QString& testPlanId, const QString& configurationId)
{
    const QVariant testPlan = DbValues::Id(testPlanId);
    const QVariant configuration = DbValues::Id(configurationId);
    // Bound first: the plan's key with its trailing separator, onto which each direct sub-test's
    // segment is appended.
    const QString planKey = OccurrenceKey::Plan(IdValue(configurationId), testPlan.toInt()) + NodeKey::kSeparator;
    const QString separator(NodeKey::kSeparator);
    // Where CONFIGURATION_LINKS exists the plan must still be linked to the configuration;
    // otherwise the configuration need only exist. A failing check yields no rows.
    const QString linked = HasConfigurationLinks()
                               ? QStringLiteral(
                                     " AND EXISTS (SELECT 1 FROM CONFIGURATION_LINKS WHERE "
                                     "CONFIGURATION_LINKS.ID_TESTPLAN = TESTPLAN_LINKS.ID_TESTPLAN AND "
                                     "CONFIGURATION_LINKS.ID_CONFIGURATION = ?)")
                               : QStringLiteral(" AND EXISTS (SELECT 1 FROM CONFIGURATION WHERE CONFIGURATION.ID = ?)");
    // Direct sub-tests start at depth 1 and children are added only below kMaxSubTestDepth, so the
    // tenth level is the deepest reached and a stored cycle of sub-test links still ends.
    const QString with =
        QStringLiteral(
            "WITH RECURSIVE PLACES (ID_SUBTEST, KEY_NODE, DEPTH) AS (SELECT TESTPLAN_LINKS.ID_SUBTEST, ? || "
            "%1, 1 FROM TESTPLAN_LINKS WHERE TESTPLAN_LINKS.ID_TESTPLAN = ?%2 UNION ALL SELECT "
            "SUBTEST_LINKS.ID_SUBTEST_CHILD, PLACES.KEY_NODE || ? || %3, PLACES.DEPTH + 1 FROM PLACES, "
            "SUBTEST_LINKS WHERE SUBTEST_LINKS.ID_SUBTEST_PARENT = PLACES.ID_SUBTEST AND PLACES.DEPTH < ?), "
            "PROCEDURE_PLACES (KEY_NODE, ID_PROCEDURE) AS (SELECT PLACES.KEY_NODE || ? || %4, "
            "PROCEDURE_LINKS.ID_PROCEDURE FROM PLACES, PROCEDURE_LINKS WHERE PROCEDURE_LINKS.ID_SUBTEST = "
            "PLACES.ID_SUBTEST) ")
            .arg(OccurrenceKey::SqlSegment(QStringLiteral("TESTPLAN_LINKS.ID_TESTPLAN"),
                                           QStringLiteral("TESTPLAN_LINKS.ID_SUBTEST"),
                                           QStringLiteral("TESTPLAN_LINKS.ORDER_SUBTEST"), false),
                 linked,
                 OccurrenceKey::SqlSegment(QStringLiteral("SUBTEST_LINKS.ID_SUBTEST_PARENT"),
                                           QStringLiteral("SUBTEST_LINKS.ID_SUBTEST_CHILD"),
                                           QStringLiteral("SUBTEST_LINKS.ORDER_SUBTEST"), false),
                 OccurrenceKey::SqlSegment(QStringLiteral("PROCEDURE_LINKS.ID_SUBTEST"),
                                           QStringLiteral("PROCEDURE_LINKS.ID_PROCEDURE"),
                                           QStringLiteral("PROCEDURE_LINKS.ORDER_PROCEDURE"), true));
    // Values follow the placeholders: key prefix, plan, configuration, separator, depth limit,
    // separator. For sub-test 8 at order 2 under plan 7, holding procedure 12 at order 1, the key
    // ends in 7|8|2, the separator and 8|12|1$.
    return {with, {planKey, testPlan, configuration, separator, OccurrenceKey::kMaxSubTestDepth, separator}};
}

QSet<QString> LivingPlaces::ProcedureKeys(const QString& testPlanId, const QString& configurationId)
{
    const Statement places = ProcedurePlaces(testPlanId, configurationId);
    QSet<QString> keys;
    gConnection().ForEachRow(places.with + QStringLiteral("SELECT KEY_NODE FROM PROCEDURE_PLACES"), places.values,
                             [&](const QSqlQuery& row) { keys.insert(row.value(0).toString()); });
    return keys;
}
