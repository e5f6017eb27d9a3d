/*
 * Supplies the result grid's cell editors and the comment cell's "..." button. createEditor picks
 * an editor by column once the fill says the cell is editable, and setEditorData loads the cell's
 * edit text into it. setModelData never writes the Qt model: it passes the text through the fill's
 * ValidateEdit and, only when the fill accepts it, on to grdResult_AfterEdit. paint and
 * editorEvent draw the button on the current row's comment cell and react to it before any editor
 * is open; RunCellButton handles the button inside an open comment editor.
 */
#include "reports/ui/ResultFillDelegate.h"

#include "core/ui/CellButtonEditor.h"
#include "core/ui/CellListEditor.h"
#include "core/ui/TextLimit.h"
#include "publishing/ReportGridModel.h"
#include "reports/ResultFill.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QToolButton>

ResultFillDelegate::ResultFillDelegate(ResultFill& fill, const ReportGridModel& model, QObject* parent)
    : OutlineRowDelegate(parent), m_fill(fill), m_model(model)
{
}

QWidget* ResultFillDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int row = m_model.GridRow(index);
    const int column = index.column();
    // A null editor tells the view the cell cannot be edited, so a cell the fill refuses never
    // opens one.
    if (!m_fill.IsEditable(row, column))
        return nullptr;
    // createEditor is const, but the editors' lambdas must emit the delegate's commitData and
    // closeEditor, which need a non-const object.
    auto* self = const_cast<ResultFillDelegate*>(this);
    switch (column) {
        case ResultFill::colStatus: {
            auto* list = new CellListEditor(parent);
            list->addItems(ResultFill::StatusList());
            // A choice is the edit, the same status chosen again too: it is written at once. The
            // list leaving without one (the focus going, a command, closing, Escape) writes
            // nothing, whatever the keys browsed to.
            connect(list, &CellListEditor::Chosen, self, [self, list] {
                emit self->commitData(list);
                emit self->closeEditor(list, QAbstractItemDelegate::SubmitModelCache);
            });
            return list;
        }
        case ResultFill::colComment: {
            auto* editor = new CellButtonEditor(parent);
            LimitText(editor, ResultFill::kCommentLength);
            connect(editor->Button(), &QToolButton::clicked, self,
                    [self, editor, row, column] { self->RunCellButton(editor, row, column); });
            return editor;
        }
        default: {
            // Any other editable column gets a frameless line edit that fills the cell.
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            return line;
        }
    }
}

void ResultFillDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (QLineEdit* line = CellButtonEditor::LineOf(editor))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findText(text));  // a status it does not know: none shown
}

void ResultFillDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // This check comes first, so a list left without a choice never reaches ValidateEdit.
    if (CellListEditor::Unchosen(editor))
        return;
    const int row = m_model.GridRow(index);
    const QString text = CellButtonEditor::TextOf(editor);
    // A refused edit is dropped here; the cell keeps its old text because nothing else writes it.
    if (m_fill.ValidateEdit(row, index.column(), text))
        m_fill.grdResult_AfterEdit(row, index.column(), text);
}

void ResultFillDelegate::RunCellButton(CellButtonEditor* editor, int row, int column)
{
    // The dialog goes on from what was typed; the editor going is no write of its own.
    const QString typed = editor->text();
    // QStyledItemDelegate's event filter would commit the editor when it loses focus, so the
    // filter is removed first; closeEditor with RevertModelCache then closes it unwritten.
    editor->removeEventFilter(this);
    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    m_fill.grdResult_CellButtonClick(row, column, typed);
}

bool ResultFillDelegate::ShowsCellButton(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Tree rows repeat their numbers under different parents, so both the row and the parent must
    // match the current index. The view must also be an item view, the column the comment, and the
    // cell editable.
    return view && index.column() == ResultFill::colComment && view->currentIndex().row() == index.row() &&
           view->currentIndex().parent() == index.parent() && m_fill.IsEditable(m_model.GridRow(index), index.column());
}

QRect ResultFillDelegate::CellButtonRect(const QRect& cell)
{
    // The width is the cell's height, at least 20, capped at the cell's width. For example, a cell
    // at x 0 that is 100 wide and 18 high gives width 20 and x 80, the rightmost 20 pixels.
    const int width = qMin(cell.width(), qMax(20, cell.height()));
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void ResultFillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell's text is drawn first, so the button lies over its right end.
    QStyledItemDelegate::paint(painter, option, index);
    if (!ShowsCellButton(option, index))
        return;
    // The current row's comment shows its "..." button before any editor is opened.
    QStyleOptionButton button;
    button.rect = CellButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.fontMetrics = option.fontMetrics;
    // The application style is the fallback when the option names no widget.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool ResultFillDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    // Presses, releases and double clicks on the button are all consumed, so the view neither
    // moves the selection nor opens an editor there; only the release runs the dialog.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
        event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ShowsCellButton(option, index) &&
            CellButtonRect(option.rect).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_fill.grdResult_CellButtonClick(m_model.GridRow(index), index.column());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
