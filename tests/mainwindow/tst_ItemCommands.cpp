/*
 * Exercises the explorer's item commands (add, drop, paste, copy, move, delete and clearing the
 * database) on a stored tree, through the main window that MainWindowFixture loads from a test
 * database. Each test opens a Window, may change the database before the load or behind the loaded
 * tree, then runs a menu slot, an ItemCommands call, a key or a mouse event. It then reads the
 * database with Scalar and compares the current node, status panels 3 and 4, the scripted prompts
 * and the bug log count. OtherInstance commits changes through a second connection, so the
 * stale-node tests face a tree that no longer matches the stored links. cleanup resets the shared
 * globals between test functions.
 */
#include "MainWindowFixture.h"
#include "ModelFixture.h"
#include "OtherInstance.h"
#include "TreeFixture.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNode.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/ItemTransfer.h"
#include "mainwindow/PropertyGridModel.h"
#include "mainwindow/PropertyGridView.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmProperties.h"
#include "model/History.h"
#include "model/OccurrenceCheck.h"
#include "model/SelectedProperties.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QSqlRecord>
#include <QtTest>

using ModelFixture::Run;
using ModelFixture::Scalar;
using TreeFixture::K;

namespace {

// Keys are written here with '~' for NodeKey::kSeparator and go through K before use. After the
// configuration and the plan, each part reads parent|child|order, so "10|20|1" is sub-test 20 at
// order 1 under plan 10. The keys of procedures end with '$'.
const QString kPlanA = "Eqpt1~10";
// Sub-test 20 at order 1 under plan 10; deletions_data shows it linked under plan 11 as well.
const QString kShared = "Eqpt1~10~10|20|1";
// Sub-test 21 at order 1 under sub-test 20; it is linked there at order 2 too, so the tree shows
// two places of it.
const QString kTwice = "Eqpt1~10~10|20|1~20|21|1";
// Sub-test 22 at order 2 under plan 10.
const QString kOther = "Eqpt1~10~10|22|2";
// Procedure 30 at order 1 under sub-test 20.
const QString kPower = "Eqpt1~10~10|20|1~20|30|1$";
// Procedure 32 at order 1 under sub-test 22; sub-test 21 links it at order 2 as well.
const QString kReset = "Eqpt1~10~10|22|2~22|32|1$";

// The main window on the stored tree.
class Window
{
public:
    // The data-driven tests pass each backend in turn; the others run on the first one only.
    explicit Window(const QString& backend = TestDatabase::Backends().first()) : fixture(backend) {}

    // Builds the stored tree, runs beforeLoad and only then loads the window, so SQL run in
    // beforeLoad is already part of the tree the window shows. Returns false when preparation or
    // load fails, and callers then print fixture.Error().
    bool Open(const std::function<void()>& beforeLoad = {})
    {
        if (!fixture.Prepare())
            return false;
        TreeFixture::Build();
        if (beforeLoad)
            beforeLoad();
        return fixture.Load() != nullptr;
    }
    frmExplorer* Explorer() { return fixture.Window().Explorer(); }
    ItemCommands& Items() { return *fixture.Window().Items(); }
    // The '~'-written key goes through K to become a real node key before the explorer looks it
    // up.
    ExplorerNode* Node(const QString& key) { return Explorer()->NodeByKey(K(key)); }
    // Makes the node current as a click on it does.
    void Select(const QString& key)
    {
        ExplorerNode* node = Node(key);
        // QVERIFY2 returns from Select only. The failure is recorded, but the calling test runs
        // on, so a missing key shows first as this message and then as later mismatches.
        QVERIFY2(node, qPrintable(key));
        Explorer()->SelectNode(node->Key());
    }
    QString Current() const
    {
        const ExplorerNode* node = gSelectedNode();
        // The separator is turned back into '~' so the result compares directly with the constants
        // above. "(none)" stands for no selected node.
        return node ? QString(node->Key()).replace(NodeKey::kSeparator, '~') : QString("(none)");
    }
    // Gives, for example, "Plan A | Twice": the plan's name, then the node's text. A configuration
    // leaves panel 3 empty, as in " | Configuration2".
    QString Panels() { return fixture.Window().PanelText(3) + " | " + fixture.Window().PanelText(4); }
    // Every prompt text the scripted prompts recorded. Rows compare it joined by '/' against one
    // expected string.
    QStringList Messages() const { return fixture.Prompts.Messages(); }
    // Bug log entries. Tests expect 0 except where a malformed or unknown transfer text is
    // handled.
    int LogEntries() const { return fixture.Environment.BugLogEntries(); }

