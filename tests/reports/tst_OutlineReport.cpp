/*
 * Checks OutlineReport's progress and time grids for a stored plan tree carrying ReportFixture's
 * results, and ReportNumbers' number formats. Each test opens the tree, may change workloads or
 * links with ModelFixture, builds a report for a plan or occurrence key, calls Load, then compares
 * the grid's rows, joined with '|', against expected text. Expected rows are written with a point
 * and D1/D2 placeholders; InLocale turns them into the default locale the test set, and cleanup
 * restores the C locale.
 */
#include "ReportFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "reports/OutlineReport.h"
#include "reports/ReportNumbers.h"

#include <QtTest>

using Kind = OutlineReport::Kind;

// The progress and execution-time grids of a plan: rows, sums, advancement and times, in the
// user's locale, read without writing a result.
class tst_OutlineReport : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so a locale one data row sets does not stay the default for the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void gridsOfThePlan_data();
    void gridsOfThePlan();
    void outlineOfThePlan_data() { TestDatabase::AddBackendRows(); }
    void outlineOfThePlan();
    void noPlanGivesTheHeaderAlone_data() { TestDatabase::AddBackendRows(); }
    void noPlanGivesTheHeaderAlone();
    void cycleStopsThereAndLogsOnce_data() { TestDatabase::AddBackendRows(); }
    void cycleStopsThereAndLogsOnce();
    void nullWorkLoadReadsZero_data() { TestDatabase::AddBackendRows(); }
    void nullWorkLoadReadsZero();
    void numbers_data();
    void numbers();
};

namespace {

// Row 0 is the header, so each expected list starts with the header line.
QStringList Rows(const ReportGrid& grid)
{
    QStringList rows;
    for (int row = 0; row < grid.RowCount(); ++row)
        rows << grid.RowAt(row).cells.join('|');
    return rows;
}

// Expected rows written with "." and D1/D2 for the two dates, in the user's locale.
QStringList InLocale(const QStringList& rows, const QList<int>& numericColumns)
{
    QStringList converted;
    for (const QString& row : rows) {
        QStringList cells = row.split('|');
        for (QString& cell : cells) {
            if (cell == "D1")
                cell = QLocale().toString(ReportFixture::FirstDay(), QLocale::ShortFormat);
            else if (cell == "D2")
                cell = QLocale().toString(ReportFixture::LastDay(), QLocale::ShortFormat);
        }
        // Only data rows get the locale's decimal point, because converted is empty only while the
        // header is handled; under de_DE "63.6%" becomes "63,6%".
        for (int column : numericColumns)
            if (converted.size() > 0)
                cells[column].replace('.', QLocale().decimalPoint());
        converted << cells.join('|');
    }
    return converted;
}

}  // namespace

void tst_OutlineReport::gridsOfThePlan_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("locale");
    // resetLoad is the workload given to procedure 32, the three Reset occurrences.
    QTest::addColumn<double>("resetLoad");
    QTest::addColumn<QStringList>("progress");
    QTest::addColumn<QStringList>("time");
    const QString progressHeader = "Test|Procedure|Realized|WorkLoad|Advancement|";
    const QString timeHeader = "Test|Procedure|First Played|Last Played|Workload|Execution Time";
    // A missing result counts as Failed; Canceled counts nowhere; status 7 leaves both cells empty.
    const QStringList progress{progressHeader,
                               "Plan A||3.5|5.5|63.6%|1",
                               "Shared||3.5|5.5|63.6%|1",
                               "|Power|2|2||",
                               "Twice||1.5|2|75.0%|1",
                               "|Boot|1.5|1.5||",
                               "|Reset|0|0.5||",
                               "Twice||0|1.5|0.0%|1",
                               "|Boot|0|1.5||",
                               "|Reset|0|0||",
                               "Other||0|0|0.0%|1",
                               "|Reset||||"};
    // Time is workload times iteration: Power 2 x 2 = 4.0, Boot 1.5 x 3 = 4.5, each Reset 0.5 x 1;
    // Shared is 4.0 + 5.0 + 0.5 = 9.5 and the plan adds Other's 0.5 for 10.0. The canceled Reset
    // shows its 0.5 workload here, though it counts 0 in progress.
    const QStringList time{timeHeader,
                           "Plan A|||||10.0",
                           "Shared|||||9.5",
                           "|Power|D1|D2|2|4.0",
                           "Twice|||||5.0",
                           "|Boot|D1|D2|1.5|4.5",
                           "|Reset|D1|D2|0.5|0.5",
                           "Twice|||||0.5",
                           "|Boot|Unplayed|Unplayed|1.5|0.0",
                           "|Reset|D1|D2|0.5|0.5",
                           "Other|||||0.5",
                           "|Reset|D1|D2|0.5|0.5"};
    // Three plays of 0.04 show 0.0 each; the sums add the unrounded times (8.62, not 8.5).
    const QStringList smallProgress{progressHeader,
                                    "Plan A||3.5|5.04|69.4%|1",
                                    "Shared||3.5|5.04|69.4%|1",
                                    "|Power|2|2||",
                                    "Twice||1.5|1.54|97.4%|1",
                                    "|Boot|1.5|1.5||",
                                    "|Reset|0|0.04||",
                                    "Twice||0|1.5|0.0%|1",
                                    "|Boot|0|1.5||",
                                    "|Reset|0|0||",
                                    "Other||0|0|0.0%|1",
                                    "|Reset||||"};
    const QStringList smallTime{timeHeader,
                                "Plan A|||||8.6",
                                "Shared|||||8.6",
                                "|Power|D1|D2|2|4.0",
                                "Twice|||||4.5",
                                "|Boot|D1|D2|1.5|4.5",
                                "|Reset|D1|D2|0.04|0.0",
                                "Twice|||||0.0",
                                "|Boot|Unplayed|Unplayed|1.5|0.0",
                                "|Reset|D1|D2|0.04|0.0",
                                "Other|||||0.0",
                                "|Reset|D1|D2|0.04|0.0"};
    // Three rows per backend: point and comma locales with the same expectations, and the 0.04
    // workload under en_US.
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-point")) << backend << "en_US" << 0.5 << progress << time;
        QTest::newRow(qPrintable(backend + "-comma")) << backend << "de_DE" << 0.5 << progress << time;
        QTest::newRow(qPrintable(backend + "-0.04")) << backend << "en_US" << 0.04 << smallProgress << smallTime;
    }
}

