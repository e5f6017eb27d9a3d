#pragma once

#include <QCursor>

// The pointer over a grid's row markers: a black arrow pointing right at the row that a click
// there selects, its tip the hot spot.
QCursor RowSelectPointer();
