#include "platform/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// gumbo reports UTF-8 byte offsets; the callers work in QString indexes. A page of ASCII alone,
// as most generated pages are, needs no map: there the two are the same.
std::vector<qsizetype> ByteToIndexMap(const QByteArray& utf8, qsizetype characters)
{
    if (utf8.size() == characters)
        return {};
    std::vector<qsizetype> map(static_cast<size_t>(utf8.size()) + 1, 0);
    qsizetype index = 0;
    qsizetype byte = 0;
    while (byte < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[byte]);
        qsizetype length = 1;
        qsizetype units = 1;
        if (lead >= 0xF0) {
            length = 4;
            units = 2;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        for (qsizetype k = 0; k < length && byte + k < utf8.size(); ++k)
            map[static_cast<size_t>(byte + k)] = index;
        byte += length;
        index += units;
    }
    map[static_cast<size_t>(utf8.size())] = index;
    return map;
}

// The known tags' names, made once and shared by every element that has one.
const QString& TagName(GumboTag tag)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        all.reserve(GUMBO_TAG_LAST);
        for (int i = 0; i < GUMBO_TAG_LAST; ++i)
            all.push_back(QString::fromUtf8(gumbo_normalized_tagname(static_cast<GumboTag>(i))));
        return all;
    }();
    return names[static_cast<size_t>(tag)];
}

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool OneOf(const QByteArray& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* n) { return name == n; });
}

