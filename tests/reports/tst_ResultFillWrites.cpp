/*
 * Drives the result entry window's writes against a test plan on each backend in
 * TestDatabase::Backends(), checking both the stored rows and the grid afterwards. Each test opens
 * a plan through PlanDatabase and RESULT_FILL_OPEN_PLAN, builds a ResultFill on the plan key and
 * loads its grid. It then edits cells, clicks the comment button, fills down, or runs Fill all or
 * Clear all. Failures are forced with database triggers from Inject, and text snapshots taken
 * before and after prove that a refused command left nothing half written. ScriptedPrompts answers
 * and records dialogs, DayWindow keeps date checks honest across midnight, and the bug log shows
 * which errors were reported.
 */
#include "DayWindow.h"
#include "OtherInstance.h"
#include "ResultFillFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/KeyHelpers.h"
#include "core/db/WriteOutcome.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/TestPlan.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace ResultFillFixture;
using ModelFixture::Run;
using ModelFixture::Scalar;

namespace {

// Failures a data row can ask for; they travel through the data tables as int, and Inject turns
// each into triggers, with NoFault and any unknown value adding none.
enum Fault {
    NoFault,
    ResultUpdateRefused,
    ResultInsertRefused,
    HistoryRefused,
    WorkLoadRefused,
    // Only the write that stores the demonstration comment "3.31 V" on another row.
    CopiedCommentRefused,
};

// A trigger that makes the engine refuse the statement.
void Refuse(const QString& table, const QString& event, const QString& when = QString())
{
    // The name joins table and event, so the INSERT and UPDATE triggers that HistoryRefused puts
    // on one table get distinct names.
    const QString name = "KVL_FAIL_" + table + "_" + event;
    // PostgreSQL needs a trigger function, created or replaced on each call and shared by every
    // trigger; each trigger fires BEFORE the row change, so the statement fails with nothing
    // stored.
    if (gConnection().Dialect().IsPostgreSQL()) {
        Run("CREATE OR REPLACE FUNCTION KVL_FAIL() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected failure'; "
            "END $$ LANGUAGE plpgsql");
        // PostgreSQL wants the WHEN condition in parentheses before EXECUTE FUNCTION; an empty
        // condition leaves the clause out, so every row of the event is refused.
        Run(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION KVL_FAIL()")
                .arg(name, event, table, when.isEmpty() ? QString() : "WHEN (" + when + ")"));
    } else {
        // The other backend raises the failure inside the trigger body with RAISE(ABORT, ...),
        // which aborts the statement; its WHEN takes the bare condition.
        Run(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                .arg(name, event, table, when.isEmpty() ? QString() : "WHEN " + when));
    }
}

// Called after each test's own setup writes, so only the command under test meets the triggers.
void Inject(int fault)
{
    switch (fault) {
        case ResultUpdateRefused:
            Refuse("RESULT", "UPDATE");
            break;
        case ResultInsertRefused:
            Refuse("RESULT", "INSERT");
            break;
        case HistoryRefused:
            Refuse("HISTORY", "INSERT");
            // A history row may be inserted for a new day or updated for the current one, so both
            // events are refused.
            Refuse("HISTORY", "UPDATE");
            break;
        case WorkLoadRefused:
            // Work loads are stored on PROCEDURES, not RESULT, so this refuses work load edits
            // while result writes still pass.
            Refuse("PROCEDURES", "UPDATE");
            break;
        case CopiedCommentRefused:
            // Fires only when the new comment equals the measure row's comment, so in
            // fillDownResult the write that copies it onto the target row fails while writes
            // carrying any other comment pass.
            Refuse("RESULT", "UPDATE", "NEW.COMMENT = '3.31 V'");
            break;
        default:
            break;
    }
}

// Reads each row of a query as one text line: cells joined by '|', SQL NULL written as <null> so
// it differs from an empty string; whole lists then compare directly with QCOMPARE.
QStringList Rows(const QString& sql, const QVariantList& values = {})
{
    QStringList rows;
    gConnection().ForEachRow(sql, values, [&](const QSqlQuery& row) {
        QStringList cells;
        for (int i = 0; i < row.record().count(); ++i)
            cells << (row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
        rows << cells.join('|');
    });
    return rows;
}

QString KeyPattern(const QString& configurationId)
{
    // A LIKE pattern for every result key under the configuration: the configuration prefix, its
    // id and the separator, then '%' for any rest.
    return NodeKey::kConfigurationPrefix + configurationId + NodeKey::kSeparator + '%';
}

// What the result entry window may write: results, daily history, work loads.
QStringList Snapshot()
{
    // Three query results concatenated; two equal snapshots show that none of the three tables
    // gained, lost or changed a row.
    return Rows("SELECT * FROM RESULT ORDER BY KEY_NODE") +
           Rows("SELECT * FROM HISTORY ORDER BY ID_CONFIGURATION, DATE_UPDATE") +
           Rows("SELECT ID, WORKLOAD FROM PROCEDURES ORDER BY ID");
}

QStringList ConfigurationSnapshot(const QString& configurationId)
{
    // Only one configuration's results and history, so a command on another configuration can be
    // shown to leave them exactly as they were.
    return Rows("SELECT * FROM RESULT WHERE KEY_NODE LIKE ? ORDER BY KEY_NODE", {KeyPattern(configurationId)}) +
           Rows("SELECT * FROM HISTORY WHERE ID_CONFIGURATION = ? ORDER BY DATE_UPDATE",
                {DbValues::Id(configurationId)});
}

QVariant Stored(const QString& column, const QString& key)
{
    // The column name is concatenated into the query text, so callers pass fixed column names; the
    // key is bound as a parameter.
    return Scalar("SELECT " + column + " FROM RESULT WHERE KEY_NODE = ?", {key});
}

QDate StoredDate(const QString& column, const QString& key)
{
    // Reads the column through DbValues::ReadDate, so the checks compare QDate values rather than
    // each backend's stored form.
    return DbValues::ReadDate(Stored(column, key));
}

// The procedure of an occurrence key: the id in its last segment.
QVariant ProcedureId(const QString& key)
{
    // Takes the last separator segment, then its second '|' field: a last segment a|12|b gives 12,
    // which DbValues::Id turns into a bindable id.
    return DbValues::Id(key.section(NodeKey::kSeparator, -1).section('|', 1, 1));
}

double StoredWorkLoad(const QString& key)
{
    // The work load lives on the procedure row, so every occurrence of the same procedure reads
    // the same value.
    return Scalar("SELECT WORKLOAD FROM PROCEDURES WHERE ID = ?", {ProcedureId(key)}).toDouble();
}

// Counters that cannot be today's: a write that recomputes the row replaces them.
void SpoilHistory()
{
    // Fails early when there is no history row to spoil, since the later history checks would then
    // prove nothing.
    QVERIFY(ResultFillFixture::CountRows("HISTORY") > 0);
    // 99 in every counter of every row, a count the plan's few results cannot reach, so a history
    // that matches the results afterwards was recomputed by the write.
    Run("UPDATE HISTORY SET COUNT_PASSED = 99, COUNT_FAILED = 99, COUNT_CANCELED = 99, COUNT_WARNING = 99");
}

// Today's passed, failed, canceled and warning counts of the plan under the configuration.
QList<int> HistoryCounts(const QString& planKey)
{
    QList<int> counts;
    // Today's row is matched by its ISO date text, so after midnight it is a different row;
    // callers check DayWindow before comparing. The column order matches the statuses in
    // ResultCounts.
    for (const QString column : {"COUNT_PASSED", "COUNT_FAILED", "COUNT_CANCELED", "COUNT_WARNING"})
        counts << Scalar("SELECT " + column +
                             " FROM HISTORY WHERE ID_TESTPLAN = ? AND ID_CONFIGURATION = ? AND DATE_UPDATE = ?",
                         {DbValues::Id(TestPlanIdFromKey(planKey)), DbValues::Id(ConfigurationIdFromKey(planKey)),
                          QDate::currentDate().toString(Qt::ISODate)})
                      .toInt();
    return counts;
}

// The same counts taken from the results.
QList<int> ResultCounts(const QString& planKey)
{
    QList<int> counts;
    // Counts every result under the configuration, since the pattern carries only the
    // configuration id; the order matches HistoryCounts, so the two lists compare element by
    // element.
    for (const int status : {kPassed, kFailed, kCanceled, kWarning})
        counts << Scalar("SELECT COUNT(*) FROM RESULT WHERE STATUS = ? AND KEY_NODE LIKE ?",
                         {status, KeyPattern(ConfigurationIdFromKey(planKey))})
                      .toInt();
    return counts;
}

// Links the plan under a second configuration, opens its grid there, which makes its results,
// and gives them values of their own; the configuration's id.
QString SecondConfiguration(const QString& planKey)
{
    // Any failed step returns an empty id, which the caller's QVERIFY turns into a test failure.
    Configuration other;
    TestPlan plan;
    if (other.Create() != 0 || plan.Find(TestPlanIdFromKey(planKey)) != 0 ||
        plan.Link(gExplorerNodes().Item(Configuration::NodeKeyOf(other.Id()))) != 0)
        return {};
    // Loading the grid under the new configuration is what creates its result rows; a load that
    // fails or gives other than 13 rows counts as a failed setup.
    ResultFill fill(Configuration::NodeKeyOf(other.Id()) + NodeKey::kSeparator + plan.Id());
    if (fill.LoadResultGrid() != 0 || fill.Grid().RowCount() != 13)
        return {};
    // Status 2, iteration 5 and 'Bench two' differ from the first configuration's values, so a
    // bulk write leaking across configurations shows in ConfigurationSnapshot.
    if (!gConnection().Execute(
            "UPDATE RESULT SET STATUS = 2, ITERATION = 5, COMMENT = 'Bench two' WHERE KEY_NODE LIKE ?",
            {KeyPattern(other.Id())}))
        return {};
    return other.Id();
}

QStringList ProcedureKeys(const ResultFill& fill)
{
    QStringList keys;
    // Row 0 is skipped, as in the other grid loops here; only procedure rows give a result key.
    for (int row = 1; row < fill.Grid().RowCount(); ++row)
        if (fill.IsProcedureRow(row))
            keys << fill.Grid().Cell(row, ResultFill::colKey);
    return keys;
}

}  // namespace

// What the result entry window writes: the cell write rule, the comment dialog, the fill-down
// commands and the two bulk commands, with their failures.
class tst_ResultFillWrites : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the process's default locale so cleanup can restore it after rows that set another.
    void initTestCase() { m_locale = QLocale(); }
    void cleanup()
    {
        // Runs after every data row: the restored locale and emptied explorer nodes keep one row's
        // locale and links from reaching the next.
        QLocale::setDefault(m_locale);
        gExplorerNodes().Clear();
    }
    void workLoad_data();
    void workLoad();
    void cellWrites_data();
    void cellWrites();
    void failedWrites_data();
    void failedWrites();
    // Backend-only data rows; the test body needs no other column.
    void unknownStatusKept_data() { TestDatabase::AddBackendRows(); }
    void unknownStatusKept();
    void commentDialog_data();
    void commentDialog();
    void fillDownCell_data();
    void fillDownCell();
    void fillDownResult_data();
    void fillDownResult();
    void bulkCommands_data();
    void bulkCommands();
    void otherUsersWrites_data();
    void otherUsersWrites();
    void clearAllOfAnOutdatedOutline_data() { TestDatabase::AddBackendRows(); }
    void clearAllOfAnOutdatedOutline();

private:
    QLocale m_locale;
};

