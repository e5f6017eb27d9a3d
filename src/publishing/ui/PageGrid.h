#pragma once

#include <QWidget>

class PageSetupModel;

// The page drawing of the page set-up: the model's five rows and three columns drawn as bands of
// the page, "Header", "Page" and "Footer" in the middle column. The four inner borders can be
// dragged; a release gives the row or column before the border its new size, lets the model
// hold it within its limits and draws the page again from the model.
class PageGrid : public QWidget
{
    Q_OBJECT

public:
    PageGrid(PageSetupModel& model, QWidget* parent);

    // Places the drawing where the model puts it and draws it again.
    void Redraw();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A draggable border: the row or column it closes (the other index -1).
    struct Border
    {
        int row = -1;
        int col = -1;
        bool IsNone() const { return row < 0 && col < 0; }
    };

    // The inner border under a point, if any.
    Border BorderAt(const QPoint& point) const;
    // Where a border lies, in pixels from the drawing's left or top edge.
    int BorderPixels(const Border& border) const;
    // Pixels of a twip length along one direction.
    double PixelsPerTwip(Qt::Orientation direction) const;

    PageSetupModel& m_model;
    Border m_dragged;
    // The dragged border's current place, pixels.
    int m_dragAt = 0;
};
