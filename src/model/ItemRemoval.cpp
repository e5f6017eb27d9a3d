/*
 * Deletes test plans, sub-tests and procedures along with what hangs on them, and collects what
 * the deletion leaves for a closing pass. The delete methods recurse downward and keep an item
 * while another link still holds it. Each removed link is handed to m_rewriter, and each parent
 * that lost a single link is noted through TouchParent. Finish must come last: it renumbers the
 * surviving noted parents, runs the rewriter once and recomputes the history of every affected
 * plan and configuration.
 */
#include "model/ItemRemoval.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/ImageItemKind.h"
#include "core/NodeKey.h"
#include "model/OccurrenceKey.h"
#include "model/History.h"

#include <QSqlQuery>

namespace {

// A NULL or non-numeric scalar reads as 0 through QVariant::toInt.
int Count(const AdoConnection& connection, const QString& sql, const QVariantList& values)
{
    return connection.Scalar(sql, values).toInt();
}

}  // namespace

// Each table and parent pair is kept once, in first-touched order, so Finish renumbers a parent a
// single time however many of its links went; tables compare by address, so only the shared
// LinkOrders tables match.
void ItemRemoval::TouchParent(const LinkOrders::Table& table, int parent)
{
    const std::pair<const LinkOrders::Table*, int> key{&table, parent};
    if (!m_parents.contains(key))
        m_parents.append(key);
}

void ItemRemoval::RemoveLink(const LinkOrders::Table& table, int parent, int child, int order)
{
    // Only the row with this exact parent, child and order goes; the same child under the parent
    // at other orders stays. The rewriter learns the removed place, and the parent is noted so
    // Finish closes the gap in its orders.
    m_connection.Run(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                         .arg(QLatin1String(table.name), QLatin1String(table.parentColumn),
                              QLatin1String(table.childColumn), QLatin1String(table.orderColumn)),
                     {parent, child, order});
    m_rewriter.Remove(table.place, parent, child, order);
    TouchParent(table, parent);
}

void ItemRemoval::UnlinkTestPlan(int configuration, int testPlan)
{
    m_connection.Run(QStringLiteral("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ?"),
                     {testPlan, configuration});
    // Anchored at the key's start and closed by separators: whole segments only.
    const QString place = OccurrenceKey::Plan(configuration, testPlan) + NodeKey::kSeparator + QLatin1Char('%');
    // With plan 7 under configuration 3 the pattern ends in 7, the separator and %, so keys of
    // plan 70 under the same configuration do not match.
    m_connection.Run(QStringLiteral("DELETE FROM RESULT WHERE KEY_NODE LIKE ?"), {place});
    // The plan itself goes only once no configuration links it any more.
    if (Count(m_connection, QStringLiteral("SELECT COUNT(*) FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ?"),
              {testPlan}) == 0)
        DeleteTestPlan(testPlan);
}

void ItemRemoval::DeleteTestPlan(int testPlan)
{
    // Marked first, so Finish skips both renumbering and history for this plan.
    m_deletedPlans.insert(testPlan);
    QList<int> subTests;
    // The sub-tests are read before their links go, so that SubTestIsLinked below counts only the
    // links left elsewhere.
    m_connection.ForEachRow(QStringLiteral("SELECT DISTINCT ID_SUBTEST FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"),
                            {testPlan}, [&](const QSqlQuery& links) { subTests.append(links.value(0).toInt()); });
    m_connection.Run(QStringLiteral("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"), {testPlan});
    for (int subTest : subTests) {
        if (!SubTestIsLinked(subTest))
            DeleteSubTest(subTest);
    }
    DeletePictures(testPlan, ImageItemKind::TestPlan);
    if (HasHistory())
        m_connection.Run(QStringLiteral("DELETE FROM HISTORY WHERE ID_TESTPLAN = ?"), {testPlan});
    m_connection.Run(QStringLiteral("DELETE FROM RESULT WHERE ID_TESTPLAN = ?"), {testPlan});
    m_connection.Run(QStringLiteral("DELETE FROM TESTPLAN WHERE ID = ?"), {testPlan});
}

// Both kinds of link count: a sub-test under a plan and under another sub-test stays while
// either is left.
bool ItemRemoval::SubTestIsLinked(int id) const
{
    return Count(m_connection, QStringLiteral("SELECT COUNT(*) FROM TESTPLAN_LINKS WHERE ID_SUBTEST = ?"), {id}) +
               Count(m_connection, QStringLiteral("SELECT COUNT(*) FROM SUBTEST_LINKS WHERE ID_SUBTEST_CHILD = ?"),
                     {id}) >
           0;
}

