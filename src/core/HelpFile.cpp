/*
 * Holds the help file's path and where it was sought in two process-wide strings, both empty until
 * SetHelpFile runs.
 */
#include "core/HelpFile.h"

namespace {
QString gHelpFile;
QString gHelpFileSought;
}  // namespace

QString HelpFile()
{
    return gHelpFile;
}

QString HelpFileSought()
{
    return gHelpFileSought;
}

void SetHelpFile(const QString& path, const QString& sought)
{
    gHelpFile = path;
    gHelpFileSought = sought.isEmpty() ? path : sought;
}
