#include "platform/HtmlSanitizer.h"

#include "platform/CssSanitizer.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlReadBack.h"
#include "platform/HtmlSanitizerRules.h"
#include "platform/ParseBudget.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace Rules = HtmlSanitizerRules;
using Rules::Treatment;

namespace {

bool IsHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Text escaped, as markup reads it back.
void AppendText(std::string& html, const char* text)
{
    for (const char* c = text; *c; ++c) {
        switch (*c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '\r':
                html += "&#13;";
                break;
            case '\xC2':
                if (c[1] == '\xA0') {
                    html += "&nbsp;";
                    ++c;
                    break;
                }
                [[fallthrough]];
            default:
                html += *c;
        }
    }
}

// How deep the tree nests, its root counted.
size_t Depth(const GumboNode* root)
{
    struct Open
    {
        const GumboVector* children;
        unsigned int next;
    };
    std::vector<Open> stack{{&root->v.element.children, 0}};
    size_t deepest = 1;
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next >= top.children->length) {
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(top.children->data[top.next++]);
        if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
            stack.push_back({&child->v.element.children, 0});
            deepest = std::max(deepest, stack.size());
        }
    }
    return deepest;
}

// Writes the kept part of the body as canonical HTML, so that any reader reading it builds the
// tree written: the elements kept, each closed, but for the void ones; their attributes quoted;
// text escaped.
class Writer
{
public:
    explicit Writer(const HtmlSanitizer::Policy& policy)
        : m_policy(policy), m_urls([this](const QString& address) { return PictureAllowed(address); })
    {
    }

    void Body(const GumboNode* body)
    {
        struct Frame
        {
            const GumboNode* node;
            unsigned int next;
            bool written;
        };
        std::vector<Frame> frames{{body, 0, false}};
        while (!frames.empty()) {
            Frame& top = frames.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next >= children.length) {
                if (top.written)
                    End();
                frames.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
                Text(child->v.text.text);
            } else if (child->type == GUMBO_NODE_ELEMENT) {
                const GumboElement& element = child->v.element;
                const GumboTag as = WrittenAs(element);
                const bool written = as != GUMBO_TAG_UNKNOWN && as != GUMBO_TAG_LAST;
                if (!written || (as != element.tag && element.tag != GUMBO_TAG_LISTING))
                    ++dropped;
                if (as == GUMBO_TAG_LAST)
                    continue;
                if (written)
                    Start(as, element);
                if (written && IsVoid(as))
                    End();
                else
                    frames.push_back({child, 0, written});
            } else if (child->type == GUMBO_NODE_TEMPLATE || child->type == GUMBO_NODE_CDATA) {
                ++dropped;
            }
        }
    }

    std::string html;
    int dropped = 0;

private:
    static bool IsVoid(GumboTag tag)
    {
        return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL;
    }

    // The element as written: its own tag, another, GUMBO_TAG_UNKNOWN when only its content is
    // written, GUMBO_TAG_LAST when nothing of it is.
    GumboTag WrittenAs(const GumboElement& element) const
    {
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return GUMBO_TAG_LAST;
        switch (Rules::Of(element.tag)) {
            case Treatment::Drop:
                return GUMBO_TAG_LAST;
            case Treatment::Unwrap: {
                // A heading's content must not hold a heading straight: the parser would end the
                // first at the second.
                const GumboTag top = m_open.Top();
                return top >= GUMBO_TAG_H1 && top <= GUMBO_TAG_H6 ? GUMBO_TAG_SPAN : GUMBO_TAG_UNKNOWN;
            }
            case Treatment::Block:
                return m_open.Placed(GUMBO_TAG_DIV);
            case Treatment::Keep:
                break;
        }
        return m_open.Placed(element.tag == GUMBO_TAG_LISTING ? GUMBO_TAG_PRE : element.tag);
    }

    void Start(GumboTag tag, const GumboElement& element)
    {
        m_started = true;
        m_afterPre = tag == GUMBO_TAG_PRE;
        html += '<';
        html += Rules::Name(tag);
        for (unsigned int i = 0; i < element.attributes.length; ++i)
            Attribute(tag, *static_cast<const GumboAttribute*>(element.attributes.data[i]));
        html += '>';
        m_open.Push(tag);
    }

    void End()
    {
        const GumboTag tag = m_open.Pop();
        m_afterPre = false;
        if (IsVoid(tag))
            return;
        html += "</";
        html += Rules::Name(tag);
        html += '>';
    }

    void Text(const char* text)
    {
        // Blanks before anything else would be dropped by the parser, before the body begins.
        if (!m_started) {
            while (IsHtmlSpace(*text))
                ++text;
        }
        if (!*text)
            return;
        // The parser drops a newline straight after a PRE's start tag: one more keeps the text's.
        if (m_afterPre && *text == '\n')
            html += '\n';
        m_started = true;
        m_afterPre = false;
        AppendText(html, text);
    }

    void Attribute(GumboTag tag, const GumboAttribute& attribute)
    {
        const char* name = attribute.name;
        QString value;
        if (std::strcmp(name, "style") == 0) {
            value = CssSanitizer::Declarations(QString::fromUtf8(attribute.value), m_urls, &dropped).trimmed();
            if (value.isEmpty())
                return;
        } else if (!Rules::Allows(tag, name)) {
            ++dropped;
            return;
        } else if (std::strcmp(name, "href") == 0) {
            value = Rules::BrowserAddress(QString::fromUtf8(attribute.value));
            if (!Rules::IsLink(value)) {
                ++dropped;
                return;
            }
        } else if (std::strcmp(name, "src") == 0) {
            value = Rules::BrowserAddress(QString::fromUtf8(attribute.value));
            if (!PictureAllowed(value)) {
                ++dropped;
                return;
            }
        } else {
            value = QString::fromUtf8(attribute.value);
        }
        html += ' ';
        html += name;
        html += "=\"";
        const QByteArray utf8 = value.toUtf8();
        for (const char c : utf8) {
            switch (c) {
                case '&':
                    html += "&amp;";
                    break;
                case '"':
                    html += "&quot;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                case '\r':
                    html += "&#13;";
                    break;
                default:
                    html += c;
            }
        }
        html += '"';
    }

    bool PictureAllowed(const QString& address) const
    {
        const QString text = Rules::BrowserAddress(address);
        if (HtmlSanitizer::IsRasterData(text))
            return true;
        // Only files and web addresses are the policy's to judge; no other scheme names a picture.
        const QString scheme = Rules::Scheme(text);
        if (!scheme.isEmpty() && scheme != QLatin1String("file") && scheme != QLatin1String("http") &&
            scheme != QLatin1String("https"))
            return false;
        return !text.isEmpty() && m_policy.picture && m_policy.picture(text);
    }

    const HtmlSanitizer::Policy& m_policy;
    const CssSanitizer::UrlPolicy m_urls;
    HtmlReadBack m_open;
    bool m_started = false;
    bool m_afterPre = false;
};

