/*
 * Writes a checked XmlPlan::Plan into the database inside one transaction. It chooses the
 * configuration: an existing one with the file's id when the options ask for it and it exists,
 * otherwise a new one. It then allocates the plan's id and the first sub-test and procedure ids,
 * and lets XmlPlanTree turn the sub-tests into table rows. RowWriter inserts the rows table by
 * table, items before the links and results that name them, and reports progress as a whole
 * percent of all rows. Failures are thrown as KvlError, and the counts of content dropped from
 * descriptions become warning sentences through LeftOut before the commit.
 */
#include "publishing/XmlPlanStore.h"

#include "core/db/AdoConnection.h"
#include "core/db/BatchInsert.h"
#include "core/db/DbHelpers.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/History.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/CssSanitizer.h"
#include "platform/KvlError.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/XmlPlanTree.h"

#include <QSqlQuery>

namespace {

// The key under which HTMLTemplate().Save stores the imported style sheet.
constexpr int kStyleSheet = 17;

QVariant NullText()
{
    // A null value typed as a string, so a missing optional field is bound as NULL rather than as
    // text.
    return QVariant(QMetaType::fromType<QString>());
}

QVariant Optional(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : NullText();
}

QStringList ColumnNames(const ItemRecord::Columns& columns)
{
    // ColumnNames and ColumnValues read the same list in the same order, so the i-th name always
    // belongs to the i-th value.
    QStringList names;
    for (const auto& column : columns)
        names << column.first;
    return names;
}

QVariantList ColumnValues(const ItemRecord::Columns& columns)
{
    QVariantList values;
    for (const auto& column : columns)
        values << column.second;
    return values;
}

// Writes tables in a few statements each and tells the share of all the rows written so far.
class RowWriter
{
public:
    RowWriter(qsizetype total, const std::function<void(int)>& progress) : m_total(total), m_progress(progress) {}

    void Write(const TableRows& rows)
    {
        // An empty table sends no statement and does not move the progress.
        if (rows.rows.isEmpty())
            return;
        BatchInsert insert(gConnection(),
                           QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(rows.table, rows.columns.join(", ")),
                           static_cast<int>(rows.columns.size()));
        for (const QVariantList& row : rows.rows) {
            insert.Add(row);
            // Progress counts rows as they are added, before Flush is reached.
            ++m_done;
            Report();
        }
        insert.Flush();
    }

private:
    void Report()
    {
        // Nothing is reported without a callback or with no rows at all; the zero test also keeps
        // the division below defined.
        if (!m_progress || m_total == 0)
            return;
        // The percent is truncated: with 200 rows in all, row 1 gives 0, row 2 gives 1 and row 200
        // gives 100. Because m_reported starts at -1, the first 0 is reported, and a percent
        // shared by several rows is reported once.
        const int percent = static_cast<int>(static_cast<double>(m_done) * 100.0 / static_cast<double>(m_total));
        if (percent != m_reported) {
            m_reported = percent;
            m_progress(percent);
        }
    }

    qsizetype m_total;
    qsizetype m_done = 0;
    int m_reported = -1;
    std::function<void(int)> m_progress;
};

// The name of the configuration `id`, when it exists.
std::optional<QString> ConfigurationName(int id)
{
    // Stays nullopt when no row has that id, and that absence is what makes Store create a new
    // configuration instead.
    std::optional<QString> name;
    gConnection().ForEachRow(QStringLiteral("SELECT NAME FROM CONFIGURATION WHERE ID = ?"), {id},
                             [&](const QSqlQuery& row) { name = row.value(0).toString(); });
    return name;
}

// Updates the configuration `id` from the fields the file has, as Update stamps it.
void UpdateConfiguration(const XmlPlan::Configuration& file, int id, const QDate& today)
{
    ItemRecord::Columns columns;
    const QList<std::pair<const char*, const std::optional<QString>*>> fields{{"NAME", &file.name},
                                                                              {"TITLE", &file.title},
                                                                              {"EQUIPMENT1", &file.equipment1},
                                                                              {"EQUIPMENT2", &file.equipment2},
                                                                              {"EQUIPMENT3", &file.equipment3}};
    // Only the fields the file carries are set, so a missing name or title keeps the value already
    // stored.
    for (const auto& [column, value] : fields) {
        if (*value)
            columns.append({QString::fromLatin1(column), **value});
    }
    columns << ItemRecord::Stamp(today, false);
    // The names joined by " = ?, " plus the final " = ?" give one placeholder per column, as in
    // "SET NAME = ?, TITLE = ?, ... = ? WHERE ID = ?". The id is bound after all the values.
    gConnection().Run(QStringLiteral("UPDATE CONFIGURATION SET %1 = ? WHERE ID = ?")
                          .arg(ColumnNames(columns).join(QStringLiteral(" = ?, "))),
                      ColumnValues(columns) << id);
}

// A new item row as Create makes it, with `own` columns after ID, NAME and TITLE.
TableRows NewItemRow(const ItemRecord& kind, int id, const QString& name, const QString& title,
                     const ItemRecord::Columns& own, const QDate& today)
{
    // The stamp columns follow the item's own columns, and the values line up with ID, NAME, TITLE
    // and then those columns.
    const ItemRecord::Columns columns = own + ItemRecord::Stamp(today, true);
    return {kind.TableInfo().name,
            QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("TITLE")} + ColumnNames(columns),
            {QVariantList{id, name, title} + ColumnValues(columns)}};
}

