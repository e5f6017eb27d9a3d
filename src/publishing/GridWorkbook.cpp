/*
 * Saves the chosen grid columns to a one-sheet workbook. Column widths go from twips to characters
 * first, then each row is written cell by cell. A cell is written as a number when the grid holds
 * one, or when its numeric column's text parses as one; otherwise it is written as text.
 */
#include "publishing/GridWorkbook.h"

#include "publishing/ReportGrid.h"
#include "publishing/XlsxWorkbook.h"
#include "publishing/modFlexGridHTML.h"

#include <QLocale>

#include <cmath>

namespace {

// A character of the sheet's default font is about 105 twips wide.
constexpr double kTwipsPerCharacter = 105.0;

// Tries the user's locale first, then the C locale. A result that is infinite or not a number
// counts as no number.
std::optional<double> ReadNumber(const QString& text)
{
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

bool SaveGridWorkbook(const ReportGrid& grid, const QList<int>& columns, const QString& path, QString* reason)
{
    XlsxWorkbook book;
    const int sheet = book.AddSheet();
    for (int at = 0; at < columns.size(); ++at) {
        const int width = grid.ColumnAt(columns.at(at)).width;
        // A negative width means the grid default. For example, 1050 twips / 105 gives a column 10
        // characters wide.
        book.SetColumn(sheet, at, (width < 0 ? kGridDefaultColumnWidth : width) / kTwipsPerCharacter);
    }
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int at = 0; at < columns.size(); ++at) {
            const int column = columns.at(at);
            const ReportGrid::Column& info = grid.ColumnAt(column);
            const QString text = grid.Cell(row, column);
            std::optional<double> number = grid.Number(row, column);
            // Fixed rows are never parsed, so header text stays text even in numeric columns.
            if (!number && row >= grid.FixedRows() && info.type == ReportGrid::DataType::Number)
                number = ReadNumber(text.trimmed());
            // A cell with neither a number nor text is left unwritten.
            if (number)
                book.WriteNumber(sheet, row, at, *number, info.numberFormat);
            else if (!text.isEmpty())
                book.WriteText(sheet, row, at, text);
        }
    }
    return book.Save(path, reason);
}