void tst_ResultFillWrites::workLoad_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // Besides the mark, refused rows expect the procedure's earlier work load of 1 to stay stored
    // and shown.
    QTest::addColumn<double>("stored");  // -1: refused
    QTest::addColumn<QString>("shown");
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        row("en comma") << backend << "en_US"
                        << "1,5" << 1.5 << "1.5";
        row("en point") << backend << "en_US"
                        << "1.5" << 1.5 << "1.5";
        // The minus sign is not kept: -2 is stored and shown as 2.
        row("en negative") << backend << "en_US"
                           << "-2" << 2.0 << "2";
        row("fr comma") << backend << "fr_FR"
                        << "1,5" << 1.5 << "1,5";
        // Under fr_FR a point is read as a decimal separator too, and the cell then shows the
        // locale's comma.
        row("fr point") << backend << "fr_FR"
                        << "1.5" << 1.5 << "1,5";
        row("fr negative") << backend << "fr_FR"
                           << "-2" << 2.0 << "2";
        row("not a number") << backend << "fr_FR"
                            << "x" << -1.0 << "1";
        // 1e39 lies above the largest single-precision float, about 3.4e38, so it is refused
        // although it is a valid double.
        row("beyond single precision") << backend << "en_US"
                                       << "1e39" << -1.0 << "1";
    }
}

