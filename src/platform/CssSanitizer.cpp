/*
 * Reads CSS text once, token by token, and writes back only the parts it can judge plain, counting
 * each part it leaves out in `dropped`. Reader pulls tokens from a CssTokenizer and keeps a stack
 * of the closers its open brackets wait for, so every loop knows by depth (`base`) whether a ";"
 * or "}" ends its part or sits inside brackets. Rules hands each rule's prelude to Selector or
 * Prelude and its block to Declarations at depth base + 1. Declarations gives each declaration's
 * tokens to a CssDeclaration. The two CssSanitizer functions at the end start a Reader at depth 0
 * and add its count to the caller's.
 */
#include "platform/CssSanitizer.h"

#include "platform/CssDeclaration.h"
#include "platform/CssTokenizer.h"

#include <QStringList>

#include <vector>

using Token = CssTokenizer::Token;

namespace {

// A rule's selector list, kept when plain: type, "*", classes, ids, a few pseudo-classes, and
// combinators. Written "a.b > c, d:hover".
class Selector
{
public:
    explicit Selector(const CssTokenizer& tokens) : m_tokens(tokens) {}

    // Any token inside brackets makes the selector bad; `m_bad` is sticky, so every later token is
    // ignored and Written() stays empty.
    void Take(const Token& token, bool nested)
    {
        if (m_bad)
            return;
        if (nested)
            return Bad();
        // After a "." or ":" the next token must be the name it waits for, so it goes to
        // TakeAfterPunctuation instead.
        if (m_expect != Expect::Simple)
            return TakeAfterPunctuation(token);
        switch (token.type) {
            case CssTokenizer::Whitespace:
                m_gap = true;
                return;
            case CssTokenizer::Ident:
                // A name glued to an earlier simple selector is refused: "*div" tokenizes as "*"
                // then "div" with no gap, so the rule is dropped.
                if (!m_compound.isEmpty() && !m_gap)
                    return Bad();  // a type comes first in its compound
                if (!Plain(token))
                    return Bad();
                Simple(m_tokens.Value(token).toString());
                return;
            case CssTokenizer::Hash:
                // Only an id-shaped hash is kept: "#a1" is an id, "#1a" is not.
                if (!token.idHash || !Plain(token))
                    return Bad();
                Simple(QLatin1Char('#') + m_tokens.Value(token).toString());
                return;
            case CssTokenizer::Colon:
                // Simple({}) still closes the compound after a gap, so "a :hover" keeps its
                // descendant meaning as "a :hover".
                Simple({});
                m_expect = Expect::PseudoClass;
                return;
            case CssTokenizer::Delim:
                break;
            case CssTokenizer::Comma:
                // A comma needs a finished compound before it: a leading comma, "a, ," or "a > ,"
                // are all bad.
                if (m_compound.isEmpty())
                    return Bad();
                m_list += m_complex + m_compound + QStringLiteral(", ");
                m_complex.clear();
                m_compound.clear();
                m_gap = false;
                return;
            default:
                return Bad();
        }
        const QChar delim = token.delim;
        if (delim == QLatin1Char('*')) {
            if (!m_compound.isEmpty() && !m_gap)
                return Bad();
            Simple(QStringLiteral("*"));
        } else if (delim == QLatin1Char('.')) {
            Simple({});
            m_expect = Expect::ClassName;
        } else if (delim == QLatin1Char('>') || delim == QLatin1Char('+') || delim == QLatin1Char('~')) {
            if (m_compound.isEmpty())
                return Bad();
            // Combinators get one space on each side whatever the input, so "a>b" and "a  >  b"
            // are both written "a > b".
            m_complex += m_compound + QLatin1Char(' ') + delim + QLatin1Char(' ');
            m_compound.clear();
            m_gap = false;
        } else {
            Bad();
        }
    }

    QString Written() const
    {
        // Empty when bad, when a "." or ":" still waits for its name ("a." at the end), or when
        // the last compound is empty ("a >" or a trailing comma).
        if (m_bad || m_expect != Expect::Simple || m_compound.isEmpty())
            return {};
        return m_list + m_complex + m_compound;
    }

private:
    enum class Expect { Simple, ClassName, PseudoClass, PseudoElement };

    bool Plain(const Token& token) const
    {
        return !token.escaped && CssDeclaration::IsPlainName(m_tokens.Value(token));
    }

    void Bad() { m_bad = true; }

