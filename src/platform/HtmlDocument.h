#pragma once

#include "platform/HtmlElement.h"

#include <QList>
#include <QString>

class SharedParseBudget;

// A page parsed the way a browser parses it (HTML5 rules, any case, comments and scripts
// understood), kept as the list of its elements in document order with their source positions.
// Parsing is synchronous and never fails: malformed markup is repaired as browsers do. The whole
// page is read as text when the parser cannot build it within a few seconds and a bounded memory.
class HtmlDocument
{
public:
    explicit HtmlDocument(const QString& html);
    // A stretch of the page known to be text between tags (as a refused description shows), with
    // no markup in it and a first character that is no blank.
    struct TextRun
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // The same page parsed with each run read as one character, so that a page of huge texts
    // parses in little memory: the elements are the same, and every position is of `html`. The
    // runs come in page order; one that is not plainly text (a "<" or ">" in it) is read as is.
    HtmlDocument(const QString& html, const QList<TextRun>& runs);

    const QString& Source() const { return m_source; }
    const QList<HtmlElement>& Elements() const { return m_elements; }
    QList<HtmlElement> ElementsByTag(const QString& tag) const;
    // The BODY element (always present, implied when the source has none).
    const HtmlElement& Body() const;

    // The element's markup as written: its start tag alone for an element without an end tag
    // in the source, else start tag to end tag; "" for an implied element.
    QString OuterHtml(const HtmlElement& element) const;
    QString StartTag(const HtmlElement& element) const;
    // The markup between the start tag and the end tag as written; without an end tag, up to
    // the end of the element's last content.
    QString InnerHtml(const HtmlElement& element) const;

    // How deep a page may nest its elements. The parser, and browsers too, slow down with the
    // square of the depth (a minute for 100,000 levels); browsers stop nesting at a few hundred
    // levels.
    static constexpr int kMaxNesting = 4096;
    // True when the page cannot be shown whole: some element of the tree the parser builds nests
    // deeper than kMaxNesting, or the parser cannot build it within its budget. Within `shared`
    // too, when given: a page that what is left of it does not let the parser build is not known
    // to be too deep, and gives false.
    static bool NestsTooDeep(const QString& html, SharedParseBudget* shared = nullptr);
    // The same for this document, already parsed.
    bool TooDeep() const;

    // False when the text can hold no IMG element, so that it need not be parsed for pictures.
    static bool MayHoldImages(const QString& html);

private:
    void Parse(QByteArray utf8, qsizetype characters);

    QString m_source;
    QList<HtmlElement> m_elements;
    qsizetype m_body = -1;
    int m_depth = 0;         // of the parsed tree, its root counted
    bool m_complete = true;  // no tag was read as text
};
