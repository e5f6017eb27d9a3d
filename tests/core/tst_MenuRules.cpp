/*
 * Checks the rules that enable menu commands for a fixed explorer tree and a user described by two
 * globals. For each test, init builds the tree. A row then selects a node and sets the user, fresh
 * command states start with everything enabled, one click handler runs, and the enabled commands
 * are compared in menu order with the row's expectation. cleanup clears the selection, the tree
 * and the user, so rows do not influence one another.
 */
#include "core/MenuRules.h"
#include "core/services/CommandStates.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/SelectedNode.h"
#include "platform/Globals.h"

#include <QtTest>

namespace {

const QString kSep(QChar(0x00A4));

// root
//   configuration
//     plan 1: sub-test "Alpha" (holding "Only"), sub-test "Beta", procedures "Proc one", "Proc two"
//     plan 2: sub-tests "Same", "Same", procedures "Twin", "Twin"
void BuildTree()
{
    // Clear runs first so repeated inits never stack trees. Rows select nodes by these keys, and
    // the repeated captions under Plan 2 feed the twin rows.
    ExplorerNodes& nodes = gExplorerNodes();
    nodes.Clear();
    nodes.Add({}, "R", "Database", 1);
    nodes.Add("R", "C", "Bench", 2);
    nodes.Add("C", "T1", "Plan 1", 3);
    nodes.Add("T1", "S1", "Alpha", 4);
    nodes.Add("S1", "S1a", "Only", 5);
    nodes.Add("T1", "S2", "Beta", 4);
    nodes.Add("T1", "P1", "Proc one", 14);
    nodes.Add("T1", "P2", "Proc two", 14);
    nodes.Add("C", "T2", "Plan 2", 3);
    nodes.Add("T2", "S3", "Same", 4);
    nodes.Add("T2", "S4", "Same", 4);
    nodes.Add("T2", "P3", "Twin", 14);
    nodes.Add("T2", "P4", "Twin", 14);
}

const QStringList kItemCommands = {"mnuItemUp",    "mnuItemDown",   "mnuItemCopy",
                                   "mnuItemPaste", "mnuItemDelete", "mnuItemEdit"};
const QStringList kAddCommands = {"mnuAddConfiguration", "mnuAddTestPlan", "mnuAddSubtest", "mnuAddProcedure"};
const QStringList kToolCommands = {"mnuToolsHTML", "mnuToolsUsers",    "mnuToolDatabase",
                                   "mnuToolsCSS",  "mnuToolTemplates", "mnuToolsOptions"};

// Every command starts enabled, as the menus are built.
std::unique_ptr<CommandStates> States()
{
    auto states = std::make_unique<CommandStates>();
    for (const QStringList& names : {kItemCommands, kAddCommands, kToolCommands})
        for (const QString& name : names)
            states->Add(name);
    // Kept out of the three lists because only the file menu test reads them.
    states->Add("mnuFileImport");
    states->Add("mnuExportXML");
    return states;
}

// The enabled ones among `names`, in their order.
QStringList Enabled(const CommandStates& states, const QStringList& names)
{
    QStringList on;
    for (const QString& name : names)
        if (states.Enabled(name))
            on << name;
    return on;
}

// Writes the two globals the rules read. cleanup restores no management and category 1.
void SetUser(bool management, int category)
{
    gUserManagement = management;
    gUserCategory = category;
}

}  // namespace

