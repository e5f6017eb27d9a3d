#include "core/ui/RowSelectPointer.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

QCursor RowSelectPointer()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    const QPolygonF arrow({{5, 13}, {15, 13}, {15, 8}, {25, 16}, {15, 24}, {15, 19}, {5, 19}});
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The white rim keeps the arrow seen on a dark row.
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.end();
    return QCursor(picture, 25, 16);
}
