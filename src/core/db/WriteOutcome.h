#pragma once

#include "platform/KvlError.h"

#include <QString>

// What one write of an item, a link or a result came to. A window tells the user each answer
// other than Done in the program's words, and keeps what the user typed where it was not stored.
enum WriteOutcome : int {
    kWriteDone = 0,
    kWriteFailed = 1,
    // The value was no longer the one the user saw: nothing was written.
    kChangedByOther = 2,
    // Another instance held the database's write lock for longer than the write waits.
    kDatabaseBusy = 3,
    // The place the write was for was moved, unlinked or deleted by another user: nothing was
    // written.
    kPlaceChanged = 4,
};

// Raised when the database's write lock could not be had in time: nothing was written.
class DatabaseBusy : public KvlError
{
public:
    DatabaseBusy() : KvlError(kNumber, Message()) {}
    static constexpr long kNumber = 3260;
    // The user's words for it.
    static QString Message()
    {
        return QStringLiteral(
            "The database is busy: another user is writing to it. Nothing was written; "
            "try again in a moment.");
    }
    static bool Is(const std::exception& error) { return dynamic_cast<const DatabaseBusy*>(&error) != nullptr; }
};
