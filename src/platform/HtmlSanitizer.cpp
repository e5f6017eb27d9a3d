#include "platform/HtmlSanitizer.h"

#include "platform/BugLog.h"
#include "platform/CssSanitizer.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlReadBack.h"
#include "platform/HtmlSanitizerRules.h"
#include "platform/ParseBudget.h"
#include "platform/PictureContent.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Rules = HtmlSanitizerRules;
using Rules::Treatment;

namespace {

bool IsHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

enum class Escape { Text, Attribute };

// Text or an attribute's double-quoted value escaped, as markup reads it back.
void Append(std::string& html, const char* text, Escape escape)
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
            case '"':
                html += escape == Escape::Attribute ? "&quot;" : "\"";
                break;
            case '\r':
                // A line end the parser would read as a new line.
                html += "&#13;";
                break;
            case '\xC2':
                if (c[1] == '\xA0' && escape == Escape::Text) {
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
            // Written as a plain block or unwrapped for how deep it stands.
            bool flattened;
            // A control whose words are kept apart from the text around it.
            bool apart;
            // A block unwrapped for how deep it stands: its text stays on lines of its own.
            bool ownLines;
        };
        std::vector<Frame> frames{{body, 0, false, false, false, false}};
        while (!frames.empty()) {
            if (html.size() > outputLimit)
                return;
            Frame& top = frames.back();
            const GumboVector& children = top.node->v.element.children;
            if (top.next >= children.length) {
                if (top.written)
                    End();
                if (top.apart)
                    m_spaceDue = true;
                if (top.ownLines)
                    EndLine();
                frames.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[top.next++]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
                Text(child->v.text.text);
            } else if (child->type == GUMBO_NODE_ELEMENT) {
                const GumboElement& element = child->v.element;
                // Left out where the reader would show what the others hide.
                if (m_policy.leaveOutHidden && IsHidden(element))
                    continue;
                bool flattened = false;
                GumboTag unwrapped = GUMBO_TAG_UNKNOWN;
                const GumboTag as = WrittenAs(element, top.flattened, flattened, unwrapped);
                // Unwrapped, it would show what its reader hides.
                if (unwrapped != GUMBO_TAG_UNKNOWN && IsHidden(element))
                    continue;
                const bool written = as != GUMBO_TAG_UNKNOWN && as != GUMBO_TAG_LAST;
                if (as == GUMBO_TAG_LAST) {
                    Lose(element);
                    // An IMG is left out whole for its picture's address alone.
                    if (element.tag == GUMBO_TAG_IMG && element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                        NamesPicturePlace(element))
                        ++droppedPictures;
                } else if (!written || (as != element.tag && !Rules::IsPre(element.tag))) {
                    ++dropped;
                }
                if (as == GUMBO_TAG_LAST)
                    continue;
                const bool apart =
                    !written && element.tag_namespace == GUMBO_NAMESPACE_HTML && Rules::KeepsWordsApart(element.tag);
                if (apart)
                    m_spaceDue = true;
                // A phrasing element its style lays out as a box stands apart too: unwrapped on one
                // line, its words would run into its neighbours'.
                const bool ownLines =
                    unwrapped != GUMBO_TAG_UNKNOWN && (!IsInline(unwrapped) || DisplaysAsBox(element));
                if (ownLines)
                    EndLine();
                if (written)
                    Start(as, element);
                if (written && IsVoid(as))
                    End();
                else
                    frames.push_back({child, 0, written, flattened, apart, ownLines});
            } else if (child->type == GUMBO_NODE_TEMPLATE) {
                Lose(child->v.element);
            } else if (child->type == GUMBO_NODE_CDATA) {
                const GumboStringPiece& source = child->v.text.original_text;
                Lose(QStringLiteral("cdata"), 1, {source.data, source.length});
            }
        }
    }

    // Counts what a reader loses under its kind, and as the item `what` names.
    void Lose(const QString& kind, int count = 1, std::string_view what = {})
    {
        if (count <= 0)
            return;
        dropped += count;
        lost[kind] += count;
        // The items of a text that loses thousands would take more memory than its tree.
        if (lostItems.size() < HtmlSanitizer::Result::kMaxLostItems)
            lostItems[Item(kind, what)] += count;
        else
            lostItems[kind.toUtf8() + "\x1f+"] += count;
    }
    void Lose(const GumboElement& element)
    {
        QString kind;
        if (element.tag != GUMBO_TAG_UNKNOWN) {
            kind = QString::fromLatin1(gumbo_normalized_tagname(element.tag));
        } else {
            GumboStringPiece name = element.original_tag;
            gumbo_tag_from_original_text(&name);
            kind = QString::fromUtf8(name.data, static_cast<qsizetype>(name.length)).toLower();
        }
        Lose(kind, 1, Source(element));
    }

    // The elements of the page's head: a fragment's leading style or script lands there. An
    // element only unwrapped in the body (a noscript) loses no more than what it holds.
    void LoseChildren(const GumboNode* node)
    {
        const GumboVector& children = node->v.element.children;
        for (unsigned int i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEMPLATE)
                Lose(child->v.element);
            else if (child->type == GUMBO_NODE_ELEMENT && Rules::Of(child->v.element.tag) == Treatment::Unwrap &&
                     child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
                LoseChildren(child);
            else if (child->type == GUMBO_NODE_ELEMENT)
                Lose(child->v.element);
        }
    }

    std::string html;
    // Past it the writer stops.
    size_t outputLimit = SIZE_MAX;
    int dropped = 0;
    int droppedPictures = 0;
    QMap<QString, int> lost;
    QMap<QByteArray, int> lostItems;

