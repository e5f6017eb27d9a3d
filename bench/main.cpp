// The benchmark of the object model on a generated database: one line per figure, its floor
// (the engine reading the same rows in one plain query) and their ratio, for each engine.
#include "platform/WebEngineSanitizerOptions.h"
#include "platform/WebEngineStart.h"
#include "BenchDatabase.h"
#include "BenchFloors.h"
#include "BenchGenerator.h"
#include "BenchReport.h"
#include "BenchRun.h"

#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "model/History.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// What the database holds against what the generator says it wrote: the marked descriptions as
// the search's LIKE finds them, and the last day of each plan's history as the history writer
// computes it from the results.
QStringList GeneratedFaults(const BenchGenerator& generator, const BenchShape& shape)
{
    QStringList faults;
    AdoConnection& connection = gConnection();
    // The search word between % wildcards matches it anywhere in a description.
    const QString pattern = QLatin1Char('%') + QLatin1String(BenchGenerator::kSearchWord) + QLatin1Char('%');
    const BenchGenerator::Counts& marked = generator.MarkedDescriptions();
    const qint64 found = BenchFloors::DescriptionMatches(pattern);
    if (found != marked.Total())
        faults << QStringLiteral("%1 descriptions match, %2 were marked").arg(found).arg(marked.Total());
    // Each of the four tables is checked against its own count, so errors in two tables that
    // cancel out in the total are still reported.
    const QList<QPair<QString, qint64>> kinds{{QStringLiteral("CONFIGURATION"), marked.configurations},
                                              {QStringLiteral("TESTPLAN"), marked.testPlans},
                                              {QStringLiteral("SUBTEST"), marked.subTests},
                                              {QStringLiteral("PROCEDURES"), marked.procedures}};
    for (const auto& [table, count] : kinds) {
        const qint64 rows =
            connection
                .Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DESCRIPTION LIKE ? ESCAPE '\\'").arg(table),
                        {pattern})
                .toLongLong();
        if (rows != count)
            faults << QStringLiteral("%1: %2 descriptions match, %3 were marked").arg(table).arg(rows).arg(count);
    }

    // For example, 10 configurations with 4 plans each give 41 plans. With a fan-out of 3, the
    // expected number of search locations is 10 + 41 × 4 = 174.
    const qint64 plans = qint64(shape.configurations) * shape.plansPerConfiguration + 1;
    const qint64 locations = BenchFloors::SearchLocations();
    if (locations != shape.configurations + plans * (1 + shape.fanOut))
        faults << QStringLiteral("%1 search locations read").arg(locations);

    const qint64 historyRows = connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM HISTORY")).toLongLong();
    if (historyRows != generator.HistoryRows())
        faults << QStringLiteral("%1 history rows, %2 written").arg(historyRows).arg(generator.HistoryRows());
    const QString columns = QStringLiteral(
        "SELECT ID_TESTPLAN, ID_CONFIGURATION, ADVANCEMENT, WORKLOAD, COUNT_PASSED, COUNT_FAILED, COUNT_CANCELED, "
        "COUNT_WARNING FROM HISTORY WHERE DATE_UPDATE = ?");
    // One row per plan dated the generator's last history day, in plan order, with the eight
    // columns of `columns`.
    QList<QVariantList> lastDays;
    QSqlQuery last = connection.Query(columns + QStringLiteral(" ORDER BY ID_TESTPLAN"),
                                      {BenchGenerator::LastHistoryDay().toString(Qt::ISODate)});
    while (last.next()) {
        QVariantList row;
        for (int i = 0; i < 8; ++i)
            row << last.value(i);
        lastDays << row;
    }
    // Expects one plan per configuration up to kHistoryPlans. With 3 configurations and a larger
    // kHistoryPlans, exactly 3 rows must be found.
    if (lastDays.size() != std::min(BenchGenerator::kHistoryPlans, shape.configurations))
        faults << QStringLiteral("%1 plans have history on the last day").arg(lastDays.size());
    for (const QVariantList& row : lastDays) {
        // Today's row, written by the history writer and taken back with the transaction.
        DbTransaction transaction(connection);
        UpdateHistory(row[0].toString(), row[1].toString());
        QSqlQuery today = connection.Query(columns + QStringLiteral(" AND ID_TESTPLAN = ?"),
                                           {QDate::currentDate().toString(Qt::ISODate), row[0]});
        // Finding no row for today fails the comparison. Columns 2 to 7 (advancement to the
        // warning count) are compared within 1e-6 because they are read as doubles. The two id
        // columns are already fixed by the query.
        bool same = today.next();
        for (int i = 2; same && i < 8; ++i)
            same = std::abs(today.value(i).toDouble() - row[i].toDouble()) < 1e-6;
        if (!same)
            faults << QStringLiteral(
                          "test plan %1: the last day of its history is not what the history writer "
                          "computes")
                          .arg(row[0].toString());
    }
    return faults;
}

