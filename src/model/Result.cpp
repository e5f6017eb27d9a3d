/*
 * Loads, inserts and updates the single RESULT row that a node key names, and keeps the object's
 * fields in step with it. Find reads the row through Columns and ReadRow. Create builds its insert
 * from NewRowColumns and NewRowValues, then copies the fields NewRow predicts. Update writes a
 * copy through WriteRow and copies it back only once the row and the plan's history commit
 * together in one transaction. The global gUserManagement decides whether ID_USER is read and
 * written, and each method reads it once so its column list and its values agree.
 */
#include "model/Result.h"

#include "core/db/AdoConnection.h"
#include "core/db/BoundLists.h"
#include "core/db/DbHelpers.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "model/DbValues.h"
#include "model/History.h"
#include "model/OccurrenceCheck.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// Prefixes for the bug log, one per operation, so a logged error tells which of Find, Update or
// Create raised it.
const QString kFindLabel = QStringLiteral("Error_Find Result : ");
const QString kUpdateLabel = QStringLiteral("Error_Update Result : ");
const QString kCreateLabel = QStringLiteral("Error_Create Result : ");

// Raised for any key that cannot name a row: an empty key, a key whose last segment gives no
// procedure id, or a key of fewer than three segments.
KvlError InvalidKey()
{
    return KvlError(KvlError::kGeneric, QStringLiteral("Invalid procedure call or argument"));
}

}  // namespace

QString Result::Tester() const
{
    return UserName(m_idTester);
}

// A null date shows the unplayed status name instead of a date; any valid date is shown in the
// current locale's short format.
QString Result::DateText(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : StatusName(kUnplayed);
}

QString Result::DateUpdate() const
{
    return DateText(m_dateUpdate);
}

QString Result::DateCreation() const
{
    return DateText(m_dateCreation);
}

// The locale's short format is tried first, then ISO 8601 (yyyy-MM-dd). Text that fits neither
// leaves an invalid QDate, so DateCreation then shows the unplayed status.
void Result::SetDateCreation(const QString& date)
{
    QDate value = QLocale().toDate(date.trimmed(), QLocale::ShortFormat);
    if (!value.isValid())
        value = QDate::fromString(date.trimmed(), Qt::ISODate);
    m_dateCreation = value;
}

// For a key whose last segment is 4|12|2 (after any trailing '$' is chopped), the answer is 12; a
// last segment with only two '|' fields answers the empty text.
QString Result::ProcedureIdOfKey(const QString& key)
{
    // Only the last segment is looked at, without splitting the whole key: a plan's keys are
    // read by the thousand.
    QStringView body(key);
    if (body.endsWith(QLatin1Char('$')))
        body.chop(1);
    // A key with no separator has no segments to read, so it holds no procedure id.
    const qsizetype separator = body.lastIndexOf(NodeKey::kSeparator);
    if (separator < 0)
        return {};
    const QList<QStringView> parts = body.mid(separator + 1).split(QLatin1Char('|'));
    return parts.size() >= 3 ? parts[1].toString() : QString();
}

// m_key is set before the query, so the object takes the key even when no row matches. Columns
// that are null keep whatever the object held, so call it on a fresh object.
int Result::Find(const QString& key)
{
    if (key.isEmpty())
        return 1;
    try {
        m_key = key;
        // Read once, so that the select list and ReadRow's positions agree for this row.
        const bool withTester = gUserManagement;
        bool found = false;
        // A kept statement: the result is read on every selection of a procedure.
        gConnection().ForEachRow(QStringLiteral("SELECT %1 FROM RESULT WHERE KEY_NODE = ?").arg(Columns(withTester)),
                                 {key}, [&](const QSqlQuery& row) {
                                     // Only the first matching row is taken; any further row for
                                     // the same key is ignored.
                                     if (found)
                                         return;
                                     found = true;
                                     ReadRow(row, withTester);
                                 });
        return found ? 0 : 1;
    } catch (const std::exception& error) {
        LogError(kFindLabel, error);
        return 1;
    }
}

// The column order here is the one ReadRow's position enum follows; a new column must go in both,
// before ID_USER, which always comes last.
QString Result::Columns(bool withTester)
{
    return QStringLiteral("ID_PROCEDURE, ID_TESTPLAN, STATUS, COMMENT, ITERATION, DATE_CREATION, DATE_UPDATE") +
           (withTester ? QStringLiteral(", ID_USER") : QString());
}

