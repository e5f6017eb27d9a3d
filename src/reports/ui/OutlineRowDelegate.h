#pragma once

#include <QStyledItemDelegate>

// The cells of a report grid: every row tall enough for its text with room around it and for a
// cell editor, whatever the first row measures (the grid's rows all take one height).
class OutlineRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
