#pragma once

#include "core/NodeKey.h"

#include <QString>
#include <QStringBuilder>

// Node keys of test plans and of sub-test and procedure occurrences, built from the key of the
// place above them; the SQL that builds the same keys from the link tables takes its segments here.
namespace OccurrenceKey {

// A test plan under its configuration.
inline QString Plan(int configurationId, int planId)
{
    return NodeKey::kConfigurationPrefix % QString::number(configurationId) % NodeKey::kSeparator %
           QString::number(planId);
}

inline QString SubTest(const QString& parentKey, const QString& parentId, const QString& id, int order)
{
    return parentKey % NodeKey::kSeparator % parentId % QLatin1Char('|') % id % QLatin1Char('|') %
           QString::number(order);
}

inline QString Procedure(const QString& subTestKey, const QString& subTestId, const QString& id, int order)
{
    return subTestKey % NodeKey::kSeparator % subTestId % QLatin1Char('|') % id % QLatin1Char('|') %
           QString::number(order) % QLatin1Char('$');
}

// The SQL expression of one key segment from the columns of a link row, as SubTest and Procedure
// write it: "parent|child|order", a procedure's closed by '$'.
inline QString SqlSegment(const QString& parentColumn, const QString& childColumn, const QString& orderColumn,
                          bool procedure)
{
    const QString cast = QStringLiteral("CAST(%1 AS VARCHAR)");
    return cast.arg(parentColumn) % QStringLiteral(" || '|' || ") % cast.arg(childColumn) %
           QStringLiteral(" || '|' || ") % cast.arg(orderColumn) % (procedure ? QStringLiteral(" || '$'") : QString());
}

inline QString Tag(const QString& parentId, const QString& id, int order)
{
    return NodeKey::FormatLink(parentId, id, QString::number(order));
}

// The deepest sub-test image: ten levels of sub-tests below a test plan.
constexpr int kMaxSubTestDepth = 10;

}  // namespace OccurrenceKey
