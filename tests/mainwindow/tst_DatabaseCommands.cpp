/*
 * Drives the main window's database and tools menu commands through CommandWindow, answering each
 * dialog from a queue of scripted replies pushed beforehand and reading back the prompts, messages
 * and progress strip it records. Each test checks what the command shows and what it leaves on
 * disk and in the connection. The file commands are skipped on the PostgreSQL backend, and the
 * pg_dump ones run only there. pg_dump is swapped for small shell scripts through a test hook to
 * reach its failure and hang paths. cleanup puts that hook, the child program watcher and limit,
 * the tree and the selected node back after every test.
 */
#include "DbCatalogue.h"
#include "CommandWindow.h"
#include "ModelFixture.h"
#include "TestClocks.h"
#include "WhileModal.h"

#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "core/ui/frmConnection.h"
#include "core/ui/frmOptions.h"
#include "core/ui/frmTableManagement.h"
#include "editor/frmCSS.h"
#include "mainwindow/DatabaseFile.h"
#include "mainwindow/frmProperties.h"
#include "platform/AppFolders.h"
#include "platform/ChildProgram.h"
#include "platform/Hourglass.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QProcess>
#include <QTimer>
#include <QtTest>

using ModelFixture::Scalar;

namespace {

// The first backend named for the test database decides which half of the tests runs: the file
// tests skip when it is "postgres", and the pg_dump tests skip when it is not.
bool OnServer()
{
    return TestDatabase::Backends().first() == QLatin1String("postgres");
}

// The schema as the engine's catalogue describes it.
QStringList Catalogue()
{
    // The table list comes first and the per-table lines follow in order, so comparing two
    // catalogues also catches tables, columns or keys that come in a different order.
    QStringList lines = DbCatalogue::Tables();
    for (const QString& table : DbCatalogue::Tables()) {
        lines << DbCatalogue::PrimaryKey(table);
        // Each column becomes one line of name, type and nullability, so a changed type or a
        // dropped NOT NULL shows as a differing line.
        for (const DbCatalogue::Column& column : DbCatalogue::Columns(table))
            lines << table + "." + column.name + " " + column.type + (column.notNull ? " NOT NULL" : "");
    }
    for (const DbCatalogue::ForeignKey& key : DbCatalogue::ForeignKeys())
        lines << key.name + " " + key.table + "." + key.column + " -> " + key.references;
    return lines + DbCatalogue::Indexes() + DbCatalogue::Markers();
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "(missing)" rather than empty, so a deleted file never
    // compares equal to an emptied one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Folder contents, hidden files too.
QStringList Files(const QString& folder)
{
    // Sorted by name and with hidden files included, so any leftover temporary or side file makes
    // the list differ.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// True once the process of that id has ended (a zombie counts as ended).
bool Ended(const QString& pid)
{
    QFile stat("/proc/" + pid + "/stat");
    // An empty id or no stat entry counts as ended, because the process is gone from /proc.
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The state letter follows the last ')' and a space, since the command name in parentheses may
    // itself hold ')'. For "4321 (sleep) Z 1 ..." this yields "Z"; a sleeping process gives "S"
    // and is not ended.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

const QString kCreateFailed = "An error occurred while creating the database.";
const QString kBackUpFailed = "An error occurred while during the database back up.";

// One message, `text` followed by the reason when there is one.
bool SaysOnly(const QStringList& messages, const QString& text)
{
    // Exactly one message is needed, and a reason must follow a blank line: "text\n\nconnection
    // refused" passes, while "text: reason" or a second message fails.
    return messages.size() == 1 && (messages.first() == text || messages.first().startsWith(text + "\n\n"));
}

}  // namespace

// The database and tools commands of the main window, run as their menu items run them.
class tst_DatabaseCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test even when one fails part way, so none of these hooks leaks into the
    // next test. The watcher must go, because backUpServerHung's watcher captures a local of that
    // test by reference.
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        DatabaseFile::SetPgDumpProgramForTests(std::nullopt);
        ChildProgram::SetWatcher(nullptr);
        ChildProgram::SetLimitForTests(std::nullopt);
    }

    void create();
    void createRefused_data();
    void createRefused();
    void backUpFile();
    void backUpRefused_data();
    void backUpRefused();
    void backUpServer();
    void backUpServerFailures();
    void backUpServerHung_data();
    void backUpServerHung();
    void repair();
    void connectRebuildsTheTree();
    void dialogs();
    void templateEditor();
};

// A new file gets the schema the program makes, through a connection of its own; a file of that
// name is replaced; a name without extension gets ".db".
void tst_DatabaseCommands::create()
{
    if (OnServer())
        QSKIP("The schema is compared with the SQLite test database's.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    const QStringList expected = Catalogue();
    // Guards the comparison below: an empty or near-empty catalogue on both sides would match and
    // prove nothing.
    QVERIFY(expected.size() > 30);
    // Kept to show afterwards that the command built the file through a connection of its own and
    // left the program's connection where it was.
    const QString source = gConnection().DataSource;
    QTemporaryDir dir;
    const QString target = dir.filePath("Tests.db");
    {
        // A file that is not a database already sits at the target, so success shows that it was
        // replaced rather than opened.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a database");
    }

    // The name is given without an extension: the command must add ".db", and the checks below
    // look for Tests.db.
    window.fixture.Prompts.Push(dir.filePath("Tests"));
    window.Run("mnuDatabaseCreate");
    QCOMPARE(window.Messages(), QStringList{"The database has been successfully created."});
    const ScriptedPrompts::Shown& dialog = window.First();
    QCOMPARE(dialog.caption, QString("Create database"));
    QCOMPARE(dialog.folder, AppFolders::DefaultDatabaseFolder());
    QCOMPARE(dialog.filter, QString("db (*.db)"));
    QCOMPARE(dialog.defaultText, QString("KVL"));
    QCOMPARE(window.Last().icon, Prompts::Icon::Information);
    QVERIFY(!Hourglass::IsSet());
    QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);
    // The program stays on its database; only the file is new, with nothing beside it.
    QCOMPARE(gConnection().DataSource, source);
    QVERIFY(gConnection().IsOpen());
    // One configuration row here against none in the new file below tells the two databases apart.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 1);
    QCOMPARE(Files(dir.path()), QStringList{"Tests.db"});

    // Opening the new file on the shared connection lets Catalogue read its schema.
    QVERIFY(gConnection().OpenAccess(target));
    QCOMPARE(Catalogue(), expected);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 0);
    gConnection().Close();
    // Closed, the new file holds all of it: no write-ahead log is left to lose.
    QCOMPARE(Files(dir.path()), QStringList{"Tests.db"});