private:
    // Short texts are kept as they are; a long one by its hash, so that a huge text left out
    // costs no more than a short one.
    static QByteArray Item(const QString& kind, std::string_view what)
    {
        constexpr size_t kLongest = 64;
        QByteArray item = kind.toUtf8();
        if (what.size() <= kLongest) {
            item += "\x1f=";
            item.append(what.data(), static_cast<qsizetype>(what.size()));
        } else {
            item += "\x1f#";
            item += QCryptographicHash::hash(QByteArrayView(what.data(), static_cast<qsizetype>(what.size())),
                                             QCryptographicHash::Sha256)
                        .toHex();
        }
        return item;
    }

    // The element as the fragment wrote it, from its start tag to its end tag, or to where the
    // parser ended it; nothing for an element the parser put in itself.
    static std::string_view Source(const GumboElement& element)
    {
        const GumboStringPiece& start = element.original_tag;
        if (!start.data || start.length == 0)
            return {};
        size_t length = start.length;
        const GumboStringPiece& end = element.original_end_tag;
        if (end.data && end.length > 0 && end.data > start.data)
            length = std::max(length, static_cast<size_t>(end.data - start.data) + end.length);
        else if (element.end_pos.offset > element.start_pos.offset)
            length = std::max(length, static_cast<size_t>(element.end_pos.offset - element.start_pos.offset));
        return {start.data, length};
    }

    static std::string_view NameAndValue(const GumboAttribute& attribute)
    {
        const GumboStringPiece& name = attribute.original_name;
        const GumboStringPiece& value = attribute.original_value;
        if (!name.data)
            return {};
        if (!value.data || value.length == 0 || value.data < name.data)
            return {name.data, name.length};
        return {name.data, static_cast<size_t>(value.data - name.data) + value.length};
    }

    static bool IsVoid(GumboTag tag)
    {
        return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL;
    }

    // Phrasing elements: text on either side of them runs on.
    static bool IsInline(GumboTag tag)
    {
        switch (tag) {
            case GUMBO_TAG_A:
            case GUMBO_TAG_ABBR:
            case GUMBO_TAG_B:
            case GUMBO_TAG_BIG:
            case GUMBO_TAG_CITE:
            case GUMBO_TAG_CODE:
            case GUMBO_TAG_DEL:
            case GUMBO_TAG_DFN:
            case GUMBO_TAG_EM:
            case GUMBO_TAG_FONT:
            case GUMBO_TAG_I:
            case GUMBO_TAG_IMG:
            case GUMBO_TAG_INS:
            case GUMBO_TAG_KBD:
            case GUMBO_TAG_MARK:
            case GUMBO_TAG_NOBR:
            case GUMBO_TAG_Q:
            case GUMBO_TAG_S:
            case GUMBO_TAG_SAMP:
            case GUMBO_TAG_SMALL:
            case GUMBO_TAG_SPAN:
            case GUMBO_TAG_STRIKE:
            case GUMBO_TAG_STRONG:
            case GUMBO_TAG_SUB:
            case GUMBO_TAG_SUP:
            case GUMBO_TAG_TT:
            case GUMBO_TAG_U:
            case GUMBO_TAG_VAR:
                return true;
            default:
                return false;
        }
    }

    // The parts of a table or a definition list, flattened with it.
    static bool IsPartOfIndent(GumboTag tag)
    {
        switch (tag) {
            case GUMBO_TAG_CAPTION:
            case GUMBO_TAG_COLGROUP:
            case GUMBO_TAG_COL:
            case GUMBO_TAG_THEAD:
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_TFOOT:
            case GUMBO_TAG_TR:
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
            case GUMBO_TAG_DD:
            case GUMBO_TAG_DT:
                return true;
            default:
                return false;
        }
    }

    // Hidden by its attribute or its style, as browsers and the editor hide it: the attribute
    // only gives a display of none, which a display of the element's own style overrides, but for
    // "until-found", which hides the content whatever the display.
    bool IsHidden(const GumboElement& element) const
    {
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return false;
        const GumboAttribute* hidden = gumbo_get_attribute(&element.attributes, "hidden");
        if (hidden &&
            QString::fromUtf8(hidden->value).trimmed().compare(QLatin1String("until-found"), Qt::CaseInsensitive) == 0)
            return true;
        const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style");
        const QString display = style ? Display(QString::fromUtf8(style->value)) : QString();
        if (display.isEmpty())
            return hidden != nullptr;
        // "revert" goes back to the browser's own display, the attribute's none.
        return display == QLatin1String("none") || (hidden && display == QLatin1String("revert"));
    }

    // True when the element's own style lays it out as a box of its own (a block, a cell, a flex or
    // grid box): its text does not run on with the text beside it.
    bool DisplaysAsBox(const GumboElement& element) const
    {
        const GumboAttribute* style = gumbo_get_attribute(&element.attributes, "style");
        if (!style)
            return false;
        const QString display = Display(QString::fromUtf8(style->value));
        static const QSet<QString> runOn{QStringLiteral("contents"), QStringLiteral("none"),  QStringLiteral("ruby"),
                                         QStringLiteral("inherit"),  QStringLiteral("initial"), QStringLiteral("unset"),
                                         QStringLiteral("revert")};
        return !display.isEmpty() && !display.startsWith(QLatin1String("inline")) && !runOn.contains(display);
    }

    // The display a style gives, lower case: the last declaration a browser takes; "" for none.
    QString Display(const QString& style) const
    {
        static const QStringList known = QStringLiteral(
                                             "none block inline inline-block flow-root list-item contents flex "
                                             "inline-flex grid inline-grid table inline-table table-row table-cell "
                                             "table-row-group table-header-group table-footer-group table-column "
                                             "table-column-group table-caption ruby ruby-text -webkit-box "
                                             "-webkit-inline-box inherit initial unset revert")
                                             .split(QLatin1Char(' '));
        static const QSet<QString> values(known.cbegin(), known.cend());
        static const QRegularExpression display(QStringLiteral("(?:^|;)\\s*display\\s*:\\s*([^;]*)"),
                                                QRegularExpression::CaseInsensitiveOption);
        QString taken;
        bool important = false;
        auto matches = display.globalMatch(CssSanitizer::Declarations(style, m_urls));
        while (matches.hasNext()) {
            QString value = matches.next().captured(1).trimmed().toLower();
            const bool isImportant = value.endsWith(QLatin1String("!important"));
            if (isImportant)
                value = value.chopped(10).trimmed();
            // A value the browser does not know is dropped; an important one holds over later ones.
            if (values.contains(value) && (isImportant || !important)) {
                taken = value;
                important = isImportant;
            }
        }
        return taken;
    }

    // The element as written: its own tag, another, GUMBO_TAG_UNKNOWN when only its content is
    // written, GUMBO_TAG_LAST when nothing of it is. `flattened` is set for an element written as
    // a plain block, or unwrapped, for how deep it stands among elements that indent;
    // `unwrapped` to the tag it would be written as, for an element unwrapped for how deep it
    // stands among all.
    GumboTag WrittenAs(const GumboElement& element, bool inFlattened, bool& flattened, GumboTag& unwrapped) const
    {
        const GumboTag as = Placement(element, inFlattened, flattened);
        if (m_policy.keepNesting || as == GUMBO_TAG_UNKNOWN || as == GUMBO_TAG_LAST || IsVoid(as) ||
            m_open.Depth() < Rules::kMaxDepth)
            return as;
        unwrapped = as;
        return GUMBO_TAG_UNKNOWN;
    }

    GumboTag Placement(const GumboElement& element, bool inFlattened, bool& flattened) const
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
        // A picture of nothing would show as a broken one, or as an empty frame in a document.
        if (element.tag == GUMBO_TAG_IMG && !ShowsPicture(element))
            return GUMBO_TAG_LAST;
        // A table is written whole or not at all: a cell unwrapped would move its text before it.
        constexpr int kTableLevels = 4;  // the table, its row group, its row and its cell
        if (!m_policy.keepNesting &&
            ((Rules::Indents(element.tag) && m_indents >= Rules::kMaxIndents) ||
             (element.tag == GUMBO_TAG_TABLE && m_open.Depth() + kTableLevels > Rules::kMaxDepth) ||
             (inFlattened && IsPartOfIndent(element.tag)))) {
            flattened = true;
            switch (element.tag) {
                case GUMBO_TAG_THEAD:
                case GUMBO_TAG_TBODY:
                case GUMBO_TAG_TFOOT:
                case GUMBO_TAG_COLGROUP:
                case GUMBO_TAG_COL:
                    return GUMBO_TAG_UNKNOWN;
                default:
                    return m_open.Placed(GUMBO_TAG_DIV);
            }
        }
        return m_open.Placed(Rules::IsPre(element.tag) ? GUMBO_TAG_PRE : element.tag);
    }

    void Start(GumboTag tag, const GumboElement& element)
    {
        m_started = true;
        if (IsInline(tag))
            LineBreakDue();
        Boundary(tag);
        if (tag == GUMBO_TAG_IMG)
            m_lineHeld = true;
        if (Rules::Indents(tag))
            ++m_indents;
        m_afterPre = tag == GUMBO_TAG_PRE;
        html += '<';
        // A field placeholder the policy kept is written as the generators and templates write
        // it: they fill only the ones written alike.
        html += tag == GUMBO_TAG_IMG && IsPlaceholder(element) ? "IMG" : Rules::Name(tag);
        for (unsigned int i = 0; i < element.attributes.length; ++i)
            Attribute(tag, *static_cast<const GumboAttribute*>(element.attributes.data[i]));
        html += '>';
        m_open.Push(tag);
    }

    void End()
    {
        const GumboTag tag = m_open.Pop();
        m_afterPre = false;
        Boundary(tag);
        if (Rules::Indents(tag))
            --m_indents;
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
        if (std::any_of(text, text + std::strlen(text), [](char c) { return !IsHtmlSpace(c); })) {
            LineBreakDue();
            m_lineHeld = true;
        }
        if (m_spaceDue && !m_blankBefore && !IsHtmlSpace(*text))
            html += ' ';
        m_spaceDue = false;
        m_started = true;
        m_afterPre = false;
        Append(html, text, Escape::Text);
        m_blankBefore = IsHtmlSpace(text[std::strlen(text) - 1]);
    }

    // A block's start or end keeps the words around it apart.
    void Boundary(GumboTag tag)
    {
        if (IsInline(tag))
            return;
        m_blankBefore = true;
        m_spaceDue = false;
        m_lineHeld = false;
        m_breakDue = false;
    }

    // An unwrapped block's start or end: what follows on the line goes to the next. The break is
    // written before it, so that a block's end or one more unwrapped block needs none.
    void EndLine()
    {
        if (m_lineHeld)
            m_breakDue = true;
    }

    void LineBreakDue()
    {
        if (!m_breakDue)
            return;
        html += '<';
        html += Rules::Name(GUMBO_TAG_BR);
        html += '>';
        Boundary(GUMBO_TAG_BR);
    }

    void Attribute(GumboTag tag, const GumboAttribute& attribute)
    {
        const char* name = attribute.name;
        QByteArray value = attribute.value;
        if (std::strcmp(name, "style") == 0) {
            int declarations = 0;
            value = CssSanitizer::Declarations(QString::fromUtf8(value), m_urls, &declarations).trimmed().toUtf8();
            Lose(QStringLiteral("declaration"), declarations, NameAndValue(attribute));
            if (value.isEmpty())
                return;
        } else if (!Rules::Allows(tag, name)) {
            Lose(QStringLiteral("attribute"), 1, NameAndValue(attribute));
            return;
        } else if (const bool target = std::strcmp(name, "target") == 0; target || std::strcmp(name, "rel") == 0) {
            const QString read = QString::fromUtf8(value);
            const QString kept = target ? Rules::LinkTarget(read) : Rules::LinkRel(read);
            if (kept.isNull()) {
                Lose(QStringLiteral("attribute"), 1, NameAndValue(attribute));
                return;
            }
            value = kept.toUtf8();
        } else if (const bool link = std::strcmp(name, "href") == 0; link || std::strcmp(name, "src") == 0) {
            // Written as the browser reads it, which is what was judged.
            const QString read = Rules::BrowserAddress(QString::fromUtf8(value));
            int mailFields = 0;
            const QString address = link ? Rules::LinkAddress(read, &mailFields) : read;
            Lose(QStringLiteral("mail field"), mailFields, NameAndValue(attribute));
            if (address.isNull() || (!link && !PictureAllowed(address))) {
                Lose(QString::fromLatin1(name), 1, NameAndValue(attribute));
                return;
            }
            value = address.toUtf8();
        }
        html += ' ';
        html += name;
        html += "=\"";
        Append(html, value.constData(), Escape::Attribute);
        html += '"';
    }

    static bool IsPlaceholder(const GumboElement& element)
    {
        const GumboAttribute* src = gumbo_get_attribute(&element.attributes, "src");
        return src && HtmlSanitizer::IsFieldPlaceholder(QString::fromUtf8(src->value));
    }

    // Files and web addresses: the only schemes that name where a picture is.
    static bool IsPlaceScheme(const QString& scheme)
    {
        return scheme.isEmpty() || scheme == QLatin1String("file") || scheme == QLatin1String("http") ||
               scheme == QLatin1String("https");
    }

    // True when the IMG names where its picture is kept (a file, by path, file URL or drive, or a
    // web address), rather than a script, embedded data or nothing.
    static bool NamesPicturePlace(const GumboElement& element)
    {
        const GumboAttribute* src = gumbo_get_attribute(&element.attributes, "src");
        if (!src)
            return false;
        const QString address = Rules::BrowserAddress(QString::fromUtf8(src->value));
        const QString scheme = Rules::Scheme(address);
        // A one-letter scheme is a drive.
        return !address.isEmpty() && (IsPlaceScheme(scheme) || scheme.size() == 1);
    }

    bool ShowsPicture(const GumboElement& element) const
    {
        const GumboAttribute* src = gumbo_get_attribute(&element.attributes, "src");
        return src && PictureAllowed(Rules::BrowserAddress(QString::fromUtf8(src->value)));
    }

    // Judged once for the fragment: a picture is decoded to be judged, and an IMG is asked about
    // twice (whether it shows, then its src), a picture used again once more.
    bool PictureAllowed(const QString& address) const
    {
        const QString text = Rules::BrowserAddress(address);
        const auto known = m_pictures.constFind(text);
        if (known != m_pictures.constEnd())
            return *known;
        bool allowed = PictureContent::IsRasterData(text);
        // Only files and web addresses are the policy's to judge.
        if (!allowed && IsPlaceScheme(Rules::Scheme(text)))
            allowed = !text.isEmpty() && m_policy.picture && m_policy.picture(text);
        m_pictures.insert(text, allowed);
        return allowed;
    }

    const HtmlSanitizer::Policy& m_policy;
    const CssSanitizer::UrlPolicy m_urls;
    HtmlReadBack m_open;
    mutable QHash<QString, bool> m_pictures;
    bool m_started = false;
    bool m_afterPre = false;
    // Whether the text written last ended in a blank (or nothing stands before it on its line),
    // and whether a control's start or end stands between it and the next text.
    bool m_blankBefore = true;
    bool m_spaceDue = false;
    // Whether the line holds text or a picture since the last block began or ended, and whether
    // an unwrapped block's start or end stands between it and what comes next.
    bool m_lineHeld = false;
    bool m_breakDue = false;
    // Elements that indent, written and open.
    int m_indents = 0;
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
    Append(html, text.constData() + from, Escape::Text);
    return QString::fromStdString(html);
}

