// Dragging items from the toolbox and the tree onto the tree.
#include "core/EditorWindows.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/SelectedNode.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/ItemTransfer.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <memory>

void frmExplorer::InstallDragAndDrop()
{
    // A tree drag carries the program's current node. With no current node nothing starts, and the
    // complete step runs only after a drag that started.
    m_tree->StartDrag = [this] {
        const QString text = tvTestPlan_OLEStartDrag();
        if (text.isEmpty())
            return;
        RunDrag(m_tree, text);
        tvTestPlan_OLECompleteDrag();
    };
    m_tree->DragOver = [this](const QString& text, const QPoint& position) {
        return tvTestPlan_OLEDragOver(text, position);
    };
    m_tree->Drop = [this](const QString& text, const QPoint& position) { tvTestPlan_OLEDragDrop(text, position); };
    // The toolbox accepts drops only so that it can reset itself. Its drag events, and the presses
    // on each button, go through eventFilter.
    m_toolBox->setAcceptDrops(true);
    m_toolBox->installEventFilter(this);
    for (QToolButton* button : std::as_const(m_toolButtons))
        button->installEventFilter(this);
}

void frmExplorer::RunDrag(QWidget* source, const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // With a replacement runner, the data is owned here and deleted on return. With QDrag, the
    // drag takes ownership of the data.
    if (m_dragRun) {
        const std::unique_ptr<QMimeData> owned(data);
        m_dragRun(source, data);
        return;
    }
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    // Blocks until the drop or a cancel; copying is the only action offered and the default.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool frmExplorer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_toolBox) {
        // Enter, move and drop events all derive from QDropEvent. The text stays empty when the
        // data has none, and empty text refuses the drag.
        const auto* drag = dynamic_cast<QDropEvent*>(event);
        const QString text = drag && drag->mimeData()->hasText() ? drag->mimeData()->text() : QString();
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* move = static_cast<QDragMoveEvent*>(event);
            if (tlbToolBox_OLEDragOver(text))
                move->acceptProposedAction();
            else
                move->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            tlbToolBox_OLEDragDrop(text);
            // The drop is ignored, so the source is not told a copy took place.
            static_cast<QDropEvent*>(event)->ignore();
            return true;
        }
        return false;
    }
    // A press of the left button on a toolbox button of a kind starts dragging a new item of that
    // kind at once; the toolbox is back on "Unselect" however the drag ends.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Buttons count from 1, and a button missing from the list gives 0. Index 1 is Unselect, which
    // keeps its normal click behavior.
    const int index = static_cast<int>(m_toolButtons.indexOf(button)) + 1;
    if (mouse->button() != Qt::LeftButton || index < 2)
        return false;
    // Returning true consumes the press, so the button gets no click of its own from it.
    tlbToolBox_ButtonClick(index);
    const QString text = tlbToolBox_OLEStartDrag(index);
    if (!text.isEmpty())
        RunDrag(button, text);
    tlbToolBox_OLECompleteDrag();
    return true;
}

QString frmExplorer::tlbToolBox_OLEStartDrag(int index)
{
    // Nothing can be dragged without modify rights, or from indexes outside the kind buttons 2 to
    // 14.
    if (!CanModify() || index < 2 || index > 14)
        return QString();
    // The HTML editor is disabled for the drag; the complete step enables it again.
    Disable_DHTMLEdit(true);
    return ItemTransfer::WriteNew(index);
}

bool frmExplorer::tlbToolBox_OLEDragOver(const QString& text)
{
    return !text.isEmpty();
}

void frmExplorer::tlbToolBox_OLEDragDrop(const QString&)
{
    // A drop back on the toolbox does nothing.
    tlbToolBox_Reset();
}

void frmExplorer::tlbToolBox_OLECompleteDrag()
{
    Enable_DHTMLEdit(true);
    m_tree->DragEnded();
    tlbToolBox_Reset();
    // The first action, Unselect, is checked again, and the index is set to 1 to match it.
    m_toolBox->actions().at(0)->setChecked(true);
    m_toolBoxIndex = 1;
}

QString frmExplorer::tvTestPlan_OLEStartDrag()
{
    const ExplorerNode* node = gSelectedNode();
    if (!node)
        return QString();
    Disable_DHTMLEdit(true);
    return ItemTransfer::Write(node->Image(), node->Tag(), node->Key());
}

bool frmExplorer::tvTestPlan_OLEDragOver(const QString& text, const QPoint& position)
{
    if (text.isEmpty() || !CanModify())
        return false;
    // The row under the pointer, if any, gets the drop highlight. The item commands decide whether
    // the drop is allowed, and over empty space they receive a null node.
    ExplorerNode* node = m_model->NodeAt(m_tree->indexAt(position));
    if (node)
        m_tree->SetDropHighlight(m_model->IndexOf(node));
    return m_main->Items()->DragOver(text, node);
}

void frmExplorer::tvTestPlan_OLEDragDrop(const QString& text, const QPoint& position)
{
    if (text.isEmpty())
        return;
    // A drop on empty space passes a null node to the item commands.
    m_main->Items()->Drop(text, m_model->NodeAt(m_tree->indexAt(position)));
}

void frmExplorer::tvTestPlan_OLECompleteDrag()
{
    Enable_DHTMLEdit(true);
    m_tree->DragEnded();
}
