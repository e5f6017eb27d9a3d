#include "publishing/PreviewOutline.h"

#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "core/KeyHelpers.h"
#include "platform/KvlError.h"

namespace {

const QString kPlanRow = QStringLiteral("Tpl:");
const QString kSubTestRow = QStringLiteral("Sbt:");
const QString kProcedureRow = QStringLiteral("Prc:");
const QString kLoadLabel = QStringLiteral("Error_WebBrowserLoad:");

}  // namespace

PreviewOutline::PreviewOutline(QObject* parent) : QAbstractItemModel(parent)
{
    m_links.SetRefusalLabel(kLoadLabel);
}

int PreviewOutline::AddRow(int parent, int level, const QString& title, const QString& procedureTitle,
                           const QString& rowKey, const QString& nodeKey)
{
    const int row = static_cast<int>(m_rows.size());
    m_rows.append({title, procedureTitle, rowKey, nodeKey, level, parent, {}});
    (parent < 0 ? m_top : m_rows[parent].children).append(row);
    return row;
}

void PreviewOutline::FillExplorer(TestPlan& plan)
{
    beginResetModel();
    m_rows.clear();
    m_top.clear();
    m_links = SubTreeRows();
    m_links.SetRefusalLabel(kLoadLabel);
    try {
        const int planRow = AddRow(-1, 0, plan.Title(), QString(), kPlanRow + plan.Id(), QString());
        if (plan.LoadSubTests1(false) != 0)
            throw KvlError(QStringLiteral("The sub-tests of the test plan could not be read."));
        QStringList ids;
        for (const auto& subTest : plan.SubTests1())
            ids << subTest->Id();
        // Every level below the first, one query each for the whole plan.
        m_links.Load(ids, kImageSubTestLast - kImageSubTestFirst);
        for (const auto& subTest : plan.SubTests1()) {
            const int row =
                AddRow(planRow, 1, subTest->Title(), QString(), kSubTestRow + subTest->Id(), subTest->Key());
            AddProcedureRows(row, *subTest);
            AddSubTestRows(row, *subTest, 1);
        }
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void PreviewOutline::AddProcedureRows(int row, SubTest& subTest)
{
    if (subTest.FillProcedures(m_links.Procedures(subTest.Id()), false) != 0)
        throw KvlError(QStringLiteral("The procedures of a sub-test could not be read."));
    for (const auto& procedure : subTest.Procedures())
        AddRow(row, -1, QString(), procedure->Title(), kProcedureRow + procedure->Id(), procedure->Key());
}

void PreviewOutline::AddSubTestRows(int row, SubTest& subTest, int level)
{
    // The outline level is the depth in this tree, whatever level the sub-test object holds.
    const auto children = m_links.ChildrenAt(subTest.Id(), subTest.Level(), subTest.Name());
    if (subTest.FillSubTestChildren(children, false) != 0)
        throw KvlError(QStringLiteral("The sub-tests of a sub-test could not be read."));
    for (const auto& child : subTest.SubTestChildren()) {
        const int childRow = AddRow(row, level + 1, child->Title(), QString(), kSubTestRow + child->Id(), child->Key());
        AddProcedureRows(childRow, *child);
        AddSubTestRows(childRow, *child, level + 1);
    }
}

int PreviewOutline::RowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex PreviewOutline::IndexOf(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns)
        return {};
    const int parent = m_rows[row].parent;
    const QList<int>& siblings = parent < 0 ? m_top : m_rows[parent].children;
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
    const QList<int>& children = parent.isValid() ? m_rows[RowOf(parent)].children : m_top;
    if (row < 0 || row >= children.size() || column < 0 || column >= kColumns)
        return {};
    return createIndex(row, column, quintptr(children[row]));
}

QModelIndex PreviewOutline::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(m_rows[RowOf(child)].parent);
}

int PreviewOutline::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_top.size());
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
