/*
 * Holds the property window's rows and cells in a list, with no widget. Every accessor reaches the
 * list through At and CellAt, which raise KvlError for a row or column outside the grid. The block
 * setters check the block's two corners before writing anything. A plain text write clears a row's
 * unstored mark and KeepUnstored sets it again. Refresh is the only method that tells the window
 * to redraw.
 */
#include "core/services/PropertyGrid.h"

#include "platform/KvlError.h"

#include <algorithm>

namespace {

// What the grid control raises for a cell outside it.
constexpr long kSubscriptOutOfRange = 381;

}  // namespace

PropertyGrid::PropertyGrid(QObject* parent) : QObject(parent) {}

void PropertyGrid::SetRows(int rows)
{
    if (rows < 0)
        throw KvlError(kSubscriptOutOfRange, QStringLiteral("Invalid Row value"));
    // Existing rows keep their contents, and added rows start as a default Row; 0 rows is allowed.
    m_rows.resize(rows);
}

void PropertyGrid::Clear()
{
    // Resets the whole row, group flag, editor, shown value and unstored mark included, not only
    // its cells.
    for (Row& row : m_rows)
        row = Row();
}

PropertyGrid::Row& PropertyGrid::At(int row)
{
    if (row < 0 || row >= Rows())
        throw KvlError(kSubscriptOutOfRange, QStringLiteral("Invalid Row value"));
    return m_rows[row];
}

const PropertyGrid::Row& PropertyGrid::At(int row) const
{
    // The non-const At only reads, so casting away const reuses its range check without
    // duplicating it.
    return const_cast<PropertyGrid*>(this)->At(row);
}

PropertyGrid::Cell& PropertyGrid::CellAt(int row, int col)
{
    if (col < 0 || col >= kCols)
        throw KvlError(kSubscriptOutOfRange, QStringLiteral("Invalid Column value"));
    // The column is checked before the row, so a call with both out of range reports the column.
    return At(row).cells[col];
}

const PropertyGrid::Cell& PropertyGrid::CellAt(int row, int col) const
{
    return const_cast<PropertyGrid*>(this)->CellAt(row, col);
}

template <class Apply>
void PropertyGrid::ForBlock(int row1, int col1, int row2, int col2, Apply apply)
{
    // SetCellFontBold(5, 2, 3, 1, true) covers rows 3 to 5 and columns 1 to 2.
    const auto [rowFirst, rowLast] = std::minmax(row1, row2);
    const auto [colFirst, colLast] = std::minmax(col1, col2);
    // Checked before any change, so a bad block changes nothing.
    CellAt(rowFirst, colFirst);
    // The block is contiguous, so when both corners are inside the grid, every cell between them
    // is too.
    CellAt(rowLast, colLast);
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int col = colFirst; col <= colLast; ++col)
            apply(CellAt(row, col));
}

QString PropertyGrid::TextMatrix(int row, int col) const
{
    return CellAt(row, col).text;
}

void PropertyGrid::SetTextMatrix(int row, int col, const QString& text)
{
    CellAt(row, col).text = text;
    // Any plain write ends the unstored state, which is why KeepUnstored sets the mark only after
    // calling this.
    At(row).unstored = false;
}

void PropertyGrid::KeepUnstored(int row, int col, const QString& text)
{
    SetTextMatrix(row, col, text);
    At(row).unstored = true;
}

bool PropertyGrid::IsUnstored(int row) const
{
    return At(row).unstored;
}

bool PropertyGrid::CellFontBold(int row, int col) const
{
    return CellAt(row, col).bold;
}

Qt::Alignment PropertyGrid::CellAlignment(int row, int col) const
{
    return CellAt(row, col).alignment;
}

void PropertyGrid::SetCellFontBold(int row1, int col1, int row2, int col2, bool bold)
{
    ForBlock(row1, col1, row2, col2, [bold](Cell& cell) { cell.bold = bold; });
}

void PropertyGrid::SetCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment)
{
    ForBlock(row1, col1, row2, col2, [alignment](Cell& cell) { cell.alignment = alignment; });
}

bool PropertyGrid::IsSubtotal(int row) const
{
    return At(row).group;
}

void PropertyGrid::SetIsSubtotal(int row, bool group)
{
    At(row).group = group;
}

int PropertyGrid::RowOutlineLevel(int row) const
{
    return At(row).level;
}

void PropertyGrid::SetRowOutlineLevel(int row, int level)
{
    At(row).level = level;
}

QString PropertyGrid::EditKind(int row) const
{
    return At(row).editKind;
}

PropertyGrid::ButtonPicture PropertyGrid::CellButtonPicture(int row) const
{
    return At(row).picture;
}

void PropertyGrid::SetEditor(int row, const QString& editKind, ButtonPicture picture)
{
    Row& target = At(row);
    target.editKind = editKind;
    target.picture = picture;
}

int PropertyGrid::MaxLength(int row) const
{
    return At(row).maxLength;
}

void PropertyGrid::SetMaxLength(int row, int length)
{
    At(row).maxLength = length;
}

QVariant PropertyGrid::ShownValue(int row) const
{
    return At(row).shown;
}

void PropertyGrid::SetShownValue(int row, const QVariant& value)
{
    At(row).shown = value;
}

void PropertyGrid::Refresh()
{
    // None of the setters emits anything, so callers call this once after a batch of changes.
    emit Changed();
}

PropertyGrid& gPropertyGrid()
{
    // Built on first use with no parent, and destroyed at program exit.
    static PropertyGrid instance;
    return instance;
}
