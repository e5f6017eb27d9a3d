/*
 * Draws the page set-up's five rows and three columns, whose sizes the model keeps in twips, at
 * the widget's own pixel size and lets the user drag the inner borders. Redraw places the widget
 * where the model's place rectangle puts it. PixelsPerTwip converts between twips and pixels, and
 * BorderPixels sums the sizes up to a border. A press picks a border through BorderAt, and moves
 * only shift the dashed line at m_dragAt. The release writes the new size into the model's
 * grdPage, calls grdPage_AfterUserResize and redraws, so the model changes only on release.
 */
#include "publishing/ui/PageGrid.h"

#include "core/ui/Twips.h"
#include "publishing/PageSetupModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// How close to a border, in pixels, the pointer grips it.
constexpr int kGrip = 3;

}  // namespace

PageGrid::PageGrid(PageSetupModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("grdPage"));
    // Tracking sends moves with no button held to mouseMoveEvent, which sets the split cursor over
    // a border.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Redraw();
}

void PageGrid::Redraw()
{
    const QRect place = m_model.grdPage.place;
    setGeometry(Pixels(this, place.x()), Pixels(this, place.y(), Qt::Vertical), Pixels(this, place.width()),
                Pixels(this, place.height(), Qt::Vertical));
    update();
}

double PageGrid::PixelsPerTwip(Qt::Orientation direction) const
{
    const QRect place = m_model.grdPage.place;
    // std::max(1, ...) keeps an empty place from dividing by zero; 300 pixels over 4500 twips
    // gives a fifteenth of a pixel per twip.
    return direction == Qt::Horizontal ? double(width()) / std::max(1, place.width())
                                       : double(height()) / std::max(1, place.height());
}

int PageGrid::BorderPixels(const Border& border) const
{
    const auto& drawing = m_model.grdPage;
    int twips = 0;
    if (border.col >= 0) {
        // A column border lies after its own column: border 0 sits at colWidth[0], border 1 at
        // colWidth[0] + colWidth[1].
        for (int c = 0; c <= border.col; ++c)
            twips += drawing.colWidth[c];
        return static_cast<int>(std::lround(twips * PixelsPerTwip(Qt::Horizontal)));
    }
    for (int r = 0; r <= border.row; ++r)
        twips += drawing.rowHeight[r];
    return static_cast<int>(std::lround(twips * PixelsPerTwip(Qt::Vertical)));
}

// Column borders 0 and 1 are tried before row borders 0 to 3, so where both lie within kGrip the
// column border wins, and within one direction the lower index wins.
PageGrid::Border PageGrid::BorderAt(const QPoint& point) const
{
    // The outer edges (after the last column and row) do not move.
    for (int col = 0; col < 2; ++col)
        if (std::abs(point.x() - BorderPixels({-1, col})) <= kGrip)
            return {-1, col};
    for (int row = 0; row < 4; ++row)
        if (std::abs(point.y() - BorderPixels({row, -1})) <= kGrip)
            return {row, -1};
    return {};
}

void PageGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto& drawing = m_model.grdPage;
    const double sx = PixelsPerTwip(Qt::Horizontal);
    const double sy = PixelsPerTwip(Qt::Vertical);
    // Pixel edges from the left and the top: four for the columns, six for the rows.
    double x[4] = {0, 0, 0, 0};
    double y[6] = {0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 3; ++c)
        x[c + 1] = x[c] + drawing.colWidth[c] * sx;
    for (int r = 0; r < 5; ++r)
        y[r + 1] = y[r] + drawing.rowHeight[r] * sy;

    // The margins light grey, the printed bands white.
    painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
    // Only the middle column across rows 1 to 3, the three labelled bands, is white.
    painter.fillRect(QRectF(x[1], y[1], x[2] - x[1], y[4] - y[1]), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    for (int c = 1; c < 3; ++c)
        painter.drawLine(QPointF(x[c], 0), QPointF(x[c], height()));
    for (int r = 1; r < 5; ++r)
        painter.drawLine(QPointF(0, y[r]), QPointF(width(), y[r]));
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so its right and bottom lines fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QStringList& labels = PageSetupModel::Labels();
    // Labels() must hold at least three entries, one for each of rows 1 to 3.
    for (int r = 1; r <= 3; ++r)
        painter.drawText(QRectF(x[1], y[r], x[2] - x[1], y[r + 1] - y[r]), Qt::AlignCenter, labels[r - 1]);

    if (!m_dragged.IsNone()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        if (m_dragged.col >= 0)
            painter.drawLine(m_dragAt, 0, m_dragAt, height());
        else
            painter.drawLine(0, m_dragAt, width(), m_dragAt);
    }
}

void PageGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press away from any border starts no drag.
    m_dragged = BorderAt(event->position().toPoint());
    if (!m_dragged.IsNone())
        m_dragAt = BorderPixels(m_dragged);
}

void PageGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragged.IsNone()) {
        const Border border = BorderAt(point);
        if (border.IsNone())
            unsetCursor();
        else
            setCursor(border.col >= 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
        return;
    }
    // A border never passes the drawing's edges.
    m_dragAt = m_dragged.col >= 0 ? std::clamp(point.x(), 0, width()) : std::clamp(point.y(), 0, height());
    update();
}

void PageGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragged.IsNone())
        return;
    // The release point becomes the last move, so the size follows where the button came up even
    // when no move came before it.
    mouseMoveEvent(event);
    const Border border = m_dragged;
    // The drag is cleared before the model call and the redraw, so the dashed line is no longer
    // painted.
    m_dragged = {};
    auto& drawing = m_model.grdPage;
    // The row or column before the border takes the size up to where it was released, never less
    // than nothing.
    if (border.col >= 0) {
        int start = 0;
        for (int c = 0; c < border.col; ++c)
            start += drawing.colWidth[c];
        // At a fifteenth of a pixel per twip, border 0 released at pixel 80 gives 1200 twips;
        // start is 0, so colWidth[0] becomes 1200.
        const int at = static_cast<int>(std::lround(m_dragAt / PixelsPerTwip(Qt::Horizontal)));
        drawing.colWidth[border.col] = std::max(0, at - start);
    } else {
        int start = 0;
        for (int r = 0; r < border.row; ++r)
            start += drawing.rowHeight[r];
        const int at = static_cast<int>(std::lround(m_dragAt / PixelsPerTwip(Qt::Vertical)));
        drawing.rowHeight[border.row] = std::max(0, at - start);
    }
    // The model gets the border's row and column, the other index -1, and Redraw then reads back
    // whatever sizes it keeps.
    m_model.grdPage_AfterUserResize(border.row, border.col);
    Redraw();
}

void PageGrid::leaveEvent(QEvent*)
{
    // The split cursor stays while a drag goes on outside the widget.
    if (m_dragged.IsNone())
        unsetCursor();
}
