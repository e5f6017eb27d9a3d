#pragma once

#include <QString>

// Owner kinds of the stored pictures (IMAGEFILE.ITEM): the pair (item id, kind) names the
// pictures of one description document.
namespace ImageItemKind {
constexpr int Configuration = 2;
constexpr int TestPlan = 3;
constexpr int SubTest = 4;  // every nesting level
constexpr int Procedure = 14;
// A procedure's expected result is a document of its own: sharing kind 14 with the description
// would let the save of one pane replace the other pane's pictures.
constexpr int ProcedureExpectedResult = 114;

// The kind of the pictures of a description column ("DESCRIPTION", or a procedure's "RESULT") of
// an item's table; a procedure's for any other table.
inline int OfColumn(const QString& table, const QString& column)
{
    if (table == QLatin1String("CONFIGURATION"))
        return Configuration;
    if (table == QLatin1String("TESTPLAN"))
        return TestPlan;
    if (table == QLatin1String("SUBTEST"))
        return SubTest;
    return column == QLatin1String("RESULT") ? ProcedureExpectedResult : Procedure;
}
}  // namespace ImageItemKind
