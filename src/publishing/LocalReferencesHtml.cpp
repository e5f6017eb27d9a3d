#include "publishing/LocalReferences.h"
#include "publishing/SourceEdits.h"

#include "platform/HtmlDocument.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Attributes whose value is one address that is loaded with the page.
const QSet<QString> kAddressAttributes{
    QStringLiteral("src"),        QStringLiteral("lowsrc"),  QStringLiteral("dynsrc"),   QStringLiteral("poster"),
    QStringLiteral("background"), QStringLiteral("data"),    QStringLiteral("codebase"), QStringLiteral("code"),
    QStringLiteral("archive"),    QStringLiteral("classid"), QStringLiteral("manifest"), QStringLiteral("profile"),
    QStringLiteral("icon")};
// Attributes that take style values, url() among them (SVG's presentation attributes).
const QSet<QString> kStyleAttributes{
    QStringLiteral("style"),      QStringLiteral("fill"),         QStringLiteral("stroke"),
    QStringLiteral("filter"),     QStringLiteral("clip-path"),    QStringLiteral("mask"),
    QStringLiteral("marker"),     QStringLiteral("marker-start"), QStringLiteral("marker-mid"),
    QStringLiteral("marker-end"), QStringLiteral("cursor"),       QStringLiteral("color-profile")};
// Elements whose content an HTML reader takes as text, but which within SVG or MathML hold markup.
// (STYLE is read as a style sheet on its own.)
const QSet<QString> kRawTextTags{QStringLiteral("textarea"), QStringLiteral("title"),    QStringLiteral("xmp"),
                                 QStringLiteral("noembed"),  QStringLiteral("noframes"), QStringLiteral("plaintext"),
                                 QStringLiteral("script")};
// Parameters of a plug-in object that name its content.
const QSet<QString> kAddressParameters{QStringLiteral("movie"), QStringLiteral("src"),      QStringLiteral("url"),
                                       QStringLiteral("data"),  QStringLiteral("filename"), QStringLiteral("href"),
                                       QStringLiteral("code"),  QStringLiteral("codebase")};

