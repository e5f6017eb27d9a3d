/*
 * Assembles the result fill dialog: a ResultFill holding the plan's grid, a ReportGridModel over
 * that grid edited through a ResultFillDelegate, a filter list, tool bars, and a ReportOutput for
 * printing and export. The fill's signals drive the model, the view's edits go back to the fill,
 * and the commands first commit any open cell editor so typed text is not lost. The window owns
 * the fill and the output through unique_ptr; the grid view and the model are parented to the
 * window but are deleted first in the destructor.
 */
#include "reports/ui/frmResultFill.h"

#include "core/services/ProgressBar.h"
#include "core/services/ReportWindows.h"
#include "core/ui/CloseBar.h"
#include "core/ui/Twips.h"
#include "kvlBrowser/ControlLoader.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "publishing/ReportGridModel.h"
#include "reports/ReportOutput.h"
#include "reports/ResultFill.h"
#include "reports/ui/ResultFillDelegate.h"
#include "reports/ui/ReportWindowParts.h"
#include "reports/ui/ResultGridView.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

frmResultFill::frmResultFill(const QString& selectedNodeKey, QWidget* parent)
    : QDialog(parent), m_fill(std::make_unique<ResultFill>(selectedNodeKey))
{
    setObjectName(QStringLiteral("frmResultFill"));
    setWindowTitle(QStringLiteral("Result Fill In"));
    resize(900, 560);

    // The workbook holds Tester even where the window hides it, and leaves the key out.
    const ReportOutputKind output{
        QStringLiteral("Result.html"),
        31,
        32,
        QStringLiteral("Error_tlbResult: "),
        false,
        {ResultFill::colTest, ResultFill::colProcedure, ResultFill::colStatus, ResultFill::colWorkLoad,
         ResultFill::colIteration, ResultFill::colTester, ResultFill::colComment}};
    m_output = std::make_unique<ReportOutput>(output, m_fill->Plan(), m_fill->Grid(), selectedNodeKey);
    m_model = new ReportGridModel(m_fill->Grid(), this);
    m_model->SetHeaderShading(ResultFill::colTest, ResultFill::colComment);
    m_model->SetRowShading(ResultFill::colProcedure, ResultFill::colComment);
    // The model asks the fill, cell by cell, what may be edited; the raw pointer works because the
    // model is deleted before the fill.
    m_model->Editable = [fill = m_fill.get()](int row, int column) { return fill->IsEditable(row, column); };
    // These three connections keep the model in step with every reset, row change and outline
    // change of the fill's grid.
    connect(m_fill.get(), &ResultFill::GridReset, m_model, &ReportGridModel::Reset);
    connect(m_fill.get(), &ResultFill::RowsChanged, m_model, &ReportGridModel::RowsChanged);
    connect(m_fill.get(), &ResultFill::OutlineChanged, m_model, &ReportGridModel::OutlineChanged);

    m_grid = new ResultGridView(*m_fill, m_model, this);
    // The delegate is parented to the grid, so it goes with the grid.
    m_grid->setItemDelegate(new ResultFillDelegate(*m_fill, *m_model, m_grid));

    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("cboFilter"));
    m_filter->setToolTip(QStringLiteral("Filter the procedures"));
    // Each entry carries the status it filters by as item data, which cboFilter_Click reads back.
    for (const auto& [text, status] : ResultFill::FilterItems())
        m_filter->addItem(text, status);

    BuildToolbars();
    BuildStatusBar();

    // The tool-bar band: the result commands and the filter on the left, Close on the right.
    ReportWindowParts::LayOut(this, {m_toolbar, m_filter}, m_closeBar, m_grid, m_statusBar);

    // F12 and F11 belong to the whole window: the grid, its editors and the filter alike.
    ReportWindowParts::AddOutlineKeys(
        this, [this] { ExpandAllRows(); }, [this] { CollapseAllRows(); });

    // Form_Load runs before the filter is connected, so setting index 0 there does not call
    // SetFilter.
    Form_Load();
    connect(m_filter, &QComboBox::currentIndexChanged, this, &frmResultFill::cboFilter_Click);
    m_grid->setFocus();
}

frmResultFill::~frmResultFill()
{
    // The grid view and its model read the fill's grid to the last: they go before it.
    delete m_grid;
    // Deleting them here runs before the members are destroyed; left to QDialog's destructor, they
    // would go after m_fill.
    delete m_model;
}

QAction* frmResultFill::AddCommand(QToolBar* bar, const QString& key, const QString& toolTip)
{
    QAction* action = bar->addAction(QIcon(QStringLiteral(":/icons/toolbar/%1.png").arg(key)), toolTip);
    action->setObjectName(key);
    action->setToolTip(toolTip);
    return action;
}