    // Public, so tests reach Prompts, Environment, Database() and the main window directly.
    MainWindowFixture fixture;
};

// What another instance commits when it moves Reset up under Twice: both places of Twice's
// procedures now have the other's order, and their results follow.
const QString kResetMovedUp =
    "UPDATE PROCEDURE_LINKS SET ORDER_PROCEDURE = 3 - ORDER_PROCEDURE WHERE ID_SUBTEST = 21;"
    "UPDATE RESULT SET KEY_NODE = REPLACE(KEY_NODE, '21|31|1$', '21|31|x$');"
    "UPDATE RESULT SET KEY_NODE = REPLACE(KEY_NODE, '21|32|2$', '21|32|1$');"
    "UPDATE RESULT SET KEY_NODE = REPLACE(KEY_NODE, '21|31|x$', '21|31|2$')";

// What another instance commits when it unlinks Twice's place `order` under Shared.
QString TwiceUnlinked(int order)
{
    // For order 2, the statements delete every result whose key contains "20|21|2" (the second
    // place of sub-test 21 under sub-test 20 and everything below it) and then that link itself.
    // The tree's nodes for the place stay behind, stale.
    const QString n = QString::number(order);
    return "DELETE FROM RESULT WHERE KEY_NODE LIKE '%20|21|" + n + "%';" +
           "DELETE FROM SUBTEST_LINKS WHERE ID_SUBTEST_CHILD = 21 AND ORDER_SUBTEST = " + n;
}

// A result for every occurrence of plan A.
void PlayPlanA()
{
    // Six results, one per procedure occurrence of plan 10: procedure 30, procedures 31 and 32
    // under each place of sub-test 21, and 32 under sub-test 22. The procedure id is the middle
    // field of the key's last part: for kReset, "22|32|1$" gives 32. Every row gets STATUS 0 and
    // iteration 1 in plan 10.
    for (const QString& key : {kPower, kTwice + "~21|31|1$", kTwice + "~21|32|2$", kShared + "~20|21|2~21|31|1$",
                               kShared + "~20|21|2~21|32|2$", kReset})
        Run("INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN, ITERATION, DATE_CREATION, DATE_UPDATE) "
            "VALUES (?, ?, 0, 10, 1, '2024-03-05', '2024-03-05')",
            {key.section('~', -1).section('|', 1, 1).toInt(), K(key)});
}

// The window shown and active, where keys go, its tree opened.
bool Shown(Window& window)
{
    frmMdi& main = window.fixture.Window();
    main.resize(1000, 700);
    main.show();
    // Key clicks reach the tree only when the main window is active; a window that never becomes
    // active makes Shown return false.
    QApplication::setActiveWindow(&main);
    if (!QTest::qWaitForWindowActive(&main))
        return false;
    // Rows under a collapsed parent have an empty visual rectangle, so everything is expanded
    // before RowCentre computes click points.
    window.Explorer()->tvTestPlan()->expandAll();
    return true;
}

QPoint RowCentre(Window& window, const QString& key)
{
    // Viewport coordinates, which QTest::mouseClick on the viewport expects. The point is only
    // meaningful after Shown expanded the tree and while the row still sits there.
    return window.Explorer()->tvTestPlan()->visualRect(window.Explorer()->Model()->IndexOf(window.Node(key))).center();
}

QStringList PropertyRows()
{
    QStringList rows;
    const PropertyGrid& grid = gPropertyGrid();
    // One "caption=value" string per grid row; refusedCommand finds the status row by matching
    // "^Status=".
    for (int row = 0; row < grid.Rows(); ++row)
        rows << grid.TextMatrix(row, PropertyGrid::kCaptionCol) + "=" + grid.TextMatrix(row, PropertyGrid::kValueCol);
    return rows;
}

// Empty when the tree's current and only selected row, the current node, status panels 3 and 4
// and the property rows all name the node of `key`; otherwise what names something else.
QString NotOneItem(Window& window, const QString& key)
{
    // The node is looked up in gExplorerNodes, not through the view, so a key the redraw removed
    // reports "no node …".
    const ExplorerNode* node = gExplorerNodes().Find(K(key));
    if (!node)
        return "no node " + key;
    ExplorerTreeView* tree = window.Explorer()->tvTestPlan();
    const QModelIndex row = window.Explorer()->Model()->IndexOf(node);
    QStringList wrong;
    if (gSelectedNode() != node)
        wrong << "current node " + window.Current();
    if (tree->currentIndex() != row)
        wrong << "tree's current row " + tree->currentIndex().data().toString();
    QStringList selected;
    for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
        selected << index.data().toString();
    // Exactly one row may be selected, and it must carry this node's text.
    if (selected != QStringList{node->Text()})
        wrong << "selected rows " + selected.join(", ");
    // Expected panels come from SearchTestPlanName on the node's key and from the node's text,
    // joined the way Panels joins them.
    if (window.Panels() != SearchTestPlanName(node->Key()) + " | " + node->Text())
        wrong << "status panels " + window.Panels();
    const QStringList shown = PropertyRows();
    // Rows taken before and after refreshing the grid for the current node must match. A
    // difference means the grid had been showing another node.
    Refresh_Properties();
    if (PropertyRows() != shown)
        wrong << "property rows " + shown.join(", ");
    // An empty string means every check held; callers compare it against QString() and see all
    // mismatches at once.
    return wrong.join("; ");
}

// Del in the tree asks about the current node by name; answered No, nothing goes.
void DeleteAsksAboutCurrent(Window& window)
{
    const ExplorerNode* node = gSelectedNode();
    QVERIFY(node);
    const QString text = node->Text();
    // Counts links of both kinds under any parent, so any unlink anywhere shows as a smaller
    // total.
    const auto links = [] {
        return Scalar("SELECT COUNT(*) FROM SUBTEST_LINKS").toInt() +
               Scalar("SELECT COUNT(*) FROM PROCEDURE_LINKS").toInt();
    };
    const int before = links();
    // History is cleared so the single message counted is Delete's question; No is scripted so
    // nothing is removed.
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(Prompts::Answer::No);
    // Delete goes to the tree widget, not to a menu slot, so the tree's own key handling chooses
    // the node.
    QTest::keyClick(window.Explorer()->tvTestPlan(), Qt::Key_Delete);
    QCOMPARE(window.Messages().size(), 1);
    // The "Remove … from here?" form is the question for an item shown elsewhere with recorded
    // results below, as deletions_data shows. The nodes left current by the callers, after
    // PlayPlanA, are such items.
    QVERIFY2(window.Messages().first().startsWith(QString("Remove \"%1\" from here?").arg(text)),
             qPrintable(window.Messages().first()));
    QCOMPARE(links(), before);
}

// "one separator only" and the like, as a drag or a paste meets them.
QString Text(const QString& kind, const QString& tag, const QString& key = {})
{
    // With no key the text ends in a separator. Text("5", "New_ITEM") has two separators, unlike
    // the one-separator texts the tests use as malformed.
    return kind + NodeKey::kSeparator + tag + NodeKey::kSeparator + key;
}

}  // namespace

// The Item commands, the drop on the explorer and the item clipboard, on the stored tree.
class tst_ItemCommands : public QObject
{
    Q_OBJECT

private slots:
    // These globals outlive a test function, so the selected node, the explorer's nodes, the user
    // rights and the system clipboard are reset before the next function starts.
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        gUserManagement = false;
        gUserCategory = 0;
        QGuiApplication::clipboard()->clear();
    }

    void transferText();
    void dropRules_data();
    void dropRules();
    void dropsAndPastes_data();
    void dropsAndPastes();
    void addCommands_data() { TestDatabase::AddBackendRows(); }
    void addCommands();
    void gappedOrders();
    void dropOnVanishedPlan();
    void moves();
    void deletions_data();
    void deletions();
    void deletionLeavesResultsOfLivingPlaces_data();
    void deletionLeavesResultsOfLivingPlaces();
    void initialize();
    void dragEventsOnTheViewport();
    void staleNodes_data();
    void staleNodes();
    void refusedClick_data();
    void refusedClick();
    void refusedCommand_data();
    void refusedCommand();
};

void tst_ItemCommands::transferText()
{
    // Write gives the same kind, tag and key layout that Text builds here.
    const QString node = ItemTransfer::Write(14, "21|31|1", "k");
    QCOMPARE(node, Text("14", "21|31|1", "k"));
    // A new item carries New_ITEM as its tag and an empty key.
    QCOMPARE(ItemTransfer::WriteNew(5), Text("5", "New_ITEM"));
    ItemTransfer::Fields fields;
    QVERIFY(ItemTransfer::Read(node, fields));
    QCOMPARE(fields.tag, QString("21|31|1"));
    QCOMPARE(fields.DragKind(), 14);
    QCOMPARE(fields.PasteKind(), 14);
    // Without any separator Read returns false; with only one separator it throws KvlError
    // instead.
    QVERIFY(!ItemTransfer::Read("no separator", fields));
    QVERIFY_THROWS_EXCEPTION(KvlError, ItemTransfer::Read(QString("3") + NodeKey::kSeparator + "x", fields));
    // "12abc" drags as kind 12, taking the leading digits, while PasteKind throws for the same
    // text.
    QVERIFY(ItemTransfer::Read(Text("12abc", "x"), fields));
    QCOMPARE(fields.DragKind(), 12);
    QVERIFY_THROWS_EXCEPTION(KvlError, fields.PasteKind());
    // An empty kind drags as 0.
    QVERIFY(ItemTransfer::Read(Text("", "x"), fields));
    QCOMPARE(fields.DragKind(), 0);
    QVERIFY(ItemTransfer::IsItemText(node));
    // Kind 15 has the right shape but is not item text.
    QVERIFY(!ItemTransfer::IsItemText(Text("15", "x")));
}

