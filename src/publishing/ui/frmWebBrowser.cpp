/*
 * Builds the modal window that shows a test plan's HTML pages in a loaded print and preview
 * control, beside an outline of the plan. Create loads the control, refuses one without the
 * IControl interface, builds the window and runs Form_Load. Form_Load finds the plan from the
 * selected node, fills the outline, sets up the page writer and shows the plan's page. m_testPlan,
 * m_writer, m_outline and m_history are shared by the outline's handlers and the page showing.
 * m_loaded is set unless no plan is found, also after a caught error. The toolbar buttons are
 * actions found by object name through Button, each passing its key to tlbWeb_ButtonClick.
 */
#include "publishing/ui/frmWebBrowser.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ProgressBar.h"
#include "core/services/SelectedNode.h"
#include "core/ui/CloseBar.h"
#include "core/ui/Twips.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "publishing/PageFiles.h"
#include "publishing/PreviewOutline.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Prefix of what LogError records when loading fails.
const QString kLoadLabel = QStringLiteral("Error_WebBrowserLoad:");

// The outline never gets narrower than this, and the splitter stays this far from either edge.
constexpr int kMinimumOutline = 1500;
// The least width in twips of the page side, both as a widget minimum and in what SizeControls
// leaves it.
constexpr int kEdgeDistance = 500;

}  // namespace

// reason is written only on failure and may be null; on success it is left as it was.
std::unique_ptr<frmWebBrowser> frmWebBrowser::Create(QWidget* owner, QString* reason)
{
    QString why;
    // Loaded without a parent; the constructor later hands the widget to picWeb.
    QWidget* control = ControlLoader::Load(nullptr, &why);
    if (control && !ControlLoader::Interface(control)) {
        // A widget without the interface has no parent yet, so it is deleted here.
        delete control;
        control = nullptr;
        why = QStringLiteral("The loaded widget is no print and preview control.");
    }
    if (!control) {
        if (reason)
            *reason = why.isEmpty() ? QStringLiteral("The print and preview control did not load.") : why;
        return nullptr;
    }
    std::unique_ptr<frmWebBrowser> window(new frmWebBrowser(owner, control));
    // Form_Load runs before the caller gets the window, so the plan's page is already shown when
    // it opens.
    window->Form_Load();
    return window;
}

