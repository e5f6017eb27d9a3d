/*
 * Exercises AdoConnection, both standalone and through the shared gConnection(), on temporary
 * files and on each backend row that TestDatabase::AddBackendRows supplies. Each test builds a
 * TestEnvironment whose bug log is counted, so a test can check exactly how many failures were
 * logged. File tests check what opening does to a chosen file on disk. Backend tests create table
 * T, run statements through the bound-value calls and check results, refusals and logging. The
 * server login test skips when TestDatabase::Server() gives no server.
 */
#include "SchemaFile.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "platform/KvlError.h"

#include <QSignalSpy>
#include <QtTest>

// The shared connection: provider types, opening, bound statements, failures and transactions.
class tst_AdoConnection : public QObject
{
    Q_OBJECT

private slots:
    void providerTypes_data();
    void providerTypes();
    void unsupportedProvidersFailAndLog_data();
    void unsupportedProvidersFailAndLog();
    void missingFileFailsAndIsNotCreated();
    void fileThatIsNoDatabaseFails();
    void reopenSwitchesDatabase();
    void sqliteSettingsOnOpen();
    void openWritesOnlyToOurOwnFile_data();
    void openWritesOnlyToOurOwnFile();
    void journalOnlyWhereTheFileSystemIsLocal_data();
    void journalOnlyWhereTheFileSystemIsLocal();
    void badStatementLogsOnce_data() { TestDatabase::AddBackendRows(); }
    void badStatementLogsOnce();
    void boundValuesRoundTrip_data() { TestDatabase::AddBackendRows(); }
    void boundValuesRoundTrip();
    void keptStatementsPastTheirLimit_data() { TestDatabase::AddBackendRows(); }
    void keptStatementsPastTheirLimit();
    void noStatementInsideReader_data() { TestDatabase::AddBackendRows(); }
    void noStatementInsideReader();
    void transactions_data() { TestDatabase::AddBackendRows(); }
    void transactions();
    void serverLoginRefused();
};

// Each row holds the type set, the type read back and the driver expected; types 1 and 3 both give
// QSQLITE, and unknown types such as 9 or 0 read back as type 1 with QSQLITE.
void tst_AdoConnection::providerTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<QString>("provider");
    QTest::newRow("1 file") << 1 << 1 << "QSQLITE";
    QTest::newRow("2 server") << 2 << 2 << "QPSQL";
    QTest::newRow("3 file") << 3 << 3 << "QSQLITE";
    QTest::newRow("5 odbc") << 5 << 5 << "QODBC";
    QTest::newRow("9 unknown") << 9 << 1 << "QSQLITE";
    QTest::newRow("0 unknown") << 0 << 1 << "QSQLITE";
}

void tst_AdoConnection::providerTypes()
{
    QFETCH(int, type);
    QFETCH(int, readBack);
    QFETCH(QString, provider);
    AdoConnection connection;
    connection.SetProviderType(type);
    QCOMPARE(connection.ProviderType(), readBack);
    QCOMPARE(connection.Provider(), provider);
}

void tst_AdoConnection::unsupportedProvidersFailAndLog_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("4 Oracle") << 4;
    QTest::newRow("6 dBASE") << 6;
    QTest::newRow("7 Excel") << 7;
}

void tst_AdoConnection::unsupportedProvidersFailAndLog()
{
    QFETCH(int, type);
    TestEnvironment env;
    AdoConnection connection;
    QSignalSpy connected(&connection, &AdoConnection::Connected);
    QSignalSpy disconnected(&connection, &AdoConnection::Disconnected);
    // The refusal comes at DataOpen: no Connected signal, exactly one Disconnected, one bug log
    // entry and a non-empty LastOpenError.
    connection.SetProviderType(type);
    connection.DataSource = env.Path("anything.db");
    QVERIFY(!connection.DataOpen());
    QVERIFY(!connection.IsOpen());
    QCOMPARE(connected.count(), 0);
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY(!connection.LastOpenError().isEmpty());
}

void tst_AdoConnection::missingFileFailsAndIsNotCreated()
{
    TestEnvironment env;
    AdoConnection connection;
    QSignalSpy disconnected(&connection, &AdoConnection::Disconnected);
    const QString missing = env.Path("nowhere/plans.db");
    const QString missingHere = env.Path("plans.db");
    // Opening creates neither a missing folder nor a missing file in an existing folder, and each
    // failed open emits Disconnected once.
    QVERIFY(!connection.OpenAccess(missing));
    QVERIFY(!connection.OpenAccess(missingHere));
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(!QFileInfo::exists(missingHere));
    QCOMPARE(disconnected.count(), 2);
    QCOMPARE(env.BugLogEntries(), 0);  // the caller decides what to say
    // With nothing open, Query throws KvlError rather than returning an empty result.
    QVERIFY_THROWS_EXCEPTION(KvlError, connection.Query("SELECT 1"));
}