void tst_ItemCommands::dropRules_data()
{
    QTest::addColumn<QString>("kind");
    // Example: "- 1" means taken on empty space and on an image-1 node, and nowhere else.
    QTest::addColumn<QString>("accepted");  // the targets that take it: "-" empty space, then images
    const QString all = "- 1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    // Kinds 0, 1, 15, "abc" and empty are taken over every target. dropsAndPastes shows the
    // refusal coming later, at the drop or the paste.
    QTest::newRow("0") << "0" << all;
    QTest::newRow("1 root") << "1" << all;
    QTest::newRow("2 configuration") << "2"
                                     << "- 1";
    QTest::newRow("3 test plan") << "3"
                                 << "- 2";
    // Sub-test kind k is taken only on empty space and on image k-1; for example kind 6 goes onto
    // image 5.
    for (int kind = 4; kind <= 13; ++kind)
        QTest::newRow(qPrintable(QString("%1 sub-test").arg(kind)))
            << QString::number(kind) << QString("- %1").arg(kind - 1);
    // Procedures go onto any image from 4 to 13, never onto a plan (3).
    QTest::newRow("14 procedure") << "14"
                                  << "- 4 5 6 7 8 9 10 11 12 13";
    QTest::newRow("15") << "15" << all;
    QTest::newRow("abc") << "abc" << all;
    QTest::newRow("empty") << "" << all;
}

// Over every kind of node, with the tree the window shows: one node of each image.
void tst_ItemCommands::dropRules()
{
    QFETCH(QString, kind);
    QFETCH(QString, accepted);
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    ExplorerNodes& tree = gExplorerNodes();
    QStringList taken;
    // A null target stands for the tree's empty space, listed as "-".
    if (window.Items().DragOver(Text(kind, "New_ITEM"), nullptr))
        taken << "-";
    // Image 1 is added with an empty parent, so this starting value is replaced by T1 before any
    // child is added.
    QString parent = NodeKey::kRoot;
    for (int image = 1; image <= 14; ++image) {
        const QString key = QString("T%1").arg(image);
        // The nodes below image 1 get a three-field parent|child|order tag.
        if (image > 1)
            tree.Add(parent, key, key, image)->SetTag("1|2|3");
        else
            tree.Add({}, key, key, image);
        // Traced: T2 goes under T1, and each next node under the previous one up to T13 under T12.
        // parent then stays T12, so T14 is T13's sibling, not its child.
        parent = image < 13 ? key : parent;
        if (window.Items().DragOver(Text(kind, "New_ITEM"), tree.Find(key)))
            taken << QString::number(image);
    }
    QCOMPARE(taken.join(' '), accepted);
    // Nobody without rights drops anything; a text with one separator is refused and logged.
    QVERIFY(!window.Items().DragOver(QString("4") + NodeKey::kSeparator + "x", tree.Find("T3")));
    // The one-separator text above wrote exactly one bug log entry.
    QCOMPARE(window.LogEntries(), 1);
    gUserManagement = true;
    gUserCategory = 2;
    // With user management on and category 2, a well-formed sub-test over a plan is refused.
    QVERIFY(!window.Items().DragOver(Text("4", "New_ITEM"), tree.Find("T3")));
}

void tst_ItemCommands::dropsAndPastes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("action");  // "drop" or "paste"
    // Written with '~', as in "6~New_ITEM~"; K turns it into the real transfer text.
    QTest::addColumn<QString>("text");    // with "~" for the separator
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("query");  // read after the action
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("panels");
    QTest::addColumn<QString>("message");
    // Expected bug log entries; only malformed or unknown texts and the failing drops log one.
    QTest::addColumn<int>("entries");
    for (const QString& backend : TestDatabase::Backends()) {
        // Each row's name starts with its backend so rows of both backends stay distinct;
        // returning QTestData lets the columns chain on.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + ": " + name)) << backend;
        };
        // Kind 6 onto sub-test 21 makes new sub-test 23 its first child, order 1, and makes it
        // current.
        row("new sub-test onto a level-2 sub-test")
            << "drop"
            << "6~New_ITEM~" << kTwice << "SELECT COUNT(*) FROM SUBTEST_LINKS WHERE ID_SUBTEST_PARENT = 21"
            << "1" << kTwice + "~21|23|1"
            << "Plan A | SubTest23"
            << "" << 0;
        // Procedure 30 dropped onto sub-test 22 links after procedure 32, at order 2. The dragged
        // node keeps its place.
        row("tree procedure onto another sub-test")
            << "drop"
            << "14~20|30|1~" + kPower << kOther
            << "SELECT ORDER_PROCEDURE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22 AND ID_PROCEDURE = 30"
            << "2" << kOther + "~22|30|2$"
            << "Plan A | Power"
            << "" << 0;
        // The drop makes configuration Eqpt2 and selects it, so panel 3 is empty.
        row("configuration onto the root") << "drop"
                                           << "2~1~Eqpt1"
                                           << "Root"
                                           << "SELECT COUNT(*) FROM CONFIGURATION"
                                           << "2"
                                           << "Eqpt2"
                                           << " | Configuration2"
                                           << "" << 0;
        // A procedure on a plan is refused with a message but writes no log entry.
        row("procedure pasted on a plan") << "paste"
                                          << "14~20|30|1~" + kPower << kPlanA << "SELECT COUNT(*) FROM PROCEDURE_LINKS"
                                          << "4" << kPlanA << "Plan A | Plan A"
                                          << "Can't paste the item on selected target." << 0;
        row("level-2 sub-test pasted on a plan")
            << "paste"
            << "5~20|21|1~" + kTwice << kPlanA << "SELECT COUNT(*) FROM TESTPLAN_LINKS"
            << "3" << kPlanA << "Plan A | Plan A"
            << "" << 0;
        // A text that is not item text gives "Can't paste the item." and one log entry.
        row("text of another program") << "paste"
                                       << "abc~x~" << kTwice << "SELECT COUNT(*) FROM SUBTEST_LINKS"
                                       << "2" << kTwice << "Plan A | Twice"
                                       << "Can't paste the item." << 1;
        row("the root copied") << "paste"
                               << "1~~Root" << kTwice << "SELECT COUNT(*) FROM SUBTEST_LINKS"
                               << "2" << kTwice << "Plan A | Twice"
                               << "Can't paste the item on selected target." << 0;
        // Procedure 99 does not exist, so the paste fails in the same way.
        row("a deleted procedure") << "paste"
                                   << "14~21|99|1~x" << kTwice << "SELECT COUNT(*) FROM PROCEDURE_LINKS"
                                   << "4" << kTwice << "Plan A | Twice"
                                   << "Can't paste the item." << 1;
        row("a tag that is no number") << "paste"
                                       << "14~21|x|1~x" << kTwice << "SELECT COUNT(*) FROM PROCEDURE_LINKS"
                                       << "4" << kTwice << "Plan A | Twice"
                                       << "Can't paste the item." << 1;
        // Unlike the drop, the paste leaves Root current with both panels empty, though the
        // configuration count also reaches 2.
        row("configuration pasted on the root") << "paste"
                                                << "2~1~Eqpt1"
                                                << "Root"
                                                << "SELECT COUNT(*) FROM CONFIGURATION"
                                                << "2"
                                                << "Root"
                                                << " | "
                                                << "" << 0;
        // Procedure 32 is already at order 2 under sub-test 21, so the query takes the highest
        // order, 3, which the pasted link gets.
        row("procedure pasted on a sub-test") << "paste"
                                              << "14~22|32|1~" + kReset << kTwice
                                              << "SELECT ORDER_PROCEDURE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 21 "
                                                 "AND ID_PROCEDURE = 32 ORDER BY 1 DESC"
                                              << "3" << kTwice + "~21|32|3$"
                                              << "Plan A | Reset"
                                              << "" << 0;
        row("plan pasted where it is linked") << "paste"
                                              << "3~10~" + kPlanA << "Eqpt1"
                                              << "SELECT COUNT(*) FROM CONFIGURATION_LINKS"
                                              << "2" << kPlanA << "Plan A | Plan A"
                                              << "" << 0;
        // Dropping sub-test 21 under itself fails at creation: a message, one log entry, and no
        // new link.
        row("sub-test dropped under itself") << "drop"
                                             << "6~20|21|1~x" << kTwice << "SELECT COUNT(*) FROM SUBTEST_LINKS"
                                             << "2" << kTwice << "Plan A | Twice"
                                             << "An error occurred in item creation." << 1;
        row("root dropped") << "drop"
                            << "1~~Root" << kTwice << "SELECT COUNT(*) FROM SUBTEST_LINKS"
                            << "2" << kTwice << "Plan A | Twice"
                            << "An error occurred in item creation." << 1;
    }
}