HtmlSanitizer::Result Refused(const QString& html, bool forItself)
{
    HtmlSanitizer::Result result;
    result.refused = true;
    result.refusedForItself = forItself;
    result.dropped = 1;
    result.html = Escaped(html);
    return result;
}

// The texts refused in this run, by their hash: each output of a refused description (every
// open, print and publication) would spend its budget again. Every one is kept, some tens of bytes
// each, however many the database holds. Only a text of the size of one of them is hashed.
class RefusedTexts
{
public:
    bool Holds(const QByteArray& utf8)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_sizes.find(utf8.size()) == m_sizes.end())
                return false;
        }
        const Digest digest = Hash(utf8);
        const std::lock_guard lock(m_mutex);
        return m_digests.find(digest) != m_digests.end();
    }

    void Add(const QByteArray& utf8)
    {
        const Digest digest = Hash(utf8);
        const std::lock_guard lock(m_mutex);
        m_digests.insert(digest);
        m_sizes.insert(utf8.size());
    }

private:
    // Half of a SHA-256: no two texts of a database share it.
    using Digest = std::pair<quint64, quint64>;
    struct DigestHash
    {
        size_t operator()(const Digest& digest) const { return static_cast<size_t>(digest.first); }
    };

    static Digest Hash(const QByteArray& utf8)
    {
        const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256);
        Digest digest;
        std::memcpy(&digest.first, hash.constData(), sizeof digest.first);
        std::memcpy(&digest.second, hash.constData() + sizeof digest.first, sizeof digest.second);
        return digest;
    }

    std::mutex m_mutex;
    std::unordered_set<Digest, DigestHash> m_digests;
    std::unordered_set<qsizetype> m_sizes;
};

