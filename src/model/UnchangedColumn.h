#pragma once

#include "core/db/WriteOutcome.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

// The value an edited column held when its property row was shown. An update guarded by it writes
// only while the row still holds that value, checked in the update statement itself, so that of two
// users editing one value the later one is told instead of writing over the first one's change.
struct UnchangedColumn
{
    QString column;
    // A text column compares Null as '', a number column Null as 0: the items read Null so.
    QVariant value;

    // To be joined to the update's WHERE with AND; binds Bound(). The column's type is the one
    // `table` declares, whatever the value shown was held as.
    QString Condition(const QString& table) const;
    QVariant Bound(const QString& table) const;
};

// Raised inside a guarded update whose row is still there but holds another value.
class ChangedByOther : public std::runtime_error
{
public:
    ChangedByOther() : std::runtime_error("The value was changed by another user.") {}
};
