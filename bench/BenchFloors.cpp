/*
 * Measures the database floor for the benchmark figures. Each function runs plain SQL on the
 * shared connection that reads, or for the writers changes, the same rows a figure's own code
 * handles, and returns how many rows it touched. Most readers go through ReadAll, which steps
 * through every row and fetches every column so the engine does the full work. The subtree readers
 * prefix their query with the recursive occurrence statement, seeded either by a plan's links or
 * by a single sub-test. SearchLocations prepares its statements once and binds them again for each
 * parent, and WriteFiles covers the file side of a publication.
 */
#include "BenchFloors.h"

#include "core/db/AdoConnection.h"
#include "core/KeyHelpers.h"
#include "model/DbValues.h"
#include "model/History.h"
#include "platform/KvlError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace BenchFloors {

namespace {

// The sub-test occurrences below a plan or a sub-test, one row each, however often a sub-test
// is shared.
const QString kOccurrences = QStringLiteral(
    "WITH RECURSIVE OCC(ID, DEPTH) AS (%1 UNION ALL "
    "SELECT L.ID_SUBTEST_CHILD, O.DEPTH + 1 FROM SUBTEST_LINKS L JOIN OCC O ON L.ID_SUBTEST_PARENT = O.ID "
    "WHERE O.DEPTH < 10) ");

// Runs the statement with its bound values and fetches every column of every row, so the count
// reflects fully read rows. When sumColumn names a column and sum is given, that column's values
// are added to *sum as doubles; *sum is never reset here, so the caller starts it. A sumColumn of
// -1 matches no column.
qint64 ReadAll(const QString& statement, const QVariantList& values, int sumColumn = -1, double* sum = nullptr)
{
    QSqlQuery query = gConnection().Query(statement, values);
    const int columns = query.record().count();
    qint64 rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            const QVariant value = query.value(i);
            if (i == sumColumn && sum)
                *sum += value.toDouble();
        }
        ++rows;
    }
    return rows;
}

// Every column of every row; the first column's values go to `ids`.
qint64 ReadIds(QSqlQuery& query, QList<int>& ids)
{
    const int columns = query.record().count();
    qint64 rows = 0;
    for (; query.next(); ++rows) {
        // Column 0 is taken as the id. ids is only appended to, so a caller that reuses a list
        // clears it first.
        ids.append(query.value(0).toInt());
        for (int i = 1; i < columns; ++i)
            const QVariant value = query.value(i);
    }
    return rows;
}

// Prepares a forward-only statement on the shared connection and raises KvlError with the driver's
// text when preparation fails; forward-only suits the single pass ReadIds makes.
QSqlQuery Prepared(const QString& statement)
{
    QSqlQuery query(gConnection().Connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw KvlError(query.lastError().text());
    return query;
}

// Binds id to the first placeholder and executes. The same query is returned so its result can be
// read in place, and each call replaces the previous result set.
QSqlQuery& Run(QSqlQuery& query, int id)
{
    query.bindValue(0, id);
    if (!query.exec())
        throw KvlError(query.lastError().text());
    return query;
}

// The occurrences below the roots `seed` selects, sub-tests and procedures with their rows.
qint64 Occurrences(const QString& seed, const QVariantList& values)
{
    // The seed fills OCC's (ID, DEPTH) rows. The first branch gives one row per sub-test
    // occurrence, with 0 in the order column, and the second gives one row per procedure link of
    // each occurrence, so a procedure under two occurrences counts twice.
    return ReadAll(kOccurrences.arg(seed) +
                       QStringLiteral("SELECT S.ID, S.NAME, S.TITLE, S.DATE_CREATION, S.DATE_UPDATE, 0 "
                                      "FROM OCC O JOIN SUBTEST S ON S.ID = O.ID UNION ALL "
                                      "SELECT P.ID, P.NAME, P.TITLE, P.DATE_CREATION, P.DATE_UPDATE, "
                                      "L.ORDER_PROCEDURE FROM OCC O JOIN PROCEDURE_LINKS L ON L.ID_SUBTEST = O.ID "
                                      "JOIN PROCEDURES P ON P.ID = L.ID_PROCEDURE"),
                   values);
}

}  // namespace

