#include "mainwindow/frmExplorer.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/db/AdoConnection.h"
#include "core/MenuRules.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/ItemPicture.h"
#include "mainwindow/ItemTransfer.h"
#include "mainwindow/WrapLayout.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/frmProperties.h"
#include "mainwindow/frmSelection.h"
#include "model/Application.h"
#include "model/Configuration.h"
#include "model/ExplorerFill.h"
#include "model/SelectedProperties.h"
#include "model/TestPlan.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct ToolBoxButton
{
    const char* key;
    const char* toolTip;
};

// Index i + 1 of the toolbox; from 2 on, the kind of item the button creates.
const ToolBoxButton kToolBox[] = {
    {"Unselect", "Unselect"},
    {"Configuration", "Click to add new configuration"},
    {"Test Plan", "Click to add new test plan"},
    {"SubTest1", "Click to add new 1st level subtest "},
    {"SubTest2", "Click to add new 2nd level subtest "},
    {"SubTest3", "Click to add new 3rd level subtest "},
    {"SubTest4", "Click to add new 4th level subtest"},
    {"SubTest5", "Click to add new 5th level subtest"},
    {"SubTest6", "Click to add new 6th level subtest"},
    {"SubTest7", "Click to add new 7th level subtest"},
    {"SubTest8", "Click to add new 8th level subtest"},
    {"SubTest9", "Click to add new 9th level subtest"},
    {"SubTest10", "Click to add new 10th level subtest"},
    {"Procedure", "Click to add new procedure"},
};

QString RootText()
{
    const QString section = QStringLiteral("DataBase");
    const QString provider = Settings::GetSetting(section, QStringLiteral("Provider"), QStringLiteral("3"));
    if (provider == QLatin1String("5"))
        return Settings::GetSetting(section, QStringLiteral("DSN"));
    const QString source = Settings::GetSetting(section, QStringLiteral("DataSource"));
    if (provider != QLatin1String("3"))
        return source;
    // Start-up opens the default database when none is set.
    const QFileInfo file(source.isEmpty() ? AppFolders::DefaultDatabasePath() : source);
    return file.isFile() ? file.fileName() : QString();
}

}  // namespace

frmExplorer::frmExplorer(frmMdi* main, QWidget* parent)
    : QWidget(parent),
      m_main(main),
      m_toolBox(new QWidget(this)),
      m_tree(new ExplorerTreeView(this)),
      m_model(new ExplorerTreeModel(gExplorerNodes(), this))
{
    setObjectName(QStringLiteral("frmExplorer"));
    setWindowTitle(QStringLiteral("Test Plan Explorer"));
    BuildToolBox();
    // Counted before the view hears of a removal: the view and its selection model move the
    // current row off a node that goes as they hear of it, onto a neighbour whose key the change
    // may have made stale; following that node would show, and make a result row for, a place
    // that no longer exists.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++m_rowsGoing; });
    m_tree->setModel(m_model);
    m_model->SetFiller([this](ExplorerNode* plan) { FillPlan(plan); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolBox);
    layout->addWidget(m_tree);

    m_tree->OwnsKey = [this](const QKeyEvent* event) { return KeyRuns(event); };
    m_tree->KeyDown = [this](const QKeyEvent* event) { tvTestPlan_KeyDown(event); };
    m_tree->PressBegins = [this] { m_refusalsAtPress = m_refusals; };
    m_tree->MouseDown = [this](QMouseEvent* event) {
        // The pressed node was refused and the tree redrawn: what now stands under the pointer
        // is not what the user pressed.
        if (m_refusals != m_refusalsAtPress)
            return;
        tvTestPlan_MouseDown(event->button(), event->position().toPoint(), m_tree->PressMovedCurrent());
    };
    // However the tree's current row moves (mouse, keys, type-ahead, a command that selects), the
    // program's current node follows it. While rows go, the view moves its current row on its own:
    // the node is followed once the removal is over and the command that made it has ended.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_followingView)
            return;
        if (m_rowsGoing > 0) {
            m_followPending = true;
            return;
        }
        FollowCurrent(current);
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (--m_rowsGoing > 0 || !m_followPending)
            return;
        m_followPending = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                ExplorerNode* shown = m_model->NodeAt(m_tree->currentIndex());
                if (shown != gSelectedNode())
                    FollowCurrent(m_tree->currentIndex());
            },
            Qt::QueuedConnection);
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { tvTestPlan_DblClick(); });

    // Load: the tree, an empty property grid, and "Unselect" pressed.
    tvTestPlan_Initialize();
    EmptyPropertyGrid();
    tlbToolBox_ButtonClick(1);
    InstallHandlers();
    InstallDragAndDrop();
    m_loaded = true;
}

frmExplorer::~frmExplorer() = default;

void frmExplorer::EmptyPropertyGrid()
{
    if (frmProperties* properties = m_main->Properties())
        properties->grdProperties_Initialize();
}

