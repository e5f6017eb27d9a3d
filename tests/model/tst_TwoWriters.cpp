#include "ModelFixture.h"
#include "OtherInstance.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"

#include "core/db/AdoConnection.h"
#include "core/db/WriteOutcome.h"
#include "core/services/ExplorerNodes.h"
#include "model/OccurrenceCheck.h"
#include "model/Result.h"
#include "model/SubTest.h"

#include <QtTest>

using namespace std::chrono_literals;
using ModelFixture::Run;
using ModelFixture::Scalar;
using TreeFixture::K;

namespace {

const QString kPower = "Eqpt1~10~10|20|1~20|30|1$";
const QString kResetUnderOther = "Eqpt1~10~10|22|2~22|32|1$";

int Count(const QString& sql)
{
    return Scalar(sql).toInt();
}

// A result row of `key` as the program makes it, never played.
void StoreResult(const QString& key, int procedure)
{
    Run("INSERT INTO RESULT (ID_PROCEDURE, KEY_NODE, STATUS, ID_TESTPLAN, ITERATION) VALUES (?, ?, 1, 10, 0)",
        {procedure, K(key)});
}

// The lock wait of the connection, put back when the test ends.
struct LockWait
{
    explicit LockWait(int milliseconds) { gConnection().SetLockWait(milliseconds); }
    ~LockWait() { gConnection().SetLockWait(AdoConnection::kDefaultLockWait); }
};

}  // namespace

// Two instances writing at once, the other one from a thread of its own with its transaction held
// open: a write here waits for it and then checks what it changed, or says the database stayed
// busy; nothing is lost, and no result, cycle or level is stored that the other's write forbids.
class tst_TwoWriters : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { gExplorerNodes().Clear(); }

    void writesWaitForTheOther_data();
    void writesWaitForTheOther();
    void busyWritesNothingAndSaysSo_data() { TestDatabase::AddBackendRows(); }
    void busyWritesNothingAndSaysSo();
    void resultOfAnUnlinkUnderWay_data();
    void resultOfAnUnlinkUnderWay();
    void crossedLinks_data();
    void crossedLinks();
    void noPlaceBelowTheTenthLevel_data() { TestDatabase::AddBackendRows(); }
    void noPlaceBelowTheTenthLevel();
};

void tst_TwoWriters::writesWaitForTheOther_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("writer");
    for (const QString& backend : TestDatabase::Backends()) {
        for (const char* writer : {"item name", "result comment", "result status"})
            QTest::newRow(qPrintable(backend + ": " + writer)) << backend << QString(writer);
    }
}

void tst_TwoWriters::writesWaitForTheOther()
{
    QFETCH(QString, writer);
    OPEN_STORED_TREE(env, db);
    StoreResult(kPower, 30);
    Result result;
    QCOMPARE(result.Find(K(kPower)), 0);
    SubTest other;
    QCOMPARE(other.Find("22"), 0);

    HeldWrite held(db, "UPDATE CONFIGURATION SET TITLE = 'Their title' WHERE ID = 1", 1500ms);
    QCOMPARE(held.Holding(), QString());
    WriteOutcome answer = kWriteFailed;
    if (writer == "item name") {
        other.SetName("Renamed");
        answer = other.Update(UnchangedColumn{"NAME", "Other"});
    } else if (writer == "result comment") {
        result.SetComment("Mine");
        answer = result.Update(UnchangedColumn{"COMMENT", ""});
    } else {
        result.SetStatus(0);
        result.SetIteration(1);
        answer = result.Update(UnchangedColumn{"STATUS", 1});
    }
    QVERIFY(held.Join());
    QCOMPARE(answer, kWriteDone);
    QCOMPARE(Scalar("SELECT TITLE FROM CONFIGURATION WHERE ID = 1").toString(), QString("Their title"));
    QCOMPARE(Scalar("SELECT NAME FROM SUBTEST WHERE ID = 22").toString(),
             QString(writer == "item name" ? "Renamed" : "Other"));
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE KEY_NODE = ?", {K(kPower)}).toString(),
             QString(writer == "result comment" ? "Mine" : ""));
    QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE KEY_NODE = ?", {K(kPower)}).toInt(),
             writer == "result status" ? 0 : 1);
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_TwoWriters::busyWritesNothingAndSaysSo()
{
    OPEN_STORED_TREE(env, db);
    StoreResult(kPower, 30);
    Result result;
    QCOMPARE(result.Find(K(kPower)), 0);
    SubTest other;
    QCOMPARE(other.Find("22"), 0);
    const LockWait wait(300);

    HeldWrite held(db, "UPDATE SUBTEST SET TITLE = 'Their title' WHERE ID = 22", 2500ms);
    QCOMPARE(held.Holding(), QString());
    other.SetName("Renamed");
    QCOMPARE(other.Update(UnchangedColumn{"NAME", "Other"}), kDatabaseBusy);
    result.SetComment("Mine");
    QCOMPARE(result.Update(UnchangedColumn{"COMMENT", ""}), kDatabaseBusy);
    // The object keeps the stored values, the user's edit is the caller's to keep.
    QCOMPARE(result.Comment(), QString("Mine"));
    bool raised = false;
    try {
        DbTransaction transaction(gConnection());
    } catch (const DatabaseBusy& busy) {
        raised = true;
        QVERIFY(!busy.Description().contains("locked"));
    }
    QVERIFY(raised);
    QVERIFY(held.Join());
    QCOMPARE(Scalar("SELECT NAME FROM SUBTEST WHERE ID = 22").toString(), QString("Other"));
    QCOMPARE(Scalar("SELECT TITLE FROM SUBTEST WHERE ID = 22").toString(), QString("Their title"));
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE KEY_NODE = ?", {K(kPower)}).toString(), QString());
    // Once the other has committed, the same edit goes through.
    QCOMPARE(other.Update(UnchangedColumn{"NAME", "Other"}), kWriteDone);
    QCOMPARE(Scalar("SELECT NAME FROM SUBTEST WHERE ID = 22").toString(), QString("Renamed"));
}

