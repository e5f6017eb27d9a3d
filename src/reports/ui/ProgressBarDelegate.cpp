/*
 * Paints an advancement bar over the normal cell in one column, and only on node rows. The bar is
 * sized by barRect from the row's number; row 0, other rows and a missing or zero number show only
 * the text.
 */
#include "reports/ui/ProgressBarDelegate.h"

#include "publishing/ReportGrid.h"
#include "publishing/ReportGridModel.h"
#include "reports/BarRect.h"

#include <QPainter>

ProgressBarDelegate::ProgressBarDelegate(const ReportGridModel& model, int column, QObject* parent)
    : OutlineRowDelegate(parent), m_model(model), m_column(column)
{
}

void ProgressBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != m_column)
        return;
    const int row = m_model.GridRow(index);
    const ReportGrid& grid = m_model.Grid();
    if (row <= 0 || !grid.IsNode(row))
        return;
    // The number decides, not its text: "0,0%" is no advancement either.
    const std::optional<double> p = grid.Number(row, m_column);
    if (!p || *p == 0)
        return;
    const QRect frame = barRect(option.rect, *p);
    if (frame.isEmpty())
        return;
    painter->save();
    // A black frame with a teal inside one pixel in. A bar too narrow to have an inside shows only
    // black.
    painter->fillRect(frame, Qt::black);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    if (!inside.isEmpty())
        painter->fillRect(inside, QColor(0, 200, 200));
    painter->restore();
}
