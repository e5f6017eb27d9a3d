#pragma once

#include <QComboBox>

// The pick list of a grid cell. The keys and the wheel on the closed list only move what it shows;
// the user chooses with a click or Return in the open list, or Return on the closed one. The grid
// stores a choice and nothing else, so that Escape can still take back what was browsed.
class CellListEditor : public QComboBox
{
    Q_OBJECT

public:
    explicit CellListEditor(QWidget* parent);

    // Whether the user chose since the list opened; Return on the closed list sets it, and the
    // delegate's own handling of that key commits the list.
    bool IsChosen() const { return m_chosen; }
    // True for a list the user has not chosen in: the grid leaves its cell as it was.
    static bool Unchosen(const QWidget* editor);

signals:
    // A choice from the open list: the cell takes it at once.
    void Chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_browsing = false;
    bool m_chosen = false;
};
