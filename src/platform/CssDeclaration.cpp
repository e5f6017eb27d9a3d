/*
 * Checks one CSS declaration token by token and writes it again from the tokens it accepts. Take
 * drives a state machine from the property name through the colon and the value to an optional
 * "!important". Any unexpected token moves it to Bad, which ignores the rest. The value is rebuilt
 * only from plain idents, hex colours, plain-text strings, numbers with units, rgb and hsl
 * functions and, for the background properties, url addresses that m_urls approves. Add and
 * Separator set the spacing, and Written gives the result or nothing.
 */
#include "platform/CssDeclaration.h"

#include "platform/HtmlSanitizerRules.h"

#include <QSet>

using Token = CssTokenizer::Token;

namespace {

// What a description's text, tables and page breaks need; nothing that loads, runs or positions.
bool AllowedProperty(const QString& name, bool page)
{
    // Names are compared after Take has lowercased them.
    static const QSet<QString> exact{QStringLiteral("color"),
                                     QStringLiteral("background-color"),
                                     QStringLiteral("background"),
                                     QStringLiteral("background-image"),
                                     QStringLiteral("font"),
                                     QStringLiteral("text-decoration"),
                                     QStringLiteral("text-decoration-line"),
                                     QStringLiteral("text-align"),
                                     QStringLiteral("text-indent"),
                                     QStringLiteral("text-transform"),
                                     QStringLiteral("vertical-align"),
                                     QStringLiteral("line-height"),
                                     QStringLiteral("letter-spacing"),
                                     QStringLiteral("word-spacing"),
                                     QStringLiteral("white-space"),
                                     QStringLiteral("word-break"),
                                     QStringLiteral("overflow-wrap"),
                                     QStringLiteral("margin"),
                                     QStringLiteral("padding"),
                                     QStringLiteral("border"),
                                     QStringLiteral("width"),
                                     QStringLiteral("height"),
                                     QStringLiteral("min-width"),
                                     QStringLiteral("max-width"),
                                     QStringLiteral("min-height"),
                                     QStringLiteral("max-height"),
                                     QStringLiteral("list-style"),
                                     QStringLiteral("list-style-type"),
                                     QStringLiteral("list-style-position"),
                                     QStringLiteral("float"),
                                     QStringLiteral("clear"),
                                     QStringLiteral("table-layout"),
                                     QStringLiteral("caption-side"),
                                     QStringLiteral("empty-cells"),
                                     QStringLiteral("direction"),
                                     QStringLiteral("display")};
    if (exact.contains(name))
        return true;
    // This test comes before the prefixes because "border-" would otherwise accept border-image.
    if (name.startsWith(QLatin1String("border-image")))
        return false;
    for (const char* prefix : {"font-", "margin-", "padding-", "border-", "page-break-", "break-"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    // size is allowed only where m_page is set.
    return page && name == QLatin1String("size");
}

bool IsHexColour(QStringView name)
{
    // Only the lengths of "#abc", "#abcd", "#aabbcc" and "#aabbccdd" are accepted.
    if (name.size() != 3 && name.size() != 4 && name.size() != 6 && name.size() != 8)
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        // Only ASCII hex digits are accepted; other scripts' digits are refused.
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// A font name or the like: letters and digits of any script, space, "-", "_", ".", "," and
// apostrophes ("O'Neil Sans"), which a string in double quotes holds as they are.
bool IsPlainText(QStringView text)
{
    // An index loop is used so that a surrogate pair can be read as one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.') ||
            c == QLatin1Char(',') || c == QLatin1Char('\'') || c == QChar(0x2019))
            continue;
        char32_t code = c.unicode();
        // A letter beyond the basic plane is judged as its full code point, and a lone surrogate
        // is refused.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            return false;
        if (!QChar::isLetterOrNumber(code))
            return false;
    }
    return true;
}

// The address inside url("..."): what could end the string, escape, or end a STYLE element is
// percent-encoded, and so are brackets, for a reader that looks for the ")" or "}" without
// reading strings. The ";" of a data: address must stay as it is.
QString UrlText(QStringView address)
{
    QString text = QStringLiteral("url(\"");
    for (const QChar c : address) {
        const ushort u = c.unicode();
        // Each listed character becomes "%" and two upper-case hex digits: '"' gives "%22" and a
        // tab gives "%09".
        if (u < 0x20 || u == 0x7F || u == '"' || u == '\'' || u == '\\' || u == '(' || u == ')' || u == '<' ||
            u == '>' || u == '{' || u == '}')
            text += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            text += c;
    }
    return text + QStringLiteral("\")");
}

}  // namespace

// Only ASCII letters, digits, "-" and "_" are accepted, and an empty name is refused.
bool CssDeclaration::IsPlainName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'))
            return false;
    }
    return true;
}