void tst_ItemCommands::dropsAndPastes()
{
    QFETCH(QString, backend);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, query);
    QFETCH(QString, value);
    QFETCH(QString, current);
    QFETCH(QString, panels);
    QFETCH(QString, message);
    QFETCH(int, entries);
    Window window(backend);
    KORAVEL_REQUIRE_BACKEND(window.fixture.Database());
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    window.Select(target);
    // Only texts carrying a tree key contain "Eqpt1~". section('~', 2) takes everything after the
    // tag, so for "14~20|30|1~" + kPower it gives kPower. The pointer is kept to check that the
    // same node is still there afterwards.
    ExplorerNode* source = text.contains("Eqpt1~") ? window.Node(text.section('~', 2)) : nullptr;
    const QString transfer = K(text);
    if (action == "drop") {
        // A drop calls ItemCommands::Drop directly; a paste puts the text on the clipboard and
        // runs the Paste menu slot.
        window.Items().Drop(transfer, window.Node(target));
    } else {
        QGuiApplication::clipboard()->setText(transfer);
        window.fixture.Window().mnuItemPaste_Click();
    }
    QCOMPARE(Scalar(query).toString(), value);
    QCOMPARE(window.Current(), current);
    QCOMPARE(window.Panels(), panels);
    QCOMPARE(window.Messages().join('/'), message);
    QCOMPARE(window.LogEntries(), entries);
    // A dragged or copied node stays where it was.
    if (source)
        QCOMPARE(window.Node(text.section('~', 2)), source);
}

void tst_ItemCommands::addCommands()
{
    QFETCH(QString, backend);
    Window window(backend);
    KORAVEL_REQUIRE_BACKEND(window.fixture.Database());
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    frmMdi& main = window.fixture.Window();

    // Each add makes the new item current, so the next add goes under it: configuration 2, plan
    // 12, sub-tests 23 and 24 nested, then procedure 33.
    main.mnuAddConfiguration_Click();
    QCOMPARE(window.Current(), QString("Eqpt2"));
    QCOMPARE(window.Panels(), QString(" | Configuration2"));
    main.mnuAddTestPlan_Click();
    QCOMPARE(window.Current(), QString("Eqpt2~12"));
    QCOMPARE(window.Panels(), QString("TestPlan12 | TestPlan12"));
    main.mnuAddSubtest_Click();
    QCOMPARE(window.Current(), QString("Eqpt2~12~12|23|1"));
    main.mnuAddSubtest_Click();
    QCOMPARE(window.Current(), QString("Eqpt2~12~12|23|1~23|24|1"));
    main.mnuAddProcedure_Click();
    QCOMPARE(window.Current(), QString("Eqpt2~12~12|23|1~23|24|1~24|33|1$"));
    QCOMPARE(window.Panels(), QString("TestPlan12 | Procedure33"));
    QCOMPARE(Scalar("SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 24 AND ID_PROCEDURE = 33").toInt(), 1);
    // After an add, the tree's drop highlight sits on the new current node.
    QCOMPARE(window.fixture.Window().Explorer()->tvTestPlan()->DropHighlight(),
             window.Explorer()->Model()->IndexOf(gSelectedNode()));

    // Added under a level-1 and a level-2 sub-test, the tree stays as a fresh build shows it.
    window.Select(kShared);
    // Sub-test 20 already holds sub-test 21 at orders 1 and 2, so new sub-test 25 takes order 3.
    // Likewise procedure 34 follows 31 and 32 under sub-test 21.
    main.mnuAddSubtest_Click();
    QCOMPARE(window.Current(), kShared + "~20|25|3");
    window.Select(kTwice);
    main.mnuAddProcedure_Click();
    QCOMPARE(window.Current(), kTwice + "~21|34|3$");
    const QStringList shown = TreeFixture::Dump("Eqpt1~10");
    // FillExplorer rebuilds the tree from the database. An equal Dump shows the adds placed their
    // nodes where a rebuild places them.
    TreeFixture::FillExplorer();
    QCOMPARE(shown, TreeFixture::Dump("Eqpt1~10"));
    QVERIFY(window.Messages().isEmpty());
    QCOMPARE(window.LogEntries(), 0);

    // Run where it has no place (the menu offers it only on plans and sub-tests), nothing is made.
    window.Select("Eqpt1");
    // Counted first, so the failed add shows it wrote no plan and no sub-test row.
    const int plans = Scalar("SELECT COUNT(*) FROM TESTPLAN").toInt();
    const int subTests = Scalar("SELECT COUNT(*) FROM SUBTEST").toInt();
    main.mnuAddSubtest_Click();
    QCOMPARE(window.Messages(), QStringList{"Error creating new subtest."});
    QCOMPARE(Scalar("SELECT COUNT(*) FROM TESTPLAN").toInt(), plans);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM SUBTEST").toInt(), subTests);
    QCOMPARE(window.Current(), QString("Eqpt1"));
}

// Orders 1 and 5 under a plan: the next is 6, whatever the number of children.
void tst_ItemCommands::gappedOrders()
{
    Window window;
    // beforeLoad moves sub-test 22 from order 2 to 5 before the window loads.
    QVERIFY2(window.Open([] { Run("UPDATE TESTPLAN_LINKS SET ORDER_SUBTEST = 5 WHERE ID_SUBTEST = 22"); }),
             qPrintable(window.fixture.Error()));
    window.Select(kPlanA);
    window.fixture.Window().mnuAddSubtest_Click();
    // The new order is the highest plus one: 5 + 1 = 6, then 7 for the dropped kind-4 sub-test.
    // Ids 23 and 24 follow the stored ones.
    QCOMPARE(window.Current(), kPlanA + "~10|23|6");
    window.Items().Drop(K("4~New_ITEM~"), window.Node(kPlanA));
    QCOMPARE(window.Current(), kPlanA + "~10|24|7");
    QVERIFY(window.Messages().isEmpty());
}

