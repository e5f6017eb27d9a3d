/*
 * Drives frmConnection through its click handlers, the driver and ODBC choices, the browse button,
 * Apply and Cancel, and checks the widgets, what Settings holds under DataBase, and the global
 * connection afterwards. Each test makes its own TestEnvironment and ScriptedPrompts, and
 * WindowHooks records the main window's close and show requests for as long as it lives.
 * setOdbcCatalog installs FakeOdbc only while a dialog is built and is reset to nullptr right
 * after, since the lists are filled at construction. The server and ODBC tests need the test
 * PostgreSQL server, and odbcMode also a unixODBC driver file, with user data sources read from
 * the odbc.ini that initTestCase points ODBCINI at.
 */
#include "SchemaFixture.h"
#include "ScriptedPrompts.h"
#include "StartupFakeShell.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/db/kvlDatabase.h"
#include "core/db/OdbcCatalog.h"
#include "core/db/UnixOdbcCatalog.h"
#include "core/services/WindowServices.h"
#include "core/Startup.h"
#include "platform/AppFolders.h"
#include "core/ui/frmConnection.h"
#include "platform/Globals.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the dialog a fixed list of three data sources and two drivers, so listsAndModes can check
// the combo boxes' exact content and order.
class FakeOdbc final : public OdbcCatalog
{
public:
    QList<DataSource> DataSources() const override
    {
        // Two sources share the driver PostgreSQL Unicode, which Drivers also names. The dialog
        // lists it once.
        return {{"Koravel", "PostgreSQL Unicode"}, {"Files", "Some File Driver"}, {"Other", "PostgreSQL Unicode"}};
    }
    QStringList Drivers() const override { return {"PostgreSQL ANSI", "PostgreSQL Unicode"}; }
};

QString Stored(const QString& key)
{
    // Yields <absent> for a key never saved, so tests can tell an unset key from one stored empty.
    return Settings::GetSetting(QStringLiteral("DataBase"), key, QStringLiteral("<absent>"));
}

QStringList Entries(const QComboBox* list)
{
    // Item texts in list order.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Records what Apply asked of the main window.
struct WindowHooks
{
    // Replaces the two window services with lambdas that count and record. The destructor puts
    // back a default WindowServices, so the hooks do not outlast the test that made them.
    WindowHooks()
    {
        windowServices().CloseDocumentWindows = [this] {
            ++closeCalls;
            // closeAnswer is what the dialog gets back. false means a window would not close.
            return closeAnswer;
        };
        windowServices().ShowDatabase = [this](const QString& text) { shown = text; };
    }
    ~WindowHooks() { windowServices() = WindowServices(); }
    int closeCalls = 0;
    bool closeAnswer = true;
    QString shown = QStringLiteral("<none>");
};

// The dialog's server mode, filled in for the test server.
void ChooseServer(frmConnection& dialog, const PgServer& server)
{
    // The click handler switches the dialog to server mode and empties txtDatabase, as
    // listsAndModes shows, so the fields are filled only afterwards.
    dialog.cboDrivers->setCurrentIndex(dialog.cboDrivers->findText(frmConnection::ServerDriver));
    dialog.cboDrivers_Click();
    dialog.txtServer->setText(server.DataSource());
    dialog.txtDatabase->setText(server.database);
    dialog.txtUID->setText(server.user);
    dialog.txtPWD->setText(server.password);
}

}  // namespace

// The connection dialog against a fake list of data sources, real SQLite files, the test
// PostgreSQL server, and the same server reached through a unixODBC data source.
class tst_frmConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsAndModes();
    void storedProvider_data();
    void storedProvider();
    void timeOuts_data();
    void timeOuts();
    void fileModeMissingFile();
    void fileModeLoginAndUpgrades();
    void windowKeptOpenStopsApply();
    void unusableChoicesAreNotStored_data();
    void unusableChoicesAreNotStored();
    void firstRunShowsDatabaseInUse();
    void emptyServerDatabaseIsMadeOursOnYes();
    void serverMode();
    void odbcMode();

private:
    // Holds the odbc.ini for the whole run. Its temporary folder lives as long as the test object.
    QTemporaryDir m_odbcDir;
};

void tst_frmConnection::initTestCase()
{
    // unixODBC reads the user data sources from this file for the whole run.
    qputenv("ODBCINI", QFile::encodeName(m_odbcDir.filePath(QStringLiteral("odbc.ini"))));
}

