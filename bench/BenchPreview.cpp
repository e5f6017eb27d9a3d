// Figure 30: the preview window's outline of the big plan filled, every sub-test and procedure
// occurrence a row. The floor reads the plan's link rows with the items' names and titles, one
// plain query per level, as many levels as the plan has.
#include "BenchClock.h"
#include "BenchFloors.h"
#include "BenchRun.h"

#include "core/db/AdoConnection.h"
#include "model/TestPlan.h"
#include "publishing/PreviewOutline.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Ids read from the database, written into the statement as numbers.
QString IdList(const QSet<qint64>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Reads every column; the sub-test ids of the rows (column 1 of the sub-test rows) go to `next`.
qint64 ReadLevel(const QString& statement, const QVariantList& values, QSet<qint64>& next)
{
    QSqlQuery query = gConnection().Query(statement, values);
    const int columns = query.record().count();
    qint64 rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            const QVariant value = query.value(i);
        if (query.value(0).toInt() == 0)
            next.insert(query.value(1).toLongLong());
        ++rows;
    }
    return rows;
}

// The plan's first-level links, then each level's sub-test and procedure links, each sub-test's
// links read once.
qint64 LinksByLevel(const QString& planId)
{
    QSet<qint64> pending;
    qint64 rows = ReadLevel(QStringLiteral("SELECT 0, L.ID_SUBTEST, L.ORDER_SUBTEST, S.NAME, S.TITLE FROM "
                                           "TESTPLAN_LINKS L JOIN SUBTEST S ON S.ID = L.ID_SUBTEST "
                                           "WHERE L.ID_TESTPLAN = ?"),
                            {planId.toInt()}, pending);
    QSet<qint64> read;
    for (int level = 0; level < 10 && !pending.isEmpty(); ++level) {
        read += pending;
        const QString ids = IdList(pending);
        QSet<qint64> next;
        rows += ReadLevel(QStringLiteral("SELECT 0, L.ID_SUBTEST_CHILD, L.ORDER_SUBTEST, S.NAME, S.TITLE FROM "
                                         "SUBTEST_LINKS L JOIN SUBTEST S ON S.ID = L.ID_SUBTEST_CHILD "
                                         "WHERE L.ID_SUBTEST_PARENT IN (%1) UNION ALL "
                                         "SELECT 1, L.ID_PROCEDURE, L.ORDER_PROCEDURE, P.NAME, P.TITLE FROM "
                                         "PROCEDURE_LINKS L JOIN PROCEDURES P ON P.ID = L.ID_PROCEDURE "
                                         "WHERE L.ID_SUBTEST IN (%1)")
                              .arg(ids),
                          {}, next);
        pending = next - read;
    }
    return rows;
}

}  // namespace

BenchFigure BenchRun::PreviewOutlineFigure()
{
    BenchFigure figure{QStringLiteral("30"),
                       QStringLiteral("preview outline of the big plan filled (floor: links, a query per level)"),
                       QStringLiteral("300 ms, 5x floor")};
    const qint64 occurrences = BenchFloors::PlanSubtree(m_bigPlanId);
    PreviewOutline outline;
    bool filled = true;
    figure.value = BenchClock::MedianMs(m_runs, [&] {
        TestPlan plan;
        plan.SetId(m_bigPlanId);
        plan.SetKey(PlanKey());
        plan.Find(m_bigPlanId);
        try {
            outline.FillExplorer(plan);
        } catch (const std::exception&) {
            filled = false;
        }
    });
    Expect(filled && outline.Rows().size() == occurrences + 1,
           QStringLiteral("figure 30: %1 outline rows for %2 occurrences").arg(outline.Rows().size()).arg(occurrences));
    figure.floor = BenchClock::MedianMs(m_runs, [&] { LinksByLevel(m_bigPlanId); });
    return figure;
}