void tst_TwoWriters::resultOfAnUnlinkUnderWay_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("stored");  // the result row was there before the unlink began
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + ": update")) << backend << true;
        QTest::newRow(qPrintable(backend + ": create")) << backend << false;
    }
}

// Another instance unlinks Reset from Other while this one stores Reset's result there: the
// result waits for the unlink and then finds no place to go, so no row is left under the dead key
// for a later link at that place to take as its own.
void tst_TwoWriters::resultOfAnUnlinkUnderWay()
{
    QFETCH(bool, stored);
    OPEN_STORED_TREE(env, db);
    if (stored)
        StoreResult(kResetUnderOther, 32);
    Result result;
    QCOMPARE(result.Find(K(kResetUnderOther)), stored ? 0 : 1);
    result.SetKey(K(kResetUnderOther));

    HeldWrite held(db,
                   "DELETE FROM RESULT WHERE ID_PROCEDURE = 32 AND KEY_NODE LIKE '%22|32|1$';"
                   "DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST = 22 AND ID_PROCEDURE = 32",
                   1000ms);
    QCOMPARE(held.Holding(), QString());
    if (stored) {
        result.SetStatus(0);
        result.SetIteration(1);
        QCOMPARE(result.Update(UnchangedColumn{"STATUS", 1}), kPlaceChanged);
    } else {
        QCOMPARE(result.Create(), 1);
    }
    QVERIFY(held.Join());
    QCOMPARE(Count("SELECT COUNT(*) FROM RESULT WHERE ID_PROCEDURE = 32"), 0);
    QCOMPARE(Count("SELECT COUNT(*) FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 32 AND ID_SUBTEST = 22"), 0);
}

void tst_TwoWriters::crossedLinks_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("theirs");     // the other instance's link, held open
    QTest::addColumn<QString>("parentKey");  // where this instance links sub-test `child`
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("forbidden");  // the rows both links together would store
    const QString chain = "Eqpt1~11~11|101|2~101|102|1~102|103|1~103|104|1~104|105|1";
    for (const QString& backend : TestDatabase::Backends()) {
        // Twice under Other there, Other under Twice here: a cycle.
        QTest::newRow(qPrintable(backend + ": cycle"))
            << backend
            << "INSERT INTO SUBTEST_LINKS (ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST) VALUES (22, 21, 1)"
            << "Eqpt1~10~10|20|1~20|21|1"
            << "22"
            << "SELECT COUNT(*) FROM SUBTEST_LINKS A, SUBTEST_LINKS B WHERE A.ID_SUBTEST_PARENT = 22 AND "
               "A.ID_SUBTEST_CHILD = 21 AND B.ID_SUBTEST_PARENT = 21 AND B.ID_SUBTEST_CHILD = 22";
        // Five levels there below 106, five above it here: ten alone, eleven with theirs.
        QTest::newRow(qPrintable(backend + ": eleventh level"))
            << backend
            << "INSERT INTO SUBTEST (ID, NAME, TITLE) VALUES (111, 'S111', 'S111');"
               "INSERT INTO SUBTEST_LINKS (ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST) VALUES (110, 111, 1)"
            << chain << "106"
            << "SELECT COUNT(*) FROM SUBTEST_LINKS A, SUBTEST_LINKS B WHERE A.ID_SUBTEST_PARENT = 105 AND "
               "A.ID_SUBTEST_CHILD = 106 AND B.ID_SUBTEST_PARENT = 110 AND B.ID_SUBTEST_CHILD = 111";
    }
}