void tst_OutlineReport::gridsOfThePlan()
{
    QFETCH(QString, locale);
    QFETCH(double, resetLoad);
    QFETCH(QStringList, progress);
    QFETCH(QStringList, time);
    OPEN_STORED_TREE(env, db);
    // Set before the results are stored; only procedure 32 changes.
    ModelFixture::Run("UPDATE PROCEDURES SET WORKLOAD = ? WHERE ID = 32", {resetLoad});
    ReportFixture::StoreResults();
    QLocale::setDefault(QLocale(locale));

    OutlineReport progressReport(Kind::Progress, ReportFixture::PlanKey());
    QCOMPARE(progressReport.Load(), 0);
    QCOMPARE(Rows(progressReport.Grid()), InLocale(progress, {2, 3, 4}));
    // Built from one occurrence's key, yet the grid covers the whole plan, with the Plan A row
    // first.
    OutlineReport timeReport(Kind::Time, ReportFixture::ProcedureKey("22|2~22|32|1"));
    QCOMPARE(timeReport.Load(), 0);
    QCOMPARE(Rows(timeReport.Grid()), InLocale(time, {4, 5}));

    // Reading the reports wrote no result.
    QCOMPARE(ReportFixture::ResultRows(), 5);
    // The numbers behind the cells are unrounded.
    const double advancement = 3.5 / (resetLoad == 0.5 ? 5.5 : 5.04);
    // Row 1 is Plan A; its stored number matches 3.5 / 5.5 to within 1e-7, while the cell shows
    // only 63.6%.
    QVERIFY(qAbs(*progressReport.Grid().Number(1, OutlineReport::colAdvancement) - advancement) < 1e-7);
    // Row 11, the Reset with status 7, has no number behind its empty Realized cell.
    QVERIFY(!progressReport.Grid().Number(11, OutlineReport::colRealized));
}

void tst_OutlineReport::outlineOfThePlan()
{
    // No results are stored: the outline's shape does not depend on them.
    OPEN_STORED_TREE(env, db);
    OutlineReport report(Kind::Progress, ReportFixture::PlanKey());
    QCOMPARE(report.Load(), 0);
    const ReportGrid& grid = report.Grid();
    QList<int> levels;
    QList<bool> nodes;
    for (int row = 1; row < grid.RowCount(); ++row) {
        levels << grid.RowAt(row).level;
        nodes << grid.IsNode(row);
    }
    // Node rows carry their depth (the plan 0, Shared and Other 1, each Twice 2), and procedure
    // rows carry 0.
    QCOMPARE(levels, (QList<int>{0, 1, 0, 2, 0, 0, 2, 0, 0, 1, 0}));
    QCOMPARE(nodes, (QList<bool>{true, true, false, true, false, false, true, false, false, true, false}));
    QCOMPARE(grid.State(1), ReportGrid::OutlineState::PartlyExpanded);
    QVERIFY(grid.ColumnAt(OutlineReport::colMarker).hidden);
    // Every occurrence has its own key, so its own result.
    QCOMPARE(grid.RowAt(9).key, ReportFixture::ProcedureKey("20|1~20|21|2~21|32|2"));

    report.CollapseAllRows();
    // Row 2, Shared, is hidden once all rows are collapsed.
    QVERIFY(grid.RowAt(2).hidden);
    report.ExpandAllRows();
    for (int row = 1; row < grid.RowCount(); ++row)
        QVERIFY(!grid.RowAt(row).hidden);
}

