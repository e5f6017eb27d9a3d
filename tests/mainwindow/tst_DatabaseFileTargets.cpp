/*
 * Calls DatabaseFile::Create and BackUp directly on target paths where something already lies.
 * That may be a stale write-ahead log of an earlier database, a database another connection holds
 * open, or a side file of the open database itself. init gives each test a fresh TestEnvironment
 * and a closed shared connection, and cleanup closes the connection before the environment goes.
 * Refusals are caught as KvlError and checked by words of their description. Afterwards the other
 * or open database is shown to be still usable.
 */
#include "SchemaFile.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/db/SqliteFile.h"
#include "mainwindow/DatabaseFile.h"
#include "platform/KvlError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool HasTable(const QString& table)
{
    // sqlite_master lists tables and indexes by name; exactly one row means the table exists.
    return gConnection().Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = ?", {table}).toInt() == 1;
}

}  // namespace

// Back Up and Create over a path where an earlier database lies: its leftover log never comes
// back into the new file, and a database another connection holds open is not taken away.
class tst_DatabaseFileTargets : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh environment for each test, so each one works on its own files.
        m_env = std::make_unique<TestEnvironment>();
        gConnection().Close();
    }
    void cleanup()
    {
        gConnection().Close();
        m_env.reset();
    }

    void overStaleLog_data();
    void overStaleLog();
    void overDatabaseHeldOpen_data();
    void overDatabaseHeldOpen();
    void overOpenDatabaseSideFile_data();
    void overOpenDatabaseSideFile();

private:
    // A database of ours with one configuration, open on gConnection(), for Back Up.
    QString OpenSource();

    std::unique_ptr<TestEnvironment> m_env;
};

QString tst_DatabaseFileTargets::OpenSource()
{
    const QString source = m_env->Path("source.db");
    DatabaseFile::Create(source);
    // An empty result tells the caller the open failed, and callers verify it.
    if (!gConnection().OpenAccess(source))
        return QString();
    // One row, so a back up of this database holds one configuration where a created file holds
    // none.
    gConnection().Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (1, 'Bench')");
    return source;
}

void tst_DatabaseFileTargets::overStaleLog_data()
{
    QTest::addColumn<bool>("backUp");
    QTest::newRow("create") << false;
    QTest::newRow("back up") << true;
}

void tst_DatabaseFileTargets::overStaleLog()
{
    QFETCH(bool, backUp);
    const QString target = m_env->Path("target.db");
    // An old log is left at the target's path; neither command may let it come back into the new
    // file.
    QVERIFY(LeaveStaleLog(target));
    if (backUp) {
        QVERIFY(!OpenSource().isEmpty());
        DatabaseFile::BackUp(gConnection(), target);
    } else {
        DatabaseFile::Create(target);
    }
    // No log is left beside the new file to be replayed on the next open.
    QVERIFY(!QFile::exists(target + "-wal"));

    QVERIFY(gConnection().OpenAccess(target));
    // OLD_STUFF is absent and no table of the schema is missing, so the file holds only what the
    // command wrote.
    QVERIFY(!HasTable("OLD_STUFF"));
    QVERIFY(kvlDatabase::MissingTables(gConnection(), nullptr).isEmpty());
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), backUp ? 1 : 0);
}

void tst_DatabaseFileTargets::overDatabaseHeldOpen_data()
{
    QTest::addColumn<bool>("backUp");
    QTest::newRow("create") << false;
    QTest::newRow("back up") << true;
}

// Refused with the reason; the other connection goes on with its database, which is unchanged.
void tst_DatabaseFileTargets::overDatabaseHeldOpen()
{
    QFETCH(bool, backUp);
    const QString target = m_env->Path("target.db");
    DatabaseFile::Create(target);
    AdoConnection other;
    // The second connection keeps the target open, and the row it adds must survive the refused
    // command.
    QVERIFY(other.OpenAccess(target));
    other.Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (9, 'Theirs')");
    QVERIFY(SqliteFile::IsHeldOpen(target));
    if (backUp)
        QVERIFY(!OpenSource().isEmpty());

    try {
        if (backUp)
            DatabaseFile::BackUp(gConnection(), target);
        else
            DatabaseFile::Create(target);
        // Reached only if the command returned without throwing.
        QFAIL("The target held open was replaced.");
    } catch (const KvlError& error) {
        QVERIFY2(error.Description().contains("open in another program"), qPrintable(error.Description()));
    }
    other.Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (10, 'More')");
    // Rows 9 and 10 are both there, so the database it holds was not replaced.
    QCOMPARE(other.Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 2);
    other.Close();
    QVERIFY(!SqliteFile::IsHeldOpen(target));
    // No hidden temporary file named after the target is left in the folder.
    QCOMPARE(QDir(m_env->Path(".")).entryList({".target.db.*"}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_DatabaseFileTargets::overOpenDatabaseSideFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("backUp");
    QTest::newRow("create over its log") << "-wal" << false;
    QTest::newRow("back up over its log") << "-wal" << true;
    QTest::newRow("back up over its index") << "-shm" << true;
}

// Its write-ahead log holds the changes not yet in the file: replaced, they would be lost.
void tst_DatabaseFileTargets::overOpenDatabaseSideFile()
{
    QFETCH(QString, suffix);
    QFETCH(bool, backUp);
    const QString source = OpenSource();
    QVERIFY(!source.isEmpty());
    // The target is the open source's own -wal or -shm file, which exists while the database is
    // open in write-ahead mode.
    const QString target = source + suffix;
    QVERIFY(QFile::exists(target));
    try {
        if (backUp)
            DatabaseFile::BackUp(gConnection(), target);
        else
            DatabaseFile::Create(target);
        QFAIL("A file of the open database was replaced.");
    } catch (const KvlError& error) {
        QVERIFY2(error.Description().contains("of the open database"), qPrintable(error.Description()));
    }
    // The open database goes on: a write after the refusal makes 2 rows with Bench, and the
    // integrity check passes.
    gConnection().Run("INSERT INTO CONFIGURATION (ID, NAME) VALUES (2, 'Second')");
    QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 2);
    QCOMPARE(gConnection().Scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

QTEST_MAIN(tst_DatabaseFileTargets)
#include "tst_DatabaseFileTargets.moc"
