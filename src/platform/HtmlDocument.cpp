#include "platform/HtmlDocument.h"

#include "platform/ParseBudget.h"

#include <gumbo.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// gumbo reports UTF-8 byte offsets; the callers work in QString indexes. A page of ASCII alone,
// as most generated pages are, needs no map: there the two are the same. Otherwise the index is
// kept at every kStep-th byte and counted on from there: an index for every byte would take eight
// times the page.
class ByteIndexes
{
public:
    ByteIndexes(const QByteArray& utf8, qsizetype characters) : m_utf8(utf8)
    {
        if (utf8.size() == characters)
            return;
        m_marks.reserve(static_cast<size_t>(utf8.size() / kStep) + 1);
        qsizetype index = 0;
        for (qsizetype byte = 0; byte < utf8.size(); ++byte) {
            if (byte % kStep == 0)
                m_marks.push_back(index);
            index += Units(utf8[byte]);
        }
        if (utf8.size() % kStep == 0)
            m_marks.push_back(index);
    }

    // The index of the character the byte is part of; the page's length for its end.
    qsizetype At(qsizetype byte) const
    {
        if (m_marks.empty())
            return byte;
        while (byte > 0 && byte < m_utf8.size() && IsContinuation(m_utf8[byte]))
            --byte;
        qsizetype index = m_marks[static_cast<size_t>(byte / kStep)];
        for (qsizetype b = byte - byte % kStep; b < byte; ++b)
            index += Units(m_utf8[b]);
        return index;
    }

private:
    static constexpr qsizetype kStep = 64;
    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
    // The QString characters a character starting at this byte takes: two past the basic plane.
    static qsizetype Units(char c)
    {
        if (IsContinuation(c))
            return 0;
        return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
    }

    const QByteArray& m_utf8;
    std::vector<qsizetype> m_marks;
};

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

struct Walker
{
    const QByteArray& utf8;
    ByteIndexes indexes;
    QList<HtmlElement>& out;

    qsizetype Index(const char* data) const
    {
        const qsizetype byte = data - utf8.constData();
        if (byte < 0 || byte > utf8.size())
            return -1;
        return indexes.At(byte);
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

    // How many elements deep the tree goes, its root counted.
    size_t depth = 0;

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
                if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
                    stack.push_back(open(child->v.element));
                    depth = std::max(depth, stack.size());
                } else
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
    Parse(html.toUtf8(), html.size());
}

HtmlDocument::HtmlDocument(const QString& html, const QList<TextRun>& runs) : m_source(html)
{
    // Only runs that are surely character data stand in for one character: no tag can start or
    // end in them, and their first character, not a blank, keeps a line feed after a PRE where it
    // was and makes text of them in any table or head.
    QList<TextRun> kept;
    qsizetype from = 0;
    for (const TextRun& run : runs) {
        if (run.start < from || run.length < 2 || run.start + run.length > html.size())
            continue;
        const QStringView text = QStringView(html).sliced(run.start, run.length);
        const QChar first = text.front();
        if (first.isSpace() || text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>')) ||
            text.contains(QChar(0)) || text.contains(QLatin1Char('\r')))
            continue;
        kept.append(run);
        from = run.start + run.length;
    }
    if (kept.isEmpty()) {
        Parse(html.toUtf8(), html.size());
        return;
    }
    QByteArray utf8;
    qsizetype characters = html.size();
    from = 0;
    for (const TextRun& run : std::as_const(kept)) {
        utf8 += QStringView(html).sliced(from, run.start - from).toUtf8();
        utf8 += 'x';
        characters -= run.length - 1;
        from = run.start + run.length;
    }
    utf8 += QStringView(html).sliced(from).toUtf8();
    Parse(std::move(utf8), characters);

    // Each run's stand-in is one character where the run was: a position before it moves by the
    // runs before, one after it by this run too.
    std::vector<qsizetype> standIns;
    std::vector<qsizetype> moved{0};
    for (const TextRun& run : std::as_const(kept)) {
        standIns.push_back(run.start - moved.back());
        moved.push_back(moved.back() + run.length - 1);
    }
    const auto inPage = [&](qsizetype at) {
        if (at < 0)
            return at;
        const auto after = std::lower_bound(standIns.cbegin(), standIns.cend(), at);
        return at + moved[static_cast<size_t>(after - standIns.cbegin())];
    };
    const auto span = [&](qsizetype& start, qsizetype& length) {
        if (start < 0)
            return;
        const qsizetype end = inPage(start + length);
        start = inPage(start);
        length = end - start;
    };
    for (HtmlElement& element : m_elements) {
        span(element.start, element.startTagLength);
        span(element.endTagStart, element.endTagLength);
        element.end = inPage(element.end);
        for (HtmlAttribute& attribute : element.attributes)
            span(attribute.valueStart, attribute.valueLength);
    }
}

void HtmlDocument::Parse(QByteArray utf8, qsizetype characters)
{
    GumboOptions options = kGumboDefaultOptions;
    // The parse errors are never read: a page of many megabytes may hold hundreds of thousands,
    // each recorded in an allocation of its own.
    options.max_errors = 0;
    auto budget = std::make_unique<ParseBudget>(utf8.size());
    GumboOutput* output = budget->Parse(utf8, options);
    if (!output) {
        // What the parser could not build in time is read as text, every position kept.
        m_complete = false;
        utf8.replace('<', ' ');
        budget = std::make_unique<ParseBudget>(utf8.size());
        output = budget->Parse(utf8, options);
    }
    if (output) {
        // Roughly an element for every two tags written, so that the list seldom grows.
        m_elements.reserve(utf8.count('<') / 2 + 4);
        Walker walker{utf8, ByteIndexes(utf8, characters), m_elements};
        walker.Walk(output->root);
        m_depth = static_cast<int>(std::min<size_t>(walker.depth, INT_MAX));
    }
    // The tree goes with the budget's memory, all at once: the parser's own freeing recurses
    // through the tree, as deep as it goes.
    budget.reset();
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

bool HtmlDocument::NestsTooDeep(const QString& html, SharedParseBudget* shared)
{
    // The tree alone, without the element list a document keeps: an import asks this of every
    // description.
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    ParseBudget budget(utf8.size(), shared);
    const GumboOutput* output = budget.Parse(utf8, options);
    if (!output)
        return !budget.Shortened();
    // html and body above the page's own elements.
    return ParseBudget::Depth(output->root) > static_cast<size_t>(kMaxNesting) + 2;
}

bool HtmlDocument::TooDeep() const
{
    // html and body above the page's own elements.
    return !m_complete || m_depth - 2 > kMaxNesting;
}

bool HtmlDocument::MayHoldImages(const QString& html)
{
    // Every IMG begins as a "<img" or an "<image" start tag in the source.
    return html.contains(QLatin1String("<im"), Qt::CaseInsensitive);
}
