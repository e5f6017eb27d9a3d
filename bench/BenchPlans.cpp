/*
 * Writes a generated test plan straight into the database and removes it again. Write takes the
 * next free id of each item table and fills one BoundInsert per table inside a transaction. It
 * then flushes them, commits, and returns the plan's id with the first sub-test and procedure ids
 * it used. Remove takes those ids and, in one transaction, deletes the links and items from them
 * upward.
 */
#include "BenchPlans.h"

#include "BoundInsert.h"

#include "core/db/AdoConnection.h"
#include "platform/KvlError.h"

#include <QDate>

namespace {

// Procedures are split in order into sub-tests of this size.
constexpr int kProceduresPerSubTest = 100;

// Gives one above the highest id, or 1 for an empty table. All ids are taken before any insert, so
// the written block starts right after the existing rows.
int NextId(const QString& table)
{
    return gConnection().Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toInt() + 1;
}

}  // namespace

BenchPlans::Written BenchPlans::Write(const QString& name, const QString& configuration, const QString& description,
                                      int procedures, const std::function<QString(int)>& procedureDescription)
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    Written ids{NextId(QStringLiteral("TESTPLAN")), NextId(QStringLiteral("SUBTEST")),
                NextId(QStringLiteral("PROCEDURES"))};
    const QDate today = QDate::currentDate();
    BoundInsert plans(QStringLiteral("TESTPLAN"),
                      {"ID", "NAME", "TITLE", "ID_CONFIGURATION", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert configurationLinks(QStringLiteral("CONFIGURATION_LINKS"), {"ID_TESTPLAN", "ID_CONFIGURATION"});
    BoundInsert planLinks(QStringLiteral("TESTPLAN_LINKS"), {"ID_TESTPLAN", "ID_SUBTEST", "ORDER_SUBTEST"});
    BoundInsert subTests(QStringLiteral("SUBTEST"),
                         {"ID", "NAME", "TITLE", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert rows(QStringLiteral("PROCEDURES"),
                     {"ID", "NAME", "TITLE", "WORKLOAD", "DATE_CREATION", "DATE_UPDATE", "DESCRIPTION"});
    BoundInsert procedureLinks(QStringLiteral("PROCEDURE_LINKS"), {"ID_SUBTEST", "ID_PROCEDURE", "ORDER_PROCEDURE"});
    const QString planName = name + QStringLiteral(" plan");
    plans.Add({ids.plan, planName, planName, configuration.toInt(), today, today, description});
    configurationLinks.Add({ids.plan, configuration.toInt()});
    // Rounds up: 250 procedures need 3 sub-tests, and 0 procedures need none.
    const int subTestCount = (procedures + kProceduresPerSubTest - 1) / kProceduresPerSubTest;
    for (int s = 0; s < subTestCount; ++s) {
        const QString subTest = QStringLiteral("%1 sub-test %2").arg(name).arg(s + 1);
        subTests.Add({ids.firstSubTest + s, subTest, subTest, today, today, QStringLiteral("<p>Sub-test</p>")});
        planLinks.Add({ids.plan, ids.firstSubTest + s, s + 1});
    }
    for (int p = 0; p < procedures; ++p) {
        const QString procedure = QStringLiteral("%1 procedure %2").arg(name).arg(p + 1);
        rows.Add({ids.firstProcedure + p, procedure, procedure, 1, today, today, procedureDescription(p)});
        // Procedure p goes to sub-test p / 100 at order p % 100 + 1. For example, p = 250 lands in
        // the third sub-test at order 51.
        procedureLinks.Add(
            {ids.firstSubTest + p / kProceduresPerSubTest, ids.firstProcedure + p, p % kProceduresPerSubTest + 1});
    }
    // Items are flushed before the links that name them: the plan, its configuration link, the
    // sub-tests and the procedures, then the plan links and procedure links.
    for (BoundInsert* table : {&plans, &configurationLinks, &subTests, &rows, &planLinks, &procedureLinks})
        table->Flush();
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The %1 plan could not be committed.").arg(name));
    return ids;
}

void BenchPlans::Remove(const Written& ids)
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    const QVariantList plan{ids.plan};
    // Links are deleted before the items they name. The >= bounds delete every row from the first
    // written id upward, which relies on the written block still holding the highest ids.
    connection.Query(QStringLiteral("DELETE FROM PROCEDURE_LINKS WHERE ID_SUBTEST >= ?"), {ids.firstSubTest});
    connection.Query(QStringLiteral("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = ?"), plan);
    connection.Query(QStringLiteral("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = ?"), plan);
    connection.Query(QStringLiteral("DELETE FROM PROCEDURES WHERE ID >= ?"), {ids.firstProcedure});
    connection.Query(QStringLiteral("DELETE FROM SUBTEST WHERE ID >= ?"), {ids.firstSubTest});
    connection.Query(QStringLiteral("DELETE FROM TESTPLAN WHERE ID = ?"), plan);
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The plan could not be removed."));
}