    // A simple selector starts: after white space it starts a new compound, for the descendants.
    void Simple(const QString& text)
    {
        if (m_gap && !m_compound.isEmpty()) {
            m_complex += m_compound + QLatin1Char(' ');
            m_compound.clear();
        }
        m_gap = false;
        m_compound += text;
    }

    void TakeAfterPunctuation(const Token& token)
    {
        // A second colon right after the first turns a pseudo-class into a pseudo-element ("::").
        if (m_expect == Expect::PseudoClass && token.type == CssTokenizer::Colon) {
            m_expect = Expect::PseudoElement;
            return;
        }
        if (token.type != CssTokenizer::Ident || !Plain(token))
            return Bad();
        const QString name = m_tokens.Value(token).toString();
        const QString lower = name.toLower();
        // first-line and first-letter are kept after one colon or two and written with one, so
        // "p::first-line" becomes "p:first-line"; pseudo names are lowercased, while class names
        // keep their case.
        const bool lineOrLetter = lower == QLatin1String("first-line") || lower == QLatin1String("first-letter");
        switch (m_expect) {
            case Expect::ClassName:
                m_compound += QLatin1Char('.') + name;
                break;
            case Expect::PseudoClass:
                if (!lineOrLetter && lower != QLatin1String("link") && lower != QLatin1String("visited") &&
                    lower != QLatin1String("hover") && lower != QLatin1String("active") &&
                    lower != QLatin1String("first-child"))
                    return Bad();
                m_compound += QLatin1Char(':') + lower;
                break;
            case Expect::PseudoElement:
                if (!lineOrLetter)
                    return Bad();
                m_compound += QLatin1Char(':') + lower;
                break;
            case Expect::Simple:
                break;
        }
        m_expect = Expect::Simple;
    }

    const CssTokenizer& m_tokens;
    QString m_list;      // the selectors before the last comma, with it
    QString m_complex;   // the compounds and combinators before the current compound
    QString m_compound;  // may be empty at its start while a "." or ":" waits for its name
    Expect m_expect = Expect::Simple;
    bool m_gap = false;
    bool m_bad = false;
};

// The prelude of an at-rule that is kept: a list of media types for @media, an optional page name
// and page pseudo-class for @page. Written with single spaces, or empty when it is not that plain.
class Prelude
{
public:
    Prelude(const CssTokenizer& tokens, bool media) : m_tokens(tokens), m_media(media) {}

    // White space is skipped here and single spaces are put back when writing. Inside @media only
    // names and commas are allowed, and "(" itself is neither, so "screen and (color)" is bad.
    // Inside @page an optional name may come first, then a colon and one pseudo name.
    void Take(const Token& token, bool nested)
    {
        if (m_bad || token.type == CssTokenizer::Whitespace)
            return;
        const bool plain = token.type == CssTokenizer::Ident && !token.escaped && !nested &&
                           CssDeclaration::IsPlainName(m_tokens.Value(token));
        if (m_media) {
            if (plain) {
                // A name after a name gets a space: "screen print" stays two words; a comma is
                // only taken right after a name, so ", print" and "screen,,print" are bad.
                if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char(' ')))
                    m_text += QLatin1Char(' ');
                m_text += m_tokens.Value(token).toString().toLower();
            } else if (token.type == CssTokenizer::Comma && !nested && !m_text.isEmpty() &&
                       !m_text.endsWith(QLatin1Char(' '))) {
                m_text += QStringLiteral(", ");
            } else {
                m_bad = true;
            }
            return;
        }
        if (m_colon) {
            // The token after ":" must be one of four page pseudo names; anything else, a second
            // colon included, sets `m_bad`. "@page cover:LEFT" is written "cover:left", with the
            // page name keeping its case.
            const QString pseudo = plain ? m_tokens.Value(token).toString().toLower() : QString();
            m_bad = pseudo != QLatin1String("first") && pseudo != QLatin1String("left") &&
                    pseudo != QLatin1String("right") && pseudo != QLatin1String("blank");
            m_text += QLatin1Char(':') + pseudo;
            m_colon = false;
            m_pseudo = true;
        } else if (token.type == CssTokenizer::Colon && !nested && !m_pseudo) {
            m_colon = true;
        } else if (plain && m_text.isEmpty()) {
            m_text = m_tokens.Value(token).toString();
        } else {
            m_bad = true;
        }
    }

    bool Plain() const
    {
        // A colon still waiting for its name is not plain; @media also needs at least one type and
        // no trailing ", ". An empty @page prelude is plain.
        return !m_bad && !m_colon && !(m_media && (m_text.isEmpty() || m_text.endsWith(QLatin1Char(' '))));
    }
    const QString& Text() const { return m_text; }