void frmExplorer::BuildToolBox()
{
    m_toolBox->setObjectName(QStringLiteral("tlbToolBox"));
    auto* layout = new WrapLayout(m_toolBox, 1);
    layout->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < 14; ++i) {
        const int index = i + 1;
        auto* button = new QAction(ItemPicture(index), QString::fromLatin1(kToolBox[i].key), m_toolBox);
        button->setObjectName(QString::fromLatin1(kToolBox[i].key));
        button->setToolTip(QString::fromLatin1(kToolBox[i].toolTip));
        button->setCheckable(true);
        m_toolBox->addAction(button);
        connect(button, &QAction::triggered, this, [this, index] { tlbToolBox_ButtonClick(index); });
        auto* widget = new QToolButton(m_toolBox);
        widget->setDefaultAction(button);
        widget->setAutoRaise(true);
        widget->setIconSize(QSize(16, 16));
        widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
        layout->addWidget(widget);
        m_toolButtons.append(widget);
    }
}

QToolButton* frmExplorer::ToolBoxButton(int index) const
{
    return m_toolButtons.value(index - 1);
}

void frmExplorer::tlbToolBox_Reset()
{
    for (QAction* button : m_toolBox->actions())
        button->setChecked(false);
    m_toolBox->update();
}

void frmExplorer::tlbToolBox_ButtonClick(int index)
{
    tlbToolBox_Reset();
    if (index < 1 || index > 14)
        return;
    m_toolBox->actions().at(index - 1)->setChecked(true);
    m_toolBoxIndex = index;
    if (index == 1) {
        m_tree->unsetCursor();
        // Drops an item copied for pasting; what another program put there stays.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (ItemTransfer::IsItemText(clipboard->text()))
            clipboard->clear();
    }
    // The other buttons start a drag of a new item, which the drag-and-drop code handles.
}

bool frmExplorer::tvTestPlan_Initialize()
{
    const bool built = BuildTree();
    // The view shows the node the build made current, and so does the status bar once the window
    // has loaded (its panels name their contents until then): the node may lie in another
    // database than before. The property pane is left as it was.
    if (ExplorerNode* current = gSelectedNode()) {
        m_followingView = false;
        m_tree->setCurrentIndex(m_model->IndexOf(current));
        m_followingView = true;
    }
    if (m_loaded)
        ShowCurrentInStatusBar();
    // The search locations name places of the tree now shown.
    if (frmSelection* selection = m_main->Selection())
        selection->RefillLocations();
    return built;
}

bool frmExplorer::BuildTree()
{
    ExplorerNodes& nodes = gExplorerNodes();
    // Until the build stands, no node of the old tree may pass for the current one.
    SetSelectedNode({});
    try {
        nodes.Clear();
        // With no database open (start-up reported why) the tree is simply empty.
        if (!gConnection().IsOpen())
            return false;
        Application application;
        if (application.LoadConfigurations() == 1)
            return false;  // logged by the loader: the tree stays empty
        const ExplorerNodes::Batch batch(nodes);
        nodes.Add({}, NodeKey::kRoot, RootText(), kImageRoot);
        SetSelectedNode(NodeKey::kRoot);
        for (const auto& configuration : application.Configurations()) {
            const QString configurationKey = Configuration::NodeKeyOf(configuration->Id());
            nodes.Add(NodeKey::kRoot, configurationKey, configuration->Name(), kImageConfiguration)
                ->SetTag(configuration->Id());
            configuration->LoadTestPlans(false);
            for (const auto& plan : configuration->TestPlans()) {
                const QString planKey = configurationKey + NodeKey::kSeparator + plan->Id();
                ExplorerNode* node = nodes.Add(configurationKey, planKey, plan->Name(), kImageTestPlan);
                node->SetTag(plan->Id());
                node->SetFilled(false);
            }
        }
        return true;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_tvTestPlan_Initialize : "), error);
        return false;
    }
}

void frmExplorer::FillPlan(ExplorerNode* plan)
{
    if (!plan || plan->Filled())
        return;
    const QString key = plan->Key();
    try {
        TestPlan object;
        object.SetId(plan->Tag());
        const ExplorerNodes::Batch batch(gExplorerNodes());
        ExplorerFill::AddTestPlanSubTests(key, object);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_tvTestPlan_Initialize : "), error);
    }
    // Filled or failed, the plan is not read again on every click.
    if (ExplorerNode* node = gExplorerNodes().Find(key))
        node->SetFilled(true);
}

void frmExplorer::tvTestPlan_ExpandAll()
{
    Hourglass::Set();
    {
        const ExplorerNodes::Batch batch(gExplorerNodes());
        std::vector<ExplorerNode*> plans;
        for (ExplorerNode* root : gExplorerNodes().TopNodes())
            for (ExplorerNode* configuration : root->ChildNodes())
                for (ExplorerNode* plan : configuration->ChildNodes())
                    if (!plan->Filled())
                        plans.push_back(plan);
        for (ExplorerNode* plan : plans)
            FillPlan(plan);
    }
    m_tree->expandAll();
    Hourglass::Reset();
}

