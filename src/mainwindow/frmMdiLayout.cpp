// The main window's layout: its place and size, the docked panes and their sides, widths and
// visibility, restored at load and saved when it closes.
#include "core/MainToolbars.h"
#include "core/services/SelectedNode.h"
#include "core/services/ExplorerNode.h"
#include "core/ui/Twips.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmList.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/frmProperties.h"
#include "mainwindow/frmSelection.h"
#include "platform/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace {

// Every value this file reads or writes lives under this one section, including the
// ExplorerVisible flag that SelectLastNode checks.
const QString kSection = QStringLiteral("Settings");

// Stores one layout value as text; callers format numbers themselves before calling.
void Save(const QString& key, const QString& value)
{
    Settings::SaveSetting(kSection, key, value);
}

}  // namespace

// Makes one PaneDock for each pane, keyed by its form name; m_panes holds them by that key for
// Pane lookups, ApplySideWidths and SaveLayout. The docks are only created here: DockPanes places
// them and gives them their real bodies later.
void frmMdi::BuildPanes()
{
    const QList<std::pair<QString, QString>> panes = {
        {QStringLiteral("frmProperties"), QStringLiteral("Properties")},
        {QStringLiteral("frmExplorer"), QStringLiteral("Test Plan Explorer")},
        {QStringLiteral("frmSelection"), QStringLiteral("Search")}};
    for (const auto& [key, title] : panes) {
        auto* pane = new PaneDock(key, title, this);
        // The pane's own window replaces this when its part of the program is in place.
        pane->setWidget(new QWidget(pane));
        // Hiding a pane with its own control reaches TabDock_FormHidden with this key, so the
        // matching menu checks follow the pane.
        connect(pane, &PaneDock::FormHidden, this, &frmMdi::TabDock_FormHidden);
        m_panes.insert(key, pane);
    }
}

// Links ItemCommands to the explorer, the properties pane, the status bar and the clipboard
// through callbacks, then registers each item menu command by name. The callbacks use m_explorer
// and m_properties only when they run, so this must be called once both exist, as DockPanes does.
void frmMdi::InstallItemCommands()
{
    ItemCommands::Host host;
    host.NodeByKey = [this](const QString& key) { return m_explorer->NodeByKey(key); };
    host.SelectNode = [this](const QString& key) { return m_explorer->SelectNode(key); };
    host.ClearDropHighlight = [this] { m_explorer->tvTestPlan()->SetDropHighlight({}); };
    host.SetPanel = [this](int panel, const QString& text) { SetPanelText(panel, text); };
    host.InitializeTree = [this] { m_explorer->tvTestPlan_Initialize(); };
    host.InitializeProperties = [this] { m_properties->grdProperties_Initialize(); };
    host.ClipboardText = [] { return QGuiApplication::clipboard()->text(); };
    host.SetClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    m_items = std::make_unique<ItemCommands>(std::move(host));
    ItemCommands* items = m_items.get();
    // Each pair ties a menu command name to the ItemCommands member it runs; a new item command
    // needs only a new pair here.
    const QList<std::pair<QString, void (ItemCommands::*)()>> commands = {
        {QStringLiteral("mnuAddConfiguration"), &ItemCommands::mnuAddConfiguration_Click},
        {QStringLiteral("mnuAddTestPlan"), &ItemCommands::mnuAddTestPlan_Click},
        {QStringLiteral("mnuAddSubtest"), &ItemCommands::mnuAddSubtest_Click},
        {QStringLiteral("mnuAddProcedure"), &ItemCommands::mnuAddProcedure_Click},
        {QStringLiteral("mnuItemUp"), &ItemCommands::mnuItemUp_Click},
        {QStringLiteral("mnuItemDown"), &ItemCommands::mnuItemDown_Click},
        {QStringLiteral("mnuItemDelete"), &ItemCommands::mnuItemDelete_Click},
        {QStringLiteral("mnuItemCopy"), &ItemCommands::mnuItemCopy_Click},
        {QStringLiteral("mnuItemPaste"), &ItemCommands::mnuItemPaste_Click},
        {QStringLiteral("mnuClearDatabase"), &ItemCommands::mnuClearDatabase_Click},
    };
    // member = member copies the structured binding into the lambda, since a structured binding
    // can't be captured by name before C++20. The handlers hold a raw pointer into m_items, which
    // therefore has to outlive them.
    for (const auto& [name, member] : commands)
        InstallHandler(name, [items, member = member] { (items->*member)(); });
}

// The saved values are in twips and are converted to pixels, top and height along the vertical
// axis. OnScreen gets the wanted rectangle, and only its result is applied to the window.
void frmMdi::RestoreGeometry(const MainLayout& layout)
{
    const QRect wanted(Pixels(this, layout.MainLeft), Pixels(this, layout.MainTop, Qt::Vertical),
                       Pixels(this, layout.MainWidth), Pixels(this, layout.MainHeight, Qt::Vertical));
    const QRect placed = OnScreen(wanted);
    move(placed.topLeft());
    resize(placed.size());
}