void tst_frmConnection::listsAndModes()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    FakeOdbc odbc;
    // The catalog is read while the dialog is built, so it can be reset right after.
    setOdbcCatalog(&odbc);
    frmConnection dialog;
    setOdbcCatalog(nullptr);

    // (None) first, then the sources in the catalog's order.
    QCOMPARE(Entries(dialog.cboDSNList), QStringList({"(None)", "Koravel", "Files", "Other"}));
    // (None), the dialog's own SQLite and PostgreSQL, then the sources' drivers in order, then the
    // Drivers entries not yet listed. PostgreSQL Unicode appears once, though two sources and
    // Drivers all name it.
    QCOMPARE(Entries(dialog.cboDrivers), QStringList({"(None)", "SQLite", "PostgreSQL", "PostgreSQL Unicode",
                                                      "Some File Driver", "PostgreSQL ANSI"}));

    // The server mode follows the driver's name whatever its case.
    dialog.txtDatabase->setText("kept?");
    // Switching to a server driver clears what the database box held.
    dialog.cboDrivers->setCurrentIndex(dialog.cboDrivers->findText("PostgreSQL Unicode"));
    dialog.cboDrivers_Click();
    QCOMPARE(dialog.lblServer->text(), QStringLiteral("&Server Name :"));
    QVERIFY(dialog.txtServer->isEnabled());
    QVERIFY(!dialog.cmdDatabaseFile->isEnabled());
    QVERIFY(dialog.txtDatabase->text().isEmpty());
    dialog.cboDrivers->setItemText(3, "postgresql unicode");
    dialog.cboDrivers_Click();
    QCOMPARE(dialog.lblServer->text(), QStringLiteral("&Server Name :"));
    dialog.cboDrivers->setCurrentIndex(dialog.cboDrivers->findText("Some File Driver"));
    dialog.cboDrivers_Click();
    QCOMPARE(dialog.lblServer->text(), QStringLiteral("Database file &path :"));
    QVERIFY(!dialog.txtServer->isEnabled());
    QVERIFY(dialog.cmdDatabaseFile->isEnabled());

    // ODBC mode enables the source list and disables the driver list. A source at index 1 disables
    // the database box, and (None) at index 0 enables it and the driver list again.
    dialog.optODBC->setChecked(true);
    dialog.optODBC_Click();
    QVERIFY(dialog.cboDSNList->isEnabled());
    QVERIFY(!dialog.cboDrivers->isEnabled());
    dialog.cboDSNList->setCurrentIndex(1);
    dialog.cboDSNList_Click();
    QVERIFY(!dialog.txtDatabase->isEnabled());
    dialog.cboDSNList->setCurrentIndex(0);
    dialog.cboDSNList_Click();
    QVERIFY(dialog.txtDatabase->isEnabled() && dialog.cboDrivers->isEnabled());

    // The browse button takes a chosen file and leaves the box alone on cancel.
    prompts.Push(QStringLiteral("/data/chosen.db"));
    // The first click takes the queued path. The second finds no answer queued, counts as a cancel
    // and leaves the box as it was.
    dialog.cmdDatabaseFile_Click();
    QCOMPARE(dialog.txtDatabase->text(), QStringLiteral("/data/chosen.db"));
    QCOMPARE(prompts.History().last().kind, QStringLiteral("open"));
    dialog.cmdDatabaseFile_Click();
    QCOMPARE(dialog.txtDatabase->text(), QStringLiteral("/data/chosen.db"));

    // Cancel stores nothing.
    dialog.cmdCancel_Click();
    QCOMPARE(Stored("Provider"), QStringLiteral("<absent>"));
}

void tst_frmConnection::storedProvider_data()
{
    // Each row stores a Provider and lists what the dialog should show: 3 a file, 2 a server, 5
    // ODBC, and 7, a value no other row uses, shown like the file row.
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("odbc");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("server");
    QTest::newRow("file") << "3"
                          << "SQLite" << false << "/data/a.db"
                          << "";
    // Like the file row, but the body stores the driver as Gone, and the dialog still shows
    // SQLite.
    QTest::newRow("file, driver not on this machine") << "3"
                                                      << "SQLite" << false << "/data/a.db"
                                                      << "";
    QTest::newRow("server") << "2"
                            << "PostgreSQL Unicode" << false << "koravel"
                            << "db.example:5433";
    QTest::newRow("odbc") << "5"
                          << "(None)" << true << ""
                          << "";
    QTest::newRow("other provider") << "7"
                                    << "SQLite" << false << "/data/a.db"
                                    << "";
}