void tst_ResultFillWrites::workLoad()
{
    QFETCH(QString, backend);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    // Set before the window is built, so both parsing and display use this locale.
    QLocale::setDefault(QLocale(locale));
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    // The results before the edit, to show afterwards that a work load edit leaves every result
    // row untouched.
    const QStringList results = Rows("SELECT * FROM RESULT ORDER BY KEY_NODE");
    // Another procedure's work load, which the edit must not change.
    const QString echo = fill.Grid().Cell(RowOf(fill, "Echo a frame"), ResultFill::colWorkLoad);
    QSignalSpy changed(&fill, &ResultFill::RowsChanged);

    // Edited under Communication: the work load is the procedure's, so both occurrences show it.
    const int edited = RowOf(fill, "Read the boot banner", 1);
    // AfterEdit returns 0 when the text is taken and 1 when it is refused.
    QCOMPARE(fill.grdResult_AfterEdit(edited, ResultFill::colWorkLoad, text), stored < 0 ? 1 : 0);
    const QString key = fill.Grid().Cell(edited, ResultFill::colKey);
    QCOMPARE(StoredWorkLoad(key), stored < 0 ? 1.0 : stored);
    // Occurrence 0 of the same procedure shows the new value too, and RowsChanged must have fired
    // for the refresh.
    QCOMPARE(fill.Grid().Cell(RowOf(fill, "Read the boot banner", 0), ResultFill::colWorkLoad), shown);
    QCOMPARE(fill.Grid().Cell(edited, ResultFill::colWorkLoad), shown);
    QCOMPARE(fill.Grid().Cell(RowOf(fill, "Echo a frame"), ResultFill::colWorkLoad), echo);
    QVERIFY(!changed.isEmpty());
    // A work load is no result.
    QCOMPARE(Rows("SELECT * FROM RESULT ORDER BY KEY_NODE"), results);
    // The error line is logged only for a refused text.
    QCOMPARE(plan.env.BugLog().contains("Error_AfterEdit Result : "), stored < 0);
}

void tst_ResultFillWrites::cellWrites_data()
{
    // On the measure row: Passed, iteration 1, "3.31 V".
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("iteration");
    QTest::addColumn<QString>("comment");
    // A comment of exactly 100 characters is still stored; failedWrites shows 101 refused.
    const QString hundred(100, QLatin1Char('c'));
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        // Statuses store as Passed 0 and Warning 3; a new status raises the iteration from 1 to 2,
        // while the same status keeps 1.
        row("same status") << backend << int(ResultFill::colStatus) << "Passed" << 0 << 1 << "3.31 V";
        row("new status") << backend << int(ResultFill::colStatus) << "Warning" << 3 << 2 << "3.31 V";
        row("comment") << backend << int(ResultFill::colComment) << "Re-measured: 3.30 V" << 0 << 1
                       << "Re-measured: 3.30 V";
        row("comment of 100") << backend << int(ResultFill::colComment) << hundred << 0 << 1 << hundred;
        // Iterations are stored whole and unsigned: 2.7 gives 2 and -3 gives 3.
        row("fractional iteration") << backend << int(ResultFill::colIteration) << "2.7" << 0 << 2 << "3.31 V";
        row("negative iteration") << backend << int(ResultFill::colIteration) << "-3" << 0 << 3 << "3.31 V";
    }
}

