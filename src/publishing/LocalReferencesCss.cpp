/*
 * Removes from style sheet text each reference that an Allowed set does not permit. CssScan walks
 * the text once, skipping comments and reading strings, identifiers, functions and parentheses. It
 * keeps a stack of open parentheses and a flag for an @import prelude. A refused url(), @import
 * string or image-set string becomes one edit that replaces its span with "none". CleanCss applies
 * the edits and adds their count to the caller's total.
 */
#include "publishing/LocalReferences.h"
#include "publishing/SourceEdits.h"

#include <QList>

namespace {

// Reads style sheet text as a browser's tokenizer does, far enough to find what it loads:
// url() in any spelling (escapes decoded), the strings of image-set() and its kin, and @import.
class CssScan
{
public:
    // Only references are kept: the text and the set must outlive Run.
    CssScan(const QString& css, const LocalReferences::Allowed& allowed) : m_css(css), m_allowed(allowed) {}

    QList<SourceEdit> Run()
    {
        const qsizetype n = m_css.size();
        while (m_at < n) {
            const QChar c = m_css[m_at];
            // An unclosed comment runs to the end of the text.
            if (c == QLatin1Char('/') && Peek(1) == QLatin1Char('*')) {
                const qsizetype end = m_css.indexOf(QLatin1String("*/"), m_at + 2);
                m_at = end < 0 ? n : end + 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                String();
            } else if (c == QLatin1Char('@')) {
                ++m_at;
                // The at-keyword is read by Ident, so escapes are decoded and the case is ignored:
                // "@IMPORT" sets the flag as well.
                m_import = IdentStart() && Ident().compare(QLatin1String("import"), Qt::CaseInsensitive) == 0;
            } else if (IdentStart()) {
                // Function also consumes a plain identifier that is not followed by "(".
                Function();
            } else if (c == QLatin1Char('(')) {
                // A bare parenthesis gets a level with no flags, so its ")" pops it without
                // dropping anything.
                m_open.append(Open{});
                ++m_at;
            } else if (c == QLatin1Char(')')) {
                // The end is past the ")", so a dropped function's span takes in its closing
                // parenthesis.
                Close(m_at + 1);
                ++m_at;
            } else {
                if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                    m_import = false;
                ++m_at;
            }
        }
        // Functions left open at the end are dropped up to the end of the text.
        while (!m_open.isEmpty())
            Close(n);
        return m_edits;
    }

    // The number of spans replaced; read after Run.
    int dropped = 0;

private:
    // One open parenthesis level. start is -1 for a bare "(".
    struct Open
    {
        qsizetype start = -1;
        bool urlStrings = false;  // its strings are addresses
        bool url = false;         // url("..."): dropped whole
        bool drop = false;        // dropped whole at its end
    };