class tst_MenuRules : public QObject
{
    Q_OBJECT

private slots:
    void init() { BuildTree(); }
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        SetUser(false, 1);
    }

    void testPlanMenu_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("management");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("enabled");
        const QStringList rights = {"mnuItemCopy", "mnuItemPaste", "mnuItemDelete", "mnuItemEdit"};
        // With no node, a removed node or the root, no item command is enabled. Every other node
        // gets copy, paste, delete and edit.
        QTest::newRow("no node") << "" << false << 1 << QStringList();
        QTest::newRow("removed node") << "gone" << false << 1 << QStringList();
        QTest::newRow("root") << "R" << false << 1 << QStringList();
        QTest::newRow("configuration") << "C" << false << 1 << rights;
        QTest::newRow("test plan") << "T1" << false << 1 << rights;
        QTest::newRow("only child") << "S1a" << false << 1 << rights;
        // Up and Down only move a node among neighbours of its own kind. Alpha is first of two
        // sub-tests, so it gets only Down. Beta is followed by a procedure, so it gets only Up.
        QTest::newRow("first of several") << "S1" << false << 1 << (QStringList{"mnuItemDown"} + rights);
        QTest::newRow("last sub-test before a procedure") << "S2" << false << 1 << (QStringList{"mnuItemUp"} + rights);
        QTest::newRow("first procedure after a sub-test")
            << "P1" << false << 1 << (QStringList{"mnuItemDown"} + rights);
        QTest::newRow("last procedure") << "P2" << false << 1 << (QStringList{"mnuItemUp"} + rights);
        // Siblings that share both caption and kind get neither Up nor Down.
        QTest::newRow("sub-test before its twin") << "S3" << false << 1 << rights;
        QTest::newRow("sub-test after its twin, before a procedure") << "S4" << false << 1 << rights;
        QTest::newRow("procedure before its twin") << "P3" << false << 1 << rights;
        QTest::newRow("procedure after its twin") << "P4" << false << 1 << rights;
        // Under user management, categories 3 and 4 keep the normal rights, while category 2 loses
        // every item command.
        QTest::newRow("author") << "S1" << true << 3 << (QStringList{"mnuItemDown"} + rights);
        QTest::newRow("administrator") << "P2" << true << 4 << (QStringList{"mnuItemUp"} + rights);
        QTest::newRow("tester on a sub-test") << "S1" << true << 2 << QStringList();
        QTest::newRow("tester on a test plan") << "T1" << true << 2 << QStringList();
    }

    void testPlanMenu()
    {
        QFETCH(QString, node);
        QFETCH(bool, management);
        QFETCH(int, category);
        QFETCH(QStringList, enabled);
        SetUser(management, category);
        SetSelectedNode(node);
        const auto states = States();
        mnuTestPlan_Click(*states);
        // InOrder rearranges the row's list into menu order, since the rows put Up or Down before
        // the rights.
        QCOMPARE(Enabled(*states, kItemCommands), InOrder(enabled, kItemCommands));
        // The rule leaves the other entries of the menu alone.
        QCOMPARE(Enabled(*states, kAddCommands), kAddCommands);
    }

    void itemMenu_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("management");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("no node") << "" << false << 1 << QStringList();
        // Each kind of node enables adding its child kind: root adds configurations,
        // configurations add plans, and plans add sub-tests. Sub-tests at any depth add sub-tests
        // and procedures, and procedures add nothing.
        QTest::newRow("root") << "R" << false << 1 << QStringList{"mnuAddConfiguration"};
        QTest::newRow("configuration") << "C" << false << 1 << QStringList{"mnuAddTestPlan"};
        QTest::newRow("test plan") << "T1" << false << 1 << QStringList{"mnuAddSubtest"};
        QTest::newRow("sub-test") << "S1" << false << 1 << QStringList{"mnuAddSubtest", "mnuAddProcedure"};
        QTest::newRow("nested sub-test") << "S1a" << false << 1 << QStringList{"mnuAddSubtest", "mnuAddProcedure"};
        QTest::newRow("procedure") << "P1" << false << 1 << QStringList();
        // Adding needs the rights every other change needs.
        QTest::newRow("author on a sub-test") << "S1" << true << 3 << QStringList{"mnuAddSubtest", "mnuAddProcedure"};
        QTest::newRow("administrator on the root") << "R" << true << 4 << QStringList{"mnuAddConfiguration"};
        // A category 2 user may add nothing on any node, one generated row per node.
        for (const char* node : {"R", "C", "T1", "S1"})
            QTest::addRow("tester on %s", node) << QString(node) << true << 2 << QStringList();
    }

    void itemMenu()
    {
        QFETCH(QString, node);
        QFETCH(bool, management);
        QFETCH(int, category);
        QFETCH(QStringList, enabled);
        SetUser(management, category);
        SetSelectedNode(node);
        const auto states = States();
        mnuItem_Click(*states);
        QCOMPARE(Enabled(*states, kAddCommands), enabled);
        // The item handler leaves the item commands as they were.
        QCOMPARE(Enabled(*states, kItemCommands), kItemCommands);
    }

    void fileMenu_data()
    {
        QTest::addColumn<bool>("management");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("exchange");
        // Import and export are enabled without user management, or for category 4. Categories 3
        // and 2 lose them.
        QTest::newRow("no user management") << false << 2 << true;
        QTest::newRow("administrator") << true << 4 << true;
        QTest::newRow("author") << true << 3 << false;
        QTest::newRow("tester") << true << 2 << false;
    }

    void fileMenu()
    {
        QFETCH(bool, management);
        QFETCH(int, category);
        QFETCH(bool, exchange);
        SetUser(management, category);
        const auto states = States();
        // Each command starts opposite to the expected result, so the check proves the handler
        // sets the state in both directions.
        states->SetEnabled("mnuFileImport", !exchange);
        states->SetEnabled("mnuExportXML", !exchange);
        mnuFile_Click(*states);
        QCOMPARE(states->Enabled("mnuFileImport"), exchange);
        QCOMPARE(states->Enabled("mnuExportXML"), exchange);
    }

    void toolsMenu_data()
    {
        QTest::addColumn<bool>("management");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("child");
        QTest::addColumn<QStringList>("enabled");
        const QStringList editing = {"mnuToolDatabase", "mnuToolsCSS", "mnuToolTemplates"};
        // Database, style sheet and template editing stay on without management or for categories
        // 3 and 4. The HTML tool also needs an open child window. Users is enabled only for
        // category 4 under management, and category 2 gets nothing.
        QTest::newRow("no user management, no window") << false << 1 << false << editing;
        QTest::newRow("no user management, a window") << false << 1 << true << (QStringList{"mnuToolsHTML"} + editing);
        QTest::newRow("administrator") << true << 4 << false << (QStringList{"mnuToolsUsers"} + editing);
        QTest::newRow("author") << true << 3 << true << (QStringList{"mnuToolsHTML"} + editing);
        QTest::newRow("tester") << true << 2 << false << QStringList();
    }

    void toolsMenu()
    {
        QFETCH(bool, management);
        QFETCH(int, category);
        QFETCH(bool, child);
        QFETCH(QStringList, enabled);
        SetUser(management, category);
        const auto states = States();
        // Options is never touched by the rule.
        states->SetEnabled("mnuToolsOptions", false);
        mnuTools_Click(*states, child);
        QCOMPARE(Enabled(*states, kToolCommands), InOrder(enabled, kToolCommands));
    }

    void unknownCommandRaises()
    {
        CommandStates states;
        // An unknown name reads as disabled, but setting it raises an exception.
        QVERIFY(!states.Enabled("mnuMissing"));
        QVERIFY_THROWS_EXCEPTION(std::exception, states.SetEnabled("mnuMissing", true));
    }

private:
    // Keeps the entries of order that appear in names, in order's sequence, so the rows may list
    // expectations in any order.
    static QStringList InOrder(const QStringList& names, const QStringList& order)
    {
        QStringList sorted;
        for (const QString& name : order)
            if (names.contains(name))
                sorted << name;
        return sorted;
    }
};

// Runs under a full application object, unlike the two GUI-less test mains before it.
QTEST_MAIN(tst_MenuRules)
#include "tst_MenuRules.moc"