void tst_AdoConnection::fileThatIsNoDatabaseFails()
{
    TestEnvironment env;
    QFile file(env.Path("notes.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two hundred repeated text lines make a file of several kilobytes, far past a 100-byte SQLite
    // header, so the failure comes from the content and not from a short file.
    file.write(QByteArray("These are plain notes, not a database.\n").repeated(200));
    file.close();
    AdoConnection connection;
    QVERIFY(!connection.OpenAccess(file.fileName()));
    QVERIFY(!connection.IsOpen());
}

void tst_AdoConnection::reopenSwitchesDatabase()
{
    TestEnvironment env;
    TestDatabase first("sqlite");
    QVERIFY(first.Open());
    QVERIFY(gConnection().Execute("CREATE TABLE ONLY_IN_FIRST (ID INTEGER)"));
    TestDatabase second("sqlite");
    QVERIFY(second.Open());
    QSignalSpy connected(&gConnection(), &AdoConnection::Connected);
    // OpenAccess on the already open shared connection switches files, and each successful open
    // emits Connected once more.
    QVERIFY(gConnection().OpenAccess(first.FilePath()));
    QCOMPARE(connected.count(), 1);
    QVERIFY(gConnection().Execute("SELECT * FROM ONLY_IN_FIRST"));
    QVERIFY(gConnection().OpenAccess(second.FilePath()));
    QCOMPARE(connected.count(), 2);
    // The table exists only in the first file, so querying it after the switch throws, which shows
    // the second file is the one now open.
    QVERIFY_THROWS_EXCEPTION(KvlError, gConnection().Query("SELECT * FROM ONLY_IN_FIRST"));
}

void tst_AdoConnection::sqliteSettingsOnOpen()
{
    TestEnvironment env;
    const QString file = MakeSchemaFile(env.Path("own.db"));
    QVERIFY(!file.isEmpty());
    QVERIFY(gConnection().OpenAccess(file));
    // foreign_keys 1 means enforcement is on, and synchronous 1 is SQLite's NORMAL level.
    QCOMPARE(gConnection().Scalar("PRAGMA foreign_keys").toInt(), 1);
    QCOMPARE(gConnection().Scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    QCOMPARE(gConnection().Scalar("PRAGMA synchronous").toInt(), 1);
    QVERIFY(gConnection().UsesWriteAheadLog());
    // A negative cache_size counts kibibytes, so -65536 asks for 64 MiB of page cache.
    QCOMPARE(gConnection().Scalar("PRAGMA cache_size").toInt(), -65536);
    QVERIFY(gConnection().Dialect().IsSQLite());
    // A clean close folds the log back into the file, which a copy then holds whole.
    gConnection().Run("CREATE TABLE T (ID INTEGER)");
    // The write above makes SQLite create the -wal file beside the database.
    QVERIFY(QFileInfo::exists(file + "-wal"));
    gConnection().Close();
    QVERIFY(!QFileInfo::exists(file + "-wal"));
}

void tst_AdoConnection::openWritesOnlyToOurOwnFile_data()
{
    // Each row gives the statements a foreign file is built from, whether MakeSchemaFile builds
    // our own schema instead, and whether the open must report the write-ahead log.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<bool>("writeAheadLog");
    const QString notes = "CREATE TABLE notes (id INTEGER, body TEXT)";
    QTest::newRow("empty file") << QStringList() << false << false;
    // A table named information, in either letter case, is not enough to make a file ours.
    QTest::newRow("a table information") << QStringList{"CREATE TABLE information (x INTEGER)", notes} << false
                                         << false;
    QTest::newRow("a table Information") << QStringList{"CREATE TABLE Information (x INTEGER)"} << false << false;
    QTest::newRow("other tables") << QStringList{notes, "CREATE TABLE orders (id INTEGER)"} << false << false;
    // A foreign file already in WAL mode reports the write-ahead log while its bytes stay
    // untouched.
    QTest::newRow("other program's write-ahead log")
        << QStringList{"PRAGMA journal_mode=WAL", notes, "INSERT INTO notes VALUES (1, 'x')"} << false << true;
    QTest::newRow("our own database") << QStringList() << true << true;
}

// The journal mode is kept in the file: only a database of ours is switched to our journal, and
// any other file keeps every byte and has nothing left beside it.
void tst_AdoConnection::openWritesOnlyToOurOwnFile()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, ours);
    QFETCH(bool, writeAheadLog);
    TestEnvironment env;
    const QString path = env.Path("chosen.db");
    const QString file = ours ? MakeSchemaFile(path) : MakeForeignFile(path, statements);
    QVERIFY(!file.isEmpty());
    // Read before opening so the bytes can be compared after Close.
    const QByteArray before = FileBytes(file);

    QVERIFY(gConnection().OpenAccess(file));
    QCOMPARE(gConnection().UsesWriteAheadLog(), writeAheadLog);
    gConnection().Close();

    // SideFiles must find nothing left beside the file once it is closed.
    QCOMPARE(SideFiles(file), QStringList());
    const QByteArray after = FileBytes(file);
    if (ours) {
        // The header's write version: 2 is the write-ahead log.
        QVERIFY(after.size() > 18 && before.at(18) == 1);
        QCOMPARE(int(after.at(18)), 2);
    } else {
        // A foreign file keeps its exact size and every byte.
        QCOMPARE(after.size(), before.size());
        QVERIFY(after == before);
    }
}

void tst_AdoConnection::journalOnlyWhereTheFileSystemIsLocal_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("local");
    for (const char* type : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "zfs"})
        QTest::newRow(type) << QByteArray(type) << true;
    // Network and remote types are not local; NFS4 in upper case and an empty type, whose row is
    // named unknown, also count as not local.
    for (const char* type : {"cifs", "smb3", "nfs", "NFS4", "9p", "fuse.sshfs", "ceph", "davfs", ""})
        QTest::newRow(*type ? type : "unknown") << QByteArray(type) << false;
}