void frmResultFill::BuildToolbars()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tlbResult"));
    m_toolbar->setIconSize(QSize(22, 22));
    // Export is a single action whose menu lists the formats; a click on the button itself goes to
    // tlbResult_ButtonClick.
    QAction* exportAction = AddCommand(m_toolbar, QStringLiteral("Export"), QStringLiteral("Export Progress Report"));
    QMenu* exportMenu =
        ReportWindowParts::ExportMenu(this, [this](const QString& key) { tlbResult_ButtonMenuClick(key); });
    exportAction->setMenu(exportMenu);
    // With MenuButtonPopup, the button runs Export and its arrow opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(exportAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    QList<QAction*> reports{exportAction};
    reports << AddCommand(m_toolbar, QStringLiteral("WebPreview"), QStringLiteral("Print Preview"));
    reports << AddCommand(m_toolbar, QStringLiteral("Print"), QStringLiteral("Print"));
    for (QAction* action : reports)
        connect(action, &QAction::triggered, this, [this, key = action->objectName()] { tlbResult_ButtonClick(key); });
    const QList<std::pair<QString, QString>> fills = {
        {QStringLiteral("FillDownCell"), QStringLiteral("Fill down cell")},
        {QStringLiteral("FillDownResult"), QStringLiteral("Fill down result")},
        {QStringLiteral("FillAll"), QStringLiteral("Fill all")},
        {QStringLiteral("ClearAll"), QStringLiteral("Clear all")}};
    for (const auto& [key, toolTip] : fills) {
        QAction* action = AddCommand(m_toolbar, key, toolTip);
        connect(action, &QAction::triggered, this, [this, key = key] { tlbResult_ButtonClick(key); });
    }

    m_closeBar = MakeCloseBar(this);
}

void frmResultFill::BuildStatusBar()
{
    m_statusBar = ReportWindowParts::OutlineStatusBar(this);
}

void frmResultFill::Form_Load()
{
    m_filter->setCurrentIndex(0);
    // The grid is filled before the strip and the hourglass that ModalCommand set are taken down.
    m_fill->LoadResultGrid();
    ProgressBar& progress = gProgressBar();
    progress.SetValue(100);
    progress.SetVisible(false);
    Hourglass::Reset();
}

void frmResultFill::cboFilter_Click(int index)
{
    m_grid->CommitEditor();
    // The filter value is the item's data, not its place in the list.
    m_fill->SetFilter(m_filter->itemData(index).toInt());
}

void frmResultFill::ExpandAllRows()
{
    // Rows about to fold or unfold take the open edit first.
    m_grid->CommitEditor();
    m_fill->ExpandAllRows();
}

void frmResultFill::CollapseAllRows()
{
    m_grid->CommitEditor();
    m_fill->CollapseAllRows();
}

void frmResultFill::tlbResult_ButtonClick(const QString& key)
{
    // Each command writes the open editor first, so a fill or a report sees what was typed.
    m_grid->CommitEditor();
    const bool print = key == QLatin1String("Print") || key == QLatin1String("WebPreview");
    // No printer is needed to fill results: only the report buttons check for one.
    if (print || key == QLatin1String("Export")) {
        // The Export button itself only checks for a printer; its formats run from the menu
        // through tlbResult_ButtonMenuClick.
        if (!PrinterInstalled())
            prompts().Critical(QStringLiteral("No printers defined."));
        else if (print)
            PrintReport(key);
        m_grid->setFocus();
        return;
    }
    if (key == QLatin1String("FillDownCell"))
        FillDownCell();
    else if (key == QLatin1String("FillDownResult"))
        FillDownResult();
    else if (key == QLatin1String("FillAll"))
        m_fill->FillAll();
    else if (key == QLatin1String("ClearAll"))
        m_fill->ClearAll();
    Hourglass::Reset();
    m_grid->setFocus();
}

void frmResultFill::PrintReport(const QString& key)
{
    TakeViewWidth();
    m_output->ButtonClick(key);
}

void frmResultFill::TakeViewWidth()
{
    // The page's column widths are shares of the grid as the user sees it, printed or exported.
    m_fill->Grid().SetWidth(static_cast<int>(Twips(m_grid, m_grid->width())));
}

void frmResultFill::tlbResult_ButtonMenuClick(const QString& key)
{
    m_grid->CommitEditor();
    TakeViewWidth();
    m_output->ButtonMenuClick(key);
    m_grid->setFocus();
}

void frmResultFill::FillDownCell()
{
    const int column = m_grid->CurrentColumn();
    // A target row above 0 becomes the current cell in the same column; otherwise the current cell
    // stays where it is.
    const int target = m_fill->FillDownCell(m_grid->CurrentRow(), column);
    if (target > 0)
        m_grid->SetCurrentCell(target, column);
}

void frmResultFill::FillDownResult()
{
    const int row = m_grid->CurrentRow();
    const int column = m_grid->CurrentColumn();
    const int target = m_fill->FillDownResult(row, column);
    if (target <= 0 || !m_grid->SetCurrentCell(target, column))
        return;
    // The copied result shows selected, the comment too when sub-test rows lay between.
    const int last = target == row + 1 ? ResultFill::colTester : ResultFill::colComment;
    // ClearAndSelect replaces any earlier selection with the span of the target row from Procedure
    // to the last column.
    m_grid->selectionModel()->select(
        QItemSelection(m_model->IndexOf(target, ResultFill::colProcedure), m_model->IndexOf(target, last)),
        QItemSelectionModel::ClearAndSelect);
}

void frmResultFill::reject()
{
    // The close box, Close and Escape all end here: what is typed is written first.
    m_grid->CommitEditor();
    QDialog::reject();
}

void frmResultFill::Install()
{
    // Opened through ModalCommand; Form_Load takes the strip and the hourglass down.
    reportWindows().ResultFill = ReportWindowParts::ModalCommand(
        [](const QString& key, QWidget* parent) { return std::make_unique<frmResultFill>(key, parent); });
}