// table and column are formatted into the text and only value and id are bound. Exactly one
// changed row counts as success, so both a missing id and an id that changes several rows raise.
void UpdateColumn(const QString& table, const QString& column, const QString& id, const QString& value)
{
    // Prepared once, as the engine needs it.
    if (gConnection().Change(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column),
                             {value, id.toInt()}) != 1)
        throw KvlError(QStringLiteral("%1 %2 was not updated").arg(table, id));
}

qint64 TopLevels()
{
    // The LEFT JOINs keep a configuration without plans as one row with null plan columns, so the
    // count is at least the number of configurations.
    return ReadAll(QStringLiteral("SELECT C.ID, C.NAME, T.ID, T.NAME FROM CONFIGURATION C "
                                  "LEFT JOIN CONFIGURATION_LINKS L ON L.ID_CONFIGURATION = C.ID "
                                  "LEFT JOIN TESTPLAN T ON T.ID = L.ID_TESTPLAN ORDER BY C.ID, T.ID"),
                   {});
}

qint64 PlanSubtree(const QString& planId)
{
    // Seeds with the plan's first-level sub-tests at depth 1, so with the recursion's limit of 10
    // the deepest occurrence read lies at depth 10.
    return Occurrences(QStringLiteral("SELECT ID_SUBTEST, 1 FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"),
                       {planId.toInt()});
}

qint64 PlanResults(const QString& planId, const QString& configurationId)
{
    // KEY_NODE is matched with LIKE against the pattern that ConfigurationKeyPattern builds from
    // the configuration id.
    return ReadAll(QStringLiteral("SELECT * FROM RESULT WHERE ID_TESTPLAN = ? AND KEY_NODE LIKE ?"),
                   {planId.toInt(), ConfigurationKeyPattern(configurationId)});
}

qint64 SetAllPassed(const QString& planId, const QString& configurationId)
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    const QVariant today = DbValues::Date(QDate::currentDate());
    const QVariantList place{planId.toInt(), ConfigurationKeyPattern(configurationId)};
    // The incrementing update must run first. The second update sets ITERATION to 1, so if it ran
    // first its rows would then match ITERATION > 0 and be raised again to 2.
    qint64 rows = connection.Change(QStringLiteral("UPDATE RESULT SET STATUS = ?, ITERATION = ITERATION + 1, "
                                                   "DATE_UPDATE = ? WHERE ID_TESTPLAN = ? AND KEY_NODE LIKE ? "
                                                   "AND ITERATION > 0"),
                                    QVariantList{static_cast<int>(kPassed), today} + place);
    // Results never played, with ITERATION 0 or null, also get a creation date. Each result
    // matches only one of the two WHERE clauses, so rows sums two disjoint counts.
    rows += connection.Change(QStringLiteral("UPDATE RESULT SET STATUS = ?, ITERATION = 1, DATE_UPDATE = ?, "
                                             "DATE_CREATION = ? WHERE ID_TESTPLAN = ? AND KEY_NODE LIKE ? AND "
                                             "(ITERATION = 0 OR ITERATION IS NULL)"),
                              QVariantList{static_cast<int>(kPassed), today, today} + place);
    // Both updates become visible together, and a failed commit raises instead of returning a
    // count.
    if (!transaction.Commit())
        throw KvlError(QStringLiteral("the results could not be committed"));
    return rows;
}

qint64 SubTestSubtree(const QString& subTestId)
{
    // The sub-test's own row is read too, as the node above its subtree.
    return Occurrences(QStringLiteral("SELECT CAST(? AS INTEGER), 0"), {subTestId.toInt()});
}

qint64 SubTestWorkLoad(const QString& subTestId, double& workLoad)
{
    // ReadAll only adds to the sum, so it is zeroed first. Column 3 is P.WORKLOAD; for example,
    // procedures with work loads 1, 2 and 2.5 give 5.5.
    workLoad = 0;
    return ReadAll(kOccurrences.arg(QStringLiteral("SELECT CAST(? AS INTEGER), 0")) +
                       QStringLiteral("SELECT P.ID, P.NAME, L.ORDER_PROCEDURE, P.WORKLOAD FROM OCC O "
                                      "JOIN PROCEDURE_LINKS L ON L.ID_SUBTEST = O.ID "
                                      "JOIN PROCEDURES P ON P.ID = L.ID_PROCEDURE"),
                   {subTestId.toInt()}, 3, &workLoad);
}