void CssDeclaration::Take(const Token& token)
{
    switch (m_state) {
        case State::Name:
            // Whitespace before the name is skipped.
            if (token.type == CssTokenizer::Whitespace)
                return;
            // An escaped name is refused, as is anything that is not a plain ident.
            if (token.type != CssTokenizer::Ident || token.escaped || !IsPlainName(m_tokens.Value(token))) {
                m_state = State::Bad;
                return;
            }
            // The name is lowercased here, which makes the allowed-property and url checks
            // case-blind and writes the name in lower case.
            m_name = m_tokens.Value(token).toString().toLower();
            // Only these two properties take a url in their value.
            m_takesUrl = m_name == QLatin1String("background") || m_name == QLatin1String("background-image");
            m_state = AllowedProperty(m_name, m_page) ? State::Colon : State::Bad;
            return;
        case State::Colon:
            // Whitespace before the colon is skipped; any token other than a colon spoils the
            // declaration.
            if (token.type != CssTokenizer::Whitespace)
                m_state = token.type == CssTokenizer::Colon ? State::Value : State::Bad;
            return;
        case State::Value:
            TakeValue(token);
            return;
        case State::Colour:
            TakeColourArgument(token);
            return;
        case State::UrlFunction:
            TakeUrlArgument(token);
            return;
        case State::Important:
            if (token.type == CssTokenizer::Whitespace)
                return;
            // Whitespace may follow "!", and then only the ident "important" in any case is
            // accepted.
            m_important = token.type == CssTokenizer::Ident && !token.escaped &&
                          m_tokens.Value(token).compare(QLatin1String("important"), Qt::CaseInsensitive) == 0;
            m_state = m_important ? State::AfterImportant : State::Bad;
            return;
        case State::AfterImportant:
            // Anything but whitespace after "important" spoils the declaration.
            if (token.type != CssTokenizer::Whitespace)
                m_state = State::Bad;
            return;
        case State::Bad:
            return;
    }
}

void CssDeclaration::TakeValue(const Token& token)
{
    // Numbers, units and separators are handled alike here and in colour functions.
    if (TakeNumberOrSeparator(token))
        return;
    const QStringView value = m_tokens.Value(token);
    switch (token.type) {
        case CssTokenizer::Whitespace:
            return;
        case CssTokenizer::Ident:
            if (token.escaped || !IsPlainName(value))
                break;
            Add(value.toString());
            return;
        case CssTokenizer::Hash:
            if (token.escaped || !IsHexColour(value))
                break;
            // The '#' is written back in front of the token's value.
            Add(QLatin1Char('#') + value.toString());
            return;
        case CssTokenizer::String: {
            // An unterminated string is refused.
            if (token.unterminated)
                break;
            // Written without its escapes ('Mc\'s'), as the syntax reads them: what they spell must
            // be plain text too, and a line continued inside the string is not.
            const QString text =
                token.escaped ? m_tokens.DecodedName(token.valueStart, token.valueEnd) : value.toString();
            if (!IsPlainText(text))
                break;
            // IsPlainText allows no '"' or backslash, so these quotes cannot be closed early.
            Add(QLatin1Char('"') + text + QLatin1Char('"'));
            return;
        }
        case CssTokenizer::Url:
            // A url token counts only for the background properties, and only when it is
            // terminated.
            if (token.unterminated || !m_takesUrl)
                break;
            AddUrl(value, token.escaped);
            return;
        case CssTokenizer::Delim:
            // A "!" right after a separator is refused, since the value would end on it, as in
            // "1px, !important".
            if (token.delim == QLatin1Char('!') && !m_afterSeparator) {
                m_state = State::Important;
                return;
            }
            break;
        case CssTokenizer::Function: {
            if (token.escaped)
                break;
            const QString name = value.toString().toLower();
            if (name == QLatin1String("url") && m_takesUrl) {
                m_state = State::UrlFunction;
                return;
            }
            if (name == QLatin1String("rgb") || name == QLatin1String("rgba") || name == QLatin1String("hsl") ||
                name == QLatin1String("hsla")) {
                // m_afterSeparator refuses a ")" or separator straight after "(", and m_spaceNext
                // puts the first argument against it: "rgb(255, 0, 0)" comes out as typed, and
                // "rgb(0 0 0 / 50%)" as "rgb(0 0 0/50%)".
                Add(name + QLatin1Char('('));
                m_afterSeparator = true;
                m_spaceNext = false;
                m_state = State::Colour;
                return;
            }
            break;
        }
        default:
            break;
    }
    // Any other token, or a break above, spoils the declaration.
    m_state = State::Bad;
}

