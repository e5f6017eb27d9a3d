#pragma once

#include <QSet>
#include <QString>
#include <QVariantList>

// The places that stand in a test plan as stored now, worked out by the database: the node keys
// of its procedure occurrences, built as the explorer builds them (OccurrenceKey), down to the
// deepest sub-test level the tree shows.
namespace LivingPlaces {

struct Statement
{
    // "WITH RECURSIVE ..." naming a table PROCEDURE_PLACES(KEY_NODE, ID_PROCEDURE): to be
    // followed by the caller's SELECT.
    QString with;
    QVariantList values;
};

// The plan's procedure places under the configuration; none when the plan has left it.
Statement ProcedurePlaces(const QString& testPlanId, const QString& configurationId);

// The keys of ProcedurePlaces, read. Raises KvlError.
QSet<QString> ProcedureKeys(const QString& testPlanId, const QString& configurationId);

}  // namespace LivingPlaces