void tst_ResultFillWrites::cellWrites()
{
    QFETCH(QString, backend);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(int, iteration);
    QFETCH(QString, comment);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    // User management is on, so the test expects the write to record ID_USER 3 and refresh the
    // tester cell.
    UserManagement management(true);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const QString key = fill.Grid().Cell(measure, ResultFill::colKey);
    // The tester must differ beforehand, so the later check proves the write changed it.
    QVERIFY(fill.Grid().Cell(measure, ResultFill::colTester) != "Ann");
    // An old update date, so today's date afterwards proves the row was stored even when the typed
    // value changed nothing.
    Run("UPDATE RESULT SET DATE_UPDATE = ? WHERE KEY_NODE = ?", {DbValues::Date(QDate(2020, 1, 2)), key});
    // Spoiled counters make the history check below pass only if the write recomputed today's row.
    SpoilHistory();
    const DayWindow days;

    // Every write stores the row, even one that changes nothing: date, user and history follow.
    QCOMPARE(fill.grdResult_AfterEdit(measure, column, text), 0);
    QCOMPARE(Stored("STATUS", key).toInt(), status);
    QCOMPARE(Stored("ITERATION", key).toInt(), iteration);
    QCOMPARE(Stored("COMMENT", key).toString(), comment);
    QCOMPARE(Stored("ID_USER", key).toInt(), 3);
    KORAVEL_COMPARE_DAY(days, StoredDate("DATE_UPDATE", key));
    // Skipped when the day turned during the test, since HistoryCounts would then look at another
    // day's row.
    if (!days.Changed())
        QCOMPARE(HistoryCounts(plan.planKey), ResultCounts(plan.planKey));
    const ReportGrid& grid = fill.Grid();
    QCOMPARE(grid.Cell(measure, ResultFill::colStatus), StatusName(status));
    QCOMPARE(grid.Cell(measure, ResultFill::colIteration), QString::number(iteration));
    QCOMPARE(grid.Cell(measure, ResultFill::colComment), comment);
    QCOMPARE(grid.Cell(measure, ResultFill::colTester), QString("Ann"));
    // A taken edit logs no error at all.
    QCOMPARE(plan.env.BugLogEntries(), 0);
}

void tst_ResultFillWrites::failedWrites_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("procedureGone");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        // The comment text is valid; what fails is that the row's procedure no longer exists.
        row("procedure gone") << backend << int(NoFault) << true << int(ResultFill::colComment) << "Played";
        row("result refused") << backend << int(ResultUpdateRefused) << false << int(ResultFill::colStatus)
                              << "Warning";
        row("history refused") << backend << int(HistoryRefused) << false << int(ResultFill::colStatus) << "Warning";
        row("comment of 101") << backend << int(NoFault) << false << int(ResultFill::colComment)
                              << QString(101, QLatin1Char('c'));
        row("iteration not a number") << backend << int(NoFault) << false << int(ResultFill::colIteration) << "x";
        // 3000000000 exceeds the 32-bit int maximum of 2147483647, so it is refused like text that
        // is no number.
        row("iteration beyond 32 bits") << backend << int(NoFault) << false << int(ResultFill::colIteration)
                                        << "3000000000";
    }
}

void tst_ResultFillWrites::failedWrites()
{
    QFETCH(QString, backend);
    QFETCH(int, fault);
    QFETCH(bool, procedureGone);
    QFETCH(int, column);
    QFETCH(QString, text);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const QString key = fill.Grid().Cell(measure, ResultFill::colKey);
    SpoilHistory();
    if (procedureGone) {
        // Another tester deleted the procedure meanwhile.
        const QVariant id = ProcedureId(key);
        // Results and links are removed before the procedure row they refer to.
        Run("DELETE FROM RESULT WHERE ID_PROCEDURE = ?", {id});
        Run("DELETE FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = ?", {id});
        Run("DELETE FROM PROCEDURES WHERE ID = ?", {id});
    }
    Inject(fault);
    // Taken after all setup writes, so only the edit itself can change it.
    const QStringList before = Snapshot();
    // Records the messages the window shows, for the checks below.
    ScriptedPrompts prompts;

    // Nothing half written; the row shows what is stored, and the user hears why unless the text
    // was one the cell refuses.
    QCOMPARE(fill.grdResult_AfterEdit(measure, column, text), 1);
    QCOMPARE(Snapshot(), before);
    if (procedureGone) {
        // Another user's change of the plan, not a failure: the window is read again.
        QCOMPARE(prompts.Messages().size(), 1);
        QVERIFY(prompts.Messages().first().startsWith("Another user moved or unlinked this procedure"));
        // The reloaded grid no longer has the measure row, so RowOf gives -1.
        QCOMPARE(RowOf(fill, "Measure the 3.3 V rail"), -1);
        return;
    }
    // Every other failure is logged; text the cell refuses shows no message, while a database
    // refusal shows one.
    QVERIFY(plan.env.BugLog().contains("Error_AfterEdit Result : "));
    QCOMPARE(prompts.Messages().size(), fault == NoFault ? 0 : 1);
    const ReportGrid& grid = fill.Grid();
    // The grid falls back to the stored Passed, 1 and 3.31 V rather than keeping the refused text.
    QCOMPARE(grid.Cell(measure, ResultFill::colStatus), QString("Passed"));
    QCOMPARE(grid.Cell(measure, ResultFill::colIteration), QString("1"));
    QCOMPARE(grid.Cell(measure, ResultFill::colComment), QString("3.31 V"));
}

