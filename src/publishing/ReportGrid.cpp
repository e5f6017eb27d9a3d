/*
 * Keeps a report's rows as a flat list with an outline laid over it: each row records its parent
 * node, and node rows carry an outline state. AddRow finds a row's parent through m_lastNodeAt,
 * the latest node index at each level. Rows must therefore be added in grid order after SetColumns
 * or Clear. A row is hidden under a hidden or collapsed parent, and a partly expanded parent hides
 * only its plain rows. Each state change reruns ApplyStates, which relies on parents preceding
 * their rows.
 */
#include "publishing/ReportGrid.h"

#include <algorithm>

void ReportGrid::SetColumns(const QList<Column>& columns)
{
    m_columns = columns;
    // Clear rebuilds the header row from the new column headers and forgets the recorded node
    // levels.
    Clear();
}

void ReportGrid::Clear()
{
    QStringList headers;
    headers.reserve(m_columns.size());
    for (const Column& column : m_columns)
        headers << column.header;
    m_rows.clear();
    Row header;
    header.cells = headers;
    m_rows.append(header);
    m_lastNodeAt.clear();
}

QString ReportGrid::Cell(int row, int column) const
{
    const QStringList& cells = m_rows.at(row).cells;
    // Out-of-range columns read as empty, while a bad row index is caught by at().
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

void ReportGrid::SetCell(int row, int column, const QString& text)
{
    QStringList& cells = m_rows[row].cells;
    // Cells grow to reach the column; e.g. column 5 on a 3-cell row appends three empty cells.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    QList<std::optional<double>>& numbers = m_rows[row].numbers;
    // Plain text drops any number the cell held, so a number never outlives the text it stood for.
    if (column < numbers.size())
        numbers[column].reset();
}

void ReportGrid::SetCell(int row, int column, const QString& text, double number)
{
    SetCell(row, column, text);
    QList<std::optional<double>>& numbers = m_rows[row].numbers;
    // The numbers list grows only when needed, so it may stay shorter than cells.
    if (numbers.size() <= column)
        numbers.resize(column + 1);
    numbers[column] = number;
}

std::optional<double> ReportGrid::Number(int row, int column) const
{
    const QList<std::optional<double>>& numbers = m_rows.at(row).numbers;
    return column >= 0 && column < numbers.size() ? numbers.at(column) : std::nullopt;
}

bool ReportGrid::HiddenUnder(int parent, bool node) const
{
    if (parent < 0)
        return false;
    const Row& above = m_rows.at(parent);
    if (above.hidden || above.state == OutlineState::Collapsed)
        return true;
    // A partly expanded parent keeps its child nodes visible and hides its plain rows.
    return above.state == OutlineState::PartlyExpanded && !node;
}

int ReportGrid::AddRow(const QStringList& cells, bool node, int level, const QString& key)
{
    Row row;
    row.cells = cells;
    row.node = node;
    // Plain rows ignore the level they are given.
    row.level = node ? level : 0;
    row.key = key;
    while (row.cells.size() < m_columns.size())
        row.cells.append(QString());
    if (node) {
        // A node hangs under the nearest recorded node at a lower level, and slots of -1 are
        // skipped. E.g. with level 0 and 1 nodes at rows 1 and 4, a level 2 node gets parent 4 and
        // a level 1 node gets parent 1.
        for (int above = qMin(level, m_lastNodeAt.size()) - 1; above >= 0 && row.parent < 0; --above)
            row.parent = m_lastNodeAt.at(above);
        // Resizing to level+1 drops the deeper levels, so a later plain row cannot attach to a
        // node from a closed subtree.
        m_lastNodeAt.resize(level + 1, -1);
        m_lastNodeAt[level] = m_rows.size();
    } else {
        // A plain row takes the deepest recorded node as its parent.
        for (int above = m_lastNodeAt.size() - 1; above >= 0 && row.parent < 0; --above)
            row.parent = m_lastNodeAt.at(above);
    }
    row.hidden = HiddenUnder(row.parent, node);
    m_rows.append(std::move(row));
    return m_rows.size() - 1;
}

QList<int> ReportGrid::Children(int row) const
{
    QList<int> children;
    for (int below = row + 1; below < m_rows.size(); ++below) {
        const Row& candidate = m_rows.at(below);
        if (candidate.parent == row)
            children.append(below);
        // Rows of a subtree follow their node; a node of this level or above ends it.
        else if (candidate.node && candidate.level <= m_rows.at(row).level)
            break;
    }
    return children;
}

void ReportGrid::ApplyStates()
{
    // Row 0, the header, is skipped and so is never hidden.
    for (int row = 1; row < m_rows.size(); ++row)
        m_rows[row].hidden = HiddenUnder(m_rows.at(row).parent, m_rows.at(row).node);
}

void ReportGrid::SetState(int row, OutlineState state)
{
    // Plain rows and unchanged states return at once, without recomputing anything.
    if (!m_rows.at(row).node || m_rows.at(row).state == state)
        return;
    m_rows[row].state = state;
    ApplyStates();
}

void ReportGrid::Toggle(int row)
{
    // A node counts as open while any row under it shows, as a partly expanded node's sub-tests
    // do: a press then closes it.
    const QList<int> children = Children(row);
    const bool open =
        std::any_of(children.cbegin(), children.cend(), [this](int child) { return !m_rows.at(child).hidden; });
    SetState(row, open ? OutlineState::Collapsed : OutlineState::Expanded);
}

void ReportGrid::SetAllStates(OutlineState state)
{
    for (Row& row : m_rows)
        if (row.node)
            row.state = state;
    ApplyStates();
}

void ReportGrid::Reveal(int row)
{
    bool changed = false;
    // Walks up the parent chain and expands each ancestor; the recompute runs only if one of them
    // changed.
    for (int above = m_rows.at(row).parent; above >= 0; above = m_rows.at(above).parent) {
        if (m_rows.at(above).state != OutlineState::Expanded) {
            m_rows[above].state = OutlineState::Expanded;
            changed = true;
        }
    }
    if (changed)
        ApplyStates();
}
