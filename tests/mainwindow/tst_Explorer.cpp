/*
 * Qt Test cases that drive the main window's test plan explorer through a real window. They cover
 * the lazily filled tree model and its view, the current node shared between the view and the
 * global selected node, the status bar panels, the property pane, and the item commands reached by
 * keys and menus. They also cover drag and drop from the toolbox and from the tree, and the report
 * actions. Each case prepares the database through MainWindowFixture, builds the stored tree with
 * TreeFixture::Build, and only then loads the window. The helpers in the anonymous namespace dump
 * rows, open and lay out nodes, replay drag events and read painted pixels. cleanup resets the
 * global explorer, selection, report and progress state that outlives each fixture.
 */
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/OpenForms.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "core/services/PropertyGrid.h"
#include "core/services/ReportWindows.h"
#include "core/services/SelectedNode.h"
#include "core/services/WindowServices.h"
#include "core/ui/frmConnection.h"
#include "core/db/AdoConnection.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/DatabaseFile.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/ItemTransfer.h"
#include "mainwindow/ItemPicture.h"
#include "model/SelectedProperties.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"
#include "FakeDescriptionWindows.h"
#include "MainWindowFixture.h"
#include "ModelFixture.h"
#include "TreeFixture.h"
#include "WhileModal.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QToolButton>
#include <QMimeData>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using TreeFixture::K;

namespace {

// "key tag text image" per row of the view below `parent`, in tree order, "~" for the separator.
void ViewRows(const ExplorerTreeModel& model, const QModelIndex& parent, QStringList& rows)
{
    // rowCount is zero for a plan the view has not opened yet (see viewShowsTheBuild), so only
    // rows already read are listed.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const ExplorerNode* node = model.NodeAt(index);
        // The replace runs on the whole joined line, so a separator in any of the four fields is
        // written as "~".
        rows << QStringList{node->Key(), node->Tag(), index.data().toString(), QString::number(node->Image())}
                    .join(' ')
                    .replace(NodeKey::kSeparator, '~');
        // The recursion comes right after the row's own line, which gives pre-order: each parent
        // is listed before its children, depth first.
        ViewRows(model, index, rows);
    }
}

// Shorthand for the explorer pane of the fixture's loaded window; it is only meaningful after
// fixture.Load() succeeded.
frmExplorer* Explorer(MainWindowFixture& fixture)
{
    return fixture.Window().Explorer();
}

// The constants name nodes by the key text that tests pass through K before looking them up.
const QString kShared = "Eqpt1~10~10|20|1";  // level-1 sub-test of Plan A
const QString kOther = "Eqpt1~10~10|20|2";   // not in the tree: a key that names nothing
// A procedure under kShared; the tests show it as "Power" in panel 4 with "Plan A" in panel 3.
const QString kPower = "Eqpt1~10~10|20|1~20|30|1$";
// Sits under the second plan and is only read once that plan is opened, for example by Expand All.
const QString kPlanBShared = "Eqpt1~11~11|20|1";
const QString kPlanA = "Eqpt1~10";
// Two children of kShared whose keys differ only in their last field; Up from kPower reaches
// kTwiceSecond, then kTwiceFirst.
const QString kTwiceFirst = "Eqpt1~10~10|20|1~20|21|1";
const QString kTwiceSecond = "Eqpt1~10~10|20|1~20|21|2";
// Another sub-test of Plan A, found by typing "Ot" from kShared and used as a drop target for a
// procedure.
const QString kOtherSubTest = "Eqpt1~10~10|22|2";

// Opens the main window on the stored tree, shown and active, its tree holding the focus.
frmMdi* ShowTree(MainWindowFixture& fixture)
{
    // On failure the caller reports fixture.Error(), so every early return yields null and nothing
    // else.
    if (!fixture.Prepare())
        return nullptr;
    // The build must follow Prepare and precede Load, because Load reads the tree that the build
    // stored.
    TreeFixture::Build();
    frmMdi* window = fixture.Load();
    if (!window)
        return nullptr;
    // With the tree folded, the fixed size leaves empty viewport space below the rows, where tests
    // press to hit no node.
    window->resize(1280, 800);
    window->show();
    // visualRect, grab and mouse clicks need a window that is exposed and laid out.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->activateWindow();
    ExplorerTreeView* tree = window->Explorer()->tvTestPlan();
    tree->setFocus();
    // Focus arrives through the window system later, so qWaitFor polls for up to its default
    // timeout; a window whose tree never gets focus gives null, so key tests fail early.
    return QTest::qWaitFor([tree] { return tree->hasFocus(); }) ? window : nullptr;
}

// The key of the node the tree shows current, empty for none.
QString ShownKey(frmExplorer* explorer)
{
    // An invalid current index yields no node, which this turns into an empty key.
    const ExplorerNode* node = explorer->Model()->NodeAt(explorer->tvTestPlan()->currentIndex());
    return node ? node->Key() : QString();
}

// Makes `opened` current and opens it; the row of `key` once the tree has laid it out, invalid
// when it is not shown.
QModelIndex RowShownUnder(frmExplorer* explorer, const QString& opened, const QString& key)
{
    ExplorerTreeView* tree = explorer->tvTestPlan();
    // A failed selection returns an invalid index at once, so callers can QVERIFY on isValid
    // alone.
    if (!explorer->SelectNode(K(opened)))
        return {};
    // Expanding reads the node's children when it was not read yet, so the key is looked up only
    // after this line.
    tree->expand(tree->currentIndex());
    const QModelIndex index = explorer->Model()->IndexOf(gExplorerNodes().Find(K(key)));
    // The view lays rows out later, and visualRect stays invalid until then. For an index the tree
    // does not show, the wait runs out and returns an invalid index.
    return QTest::qWaitFor([&] { return tree->visualRect(index).isValid(); }) ? index : QModelIndex();
}