void Result::ReadRow(const QSqlQuery& row, bool withTester)
{
    // By position: a plan's results are read thousands at a time.
    enum { kProcedure, kTestPlan, kStatus, kComment, kIteration, kCreation, kUpdate, kTester };
    if (row.isNull(kProcedure) || row.isNull(kTestPlan))
        throw KvlError(94, QStringLiteral("Invalid use of Null"));
    m_idProcedure = DbValues::IdText(row.value(kProcedure));
    m_idTestPlan = DbValues::IdText(row.value(kTestPlan));
    if (!row.isNull(kStatus))
        m_status = row.value(kStatus).toInt();
    if (!row.isNull(kComment))
        m_comment = row.value(kComment).toString();
    if (!row.isNull(kIteration))
        m_iteration = row.value(kIteration).toInt();
    if (!row.isNull(kCreation))
        m_dateCreation = DbValues::ReadDate(row.value(kCreation));
    if (!row.isNull(kUpdate))
        m_dateUpdate = DbValues::ReadDate(row.value(kUpdate));
    if (withTester) {
        const QVariant tester = row.value(kTester);
        // A row without a tester gets "0", the same id WriteRow records when user management is
        // off.
        m_idTester = tester.isNull() ? QStringLiteral("0") : DbValues::IdText(tester);
    }
}

// The dates stay null and the iteration stays 0, so a new row shows as unplayed; Create copies
// only the ids, the status and the tester.
Result Result::NewRow(const QString& key)
{
    Result result;
    result.m_key = key;
    result.m_idTestPlan = TestPlanIdFromKey(key);
    result.m_idProcedure = ProcedureIdOfKey(key);
    result.m_status = kFailed;
    if (gUserManagement)
        result.m_idTester = gUserId;
    return result;
}

QStringList Result::NewRowColumns(bool withTester)
{
    QStringList columns{QStringLiteral("KEY_NODE"), QStringLiteral("ID_TESTPLAN"), QStringLiteral("ID_PROCEDURE"),
                        QStringLiteral("STATUS")};
    if (withTester)
        columns << QStringLiteral("ID_USER");
    return columns;
}

// The values follow NewRowColumns exactly: KEY_NODE, ID_TESTPLAN, ID_PROCEDURE, STATUS, then
// ID_USER with a tester.
QVariantList Result::NewRowValues(const QString& key, bool withTester)
{
    const QString procedureId = ProcedureIdOfKey(key);
    // Without a procedure the row could not be stored.
    if (procedureId.isEmpty())
        throw InvalidKey();
    QVariantList values{key, DbValues::Id(TestPlanIdFromKey(key)), DbValues::Id(procedureId),
                        static_cast<int>(kFailed)};
    if (withTester)
        values << DbValues::Id(gUserId);
    return values;
}

