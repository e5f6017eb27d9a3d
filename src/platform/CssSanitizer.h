#pragma once

#include <QString>

#include <functional>

// CSS from a description or an exchange file, read once by the CSS syntax and written back in one
// plain spelling: only declarations a description needs, values of plain tokens, no escapes and no
// comments left, so that every reader (browser, word processor, print bands) reads what was judged.
// Linear in the text, whatever it holds.
namespace CssSanitizer {

// Whether a url() may stay, given the address as the CSS syntax reads it. Unset: none may.
using UrlPolicy = std::function<bool(const QString& address)>;

// A style attribute's declarations, written back as "name: value; name: value". `dropped`, when
// given, is increased by the declarations left out.
QString Declarations(const QString& css, const UrlPolicy& urls, int* dropped = nullptr);

// A style sheet: its rules with plain selectors, each with Declarations(); no at-rule but @media
// and @page; no @import, @font-face or url() outside what `urls` allows.
QString StyleSheet(const QString& css, const UrlPolicy& urls, int* dropped = nullptr);

// The longest plan style sheet kept, in UTF-16 units. Every page of a framed site carries the
// sheet, so a site grows with pages times sheet: at this size 300 pages carry some 20 MB of it. The
// built-in sheet is empty and the editor writes a line or two per tag, a few KB for a full sheet,
// so no real sheet comes near it.
constexpr qsizetype kMaxStyleSheetLength = 64 * 1024;

inline bool StyleSheetTooLong(const QString& css)
{
    return css.size() > kMaxStyleSheetLength;
}

}  // namespace CssSanitizer