// The source shown as written, as the parser would read it back: line ends as it reads them, no
// blanks before the first character.
QString Escaped(const QString& source)
{
    QByteArray text = source.toUtf8();
    text.replace("\r\n", "\n").replace('\r', '\n');
    text.removeIf([](char c) { return c == '\0'; });
    qsizetype from = 0;
    while (from < text.size() && IsHtmlSpace(text[from]))
        ++from;
    std::string html;
    AppendText(html, text.constData() + from);
    return QString::fromStdString(html);
}

// Elements of the page's head, or of a frame set in the body's place.
int ElementsOf(const GumboNode* node)
{
    int count = 0;
    for (unsigned int i = 0; i < node->v.element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(node->v.element.children.data[i]);
        count += child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE ? 1 : 0;
    }
    return count;
}

}  // namespace

namespace HtmlSanitizer {

Result Fragment(const QString& html, const Policy& policy)
{
    Result result;
    const QByteArray utf8 = html.toUtf8();
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    ParseBudget budget(utf8.size());
    GumboOutput* output = budget.Parse(utf8, options);
    // html and body above the fragment's own elements.
    if (!output || Depth(output->root) > static_cast<size_t>(HtmlDocument::kMaxNesting) + 2) {
        result.refused = true;
        result.dropped = 1;
        result.html = Escaped(html);
        return result;
    }
    Writer writer(policy);
    const GumboVector& top = output->root->v.element.children;
    for (unsigned int i = 0; i < top.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(top.data[i]);
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node->v.element.tag == GUMBO_TAG_BODY)
            writer.Body(node);
        else if (node->v.element.tag == GUMBO_TAG_HEAD)
            writer.dropped += ElementsOf(node);
        else
            ++writer.dropped;
    }
    result.html = QString::fromUtf8(writer.html);
    result.dropped = writer.dropped;
    return result;
}

bool IsRasterData(const QString& address)
{
    const QString text = Rules::BrowserAddress(address);
    if (Rules::Scheme(text) != QLatin1String("data"))
        return false;
    // Read as a browser reads a data: address: the type up to the first comma, the content after
    // it, percent-decoded, then base64-decoded when the type ends so; the fragment is no part.
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString rest = text.mid(5, hash < 0 ? -1 : hash - 5);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    QString type = rest.left(comma).trimmed();
    QByteArray content = QByteArray::fromPercentEncoding(rest.mid(comma + 1).toUtf8());
    static const QRegularExpression base64(QStringLiteral(";[ ]*base64$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch encoded = base64.match(type);
    if (encoded.hasMatch()) {
        type.truncate(encoded.capturedStart());
        content.removeIf(IsHtmlSpace);
        static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
        if (content.size() % 4 == 1 || !alphabet.match(QString::fromLatin1(content)).hasMatch())
            return false;
        content = QByteArray::fromBase64(content);
    }
    static const QStringList rasterTypes{QStringLiteral("image/png"),   QStringLiteral("image/jpeg"),
                                         QStringLiteral("image/jpg"),   QStringLiteral("image/pjpeg"),
                                         QStringLiteral("image/gif"),   QStringLiteral("image/bmp"),
                                         QStringLiteral("image/x-bmp"), QStringLiteral("image/x-ms-bmp")};
    if (!rasterTypes.contains(type.section(QLatin1Char(';'), 0, 0).trimmed().toLower()))
        return false;
    // The picture's own signature, which the reader decodes it by, whatever the type says.
    static const char* const signatures[] = {"\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF", "GIF87a", "GIF89a", "BM"};
    return std::any_of(std::begin(signatures), std::end(signatures),
                       [&content](const char* signature) { return content.startsWith(signature); });
}

}  // namespace HtmlSanitizer
