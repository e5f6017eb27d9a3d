/*
 * Splits CSS text into tokens, following the CSS Syntax tokenization, one token per call to
 * Next(). Next skips comments, then branches on the first character to helpers that move `m_at`
 * forward over the text. Tokens hold offsets into the text (`valueStart`/`valueEnd`,
 * `numberStart`/`numberEnd`) rather than decoded text. They also carry flags: `escaped` when a
 * backslash escape was used, `unterminated` when the text ended first, and `idHash`. Escapes are
 * decoded only in DecodedName, to recognise an escaped "url(".
 */
#include "platform/CssTokenizer.h"

namespace {

bool IsNewline(QChar c)
{
    // The text is not preprocessed, so CR, LF and FF each count as a line end, and CRLF is handled
    // as one where it matters.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || IsNewline(c);
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHex(QChar c)
{
    const ushort u = c.unicode();
    return IsDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// NUL stands for U+FFFD, which is a name character like every other non-ASCII one.
bool IsNameStart(QChar c)
{
    const ushort u = c.unicode();
    // Any unit from 0x80 up counts, so each half of a surrogate pair is a name character on its
    // own.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80 || u == 0;
}

bool IsName(QChar c)
{
    return IsNameStart(c) || IsDigit(c) || c == QLatin1Char('-');
}

bool IsNonPrintable(QChar c)
{
    const ushort u = c.unicode();
    // Control characters except tab, LF, FF and CR; any of them makes an unquoted url bad.
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    // Only called on hex digits. `| 0x20` lowercases a letter: 'C' (0x43) becomes 'c' (0x63),
    // which gives 12.
    if (u <= '9')
        return u - '0';
    return (u | 0x20) - 'a' + 10;
}

}  // namespace

bool CssTokenizer::ValidEscape(qsizetype ahead) const
{
    // A backslash at the very end is an escape too (it reads as U+FFFD).
    return At(ahead) == QLatin1Char('\\') && (AtEnd(ahead + 1) || !IsNewline(At(ahead + 1)));
}

bool CssTokenizer::StartsIdent(qsizetype ahead) const
{
    if (AtEnd(ahead))
        return false;
    const QChar c = At(ahead);
    // After "-", an identifier starts with a name character, a second "-" (as in "--x") or an
    // escape.
    if (c == QLatin1Char('-'))
        return (!AtEnd(ahead + 1) && IsNameStart(At(ahead + 1))) || At(ahead + 1) == QLatin1Char('-') ||
               ValidEscape(ahead + 1);
    return IsNameStart(c) || ValidEscape(ahead);
}

bool CssTokenizer::StartsNumber(qsizetype ahead) const
{
    const QChar c = At(ahead);
    // A sign needs a digit, or "." then a digit, after it: "-3" and "+.5" are numbers, while "+."
    // is not.
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return IsDigit(At(ahead + 1)) || (At(ahead + 1) == QLatin1Char('.') && IsDigit(At(ahead + 2)));
    if (c == QLatin1Char('.'))
        return IsDigit(At(ahead + 1));
    return IsDigit(c);
}

// At a backslash that starts a valid escape.
void CssTokenizer::ConsumeEscape()
{
    ++m_at;
    if (AtEnd())
        return;
    if (IsHex(At(0))) {
        // Up to six hex digits, then one white space that belongs to the escape: "\41 B" consumes
        // "\41 " and leaves "B".
        for (int digits = 0; digits < 6 && !AtEnd() && IsHex(At(0)); ++digits)
            ++m_at;
        if (At(0) == QLatin1Char('\r') && At(1) == QLatin1Char('\n'))
            m_at += 2;
        else if (!AtEnd() && IsSpace(At(0)))
            ++m_at;
        return;
    }
    // A non-hex escape takes one character, or a whole surrogate pair so the pair is never split.
    m_at += (At(0).isHighSurrogate() && At(1).isLowSurrogate()) ? 2 : 1;
}

void CssTokenizer::ConsumeName(Token& token)
{
    // The value range keeps the raw backslashes; `escaped` tells the reader that the spelling
    // differs from the name.
    token.valueStart = m_at;
    while (!AtEnd()) {
        if (IsName(At(0))) {
            ++m_at;
        } else if (ValidEscape(0)) {
            token.escaped = true;
            ConsumeEscape();
        } else {
            break;
        }
    }
    token.valueEnd = m_at;
}

QString CssTokenizer::DecodedName(qsizetype start, qsizetype end) const
{
    QString name;
    for (qsizetype i = start; i < end;) {
        if (m_css[i] != QLatin1Char('\\')) {
            name += m_css[i++];
            continue;
        }
        ++i;
        if (i >= end) {
            name += QChar(QChar::ReplacementCharacter);
            break;
        }
        if (!IsHex(m_css[i])) {
            name += m_css[i++];
            continue;
        }
        char32_t code = 0;
        // Example: "\75rl" decodes 75 hex as 'u', giving "url". The digits stop at six, at `end`
        // or at a non-hex character.
        for (int digits = 0; digits < 6 && i < end && IsHex(m_css[i]); ++digits)
            code = code * 16 + static_cast<char32_t>(HexValue(m_css[i++]));
        if (i < end && IsSpace(m_css[i]))
            i += (m_css[i] == QLatin1Char('\r') && i + 1 < end && m_css[i + 1] == QLatin1Char('\n')) ? 2 : 1;
        // NUL, values above U+10FFFF and surrogate values all become U+FFFD.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = QChar::ReplacementCharacter;
        name += QString::fromUcs4(&code, 1);
    }
    return name;
}

CssTokenizer::Token CssTokenizer::IdentLike()
{
    Token token;
    token.type = Ident;
    ConsumeName(token);
    if (At(0) != QLatin1Char('(') || AtEnd())
        return token;
    ++m_at;
    token.type = Function;
    // The name is decoded only when escaped, so "\75rl(" is also seen as url(, and the url token
    // is then marked escaped.
    const QString decoded = token.escaped ? DecodedName(token.valueStart, token.valueEnd) : QString();
    const QStringView name = token.escaped ? QStringView(decoded) : Value(token);
    if (name.compare(QLatin1String("url"), Qt::CaseInsensitive) != 0)
        return token;
    // url( then a quote, after any white space, is a function whose argument is a string; else
    // the address runs, unquoted, to its ")".
    qsizetype next = m_at;
    // The white space is scanned with `next`, not `m_at`, so for a quoted argument it is left to
    // become tokens of its own.
    while (next < m_css.size() && IsSpace(m_css[next]))
        ++next;
    if (next < m_css.size() && (m_css[next] == QLatin1Char('"') || m_css[next] == QLatin1Char('\'')))
        return token;
    m_at = next;
    Token url = UrlToken();
    url.escaped = url.escaped || token.escaped;
    return url;
}

CssTokenizer::Token CssTokenizer::Numeric()
{
    Token token;
    token.numberStart = m_at;
    if (At(0) == QLatin1Char('+') || At(0) == QLatin1Char('-'))
        ++m_at;
    while (IsDigit(At(0)))
        ++m_at;
    if (At(0) == QLatin1Char('.') && IsDigit(At(1))) {
        m_at += 2;
        while (IsDigit(At(0)))
            ++m_at;
    }
    if (At(0) == QLatin1Char('e') || At(0) == QLatin1Char('E')) {
        // An exponent is taken only when digits follow: in "1e3" it is part of the number, while
        // in "1em" the "e" starts the unit of a Dimension.
        if (IsDigit(At(1)))
            m_at += 2;
        else if ((At(1) == QLatin1Char('+') || At(1) == QLatin1Char('-')) && IsDigit(At(2)))
            m_at += 3;
        while (IsDigit(At(0)))
            ++m_at;
    }
    token.numberEnd = m_at;
    if (StartsIdent(0)) {
        // The unit's range is set by ConsumeName; the number keeps its own range.
        token.type = Dimension;
        ConsumeName(token);
    } else if (At(0) == QLatin1Char('%') && !AtEnd()) {
        token.type = Percentage;
        ++m_at;
    } else {
        token.type = Number;
    }
    return token;
}

CssTokenizer::Token CssTokenizer::StringToken(QChar quote)
{
    Token token;
    token.type = String;
    // `valueStart` is just after the opening quote and `valueEnd` is at the closing one, so the
    // value excludes both quotes.
    ++m_at;
    token.valueStart = m_at;
    while (!AtEnd()) {
        const QChar c = At(0);
        if (c == quote) {
            token.valueEnd = m_at++;
            return token;
        }
        if (IsNewline(c)) {
            // The line end is not part of it: it ends the string badly.
            token.type = BadString;
            token.valueEnd = m_at;
            return token;
        }
        if (c == QLatin1Char('\\')) {
            token.escaped = true;
            // A backslash before a line end continues the string over it (CRLF counts as one), and
            // a backslash at the very end is consumed.
            if (AtEnd(1))
                ++m_at;
            else if (IsNewline(At(1)))
                m_at += (At(1) == QLatin1Char('\r') && At(2) == QLatin1Char('\n')) ? 3 : 2;
            else
                ConsumeEscape();
            continue;
        }
        ++m_at;
    }
    token.valueEnd = m_at;
    token.unterminated = true;
    return token;
}

// After "url(" and its white space.
CssTokenizer::Token CssTokenizer::UrlToken()
{
    Token token;
    token.type = Url;
    token.valueStart = m_at;
    while (!AtEnd()) {
        const QChar c = At(0);
        if (c == QLatin1Char(')')) {
            token.valueEnd = m_at++;
            return token;
        }
        // White space may only come before the closing ")": "url(a )" keeps "a", while "url(a b)"
        // becomes a BadUrl.
        if (IsSpace(c)) {
            const qsizetype spaceStart = m_at;
            while (!AtEnd() && IsSpace(At(0)))
                ++m_at;
            if (AtEnd()) {
                token.valueEnd = spaceStart;
                token.unterminated = true;
                return token;
            }
            if (At(0) == QLatin1Char(')')) {
                token.valueEnd = spaceStart;
                ++m_at;
                return token;
            }
            break;
        }
        // A quote, "(", a non-printable character or an invalid escape inside an unquoted url
        // makes it bad.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(') || IsNonPrintable(c))
            break;
        if (c == QLatin1Char('\\')) {
            if (!ValidEscape(0))
                break;
            token.escaped = true;
            ConsumeEscape();
            continue;
        }
        ++m_at;
    }
    // The loop leaves early only with text still ahead, so being at the end here means the url ran
    // off the text.
    if (AtEnd()) {
        token.valueEnd = m_at;
        token.unterminated = true;
        return token;
    }
    BadUrlRemnants();
    token.type = BadUrl;
    return token;
}

void CssTokenizer::BadUrlRemnants()
{
    // Skips to the ")" that ends a bad url; an escape is consumed whole, so "\)" ends nothing.
    while (!AtEnd()) {
        if (At(0) == QLatin1Char(')')) {
            ++m_at;
            return;
        }
        if (ValidEscape(0))
            ConsumeEscape();
        else
            ++m_at;
    }
}

CssTokenizer::Token CssTokenizer::Next()
{
    while (At(0) == QLatin1Char('/') && At(1) == QLatin1Char('*')) {
        const qsizetype end = m_css.indexOf(QLatin1String("*/"), m_at + 2);
        m_at = end < 0 ? m_css.size() : end + 2;
    }
    Token token;
    // At the end of the text the Token is returned as built by default, and every later call does
    // the same.
    if (AtEnd())
        return token;
    const QChar c = At(0);
    auto single = [&](Type type) {
        ++m_at;
        token.type = type;
        return token;
    };
    switch (c.unicode()) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\f':
            while (!AtEnd() && IsSpace(At(0)))
                ++m_at;
            token.type = Whitespace;
            return token;
        case '"':
        case '\'':
            return StringToken(c);
        case '#':
            // "#" needs a name character or an escape after it to make a Hash. `idHash` tells
            // whether that name could start an identifier: "#a1" yes, "#1a" no.
            if (!AtEnd(1) && (IsName(At(1)) || ValidEscape(1))) {
                token.type = Hash;
                token.idHash = StartsIdent(1);
                ++m_at;
                ConsumeName(token);
                return token;
            }
            break;
        case '(':
            return single(OpenParen);
        case ')':
            return single(CloseParen);
        case '[':
            return single(OpenSquare);
        case ']':
            return single(CloseSquare);
        case '{':
            return single(OpenCurly);
        case '}':
            return single(CloseCurly);
        case ',':
            return single(Comma);
        case ':':
            return single(Colon);
        case ';':
            return single(Semicolon);
        case '+':
        // "+" and "." start a number only before digits ("+5", ".5"); otherwise they are Delims,
        // which selectors read as a combinator or class mark.
        case '.':
            if (StartsNumber(0))
                return Numeric();
            break;
        case '-':
            // "-" tries in order: a number ("-5"), then "-->", then an identifier ("-x"), and is
            // otherwise a Delim.
            if (StartsNumber(0))
                return Numeric();
            if (At(1) == QLatin1Char('-') && At(2) == QLatin1Char('>')) {
                m_at += 3;
                token.type = Cdc;
                return token;
            }
            if (StartsIdent(0))
                return IdentLike();
            break;
        case '<':
            if (QStringView(m_css).mid(m_at, 4) == QLatin1String("<!--")) {
                m_at += 4;
                token.type = Cdo;
                return token;
            }
            break;
        case '@':
            if (StartsIdent(1)) {
                token.type = AtKeyword;
                ++m_at;
                ConsumeName(token);
                return token;
            }
            break;
        case '\\':
            // A backslash that is not followed by a line end starts an identifier; a backslash
            // followed by a line end falls through to a Delim.
            if (ValidEscape(0))
                return IdentLike();
            break;
        default:
            if (IsDigit(c))
                return Numeric();
            if (IsNameStart(c))
                return IdentLike();
            break;
    }
    // Every other character, "*", ">", "~" and a lone "#" among them, is a one-character Delim.
    token.type = Delim;
    token.delim = c;
    ++m_at;
    return token;
}