void tst_ItemCommands::dropOnVanishedPlan()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // The pointer is taken while plan 11 is still in the tree. The three deletes then remove the
    // plan from the database only.
    ExplorerNode* plan = window.Node("Eqpt1~11");
    Run("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 11");
    Run("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = 11");
    Run("DELETE FROM TESTPLAN WHERE ID = 11");
    window.Items().Drop(K("4~New_ITEM~"), plan);
    // Still three sub-tests: nothing was created under the vanished plan.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM SUBTEST").toInt(), 3);
    // The plan leaves the tree, its configuration becomes current.
    QVERIFY(!gExplorerNodes().Exist(K("Eqpt1~11")));
    QCOMPARE(window.Current(), QString("Eqpt1"));
    QCOMPARE(window.Messages(), QStringList{OccurrenceCheck::ChangedMessage()});
    QCOMPARE(window.LogEntries(), 0);
}

void tst_ItemCommands::moves()
{
    Window window;
    QVERIFY2(window.Open([] {
        // A third link gives sub-test 21 procedures 31 at 1, 32 at 2 and 30 at 3, so the middle
        // one has a neighbour on each side.
        Run("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) VALUES (21, 30, 3)");
    }),
             qPrintable(window.fixture.Error()));
    frmMdi& main = window.fixture.Window();
    // Orders of procedures 31, 32 and 30 in that sequence; they start as "1 2 3".
    const auto orders = [&] {
        QStringList list;
        for (const char* id : {"31", "32", "30"})
            list << Scalar(QString("SELECT ORDER_PROCEDURE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 21 AND "
                                   "ID_PROCEDURE = %1")
                               .arg(id))
                        .toString();
        return list.join(' ');
    };
    window.Select(kTwice + "~21|32|2$");
    // Procedure 32 at order 2 swaps with procedure 30 at 3, giving "1 3 2", and the current key
    // follows to order 3.
    main.mnuItemDown_Click();
    QCOMPARE(orders(), QString("1 3 2"));
    QCOMPARE(window.Current(), kTwice + "~21|32|3$");
    // The first one cannot go up.
    window.Select(kTwice + "~21|31|1$");
    main.mnuItemUp_Click();
    QCOMPARE(orders(), QString("1 3 2"));
    QCOMPARE(window.Current(), kTwice + "~21|31|1$");
    QVERIFY(window.Messages().isEmpty());
    // The hourglass is off again after both the move and the refused move.
    QVERIFY(!Hourglass::IsSet());
}

void tst_ItemCommands::deletions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("current");
    // Statements run after the selection, through K, so the tree keeps showing what they change.
    QTest::addColumn<QString>("behind");  // run once the tree is shown
    QTest::addColumn<int>("entries");
    const QString configuration =
        "The test configuration deletion may provoke irreversible test plan destruction.\n"
        "Do you really want to delete the test configuration ?";
    const QString subTest = "Do you really want to delete definitively the sub test ?";
    const QString procedure = "Do you really want to delete definitively the procedure ?";
    QTest::newRow("configuration, no") << "Eqpt1"
                                       << "no" << configuration << "SELECT COUNT(*) FROM CONFIGURATION"
                                       << "1"
                                       << "Eqpt1"
                                       << "" << 0;
    QTest::newRow("configuration, yes") << "Eqpt1"
                                        << "yes" << configuration << "SELECT COUNT(*) FROM CONFIGURATION"
                                        << "0"
                                        << "Root"
                                        << "" << 0;
    QTest::newRow("test plan, yes") << kPlanA << "yes"
                                    << "Do you really want to delete the test plan ?"
                                    << "SELECT COUNT(*) FROM CONFIGURATION_LINKS"
                                    << "1"
                                    << "Eqpt1~11"
                                    << "" << 0;
    QTest::newRow("sub-test linked once, yes")
        << kOther << "yes" << subTest << "SELECT COUNT(*) FROM SUBTEST WHERE ID = 22"
        << "0" << kShared << "" << 0;
    QTest::newRow("sub-test linked once, no")
        << kOther << "no" << subTest << "SELECT COUNT(*) FROM SUBTEST WHERE ID = 22"
        << "1" << kOther << "" << 0;
    // Asks nothing and unlinks sub-test 20 from plan 10 only, so its plan links go from 2 to 1.
    // Sub-test 22 renumbers from order 2 to 1 and becomes current.
    QTest::newRow("sub-test under two plans") << kShared << "-"
                                              << ""
                                              << "SELECT COUNT(*) FROM TESTPLAN_LINKS WHERE ID_SUBTEST = 20"
                                              << "1"
                                              << "Eqpt1~10~10|22|1"
                                              << "" << 0;
    // Removes the first place; the second place renumbers to order 1 and becomes current.
    QTest::newRow("sub-test twice under one parent") << kTwice << "-"
                                                     << ""
                                                     << "SELECT COUNT(*) FROM SUBTEST_LINKS"
                                                     << "1"
                                                     << "Eqpt1~10~10|20|1~20|21|1"
                                                     << "" << 0;
    QTest::newRow("procedure linked once, yes")
        << kPower << "yes" << procedure << "SELECT COUNT(*) FROM PROCEDURES WHERE ID = 30"
        << "0"
        << "Eqpt1~10~10|20|1~20|21|2"
        << "" << 0;
    QTest::newRow("procedure linked once, no")
        << kPower << "no" << procedure << "SELECT COUNT(*) FROM PROCEDURES WHERE ID = 30"
        << "1" << kPower << "" << 0;
    // Unlinks procedure 32 from sub-test 21 without asking, leaving its link under sub-test 22,
    // which becomes current.
    QTest::newRow("procedure linked twice") << kReset << "-"
                                            << ""
                                            << "SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 32"
                                            << "1" << kOther << "" << 0;
    QTest::newRow("root, no") << "Root"
                              << "no"
                              << "Do you really want to delete all the database content ?"
                              << "SELECT COUNT(*) FROM CONFIGURATION"
                              << "1"
                              << "Root"
                              << "" << 0;
    // An occurrence of an item shown elsewhere too: asked only when a tester recorded a result below.
    // Showing a procedure's properties made its row already.
    const QString played =
        "DELETE FROM RESULT WHERE KEY_NODE = '%2';"
        "INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN, ITERATION, DATE_CREATION, DATE_UPDATE, "
        "COMMENT) VALUES (%1, '%2', 1, %3, 1, '2024-03-05', '2024-03-05', 'No banner');";
    // Like the played template but without iteration or dates: %1 is the procedure id, %2 the key
    // and %3 the plan. Each template first deletes the row that showing the properties already
    // made for that key.
    const QString unplayed =
        "DELETE FROM RESULT WHERE KEY_NODE = '%2';"
        "INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN) VALUES (%1, '%2', 1, %3);";
    // Procedure 32 under sub-test 22 with one played result is asked about by name, with the
    // result count.
    const QString resetResult = "Remove \"Reset\" from here? Its 1 recorded result(s) will be deleted.";
    QTest::newRow("procedure linked twice with a failed result, no")
        << kReset << "no" << resetResult << "SELECT COUNT(*) FROM RESULT"
        << "1" << kReset << played.arg(32).arg(kReset).arg(10) << 0;
    QTest::newRow("procedure linked twice with a failed result, yes")
        << kReset << "yes" << resetResult << "SELECT COUNT(*) FROM RESULT"
        << "0" << kOther << played.arg(32).arg(kReset).arg(10) << 0;
    // A result row without iteration counts as not played, so the procedure is unlinked without
    // asking.
    QTest::newRow("procedure linked twice, never played")
        << kReset << "-"
        << ""
        << "SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 32"
        << "1" << kOther << unplayed.arg(32).arg(kReset).arg(10) << 0;
    // Plan B's occurrence of the sub-test keeps its result; the never played row below goes unnamed.
    QTest::newRow("sub-test under two plans with results below, yes")
        << kShared << "yes"
        << "Remove \"Shared\" from here? Its 2 recorded result(s) will be deleted."
        << "SELECT COUNT(*) FROM RESULT"
        << "1"
        << "Eqpt1~10~10|22|1"
        << played.arg(30).arg(kPower).arg(10) + played.arg(31).arg(kTwice + "~21|31|1$").arg(10) +
               played.arg(30).arg("Eqpt1~11~11|20|1~20|30|1$").arg(11) +
               unplayed.arg(32).arg("Eqpt1~10~10|20|1~20|21|2~21|32|2$").arg(10)
        << 0;
    // Nothing is asked about a place that has gone: the tree is redrawn around it.
    QTest::newRow("procedure gone behind the tree")
        << kPower << "-" << OccurrenceCheck::ChangedMessage() << "SELECT COUNT(*) FROM PROCEDURE_LINKS"
        << "3" << kShared
        << "DELETE FROM RESULT WHERE ID_PROCEDURE = 30;DELETE FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 30;"
           "DELETE FROM PROCEDURES WHERE ID = 30"
        << 0;
}