// What the system's drag and drop does with a drag that enters the tree at the first point, moves
// over each of the others and is let go at the last. The events go through the application, which
// sends moves and the drop only to a widget that took the enter, as it does in a real drag.
void DragAlong(ExplorerTreeView* tree, const QList<QPoint>& path, QMimeData* data)
{
    // Every event carries the same mime data and CopyAction; the data stays owned by the caller.
    QDragEnterEvent enter(path.first(), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    // If the tree did not take the enter, QVERIFY fails and returns from the helper before any
    // move or drop is sent.
    QVERIFY(tree->DragOverTree());
    // An enter is always followed by a move at its point.
    for (const QPoint& at : path) {
        // Every point, the first included, gets its own move, so each crossed row is asked whether
        // it takes the drag.
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
    }
    // QDropEvent takes a QPointF position, unlike the enter and move events.
    QDropEvent drop(QPointF(path.last()), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drop);
    if (tree->DragOverTree()) {
        // Nobody took the drop: the drag leaves.
        QDragLeaveEvent leave;
        QApplication::sendEvent(tree->viewport(), &leave);
    }
}

void DragOnto(ExplorerTreeView* tree, const QPoint& at, QMimeData* data)
{
    // A single point gives enter, one move and the drop, all at the same place.
    DragAlong(tree, {at}, data);
}

// The value of the property row captioned `caption`; empty when the pane has no such row.
QString PropertyValue(const QString& caption)
{
    // The grid is global, so this reads whatever the property pane currently shows.
    const PropertyGrid& grid = gPropertyGrid();
    // Rows are scanned from the top and the first matching caption wins, so a duplicate caption
    // lower down is never read.
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.TextMatrix(row, PropertyGrid::kCaptionCol) == caption)
            return grid.TextMatrix(row, PropertyGrid::kValueCol);
    // An existing row with an empty value gives the same result as a missing row.
    return QString();
}

// The rows of the tree painted as selected: on the right of each row, where no text is, the
// background is not the view's base colour.
int PaintedSelections(ExplorerTreeView* tree)
{
    // The grab renders the viewport as it is painted now, so the window must be shown.
    const QImage image = tree->viewport()->grab().toImage();
    const QColor base = tree->palette().color(QPalette::Base);
    int painted = 0;
    // indexBelow walks the rows the view shows, skipping the children of folded nodes, and gives
    // an invalid index after the last row.
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index)) {
        const QRect row = tree->visualRect(index);
        // Rows scrolled fully out of the grabbed image are not sampled.
        if (row.bottom() < 0 || row.top() > image.height())
            continue;
        // The pixel sampled is three in from the right edge, at the row's vertical centre; the
        // comparison adds 0 or 1. For example, one highlighted row among eight visible rows gives
        // 1.
        painted += image.pixelColor(image.width() - 3, row.center().y()) != base;
    }
    return painted;
}

}  // namespace

