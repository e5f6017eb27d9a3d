/*
 * Builds the HTML table a report grid prints as. FlexGridToHtml loads the table-layout template of
 * the grid's kind through ReportTemplatesOf and copies the outer attributes of its last TABLE tag
 * through TableStart. It then writes one TR for each shown row and one TD for each shown column.
 * Widths come from ColumnWidth and Percentage against one total for the whole table. Cell text
 * passes through HtmlEncode, and Boolean and progress cells are read as numbers through
 * CellNumber. ReportTemplatesOf and ReportName tell the kinds apart by the grid's name alone.
 */
#include "publishing/modFlexGridHTML.h"

#include "platform/HtmlDocument.h"
#include "platform/KvlError.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/ReportGrid.h"

#include <QLocale>

#include <cmath>

namespace {

// Every tag line ends in CRLF.
const QString kLine = QStringLiteral("\r\n");
// Four non-breaking spaces per outline level, since a browser collapses plain spaces.
const QString kIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");

QString HtmlEncode(const QString& text)
{
    QString encoded = text;
    // '&' is replaced first so the '&' of "&lt;" and "&gt;" is not encoded again; "a<b" gives
    // "a&lt;b".
    encoded.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // An empty text becomes "&nbsp;", and FlexGridToHtml compares against that text to find an
    // empty advancement cell.
    return encoded.isEmpty() ? QStringLiteral("&nbsp;") : encoded;
}

// A layout value goes in bare when a browser reads it back whole, else quoted.
QString AttributeValue(const QString& value)
{
    // Only ASCII letters and digits and '#', '%', '.' and '-' keep a value bare: "100%" and
    // "#d4d0c8" stay bare, "50 px" is quoted. An empty value is returned bare.
    for (const QChar c : value) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('#') && c != QLatin1Char('%') &&
            c != QLatin1Char('.') && c != QLatin1Char('-')) {
            QString quoted = value;
            // Inside double quotes only '&' and '"' need escaping.
            quoted.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return value;
}

// The result always opens with "<TABLE " and closes with " >", so a layout without a table gives
// "<TABLE  >".
QString TableStart(const QString& layout)
{
    QString start = QStringLiteral("<TABLE ");
    const HtmlDocument document(layout);
    const HtmlElement* table = nullptr;
    // A later element whose tag begins with "table" replaces an earlier one, so the last one wins.
    for (const HtmlElement& element : document.Elements())
        if (element.tag.startsWith(QLatin1String("table")))
            table = &element;
    if (table) {
        static const char* const kAttributes[] = {
            "CELLSPACING", "CELLPADDING", "BORDERCOLOR", "BORDERCOLORDARK", "BORDERCOLORLIGHT",
            "BGCOLOR",     "WIDTH",       "HEIGHT",      "ALIGN",           "BORDER"};
        // Names are looked up in lower case and written in upper case, in this fixed order; empty
        // values are left out.
        for (const char* name : kAttributes) {
            const QString attribute = QString::fromLatin1(name);
            const QString value = table->Attribute(attribute.toLower());
            if (!value.isEmpty())
                start += QLatin1Char(' ') + attribute + QLatin1Char('=') + AttributeValue(value);
        }
    }
    return start + QStringLiteral(" >") + kLine;
}

int ColumnWidth(const ReportGrid& grid, int column)
{
    const int width = grid.ColumnAt(column).width;
    // Only a negative width falls back to the default; a width of zero stays zero.
    return width < 0 ? kGridDefaultColumnWidth : width;
}

// "#%": a whole percentage; a share that rounds to none is written "0%" rather than a bare "%".
QString Percentage(int width, double total)
{
    if (total <= 0)
        return QStringLiteral("0%");
    // 1200 of a 4800 total gives "25%"; std::round takes halves away from zero, so 12.5 becomes
    // "13%".
    return QString::number(static_cast<long long>(std::round(width * 100.0 / total))) + QLatin1Char('%');
}

// The number a cell shows: the one it holds, else its text read in the user's locale or in C.
double CellNumber(const ReportGrid& grid, int row, int column)
{
    // A number the cell holds wins over its text.
    if (const std::optional<double> number = grid.Number(row, column))
        return *number;
    const QString text = grid.Cell(row, column).trimmed();
    bool ok = false;
    // The user's locale reads "0,5" where the comma is the decimal sign; failing that, the C
    // locale reads "0.5". Text that neither reads counts as 0.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0;
}

}  // namespace