void tst_ResultFillWrites::unknownStatusKept()
{
    QFETCH(QString, backend);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    // A status this program does not know, from another version; the daily count has no counter
    // for it, so the plan keeps no history here.
    Run("UPDATE RESULT SET STATUS = 7 WHERE COMMENT = '3.31 V'");
    Run("DELETE FROM INFORMATION WHERE VERSION = '3.2'");
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const QString key = fill.Grid().Cell(measure, ResultFill::colKey);
    // A status with no name shows as an empty cell.
    QCOMPARE(fill.Grid().Cell(measure, ResultFill::colStatus), QString());

    // A comment edit still stores the row, leaving status 7 and iteration 1 as they were and
    // logging nothing.
    QCOMPARE(fill.grdResult_AfterEdit(measure, ResultFill::colComment, "Checked"), 0);
    QCOMPARE(Stored("COMMENT", key).toString(), QString("Checked"));
    QCOMPARE(Stored("STATUS", key).toInt(), 7);
    QCOMPARE(Stored("ITERATION", key).toInt(), 1);
    QCOMPARE(fill.Grid().Cell(measure, ResultFill::colStatus), QString());
    QCOMPARE(plan.env.BugLogEntries(), 0);

    // Its empty cell names no status: written back or copied down it would store Passed.
    QVERIFY(!fill.ValidateEdit(measure, ResultFill::colStatus, QString()));
    QVERIFY(fill.ValidateEdit(measure, ResultFill::colStatus, "Warning"));
    const QStringList before = Snapshot();
    // AfterEdit refuses the empty status as well, returns 1 and writes nothing.
    QCOMPARE(fill.grdResult_AfterEdit(measure, ResultFill::colStatus, QString()), 1);
    const int builtIn = RowOf(fill, "Run the built-in test");
    // Fill down of the empty status still returns the target row, the next procedure row, yet
    // stores nothing and leaves the target's Failed on screen.
    QCOMPARE(fill.FillDownCell(measure, ResultFill::colStatus), builtIn);
    QCOMPARE(Snapshot(), before);
    QCOMPARE(fill.Grid().Cell(measure, ResultFill::colStatus), QString());
    QCOMPARE(fill.Grid().Cell(builtIn, ResultFill::colStatus), QString("Failed"));
}

void tst_ResultFillWrites::commentDialog_data()
{
    QTest::addColumn<QString>("backend");
    // A valid QVariant is the text typed in the box; an empty QVariant answers the prompt as a
    // cancel, which keeps 3.31 V.
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("comment");
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + " confirmed"))
            << backend << QVariant("Typed in the box") << "Typed in the box";
        QTest::newRow(qPrintable(backend + " cancelled")) << backend << QVariant() << "3.31 V";
    }
}

void tst_ResultFillWrites::commentDialog()
{
    QFETCH(QString, backend);
    QFETCH(QVariant, answer);
    QFETCH(QString, comment);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    UserManagement management(true);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const QString key = fill.Grid().Cell(measure, ResultFill::colKey);
    Run("UPDATE RESULT SET DATE_UPDATE = ? WHERE KEY_NODE = ?", {DbValues::Date(QDate(2020, 1, 2)), key});
    const DayWindow days;
    ScriptedPrompts prompts;

    // Only the Comment cell has the button.
    QCOMPARE(fill.grdResult_CellButtonClick(measure, ResultFill::colStatus), 1);
    QVERIFY(prompts.History().isEmpty());

    prompts.Push(answer);
    // The pushed answer is consumed by the one input prompt the click opens.
    QCOMPARE(fill.grdResult_CellButtonClick(measure, ResultFill::colComment), 0);
    QCOMPARE(prompts.History().size(), 1);
    const ScriptedPrompts::Shown& shown = prompts.History().first();
    QCOMPARE(shown.kind, QString("input"));
    QCOMPARE(shown.caption, QString("Fill result comment"));
    // The box limits input to 100 characters, the longest comment stored, and starts from the
    // current comment.
    QCOMPARE(shown.maxLength, 100);
    QCOMPARE(shown.defaultText, QString("3.31 V"));
    // Cancelled, the unchanged comment is still written.
    QCOMPARE(Stored("COMMENT", key).toString(), comment);
    // The update date moves from 2020-01-02 to today in both rows, the cancelled one included.
    KORAVEL_COMPARE_DAY(days, StoredDate("DATE_UPDATE", key));
    QCOMPARE(fill.Grid().Cell(measure, ResultFill::colComment), comment);
    QCOMPARE(fill.Grid().Cell(measure, ResultFill::colTester), QString("Ann"));
    QCOMPARE(plan.env.BugLogEntries(), 0);
}

void tst_ResultFillWrites::fillDownCell_data()
{
    // From the measure row (Passed, 0.5, iteration 1, "3.31 V") past the Self-test row to the
    // built-in test (Failed, 2, never played, no comment).
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("edit");  // typed in the source cell first
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");  // the number the target stores in the column
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        // An empty edit copies the source's stored value as it is.
        row("status") << backend << "en_US" << int(ResultFill::colStatus) << ""
                      << "Passed" << 0.0;
        row("iteration") << backend << "en_US" << int(ResultFill::colIteration) << "4"
                         << "4" << 4.0;
        row("comment") << backend << "en_US" << int(ResultFill::colComment) << ""
                       << "3.31 V" << 0.0;
        row("work load en") << backend << "en_US" << int(ResultFill::colWorkLoad) << "1234.5"
                            << "1234.5" << 1234.5;
        // de_DE reads 1234,5 with a decimal comma and shows it the same way.
        row("work load de") << backend << "de_DE" << int(ResultFill::colWorkLoad) << "1234,5"
                            << "1234,5" << 1234.5;
        // 16777215 is 2^24 - 1, inside the range where a single-precision float holds every
        // integer exactly, so it is stored and shown unchanged.
        row("work load of eight digits") << backend << "de_DE" << int(ResultFill::colWorkLoad) << "16777215"
                                         << "16777215" << 16777215.0;
    }
}

