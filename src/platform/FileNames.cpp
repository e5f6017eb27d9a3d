/*
 * Splits a file name off a path by either separator and adds a file dialog filter's extension to a
 * name that lacks one.
 */
#include "platform/FileNames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace FileNames {

QString LastPart(const QString& path)
{
    // With no separator both searches give -1, so mid(0) returns the whole path.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString FilterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString WithFilterSuffix(const QString& path, const QString& filter)
{
    const QString suffix = FilterSuffix(filter);
    // Only the last part is checked for a suffix, so "v1.2/notes" with "db (*.db)" still becomes
    // "v1.2/notes.db".
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(LastPart(path)).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

}  // namespace FileNames