    // Cancelled: nothing shown, nothing written.
    window.fixture.Prompts.ClearHistory();
    // An empty QVariant answers the file dialog as cancelled.
    window.fixture.Prompts.Push(QVariant());
    window.Run("mnuDatabaseCreate");
    QCOMPARE(window.Messages(), QStringList{});
    QCOMPARE(Files(dir.path()), QStringList{"Tests.db"});
}

void tst_DatabaseCommands::createRefused_data()
{
    QTest::addColumn<QString>("target");  // "open": the open database; "dir": a folder
    QTest::newRow("the open database") << "open";
    QTest::newRow("a folder") << "dir";
    // Any other value is taken as a path under the temporary folder; here its folder does not
    // exist.
    QTest::newRow("a missing folder") << "missing/New.db";
}

// A refused target: the failure message and its log entry, and every file as it was.
void tst_DatabaseCommands::createRefused()
{
    if (OnServer())
        QSKIP("The open database is a file on SQLite only.");
    QFETCH(QString, target);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    QTemporaryDir dir;
    // A folder with a .db name, for the "dir" row. Because Files lists files only, the later check
    // that the temporary folder holds no files still holds with it there.
    QVERIFY(QDir(dir.path()).mkdir("folder.db"));
    const QString path = target == "open"  ? window.fixture.DatabaseFile()
                         : target == "dir" ? dir.filePath("folder.db")
                                           : dir.filePath(target);
    // The bytes of the open database and its neighbours are kept to show afterwards that a refused
    // create touched neither.
    const QByteArray before = Bytes(window.fixture.DatabaseFile());
    const QStringList files = Files(QFileInfo(window.fixture.DatabaseFile()).absolutePath());

    window.fixture.Prompts.Push(path);
    window.Run("mnuDatabaseCreate");
    QVERIFY2(SaysOnly(window.Messages(), kCreateFailed), qPrintable(window.Messages().join('|')));
    QCOMPARE(window.Last().icon, Prompts::Icon::Critical);
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_DatabaseCreate : "));
    QVERIFY(!Hourglass::IsSet());
    QCOMPARE(Bytes(window.fixture.DatabaseFile()), before);
    QCOMPARE(Files(QFileInfo(window.fixture.DatabaseFile()).absolutePath()), files);
    QCOMPARE(Files(dir.path()), QStringList{});
    // The open database still answers with its two TESTPLAN rows after the refusal.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM TESTPLAN").toInt(), 2);
}

