/*
 * Builds the WHERE clause and the bound value of an update guard. Both look up the column's
 * declared type in `table`'s schema, so they agree on text versus number whatever type the shown
 * value had. A null value becomes '' or 0, which matches the COALESCE in the clause.
 */
#include "model/UnchangedColumn.h"

#include "core/db/DbHelpers.h"
#include "core/db/SchemaDefinition.h"
#include "platform/KvlError.h"

namespace {

SchemaDefinition::Type TypeOf(const QString& table, const QString& column)
{
    for (const SchemaDefinition::Column& declared : SchemaDefinition::TableNamed(table).columns) {
        // Column names match without regard to case. A column the table does not declare raises
        // KvlError.
        if (declared.name.compare(column, Qt::CaseInsensitive) == 0)
            return declared.type;
    }
    throw KvlError(KvlError::kGeneric, QStringLiteral("The table %1 has no column %2.").arg(table, column));
}

bool IsText(SchemaDefinition::Type type)
{
    return type == SchemaDefinition::Type::Varchar || type == SchemaDefinition::Type::Memo;
}

}  // namespace

QString UnchangedColumn::Condition(const QString& table) const
{
    // Without COALESCE a stored Null would never equal the bound '' or 0, and the guard would
    // refuse every write to it.
    return IsText(TypeOf(table, column)) ? QStringLiteral("COALESCE(%1, '') = ?").arg(column)
                                         : QStringLiteral("COALESCE(%1, 0) = ?").arg(column);
}

QVariant UnchangedColumn::Bound(const QString& table) const
{
    switch (TypeOf(table, column)) {
        case SchemaDefinition::Type::Varchar:
        case SchemaDefinition::Type::Memo:
            return BoundText(value.toString());
        case SchemaDefinition::Type::Integer:
            return value.isNull() ? 0 : value.toInt();
        case SchemaDefinition::Type::Real:
            return value.isNull() ? 0.0 : value.toDouble();
        // Condition would treat other types as numbers, but Bound raises, so a guard on such a
        // column fails before any update.
        default:
            throw KvlError(KvlError::kGeneric, QStringLiteral("The column %1 cannot be compared.").arg(column));
    }
}
