/*
 * Drives Startup::Main on real SQLite files and, where the test server is reachable, on a
 * PostgreSQL database, then checks the global connection, the shell's counters, the scripted
 * prompts and the error log. init makes a fresh environment, prompt script and shell before each
 * test and closes the global connection. cleanup closes it again, resets the hourglass and drops
 * the three in reverse of the order init makes them, so no test starts on another's open database
 * or cursor state. What Main opens is chosen by the DataBase and Options settings a test stores,
 * or by SampleDatabasePath when none is stored. Data-driven tests take their backend from
 * TestDatabase::Backends, and their PostgreSQL rows skip when no server is found.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/Startup.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Settings.h"
#include "SchemaFile.h"
#include "ScriptedPrompts.h"
#include "StartupFakeShell.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Start-up on real database files: the sample copied to the default path, the login when users
// are managed, and the upgrades of an older database.
class tst_StartupDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noSettingsCopiesSampleAndConnects();
    void existingDefaultDatabaseIsKept();
    void sampleCopyIgnoresStaleLog();
    void missingMarkersAreUpgradedBeforeWindowShows();
    void cancelledLoginEndsWithoutWindow();
    void acceptedLoginShowsWindow();
    void databaseThatDoesNotOpenIsReported_data();
    void databaseThatDoesNotOpenIsReported();
    void databaseWithoutOurTablesAsksToCreateThem_data();
    void databaseWithoutOurTablesAsksToCreateThem();
    void databaseWithOtherTablesIsRefused_data();
    void databaseWithOtherTablesIsRefused();
    void databaseWithPartOfOurTablesIsLeftAlone_data();
    void databaseWithPartOfOurTablesIsLeftAlone();
    void loginWithoutRightToCreateTablesIsTold();
    void unusableFolderFallsBackToDefault_data();
    void unusableFolderFallsBackToDefault();
    void errorOnTheDatabaseOpensTheConnectionDialog();

private:
    // Stores, as the connection dialog would, a database on `backend` holding only the tables
    // `statements` make: a SQLite file (zero bytes long without statements) or the test server's
    // database emptied. False when the row must be skipped.
    bool StoreForeignDatabase(const QString& backend, const QStringList& statements);
    // Counts the tables of ours on the global connection, which must be open; see the definition
    // for how the count is derived.
    static int OurTableCount();
    // Builds a database file under the test environment and returns its path, empty on failure;
    // see the definition.
    QString MakeDatabase(const QString& name, const QStringList& statements = {});
    // True when exactly one INFORMATION row carries the given version on the global connection.
    static bool HasMarker(const QString& version);

    // Recreated by init before each test and released by cleanup after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<StartupFakeShell> m_shell;
};

void tst_StartupDatabase::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_shell = std::make_unique<StartupFakeShell>();
    // Main must begin with nothing open, so its outcome rests on the stored settings and not on a
    // connection an earlier test or fixture left open.
    gConnection().Close();
}

void tst_StartupDatabase::cleanup()
{
    // Closed while m_env, whose Path gives the database files, still exists.
    gConnection().Close();
    // A test that fails between setting and clearing the hourglass would otherwise leave it set,
    // and the next test's Hourglass::IsSet checks would read that.
    Hourglass::Reset();
    m_shell.reset();
    m_prompts.reset();
    m_env.reset();
}

QString tst_StartupDatabase::MakeDatabase(const QString& name, const QStringList& statements)
{
    // The statements drop, insert into and alter our tables, so they run on a database that
    // already holds the schema. Tests treat an empty returned path as failure, which is why they
    // check isEmpty.
    return MakeSchemaFile(m_env->Path(name), statements);
}

bool tst_StartupDatabase::HasMarker(const QString& version)
{
    // Exactly one row counts as present, so a duplicated marker row reads as absent too. The query
    // uses the global connection, so it only works while Main has left that open.
    return gConnection().Scalar("SELECT COUNT(*) FROM INFORMATION WHERE VERSION = ?", {version}).toInt() == 1;
}

void tst_StartupDatabase::noSettingsCopiesSampleAndConnects()
{
    // No DataSource is stored, so Main falls back to the sample: it copies SampleDatabasePath to
    // the default database path and opens the copy.
    Startup startup;
    startup.SampleDatabasePath = MakeDatabase("sample.db");
    QVERIFY(!startup.SampleDatabasePath.isEmpty());

    QCOMPARE(startup.Main(), StartupState::Connected);

    const QString target = AppFolders::DefaultDatabasePath();
    QVERIFY(QFileInfo(target).isFile());
    QVERIFY(gConnection().IsOpen());
    QCOMPARE(gConnection().DataSource, target);
    // 3 is the Provider value the other tests store for a SQLite file.
    QCOMPARE(gConnection().ProviderType(), 3);
    QVERIFY(QFileInfo(AppFolders::DefaultTempPath()).isDir());
    QVERIFY(QFileInfo(AppFolders::DefaultImagePath()).isDir());
    // One show and no login, since the sample carries no user-management marker row.
    QCOMPARE(m_shell->showCalls, 1);
    QCOMPARE(m_shell->loginCalls, 0);
    QVERIFY(!gUserManagement);
    // A first start asks and tells the user nothing.
    QVERIFY(m_prompts->History().isEmpty());
    // One entry only, the session entry that databaseThatDoesNotOpenIsReported also counts.
    QCOMPARE(m_env->BugLogEntries(), 1);
    // The copy must be writable by its owner, since the program stores its data in it.
    QVERIFY(QFile::permissions(target) & QFileDevice::WriteOwner);
}

void tst_StartupDatabase::existingDefaultDatabaseIsKept()
{
    // Row 7 named Mine exists only in the user's own file, so reading it back after Main shows the
    // sample did not overwrite the default database.
    const QString own = MakeDatabase("own.db", {"INSERT INTO CONFIGURATION (ID, NAME) VALUES (7, 'Mine')"});
    // The default folder may not exist yet in a fresh environment, and QFile::copy does not create
    // folders.
    QDir().mkpath(AppFolders::DefaultDatabaseFolder());
    QVERIFY(QFile::copy(own, AppFolders::DefaultDatabasePath()));

    Startup startup;
    startup.SampleDatabasePath = MakeDatabase("sample.db");
    QCOMPARE(startup.Main(), StartupState::Connected);
    QCOMPARE(gConnection().Scalar("SELECT NAME FROM CONFIGURATION WHERE ID = ?", {7}).toString(), QString("Mine"));
}

// A log that an earlier default database left is not read into the copy of the sample.
void tst_StartupDatabase::sampleCopyIgnoresStaleLog()
{
    const QString target = AppFolders::DefaultDatabasePath();
    QVERIFY(QDir().mkpath(AppFolders::DefaultDatabaseFolder()));
    QVERIFY(LeaveStaleLog(target));
    // Only the database file is removed. Whatever LeaveStaleLog left beside it stays for the
    // sample copy to meet.
    QVERIFY(QFile::remove(target));

    Startup startup;
    startup.SampleDatabasePath =
        MakeDatabase("sample.db", {"INSERT INTO CONFIGURATION (ID, NAME) VALUES (3, 'Sample')"});
    QCOMPARE(startup.Main(), StartupState::Connected);
    QCOMPARE(gConnection().DataSource, target);
    // Row 3 comes from the sample, so the open file is the copy.
    QCOMPARE(gConnection().Scalar("SELECT NAME FROM CONFIGURATION WHERE ID = ?", {3}).toString(), QString("Sample"));
    // OLD_STUFF missing from sqlite_master shows that nothing from the leftover log reached the
    // copy.
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'OLD_STUFF'").toInt(), 0);
}

void tst_StartupDatabase::missingMarkersAreUpgradedBeforeWindowShows()
{
    // Builds an older database: HISTORY and CONFIGURATION_LINKS dropped, markers 3.1 and 3.2
    // removed, one configuration with ID 1, and plan 5 pointing at it through ID_CONFIGURATION.
    const QString old =
        MakeDatabase("old.db", {"DROP TABLE HISTORY", "DROP TABLE CONFIGURATION_LINKS",
                                "DELETE FROM INFORMATION WHERE VERSION IN ('3.1', '3.2')",
                                "INSERT INTO CONFIGURATION (ID, NAME) VALUES (1, 'System')",
                                "INSERT INTO TESTPLAN (ID, NAME, ID_CONFIGURATION) VALUES (5, 'Plan', 1)"});
    QVERIFY(!old.isEmpty());
    // Stored as the DataSource, so Main opens this file. SampleDatabasePath stays unset.
    Settings::SaveSetting("DataBase", "DataSource", old);
    bool upgradedFirst = false;
    int links = 0;
    // onFirstShow runs when the shell first shows the window, so its reads see the database as the
    // window would. They expect both markers and one CONFIGURATION_LINKS row pairing plan 5 with
    // configuration 1, which the upgrade built from the plan's ID_CONFIGURATION.
    m_shell->onFirstShow = [&] {
        upgradedFirst = HasMarker("3.1") && HasMarker("3.2");
        links = gConnection()
                    .Scalar("SELECT COUNT(*) FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ?",
                            {5, 1})
                    .toInt();
    };

    Startup startup;
    QCOMPARE(startup.Main(), StartupState::Connected);
    QVERIFY(upgradedFirst);
    QCOMPARE(links, 1);
    // The query succeeds only if the upgrade recreated HISTORY, and the new table starts empty.
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM HISTORY").toInt(), 0);
}

void tst_StartupDatabase::cancelledLoginEndsWithoutWindow()
{
    // Marker 2.1 turns user management on. 3.2 is removed so a later check can tell whether the
    // upgrades ran.
    const QString managed =
        MakeDatabase("managed.db", {"INSERT INTO INFORMATION (VERSION, COMMENT) VALUES ('2.1', 'Users managed')",
                                    "DELETE FROM INFORMATION WHERE VERSION = '3.2'"});
    Settings::SaveSetting("DataBase", "DataSource", managed);

    // No login answer is queued on the shell, so the login is cancelled.
    Startup startup;
    QCOMPARE(startup.Main(), StartupState::Ended);
    // A cancelled login ends the program normally, with exit code 0.
    QCOMPARE(startup.ExitCode(), 0);
    QVERIFY(gUserManagement);
    QCOMPARE(m_shell->loginCalls, 1);
    QCOMPARE(m_shell->showCalls, 0);
    // unload is still called once, though the window never showed.
    QCOMPARE(m_shell->unloadCalls, 1);
    // Ended before the upgrades.
    QVERIFY(!HasMarker("3.2"));
}

void tst_StartupDatabase::acceptedLoginShowsWindow()
{
    const QString managed =
        MakeDatabase("managed.db", {"INSERT INTO INFORMATION (VERSION, COMMENT) VALUES ('2.1', 'Users managed')"});
    Settings::SaveSetting("DataBase", "DataSource", managed);
    // The shell's next login answers true, so the login is accepted.
    m_shell->logins.enqueue(true);

    Startup startup;
    QCOMPARE(startup.Main(), StartupState::Connected);
    QVERIFY(gUserManagement);
    QCOMPARE(m_shell->loginCalls, 1);
    QCOMPARE(m_shell->showCalls, 1);
    // The hourglass is not left set once the window is up.
    QVERIFY(!Hourglass::IsSet());

    // The same program with user management switched off again asks for no login.
    QVERIFY(gConnection().Execute("DELETE FROM INFORMATION WHERE VERSION = ?", {QString("2.1")}));
    gConnection().Close();
    QCOMPARE(startup.Main(), StartupState::Connected);
    QVERIFY(!gUserManagement);
    // The count stays at the first run's 1.
    QCOMPARE(m_shell->loginCalls, 1);
}

void tst_StartupDatabase::databaseThatDoesNotOpenIsReported_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    // SQLite gets two rows, a path with no file and a file of text. Every other backend gets one
    // row, whose wrong password is set in the test body.
    for (const QString& backend : TestDatabase::Backends()) {
        if (backend == QLatin1String("sqlite")) {
            QTest::newRow("missing file") << backend << "missing";
            QTest::newRow("not a database") << backend << "text";
        } else {
            QTest::newRow("server refuses the login") << backend << "login";
        }
    }
}

// The window still comes, but the user is told why the database did not open and the reason is
// in the error log.
void tst_StartupDatabase::databaseThatDoesNotOpenIsReported()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    // Login rows point the settings at the test server with the right user and a password with
    // -wrong appended, so the server itself refuses.
    if (kind == QLatin1String("login")) {
        const std::optional<PgServer> server = TestDatabase::Server();
        if (!server)
            QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
        Settings::SaveSetting("DataBase", "Provider", "2");
        Settings::SaveSetting("DataBase", "Server", server->DataSource());
        Settings::SaveSetting("DataBase", "DataSource", server->database);
        Settings::SaveSetting("DataBase", "User", server->user);
        Settings::SaveSetting("DataBase", "Password", server->password + "-wrong");
    } else {
        // For missing, nothing is written at chosen.db. For text, 200 repeated lines make a file
        // that exists but is not a database.
        const QString file = m_env->Path("chosen.db");
        if (kind == QLatin1String("text")) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray("These are not the pages of a database.\n").repeated(200));
        }
        Settings::SaveSetting("DataBase", "Provider", "3");
        Settings::SaveSetting("DataBase", "DataSource", file);
    }

    Startup startup;
    // NotConnected, yet the window shows once and the connection dialog is called once.
    QCOMPARE(startup.Main(), StartupState::NotConnected);
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(m_shell->showCalls, 1);
    QCOMPARE(m_shell->connectionCalls, 1);
    const QString why = gConnection().LastOpenError();
    QVERIFY(!why.isEmpty());
    // The only message shown is LastOpenError's text itself, so the user reads the reason just as
    // the connection gave it.
    QCOMPARE(m_prompts->Messages(), QStringList{why});
    // The session entry, then the reason under the start-up label.
    QCOMPARE(m_env->BugLogEntries(), 2);
    // The label and the number after it are matched literally, with a CRLF before the reason.
    QVERIFY(m_env->BugLog().contains("Error_MDIForm_Load : 5\r\n" + why));
}

bool tst_StartupDatabase::StoreForeignDatabase(const QString& backend, const QStringList& statements)
{
    // For postgres the server's database is used in place of a file. The statements run on the
    // global connection that TestDatabase opened, and the stored settings then point Main at the
    // same database with the right password.
    if (backend == QLatin1String("postgres")) {
        const std::optional<PgServer> server = TestDatabase::Server();
        // No server: false, so the caller skips the row.
        if (!server)
            return false;
        TestDatabase db(backend);
        if (!db.Open())
            return false;
        for (const QString& statement : statements)
            gConnection().Run(statement);
        Settings::SaveSetting("DataBase", "Provider", "2");
        Settings::SaveSetting("DataBase", "Server", server->DataSource());
        Settings::SaveSetting("DataBase", "DataSource", server->database);
        Settings::SaveSetting("DataBase", "User", server->user);
        Settings::SaveSetting("DataBase", "Password", server->password);
        return true;
    }
    // For SQLite the tables the statements make are all that foreign.db holds. An empty path also
    // returns false.
    const QString file = MakeForeignFile(m_env->Path("foreign.db"), statements);
    if (file.isEmpty())
        return false;
    Settings::SaveSetting("DataBase", "Provider", "3");
    Settings::SaveSetting("DataBase", "DataSource", file);
    return true;
}

int tst_StartupDatabase::OurTableCount()
{
    bool none = false;
    const int missing = static_cast<int>(kvlDatabase::MissingTables(gConnection(), &none).size());
    // MissingTables sets none when no table of ours is present, and the count is then 0 without
    // using the list. Otherwise it is 11 minus the tables listed.
    // databaseWithPartOfOurTablesIsLeftAlone makes three of ours and expects 3, so eight are
    // listed there.
    return none ? 0 : 11 - missing;
}

void tst_StartupDatabase::databaseWithoutOurTablesAsksToCreateThem_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("yes");
    for (const QString& backend : TestDatabase::Backends()) {
        // Each backend gets a Yes and a No row, tagged like "sqlite, empty, yes".
        for (const bool yes : {true, false})
            QTest::addRow("%s, empty, %s", qPrintable(backend), yes ? "yes" : "no") << backend << yes;
    }
}

// Yes makes the database ours and the program starts on it; No leaves it as it was, closed, and
// the connection dialog comes so that the user can choose another.
void tst_StartupDatabase::databaseWithoutOurTablesAsksToCreateThem()
{
    QFETCH(QString, backend);
    QFETCH(bool, yes);
    if (!StoreForeignDatabase(backend, {}))
        QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
    // The queued answer goes to the only prompt Main shows, the Yes/No question checked below.
    m_prompts->Push(yes ? Prompts::Answer::Yes : Prompts::Answer::No);
    // Read back so the SQLite branch can inspect the file after Main.
    const QString file = Settings::GetSetting("DataBase", "DataSource");

    Startup startup;
    const StartupState state = startup.Main();

    QCOMPARE(m_prompts->History().size(), 1);
    QCOMPARE(m_prompts->History().first().buttons, Prompts::Buttons::YesNo);
    QVERIFY(m_prompts->History().first().text.contains("holds no Koravel tables"));
    QCOMPARE(m_shell->showCalls, 1);
    // The hourglass is not left set after the question is answered.
    QVERIFY(!Hourglass::IsSet());
    if (yes) {
        QCOMPARE(state, StartupState::Connected);
        QCOMPARE(m_shell->connectionCalls, 0);
        // On Yes every table of ours exists, marker 3.2 is present and CONFIGURATION holds no
        // rows.
        QVERIFY(kvlDatabase::MissingTables(gConnection(), nullptr).isEmpty());
        QVERIFY(HasMarker("3.2"));
        QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 0);
        // Made ours, the file has the journal of every later open.
        QCOMPARE(gConnection().UsesWriteAheadLog(), backend == "sqlite");
        // The next start meets a database of ours and asks nothing.
        gConnection().Close();
        m_prompts->ClearHistory();
        QCOMPARE(Startup().Main(), StartupState::Connected);
        QVERIFY(m_prompts->History().isEmpty());
        return;
    }
    QCOMPARE(state, StartupState::NotConnected);
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(m_shell->connectionCalls, 1);
    if (backend == "sqlite") {
        // The empty file stays empty, with nothing beside it.
        QCOMPARE(FileBytes(file), QByteArray());
        QCOMPARE(SideFiles(file), QStringList());
        return;
    }
    // DataOpen opens the stored choice again outside Main, so the server case can confirm that No
    // created nothing of ours.
    QVERIFY(gConnection().DataOpen());
    QCOMPARE(OurTableCount(), 0);
}

void tst_StartupDatabase::databaseWithOtherTablesIsRefused_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("told");
    // Five tables and a view. notes holds one row, which the test reads back to show the data was
    // kept.
    const QStringList six{"CREATE TABLE notes (id INTEGER, body VARCHAR(20))",
                          "INSERT INTO notes VALUES (1, 'kept')",
                          "CREATE TABLE Orders (id INTEGER)",
                          "CREATE TABLE people (id INTEGER)",
                          "CREATE TABLE stock (id INTEGER)",
                          "CREATE TABLE suppliers (id INTEGER)",
                          "CREATE VIEW open_orders AS SELECT id FROM Orders"};
    for (const QString& backend : TestDatabase::Backends()) {
        // The first two statements make only notes, so the message names it. With all six, the
        // names sorted without regard to case run notes, open_orders, Orders, people, stock,
        // suppliers: the first four are named and the last two counted as "2 more".
        QTest::addRow("%s, one table", qPrintable(backend))
            << backend << six.mid(0, 2) << "holds no Koravel tables but other tables: notes.";
        QTest::addRow("%s, many tables", qPrintable(backend))
            << backend << six << "other tables: notes, open_orders, Orders, people and 2 more.";
    }
    // Another program's table that bears the name of one of ours is no database of ours.
    for (const char* name : {"information", "Information"}) {
        // These rows are for SQLite only, so the loop stops at once when that backend is not run.
        if (!TestDatabase::Backends().contains("sqlite"))
            break;
        // A table named information counts as one of ours in either case, so the message is the
        // part-of-our-tables one and not the no-tables one.
        QTest::addRow("sqlite, a table %s", name)
            << "sqlite"
            << QStringList{QString("CREATE TABLE %1 (x INTEGER)").arg(name), "CREATE TABLE notes (id INTEGER)",
                           "INSERT INTO notes VALUES (1)"}
            << "only part of the Koravel tables";
    }
}

// Told what the database holds, not asked: nothing of ours is mixed into another program's data,
// and its file keeps every byte.
void tst_StartupDatabase::databaseWithOtherTablesIsRefused()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, statements);
    QFETCH(QString, told);
    if (!StoreForeignDatabase(backend, statements))
        QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
    const QString file = Settings::GetSetting("DataBase", "DataSource");
    // Taken before Main. For SQLite it is compared byte for byte afterwards.
    const QByteArray before = FileBytes(file);

    Startup startup;
    QCOMPARE(startup.Main(), StartupState::NotConnected);

    QCOMPARE(m_prompts->History().size(), 1);
    QCOMPARE(m_prompts->History().first().buttons, Prompts::Buttons::Ok);
    // Matched without regard to case. The whole message is printed when it does not match.
    QVERIFY2(m_prompts->Messages().first().contains(told, Qt::CaseInsensitive),
             qPrintable(m_prompts->Messages().first()));
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(m_shell->connectionCalls, 1);
    if (backend == "sqlite") {
        // The file must be non-empty for the byte comparison to prove anything.
        QVERIFY(!before.isEmpty());
        QVERIFY(FileBytes(file) == before);
        QCOMPARE(SideFiles(file), QStringList());
    }
    // Reopening the stored choice shows the other program's row is still there and CONFIGURATION
    // is still missing, so nothing of ours was added.
    QVERIFY(gConnection().DataOpen());
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM notes").toInt(), 1);
    QVERIFY(kvlDatabase::MissingTables(gConnection(), nullptr).contains("CONFIGURATION"));
}

void tst_StartupDatabase::databaseWithPartOfOurTablesIsLeftAlone_data()
{
    TestDatabase::AddBackendRows();
}

void tst_StartupDatabase::databaseWithPartOfOurTablesIsLeftAlone()
{
    QFETCH(QString, backend);
    // Three of our table names, with only some of their columns, and INFORMATION without a marker
    // row.
    if (!StoreForeignDatabase(backend, {"CREATE TABLE CONFIGURATION (ID INTEGER, NAME VARCHAR(50))",
                                        "CREATE TABLE TESTPLAN (ID INTEGER, NAME VARCHAR(50))",
                                        "CREATE TABLE INFORMATION (VERSION VARCHAR(12), COMMENT VARCHAR(255))"}))
        QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
    Startup startup;
    QCOMPARE(startup.Main(), StartupState::NotConnected);

    // Told, not asked.
    QCOMPARE(m_prompts->History().size(), 1);
    QCOMPARE(m_prompts->History().first().buttons, Prompts::Buttons::Ok);
    const QString message = m_prompts->Messages().first();
    // The message lists tables still missing, among them SUBTEST, PROCEDURE_LINKS and RESULT.
    QVERIFY2(message.contains("SUBTEST") && message.contains("PROCEDURE_LINKS") && message.contains("RESULT"),
             qPrintable(message));
    // TESTPLAN exists, so it must not appear as an item of that list.
    QVERIFY(!message.contains("TESTPLAN,"));
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(m_shell->connectionCalls, 1);
    QVERIFY(gConnection().DataOpen());
    // Still exactly three of ours, and INFORMATION still empty: nothing was created or marked.
    QCOMPARE(OurTableCount(), 3);
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM INFORMATION").toInt(), 0);
}

// Yes on a server where the login may not create tables: the server's reason, nothing created.
void tst_StartupDatabase::loginWithoutRightToCreateTablesIsTold()
{
    const QString reader = "koravel_reader";
    // Skipped unless postgres is among the backends and the server answers. The statements, run as
    // the server's test user, make a login role that may not create in the public schema.
    if (!TestDatabase::Backends().contains("postgres") ||
        !StoreForeignDatabase("postgres",
                              {QString("DROP ROLE IF EXISTS %1").arg(reader),
                               QString("CREATE ROLE %1 LOGIN PASSWORD 'reader-pw'").arg(reader),
                               "REVOKE CREATE ON SCHEMA public FROM PUBLIC", "GRANT USAGE ON SCHEMA public TO PUBLIC"}))
        QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
    // The stored login is switched to that role, so Main connects as it.
    Settings::SaveSetting("DataBase", "User", reader);
    Settings::SaveSetting("DataBase", "Password", "reader-pw");
    // Yes to the create question, so the creation is tried and refused.
    m_prompts->Push(Prompts::Answer::Yes);

    Startup startup;
    QCOMPARE(startup.Main(), StartupState::NotConnected);
    // Two messages: the question, then the server's refusal.
    QCOMPARE(m_prompts->Messages().size(), 2);
    const QString message = m_prompts->Messages().last();
    QVERIFY2(message.startsWith("The Koravel tables could not be created in") && message.contains("permission denied"),
             qPrintable(message));
    QCOMPARE(m_shell->connectionCalls, 1);
    QVERIFY(gConnection().DataOpen());
    // No table of ours was created.
    QCOMPARE(OurTableCount(), 0);
    gConnection().Close();
}

void tst_StartupDatabase::unusableFolderFallsBackToDefault_data()
{
    // Each row names the Options key to spoil and how: a path under a plain file, the plain file
    // itself, a name with a line break, or a folder under an empty mount point.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    QTest::newRow("temp under a file") << "TempPath"
                                       << "file";
    QTest::newRow("images is a file") << "ImagePath"
                                      << "isfile";
    QTest::newRow("temp with a line break") << "TempPath"
                                            << "newline";
    QTest::newRow("temp on a drive not mounted") << "TempPath"
                                                 << "unmounted";
    QTest::newRow("images on a drive not mounted") << "ImagePath"
                                                   << "unmounted";
}

// A mistyped folder never keeps the program from starting: the default serves, the user is
// told and the log says so.
void tst_StartupDatabase::unusableFolderFallsBackToDefault()
{
    QFETCH(QString, key);
    QFETCH(QString, kind);
    const QString file = m_env->Path("plain.txt");
    // The plain file exists but is empty.
    QFile(file).open(QIODevice::WriteOnly);
    // The mount point stays, empty, when its drive is not there.
    const QString drive = m_env->Path("media/usb");
    QVERIFY(QDir().mkpath(drive));
    // Picks the bad folder by kind. The last branch serves the unmounted rows.
    QString folder = kind == "file"      ? file + "/Temp"
                     : kind == "isfile"  ? file
                     : kind == "newline" ? m_env->Path("Temp\nMore")
                                         : drive + "/Koravel/Work";
    Settings::SaveSetting("Options", key, folder);

    Startup startup;
    // No DataSource is stored, so Main opens a copy of this sample, as in
    // noSettingsCopiesSampleAndConnects.
    startup.SampleDatabasePath = MakeDatabase("sample.db");
    QCOMPARE(startup.Main(), StartupState::Connected);

    const QString fallback = key == "TempPath" ? AppFolders::DefaultTempPath() : AppFolders::DefaultImagePath();
    // The global for the spoiled key holds the default folder instead.
    QCOMPARE(key == "TempPath" ? gTempPath : gImagePath, fallback);
    QVERIFY(QFileInfo(fallback).isDir());
    // One message, naming both the bad folder and the default used in its place.
    QCOMPARE(m_prompts->Messages().size(), 1);
    QVERIFY(m_prompts->Messages().first().contains(folder));
    QVERIFY(m_prompts->Messages().first().contains(fallback));
    QVERIFY(m_env->BugLog().contains("cannot be used"));
    // Bar.bmp is expected in the temp folder in every row, including the ImagePath rows.
    QVERIFY(QFileInfo(QDir(gTempPath).filePath("Bar.bmp")).isFile());
    // Nothing is made on the disk beneath the mount point.
    QVERIFY(QDir(drive).isEmpty());
    // The setting is the user's to change: it is not rewritten behind their back.
    QCOMPARE(Settings::GetSetting("Options", key), folder);
}

// A database that opens but fails a query of the start-up ends in the connection dialog, told.
void tst_StartupDatabase::errorOnTheDatabaseOpensTheConnectionDialog()
{
    // INFORMATION without its columns: the marker probe fails.
    const QString odd = MakeDatabase("odd.db", {"DROP TABLE INFORMATION", "CREATE TABLE INFORMATION (X INTEGER)"});
    // Stored as the DataSource. The file opens, but its INFORMATION has only the column X.
    Settings::SaveSetting("DataBase", "DataSource", odd);

    Startup startup;
    // The start ends NotConnected, with nothing left open and the connection dialog called once.
    QCOMPARE(startup.Main(), StartupState::NotConnected);
    QVERIFY(!gConnection().IsOpen());
    QCOMPARE(m_shell->connectionCalls, 1);
    QCOMPARE(m_prompts->Messages().size(), 1);
    // One message, beginning with the could-not-be-used text.
    QVERIFY(m_prompts->Messages().first().startsWith("The database could not be used:"));
    // The hourglass is not left set after the failure.
    QVERIFY(!Hourglass::IsSet());
}

QTEST_MAIN(tst_StartupDatabase)
#include "tst_StartupDatabase.moc"
