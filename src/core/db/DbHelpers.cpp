/*
 * Offers helpers over the shared connection for new ids, ordering numbers, schema markers, bound
 * text and name look-ups. Numbers come from a Max plus 1 query through NextNumber, and a feature
 * test checks for a row of INFORMATION with a given VERSION. IdValue turns a text id into the int
 * that every id query binds, and raises a type-mismatch KvlError for anything else. User names are
 * cached only while at least one UserNameCache exists: a global count tracks nested scopes, and
 * the cache empties when the last one ends.
 */
#include "core/db/DbHelpers.h"

#include "core/db/AdoConnection.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <limits>

namespace {

constexpr long kTypeMismatch = 13;
constexpr long kOverflow = 6;

const QString kUndefinedUser = QStringLiteral("Undefined");
const QString kUnknownName = QStringLiteral("Unknown");

// The maximum plus 1, or 1 when there is none.
int NextNumber(const QString& statement, const QVariantList& values = {})
{
    // Scalar gives null both for no row and for Max over no rows. A maximum of 41 gives 42; a
    // maximum equal to the largest int raises the overflow error instead of wrapping.
    const QVariant maximum = gConnection().Scalar(statement, values);
    if (maximum.isNull())
        return 1;
    const qlonglong next = maximum.toLongLong() + 1;
    if (next > std::numeric_limits<int>::max())
        throw KvlError(kOverflow, QStringLiteral("Overflow"));
    return static_cast<int>(next);
}

bool HasMarker(const QString& version)
{
    // True only when some row's VERSION equals the given text exactly.
    return !gConnection()
                .Scalar(QStringLiteral("SELECT VERSION FROM INFORMATION WHERE VERSION = ?"), {version})
                .isNull();
}

// The NAME of the row whose ID is `id`; "Unknown" for a null name. A missing row is an error.
QString NameById(const QString& table, const QString& id)
{
    bool found = false;
    QVariant name;
    gConnection().ForEachRow(QStringLiteral("SELECT NAME FROM %1 WHERE ID = ?").arg(table), {IdValue(id)},
                             [&](const QSqlQuery& row) {
                                 // Keeps the first row when several match; read runs no statement,
                                 // as ForEachRow requires.
                                 if (!found)
                                     name = row.value(0);
                                 found = true;
                             });
    if (!found)
        throw KvlError(KvlError::kNoCurrentRecord,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                      "deleted. Requested operation requires a current record."));
    return name.isNull() ? kUnknownName : name.toString();
}

}  // namespace

int NewId(const QString& table)
{
    // A table name cannot be bound: only a plain identifier is accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "USERS" passes; "USERS;x" and "1A" are refused before any SQL text is built.
    if (!identifier.match(table).hasMatch())
        throw KvlError(KvlError::kGeneric, QStringLiteral("'%1' is not a table name.").arg(table));
    return NextNumber(QStringLiteral("select Max(Id) from ") + table);
}

int NextProcedureOrder(const QString& subTestId)
{
    // These order helpers give the next position under one parent, and 1 for a parent with no
    // children yet.
    return NextNumber(QStringLiteral("select Max(order_procedure) from Procedure_Links where id_subtest = ?"),
                      {IdValue(subTestId)});
}

int NextSubTestOrder(const QString& parentSubTestId)
{
    return NextNumber(QStringLiteral("select max(order_subtest) from subtest_links where id_subtest_parent = ?"),
                      {IdValue(parentSubTestId)});
}

int NextTestPlanOrder(const QString& testPlanId)
{
    return NextNumber(QStringLiteral("select max(order_subtest) from testplan_links where id_testplan = ?"),
                      {IdValue(testPlanId)});
}

bool IsUserManagementOn()
{
    // Each feature test is the presence of one version marker row.
    return HasMarker(QStringLiteral("2.1"));
}

bool HasConfigurationLinks()
{
    return HasMarker(QStringLiteral("3.1"));
}

bool HasHistory()
{
    return HasMarker(QStringLiteral("3.2"));
}

bool HasUserTable()
{
    return HasMarker(QStringLiteral("2.0"));
}

namespace {

int gUserNameScopes = 0;
QHash<QString, QString> gUserNames;

}  // namespace

UserNameCache::UserNameCache()
{
    ++gUserNameScopes;
}

UserNameCache::~UserNameCache()
{
    // Only the outermost scope clears the cache, so nested scopes share what the outer one has
    // read.
    if (--gUserNameScopes == 0)
        gUserNames.clear();
}

QString StoredText(const QVariant& value)
{
    // A null QVariant turns into a null string and then into empty text.
    return BoundText(value.toString());
}

QString BoundText(const QString& text)
{
    // Gives a non-null empty string for a null one; any other text, empty or not, passes
    // unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

QString UserName(const QString& userId)
{
    // An empty id gives "Undefined" without a query.
    if (userId.isEmpty())
        return kUndefinedUser;
    if (gUserNameScopes > 0) {
        const auto known = gUserNames.constFind(userId);
        if (known != gUserNames.constEnd())
            return *known;
    }
    const auto read = [&]() -> QString {
        try {
            QSqlQuery query =
                gConnection().Query(QStringLiteral("SELECT * FROM USERS WHERE ID = ?"), {IdValue(userId)});
            // No matching row and a null NAME both give "Undefined".
            if (!query.next() || query.value(QStringLiteral("NAME")).isNull())
                return kUndefinedUser;
            return query.value(QStringLiteral("NAME")).toString();
        } catch (const KvlError& error) {
            LogError(QStringLiteral("Error_UserName:"), error);
            return kUndefinedUser;
        }
    };
    const QString name = read();
    // Inside a scope, "Undefined" results are cached too, so a failed read is not retried until
    // the cache empties.
    if (gUserNameScopes > 0)
        gUserNames.insert(userId, name);
    return name;
}

QString ProcedureName(const QString& procedureId)
{
    // A missing row or a failed read is logged and gives an empty string, while a stored null name
    // gives "Unknown", so the two cases stay apart.
    try {
        return NameById(QStringLiteral("PROCEDURES"), procedureId);
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_ProcedureName :"), error);
        return {};
    }
}

QString ConfigurationName(const QString& configurationId)
{
    try {
        return NameById(QStringLiteral("CONFIGURATION"), configurationId);
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_ConfigurationName :"), error);
        return {};
    }
}

int IdValue(const QString& id)
{
    bool ok = false;
    // Spaces around the digits are ignored: " 12 " gives 12, while "" and "12a" raise the
    // type-mismatch error.
    const int value = id.trimmed().toInt(&ok);
    if (!ok)
        throw KvlError(kTypeMismatch, QStringLiteral("Type mismatch: '%1' is not an id.").arg(id));
    return value;
}