void tst_ResultFillWrites::fillDownCell()
{
    QFETCH(QString, backend);
    QFETCH(QString, locale);
    QFETCH(int, column);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    QLocale::setDefault(QLocale(locale));
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const int builtIn = RowOf(fill, "Run the built-in test");
    const QString key = fill.Grid().Cell(builtIn, ResultFill::colKey);
    if (!edit.isEmpty())
        QCOMPARE(fill.grdResult_AfterEdit(measure, column, edit), 0);
    QCOMPARE(fill.Grid().Cell(measure, column), shown);

    // FillDownCell returns the row it wrote, here the built-in test, past the Self-test row in
    // between.
    QCOMPARE(fill.FillDownCell(measure, column), builtIn);
    QCOMPARE(fill.Grid().Cell(builtIn, column), shown);
    switch (column) {
        case ResultFill::colStatus:
            QCOMPARE(Stored("STATUS", key).toDouble(), stored);
            // The status changed: played once more.
            QCOMPARE(Stored("ITERATION", key).toInt(), 1);
            QCOMPARE(fill.Grid().Cell(builtIn, ResultFill::colIteration), QString("1"));
            break;
        case ResultFill::colIteration:
            QCOMPARE(Stored("ITERATION", key).toDouble(), stored);
            break;
        case ResultFill::colComment:
            QCOMPARE(Stored("COMMENT", key).toString(), shown);
            break;
        case ResultFill::colWorkLoad:
            QCOMPARE(StoredWorkLoad(key), stored);
            // The procedure's other occurrence shows the copied work load too.
            QCOMPARE(fill.Grid().Cell(RowOf(fill, "Run the built-in test", 1), column), shown);
            break;
    }
    QCOMPARE(plan.env.BugLogEntries(), 0);
}

void tst_ResultFillWrites::fillDownResult_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("fault");
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + " copied")) << backend << int(NoFault);
        QTest::newRow(qPrintable(backend + " status refused")) << backend << int(HistoryRefused);
        QTest::newRow(qPrintable(backend + " work load refused")) << backend << int(WorkLoadRefused);
        QTest::newRow(qPrintable(backend + " comment refused")) << backend << int(CopiedCommentRefused);
    }
}

void tst_ResultFillWrites::fillDownResult()
{
    QFETCH(QString, backend);
    QFETCH(int, fault);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int measure = RowOf(fill, "Measure the 3.3 V rail");
    const int builtIn = RowOf(fill, "Run the built-in test");
    const QString key = fill.Grid().Cell(builtIn, ResultFill::colKey);
    // Iteration 4 on the source first, so the copy shows that the copied iteration wins over the
    // one the status change raises.
    QCOMPARE(fill.grdResult_AfterEdit(measure, ResultFill::colIteration, "4"), 0);
    SpoilHistory();
    Inject(fault);
    const QStringList before = Snapshot();

    // The status raises the target's iteration, the copied iteration then replaces it.
    QCOMPARE(fill.FillDownResult(measure, ResultFill::colProcedure), builtIn);
    const ReportGrid& grid = fill.Grid();
    const int otherBuiltIn = RowOf(fill, "Run the built-in test", 1);
    if (fault == NoFault) {
        // The target is now Passed (0), with iteration 4, comment 3.31 V and work load 0.5 from
        // the source, and today's history was recomputed from the results.
        QCOMPARE(Stored("STATUS", key).toInt(), 0);
        QCOMPARE(Stored("ITERATION", key).toInt(), 4);
        QCOMPARE(Stored("COMMENT", key).toString(), QString("3.31 V"));
        QCOMPARE(StoredWorkLoad(key), 0.5);
        QCOMPARE(HistoryCounts(plan.planKey), ResultCounts(plan.planKey));
        QCOMPARE(grid.RowAt(builtIn).cells.mid(ResultFill::colStatus, 5),
                 QStringList({"Passed", QLocale().toString(0.5), "4", " ", "3.31 V"}));
        QCOMPARE(grid.Cell(otherBuiltIn, ResultFill::colWorkLoad), QLocale().toString(0.5));
        QCOMPARE(plan.env.BugLogEntries(), 0);
        return;
    }
    // One failed write takes the others back.
    QCOMPARE(Snapshot(), before);
    // On failure the grid shows the target's stored Failed, work load 2, iteration 0 and empty
    // comment again.
    QCOMPARE(grid.RowAt(builtIn).cells.mid(ResultFill::colStatus, 5),
             QStringList({"Failed", QLocale().toString(2.0), "0", " ", ""}));
    QCOMPARE(grid.Cell(otherBuiltIn, ResultFill::colWorkLoad), QLocale().toString(2.0));
    QVERIFY(plan.env.BugLog().contains("Error_AfterEdit Result : "));
}

void tst_ResultFillWrites::bulkCommands_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("yes");
    // users turns user management on; fault names the triggers that must break the command.
    QTest::addColumn<bool>("users");
    QTest::addColumn<int>("fault");
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        row("fill all") << backend << false << true << false << int(NoFault);
        row("fill all by a user") << backend << false << true << true << int(NoFault);
        row("fill all answered no") << backend << false << false << false << int(NoFault);
        row("fill all refused") << backend << false << true << false << int(ResultUpdateRefused);
        row("fill all history refused") << backend << false << true << true << int(HistoryRefused);
        row("clear all") << backend << true << true << false << int(NoFault);
        row("clear all answered no") << backend << true << false << false << int(NoFault);
        row("clear all creation refused") << backend << true << true << false << int(ResultInsertRefused);
        row("clear all history refused") << backend << true << true << false << int(HistoryRefused);
    }
}

