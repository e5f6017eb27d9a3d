#pragma once

#include <QMap>
#include <QString>

#include <functional>

class SharedParseBudget;

// Description HTML (a fragment of a page's body, from the database or an exchange file) made safe
// to put in any output. Parsed once as a browser parses it, within a time and memory budget; only
// the elements, attributes, addresses and style declarations a description needs are kept; and
// the tree is written back as canonical HTML (every element closed, attributes quoted, text
// escaped, no comments), so that every other reader reads exactly what was judged and a fragment
// cannot join the markup around it.
namespace HtmlSanitizer {

struct Policy
{
    // Whether a picture address (an IMG's src, a url() in a style) may stay, given the address
    // with entities decoded, as a browser reads it (tabs and line ends left out, controls and
    // blanks at its ends trimmed), which is also how it is written if kept. Embedded raster
    // pictures (data: png, jpeg, gif, bmp, by content) are always kept and never asked about;
    // only addresses without a scheme or with file, http or https are asked about, any other is
    // left out. Unset: no other picture is kept.
    std::function<bool(const QString& address)> picture;
    // When set, the fragment is parsed and written within what is left of it (an import's
    // descriptions share their file's); unset, each fragment has a budget of its own size.
    SharedParseBudget* budget = nullptr;
    // For a reader that shows every element: elements hidden (by the hidden attribute or a
    // display of none) are left out, as every other output hides them.
    bool leaveOutHidden = false;
    // For the text stored as the user made it (a save, an import, the window that shows it):
    // elements that indent are kept at every depth the parser accepts. Unset, as the outputs
    // write them: nested past HtmlSanitizerRules::kMaxIndents, they are written as plain blocks,
    // and past HtmlSanitizerRules::kMaxDepth elements of any kind are unwrapped, every word kept
    // in its order.
    bool keepNesting = false;
};

struct Result
{
    QString html;
    // Elements, attributes and declarations left out.
    int dropped = 0;
    // Of those, the pictures left out whole for where they are: an IMG naming a file (by path,
    // file URL or drive) or a web address the policy did not allow. A script address, a picture
    // embedded in another form than a raster one, or no address at all is not counted here.
    int droppedPictures = 0;
    // What a reader of the fragment loses, by kind: the tag name of an element left out with all
    // it holds ("img", "script"), "href" for a link's address, "attribute" for any other
    // attribute, "declaration" for a style declaration, "mail field" for a field a mail link loses
    // (an attachment, a header). An element only unwrapped or renamed, its content kept, is not
    // in it.
    QMap<QString, int> lost;
    // The same, item by item, each with how often it is left out: its kind and what tells it
    // from another of its kind (an element's source text, an attribute's name and value, a style
    // attribute's text for its declarations). Long ones are kept as a hash of it. Past
    // kMaxLostItems of them, what is lost is kept by kind alone.
    QMap<QByteArray, int> lostItems;
    static constexpr int kMaxLostItems = 4096;
    // The fragment nests deeper than HtmlDocument::kMaxNesting or could not be parsed and written
    // within its budget: `html` is then its text, escaped, shown as written (nothing, should the
    // memory for that lack).
    bool refused = false;
    // Refused for the text itself (its nesting, or what it takes within its own budget), not for
    // what other fragments left of a shared budget: refused again whatever its budget.
    bool refusedForItself = false;
};

// A text refused for its nesting, or within its own budget, is remembered for the run (by hash,
// every one) and refused again at once, without parsing.
Result Fragment(const QString& html, const Policy& policy = {});

// True for a field placeholder's address ("PAGEBREAK.tag"), which names no file: the generators
// put the field's value in its place. Kept only where the policy allows it; written as templates
// write it, `<IMG src="NAME.tag">`, as the generators fill only the ones written alike.
bool IsFieldPlaceholder(const QString& address);

}  // namespace HtmlSanitizer
