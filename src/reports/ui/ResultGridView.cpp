/*
 * Specializes the outline grid for result entry. Edits start on a double click, the edit key or
 * any key, and after key and mouse events the current cell is moved to one that the fill's
 * SelectableCell rule allows. Grid rows and columns are translated to Qt indexes through the
 * ReportGridModel. CommitEditor lets the window and the row toggle write an open editor before the
 * rows change under it.
 */
#include "reports/ui/ResultGridView.h"

#include "core/ui/CellButtonEditor.h"
#include "publishing/ReportGridModel.h"
#include "reports/ResultFill.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>

ResultGridView::ResultGridView(ResultFill& fill, ReportGridModel* model, QWidget* parent)
    : OutlineGridView(model, parent), m_fill(fill), m_model(model)
{
    setObjectName(QStringLiteral("grdResult"));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // The current row's comment cell shows its button: both rows are drawn again on a move.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, viewport(), qOverload<>(&QWidget::update));
    ToggleRow = [this](int row) {
        // The rows below may go out of view: what is typed is written first.
        CommitEditor();
        m_fill.ToggleRow(row);
    };
}

int ResultGridView::CurrentRow() const
{
    return m_model->GridRow(currentIndex());
}

int ResultGridView::CurrentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

bool ResultGridView::SetCurrentCell(int row, int column)
{
    // An invalid index means the cell is not shown, and the current cell is left unchanged.
    const QModelIndex index = m_model->IndexOf(row, column);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

QWidget* ResultGridView::Editor() const
{
    // The current cell's index widget counts as the editor only while the view is in EditingState.
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}

void ResultGridView::CommitEditor()
{
    if (QWidget* editor = Editor()) {
        // commitData runs the delegate's setModelData, so the text passes the fill's check before
        // the editor closes.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ResultGridView::KeepCurrentCellSelectable()
{
    const QModelIndex current = currentIndex();
    // m_keepingCurrent stops a nested call while the current cell is being moved.
    if (m_keepingCurrent || !current.isValid())
        return;
    const QPair<int, int> cell{m_model->GridRow(current), current.column()};
    // SelectableCell returns the cell itself when it may hold the selection, and otherwise the
    // cell that should.
    const QPair<int, int> allowed = m_fill.SelectableCell(cell.first, cell.second);
    if (allowed == cell)
        return;
    m_keepingCurrent = true;
    const QModelIndex moved = m_model->IndexOf(allowed.first, allowed.second);
    if (moved.isValid())
        setCurrentIndex(moved);
    else
        selectionModel()->clear();
    m_keepingCurrent = false;
}

void ResultGridView::keyPressEvent(QKeyEvent* event)
{
    // The key is handled first; the check then corrects where it left the current cell.
    QTreeView::keyPressEvent(event);
    KeepCurrentCellSelectable();
}

void ResultGridView::mousePressEvent(QMouseEvent* event)
{
    OutlineGridView::mousePressEvent(event);
    // While ArrowPressed() holds, the current cell is left as the outline grid set it.
    if (!ArrowPressed())
        KeepCurrentCellSelectable();
}

void ResultGridView::mouseMoveEvent(QMouseEvent* event)
{
    OutlineGridView::mouseMoveEvent(event);
    if (!ArrowPressed())
        KeepCurrentCellSelectable();
}

void ResultGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool arrow = ArrowPressed();
    OutlineGridView::mouseReleaseEvent(event);
    if (arrow)
        return;
    KeepCurrentCellSelectable();
    const QModelIndex index = indexAt(event->position().toPoint());
    // The editor opens only for a left click released on the cell that is current after the check,
    // with no editor already open, and where OpensOnClick allows it.
    if (event->button() != Qt::LeftButton || index != currentIndex() || state() == EditingState ||
        !m_fill.OpensOnClick(m_model->GridRow(index), index.column()))
        return;
    // AllEditTriggers opens the editor whatever the view's edit triggers are; the cursor then goes
    // to the end of the text.
    if (edit(index, AllEditTriggers, nullptr)) {
        if (QLineEdit* line = CellButtonEditor::LineOf(Editor()))
            line->setCursorPosition(static_cast<int>(line->text().size()));
    }
}

void ResultGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    OutlineGridView::mouseDoubleClickEvent(event);
    KeepCurrentCellSelectable();
}