frmWebBrowser::frmWebBrowser(QWidget* owner, QWidget* control)
    : QDialog(owner), wbbWebBrowser(control), m_control(ControlLoader::Interface(control))
{
    setObjectName(QStringLiteral("frmWebBrowser"));
    setWindowTitle(QStringLiteral("HTML Browser"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Toolbars and outline come first, because the splitter and the layouts below add tlbWeb,
    // tlbClose and vsgExplorer.
    BuildToolbars();
    BuildOutline();

    picWeb = new QWidget(this);
    picWeb->setObjectName(QStringLiteral("picWeb"));
    picWeb->setMinimumWidth(Pixels(this, kEdgeDistance));
    auto* webLayout = new QVBoxLayout(picWeb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    wbbWebBrowser->setParent(picWeb);
    wbbWebBrowser->setObjectName(QStringLiteral("wbbWebBrowser"));
    webLayout->addWidget(wbbWebBrowser);

    picSplitter = new QSplitter(Qt::Horizontal, this);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    // Neither side can collapse, so the outline keeps kMinimumOutline and the page kEdgeDistance.
    picSplitter->setChildrenCollapsible(false);
    picSplitter->addWidget(vsgExplorer);
    picSplitter->addWidget(picWeb);
    // A resize goes to the page; the outline keeps its width.
    picSplitter->setStretchFactor(0, 0);
    picSplitter->setStretchFactor(1, 1);

    staWebBrowser = new QStatusBar(this);
    staWebBrowser->setObjectName(QStringLiteral("staWebBrowser"));
    staWebBrowser->setSizeGripEnabled(false);
    auto* panel = new QLabel(staWebBrowser);
    panel->setObjectName(QStringLiteral("Panel1"));
    staWebBrowser->addWidget(panel, 1);
    // Both the bar and its panel are watched, so a click on the label is seen as well as one on
    // the bar.
    staWebBrowser->installEventFilter(this);
    panel->installEventFilter(this);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("clbCoolBar"));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(tlbWeb);
    bandLayout->addStretch(1);
    bandLayout->addWidget(tlbClose);
    // The band on top, the splitter taking all the spare height, the status bar at the bottom.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 0);
    layout->setSpacing(3);
    layout->addWidget(band);
    layout->addWidget(picSplitter, 1);
    layout->addWidget(staWebBrowser);
    // The starting size is in pixels, not twips.
    resize(900, 640);
}

frmWebBrowser::~frmWebBrowser() = default;

QAction* frmWebBrowser::Button(const QString& key) const
{
    // A key not on the toolbar gives nullptr; the calls below use only keys listed in
    // BuildToolbars.
    for (QAction* action : tlbWeb->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void frmWebBrowser::BuildToolbars()
{
    tlbWeb = new QToolBar(this);
    tlbWeb->setObjectName(QStringLiteral("tlbWeb"));
    tlbWeb->setIconSize(QSize(22, 22));
    const QStyle* look = style();
    struct ButtonRow
    {
        QString key;
        QString toolTip;
        QIcon icon;
    };
    // A row with an empty key is a separator, and the order of the list is the order on the
    // toolbar.
    const QList<ButtonRow> buttons = {
        {QString(), QString(), {}},
        {QStringLiteral("Back"), QStringLiteral("Back"), look->standardIcon(QStyle::SP_ArrowBack)},
        {QStringLiteral("Next"), QStringLiteral("Next"), look->standardIcon(QStyle::SP_ArrowForward)},
        {QStringLiteral("Stop"), QStringLiteral("Stop"), look->standardIcon(QStyle::SP_BrowserStop)},
        {QStringLiteral("Refresh"), QStringLiteral("Actualize"), look->standardIcon(QStyle::SP_BrowserReload)},
        {QStringLiteral("Home"), QStringLiteral("Home"), look->standardIcon(QStyle::SP_DirHomeIcon)},
        {QString(), QString(), {}},
        {QStringLiteral("PrintPreview"), QStringLiteral("Print Preview"),
         QIcon(QStringLiteral(":/icons/toolbar/WebPreview.png"))},
        {QStringLiteral("PageSetUp"), QStringLiteral("Page set up"),
         QIcon(QStringLiteral(":/icons/menu/PAGESETUP.png"))},
        {QStringLiteral("Print"), QStringLiteral("Print"), QIcon(QStringLiteral(":/icons/toolbar/Print.png"))},
        {QString(), QString(), {}},
        {QStringLiteral("FullScreen"), QStringLiteral("FullScreen"), look->standardIcon(QStyle::SP_TitleBarMaxButton)},
    };
    for (const ButtonRow& button : buttons) {
        if (button.key.isEmpty()) {
            tlbWeb->addSeparator();
            continue;
        }
        // The tooltip also serves as the action's text, so the "Refresh" key shows "Actualize".
        QAction* action = tlbWeb->addAction(button.icon, button.toolTip);
        action->setObjectName(button.key);
        action->setToolTip(button.toolTip);
        // Each lambda captures its own key by value.
        connect(action, &QAction::triggered, this, [this, key = button.key] { tlbWeb_ButtonClick(key); });
    }
    // FullScreen toggles, and Back and Next start disabled.
    Button(QStringLiteral("FullScreen"))->setCheckable(true);
    Button(QStringLiteral("Back"))->setEnabled(false);
    Button(QStringLiteral("Next"))->setEnabled(false);

    tlbClose = MakeCloseBar(this);
}

void frmWebBrowser::BuildOutline()
{
    // The outline model is parented to the window and lives as long as it does.
    m_outline = new PreviewOutline(this);
    vsgExplorer = new QTreeView(this);
    vsgExplorer->setObjectName(QStringLiteral("vsgExplorer"));
    vsgExplorer->setModel(m_outline);
    vsgExplorer->setHeaderHidden(true);
    vsgExplorer->setUniformRowHeights(true);
    // One cell at a time, never a whole row.
    vsgExplorer->setSelectionBehavior(QAbstractItemView::SelectItems);
    vsgExplorer->setSelectionMode(QAbstractItemView::SingleSelection);
    vsgExplorer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsgExplorer->setMinimumWidth(Pixels(this, kMinimumOutline));
    vsgExplorer->header()->setStretchLastSection(false);
    for (int column : {int(PreviewOutline::kTitle), int(PreviewOutline::kProcedureTitle)})
        vsgExplorer->setColumnWidth(column, Pixels(this, 1000));
    // The key columns stay in the model, only hidden from view.
    vsgExplorer->setColumnHidden(PreviewOutline::kRowKey, true);
    vsgExplorer->setColumnHidden(PreviewOutline::kNodeKey, true);
    connect(vsgExplorer, &QTreeView::clicked, this, &frmWebBrowser::vsgExplorer_Click);
    // clicked covers the mouse; currentChanged also follows the keyboard and recolours the
    // selection.
    connect(vsgExplorer->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { vsgExplorer_AfterRowColChange(current); });
}

void frmWebBrowser::Form_Load()
{
    ProgressBar& progress = gProgressBar();
    // The control stays hidden while the pages are written and is shown again only at the end of
    // the load.
    m_control->SetVisible(false);
    Hourglass::Set();
    progress.SetValue(30);
    try {
        progress.SetValue(40);
        const QString nodeKey = SelectedNodeKey();
        // The root and a configuration name no plan; TestPlanIdFromKey would give their key back.
        const QString planId = nodeKey.contains(NodeKey::kSeparator) ? TestPlanIdFromKey(nodeKey) : QString();
        if (planId.isEmpty()) {
            Hourglass::Reset();
            prompts().Critical(QStringLiteral("Can't find Test Plan in database."));
            progress.SetValue(100);
            progress.SetVisible(false);
            return;
        }
        m_testPlan.SetId(planId);
        // The plan's own node: the configuration segment and the plan id.
        m_testPlan.SetKey(nodeKey.left(nodeKey.indexOf(NodeKey::kSeparator) + 1) + planId);
        // A plan gone from the database still opens the window, with what can be shown.
        m_testPlan.Find(planId);
        progress.SetValue(60);
        FillExplorer();
        progress.SetValue(80);
        // The writer needs the plan and the configuration before ShowPlanPage writes through it.
        m_writer.SetIdTestPlan(planId);
        m_writer.SetIdConfiguration(ConfigurationIdFromKey(nodeKey));
        m_loaded = true;
        // The outline starts 2500 twips wide, once it is filled.
        SizeControls(2500);
        ShowPlanPage();
    } catch (const std::exception& error) {
        LogError(kLoadLabel, error);
        // The window opens with what was built.
        m_loaded = true;
    }
    // The progress bar ends at 100 and is hidden both after success and after a caught error.
    progress.SetValue(100);
    progress.SetVisible(false);
    Hourglass::Reset();
    m_control->SetVisible(true);
}

bool frmWebBrowser::ShowPlanPage()
{
    // The page file is named after the plan id and lies in gTempPath.
    const QString file = PageFiles::InFolder(gTempPath, PageFiles::TestPlan(m_testPlan.Id()));
    if (!WritePage(file, [&] { return m_writer.EditTestPlan(m_testPlan, true); }))
        return false;
    // The history records a page only after it has been written.
    m_history.Open(file, PageHistory::Kind::TestPlan);
    ShowCurrentPage();
    return true;
}

void frmWebBrowser::FillExplorer()
{
    m_outline->FillExplorer(m_testPlan);
    // Every level is expanded before the columns are measured, so deep titles count in their
    // widths.
    vsgExplorer->expandAll();
    // Titles under a deep outline would show nothing at the designed width: a column grows to
    // its widest title, never narrower than designed.
    for (int column : {int(PreviewOutline::kTitle), int(PreviewOutline::kProcedureTitle)}) {
        vsgExplorer->resizeColumnToContents(column);
        vsgExplorer->setColumnWidth(column, std::max(vsgExplorer->columnWidth(column), Pixels(this, 1000)));
    }
}

void frmWebBrowser::SizeControls(double twips)
{
    // Never less than kMinimumOutline: a request of 1200 twips gives 1500.
    const int outline = Pixels(this, std::max<double>(twips, kMinimumOutline));
    // Before the window is shown the splitter may still have no width, and then the window's own
    // width is used.
    const int whole = picSplitter->width() > 0 ? picSplitter->width() : width();
    // The page gets what is left, at least kEdgeDistance twips, even when the two sizes together
    // exceed the whole.
    picSplitter->setSizes({outline, std::max(whole - outline, Pixels(this, kEdgeDistance))});
}

double frmWebBrowser::OutlineWidth() const
{
    // The current outline width in twips, the unit SizeControls takes.
    return Twips(this, vsgExplorer->width());
}

void frmWebBrowser::vsgExplorer_AfterRowColChange(const QModelIndex& current)
{
    const bool empty = m_outline->Cell(m_outline->RowOf(current), current.column()).isEmpty();
    QPalette colours = vsgExplorer->palette();
    // An empty cell gets the button colour as its highlight, so the selection hardly shows; a cell
    // with text gets navy.
    const QColor selection = empty ? QApplication::palette().color(QPalette::Button) : QColor(0, 0, 128);
    colours.setColor(QPalette::Active, QPalette::Highlight, selection);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, selection);
    vsgExplorer->setPalette(colours);
}

bool frmWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Only the status bar and its panel are watched, so any mouse release reaching this filter
    // comes from them.
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on the status bar shows the page alone.
        m_control->SetFullScreen(true);
        // Returning false lets the watched widget still receive the release.
        return false;
    }
    return QDialog::eventFilter(watched, event);
}
