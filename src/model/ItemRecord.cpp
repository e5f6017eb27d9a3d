/*
 * Shared row handling for items kept in m_table: reading one row by id, writing it back, and
 * inserting a new row under a fresh id. FindRow reads a fixed set of columns plus the subclass's
 * FindColumns, and ReadRow hands the same row to ReadColumns. UpdateRow and CreateRow add the
 * Stamp columns and change the held dates and author only once the write is committed. Failures
 * are logged under Label and returned as codes rather than raised.
 */
#include "model/ItemRecord.h"

#include "core/db/AdoConnection.h"
#include "core/db/BoundLists.h"
#include "core/db/DbHelpers.h"
#include "core/OptionDefaults.h"
#include "model/DbValues.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"

#include <QSqlQuery>

QString ItemRecord::Author() const
{
    // The name of the held author id, which is "0" when the row had no author.
    return UserName(m_idAuthor);
}

DescriptionDocument ItemRecord::Document(const QString& fileName) const
{
    // Only the item's identity is filled in here; the test plan id, node key and expected-result
    // flag stay at their defaults for the caller to set.
    DescriptionDocument document;
    document.kind = m_table.className;
    document.table = m_table.name;
    document.fileName = fileName;
    document.id = m_id;
    document.name = m_name;
    return document;
}

QString ItemRecord::Label(const QString& method) const
{
    // For example, "Update" for the class name Configuration gives "Error_Update Configuration :
    // ".
    return QStringLiteral("Error_%1 %2 : ").arg(method, m_table.className);
}

QString ItemRecord::NamingPrefix() const
{
    return OptionDefaults::Get(m_table.prefixKey);
}

ItemRecord::Columns ItemRecord::Stamp(const QDate& today, bool created)
{
    Columns columns;
    // The creation date is written only for a new row. ID_USER is written only under user
    // management, because older databases lack that column.
    if (created)
        columns.append({QStringLiteral("DATE_CREATION"), DbValues::Date(today)});
    columns.append({QStringLiteral("DATE_UPDATE"), DbValues::Date(today)});
    if (gUserManagement)
        columns.append({QStringLiteral("ID_USER"), DbValues::Id(gUserId)});
    return columns;
}

int ItemRecord::FindRow(const QString& id)
{
    // An empty id returns 0 and leaves the object as it was.
    if (id.isEmpty())
        return 0;
    try {
        // Set before the read, so m_id holds the requested id even when no row is found or the
        // read fails.
        m_id = id;
        QStringList columns{QStringLiteral("NAME"), QStringLiteral("TITLE"), QStringLiteral("DATE_CREATION"),
                            QStringLiteral("DATE_UPDATE"),
                            QStringLiteral("CASE WHEN DESCRIPTION IS NULL THEN 0 ELSE 1 END AS HAS_DESCRIPTION")};
        columns << FindColumns();
        // Databases made before user management have no ID_USER column.
        const bool withAuthor = gUserManagement;
        if (withAuthor)
            columns << QStringLiteral("ID_USER");
        bool found = false;
        // A kept statement: the item's row is read on every selection and every save.
        gConnection().ForEachRow(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(columns.join(QStringLiteral(", ")), m_table.name),
            {DbValues::Id(id)}, [&](const QSqlQuery& row) {
                // Only the first row is read, so the fields come from a single row.
                if (!found)
                    ReadRow(row, withAuthor);
                found = true;
            });
        // 0 when the row was read, 1 when there was no row for the id.
        return found ? 0 : 1;
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Find")), error);
        return 1;
    }
}

void ItemRecord::ReadRow(const QSqlQuery& row, bool withAuthor)
{
    // A Null name or title keeps the value already held.
    if (!row.isNull(QStringLiteral("NAME")))
        m_name = row.value(QStringLiteral("NAME")).toString();
    if (!row.isNull(QStringLiteral("TITLE")))
        m_title = row.value(QStringLiteral("TITLE")).toString();
    // This only ever sets the flag; it is never cleared here.
    if (row.value(QStringLiteral("HAS_DESCRIPTION")).toInt() != 0)
        m_hasDescription = true;
    // A Null date means no date; it must not stop the rest of the row.
    m_dateCreation = DbValues::ReadDate(row.value(QStringLiteral("DATE_CREATION")));
    m_dateUpdate = DbValues::ReadDate(row.value(QStringLiteral("DATE_UPDATE")));
    // Subclass columns are read after the shared ones, from the same row.
    ReadColumns(row);
    if (withAuthor) {
        const QVariant author = row.value(QStringLiteral("ID_USER"));
        // A Null author becomes "0", the same value UpdateRow stores when user management is off.
        m_idAuthor = author.isNull() ? QStringLiteral("0") : DbValues::IdText(author);
    }
}

