#pragma once

#include <gumbo.h>

#include <vector>

// The elements of markup being written that are still open, as the HTML parser reading the markup
// back holds them, and what it would make of the start tag written next. The parser ends open
// elements at some start tags (a paragraph at a block, a list item at the next item, a heading at
// a heading, a link at a link), and a tree it built by other rules (tables, elements left out
// around) may hold them so: such an element is written under another tag.
class HtmlReadBack
{
public:
    // The tag to write for an element `tag` written next, so that the parser opens it there and
    // ends nothing: `tag` itself, DIV or SPAN in its place, or GUMBO_TAG_LAST for a rule that
    // cannot stand there.
    GumboTag Placed(GumboTag tag) const;

    void Push(GumboTag tag);
    GumboTag Pop();
    // BODY when nothing is open.
    GumboTag Top() const;
    bool Empty() const { return m_open.empty(); }
    int Depth() const { return static_cast<int>(m_open.size()); }

private:
    struct Open
    {
        GumboTag tag;
        // For each search the parser makes down the open elements, where it stops: the index of
        // the nearest element at or below this one that it finds or stops at, -1 for none.
        int item;
        int paragraph;
        int anchor;
        int nobr;
    };

    GumboTag Nearest(int Open::*search) const;

    std::vector<Open> m_open;
};