void tst_OutlineReport::noPlanGivesTheHeaderAlone()
{
    OPEN_STORED_TREE(env, db);
    // An empty key, a plan id that is not stored and the root key each give the header row alone
    // while Load still returns 0, and nothing is logged.
    for (const QString& key : {QString(), TreeFixture::K("Eqpt1~99"), QString("Root")}) {
        OutlineReport report(Kind::Time, key);
        QCOMPARE(report.Load(), 0);
        QCOMPARE(report.Grid().RowCount(), 1);
    }
    QVERIFY2(env.BugLogEntries() == 0, qPrintable(env.BugLog()));
}

void tst_OutlineReport::cycleStopsThereAndLogsOnce()
{
    OPEN_STORED_TREE(env, db);
    // Twice holds Shared again: an old database's cycle.
    ModelFixture::Run("INSERT INTO SUBTEST_LINKS (ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST) VALUES (21, 20, 3)");
    OutlineReport report(Kind::Progress, ReportFixture::PlanKey());
    QCOMPARE(report.Load(), 0);
    const ReportGrid& grid = report.Grid();
    int deepest = 0;
    for (int row = 1; row < grid.RowCount(); ++row)
        deepest = std::max(deepest, grid.RowAt(row).level);
    // Nesting stops at level 10, and the row before the last is still Other, so the rest of the
    // plan follows the cut branch.
    QCOMPARE(deepest, 10);
    QCOMPARE(grid.Cell(grid.RowCount() - 2, 0), QString("Other"));
    // The cycle leaves exactly one bug log entry, with the fill-progress error prefix.
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY(env.BugLog().contains("Error_FillProgress : "));
}

void tst_OutlineReport::nullWorkLoadReadsZero()
{
    OPEN_STORED_TREE(env, db);
    ReportFixture::StoreResults();
    // Changed after the results are stored, so Power keeps its Passed row with iteration 2.
    ModelFixture::Run("UPDATE PROCEDURES SET WORKLOAD = NULL WHERE ID = 30");
    // Power, passed and played twice, with no work load at all.
    OutlineReport progress(Kind::Progress, ReportFixture::PlanKey());
    QCOMPARE(progress.Load(), 0);
    QCOMPARE(progress.Grid().RowAt(3).cells.join('|'), QString("|Power|0|0||"));
    // Power's 2 drops out of the plan sums: realized 3.5 - 2 = 1.5, workload 5.5 - 2 = 3.5, and
    // 1.5 / 3.5 = 42.9%.
    QCOMPARE(progress.Grid().RowAt(1).cells.join('|'), QString("Plan A||1.5|3.5|42.9%|1"));
    OutlineReport time(Kind::Time, ReportFixture::PlanKey());
    QCOMPARE(time.Load(), 0);
    QCOMPARE(time.Grid().Cell(3, OutlineReport::colTimeWorkLoad), QString("0"));
    QCOMPARE(time.Grid().Cell(3, OutlineReport::colExecutionTime), QString("0.0"));
    // The plan's time loses Power's 4.0: 10.0 - 4.0 = 6.0.
    QCOMPARE(time.Grid().Cell(1, OutlineReport::colExecutionTime), QString("6.0"));
    QVERIFY2(env.BugLogEntries() == 0, qPrintable(env.BugLog()));
}

void tst_OutlineReport::numbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("oneDecimal");
    // 1/16 is 6.25% and shows as 6.3%, and 0.25 with one decimal shows as 0.3: halves round up
    // here.
    QTest::newRow("sixteenth") << "en_US" << 1.0 / 16 << "0.0625" << "6.3%" << "0.1";
    QTest::newRow("half") << "en_US" << 0.25 << "0.25" << "25.0%" << "0.3";
    QTest::newRow("comma") << "de_DE" << 0.25 << "0,25" << "25,0%" << "0,3";
    // 12345.5 as a percent is 1234550.0%, written without group separators.
    QTest::newRow("no group separator") << "en_US" << 12345.5 << "12345.5" << "1234550.0%" << "12345.5";
    // Number keeps up to seven decimals, so 2/3 shows as 0.6666667.
    QTest::newRow("seven digits") << "en_US" << 2.0 / 3 << "0.6666667" << "66.7%" << "0.7";
    QTest::newRow("zero") << "de_DE" << 0.0 << "0" << "0,0%" << "0,0";
    // OneDecimal gives 0.0 for a negative time, while Number and Percent keep the sign.
    QTest::newRow("negative time") << "en_US" << -1.5 << "-1.5" << "-150.0%" << "0.0";
}

void tst_OutlineReport::numbers()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    QTEST(ReportNumbers::Number(value), "number");
    QTEST(ReportNumbers::Percent(value), "percent");
    QTEST(ReportNumbers::OneDecimal(value), "oneDecimal");
}

QTEST_GUILESS_MAIN(tst_OutlineReport)
#include "tst_OutlineReport.moc"