// A snapshot of the open file, taken while it stays open, under the proposed name.
void tst_DatabaseCommands::backUpFile()
{
    if (OnServer())
        QSKIP("A SQLite file is backed up on SQLite only.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo.db");
    // A separate database is opened for the back up, so the fixture's file is never the source.
    DatabaseFile::Create(demo);
    QVERIFY(gConnection().OpenAccess(demo));
    TreeFixture::Build();
    const QString target = dir.filePath("copy.db");

    window.fixture.Prompts.Push(dir.filePath("copy"));
    window.Run("mnuDatabaseBackUp");
    QCOMPARE(window.Messages(), QStringList{"The database has been backed up successfully."});
    const ScriptedPrompts::Shown& dialog = window.First();
    QCOMPARE(dialog.caption, QString("Back Up Database"));
    // The proposed name comes from the open file's name: demo.db gives demo_bkp.db.
    QCOMPARE(dialog.defaultText, QString("demo_bkp.db"));
    QCOMPARE(dialog.filter, QString("db (*.db)"));
    QCOMPARE(dialog.folder, AppFolders::DefaultDatabaseFolder());
    QVERIFY(!Hourglass::IsSet());
    QVERIFY(gConnection().IsOpen());
    QCOMPARE(gConnection().DataSource, demo);

    // Counts per table are taken from demo before switching to the copy. The PROCEDURE_LINKS check
    // makes sure there are rows to compare, so two empty databases could not pass.
    const QStringList tables = DbCatalogue::Tables();
    QStringList rows;
    for (const QString& table : tables)
        rows << table + " " + QString::number(DbCatalogue::Count(table));
    QVERIFY(rows.contains("PROCEDURE_LINKS 4"));
    QVERIFY(gConnection().OpenAccess(target));
    QStringList copied;
    for (const QString& table : DbCatalogue::Tables())
        copied << table + " " + QString::number(DbCatalogue::Count(table));
    QCOMPARE(copied, rows);
    QCOMPARE(Scalar("SELECT NAME FROM PROCEDURES WHERE ID = 31").toString(), QString("Boot"));
    gConnection().Close();
    // No temporary file with ".copy" in its name is left beside the copy.
    QCOMPARE(Files(dir.path()).filter(".copy"), QStringList{});

    // Cancelled: the pointer back, nothing said.
    QVERIFY(gConnection().OpenAccess(demo));
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(QVariant());
    window.Run("mnuDatabaseBackUp");
    QCOMPARE(window.Messages(), QStringList{});
    QVERIFY(!Hourglass::IsSet());
}

void tst_DatabaseCommands::backUpRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("the database itself") << "open" << kBackUpFailed;
    QTest::newRow("a folder") << "dir" << kBackUpFailed;
    QTest::newRow("ODBC") << "odbc"
                          << "Only SQLite files can be backed up.";
}

void tst_DatabaseCommands::backUpRefused()
{
    if (OnServer())
        QSKIP("The open database is a file on SQLite only.");
    QFETCH(QString, target);
    QFETCH(QString, message);
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    const QByteArray before = Bytes(window.fixture.DatabaseFile());
    const QString folder = QFileInfo(window.fixture.DatabaseFile()).absolutePath();
    const QStringList files = Files(folder);
    // The provider type is changed on the shared connection for the ODBC row only.
    if (target == "odbc")
        gConnection().SetProviderType(5);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.db"));
    // For the ODBC row the database's own path is pushed but never used, since the refusal comes
    // before any dialog.
    window.fixture.Prompts.Push(target == "dir" ? dir.filePath("folder.db") : window.fixture.DatabaseFile());
    window.Run("mnuDatabaseBackUp");
    // Set back at once, before any check: a failing check returns from the slot and would leave
    // the changed type on the shared connection.
    gConnection().SetProviderType(3);
    QVERIFY2(SaysOnly(window.Messages(), message), qPrintable(window.Messages().join('|')));
    // No dialog for a database that cannot be backed up.
    QCOMPARE(window.fixture.Prompts.History().constFirst().kind, QString(target == "odbc" ? "message" : "save"));
    // Only a failure after the dialog is logged; the ODBC refusal is not.
    QCOMPARE(window.fixture.Environment.BugLog().contains("Error_BackUp : "), target != "odbc");
    QVERIFY(!Hourglass::IsSet());
    // Whatever the refusal, the open file, its folder and its data stay as they were.
    QCOMPARE(Bytes(window.fixture.DatabaseFile()), before);
    QCOMPARE(Files(folder), files);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM TESTPLAN").toInt(), 2);
}

