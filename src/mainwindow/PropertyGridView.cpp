#include "mainwindow/PropertyGridView.h"

#include "core/services/PropertyGrid.h"
#include "core/ui/CellButtonEditor.h"
#include "core/ui/CellListEditor.h"
#include "core/ui/TextLimit.h"
#include "mainwindow/PropertyGridModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <utility>

namespace {

// Chooses each value cell's editor from the row's edit kind, which the pane's before-edit step
// has just set.
class PropertyDelegate : public QStyledItemDelegate
{
public:
    explicit PropertyDelegate(PropertyGridView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const PropertyGrid& grid = m_view->Model()->Grid();
        const int row = index.row();
        const QString kind = row < grid.Rows() ? grid.EditKind(row) : QString();
        if (kind == PropertyGrid::kButtonEditor) {
            auto* editor = new CellButtonEditor(parent);
            const int col = index.column();
            QObject::connect(editor->Button(), &QToolButton::clicked, m_view,
                             [view = m_view, editor, row, col] { view->RunCellButton(editor, row, col); });
            LimitToColumn(editor, grid, row);
            return editor;
        }
        if (!kind.isEmpty()) {
            auto* list = new CellListEditor(parent);
            list->addItems(kind.split(QLatin1Char('|')));
            // A choice is the edit: it is stored at once.
            QObject::connect(list, &CellListEditor::Chosen, m_view, [this, list] {
                emit const_cast<PropertyDelegate*>(this)->commitData(list);
                emit const_cast<PropertyDelegate*>(this)->closeEditor(list, QAbstractItemDelegate::SubmitModelCache);
            });
            return list;
        }
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        LimitToColumn(line, grid, row);
        return line;
    }

    // The editor takes no more than the column stores: typing stops there and a longer paste is
    // cut in the editor, where the user sees it, before anything is stored.
    static void LimitToColumn(QLineEdit* line, const PropertyGrid& grid, int row)
    {
        LimitText(line, row < grid.Rows() ? grid.MaxLength(row) : 0);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (QLineEdit* line = CellButtonEditor::LineOf(editor))
            line->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(std::max(0, combo->findText(text)));
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // F2 is the menus' Refresh, which would empty the grid under the open editor.
        if (event->type() == QEvent::ShortcutOverride && PropertyGridView::IsEditKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // Enter, Tab or leaving the editor with a text the row does not take keeps it open.
        bool leaves = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        }
        if (leaves && !m_view->EditorAcceptable())
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    PropertyGridView* m_view;
};

}  // namespace

PropertyGridView::PropertyGridView(PropertyGridModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("grdProperties"));
    setModel(model);
    setItemDelegate(new PropertyDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setMouseTracking(true);
    setWordWrap(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(1);
    connect(model, &PropertyGridModel::FoldsChanged, this, &PropertyGridView::ApplyFolds);
}

bool PropertyGridView::IsEditKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F2 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool PropertyGridView::event(QEvent* event)
{
    // The grid's own edit key opens the value cell's editor, as in any grid, rather than the
    // menus' command on the same key, whose Refresh would fold the tree up; with no value cell
    // current, as after the rows of another item came in, it opens nothing.
    if (event->type() == QEvent::ShortcutOverride && IsEditKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

QWidget* PropertyGridView::Editor() const
{
    return m_editing.isValid() ? indexWidget(m_editing) : nullptr;
}

QString PropertyGridView::EditorText() const
{
    return CellButtonEditor::TextOf(Editor());
}

void PropertyGridView::CaretToEnd()
{
    if (QLineEdit* line = CellButtonEditor::LineOf(Editor()))
        line->setCursorPosition(static_cast<int>(line->text().size()));
}

bool PropertyGridView::EditorAcceptable() const
{
    QWidget* editor = Editor();
    return !editor || !ValidateEdit ||
           !ValidateEdit(m_editing.row(), m_editing.column(), CellButtonEditor::TextOf(editor));
}

bool PropertyGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool starts =
        index.isValid() && state() != EditingState && (trigger == AllEditTriggers || (editTriggers() & trigger)) &&
        (trigger != AnyKeyPressed ||
         (event && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()));
    if (!starts)
        return QTableView::edit(index, trigger, event);
    if (BeforeEdit && BeforeEdit(index.row(), index.column()))
        return false;
    // Known before the editor opens, which takes the key that opened it.
    m_editing = index;
    m_committed.reset();
    if (QTableView::edit(index, trigger, event))
        return true;
    m_editing = QPersistentModelIndex();
    return false;
}

void PropertyGridView::RunCellButton(QWidget* editor, int row, int col)
{
    // The action runs in place of typing: the editor goes first, unsaved.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (CellButtonClick)
        CellButtonClick(row, col);
}

bool PropertyGridView::StartEdit(const QModelIndex& index)
{
    return edit(index, AllEditTriggers, nullptr);
}

void PropertyGridView::commitData(QWidget* editor)
{
    if (editor != Editor()) {
        QTableView::commitData(editor);
        return;
    }
    // Storing rewrites the rows, which takes every editor away: the text waits for the editor to
    // be closed. A list only browsed, then left, stores nothing.
    if (EditorAcceptable() && !CellListEditor::Unchosen(editor))
        m_committed = CellButtonEditor::TextOf(editor);
}

void PropertyGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor != Editor()) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    if (hint != QAbstractItemDelegate::RevertModelCache && !EditorAcceptable())
        return;
    const QPersistentModelIndex index = std::exchange(m_editing, QPersistentModelIndex());
    const std::optional<QString> text = std::exchange(m_committed, std::nullopt);
    QTableView::closeEditor(editor, hint);
    if (text && hint != QAbstractItemDelegate::RevertModelCache && index.isValid())
        model()->setData(index, *text, Qt::EditRole);
}

void PropertyGridView::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown)
        KeyDown(event);
    QTableView::keyPressEvent(event);
}

bool PropertyGridView::PressOnMargin(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    if (index.column() == PropertyGrid::kMarginCol) {
        m_model->ToggleFold(index.row());
        return true;
    }
    if (index.column() == PropertyGrid::kCaptionCol) {
        setCurrentIndex(index.sibling(index.row(), PropertyGrid::kValueCol));
        return true;
    }
    return false;
}

void PropertyGridView::mousePressEvent(QMouseEvent* event)
{
    // A value the row does not take holds the editor: the click goes nowhere.
    if (Editor() && !EditorAcceptable()) {
        Editor()->setFocus();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (PressOnMargin(index))
        return;
    QTableView::mousePressEvent(event);
}

void PropertyGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (Editor() && !EditorAcceptable())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (index.isValid() && index.column() == PropertyGrid::kCaptionCol)
        setCurrentIndex(index.sibling(index.row(), PropertyGrid::kValueCol));
    if (event->button() == Qt::LeftButton && Click)
        Click(index);
}

void PropertyGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (MouseMove)
        MouseMove(indexAt(event->position().toPoint()));
    QTableView::mouseMoveEvent(event);
}

void PropertyGridView::ApplyFolds()
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        setRowHidden(row, m_model->RowHidden(row));
}