void tst_ResultFillWrites::bulkCommands()
{
    QFETCH(QString, backend);
    QFETCH(bool, clear);
    QFETCH(bool, yes);
    QFETCH(bool, users);
    QFETCH(int, fault);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    UserManagement management(users);
    // The plan's results under a second configuration, which the command on the first must leave
    // alone.
    const QString second = SecondConfiguration(plan.planKey);
    QVERIFY(!second.isEmpty());
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const QString measure = fill.Grid().Cell(RowOf(fill, "Measure the 3.3 V rail"), ResultFill::colKey);
    const QString echo = fill.Grid().Cell(RowOf(fill, "Echo a frame"), ResultFill::colKey);
    const QString builtIn = fill.Grid().Cell(RowOf(fill, "Run the built-in test"), ResultFill::colKey);
    const QDate firstPlayed(2020, 1, 2);
    // Measure has played three times since 2020-01-02; echo has iteration 0 and no creation date;
    // the built-in test has a NULL iteration.
    Run("UPDATE RESULT SET ITERATION = 3, DATE_CREATION = ? WHERE KEY_NODE = ?",
        {DbValues::Date(firstPlayed), measure});
    Run("UPDATE RESULT SET ITERATION = 0, DATE_CREATION = NULL WHERE KEY_NODE = ?", {echo});
    QVERIFY(Stored("ITERATION", builtIn).isNull());
    SpoilHistory();
    Inject(fault);
    const QStringList before = Snapshot();
    const QStringList otherBefore = ConfigurationSnapshot(second);
    const DayWindow days;
    ScriptedPrompts prompts;
    // Rows with yes false push no answer, and the checks below expect nothing written.
    if (yes)
        prompts.Push(Prompts::Answer::Yes);
    QSignalSpy reset(&fill, &ResultFill::GridReset);

    // Both commands return 0 when done or declined and 1 when the database refuses a write.
    QCOMPARE(clear ? fill.ClearAll() : fill.FillAll(), fault == NoFault ? 0 : 1);
    QStringList told{clear ? "Do you want to clear all the test plan results ?"
                           : "Do you want to set Passed the test plan results ?"};
    // A command that wrote nothing says so.
    if (fault != NoFault)
        told << "The results could not be stored; nothing was written. The error is in the log.";
    QCOMPARE(prompts.Messages(), told);
    // The question is the first prompt shown: program title, question icon, Yes and No buttons.
    QCOMPARE(prompts.History().first().caption, Prompts::ProgramTitle());
    QCOMPARE(prompts.History().first().icon, Prompts::Icon::Question);
    QCOMPARE(prompts.History().first().buttons, Prompts::Buttons::YesNo);
    if (!yes || fault != NoFault) {
        QCOMPARE(Snapshot(), before);
        QCOMPARE(reset.count(), 0);
        // A declined command logs nothing; a failed one logs under Error_tlbResult.
        QCOMPARE(plan.env.BugLog().contains("Error_tlbResult: "), fault != NoFault);
        return;
    }

    const QString pattern = KeyPattern(ConfigurationIdFromKey(plan.planKey));
    const QStringList keys = ProcedureKeys(fill);
    // The plan has six procedure occurrences, so six result keys.
    QCOMPARE(keys.size(), 6);
    const int results = Scalar("SELECT COUNT(*) FROM RESULT WHERE KEY_NODE LIKE ?", {pattern}).toInt();
    if (clear) {
        // Every occurrence has a fresh row, and only those.
        QCOMPARE(results, 6);
        for (const QString& key : keys) {
            QCOMPARE(Stored("STATUS", key).toInt(), int(kFailed));
            QVERIFY(Stored("COMMENT", key).toString().isEmpty());
            QVERIFY(Stored("ITERATION", key).isNull());
            QVERIFY(Stored("DATE_UPDATE", key).isNull());
        }
    } else {
        // Every result of the plan here Passed and played once more, a Null iteration counting
        // as none; a first play is dated today.
        QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT WHERE STATUS = 0 AND KEY_NODE LIKE ?", {pattern}).toInt(),
                 results);
        // Measure goes from 3 to 4 and keeps its first-played date of 2020-01-02.
        QCOMPARE(Stored("ITERATION", measure).toInt(), 4);
        QCOMPARE(StoredDate("DATE_CREATION", measure), firstPlayed);
        for (const QString& key : {echo, builtIn}) {
            // Echo's 0 and the built-in test's NULL both become 1, with today's creation date.
            QCOMPARE(Stored("ITERATION", key).toInt(), 1);
            KORAVEL_COMPARE_DAY(days, StoredDate("DATE_CREATION", key));
        }
        for (const QString& key : keys) {
            KORAVEL_COMPARE_DAY(days, StoredDate("DATE_UPDATE", key));
            if (users)
                QCOMPARE(Stored("ID_USER", key).toInt(), 3);
        }
        // Without user management no user is recorded, so the measure row's user stays NULL.
        if (!users)
            QVERIFY(Stored("ID_USER", measure).isNull());
    }
    if (!days.Changed())
        QCOMPARE(HistoryCounts(plan.planKey), clear ? QList<int>({0, results, 0, 0}) : QList<int>({results, 0, 0, 0}));
    // The plan under the other configuration keeps its own results and history.
    QCOMPARE(ConfigurationSnapshot(second), otherBefore);

    // The grid is read again.
    QCOMPARE(reset.count(), 1);
    // The reload gives the same keys in the same order.
    QCOMPARE(ProcedureKeys(fill), keys);
    for (int row = 1; row < fill.Grid().RowCount(); ++row) {
        if (!fill.IsProcedureRow(row))
            continue;
        QCOMPARE(fill.Grid().Cell(row, ResultFill::colStatus), StatusName(clear ? kFailed : kPassed));
        if (clear)
            QCOMPARE(fill.Grid().Cell(row, ResultFill::colComment), QString());
    }
    const int measureRow = RowOf(fill, "Measure the 3.3 V rail");
    // A cleared NULL iteration shows as 0; Fill all left the measure row at 4.
    QCOMPARE(fill.Grid().Cell(measureRow, ResultFill::colIteration), QString(clear ? "0" : "4"));
    QCOMPARE(fill.Grid().Cell(measureRow, ResultFill::colComment), QString(clear ? "" : "3.31 V"));
    QCOMPARE(plan.env.BugLogEntries(), 0);
}

