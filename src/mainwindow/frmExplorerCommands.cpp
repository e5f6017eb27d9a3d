// What the explorer runs: its key table, the description of the current item, and the main
// window's commands that work on the tree (expand, collapse, refresh, the result reports).
#include "core/EditorWindows.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "core/services/PropertyGrid.h"
#include "core/services/ReportWindows.h"
#include "core/services/SelectedNode.h"
#include "core/services/WindowServices.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// The commands a key can run from the tree. tvTestPlan_KeyDown sends most of them to a main-window
// menu handler; Expand and Collapse act on the tree itself.
enum class KeyAction {
    Delete,
    Copy,
    Paste,
    Print,
    Refresh,
    Preview,
    Html,
    Word,
    Expand,
    Collapse,
    Properties,
    Up,
    Down
};

// One row of the key table: the key code, whether Ctrl must be held (and only Ctrl), whether the
// command needs modify rights (CanModify), and what it runs.
struct KeyRow
{
    int key;
    bool ctrl;
    bool needsRights;
    KeyAction action;
};

// Tried in this order; the first row that matches runs.
const KeyRow kKeys[] = {
    {Qt::Key_Delete, false, true, KeyAction::Delete},  {Qt::Key_C, true, true, KeyAction::Copy},
    {Qt::Key_V, true, true, KeyAction::Paste},         {Qt::Key_P, true, true, KeyAction::Print},
    {Qt::Key_F2, false, false, KeyAction::Refresh},    {Qt::Key_F5, false, false, KeyAction::Preview},
    {Qt::Key_F7, false, false, KeyAction::Html},       {Qt::Key_F6, false, false, KeyAction::Word},
    {Qt::Key_F12, false, false, KeyAction::Expand},    {Qt::Key_F11, false, false, KeyAction::Collapse},
    {Qt::Key_F4, false, false, KeyAction::Properties}, {Qt::Key_U, true, true, KeyAction::Up},
    {Qt::Key_D, true, true, KeyAction::Down},
};

// Ctrl means Ctrl alone; the other keys take no modifier. A key with more held does nothing.
const KeyRow* Match(const QKeyEvent* event)
{
    // The keypad flag is dropped so that keys on the numeric keypad match like the main ones.
    // Shift, Alt or Meta still make a key match nothing: Ctrl+Shift+C gives held = Ctrl|Shift,
    // which equals neither Ctrl nor no modifier, so the loop finds no row.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    for (const KeyRow& row : kKeys)
        if (event->key() == row.key && held == (row.ctrl ? Qt::ControlModifier : Qt::NoModifier))
            return &row;
    return nullptr;
}

// The message a report command shows when the current node is not a test plan or something below
// one.
const QString kSelectPlan = QStringLiteral("Select a test plan in the Explorer.");

// An information box under the program's title, with an OK button only.
void Information(const QString& text)
{
    prompts().Message(text, Prompts::ProgramTitle(), Prompts::Icon::Information, Prompts::Buttons::Ok);
}

// The progress strip and the pointer are back to rest on every way out of a report.
struct ReportRun
{
    // Sets the wait pointer and shows the progress strip. The destructor undoes both, so a throw
    // from the report or an early return inside its scope still restores them.
    ReportRun()
    {
        Hourglass::Set();
        gProgressBar().SetVisible(true);
    }
    ~ReportRun()
    {
        gProgressBar().SetVisible(false);
        Hourglass::Reset();
    }
};

}  // namespace

// Checks the key table only, not rights. A key can count here and still run nothing in
// tvTestPlan_KeyDown when the user lacks modify rights.
bool frmExplorer::KeyRuns(const QKeyEvent* event) const
{
    return Match(event) != nullptr;
}

