#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// Replacements of spans of a text, made in one pass. A span inside or across one already taken
// is left out: dropping an element takes its attributes with it.
struct SourceEdit
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
};

inline QString ApplyEdits(const QString& source, QList<SourceEdit> edits)
{
    if (edits.isEmpty())
        return source;
    std::sort(edits.begin(), edits.end(), [](const SourceEdit& a, const SourceEdit& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QString result;
    result.reserve(source.size());
    qsizetype at = 0;
    for (const SourceEdit& edit : edits) {
        if (edit.start < at)
            continue;
        result += QStringView(source).sliced(at, edit.start - at);
        result += edit.text;
        at = edit.start + edit.length;
    }
    result += QStringView(source).sliced(at);
    return result;
}
