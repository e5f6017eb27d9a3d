#pragma once

#include <QString>

#include <gumbo.h>

#include <vector>

// What a description may keep, for the sanitizer: its elements, their attributes and addresses.
namespace HtmlSanitizerRules {

enum class Treatment {
    Keep,    // written as it is
    Drop,    // left out with all it holds
    Block,   // a container shown as a block: written as a DIV where one may stand, else unwrapped
    Unwrap,  // its content kept in its place
};

// What a reader loses, in the user's words: the kinds the sanitizer counts (HtmlSanitizer::Result's
// `lost`) told together under one name. The elements of the kinds `dropped` are those left out
// with all they hold (Treatment::Drop), and no others.
struct LostKind
{
    const char* one;
    const char* many;
    bool dropped;
    std::vector<const char*> kinds;
};
const std::vector<LostKind>& LostKinds();

// For an element of the HTML namespace.
Treatment Of(GumboTag tag);

// Whether an element kept is written as a PRE: a listing, a PRE under an older name, and the
// elements read as text alone (xmp, plaintext, textarea), whose text is then shown as written.
bool IsPre(GumboTag tag);

// The name an element kept is written under.
const char* Name(GumboTag tag);

// Whether `tag` (as written) may carry the attribute, style and addresses aside.
bool Allows(GumboTag tag, const char* attribute);

// The address as a browser reads it: tabs and line ends anywhere left out, controls and spaces at
// its ends. A no-break or other Unicode space is part of the address, as browsers read it.
QString BrowserAddress(const QString& value);

// The scheme in lower case, "" for a relative address.
QString Scheme(const QString& address);

// A link's address as written, given as a browser reads it (BrowserAddress); null when the link is
// left out because it names no place: only web, file, mail, news and telephone addresses, relative
// ones and anchors are kept. A share's path (\\server\share\x) or a drive's (C:\x) is written as
// the file address a browser follows; a mail address keeps only its recipients, subject and body,
// and `mailFieldsLeftOut`, when given, counts the fields it lost.
QString LinkAddress(const QString& address, int* mailFieldsLeftOut = nullptr);

// A link's target as written, null when it is no frame name.
QString LinkTarget(const QString& value);

// A link's rel as written, without the tokens that give the opened page a hold on ours; null when
// none is left.
QString LinkRel(const QString& value);

// Controls whose content is kept in place: their words stay apart from the text around them.
bool KeepsWordsApart(GumboTag tag);

// Elements that indent or narrow what they hold. Nested deeper than kMaxIndents, the outputs write
// them as plain blocks: the office lays a deeper nesting out in a time that grows far faster than
// its size (minutes for 200 tables), and past eight quotes its text no longer fits the page's
// width. A stored text keeps them as the user nested them.
bool Indents(GumboTag tag);
constexpr int kMaxIndents = 8;

// How many elements the outputs write open inside one another. Deeper, they are unwrapped, a
// block's text set on a line of its own: the browser's print lays out thousands of nested
// elements in minutes and leaves out the text below them, the office loses it too. A stored text
// keeps them as the user nested them.
constexpr int kMaxDepth = 64;

}  // namespace HtmlSanitizerRules