// The write-ahead log needs shared memory that network file systems do not give; a team's shared
// file gets the rollback journal.
void tst_AdoConnection::journalOnlyWhereTheFileSystemIsLocal()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, local);
    QCOMPARE(AdoConnection::IsLocalFileSystem(type), local);
}

void tst_AdoConnection::badStatementLogsOnce()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    // A misspelt keyword makes Execute return false, write one entry prefixed Error_Execute and
    // leave LastErrorText set.
    QVERIFY(!gConnection().Execute("SELEC nothing FROM nowhere"));
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY(env.BugLog().contains("Error_Execute : "));
    QVERIFY(!gConnection().LastErrorText().isEmpty());
    // A failing statement with bound values logs its own entry, bringing the count to two.
    QVERIFY(!gConnection().Execute("INSERT INTO missing_table VALUES (?)", {1}));
    QCOMPARE(env.BugLogEntries(), 2);
}

void tst_AdoConnection::boundValuesRoundTrip()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    AdoConnection& c = gConnection();
    const SqlDialect& d = c.Dialect();
    QVERIFY(c.Execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NAME %1 NULL, DAY %2 NULL, DATA %3 NULL)")
                          .arg(d.TextType(50), d.DateType(), d.BlobType())));
    // The text mixes quotes, a statement separator and a comment marker; it must come back
    // unchanged, so the bound value is stored as data and never read as SQL.
    const QString name = QStringLiteral("O'Brien\"; DROP TABLE T; -- ¤é");
    const QDate day(2024, 2, 29);
    // The explicit length 11 keeps the leading NUL byte and the 0xff byte inside the blob.
    const QByteArray data("\x00\x01\xff picture", 11);
    // 2000000000 lies close to the largest 32-bit integer.
    QVERIFY(c.Execute("INSERT INTO T VALUES (?, ?, ?, ?)", {2000000000, name, day, data}));
    QSqlQuery query = c.Query("SELECT ID, NAME, DAY, DATA FROM T WHERE NAME = ?", {name});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2000000000);
    QCOMPARE(query.value(1).toString(), name);
    QCOMPARE(query.value(2).toDate(), day);
    // On SQLite the date is kept as yyyy-MM-dd text, which is what the column gives back as a
    // string.
    if (d.IsSQLite())
        QCOMPARE(query.value(2).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(query.value(3).toByteArray(), data);
    // Binding the date again finds the row, so the stored form matches the bound form.
    QCOMPARE(c.Scalar("SELECT count(*) FROM T WHERE DAY = ?", {day}).toInt(), 1);
}

// Statements past the number kept are dropped, least recently used first; a dropped statement
// is prepared again when met, and (on SQLite, where statements may nest) one whose rows are still
// being read is not disturbed.
void tst_AdoConnection::keptStatementsPastTheirLimit()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    AdoConnection& c = gConnection();
    c.Run(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)"));
    for (int id = 1; id <= 3; ++id)
        c.Run(QStringLiteral("INSERT INTO T (ID) VALUES (?)"), {id});
    // Each n gives a new statement text, so each round prepares 600 distinct texts; for n = 4 the
    // id is 2 and the expected value 6.
    const auto shifted = [&](int id, int n) {
        return c.Scalar(QStringLiteral("SELECT ID + %1 FROM T WHERE ID = ?").arg(n), {id}).toInt();
    };
    // The second round meets texts dropped during the first and must prepare them again with the
    // same results.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 600; ++n)
            QCOMPARE(shifted(1 + n % 3, n), 1 + n % 3 + n);
    }
    QCOMPARE(env.BugLogEntries(), 0);
}