void tst_ResultFillWrites::otherUsersWrites_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("theirs");  // what another instance writes while the window shows the row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");  // the start of what the user is told
    for (const QString& backend : TestDatabase::Backends()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + " " + name));
        };
        // The other instance plays the row: Passed, iteration 2, comment Theirs.
        const QString played = "UPDATE RESULT SET STATUS = 0, ITERATION = 2, COMMENT = 'Theirs' WHERE KEY_NODE = ?";
        row("comment over theirs") << backend << played << int(ResultFill::colComment) << "Mine"
                                   << "Another user changed this result";
        row("status over theirs") << backend << played << int(ResultFill::colStatus) << "Canceled"
                                  << "Another user changed this result";
        row("work load over theirs") << backend << "UPDATE PROCEDURES SET WORKLOAD = 8 WHERE ID = ?"
                                     << int(ResultFill::colWorkLoad) << "2"
                                     << "Another user changed this result";
        row("unlinked meanwhile") << backend << "DELETE FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = ?"
                                  << int(ResultFill::colComment) << "Mine"
                                  << "Another user moved or unlinked this procedure";
        // An empty statement marks the busy case, where another connection holds a write lock
        // instead of changing the row.
        row("busy") << backend << "" << int(ResultFill::colComment) << "Mine"
                    << "The database is busy";
    }
}

// The window still shows what it read when another instance writes the same rows: its edit is
// stored only over what it showed, and never under a place that has gone; the user hears which.
void tst_ResultFillWrites::otherUsersWrites()
{
    QFETCH(QString, backend);
    QFETCH(QString, theirs);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    const int echo = RowOf(fill, "Echo a frame");
    const QString key = fill.Grid().Cell(echo, ResultFill::colKey);
    const QString shown = fill.Grid().Cell(echo, column);
    ScriptedPrompts prompts;
    const bool busy = theirs.isEmpty();
    std::unique_ptr<HeldWrite> held;
    if (busy) {
        // A short lock wait, so the edit gives up while HeldWrite keeps its CONFIGURATION update
        // open for two seconds.
        gConnection().SetLockWait(300);
        held =
            std::make_unique<HeldWrite>(plan.db, "UPDATE CONFIGURATION SET TITLE = 'Theirs'", std::chrono::seconds(2));
        // An empty string means the other connection holds the lock.
        QCOMPARE(held->Holding(), QString());
    } else {
        OtherInstance other(plan.db);
        const QString sql =
            QString(theirs).replace("?", theirs.contains("KEY_NODE") ? "'" + key + "'" : ProcedureId(key).toString());
        QCOMPARE(other.Run(sql), QString());
    }
    const QStringList before = Snapshot();

    // Each case refuses the edit with 1, leaving every table as it was.
    QCOMPARE(fill.grdResult_AfterEdit(echo, column, typed), 1);
    if (held) {
        // Waits for the held write to end, then restores the default lock wait for the rest of the
        // test.
        QVERIFY(held->Join());
        gConnection().SetLockWait(AdoConnection::kDefaultLockWait);
    }
    QCOMPARE(Snapshot(), before);
    QCOMPARE(prompts.Messages().size(), 1);
    QVERIFY2(prompts.Messages().first().startsWith(told), qPrintable(prompts.Messages().first()));
    if (theirs.contains("DELETE")) {
        // The window is read again without the place, and no result waits under its key.
        QCOMPARE(RowOf(fill, "Echo a frame"), -1);
        QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT WHERE KEY_NODE = ? AND COMMENT = ?", {key, typed}).toInt(), 0);
        return;
    }
    if (busy) {
        // The edit stays where it was typed; confirmed again once the other is done, it is stored.
        QCOMPARE(fill.Grid().Cell(echo, column), typed);
        // Typed again once the lock is free, the same edit is taken and the comment stored.
        QCOMPARE(fill.grdResult_AfterEdit(echo, column, typed), 0);
        QCOMPARE(Stored("COMMENT", key).toString(), typed);
        return;
    }
    // The row shows their values; an edit made over those is stored.
    QVERIFY(fill.Grid().Cell(echo, column) != shown);
    QCOMPARE(fill.grdResult_AfterEdit(echo, column, typed), 0);
    QCOMPARE(fill.Grid().Cell(echo, column), typed);
}

// Clear all in a window that still shows a place another user unlinked makes rows only for the
// places that stand.
void tst_ResultFillWrites::clearAllOfAnOutdatedOutline()
{
    QFETCH(QString, backend);
    PlanDatabase plan(backend);
    RESULT_FILL_OPEN_PLAN(plan);
    ResultFill fill(plan.planKey);
    QCOMPARE(fill.LoadResultGrid(), 0);
    // The key of Echo a frame, whose result and link another instance deletes in one script.
    const QString echo = fill.Grid().Cell(RowOf(fill, "Echo a frame"), ResultFill::colKey);
    const QString pattern = KeyPattern(ConfigurationIdFromKey(plan.planKey));
    OtherInstance other(plan.db);
    QCOMPARE(other.Run("DELETE FROM RESULT WHERE KEY_NODE = '" + echo +
                       "';DELETE FROM PROCEDURE_LINKS WHERE "
                       "ID_PROCEDURE = " +
                       ProcedureId(echo).toString()),
             QString());
    ScriptedPrompts prompts;
    prompts.Push(Prompts::Answer::Yes);

    // Clear all succeeds, stores no row for the unlinked echo, and creates exactly one result per
    // procedure row of the reloaded grid.
    QCOMPARE(fill.ClearAll(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT WHERE KEY_NODE = ?", {echo}).toInt(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT WHERE KEY_NODE LIKE ?", {pattern}).toInt(),
             ProcedureKeys(fill).size());
    QCOMPARE(RowOf(fill, "Echo a frame"), -1);
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(tst_ResultFillWrites)
#include "tst_ResultFillWrites.moc"
