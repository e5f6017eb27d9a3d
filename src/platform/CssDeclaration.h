#pragma once

#include "platform/CssSanitizer.h"
#include "platform/CssTokenizer.h"

#include <QString>

// One declaration judged as its tokens come: kept only when its property is one a description
// needs and its value holds nothing but plain tokens, then written in one plain spelling.
class CssDeclaration
{
public:
    // `page`: inside @page, where the page size may be given too.
    CssDeclaration(const CssTokenizer& tokens, const CssSanitizer::UrlPolicy& urls, bool page)
        : m_tokens(tokens), m_urls(urls), m_page(page)
    {
    }

    // Every token from the name to the end of the value, in order.
    void Take(const CssTokenizer::Token& token);

    // "name: value", or empty when the declaration is left out.
    QString Written() const;

    // Letters, digits, "-" and "_" of ASCII only: a name every reader reads alike.
    static bool IsPlainName(QStringView name);

private:
    enum class State { Name, Colon, Value, Colour, UrlFunction, Important, AfterImportant, Bad };

    void TakeValue(const CssTokenizer::Token& token);
    void TakeColourArgument(const CssTokenizer::Token& token);
    void TakeUrlArgument(const CssTokenizer::Token& token);
    bool TakeNumberOrSeparator(const CssTokenizer::Token& token);
    void Separator(QLatin1Char separator);
    void Add(const QString& component);
    void AddUrl(QStringView address, bool escaped);

    const CssTokenizer& m_tokens;
    const CssSanitizer::UrlPolicy& m_urls;
    const bool m_page;
    State m_state = State::Name;
    QString m_name;
    QString m_value;
    bool m_afterSeparator = true;  // at the start, after "(", "," or "/"
    bool m_spaceNext = false;
    bool m_takesUrl = false;
    bool m_important = false;
    bool m_haveAddress = false;
    QStringView m_address;
    bool m_addressEscaped = false;
};
