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

}  // namespace CssSanitizer
