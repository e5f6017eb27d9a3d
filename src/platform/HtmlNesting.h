#pragma once

#include <QByteArray>

// How deep the parser will nest a page's elements, told by one linear scan of its tags before it
// is parsed. The scan reads tags as the parser's tokenizer does and follows its tree rules where
// they open or keep elements: the implied table rows, formatting elements reopened after a
// paragraph, end tags that end nothing. Where a rule is too involved to follow, it keeps elements
// open, so that it counts a page deeper than the parser builds it, never shallower.
namespace HtmlNesting {

// Hides from the parser every tag that would nest an element deeper than `maxDepth` levels below
// the body: its "<" becomes a space, so that it reads as text and every source position stays.
// True when the page nests deeper, whether or not a tag could be hidden.
bool Cap(QByteArray& utf8, size_t maxDepth);

}  // namespace HtmlNesting
