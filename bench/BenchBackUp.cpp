// Figure 36: the open SQLite database backed up as Tools > Database > Back Up does it, a
// consistent snapshot taken while the database stays open. The floor copies the file as it lies.
#include "BenchClock.h"
#include "BenchRun.h"

#include "core/db/AdoConnection.h"
#include "mainwindow/DatabaseFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The rows of the tables the back-up must carry, read on `connection`.
QStringList RowCounts(const AdoConnection& connection)
{
    QStringList counts;
    for (const char* table : {"CONFIGURATION", "TESTPLAN", "SUBTEST", "PROCEDURES", "TESTPLAN_LINKS", "SUBTEST_LINKS",
                              "PROCEDURE_LINKS", "RESULT", "HISTORY"})
        counts << QString::number(
            connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong());
    return counts;
}

}  // namespace

BenchFigure BenchRun::BackUpFigure()
{
    BenchFigure figure{QStringLiteral("36"), QStringLiteral("SQLite database backed up (floor: a plain file copy)"),
                       QStringLiteral("2000 ms")};
    AdoConnection& connection = gConnection();
    if (!connection.Dialect().IsSQLite()) {
        figure.missing = QStringLiteral("a server is backed up by pg_dump, which the figure does not time");
        return figure;
    }
    try {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("backup.db"));
        figure.value = BenchClock::MedianMs(m_runs, [&] { DatabaseFile::BackUp(connection, target); });
        const QString copy = folder.filePath(QStringLiteral("copy.db"));
        figure.floor = BenchClock::MedianMs(
            m_runs, [&] { QFile::remove(copy); }, [&] { QFile::copy(connection.DataSource, copy); });
        AdoConnection backUp;
        Expect(backUp.OpenAccess(target) && RowCounts(backUp) == RowCounts(connection),
               QStringLiteral("figure 36: the back-up does not hold the database's rows"));
    } catch (const std::exception& failure) {
        Expect(false, QStringLiteral("figure 36: ") + QString::fromUtf8(failure.what()));
    }
    return figure;
}