// The server's dump, in pg_dump's custom format, holds every table.
void tst_DatabaseCommands::backUpServer()
{
    if (!OnServer())
        QSKIP("Needs the PostgreSQL test server.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath("server"));
    window.Run("mnuDatabaseBackUp");
    QCOMPARE(window.Messages(), QStringList{"The database has been backed up successfully."});
    // The proposed name is the database's catalogue name followed by "_bkp.dump".
    QCOMPARE(window.First().defaultText, gConnection().InitialCatalog + "_bkp.dump");
    QCOMPARE(window.First().filter, QString("dump (*.dump)"));
    // The name given without an extension gets ".dump", and nothing else is left in the folder.
    QCOMPARE(Files(dir.path()), QStringList{"server.dump"});

    QProcess list;
    // pg_restore --list reads the archive's table of contents, which needs an archive format
    // rather than a plain SQL script.
    list.start(QStandardPaths::findExecutable("pg_restore"), {"--list", dir.filePath("server.dump")});
    QVERIFY(list.waitForFinished(60000));
    QCOMPARE(list.exitCode(), 0);
    const QString contents = QString::fromLocal8Bit(list.readAllStandardOutput());
    const QStringList tables = DbCatalogue::Tables();
    // Pins the table count, so a short table list cannot let the loop below pass with fewer
    // checks.
    QCOMPARE(tables.size(), 14);
    for (const QString& table : tables)
        QVERIFY2(contents.contains(QRegularExpression(" TABLE DATA \\S+ " + table.toLower() + " ")), qPrintable(table));
}

// No pg_dump: the user is told before any dialog. A failing one leaves no file, its error text is
// logged, and the password reaches it only in its environment.
void tst_DatabaseCommands::backUpServerFailures()
{
    if (!OnServer())
        QSKIP("Needs the PostgreSQL test server.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // An empty program path stands for pg_dump not found. The message is then the only prompt, so
    // no save dialog was shown.
    DatabaseFile::SetPgDumpProgramForTests(QString());
    window.Run("mnuDatabaseBackUp");
    QCOMPARE(window.Messages(), QStringList{"The database can not be backed up: pg_dump was not found."});
    QCOMPARE(window.fixture.Prompts.History().size(), 1);

    QTemporaryDir dir;
    const QString script = dir.filePath("pg_dump");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script records its arguments, one per line, and the PGPASSWORD value beside itself.
        // It writes "partial" into its --file target as a half-done dump would, then fails with an
        // error line on stderr.
        file.write(
            "#!/bin/sh\n"
            "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
            "printf '%s' \"$PGPASSWORD\" > \"$(dirname \"$0\")/password\"\n"
            "for a; do case \"$a\" in --file=*) echo partial > \"${a#--file=}\";; esac; done\n"
            "echo 'pg_dump: error: connection refused' >&2\n"
            "exit 1\n");
        // Only the owner may run it; without the execute bit it could not be started at all.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    DatabaseFile::SetPgDumpProgramForTests(script);
    window.fixture.Prompts.ClearHistory();
    QTemporaryDir out;
    window.fixture.Prompts.Push(out.filePath("server.dump"));
    window.Run("mnuDatabaseBackUp");
    QVERIFY2(SaysOnly(window.Messages(), kBackUpFailed), qPrintable(window.Messages().join('|')));
    // The user reads pg_dump's reason.
    QVERIFY(window.Messages().first().contains("connection refused"));
    // Nothing remains in the output folder, including the partial output the script wrote.
    QCOMPARE(Files(out.path()), QStringList{});
    QVERIFY(window.fixture.Environment.BugLog().contains("pg_dump: error: connection refused"));
    QVERIFY(!Hourglass::IsSet());
    const QString arguments = QString::fromLocal8Bit(Bytes(dir.filePath("arguments")));
    QVERIFY(arguments.contains("--format=custom"));
    // The database name must reach pg_dump in a quoted dbname= connection string.
    QVERIFY(arguments.contains("dbname='" + gConnection().InitialCatalog + "'"));
    QCOMPARE(QString::fromLocal8Bit(Bytes(dir.filePath("password"))), gConnection().Password);
    // Guarded because an empty password is contained in every string and would fail the check.
    if (!gConnection().Password.isEmpty())
        QVERIFY(!arguments.contains(gConnection().Password));
}

void tst_DatabaseCommands::backUpServerHung_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("ended at its limit") << false;
    QTest::newRow("cancelled") << true;
}

// A pg_dump that hangs half way is ended, at its limit or by Cancel, while the events go on; the
// earlier back up is left as it was and the user is told.
void tst_DatabaseCommands::backUpServerHung()
{
    QFETCH(bool, cancel);
    if (!OnServer())
        QSKIP("Needs the PostgreSQL test server.");
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    QTemporaryDir dir;
    const QString script = dir.filePath("pg_dump");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes a partial dump and records its pid, then execs sleep so that pid
        // becomes the sleeping process the command must end.
        file.write(
            "#!/bin/sh\n"
            "for a; do case \"$a\" in --file=*) echo partial > \"${a#--file=}\";; esac; done\n"
            "echo $$ > \"$(dirname \"$0\")/pid\"\n"
            "exec sleep 600\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    DatabaseFile::SetPgDumpProgramForTests(script);
    int ticks = 0;
    // A QPointer, so a program already destroyed reads as null and is never cancelled.
    QPointer<ChildProgram> running;
    if (cancel) {
        // Cancelled a few events into the run; the limit, far beyond, is not what ends it.
        ChildProgram::SetWatcher([&running](ChildProgram& program) { running = &program; });
        ChildProgram::SetLimitForTests(kEventDeadlineMs);
    } else {
        // The limit is 1500 ms, which the message below reports as 1.5 seconds. About 15 ticks of
        // 100 ms fit in it, so requiring at least 3 leaves room for a slow machine.
        ChildProgram::SetLimitForTests(1500);
    }
    QTimer tick;
    // Ticks are counted in both rows. The fifth tick, about 500 ms in, cancels the running pg_dump
    // if the watcher caught one.
    connect(&tick, &QTimer::timeout, this, [&ticks, &running] {
        if (++ticks == 5 && running)
            running->Cancel();
    });
    tick.start(100);
    QTemporaryDir out;
    const QString target = out.filePath("server.dump");
    {
        // An earlier back up sits at the target, and a run that is ended must leave it as it was.
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier back up");
    }
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(target);
    window.Run("mnuDatabaseBackUp");
    // The events went on while it ran: a wait that held them would let none through.
    QVERIFY2(ticks >= (cancel ? 5 : 3), qPrintable(QString::number(ticks)));
    if (cancel)
        QCOMPARE(window.Messages(), QStringList{"The database back up was cancelled: no back up file was written."});
    else
        QVERIFY2(SaysOnly(window.Messages(), kBackUpFailed) &&
                     window.Messages().constFirst().contains("pg_dump did not finish within 1.5 seconds"),
                 qPrintable(window.Messages().join('|')));
    // The target keeps its old bytes, so the partial dump never landed on it, and the folder shows
    // nothing left beside it.
    QCOMPARE(Bytes(target), QByteArray("earlier back up"));
    QCOMPARE(Files(out.path()), QStringList{"server.dump"});
    QVERIFY(window.fixture.Environment.BugLog().contains(cancel ? "pg_dump was cancelled."
                                                                : "pg_dump did not finish within 1.5 seconds"));
    QVERIFY(!Hourglass::IsSet());
    // The pid file holds the sleep's pid, since exec kept the script's pid; the command must have
    // ended that process, not left it sleeping.
    const QString pid = QString::fromLatin1(Bytes(dir.filePath("pid"))).trimmed();
    QTRY_VERIFY_WITH_TIMEOUT(Ended(pid), kEventDeadlineMs);
}

// "No" leaves all as it was; "Yes" runs the repair under the progress strip and ends on a tree
// built again from the database.
void tst_DatabaseCommands::repair()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // Adds a link with order 7 for subtest 22, which the repair brings back down, and a second
    // configuration the tree does not show yet.
    ModelFixture::Run("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) VALUES (22, 31, 7)");
    ModelFixture::Run(
        "INSERT INTO CONFIGURATION (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) "
        "VALUES (2, 'Late', '', '2024-01-01', '2024-01-01')");
    // Eqpt2 is absent before the repair, so its appearance later shows the tree was built again.
    QVERIFY(!gExplorerNodes().Exist("Eqpt2"));

    // No answer is pushed for this run; the unchanged order and the empty strip show the repair
    // did not go on.
    window.Run("mnuRepairDatabase");
    const ScriptedPrompts::Shown question = window.Last();
    QCOMPARE(question.text, QString("The database repair may reset some procedures' results.\n"
                                    "Do you still want to proceed ?"));
    QCOMPARE(question.icon, Prompts::Icon::Exclamation);
    QCOMPARE(question.buttons, Prompts::Buttons::YesNo);
    QCOMPARE(window.strip, QStringList{});
    QCOMPARE(Scalar("SELECT MAX(ORDER_PROCEDURE) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22").toInt(), 7);

    window.fixture.Prompts.Push(Prompts::Answer::Yes);
    window.Run("mnuRepairDatabase");
    QCOMPARE(window.Last().text, QString("Database has been repaired successfully."));
    // The repair moves the strip on between 10 and 90.
    QCOMPARE(window.strip.mid(0, 2), (QStringList{"shown", "10"}));
    QCOMPARE(window.strip.mid(window.strip.indexOf("90")), (QStringList{"90", "100", "hidden", "0"}));
    // After the repair, the highest order for subtest 22 falls from 7 to 2.
    QCOMPARE(Scalar("SELECT MAX(ORDER_PROCEDURE) FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22").toInt(), 2);
    QVERIFY(gExplorerNodes().Exist("Eqpt2"));
    QVERIFY(!Hourglass::IsSet());
    QCOMPARE(window.fixture.Environment.BugLogEntries(), 0);
}

// Whatever the connection dialog did, the tree shows the open database and the grid is empty.
void tst_DatabaseCommands::connectRebuildsTheTree()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    ModelFixture::Run(
        "INSERT INTO CONFIGURATION (ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE) "
        "VALUES (2, 'Late', '', '2024-01-01', '2024-01-01')");
    // The grid is set up and filled by a node click, so an empty grid afterwards shows that the
    // open command cleared it.
    window.fixture.Window().Properties()->grdProperties_Initialize();
    window.Select("Eqpt1~10");
    window.fixture.Window().Explorer()->tvTestPlan_NodeClick(gExplorerNodes().Item(TreeFixture::K("Eqpt1~10")));
    QVERIFY(gPropertyGrid().Rows() > 0);
    // WhileModal runs the command and calls the second function on the dialog while it is modal;
    // its result says the dialog was shown. Cancel is clicked, and the tree must still be rebuilt.
    QVERIFY(WhileModal<frmConnection>([&] { window.Run("mnuDatabaseOpen"); },
                                      [](frmConnection* dialog) { dialog->cmdCancel->click(); }));
    QVERIFY(gExplorerNodes().Exist("Eqpt2"));
    QCOMPARE(gPropertyGrid().Rows(), 0);
    QCOMPARE(window.Messages(), QStringList{});
}

