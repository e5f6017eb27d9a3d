/*
 * Reads one column of one table for many ids at once and caches each value by id, so that the page
 * generators ask the database once per batch and not once per item. Prefetch fills the cache,
 * Value falls back to a one-id Prefetch on a miss, and Lookup wraps Value with the picture
 * resolver; DescriptionColumns prefetches some of its columns and releases all of them together.
 */
#include "publishing/StoredColumns.h"

#include "core/db/AdoConnection.h"
#include "core/db/BoundLists.h"
#include "model/DbValues.h"
#include "model/SubTreeRows.h"

#include <QSqlQuery>

namespace {

constexpr qsizetype kIdsPerQuery = 512;

}  // namespace

void StoredColumns::Prefetch(const QStringList& ids)
{
    QStringList missing;
    // Ids already cached are skipped, even those known to have no row, and so are ids that
    // DbValues::Id turns into a null value.
    for (const QString& id : ids)
        if (!m_values.contains(id) && !DbValues::Id(id).isNull())
            missing << id;
    const QString statement = QStringLiteral("SELECT ID, %1 FROM %2 WHERE ID IN (%3)").arg(m_column, m_table);
    // For example, 1100 missing ids give batches of 512, 512 and 76.
    for (qsizetype start = 0; start < missing.size(); start += kIdsPerQuery) {
        const QStringList batch = missing.mid(start, kIdsPerQuery);
        QVariantList values;
        for (const QString& id : batch) {
            values << DbValues::Id(id);
            // Each id of the batch is first marked as having no row; a row the query returns
            // overwrites that mark, so an id without a row is not queried again.
            m_values.insert(id, std::nullopt);
        }
        // Padded, so that few statement texts are met and each stays prepared.
        BoundLists::PadWithLast(values, kIdsPerQuery);
        gConnection().ForEachRow(
            statement.arg(BoundLists::Marks(values.size(), QStringLiteral("?"))), values,
            [&](const QSqlQuery& row) { m_values.insert(DbValues::IdText(row.value(0)), row.value(1)); });
    }
}

std::optional<QVariant> StoredColumns::Value(const QString& id)
{
    auto found = m_values.constFind(id);
    if (found == m_values.constEnd()) {
        Prefetch({id});
        found = m_values.constFind(id);
    }
    return found == m_values.constEnd() ? std::nullopt : *found;
}

FieldPlaceholders::DescriptionLookup StoredColumns::Lookup()
{
    return [this](const QString& id) -> std::optional<QVariant> {
        std::optional<QVariant> value = Value(id);
        if (!m_pictures || !value || value->isNull())
            return value;
        QString html = value->toString();
        m_pictures(html, id);
        return QVariant(html);
    };
}

void DescriptionColumns::Prefetch(const SubTreeRows& rows)
{
    subTestDescriptions.Prefetch(rows.SubTestIds());
    const QStringList procedures = rows.ProcedureIds();
    procedureDescriptions.Prefetch(procedures);
    expectedResults.Prefetch(procedures);
}

void DescriptionColumns::Release()
{
    planDescriptions.Release();
    configurationDescriptions.Release();
    subTestDescriptions.Release();
    procedureDescriptions.Release();
    expectedResults.Release();
}