void Result::WriteRow(const std::optional<UnchangedColumn>& unchanged)
{
    // The key must have at least three segments; the test plan id is taken from the parsed key,
    // not from the object.
    const NodeKey parsed = NodeKey::Parse(m_key);
    if (parsed.Count() < 3)
        throw InvalidKey();
    m_idTestPlan = parsed.TestPlanId();
    const QString procedureId = ProcedureIdOfKey(m_key);
    const QDate today = QDate::currentDate();
    // Iteration 0 and 1 are both the first play.
    if (m_iteration == 0 || m_iteration == 1)
        m_dateCreation = today;
    m_dateUpdate = today;
    const bool withTester = gUserManagement;
    m_idTester = withTester ? gUserId : QStringLiteral("0");

    QStringList assignments{QStringLiteral("STATUS = ?"), QStringLiteral("ID_TESTPLAN = ?")};
    QVariantList values{m_status, DbValues::Id(m_idTestPlan)};
    // A key that gives no procedure id leaves ID_PROCEDURE as stored, instead of blanking it.
    if (!procedureId.isEmpty()) {
        m_idProcedure = procedureId;
        assignments << QStringLiteral("ID_PROCEDURE = ?");
        values << DbValues::Id(procedureId);
    }
    assignments << QStringLiteral("ITERATION = ?") << QStringLiteral("DATE_CREATION = ?")
                << QStringLiteral("DATE_UPDATE = ?");
    values << m_iteration << DbValues::Date(m_dateCreation) << DbValues::Date(m_dateUpdate);
    if (withTester) {
        assignments << QStringLiteral("ID_USER = ?");
        values << DbValues::Id(gUserId);
    }
    assignments << QStringLiteral("COMMENT = ?");
    // Bound values follow the placeholders: the SET list, then the key for WHERE, then the
    // unchanged column's value. Without a tester and with a procedure, that is STATUS,
    // ID_TESTPLAN, ID_PROCEDURE, ITERATION, DATE_CREATION, DATE_UPDATE, COMMENT, key.
    values << m_comment << m_key;
    QString statement =
        QStringLiteral("UPDATE RESULT SET %1 WHERE KEY_NODE = ?").arg(assignments.join(QStringLiteral(", ")));
    if (unchanged) {
        statement += QStringLiteral(" AND ") + unchanged->Condition(QStringLiteral("RESULT"));
        values << unchanged->Bound(QStringLiteral("RESULT"));
    }
    AdoConnection& connection = gConnection();
    const QSqlQuery query = connection.Query(statement, values);
    // With `unchanged`, no row affected has two causes: the row exists and its column moved, which
    // is ChangedByOther, or no row bears the key, which falls to the error below.
    if (query.numRowsAffected() == 0 && unchanged &&
        connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM RESULT WHERE KEY_NODE = ?"), {m_key}).toInt() != 0)
        throw ChangedByOther();
    // A result whose row has gone must not be reported as stored.
    if (query.numRowsAffected() == 0)
        throw KvlError(-2147217864L, QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                    "changed since it was last read."));
}

WriteOutcome Result::Update(const std::optional<UnchangedColumn>& unchanged)
{
    try {
        // Without a key no row can be written; the history alone would report a result stored.
        if (m_key.isEmpty())
            throw InvalidKey();
        // The write lock before the check: an unlink by another instance either ended before it
        // or waits until this result is stored.
        DbTransaction transaction(gConnection());
        // The object takes the written values only once they are committed.
        Result written = *this;
        // A place another user moved or unlinked since it was read takes no result, even where a
        // row still bears its key.
        if (!OccurrenceCheck::Exists(m_key))
            return kPlaceChanged;
        written.WriteRow(unchanged);
        // The history is written in the same transaction as the row, so the two commit or fail
        // together.
        UpdateHistory(written.m_idTestPlan, ConfigurationIdFromKey(m_key));
        if (!transaction.Commit())
            throw KvlError(3251, QStringLiteral("The result could not be committed."));
        *this = written;
        return kWriteDone;
    } catch (const ChangedByOther&) {
        return kChangedByOther;
    } catch (const std::exception& error) {
        LogError(kUpdateLabel, error);
        return DatabaseBusy::Is(error) ? kDatabaseBusy : kWriteFailed;
    }
}

// The values are built before the transaction opens, so a key without a procedure fails before any
// database work.
int Result::Create()
{
    try {
        const bool withTester = gUserManagement;
        const QVariantList values = NewRowValues(m_key, withTester);
        const QStringList columns = NewRowColumns(withTester);
        AdoConnection& connection = gConnection();
        DbTransaction transaction(connection);
        if (!OccurrenceCheck::Exists(m_key))
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("The result key '%1' names no place of the test plan.").arg(m_key));
        connection.Run(
            QStringLiteral("INSERT INTO RESULT (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")), BoundLists::Marks(columns.size(), QStringLiteral("?"))),
            values);
        UpdateHistory(TestPlanIdFromKey(m_key), ConfigurationIdFromKey(m_key));
        if (!transaction.Commit())
            throw KvlError(3251, QStringLiteral("The result could not be committed."));
        // After the commit the object takes only the ids, the status and the tester of a new row;
        // its comment, iteration and dates are left as they were.
        const Result created = NewRow(m_key);
        m_idTestPlan = created.m_idTestPlan;
        m_idProcedure = created.m_idProcedure;
        m_status = created.m_status;
        if (withTester)
            m_idTester = created.m_idTester;
        return 0;
    } catch (const std::exception& error) {
        LogError(kCreateLabel, error);
        return 1;
    }
}
