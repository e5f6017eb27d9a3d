#pragma once

#include "platform/HtmlSanitizer.h"

#include <QHash>

#include "publishing/XmlPlan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SharedParseBudget;

// The rows of one table that an import inserts, in the order of `columns`.
struct TableRows
{
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// The rows that store a plan's sub-test tree as new items: ids taken in sequence from the first
// free one of each table, the names, dates and author a created item gets, links ordered by
// LinkPlacement's rule, and one result per procedure occurrence under the key the explorer gives
// it. Built in memory, so that each table can then be written in a few statements.
class XmlPlanTree
{
public:
    struct Place
    {
        QString configurationId;
        QString testPlanId;
        bool keepName = false;
        int firstSubTestId = 1;
        int firstProcedureId = 1;
        QDate today;
        // Shared by the import's descriptions, when given.
        SharedParseBudget* budget = nullptr;
        // The descriptions as the file's reader judged them, when given: not parsed again.
        const QHash<QString, HtmlSanitizer::Result>* judged = nullptr;
    };

    explicit XmlPlanTree(const Place& place);

    // Adds the plan's first-level sub-tests with everything below them. Raises KvlError, naming
    // the element's line, on a first-level sub-test without its title (or without its name when
    // names are kept), an order below 1, sub-tests nested too deep or a status no result has.
    void Add(const QList<XmlPlan::SubTest>& subTests);

    TableRows subTests;
    TableRows procedures;
    TableRows testPlanLinks;
    TableRows subTestLinks;
    TableRows procedureLinks;
    TableRows results;
    // The references to files on this computer dropped from the descriptions.
    int droppedReferences = 0;
    // Of those, the pictures left out whole: the file carries none.
    int droppedPictures = 0;
    // The descriptions stored as text: not read within their budget.
    int refusedDescriptions = 0;

private:
    QVariant Description(const std::optional<QString>& text);
    // Adds the row of the sub-test `id` at `level` and everything below it.
    void AddSubTest(const XmlPlan::SubTest& subTest, int id, const QString& key, int level);
    int AddProcedure(const XmlPlan::Procedure& procedure);
    void AddResult(const XmlPlan::Procedure& procedure, const QString& key);
    static int NextId(int& next);

    Place m_place;
    QString m_subTestPrefix;
    QString m_procedurePrefix;
    QStringList m_stampColumns;
    QVariantList m_stamp;
    bool m_withTester = false;
    int m_nextSubTestId;
    int m_nextProcedureId;
};

// A description of an exchange file as the import stores it, parsed within `budget` when given.
HtmlSanitizer::Result JudgedDescription(const QString& text, SharedParseBudget* budget = nullptr);

// The stored value of an unwrapped description: Null when the file had none, the empty text for
// an empty or blank one, else the text itself with its references to files on this computer
// dropped (counted in `dropped` when given, the pictures among them in `droppedPictures`), read
// within `budget` when given: a text not read within it is stored escaped, counted in `refused`.
// A text `judged` holds is stored as judged there.
QVariant DescriptionValue(const std::optional<QString>& text, int* dropped = nullptr, int* droppedPictures = nullptr,
                          SharedParseBudget* budget = nullptr, int* refused = nullptr,
                          const QHash<QString, HtmlSanitizer::Result>* judged = nullptr);