void tst_frmConnection::storedProvider()
{
    QFETCH(QString, provider);
    QFETCH(QString, driver);
    QFETCH(bool, odbc);
    QFETCH(QString, database);
    QFETCH(QString, server);
    TestEnvironment env;
    ScriptedPrompts prompts;
    FakeOdbc odbc_;
    setOdbcCatalog(&odbc_);
    const QString section = QStringLiteral("DataBase");
    Settings::SaveSetting(section, "Provider", provider);
    // The row tag decides whether the stored driver is one the machine does not list.
    Settings::SaveSetting(section, "Driver", QString(QTest::currentDataTag()).contains("not on") ? "Gone" : driver);
    Settings::SaveSetting(section, "DataSource", database);
    // Stored in every row but shown only for provider 2.
    Settings::SaveSetting(section, "Server", "db.example:5433");
    Settings::SaveSetting(section, "User", "tester");
    Settings::SaveSetting(section, "LoginTimeOut", "15");
    // The ODBC source shown comes from the connection's DSN, since no DSN setting is stored here.
    gConnection().DSN = QStringLiteral("Other");

    frmConnection dialog;
    setOdbcCatalog(nullptr);
    QCOMPARE(dialog.optODBC->isChecked(), odbc);
    QCOMPARE(dialog.optDSNLess->isChecked(), !odbc);
    QCOMPARE(dialog.cboDrivers->currentText(), driver);
    QCOMPARE(dialog.txtDatabase->text(), database);
    QCOMPARE(dialog.txtServer->text(), server);
    QCOMPARE(dialog.txtUID->text(), QStringLiteral("tester"));
    QCOMPARE(dialog.txtLogin->text(), QStringLiteral("15"));
    if (odbc)
        QCOMPARE(dialog.cboDSNList->currentText(), QStringLiteral("Other"));
    // Opening ran the mode handlers, so Apply closes the document windows even unchanged.
    QVERIFY(dialog.Changed());
}

void tst_frmConnection::timeOuts_data()
{
    // Blank is accepted, 2.5 passes as a number, and 3O has the letter O and fails.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("numbers") << "30"
                             << "2.5" << true;
    QTest::newRow("letters in login") << "3O"
                                      << "" << false;
    QTest::newRow("letters in query") << ""
                                      << "abc" << false;
}

void tst_frmConnection::timeOuts()
{
    QFETCH(QString, login);
    QFETCH(QString, query);
    QFETCH(bool, accepted);
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    frmConnection dialog;
    dialog.txtDatabase->setText(env.Path("missing.db"));
    dialog.txtLogin->setText(login);
    dialog.txtQuery->setText(query);

    // Both boxes' checks must agree with the row. The history is then cleared so only Apply's
    // messages are counted.
    QCOMPARE(dialog.ValidateTimeOut(dialog.txtLogin) && dialog.ValidateTimeOut(dialog.txtQuery), accepted);
    prompts.ClearHistory();
    dialog.cmdApply_Click();
    if (accepted) {
        // On to the connection, which fails on the missing file.
        QCOMPARE(prompts.Messages().size(), 1);
        QVERIFY(prompts.Messages().first().startsWith("The connection to database failed."));
        QCOMPARE(hooks.closeCalls, 1);
        return;
    }
    // Refused before anything happens: no connection attempt, nothing stored.
    QCOMPARE(prompts.Messages(), QStringList{"Please insert a numeric value in the field."});
    QCOMPARE(Stored("Provider"), QStringLiteral("<absent>"));
    QCOMPARE(hooks.closeCalls, 0);
    // On refusal Apply also turns the tab control to index 2.
    QCOMPARE(dialog.SSTab1->currentIndex(), 2);
}

