#pragma once

#include "platform/HtmlDocument.h"

#include <QString>
#include <QtTest>

#include <algorithm>
#include <vector>

// Quotes, lists and tables nested as users nest them (a pasted mail thread, an outline), past the
// depth to which the office documents flatten them.
namespace NestedShapes {

// The columns `open` (written at each level, "%1" the level), `close` (after the deepest text),
// `tag` (the element that nests) and `levels`.
inline void AddRows()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("levels");
    QTest::newRow("quotes 9 deep") << "<blockquote>quoted %1 "
                                   << "</blockquote>"
                                   << "blockquote" << 9;
    QTest::newRow("a mail thread 12 deep") << "<blockquote><p>On day %1 someone wrote:</p>"
                                           << "</blockquote>"
                                           << "blockquote" << 12;
    QTest::newRow("definition lists 9 deep") << "<dl><dt>term %1</dt><dd>definition %1"
                                             << "</dd></dl>"
                                             << "dl" << 9;
    QTest::newRow("tables 9 deep") << "<table><tbody><tr><td>cell %1"
                                   << "</td></tr></tbody></table>"
                                   << "table" << 9;
    QTest::newRow("bulleted lists 9 deep") << "<ul><li>item %1"
                                           << "</li></ul>"
                                           << "ul" << 9;
    QTest::newRow("numbered lists 9 deep") << "<ol><li>step %1"
                                           << "</li></ol>"
                                           << "ol" << 9;
}

inline QString Nested(const QString& open, const QString& close, int levels)
{
    QString html;
    for (int level = 1; level <= levels; ++level)
        html += open.arg(level);
    return html + QStringLiteral("deepest") + close.repeated(levels);
}

// Shapes nested thousands deep, a word at each level, as an import or a pasted page stores them.
struct DeepShape
{
    QString name;
    QString html;
    // Every word, in order; the innermost last.
    QStringList words;
};

inline QList<DeepShape> DeepShapes()
{
    QList<DeepShape> shapes;
    // `open` holds "%1", the level's word.
    const auto deep = [&](const QString& name, const QString& open, const QString& close, int levels) {
        DeepShape shape{name, QString(), {}};
        const QString prefix = name.left(1);
        for (int level = 1; level <= levels; ++level) {
            shape.words << prefix + QString::number(level);
            shape.html += open.arg(shape.words.last());
        }
        shape.words << QStringLiteral("innermost") + prefix;
        shape.html += shape.words.last() + close.repeated(levels);
        shapes.append(shape);
    };
    deep(QStringLiteral("divs 2,000 deep"), QStringLiteral("<div>%1 "), QStringLiteral("</div>"), 2000);
    deep(QStringLiteral("spans 2,000 deep"), QStringLiteral("<span>%1 "), QStringLiteral("</span>"), 2000);
    deep(QStringLiteral("formatting 2,000 deep"), QStringLiteral("<b><i><u><font color=\"#800000\"><em>%1 "),
         QStringLiteral("</em></font></u></i></b>"), 400);
    deep(QStringLiteral("tables 1,020 deep"), QStringLiteral("<table border=1><tbody><tr><td>%1 "),
         QStringLiteral("</td></tr></tbody></table>"), 1020);
    return shapes;
}

// The columns `html` and `words`, a row for each of DeepShapes().
inline void AddDeepRows()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("words");
    for (const DeepShape& shape : DeepShapes())
        QTest::newRow(qPrintable(shape.name)) << shape.html << shape.words;
}

// The first of `words` not in `text` as a word of its own, "" when every one is.
inline QString Missing(const QString& text, const QStringList& words)
{
    const QString spaced = QLatin1Char(' ') + text.simplified() + QLatin1Char(' ');
    for (const QString& word : words)
        if (!spaced.contains(QLatin1Char(' ') + word + QLatin1Char(' ')))
            return word;
    return {};
}

// How deep the elements `tag` nest in one another, as a browser parses `html`.
inline int Depth(const QString& html, const QString& tag)
{
    const HtmlDocument document(html);
    std::vector<qsizetype> ends;
    size_t deepest = 0;
    for (const HtmlElement& element : document.ElementsByTag(tag)) {
        while (!ends.empty() && ends.back() <= element.start)
            ends.pop_back();
        ends.push_back(element.end);
        deepest = std::max(deepest, ends.size());
    }
    return static_cast<int>(deepest);
}

}  // namespace NestedShapes