qint64 ChildrenWithResults(const QString& subTestId)
{
    // The LEFT JOIN gives a procedure link without results one row with null result columns, and a
    // link with n results n rows.
    return ReadAll(
        QStringLiteral("SELECT L.ID_PROCEDURE, L.ORDER_PROCEDURE, R.KEY_NODE, R.STATUS FROM PROCEDURE_LINKS L "
                       "LEFT JOIN RESULT R ON R.ID_PROCEDURE = L.ID_PROCEDURE WHERE L.ID_SUBTEST = ? "
                       "ORDER BY L.ORDER_PROCEDURE"),
        {subTestId.toInt()});
}

qint64 AllLinksAndResults()
{
    // Four tables are unioned into three columns each, and RESULT puts STATUS in the order column,
    // so the rows share a shape only for counting.
    return ReadAll(QStringLiteral("SELECT ID_TESTPLAN, ID_SUBTEST, ORDER_SUBTEST FROM TESTPLAN_LINKS UNION ALL "
                                  "SELECT ID_SUBTEST_PARENT, ID_SUBTEST_CHILD, ORDER_SUBTEST FROM SUBTEST_LINKS "
                                  "UNION ALL SELECT ID_SUBTEST, ID_PROCEDURE, ORDER_PROCEDURE FROM PROCEDURE_LINKS "
                                  "UNION ALL SELECT ID_TESTPLAN, ID_PROCEDURE, STATUS FROM RESULT"),
                   {});
}

qint64 DescriptionMatches(const QString& pattern)
{
    // The pattern is bound four times, once per placeholder, and the constant second column tags
    // which table each id came from. The backslash escape lets a caller match a literal % or _.
    return ReadAll(QStringLiteral("SELECT ID, 2 FROM CONFIGURATION WHERE DESCRIPTION LIKE ? ESCAPE '\\' UNION ALL "
                                  "SELECT ID, 3 FROM TESTPLAN WHERE DESCRIPTION LIKE ? ESCAPE '\\' UNION ALL "
                                  "SELECT ID, 4 FROM SUBTEST WHERE DESCRIPTION LIKE ? ESCAPE '\\' UNION ALL "
                                  "SELECT ID, 14 FROM PROCEDURES WHERE DESCRIPTION LIKE ? ESCAPE '\\'"),
                   {pattern, pattern, pattern, pattern});
}

qint64 ProcedureLinks()
{
    // This is an inner join, so a link whose procedure row is absent is not counted.
    return ReadAll(QStringLiteral("SELECT L.ID_SUBTEST, L.ID_PROCEDURE, L.ORDER_PROCEDURE, P.NAME, P.DATE_UPDATE "
                                  "FROM PROCEDURE_LINKS L JOIN PROCEDURES P ON P.ID = L.ID_PROCEDURE"),
                   {});
}

qint64 SearchLocations()
{
    QList<int> configurations;
    // All configuration ids are read before the prepared statements run, so each statement has
    // only one result set open at a time.
    QSqlQuery all = gConnection().Query(QStringLiteral("SELECT ID, NAME FROM CONFIGURATION ORDER BY ID"));
    qint64 rows = ReadIds(all, configurations);
    // Each statement is prepared once and bound again for every parent.
    QSqlQuery plans =
        Prepared(QStringLiteral("SELECT T.ID, T.NAME FROM CONFIGURATION_LINKS L JOIN TESTPLAN T ON "
                                "T.ID = L.ID_TESTPLAN WHERE L.ID_CONFIGURATION = ? ORDER BY T.ID"));
    QSqlQuery links =
        Prepared(QStringLiteral("SELECT L.ID_SUBTEST, L.ORDER_SUBTEST, S.NAME FROM TESTPLAN_LINKS L "
                                "JOIN SUBTEST S ON S.ID = L.ID_SUBTEST WHERE L.ID_TESTPLAN = ? "
                                "ORDER BY L.ORDER_SUBTEST"));
    QList<int> planIds;
    QList<int> subTests;
    for (const int configuration : configurations) {
        // planIds is reused and cleared for each configuration, while subTests keeps growing
        // across configurations.
        planIds.clear();
        // The count adds every level: the configurations, then the plans of each, then the
        // first-level links of each plan.
        rows += ReadIds(Run(plans, configuration), planIds);
        for (const int plan : planIds)
            rows += ReadIds(Run(links, plan), subTests);
    }
    return rows;
}

