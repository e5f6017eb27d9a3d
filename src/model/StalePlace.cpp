#include "model/StalePlace.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNode.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "core/services/WindowServices.h"
#include "model/OccurrenceCheck.h"
#include "model/SelectedProperties.h"
#include "model/SubTest.h"
#include "platform/BugLog.h"
#include "platform/Prompts.h"

namespace {

const QString kLabel = QStringLiteral("Error_StalePlace : ");

// The redraw may have moved the tree's current row anywhere, or nowhere: the redrawn place is
// what every command acts on next, and what the window shows current.
void MakeCurrent(const QString& key)
{
    SetSelectedNode(key);
    windowServices().Select(key);
    if (key.isEmpty()) {
        PropertyGrid& grid = gPropertyGrid();
        grid.SetRows(0);
        grid.Refresh();
    } else {
        Refresh_Properties();
    }
}

}  // namespace

bool StalePlace::RefusedAndRedrawn(const QString& key)
{
    try {
        if (OccurrenceCheck::Exists(key))
            return false;
    } catch (const std::exception& error) {
        // Unsure whether the place stands, the command must not write there.
        LogError(kLabel, error);
        return true;
    }
    TellAndRedraw(key);
    return true;
}

QString StalePlace::TellAndRedraw(const QString& key)
{
    prompts().Information(OccurrenceCheck::ChangedMessage());
    const QString shown = RedrawAround(key);
    MakeCurrent(shown);
    return shown;
}

QString StalePlace::RedrawAround(const QString& key)
{
    const NodeKey parsed = NodeKey::Parse(key);
    ExplorerNodes& tree = gExplorerNodes();
    try {
        for (int n = parsed.Count() - 1; n >= 1; --n) {
            const QString ancestor = parsed.Prefix(n).ToString();
            ExplorerNode* node = tree.Find(ancestor);
            if (!node || !OccurrenceCheck::Exists(ancestor))
                continue;
            if (n == 1) {
                // The configuration stands, the plan has left it.
                const QString plan = parsed.Prefix(2).ToString();
                if (tree.Exist(plan))
                    tree.Remove(plan);
            } else {
                const bool plan = n == 2;
                const QString id = plan ? parsed.TestPlanId() : NodeKey::ParseLink(parsed.Segment(n - 1)).id;
                const ExplorerNodes::Batch batch(tree);
                SubTest().RefreshExplorerNodes(id, plan ? int(kImageTestPlan) : node->Image());
            }
            return tree.Exist(ancestor) ? ancestor : QString();
        }
        // The configuration itself is gone.
        const QString configuration = parsed.Prefix(1).ToString();
        if (parsed.Count() > 0 && tree.Exist(configuration))
            tree.Remove(configuration);
    } catch (const std::exception& error) {
        LogError(kLabel, error);
    }
    return tree.Exist(NodeKey::kRoot) ? NodeKey::kRoot : QString();
}