void tst_frmConnection::fileModeMissingFile()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    frmConnection dialog;
    const QString missing = env.Path("nowhere.db");
    dialog.txtDatabase->setText(missing);
    dialog.txtUID->setText("me");
    dialog.txtPWD->setText("s3cret");

    // The tests read cmdApply_Click as 1 on failure and 0 on success.
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.Messages(),
             QStringList{"The connection to database failed.\n\nCould not find file '" + missing + "'."});
    QCOMPARE(prompts.History().first().icon, Prompts::Icon::Critical);
    // The failed open did not create the file.
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!gConnection().IsOpen());
    // The document windows were closed, and the main window was told the chosen path even though
    // the open failed.
    QCOMPARE(hooks.closeCalls, 1);
    QCOMPARE(hooks.shown, missing);
    // Not stored: the next start keeps the database that worked.
    QCOMPARE(Stored("Provider"), QStringLiteral("<absent>"));
    QCOMPARE(Stored("DataSource"), QStringLiteral("<absent>"));

    // A file that works is stored with the rest of the dialog.
    TestDatabase db("sqlite");
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    // CreateSchema returns 0 on success. The connection is closed so Apply opens the file itself.
    QCOMPARE(kvlDatabase().CreateSchema(gConnection()), 0);
    gConnection().Close();
    dialog.txtDatabase->setText(db.FilePath());
    QCOMPARE(dialog.cmdApply_Click(), 0);
    QCOMPARE(Stored("Provider"), QStringLiteral("3"));
    QCOMPARE(Stored("DataSource"), db.FilePath());
    QCOMPARE(Stored("Driver"), QStringLiteral("SQLite"));
    QCOMPARE(Stored("User"), QStringLiteral("me"));
    QCOMPARE(Stored("Password"), QStringLiteral("s3cret"));
    // The settings file grants nothing to group or others, since it now holds a password.
    QCOMPARE(QFile::permissions(Settings::FilePath()) & 0x0077, QFileDevice::Permissions());

    // A mistyped path does not lose the database in use: the program is back on it.
    hooks.shown = "<none>";
    dialog.txtDatabase->setText(missing);
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QVERIFY(gConnection().IsOpen());
    QCOMPARE(gConnection().DataSource, db.FilePath());
    QCOMPARE(hooks.shown, QStringLiteral("<none>"));
    QCOMPARE(Stored("DataSource"), db.FilePath());
}

void tst_frmConnection::unusableChoicesAreNotStored_data()
{
    // An empty reason means the message is checked by kind in the body instead.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text"
                               << "file is not a database";
    QTest::newRow("directory") << "directory"
                               << "Could not find file";
    QTest::newRow("empty file, create refused") << "empty"
                                                << "";
    QTest::newRow("half our tables") << "half"
                                     << "";
}

// Whatever the reason, the user is told it and the working choice stays stored.
void tst_frmConnection::unusableChoicesAreNotStored()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    // A working choice stored earlier, which every row must leave in place.
    Settings::SaveSetting("DataBase", "DataSource", "/kept.db");
    QString path = env.Path("chosen.db");
    if (kind == "directory") {
        QDir().mkpath(path);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "text")
            file.write(QByteArray("Not the pages of a database.\n").repeated(100));
        file.close();
        // half: the empty file made into a SQLite database with only CONFIGURATION.
        if (kind == "half") {
            QVERIFY(gConnection().OpenAccess(path));
            gConnection().Run("CREATE TABLE CONFIGURATION (ID INTEGER)");
            gConnection().Close();
        }
    }
    frmConnection dialog;
    dialog.txtDatabase->setText(path);
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(Stored("DataSource"), QStringLiteral("/kept.db"));
    QCOMPARE(prompts.Messages().size(), 1);
    const QString message = prompts.Messages().first();
    if (!reason.isEmpty()) {
        QVERIFY2(message.startsWith("The connection to database failed.\n\n") && message.contains(reason),
                 qPrintable(message));
    } else if (kind == "empty") {
        QVERIFY(message.contains("holds no Koravel tables"));
        // No answer is queued, so creation is refused. The file is reopened to confirm it still
        // holds no table of ours.
        QVERIFY(gConnection().OpenAccess(path));
        bool none = false;
        kvlDatabase::MissingTables(gConnection(), &none);
        QVERIFY(none);
    } else {
        QVERIFY2(message.contains("only part of the Koravel tables") && message.contains("SUBTEST"),
                 qPrintable(message));
    }
}

// On a first run nothing is stored, yet start-up opened the default database: the dialog shows it,
// and the label names the box that takes the path.
void tst_frmConnection::firstRunShowsDatabaseInUse()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    frmConnection dialog;
    QCOMPARE(dialog.txtDatabase->text(), AppFolders::DefaultDatabasePath());
    // lblServer's buddy follows the mode: txtDatabase in file mode, txtServer in server mode,
    // where txtDatabase gets a placeholder.
    QCOMPARE(dialog.lblServer->buddy(), dialog.txtDatabase);
    QVERIFY(dialog.txtServer->isHidden());

    dialog.cboDrivers->setCurrentIndex(dialog.cboDrivers->findText(frmConnection::ServerDriver));
    dialog.cboDrivers_Click();
    QCOMPARE(dialog.lblServer->buddy(), dialog.txtServer);
    QVERIFY(!dialog.txtServer->isHidden());
    QVERIFY(!dialog.txtDatabase->placeholderText().isEmpty());
}

