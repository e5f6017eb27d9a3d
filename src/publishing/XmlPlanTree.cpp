/*
 * Turns the sub-tests read from an exchange file into rows for the tables an import fills, kept in
 * memory as TableRows. The constructor fixes each table's columns, plus the stamp values shared by
 * every created item. Add then walks the first-level sub-tests and AddSubTest recurses
 * depth-first, taking ids from two running counters. Each procedure occurrence adds a procedure
 * row, a link row and a result row keyed by its place in the tree. Descriptions pass through
 * DescriptionValue, which reuses the reader's judgement when it has one and adds to the public
 * dropped, picture and refused counters.
 */
#include "publishing/XmlPlanTree.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "model/DbValues.h"
#include "model/ItemRecord.h"
#include "model/LinkPlacement.h"
#include "model/OccurrenceKey.h"
#include "model/Procedure.h"
#include "model/Result.h"
#include "model/SubTest.h"
#include "platform/Globals.h"
#include "platform/HtmlSanitizer.h"
#include "platform/KvlError.h"
#include "publishing/LocalReferences.h"

#include <limits>

namespace {

// The reason names the element and its line, as the reader's do.
KvlError Refused(const QString& element, int line, const QString& what)
{
    return KvlError(KvlError::kGeneric, QStringLiteral("%1 at line %2: %3").arg(element).arg(line).arg(what));
}

// The element name of a sub-test at `level`, so level 3 gives "subtest3".
QString SubTestElement(int level)
{
    return QStringLiteral("subtest") + QString::number(level);
}

// The leading columns of both the sub-test and procedure rows, in the order their values are
// appended; the stamp columns follow them.
const QStringList kItemColumns{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("TITLE"),
                               QStringLiteral("DESCRIPTION")};

}  // namespace

HtmlSanitizer::Result JudgedDescription(const QString& text, SharedParseBudget* budget)
{
    // The file's pictures are not in it: what its pages name on this computer (another
    // database's numbered pictures, or any other file) is no picture of the imported item,
    // whatever the picture mode. Embedded pictures stay.
    HtmlSanitizer::Policy policy = LocalReferences::PicturePolicy({});
    policy.budget = budget;
    policy.keepNesting = true;
    return HtmlSanitizer::Fragment(text, policy);
}

QVariant DescriptionValue(const std::optional<QString>& text, int* dropped, int* droppedPictures,
                          SharedParseBudget* budget, int* refused, const QHash<QString, HtmlSanitizer::Result>* judged)
{
    // A missing description becomes a NULL string column, not empty text.
    if (!text)
        return QVariant(QMetaType::fromType<QString>());
    // A blank text (only spaces) is stored as "", is never sanitized, and counts nothing.
    if (text->trimmed().isEmpty())
        return QStringLiteral("");
    // A default iterator is never dereferenced, because the next line checks `judged` before using
    // `known`; the lookup is by the exact text.
    const auto known = judged ? judged->constFind(*text) : QHash<QString, HtmlSanitizer::Result>::const_iterator();
    // A text already judged is not parsed again, so it does not spend the shared budget a second
    // time.
    const HtmlSanitizer::Result sanitized =
        judged && known != judged->constEnd() ? *known : JudgedDescription(*text, budget);
    if (refused && sanitized.refused)
        ++*refused;
    // An element unwrapped, its text kept, is no item dropped.
    if (dropped) {
        int lost = 0;
        // `lost` holds a count per kind of unwrapped element, so {2, 1} adds 3; a refused text
        // counts its `dropped` instead.
        for (const int count : sanitized.lost)
            lost += count;
        *dropped += sanitized.refused ? sanitized.dropped : lost;
    }
    if (droppedPictures)
        *droppedPictures += sanitized.droppedPictures;
    return sanitized.html;
}