void frmExplorer::tvTestPlan_KeyDown(const QKeyEvent* event)
{
    const KeyRow* row = Match(event);
    // Unmatched keys do nothing, and neither do keys that need rights when CanModify fails. For
    // example, Delete without rights returns here, while F2 runs for anyone.
    if (!row || (row->needsRights && !CanModify()))
        return;
    switch (row->action) {
        case KeyAction::Delete:
            m_main->mnuItemDelete_Click();
            break;
        case KeyAction::Copy:
            m_main->mnuItemCopy_Click();
            break;
        case KeyAction::Paste:
            m_main->mnuItemPaste_Click();
            break;
        case KeyAction::Print:
            m_main->mnuFilePrint_Click();
            break;
        case KeyAction::Refresh:
            m_main->mnuViewRefresh_Click();
            break;
        case KeyAction::Preview:
            m_main->mnuFilePreview_Click();
            break;
        case KeyAction::Html:
            m_main->mnuExportHTML_Click();
            break;
        case KeyAction::Word:
            m_main->mnuExportWord_Click();
            break;
        case KeyAction::Expand:
            tvTestPlan_ExpandAll();
            break;
        case KeyAction::Collapse:
            tvTestPlan_CollapseAll();
            break;
        case KeyAction::Properties:
            // F4 only opens the properties pane. When its command is already checked, the key does
            // not toggle the pane off.
            if (!m_main->Commands().Checked(QStringLiteral("mnuViewProperties")))
                m_main->mnuViewProperties_Click();
            break;
        case KeyAction::Up:
            m_main->mnuItemUp_Click();
            break;
        case KeyAction::Down:
            m_main->mnuItemDown_Click();
            break;
    }
}

void frmExplorer::Edition()
{
    // Works on the program's current node, not the tree's current row. With no current node it
    // returns without a message.
    const ExplorerNode* node = gSelectedNode();
    if (!node)
        return;
    Hourglass::Set();
    const QString tag = node->Tag();
    long number = 0;
    QString text;
    bool failed = false;
    try {
        int answer = 0;
        switch (node->Image()) {
            case kImageConfiguration: {
                Configuration item;
                // A nonzero Find counts as failure (answer 1). Otherwise LoadDocument's return
                // decides, and a return of 1 is also a failure.
                answer = item.Find(tag) != 0 ? 1 : item.LoadDocument();
                break;
            }
            case kImageTestPlan: {
                TestPlan item;
                answer = item.Find(tag) != 0 ? 1 : item.LoadDocument();
                break;
            }
            case kImageProcedure: {
                Procedure item;
                // Procedures are looked up by KeyIdShort of the tag and get the node's key before
                // loading. Sub tests below use KeyId of the tag.
                if (item.Find(KeyIdShort(tag)) != 0) {
                    answer = 1;
                    break;
                }
                item.SetKey(node->Key());
                answer = item.LoadDocument();
                break;
            }
            default:
                // Any image in the sub-test range loads as a sub test. Other images leave answer
                // at 0, so nothing loads and nothing is reported.
                if (node->Image() >= kImageSubTestFirst && node->Image() <= kImageSubTestLast) {
                    SubTest item;
                    if (item.Find(KeyId(tag)) != 0) {
                        answer = 1;
                        break;
                    }
                    item.SetKey(node->Key());
                    answer = item.LoadDocument();
                }
        }
        failed = answer == 1;
    } catch (const KvlError& error) {
        failed = true;
        number = error.Number();
        text = error.Description();
    } catch (const std::exception& error) {
        failed = true;
        number = KvlError::kGeneric;
        text = QString::fromStdString(error.what());
    }
    // The pointer is back to normal on both paths before the message box can appear.
    Hourglass::Reset();
    if (!failed)
        return;
    prompts().Message(QStringLiteral("An error occurred in item loading description."), Prompts::ProgramTitle(),
                      Prompts::Icon::Critical, Prompts::Buttons::Ok);
    // A failure without an exception logs number 0 and an empty text.
    LogError(QStringLiteral("Error_TestPlan_DblClick : "), number, text);
}