// On PostgreSQL a statement run while rows are streamed ends the read without a word: every
// statement of the connection refuses to run inside a reader, and the refusal reaches the caller.
void tst_AdoConnection::noStatementInsideReader()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    AdoConnection& c = gConnection();
    c.Run(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL)"));
    for (int id = 1; id <= 3; ++id)
        c.Run(QStringLiteral("INSERT INTO T (ID) VALUES (?)"), {id});
    const QString select = QStringLiteral("SELECT ID FROM T WHERE ID > ? ORDER BY ID");
    // Four kinds of inner call, a scalar, a write, a query and a nested reader, each run inside
    // the outer reader.
    const QList<std::function<void()>> inner = {
        [&] { c.Scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID > ?"), {0}); },
        [&] { c.Run(QStringLiteral("UPDATE T SET ID = ID WHERE ID = ?"), {1}); },
        [&] { c.Query(QStringLiteral("SELECT ID FROM T")); },
        [&] { c.ForEachRow(select, {0}, [](const QSqlQuery&) {}); },
    };
    for (const auto& statement : inner) {
        int rows = 0;
        // The inner call throws KvlError, which escapes ForEachRow after the first row.
        QVERIFY_THROWS_EXCEPTION(KvlError, c.ForEachRow(select, {0}, [&](const QSqlQuery&) {
            ++rows;
            statement();
        }));
        QCOMPARE(rows, 1);
    }
    // Execute reports each refusal as a failure and logs it.
    int failures = 0;
    // Execute turns each refusal into false, so the reader visits all three rows and the DELETE
    // never runs.
    c.ForEachRow(select, {0},
                 [&](const QSqlQuery&) { failures += c.Execute(QStringLiteral("DELETE FROM T")) ? 0 : 1; });
    QCOMPARE(failures, 3);
    QCOMPARE(env.BugLogEntries(), 3);
    // Once the reader is gone, the connection runs statements again.
    int rows = 0;
    // Three rows still come back, showing that none of the refused DELETEs took effect.
    c.ForEachRow(select, {0}, [&](const QSqlQuery&) { ++rows; });
    QCOMPARE(rows, 3);
}

void tst_AdoConnection::transactions()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    AdoConnection& c = gConnection();
    QVERIFY(c.Execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    auto count = [&] { return c.Scalar("SELECT count(*) FROM T").toInt(); };

    // A rollback anywhere undoes the whole.
    QVERIFY(c.BeginTrans());
    QVERIFY(c.Execute("INSERT INTO T VALUES (?)", {1}));
    // The inner BeginTrans nests inside the outer one; its rollback spoils the whole, so the outer
    // CommitTrans fails and neither row remains.
    QVERIFY(c.BeginTrans());
    QVERIFY(c.Execute("INSERT INTO T VALUES (?)", {2}));
    c.RollbackTrans();
    QVERIFY(!c.CommitTrans());
    QCOMPARE(count(), 0);

    {
        // A DbTransaction left without Commit rolls back when it goes out of scope.
        DbTransaction transaction(c);
        QVERIFY(c.Execute("INSERT INTO T VALUES (?)", {3}));
    }
    QCOMPARE(count(), 0);

    // A statement the caller goes past undoes only itself, even where a failure aborts the rest.
    {
        DbTransaction transaction(c);
        QVERIFY(c.Execute("INSERT INTO T VALUES (?)", {4}));
        // The duplicate key fails through ExecuteUnchecked, yet the next insert and the commit
        // still succeed, leaving rows 4 and 5.
        QVERIFY(!c.ExecuteUnchecked("INSERT INTO T VALUES (?)", {4}));
        QVERIFY(c.Execute("INSERT INTO T VALUES (?)", {5}));
        QVERIFY(transaction.Commit());
    }
    QCOMPARE(count(), 2);
    // Exactly one failure is logged across the whole test.
    QCOMPARE(env.BugLogEntries(), 1);
}

void tst_AdoConnection::serverLoginRefused()
{
    const std::optional<PgServer> server = TestDatabase::Server();
    if (!server)
        QSKIP("No PostgreSQL test server: run through ctest (label postgres).");
    TestEnvironment env;
    AdoConnection connection;
    QSignalSpy disconnected(&connection, &AdoConnection::Disconnected);
    // A wrong password fails the open and emits Disconnected once; the same object then opens with
    // the right password.
    QVERIFY(!connection.OpenSQLServer(server->DataSource(), server->database, server->user, "wrong password"));
    QCOMPARE(disconnected.count(), 1);
    QVERIFY(connection.OpenSQLServer(server->DataSource(), server->database, server->user, server->password));
    QVERIFY(connection.Dialect().IsPostgreSQL());
}

QTEST_GUILESS_MAIN(tst_AdoConnection)
#include "tst_AdoConnection.moc"
