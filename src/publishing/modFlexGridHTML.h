#pragma once

#include <QString>

class ReportGrid;

// The report grids as HTML tables for their printed and exported pages.

// The template ids of a report grid's kind, told apart by the grid's name.
struct ReportTemplates
{
    int body;
    int table;
};
ReportTemplates ReportTemplatesOf(const QString& gridName);
// The name of the report a grid shows, as its window is titled: the printed page's title.
QString ReportName(const ReportGrid& grid);

// The default width of a column without its own, in twips.
constexpr int kGridDefaultColumnWidth = 1200;

// The grid's shown rows and columns as one TABLE element, CRLF line ends: the outer attributes
// from the last TABLE of the kind's table-layout template, widths as percentages of the wider of
// the columns' sum and the view's Width, node rows indented by outline level, Boolean cells "Y" or
// blank, and in the progress grid a bar picture ("Bar.bmp") after each advancement. Raises
// KvlError when the layout template cannot be read.
QString FlexGridToHtml(const ReportGrid& grid);