XmlPlanTree::XmlPlanTree(const Place& place)
    : m_place(place),
      m_withTester(gUserManagement),
      m_nextSubTestId(place.firstSubTestId),
      m_nextProcedureId(place.firstProcedureId)
{
    // The stamp's pairs are split into parallel lists, so the same values can be appended to every
    // sub-test and procedure row under matching columns.
    for (const auto& [column, value] : ItemRecord::Stamp(place.today, true)) {
        m_stampColumns << column;
        m_stamp << value;
    }
    const SubTest subTest;
    subTests = {subTest.TableInfo().name, kItemColumns + m_stampColumns, {}};
    m_subTestPrefix = subTest.NamingPrefix();

    const Procedure procedure;
    // RESULT receives the expected-result description and WORKLOAD the work load, matching the
    // order AddProcedure appends them.
    procedures = {procedure.TableInfo().name,
                  kItemColumns + QStringList{QStringLiteral("RESULT"), QStringLiteral("WORKLOAD")} + m_stampColumns,
                  {}};
    m_procedurePrefix = procedure.NamingPrefix();

    testPlanLinks = {QStringLiteral("TESTPLAN_LINKS"),
                     {QStringLiteral("ID_TESTPLAN"), QStringLiteral("ID_SUBTEST"), QStringLiteral("ORDER_SUBTEST")},
                     {}};
    subTestLinks = {
        QStringLiteral("SUBTEST_LINKS"),
        {QStringLiteral("ID_SUBTEST_PARENT"), QStringLiteral("ID_SUBTEST_CHILD"), QStringLiteral("ORDER_SUBTEST")},
        {}};
    procedureLinks = {QStringLiteral("PROCEDURE_LINKS"),
                      {QStringLiteral("ID_PROCEDURE"), QStringLiteral("ID_SUBTEST"), QStringLiteral("ORDER_PROCEDURE")},
                      {}};
    // The four extra columns must stay in the order AddResult appends their values after
    // NewRowValues.
    results = {QStringLiteral("RESULT"), Result::NewRowColumns(m_withTester), {}};
    results.columns << QStringLiteral("COMMENT") << QStringLiteral("ITERATION") << QStringLiteral("DATE_CREATION")
                    << QStringLiteral("DATE_UPDATE");
}

QVariant XmlPlanTree::Description(const std::optional<QString>& text)
{
    // The counters add up across the whole tree, one call per description.
    return DescriptionValue(text, &droppedReferences, &droppedPictures, m_place.budget, &refusedDescriptions,
                            m_place.judged);
}

int XmlPlanTree::NextId(int& next)
{
    // The check runs before the increment, so the int never overflows and the maximum is never
    // handed out.
    if (next == std::numeric_limits<int>::max())
        throw KvlError(6, QStringLiteral("Overflow"));
    return next++;
}

void XmlPlanTree::Add(const QList<XmlPlan::SubTest>& firstLevel)
{
    // The root of every occurrence key below the plan: the configuration's node key, then the
    // plan's id.
    const QString planKey =
        NodeKey::kConfigurationPrefix + m_place.configurationId + NodeKey::kSeparator + m_place.testPlanId;
    const QVariant planId = DbValues::Id(m_place.testPlanId);
    LinkPlacement::Sequence orders;
    for (const XmlPlan::SubTest& subTest : firstLevel) {
        // Where a first-level sub-test cannot be named as asked, the file is refused.
        if (!subTest.title)
            throw Refused(SubTestElement(1), subTest.line, QStringLiteral("no title"));
        if (m_place.keepName && !subTest.name)
            throw Refused(SubTestElement(1), subTest.line, QStringLiteral("no name, and names are kept"));
        // Each sibling level has its own Sequence, so orders are placed independently under each
        // parent.
        const int order = orders.Place(subTest.order);
        // Ids are taken before recursing, in pre-order: first-level A takes 5, its child 6, and
        // the next first-level item 7.
        const int id = NextId(m_nextSubTestId);
        AddSubTest(subTest, id, OccurrenceKey::SubTest(planKey, m_place.testPlanId, QString::number(id), order), 1);
        testPlanLinks.rows.append({planId, id, order});
    }
}

