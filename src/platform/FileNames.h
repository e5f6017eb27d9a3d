#pragma once

#include <QString>

namespace FileNames {

// The part of a path or picture reference after its last folder separator, "/" or "\": pages
// written on Windows name their pictures with either.
QString LastPart(const QString& path);

// The extension of a file dialog's first pattern: "db" for "db (*.db)"; "" when it has none.
QString FilterSuffix(const QString& filter);
// `path` with the filter's extension appended when its file name has none.
QString WithFilterSuffix(const QString& path, const QString& filter);

}  // namespace FileNames
