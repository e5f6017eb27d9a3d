#pragma once

#include "reports/ui/OutlineRowDelegate.h"

class CellButtonEditor;
class ReportGridModel;
class ResultFill;

// The editors of the result grid's cells: a pick list of the status texts, numbers and the comment
// typed in place, the comment's "..." button opening its dialog. A finished edit goes through the
// window's edit check and cell write; an edit the check refuses is dropped, the cell keeping what
// it showed.
class ResultFillDelegate : public OutlineRowDelegate
{
    Q_OBJECT

public:
    ResultFillDelegate(ResultFill& fill, const ReportGridModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where the comment's "..." button sits in its cell.
    static QRect CellButtonRect(const QRect& cell);

private:
    // Closes the comment's editor unwritten, then runs the dialog in its place.
    void RunCellButton(CellButtonEditor* editor, int row, int column);
    // The comment cell of the current row, where the user may change it, shows the button.
    bool ShowsCellButton(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    ResultFill& m_fill;
    const ReportGridModel& m_model;
};