void frmExplorer::tvTestPlan_CollapseAll()
{
    m_tree->collapseAll();
}

void frmExplorer::tvTestPlan_NodeClick(ExplorerNode* node)
{
    if (!node)
        return;
    try {
        // A procedure shown is a result row read or made: at a place another user has moved,
        // the row would be another's or a phantom. The tree is redrawn there instead.
        if (node->Image() == kImageProcedure && m_main->Items() && !m_main->Items()->StandsElseRedrawn(*node)) {
            ++m_refusals;
            return;
        }
        const QString key = node->Key();
        SetSelectedNode(key);
        ShowCurrentInStatusBar();
        Refresh_Properties();
        if (node->Image() == kImageTestPlan)
            FillPlan(gExplorerNodes().Find(key));
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_tvTestPlan_NodeClick : "), error);
    }
}

void frmExplorer::FollowCurrent(const QModelIndex& current)
{
    if (ExplorerNode* node = m_model->NodeAt(current)) {
        tvTestPlan_NodeClick(node);
    } else {
        SetSelectedNode({});
        ShowCurrentInStatusBar();
    }
}

void frmExplorer::ShowCurrentInStatusBar()
{
    const ExplorerNode* node = gSelectedNode();
    m_main->SetPanelText(4, node ? node->Text() : QString());
    m_main->SetPanelText(3, node ? SearchTestPlanName(node->Key()) : QString());
}

void frmExplorer::tvTestPlan_MouseDown(Qt::MouseButton button, const QPoint& position, bool viewMovedCurrent)
{
    try {
        const QModelIndex index = m_tree->indexAt(position);
        ExplorerNode* node = m_model->NodeAt(index);
        // A press makes the node under the pointer current, its expand arrow included; a press
        // beside every node leaves none current, in the view as in the program.
        const int refusals = m_refusals;
        if (!node)
            m_tree->selectionModel()->clear();
        else if (m_tree->currentIndex() != index)
            m_tree->setCurrentIndex(index);
        else if (!viewMovedCurrent)
            tvTestPlan_NodeClick(node);
        // Refused, the node is gone and the redrawn place current.
        if (m_refusals != refusals)
            return;
        SetSelectedNode(node ? node->Key() : QString());
        m_tree->SetDropHighlight(index);
        if (!node || button != Qt::RightButton)
            return;
        // The Item menu as a context menu, its entries set for this node.
        mnuTestPlan_Click(m_main->Commands());
        m_main->Menu(QStringLiteral("mnuItem"))->popup(m_tree->viewport()->mapToGlobal(position));
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_tvTestPlan_MouseDown : "), error);
    }
}

void frmExplorer::tvTestPlan_DblClick()
{
    const QModelIndex current = m_tree->currentIndex();
    if (current.isValid())
        m_tree->setExpanded(current, !m_tree->isExpanded(current));
    if (CanModify())
        m_main->mnuItemEdit_Click();
}

ExplorerNode* frmExplorer::DropHighlight() const
{
    return m_model->NodeAt(m_tree->DropHighlight());
}

void frmExplorer::ShowNode(ExplorerNode* node)
{
    if (!node)
        return;
    const QModelIndex index = m_model->IndexOf(node);
    ExpandTo(node);
    m_tree->expand(index);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    // The node shown current is the one the commands act on.
    SetSelectedNode(node->Key());
    ShowCurrentInStatusBar();
}

void frmExplorer::ExpandTo(ExplorerNode* node)
{
    for (ExplorerNode* parent = node ? node->Parent() : nullptr; parent; parent = parent->Parent())
        m_tree->expand(m_model->IndexOf(parent));
}

ExplorerNode* frmExplorer::NodeByKey(const QString& key)
{
    ExplorerNodes& nodes = gExplorerNodes();
    if (ExplorerNode* node = nodes.Find(key))
        return node;
    // A key below a test plan not read yet: read the plan, then look again.
    const NodeKey parsed = NodeKey::Parse(key);
    if (parsed.Count() > 2)
        FillPlan(nodes.Find(parsed.Segment(0) + NodeKey::kSeparator + parsed.TestPlanId()));
    return nodes.Find(key);
}

bool frmExplorer::SelectNode(const QString& key)
{
    ExplorerNode* node = NodeByKey(key);
    if (!node)
        return false;
    const QModelIndex index = m_model->IndexOf(node);
    ExpandTo(node);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    SetSelectedNode(node->Key());
    ShowCurrentInStatusBar();
    m_tree->SetDropHighlight(index);
    return true;
}

void frmExplorer::Form_Unload()
{
    m_main->SetPanelText(3, QString());
    m_main->SetPanelText(4, QString());
    SetSelectedNode({});
}