void tst_ItemCommands::deletions()
{
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QString, query);
    QFETCH(QString, value);
    QFETCH(QString, current);
    QFETCH(QString, behind);
    QFETCH(int, entries);
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    window.Select(key);
    // Statements are split on ';' and run one at a time, each through K so keys written with '~'
    // get the real separator.
    for (const QString& statement : behind.split(';', Qt::SkipEmptyParts))
        Run(K(statement));
    // "-" scripts no answer: the command must ask nothing, and the expected question is then empty
    // or the changed-tree message.
    if (answer != "-")
        window.fixture.Prompts.Push(answer == "yes" ? Prompts::Answer::Yes : Prompts::Answer::No);
    window.fixture.Window().mnuItemDelete_Click();
    QCOMPARE(window.Messages().join('/'), asked);
    if (answer != "-") {
        const ScriptedPrompts::Shown& question = window.fixture.Prompts.History().first();
        QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
        // Emptying the database and losing recorded results are offered with No preselected.
        const bool safeNo = key == "Root" || asked.startsWith("Remove");
        QCOMPARE(question.preselected, safeNo ? Prompts::Answer::No : Prompts::Answer::Yes);
    }
    QCOMPARE(Scalar(query).toString(), value);
    QCOMPARE(window.Current(), current);
    QCOMPARE(window.LogEntries(), entries);
    QVERIFY(!Hourglass::IsSet());
}

void tst_ItemCommands::deletionLeavesResultsOfLivingPlaces_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");  // the window on screen, its tree following the selection
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("before");  // the played occurrences
    QTest::addColumn<QStringList>("after");
    // The second place of sub-test 21 under sub-test 20.
    const QString again = "Eqpt1~10~10|20|1~20|21|2";
    const QString boot = kTwice + "~21|31|1$";
    // Five played results: procedure 30 under sub-test 20, and procedures 31 and 32 under both
    // places of sub-test 21.
    const QStringList played = {kPower, boot, kTwice + "~21|32|2$", again + "~21|31|1$", again + "~21|32|2$"};
    // Boot goes from both places of the sub-test; Reset moves up to order 1 in both.
    const QStringList deleted = {kPower, kTwice + "~21|32|1$", again + "~21|32|1$"};
    QTest::newRow("delete, yes") << "delete"
                                 << "yes" << false << boot << played << deleted;
    QTest::newRow("delete, no") << "delete"
                                << "no" << false << boot << played << played;
    QTest::newRow("delete, yes, window shown") << "delete"
                                               << "yes" << true << boot << played << deleted;
    QTest::newRow("delete, no, window shown") << "delete"
                                              << "no" << true << boot << played << played;
    // The middle of three going down: the last one's node, followed as the nodes are redrawn, has
    // an order that has gone.
    QTest::newRow("move down, window shown")
        << "move down"
        << "-" << true << kTwice + "~21|32|2$" << QStringList{boot, kTwice + "~21|32|2$", kTwice + "~21|30|3$"}
        << QStringList{boot, kTwice + "~21|32|3$", kTwice + "~21|30|2$"};
}

// A command that redraws the nodes of a sub-test shown twice, its procedures played: the results
// follow their places' new orders, and no row is made for a place that has gone.
void tst_ItemCommands::deletionLeavesResultsOfLivingPlaces()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    QFETCH(QString, selected);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    Window window;
    QVERIFY2(window.Open([] {
        Run("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) VALUES (21, 30, 3)");
    }),
             qPrintable(window.fixture.Error()));
    // With the window on screen, the tree reacts to the selection as well; both cases must end
    // with the same stored results.
    if (shown) {
        window.fixture.Window().resize(1000, 700);
        window.fixture.Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.fixture.Window()));
    }
    window.Select(selected);
    // Showing the node's properties made its row: the results are stored afresh.
    Run("DELETE FROM RESULT");
    for (const QString& key : before)
        Run("INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN, ITERATION, DATE_CREATION, DATE_UPDATE) "
            "VALUES (?, ?, 0, 10, 1, '2024-03-05', '2024-03-05')",
            {key.section('~', -1).section('|', 1, 1).toInt(), K(key)});
    if (command == "delete") {
        window.fixture.Prompts.Push(answer == "yes" ? Prompts::Answer::Yes : Prompts::Answer::No);
        window.fixture.Window().mnuItemDelete_Click();
        // Procedure 31 is linked only under sub-test 21, so the plain delete question is asked
        // even though it has results.
        QCOMPARE(window.Messages(), QStringList{"Do you really want to delete definitively the procedure ?"});
    } else {
        window.fixture.Window().mnuItemDown_Click();
        QVERIFY(window.Messages().isEmpty());
    }
    // What the tree does once the command has ended has run too.
    QTest::qWait(50);
    // Keys are read back with '~' and compared with after, sorted the same way.
    QStringList stored;
    QSqlQuery rows = gConnection().Query("SELECT KEY_NODE FROM RESULT ORDER BY KEY_NODE");
    while (rows.next())
        stored << rows.value(0).toString().replace(NodeKey::kSeparator, '~');
    after.sort();
    QCOMPARE(stored, after);
    QCOMPARE(window.LogEntries(), 0);
}

