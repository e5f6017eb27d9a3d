#pragma once

#include "core/TableDialog.h"

struct HtmlElement;

// Procedures that act on every open description window, and the table dialog's filling.

// Hide and show the editors while the user drags an item (web views would swallow the drop).
// `withTemplates` would also cover template layout windows, which this program does not have.
void Disable_DHTMLEdit(bool withTemplates);
void Enable_DHTMLEdit(bool withTemplates);

// Stores every open description before a document is generated from the database. False when
// one could not be saved: the user has been told which window and why, and the command that
// asked must stop, or it would write what the database holds without the user's edits.
bool SaveCurrentForm();

// The dialog's fields as the attributes of an existing TABLE element give them.
TableDialogFields TableFieldsFromElement(const HtmlElement& table);
// Opens the table dialog on an existing table of a description.
void SetTableAttributes(const HtmlElement& table);
