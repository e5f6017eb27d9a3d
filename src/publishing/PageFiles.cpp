/*
 * Builds the file names of a published plan's pages from a kind prefix and an id, and gives each
 * node of a plan outline a page name of its own. OccurrencePages makes two passes over the same
 * nodes. The first gives each sub-test or procedure node a numeric key and counts how many nodes
 * share that key. The second writes the names and numbers the shared ones in outline order.
 */
#include "publishing/PageFiles.h"

#include "model/PlanWalk.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace PageFiles {

namespace {

QString Page(const char* kind, const QString& id)
{
    // The id is appended as given, so Page("SubTest", "12") gives "SubTest12.htm".
    return QLatin1String(kind) + id + QStringLiteral(".htm");
}

}  // namespace

QString MainTestPlan(const QString& planId)
{
    return Page("MainTestPlan", planId);
}

QString TestPlan(const QString& planId)
{
    return Page("TestPlan", planId);
}

QString SubTest(const QString& subTestId)
{
    return Page("SubTest", subTestId);
}

QString Configuration(const QString& configurationId)
{
    return Page("Configuration", configurationId);
}

QString Procedure(const QString& procedureId)
{
    return Page("Procedure", procedureId);
}

QString Explorer()
{
    return QStringLiteral("Explorer.htm");
}

QStringList OccurrencePages(const QList<PlanNode>& nodes)
{
    // Ids are numbers: a page is told by its item and, for a procedure, its sub-test's id, and a
    // rank after a second "_" or after a sub-test id names no page of another item.
    const auto keyOf = [&nodes](const PlanNode& node) -> qint64 {
        if (node.kind == PlanNode::Kind::SubTest)
            return node.id.toLongLong();
        // A procedure's key packs its id above its sub-test's id, then negates and subtracts one,
        // so it never equals a sub-test's positive key or the 0 of a node without a page:
        // procedure 7 under sub-test 3 gives -((7<<32)|3)-1 = -30064771076.
        if (node.kind == PlanNode::Kind::Procedure && node.parent >= 0)
            return -((node.id.toLongLong() << 32) | nodes[node.parent].id.toLongLong()) - 1;
        return 0;
    };
    QList<qint64> keys;
    keys.reserve(nodes.size());
    QHash<qint64, int> shared;
    shared.reserve(nodes.size());
    for (const PlanNode& node : nodes) {
        keys.append(keyOf(node));
        if (keys.last() != 0)
            ++shared[keys.last()];
    }
    QStringList pages;
    pages.reserve(nodes.size());
    QHash<qint64, int> rank;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const PlanNode& node = nodes[i];
        QString page;
        if (node.kind == PlanNode::Kind::SubTest)
            page = QStringLiteral("SubTest") + node.id;
        else if (keys[i] != 0)
            page = QStringLiteral("Procedure") + node.id + QLatin1Char('_') + nodes[node.parent].id;
        if (!page.isEmpty()) {
            // Only names shared by two or more nodes get a rank: sub-test 5 occurring twice gives
            // SubTest5_1.htm and SubTest5_2.htm, while a single occurrence keeps SubTest5.htm.
            if (shared.value(keys[i]) > 1)
                page += QLatin1Char('_') + QString::number(++rank[keys[i]]);
            page += QStringLiteral(".htm");
        }
        pages.append(page);
    }
    return pages;
}

bool IsSitePage(const QString& fileName)
{
    // Static, so the pattern is compiled once; TestPlan and Configuration names are not among the
    // shapes it accepts.
    static const QRegularExpression pages(
        QStringLiteral("^(Explorer|MainTestPlan\\d+|SubTest\\d+(_\\d+)?|Procedure\\d+_\\d+(_\\d+)?)\\.htm$"),
        QRegularExpression::CaseInsensitiveOption);
    return pages.match(fileName).hasMatch();
}

QString InFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

}  // namespace PageFiles
