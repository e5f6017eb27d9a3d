#include "platform/HtmlReadBack.h"

namespace {

bool IsHeading(GumboTag tag)
{
    return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6;
}

bool IsCell(GumboTag tag)
{
    return tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_CAPTION;
}

// The ends of the parser's scopes among the elements written: a search for an open element to
// end does not go past them.
bool EndsScope(GumboTag tag)
{
    return IsCell(tag) || tag == GUMBO_TAG_TABLE;
}

// Where the parser's search for an open list item or definition to end stops, with the item it
// finds: its special elements but ADDRESS, DIV and P.
bool EndsItemSearch(GumboTag tag)
{
    switch (tag) {
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_COLGROUP:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_UL:
            return true;
        default:
            return IsHeading(tag);
    }
}

// Start tags at which the parser ends an open paragraph.
bool EndsParagraph(GumboTag tag)
{
    switch (tag) {
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_P:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_UL:
            return true;
        default:
            return IsHeading(tag);
    }
}

}  // namespace

GumboTag HtmlReadBack::Nearest(int Open::*search) const
{
    if (m_open.empty() || m_open.back().*search < 0)
        return GUMBO_TAG_BODY;
    return m_open[static_cast<size_t>(m_open.back().*search)].tag;
}

GumboTag HtmlReadBack::Top() const
{
    return m_open.empty() ? GUMBO_TAG_BODY : m_open.back().tag;
}

GumboTag HtmlReadBack::Placed(GumboTag tag) const
{
    const GumboTag item = Nearest(&Open::item);
    if ((tag == GUMBO_TAG_LI && item == GUMBO_TAG_LI) ||
        ((tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) && (item == GUMBO_TAG_DD || item == GUMBO_TAG_DT)))
        tag = GUMBO_TAG_DIV;
    if (IsHeading(tag) && IsHeading(Top()))
        tag = GUMBO_TAG_DIV;
    if (EndsParagraph(tag) && Nearest(&Open::paragraph) == GUMBO_TAG_P)
        tag = tag == GUMBO_TAG_HR ? GUMBO_TAG_LAST : GUMBO_TAG_SPAN;
    if ((tag == GUMBO_TAG_A && Nearest(&Open::anchor) == GUMBO_TAG_A) ||
        (tag == GUMBO_TAG_NOBR && Nearest(&Open::nobr) == GUMBO_TAG_NOBR))
        tag = GUMBO_TAG_SPAN;
    return tag;
}

void HtmlReadBack::Push(GumboTag tag)
{
    const int index = static_cast<int>(m_open.size());
    Open open{tag, -1, -1, -1, -1};
    if (index > 0)
        open = m_open.back();
    open.tag = tag;
    if (EndsItemSearch(tag))
        open.item = index;
    if (tag == GUMBO_TAG_P || EndsScope(tag))
        open.paragraph = index;
    // Links are looked for back to the last cell, whose start sets a mark in the parser's list of
    // formatting elements.
    if (tag == GUMBO_TAG_A || IsCell(tag))
        open.anchor = index;
    if (tag == GUMBO_TAG_NOBR || EndsScope(tag))
        open.nobr = index;
    m_open.push_back(open);
}

GumboTag HtmlReadBack::Pop()
{
    const GumboTag tag = m_open.back().tag;
    m_open.pop_back();
    return tag;
}
