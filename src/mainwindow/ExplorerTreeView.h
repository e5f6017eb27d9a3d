#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

// The explorer's tree (tvTestPlan). While it has the focus it takes its own keys before the
// menus' shortcuts see them, so one key press runs one command. The current row is the one
// selection drawn; the drop highlight is drawn like a selection only while a drag is over the tree.
class ExplorerTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ExplorerTreeView(QWidget* parent = nullptr);

    // The keys the explorer answers itself; a key it does not take goes on as usual.
    std::function<bool(const QKeyEvent*)> OwnsKey;
    std::function<void(const QKeyEvent*)> KeyDown;
    std::function<void(QMouseEvent*)> MouseDown;
    // Runs before the view handles a press.
    std::function<void()> PressBegins;
    // A drag of the current node starts; the hook runs it to its end.
    std::function<void()> StartDrag;
    // Whether dragged text may be dropped at a point of the viewport, and its drop there.
    std::function<bool(const QString& text, const QPoint& position)> DragOver;
    std::function<void(const QString& text, const QPoint& position)> Drop;

    QModelIndex DropHighlight() const { return m_dropHighlight; }
    void SetDropHighlight(const QModelIndex& index);
    // Whether a drag is over the tree now: only then is the drop highlight drawn.
    bool DragOverTree() const { return m_dragOver; }
    // A drag ended, wherever it was let go: the drop highlight is no longer drawn.
    void DragEnded() { SetDragOver(false); }
    // Whether the last mouse press moved the current row (the press on a row already current did
    // not).
    bool PressMovedCurrent() const { return m_pressMovedCurrent; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetDragOver(bool over);
    void SelectCurrentOnly();

    QPersistentModelIndex m_dropHighlight;
    bool m_dragOver = false;
    // What the last enter or move over the tree answered: a release drops only where it took.
    bool m_moveAccepted = false;
    bool m_pressMovedCurrent = false;
};
