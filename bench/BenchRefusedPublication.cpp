// Figure P37: a plan of descriptions the description rule refuses, each nested past what it
// keeps and each unlike the others (so no refusal is remembered from another), published as one
// document. The publication runs in a process of its own, so that its peak memory is its own.
// The floor reads the same rows and writes as many bytes once; the peak's floor is the page's size.
#include "BenchClock.h"
#include "BenchFloors.h"
#include "BenchPlans.h"
#include "BenchRun.h"

#include "core/db/AdoConnection.h"
#include "model/TestPlan.h"
#include "platform/HtmlDocument.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kConfiguration = QStringLiteral("1");

// About 20 KB: one level past what the rule keeps, and a number that makes it a text of its own.
// A character past ASCII, as most texts hold, makes a page whose parse maps bytes to characters.
QString RefusedDescription(int n)
{
    return QStringLiteral("<div>").repeated(HtmlDocument::kMaxNesting + 4) +
           QStringLiteral("Step %1 \u2013 done").arg(n);
}

}  // namespace

bool BenchRun::Publish(const QString& planId, const QString& file)
{
    HTMLTemplate::InstallStyleSheetLoader();
    Publication publication;
    publication.SetIdConfiguration(kConfiguration);
    publication.SetFileName(file);
    TestPlan plan;
    return plan.Find(planId) == 0 && publication.EditTestPlan(plan, true) == 0;
}

int BenchRun::PublishInChild(const QString& planId, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    const bool done = Publish(planId, file);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%.3f %.1f\n", seconds, BenchClock::PeakMemoryMb());
    std::fflush(stdout);
    return done ? 0 : 1;
}

bool BenchRun::InChild(const QString& work, const QString& planId, const QString& output, double& seconds,
                       double& peakMb) const
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {work, planId, QStringLiteral("--engines"), m_engine, QStringLiteral("--database"), m_databaseFile,
                 QStringLiteral("--output"), output});
    const bool finished =
        child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    if (!finished || values.size() != 2)
        return false;
    seconds = values[0].toDouble();
    peakMb = values[1].toDouble();
    return true;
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
    BenchPlans::Written ids;
    try {
        ids = BenchPlans::Write(QStringLiteral("Refused"), kConfiguration, QStringLiteral("<p>Plan</p>"), procedures,
                                RefusedDescription);
        QList<double> times;
        QList<double> peaks;
        qint64 pageBytes = 0;
        const int runs = std::min(m_runs, 3);
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir folder;
            const QString page = folder.filePath(QStringLiteral("refused.htm"));
            double seconds = 0;
            double peak = 0;
            if (!InChild(QStringLiteral("--publish"), QString::number(ids.plan), page, seconds, peak)) {
                Expect(false, QStringLiteral("figure P37: the publication failed"));
                break;
            }
            times << seconds;
            peaks << peak;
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
        BenchPlans::Remove(ids);
    } catch (const std::exception& error) {
        Expect(false, QStringLiteral("figure P37: %1").arg(QString::fromUtf8(error.what())));
    }
    return {time, memory};
}