// Elements that hold nothing.
bool IsVoid(const QByteArray& name)
{
    return OneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "image",
                        "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag.
bool HoldsText(const QByteArray& name)
{
    return OneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

// Where the parser's search for an open element to end stops.
bool IsScopeBoundary(const QByteArray& name)
{
    return OneOf(name,
                 {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "svg", "math"});
}

// Start tags that end an open P first.
bool EndsParagraph(const QByteArray& name)
{
    return OneOf(name,
                 {"address", "article",   "aside",      "blockquote", "center",  "details", "dialog", "dir",   "div",
                  "dl",      "fieldset",  "figcaption", "figure",     "footer",  "header",  "hgroup", "main",  "menu",
                  "nav",     "ol",        "p",          "search",     "section", "summary", "ul",     "h1",    "h2",
                  "h3",      "h4",        "h5",         "h6",         "pre",     "listing", "form",   "table", "hr",
                  "xmp",     "plaintext", "li",         "dd",         "dt"});
}

// The open elements as a quick scan of the tags sees them, each marked when its tags were hidden
// from the parser. Searches reach a few elements down only, so that the scan stays linear; where
// it cannot tell, it keeps an element open, and so over-counts the depth rather than under-counts.
class TagStack
{
public:
    size_t Depth() const { return m_open.size(); }

    // Ends the nearest open element that `matches`, searching down past those `passes` lets by.
    template <typename Matches, typename Passes>
    bool EndNearest(Matches matches, Passes passes)
    {
        const size_t reach = std::min<size_t>(m_open.size(), 64);
        for (size_t k = 1; k <= reach; ++k) {
            const QByteArray& name = m_open[m_open.size() - k];
            if (matches(name)) {
                m_open.resize(m_open.size() - k);
                return true;
            }
            if (!passes(name))
                return false;
        }
        return false;
    }

    void Push(const QByteArray& name) { m_open.push_back(name); }
    bool InForeign() const { return m_foreign > 0; }
    const QByteArray* Top() const { return m_open.empty() ? nullptr : &m_open.back(); }
    void CountForeign(const QByteArray& name, int step)
    {
        if (name == "svg" || name == "math")
            m_foreign = std::max(0, m_foreign + step);
    }

private:
    std::vector<QByteArray> m_open;
    int m_foreign = 0;
};

// The start tag's implied ends of open elements, as the parser makes them.
void EndImplied(TagStack& open, const QByteArray& name)
{
    const auto inScope = [](const QByteArray& n) { return !IsScopeBoundary(n) && n != "button"; };
    const auto notSpecial = [](const QByteArray& n) {
        return n == "address" || n == "div" || n == "p" ||
               OneOf(n, {"a",     "abbr", "b",      "bdi",    "bdo",  "big", "cite", "code", "data", "dfn", "em",
                         "font",  "i",    "kbd",    "mark",   "nobr", "q",   "rp",   "rt",   "ruby", "s",   "samp",
                         "small", "span", "strike", "strong", "sub",  "sup", "time", "tt",   "u",    "var"});
    };
    if (EndsParagraph(name))
        open.EndNearest([](const QByteArray& n) { return n == "p"; }, inScope);
    if (name == "li")
        open.EndNearest([](const QByteArray& n) { return n == "li"; }, notSpecial);
    else if (name == "dd" || name == "dt")
        open.EndNearest([](const QByteArray& n) { return n == "dd" || n == "dt"; }, notSpecial);
    else if (name == "td" || name == "th")
        open.EndNearest([](const QByteArray& n) { return n == "td" || n == "th"; },
                        [](const QByteArray& n) { return n != "table" && n != "tr"; });
    else if (name == "tr")
        open.EndNearest([](const QByteArray& n) { return n == "tr"; },
                        [](const QByteArray& n) { return n != "table"; });
    else if (name == "tbody" || name == "thead" || name == "tfoot")
        open.EndNearest([](const QByteArray& n) { return n == "tbody" || n == "thead" || n == "tfoot"; },
                        [](const QByteArray& n) { return n != "table"; });
    else if ((name == "option" || name == "optgroup") && open.Top() && *open.Top() == "option")
        open.EndNearest([](const QByteArray& n) { return n == "option"; }, [](const QByteArray&) { return false; });
    else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && open.Top() &&
             open.Top()->size() == 2 && open.Top()->at(0) == 'h' && open.Top()->at(1) >= '1' &&
             open.Top()->at(1) <= '6')
        open.EndNearest([](const QByteArray&) { return true; }, [](const QByteArray&) { return false; });
}

// Where the first end tag of `name` (lower case) starts from `from` on, in any case; the end
// when there is none.
qsizetype EndTagOf(const QByteArray& utf8, const QByteArray& name, qsizetype from)
{
    for (qsizetype at = utf8.indexOf("</", from); at >= 0; at = utf8.indexOf("</", at + 2)) {
        const qsizetype past = at + 2 + name.size();
        if (past <= utf8.size() && qstrnicmp(utf8.constData() + at + 2, name.constData(), name.size()) == 0 &&
            (past == utf8.size() || !IsNameByte(utf8[past])))
            return at;
    }
    return utf8.size();
}

constexpr auto kMaxNesting = static_cast<size_t>(HtmlDocument::kMaxNesting);

// Hands the parser no element deeper than kMaxNesting: the tags beyond it lose their "<" and read
// as text. The bytes keep their places, so that every source position stays true. True when a tag
// was hidden.
bool CapNesting(QByteArray& utf8)
{
    if (utf8.count('<') <= static_cast<qsizetype>(kMaxNesting))
        return false;
    bool capped = false;
    TagStack open;
    const qsizetype size = utf8.size();
    char* data = utf8.data();
    qsizetype at = 0;
    while (at < size) {
        const char* found = static_cast<const char*>(memchr(data + at, '<', static_cast<size_t>(size - at)));
        if (!found)
            break;
        const qsizetype tag = found - data;
        if (tag + 3 < size && data[tag + 1] == '!' && data[tag + 2] == '-' && data[tag + 3] == '-') {
            const qsizetype close = utf8.indexOf("-->", tag + 4);
            at = close < 0 ? size : close + 3;
            continue;
        }
        const bool isEnd = tag + 1 < size && data[tag + 1] == '/';
        const qsizetype name = tag + (isEnd ? 2 : 1);
        if (name >= size || !IsLetter(data[name])) {
            at = tag + 1;
            continue;
        }
        qsizetype past = name;
        while (past < size && IsNameByte(data[past]))
            ++past;
        const QByteArray tagName = QByteArray(data + name, past - name).toLower();
        // The tag ends at the first ">" outside a quoted attribute value.
        char quote = 0;
        qsizetype close = past;
        for (; close < size; ++close) {
            const char c = data[close];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        const bool selfClosed = close < size && close > past && data[close - 1] == '/';
        at = close + 1;
        if (IsVoid(tagName))
            continue;
        if (isEnd) {
            if (open.EndNearest([&tagName](const QByteArray& n) { return n == tagName; },
                                [](const QByteArray& n) { return !IsScopeBoundary(n); })) {
                open.CountForeign(tagName, -1);
                if (open.Depth() >= kMaxNesting) {  // it was beyond the limit
                    data[tag] = ' ';
                    capped = true;
                }
            }
            continue;
        }
        if (selfClosed && open.InForeign())
            continue;
        EndImplied(open, tagName);
        open.Push(tagName);
        open.CountForeign(tagName, 1);
        if (open.Depth() > kMaxNesting) {
            data[tag] = ' ';
            capped = true;
        } else if (HoldsText(tagName) && !selfClosed)
            at = EndTagOf(utf8, tagName, at);  // its text is no markup
    }
    return capped;
}

struct Walker
{
    const QByteArray& utf8;
    std::vector<qsizetype> map;
    QList<HtmlElement>& out;

    qsizetype Index(const char* data) const
    {
        const qsizetype byte = data - utf8.constData();
        if (byte < 0 || byte > utf8.size())
            return -1;
        return map.empty() ? byte : map[static_cast<size_t>(byte)];
    }
    qsizetype Span(const char* data, size_t length) const { return Index(data + length) - Index(data); }

    qsizetype End(const GumboStringPiece& piece) const
    {
        return piece.data && piece.length > 0 ? Index(piece.data + piece.length) : -1;
    }

    // One past the last source character of a node that is no element; -1 when none is there.
    qsizetype LeafEnd(const GumboNode* node) const
    {
        return node->type == GUMBO_NODE_DOCUMENT ? -1 : End(node->v.text.original_text);
    }

    // Appends the element, without its descendants, and returns where it is.
    qsizetype Append(const GumboElement& element)
    {
        HtmlElement item;
        if (element.tag == GUMBO_TAG_UNKNOWN) {
            GumboStringPiece name = element.original_tag;
            gumbo_tag_from_original_text(&name);
            item.tag = QString::fromUtf8(name.data, static_cast<qsizetype>(name.length)).toLower();
        } else {
            item.tag = TagName(element.tag);
        }
        if (element.original_tag.length > 0 && Index(element.original_tag.data) >= 0) {
            item.start = Index(element.original_tag.data);
            item.startTagLength = Span(element.original_tag.data, element.original_tag.length);
        }
        if (element.original_end_tag.length > 0 && Index(element.original_end_tag.data) >= 0) {
            item.endTagStart = Index(element.original_end_tag.data);
            item.endTagLength = Span(element.original_end_tag.data, element.original_end_tag.length);
        }
        for (unsigned int i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            HtmlAttribute a;
            a.name = QString::fromUtf8(attribute->name).toLower();
            a.value = QString::fromUtf8(attribute->value);
            if (attribute->original_value.length > 0 && Index(attribute->original_value.data) >= 0) {
                a.valueStart = Index(attribute->original_value.data);
                a.valueLength = Span(attribute->original_value.data, attribute->original_value.length);
            }
            item.attributes.append(a);
        }
        out.append(std::move(item));
        return out.size() - 1;
    }

    // Appends the element and its descendants in document order, each with one past its last
    // source character. A stack of its own in place of the call stack, which a page nested deep
    // enough would overflow.
    void Walk(const GumboNode* root)
    {
        if (root->type != GUMBO_NODE_ELEMENT && root->type != GUMBO_NODE_TEMPLATE)
            return;
        struct Open
        {
            const GumboElement* element;
            qsizetype position;
            unsigned int next;
            qsizetype end;
        };
        const auto open = [this](const GumboElement& element) {
            return Open{&element, Append(element), 0, qMax(End(element.original_tag), End(element.original_end_tag))};
        };
        std::vector<Open> stack{open(root->v.element)};
        while (!stack.empty()) {
            Open& top = stack.back();
            if (top.next < top.element->children.length) {
                const auto* child = static_cast<const GumboNode*>(top.element->children.data[top.next++]);
                if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                    stack.push_back(open(child->v.element));
                else
                    top.end = qMax(top.end, LeafEnd(child));
                continue;
            }
            const qsizetype end = top.end;
            out[top.position].end = end;
            stack.pop_back();
            if (!stack.empty())
                stack.back().end = qMax(stack.back().end, end);
        }
    }
};

}  // namespace

HtmlDocument::HtmlDocument(const QString& html) : m_source(html)
{
    QByteArray utf8 = html.toUtf8();
    CapNesting(utf8);
    GumboOptions options = kGumboDefaultOptions;
    // The parse errors are never read: a page of many megabytes may hold hundreds of thousands,
    // each recorded in an allocation of its own.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), utf8.size());
    // Roughly an element for every two tags written, so that the list seldom grows.
    m_elements.reserve(utf8.count('<') / 2 + 4);
    Walker walker{utf8, ByteToIndexMap(utf8, html.size()), m_elements};
    walker.Walk(output->root);
    gumbo_destroy_output(&options, output);
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].tag == QLatin1String("body")) {
            m_body = i;
            break;
        }
    }
    if (m_body < 0) {
        // A frameset page has no body; callers get an implied, empty one.
        HtmlElement body;
        body.tag = QStringLiteral("body");
        m_elements.append(body);
        m_body = m_elements.size() - 1;
    }
}