// Runs in a process of its own, so that the generator's memory stays out of figure 7.
int Generate(const BenchShape& shape, const QString& engine, const QString& file)
{
    QString error;
    if (!BenchDatabase::Open(engine, file, false, error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(error));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    BenchGenerator generator(shape);
    // Any exception from the generator or from ANALYZE returns 1, which RunEngine reports as a
    // failed generation.
    try {
        generator.Write();
        // The server's statistics, as its autovacuum would gather them on a database in use.
        if (engine == QLatin1String("postgres"))
            gConnection().Query(QStringLiteral("ANALYZE"));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: the generator failed: %s\n", qPrintable(engine), failure.what());
        return 1;
    }
    // The time includes the writing and, for postgres, ANALYZE, but not the check below.
    const double seconds = timer.elapsed() / 1000.0;
    std::printf(
        "%-9s %s database written in %.1f s: %lld procedure occurrences, %lld in test plan %s, %lld results, "
        "%lld history rows\n",
        qPrintable(engine), qPrintable(shape.name), seconds, static_cast<long long>(shape.Occurrences()),
        static_cast<long long>(shape.BigPlanOccurrences()), qPrintable(generator.BigPlanId()),
        static_cast<long long>(generator.ResultRows()), static_cast<long long>(generator.HistoryRows()));
    const auto print = [&](const char* what, const BenchGenerator::Counts& counts) {
        std::printf("%-9s \"%s\" %s: %lld configurations, %lld test plans, %lld sub-tests, %lld procedures\n",
                    qPrintable(engine), BenchGenerator::kSearchWord, what,
                    static_cast<long long>(counts.configurations), static_cast<long long>(counts.testPlans),
                    static_cast<long long>(counts.subTests), static_cast<long long>(counts.procedures));
    };
    print("in the descriptions of", generator.MarkedDescriptions());
    print("occurs as", generator.MarkedOccurrences());
    print("occurs in the big plan as", generator.BigPlanMarkedOccurrences());
    // The child's output goes straight to the parent's, so flushing here makes this summary appear
    // before any faults the check writes to stderr.
    std::fflush(stdout);
    // The check runs its own queries, and any of them can throw.
    try {
        const QStringList faults = GeneratedFaults(generator, shape);
        for (const QString& fault : faults)
            std::fprintf(stderr, "%s: the generated database is wrong: %s\n", qPrintable(engine), qPrintable(fault));
        return faults.isEmpty() ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: the generated database could not be checked: %s\n", qPrintable(engine),
                     failure.what());
        return 1;
    }
}

