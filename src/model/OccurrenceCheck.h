#pragma once

#include <QString>

// Whether the place a node key names still stands in the database: another user may have moved,
// unlinked or deleted it since this tree was read. Every link of the key is checked, with one
// statement.
namespace OccurrenceCheck {

// True when every step of `key` is a stored link, from its configuration down: the configuration
// alone, a test plan under it, or an occurrence below the plan. False for a key that names no
// place. Raises KvlError when the read fails.
bool Exists(const QString& key);

// The text told to a user whose command acted on such a place.
QString ChangedMessage();

}  // namespace OccurrenceCheck
