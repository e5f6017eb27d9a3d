/*
 * A users dialog that shows UsersTableModel in a table view. Edits stay in the model until Apply,
 * which first pushes any open cell editor into the model and then returns the model's own Apply
 * result. OK closes only when that result is 0. An event filter on the view and its viewport sends
 * Delete to grdTable_KeyDown and mouse moves to grdTable_MouseMove. Moving off a row that the
 * model refuses to leave puts the cursor back on that row and reopens editing.
 */
#include "core/ui/frmTableManagement.h"

#include "core/UsersTableModel.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/RowSelectPointer.h"
#include "core/ui/Twips.h"
#include "core/ui/UsersItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

frmTableManagement::frmTableManagement(QWidget* parent) : QDialog(parent), m_users(new UsersTableModel(this))
{
    setWindowTitle(QStringLiteral("Users Management"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grdTable = new QTableView(this);
    grdTable->setModel(m_users);
    grdTable->setItemDelegate(new UsersItemDelegate(grdTable));
    grdTable->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    grdTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdTable->verticalHeader()->hide();
    grdTable->installEventFilter(this);
    grdTable->viewport()->setMouseTracking(true);
    grdTable->viewport()->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    LayOutDialog(this, grdTable, {cmdOK, cmdApply, cmdCancel});

    connect(cmdOK, &QPushButton::clicked, this, &frmTableManagement::cmdOK_Click);
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmTableManagement::cmdCancel_Click);
    connect(grdTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmTableManagement::grdTable_CurrentChanged);
    connect(grdTable, &QTableView::clicked, this, &frmTableManagement::grdTable_Clicked);
    Form_Load();
}

void frmTableManagement::Form_Load()
{
    // Widths are given in twips and converted by Pixels. They cover the columns before Id, and Id
    // itself is hidden.
    const int widths[] = {280, 1500, 1500, 2000, 1000};
    grdTable->horizontalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < UsersTableModel::Id; ++column)
        grdTable->setColumnWidth(column, Pixels(this, widths[column]));
    grdTable->setColumnHidden(UsersTableModel::Id, true);
    // The width is the sum of the column widths plus 40 pixels of margin, and the height is fixed
    // at 320.
    resize(Pixels(this, 280 + 1500 + 1500 + 2000 + 1000) + 40, 320);
    m_users->LoadUsers();
}

int frmTableManagement::cmdApply_Click()
{
    // The cell being typed into counts too.
    QWidget* editor = QApplication::focusWidget();
    // commitData pushes the text of the open cell editor into the model, so Apply sees it.
    if (editor && grdTable->viewport()->isAncestorOf(editor))
        emit grdTable->itemDelegate()->commitData(editor);
    return m_users->Apply();
}

void frmTableManagement::cmdOK_Click()
{
    if (cmdApply_Click() == 0)
        accept();
}

void frmTableManagement::cmdCancel_Click()
{
    reject();
}

void frmTableManagement::grdTable_KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    QList<int> rows;
    // selectedIndexes gives one index per cell, so a row can appear several times in the list
    // handed to DeleteRows.
    for (const QModelIndex& index : grdTable->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // With nothing selected, the current row is the one deleted.
    if (rows.isEmpty() && grdTable->currentIndex().isValid())
        rows.append(grdTable->currentIndex().row());
    m_users->DeleteRows(rows);
}

bool frmTableManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        grdTable_KeyDown(Qt::Key_Delete);
        // Returning true stops the view from also handling Delete. Mouse moves below are not
        // consumed.
        return true;
    }
    if (watched == grdTable->viewport() && event->type() == QEvent::MouseMove)
        grdTable_MouseMove(grdTable->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    return QDialog::eventFilter(watched, event);
}

void frmTableManagement::grdTable_CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    m_users->HighlightRow(-1);
    // m_returning guards the nested call that setCurrentIndex triggers below. A move within the
    // same row, such as a column change, is never checked.
    if (m_returning || !previous.isValid() || current.row() == previous.row()) {
        m_users->MarkRow(current.row());
        return;
    }
    // For example, leaving row 2 for row 5 when row 2 cannot be left puts the cursor back on row
    // 2's Name cell and opens its editor.
    if (!m_users->CanLeaveRow(previous.row())) {
        m_returning = true;
        grdTable->setCurrentIndex(m_users->index(previous.row(), UsersTableModel::Name));
        m_returning = false;
        grdTable->edit(grdTable->currentIndex());
        return;
    }
    m_users->MarkRow(current.row());
}

void frmTableManagement::grdTable_Clicked(const QModelIndex& index)
{
    // A click on the marker column highlights that row, and a click anywhere else clears the
    // highlight.
    m_users->HighlightRow(index.column() == UsersTableModel::Marker ? index.row() : -1);
}

void frmTableManagement::grdTable_MouseMove(const QModelIndex& index)
{
    // Over a row's marker a click selects the row: the pointer says so.
    const bool marker = index.isValid() && index.column() == UsersTableModel::Marker;
    // The pointer changes only when it crosses between the marker column and any other place.
    if (marker == m_markerPointer)
        return;
    m_markerPointer = marker;
    if (marker)
        grdTable->viewport()->setCursor(RowSelectPointer());
    else
        grdTable->viewport()->unsetCursor();
}
