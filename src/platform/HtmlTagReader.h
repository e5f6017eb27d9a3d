#pragma once

#include <QByteArray>

// Reads the tags of a page one after the other as the parser's tokenizer reads them: tag names
// up to a blank, "/" or ">", quotes only where an attribute value starts, comments however they
// end ("<!-->" included), and the bogus comments and stray "<" that are text or nothing.
class HtmlTagReader
{
public:
    struct Tag
    {
        qsizetype start = -1;  // the "<"
        qsizetype end = 0;     // one past the ">"
        bool isEnd = false;
        bool selfClosing = false;
        QByteArray name;  // lower case
        QByteArray text;  // the tag as written without its name's case, to compare start tags
    };

    explicit HtmlTagReader(const QByteArray& utf8) : m_data(utf8) {}

    // The next start or end tag from `from` on; false when there is none. `textBefore` tells
    // whether characters lie between `from` and the tag. In `foreign` content (svg, math) a
    // CDATA section is text up to its "]]>".
    bool Next(qsizetype from, Tag& tag, bool& textBefore, bool foreign = false) const;
    // Where the text of a raw-text element (script, style, textarea...) named `name` ends: at its
    // first end tag from `from` on (for a script, one outside its escaped "<!--<script>" parts),
    // or at the end of the page.
    qsizetype EndOfText(const QByteArray& name, qsizetype from) const;

private:
    qsizetype EndOfScript(qsizetype from) const;
    bool StartsAt(qsizetype at, const char* text) const;
    // True when `name` is written at `at`, in any case, followed by a blank, "/" or ">".
    bool NameAt(qsizetype at, const char* name) const;
    qsizetype CommentEnd(qsizetype at) const;
    qsizetype ReadAttributes(qsizetype at, bool& selfClosing) const;

    const QByteArray& m_data;
};