void frmExplorer::InstallHandlers()
{
    // Binds the main window's command names to this pane's methods and lambdas, each of which
    // captures this window.
    m_main->InstallHandler(QStringLiteral("mnuExpandExplorer"), [this] { tvTestPlan_ExpandAll(); });
    m_main->InstallHandler(QStringLiteral("mnuCollapseExplorer"), [this] { tvTestPlan_CollapseAll(); });
    m_main->InstallHandler(QStringLiteral("mnuItemEdit"), [this] {
        if (gSelectedNode())
            Edition();
    });
    m_main->InstallHandler(QStringLiteral("mnuViewRefresh"), [this] {
        Hourglass::Set();
        try {
            // The current key is read before the rebuild, because tvTestPlan_Initialize empties
            // the tree. SelectNode then looks for the same key in the new tree.
            const QString key = gSelectedNode() ? SelectedNodeKey() : QString();
            tvTestPlan_Initialize();
            // A key that no longer names a node is logged as element not found. The throw also
            // skips EmptyPropertyGrid, so the property rows stay.
            if (!key.isEmpty() && !SelectNode(key))
                throw KvlError(ExplorerNodes::kElementNotFound, QStringLiteral("Element not found: ") + key);
            EmptyPropertyGrid();
        } catch (const std::exception& error) {
            LogError(QStringLiteral("Error_Refresh:"), error);
        }
        Hourglass::Reset();
    });

    // A report opens for the test plan of the current node, with open documents saved first.
    const ReportWindows& reports = reportWindows();
    // Each plan report is a command name and the function that opens it. An entry whose function
    // is empty gets no handler.
    const QList<std::pair<QString, std::function<void()>>> planReports = {
        {QStringLiteral("mnuResultFill"), reports.ResultFill},
        {QStringLiteral("mnuTestPlanFurtherance"), reports.Progress},
        {QStringLiteral("mnuTestPlanTimePassed"), reports.TimePassed}};
    for (const auto& [name, window] : planReports) {
        if (!window)
            continue;
        // Only the result fill-in report refreshes a procedure's properties after it closes.
        const bool fillIn = name == QLatin1String("mnuResultFill");
        // The name and the opener are copied into the lambda, because planReports is local and
        // gone by the time the command runs.
        m_main->InstallHandler(name, [this, name = name, window = window, fillIn] {
            const ExplorerNode* node = gSelectedNode();
            // Images up to kImageConfiguration are refused with the select-a-plan message; any
            // higher image goes on.
            if (!node || node->Image() <= kImageConfiguration) {
                Information(kSelectPlan);
                return;
            }
            // Only the key is kept across the report. The node is looked up again by that key
            // afterwards, and the result may be null.
            const QString key = node->Key();
            // When saving the open form fails, the report does not open and no message is shown
            // here.
            if (!SaveCurrentForm())
                return;
            m_main->raise();
            try {
                const ReportRun run;
                window();
            } catch (const std::exception& error) {
                LogError(QStringLiteral("Error_%1_Click : ").arg(name), error);
            }
            // The results entered there show in the property grid.
            const ExplorerNode* shown = gExplorerNodes().Find(key);
            // After a fill-in on a procedure node, the procedure is loaded by its key and short
            // id, and its properties are shown again.
            if (fillIn && shown && shown->Image() == kImageProcedure) {
                Procedure procedure;
                procedure.SetKey(key);
                procedure.Find(KeyIdShort(shown->Tag()));
                procedure.Properties();
            }
        });
    }
    if (const auto history = reports.HistoryBrowser) {
        m_main->InstallHandler(QStringLiteral("mnuResultHistory"), [this, history] {
            m_main->raise();
            if (!gSelectedNode()) {
                // With no program current node, the tree's current row is made current first. With
                // neither, the user is told to select a plan.
                const ExplorerNode* treeNode = m_model->NodeAt(m_tree->currentIndex());
                if (!treeNode) {
                    Information(kSelectPlan);
                    return;
                }
                SetSelectedNode(treeNode->Key());
            }
            // History needs a test plan or a higher image; configurations and anything below
            // kImageTestPlan are refused.
            if (gSelectedNode()->Image() < kImageTestPlan) {
                Information(kSelectPlan);
                return;
            }
            try {
                const ReportRun run;
                // The progress strip shows 10 before saving and 20 before opening. A failed save
                // returns while ReportRun still restores the strip and the pointer.
                gProgressBar().SetValue(10);
                if (!SaveCurrentForm())
                    return;
                gProgressBar().SetValue(20);
                history();
            } catch (const std::exception& error) {
                prompts().Message(QStringLiteral("History not avalaible."), Prompts::ProgramTitle(),
                                  Prompts::Icon::Critical, Prompts::Buttons::Ok);
                LogError(QStringLiteral("Error_ResultHistory : "), error);
            }
        });
    }

    WindowServices& services = windowServices();
    // Other windows reach the tree through these services. QPointer makes them return null or
    // false once this window is destroyed, instead of calling into it.
    const QPointer<frmExplorer> self(this);
    services.NodeByKey = [self](const QString& key) { return self ? self->NodeByKey(key) : nullptr; };
    services.SelectNode = [self](const QString& key) { return self && self->SelectNode(key); };
}
