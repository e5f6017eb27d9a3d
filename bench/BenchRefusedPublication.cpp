// Figure P37: a plan of descriptions the description rule refuses, each nested past what it
// keeps and each unlike the others (so no refusal is remembered from another), published as one
// document. The publication runs in a process of its own, so that its peak memory is its own.
// The floor reads the same rows and writes as many bytes once; the peak's floor is the page's size.
#include "BenchClock.h"
#include "BenchFloors.h"
#include "BenchRun.h"
#include "BoundInsert.h"

#include "core/db/AdoConnection.h"
#include "model/TestPlan.h"
#include "platform/HtmlDocument.h"
#include "platform/KvlError.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kConfiguration = QStringLiteral("1");
constexpr int kProceduresPerSubTest = 100;

// About 20 KB: one level past what the rule keeps, and a number that makes it a text of its own.
// A character past ASCII, as most texts hold, makes a page whose parse maps bytes to characters.
QString RefusedDescription(int n)
{
    return QStringLiteral("<div>").repeated(HtmlDocument::kMaxNesting + 4) +
           QStringLiteral("Step %1 \u2013 done").arg(n);
}

int NextId(const QString& table)
{
    return gConnection().Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toInt() + 1;
}

struct RefusedPlan
{
    int plan = 0;
    int firstSubTest = 0;
    int firstProcedure = 0;
};