void XmlPlanTree::AddSubTest(const XmlPlan::SubTest& subTest, int id, const QString& key, int level)
{
    // First-level sub-tests are level 1 and each child adds 1; going past kMaxSubTestDepth refuses
    // the file and names the deeper element.
    if (level > OccurrenceKey::kMaxSubTestDepth)
        throw Refused(SubTestElement(level), subTest.line,
                      QStringLiteral("sub-tests nested deeper than %1 levels").arg(OccurrenceKey::kMaxSubTestDepth));
    const QString idText = QString::number(id);
    const QString defaultName = m_subTestPrefix + idText;
    // Below the first level, a missing name or title falls back to the prefix plus the id rather
    // than refusing the file.
    subTests.rows.append(QVariantList{id, m_place.keepName ? subTest.name.value_or(defaultName) : defaultName,
                                      subTest.title.value_or(defaultName), Description(subTest.description)} +
                         m_stamp);

    LinkPlacement::Sequence childOrders;
    for (const XmlPlan::SubTest& child : subTest.children) {
        const int order = childOrders.Place(child.order);
        const int childId = NextId(m_nextSubTestId);
        // The child's key extends its parent's key, so the same id under different paths gets
        // different keys.
        AddSubTest(child, childId, OccurrenceKey::SubTest(key, idText, QString::number(childId), order), level + 1);
        subTestLinks.rows.append({id, childId, order});
    }
    LinkPlacement::Sequence procedureOrders;
    for (const XmlPlan::Procedure& procedure : subTest.procedures) {
        const int order = procedureOrders.Place(procedure.order);
        // Each procedure entry in the file gets a fresh id and row of its own.
        const int procedureId = AddProcedure(procedure);
        procedureLinks.rows.append({procedureId, id, order});
        // The result's key is this procedure occurrence's key, so each occurrence has its own
        // result.
        AddResult(procedure, OccurrenceKey::Procedure(key, idText, QString::number(procedureId), order));
    }
}

int XmlPlanTree::AddProcedure(const XmlPlan::Procedure& procedure)
{
    const int id = NextId(m_nextProcedureId);
    const QString defaultName = m_procedurePrefix + QString::number(id);
    // A created procedure has a work load of 1.
    const double workLoad = procedure.workload ? static_cast<double>(*procedure.workload) : 1.0;
    procedures.rows.append(QVariantList{id, m_place.keepName ? procedure.name.value_or(defaultName) : defaultName,
                                        procedure.title.value_or(defaultName), Description(procedure.description),
                                        Description(procedure.expectedResult), workLoad} +
                           m_stamp);
    return id;
}

void XmlPlanTree::AddResult(const XmlPlan::Procedure& procedure, const QString& key)
{
    // The range check assumes the statuses from kPassed to kWarning are consecutive values.
    const int status = procedure.status.value_or(kFailed);
    if (status < kPassed || status > kWarning)
        throw Refused(QStringLiteral("status"), procedure.line, QStringLiteral("%1 is no result status").arg(status));
    // A result set to anything but the status a new one has counts as played once.
    const int iteration = procedure.iteration.value_or(status != kFailed ? 1 : 0);
    // A result never played keeps no dates; a played one was last played by this import.
    const QDate firstPlayed = procedure.firstPlayed.value_or(QDate());
    // With no first-played date, both dates stay invalid and are stored through DbValues::Date.
    const QDate lastPlayed = firstPlayed.isValid() ? m_place.today : QDate();
    QVariantList row = Result::NewRowValues(key, m_withTester);
    // The STATUS position is looked up by name in the columns that NewRowColumns gave.
    row[static_cast<qsizetype>(results.columns.indexOf(QStringLiteral("STATUS")))] = status;
    row << procedure.comment.value_or(QStringLiteral("")) << iteration << DbValues::Date(firstPlayed)
        << DbValues::Date(lastPlayed);
    results.rows.append(row);
}
