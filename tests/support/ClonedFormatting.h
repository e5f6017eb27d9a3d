#pragma once

#include <QString>

// A paragraph holding a formatting element with an attribute of `length` bytes, then `paragraphs`
// more: the parser reopens the element in each of them, a clone with the attribute and all.
inline QString ClonedFormatting(const QString& attribute, int length, int paragraphs)
{
    return QStringLiteral("<p><b ") + attribute + QStringLiteral("=\"") + QString(length, QLatin1Char('x')) +
           QStringLiteral("\">x") + QStringLiteral("<p>x").repeated(paragraphs);
}
