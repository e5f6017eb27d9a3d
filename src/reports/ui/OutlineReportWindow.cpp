/*
 * Builds the dialog for an outline report of the given kind. The constructor creates the report,
 * an output object that prints, previews and exports the report's grid, and a model and outline
 * view over that same grid, then lays out the tool bars and loads the report. A node toggle from
 * the view, and expand-all or collapse-all, first changes the grid's states and then calls the
 * model's OutlineChanged, so the view mirrors them. Before each print or export, the view's
 * current width is copied into the grid.
 */
#include "reports/ui/OutlineReportWindow.h"

#include "core/services/ProgressBar.h"
#include "core/ui/CloseBar.h"
#include "core/ui/Twips.h"
#include "kvlBrowser/ControlLoader.h"
#include "publishing/ReportGrid.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "publishing/ReportGridModel.h"
#include "reports/ReportOutput.h"
#include "reports/ui/OutlineGridView.h"
#include "reports/ui/ProgressBarDelegate.h"
#include "reports/ui/ReportWindowParts.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

QAction* NewCommand(QObject* parent, const QString& key, const QString& toolTip)
{
    // The key also becomes the object name, which BuildToolbars reads back to route clicks.
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/toolbar/%1.png").arg(key)), toolTip, parent);
    action->setObjectName(key);
    action->setToolTip(toolTip);
    return action;
}

}  // namespace

OutlineReportWindow::OutlineReportWindow(OutlineReport::Kind kind, const Setup& setup, const QString& selectedNodeKey,
                                         QWidget* parent)
    : QDialog(parent), m_setup(setup), m_report(std::make_unique<OutlineReport>(kind, selectedNodeKey))
{
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    resize(900, 560);

    ReportGrid& grid = m_report->Grid();
    ReportOutputKind output{
        setup.page, setup.headerTemplate, setup.footerTemplate, QStringLiteral("Error_tlbProgress:"), setup.barBeside,
        {},
    };
    // The workbook holds the columns the report shows: the progress report's node marker stays
    // out.
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        if (!grid.ColumnAt(column).hidden)
            output.workbookColumns << column;
    }
    m_output = std::make_unique<ReportOutput>(output, m_report->Plan(), grid, selectedNodeKey);

    m_model = new ReportGridModel(grid, this);
    // For the progress kind the second argument is one less: with 8 columns it is 6 rather than 7.
    m_model->SetHeaderShading(0, grid.ColumnCount() - (kind == OutlineReport::Kind::Progress ? 2 : 1));
    // Row shading starts at row 1; only the header shading covers row 0.
    m_model->SetRowShading(1, grid.ColumnCount() - (kind == OutlineReport::Kind::Progress ? 2 : 1));
    m_grid = new OutlineGridView(m_model, this);
    m_grid->setObjectName(setup.gridName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->ToggleRow = [this](int row) {
        m_report->Grid().Toggle(row);
        m_model->OutlineChanged();
    };
    if (kind == OutlineReport::Kind::Progress)
        m_grid->setItemDelegate(new ProgressBarDelegate(*m_model, OutlineReport::colAdvancement, m_grid));

    BuildToolbars();
    m_statusBar = ReportWindowParts::OutlineStatusBar(this);
    ReportWindowParts::LayOut(this, {m_toolbar}, m_closeBar, m_grid, m_statusBar);

    ReportWindowParts::AddOutlineKeys(
        this, [this] { ExpandAllRows(); }, [this] { CollapseAllRows(); });
    // Runs after the layout, so the loaded grid appears in a finished window.
    Form_Load();
    m_grid->setFocus();
}

OutlineReportWindow::~OutlineReportWindow()
{
    // The view and its model read the report's grid to the last: they go before it.
    delete m_grid;
    delete m_model;
}

void OutlineReportWindow::BuildToolbars()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tlbProgress"));
    m_toolbar->setIconSize(QSize(22, 22));
    QAction* exportAction = NewCommand(this, QStringLiteral("Export"), QStringLiteral("Export Progress Report"));
    QMenu* exportMenu =
        ReportWindowParts::ExportMenu(this, [this](const QString& key) { tlbProgress_ButtonMenuClick(key); });
    m_export = new QToolButton(m_toolbar);
    m_export->setObjectName(QStringLiteral("ExportButton"));
    m_export->setDefaultAction(exportAction);
    m_export->setMenu(exportMenu);
    m_export->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbar->addWidget(m_export);
    m_toolbar->addAction(NewCommand(this, QStringLiteral("WebPreview"), QStringLiteral("Print Preview")));
    m_toolbar->addAction(NewCommand(this, QStringLiteral("Print"), QStringLiteral("Print")));
    // addWidget put the Export button's widget action at index 0, so indices 1 and 2 are Preview
    // and Print. Each action sends the key held in its object name.
    for (QAction* action : {exportAction, m_toolbar->actions().at(1), m_toolbar->actions().at(2)}) {
        const QString key = action->objectName();
        connect(action, &QAction::triggered, this, [this, key] { tlbProgress_ButtonClick(key); });
    }

    m_closeBar = MakeCloseBar(this);
}

void OutlineReportWindow::Form_Load()
{
    m_report->Load();
    // Opened as the result window opens: the sub-tests shown, the procedures under them folded.
    m_report->Grid().SetAllStates(ReportGrid::OutlineState::PartlyExpanded);
    m_model->Reset();
    ProgressBar& progress = gProgressBar();
    // The shared progress bar is left full and hidden once the load ends.
    progress.SetValue(100);
    progress.SetVisible(false);
    Hourglass::Reset();
}

void OutlineReportWindow::ExpandAllRows()
{
    m_report->ExpandAllRows();
    m_model->OutlineChanged();
}

void OutlineReportWindow::CollapseAllRows()
{
    m_report->CollapseAllRows();
    m_model->OutlineChanged();
}

void OutlineReportWindow::tlbProgress_ButtonClick(const QString& key)
{
    // The printer check covers the Export button's own click as well; the export menu's entries
    // skip it.
    if (!PrinterInstalled()) {
        prompts().Critical(m_setup.noPrinter);
        return;
    }
    TakeViewWidth();
    m_output->ButtonClick(key);
}

void OutlineReportWindow::tlbProgress_ButtonMenuClick(const QString& key)
{
    TakeViewWidth();
    m_output->ButtonMenuClick(key);
}

void OutlineReportWindow::TakeViewWidth()
{
    // The page's column widths are shares of the grid as the user sees it, printed or exported.
    m_report->Grid().SetWidth(static_cast<int>(Twips(m_grid, m_grid->width())));
}