// Users, options and the style sheet open their dialogs modally.
void tst_DatabaseCommands::dialogs()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    QVERIFY(WhileModal<frmTableManagement>([&] { window.Run("mnuToolsUsers"); }, [](frmTableManagement*) {}));
    QVERIFY(WhileModal<frmOptions>(
        [&] { window.Run("mnuToolsOptions"); },
        [&](frmOptions* dialog) { QCOMPARE(dialog->parentWidget(), &window.fixture.Window()); }));
    QVERIFY(WhileModal<frmCSS>([&] { window.Run("mnuToolsCSS"); }, [](frmCSS*) {}));
}

void tst_DatabaseCommands::templateEditor()
{
    CommandWindow window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // The template editor is expected under the data folder.
    const QString program = QDir(AppFolders::DataFolder()).filePath("Pagewright");
    window.Run("mnuToolTemplates");
    // Exactly one start was asked for, and it was of that program.
    QCOMPARE(window.fixture.Desktop.StartedPrograms().size(), 1);
    QCOMPARE(window.fixture.Desktop.StartedPrograms().constFirst().program, program);
    QCOMPARE(window.Messages(), QStringList{});

    // The desktop fixture now answers the start as failed. The warning must name the program and
    // the folder it was looked for in.
    window.fixture.Desktop.StartAnswer = false;
    window.Run("mnuToolTemplates");
    QCOMPARE(window.Messages().size(), 1);
    QVERIFY(window.Messages().constFirst().contains("Pagewright"));
    QVERIFY(window.Messages().constFirst().contains(AppFolders::DataFolder()));
    QCOMPARE(window.Last().icon, Prompts::Icon::Exclamation);
}

// Generates main, which runs every slot above in declaration order with init-free cleanup after
// each.
QTEST_MAIN(tst_DatabaseCommands)
#include "tst_DatabaseCommands.moc"
