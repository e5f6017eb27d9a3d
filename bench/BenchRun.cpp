/*
 * Drives the benchmark: each figure times the application's own code as its value and the same
 * rows read or written by plain queries as its floor, then checks the result with Expect, which
 * gathers distinct failure messages. The figures share the global explorer tree and database
 * connection. For that reason Figures runs them in a fixed order: the top levels and the big
 * plan's subtree first, and the figures that need the plan as generated before figures 4 and 5
 * change it. The peak memory figure is read between these. The returned list is in a different
 * order from the runs.
 */
#include "BenchRun.h"

#include "BenchClock.h"
#include "BenchFloors.h"

#include "core/db/AdoConnection.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNodes.h"
#include "model/Application.h"
#include "model/Configuration.h"
#include "model/ExplorerFill.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// The node for key must exist. After each removal the loop takes the first child again, and it
// ends when the node has no child left.
void RemoveChildren(const QString& key)
{
    ExplorerNodes& tree = gExplorerNodes();
    ExplorerNode* node = tree.Item(key);
    while (ExplorerNode* child = node->Child())
        tree.Remove(child->Key());
}

QString FirstSubTest(const QString& planId)
{
    // Takes the sub-test linked first to the plan, ORDER_SUBTEST being 1.
    return gConnection()
        .Scalar(QStringLiteral("SELECT ID_SUBTEST FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ? AND ORDER_SUBTEST = 1"),
                {planId.toInt()})
        .toString();
}

}  // namespace

int BenchRun::Subtree(const ExplorerNode* node)
{
    // Counts every node below the given one, but not the node itself: a plan with 2 sub-tests of 3
    // procedures each gives 2 × (1 + 3) = 8.
    int count = 0;
    for (const ExplorerNode* child : node->ChildNodes())
        count += 1 + Subtree(child);
    return count;
}

BenchRun::BenchRun(const BenchShape& shape, const QString& bigPlanId, int runs, const QStringList& only)
    : m_shape(shape), m_bigPlanId(bigPlanId), m_runs(runs), m_only(only)
{
}