    // Past the end this gives a null QChar, which equals none of the characters the callers test
    // for.
    QChar Peek(qsizetype ahead) const { return m_at + ahead < m_css.size() ? m_css[m_at + ahead] : QChar(); }
    static bool IsNewline(QChar c)
    {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
    }
    static bool IsSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || IsNewline(c); }
    static bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
    static bool IsName(QChar c) { return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-'); }
    static int HexValue(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }
    // A backslash followed by any character but a newline. A backslash as the last character is
    // not an escape.
    bool ValidEscape(qsizetype ahead) const
    {
        return Peek(ahead) == QLatin1Char('\\') && m_at + ahead + 1 < m_css.size() && !IsNewline(Peek(ahead + 1));
    }
    // For example "-x", "--" and "-\" followed by a character start an identifier; "-1" does not.
    bool IdentStart() const
    {
        const QChar c = Peek(0);
        if (c == QLatin1Char('-'))
            return IsNameStart(Peek(1)) || Peek(1) == QLatin1Char('-') || ValidEscape(1);
        return IsNameStart(c) || ValidEscape(0);
    }

    // At a backslash: the character it stands for.
    QString Escape()
    {
        // Reads up to six hex digits and takes one following white space, with CR LF counted as
        // one. A code of 0, above 0x10FFFF or a surrogate becomes U+FFFD.
        ++m_at;
        if (m_at >= m_css.size())
            return QString(QChar::ReplacementCharacter);
        uint code = 0;
        int digits = 0;
        while (digits < 6 && m_at < m_css.size() && HexValue(m_css[m_at]) >= 0) {
            code = code * 16 + static_cast<uint>(HexValue(m_css[m_at]));
            ++digits;
            ++m_at;
        }
        if (digits == 0)
            return QString(m_css[m_at++]);
        if (m_at < m_css.size() && IsSpace(m_css[m_at])) {
            if (m_css[m_at] == QLatin1Char('\r') && Peek(1) == QLatin1Char('\n'))
                ++m_at;
            ++m_at;
        }
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = QChar::ReplacementCharacter;
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }

    QString Ident()
    {
        QString name;
        while (m_at < m_css.size()) {
            if (IsName(m_css[m_at]))
                name += m_css[m_at++];
            else if (ValidEscape(0))
                name += Escape();
            else
                break;
        }
        return name;
    }

    void String()
    {
        // Ends at the matching quote. A newline ends it too, unconsumed, and a backslash before a
        // newline is removed from the value.
        const qsizetype start = m_at;
        const QChar quote = m_css[m_at++];
        QString value;
        while (m_at < m_css.size()) {
            const QChar c = m_css[m_at];
            if (c == quote) {
                ++m_at;
                break;
            }
            if (IsNewline(c))
                break;  // a bad string, which ends there
            if (c == QLatin1Char('\\')) {
                if (IsNewline(Peek(1))) {
                    m_at += (Peek(1) == QLatin1Char('\r') && Peek(2) == QLatin1Char('\n')) ? 3 : 2;
                    continue;
                }
                value += Escape();
                continue;
            }
            value += c;
            ++m_at;
        }
        if (m_import) {
            m_import = false;
            // An @import string is judged at once, and a refusal replaces the quoted string alone.
            Judge(value, start, m_at);
        } else if (!m_open.isEmpty() && m_open.last().urlStrings) {
            // In image-set and its kin each string is judged on its own. In url("...") a refusal
            // instead marks the function, so its close replaces the whole url(...). Strings
            // anywhere else are not judged.
            if (!m_open.last().url)
                Judge(value, start, m_at);
            else if (!LocalReferences::IsAllowed(value, m_allowed))
                m_open.last().drop = true;
        }
    }

    void Function()
    {
        const qsizetype start = m_at;
        // The name is read before the "(" is checked, so an identifier that is not a function is
        // consumed here.
        const QString name = Ident().toLower();
        if (Peek(0) != QLatin1Char('('))
            return;
        ++m_at;
        if (name == QLatin1String("url")) {
            // An address inside url() is judged as a url, not as an @import string.
            m_import = false;
            qsizetype next = m_at;
            while (next < m_css.size() && IsSpace(m_css[next]))
                ++next;
            if (next < m_css.size() && (m_css[next] == QLatin1Char('"') || m_css[next] == QLatin1Char('\''))) {
                // The quoted form pushes a level with urlStrings and url set, and String then
                // judges the address.
                m_open.append(Open{start, true, true, false});
                m_at = next;
                return;
            }
            // The unquoted form is judged at once; a refusal drops the span from the function's
            // name through its ")".
            const QString address = UnquotedUrl();
            Judge(address, start, m_at);
            return;
        }
        // A value put in later (a custom property, an attribute) cannot be judged here: an image
        // set holding one goes whole.
        if (name == QLatin1String("var") || name == QLatin1String("env") || name == QLatin1String("attr")) {
            // Every enclosing level with urlStrings is marked, not only the innermost one.
            for (Open& open : m_open) {
                if (open.urlStrings)
                    open.drop = true;
            }
        }
        static const QStringList images{QStringLiteral("image-set"),  QStringLiteral("-webkit-image-set"),
                                        QStringLiteral("image"),      QStringLiteral("src"),
                                        QStringLiteral("cross-fade"), QStringLiteral("-webkit-cross-fade")};
        // Every other function, var() included, gets a level; only the image functions listed
        // judge their strings.
        m_open.append(Open{start, images.contains(name), false, false});
    }

    // After "url(": the address up to its ")", which is read too.
    QString UnquotedUrl()
    {
        // All white space is removed from the value, not only at its ends. Without a ")" the
        // address runs to the end of the text.
        QString value;
        while (m_at < m_css.size()) {
            const QChar c = m_css[m_at];
            if (c == QLatin1Char(')')) {
                ++m_at;
                break;
            }
            if (c == QLatin1Char('\\') && ValidEscape(0)) {
                value += Escape();
                continue;
            }
            if (!IsSpace(c))
                value += c;
            ++m_at;
        }
        return value;
    }

    // A ")" with no open level is ignored.
    void Close(qsizetype end)
    {
        if (m_open.isEmpty())
            return;
        const Open open = m_open.takeLast();
        if (open.drop)
            Drop(open.start, end);
    }

    void Judge(const QString& reference, qsizetype start, qsizetype end)
    {
        if (!LocalReferences::IsAllowed(reference, m_allowed))
            Drop(start, end);
    }

    void Drop(qsizetype start, qsizetype end)
    {
        // The span becomes the keyword none: "background: url(x.png) red" turns into "background:
        // none red".
        m_edits.append({start, end - start, QStringLiteral("none")});
        ++dropped;
    }

    const QString& m_css;
    const LocalReferences::Allowed& m_allowed;
    qsizetype m_at = 0;
    bool m_import = false;
    QList<Open> m_open;
    QList<SourceEdit> m_edits;
};

}  // namespace

// dropped may be null. When given, the count is added to its value rather than stored in it.
QString LocalReferences::CleanCss(const QString& css, const Allowed& allowed, int* dropped)
{
    CssScan scan(css, allowed);
    const QList<SourceEdit> edits = scan.Run();
    if (dropped)
        *dropped += scan.dropped;
    return ApplyEdits(css, edits);
}
