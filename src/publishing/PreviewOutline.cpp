/*
 * Builds a Qt item model for a test plan's outline from the node list that PlanWalk::Walk
 * produces. FillExplorer turns each node into a Row in walk order and threads its index onto its
 * parent's children list, or onto m_top when it has no parent. Each QModelIndex carries its m_rows
 * index as internal id, while its model row is its place among its siblings. Page names are built
 * lazily from the rows on the first Page() call, and each FillExplorer call throws them away.
 */
#include "publishing/PreviewOutline.h"

#include "model/PlanWalk.h"
#include "model/TestPlan.h"
#include "publishing/PageFiles.h"

namespace {

const QString kLoadLabel = QStringLiteral("Error_WebBrowserLoad:");

// Page() reads the kind back from the first four characters and the id from the rest, so every
// prefix must stay four characters long; a kind not listed gives an empty key.
QString RowKey(const PlanNode& node)
{
    switch (node.kind) {
        case PlanNode::Kind::TestPlan:
            return QStringLiteral("Tpl:") + node.id;
        case PlanNode::Kind::SubTest:
            return QStringLiteral("Sbt:") + node.id;
        case PlanNode::Kind::Procedure:
            return QStringLiteral("Prc:") + node.id;
    }
    return {};
}

}  // namespace

PreviewOutline::PreviewOutline(QObject* parent) : QAbstractItemModel(parent) {}

void PreviewOutline::FillExplorer(TestPlan& plan)
{
    beginResetModel();
    m_rows.clear();
    m_top.clear();
    QList<PlanNode> nodes;
    // Cleared so that the next Page() call builds the names again for the new rows.
    m_pages.clear();
    // A node's parent must come before it in the list, because the parent's row is indexed while
    // the child is being appended.
    const auto fill = [&] {
        m_rows.reserve(nodes.size());
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const PlanNode& node = nodes[i];
            const bool procedure = node.kind == PlanNode::Kind::Procedure;
            // The plan's row has no node key: its page is written at load.
            const bool planRow = node.kind == PlanNode::Kind::TestPlan;
            m_rows.append({procedure ? QString() : node.title,
                           procedure ? node.title : QString(),
                           RowKey(node),
                           planRow ? QString() : node.key,
                           procedure ? -1 : node.depth,
                           node.parent,
                           {}});
            (node.parent < 0 ? m_top : m_rows[node.parent].children).append(static_cast<int>(i));
        }
    };
    // If the walk throws, the nodes read so far still become rows, and endResetModel runs before
    // the rethrow so that the model reset stays balanced.
    try {
        PlanWalk::Walk(plan, nodes, kLoadLabel);
    } catch (...) {
        // What was walked up to then stays.
        fill();
        endResetModel();
        throw;
    }
    fill();
    endResetModel();
}

QString PreviewOutline::Page(int row) const
{
    // Without rows the list stays empty and every row gives "". A row key not starting with "Sbt:"
    // or "Prc:" counts as the plan.
    if (m_pages.isEmpty() && !m_rows.isEmpty()) {
        // The walk's nodes as the rows keep them: kind and id from the row key, the row above.
        QList<PlanNode> nodes;
        nodes.reserve(m_rows.size());
        for (const Row& cells : m_rows) {
            PlanNode node;
            node.kind = cells.rowKey.startsWith(QLatin1String("Sbt:"))   ? PlanNode::Kind::SubTest
                        : cells.rowKey.startsWith(QLatin1String("Prc:")) ? PlanNode::Kind::Procedure
                                                                         : PlanNode::Kind::TestPlan;
            node.id = cells.rowKey.mid(4);
            node.parent = cells.parent;
            nodes.append(node);
        }
        m_pages = PageFiles::OccurrencePages(nodes);
    }
    // A row outside the list, or with no name made for it, gives an empty string.
    return m_pages.value(row);
}

int PreviewOutline::RowOf(const QModelIndex& index) const
{
    // The internal id holds the m_rows index that index() and IndexOf() put there.
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex PreviewOutline::IndexOf(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns)
        return {};
    const int parent = m_rows[row].parent;
    const QList<int>& siblings = parent < 0 ? m_top : m_rows[parent].children;
    // The model row is the position within the parent's children; for example, the third child of
    // the plan gets row 2.
    return createIndex(static_cast<int>(siblings.indexOf(row)), column, quintptr(row));
}

QString PreviewOutline::Cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row& cells = m_rows[row];
    switch (column) {
        case kTitle:
            return cells.title;
        case kProcedureTitle:
            return cells.procedureTitle;
        case kRowKey:
            return cells.rowKey;
        case kNodeKey:
            return cells.nodeKey;
        default:
            return {};
    }
}

QModelIndex PreviewOutline::index(int row, int column, const QModelIndex& parent) const
{
    // An invalid parent means the top level; otherwise its internal id picks the row whose
    // children are listed.
    const QList<int>& children = parent.isValid() ? m_rows[RowOf(parent)].children : m_top;
    if (row < 0 || row >= children.size() || column < 0 || column >= kColumns)
        return {};
    return createIndex(row, column, quintptr(children[row]));
}

QModelIndex PreviewOutline::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // A top-level row's parent is -1, so IndexOf returns an invalid index, which is the root.
    return IndexOf(m_rows[RowOf(child)].parent);
}

int PreviewOutline::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_top.size());
    // Only column 0 carries children, so the tree hangs off the first column.
    return parent.column() == 0 ? static_cast<int>(m_rows[RowOf(parent)].children.size()) : 0;
}

int PreviewOutline::columnCount(const QModelIndex&) const
{
    return kColumns;
}

QVariant PreviewOutline::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QString text = Cell(RowOf(index), index.column());
    // An empty cell has no tooltip.
    if (role == Qt::ToolTipRole && text.isEmpty())
        return {};
    return text;
}

Qt::ItemFlags PreviewOutline::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