// Each private slot is a test function; a slot with the _data suffix supplies rows for the slot of
// the same name without it.
class tst_Explorer : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function and after every data row, so global state does
    // not carry over into the next case.
    void cleanup()
    {
        // The current node is cleared before the node collection, leaving no current node once the
        // collection is empty.
        SetSelectedNode({});
        gExplorerNodes().Clear();
        gUserManagement = false;
        // A fresh ReportWindows drops the Progress, TimePassed, HistoryBrowser and ResultFill
        // hooks that tests install.
        reportWindows() = ReportWindows();
        gProgressBar().SetVisible(false);
        // Cleared so that a hourglass left by one case cannot fail the !Hourglass::IsSet() checks
        // of the next.
        Hourglass::Reset();
    }

    // One data row per database backend, fetched below as "backend".
    void viewShowsTheBuild_data() { TestDatabase::AddBackendRows(); }

    // What the view shows after opening each plan is the tree an eager fill of every plan gives.
    void viewShowsTheBuild()
    {
        QFETCH(QString, backend);
        MainWindowFixture fixture(backend);
        KORAVEL_REQUIRE_BACKEND(fixture.Database());
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        QVERIFY(fixture.Load());
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeModel* model = explorer->Model();
        // Right after load a plan reports children while holding no rows: its children are read
        // only when it is opened.
        const QModelIndex first = model->IndexOf(gExplorerNodes().Find(K("Eqpt1~10")));
        QVERIFY(model->hasChildren(first));
        QCOMPARE(model->rowCount(first), 0);
        // The tester reads, fetches and follows every change from here on.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QString& plan : {K("Eqpt1~10"), K("Eqpt1~11")}) {
            const QModelIndex index = model->IndexOf(gExplorerNodes().Find(plan));
            // Expanding asks the model to fetch, which must add rows for the check that follows.
            explorer->tvTestPlan()->expand(index);
            QVERIFY(model->rowCount(index) > 0);
        }
        QStringList shown;
        ViewRows(*model, {}, shown);
        // The eager fill reads every plan into the same global nodes, and Dump lists them for
        // comparison with what the view showed.
        TreeFixture::FillExplorer();
        QStringList eager = TreeFixture::Dump("Root");
        // The fixture names its root "Database"; the window names the database file.
        QCOMPARE(shown.first().section(' ', 0, 0), QString("Root"));
        // Only the root row's key is checked; every other line must match the eager dump exactly
        // and in order.
        shown.removeFirst();
        QCOMPARE(shown, eager);
        // The lazy path must also log nothing in the bug log.
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
    }

    void plansAreReadOnceWhenFirstOpened()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        QVERIFY(fixture.Load());
        frmExplorer* explorer = Explorer(fixture);
        ExplorerNode* plan = gExplorerNodes().Find(K("Eqpt1~10"));
        // Load leaves plans unread; the node count below confirms that only the top levels exist.
        QVERIFY(!plan->Filled());
        QCOMPARE(gExplorerNodes().Count(), 4);  // root, configuration, two plans
        QCOMPARE(gSelectedNode()->Key(), QString("Root"));
        // The first click on the plan reads its whole subtree, as the presence of the nested
        // procedure kPower shows.
        explorer->tvTestPlan_NodeClick(plan);
        const int filled = gExplorerNodes().Count();
        QVERIFY(gExplorerNodes().Exist(K(kPower)));
        // A second click and an expansion of the already read plan must add no nodes, so the count
        // stays at its value after the first fill.
        explorer->tvTestPlan_NodeClick(plan);
        explorer->tvTestPlan()->expand(explorer->Model()->IndexOf(plan));
        QCOMPARE(gExplorerNodes().Count(), filled);
        // Expand All reads the rest.
        explorer->tvTestPlan_ExpandAll();
        QVERIFY(gExplorerNodes().Exist(K(kPlanBShared)));
        // Expand All both reads the unread plan and expands nested nodes such as kShared.
        QVERIFY(explorer->tvTestPlan()->isExpanded(explorer->Model()->IndexOf(gExplorerNodes().Find(K(kShared)))));
        // The hourglass shown while reading must be cleared afterwards.
        QVERIFY(!Hourglass::IsSet());
    }

    void lastNodeIsSelectedAtLoad_data()
    {
        // "stored" is the LastNode setting saved before load, "selected" the key expected current,
        // and "plan" the text expected in status panel 3.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("plan");
        // The saved node lies in a plan not yet read, so loading must read Plan A to reach it;
        // panel 3 then names that plan.
        QTest::newRow("procedure of an unread plan") << K(kPower) << K(kPower) << "Plan A";
        QTest::newRow("configuration") << "Eqpt1"
                                       << "Eqpt1"
                                       << "";
        // The root the build made current is shown as the saved node would be.
        QTest::newRow("names nothing") << K(kOther) << "Root"
                                       << "";
        // A saved value that is not a valid key falls back to the root, like a key that names
        // nothing.
        QTest::newRow("malformed") << "~~|x$"
                                   << "Root"
                                   << "";
    }

    void lastNodeIsSelectedAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(QString, plan);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        // The setting must be saved before Load, since the window reads LastNode while loading.
        Settings::SaveSetting("Settings", "LastNode", stored);
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        QCOMPARE(SelectedNodeKey(), selected);
        // Panel 3 names the current node's test plan, or is empty outside any plan; panel 4 gives
        // the node's own text.
        QCOMPARE(window->PanelText(3), plan);
        QCOMPARE(window->PanelText(4), gSelectedNode()->Text());
        // The drop highlight follows the current node after load.
        QCOMPARE(Explorer(fixture)->DropHighlight(), gSelectedNode());
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
    }

    void rootNamesTheDatabase_data()
    {
        // "provider" and "setting" are written to the DataBase settings group; "text" is the root
        // text expected.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("setting");  // "file" stands for the open test database
        QTest::addColumn<QString>("text");
        // The "file" row is completed at run time with the test database path and its file name.
        QTest::newRow("file") << "3"
                              << "file"
                              << "";
        // A file path that does not exist and a folder both give an empty root text under provider
        // "3".
        QTest::newRow("missing file") << "3"
                                      << "/nowhere/plans.db"
                                      << "";
        QTest::newRow("folder") << "3"
                                << "/tmp"
                                << "";
        QTest::newRow("odbc") << "5"
                              << "PlansDsn"
                              << "PlansDsn";
        QTest::newRow("server") << "2"
                                << "db.example.com:5432"
                                << "db.example.com:5432";
        // The text is shown as stored: markup and the line break appear in the root's data
        // unchanged.
        QTest::newRow("markup and line break") << "2"
                                               << "<b>plans</b>\nnext"
                                               << "<b>plans</b>\nnext";
    }

    void rootNamesTheDatabase()
    {
        QFETCH(QString, provider);
        QFETCH(QString, setting);
        QFETCH(QString, text);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        Settings::SaveSetting("DataBase", "Provider", provider);
        if (setting == "file") {
            setting = fixture.DatabaseFile();
            // Only the file name is expected; for example, ".../tmp/plans.db" gives "plans.db".
            text = QFileInfo(setting).fileName();
        }
        // Provider "5" stores its setting under DSN; every other provider stores it under
        // DataSource.
        Settings::SaveSetting("DataBase", provider == "5" ? "DSN" : "DataSource", setting);
        QVERIFY(fixture.Load());
        // The root is the first row at the top level of the model.
        const QModelIndex root = Explorer(fixture)->Model()->index(0, 0);
        QCOMPARE(root.data().toString(), text);
    }

    void failedBuildLeavesNoCurrentNode()
    {
        MainWindowFixture fixture;
        // With Schema off, the tree cannot be built; Load still returns a window, which then holds
        // no nodes, has no current node and logs exactly one bug entry.
        fixture.Schema = false;
        QVERIFY(fixture.Load());
        QCOMPARE(gExplorerNodes().Count(), 0);
        QCOMPARE(gSelectedNode(), nullptr);
        QCOMPARE(SelectedNodeKey(), QString());
        QCOMPARE(fixture.Environment.BugLogEntries(), 1);
    }

    void noDatabaseGivesAnEmptyTreeQuietly()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.Prepare());
        TreeFixture::Build();
        // With the connection closed before load, the tree stays empty without any bug log entry.
        gConnection().Close();
        QVERIFY(fixture.Load());
        QCOMPARE(gExplorerNodes().Count(), 0);
        QCOMPARE(gSelectedNode(), nullptr);
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
    }

    void treeKeys_data()
    {
        // "key" is pressed in the tree, "rights" decides the user's rights, and "ran" is the
        // single command expected to run, or empty for none.
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<QString>("ran");
        // Rows without rights expect Del, Ctrl+P and Ctrl+D to run nothing, while F2, F5, F6 and
        // F7 run even without rights.
        QTest::newRow("Del") << QKeySequence(Qt::Key_Delete) << true << "mnuItemDelete";
        QTest::newRow("Del without rights") << QKeySequence(Qt::Key_Delete) << false << "";
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C) << true << "mnuItemCopy";
        // Shift variants of bound keys (Ctrl+Shift+C, Shift+F5) must run nothing.
        QTest::newRow("Ctrl+Shift+C") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << true << "";
        QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V) << true << "mnuItemPaste";
        QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << true << "mnuFilePrint";
        QTest::newRow("Ctrl+P without rights") << QKeySequence(Qt::CTRL | Qt::Key_P) << false << "";
        QTest::newRow("F2") << QKeySequence(Qt::Key_F2) << false << "mnuViewRefresh";
        QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << false << "mnuFilePreview";
        QTest::newRow("Shift+F5") << QKeySequence(Qt::SHIFT | Qt::Key_F5) << true << "";
        QTest::newRow("F7") << QKeySequence(Qt::Key_F7) << false << "mnuExportHTML";
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << false << "mnuExportWord";
        // F4 must not run mnuViewProperties while the property pane is already shown, even though
        // that command is recorded.
        QTest::newRow("F4 with the pane shown") << QKeySequence(Qt::Key_F4) << true << "";
        QTest::newRow("Ctrl+U") << QKeySequence(Qt::CTRL | Qt::Key_U) << true << "mnuItemUp";
        QTest::newRow("Ctrl+D") << QKeySequence(Qt::CTRL | Qt::Key_D) << true << "mnuItemDown";
        QTest::newRow("Ctrl+D without rights") << QKeySequence(Qt::CTRL | Qt::Key_D) << false << "";
    }

    // One key press in the tree runs its row once, or nothing; never the menu's shortcut too.
    void treeKeys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, rights);
        QFETCH(QString, ran);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        // Record watches these command names, and Ran lists each run in order, so a key that ran a
        // command twice shows two entries and fails the compare.
        fixture.Record({"mnuItemDelete", "mnuItemCopy", "mnuItemPaste", "mnuFilePrint", "mnuViewRefresh",
                        "mnuFilePreview", "mnuExportHTML", "mnuExportWord", "mnuViewProperties", "mnuItemUp",
                        "mnuItemDown"});
        // Rows without rights turn user management on, with user category 2.
        gUserManagement = !rights;
        gUserCategory = 2;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ExplorerTreeView* tree = Explorer(fixture)->tvTestPlan();
        // kShared is a sub-test, so copy, paste, delete and move commands have something to act
        // on.
        QVERIFY(Explorer(fixture)->SelectNode(K(kShared)));
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        QTest::keySequence(tree, key);
        // An exact list compare: one entry when a command is expected to run, none otherwise.
        QCOMPARE(fixture.Ran, ran.isEmpty() ? QStringList() : QStringList{ran});
    }

    void treeKeysExpandAndCollapse()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ExplorerTreeView* tree = Explorer(fixture)->tvTestPlan();
        tree->setFocus();
        // F12 expands every node, reading unread plans on the way, so kShared can be looked up
        // right after.
        QTest::keyClick(tree, Qt::Key_F12);
        const QModelIndex shared = Explorer(fixture)->Model()->IndexOf(gExplorerNodes().Find(K(kShared)));
        QVERIFY(tree->isExpanded(shared));
        QTest::keyClick(tree, Qt::Key_F11);
        QVERIFY(!tree->isExpanded(shared));
        // Del typed in a text box outside the tree deletes nothing.
        fixture.Record({"mnuItemDelete"});
        // The property pane's dock gets a line edit as its widget, giving a focusable text box
        // outside the tree.
        auto* box = new QLineEdit(window->Pane("frmProperties"));
        window->Pane("frmProperties")->setWidget(box);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Del pressed with the focus in the box must not reach the delete command, so the shortcut
        // is limited to the tree.
        QTest::keyClick(box, Qt::Key_Delete);
        QVERIFY(fixture.Ran.isEmpty());
    }

    void currentFollowsTheView_data()
    {
        // "start" is made current, "opened" lists nodes expanded before the keys, "keys" is the
        // key script, and "shown" is the key expected current afterwards.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // Keys: U Up, D Down, H Home, E End, P PageDown, L Left, R Right; other letters are typed.
        QTest::newRow("Down") << kPlanA << QStringList{kPlanA} << "D" << kShared;
        // With Plan A folded, Down skips its children and lands on the second plan.
        QTest::newRow("Down past a folded node") << kPlanA << QStringList() << "D"
                                                 << "Eqpt1~11";
        // Selecting kPower lays its branch open, so Up reaches the row above it, kTwiceSecond.
        QTest::newRow("Up") << kPower << QStringList() << "U" << kTwiceSecond;
        QTest::newRow("Up twice") << kPower << QStringList() << "UU" << kTwiceFirst;
        QTest::newRow("Home") << kPower << QStringList() << "H"
                              << "Root";
        // The second plan, still folded, is the last shown row, so End and PageDown both land
        // there.
        QTest::newRow("End") << kShared << QStringList() << "E"
                             << "Eqpt1~11";
        QTest::newRow("PageDown") << kShared << QStringList() << "P"
                                  << "Eqpt1~11";
        QTest::newRow("Left on an open node") << kPlanA << QStringList{kPlanA} << "L" << kPlanA;
        // Left on a folded child moves to its parent, while Left on an open node only folds it and
        // keeps it current.
        QTest::newRow("Left on a folded node") << kShared << QStringList() << "L" << kPlanA;
        QTest::newRow("Right on a folded node") << kShared << QStringList() << "R" << kShared;
        // Right on an open node moves to its first child, while Right on a folded node only opens
        // it; "RD" combines the two steps.
        QTest::newRow("Right on an open node") << kShared << QStringList{kShared} << "R" << kTwiceFirst;
        QTest::newRow("Right then Down") << kShared << QStringList() << "RD" << kTwiceFirst;
        // Letters outside the map are typed as text, so the view's keyboard search finds the row
        // that matches "Ot".
        QTest::newRow("type-ahead") << kShared << QStringList() << "Ot" << kOtherSubTest;
    }

    // However the tree's current row moves, the status bar, the property pane and the commands
    // follow it: Ctrl+C copies the node the tree shows.
    void currentFollowsTheView()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, opened);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        QVERIFY(explorer->SelectNode(K(start)));
        for (const QString& key : opened)
            tree->expand(explorer->Model()->IndexOf(gExplorerNodes().Find(K(key))));
        const QHash<QChar, Qt::Key> named = {{'U', Qt::Key_Up},   {'D', Qt::Key_Down},     {'H', Qt::Key_Home},
                                             {'E', Qt::Key_End},  {'P', Qt::Key_PageDown}, {'L', Qt::Key_Left},
                                             {'R', Qt::Key_Right}};
        // Letters in the map become single key clicks; any other character is typed as text.
        for (const QChar key : keys) {
            if (named.contains(key))
                QTest::keyClick(tree, named.value(key));
            else
                QTest::keyClicks(tree, QString(key));
        }
        // The view's current row and the global selected node must agree after every script.
        QCOMPARE(ShownKey(explorer), K(shown));
        QCOMPARE(SelectedNodeKey(), K(shown));
        const ExplorerNode* node = gSelectedNode();
        QCOMPARE(window->PanelText(4), node->Text());
        // The Name row is checked only for nodes whose image number is above kImageRoot.
        if (node->Image() > kImageRoot)
            QCOMPARE(PropertyValue("Name"), node->Text());
        QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C must copy the node the view shows, as its image, tag and key written through
        // ItemTransfer.
        QCOMPARE(QGuiApplication::clipboard()->text(), ItemTransfer::Write(node->Image(), node->Tag(), node->Key()));
        // Exactly one row may look selected, so no stale highlight remains on the start node.
        QCOMPARE(PaintedSelections(tree), 1);
    }

    // A procedure clicked, Up to the sub-test above it, Delete: the sub-test's link goes, the
    // procedure's stays.
    void deleteActsOnTheShownNode()
    {
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        // Opens kShared and waits until kPower's row is laid out, so its centre can be clicked.
        const QModelIndex power = RowShownUnder(explorer, kShared, kPower);
        QVERIFY(power.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(power).center());
        QCOMPARE(SelectedNodeKey(), K(kPower));
        // Up moves from the procedure to the sub-test row above it, which the Delete then acts on.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(SelectedNodeKey(), K(kTwiceSecond));
        QCOMPARE(PaintedSelections(tree), 1);
        // The Yes answer is queued before Delete, for the confirmation that Delete asks.
        fixture.Prompts.Push(Prompts::Answer::Yes);
        QTest::keyClick(tree, Qt::Key_Delete);
        // Counts the rows of a table that match a condition.
        const auto links = [](const QString& table, const QString& column) {
            return ModelFixture::Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, column)).toInt();
        };
        // One 20→21 link is left after the deletion, and the 20→30 procedure link behind kPower is
        // untouched.
        QCOMPARE(links("SUBTEST_LINKS", "ID_SUBTEST_PARENT = 20 AND ID_SUBTEST_CHILD = 21"), 1);
        QCOMPARE(links("PROCEDURE_LINKS", "ID_SUBTEST = 20 AND ID_PROCEDURE = 30"), 1);
        QVERIFY(!gExplorerNodes().Exist(K(kTwiceSecond)));
        // The node made current after the deletion is the one the tree shows.
        QTRY_COMPARE(ShownKey(explorer), SelectedNodeKey());
        QVERIFY(!SelectedNodeKey().isEmpty());
        QCOMPARE(PaintedSelections(tree), 1);
    }

    // A press on a node's expand arrow opens it and makes it current, for the tree as for the
    // commands; a press beside every node leaves none current in either.
    void expandArrowMakesTheNodeCurrent()
    {
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        // Opens Plan A and waits until kShared's row is laid out, still folded.
        const QModelIndex shared = RowShownUnder(explorer, kPlanA, kShared);
        QVERIFY(shared.isValid());
        const QRect row = tree->visualRect(shared);
        QVERIFY(!tree->isExpanded(shared));
        // The press lands half an indentation left of the row's start, inside the branch area
        // where the arrow is drawn; with an indentation of 20 that is 10 pixels left.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() - tree->indentation() / 2, row.center().y()));
        QVERIFY(tree->isExpanded(shared));
        QCOMPARE(ShownKey(explorer), K(kShared));
        QCOMPARE(SelectedNodeKey(), K(kShared));
        QCOMPARE(window->PanelText(4), QString("Shared"));
        QCOMPARE(PaintedSelections(tree), 1);
        // Five pixels from the left edge and three above the bottom lies below every row of this
        // tree, so the press hits no node.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, tree->viewport()->height() - 3));
        QCOMPARE(ShownKey(explorer), QString());
        QCOMPARE(gSelectedNode(), nullptr);
        QCOMPARE(PaintedSelections(tree), 0);
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("rights");
        QTest::addColumn<QStringList>("enabled");
        // The expected names appear in the order of the loop that checks them: Up, Down, Copy,
        // Paste, Delete, Edit.
        const QStringList edit = {"mnuItemCopy", "mnuItemPaste", "mnuItemDelete", "mnuItemEdit"};
        QTest::newRow("root") << "Root" << true << QStringList();
        QTest::newRow("test plan") << K("Eqpt1~10") << true << edit;
        // The first sub-test can move down but not up; a plan can take neither.
        QTest::newRow("first sub-test") << K(kShared) << true << (QStringList{"mnuItemDown"} + edit);
        // With no rights, none of the six commands is enabled even on a sub-test.
        QTest::newRow("tester") << K(kShared) << false << QStringList();
    }

    void contextMenu()
    {
        QFETCH(QString, node);
        QFETCH(bool, rights);
        QFETCH(QStringList, enabled);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        gUserManagement = !rights;
        gUserCategory = 2;
        frmExplorer* explorer = Explorer(fixture);
        // Every node is expanded first, so any node in the data has a row to click.
        explorer->tvTestPlan_ExpandAll();
        ExplorerTreeView* tree = explorer->tvTestPlan();
        const QModelIndex index = explorer->Model()->IndexOf(gExplorerNodes().Find(node));
        // Scrolled into view so that the visualRect centre lies inside the viewport.
        tree->scrollTo(index);
        // The right click must make the node current and open the mnuItem menu.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(index).center());
        QCOMPARE(SelectedNodeKey(), node);
        QCOMPARE(explorer->DropHighlight(), gSelectedNode());
        QMenu* menu = window->Menu("mnuItem");
        QTRY_VERIFY(menu->isVisible());
        QStringList on;
        // The order of this list fixes the order of the "on" list compared with the data.
        for (const char* name :
             {"mnuItemUp", "mnuItemDown", "mnuItemCopy", "mnuItemPaste", "mnuItemDelete", "mnuItemEdit"})
            if (window->Commands().Enabled(name))
                on << name;
        QCOMPARE(on, enabled);
        menu->close();
        // The tree is folded again so that empty space lies at the bottom of the viewport for the
        // next click.
        explorer->tvTestPlan_CollapseAll();
        // A right click on empty space clears the node and shows no menu.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 3));
        QCOMPARE(gSelectedNode(), nullptr);
        QCOMPARE(explorer->DropHighlight(), nullptr);
        QVERIFY(!menu->isVisible());
    }

    void editionOpensTheItemDescription_data()
    {
        // "caption" is the title of the description window expected to open; empty means none
        // opens.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("caption");
        QTest::newRow("configuration") << "Eqpt1"
                                       << "Bench";
        QTest::newRow("test plan") << K("Eqpt1~10") << "Plan A";
        QTest::newRow("sub-test") << K(kShared) << "Shared";
        QTest::newRow("procedure") << K(kPower) << "Power";
        QTest::newRow("root") << "Root"
                              << "";
    }

    void editionOpensTheItemDescription()
    {
        QFETCH(QString, node);
        QFETCH(QString, caption);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        QVERIFY(fixture.Load());
        // Collects the description windows that Edition opens, so the test can count them and read
        // their captions.
        FakeDescriptionWindows windows;
        QVERIFY(Explorer(fixture)->SelectNode(node));
        Explorer(fixture)->Edition();
        // The root opens no window; every other kind opens exactly one.
        QCOMPARE(static_cast<int>(windows.Forms().size()), caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty())
            QCOMPARE(windows.Forms().front()->Caption(), caption);
        // A successful edit shows no message and leaves no hourglass.
        QVERIFY(fixture.Prompts.Messages().isEmpty());
        QVERIFY(!Hourglass::IsSet());
    }

    void editionOfADeletedRow()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        QVERIFY(fixture.Load());
        FakeDescriptionWindows windows;
        QVERIFY(Explorer(fixture)->SelectNode(K(kShared)));
        // The sub-test's links go before its own row; the tree still holds kShared, which now
        // names a missing row.
        ModelFixture::Run("DELETE FROM SUBTEST_LINKS WHERE ID_SUBTEST_PARENT = 20", {});
        ModelFixture::Run("DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 20", {});
        ModelFixture::Run("DELETE FROM TESTPLAN_LINKS WHERE ID_SUBTEST = 20", {});
        ModelFixture::Run("DELETE FROM SUBTEST WHERE ID = 20", {});
        Explorer(fixture)->Edition();
        // Editing a node whose row is gone shows a single critical message and writes a bug log
        // line.
        QCOMPARE(fixture.Prompts.Messages(), QStringList{"An error occurred in item loading description."});
        QCOMPARE(fixture.Prompts.History().last().icon, Prompts::Icon::Critical);
        QVERIFY(fixture.Environment.BugLog().contains("Error_TestPlan_DblClick : 0"));
        QVERIFY(!Hourglass::IsSet());
    }

    void statusBarNamesTheCurrentNode_data()
    {
        // "change" picks the action taken below; "current" is the key expected current afterwards.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("current");  // "" for none
        QTest::newRow("F2 once the item went") << "refresh"
                                               << "Root";
        QTest::newRow("another database connected") << "connect"
                                                    << "Root";
        QTest::newRow("press beside every node") << "beside"
                                                 << "";
    }

    // Whatever makes another node current, panels 4 and 3 name it and its test plan, not the node
    // current before.
    void statusBarNamesTheCurrentNode()
    {
        QFETCH(QString, change);
        QFETCH(QString, current);
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        ExplorerTreeView* tree = Explorer(fixture)->tvTestPlan();
        // Before any change, panels 3 and 4 name Plan A and Power.
        QVERIFY(Explorer(fixture)->SelectNode(K(kPower)));
        QCOMPARE(window->PanelText(3), QString("Plan A"));
        QCOMPARE(window->PanelText(4), QString("Power"));
        // The folder and the second database inside it are removed when QTemporaryDir goes out of
        // scope.
        QTemporaryDir other;
        const QString otherFile = other.filePath("second.db");
        if (change == "refresh") {
            // The link behind kPower is removed, so the F2 refresh cannot find the node and falls
            // back to the root.
            ModelFixture::Run("DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 20 AND ID_PROCEDURE = 30", {});
            QTest::keyClick(tree, Qt::Key_F2);
        } else if (change == "connect") {
            DatabaseFile::Create(otherFile);
            // WhileModal runs the command, and while the connection dialog is modal, fills it in:
            // DSN-less, the file driver, the new file's path, then OK.
            QVERIFY(WhileModal<frmConnection>([&] { window->RunCommand("mnuDatabaseOpen"); },
                                              [&](frmConnection* dialog) {
                                                  dialog->optDSNLess->click();
                                                  dialog->cboDrivers->setCurrentIndex(
                                                      dialog->cboDrivers->findText(frmConnection::FileDriver));
                                                  dialog->txtDatabase->setText(otherFile);
                                                  dialog->cmdOK->click();
                                              }));
            // The connection must now point at the new file.
            QCOMPARE(gConnection().DataSource, otherFile);
        } else {
            // A press near the bottom-left corner of the viewport hits no node, leaving none
            // current.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(4, tree->viewport()->height() - 4));
        }
        QCOMPARE(SelectedNodeKey(), current);
        const ExplorerNode* node = gSelectedNode();
        QCOMPARE(window->PanelText(4), node ? node->Text() : QString());
        // In every case panel 3 is cleared, since neither the root nor "no node" belongs to a
        // plan.
        QCOMPARE(window->PanelText(3), QString());
        if (change == "connect")
            QCOMPARE(window->PanelText(4), QString("second.db"));
    }

    void refreshReselectsTheNode()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        QVERIFY(Explorer(fixture)->SelectNode(K(kPower)));
        // The grid is filled first, so the check below shows that a refresh empties it.
        Refresh_Properties();
        QVERIFY(gPropertyGrid().Rows() > 0);
        // Refreshing keeps kPower current along with its drop highlight and panels, while the
        // property grid is emptied.
        window->mnuViewRefresh_Click();
        QCOMPARE(SelectedNodeKey(), K(kPower));
        QCOMPARE(Explorer(fixture)->DropHighlight(), gSelectedNode());
        QCOMPARE(window->PanelText(3), QString("Plan A"));
        QCOMPARE(window->PanelText(4), QString("Power"));
        QCOMPARE(gPropertyGrid().Rows(), 0);
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);

        // The item went meanwhile: logged, the grid keeps its rows, the root is current.
        Refresh_Properties();
        const int rows = gPropertyGrid().Rows();
        ModelFixture::Run("DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 20 AND ID_PROCEDURE = 30", {});
        window->mnuViewRefresh_Click();
        // When the current item is missing, the refresh logs "Error_Refresh:", keeps the grid and
        // makes the root current.
        QVERIFY(fixture.Environment.BugLog().contains("Error_Refresh:"));
        QCOMPARE(gPropertyGrid().Rows(), rows);
        QCOMPARE(SelectedNodeKey(), QString("Root"));
        QVERIFY(!Hourglass::IsSet());
    }

    void reportNeedsATestPlan_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("shown");
        // Without a current node, or on the root or the configuration, the action only asks for a
        // test plan; a plan or a procedure inside one opens the report.
        QTest::newRow("none") << "" << false;
        QTest::newRow("root") << "Root" << false;
        QTest::newRow("configuration") << "Eqpt1" << false;
        QTest::newRow("test plan") << K("Eqpt1~10") << true;
        QTest::newRow("procedure") << K(kPower) << true;
    }

    void reportNeedsATestPlan()
    {
        QFETCH(QString, node);
        QFETCH(bool, shown);
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        QStringList opened;
        bool stripShown = false;
        // The hook records that it ran, and whether the progress strip and hourglass were both up
        // while it ran.
        reportWindows().Progress = [&] {
            opened << "progress";
            stripShown = gProgressBar().Visible() && Hourglass::IsSet();
        };
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        QVERIFY(!window->Action("mnuResultFill")->isEnabled());  // no window installed
        FakeDescriptionWindows windows;
        // A description of the configuration is opened first, so the count of its saves shows
        // whether the report saved open edits.
        QVERIFY(Explorer(fixture)->SelectNode("Eqpt1"));
        Explorer(fixture)->Edition();  // an open description, saved before a report
        QCOMPARE(static_cast<int>(windows.Forms().size()), 1);
        if (node.isEmpty())
            SetSelectedNode({});
        else
            QVERIFY(Explorer(fixture)->SelectNode(node));
        // The furtherance action ends in the Progress hook when a test plan is found.
        window->Action("mnuTestPlanFurtherance")->trigger();
        QCOMPARE(opened, shown ? QStringList{"progress"} : QStringList());
        QCOMPARE(fixture.Prompts.Messages(),
                 shown ? QStringList() : QStringList{"Select a test plan in the Explorer."});
        // The open description is saved once before a report, and not at all when the action is
        // refused.
        QCOMPARE(windows.Forms().front()->saves, shown ? 1 : 0);
        QCOMPARE(stripShown, shown);
        // Whatever path the action took, the strip and the hourglass are down afterwards.
        QVERIFY(!gProgressBar().Visible());
        QVERIFY(!Hourglass::IsSet());
    }

    void failingReportsLeaveNoStripBehind()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        // Both report hooks throw, to show that the strip and the hourglass are taken down when a
        // report fails.
        reportWindows().TimePassed = [] { throw std::runtime_error("report failed"); };
        reportWindows().HistoryBrowser = [] { throw std::runtime_error("history failed"); };
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        QVERIFY(Explorer(fixture)->SelectNode(K("Eqpt1~10")));
        window->Action("mnuTestPlanTimePassed")->trigger();
        QVERIFY(!gProgressBar().Visible());
        QVERIFY(!Hourglass::IsSet());
        window->Action("mnuResultHistory")->trigger();
        // The history failure is shown as this message, kept here as the code writes it, and
        // logged in the bug log.
        QCOMPARE(fixture.Prompts.Messages(), QStringList{"History not avalaible."});
        QVERIFY(fixture.Environment.BugLog().contains("Error_ResultHistory : "));
        QVERIFY(!gProgressBar().Visible());
        QVERIFY(!Hourglass::IsSet());
        // Without a current node, history takes the tree's selected node, and asks without one.
        fixture.Prompts.ClearHistory();
        SetSelectedNode({});
        // Both the global current node and the tree's current index are cleared, leaving history
        // with no node to use.
        Explorer(fixture)->tvTestPlan()->setCurrentIndex({});
        window->Action("mnuResultHistory")->trigger();
        QCOMPARE(fixture.Prompts.Messages(), QStringList{"Select a test plan in the Explorer."});
    }

    void unselectDropsOnlyACopiedItem_data()
    {
        // "clipboard" is placed on the system clipboard; "kept" says whether Unselect leaves it
        // there.
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("kept");
        // The first two rows must be cleared from the clipboard by Unselect; the last two must
        // stay as they are.
        QTest::newRow("copied procedure") << K("14~20|30|1~") + K(kPower) << false;
        QTest::newRow("new item") << K("4~New_ITEM~Eqpt1~10") << false;
        QTest::newRow("another program's text") << "meeting at 10" << true;
        QTest::newRow("number only") << K("15~x~y") << true;
    }

    void unselectDropsOnlyACopiedItem()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, kept);
        MainWindowFixture fixture;
        QVERIFY(fixture.Load());
        QGuiApplication::clipboard()->setText(clipboard);
        // The first toolbox action is Unselect.
        Explorer(fixture)->tlbToolBox()->actions().at(0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), kept ? clipboard : QString());
        // ToolBoxIndex counts from 1, so Unselect, the first action, is index 1.
        QCOMPARE(Explorer(fixture)->ToolBoxIndex(), 1);
        QVERIFY(Explorer(fixture)->tlbToolBox()->actions().at(0)->isChecked());
    }

    void toolBoxButtons()
    {
        MainWindowFixture fixture;
        QVERIFY(fixture.Load());
        const QList<QAction*> buttons = Explorer(fixture)->tlbToolBox()->actions();
        // Fourteen actions; at(n) is button n + 1, as ToolBoxButton numbers them.
        QCOMPARE(buttons.size(), 14);
        // Tooltips are compared verbatim, including the trailing space on button 4.
        QCOMPARE(buttons.at(3)->toolTip(), QString("Click to add new 1st level subtest "));
        QCOMPARE(buttons.at(6)->toolTip(), QString("Click to add new 4th level subtest"));
        QCOMPARE(buttons.at(13)->objectName(), QString("Procedure"));
        QCOMPARE(Explorer(fixture)->tvTestPlan()->toolTip(),
                 QString("Drag and drop components to organize test plans"));
        QCOMPARE(fixture.Window().Pane("frmExplorer")->windowTitle(), QString("Test Plan Explorer"));
    }

    // Every button shows at the pane's default width, on as many rows as it takes, above the tree.
    void toolBoxShowsEveryButton()
    {
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        QWidget* box = explorer->tlbToolBox();
        // The wait ends once the last button is shown, which means the toolbox has been laid out.
        QTRY_VERIFY(explorer->ToolBoxButton(14)->isVisible());
        QRegion taken;
        for (int index = 1; index <= 14; ++index) {
            QToolButton* button = explorer->ToolBoxButton(index);
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            // Each button must lie fully inside the toolbox and must not overlap any earlier
            // button; taken collects their union.
            QVERIFY2(box->rect().contains(button->geometry()), qPrintable(button->objectName()));
            QVERIFY2(!taken.intersects(button->geometry()), qPrintable(button->objectName()));
            taken += button->geometry();
        }
        // Either the buttons wrapped onto a second row, or the box is wider than 280 pixels.
        QVERIFY(explorer->ToolBoxButton(14)->y() > explorer->ToolBoxButton(1)->y() || box->width() > 14 * 20);
        // The whole toolbox lies above the top of the tree.
        QVERIFY(box->geometry().bottom() < explorer->tvTestPlan()->geometry().top());
    }

    void toolBoxPressDrags_data()
    {
        // "button" is pressed, "dropped" says whether the drag is let go on Plan A, and "subTests"
        // is Plan A's link count expected afterwards.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("subTests");
        // Plan A starts with two links: a sub-test dropped on it adds a third, while a drag given
        // up or a procedure the plan refuses leaves two.
        QTest::newRow("1st level sub-test dropped on a plan") << 4 << true << 3;
        QTest::newRow("drag given up") << 4 << false << 2;
        QTest::newRow("procedure refused by a plan") << 14 << true << 2;
    }

    // A press on a kind's button starts its drag at once; where it ends, the toolbox is back on
    // "Unselect" and no drop mark stays.
    void toolBoxPressDrags()
    {
        QFETCH(int, button);
        QFETCH(bool, dropped);
        QFETCH(int, subTests);
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        const QModelIndex plan = RowShownUnder(explorer, "Eqpt1", kPlanA);
        QVERIFY(plan.isValid());
        QStringList carried;
        bool pressedDuringDrag = false;
        // SetDragRun replaces the system drag with this callback, which receives the source widget
        // and the carried data and runs during the press.
        explorer->SetDragRun([&](QWidget* source, QMimeData* data) {
            carried << data->text();
            // While the drag runs, the pressed button must be the toolbox's current index and the
            // drag's source.
            pressedDuringDrag = explorer->ToolBoxIndex() == button && source == explorer->ToolBoxButton(button);
            if (!dropped)
                return;
            // Dropped on Plan A's row centre; when the drag is given up, the callback returns
            // without sending any event.
            DragOnto(tree, tree->visualRect(plan).center(), data);
        });
        QTest::mousePress(explorer->ToolBoxButton(button), Qt::LeftButton);
        // The press alone started exactly one drag, carrying WriteNew for that button.
        QCOMPARE(carried, QStringList{ItemTransfer::WriteNew(button)});
        QVERIFY(pressedDuringDrag);
        QTest::mouseRelease(explorer->ToolBoxButton(button), Qt::LeftButton);
        QCOMPARE(explorer->ToolBoxIndex(), 1);
        QVERIFY(explorer->tlbToolBox()->actions().at(0)->isChecked());
        // actions() counts from 0, so button n is at(n - 1).
        QVERIFY(!explorer->tlbToolBox()->actions().at(button - 1)->isChecked());
        // No drag state remains in the tree, whether the drop was taken, refused or never made.
        QVERIFY(!tree->DragOverTree());
        QCOMPARE(ModelFixture::Scalar("SELECT COUNT(*) FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 10").toInt(), subTests);
        QCOMPARE(ShownKey(explorer), SelectedNodeKey());
    }

    // A drag's way into the tree crosses rows that refuse it before the one it is meant for: the
    // toolbox stands just above the root row. Only where it is let go counts.
    void dragsCrossingRefusingRows_data()
    {
        QTest::addColumn<int>("button");        // the toolbox button pressed; 0 for a node of the tree
        QTest::addColumn<QString>("node");      // the dragged node's transfer text
        QTest::addColumn<QStringList>("path");  // the keys of the rows crossed, the last let go on
        QTest::addColumn<QString>("count");     // what the drop adds one to, or leaves as it was
        QTest::addColumn<bool>("made");
        // Counting queries taken before and after the drag; only the last row on the path decides
        // whether one is added.
        const QString procedures = "SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 20";
        const QString planLinks = "SELECT COUNT(*) FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 10";
        QTest::newRow("procedure button straight down onto a sub-test")
            << 14 << QString() << QStringList{"Root", "Eqpt1", kPlanA, kShared} << procedures << true;
        QTest::newRow("1st level sub-test button straight down onto a plan")
            << 4 << QString() << QStringList{"Root", "Eqpt1", kPlanA} << planLinks << true;
        // Let go on a plan, which refuses a procedure, so the count stays as it was.
        QTest::newRow("procedure button let go over a plan")
            << 14 << QString() << QStringList{"Root", kShared, kPlanA} << procedures << false;
        QTest::newRow("configuration dragged up onto the root")
            << 0 << ItemTransfer::Write(2, "1", "Eqpt1") << QStringList{kPlanA, "Eqpt1", "Root"}
            << "SELECT COUNT(*) FROM CONFIGURATION" << true;
        QTest::newRow("procedure node across the plan onto another sub-test")
            << 0 << ItemTransfer::Write(14, "20|30|1", K(kPower)) << QStringList{"Root", kPlanA, kOtherSubTest}
            << "SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22" << true;
    }

    void dragsCrossingRefusingRows()
    {
        QFETCH(int, button);
        QFETCH(QString, node);
        QFETCH(QStringList, path);
        QFETCH(QString, count);
        QFETCH(bool, made);
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        // Opening Plan A lays out kShared and the other sub-tests so their rows have positions.
        QVERIFY(RowShownUnder(explorer, kPlanA, kShared).isValid());
        QList<QPoint> points;
        // All points are taken before the drag, since a drop changes the tree and its layout.
        for (const QString& key : path) {
            const QModelIndex row = explorer->Model()->IndexOf(gExplorerNodes().Find(K(key)));
            QVERIFY2(tree->visualRect(row).isValid(), qPrintable(key));
            points << tree->visualRect(row).center();
        }
        const int before = ModelFixture::Scalar(count).toInt();
        // With a button, the path is replayed from the toolbox drag callback; without one, the
        // node's transfer text is dragged directly.
        if (button) {
            explorer->SetDragRun([&](QWidget*, QMimeData* data) { DragAlong(tree, points, data); });
            QTest::mousePress(explorer->ToolBoxButton(button), Qt::LeftButton);
            QTest::mouseRelease(explorer->ToolBoxButton(button), Qt::LeftButton);
        } else {
            QMimeData data;
            data.setText(K(node));
            DragAlong(tree, points, &data);
        }
        // The count grows by one exactly when the data row expects the drop to be made.
        QCOMPARE(ModelFixture::Scalar(count).toInt(), before + (made ? 1 : 0));
        // A refused row takes nothing and says nothing.
        QCOMPARE(fixture.Prompts.Messages(), QStringList());
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
        QVERIFY(!tree->DragOverTree());
    }

    // A node dragged from the tree onto another takes its item there.
    void treeNodeDrags()
    {
        MainWindowFixture fixture;
        frmMdi* window = ShowTree(fixture);
        QVERIFY2(window, qPrintable(fixture.Error()));
        frmExplorer* explorer = Explorer(fixture);
        ExplorerTreeView* tree = explorer->tvTestPlan();
        const QModelIndex power = RowShownUnder(explorer, kShared, kPower);
        QVERIFY(power.isValid());
        // kOtherSubTest is opened, and its index is looked up again afterwards for the drop
        // target.
        tree->expand(explorer->Model()->IndexOf(gExplorerNodes().Find(K(kOtherSubTest))));
        const QModelIndex other = explorer->Model()->IndexOf(gExplorerNodes().Find(K(kOtherSubTest)));
        QStringList carried;
        // The drag started by the view is replayed as a drop on kOtherSubTest's row.
        explorer->SetDragRun([&](QWidget*, QMimeData* data) {
            carried << data->text();
            DragOnto(tree, tree->visualRect(other).center(), data);
        });
        const QPoint from = tree->visualRect(power).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
        // The view marks the drag on a first move and starts it on the next.
        for (const int step : {QApplication::startDragDistance() + 5, 2 * QApplication::startDragDistance() + 10}) {
            const QPoint to = from + QPoint(step, 0);
            // A move with no button changing and the left button held, as the view sees during a
            // press-and-drag.
            QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             {});
            QApplication::sendEvent(tree->viewport(), &move);
        }
        // The two moves start exactly one drag.
        QCOMPARE(carried.size(), 1);
        QVERIFY(carried.first().startsWith("14"));
        // Procedure 30 must now also be linked under sub-test 22.
        QCOMPARE(
            ModelFixture::Scalar("SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22 AND ID_PROCEDURE = 30")
                .toInt(),
            1);
        QCOMPARE(ShownKey(explorer), SelectedNodeKey());
    }

    void fillInShowsTheProcedureAfterwards()
    {
        MainWindowFixture fixture;
        QVERIFY2(fixture.Prepare(), qPrintable(fixture.Error()));
        TreeFixture::Build();
        // The fill window hook empties the grid, so rows after the trigger come from the explorer
        // showing the node again.
        reportWindows().ResultFill = [] { gPropertyGrid().SetRows(0); };
        frmMdi* window = fixture.Load();
        QVERIFY(window);
        QVERIFY(Explorer(fixture)->SelectNode(K(kPower)));
        window->Action("mnuResultFill")->trigger();
        // On a procedure, the properties are shown again after the fill window, so the grid has
        // rows.
        QVERIFY(gPropertyGrid().Rows() > 0);
        // On a sub-test the grid is left as the window left it.
        QVERIFY(Explorer(fixture)->SelectNode(K(kShared)));
        window->Action("mnuResultFill")->trigger();
        QCOMPARE(gPropertyGrid().Rows(), 0);
    }
};

// QTEST_MAIN creates the application and runs each slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Explorer)
#include "tst_Explorer.moc"