RefusedTexts& Remembered()
{
    static RefusedTexts texts;
    return texts;
}

enum class Refusal {
    None,
    // For the text itself: its nesting, or its own budget.
    Always,
    // For what other fragments left of a shared budget.
    ForThisBudget,
};

// The fragment parsed and written into `result`, within its budget. The tree and what was written
// go before a refused text is written out as text: together they would double the memory a
// refusal takes.
Refusal Written(const QByteArray& utf8, const HtmlSanitizer::Policy& policy, HtmlSanitizer::Result& result)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    ParseBudget budget(utf8.size(), policy.budget);
    const Refusal overBudget = budget.Shortened() ? Refusal::ForThisBudget : Refusal::Always;
    // Nothing parsed when nothing could be written.
    GumboOutput* output = budget.OutputLimit() > 0 ? budget.Parse(utf8, options) : nullptr;
    if (!output)
        return overBudget;
    // html and body above the fragment's own elements.
    if (ParseBudget::Depth(output->root) > static_cast<size_t>(HtmlDocument::kMaxNesting) + 2)
        return Refusal::Always;
    Writer writer(policy);
    writer.outputLimit = static_cast<size_t>(budget.OutputLimit());
    const GumboVector& top = output->root->v.element.children;
    for (unsigned int i = 0; i < top.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(top.data[i]);
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node->v.element.tag == GUMBO_TAG_BODY) {
            // A BODY tag's attributes (a background) are the page's, never a fragment's.
            writer.Lose(QStringLiteral("attribute"), static_cast<int>(node->v.element.attributes.length));
            writer.Body(node);
        } else if (node->v.element.tag == GUMBO_TAG_HEAD)
            writer.LoseChildren(node);
        else
            writer.Lose(node->v.element);
    }
    budget.Wrote(static_cast<long long>(writer.html.size()));
    if (writer.html.size() > writer.outputLimit)
        return overBudget;
    result.html = QString::fromUtf8(writer.html);
    result.dropped = writer.dropped;
    result.droppedPictures = writer.droppedPictures;
    result.lost = writer.lost;
    result.lostItems = writer.lostItems;
    return Refusal::None;
}

}  // namespace

namespace HtmlSanitizer {

bool IsFieldPlaceholder(const QString& address)
{
    static const QRegularExpression placeholder(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*\\.tag$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return placeholder.match(address).hasMatch();
}

Result Fragment(const QString& html, const Policy& policy)
{
    Result result;
    try {
        QByteArray utf8 = html.toUtf8();
        if (Remembered().Holds(utf8))
            return Refused(html, true);
        const Refusal refusal = Written(utf8, policy, result);
        if (refusal == Refusal::None)
            return result;
        // Refused by what another fragment left of a shared budget, it may do within its own.
        if (refusal == Refusal::Always)
            Remembered().Add(utf8);
        utf8.clear();
        return Refused(html, refusal == Refusal::Always);
    } catch (const std::exception& error) {
        // Out of memory: nothing of the fragment is shown rather than what was not judged.
        LogError(QStringLiteral("Error_HtmlSanitizer : "), error);
        result = {};
        result.refused = true;
        result.dropped = 1;
    }
    return result;
}

}  // namespace HtmlSanitizer