QList<BenchFigure> BenchRun::Figures()
{
    // The peak is reset here, so the memory figure reflects this run of the figures only.
    BenchClock::ResetPeakMemory();
    QList<BenchFigure> figures{TopLevels()};
    // Taken after the top levels are built and before the big plan's subtree is loaded; it is the
    // floor of figure 7.
    m_memoryBefore = BenchClock::PeakMemoryMb();
    // Figures 3 to 5 need the plan's nodes of figure 2; figure 7 is read right after it.
    figures << PlanSubtree();
    // Its floor: the peak before figure 2, with the connection open and the top levels shown.
    BenchFigure memory{QStringLiteral("7"), QStringLiteral("peak memory after figure 2 (VmHWM)"),
                       QStringLiteral("200 MB")};
    // Read directly after figure 2, before any later group can raise the peak.
    memory.value = BenchClock::PeakMemoryMb();
    memory.floor = m_memoryBefore;
    memory.unit = QStringLiteral("MB");
    // The search reads the database as the generator wrote it, before any figure adds items.
    QList<BenchFigure> search;
    if (Wanted(QStringLiteral("14")) || Wanted(QStringLiteral("15")) || Wanted(QStringLiteral("16")) ||
        Wanted(QStringLiteral("17")))
        search = SearchFigures();
    // The big plan published as the generator wrote it, before figure 12 adds a sub-test to it.
    QList<BenchFigure> publication;
    if (Wanted(QStringLiteral("P22")) || Wanted(QStringLiteral("P23")))
        publication = PublicationFigures();
    if (Wanted(QStringLiteral("35")))
        publication << WordFigures();
    if (Wanted(QStringLiteral("P37")))
        publication << RefusedPublicationFigures();
    if (Wanted(QStringLiteral("P38")))
        publication << DeepPrintFigures();
    // Measured while the big plan has its 10,000 occurrences, before figures 4 and 5 change it.
    QList<BenchFigure> preview;
    if (Wanted(QStringLiteral("30")))
        preview << PreviewOutlineFigure();
    QList<BenchFigure> window;
    if (Wanted(QStringLiteral("8")) || Wanted(QStringLiteral("9")) || Wanted(QStringLiteral("10")) ||
        Wanted(QStringLiteral("11")) || Wanted(QStringLiteral("12")) || Wanted(QStringLiteral("13"))) {
        // The window figures receive the top-level and subtree figures; RestorePlanNodes runs only
        // when they ran, putting the plan's nodes back for the figures that follow.
        window = WindowFigures(figures[0], figures[1]);
        RestorePlanNodes();
    }
    // The big plan exported as the generator wrote it, before figures 4 and 5 change it.
    QList<BenchFigure> exchange;
    if (Wanted(QStringLiteral("X24")))
        exchange << ExportFigure();
    if (Wanted(QStringLiteral("X25")))
        exchange << ImportFigure();
    if (Wanted(QStringLiteral("36")))
        exchange << BackUpFigure();
    // A procedure of the big plan's 10,000 occurrences, shown in the tree as figure 2 left it.
    QList<BenchFigure> save;
    if (Wanted(QStringLiteral("18")))
        save << DescriptionSaveFigure();
    // The result window while the big plan has its 10,000 procedure occurrences, before figures 4
    // and 5 add more; its Fill all leaves every result of the plan Passed.
    QList<BenchFigure> results;
    if (Wanted(QStringLiteral("R19")) || Wanted(QStringLiteral("R20")) || Wanted(QStringLiteral("R21")))
        results = ResultFillFigures();
    // The reports are read after Fill all, when every result of the big plan is Passed.
    if (Wanted(QStringLiteral("31")) || Wanted(QStringLiteral("32")) || Wanted(QStringLiteral("33")) ||
        Wanted(QStringLiteral("34")))
        results << ReportFigures();
    // Figures 3 to 6 run after every group that needs the plan as the generator wrote it, because
    // figures 4 and 5 add to it and move it.
    if (Wanted(QStringLiteral("3")))
        figures << WorkLoad();
    if (Wanted(QStringLiteral("4")))
        figures << CreateAndLink();
    if (Wanted(QStringLiteral("5")))
        figures << MoveAndUnlink();
    if (Wanted(QStringLiteral("6")))
        figures << Repair();
    QList<BenchFigure> editor;
    if (Wanted(QStringLiteral("20")) || Wanted(QStringLiteral("21")))
        editor = EditorFigures();
    if (Wanted(QStringLiteral("22")) || Wanted(QStringLiteral("23")))
        editor << TableFigures();
    if (Wanted(QStringLiteral("24")))
        editor << SourceViewFigures();
    // Group results are appended in a fixed order independent of the run order, with the memory
    // figure always last.
    figures << window << search << save << results << editor << exchange << publication << preview << memory;
    return figures;
}

void BenchRun::Expect(bool ok, const QString& what)
{
    // Each distinct message is kept once, so a check that fails on every run appears a single
    // time.
    if (!ok && !m_failures.contains(what))
        m_failures << what;
}

QString BenchRun::PlanKey() const
{
    // The big plan is always addressed under configuration "1": the configuration's node key, the
    // separator, then the plan id.
    return Configuration::NodeKeyOf(QStringLiteral("1")) + NodeKey::kSeparator + m_bigPlanId;
}

QString BenchRun::FirstSubTestKey() const
{
    // The link part names the plan, its first sub-test and the order "1", matching the key the
    // explorer gives that link.
    return PlanKey() + NodeKey::kSeparator +
           NodeKey::FormatLink(m_bigPlanId, FirstSubTest(m_bigPlanId), QStringLiteral("1"));
}

