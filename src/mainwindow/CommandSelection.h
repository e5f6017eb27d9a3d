#pragma once

#include <QString>
#include <functional>

class ExplorerNode;

// The node a publication, exchange or print command acts on: the current node, else the node
// selected in the tree, which then becomes current. Null, after telling the user `message`, when
// there is none or its item kind is below `threshold`.
ExplorerNode* CommandSelection(const std::function<ExplorerNode*()>& treeNode, int threshold, const QString& message);

inline const QString kSelectTestPlan = QStringLiteral("Select a test plan in the Explorer.");
