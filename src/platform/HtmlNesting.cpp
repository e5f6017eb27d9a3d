#include "platform/HtmlNesting.h"

#include "platform/HtmlTagReader.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using Names = QSet<QByteArray>;

Names Of(std::initializer_list<const char*> names)
{
    Names set;
    for (const char* name : names)
        set.insert(QByteArray(name));
    return set;
}

bool OneOf(const QByteArray& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* n) { return name == n; });
}

// Elements that hold nothing, in HTML.
bool IsVoid(const QByteArray& name)
{
    static const Names names = Of({"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                                   "image", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
    return names.contains(name);
}

// Elements whose content the tokenizer reads as text up to their own end tag, in HTML.
bool HoldsText(const QByteArray& name)
{
    static const Names names = Of({"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
    return names.contains(name);
}

// Where the parser's search for an open element to end stops.
bool IsScopeBoundary(const QByteArray& name)
{
    static const Names names = Of({"applet",         "caption",       "html", "table", "td", "th", "marquee", "object",
                                   "template",       "svg",           "math", "mi",    "mo", "mn", "ms",      "mtext",
                                   "annotation-xml", "foreignobject", "desc", "title"});
    return names.contains(name);
}

// The parser's special elements, past which an end tag of another name ends nothing.
bool IsSpecial(const QByteArray& name)
{
    static const Names names =
        Of({"address",   "article",  "aside",  "blockquote", "body",     "button",   "center",   "colgroup",
            "dd",        "details",  "dir",    "div",        "dl",       "dt",       "fieldset", "figcaption",
            "figure",    "footer",   "form",   "frameset",   "h1",       "h2",       "h3",       "h4",
            "h5",        "h6",       "head",   "header",     "hgroup",   "iframe",   "li",       "listing",
            "main",      "menu",     "nav",    "noembed",    "noframes", "noscript", "ol",       "p",
            "plaintext", "pre",      "script", "search",     "section",  "select",   "style",    "summary",
            "tbody",     "textarea", "tfoot",  "thead",      "tr",       "ul",       "xmp"});
    return IsScopeBoundary(name) || IsVoid(name) || names.contains(name);
}

bool IsFormatting(const QByteArray& name)
{
    static const Names names =
        Of({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
    return names.contains(name);
}

// Elements whose start in a cell, caption or object keeps the formatting opened outside from
// being reopened inside.
bool SetsMarker(const QByteArray& name)
{
    static const Names names = Of({"td", "th", "caption", "applet", "object", "marquee", "template"});
    return names.contains(name);
}

bool IsHeading(const QByteArray& name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Start tags that end an open P first.
bool EndsParagraph(const QByteArray& name)
{
    static const Names names =
        Of({"address", "article",  "aside",      "blockquote", "center",    "details", "dialog", "dir",  "div",
            "dl",      "fieldset", "figcaption", "figure",     "footer",    "header",  "hgroup", "main", "menu",
            "nav",     "ol",       "p",          "search",     "section",   "summary", "ul",     "pre",  "listing",
            "form",    "table",    "hr",         "xmp",        "plaintext", "li",      "dd",     "dt"});
    return IsHeading(name) || names.contains(name);
}

// Start tags before which the parser does not reopen formatting elements: those go into them.
bool WaitsToReopen(const QByteArray& name)
{
    static const Names names =
        Of({"param",    "source",   "track", "textarea", "iframe", "noembed", "noframes", "caption",
            "col",      "colgroup", "tbody", "td",       "tfoot",  "th",      "thead",    "tr",
            "frameset", "frame",    "rb",    "rp",       "rt",     "rtc",     "noscript"});
    return EndsParagraph(name) || names.contains(name);
}

// Start tags that leave svg or math content for HTML.
bool BreaksOut(const QByteArray& name)
{
    static const Names names =
        Of({"b",      "big",  "blockquote", "body",  "br",  "center", "code", "dd",    "div",     "dl",
            "dt",     "em",   "embed",      "head",  "hr",  "i",      "img",  "li",    "listing", "menu",
            "meta",   "nobr", "ol",         "p",     "pre", "ruby",   "s",    "small", "span",    "strong",
            "strike", "sub",  "sup",        "table", "tt",  "u",      "ul",   "var"});
    return IsHeading(name) || names.contains(name);
}

// Where the content of svg or math is HTML again.
bool IsIntegrationPoint(const QByteArray& name)
{
    static const Names names = Of({"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext"});
    return names.contains(name);
}

enum class Space : char { Html, Foreign, Either };

struct Open
{
    QByteArray name;
    Space space = Space::Html;
    bool formatting = false;  // in the parser's list of formatting elements to reopen
    QByteArray tag;           // the start tag as written, for a formatting element
};

struct ToReopen
{
    QByteArray name;
    QByteArray tag;
    bool marker = false;
};

// The open elements as the scan sees them, and the formatting elements the parser will reopen.
// Searches reach a few elements down only, so that the scan stays linear.
class Model
{
public:
    static constexpr size_t kReach = 64;

    Model(size_t maxDepth, size_t maxReopened) : m_max(maxDepth), m_maxReopened(maxReopened), m_skips(maxReopened) {}

    size_t Depth() const { return m_open.size(); }
    bool deeper = false;

    // What the content of the current element is read as.
    Space Context() const
    {
        if (m_open.empty())
            return Space::Html;
        const Open& top = m_open.back();
        if (top.space == Space::Foreign && IsIntegrationPoint(top.name))
            return Space::Html;
        if (top.name == "annotation-xml")
            return Space::Either;
        return top.space;
    }
    // Counted, not searched for: elements the parser ignores in a select stay open here.
    bool InSelect() const { return m_selects > 0; }
    bool InForeignNode() const { return !m_open.empty() && m_open.back().space == Space::Foreign; }
    const QByteArray* Top() const { return m_open.empty() ? nullptr : &m_open.back().name; }

    void Push(const QByteArray& name, Space space, const QByteArray& tag = {})
    {
        Open open{name, space, space == Space::Html && IsFormatting(name), {}};
        if (open.formatting) {
            LimitIdentical(tag);
            open.tag = tag;
        }
        if (space == Space::Html && name == "select")
            ++m_selects;
        m_open.push_back(std::move(open));
        if (space == Space::Html && SetsMarker(name))
            m_reopen.push_back({{}, {}, true});
        deeper = deeper || m_open.size() > m_max;
    }

    // Ends the nearest open element that `matches`, searching down past those `passes` lets by.
    // Formatting elements do not count to the reach, within a budget, so that a paragraph
    // ending above many of them is seen, as their reopening after it is.
    template <typename Matches, typename Passes>
    bool EndNearest(Matches matches, Passes passes)
    {
        size_t reach = kReach;
        for (size_t k = 1; k <= m_open.size() && reach > 0; ++k) {
            const Open& open = m_open[m_open.size() - k];
            if (matches(open)) {
                Pop(k, true);
                return true;
            }
            if (!passes(open))
                return false;
            if (open.formatting && m_skips > 0)
                --m_skips;
            else
                --reach;
        }
        return false;
    }

    // An end tag of a formatting element: with no special element above it, the parser ends it
    // and what is above; with one, it moves elements around and the depth does not grow.
    void EndFormatting(const QByteArray& name)
    {
        const size_t reach = std::min(m_open.size(), kReach);
        for (size_t k = 1; k <= reach; ++k) {
            const Open& open = m_open[m_open.size() - k];
            if (open.name == name && open.space == Space::Html) {
                Pop(k, true);
                return;
            }
            if (IsSpecial(open.name))
                return;
        }
        for (auto it = m_reopen.rbegin(); it != m_reopen.rend() && !it->marker; ++it) {
            if (it->name == name) {
                m_reopen.erase(std::next(it).base());
                return;
            }
        }
    }

    // Ends the svg and math elements on top, as an HTML tag in their content does.
    void EndForeign()
    {
        while (!m_open.empty() && m_open.back().space == Space::Foreign && !IsIntegrationPoint(m_open.back().name))
            m_open.pop_back();
    }

    // Reopens the formatting elements that ended without their own end tag, as the parser does
    // before text and most start tags.
    void Reopen()
    {
        size_t first = m_reopen.size();
        while (first > 0 && !m_reopen[first - 1].marker)
            --first;
        if (first == m_reopen.size())
            return;
        for (size_t i = first; i < m_reopen.size(); ++i)
            m_open.push_back({m_reopen[i].name, Space::Html, true, m_reopen[i].tag});
        m_reopened += m_reopen.size() - first;
        m_reopen.resize(first);
        if (m_open.size() > m_max || m_reopened > m_maxReopened)
            deeper = overflowed = true;
    }

    // Set once reopened elements went past the limits, of depth or of their number: no tag
    // could be hidden to prevent it, and the parser would rebuild them at every paragraph.
    bool overflowed = false;

private:
    // Pops the top `count` elements; formatting elements among them are reopened later, except
    // the bottom one when its own end tag ended it.
    void Pop(size_t count, bool lastByItsEndTag)
    {
        for (size_t k = 0; k < count; ++k) {
            Open& open = m_open.back();
            const bool own = lastByItsEndTag && k + 1 == count;
            if (open.formatting && !own)
                m_reopen.push_back({open.name, open.tag, false});
            if (open.space == Space::Html && SetsMarker(open.name))
                ClearToMarker();
            if (open.space == Space::Html && open.name == "select")
                --m_selects;
            m_open.pop_back();
        }
        // A page that keeps so many open is refused anyway; the scan stops reopening them.
        if (m_reopen.size() > m_max) {
            deeper = true;
            m_reopen.clear();
        }
    }

    void ClearToMarker()
    {
        while (!m_reopen.empty()) {
            const bool marker = m_reopen.back().marker;
            m_reopen.pop_back();
            if (marker)
                break;
        }
    }

    // The parser keeps three formatting elements of the same start tag at most.
    void LimitIdentical(const QByteArray& tag)
    {
        int same = 0;
        std::ptrdiff_t reopenAt = -1;
        size_t openAt = 0;
        for (size_t i = m_reopen.size(); i > 0 && m_reopen.size() - i < kReach && !m_reopen[i - 1].marker; --i) {
            if (m_reopen[i - 1].tag == tag) {
                ++same;
                reopenAt = static_cast<std::ptrdiff_t>(i - 1);
            }
        }
        const size_t reach = std::min(m_open.size(), kReach);
        for (size_t k = 1; k <= reach; ++k) {
            const Open& open = m_open[m_open.size() - k];
            if (open.space == Space::Html && SetsMarker(open.name))
                break;
            if (open.formatting && open.tag == tag) {
                ++same;
                openAt = m_open.size() - k;
            }
        }
        if (same < 3)
            return;
        if (reopenAt >= 0)
            m_reopen.erase(m_reopen.begin() + reopenAt);
        else
            m_open[openAt].formatting = false;
    }

    size_t m_max;
    size_t m_maxReopened;
    size_t m_reopened = 0;
    size_t m_skips;
    size_t m_selects = 0;
    std::vector<Open> m_open;
    std::vector<ToReopen> m_reopen;
};

// The start tag's implied ends of open elements, as the parser makes them.
void EndImplied(Model& model, const QByteArray& name)
{
    const auto inButtonScope = [](const Open& o) { return !IsScopeBoundary(o.name) && o.name != "button"; };
    const auto notSpecial = [](const Open& o) {
        return o.name == "address" || o.name == "div" || o.name == "p" || !IsSpecial(o.name);
    };
    if (EndsParagraph(name))
        model.EndNearest([](const Open& o) { return o.name == "p"; }, inButtonScope);
    if (name == "li")
        model.EndNearest([](const Open& o) { return o.name == "li"; }, notSpecial);
    else if (name == "dd" || name == "dt")
        model.EndNearest([](const Open& o) { return o.name == "dd" || o.name == "dt"; }, notSpecial);
    else if (name == "td" || name == "th")
        model.EndNearest([](const Open& o) { return o.name == "td" || o.name == "th"; },
                         [](const Open& o) { return o.name != "table" && o.name != "tr"; });
    else if (name == "tr")
        model.EndNearest([](const Open& o) { return o.name == "tr"; }, [](const Open& o) { return o.name != "table"; });
    else if (name == "tbody" || name == "thead" || name == "tfoot")
        model.EndNearest([](const Open& o) { return o.name == "tbody" || o.name == "thead" || o.name == "tfoot"; },
                         [](const Open& o) { return o.name != "table"; });
    else if ((name == "option" || name == "optgroup") && model.Top() && *model.Top() == "option")
        model.EndNearest([](const Open&) { return true; }, [](const Open&) { return false; });
    else if (IsHeading(name) && model.Top() && IsHeading(*model.Top()))
        model.EndNearest([](const Open&) { return true; }, [](const Open&) { return false; });
}

// The rows and bodies the parser adds around a cell or row written without them.
void PushImplied(Model& model, const QByteArray& name)
{
    const QByteArray* top = model.Top();
    const bool inBody = top && (*top == "tbody" || *top == "thead" || *top == "tfoot");
    if ((name == "td" || name == "th") && !(top && *top == "tr")) {
        if (!inBody)
            model.Push("tbody", Space::Html);
        model.Push("tr", Space::Html);
    } else if (name == "tr" && !inBody) {
        model.Push("tbody", Space::Html);
    } else if (name == "col" && !(top && *top == "colgroup")) {
        model.Push("colgroup", Space::Html);
    }
}

void EndTag(Model& model, const QByteArray& name)
{
    const auto is = [&name](const Open& o) { return o.name == name; };
    const auto inScope = [](const Open& o) { return !IsScopeBoundary(o.name); };
    if (model.Context() != Space::Html) {
        if (name == "p" || name == "br") {
            if (model.Context() == Space::Foreign)
                model.EndForeign();
        } else if (model.EndNearest(is, [](const Open& o) { return o.space != Space::Html; })) {
            return;
        }
    }
    if (OneOf(name, {"html", "head", "body", "br", "form"}))
        return;  // they end nothing, or only themselves without what is above
    if (name == "p")
        model.EndNearest(is, [](const Open& o) { return !IsScopeBoundary(o.name) && o.name != "button"; });
    else if (name == "li")
        model.EndNearest(is,
                         [](const Open& o) { return !IsScopeBoundary(o.name) && o.name != "ol" && o.name != "ul"; });
    else if (IsHeading(name))
        model.EndNearest([](const Open& o) { return IsHeading(o.name); }, inScope);
    else if (OneOf(name, {"table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"}))
        model.EndNearest(is, [](const Open& o) { return o.name != "html" && o.name != "template"; });
    else if (IsFormatting(name))
        model.EndFormatting(name);
    else if (IsSpecial(name))
        model.EndNearest(is, inScope);
    else
        model.EndNearest(is, [](const Open& o) { return !IsSpecial(o.name); });
}

}  // namespace

namespace HtmlNesting {

bool Cap(QByteArray& utf8, size_t maxDepth)
{
    const auto tags = static_cast<size_t>(utf8.count('<'));
    if (tags <= maxDepth)
        return false;
    const HtmlTagReader reader(utf8);
    // A page reopens a few formatting elements in a paragraph; thousands in each are an attack.
    Model model(maxDepth, tags * 4 + 65536);
    bool hidden = false;
    HtmlTagReader::Tag tag;
    bool text = false;
    const auto hide = [&] {
        utf8[tag.start] = ' ';
        hidden = true;
    };
    for (qsizetype at = 0; reader.Next(at, tag, text, model.InForeignNode()); at = tag.end) {
        if (model.overflowed) {
            // The rest of the page reads as text, so that nothing is reopened again.
            hide();
            continue;
        }
        const Space context = model.Context();
        if (text && context == Space::Html)
            model.Reopen();
        if (tag.isEnd) {
            const size_t before = model.Depth();
            EndTag(model, tag.name);
            if (model.Depth() < before && model.Depth() >= maxDepth)
                hide();  // its start tag was hidden
            continue;
        }
        if (OneOf(tag.name, {"html", "head", "body"}))
            continue;  // the parser adds their attributes to the elements it made
        Space space = context;
        if (tag.name == "svg" || tag.name == "math") {
            space = Space::Foreign;
        } else if (context == Space::Foreign && BreaksOut(tag.name)) {
            space = Space::Html;
        } else if (context == Space::Foreign && tag.name == "font") {
            space = Space::Either;  // it leaves svg content with some attributes only
        }
        if (space == Space::Html) {
            if (context == Space::Html)
                EndImplied(model, tag.name);
            if (!WaitsToReopen(tag.name))
                model.Reopen();
            if (IsVoid(tag.name))
                continue;
            PushImplied(model, tag.name);
        } else if (tag.selfClosing && (space == Space::Foreign || tag.name == "svg" || tag.name == "math")) {
            continue;
        }
        model.Push(tag.name, space, tag.text);
        if (model.Depth() > maxDepth) {
            hide();
            continue;
        }
        if (space == Space::Html && tag.name == "plaintext")
            break;  // the rest of the page is its text
        if (space == Space::Html && HoldsText(tag.name) &&
            (!model.InSelect() || tag.name == "script" || tag.name == "textarea"))
            tag.end = reader.EndOfText(tag.name, tag.end);
    }
    return hidden || model.deeper;
}

}  // namespace HtmlNesting