// An empty server database: No leaves it empty and unstored, Yes makes it ours and stores it.
void tst_frmConnection::emptyServerDatabaseIsMadeOursOnYes()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    TestDatabase db("postgres");
    KORAVEL_REQUIRE_BACKEND(db);
    // The connection TestDatabase opened is closed, so the dialog's Apply starts from nothing
    // open.
    gConnection().Close();
    // The server is present once the macro has let the test go on, so it is dereferenced.
    const PgServer server = *TestDatabase::Server();

    frmConnection dialog;
    ChooseServer(dialog, server);

    prompts.Push(Prompts::Answer::No);
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.History().size(), 1);
    QVERIFY(prompts.History().first().text.contains("holds no Koravel tables"));
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(Stored("Provider"), QStringLiteral("<absent>"));
    // Opened directly to confirm that No created nothing.
    QVERIFY(gConnection().OpenSQLServer(server.DataSource(), server.database, server.user, server.password));
    bool none = false;
    kvlDatabase::MissingTables(gConnection(), &none);
    QVERIFY(none);
    gConnection().Close();

    prompts.ClearHistory();
    prompts.Push(Prompts::Answer::Yes);
    QCOMPARE(dialog.cmdApply_Click(), 0);
    QCOMPARE(prompts.History().size(), 1);
    QVERIFY(gConnection().IsOpen());
    QVERIFY(kvlDatabase::MissingTables(gConnection(), nullptr).isEmpty());
    QVERIFY(HasHistory());
    QCOMPARE(Stored("Provider"), QStringLiteral("2"));

    // The next start opens it, asking nothing.
    gConnection().Close();
    prompts.ClearHistory();
    // The shell is made for this run of Main, as in the start-up tests.
    StartupFakeShell shell;
    QCOMPARE(Startup().Main(), StartupState::Connected);
    QVERIFY(gConnection().Dialect().IsPostgreSQL());
    // The next start opens the stored server database.
    QCOMPARE(gConnection().InitialCatalog, server.database);
    QVERIFY(prompts.History().isEmpty());
}

void tst_frmConnection::fileModeLoginAndUpgrades()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    StartupFakeShell shell;
    shell.shown = true;
    TestDatabase db("sqlite");
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    // AddTables returns 0 on success. The three statements then make the database older and its
    // users managed.
    QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
    // An older database: no history table yet, and users must log in.
    QVERIFY(gConnection().Execute("DROP TABLE HISTORY"));
    QVERIFY(gConnection().Execute("DELETE FROM INFORMATION WHERE VERSION = ?", {"3.2"}));
    QVERIFY(gConnection().Execute("INSERT INTO INFORMATION VALUES (?, ?)", {"2.1", "Users managed"}));
    gConnection().Close();

    {
        frmConnection dialog;
        dialog.txtDatabase->setText(db.FilePath());
        // One accepted login is queued. The second dialog finds none, so its login is refused.
        shell.logins.enqueue(true);
        QCOMPARE(dialog.cmdApply_Click(), 0);
        QVERIFY(prompts.Messages().isEmpty());
        QCOMPARE(shell.loginCalls, 1);
        QVERIFY(gUserManagement);
        QVERIFY(HasHistory());
        QCOMPARE(gConnection().ProviderType(), 3);
    }
    {
        // A refused login ends the program: the windows go, the choice is still stored.
        Settings::SaveSetting("DataBase", "DataSource", "");
        frmConnection dialog;
        dialog.txtDatabase->setText(db.FilePath());
        QCOMPARE(dialog.cmdApply_Click(), 1);
        QCOMPARE(shell.loginCalls, 2);
        QCOMPARE(shell.unloadCalls, 1);
        // The refused login closes the dialog as rejected.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(prompts.Messages().isEmpty());
        QCOMPARE(Stored("DataSource"), db.FilePath());
    }
}

void tst_frmConnection::windowKeptOpenStopsApply()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    // A window refuses to close, so Apply stops before anything is opened or stored.
    hooks.closeAnswer = false;
    TestDatabase db("sqlite");
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    frmConnection dialog;
    dialog.txtDatabase->setText(env.Path("other.db"));
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(hooks.closeCalls, 1);
    // The open editor still saves into the database it came from.
    QVERIFY(gConnection().IsOpen());
    QCOMPARE(gConnection().DataSource, db.FilePath());
    QCOMPARE(Stored("Provider"), QStringLiteral("<absent>"));
}