WriteOutcome ItemRecord::UpdateRow(const Columns& extra, const std::optional<UnchangedColumn>& unchanged)
{
    // Without an id nothing is written, and the result is still done.
    if (m_id.isEmpty())
        return kWriteDone;
    try {
        const QDate today = QDate::currentDate();
        const bool withAuthor = gUserManagement;
        Columns columns{{QStringLiteral("NAME"), m_name}, {QStringLiteral("TITLE"), m_title}};
        // Assignments run in this order: name, title, stamp, then extra. The bound values below
        // follow the same order.
        columns << Stamp(today, false) << extra;
        QStringList assignments;
        QVariantList values;
        for (const auto& [column, value] : columns) {
            assignments << column + QStringLiteral(" = ?");
            values << value;
        }
        // The id is bound after every SET value to match "WHERE ID = ?". The unchanged values come
        // last, matching the condition added after it.
        values << DbValues::Id(m_id);
        QString statement =
            QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(m_table.name, assignments.join(QStringLiteral(", ")));
        if (unchanged) {
            statement += QStringLiteral(" AND ") + unchanged->Condition(m_table.name);
            values << unchanged->Bound(m_table.name);
        }
        AdoConnection& connection = gConnection();
        // The write lock first: the compare and the write see one state, and another instance's
        // write is waited for.
        DbTransaction transaction(connection);
        const qint64 changed = connection.Change(statement, values);
        // No row changed while the row still exists means the condition failed: another writer
        // changed that column since it was shown.
        if (changed == 0 && unchanged &&
            connection
                    .Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(m_table.name),
                            {DbValues::Id(m_id)})
                    .toInt() != 0)
            return kChangedByOther;
        // The row went while the object was held: what the user changed cannot be stored.
        if (changed == 0)
            throw KvlError(kRowNotFound, QStringLiteral("Row cannot be located for updating. Some values may "
                                                        "have been changed since it was last read."));
        if (!transaction.Commit())
            throw KvlError(3251, QStringLiteral("The item could not be committed."));
        // Held values change only after the commit, so a failed save keeps the old date and
        // author.
        m_dateUpdate = today;
        m_idAuthor = withAuthor ? gUserId : QStringLiteral("0");
        return kWriteDone;
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Update")), error);
        // A busy database gets its own outcome, separate from other write failures.
        return DatabaseBusy::Is(error) ? kDatabaseBusy : kWriteFailed;
    }
}

QString ItemRecord::InsertWithNewId(const std::function<Columns(const QString& id)>& columns) const
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    // The id is taken inside the same transaction as the insert that uses it.
    const QString id = QString::number(NewId(m_table.idTable));
    QStringList names{QStringLiteral("ID")};
    QVariantList values{DbValues::Id(id)};
    // The callback receives the new id, so columns such as the name can contain it.
    for (const auto& [column, value] : columns(id)) {
        names << column;
        values << value;
    }
    connection.Run(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_table.name, names.join(QStringLiteral(", ")), BoundLists::Marks(values.size(), QStringLiteral("?"))),
        values);
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The new row could not be committed."));
    return id;
}

QString ItemRecord::InsertNamedWithNewId(const QString& prefix, const Columns& others) const
{
    // The three look-ups of the highest id read one snapshot, so they agree.
    const QString next = QStringLiteral("(SELECT COALESCE(MAX(ID), 0) + 1 FROM %1)").arg(m_table.idTable);
    // The prefix followed by the next id: with prefix "CFG" and a highest ID of 41, the row gets
    // ID 42 and the name and title "CFG42". A Null prefix gives the number alone.
    const QString named = QStringLiteral("COALESCE(CAST(? AS TEXT), '') || CAST(%1 AS TEXT)").arg(next);
    QStringList names{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("TITLE")};
    QStringList expressions{next, named, named};
    // One prefix value each for the name and title expressions. They are bound before the other
    // columns because those expressions come first.
    QVariantList values{prefix, prefix};
    for (const auto& [column, value] : others) {
        names << column;
        expressions << QStringLiteral("?");
        values << value;
    }
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    // RETURNING gives back the id the statement chose, so no second read is needed.
    const QVariant id = connection.Scalar(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
            .arg(m_table.name, names.join(QStringLiteral(", ")), expressions.join(QStringLiteral(", "))),
        values);
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The new row could not be committed."));
    return DbValues::IdText(id);
}

int ItemRecord::CreateRow(const Columns& extra)
{
    try {
        const QDate today = QDate::currentDate();
        const QString prefix = NamingPrefix();
        const bool withAuthor = gUserManagement;
        Columns others = Stamp(today, true);
        others << extra;
        // On PostgreSQL one statement takes the id and writes the row: one round trip to the
        // server instead of four, for the same row.
        const QString id = gConnection().Dialect().IsPostgreSQL()
                               ? InsertNamedWithNewId(prefix, others)
                               : InsertWithNewId([&](const QString& newId) {
                                     // Name and title are both the prefix followed by the new id.
                                     return Columns{{QStringLiteral("NAME"), prefix + newId},
                                                    {QStringLiteral("TITLE"), prefix + newId}}
                                            << others;
                                 });
        // The held fields are set to what the insert wrote, so the object now stands for the new
        // row.
        m_id = id;
        m_name = prefix + id;
        m_title = prefix + id;
        m_dateCreation = today;
        m_dateUpdate = today;
        // Without user management, the held author is left as it was.
        if (withAuthor)
            m_idAuthor = gUserId;
        return 0;
    } catch (const std::exception& error) {
        LogError(Label(QStringLiteral("Create")), error);
        return 1;
    }
}
