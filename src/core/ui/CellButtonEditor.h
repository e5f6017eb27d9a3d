#pragma once

#include <QLineEdit>

class QToolButton;

// The editor of a grid cell with a "..." button: a line edit, so the view's keys, focus and
// closing reach the editor it knows, with the button inside its right edge. The button runs the
// cell's action and never takes the focus.
class CellButtonEditor : public QLineEdit
{
    Q_OBJECT

public:
    explicit CellButtonEditor(QWidget* parent);

    QToolButton* Button() const { return m_button; }

    // The line edit of an editor: a plain one or a button editor.
    static QLineEdit* LineOf(QWidget* editor);
    // The text of a cell editor: a line edit's, a button editor's or a pick list's.
    static QString TextOf(QWidget* editor);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
};