void tst_frmConnection::serverMode()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    TestDatabase db("postgres");
    KORAVEL_REQUIRE_SCHEMA(db);
    gConnection().Close();
    const PgServer server = *TestDatabase::Server();

    frmConnection dialog;
    ChooseServer(dialog, server);
    QCOMPARE(dialog.cmdApply_Click(), 0);
    QVERIFY(prompts.Messages().isEmpty());
    QVERIFY(gConnection().IsOpen());
    QVERIFY(gConnection().Dialect().IsPostgreSQL());
    QVERIFY(!gUserManagement);
    QCOMPARE(hooks.shown, server.database);
    QCOMPARE(Stored("Provider"), QStringLiteral("2"));
    QCOMPARE(Stored("Server"), server.DataSource());
    QCOMPARE(Stored("DataSource"), server.database);

    // A wrong password fails with the server's reason, and the password that worked stays stored.
    dialog.txtPWD->setText("wrong");
    // The wrong password fails and the stored password stays the one that worked.
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.Messages().size(), 1);
    QVERIFY2(prompts.Messages().first().startsWith("The connection to database failed.\n\n") &&
                 prompts.Messages().first().contains("password authentication failed"),
             qPrintable(prompts.Messages().first()));
    QCOMPARE(Stored("Password"), server.password);

    // So does a database the server does not have.
    prompts.ClearHistory();
    dialog.txtPWD->setText(server.password);
    dialog.txtDatabase->setText("no_such_plans");
    // The stored database stays the one that worked.
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.Messages().size(), 1);
    QVERIFY2(prompts.Messages().first().contains("\"no_such_plans\" does not exist"),
             qPrintable(prompts.Messages().first()));
    QCOMPARE(Stored("DataSource"), server.database);
}

void tst_frmConnection::odbcMode()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    WindowHooks hooks;
    TestDatabase db("postgres");
    KORAVEL_REQUIRE_SCHEMA(db);
    gConnection().Close();
    const PgServer server = *TestDatabase::Server();
    // The file ODBCINI names, written with one user data source giving the server's host, port and
    // database. No user or password is in it, since the dialog supplies them.
    QFile ini(qEnvironmentVariable("ODBCINI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[Koravel Test]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
                             "Servername=%1\nPort=%2\nDatabase=%3\n")
                  .arg(server.host)
                  .arg(server.port)
                  .arg(server.database)
                  .toUtf8());
    ini.close();
    if (!QFile::exists("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"))
        QSKIP("The PostgreSQL ODBC driver is not installed.");

    // The real driver manager lists the data source of the temporary odbc.ini.
    const QList<OdbcCatalog::DataSource> sources = UnixOdbcCatalog().DataSources();
    QVERIFY(std::any_of(sources.begin(), sources.end(),
                        [](const OdbcCatalog::DataSource& source) { return source.name == "Koravel Test"; }));

    frmConnection dialog;
    // Above 0: listed after (None).
    QVERIFY(dialog.cboDSNList->findText("Koravel Test") > 0);
    dialog.optODBC->setChecked(true);
    dialog.optODBC_Click();
    dialog.cboDSNList->setCurrentIndex(dialog.cboDSNList->findText("Koravel Test"));
    dialog.cboDSNList_Click();
    dialog.txtUID->setText(server.user);
    dialog.txtPWD->setText(server.password);
    // On failure the open error and the bug log are printed.
    QVERIFY2(dialog.cmdApply_Click() == 0, qPrintable(gConnection().LastOpenError() + env.BugLog()));
    QVERIFY(prompts.Messages().isEmpty());
    // 5 is the provider the ODBC row of storedProvider stores.
    QCOMPARE(gConnection().ProviderType(), 5);
    QVERIFY(HasHistory());
    QCOMPARE(Stored("Provider"), QStringLiteral("5"));
    QCOMPARE(Stored("DSN"), QStringLiteral("Koravel Test"));

    // The data source asks for a login, which the next start takes from the stored choice.
    gConnection().Close();
    // With UserID and Password cleared on the connection, the login Main makes must come from the
    // stored settings.
    gConnection().UserID.clear();
    gConnection().Password.clear();
    StartupFakeShell shell;
    Startup startup;
    QCOMPARE(startup.Main(), StartupState::Connected);
    QCOMPARE(gConnection().ProviderType(), 5);
    QVERIFY(prompts.Messages().isEmpty());
}

QTEST_MAIN(tst_frmConnection)
#include "tst_frmConnection.moc"
