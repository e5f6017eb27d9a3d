/*
 * Builds the placeholder values for test plans, configurations, sub-tests and procedures. Each
 * item gives its heading text fields, then a PAGEBREAK field, then its description columns. A
 * column comes from the caller's lookup when one is set, otherwise from a one-row database read
 * sanitized under the item's picture policy. The Write functions replace the tags in a page with
 * those values. The Append functions only extend a caller's list, leaving replacement to the
 * caller.
 */
#include "publishing/FieldPlaceholders.h"

#include "core/db/AdoConnection.h"
#include "core/ImageItemKind.h"
#include "core/KeyHelpers.h"
#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/Procedure.h"
#include "model/PropertyRows.h"
#include "model/Result.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/HtmlSanitizer.h"
#include "publishing/LocalReferences.h"

namespace FieldPlaceholders {
namespace {

// One description placeholder: the tag name, the statement that reads it, an optional lookup that
// takes the read's place, and the picture owner kind given to the sanitizer policy.
struct DescriptionField
{
    QString name;
    QString statement;  // the column of one row, the id bound
    DescriptionLookup lookup;
    int pictures = 0;  // the owner kind of its pictures
};

// No row gives nullopt, and the field is then left out of the values. A null column is returned as
// it is, and its toString gives an empty text. Any other value comes back as the HTML the
// sanitizer keeps under DescriptionPolicy for this id and kind.
std::optional<QVariant> StoredColumn(const DescriptionField& column, const QString& id)
{
    QSqlQuery query = gConnection().Query(column.statement, {DbValues::Id(id)});
    if (!query.next())
        return std::nullopt;
    const QVariant value = query.value(0);
    // Read outside a generation (a print band's fields): sanitized here as every output's are.
    if (value.isNull())
        return value;
    return QVariant(
        HtmlSanitizer::Fragment(value.toString(), LocalReferences::DescriptionPolicy(id, column.pictures)).html);
}

// The item's fields, then the page break and its description columns in turn. A failed read
// raises with `values` holding the fields read before it.
void AppendFields(QList<FieldValue>& values, const QList<FieldValue>& fields, const QString& id,
                  const QList<DescriptionField>& descriptions)
{
    // The order is heading fields, then the page break, then the descriptions; a throwing read
    // stops the list at that point.
    values.append(fields);
    values.append(FieldValue::Html(QStringLiteral("PAGEBREAK"), kPageBreak));
    for (const DescriptionField& description : descriptions) {
        // A lookup replaces the database read entirely, and its nullopt likewise adds no value for
        // that name.
        const std::optional<QVariant> stored =
            description.lookup ? description.lookup(id) : StoredColumn(description, id);
        if (stored)
            values.append(FieldValue::Description(description.name, stored->toString()));
    }
}

// A failed read leaves the page with the fields read before it.
void WriteFields(QString& html, const QList<FieldValue>& fields, const QString& id,
                 const QList<DescriptionField>& descriptions)
{
    // Collected apart from the page so that the tags can still be replaced with whatever was read
    // before an exception.
    QList<FieldValue> values;
    try {
        AppendFields(values, fields, id, descriptions);
    } catch (...) {
        ReplaceTags(html, values);
        // The exception goes on unchanged, so the caller still sees the failure.
        throw;
    }
    ReplaceTags(html, values);
}

FieldValue Date(const QString& name, const QDate& date)
{
    return FieldValue::Text(name, PropertyRows::DateText(date));
}

// The fields that test plans, configurations and sub-tests begin with.
QList<FieldValue> Heading(const QString& prefix, const ItemRecord& item)
{
    // For example, prefix "TESTPLAN" gives TESTPLANNAME, TESTPLANTITLE, TESTPLANDATECREATION and
    // TESTPLANDATEUPDATE, with both dates formatted by DateText.
    return {FieldValue::Text(prefix + QLatin1String("NAME"), item.Name()),
            FieldValue::Text(prefix + QLatin1String("TITLE"), item.Title()),
            Date(prefix + QLatin1String("DATECREATION"), item.DateCreation()),
            Date(prefix + QLatin1String("DATEUPDATE"), item.DateUpdate())};
}

DescriptionField Description(const QString& prefix, const QString& table, const DescriptionLookup& lookup)
{
    // Prefix "CONFIGURATION" with table "CONFIGURATION" gives the field CONFIGURATIONDESCRIPTION
    // read by "SELECT DESCRIPTION FROM CONFIGURATION WHERE ID = ?". The table name is pasted into
    // the statement, and the callers here pass only the constants below or "PROCEDURES".
    return {prefix + QLatin1String("DESCRIPTION"), QStringLiteral("SELECT DESCRIPTION FROM %1 WHERE ID = ?").arg(table),
            lookup, ImageItemKind::OfColumn(table, QStringLiteral("DESCRIPTION"))};
}

// A test plan's or a sub-test's fields; their table has the name of their prefix.
QList<FieldValue> PlainItem(const ItemRecord& item, const QString& prefix)
{
    // The author comes last, after the four heading fields.
    return Heading(prefix, item) << FieldValue::Text(prefix + QLatin1String("AUTHOR"), item.Author());
}

QList<FieldValue> ConfigurationHeading(const Configuration& configuration)
{
    // After the heading come the three equipment fields and the author, all under the
    // CONFIGURATION prefix.
    return Heading(QStringLiteral("CONFIGURATION"), configuration)
           << FieldValue::Text(QStringLiteral("CONFIGURATIONFIRST"), configuration.Equipment1())
           << FieldValue::Text(QStringLiteral("CONFIGURATIONSECOND"), configuration.Equipment2())
           << FieldValue::Text(QStringLiteral("CONFIGURATIONTHIRD"), configuration.Equipment3())
           << FieldValue::Text(QStringLiteral("CONFIGURATIONAUTHOR"), configuration.Author());
}

QList<FieldValue> ProcedureHeading(const Procedure& procedure, const Result& result)
{
    // Built without Heading. Tester, status and comment come from the result rather than the
    // procedure, the status through StatusText and the workload through NumberText.
    return {FieldValue::Text(QStringLiteral("PROCEDURETITLE"), procedure.Title()),
            FieldValue::Text(QStringLiteral("PROCEDURENAME"), procedure.Name()),
            Date(QStringLiteral("PROCEDUREDATECREATION"), procedure.DateCreation()),
            Date(QStringLiteral("PROCEDUREDATEUPDATE"), procedure.DateUpdate()),
            FieldValue::Text(QStringLiteral("PROCEDUREWORKLOAD"), PropertyRows::NumberText(procedure.WorkLoad())),
            FieldValue::Text(QStringLiteral("PROCEDUREAUTHOR"), procedure.Author()),
            FieldValue::Text(QStringLiteral("PROCEDURETESTER"), result.Tester()),
            FieldValue::Text(QStringLiteral("PROCEDURESTATUS"), StatusText(result.Status())),
            FieldValue::Text(QStringLiteral("PROCEDURECOMMENT"), result.Comment())};
}

QList<DescriptionField> ProcedureColumns(const DescriptionLookup& description, const DescriptionLookup& expectedResult)
{
    // Two columns of the PROCEDURES row. The expected result reads RESULT with its own lookup and
    // its own picture kind.
    return {Description(QStringLiteral("PROCEDURE"), QStringLiteral("PROCEDURES"), description),
            {QStringLiteral("PROCEDUREEXPECTEDRESULT"), QStringLiteral("SELECT RESULT FROM PROCEDURES WHERE ID = ?"),
             expectedResult, ImageItemKind::ProcedureExpectedResult}};
}

// Each prefix is also the name of the item's table.
const QString kTestPlan = QStringLiteral("TESTPLAN");
const QString kConfiguration = QStringLiteral("CONFIGURATION");
const QString kSubTest = QStringLiteral("SUBTEST");

}  // namespace

void WriteTestPlanFields(QString& html, const TestPlan& testPlan, const DescriptionLookup& description)
{
    // Test plans, configurations and sub-tests each have a single description column, named and
    // read under their one prefix.
    WriteFields(html, PlainItem(testPlan, kTestPlan), testPlan.Id(), {Description(kTestPlan, kTestPlan, description)});
}

void WriteConfigurationFields(QString& html, const Configuration& configuration, const DescriptionLookup& description)
{
    WriteFields(html, ConfigurationHeading(configuration), configuration.Id(),
                {Description(kConfiguration, kConfiguration, description)});
}

void WriteSubTestFields(QString& html, const SubTest& subTest, const DescriptionLookup& description)
{
    WriteFields(html, PlainItem(subTest, kSubTest), subTest.Id(), {Description(kSubTest, kSubTest, description)});
}

void WriteProcedureFields(QString& html, const Procedure& procedure, const Result& result,
                          const DescriptionLookup& description, const DescriptionLookup& expectedResult)
{
    WriteFields(html, ProcedureHeading(procedure, result), procedure.Id(),
                ProcedureColumns(description, expectedResult));
}

// A failed read throws with `values` holding what was appended so far; no tag is replaced here.
void AppendTestPlanFields(QList<FieldValue>& values, const TestPlan& testPlan, const DescriptionLookup& description)
{
    AppendFields(values, PlainItem(testPlan, kTestPlan), testPlan.Id(),
                 {Description(kTestPlan, kTestPlan, description)});
}

void AppendConfigurationFields(QList<FieldValue>& values, const Configuration& configuration,
                               const DescriptionLookup& description)
{
    AppendFields(values, ConfigurationHeading(configuration), configuration.Id(),
                 {Description(kConfiguration, kConfiguration, description)});
}

void AppendSubTestFields(QList<FieldValue>& values, const SubTest& subTest, const DescriptionLookup& description)
{
    AppendFields(values, PlainItem(subTest, kSubTest), subTest.Id(), {Description(kSubTest, kSubTest, description)});
}

void AppendProcedureFields(QList<FieldValue>& values, const Procedure& procedure, const Result& result,
                           const DescriptionLookup& description, const DescriptionLookup& expectedResult)
{
    AppendFields(values, ProcedureHeading(procedure, result), procedure.Id(),
                 ProcedureColumns(description, expectedResult));
}

}  // namespace FieldPlaceholders