PublicationRows PlanPublication(const QString& planId, const QString& configurationId)
{
    PublicationRows read;
    const QVariantList plan{planId.toInt()};
    // The plan and configuration rows are read only for their cost, and their counts are
    // discarded.
    ReadAll(QStringLiteral("SELECT * FROM TESTPLAN WHERE ID = ?"), plan);
    ReadAll(QStringLiteral("SELECT * FROM CONFIGURATION WHERE ID = ?"), {configurationId.toInt()});
    // Seeded the same way as PlanSubtree, and reused as the prefix of three queries.
    const QString occurrences =
        kOccurrences.arg(QStringLiteral("SELECT ID_SUBTEST, 1 FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"));

    // The links: a row per sub-test occurrence (no procedure), then one per procedure occurrence.
    QSet<qint64> subTests;
    QSet<qint64> pages;
    QSqlQuery links = gConnection().Query(
        occurrences + QStringLiteral("SELECT O.ID, 0, 0 FROM OCC O UNION ALL SELECT L.ID_SUBTEST, L.ID_PROCEDURE, "
                                     "L.ORDER_PROCEDURE FROM OCC O JOIN PROCEDURE_LINKS L ON L.ID_SUBTEST = O.ID"),
        plan);
    while (links.next()) {
        const qint64 subTest = links.value(0).toLongLong();
        const qint64 procedure = links.value(1).toLongLong();
        const QVariant order = links.value(2);
        // A zero in the procedure column marks the sub-test branch of the union.
        if (procedure == 0) {
            ++read.subTestOccurrences;
            subTests.insert(subTest);
        } else {
            ++read.procedureOccurrences;
            // The sub-test id goes in the upper 32 bits and the procedure id in the lower ones,
            // giving one key per pair. For example, sub-test 5 with procedure 7 gives 5 * 2^32 +
            // 7. Pairs stay distinct while procedure ids fit in 32 bits.
            pages.insert(subTest << 32 | procedure);
        }
    }
    // A sub-test reached along two paths counts twice in subTestOccurrences but once here.
    read.subTests = subTests.size();
    read.procedurePages = pages.size();

    // Each item's row once, with the description columns.
    ReadAll(occurrences + QStringLiteral("SELECT ID, NAME, TITLE, DATE_CREATION, DATE_UPDATE, DESCRIPTION FROM "
                                         "SUBTEST WHERE ID IN (SELECT ID FROM OCC)"),
            plan);
    // IN reads each procedure once however many occurrences link it, which gives read.procedures
    // its distinct count.
    read.procedures =
        ReadAll(occurrences + QStringLiteral("SELECT ID, NAME, TITLE, WORKLOAD, DATE_CREATION, DATE_UPDATE, "
                                             "DESCRIPTION, RESULT FROM PROCEDURES WHERE ID IN (SELECT L.ID_PROCEDURE "
                                             "FROM OCC O JOIN PROCEDURE_LINKS L ON L.ID_SUBTEST = O.ID)"),
                plan);
    read.results = ReadAll(QStringLiteral("SELECT * FROM RESULT WHERE ID_TESTPLAN = ?"), plan);
    return read;
}

qint64 PlanLinks(const QString& planId)
{
    return ReadAll(QStringLiteral("SELECT * FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"), {planId.toInt()});
}

qint64 ItemRow(const QString& table, const QString& id)
{
    return ReadAll(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id.toInt()});
}

void WriteFiles(const QString& folder, const QList<qint64>& sizes)
{
    // One buffer as long as the largest size serves every file, and each write takes its first
    // sizes[i] bytes. An empty list gives an empty buffer and no files.
    const QByteArray bytes(sizes.isEmpty() ? 0 : *std::max_element(sizes.begin(), sizes.end()), 'x');
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // Files are named by position, as 0.htm, 1.htm and so on, replacing any files of those
        // names already in the folder.
        QFile file(QDir(folder).filePath(QString::number(i) + QStringLiteral(".htm")));
        // With Unbuffered, each write goes to the file directly. A short write counts as a
        // failure, just as a failed open does.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(bytes.constData(), sizes[i]) != sizes[i])
            throw KvlError(QStringLiteral("%1 could not be written").arg(file.fileName()));
    }
}

}  // namespace BenchFloors
