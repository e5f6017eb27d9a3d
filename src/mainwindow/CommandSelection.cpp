/*
 * Picks the explorer node a command acts on, making the tree's selection current when nothing is.
 */
#include "mainwindow/CommandSelection.h"

#include "core/services/ExplorerNode.h"
#include "core/services/SelectedNode.h"
#include "platform/Prompts.h"

ExplorerNode* CommandSelection(const std::function<ExplorerNode*()>& treeNode, int threshold, const QString& message)
{
    ExplorerNode* node = gSelectedNode();
    if (!node && treeNode) {
        node = treeNode();
        if (node)
            SetSelectedNode(node->Key());
    }
    // A missing node and a node whose item kind is below the threshold are refused alike, with the
    // same message.
    if (!node || node->Image() < threshold) {
        prompts().Message(message, Prompts::ProgramTitle(), Prompts::Icon::Information, Prompts::Buttons::Ok);
        return nullptr;
    }
    return node;
}