// The explorer's build down to the test plans, as the explorer window does it.
void BenchRun::FillTopLevels()
{
    ExplorerNodes& tree = gExplorerNodes();
    // Clearing first lets each timed run build the tree from empty instead of adding its nodes a
    // second time.
    tree.Clear();
    Application application;
    Expect(application.LoadConfigurations() == 0, QStringLiteral("LoadConfigurations"));
    // The root has an empty parent key; configurations hang under it and plans under their
    // configuration.
    tree.Add({}, NodeKey::kRoot, QStringLiteral("Database"), kImageRoot);
    for (const auto& configuration : application.Configurations()) {
        const QString key = Configuration::NodeKeyOf(configuration->Id());
        tree.Add(NodeKey::kRoot, key, configuration->Name(), kImageConfiguration)->SetTag(configuration->Id());
        Expect(configuration->LoadTestPlans(false) == 0, QStringLiteral("LoadTestPlans"));
        for (const auto& plan : configuration->TestPlans()) {
            const QString planKey = key + NodeKey::kSeparator + plan->Id();
            tree.Add(key, planKey, plan->Name(), kImageTestPlan)->SetTag(plan->Id());
            // The plan keeps its node key, which the tree uses as the plan's address.
            plan->SetKey(planKey);
        }
    }
}

BenchFigure BenchRun::TopLevels()
{
    BenchFigure figure{QStringLiteral("1"), QStringLiteral("explorer top levels (configurations, test plans)"),
                       QStringLiteral("100 ms")};
    qint64 rows = 0;
    figure.floor = BenchClock::MedianMs(m_runs, [&] { rows = BenchFloors::TopLevels(); });
    figure.value = BenchClock::MedianMs(m_runs, [&] { FillTopLevels(); });
    // For example, 3 configurations of 10 plans each give 3 × 10 + 1 = 31 plans, so the tree must
    // hold 1 + 3 + 31 = 35 nodes.
    const qint64 plans = qint64(m_shape.configurations) * m_shape.plansPerConfiguration + 1;
    Expect(rows == plans && gExplorerNodes().Count() == 1 + m_shape.configurations + plans,
           QStringLiteral("figure 1: the top levels hold %1 nodes").arg(gExplorerNodes().Count()));
    return figure;
}

BenchFigure BenchRun::PlanSubtree()
{
    BenchFigure figure{QStringLiteral("2"), QStringLiteral("subtree of the big test plan into the node model"),
                       QStringLiteral("300 ms, x5")};
    qint64 rows = 0;
    figure.floor = BenchClock::MedianMs(m_runs, [&] { rows = BenchFloors::PlanSubtree(m_bigPlanId); });
    const QString key = PlanKey();
    // Before each timed run the plan's children are removed, so AddTestPlanSubTests always builds
    // the subtree from an empty plan node.
    figure.value = BenchClock::MedianMs(
        m_runs, [&] { RemoveChildren(key); },
        [&] {
            TestPlan plan;
            plan.SetId(m_bigPlanId);
            ExplorerFill::AddTestPlanSubTests(key, plan);
        });
    // The expected count is the big plan's procedure occurrences plus its sub-test occurrences
    // down to bigPlanDepth; the floor and the node count must both match it.
    const qint64 expected = m_shape.BigPlanOccurrences() + m_shape.PlanSubTestOccurrences(m_shape.bigPlanDepth);
    const int nodes = Subtree(gExplorerNodes().Item(key));
    Expect(
        rows == expected && nodes == expected,
        QStringLiteral("figure 2: %1 nodes and %2 floor rows for %3 occurrences").arg(nodes).arg(rows).arg(expected));
    return figure;
}

BenchFigure BenchRun::WorkLoad()
{
    BenchFigure figure{QStringLiteral("3"), QStringLiteral("work load of the big plan's first sub-test"), QString()};
    const QString id = FirstSubTest(m_bigPlanId);
    double floorSum = 0;
    qint64 rows = 0;
    figure.floor = BenchClock::MedianMs(m_runs, [&] { rows = BenchFloors::SubTestWorkLoad(id, floorSum); });
    float workLoad = 0;
    figure.value = BenchClock::MedianMs(m_runs, [&] {
        SubTest subTest;
        subTest.SetId(id);
        // The key gives the sub-test its place under the big plan, the same key FirstSubTestKey
        // builds.
        subTest.SetKey(PlanKey() + NodeKey::kSeparator + NodeKey::FormatLink(m_bigPlanId, id, QStringLiteral("1")));
        workLoad = subTest.WorkLoad();
    });
    // The floor must read the occurrences one level less deep than the plan, and the float work
    // load must match its sum within 0.01.
    Expect(rows == m_shape.PlanOccurrences(m_shape.bigPlanDepth - 1) && std::abs(workLoad - floorSum) < 0.01,
           QStringLiteral("figure 3: work load %1 against %2 read by the floor").arg(workLoad).arg(floorSum));
    return figure;
}