bool RunEngine(const BenchShape& shape, const QString& engine, int runs, const QStringList& only, BenchReport& report)
{
    // The folder, and with it the SQLite file, is deleted when RunEngine returns, after the
    // connection has been closed below.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.db"));
    QString error;
    if (!BenchDatabase::Open(engine, file, true, error)) {
        report.Fail(engine, error);
        return false;
    }
    // The parent's connection is closed before the child opens the same database to write it. The
    // database is opened again once the child has finished.
    gConnection().Close();
    QProcess child;
    // The child's printout and errors appear in this process's own output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The same executable runs in --generate mode, so the generator's memory stays in another
    // process.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--generate"), QStringLiteral("--size"), shape.name, QStringLiteral("--engines"),
                 engine, QStringLiteral("--database"), file});
    // Waits with no time limit. A crash and a non-zero exit code both count as a failed
    // generation.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        report.Fail(engine, QStringLiteral("the database could not be generated"));
        return false;
    }
    if (!BenchDatabase::Open(engine, file, false, error)) {
        report.Fail(engine, error);
        return false;
    }
    BenchRun run(shape, BenchGenerator::BigPlanId(), runs, only);
    run.SetDatabase(engine, file);
    // Failures are reported apart from the figures, and any failure makes this engine's result
    // false.
    report.Add(engine, run.Figures());
    for (const QString& failure : run.Failures())
        report.Fail(engine, failure);
    // Closed before the temporary folder, and the file in it, are removed.
    gConnection().Close();
    return run.Failures().isEmpty();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Figures 8 and 9 build the explorer window; without a display it is drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Figures 20 and 21 run the description editor's web view, started as the program starts it
    // (run by root, Chromium's sandbox would refuse to start).
    PrepareWebEngine();
    // The platform variable and the web engine setup above must both be in place before
    // QApplication is constructed.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("large or small."), QStringLiteral("size"), QStringLiteral("large")});
    parser.addOption({QStringLiteral("engines"), QStringLiteral("Comma-separated: sqlite, postgres."),
                      QStringLiteral("engines"), QStringLiteral("sqlite,postgres")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per figure; the median is printed."),
                      QStringLiteral("runs"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("figures"),
                      QStringLiteral("Comma-separated figures to measure, e.g. 4,R19 (1, 2 and 7 always)."),
                      QStringLiteral("figures")});
    // The internal modes are how RunEngine and BenchRun start their child processes from this same
    // executable.
    parser.addOption({QStringLiteral("generate"), QStringLiteral("Only write the database (used internally).")});
    parser.addOption({QStringLiteral("publish"), QStringLiteral("Only publish a test plan (used internally)."),
                      QStringLiteral("plan")});
    parser.addOption({QStringLiteral("print"),
                      QStringLiteral("Only publish a test plan and print it to PDF (used internally)."),
                      QStringLiteral("plan")});
    parser.addOption({QStringLiteral("output"), QStringLiteral("The page --publish writes, the PDF --print writes."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("The SQLite file to write."), QStringLiteral("file")});
    parser.process(app);

    BenchShape shape;
    // An unknown size exits with 2 before anything is opened.
    if (!BenchShape::Named(parser.value(QStringLiteral("size")), shape)) {
        std::fprintf(stderr, "Unknown size %s: large or small.\n", qPrintable(parser.value(QStringLiteral("size"))));
        return 2;
    }
    // Empty parts are skipped: "sqlite,,postgres" gives two engines. In the internal modes,
    // engines.value(0) is the single engine the parent passed, or an empty string if none was
    // given.
    const QStringList engines = parser.value(QStringLiteral("engines")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Settings and the error log stay in a world of their own, as in the tests.
    TestEnvironment environment;
    // The internal modes return before any report is printed. They still run inside the same test
    // environment as the parent.
    if (parser.isSet(QStringLiteral("generate")))
        return Generate(shape, engines.value(0), parser.value(QStringLiteral("database")));
    if (parser.isSet(QStringLiteral("publish")) || parser.isSet(QStringLiteral("print"))) {
        QString error;
        if (!BenchDatabase::Open(engines.value(0), parser.value(QStringLiteral("database")), false, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engines.value(0)), qPrintable(error));
            return 1;
        }
        // When both --print and --publish are given, --print is the one that runs.
        if (parser.isSet(QStringLiteral("print")))
            return BenchRun::PrintInChild(parser.value(QStringLiteral("print")),
                                          parser.value(QStringLiteral("output")));
        return BenchRun::PublishInChild(parser.value(QStringLiteral("publish")),
                                        parser.value(QStringLiteral("output")));
    }

    // At least one run: "--runs 0", or a value that is not a number, gives 1.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const QStringList only = parser.value(QStringLiteral("figures")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    BenchReport report(shape, runs);
    report.PrintHeader();
    bool ok = true;
    // RunEngine is on the left of &&, so every engine runs even after an earlier one has failed.
    for (const QString& engine : engines)
        ok = RunEngine(shape, engine, runs, only, report) && ok;
    report.PrintComparison();
    // Any entry in the error log fails the whole benchmark, whatever the figures say.
    if (environment.BugLogEntries() > 0) {
        std::fprintf(stderr, "The error log has entries:\n%s\n", qPrintable(environment.BugLog()));
        ok = false;
    }
    // Exits 0 only when every engine succeeded, the report counts no failures and the error log is
    // empty.
    return ok && report.Failures() == 0 ? 0 : 1;
}
