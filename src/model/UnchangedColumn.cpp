#include "model/UnchangedColumn.h"

#include "core/db/DbHelpers.h"

namespace {

bool IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

}  // namespace

QString UnchangedColumn::Condition() const
{
    return IsText(value) ? QStringLiteral("COALESCE(%1, '') = ?").arg(column)
                         : QStringLiteral("COALESCE(%1, 0) = ?").arg(column);
}

QVariant UnchangedColumn::Bound() const
{
    return IsText(value) ? QVariant(BoundText(value.toString())) : value;
}
