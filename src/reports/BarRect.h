#pragma once

#include <QRect>

// The advancement bar of a progress cell, for the fraction p: it starts a third into the cell (the
// left third keeps the percentage text), two pixels below its top and three above its bottom, and
// reaches p of the rest less five pixels; pixel edges round halves to the even pixel. The result
// is the bar's black frame; its inside, one pixel in, is filled. A cell too narrow for the bar
// gives a frame alone (an empty inside) or an empty rectangle.
QRect barRect(const QRect& cell, double p);