private:
    const CssTokenizer& m_tokens;
    const bool m_media;
    QString m_text;
    bool m_colon = false;
    bool m_pseudo = false;
    bool m_bad = false;
};

// Reads the text once, keeping the open brackets, so that every part ends where the syntax ends
// it: a ";" or "}" inside brackets, strings or a url ends nothing.
class Reader
{
public:
    Reader(const QString& css, const CssSanitizer::UrlPolicy& urls) : m_tokens(css), m_urls(urls) {}

    // The declarations up to the end of the text, or of the block open at `base`.
    void Declarations(qsizetype base, bool page, QString& out)
    {
        // Closed() is true once this block's "}" has been taken, so the loop stops even when that
        // token was read somewhere else.
        while (!Closed(base)) {
            Token token = Next();
            if (Ends(token, base))
                return;
            if (token.type == CssTokenizer::Whitespace || token.type == CssTokenizer::Semicolon)
                continue;
            // An at-rule among declarations is dropped up to its ";" or through its block.
            if (token.type == CssTokenizer::AtKeyword) {
                ++dropped;
                SkipAtRule(base);
                continue;
            }
            // The declaration gets every token from its first up to a ";" at this depth or the
            // block's end; the ";" itself is never given, and a ";" inside brackets, as in "a:
            // f(;)", stays in the value.
            CssDeclaration declaration(m_tokens, m_urls, page);
            bool last = false;
            for (;;) {
                declaration.Take(token);
                token = Next();
                if (Ends(token, base)) {
                    last = true;
                    break;
                }
                if (token.type == CssTokenizer::Semicolon && m_before == base)
                    break;
            }
            const QString written = declaration.Written();
            if (written.isEmpty()) {
                ++dropped;
            } else {
                if (!out.isEmpty())
                    out += QStringLiteral("; ");
                out += written;
            }
            // The block's "}" (or the end of the text) was already read, so return at once instead
            // of reading past it.
            if (last)
                return;
        }
    }

    // The rules up to the end of the text (`top`), or of the @media block open at `base`.
    void Rules(qsizetype base, bool top, QStringList& lines)
    {
        while (!Closed(base)) {
            const Token token = Next();
            if (Ends(token, base))
                return;
            if (token.type == CssTokenizer::Whitespace)
                continue;
            // "<!--" and "-->" are skipped only at the top of a sheet; inside @media they reach
            // StyleRule and make the selector bad.
            if (top && (token.type == CssTokenizer::Cdo || token.type == CssTokenizer::Cdc))
                continue;
            if (token.type == CssTokenizer::AtKeyword)
                AtRule(token, base, top, lines);
            else
                StyleRule(token, base, lines);
        }
    }

    int dropped = 0;

private:
    Token Next()
    {
        // `m_before` is the depth before this token, so an opening bracket and its matching closer
        // both see the depth of the part around them. A closer that does not match the innermost
        // open bracket leaves the stack unchanged.
        const Token token = m_tokens.Next();
        m_before = static_cast<qsizetype>(m_closers.size());
        if (!m_closers.empty() && token.type == m_closers.back()) {
            m_closers.pop_back();
        } else if (token.type == CssTokenizer::Function || token.type == CssTokenizer::OpenParen) {
            // A Function token already holds its "(", so it waits for ")" like an OpenParen.
            m_closers.push_back(CssTokenizer::CloseParen);
        } else if (token.type == CssTokenizer::OpenSquare) {
            m_closers.push_back(CssTokenizer::CloseSquare);
        } else if (token.type == CssTokenizer::OpenCurly) {
            m_closers.push_back(CssTokenizer::CloseCurly);
        }
        return token;
    }

    // The end of the text, or the "}" that closes the block open at `base`.
    bool Ends(const Token& token, qsizetype base) const
    {
        // A "}" ends the block at `base` only when it popped the closer at index base - 1. At
        // depth 0 nothing can pop, so a stray top-level "}" ends nothing.
        return token.type == CssTokenizer::End || (token.type == CssTokenizer::CloseCurly && m_before == base &&
                                                   static_cast<qsizetype>(m_closers.size()) < base);
    }

    // Whether the block open at `base` was closed by a part that ran to its end.
    bool Closed(qsizetype base) const { return static_cast<qsizetype>(m_closers.size()) < base; }