// The order matters: the properties and explorer panes are built before InstallItemCommands, whose
// callbacks reach both, and the list window is installed after the explorer. Side widths can't be
// set yet, so they are kept in pixels in m_pendingRight and m_pendingLeft until ApplySideWidths
// runs after the window is shown.
void frmMdi::DockPanes(const MainLayout& layout)
{
    // AreaOf turns the saved alignment number into a dock area.
    addDockWidget(PaneDock::AreaOf(layout.PropertiesAlign), Pane("frmProperties"));
    m_properties = new frmProperties(this, Pane("frmProperties"));
    Pane("frmProperties")->setWidget(m_properties);
    addDockWidget(PaneDock::AreaOf(layout.ExplorerAlign), Pane("frmExplorer"));
    // Docking the explorer loads it, and its load builds the tree.
    m_explorer = new frmExplorer(this, Pane("frmExplorer"));
    Pane("frmExplorer")->setWidget(m_explorer);
    InstallItemCommands();
    InstallListWindow(this);
    addDockWidget(Qt::BottomDockWidgetArea, Pane("frmSelection"));
    m_selection = new frmSelection(this, Pane("frmSelection"));
    Pane("frmSelection")->setWidget(m_selection);
    m_pendingRight = Pixels(this, layout.RightWidth);
    m_pendingLeft = Pixels(this, layout.LeftWidth);

    // Both commands named for the properties pane get the same check, so either one shows the
    // pane's saved state.
    Pane("frmProperties")->setVisible(layout.PropertiesVisible);
    m_commands.SetChecked(QStringLiteral("mnuViewProperties"), layout.PropertiesVisible);
    m_commands.SetChecked(QStringLiteral("Properties"), layout.PropertiesVisible);
    Pane("frmExplorer")->setVisible(layout.ExplorerVisible);
    m_commands.SetChecked(QStringLiteral("mnuViewTestPlanExplorer"), layout.ExplorerVisible);
    // The search pane waits at the bottom until a search asks for it.
    Pane("frmSelection")->hide();
}

// Reselects the saved node only when ExplorerVisible is stored as -1, or not stored at all since
// -1 is the default, and only when the explorer exists.
void frmMdi::SelectLastNode()
{
    if (Settings::GetSetting(kSection, QStringLiteral("ExplorerVisible"), QStringLiteral("-1")) != QLatin1String("-1"))
        return;
    if (!m_explorer)
        return;
    // No key, or one that names nothing, leaves the node the build made current, which is then
    // shown as the saved one would be: highlighted and named in the status bar.
    const QString key = Settings::GetSetting(kSection, QStringLiteral("LastNode"));
    // SelectNode is given the saved key first; when the key is empty or selects nothing, the
    // current node's key is passed instead.
    if (key.isEmpty() || !m_explorer->SelectNode(key))
        m_explorer->SelectNode(SelectedNodeKey());
}

// Queued by showEvent. For each side, every visible pane docked there gets the same pending width.
// The pending value is set to zero either way, so a width is applied at most once, even when no
// pane is visible on that side; for example two visible right panes with m_pendingRight 250 get
// sizes {250, 250}.
void frmMdi::ApplySideWidths()
{
    // Widths set before the window is laid out are lost: this runs once it is.
    const QList<std::pair<Qt::DockWidgetArea, int*>> sides = {{Qt::RightDockWidgetArea, &m_pendingRight},
                                                              {Qt::LeftDockWidgetArea, &m_pendingLeft}};
    for (const auto& [area, pending] : sides) {
        QList<QDockWidget*> docks;
        for (PaneDock* pane : m_panes)
            if (dockWidgetArea(pane) == area && pane->isVisible())
                docks.append(pane);
        if (*pending > 0 && !docks.isEmpty())
            resizeDocks(docks, QList<int>(docks.size(), *pending), Qt::Horizontal);
        *pending = 0;
    }
}

// A zero-delay timer runs ApplySideWidths from the event loop, after the docks have their first
// layout. Once both pending widths are zero, later shows queue nothing.
void frmMdi::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_pendingRight > 0 || m_pendingLeft > 0)
        QTimer::singleShot(0, this, &frmMdi::ApplySideWidths);
}

