#pragma once

#include <QString>

// The application's help file, opened by the main window's help commands; empty when unset.
QString HelpFile();
// Where the help file was looked for, for the message when none is there.
QString HelpFileSought();
// `sought` defaults to `path`.
void SetHelpFile(const QString& path, const QString& sought = QString());