RefusedPlan WriteRefusedPlan(int procedures)
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    RefusedPlan ids{NextId(QStringLiteral("TESTPLAN")), NextId(QStringLiteral("SUBTEST")),
                    NextId(QStringLiteral("PROCEDURES"))};
    const QDate today = QDate::currentDate();
    BoundInsert plans(QStringLiteral("TESTPLAN"),
                      {"ID", "NAME", "TITLE", "ID_CONFIGURATION", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert configurationLinks(QStringLiteral("CONFIGURATION_LINKS"), {"ID_TESTPLAN", "ID_CONFIGURATION"});
    BoundInsert planLinks(QStringLiteral("TESTPLAN_LINKS"), {"ID_TESTPLAN", "ID_SUBTEST", "ORDER_SUBTEST"});
    BoundInsert subTests(QStringLiteral("SUBTEST"),
                         {"ID", "NAME", "TITLE", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert rows(QStringLiteral("PROCEDURES"),
                     {"ID", "NAME", "TITLE", "WORKLOAD", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert procedureLinks(QStringLiteral("PROCEDURE_LINKS"), {"ID_SUBTEST", "ID_PROCEDURE", "ORDER_PROCEDURE"});
    const QString planName = QStringLiteral("Refused plan");
    plans.Add({ids.plan, planName, planName, kConfiguration.toInt(), today, today, QStringLiteral("<p>Plan</p>")});
    configurationLinks.Add({ids.plan, kConfiguration.toInt()});
    const int subTestCount = (procedures + kProceduresPerSubTest - 1) / kProceduresPerSubTest;
    for (int s = 0; s < subTestCount; ++s) {
        const QString name = QStringLiteral("Refused sub-test %1").arg(s + 1);
        subTests.Add({ids.firstSubTest + s, name, name, today, today, QStringLiteral("<p>Sub-test</p>")});
        planLinks.Add({ids.plan, ids.firstSubTest + s, s + 1});
    }
    for (int p = 0; p < procedures; ++p) {
        const QString name = QStringLiteral("Refused procedure %1").arg(p + 1);
        rows.Add({ids.firstProcedure + p, name, name, 1, today, today, RefusedDescription(p)});
        procedureLinks.Add(
            {ids.firstSubTest + p / kProceduresPerSubTest, ids.firstProcedure + p, p % kProceduresPerSubTest + 1});
    }
    for (BoundInsert* table : {&plans, &configurationLinks, &subTests, &rows, &planLinks, &procedureLinks})
        table->Flush();
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The refused plan could not be committed."));
    return ids;
}

void RemoveRefusedPlan(const RefusedPlan& ids)
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    const QVariantList plan{ids.plan};
    connection.Query(QStringLiteral("DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST >= ?"), {ids.firstSubTest});
    connection.Query(QStringLiteral("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"), plan);
    connection.Query(QStringLiteral("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ?"), plan);
    connection.Query(QStringLiteral("DELETE FROM PROCEDURES WHERE ID >= ?"), {ids.firstProcedure});
    connection.Query(QStringLiteral("DELETE FROM SUBTEST WHERE ID >= ?"), {ids.firstSubTest});
    connection.Query(QStringLiteral("DELETE FROM TESTPLAN WHERE ID = ?"), plan);
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The refused plan could not be removed."));
}

}  // namespace

int BenchRun::PublishInChild(const QString& planId, const QString& file)
{
    HTMLTemplate::InstallStyleSheetLoader();
    QElapsedTimer timer;
    timer.start();
    Publication publication;
    publication.SetIdConfiguration(kConfiguration);
    publication.SetFileName(file);
    TestPlan plan;
    const bool done = plan.Find(planId) == 0 && publication.EditTestPlan(plan, true) == 0;
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%.3f %.1f\n", seconds, BenchClock::PeakMemoryMb());
    std::fflush(stdout);
    return done ? 0 : 1;
}

QList<BenchFigure> BenchRun::RefusedPublicationFigures()
{
    const int procedures = m_shape.name == QLatin1String("large") ? 5000 : 200;
    BenchFigure time{
        QStringLiteral("P37"),
        QStringLiteral("%1 refused descriptions as one document (floor: reads, its bytes)").arg(procedures),
        QStringLiteral("10 s")};
    BenchFigure memory{QStringLiteral("P37a"), QStringLiteral("peak memory of that publication (floor: the page)"),
                       QStringLiteral("< 1 GB")};
    time.unit = QStringLiteral("s");
    memory.unit = QStringLiteral("MB");
    if (m_databaseFile.isEmpty() || !SavePublicationTemplates()) {
        Expect(false, QStringLiteral("figure P37: the database or the templates are not there"));
        return {time, memory};
    }
    RefusedPlan ids;
    try {
        ids = WriteRefusedPlan(procedures);
        QList<double> times;
        QList<double> peaks;
        qint64 pageBytes = 0;
        const int runs = std::min(m_runs, 3);
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir folder;
            const QString page = folder.filePath(QStringLiteral("refused.htm"));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--publish"), QString::number(ids.plan), QStringLiteral("--engines"), m_engine,
                         QStringLiteral("--database"), m_databaseFile, QStringLiteral("--output"), page});
            const bool finished =
                child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
            if (!finished || values.size() != 2) {
                Expect(false, QStringLiteral("figure P37: the publication failed"));
                break;
            }
            times << values[0].toDouble();
            peaks << values[1].toDouble();
            pageBytes = QFileInfo(page).size();
        }
        std::sort(times.begin(), times.end());
        std::sort(peaks.begin(), peaks.end());
        if (!times.isEmpty()) {
            time.value = times[times.size() / 2];
            memory.value = peaks[peaks.size() / 2];
        }
        memory.floor = pageBytes / (1024.0 * 1024.0);
        std::unique_ptr<QTemporaryDir> folder;
        time.floor = BenchClock::MedianMs(
                         runs, [&] { folder = std::make_unique<QTemporaryDir>(); },
                         [&] {
                             BenchFloors::PlanPublication(QString::number(ids.plan), kConfiguration);
                             BenchFloors::WriteFiles(folder->path(), {pageBytes});
                         }) /
                     1000;
        // Each refused text shows escaped: its "<" as "&lt;", more than twice its size.
        Expect(pageBytes > qint64(procedures) * RefusedDescription(0).size() * 2,
               QStringLiteral("figure P37: a page of %1 bytes for %2 refused descriptions")
                   .arg(pageBytes)
                   .arg(procedures));
        RemoveRefusedPlan(ids);
    } catch (const std::exception& error) {
        Expect(false, QStringLiteral("figure P37: %1").arg(QString::fromUtf8(error.what())));
    }
    return {time, memory};
}