QList<HtmlElement> HtmlDocument::ElementsByTag(const QString& tag) const
{
    QList<HtmlElement> found;
    for (const HtmlElement& element : m_elements) {
        if (element.tag.compare(tag, Qt::CaseInsensitive) == 0)
            found.append(element);
    }
    return found;
}

const HtmlElement& HtmlDocument::Body() const
{
    return m_elements[m_body];
}

QString HtmlDocument::StartTag(const HtmlElement& element) const
{
    if (!element.InSource())
        return {};
    return m_source.mid(element.start, element.startTagLength);
}

QString HtmlDocument::OuterHtml(const HtmlElement& element) const
{
    if (!element.InSource())
        return {};
    if (!element.HasEndTag() || element.endTagStart < element.start)
        return StartTag(element);
    return m_source.mid(element.start, element.endTagStart + element.endTagLength - element.start);
}

QString HtmlDocument::InnerHtml(const HtmlElement& element) const
{
    if (!element.InSource())
        return {};
    const qsizetype from = element.start + element.startTagLength;
    const qsizetype to = element.HasEndTag() && element.endTagStart >= from ? element.endTagStart : element.end;
    return to > from ? m_source.mid(from, to - from) : QString();
}

bool HtmlDocument::NestsTooDeep(const QString& html)
{
    QByteArray utf8 = html.toUtf8();
    return CapNesting(utf8);
}

bool HtmlDocument::MayHoldImages(const QString& html)
{
    // Every IMG begins as a "<img" or an "<image" start tag in the source.
    return html.contains(QLatin1String("<im"), Qt::CaseInsensitive);
}