BenchFigure BenchRun::CreateAndLink()
{
    BenchFigure figure{QStringLiteral("4"), QStringLiteral("create and link 1,000 procedures under one sub-test"),
                       QStringLiteral("1000 ms")};
    // At most 3 runs, since each run adds 1,000 procedures and a sub-test to the database for
    // good.
    const int runs = std::min(m_runs, 3);
    const QString firstKey = FirstSubTestKey();
    ExplorerNode* target = nullptr;
    // Each run gets a fresh sub-test linked under the plan's first sub-test, so the timed links
    // always land on an empty node; target keeps the last one for the check below.
    const auto prepare = [&] {
        SubTest subTest;
        Expect(subTest.Create() == 0 && subTest.Link(gExplorerNodes().Item(firstKey)) == 0,
               QStringLiteral("figure 4: the sub-test could not be made"));
        target = gExplorerNodes().Item(subTest.Key());
    };
    figure.value = BenchClock::MedianMs(runs, prepare, [&] {
        for (int i = 0; i < 1000; ++i) {
            Procedure procedure;
            Expect(procedure.Create() == 0 && procedure.Link(target) == 0,
                   QStringLiteral("figure 4: a procedure could not be created or linked"));
        }
    });
    // Only the last run's sub-test is checked, the one target still points to.
    Expect(target && target->Children() == 1000, QStringLiteral("figure 4: the sub-test's node lacks procedures"));

    // Floor: the same 2,000 rows, written by two prepared statements in one transaction.
    QString subTestId;
    figure.floor = BenchClock::MedianMs(
        runs,
        [&] {
            SubTest subTest;
            Expect(subTest.Create() == 0, QStringLiteral("figure 4: the floor's sub-test could not be made"));
            subTestId = subTest.Id();
        },
        [&] {
            AdoConnection& connection = gConnection();
            DbTransaction transaction(connection);
            // Ids follow the current maximum, read inside the transaction: with a maximum of 4,000
            // the run writes ids 4,001 to 5,000.
            const int next = connection.Scalar(QStringLiteral("SELECT MAX(ID) FROM PROCEDURES")).toInt() + 1;
            QSqlQuery row(connection.Connection());
            QSqlQuery link(connection.Connection());
            row.prepare(
                QStringLiteral("INSERT INTO PROCEDURES (ID, NAME, TITLE, WORKLOAD, DATE_CREATION, DATE_UPDATE) "
                               "VALUES (?, ?, ?, 1, ?, ?)"));
            link.prepare(
                QStringLiteral("INSERT INTO PROCEDURE_LINKS (ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE) "
                               "VALUES (?, ?, ?)"));
            const QDate today = QDate::currentDate();
            for (int i = 0; i < 1000; ++i) {
                const QString name = QStringLiteral("Procedure%1").arg(next + i);
                for (const QVariant& value : QVariantList{next + i, name, name, today, today})
                    row.addBindValue(value);
                // ORDER_PROCEDURE runs from 1 to 1,000, in the order the procedures are written.
                for (const QVariant& value : QVariantList{subTestId.toInt(), next + i, i + 1})
                    link.addBindValue(value);
                // A failure is recorded once however many rows fail, since Expect keeps distinct
                // messages only.
                Expect(row.exec() && link.exec(), QStringLiteral("figure 4: the floor's rows could not be written"));
            }
            Expect(transaction.Commit(), QStringLiteral("figure 4: the floor's rows could not be committed"));
        });
    return figure;
}
