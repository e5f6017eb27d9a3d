/*
 * Tests the login dialog against a sqlite test database with two accounts: "Admin", with an empty
 * password and category 4, and "Tester", with "secret" and category 2. Each test builds a dialog,
 * may type into its name and password boxes, and triggers OK through cmdOK_Click. It then checks
 * LoginSucceeded, the dialog result, the globals gUserId and gUserCategory, the prompts
 * ScriptedPrompts recorded, and the stored LastUser setting. init creates the environment, the
 * prompts and the database before every test, and cleanup destroys them afterwards in the reverse
 * order.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/KeyHelpers.h"
#include "core/ui/frmLogin.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QLineEdit>
#include <QtTest>

class tst_frmLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void adminWithEmptyPasswordLogsIn();
    void nullPasswordIsTheEmptyOne();
    void userOfCategoryTwoLogsInWithoutEditRights();
    void wrongPasswordKeepsDialogOpen();
    void quotesAndCommentsNeverLogIn_data();
    void quotesAndCommentsNeverLogIn();
    void namesWithQuotesAreMatchedAsTyped();
    void lastUserSavedOnEveryClose();
    void databaseErrorKeepsDialogOpen();

private:
    void AddUser(int id, const QString& name, const QString& password, int category);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_frmLogin::init()
{
    // The environment comes first and the database last, and cleanup undoes them in the opposite
    // order.
    m_env = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_db = std::make_unique<TestDatabase>("sqlite");
    // If the database cannot open, init stops here with the backend's own error text instead of
    // failing later on a missing table.
    QVERIFY2(m_db->Open(), qPrintable(m_db->Error()));
    // AddTables returns 0 on success, and the USERS table must exist before AddUser inserts into
    // it.
    QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
    // Admin's empty password lets a plain OK succeed, and Tester's category 2 is the one without
    // edit rights.
    AddUser(1, "Admin", "", 4);
    AddUser(2, "Tester", "secret", 2);
}

void tst_frmLogin::cleanup()
{
    m_db.reset();
    m_prompts.reset();
    m_env.reset();
}

void tst_frmLogin::AddUser(int id, const QString& name, const QString& password, int category)
{
    // The values are bound to the placeholders rather than pasted into the statement, so names and
    // passwords with quotes or comment markers are stored exactly as given.
    QVERIFY(gConnection().Execute("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (?,?,?,?,?)",
                                  {id, name, password, QString("account"), category}));
}

void tst_frmLogin::adminWithEmptyPasswordLogsIn()
{
    frmLogin dialog;
    QCOMPARE(dialog.windowTitle(), QString("Login"));
    // Nothing is typed in this test: the name box already says Admin and the password box is
    // empty, which matches the stored account.
    QCOMPARE(dialog.txtUserName->text(), QString("Admin"));
    QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(!dialog.LoginSucceeded);

    dialog.cmdOK_Click();

    // A successful login shows no prompt at all.
    QVERIFY(m_prompts->History().isEmpty());
    QVERIFY(dialog.LoginSucceeded);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(gUserId, QString("1"));
    QCOMPARE(gUserCategory, 4);
    // Success stores the typed name as LastUser for the next dialog.
    QCOMPARE(Settings::GetSetting("Options", "LastUser"), QString("Admin"));
}

// An account another program stored without a password logs in with none, as one stored with ''.
void tst_frmLogin::nullPasswordIsTheEmptyOne()
{
    QVERIFY(gConnection().Execute("UPDATE USERS SET PWD = NULL WHERE ID = 1"));
    frmLogin dialog;
    dialog.cmdOK_Click();
    QVERIFY(m_prompts->History().isEmpty());
    QVERIFY(dialog.LoginSucceeded);
    QCOMPARE(gUserId, QString("1"));
}

void tst_frmLogin::userOfCategoryTwoLogsInWithoutEditRights()
{
    // CanModify depends on the category only when user management is on, so the flag is set first.
    gUserManagement = true;
    frmLogin dialog;
    dialog.txtUserName->setText("Tester");
    dialog.txtPassword->setText("secret");
    dialog.cmdOK_Click();
    QVERIFY(dialog.LoginSucceeded);
    QCOMPARE(gUserId, QString("2"));
    QCOMPARE(gUserCategory, 2);
    QVERIFY(!CanModify());
}

void tst_frmLogin::wrongPasswordKeepsDialogOpen()
{
    frmLogin dialog;
    dialog.show();
    dialog.txtPassword->setText("wrong");
    dialog.cmdOK_Click();
    // Each failed try shows the same message and leaves the dialog open, so two clicks give two
    // messages.
    dialog.cmdOK_Click();

    QCOMPARE(m_prompts->Messages(), QStringList({"Invalid Password, try again!", "Invalid Password, try again!"}));
    const auto& shown = m_prompts->History().first();
    QCOMPARE(shown.caption, QString("Login"));
    QCOMPARE(shown.icon, Prompts::Icon::None);
    QCOMPARE(shown.buttons, Prompts::Buttons::Ok);
    QVERIFY(!dialog.LoginSucceeded);
    QVERIFY(dialog.isVisible());
    // After a failure the password box has focus and its whole text is selected, so the next
    // typing replaces it.
    QCOMPARE(dialog.focusWidget(), dialog.txtPassword);
    QCOMPARE(dialog.txtPassword->selectedText(), QString("wrong"));
    QVERIFY(gUserId.isEmpty());

    // The next try with the right password still succeeds.
    dialog.txtPassword->clear();
    // Admin's password is empty, so an emptied box is the right answer.
    dialog.cmdOK_Click();
    QVERIFY(dialog.LoginSucceeded);
}

void tst_frmLogin::quotesAndCommentsNeverLogIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // Each row puts quote or comment characters into the name, the password or both. The "password
    // only" row uses the real name Tester with a wrong password.
    QTest::newRow("or-true in name") << "' OR '1'='1"
                                     << "";
    QTest::newRow("or-true in both") << "' OR '1'='1"
                                     << "' OR '1'='1";
    QTest::newRow("line comment") << "Admin' --"
                                  << "x";
    QTest::newRow("block comment") << "Admin'/*"
                                   << "*/ OR ''='";
    QTest::newRow("hash comment") << "Tester' #"
                                  << "";
    QTest::newRow("union") << "x' UNION SELECT 4,1 --"
                           << "";
    QTest::newRow("password only") << "Tester"
                                   << "' OR ''='";
}