void tst_ItemCommands::staleNodes_data()
{
    QTest::addColumn<QString>("change");  // what the other instance commits
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("gone");  // a stale node the tree no longer shows after the command
    const QString boot = kTwice + "~21|31|1$";
    const QString reset = kTwice + "~21|32|2$";
    // The commit swaps orders 1 and 2 under sub-test 21 through 3 - order. It renames results
    // through a temporary 'x', so the second rename does not undo the first: procedure 31's
    // '21|31|1$' becomes '21|31|x$', 32's '21|32|2$' becomes '21|32|1$', and then 'x' becomes 2.
    const QString moveUp = kResetMovedUp;
    const QStringList changed{OccurrenceCheck::ChangedMessage()};
    // No command: selecting the moved node after the change is what gets refused.
    QTest::newRow("select a moved procedure") << moveUp << QStringList{boot} << "" << changed << boot;
    QTest::newRow("delete") << moveUp << QStringList{boot} << "delete" << changed << boot;
    // The other instance moves while the question is open.
    QTest::newRow("delete while asked") << moveUp << QStringList{boot} << "delete while asked"
                                        << QStringList{"Do you really want to delete definitively the procedure ?",
                                                       changed.first()}
                                        << boot;
    QTest::newRow("move up") << moveUp << QStringList{reset} << "up" << changed << reset;
    QTest::newRow("move down") << moveUp << QStringList{boot} << "down" << changed << boot;
    // Twice's second place under Shared unlinked: Power pasted there is linked nowhere.
    QTest::newRow("paste on an unlinked sub-test")
        << TwiceUnlinked(2) << QStringList{kShared + "~20|21|2"} << "paste" << changed << kShared + "~20|21|2";
}

// Two instances on one database: the first one's tree still shows what the second has moved or
// unlinked. Commands on those nodes write nothing, say why, and the tree is redrawn there.
void tst_ItemCommands::staleNodes()
{
    QFETCH(QString, change);
    QFETCH(QStringList, selected);
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    QFETCH(QString, gone);
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // Results for every occurrence, so a wrong write to RESULT shows in the snapshot.
    PlayPlanA();
    for (const QString& key : selected)
        QVERIFY(window.Node(key));
    window.Select(kPower);
    // Copies procedure 30 for the paste row; the other rows ignore the clipboard.
    window.fixture.Window().mnuItemCopy_Click();
    // A command acts on the node selected before the other instance's change; a selection is
    // itself the command of the rows without one.
    if (!command.isEmpty()) {
        // Command rows select before the change, so the command acts on a node that is already
        // stale.
        for (const QString& key : selected)
            window.Select(key);
    }
    OtherInstance other(window.fixture.Database());
    QVERIFY(other.IsOpen());
    const bool whileAsked = command == "delete while asked";
    if (!whileAsked) {
        // An empty string means the other instance committed without error.
        QCOMPARE(other.Run(K(change)), QString());
        // Runs before the snapshot, so whatever it writes to HISTORY for plan 10 counts as the
        // starting state.
        UpdateHistory("10", "1");
    }
    // Results, history and both link tables as sorted text rows; the command must leave all four
    // unchanged.
    const auto stored = [] {
        QStringList rows;
        for (const char* sql :
             {"SELECT KEY_NODE, STATUS, ITERATION FROM RESULT",
              "SELECT ID_TESTPLAN, ID_CONFIGURATION, DATE_UPDATE, ADVANCEMENT, COUNT_PASSED, COUNT_FAILED FROM HISTORY",
              "SELECT ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE FROM PROCEDURE_LINKS",
              "SELECT ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST FROM SUBTEST_LINKS"}) {
            QSqlQuery query = gConnection().Query(sql);
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row.join(' ');
            }
        }
        rows.sort();
        return rows;
    };
    QStringList before = stored();
    if (command.isEmpty()) {
        for (const QString& key : selected)
            window.Select(key);
    }
    if (whileAsked) {
        QString failed = "not asked";
        // The hook fires when the question is shown. The "not asked" guard makes it commit only
        // once; failed then holds the commit's error, empty on success.
        window.fixture.Prompts.OnMessage([&] {
            if (failed != "not asked")
                return;
            failed = other.Run(K(change));
            UpdateHistory("10", "1");
            // Taken again after the change, so only what the delete writes after the Yes is
            // compared.
            before = stored();
        });
        window.fixture.Prompts.Push(Prompts::Answer::Yes);
        window.fixture.Window().mnuItemDelete_Click();
        // The hook is cleared so it does not outlive this row.
        window.fixture.Prompts.OnMessage({});
        QCOMPARE(failed, QString());
    } else if (command == "delete") {
        window.fixture.Prompts.Push(Prompts::Answer::Yes);
        window.fixture.Window().mnuItemDelete_Click();
    } else if (command == "up" || command == "down") {
        command == "up" ? window.fixture.Window().mnuItemUp_Click() : window.fixture.Window().mnuItemDown_Click();
    } else if (command == "paste") {
        window.fixture.Window().mnuItemPaste_Click();
    }
    // Lets deferred work from the command run before the database and tree are read.
    QTest::qWait(50);
    QCOMPARE(stored(), before);
    QCOMPARE(window.Messages(), messages);
    if (!gone.isEmpty()) {
        QVERIFY(!gExplorerNodes().Exist(K(gone)));
        // Once the stale node is gone, some node must still be current.
        QVERIFY(gSelectedNode());
    }
    QCOMPARE(window.LogEntries(), 0);
    QVERIFY(!Hourglass::IsSet());
}

void tst_ItemCommands::refusedClick_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("currentBefore");  // the pressed row was current before the change
    QTest::addColumn<QString>("current");
    // After the change, the row under onBoot holds a different node, and the user must land on
    // sub-test 21, not on that node.
    QTest::newRow("another node under the pointer") << kResetMovedUp << false << kTwice;
    QTest::newRow("its row current already") << kResetMovedUp << true << kTwice;
    // The first place of sub-test 21 is gone with everything below it, so the user lands on
    // sub-test 20.
    QTest::newRow("its sub-test unlinked") << TwiceUnlinked(1) << false << kShared;
}

// A click on a procedure another instance moved: once told, the user is left on the redrawn
// place, in the tree, the status bar and the property grid alike, not on whichever node the
// redraw put under the pointer, and the next command acts on that place.
void tst_ItemCommands::refusedClick()
{
    QFETCH(QString, change);
    QFETCH(bool, currentBefore);
    QFETCH(QString, current);
    Window window;
    // PlayPlanA runs before the load, so the window starts with every occurrence played.
    QVERIFY2(window.Open(PlayPlanA), qPrintable(window.fixture.Error()));
    QVERIFY(Shown(window));
    ExplorerTreeView* tree = window.Explorer()->tvTestPlan();
    const QString boot = kTwice + "~21|31|1$";
    // Pressing on an already current row must be refused in the same way as pressing on another
    // row.
    window.Select(currentBefore ? boot : kPower);
    Refresh_Properties();
    // Taken before the change, while the tree still shows procedure 31's place there.
    const QPoint onBoot = RowCentre(window, boot);
    OtherInstance other(window.fixture.Database());
    QVERIFY(other.IsOpen());
    QCOMPARE(other.Run(K(change)), QString());
    const int results = Scalar("SELECT COUNT(*) FROM RESULT").toInt();

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onBoot);
    // Lets the click's queued handling and the redraw finish before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(window.Messages(), QStringList{OccurrenceCheck::ChangedMessage()});
    QVERIFY(!gExplorerNodes().Exist(K(boot)));
    QCOMPARE(NotOneItem(window, current), QString());
    // The refused click writes no result row.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT").toInt(), results);
    // The next command, Delete, must act on the redrawn place.
    DeleteAsksAboutCurrent(window);
    QCOMPARE(window.LogEntries(), 0);
}

