#pragma once

#include <QTreeView>

#include <functional>

class ReportGridModel;

// A report grid shown as a tree: the outline in the grid's outline column, one row a tree item.
// The node states live in the grid: the view only mirrors them, all in one pass after each change,
// and a press on a node's arrow asks ToggleRow to toggle the node there. A node that hides some of
// its rows has an arrow of its own, turned half-way, between the closed and the open one.
class OutlineGridView : public QTreeView
{
    Q_OBJECT

public:
    OutlineGridView(ReportGridModel* model, QWidget* parent = nullptr);

    ReportGridModel* Model() const { return m_model; }
    // Toggles a node row of the grid; set by the window.
    std::function<void(int row)> ToggleRow;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Whether the press under way began on a node's arrow.
    bool ArrowPressed() const { return m_arrowPressed; }

private:
    // Widths and hidden columns as the grid's columns give them.
    void ApplyColumns();
    // Expands in the view exactly the nodes whose children the model shows.
    void ApplyOutline();
    // Widens the columns whose content the stored width cuts.
    void FitColumns();
    // Whether `position` lies on the expand arrow of a node with children.
    bool OnArrow(const QModelIndex& index, const QPoint& position) const;
    // Where a row's own arrow is drawn within its branch area `branches`.
    QRect ArrowRect(const QRect& branches) const;

    ReportGridModel* m_model;
    bool m_arrowPressed = false;
};
