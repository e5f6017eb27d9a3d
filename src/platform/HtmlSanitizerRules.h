#pragma once

#include <QString>

#include <gumbo.h>

// What a description may keep, for the sanitizer: its elements, their attributes and addresses.
namespace HtmlSanitizerRules {

enum class Treatment {
    Keep,    // written as it is
    Drop,    // left out with all it holds
    Block,   // a container shown as a block: written as a DIV where one may stand, else unwrapped
    Unwrap,  // its content kept in its place
};

// For an element of the HTML namespace.
Treatment Of(GumboTag tag);

// The name an element kept is written under.
const char* Name(GumboTag tag);

// Whether `tag` (as written) may carry the attribute, style and addresses aside.
bool Allows(GumboTag tag, const char* attribute);

// The address as a browser reads it: tabs and line ends anywhere left out, controls and spaces at
// its ends. A no-break or other Unicode space is part of the address, as browsers read it.
QString BrowserAddress(const QString& value);

// The scheme in lower case, "" for a relative address.
QString Scheme(const QString& address);

// A link's address: web pages, mail, or a place in the page itself.
bool IsLink(const QString& address);

}  // namespace HtmlSanitizerRules
