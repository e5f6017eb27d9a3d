#include "reports/ui/OutlineGridView.h"

#include "core/ui/Twips.h"
#include "publishing/ReportGrid.h"
#include "publishing/ReportGridModel.h"
#include "reports/ui/OutlineRowDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <numbers>

OutlineGridView::OutlineGridView(ReportGridModel* model, QWidget* parent) : QTreeView(parent), m_model(model)
{
    setModel(model);
    // Thousands of rows: one height for all keeps every relayout linear; the delegate makes it
    // the height a line of text needs.
    setUniformRowHeights(true);
    setItemDelegate(new OutlineRowDelegate(this));
    // Only the grid's node states open and close nodes; the view never does it on its own.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    if (model->Grid().OutlineColumn() >= 0)
        setTreePosition(model->Grid().OutlineColumn());
    connect(model, &QAbstractItemModel::modelReset, this, &OutlineGridView::ApplyOutline);
    connect(model, &QAbstractItemModel::layoutChanged, this, &OutlineGridView::ApplyOutline);
    ApplyColumns();
    ApplyOutline();
}

void OutlineGridView::ApplyColumns()
{
    const ReportGrid& grid = m_model->Grid();
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const ReportGrid::Column& shown = grid.ColumnAt(column);
        setColumnHidden(column, shown.hidden);
        if (shown.width >= 0)
            setColumnWidth(column, Pixels(this, shown.width));
    }
}

void OutlineGridView::ApplyOutline()
{
    // With a full layout pending, expanding and collapsing only note the state: the view lays
    // itself out once, however many nodes changed.
    scheduleDelayedItemsLayout();
    const ReportGrid& grid = m_model->Grid();
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (!grid.IsNode(row))
            continue;
        const QModelIndex index = m_model->IndexOf(row);
        if (index.isValid())
            setExpanded(index, m_model->HasShownChildren(row));
    }
    FitColumns();
}

void OutlineGridView::FitColumns()
{
    // A column's stored width is kept where its content fits, widened where the font in use
    // needs more (a date cut short reads as another date).
    const ReportGrid& grid = m_model->Grid();
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        if (isColumnHidden(column) || column == grid.ColumnCount() - 1)
            continue;
        const int needed = qMax(sizeHintForColumn(column), header()->sectionSizeHint(column));
        if (columnWidth(column) < needed)
            setColumnWidth(column, needed);
    }
}

bool OutlineGridView::OnArrow(const QModelIndex& index, const QPoint& position) const
{
    if (!index.isValid() || index.column() != treePosition() || !m_model->hasChildren(index))
        return false;
    // The arrow sits in the last indentation step before the item.
    const QRect item = visualRect(index);
    return position.x() < item.left() && position.x() >= item.left() - indentation();
}

QRect OutlineGridView::ArrowRect(const QRect& branches) const
{
    const int left = isRightToLeft() ? branches.left() : branches.right() + 1 - indentation();
    return QRect(left, branches.top(), indentation(), branches.height());
}

void OutlineGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const QVariant state = index.data(ReportGridModel::OutlineStateRole);
    if (state != QVariant(static_cast<int>(ReportGrid::OutlineState::PartlyExpanded)) || !m_model->hasChildren(index)) {
        QTreeView::drawBranches(painter, rect, index);
        return;
    }
    // The levels above as the style draws them; the row's own branch without its arrow.
    const QRect arrow = ArrowRect(rect);
    painter->save();
    painter->setClipRegion(QRegion(rect).subtracted(arrow), Qt::IntersectClip);
    QTreeView::drawBranches(painter, rect, index);
    painter->restore();
    QStyleOption option;
    option.initFrom(this);
    option.rect = arrow;
    option.state |= QStyle::State_Item;
    if (index.row() + 1 < m_model->rowCount(index.parent()))
        option.state |= QStyle::State_Sibling;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);

    // The closed arrow turned half-way to open, pointing down and forward, in the highlight colour:
    // what shows below the node is not all it holds.
    const bool selected = selectionModel()->isSelected(index) &&
                          style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, this);
    // The style's arrows' proportions: a base half the step wide, a height 0.6 of the base; the
    // triangle's centre of mass on the step's centre.
    const qreal base = qMin(arrow.width(), arrow.height()) * 0.5;
    const qreal diagonal = std::numbers::sqrt2 / 2;
    const qreal forward = isRightToLeft() ? -diagonal : diagonal;
    const QPointF along(forward * base * 0.6, diagonal * base * 0.6);
    const QPointF across(-diagonal * base / 2, forward * base / 2);
    const QPointF centre = QRectF(arrow).center() + along / 6;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(selected ? QPalette::HighlightedText : QPalette::Highlight));
    painter->drawPolygon(QPolygonF({centre + along / 2, centre - along / 2 + across, centre - along / 2 - across}));
    painter->restore();
}

void OutlineGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_arrowPressed = event->button() == Qt::LeftButton && OnArrow(index, event->position().toPoint());
    if (m_arrowPressed) {
        if (ToggleRow)
            ToggleRow(m_model->GridRow(index));
        return;
    }
    QTreeView::mousePressEvent(event);
}

void OutlineGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_arrowPressed)
        QTreeView::mouseMoveEvent(event);
}

void OutlineGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(m_arrowPressed, false))
        QTreeView::mouseReleaseEvent(event);
}

void OutlineGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!OnArrow(indexAt(event->position().toPoint()), event->position().toPoint()))
        QTreeView::mouseDoubleClickEvent(event);
}
