#pragma once

#include <QString>
#include <QStringView>

// The tokens of the CSS syntax, read one at a time, each character of the text looked at a bounded
// number of times. Comments are skipped. A token's value is given as written: it is what the
// syntax reads only when the token holds no escape, which the sanitizer never keeps anyway.
class CssTokenizer
{
public:
    enum Type {
        Ident,
        Function,  // a name and its "(", value the name
        AtKeyword,
        Hash,
        String,
        BadString,
        Url,  // url( address ), value the address without its surrounding white space
        BadUrl,
        Delim,
        Number,
        Percentage,
        Dimension,  // value the unit
        Whitespace,
        Cdo,
        Cdc,
        Colon,
        Semicolon,
        Comma,
        OpenSquare,
        CloseSquare,
        OpenParen,
        CloseParen,
        OpenCurly,
        CloseCurly,
        End
    };

    struct Token
    {
        Type type = End;
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
        qsizetype numberStart = 0;  // numeric tokens: the number as written
        qsizetype numberEnd = 0;
        QChar delim;
        bool escaped = false;       // an escape was read in it
        bool idHash = false;        // a hash whose name could be an identifier
        bool unterminated = false;  // a string or url cut short by the end of the text
    };

    explicit CssTokenizer(const QString& css) : m_css(css) {}

    Token Next();

    QStringView Value(const Token& token) const
    {
        return QStringView(m_css).mid(token.valueStart, token.valueEnd - token.valueStart);
    }
    QStringView NumberText(const Token& token) const
    {
        return QStringView(m_css).mid(token.numberStart, token.numberEnd - token.numberStart);
    }
    // The name of an ident-like token with its escapes read, for the few names the syntax itself
    // looks at (url); a string's text likewise, but for a line continued in it (read as its line
    // end).
    QString DecodedName(qsizetype start, qsizetype end) const;

private:
    QChar At(qsizetype ahead) const { return m_at + ahead < m_css.size() ? m_css[m_at + ahead] : QChar(); }
    bool AtEnd(qsizetype ahead = 0) const { return m_at + ahead >= m_css.size(); }
    bool ValidEscape(qsizetype ahead) const;
    bool StartsIdent(qsizetype ahead) const;
    bool StartsNumber(qsizetype ahead) const;

    void ConsumeEscape();
    void ConsumeName(Token& token);
    Token IdentLike();
    Token Numeric();
    Token StringToken(QChar quote);
    Token UrlToken();
    void BadUrlRemnants();

    const QString& m_css;
    qsizetype m_at = 0;
};
