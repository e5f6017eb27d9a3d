#pragma once

#include "reports/ui/OutlineGridView.h"

class ReportGridModel;
class ResultFill;

// The result grid (grdResult): an outline grid whose current cell obeys the window's selection
// rule, where a click on a procedure's WorkLoad or Iteration opens its editor at once.
class ResultGridView : public OutlineGridView
{
    Q_OBJECT

public:
    ResultGridView(ResultFill& fill, ReportGridModel* model, QWidget* parent = nullptr);

    // The grid row and column of the current cell; -1 for none.
    int CurrentRow() const;
    int CurrentColumn() const;
    // Makes a grid cell the current one and scrolls it into view; false when it is not shown.
    bool SetCurrentCell(int row, int column);
    // The open cell editor; null when none is open.
    QWidget* Editor() const;
    // Writes and closes the open cell editor, as leaving the cell would.
    void CommitEditor();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The rule of the window: a cell that may not hold the selection hands it to the one that may.
    void KeepCurrentCellSelectable();

    ResultFill& m_fill;
    ReportGridModel* m_model;
    bool m_keepingCurrent = false;
};
