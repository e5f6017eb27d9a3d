/*
 * Drives Startup::Main end to end with real windows. Each test gets a fresh TestEnvironment,
 * scripted prompts and main-window shell from init, and cleanup tears them down after detaching
 * the shell. Because Main blocks in the modal login dialog, login tests queue their answer with
 * AnswerLogin before calling Main. The status-bar test seeds the saved last node and explorer
 * visibility, then checks that panels 3 and 4 and the tree's highlight agree.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNode.h"
#include "core/Startup.h"
#include "core/ui/frmConnection.h"
#include "core/ui/frmLogin.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/MainWindowShell.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"
#include "SchemaFile.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "WhileModal.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// Start-up with the real windows: the login dialog run modally and the main window it leads to.
class tst_StartupWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginLeadsToMainWindowOnDatabase();
    void cancelledLoginLeavesNoWindow();
    void unusableDatabaseOpensConnectionDialog();
    void statusBarNamesTheCurrentNode_data();
    void statusBarNamesTheCurrentNode();

private:
    // A sample whose users must log in, with the Admin account.
    QString MakeManagedSample();
    // Answers the login dialog once it is up.
    static void AnswerLogin(bool ok);

    // Each test gets fresh instances from init, so history, settings and the shell never carry
    // over from one test to the next.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<MainWindowShell> m_shell;
};

void tst_StartupWindows::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_shell = std::make_unique<MainWindowShell>();
    // Registering the shell lets start-up show its main window there; the tests later read it back
    // through m_shell->MainWindow().
    setAppShell(m_shell.get());
    // Closes any connection a previous test left open, so start-up opens its own.
    gConnection().Close();
}

void tst_StartupWindows::cleanup()
{
    // Detached before the reset so the global never points at a destroyed shell.
    setAppShell(nullptr);
    m_shell.reset();
    gConnection().Close();
    // Reset so a test that fails mid-run cannot leave the hourglass set for the next one, whose
    // checks expect it cleared.
    Hourglass::Reset();
    m_prompts.reset();
    m_env.reset();
}

QString tst_StartupWindows::MakeManagedSample()
{
    // Admin has an empty password and category 4, so pressing OK logs in; the login test expects
    // gUserId "1" and gUserCategory 4 from this row.
    return MakeSchemaFile(
        m_env->Path("sample.db"),
        {"INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (1, 'Admin', '', 'administrator account', 4)",
         "INSERT INTO INFORMATION (VERSION, COMMENT) VALUES ('2.1', 'Users managed')"});
}

void tst_StartupWindows::AnswerLogin(bool ok)
{
    // A zero timer runs the lambda from the event loop, which only turns once Main has opened the
    // dialog modally.
    QTimer::singleShot(0, [ok] {
        auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        // If the login dialog is not the active modal yet, the lambda queues another attempt,
        // polling until the dialog appears.
        if (!dialog) {
            AnswerLogin(ok);
            return;
        }
        if (ok)
            dialog->cmdOK_Click();
        else
            dialog->cmdCancel_Click();
    });
}

void tst_StartupWindows::loginLeadsToMainWindowOnDatabase()
{
    Startup startup;
    startup.SampleDatabasePath = MakeManagedSample();
    QVERIFY(!startup.SampleDatabasePath.isEmpty());
    AnswerLogin(true);

    // Main returns only after the queued answer has closed the dialog.
    QCOMPARE(startup.Main(), StartupState::Connected);

    QVERIFY(m_shell->IsMainWindowShown());
    frmMdi* window = m_shell->MainWindow();
    QCOMPARE(window->windowTitle(), QString("Koravel"));
    // Panel 2 names the default database path, not the sample file passed in.
    QCOMPARE(window->PanelText(2), AppFolders::DefaultDatabasePath());
    QCOMPARE(gUserId, QString("1"));
    QCOMPARE(gUserCategory, 4);
    QVERIFY(!Hourglass::IsSet());
    QVERIFY(m_prompts->History().isEmpty());
}

void tst_StartupWindows::cancelledLoginLeavesNoWindow()
{
    Startup startup;
    startup.SampleDatabasePath = MakeManagedSample();
    AnswerLogin(false);

    // A cancelled login ends start-up with exit code 0, with no main window created and no user
    // set.
    QCOMPARE(startup.Main(), StartupState::Ended);
    QCOMPARE(startup.ExitCode(), 0);
    QVERIFY(!m_shell->IsMainWindowShown());
    QVERIFY(m_shell->MainWindow() == nullptr);
    QVERIFY(gUserId.isEmpty());
}

// A start-up on a database it cannot use tells why, then the connection dialog comes over the
// main window once the program runs, showing the stored choice.
void tst_StartupWindows::unusableDatabaseOpensConnectionDialog()
{
    const QString chosen = m_env->Path("gone.db");
    Settings::SaveSetting("DataBase", "Provider", "3");
    Settings::SaveSetting("DataBase", "DataSource", chosen);
    Startup startup;
    // The main window is still shown when not connected, and exactly one message explains why.
    QCOMPARE(startup.Main(), StartupState::NotConnected);
    QVERIFY(m_shell->IsMainWindowShown());
    QCOMPARE(m_prompts->Messages().size(), 1);
    QString shown;
    // Waits up to 200 ms for the connection dialog to turn modal, then reads the database it
    // offers, which should be the stored DataSource.
    QVERIFY(WhileModal<frmConnection>([] { QTest::qWait(200); },
                                      [&](frmConnection* dialog) { shown = dialog->txtDatabase->text(); }));
    QCOMPARE(shown, chosen);
}

void tst_StartupWindows::statusBarNamesTheCurrentNode_data()
{
    // Data strings are passed as the stored setting values; explorerVisible "-1" means shown and
    // "0" hidden.
    QTest::addColumn<QString>("lastNode");  // "~" for the separator; "-" when none was saved
    QTest::addColumn<QString>("explorerVisible");
    QTest::addColumn<QString>("plan");  // panel 3
    QTest::addColumn<QString>("item");  // panel 4; "(root)" for the database's node
    QTest::newRow("first start") << "-"
                                 << "-1"
                                 << ""
                                 << "(root)";
    QTest::newRow("no node saved") << ""
                                   << "-1"
                                   << ""
                                   << "(root)";
    QTest::newRow("a test plan") << "Eqpt1~10"
                                 << "-1"
                                 << "Plan A"
                                 << "Plan A";
    QTest::newRow("a sub-test, its plan read first") << "Eqpt1~10~10|20|1"
                                                     << "-1"
                                                     << "Plan A"
                                                     << "Checks";
    QTest::newRow("a configuration") << "Eqpt1"
                                     << "-1"
                                     << ""
                                     << "Bench";
    QTest::newRow("a node gone since") << "Eqpt1~77"
                                       << "-1"
                                       << ""
                                       << "(root)";
    // With the explorer hidden no node is shown highlighted, and the panels name their contents.
    QTest::newRow("explorer hidden") << "Eqpt1~10"
                                     << "0"
                                     << "Current test plan"
                                     << "Current test plan item";
}

// Started as the program starts, on a database holding a plan: the status bar names the node the
// explorer shows highlighted, as every command that selects one does.
void tst_StartupWindows::statusBarNamesTheCurrentNode()
{
    QFETCH(QString, lastNode);
    QFETCH(QString, explorerVisible);
    QFETCH(QString, plan);
    QFETCH(QString, item);
    Startup startup;
    startup.SampleDatabasePath =
        MakeSchemaFile(m_env->Path("sample.db"),
                       {"INSERT INTO CONFIGURATION (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) "
                        "VALUES (1, 'Bench', 'Bench', '2024-03-05', '2024-03-05')",
                        "INSERT INTO TESTPLAN (ID, NAME, TITLE, ID_CONFIGURATION, DATE_CREATION, DATE_UPDATE) "
                        "VALUES (10, 'Plan A', 'Plan A', 1, '2024-03-05', '2024-03-05')",
                        "INSERT INTO CONFIGURATION_LINKS (ID_TESTPLAN, ID_CONFIGURATION) VALUES (10, 1)",
                        "INSERT INTO SUBTEST (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) "
                        "VALUES (20, 'Checks', 'Checks', '2024-03-05', '2024-03-05')",
                        "INSERT INTO TESTPLAN_LINKS (ID_TESTPLAN, ID_SUBTEST, ORDER_SUBTEST) VALUES (10, 20, 1)"});
    QVERIFY(!startup.SampleDatabasePath.isEmpty());
    // With "-" no LastNode is written, as on a first start. Otherwise each '~' becomes
    // NodeKey::kSeparator, so "Eqpt1~10" is stored as a real key.
    if (lastNode != "-")
        Settings::SaveSetting("Settings", "LastNode", QString(lastNode).replace('~', NodeKey::kSeparator));
    Settings::SaveSetting("Settings", "ExplorerVisible", explorerVisible);

    QCOMPARE(startup.Main(), StartupState::Connected);

    frmMdi* window = m_shell->MainWindow();
    QVERIFY(window);
    // The root node is labelled with the database file's name, so "(root)" is turned into that
    // name before comparing.
    if (item == "(root)")
        item = QFileInfo(AppFolders::DefaultDatabasePath()).fileName();
    QCOMPARE(window->PanelText(3), plan);
    QCOMPARE(window->PanelText(4), item);
    // Only a visible explorer has a highlighted node; the hidden row expects the generic panel
    // texts instead.
    if (explorerVisible == "-1") {
        // The panels and the tree's highlight name one node.
        const frmExplorer* explorer = window->Explorer();
        // NodeAt maps the tree's current index to its node, and its Text must match panel 4.
        const ExplorerNode* shown = explorer->Model()->NodeAt(explorer->tvTestPlan()->currentIndex());
        QVERIFY(shown);
        QCOMPARE(shown->Text(), item);
    }
    // Even a saved node that no longer exists ("Eqpt1~77") falls back to the root without any
    // prompt.
    QVERIFY(m_prompts->History().isEmpty());
}

QTEST_MAIN(tst_StartupWindows)
#include "tst_StartupWindows.moc"
