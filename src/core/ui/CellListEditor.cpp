/*
 * Lets a grid pick list tell a choice from browsing. Keys and the wheel reach the base list with a
 * browsing flag set, so any activation they cause is ignored. An activation from the open list
 * marks the list chosen and emits Chosen.
 */
#include "core/ui/CellListEditor.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

CellListEditor::CellListEditor(QWidget* parent) : QComboBox(parent)
{
    // The closed list reports its keys and wheel as a choice too: only the open list's counts.
    connect(this, &QComboBox::activated, this, [this] {
        if (m_browsing)
            return;
        m_chosen = true;
        emit Chosen();
    });
}

bool CellListEditor::Unchosen(const QWidget* editor)
{
    const auto* list = qobject_cast<const CellListEditor*>(editor);
    return list && !list->IsChosen();
}

void CellListEditor::keyPressEvent(QKeyEvent* event)
{
    // With no current item, as in an empty list, Return clears the mark.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_chosen = currentIndex() >= 0;
    // The rollback resets the flag after the base handler, including any activation it emits.
    const QScopedValueRollback browsing(m_browsing, true);
    QComboBox::keyPressEvent(event);
}

void CellListEditor::wheelEvent(QWheelEvent* event)
{
    const QScopedValueRollback browsing(m_browsing, true);
    QComboBox::wheelEvent(event);
}