void ItemRemoval::DeleteSubTest(int id)
{
    if (m_deletedSubTests.contains(id))
        return;  // a cycle stored by an older version
    // Marked before the recursion, so a chain of child links leading back here ends at the check
    // above.
    m_deletedSubTests.insert(id);
    const QList<int> children = RemoveAllChildLinks(LinkOrders::kSubTestLinks, id);
    // A child goes only when no plan and no other sub-test still links it.
    for (int child : children) {
        if (!SubTestIsLinked(child))
            DeleteSubTest(child);
    }
    // Links left above it (a caller deleting it outright): they go, and their parents close up.
    for (const LinkOrders::Table* table : {&LinkOrders::kSubTestLinks, &LinkOrders::kTestPlanLinks}) {
        const QList<LinkOrders::Row> rows = LinkOrders::ReadChild(m_connection, *table, id);
        for (const LinkOrders::Row& row : rows)
            RemoveLink(*table, row.parent, row.child, row.order);
    }
    DeleteProcedures(id);
    DeletePictures(id, ImageItemKind::SubTest);
    m_connection.Run(QStringLiteral("DELETE FROM SUBTEST WHERE ID = ?"), {id});
}

void ItemRemoval::DeleteProcedures(int subTestId)
{
    // Each procedure goes only once no other sub-test links it.
    const QList<int> procedures = RemoveAllChildLinks(LinkOrders::kProcedureLinks, subTestId);
    for (int procedure : procedures)
        DeleteProcedureIfUnlinked(procedure);
}

QList<int> ItemRemoval::RemoveAllChildLinks(const LinkOrders::Table& table, int parent)
{
    QList<int> children;
    // Every link row is handed to the rewriter, but a child linked at several orders is returned
    // once; the parent is not noted, since it keeps no links in this table to renumber.
    for (const LinkOrders::Row& row : LinkOrders::Read(m_connection, table, parent)) {
        m_rewriter.Remove(table.place, parent, row.child, row.order);
        if (!children.contains(row.child))
            children.append(row.child);
    }
    m_connection.Run(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(table.name), QLatin1String(table.parentColumn)),
        {parent});
    return children;
}

void ItemRemoval::DeleteProcedureIfUnlinked(int id)
{
    if (Count(m_connection, QStringLiteral("SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = ?"), {id}) > 0)
        return;
    m_connection.Run(QStringLiteral("DELETE FROM RESULT WHERE ID_PROCEDURE = ?"), {id});
    DeletePictures(id, ImageItemKind::Procedure);
    DeletePictures(id, ImageItemKind::ProcedureExpectedResult);
    m_connection.Run(QStringLiteral("DELETE FROM PROCEDURES WHERE ID = ?"), {id});
}

void ItemRemoval::DeletePictures(int id, int kind)
{
    m_connection.Run(QStringLiteral("DELETE FROM IMAGEFILE WHERE ID_ITEM = ? AND ITEM = ?"),
                     {QString::number(id), kind});
}

void ItemRemoval::NoteHistory(const QString& configurationId, const QString& testPlanId)
{
    m_history.insert({configurationId, testPlanId});
}

bool ItemRemoval::Deleted(const LinkOrders::Table& table, int parent) const
{
    // Parents in kTestPlanLinks are plans; in the other tables they are sub-tests, so both
    // sub-test and procedure links look in the sub-test set.
    return &table == &LinkOrders::kTestPlanLinks ? m_deletedPlans.contains(parent) : m_deletedSubTests.contains(parent);
}

void ItemRemoval::Finish()
{
    for (const auto& [table, parent] : m_parents) {
        // A deleted parent has no links left to renumber.
        if (Deleted(*table, parent))
            continue;
        QList<LinkOrders::Row> rows = LinkOrders::Read(m_connection, *table, parent);
        LinkOrders::Span changed;
        // Renumber closes the gaps and reports the changed span, and only that span is written
        // back; it is handed m_rewriter, so this loop must run before m_rewriter.Run.
        if (LinkOrders::Renumber(*table, rows, m_rewriter, &changed))
            LinkOrders::ReplaceSpan(m_connection, *table, parent, rows, changed);
    }
    const ResultKeyRewriter::Outcome outcome = m_rewriter.Run(m_connection);
    // Every place that lost results gets today's figures, not only the one the user acted on.
    QSet<std::pair<QString, QString>> places = m_history + outcome.places;
    for (const auto& [configuration, testPlan] : places) {
        bool planOk = false;
        bool configurationOk = false;
        const int plan = testPlan.toInt(&planOk);
        configuration.toInt(&configurationOk);
        // A key left behind by an older version may name a plan that no longer exists.
        if (!planOk || !configurationOk || m_deletedPlans.contains(plan) ||
            Count(m_connection, QStringLiteral("SELECT COUNT(*) FROM TESTPLAN WHERE ID = ?"), {plan}) == 0)
            continue;
        UpdateHistory(testPlan, configuration);
    }
}