void tst_frmLogin::quotesAndCommentsNeverLogIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    frmLogin dialog;
    dialog.txtUserName->setText(name);
    dialog.txtPassword->setText(password);
    dialog.cmdOK_Click();
    QVERIFY(!dialog.LoginSucceeded);
    QVERIFY(gUserId.isEmpty());
    // Exactly one ordinary wrong-password message and no bug-log entry: the typed text is compared
    // as data and causes no database error.
    QCOMPARE(m_prompts->Messages(), QStringList{"Invalid Password, try again!"});
    QCOMPARE(m_env->BugLogEntries(), 0);
}

void tst_frmLogin::namesWithQuotesAreMatchedAsTyped()
{
    // This name and password contain a quote and comment markers, yet typing them exactly logs in
    // as account 3.
    AddUser(3, "O'Brien --", "it's/*", 3);
    frmLogin dialog;
    dialog.txtUserName->setText("O'Brien --");
    dialog.txtPassword->setText("it's/*");
    dialog.cmdOK_Click();
    QVERIFY(dialog.LoginSucceeded);
    QCOMPARE(gUserId, QString("3"));
}

void tst_frmLogin::lastUserSavedOnEveryClose()
{
    {
        frmLogin dialog;
        dialog.txtUserName->setText("Tester");
        dialog.txtPassword->setText("wrong");
        dialog.cmdOK_Click();
        // Cancel after a failed try still saves the typed name as LastUser.
        dialog.cmdCancel_Click();
        QVERIFY(!dialog.LoginSucceeded);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(Settings::GetSetting("Options", "LastUser"), QString("Tester"));

    frmLogin closed;
    // A new dialog fills its name box from LastUser.
    QCOMPARE(closed.txtUserName->text(), QString("Tester"));
    closed.show();
    closed.txtUserName->setText("Someone");
    // Closing the window without OK or Cancel also saves whatever name is in the box.
    closed.close();
    QVERIFY(!closed.LoginSucceeded);
    QCOMPARE(Settings::GetSetting("Options", "LastUser"), QString("Someone"));
}

void tst_frmLogin::databaseErrorKeepsDialogOpen()
{
    // Destroying the TestDatabase closes gConnection, so the login query fails.
    m_db.reset();  // closes the connection
    frmLogin dialog;
    dialog.show();
    dialog.cmdOK_Click();
    QCOMPARE(m_prompts->Messages(), QStringList{"An error has occurred trying to request database."});
    QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Critical);
    QCOMPARE(m_prompts->History().first().caption, QString("Koravel"));
    QVERIFY(!dialog.LoginSucceeded);
    QVERIFY(dialog.isVisible());
    // The failure is written to the bug log exactly once, tagged Error_Login.
    QCOMPARE(m_env->BugLogEntries(), 1);
    QVERIFY(m_env->BugLog().contains("Error_Login:"));
}

QTEST_MAIN(tst_frmLogin)
#include "tst_frmLogin.moc"
