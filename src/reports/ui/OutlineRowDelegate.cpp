#include "reports/ui/OutlineRowDelegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

QSize OutlineRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A line of text, its margins, and the frame of the editor that opens over it.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, option.widget);
    size.setHeight(qMax(size.height(), option.fontMetrics.height() + 2 * (frame + 3)));
    return size;
}
