#pragma once

#include <QList>
#include <QSet>
#include <QString>

class ReportGrid;

// Writes a report grid as a workbook of one sheet: every row in grid order, those that the outline
// hides included; `columns` in that order, `hiddenColumns` (grid column numbers) hidden. A cell
// holding a number, or a numeric column's text that reads as one, is written as a number in its
// column's number format. False with the reason when the file could not be written; the older
// file is then left as it was.
bool SaveGridWorkbook(const ReportGrid& grid, const QList<int>& columns, const QSet<int>& hiddenColumns,
                      const QString& path, QString* reason = nullptr);
