/*
 * Places the progress bar's frame inside a cell according to the fraction p.
 */
#include "reports/BarRect.h"

#include <cmath>

QRect barRect(const QRect& cell, double p)
{
    // Edges as the cell's left, top and its exclusive right and bottom.
    const int left = cell.left();
    const int top = cell.top();
    const int right = cell.left() + cell.width();
    const int bottom = cell.top() + cell.height();
    // For a cell at left 0, top 0, width 90, height 20 and p 0.5: xs is 30, x1 is 30 + 60 × 0.5 −
    // 5 = 55, and the frame is at 30,2, 25 wide and 15 high; p 0 gives a stub 3 pixels wide.
    const float xs = static_cast<float>(left) + static_cast<float>(right - left) / 3.0f;
    const int x0 = static_cast<int>(std::nearbyint(xs));
    const int y0 = top + 2;
    const int x1 = p == 0 ? x0 + 3
                          : static_cast<int>(std::nearbyint(static_cast<double>(xs) +
                                                            (right - static_cast<double>(xs)) * p - 5.0));
    const int y1 = bottom - 3;
    if (x1 <= x0 || y1 <= y0)
        return QRect();
    return QRect(x0, y0, x1 - x0, y1 - y0);
}