// LastNode is saved empty when no node is selected. Pane visibility comes from the menu checks,
// not from the docks themselves.
void frmMdi::SaveLayout()
{
    const ExplorerNode* node = gSelectedNode();
    Save(QStringLiteral("LastNode"), node ? node->Key() : QString());

    const bool properties = m_commands.Checked(QStringLiteral("mnuViewProperties"));
    const bool explorer = m_commands.Checked(QStringLiteral("mnuViewTestPlanExplorer"));
    const QList<std::pair<PaneDock*, bool>> shown = {{Pane("frmProperties"), properties},
                                                     {Pane("frmExplorer"), explorer}};
    // A minimized window saves no geometry or widths, so the values from the last save stay in
    // place.
    if (!isMinimized()) {
        Save(QStringLiteral("MainLeft"), SettingText(Twips(this, x())));
        Save(QStringLiteral("MainTop"), SettingText(Twips(this, y(), Qt::Vertical)));
        Save(QStringLiteral("MainWidth"), SettingText(Twips(this, width())));
        Save(QStringLiteral("MainHeight"), SettingText(Twips(this, height(), Qt::Vertical)));
        for (const auto& [pane, checked] : shown) {
            if (!checked)
                continue;
            // The width is saved in whole twips under the side the pane is docked on: alignment 4
            // writes RightWidth and 3 writes LeftWidth; other sides save nothing. When both shown
            // panes share a side, the explorer, checked second, wins.
            const QString width = QString::number(qRound(Twips(this, pane->width())));
            const int side = PaneDock::AlignmentOf(dockWidgetArea(pane));
            if (side == 4)
                Save(QStringLiteral("RightWidth"), width);
            else if (side == 3)
                Save(QStringLiteral("LeftWidth"), width);
        }
    }
    // Visibility is saved as -1 or 0, the form SelectLastNode compares against. An alignment is
    // saved only for a shown pane, so a hidden pane keeps its earlier side.
    Save(QStringLiteral("ExplorerVisible"), explorer ? QStringLiteral("-1") : QStringLiteral("0"));
    Save(QStringLiteral("PropertiesVisible"), properties ? QStringLiteral("-1") : QStringLiteral("0"));
    if (properties)
        Save(QStringLiteral("PropertiesAlign"),
             QString::number(PaneDock::AlignmentOf(dockWidgetArea(Pane("frmProperties")))));
    if (explorer)
        Save(QStringLiteral("ExplorerAlign"),
             QString::number(PaneDock::AlignmentOf(dockWidgetArea(Pane("frmExplorer")))));
}

// Flips the menu check and keeps the Properties command in step. Showing the pane empties the grid
// first, then, when a node is selected, replays the node click on the explorer so the grid is
// filled for it.
void frmMdi::mnuViewProperties_Click()
{
    const bool checked = !m_commands.Checked(QStringLiteral("mnuViewProperties"));
    m_commands.SetChecked(QStringLiteral("mnuViewProperties"), checked);
    m_commands.SetChecked(QStringLiteral("Properties"), checked);
    if (checked) {
        m_properties->grdProperties_Initialize();
        Pane("frmProperties")->setVisible(true);
        if (ExplorerNode* node = gSelectedNode())
            m_explorer->tvTestPlan_NodeClick(node);
    } else {
        Pane("frmProperties")->setVisible(false);
    }
}

// Does nothing before the search pane has been created.
void frmMdi::mnuTestPlanFind_Click()
{
    if (m_selection)
        m_selection->ShowPane();
}

// Only the menu check and the dock's visibility change.
void frmMdi::mnuViewTestPlanExplorer_Click()
{
    const bool checked = !m_commands.Checked(QStringLiteral("mnuViewTestPlanExplorer"));
    m_commands.SetChecked(QStringLiteral("mnuViewTestPlanExplorer"), checked);
    Pane("frmExplorer")->setVisible(checked);
}

// Hiding the explorer or properties pane clears its menu checks; hiding the search pane cancels
// the search it was running.
void frmMdi::TabDock_FormHidden(const QString& key)
{
    if (key == QLatin1String("frmExplorer")) {
        m_commands.SetChecked(QStringLiteral("mnuViewTestPlanExplorer"), false);
    } else if (key == QLatin1String("frmProperties")) {
        m_commands.SetChecked(QStringLiteral("Properties"), false);
        m_commands.SetChecked(QStringLiteral("mnuViewProperties"), false);
    } else if (key == QLatin1String("frmSelection") && m_selection) {
        // A closed search pane no longer narrows the lists.
        m_selection->cmdCancel_Click();
    }
}

// Flips the command's check and shows or hides the toolbar band to match, so the two never differ
// after a click.
void frmMdi::ToggleBand(const QString& command, const QString& band)
{
    const bool checked = !m_commands.Checked(command);
    m_commands.SetChecked(command, checked);
    Band(band)->setVisible(checked);
}

void frmMdi::mnuviewToolBarEdit_Click()
{
    ToggleBand(QStringLiteral("mnuviewToolBarEdit"), QStringLiteral("tlbEdit"));
    // The Edit and Table toggles also copy their new state into gMainToolbars; the Format and
    // Standard toggles below don't.
    gMainToolbars().mnuviewToolBarEdit = m_commands.Checked(QStringLiteral("mnuviewToolBarEdit"));
}

void frmMdi::mnuViewToolBarFormat_Click()
{
    ToggleBand(QStringLiteral("mnuViewToolBarFormat"), QStringLiteral("tlbFormat"));
}

void frmMdi::mnuViewToolBarStandard_Click()
{
    ToggleBand(QStringLiteral("mnuViewToolBarStandard"), QStringLiteral("tlbStandard"));
}

void frmMdi::mnuViewToolBarTable_Click()
{
    ToggleBand(QStringLiteral("mnuViewToolBarTable"), QStringLiteral("tlbTable"));
    gMainToolbars().mnuViewToolBarTable = m_commands.Checked(QStringLiteral("mnuViewToolBarTable"));
}
