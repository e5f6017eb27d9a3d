#include "model/HistoryCount.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "model/DbValues.h"
#include "model/LivingPlaces.h"
#include "model/OccurrenceKey.h"
#include "platform/KvlError.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The link a procedure key names in its last segment.
struct Link
{
    int subTest = 0;
    int procedure = 0;
    int order = 0;
};

// The key of the place above the procedure `key` names, with `link` set; "" for a key that is not
// a procedure's key spelt as OccurrenceKey spells it.
QString PlaceOf(const QString& key, Link* link)
{
    const qsizetype last = key.lastIndexOf(NodeKey::kSeparator);
    if (last < 0 || !key.endsWith(QLatin1Char('$')))
        return {};
    const QStringView step = QStringView(key).mid(last + 1).chopped(1);
    const qsizetype first = step.indexOf(QLatin1Char('|'));
    const qsizetype second = step.indexOf(QLatin1Char('|'), first + 1);
    if (first < 0 || second < 0)
        return {};
    bool ok[3] = {};
    link->subTest = step.left(first).toInt(&ok[0]);
    link->procedure = step.mid(first + 1, second - first - 1).toInt(&ok[1]);
    link->order = step.mid(second + 1).toInt(&ok[2]);
    const QString place = key.left(last);
    if (!ok[0] || !ok[1] || !ok[2] ||
        key != OccurrenceKey::Procedure(place, QString::number(link->subTest), QString::number(link->procedure),
                                        link->order))
        return {};
    return place;
}

void Add(HistoryCount::Figures& figures, int status, const QVariant& workLoad, const QVariant& iteration)
{
    if (status < kPassed || status > kWarning)
        throw KvlError(9, QStringLiteral("Subscript out of range"));
    ++figures.counters[static_cast<size_t>(status)];
    // Null work loads and iterations add nothing, as in a sum.
    if (workLoad.isNull())
        return;
    if (!iteration.isNull())
        figures.spent += workLoad.toDouble() * iteration.toDouble();
    if (status != kCanceled)
        figures.planned += workLoad.toDouble();
    if (status == kPassed || status == kWarning)
        figures.realized += workLoad.toDouble();
}

}  // namespace

HistoryCount::Figures HistoryCount::Living(const QString& testPlanId, const QString& configurationId)
{
    AdoConnection& connection = gConnection();
    const QVariant testPlan = DbValues::Id(testPlanId);
    // The sub-test places of the plan, a few per thousand procedure places: building every
    // procedure key in SQL and meeting RESULT's key with each cost most of an unlink in a big plan.
    QHash<QString, int> places;
    const LivingPlaces::Statement living = LivingPlaces::ProcedurePlaces(testPlanId, configurationId);
    connection.ForEachRow(living.with + QStringLiteral("SELECT KEY_NODE, ID_SUBTEST FROM PLACES"), living.values,
                          [&](const QSqlQuery& row) { places.insert(row.value(0).toString(), row.value(1).toInt()); });
    Figures figures;
    if (places.isEmpty())
        return figures;
    // Each result of the plan with every link of its procedure; it counts when its key is the one a
    // living place gives the link it names, spelt as the explorer spells it. A key names one link,
    // so a result counts at most once.
    const QString planKey = OccurrenceKey::Plan(IdValue(configurationId), testPlan.toInt()) + NodeKey::kSeparator;
    const QString results = QStringLiteral(
        "SELECT RESULT.KEY_NODE, RESULT.STATUS, CAST(PROCEDURES.WORKLOAD AS DOUBLE PRECISION), RESULT.ITERATION, "
        "RESULT.ID_PROCEDURE, PROCEDURE_LINKS.ID_SUBTEST, PROCEDURE_LINKS.ORDER_PROCEDURE FROM RESULT INNER JOIN "
        "PROCEDURES ON PROCEDURES.ID = RESULT.ID_PROCEDURE LEFT JOIN PROCEDURE_LINKS ON "
        "PROCEDURE_LINKS.ID_PROCEDURE = RESULT.ID_PROCEDURE WHERE RESULT.ID_TESTPLAN = ? AND RESULT.KEY_NODE LIKE ?");
    struct Elsewhere
    {
        Link link;
        int status;
        QVariant workLoad;
        QVariant iteration;
    };
    QHash<QString, Elsewhere> elsewhere;
    connection.ForEachRow(results, {testPlan, planKey + QLatin1Char('%')}, [&](const QSqlQuery& row) {
        const QString key = row.value(0).toString();
        Link link;
        const auto place = places.constFind(PlaceOf(key, &link));
        if (place == places.cend() || *place != link.subTest)
            return;
        if (link.procedure != row.value(4).toInt()) {
            // A row whose procedure is not the one its key names: that link is read on its own.
            elsewhere.insert(key, {link, row.value(1).toInt(), row.value(2), row.value(3)});
            return;
        }
        if (row.value(5).isNull() || row.value(5).toInt() != link.subTest || row.value(6).toInt() != link.order)
            return;
        Add(figures, row.value(1).toInt(), row.value(2), row.value(3));
    });
    for (const Elsewhere& row : std::as_const(elsewhere)) {
        if (!connection
                 .Scalar(QStringLiteral("SELECT 1 FROM PROCEDURE_LINKS WHERE ID_SUBTEST = ? AND ID_PROCEDURE = ? AND "
                                        "ORDER_PROCEDURE = ?"),
                         {row.link.subTest, row.link.procedure, row.link.order})
                 .isNull())
            Add(figures, row.status, row.workLoad, row.iteration);
    }
    return figures;
}