// Two users link at once, each link allowed alone: the one that waits reads the other's and
// refuses, so the tree never holds a cycle or a twelfth level.
void tst_TwoWriters::crossedLinks()
{
    QFETCH(QString, theirs);
    QFETCH(QString, parentKey);
    QFETCH(QString, child);
    QFETCH(QString, forbidden);
    OPEN_STORED_TREE(env, db);
    for (int id = 101; id <= 110; ++id)
        Run("INSERT INTO SUBTEST (ID, NAME, TITLE) VALUES (?, ?, ?)", {id, QString("S%1").arg(id), "t"});
    Run("INSERT INTO TESTPLAN_LINKS (ID_TESTPLAN, ID_SUBTEST, ORDER_SUBTEST) VALUES (11, 101, 2)");
    for (int id = 101; id < 110; ++id) {
        if (id != 105)
            Run("INSERT INTO SUBTEST_LINKS (ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST) VALUES (?, ?, 1)",
                {id, id + 1});
    }
    TreeFixture::FillExplorer();
    ExplorerNode* parent = gExplorerNodes().Find(K(parentKey));
    QVERIFY2(parent, qPrintable(parentKey));
    SubTest linked;
    QCOMPARE(linked.Find(child), 0);

    HeldWrite held(db, theirs, 1000ms);
    QCOMPARE(held.Holding(), QString());
    QCOMPARE(linked.Link(parent), 1);
    QVERIFY(held.Join());
    QCOMPARE(Count(forbidden), 0);
    // Theirs holds: it came first.
    QCOMPARE(Count("SELECT COUNT(*) FROM SUBTEST_LINKS WHERE ID_SUBTEST_PARENT IN (22, 110)"), 1);
}

// A chain stored past the tenth level (by an older version, or by two links made at once before
// they waited for each other) has no place below it: the tree shows none and the day's history
// counts none, so no result is taken there either.
void tst_TwoWriters::noPlaceBelowTheTenthLevel()
{
    OPEN_STORED_TREE(env, db);
    for (int id = 101; id <= 111; ++id)
        Run("INSERT INTO SUBTEST (ID, NAME, TITLE) VALUES (?, ?, ?)", {id, QString("S%1").arg(id), "t"});
    Run("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) VALUES (110, 30, 1)");
    Run("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) VALUES (111, 30, 1)");
    Run("INSERT INTO TESTPLAN_LINKS (ID_TESTPLAN, ID_SUBTEST, ORDER_SUBTEST) VALUES (11, 101, 2)");
    QString key = "Eqpt1~11~11|101|2";
    for (int id = 101; id <= 110; ++id) {
        Run("INSERT INTO SUBTEST_LINKS (ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST) VALUES (?, ?, 1)",
            {id, id + 1});
        if (id < 110)
            key += QString("~%1|%2|1").arg(id).arg(id + 1);
    }
    // Sub-test 110 is the tenth level, 111 below it the eleventh.
    QVERIFY(OccurrenceCheck::Exists(K(key)));
    QVERIFY(OccurrenceCheck::Exists(K(key + "~110|30|1$")));
    QVERIFY(!OccurrenceCheck::Exists(K(key + "~110|111|1")));
    Result deep;
    deep.SetKey(K(key + "~110|111|1~111|30|1$"));
    QCOMPARE(deep.Create(), 1);
    QCOMPARE(Count("SELECT COUNT(*) FROM RESULT"), 0);
}

QTEST_GUILESS_MAIN(tst_TwoWriters)
#include "tst_TwoWriters.moc"