// Words one of which a page must hold to make any reference: attribute names cannot be spelled
// with entities, CSS spells url() and @import otherwise only with escapes, and an attribute's value
// may spell any word with entities.
bool MayHoldReferences(const QString& html)
{
    static const char* const words[] = {"src",     "href",     "data",    "background", "poster",  "code",  "archive",
                                        "classid", "manifest", "profile", "icon",       "refresh", "param", "frame",
                                        "url",     "import",   "image",   "script",     "\\",      "&"};
    for (const char* word : words) {
        if (html.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

class HtmlScan
{
public:
    HtmlScan(const HtmlDocument& document, const LocalReferences::Allowed& allowed)
        : m_document(document), m_source(document.Source()), m_allowed(allowed)
    {
    }

    QList<SourceEdit> Run()
    {
        qsizetype foreignEnd = -1;
        for (const HtmlElement& element : m_document.Elements()) {
            const QString& tag = element.tag;
            // An implied element may still take the attributes of a tag met later (BODY, HTML).
            if (element.InSource()) {
                if (tag == QLatin1String("iframe") || tag == QLatin1String("frame") ||
                    tag == QLatin1String("frameset")) {
                    // No frame is shown: what it would show is no part of the page.
                    Drop(element.start, element.end - element.start, QString());
                    continue;
                }
                // Read here as markup, by a browser running scripts as text and by the word
                // processor as it will: what was judged is not what is shown, so it goes.
                if (tag == QLatin1String("noscript") ||
                    (element.start < foreignEnd && kRawTextTags.contains(tag) && RawTextHoldsMarkup(element))) {
                    Drop(element.start, element.end - element.start, QString());
                    continue;
                }
                // An SVG animation sets the attribute it names to its own values.
                if ((tag == QLatin1String("set") || tag.startsWith(QLatin1String("animate"))) &&
                    element.start < foreignEnd &&
                    LoadsSomething(element, element.Attribute(QStringLiteral("attributename")).trimmed().toLower())) {
                    Drop(element.start, element.end - element.start, QString());
                    continue;
                }
                if (tag == QLatin1String("svg") || tag == QLatin1String("math"))
                    foreignEnd = qMax(foreignEnd, element.end);
                DuplicateAttributes(element);
                if (tag == QLatin1String("style"))
                    StyleBlock(element, element.start < foreignEnd);
            }
            for (const HtmlAttribute& attribute : element.attributes)
                Attribute(element, attribute);
        }
        return m_edits;
    }

    int dropped = 0;

private:
    void Drop(qsizetype start, qsizetype length, const QString& text)
    {
        m_edits.append({start, length, text});
        ++dropped;
    }
    void SetValue(const HtmlAttribute& attribute, const QString& value)
    {
        m_edits.append(
            {attribute.valueStart, attribute.valueLength, QLatin1Char('"') + value.toHtmlEscaped() + QLatin1Char('"')});
    }
    void DropValue(const HtmlAttribute& attribute)
    {
        SetValue(attribute, QString());
        ++dropped;
    }

    static bool LoadsSomething(const HtmlElement& element, const QString& name)
    {
        return kAddressAttributes.contains(name) || kStyleAttributes.contains(name) ||
               name.contains(QLatin1String("src")) || name.endsWith(QLatin1String("href")) ||
               element.tag == QLatin1String("param") || element.tag == QLatin1String("meta");
    }

    void Attribute(const HtmlElement& element, const HtmlAttribute& attribute)
    {
        if (attribute.valueStart < 0 || attribute.value.isEmpty())
            return;
        const QString& name = attribute.name;
        const bool link = element.tag == QLatin1String("a") || element.tag == QLatin1String("area");
        if (name == QLatin1String("srcdoc")) {
            DropValue(attribute);
        } else if (name == QLatin1String("srcset") || name == QLatin1String("imagesrcset")) {
            SourceSet(attribute);
        } else if (kAddressAttributes.contains(name) ||
                   (!link && (name == QLatin1String("href") || name.endsWith(QLatin1String(":href"))))) {
            const bool picture = element.tag == QLatin1String("img") && name == QLatin1String("src");
            // A field placeholder ("PAGEBREAK.tag") is filled in by the generators, not read.
            static const QRegularExpression placeholder(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*\\.tag$"),
                                                        QRegularExpression::CaseInsensitiveOption);
            if (picture && placeholder.match(attribute.value).hasMatch())
                return;
            if (!LocalReferences::IsAllowed(attribute.value, m_allowed, picture && m_allowed.pictureFiles))
                DropValue(attribute);
        } else if (kStyleAttributes.contains(name)) {
            int count = 0;
            const QString css = LocalReferences::CleanCss(attribute.value, m_allowed, &count);
            if (count > 0) {
                SetValue(attribute, css);
                dropped += count;
            }
        } else if (name == QLatin1String("content") && element.tag == QLatin1String("meta")) {
            Refresh(element, attribute);
        } else if (name == QLatin1String("value") && element.tag == QLatin1String("param") &&
                   kAddressParameters.contains(element.Attribute(QStringLiteral("name")).trimmed().toLower())) {
            if (!LocalReferences::IsAllowed(attribute.value, m_allowed))
                DropValue(attribute);
        }
    }

    // Candidates "address [descriptor]" separated by commas; the address itself may hold commas.
    void SourceSet(const HtmlAttribute& attribute)
    {
        const QString& value = attribute.value;
        QStringList kept;
        int count = 0;
        qsizetype at = 0;
        while (at < value.size()) {
            while (at < value.size() && (IsHtmlSpace(value[at]) || value[at] == QLatin1Char(',')))
                ++at;
            if (at >= value.size())
                break;
            const qsizetype start = at;
            while (at < value.size() && !IsHtmlSpace(value[at]))
                ++at;
            QString address = value.mid(start, at - start);
            QString descriptor;
            if (address.endsWith(QLatin1Char(','))) {
                while (address.endsWith(QLatin1Char(',')))
                    address.chop(1);
            } else {
                const qsizetype from = at;
                int depth = 0;
                while (at < value.size() && (value[at] != QLatin1Char(',') || depth > 0)) {
                    if (value[at] == QLatin1Char('('))
                        ++depth;
                    else if (value[at] == QLatin1Char(')'))
                        --depth;
                    ++at;
                }
                descriptor = value.mid(from, at - from).trimmed();
            }
            if (LocalReferences::IsAllowed(address, m_allowed))
                kept << (descriptor.isEmpty() ? address : address + QLatin1Char(' ') + descriptor);
            else
                ++count;
        }
        if (count > 0) {
            SetValue(attribute, kept.join(QStringLiteral(", ")));
            dropped += count;
        }
    }

    // A refresh moves the view to its address, which is then shown in the page's place.
    void Refresh(const HtmlElement& element, const HtmlAttribute& attribute)
    {
        if (element.Attribute(QStringLiteral("http-equiv"))
                .trimmed()
                .compare(QLatin1String("refresh"), Qt::CaseInsensitive) != 0)
            return;
        // The delay, then a semicolon, a comma or only white space before the address.
        const QString& value = attribute.value;
        qsizetype at = 0;
        while (at < value.size() && IsHtmlSpace(value[at]))
            ++at;
        while (at < value.size() && (value[at].isDigit() || value[at] == QLatin1Char('.')))
            ++at;
        while (at < value.size() &&
               (IsHtmlSpace(value[at]) || value[at] == QLatin1Char(';') || value[at] == QLatin1Char(',')))
            ++at;
        QString address = value.mid(at).trimmed();
        if (address.startsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
            const QString rest = address.mid(3).trimmed();
            if (rest.startsWith(QLatin1Char('=')))
                address = rest.mid(1).trimmed();
        }
        if (address.startsWith(QLatin1Char('"')) || address.startsWith(QLatin1Char('\''))) {
            const qsizetype close = address.indexOf(address[0], 1);
            address = address.mid(1, close < 0 ? -1 : close - 1);
        }
        if (!LocalReferences::IsAllowed(address, m_allowed))
            DropValue(attribute);
    }

    // The source between an element's tags.
    QString Content(const HtmlElement& element, qsizetype* from = nullptr, qsizetype* to = nullptr) const
    {
        const qsizetype start = element.start + element.startTagLength;
        const qsizetype end =
            element.HasEndTag() && element.endTagStart >= start ? element.endTagStart : qMax(start, element.end);
        if (from)
            *from = start;
        if (to)
            *to = end;
        return m_source.mid(start, end - start);
    }

    bool RawTextHoldsMarkup(const HtmlElement& element) const { return Content(element).contains(QLatin1Char('<')); }

    void StyleBlock(const HtmlElement& element, bool foreign)
    {
        qsizetype from = 0;
        qsizetype to = 0;
        const QString css = Content(element, &from, &to);
        // Within SVG the block's text is markup, its entities decoded: not read as written.
        if (foreign && (css.contains(QLatin1Char('&')) || css.contains(QLatin1Char('<')))) {
            Drop(from, to - from, QString());
            return;
        }
        int count = 0;
        const QString clean = LocalReferences::CleanCss(css, m_allowed, &count);
        if (count > 0) {
            m_edits.append({from, to - from, clean});
            dropped += count;
        }
    }

    // The parser keeps an attribute's first value and so does the browser; the word processor
    // reads the last. Later ones go, so that both read what was judged.
    void DuplicateAttributes(const HtmlElement& element)
    {
        const qsizetype end = element.start + element.startTagLength;
        qsizetype at = element.start + 1;
        while (at < end && !IsHtmlSpace(m_source[at]) && m_source[at] != QLatin1Char('/') &&
               m_source[at] != QLatin1Char('>'))
            ++at;
        QSet<QString> seen;
        while (at < end) {
            while (at < end && (IsHtmlSpace(m_source[at]) || m_source[at] == QLatin1Char('/')))
                ++at;
            if (at >= end || m_source[at] == QLatin1Char('>'))
                break;
            const qsizetype start = at++;
            while (at < end && !IsHtmlSpace(m_source[at]) && m_source[at] != QLatin1Char('/') &&
                   m_source[at] != QLatin1Char('>') && m_source[at] != QLatin1Char('='))
                ++at;
            const QString name = m_source.mid(start, at - start).toLower();
            qsizetype past = at;
            while (at < end && IsHtmlSpace(m_source[at]))
                ++at;
            if (at < end && m_source[at] == QLatin1Char('=')) {
                ++at;
                while (at < end && IsHtmlSpace(m_source[at]))
                    ++at;
                if (at < end && (m_source[at] == QLatin1Char('"') || m_source[at] == QLatin1Char('\''))) {
                    const qsizetype close = m_source.indexOf(m_source[at], at + 1);
                    at = close < 0 || close >= end ? end : close + 1;
                } else {
                    while (at < end && !IsHtmlSpace(m_source[at]) && m_source[at] != QLatin1Char('>'))
                        ++at;
                }
                past = at;
            }
            if (!seen.contains(name)) {
                seen.insert(name);
            } else if (LoadsSomething(element, name)) {
                Drop(start, past - start, QString());
            } else {
                m_edits.append({start, past - start, QString()});
            }
        }
    }

    const HtmlDocument& m_document;
    const QString& m_source;
    const LocalReferences::Allowed& m_allowed;
    QList<SourceEdit> m_edits;
};

}  // namespace

QString LocalReferences::Clean(const QString& html, const Allowed& allowed, int* dropped)
{
    if (!MayHoldReferences(html))
        return html;
    const HtmlDocument document(html);
    if (document.TooDeep()) {
        // Elements past the parser's depth would be read as text here and as elements by a
        // browser: the whole is shown as text.
        if (dropped)
            ++*dropped;
        return html.toHtmlEscaped();
    }
    HtmlScan scan(document, allowed);
    const QList<SourceEdit> edits = scan.Run();
    if (dropped)
        *dropped += scan.dropped;
    return ApplyEdits(html, edits);
}
