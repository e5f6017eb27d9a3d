#include "publishing/PageFiles.h"

#include "model/PlanWalk.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace PageFiles {

namespace {

QString Page(const char* kind, const QString& id)
{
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

QString Procedure(const QString& procedureId, const QString& subTestId)
{
    return Page("Procedure", procedureId + QLatin1Char('_') + subTestId);
}

QString Explorer()
{
    return QStringLiteral("Explorer.htm");
}

QStringList OccurrencePages(const QList<PlanNode>& nodes)
{
    QStringList pages;
    pages.reserve(nodes.size());
    QHash<QString, int> shared;
    for (const PlanNode& node : nodes) {
        QString page;
        if (node.kind == PlanNode::Kind::SubTest)
            page = SubTest(node.id);
        else if (node.kind == PlanNode::Kind::Procedure && node.parent >= 0)
            page = Procedure(node.id, nodes[node.parent].id);
        if (!page.isEmpty())
            ++shared[page];
        pages.append(page);
    }
    // Ids are numbers: a rank after a second "_" or after a sub-test id names no page of another item.
    QHash<QString, int> rank;
    for (QString& page : pages) {
        if (page.isEmpty() || shared.value(page) < 2)
            continue;
        const int n = ++rank[page];
        page = page.chopped(4) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".htm");
    }
    return pages;
}

bool IsSitePage(const QString& fileName)
{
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
