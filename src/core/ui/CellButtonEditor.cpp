/*
 * Builds the grid cell editor that has a "..." button inside the line edit's right edge, and gives
 * the delegates one way to reach a cell editor's line edit or text, whatever kind of editor it is.
 */
#include "core/ui/CellButtonEditor.h"

#include <QComboBox>
#include <QToolButton>
#include <algorithm>

CellButtonEditor::CellButtonEditor(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    setFrame(false);
    m_button->setText(QStringLiteral("..."));
    m_button->setObjectName(QStringLiteral("cellButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
}

void CellButtonEditor::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button is never wider than the editor. For example, a 20-pixel cell with a 30-pixel
    // button hint gets a 20-pixel button that covers the whole cell.
    const int width = std::min(m_button->sizeHint().width(), this->width());
    m_button->setGeometry(this->width() - width, 0, width, height());
    // The typed text stops short of the button.
    setTextMargins(0, 0, width, 0);
}

QLineEdit* CellButtonEditor::LineOf(QWidget* editor)
{
    return qobject_cast<QLineEdit*>(editor);
}

QString CellButtonEditor::TextOf(QWidget* editor)
{
    if (const QLineEdit* line = LineOf(editor))
        return line->text();
    // A pick list gives its shown text. Any other editor gives "".
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    return {};
}
