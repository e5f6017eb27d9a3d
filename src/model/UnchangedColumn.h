#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

// The value an edited column held when its property row was shown. An update guarded by it writes
// only while the row still holds that value, checked in the update statement itself, so that of two
// users editing one value the later one is told instead of writing over the first one's change.
struct UnchangedColumn
{
    QString column;
    // A text compares Null as '', anything else Null as 0: the items read Null so.
    QVariant value;

    // To be joined to the update's WHERE with AND; binds Bound().
    QString Condition() const;
    QVariant Bound() const;
};

// What a guarded update answers when another user changed the value: nothing was written.
constexpr int kChangedByOther = 2;

// Raised inside a guarded update whose row is still there but holds another value.
class ChangedByOther : public std::runtime_error
{
public:
    ChangedByOther() : std::runtime_error("The value was changed by another user.") {}
};