ReportTemplates ReportTemplatesOf(const QString& gridName)
{
    // The ids are body first, then table: grdFurtherance 40 and 43, grdResult 30 and 33, any other
    // name 50 and 53.
    if (gridName == QLatin1String("grdFurtherance"))
        return {40, 43};
    if (gridName == QLatin1String("grdResult"))
        return {30, 33};
    return {50, 53};
}

QString ReportName(const ReportGrid& grid)
{
    // The same names as in ReportTemplatesOf, so a grid's title and its templates come from the
    // same kind.
    if (grid.Name() == QLatin1String("grdFurtherance"))
        return QStringLiteral("Test Plan Progress");
    if (grid.Name() == QLatin1String("grdResult"))
        return QStringLiteral("Result Fill In");
    return QStringLiteral("Execution Time");
}

QString FlexGridToHtml(const ReportGrid& grid)
{
    double total = 0;
    // Every column counts, hidden and zero-width ones too, and the total is at least the view's
    // Width, so the shown percentages can add up to less than 100.
    for (int column = 0; column < grid.ColumnCount(); ++column)
        total += ColumnWidth(grid, column);
    total = std::max(total, static_cast<double>(grid.Width()));

    bool ok = true;
    const QString layout = HTMLTemplate().Load(ReportTemplatesOf(grid.Name()).table, &ok);
    if (!ok)
        throw KvlError(KvlError::kGeneric, QStringLiteral("The table layout of the report could not be read."));
    QString html = TableStart(layout);

    const bool progress = grid.Name() == QLatin1String("grdFurtherance");
    // In the progress grid the advancement is the second column from the end. Its header cell
    // spans two columns, over the bar cell that follows each data cell of that column.
    const int advancement = grid.ColumnCount() - 2;
    const int outlineColumn = grid.OutlineColumn();
    // The indent lives outside the row loop, so a row that is not a node carries the indent of the
    // last node row above it; it starts empty.
    QString indent;
    for (int row = 0; row < grid.RowCount(); ++row) {
        const ReportGrid::Row& cells = grid.RowAt(row);
        if (cells.hidden || cells.height == 0)
            continue;
        // The printed header row keeps the layout's grey whatever the desktop's theme.
        html += row == 0 ? QStringLiteral("<TR BORDERCOLOR=#ffffff bgColor = \"#d4d0c8\">")
                         : QStringLiteral("<TR BORDERCOLOR=#ffffff >");
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            const ReportGrid::Column& info = grid.ColumnAt(column);
            if (info.hidden || info.width == 0)
                continue;
            QString text = grid.Cell(row, column);
            // Only rows below the fixed ones are converted, so header text stays. A non-zero
            // number gives "Y"; zero or unreadable text gives an empty cell, which prints as
            // "&nbsp;".
            if (row >= grid.FixedRows() && info.type == ReportGrid::DataType::Boolean)
                text = CellNumber(grid, row, column) != 0 ? QStringLiteral("Y") : QString();
            text = HtmlEncode(text);
            // The indent is added after encoding so its "&nbsp;" entities are not encoded again.
            if (column == outlineColumn) {
                if (cells.node)
                    indent = kIndent.repeated(cells.level);
                text = indent + text;
            }
            const QString width = QLatin1Char('"') + Percentage(ColumnWidth(grid, column), total) + QLatin1Char('"');
            if (progress && row == 0 && column == advancement)
                html += QStringLiteral("<TD colspan=2 Align = \"center\" WIDTH=") + width + QLatin1Char('>');
            else
                html += QStringLiteral("<TD WIDTH=") + width + QLatin1Char('>');
            html += text + QStringLiteral("</TD>");
            // Only data rows with a non-empty advancement cell get a bar cell.
            if (progress && row > 0 && column == advancement && text != QLatin1String("&nbsp;")) {
                const double fraction = CellNumber(grid, row, column);
                // A zero advancement still gets an empty cell, so the row keeps as many cells as
                // the header spans.
                if (fraction != 0) {
                    // The bar is as many pixels wide as the percentage shown.
                    QString figure = grid.Cell(row, column);
                    // "37,5%" in a comma locale becomes "37.5" after trimming and goes in bare as
                    // the picture's width.
                    figure.remove(QLatin1Char('%')).replace(QLocale().decimalPoint(), QLatin1String("."));
                    html += QStringLiteral("<td><img border=0  src=\"Bar.bmp\" height=10 width=") +
                            AttributeValue(figure.trimmed()) + QStringLiteral(" ></td>");
                } else {
                    html += QStringLiteral("<td>&nbsp;</td>");
                }
            }
            html += kLine;
        }
        html += QStringLiteral("</TR>") + kLine;
    }
    return html + QStringLiteral("</TABLE>") + kLine;
}
