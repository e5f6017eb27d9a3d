#pragma once

#include <QString>

// A command on a node whose place another user has moved, unlinked or deleted since this tree
// was read writes nothing: the user is told, and the tree shows again what is stored there.
namespace StalePlace {

// False when the place `key` names still stands. Otherwise tells the user, redraws the tree
// around the place (TellAndRedraw) and returns true. A failed check is logged and refuses too, leaving
// the tree as it is.
bool RefusedAndRedrawn(const QString& key);

// Tells the user that the place `key` names has changed, redraws the tree around it and makes
// the nearest ancestor node still shown the one current item: selected in the tree, named in the
// status bar, its rows in the property grid. Returns its key, or "" when none is shown.
QString TellAndRedraw(const QString& key);

// Redraws the children of the nearest ancestor of `key` that still stands, wherever that test
// plan or sub-test shows; a test plan gone from its configuration, or a configuration gone,
// leaves the tree. Returns the key of that ancestor's node, or "" when the tree holds none.
QString RedrawAround(const QString& key);

}  // namespace StalePlace
