#pragma once

#include <QList>
#include <QString>

class ReportGrid;

// Writes a report grid as a workbook of one sheet: every row in grid order, those that the outline
// hides included; `columns` in that order. A cell holding a number, or a numeric column's text that
// reads as one, is written as a number in its column's number format. False with the reason when
// the file could not be written; the older file is then left as it was.
bool SaveGridWorkbook(const ReportGrid& grid, const QList<int>& columns, const QString& path,
                      QString* reason = nullptr);