// The file's history rows of the plan; a row without a date is today's. The reader keeps one row
// per day, as the table's key does.
TableRows HistoryRows(const QList<XmlPlan::History>& history, const QVariantList& place, const QDate& today)
{
    // The values below follow this column list, where COUNT_CANCELED comes before COUNT_WARNING.
    TableRows rows{QStringLiteral("HISTORY"),
                   {QStringLiteral("ID_TESTPLAN"), QStringLiteral("ID_CONFIGURATION"), QStringLiteral("ADVANCEMENT"),
                    QStringLiteral("WORKLOAD"), QStringLiteral("DATE_UPDATE"), QStringLiteral("COUNT_PASSED"),
                    QStringLiteral("COUNT_FAILED"), QStringLiteral("COUNT_CANCELED"), QStringLiteral("COUNT_WARNING")},
                   {}};
    for (const XmlPlan::History& row : history) {
        // The date is stored as ISO text, and a row without one takes the date Store was called
        // with.
        const QString day = (row.date.isValid() ? row.date : today).toString(Qt::ISODate);
        rows.rows.append(place + QVariantList{row.advancement, row.workload, day, row.passed, row.failed, row.canceled,
                                              row.warning});
    }
    return rows;
}

}  // namespace

QStringList XmlPlanStore::LeftOut(int dropped, int droppedPictures, int refusedDescriptions)
{
    QStringList sentences;
    if (droppedPictures == 1)
        sentences << QStringLiteral("1 picture was left out: an exchange file carries no pictures.");
    else if (droppedPictures > 1)
        sentences
            << QStringLiteral("%1 pictures were left out: an exchange file carries no pictures.").arg(droppedPictures);
    if (refusedDescriptions == 1)
        sentences << QStringLiteral(
            "1 description could not be read within the time and memory its file allows: "
            "it was stored as text.");
    else if (refusedDescriptions > 1)
        sentences << QStringLiteral(
                         "%1 descriptions could not be read within the time and memory their file allows: "
                         "they were stored as text.")
                         .arg(refusedDescriptions);
    // dropped counts every item taken out of descriptions, pictures and refused descriptions
    // included. So 5 dropped with 2 pictures and 1 refused description leaves 2 other items. Each
    // count picks a singular or plural sentence, and a count of 0 adds none.
    const int others = dropped - droppedPictures - refusedDescriptions;
    if (others == 1)
        sentences << QStringLiteral("1 item that descriptions may not hold was dropped from its pages.");
    else if (others > 1)
        sentences << QStringLiteral(
                         "%1 items that descriptions may not hold (scripts, frames, plug-ins, unknown "
                         "attributes and styles) were dropped from its pages.")
                         .arg(others);
    return sentences;
}

