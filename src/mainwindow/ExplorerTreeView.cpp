#include "mainwindow/ExplorerTreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <utility>

namespace {

class DropHighlightDelegate : public QStyledItemDelegate
{
public:
    explicit DropHighlightDelegate(ExplorerTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown(option);
        if (m_view->DragOverTree() && index == m_view->DropHighlight())
            shown.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, shown, index);
    }

private:
    ExplorerTreeView* m_view;
};

}  // namespace

ExplorerTreeView::ExplorerTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("tvTestPlan"));
    setToolTip(QStringLiteral("Drag and drop components to organize test plans"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click expands through the explorer's own handler, which then opens the item.
    setExpandsOnDoubleClick(false);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new DropHighlightDelegate(this));
    // Items are dragged as text and only ever copied: the tree itself decides what a drop does.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void ExplorerTreeView::startDrag(Qt::DropActions)
{
    if (StartDrag)
        StartDrag();
}

void ExplorerTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    SetDragOver(true);
    dragMoveEvent(event);
    // An item's drag stays the tree's even where it enters over a row that refuses it: a refused
    // enter would get no further moves, and the drag would be lost over every row after it. Each
    // move then says whether its row takes the item.
    if (!m_moveAccepted && event->mimeData()->hasText() && !event->mimeData()->text().isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void ExplorerTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDragOver(false);
    m_moveAccepted = false;
    QTreeView::dragLeaveEvent(event);
}

void ExplorerTreeView::SetDragOver(bool over)
{
    m_dragOver = over;
    viewport()->update();
}

void ExplorerTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    const QString text = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    m_moveAccepted = !text.isEmpty() && DragOver && DragOver(text, event->position().toPoint());
    if (m_moveAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ExplorerTreeView::dropEvent(QDropEvent* event)
{
    SetDragOver(false);
    const QString text = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    // Some platforms deliver a release over a row that refused the item; it drops nothing there.
    if (text.isEmpty() || !Drop || !std::exchange(m_moveAccepted, false)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Drop(text, event->position().toPoint());
}

void ExplorerTreeView::SetDropHighlight(const QModelIndex& index)
{
    const QModelIndex old = m_dropHighlight;
    m_dropHighlight = index;
    if (old.isValid())
        update(old);
    if (index.isValid())
        update(index);
}

bool ExplorerTreeView::event(QEvent* event)
{
    // Taking the override keeps the same key's menu shortcut from firing as well.
    if (event->type() == QEvent::ShortcutOverride && OwnsKey && OwnsKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void ExplorerTreeView::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown)
        KeyDown(event);
    // A key of the explorer's table is its command alone: the view's own Ctrl+C would put the
    // node's text on the clipboard in place of the copied item.
    if (OwnsKey && OwnsKey(event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ExplorerTreeView::mousePressEvent(QMouseEvent* event)
{
    if (PressBegins)
        PressBegins();
    const QPersistentModelIndex before = currentIndex();
    QTreeView::mousePressEvent(event);
    m_pressMovedCurrent = currentIndex() != before;
    if (MouseDown)
        MouseDown(event);
    SelectCurrentOnly();
}

void ExplorerTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    SelectCurrentOnly();
}

void ExplorerTreeView::SelectCurrentOnly()
{
    // A press the program refused redraws the tree under the pointer: the view would then select
    // whichever row the press or its release reaches, beside the current one the commands act on.
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        selection->clearSelection();
    } else if (selection->selectedIndexes() != QModelIndexList{current}) {
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}