    // Just after a "{" at `base`: to its "}".
    void SkipBlock(qsizetype base)
    {
        // Reads until the block's closer is popped and the stack is back at `base`, or the text
        // ends.
        while (static_cast<qsizetype>(m_closers.size()) > base) {
            if (Next().type == CssTokenizer::End)
                return;
        }
    }

    // An at-rule left out, after its keyword: to its ";" or to the end of its block.
    void SkipAtRule(qsizetype base)
    {
        for (;;) {
            const Token token = Next();
            if (Ends(token, base))
                return;
            // A ";" or "{" inside brackets does not end the at-rule.
            if (m_before != base)
                continue;
            if (token.type == CssTokenizer::Semicolon)
                return;
            if (token.type == CssTokenizer::OpenCurly)
                return SkipBlock(base);
        }
    }

    void StyleRule(Token token, qsizetype base, QStringList& lines)
    {
        Selector selector(m_tokens);
        // `token` is the rule's first token. Tokens inside brackets go in as nested and make the
        // selector bad, e.g. ":not(a)". A bracket itself, such as "[", is refused as an unknown
        // token.
        for (;; token = Next()) {
            if (Ends(token, base)) {
                ++dropped;  // no block: nothing to keep
                return;
            }
            if (token.type == CssTokenizer::OpenCurly && m_before == base)
                break;
            selector.Take(token, m_before != base);
        }
        const QString selectors = selector.Written();
        if (selectors.isEmpty()) {
            ++dropped;
            return SkipBlock(base);
        }
        QString declarations;
        // The block's "{" sits at index `base` of the stack, so its declarations are read one
        // level deeper. A rule whose declarations are all dropped writes no line; only its
        // declarations are counted.
        Declarations(base + 1, false, declarations);
        if (!declarations.isEmpty())
            lines.append(selectors + QStringLiteral(" { ") + declarations + QStringLiteral(" }"));
    }

    void AtRule(const Token& keyword, qsizetype base, bool top, QStringList& lines)
    {
        const QString name = m_tokens.Value(keyword).toString().toLower();
        const bool media = name == QLatin1String("media");
        // At-rules are kept only at the top of a sheet, so an @media inside @media is dropped. An
        // escaped keyword is dropped too, even if it decodes to "media" or "page".
        if (!top || keyword.escaped || (!media && name != QLatin1String("page"))) {
            ++dropped;
            return SkipAtRule(base);
        }
        Prelude prelude(m_tokens, media);
        for (;;) {
            const Token token = Next();
            // A ";" before any block, as in "@media print;", means nothing to keep.
            if (Ends(token, base) || (token.type == CssTokenizer::Semicolon && m_before == base)) {
                ++dropped;
                return;
            }
            if (token.type == CssTokenizer::OpenCurly && m_before == base)
                break;
            prelude.Take(token, m_before != base);
        }
        if (!prelude.Plain()) {
            ++dropped;
            return SkipBlock(base);
        }
        const QString head =
            QLatin1Char('@') + name + (prelude.Text().isEmpty() ? QString() : QLatin1Char(' ') + prelude.Text());
        if (media) {
            QStringList rules;
            // Nested rules are read with top false, so at-rules inside are dropped. The kept block
            // is written "@media print {", its rules one per line, then "}".
            Rules(base + 1, false, rules);
            if (!rules.isEmpty())
                lines.append(head + QStringLiteral(" {\n") + rules.join(QLatin1Char('\n')) + QStringLiteral("\n}"));
            return;
        }
        QString declarations;
        Declarations(base + 1, true, declarations);
        if (!declarations.isEmpty())
            lines.append(head + QStringLiteral(" { ") + declarations + QStringLiteral(" }"));
    }

    CssTokenizer m_tokens;
    const CssSanitizer::UrlPolicy& m_urls;
    // Holds the closer each open bracket waits for, innermost last.
    std::vector<CssTokenizer::Type> m_closers;  // the brackets open, innermost last
    qsizetype m_before = 0;                     // how many were open before the last token
};

}  // namespace

namespace CssSanitizer {

QString Declarations(const QString& css, const UrlPolicy& urls, int* dropped)
{
    Reader reader(css, urls);
    QString out;
    reader.Declarations(0, false, out);
    // `dropped` is added to, never reset, so one counter can sum several calls.
    if (dropped)
        *dropped += reader.dropped;
    return out;
}

QString StyleSheet(const QString& css, const UrlPolicy& urls, int* dropped)
{
    Reader reader(css, urls);
    QStringList lines;
    reader.Rules(0, true, lines);
    if (dropped)
        *dropped += reader.dropped;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace CssSanitizer