XmlPlanStore::Stored XmlPlanStore::Store(const XmlPlan::Plan& plan, const Options& options,
                                         const std::function<void(int)>& progress)
{
    AdoConnection& connection = gConnection();
    // The commit at the end of this method is its only one. A throw before it leaves nothing
    // committed by this call.
    DbTransaction transaction(connection);
    const QDate today = QDate::currentDate();
    Stored stored;

    // The file's configuration id is checked whether it is used or not.
    const int fileConfigurationId = IdValue(plan.configuration.id);
    // The existing configuration is looked up only when the options ask for it.
    const std::optional<QString> existingName =
        options.configuration ? ConfigurationName(fileConfigurationId) : std::nullopt;
    const Configuration configurationKind;
    // When the file's id names no existing configuration, a new id is allocated and the file's id
    // is not used.
    const int configurationId = existingName ? fileConfigurationId : NewId(configurationKind.TableInfo().idTable);
    const QString defaultConfigurationName = configurationKind.NamingPrefix() + QString::number(configurationId);
    stored.configurationId = QString::number(configurationId);
    // The name falls back from the file's name to the existing configuration's name, then to the
    // naming prefix followed by the id.
    stored.configurationName = plan.configuration.name.value_or(existingName.value_or(defaultConfigurationName));

    const TestPlan planKind;
    const int testPlanId = NewId(planKind.TableInfo().idTable);
    const QString defaultPlanName = planKind.NamingPrefix() + QString::number(testPlanId);
    stored.testPlanId = QString::number(testPlanId);
    // With keepName off, the file's plan name is ignored even when the file has one.
    stored.testPlanName = options.keepName ? plan.name.value_or(defaultPlanName) : defaultPlanName;

    XmlPlanTree::Place place;
    place.configurationId = stored.configurationId;
    place.testPlanId = stored.testPlanId;
    place.keepName = options.keepName;
    place.today = today;
    // Each table's new ids follow its highest one: the allocation locks, held to the commit, keep
    // them free.
    place.firstSubTestId = NewId(SubTest().TableInfo().idTable);
    place.firstProcedureId = NewId(Procedure().TableInfo().idTable);
    place.budget = options.budget;
    // Points at the plan's stored judgments, so the tree reuses them; the plan outlives the tree,
    // which lives only within this call.
    place.judged = &plan.judged;
    XmlPlanTree tree(place);
    tree.Add(plan.subTests);

    const QVariantList planPlace{testPlanId, configurationId};
    TableRows history;
    // When HasHistory is false, the file's rows are dropped with one warning, and the warning is
    // added only if the file had history rows.
    if (HasHistory()) {
        history = HistoryRows(plan.history, planPlace, today);
    } else if (!plan.history.isEmpty()) {
        stored.warnings << QStringLiteral("The database keeps no history: the file's history rows were not imported.");
    }

    const QList<const TableRows*> treeTables{&tree.subTests,     &tree.procedures,     &tree.testPlanLinks,
                                             &tree.subTestLinks, &tree.procedureLinks, &tree.results};
    // The 3 counts the fixed rows written below: the configuration, the plan and the configuration
    // link.
    qsizetype total = 3 + history.rows.size();
    for (const TableRows* table : treeTables)
        total += table->rows.size();
    RowWriter writer(total, progress);

    // An existing configuration is updated from the file's fields, and its stored description is
    // left unchanged.
    if (existingName) {
        UpdateConfiguration(plan.configuration, configurationId, today);
    } else {
        writer.Write(NewItemRow(
            configurationKind, configurationId, stored.configurationName,
            plan.configuration.title.value_or(defaultConfigurationName),
            {{QStringLiteral("EQUIPMENT1"), Optional(plan.configuration.equipment1)},
             {QStringLiteral("EQUIPMENT2"), Optional(plan.configuration.equipment2)},
             {QStringLiteral("EQUIPMENT3"), Optional(plan.configuration.equipment3)},
             {QStringLiteral("DESCRIPTION"),
              DescriptionValue(plan.configuration.description, &stored.droppedReferences, &stored.droppedPictures,
                               options.budget, &stored.refusedDescriptions, &plan.judged)}},
            today));
    }
    // The style sheet is stored only when both the options and the file call for it. It is
    // sanitized first, and the references it drops are counted together with those from
    // descriptions.
    if (options.css && plan.css) {
        const QString css = CssSanitizer::StyleSheet(*plan.css, {}, &stored.droppedReferences);
        if (HTMLTemplate().Save(kStyleSheet, css) != 0)
            throw KvlError(3251, QStringLiteral("The style sheet could not be stored."));
        stored.styleSheet = true;
    }
    // Written after the configuration row, which its ID_CONFIGURATION column names.
    writer.Write(NewItemRow(planKind, testPlanId, stored.testPlanName, plan.title.value_or(defaultPlanName),
                            {{QStringLiteral("DESCRIPTION"),
                              DescriptionValue(plan.description, &stored.droppedReferences, &stored.droppedPictures,
                                               options.budget, &stored.refusedDescriptions, &plan.judged)},
                             {QStringLiteral("ID_CONFIGURATION"), configurationId}},
                            today));
    writer.Write({QStringLiteral("CONFIGURATION_LINKS"),
                  {QStringLiteral("ID_TESTPLAN"), QStringLiteral("ID_CONFIGURATION")},
                  {planPlace}});
    // Items before the links that name them, procedures before the results that name them.
    for (const TableRows* table : treeTables)
        writer.Write(*table);
    writer.Write(history);
    // The tree's counts are added to those from the configuration, style sheet and plan
    // description before the sentences are built.
    stored.droppedReferences += tree.droppedReferences;
    stored.droppedPictures += tree.droppedPictures;
    stored.refusedDescriptions += tree.refusedDescriptions;
    stored.warnings << LeftOut(stored.droppedReferences, stored.droppedPictures, stored.refusedDescriptions);
    // Today's history counts the imported results once; it replaces a row of today from the file.
    if (!tree.results.rows.isEmpty())
        UpdateHistory(stored.testPlanId, stored.configurationId);
    // A failed commit throws like the other failures, so the caller never receives Stored for a
    // plan that was not committed.
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The imported test plan could not be committed."));
    return stored;
}