void tst_ItemCommands::refusedCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("current");
    const QString boot = kTwice + "~21|31|1$";
    QTest::newRow("Del") << "delete" << kResetMovedUp << boot << kTwice;
    // Adding under the unlinked second place of sub-test 21, with sub-test 20 expected current
    // afterwards.
    QTest::newRow("add a procedure") << "add" << TwiceUnlinked(2) << kShared + "~20|21|2" << kShared;
    // Picking a status in the grid for a moved procedure must write no status.
    QTest::newRow("status picked in the grid") << "status" << kResetMovedUp << boot << kTwice;
    QTest::newRow("status picked, its sub-test unlinked") << "status" << TwiceUnlinked(1) << boot << kShared;
}

// A command refused on a node another instance moved or unlinked leaves one item current: the
// redrawn place, which the tree, the status bar and the property grid all show. F2 in the grid
// then stays the grid's key.
void tst_ItemCommands::refusedCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, change);
    QFETCH(QString, selected);
    QFETCH(QString, current);
    Window window;
    QVERIFY2(window.Open(PlayPlanA), qPrintable(window.fixture.Error()));
    QVERIFY(Shown(window));
    ExplorerTreeView* tree = window.Explorer()->tvTestPlan();
    // A mouse click, not Select, so the view's own current row and selection are set as a user
    // sets them.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(window, selected));
    QCOMPARE(NotOneItem(window, selected), QString());
    OtherInstance other(window.fixture.Database());
    QVERIFY(other.IsOpen());
    QCOMPARE(other.Run(K(change)), QString());
    // Link counts and result sums: a refused command must change none of them.
    const auto stored = [] {
        QStringList values;
        for (const char* sql : {"SELECT COUNT(*) FROM PROCEDURE_LINKS", "SELECT COUNT(*) FROM PROCEDURES",
                                "SELECT SUM(STATUS) FROM RESULT", "SELECT SUM(ITERATION) FROM RESULT"})
            values << Scalar(sql).toString();
        return values;
    };
    const QStringList before = stored();

    PropertyGridView* grid = window.fixture.Window().Properties()->grdProperties();
    if (command == "delete") {
        // Sent to the tree, as in DeleteAsksAboutCurrent.
        QTest::keyClick(tree, Qt::Key_Delete);
    } else if (command == "add") {
        window.fixture.Window().mnuAddProcedure_Click();
    } else {
        // indexOf gives -1 when no row starts with "Status=", which makes the index invalid.
        const QModelIndex status =
            grid->model()->index(PropertyRows().indexOf(QRegularExpression("^Status=.*")), PropertyGrid::kValueCol);
        grid->setFocus();
        grid->setCurrentIndex(status);
        grid->StartEdit(status);
        auto* combo = qobject_cast<QComboBox*>(grid->Editor());
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText("Failed"));
        // setCurrentIndex does not emit activated, so the pick a user makes is signalled by hand.
        emit combo->activated(combo->currentIndex());
    }
    QCoreApplication::processEvents();
    QCOMPARE(window.Messages(), QStringList{OccurrenceCheck::ChangedMessage()});
    QCOMPARE(stored(), before);
    QCOMPARE(NotOneItem(window, current), QString());
    if (command == "status") {
        // F2 in the grid opens a cell, or does nothing: the menus' Refresh would fold the tree up.
        grid->setFocus();
        // If F2 opens an editor, Escape closes it; either way the tree must stay expanded and on
        // the same item.
        QTest::keyClick(grid, Qt::Key_F2);
        if (grid->Editor())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(tree->isExpanded(window.Explorer()->Model()->IndexOf(window.Node(current))));
        QCOMPARE(NotOneItem(window, current), QString());
    }
    DeleteAsksAboutCurrent(window);
    QCOMPARE(window.LogEntries(), 0);
}

void tst_ItemCommands::initialize()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // A user with id 3 shows that clearing keeps users, like the information and template rows
    // counted next.
    Run("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (3, 'Ann', '', '', 3)");
    const int information = Scalar("SELECT COUNT(*) FROM INFORMATION").toInt();
    const int templates = Scalar("SELECT COUNT(*) FROM HTML_TEMPLATES").toInt();
    // Clearing starts from a selected sub-test, so the current node has to move to Root.
    window.Select(kTwice);
    window.fixture.Prompts.Push(Prompts::Answer::Yes);
    window.fixture.Window().mnuClearDatabase_Click();
    QCOMPARE(Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM PROCEDURE_LINKS").toInt(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM USERS WHERE ID = 3").toInt(), 1);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM INFORMATION").toInt(), information);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM HTML_TEMPLATES").toInt(), templates);
    // No ghost of a deleted item stays to be linked to.
    QCOMPARE(gExplorerNodes().Count(), 1);
    QCOMPARE(window.Current(), QString("Root"));
    QCOMPARE(window.LogEntries(), 0);
}

// The tree's viewport as the drag loop feeds it: a move over a target that refuses is ignored,
// one that takes the item is accepted, and the drop links it there.
void tst_ItemCommands::dragEventsOnTheViewport()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    window.fixture.Window().resize(1000, 700);
    window.fixture.Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.fixture.Window()));
    ExplorerTreeView* tree = window.Explorer()->tvTestPlan();
    ExplorerTreeModel* model = window.Explorer()->Model();
    window.Select(kTwice);
    // Both points are taken after the window is exposed and before any drag event changes the
    // tree.
    const QPoint onPlan = tree->visualRect(model->IndexOf(window.Node(kPlanA))).center();
    const QPoint onTwice = tree->visualRect(model->IndexOf(window.Node(kTwice))).center();
    QMimeData data;
    // A new procedure, which the plan refuses and sub-test 21 takes.
    data.setText(ItemTransfer::WriteNew(kImageProcedure));

    // The drag loop sends moves and the drop only to the widget that took the drag's entry: the
    // tree takes an item's entry over a row that refuses it, dropping nothing there, so that the
    // moves after it still reach the tree.
    QDragEnterEvent refusedEntry(onPlan, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &refusedEntry);
    QVERIFY(refusedEntry.isAccepted());
    // The entry is accepted but with IgnoreAction, so nothing is dropped on the plan.
    QCOMPARE(refusedEntry.dropAction(), Qt::IgnoreAction);
    QDragEnterEvent entry(onTwice, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &entry);
    QVERIFY(entry.isAccepted());
    QDragMoveEvent refused(onPlan, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &refused);
    // A move over the plan is refused even though the entry was taken.
    QVERIFY(!refused.isAccepted());
    QDragMoveEvent taken(onTwice, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &taken);
    QVERIFY(taken.isAccepted());
    QCOMPARE(taken.dropAction(), Qt::CopyAction);
    // While a taken move is over it, sub-test 21's row carries the drop highlight.
    QCOMPARE(tree->DropHighlight(), model->IndexOf(window.Node(kTwice)));
    QDropEvent drop(QPointF(onTwice), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    // Procedures 31 and 32 hold orders 1 and 2, so the new procedure 33 gets order 3 and becomes
    // current.
    QCOMPARE(window.Current(), kTwice + "~21|33|3$");
    QCOMPARE(Scalar("SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 21").toInt(), 3);
    // The drop clears the highlight.
    QVERIFY(!tree->DropHighlight().isValid());
}

// Unlike the icon test's GUILESS main, these tests need a full application: they show widgets,
// focus them and use the clipboard.
QTEST_MAIN(tst_ItemCommands)
#include "tst_ItemCommands.moc"