// A colour function's arguments: numbers, percentages, angles, "," and "/", to its ")".
void CssDeclaration::TakeColourArgument(const Token& token)
{
    if (token.type == CssTokenizer::Whitespace || TakeNumberOrSeparator(token))
        return;
    // A ")" after a separator, as in "rgb(1,)", is refused.
    if (token.type == CssTokenizer::CloseParen && !m_afterSeparator) {
        m_value += QLatin1Char(')');
        // Back in Value, more components may follow the function.
        m_state = State::Value;
        return;
    }
    m_state = State::Bad;
}

// url( "address" ): one string, then ")".
void CssDeclaration::TakeUrlArgument(const Token& token)
{
    if (token.type == CssTokenizer::Whitespace)
        return;
    // A second string inside url( spoils the declaration.
    if (token.type == CssTokenizer::String && !m_haveAddress && !token.unterminated) {
        m_haveAddress = true;
        m_address = m_tokens.Value(token);
        m_addressEscaped = token.escaped;
        return;
    }
    // A ")" before any address spoils the declaration.
    if (token.type == CssTokenizer::CloseParen && m_haveAddress) {
        m_haveAddress = false;
        m_state = State::Value;
        AddUrl(m_address, m_addressEscaped);
        return;
    }
    m_state = State::Bad;
}

// Numbers, percentages, lengths, "," and "/", alike in a value and in a colour function. False for
// any other token.
bool CssDeclaration::TakeNumberOrSeparator(const Token& token)
{
    switch (token.type) {
        case CssTokenizer::Comma:
            Separator(QLatin1Char(','));
            return true;
        case CssTokenizer::Delim:
            // Other delimiters return false, so TakeValue sees "!" and refuses the rest.
            if (token.delim != QLatin1Char('/'))
                return false;
            Separator(QLatin1Char('/'));
            return true;
        case CssTokenizer::Number:
            Add(m_tokens.NumberText(token).toString());
            return true;
        case CssTokenizer::Percentage:
            Add(m_tokens.NumberText(token).toString() + QLatin1Char('%'));
            return true;
        case CssTokenizer::Dimension:
            // The unit must be a plain name. The token still counts as taken, so the caller stops
            // here with the state already Bad.
            if (token.escaped || !IsPlainName(m_tokens.Value(token)))
                m_state = State::Bad;
            else
                Add(m_tokens.NumberText(token).toString() + m_tokens.Value(token).toString());
            return true;
        default:
            return false;
    }
}

void CssDeclaration::Separator(QLatin1Char separator)
{
    // Two separators in a row, as ", ,", are refused.
    if (m_afterSeparator) {
        m_state = State::Bad;
        return;
    }
    m_value += separator;
    m_afterSeparator = true;
    // A comma is followed by a space and a slash is not: "a, b" but "1px/2px".
    m_spaceNext = separator == QLatin1Char(',');
}

void CssDeclaration::Add(const QString& component)
{
    if (m_spaceNext)
        m_value += QLatin1Char(' ');
    m_value += component;
    m_afterSeparator = false;
    m_spaceNext = true;
}

// An address the syntax reads with escapes is left out, whatever it reads as: not every reader
// of the page decodes them alike. The address is judged and written as a browser reads it: a
// tab written percent-encoded would no longer be left out.
void CssDeclaration::AddUrl(QStringView address, bool escaped)
{
    const QString read = HtmlSanitizerRules::BrowserAddress(address.toString());
    // The url is refused when it was escaped, reads as empty, has no callback to judge it or is
    // rejected by the callback.
    if (escaped || read.isEmpty() || !m_urls || !m_urls(read)) {
        m_state = State::Bad;
        return;
    }
    Add(UrlText(read));
}

QString CssDeclaration::Written() const
{
    // A pending "!" or a value that ends on a separator, as "1px,", writes nothing.
    if ((m_state != State::Value && m_state != State::AfterImportant) || m_afterSeparator)
        return {};
    // The name comes out lowercased, idents in the value keep their case, and "!important" is
    // written in lower case.
    return m_name + QStringLiteral(": ") + m_value + (m_important ? QStringLiteral(" !important") : QString());
}
