/*
 * Checks with Qt Test that HtmlSanitizer::Fragment turns hostile markup into output with nothing
 * left that could load, run or show what is not allowed, and that ordinary markup keeps its
 * elements, written in one plain spelling. Every output must also read back unchanged when
 * sanitized again. The helpers in the anonymous namespace judge outputs on their own terms by
 * parsing them with HtmlDocument: Unsafe checks tags and attributes against the test's allow-list,
 * Judged adds the loss tally and a second pass, and KeptCounts and Depth measure structure. Most
 * slots pair a _data function that adds rows with a test function that fetches them. The later
 * slots cover refusals of slow, deep or swelling shapes, the refusals remembered as
 * ParseBudget::Parses shows, shared and growing budgets, threads, and a memory ceiling read in a
 * child process that reruns this executable.
 */
#include "platform/HtmlDocument.h"
#include "platform/HtmlSanitizer.h"
#include "platform/HtmlSanitizerRules.h"
#include "platform/ParseBudget.h"
#include "platform/PictureContent.h"

#include "ClonedFormatting.h"
#include "HostilePictures.h"
#include "LinkAddresses.h"
#include "TestClocks.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QImage>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <cstdio>

#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Pictures may come from the database's picture folder alone, named by path.
bool InPictureFolder(const QString& address)
{
    // The prefix alone would let a path climb out again. "/kvl/pictures/../outside/red.png" starts
    // with it, but a reader resolves it to /kvl/outside/red.png. So any "..", any '%' (which could
    // spell a dot or slash as %2e or %2f) and any backslash also make the address fail.
    return address.startsWith(QLatin1String("/kvl/pictures/")) && !address.contains(QLatin1String("..")) &&
           !address.contains(QLatin1Char('%')) && !address.contains(QLatin1Char('\\'));
}

// The policy passed to most Fragment calls here is built from InPictureFolder alone, so a picture
// address passes only when that predicate holds. Slots that need keepNesting, leaveOutHidden or a
// budget copy it, or start from a default Policy, and set that one field.
HtmlSanitizer::Policy Pictures()
{
    return {InPictureFolder};
}

const QSet<QString>& KeptTags()
{
    // A lambda run in the static's initializer builds the set once, on the first call. This list
    // is the test's own allow-list, kept apart from the sanitizer's rules, so that Unsafe judges
    // the output independently: any element the sanitizer writes that is missing here makes Unsafe
    // report it.
    static const QSet<QString> tags = [] {
        QSet<QString> all;
        for (const char* tag :
             {"b",        "strong",     "i",      "em",      "u",     "s",    "strike", "del",  "ins",   "sub",
              "sup",      "small",      "big",    "font",    "span",  "code", "kbd",    "samp", "tt",    "var",
              "cite",     "dfn",        "abbr",   "q",       "mark",  "nobr", "p",      "div",  "br",    "hr",
              "pre",      "blockquote", "center", "address", "h1",    "h2",   "h3",     "h4",   "h5",    "h6",
              "ul",       "ol",         "li",     "dl",      "dt",    "dd",   "dir",    "menu", "table", "caption",
              "colgroup", "col",        "thead",  "tbody",   "tfoot", "tr",   "th",     "td",   "a",     "img"})
            all.insert(QLatin1String(tag));
        return all;
    }();
    return tags;
}

// A link's address, blanks and controls left out, in lower case, that runs a script or carries
// the content it shows.
// True unless the address (lower case, blanks and controls left out) is relative, an anchor or
// one of the schemes that name a place; a first segment holding a colon is some reader's scheme.
bool NamesNoPlace(const QString& address)
{
    // There are two branches. The first is a listed scheme followed by a colon. The second is a
    // first segment with no colon that ends at '/', '\', '?', '#' or the end of the text. So
    // "specs/a:b.doc" matches because "specs" stops at '/', "#s1" matches with an empty segment,
    // and "" matches through '$'. The regex is static, so it is compiled once.
    static const QRegularExpression place(
        QStringLiteral("^((https?|ftp|file|mailto|news|nntp|snews|tel):|[^:/\\\\?#]*([/\\\\?#]|$))"));
    // If neither branch matches, the first segment ends in a colon with a scheme not listed. For
    // "javascript:alert(1)", the first branch fails, and the second stops at ':' because the colon
    // is outside its class, so true is returned.
    return !place.match(address).hasMatch();
}

// What in the sanitized markup could load, run or show something not allowed: "" when nothing.
QString Unsafe(const QString& html)
{
    // The output is parsed with the same HtmlDocument parser. The judgment is therefore of the
    // tree a reader of the output would build, not of the text's spelling.
    const HtmlDocument document(html);
    // A tree cut short by the nesting limit leaves later markup unparsed, so nothing past it could
    // be vouched for. Returning a reason makes every caller fail.
    if (document.TooDeep())
        return QStringLiteral("not parsed whole");
    for (const HtmlElement& element : document.Elements()) {
        // Only elements for which InSource holds are judged. Otherwise, elements the parser may
        // add on its own, such as a document's html or body, would fail against KeptTags.
        if (!element.InSource())
            continue;
        // Any element outside KeptTags counts as a failure, even one that does nothing harmful.
        // This is how an element the sanitizer forgot to unwrap or remove is caught.
        if (!KeptTags().contains(element.tag))
            return QStringLiteral("element ") + element.tag;
        for (const HtmlAttribute& attribute : element.attributes) {
            // Any name beginning with "on" is taken for an event handler, which covers onerror,
            // onclick and onload in the hostile rows. The test is broader than the list of real
            // handlers, so any other attribute whose name begins with those letters would fail
            // too.
            if (attribute.name.startsWith(QLatin1String("on")))
                return QStringLiteral("event attribute ") + attribute.name;
            // The value is lower-cased, and every character from U+0000 to U+0020 (controls,
            // blanks, tabs and line ends) is removed. So " JaVa\tScRiPt:alert(1)" is judged as
            // "javascript:alert(1)", the way a browser reads it.
            QString value = attribute.value.toLower();
            value.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]")));
            // A link may name any place, a file or a share among them, but run nothing.
            if (attribute.name == QLatin1String("href")) {
                // Links are judged by NamesNoPlace alone and skip the checks below, because a
                // file: or share address is allowed in href.
                if (NamesNoPlace(value))
                    return QStringLiteral("link ") + attribute.value;
                continue;
            }
            if (attribute.name == QLatin1String("target")) {
                // Blanks were already stripped above, so the name may hold only lower-case
                // letters, digits, '_' and '-'. "_TOP" passes as "_top", an empty target passes,
                // and any quote fails.
                if (!QRegularExpression(QStringLiteral("^[a-z0-9_-]*$")).match(value).hasMatch())
                    return QStringLiteral("target ") + attribute.value;
                continue;
            }
            // This applies to every attribute other than href and target. "outside" is the folder
            // every hostile row uses for its forbidden file, so it surfaces in any attribute that
            // kept such an address, whatever the scheme. "file:" and "script:" catch the other
            // spellings, such as a javascript: or vbscript: src.
            if (value.contains(QLatin1String("file:")) || value.contains(QLatin1String("outside")) ||
                value.contains(QLatin1String("script:")))
                return QStringLiteral("address in ") + attribute.name;
            // A src must be either embedded raster content that PictureContent accepts or a path
            // in the picture folder. The raw value is checked, not the lowered one, so
            // "/KVL/PICTURES/1.PNG" does not count as in the folder. "red.png" and
            // "//server/share/red.png" fail here.
            if (attribute.name == QLatin1String("src") && !PictureContent::IsRasterData(attribute.value) &&
                !InPictureFolder(attribute.value))
                return QStringLiteral("picture ") + attribute.value;
        }
    }
    return {};
}

// "kind=count" for each kind, in order.
QString Kinds(const QMap<QString, int>& lost)
{
    // QMap iterates in key order, so the same counts always give the same text: {style:1,
    // script:1} gives "script=1 style=1". An empty map gives an empty string, which rows use for
    // "nothing lost".
    QStringList kinds;
    for (auto kind = lost.cbegin(); kind != lost.cend(); ++kind)
        kinds << kind.key() + QLatin1Char('=') + QString::number(kind.value());
    return kinds.join(QLatin1Char(' '));
}

// Sanitized once more, the markup comes back as it is.
void VerifyStable(const QString& html)
{
    // The sanitizer's own output, run through it again with the same policy, must come back
    // character for character and must not be refused. A refused output is escaped text holding no
    // tags, so it must pass this check too.
    const HtmlSanitizer::Result again = HtmlSanitizer::Fragment(html, Pictures());
    QCOMPARE(again.html, html);
    QVERIFY(!again.refused);
}

// "" when the source comes out with nothing unsafe left and reads back the same, else what is wrong.
QString Judged(const QString& source)
{
    // The picture policy is used, so a picture outside the folder is dropped by the sanitizer
    // rather than reported by Unsafe.
    const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(source, Pictures());
    const QString html = result.html;
    const QString unsafe = Unsafe(html);
    // The first problem found is returned together with the source, so the failure message shows
    // which generated fragment broke.
    if (!unsafe.isEmpty())
        return source + QStringLiteral(": ") + unsafe;
    // Every loss is told as an item too, under its kind.
    QMap<QString, int> itemsByKind;
    // Each lostItems key is a UTF-8 byte array whose kind is the part before the 0x1F separator.
    // When there is no separator, indexOf returns -1 and left(-1) keeps the whole key as the kind.
    // For example, two "script\x1f..." items and one "style\x1f..." item must sum to lost
    // {script:2, style:1}.
    for (auto item = result.lostItems.cbegin(); item != result.lostItems.cend(); ++item)
        itemsByKind[QString::fromUtf8(item.key().left(item.key().indexOf('\x1f')))] += item.value();
    if (itemsByKind != result.lost)
        return source + QStringLiteral(": items ") + Kinds(itemsByKind) + QStringLiteral(" for ") + Kinds(result.lost);
    // In this second pass over the output, any difference means the sanitizer wrote markup that
    // the parser reads as a different tree.
    const QString again = HtmlSanitizer::Fragment(html, Pictures()).html;
    // When the passes differ, the message holds the source, the first output and the second
    // output, each on its own indented line, so the changed step can be seen.
    return again == html ? QString() : source + "\n  " + html + "\n  " + again;
}

QMap<QString, int> KeptCounts(const QString& html)
{
    QMap<QString, int> counts;
    // Unlike Unsafe and Depth, there is no InSource filter: every element the parser builds is
    // counted by tag. Counts of input and output are compared only when both sides are parsed the
    // same way.
    const HtmlDocument document(html);
    for (const HtmlElement& element : document.Elements()) {
        if (KeptTags().contains(element.tag))
            ++counts[element.tag];
    }
    return counts;
}

// How deep the elements of `html` nest in one another, as a browser parses it; a void element
// holds nothing.
int Depth(const QString& html)
{
    const HtmlDocument document(html);
    // ends is a stack holding the end offsets of the elements that enclose the current one. Its
    // largest size is the depth.
    std::vector<qsizetype> ends;
    size_t deepest = 0;
    for (const HtmlElement& element : document.Elements()) {
        // Elements for which InSource fails, and those with no end tag, add no level, because they
        // give no span of text to stack.
        if (!element.InSource() || !element.HasEndTag())
            continue;
        // Enclosing elements that ended before this one starts are popped. Take
        // "<div><b>x</b></div><p>y</p>": the div spans offsets 0 to 19 and the b spans 5 to 13, so
        // the stack reaches [19, 13], a depth of 2. The p starts at 19, which pops both, leaving
        // depth 1.
        while (!ends.empty() && ends.back() <= element.start)
            ends.pop_back();
        ends.push_back(element.end);
        deepest = std::max(deepest, ends.size());
    }
    return static_cast<int>(deepest);
}

// A refused fragment as it is shown: its text, quotes as they are.
QString ShownAsText(const QString& html)
{
    // toHtmlEscaped escapes <, >, & and the double quote. Putting the quote back gives the form
    // the sanitizer uses for a refused text: `<b title="x">` becomes `&lt;b title="x"&gt;`.
    return html.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\""));
}

QString Repeated(const QString& unit, int times)
{
    QString text;
    // The reserve is a size hint: room for every copy plus four characters per copy. The largest
    // count used, 200000, gives indices up to 199999, which is six digits in place of the two
    // characters "=n", so four more per copy.
    text.reserve(unit.size() * times + times * 4);
    for (int i = 0; i < times; ++i)
        text += QString(unit).replace(QLatin1String("=n"), QString::number(i));
    return text;
}

QString Base64Data(const char* type, const QByteArray& content)
{
    // %1 is the media type, which rows leave empty or follow with parameters. %2 is the base64
    // text, which is pure ASCII, so fromLatin1 keeps it as it is.
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(type), QString::fromLatin1(content.toBase64()));
}

// The tests treat these bytes as a complete PNG. IsRasterData must accept them, and must refuse
// them once the last 20 bytes are cut or when only the first 8 are kept and followed by SVG.
const QByteArray kPng = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005"
    "0001ff56c72f0d0000000049454e44ae426082");
// A whole 4x4 GIF of 49 bytes, its pixels from the 37th on.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhBAAEAIEAAP8AAAD/AAAA/////ywAAAAABAAEAAACCkSoMeJAjQgHRgUAOw==");

// A small picture written in `format`.
QByteArray Encoded(const char* format, QSize size = {3, 2})
{
    // Pictures wider than 100 pixels use one byte per pixel. The 8000 x 4200 photograph then needs
    // 33.6 MB of pixels before encoding instead of 134.4 MB with RGB32.
    QImage image(size, size.width() > 100 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save writes through the QBuffer into bytes, so the array holds whatever the format's writer
    // produced.
    image.save(&buffer, format);
    return bytes;
}

// This SVG draws a file outside the picture folder through its image element. Rows embed it as a
// data address under SVG, PNG and GIF names, and IsRasterData must refuse every one.
const QByteArray kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg'><image href='file:///kvl/outside/red.png' "
    "width='80' height='80'/></svg>";

// The elements the parser knows, and a few it does not.
const char* const kEveryTag[] = {"html",       "head",
                                 "title",      "base",
                                 "link",       "meta",
                                 "style",      "script",
                                 "noscript",   "template",
                                 "body",       "article",
                                 "section",    "nav",
                                 "aside",      "h1",
                                 "h2",         "h3",
                                 "h4",         "h5",
                                 "h6",         "hgroup",
                                 "header",     "footer",
                                 "address",    "p",
                                 "hr",         "pre",
                                 "blockquote", "ol",
                                 "ul",         "li",
                                 "dl",         "dt",
                                 "dd",         "figure",
                                 "figcaption", "main",
                                 "div",        "a",
                                 "em",         "strong",
                                 "small",      "s",
                                 "cite",       "q",
                                 "dfn",        "abbr",
                                 "data",       "time",
                                 "code",       "var",
                                 "samp",       "kbd",
                                 "sub",        "sup",
                                 "i",          "b",
                                 "u",          "mark",
                                 "ruby",       "rt",
                                 "rp",         "bdi",
                                 "bdo",        "span",
                                 "br",         "wbr",
                                 "ins",        "del",
                                 "image",      "img",
                                 "iframe",     "embed",
                                 "object",     "param",
                                 "video",      "audio",
                                 "source",     "track",
                                 "canvas",     "map",
                                 "area",       "math",
                                 "mi",         "mo",
                                 "mn",         "ms",
                                 "mtext",      "mglyph",
                                 "malignmark", "annotation-xml",
                                 "svg",        "foreignobject",
                                 "desc",       "table",
                                 "caption",    "colgroup",
                                 "col",        "tbody",
                                 "thead",      "tfoot",
                                 "tr",         "td",
                                 "th",         "form",
                                 "fieldset",   "legend",
                                 "label",      "input",
                                 "button",     "select",
                                 "datalist",   "optgroup",
                                 "option",     "textarea",
                                 "keygen",     "output",
                                 "progress",   "meter",
                                 "details",    "summary",
                                 "menu",       "menuitem",
                                 "applet",     "acronym",
                                 "bgsound",    "dir",
                                 "frame",      "frameset",
                                 "noframes",   "isindex",
                                 "listing",    "xmp",
                                 "nextid",     "noembed",
                                 "plaintext",  "rb",
                                 "strike",     "basefont",
                                 "big",        "blink",
                                 "center",     "font",
                                 "marquee",    "multicol",
                                 "nobr",       "spacer",
                                 "tt",         "rtc",
                                 "o:p",        "x-note",
                                 "search",     "dialog",
                                 "h7"};

}  // namespace

// This is a QObject whose private slots Qt Test runs as test functions. A slot foo that has a
// foo_data slot runs once for each row added there, fetching the row's columns with QFETCH.
class tst_HtmlSanitizer : public QObject
{
    Q_OBJECT

private slots:
    // Markup that one reader takes for text and another for tags, that loads a file of this
    // computer, runs a script or changes the page around it: nothing of it is left that could.
    void hostile_data()
    {
        QTest::addColumn<QString>("html");
        const auto row = [](const char* name, const QString& html) { QTest::newRow(name) << html; };
        // Every hostile row points at this file, which lies outside the picture folder and is
        // written as a file: address. If any of it survives, Unsafe reports "file:" or "outside".
        const QString red = QStringLiteral("file:///kvl/outside/red.png");
        row("img in select", "<select><option>a</option><img src=\"" + red + "\"></select>");
        row("img in noframes", "<noframes><img src=\"" + red + "\"></noframes>");
        row("img in noscript", "<noscript><img src=\"" + red + "\"></noscript>");
        row("img in noembed", "<noembed><img src=\"" + red + "\"></noembed>");
        row("img in textarea", "<textarea><img src=\"" + red + "\"></textarea>");
        row("img in xmp", "<xmp><img src=\"" + red + "\"></xmp>");
        row("img in title", "<p>a<title><img src=\"" + red + "\"></title>");
        row("img after plaintext", "<p>a</p><plaintext><img src=\"" + red + "\">");
        // The second iframe carries the picture inside srcdoc, as markup for another document
        // written into an attribute value. Unsafe sees that attribute holding "file:".
        row("img in iframe", "<iframe><img src=\"" + red + "\"></iframe><iframe srcdoc=\"<img src=" + red + ">\">");
        // A template inside a table is parsed in a mode of its own, so the same picture is tried
        // both directly and in a table's template.
        row("img in template", "<template><img src=\"" + red + "\"></template><table><template><tr><td><img src=\"" +
                                   red + "\"></template></table>");
        // The three rows give the SVG as plain data, as base64 and mislabelled as PNG. Each must
        // be dropped, because IsRasterData refuses all three and none lies in the folder.
        row("svg picture, plain", "<img src=\"data:image/svg+xml," + QString::fromLatin1(kSvg) + "\">");
        row("svg picture, base64", "<img src=\"" + Base64Data("image/svg+xml", kSvg) + "\">");
        row("svg named png", "<img src=\"" + Base64Data("image/png", kSvg) + "\">");
        // Removing each inner noscript pair as text would join the characters around it into a new
        // "<noscript>", and at last into "<img src=...>". Only an output written from a tree
        // avoids that joining.
        row("text glued by cutting",
            "<<<<noscript></noscript>noscript></noscript>noscript></noscript>img src=" + red + ">");
        // The input ends inside the open tag here, and inside a quoted value in the next row.
        // Whatever the parser makes of the unfinished tag, nothing loadable may be written.
        row("unfinished tag at the end", "<p>a</p><img src=" + red + " ");
        row("unfinished attribute at the end", "<p>a</p><img src=\"" + red);
        row("inline script", "<script>document.write('<img src=" + red + ">')</script><p>a</p>");
        row("event attributes", "<img src=\"/kvl/pictures/1.png\" onerror=\"location='" + red +
                                    "'\"><p onclick=\"x()\" ONMOUSEOVER=y()>a</p><body onload=z()>");
        row("javascript links",
            "<a href=\"javascript:alert(1)\">a</a><a href=\" JaVa\tScRiPt:alert(1)\">b</a>"
            "<a href=\"&#x6A;avascript:alert(1)\">c</a><a href=\"vbscript:x\">d</a>");
        row("style sheet link", "<link rel=stylesheet href=\"data:text/css,*{background:url(" + red + ")}\"><p>a</p>");
        row("style block", "<style>p { background: url(" + red + ") }</style><p>a</p>");
        row("style attribute",
            "<p style=\"background:url(" + red + ")\">a</p><p style=\"b\\61 ckground:url(" + red + ")\">b</p>");
        row("meta refresh", "<meta http-equiv=refresh content=\"0;url=" + red + "\"><p>a</p>");
        // A base element would make the relative "red.png" resolve into the outside folder. The
        // relative path also fails InPictureFolder on its own.
        row("base before a relative picture", "<base href=\"file:///kvl/outside/\"><img src=\"red.png\">");
        row("upper-case scheme", "<img src=\"FILE:///kvl/outside/red.png\">");
        // The three spellings put a tab inside the scheme, a line end before it, and a reference
        // to U+0001 before it. Browsers skip such characters, which is why Unsafe strips them
        // before looking for "file:".
        row("scheme broken by blanks",
            "<img src=\" fi\tle:///kvl/outside/red.png\"><img src=\"\nfile:///kvl/outside/"
            "red.png\"><img src=\"&#1;file:///kvl/outside/red.png\">");
        row("scheme spelled with entities", "<img src=\"&#102;ile:///kvl/outside/red.png\">");
        row("svg use and feImage", "<svg><use href=\"" + red + "#a\"/><filter><feImage href=\"" + red +
                                       "\"/></filter><foreignObject><img src=\"" + red + "\"></foreignObject></svg>");
        row("math", "<math><mtext><img src=\"" + red + "\"></mtext><mi xlink:href=\"" + red + "\">x</mi></math>");
        // Inside svg, CDATA makes "</svg><img ...>" into text, while in HTML content the same
        // characters open a bogus comment that ends at the first '>'. The output must leave no
        // real picture under either reading.
        row("CDATA in svg", "<svg><![CDATA[</svg><img src=" + red + ">]]></svg>");
        row("plug-ins", "<object data=\"" + red + "\"><param name=src value=\"" + red + "\"></object><embed src=\"" +
                            red + "\"><applet code=x><img src=\"" + red + "\"></applet>");
        row("frames", "<frameset><frame src=\"" + red + "\"></frameset>");
        row("picture through dots", "<img src=\"/kvl/pictures/../outside/red.png\">");
        // A path starting with two slashes or two backslashes names a host, and InPictureFolder
        // refuses it by the prefix and by the backslash.
        row("picture on a share", "<img src=\"//server/share/red.png\"><img src=\"\\\\server\\share\\red.png\">");
        row("script address as picture", "<img src=\"javascript:alert(1)\"><img src=\"vbscript:x\">");
        row("address attributes", "<img lowsrc=\"" + red + "\" dynsrc=\"" + red + "\" srcset=\"" + red +
                                      " 1x\"><table background=\"" + red + "\"><tr><td background=\"" + red +
                                      "\">a</td></tr></table><video poster=\"" + red + "\"></video>");
        row("form controls", "<form action=\"" + red + "\"><input type=image src=\"" + red +
                                 "\"><button formaction=\"" + red + "\">b</button></form>");
        row("links that run or carry content",
            "<a href=\"livescript:x\">a</a><a href=\"data:text/html,<script>x()</script>\">b</a>"
            "<a href=\"blob:http://host/1\">c</a><a href=\"jar:http://host/a.zip!/a.html\">d</a>"
            "<a href=\"view-source:javascript:x\">e</a><a href=\"ms-its:C:\\a.chm::/a.htm\">f</a>"
            "<a href=\"mk:@MSITStore:C:\\a.chm::/a.htm\">g</a><a href=\"about:<script>x()</script>\">h</a>");
        row("marquee", "<marquee><img src=\"" + red + "\" onstart=x()></marquee>");
        // Each form is crossed with every spelling Spellings gives for the root, the picture
        // folder and a css or png extension, the extension chosen by the form's styleSheet flag. n
        // numbers the spellings so row names stay unique.
        for (const HostilePictures::Form& form : HostilePictures::Forms()) {
            int n = 0;
            for (const QString& spelling :
                 HostilePictures::Spellings(QStringLiteral("/kvl"), QStringLiteral("/kvl/pictures"),
                                            form.styleSheet ? QStringLiteral("css") : QStringLiteral("png"))) {
                // %2 is replaced before %1. A spelling may itself hold "%2", as the
                // percent-encoded dot and slash (%2e, %2f) do, and replacing %1 first would let
                // the second replace rewrite the spelling.
                QTest::addRow("%s, spelling %d", form.name, n) << QString::fromLatin1(form.markup)
                                                                      .replace(QLatin1String("%2"), QString::number(n))
                                                                      .replace(QLatin1String("%1"), spelling);
                ++n;
            }
        }
    }

    void hostile()
    {
        QFETCH(QString, html);
        // Each row runs twice, as written and upper-cased. Upper case also changes the schemes and
        // paths, so "/KVL/PICTURES/..." no longer passes InPictureFolder and must be dropped like
        // any other outside picture.
        for (const QString& text : {html, html.toUpper()}) {
            const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(text, Pictures());
            // Hostile rows must come out sanitized, not refused as escaped text. Refusal is for
            // shapes too slow or deep to parse, which later slots cover.
            QVERIFY(!result.refused);
            const QString unsafe = Unsafe(result.html);
            QVERIFY2(unsafe.isEmpty(), qPrintable(unsafe + QStringLiteral(": ") + result.html));
            VerifyStable(result.html);
        }
    }

    // What the editor writes and what word processors and pages paste keeps its elements, written
    // in one plain spelling.
    void ordinary_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("dropped");
        // dropped defaults to 0. Only rows whose elements are removed, renamed or unwrapped give a
        // count.
        const auto row = [](const char* name, const QString& html, const QString& expected, int dropped = 0) {
            QTest::newRow(name) << html << expected << dropped;
        };
        row("formatting", "<P>Hello <B>bold</B> <I>it</I> <U>u</U> <STRIKE>s</STRIKE> x<SUB>2</SUB></P>",
            "<p>Hello <b>bold</b> <i>it</i> <u>u</u> <strike>s</strike> x<sub>2</sub></p>");
        row("fonts", "<FONT face=Arial color=#ff0000 size=2>x</FONT><font FACE='Courier New'>y</font>",
            "<font face=\"Arial\" color=\"#ff0000\" size=\"2\">x</font><font face=\"Courier New\">y</font>");
        // Attribute names come out in lower case, values in double quotes, and blanks around '='
        // are removed. The tbody the parser adds around the row is written out.
        row("new table",
            "<TABLE  border= \"1\" cellPadding= \"2\" cellSpacing= \"0\" width=\"100%\" align = "
            "\"center\" bordercolor= \"#000000\" borderColordark= \"#111111\" borderColorLight= "
            "\"#222222\" bgcolor= \"#ffffff\" ><TR><TD width =\"50%\" >&nbsp;</TD><TD width =\"50%\" "
            ">&nbsp;</TD></TR></TABLE>",
            "<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\" width=\"100%\" align=\"center\" "
            "bordercolor=\"#000000\" bordercolordark=\"#111111\" bordercolorlight=\"#222222\" "
            "bgcolor=\"#ffffff\"><tbody><tr><td width=\"50%\">&nbsp;</td><td width=\"50%\">&nbsp;</td></tr>"
            "</tbody></table>");
        row("cells spanning",
            "<table><caption>c</caption><colgroup span=2 width=10><col></colgroup><thead><tr>"
            "<th colspan=2 nowrap>h</th></tr></thead><tr><td rowspan=2 valign=top>a<td>b</table>",
            "<table><caption>c</caption><colgroup span=\"2\" width=\"10\"><col></colgroup><thead><tr><th "
            "colspan=\"2\" nowrap=\"\">h</th></tr></thead><tbody><tr><td rowspan=\"2\" valign=\"top\">a</td>"
            "<td>b</td></tr></tbody></table>");
        row("picture", "<P><IMG  src=\"/kvl/pictures/12.gif\" align=baseline border=0 width =\"100%\"></P>",
            "<p><img src=\"/kvl/pictures/12.gif\" align=\"baseline\" border=\"0\" width=\"100%\"></p>");
        // The picture stays only because its blanks are handled as a browser would. The leading
        // and trailing ones are stripped and the tab inside removed, giving "/kvl/pictures/a.png",
        // which InPictureFolder accepts.
        row("picture address as a browser reads it", "<img src=\" /kvl/pic\ttures/a.png\n\" alt=\"A &amp; B\">",
            "<img src=\"/kvl/pictures/a.png\" alt=\"A &amp; B\">");
        row("embedded picture", "<img src=\"" + Base64Data("image/png", kPng) + "\">",
            "<img src=\"" + Base64Data("image/png", kPng) + "\">");
        row("links",
            "<A href=\"http://example.com/a?b=1&amp;c=2\">x</A> <a href='HTTPS://example.com'>y</a> "
            "<a href=\"mailto:qa@example.com\">m</a> <a name=\"s1\">Step</a> <a href=\"#s1\">to</a>",
            "<a href=\"http://example.com/a?b=1&amp;c=2\">x</a> <a href=\"HTTPS://example.com\">y</a> "
            "<a href=\"mailto:qa@example.com\">m</a> <a name=\"s1\">Step</a> <a href=\"#s1\">to</a>");
        row("lists", "<UL type=square><LI>one<LI>two</UL><OL type=a start=3><LI value=5>x</OL>",
            "<ul type=\"square\"><li>one</li><li>two</li></ul><ol type=\"a\" start=\"3\"><li value=\"5\">x</li></ol>");
        row("directory and menu lists", "<DIR><LI>d</DIR><MENU><LI>m</MENU>",
            "<dir><li>d</li></dir><menu><li>m</li></menu>");
        row("definitions", "<DL><DT>term<DD>definition</DL>", "<dl><dt>term</dt><dd>definition</dd></dl>");
        row("block formats",
            "<H1 align=center>T</H1><ADDRESS>a</ADDRESS><BLOCKQUOTE>q</BLOCKQUOTE><CENTER>c</CENTER>"
            "<DIV align=right>d</DIV><HR align=left width=50% size=2 color=red noshade><BR clear=all>",
            "<h1 align=\"center\">T</h1><address>a</address><blockquote>q</blockquote><center>c</center>"
            "<div align=\"right\">d</div><hr align=\"left\" width=\"50%\" size=\"2\" color=\"red\" noshade=\"\">"
            "<br clear=\"all\">");
        row("unclosed paragraphs and items", "<p>one<p>two<ul><li>a<li>b</ul>",
            "<p>one</p><p>two</p><ul><li>a</li><li>b</li></ul>");
        // The parser closes b before the paragraph and reopens it inside. The output writes that
        // tree out in full, so it reads back the same.
        row("formatting across paragraphs", "<b>1<p>2</b>3</p>", "<b>1</b><p><b>2</b>3</p>");
        // A newline directly after <pre> is dropped by the HTML parser, and "\r\n" becomes "\n",
        // so the output starts at "12:00".
        row("pasted log", "<pre>\n12:00 start &lt;ok&gt;\n  step 1 &amp; 2\r\n</pre>",
            "<pre>12:00 start &lt;ok&gt;\n  step 1 &amp; 2\n</pre>");
        // With two leading newlines, the parser keeps only the second. Writing "\n\n" again keeps
        // that one on the next reading, where a single "\n" would be lost. listing is written as
        // pre.
        row("log beginning with an empty line", "<pre>\n\nline</pre><listing>\n\nl</listing>",
            "<pre>\n\nline</pre><pre>\n\nl</pre>");
        // References are written as characters except &lt;, &gt;, &amp;, &nbsp; and &#13;. A raw
        // carriage return would become a line feed when read back.
        row("entities", "&lt;&gt;&amp;&nbsp;&eacute;&#8364;&#13;\"'", "&lt;&gt;&amp;&nbsp;\u00e9\u20ac&#13;\"'");
        // Comments are left out, including a conditional comment and the markup inside it.
        row("comments", "<p>a<!-- note -->b</p><!--[if gte mso 9]><xml></xml><![endif]-->", "<p>ab</p>");
        // Blanks before the first element are dropped, and blanks after the last one are kept.
        row("blanks before the first element", "\n  <p>a</p>\n", "<p>a</p>\n");
        // The conditional markers "<![if ...]>" and "<![endif]>" read as bogus comments and
        // vanish, and the span between them stays. dropped counts exactly one for the row.
        row("Word paragraphs",
            "<p class=MsoNormal align=center>Text<o:p></o:p></p><![if !supportLists]>"
            "<span lang=EN-US>1.</span><![endif]>",
            "<p class=\"MsoNormal\" align=\"center\">Text</p><span lang=\"EN-US\">1.</span>", 1);
        // section and article become div and keep attributes such as title, and each counts as
        // dropped. dropped therefore counts renamed and unwrapped elements, not only removed ones.
        row("sections", "<section title=s><h2>T</h2><p>a</p></section><article>b</article>",
            "<div title=\"s\"><h2>T</h2><p>a</p></div><div>b</div>", 2);
        // Unknown containers are unwrapped: their text stays, their tags and attributes go, and
        // three are counted.
        row("unknown containers", "<p><label for=x>a</label> <x-note>b</x-note> <acronym>c</acronym></p>",
            "<p>a b c</p>", 3);
        // legend becomes span, not div, because a div inside the paragraph would close it on
        // reading back and the text would move out.
        row("section in a paragraph's reach", "<p>a<legend>b</legend>c</p>", "<p>a<span>b</span>c</p>", 1);
    }

    void ordinary()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QFETCH(int, dropped);
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(result.html, expected);
        // dropped counts changes of every kind. By contrast, lostByKind treats an unwrapped
        // element as no loss.
        QCOMPARE(result.dropped, dropped);
        QVERIFY(!result.refused);
        VerifyStable(result.html);
    }

    // A picture left out for where it is, a file or a web address not allowed, is counted apart
    // from the rest of what is left out, a script's address and embedded SVG among them.
    void droppedPictures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<int>("pictures");
        // dropped counts every element or attribute left out. pictures counts only the img
        // elements left out for their place, so a script address or SVG content adds to the first
        // count alone.
        const auto row = [](const char* name, const QString& html, int dropped, int pictures) {
            QTest::newRow(name) << html << dropped << pictures;
        };
        row("file outside the folder", "<p><img src=\"/kvl/outside/red.png\" width=10>a</p>", 1, 1);
        row("file URL", "<img src=\"file:///kvl/pictures/1.png\">", 1, 1);
        row("web pictures", "<img src=\"http://host/a.png\"><IMG SRC='HTTPS://host/b.png'>", 2, 2);
        row("relative picture", "<img src=\"red.png\">", 1, 1);
        row("drive", "<img src=\"C:\\Images\\2.gif\">", 1, 1);
        row("scheme broken by a tab", "<img src=\" fi\tle:///kvl/outside/red.png\">", 1, 1);
        // The script and the outside picture make two drops, and one of them is a picture.
        row("script beside a picture", "<script>x()</script><p><img src=\"/kvl/outside/red.png\"></p>", 2, 1);
        // The picture stays because its path is in the folder. Only onerror goes, and it is not
        // counted as a picture.
        row("event attribute of a kept picture", "<img src=\"/kvl/pictures/1.png\" onerror=\"x()\">", 1, 0);
        row("script addresses", "<img src=\"javascript:alert(1)\"><img src=\"vbscript:x\">", 2, 0);
        row("embedded svg", "<img src=\"" + Base64Data("image/svg+xml", kSvg) + "\">", 1, 0);
        // A GIF header with no image data is refused by IsRasterData. The picture goes for its
        // content, not its place, so it is not counted under pictures.
        row("cut gif", "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">", 1, 0);
        // An img with no src, or with a src of blanks alone, is dropped but not counted as a
        // picture.
        row("no address", "<img><img src=\" \n\">", 2, 0);
        row("style picture", "<p style=\"background:url(/kvl/outside/red.png)\">a</p>", 1, 0);
        // The object and the outside picture in its fallback both go, and only the img counts as a
        // picture.
        row("picture in a plug-in's fallback", "<object><img src=\"/kvl/outside/red.png\"></object>", 2, 1);
        row("kept pictures", "<img src=\"/kvl/pictures/1.png\"><img src=\"" + Base64Data("image/png", kPng) + "\">", 0,
            0);
        // One level past kMaxNesting refuses the whole fragment. It counts as one drop, and no
        // picture is counted even though the fragment holds an outside one.
        row("too deep to read",
            QStringLiteral("<div>").repeated(HtmlDocument::kMaxNesting + 1) + "<img src=\"/kvl/outside/red.png\">", 1,
            0);
    }

    void droppedPictures()
    {
        QFETCH(QString, html);
        QFETCH(int, dropped);
        QFETCH(int, pictures);
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(result.dropped, dropped);
        QCOMPARE(result.droppedPictures, pictures);
        // A refused fragment is shown as escaped text, where "outside" may still appear as plain
        // characters. When the fragment is not refused, the outside path must be gone.
        QVERIFY(result.refused || !result.html.contains(QLatin1String("outside")));
    }

    // What is left out is told by kind, so that a window can say what a save would lose; an
    // element only unwrapped keeps its text and is no loss.
    void lostByKind_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("lost");
        QTest::newRow("web picture") << "<p>a<img src=\"http://host/a.png\"></p>"
                                     << "img=1";
        QTest::newRow("script and style") << "<script>x()</script><style>p{}</style><p>a</p>"
                                          << "script=1 style=1";
        // onclick counts under attribute and the behavior declaration under declaration. The style
        // attribute itself is not reported, so a style can lose some declarations without being
        // lost whole.
        QTest::newRow("attributes") << "<p onclick=\"x()\" style=\"color:red;behavior:url(x)\">a</p>"
                                    << "attribute=1 declaration=1";
        QTest::newRow("link address") << "<a href=\"javascript:x()\">a</a>"
                                      << "href=1";
        // Three fields go: attach, to and the #f fragment. subject stays, as the links rows show
        // with "?Subject=a".
        QTest::newRow("mail fields")
            << "<a href=\"mailto:a@example.com?attach=/etc/passwd&amp;subject=s&amp;to=b@x#f\">a</a>"
            << "mail field=3";
        // An unwrapped element keeps its text, so Kinds gives the empty string.
        QTest::newRow("unwrapped element") << "<blink>a</blink>"
                                           << "";
        QTest::newRow("head") << "<title>t</title><p>a</p>"
                              << "title=1";
    }

    void lostByKind()
    {
        QFETCH(QString, html);
        QFETCH(QString, lost);
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(Kinds(result.lost), lost);
    }

    // A text that loses thousands of items keeps those past the first thousands by kind alone:
    // item by item, they would take more memory than the text's tree.
    void lostItemsBounded()
    {
        // Repeated numbers each script ("s=0", "s=1" and so on), so every lost script is a
        // distinct item.
        const HtmlSanitizer::Result result =
            HtmlSanitizer::Fragment(Repeated(QStringLiteral("<script>s=n</script>"), 10000), Pictures());
        QCOMPARE(result.lost.value(QStringLiteral("script")), 10000);
        // The map holds at most kMaxLostItems entries plus one more. Items past the limit are
        // therefore not kept one by one.
        QVERIFY(result.lostItems.size() <= HtmlSanitizer::Result::kMaxLostItems + 1);
        int items = 0;
        for (const int count : result.lostItems)
            items += count;
        // The counts across all entries still add up to 10000, so every lost script is recorded,
        // only grouped.
        QCOMPARE(items, 10000);
    }

    // Every kind of address the editor's Hyperlink command takes is kept, with the link's target
    // and rel; a share's or a drive's path is written as the file address a browser follows. Only
    // addresses that name a place are kept: any other scheme goes, in any spelling, and so do
    // paths naming a device or a host no share can have.
    void links_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("written");  // null: the address is left out
        // Given as written in markup.
        const auto kept = [](const char* name, const QString& href, const QString& written = QString()) {
            // A null written means "expect the href as typed". QString() is null, while a QString
            // made from "" is empty but not null. So the "empty" row expects href="" to be
            // written, and only the left rows, given QString(), expect the href to be gone.
            QTest::newRow(name) << href << (written.isNull() ? href : written);
        };
        const auto left = [](const char* name, const QString& href) { QTest::newRow(name) << href << QString(); };
        // LinkAddresses gives each address as typed and as kept. Both are HTML-escaped because
        // they are placed inside a quoted attribute.
        for (const LinkAddresses::Address& address : LinkAddresses::Kept())
            kept(address.kind, address.typed.toHtmlEscaped(), address.kept.toHtmlEscaped());
        for (const LinkAddresses::Address& address : LinkAddresses::Refused())
            left(qPrintable(QStringLiteral("refused: ") + address.kind), address.typed.toHtmlEscaped());
        // The fragment and the TO field go, while the scheme keeps its capitals and the first
        // field stays.
        kept("mail in capitals, its fragment left out", "MAILTO:qa@example.com?Subject=a&amp;TO=b@example.com#x",
             "MAILTO:qa@example.com?Subject=a");
        // The first segment ends at '/' before the colon, so the second branch of NamesNoPlace
        // takes the address as relative.
        kept("colon after the first segment", "specs/a:b.doc");
        kept("query holding a colon", "?at=10:00");
        kept("web page in upper case", "HTTPS://example.com");
        kept("file in upper case", "FILE:///srv/specs/req.pdf");
        kept("relative with backslashes", "specs\\req.doc");
        kept("empty", "");
        // Blanks and line ends at both ends are trimmed, and the blank inside the path stays.
        kept("blanks and line ends around and in it", " \tfile:///srv/a b.pdf\n\r ", "file:///srv/a b.pdf");
        kept("spelled with entities", "&#102;ile:///srv/x.pdf", "file:///srv/x.pdf");
        left("javascript", "javascript:alert(1)");
        left("javascript broken by blanks", " JaVa\tScRiPt:alert(1)");
        left("javascript spelled with entities", "&#x6A;avascript:alert(1)");
        left("javascript after a control", "&#1;javascript:alert(1)");
        // The soft hyphen is above U+0020, so stripping blanks and controls would not join the
        // scheme. But the first segment still ends in a colon with no listed scheme, so the
        // address goes.
        left("javascript with a soft hyphen", "java&#173;script:alert(1)");
        left("javascript with a space inside", "java script:alert(1)");
        left("vbscript", "VBScript:x");
        left("livescript", "livescript:x");
        left("mocha", "mocha:x");
        left("jscript", "jscript:x");
        left("data", "data:text/html,&lt;script&gt;x()&lt;/script&gt;");
        left("embedded picture", "data:image/png;base64,iVBORw0KGgo=");
        left("blob", "blob:http://host/5b7d");
        left("filesystem", "filesystem:http://host/temporary/a.html");
        left("about", "about:&lt;b&gt;x&lt;/b&gt;");
        left("jar", "jar:http://host/a.zip!/a.html");
        left("view-source", "view-source:http://host/");
        left("compiled help", "ms-its:C:\\a.chm::/a.htm");
        left("compiled help, mk", "mk:@MSITStore:C:\\a.chm::/a.htm");
        left("compiled help, its", "its:a.chm::/a.htm");
        left("troubleshooter", "ms-msdt:/id PCWDiagnostic");
        left("office command", "ms-officecmd:x");
        left("resource", "res://shdoclgc.dll/a.htm");
        left("shell", "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
        left("help center", "hcp://system/a.htm");
        left("search of a share", "search-ms:query=a&amp;crumb=location:\\\\host\\share");
        left("written page cache", "wyciwyg://0/http://host/");
        left("web archive", "mhtml:file://C:/a.mht!x.htm");
        left("office macro", "vnd.sun.star.script:Standard.Module1.Main?language=Basic&amp;location=application");
        left("office macro, older", "macro:///Standard.Module1.Main");
        left("office slot", "slot:5500");
        left("office service", "service:com.sun.star.frame.Desktop");
        // The first segment ".uno" holds no slash before the colon, so it reads as a scheme and
        // goes. The next row goes too, because its blank is stripped.
        left("office uno command", ".uno:Open");
        left("office uno command, blank inside", ". uno:Open");
    }

    void links()
    {
        QFETCH(QString, href);
        QFETCH(QString, written);
        // Each address is wrapped with a target and a rel, which must come out unchanged whether
        // the href stays or goes.
        const QString html = "<a href=\"" + href + "\" target=\"_blank\" rel=\"noopener\">a</a>";
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        // When written is null, the href attribute is expected to be gone entirely, not written
        // empty.
        const QString attributes = written.isNull() ? QString() : " href=\"" + written + "\"";
        QCOMPARE(result.html, "<a" + attributes + " target=\"_blank\" rel=\"noopener\">a</a>");
        // A mail address's lost fields are told apart.
        QCOMPARE(Kinds(result.lost).remove(QRegularExpression(QStringLiteral("mail field=\\d+"))),
                 written.isNull() ? QStringLiteral("href=1") : QString());
        // Unsafe runs NamesNoPlace on the kept href as an independent second check.
        QVERIFY2(Unsafe(result.html).isEmpty(), qPrintable(Unsafe(result.html)));
        VerifyStable(result.html);
    }

    // A link's target is kept only as a frame's name, and its rel without "opener": the office
    // writes a target into its document's link field as it stands.
    void linkAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("lost");
        // Frame names keep their case, and a rel without opener is written unchanged.
        QTest::newRow("frame names") << "target=_TOP rel=\"noopener noreferrer\""
                                     << " target=\"_TOP\" rel=\"noopener noreferrer\""
                                     << "";
        QTest::newRow("named frame") << "target=main-frame_2"
                                     << " target=\"main-frame_2\""
                                     << "";
        QTest::newRow("empty ones") << "target=\"\" rel=\"\""
                                    << " target=\"\" rel=\"\""
                                    << "";
        // The quote and the blanks inside this target fail the frame-name rule. The target goes
        // whole and counts once under attribute.
        QTest::newRow("target holding a field") << "target='x\" HYPERLINK \"macro:///a.b.c'"
                                                << ""
                                                << "attribute=1";
        QTest::newRow("target with a blank") << "target=\"a b\""
                                             << ""
                                             << "attribute=1";
        // The opener token goes whatever its case, and the other tokens stay in order.
        QTest::newRow("opener among others") << "rel=\"OPENER noopener\""
                                             << " rel=\"noopener\""
                                             << "";
        // A rel left with no token is removed and counted under attribute.
        QTest::newRow("opener alone") << "rel=\" opener \""
                                      << ""
                                      << "attribute=1";
    }

    void linkAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, written);
        QFETCH(QString, lost);
        const HtmlSanitizer::Result result =
            HtmlSanitizer::Fragment("<a href=\"http://example.com/\" " + attributes + ">a</a>", Pictures());
        // written is empty when an attribute goes, so the expected tag then holds only the href.
        QCOMPARE(result.html, "<a href=\"http://example.com/\"" + written + ">a</a>");
        QCOMPARE(Kinds(result.lost), lost);
        VerifyStable(result.html);
    }

    // Only code, style and markup meant for another reader go whole; any other element not kept
    // is unwrapped, its text kept, and what is read as text alone is shown as written.
    void elements_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("lost");
        // A null lost compares equal to the empty text that Kinds gives for an empty map.
        const auto row = [](const char* name, const QString& html, const QString& expected,
                            const QString& lost = QString()) { QTest::newRow(name) << html << expected << lost; };
        row("page wrapped in a form",
            "<form action=\"http://host/search\" method=post><h1>Plan</h1><p>Step <b>1</b></p>"
            "<table><tr><td>a</td></tr></table></form>",
            "<h1>Plan</h1><p>Step <b>1</b></p><table><tbody><tr><td>a</td></tr></tbody></table>");
        // The button is unwrapped together with its attributes, onclick included. No loss is
        // reported because its text stays.
        row("button", "<p><button type=submit onclick=\"x()\">Run</button> it</p>", "<p>Run it</p>");
        row("list box",
            "<select name=s><optgroup label=g><option>a</option><option selected>b</option></optgroup>"
            "</select>",
            "a b");
        row("suggestions", "<p>x<datalist><option>d</option></datalist></p>", "<p>x d</p>");
        row("options unclosed", "<option>choice one<option>choice two", "choice one choice two");
        // Words from adjacent controls are kept apart by blanks, which is why a blank even stands
        // before the final period.
        row("a form's controls",
            "<p><label>Name</label><input name=n><button>Send it</button><select><option>Option A"
            "<option>Option B</select>.</p>",
            "<p>Name Send it Option A Option B .</p>");
        // No blank is added where one already stands or where a block ends. The unwrapped label's
        // blank lands inside the i it held, after the bold "z".
        row("controls between blanks and blocks",
            "<p>x <button>Run</button> it</p><p><label>y</label></p><b>z</b><label><i>w</i></label>",
            "<p>x Run it</p><p>y</p><b>z</b><i> w</i>");
        row("label and input", "<p><label for=i>Name</label><input id=i value=v> done</p>", "<p>Name done</p>");
        row("marquee", "<marquee behavior=scroll>news</marquee>", "news");
        // The param goes as a loss, and the object is unwrapped to its fallback paragraph.
        row("object's fallback", "<object data=\"a.swf\"><param name=movie value=\"a.swf\"><p>Flash</p></object>",
            "<p>Flash</p>", "param=1");
        row("applet's fallback", "<applet code=A.class><param name=a value=b>Java</applet>", "Java", "param=1");
        // Media fallbacks join with no blank between them, unlike form controls. source and track
        // vanish with no reported loss.
        row("media's fallback",
            "<video src=a.mp4 controls><source src=b.webm><track src=c.vtt>No video</video>"
            "<audio src=a.mp3>No audio</audio><canvas>No canvas</canvas>",
            "No videoNo audioNo canvas");
        row("noscript", "<noscript><p>Scripts are off.</p></noscript>", "<p>Scripts are off.</p>");
        row("noscript in the text", "<p>a</p><noscript><p>Scripts are off.</p></noscript>",
            "<p>a</p><p>Scripts are off.</p>");
        // A stylesheet link inside noscript still goes, and it counts under link.
        row("noscript holding a style sheet", "<noscript><link rel=stylesheet href=a.css></noscript><p>a</p>",
            "<p>a</p>", "link=1");
        // xmp content is raw text, so "<b>" and "&amp;" are characters. They come out escaped
        // inside a pre, "&amp;" as "&amp;amp;".
        row("xmp", "<xmp><b>x</b> &amp; y</xmp>", "<pre>&lt;b&gt;x&lt;/b&gt; &amp;amp; y</pre>");
        // xmp keeps its leading newline but pre drops one, so the output doubles it.
        row("xmp beginning with a line end", "<xmp>\nx</xmp>", "<pre>\n\nx</pre>");
        // After plaintext everything is text to the end, including its own end tag.
        row("plaintext", "<p>a</p><plaintext><p>b</p></plaintext>",
            "<p>a</p><pre>&lt;p&gt;b&lt;/p&gt;&lt;/plaintext&gt;</pre>");
        // textarea drops its leading newline and decodes references, so "&amp;" is one character,
        // written back as "&amp;". The rows attribute is reported lost.
        row("textarea", "<textarea rows=3>\n<b>x</b> &amp; y</textarea>", "<pre>&lt;b&gt;x&lt;/b&gt; &amp; y</pre>",
            "attribute=1");
        // The content of listing is parsed as markup, so b stays an element.
        row("listing", "<listing><b>x</b></listing>", "<pre><b>x</b></pre>");
        // hidden is kept in this output. Only a policy with leaveOutHidden leaves hidden content
        // out.
        row("hidden", "<p hidden>secret</p><span HIDDEN=\"until-found\">s</span>",
            "<p hidden=\"\">secret</p><span hidden=\"until-found\">s</span>");
        // script, style and template go whole, each counted under its tag, and their content is
        // not kept as text.
        row("code and style", "<script>x()</script><style>p{}</style><template><p>t</p></template><p>a</p>", "<p>a</p>",
            "script=1 style=1 template=1");
        row("frames and plug-ins", "<p>a<iframe src=x>i</iframe><embed src=x><noembed>n</noembed></p>", "<p>a</p>",
            "embed=1 iframe=1 noembed=1");
        row("no frames", "<noframes><p>n</p></noframes><p>a</p>", "<p>a</p>", "noframes=1");
        row("svg and math", "<p>a<svg><text>s</text></svg><math><mi>x</mi></math></p>", "<p>a</p>", "math=1 svg=1");
        // The head elements go whole and are reported in key order.
        row("head", "<title>t</title><meta charset=utf-8><link rel=stylesheet href=a.css><base href=x><p>a</p>",
            "<p>a</p>", "base=1 link=1 meta=1 title=1");
    }

    void elements()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QFETCH(QString, lost);
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(result.html, expected);
        QCOMPARE(Kinds(result.lost), lost);
        QVERIFY(!result.refused);
        VerifyStable(result.html);
    }

    // Word's paragraphs, spans and tables keep their elements whatever a style reader keeps of
    // their styles; a style naming a file on this computer never stays.
    void styles()
    {
        // Tables, paragraphs and spans carry style attributes in the form a word processor pastes
        // them. The last paragraph's style names a file outside the folder.
        const QString word =
            "<table class=MsoTableGrid border=1 cellspacing=0 cellpadding=0 style='border-collapse:collapse'><tr "
            "style='height:12pt'><td width=295 valign=top style='width:221.4pt;padding:0cm 5.4pt'><p "
            "class=MsoNormal style='margin-bottom:0cm'><span lang=EN-US style='font-size:10.0pt;color:red'>Cell"
            "<o:p></o:p></span></p></td></tr></table><p style=\"background-image:url(file:///kvl/outside/red.png)\">"
            "x</p><br style='page-break-before:always'>";
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(word, Pictures());
        QVERIFY(!result.refused);
        QVERIFY2(Unsafe(result.html).isEmpty(), qPrintable(result.html));
        // This check runs apart from Unsafe and ignores case, so a scheme in capitals left in a
        // style would be caught too.
        QVERIFY(!result.html.contains(QLatin1String("file:"), Qt::CaseInsensitive));
        // Elements are counted on the parsed output, not found by text search. Only the named tags
        // are compared, so the unknown o:p plays no part.
        const QMap<QString, int> counts = KeptCounts(result.html);
        QCOMPARE(counts.value(QStringLiteral("table")), 1);
        QCOMPARE(counts.value(QStringLiteral("td")), 1);
        QCOMPARE(counts.value(QStringLiteral("p")), 2);
        QCOMPARE(counts.value(QStringLiteral("span")), 1);
        QCOMPARE(counts.value(QStringLiteral("br")), 1);
        // The table's other attributes keep their order and come out in lower case and double
        // quotes.
        QVERIFY(result.html.contains(QLatin1String("class=\"MsoTableGrid\" border=\"1\"")));
        VerifyStable(result.html);
    }

    // Elements left out around what is kept: the parser reads the kept markup back as the tree
    // written, not as another.
    void readBackAsWritten_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // An li inside the section would close the outer li when read back. The section becomes a
        // div and the inner li another div, so the written tree is the one parsed.
        QTest::newRow("item in a section in an item") << "<ul><li>a<section><li>b</section></ul>"
                                                      << "<ul><li>a<div><div>b</div></div></li></ul>";
        QTest::newRow("definition in a section in a definition") << "<dl><dd>a<section><dt>b</section></dl>"
                                                                 << "<dl><dd>a<div><div>b</div></div></dd></dl>";
        QTest::newRow("heading in a label in a heading") << "<h1>a<label><h2>b</h2></label></h1>"
                                                         << "<h1>a<span><h2>b</h2></span></h1>";
        // The label is unwrapped and its newline becomes the first character of the pre, so it is
        // doubled to survive reading.
        QTest::newRow("pre's newline in an element left out") << "<pre><label>\nx</label></pre>"
                                                              << "<pre>\n\nx</pre>";
        // The object goes, and the blanks that would have begun the output go with it.
        QTest::newRow("blanks after a dropped first element") << "<object></object> \n <b>x</b>"
                                                              << "<b>x</b>";
        // Blanks between the table parts stay where the parser placed them, and the implied tbody
        // is written.
        QTest::newRow("text in a table") << "<table> <tr> <td>a</td> </tr> </table>"
                                         << "<table> <tbody><tr> <td>a</td> </tr> </tbody></table>";
        // The parser moves "<p>b" out of the table into the open paragraph. Written as p, it would
        // close the outer paragraph, so it is written as a span, with the emptied table after it.
        QTest::newRow("paragraph moved out of a table into a paragraph") << "<p>a<table><p>b</table>"
                                                                         << "<p>a<span>b</span><table></table></p>";
        QTest::newRow("heading moved into a heading") << "<h1>a<table><h2>b</h2></table></h1>"
                                                      << "<h1>a<div>b</div><table></table></h1>";
        QTest::newRow("item moved into an item") << "<li>a<table><li>b</table>"
                                                 << "<li>a<div>b</div><table></table></li>";
        // The inner link, moved out of the table, would close the outer one when read back. It
        // becomes a span and loses its href.
        QTest::newRow("link moved into a link") << "<a href=#1>a<table><a href=#2>b</a></table></a>"
                                                << "<a href=\"#1\">a<span>b</span><table></table></a>";
        // The rule that the parser moves out of the table would end the paragraph when read back,
        // and the output holds no hr at all.
        QTest::newRow("rule moved into a paragraph") << "<p>a<table><hr></table>"
                                                     << "<p>a<table></table></p>";
    }

    void readBackAsWritten()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(result.html, expected);
        VerifyStable(result.html);
    }

    // Every element the parser knows, in the places that change how it reads what follows: what
    // is written reads back the same.
    void everyElementReadsBack()
    {
        // %1 is placed in each context that changes how later tags are read: at top level, in a
        // paragraph a block closes, in a list item, a heading, a table cell, a definition, a pre
        // whose first newline goes, and an open link.
        const QStringList contexts = {"%1",
                                      "<p>a%1b</p>",
                                      "<ul><li>a%1</ul>",
                                      "<h1>a%1</h1>",
                                      "<table><tr><td>%1</td></tr></table>",
                                      "<dl><dt>a%1</dl>",
                                      "<pre>%1</pre>",
                                      "<a href=#x>a%1</a>"};
        for (const char* tag : kEveryTag) {
            const QString name = QString::fromLatin1(tag);
            // Each element holds a leading newline, list items, a heading, a definition, a
            // paragraph, formatting holding a link with an li inside, a nobr and a rule, followed
            // by text after its end tag. Every pair of tag and context must pass Judged.
            const QString element = "<" + name +
                                    " class=c>\n x<li>i<h2>h</h2><dd>d<p>p<b>b<a href=#y>a<li>j</a></b><nobr>n<hr>" +
                                    "</" + name + ">t";
            for (const QString& context : contexts) {
                const QString wrong = Judged(QString(context).arg(element));
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
        }
    }

    // Fragments strung together from pieces of every kind, a few thousand drawn with a fixed
    // seed: nothing that could load or run is left, and what is written reads back the same.
    void mixedFragments()
    {
        // The pieces are split on '|', so no piece can hold '|' itself. They include unclosed
        // tags, stray end tags, control characters, a comment, and links to a file and a share.
        const QStringList pieces =
            QStringLiteral(
                "<p>|</p>|<li>|</li>|<ul>|</ul>|<table>|</table>|<tr>|<td>|</td>|<th>|<caption>|<colgroup>|"
                "<col>|<tbody>|<b>|</b>|<i>|</i>|<a href=#a>|</a>|<nobr>|</nobr>|<h1>|</h1>|<h2>|</h2>|<dd>|"
                "<dt>|<dl>|</dl>|<pre>|</pre>|\n| |x|<section>|</section>|<label>|</label>|<form>|</form>|"
                "<select>|<option>|<svg>|</svg>|<math>|<template>|</template>|<hr>|<br>|"
                "<img src=/kvl/pictures/a.png>|<div>|</div>|<font size=2>|</font>|<listing>|<main>|<legend>|"
                "<object>|</object>|<marquee>|<button>|<textarea>|</textarea>|<xmp>|<noscript>|</noscript>|"
                "<address>|<center>|<blockquote>|<dir>|<menu>|<o:p>|<ruby>|<rt>|<rp>|<frameset>|<body>|<html>|"
                "<head>|<title>|<style>|</style>|<span>|</span>|<applet>|<iframe>|&nbsp;|&amp;|<!-- c -->|"
                "<image>|<isindex>|<input>|<keygen>|<plaintext>|<em>|<strong>|<tt>|<big>|<small>|<s>|<u>|"
                "<strike>|<code>|</code>|<thead>|<tfoot>|</tr>|</tbody>|</caption>|\r|\t|<a href=file:///s/a.pdf>|"
                "<a href=\\\\s\\t\\a.xls target=_blank>|<p hidden>|<video>|<canvas>|<datalist>|<audio>|</form>")
                .split(QLatin1Char('|'));
        // The fixed seed gives the same 5000 fragments on every run, so a failure repeats, and
        // Judged prints the fragment that failed.
        QRandomGenerator random(20261213);
        for (int n = 0; n < 5000; ++n) {
            QString html;
            // bounded(40) returns 0 to 39, so each fragment has from 1 to 40 pieces, drawn with
            // repetition.
            const int length = 1 + random.bounded(40);
            for (int k = 0; k < length; ++k)
                html += pieces[random.bounded(pieces.size())];
            const QString wrong = Judged(html);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    }

    // Descriptions as real ones are written, many times over: none is refused and every element
    // the parser builds is kept.
    void ordinaryShapes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("unit");  // "=n" numbered
        QTest::addColumn<QString>("after");
        const auto row = [](const char* name, const char* before, const char* unit, const char* after) {
            QTest::newRow(name) << before << unit << after;
        };
        // ordinaryShapes repeats each unit 20000 times between before and after. Each "=n" becomes
        // the copy's index, so names and anchors differ.
        row("unclosed anchors in paragraphs", "", "<p><a name=\"s=n\">Step =n</p>", "");
        row("unclosed anchors in items", "", "<li><a href=\"#s=n\">Item =n</li>", "");
        row("unclosed paragraphs", "", "<p>Paragraph =n", "");
        row("unclosed cells", "<table>", "<tr><td>cell =n<td>more", "</table>");
        row("unclosed items", "<ul>", "<li>item =n", "</ul>");
        row("unclosed fonts", "", "<p><font face=Arial size=2>text =n", "");
        row("bold and italic left open", "", "<p><b>bold <i>italic =n", "");
        row("Word paragraphs", "",
            "<p class=MsoNormal style='margin-bottom:0cm'><span lang=EN-US style='font-size:10.0pt'>Step =n"
            "<o:p></o:p></span></p>",
            "");
        row("Word lists", "",
            "<p class=MsoListParagraph><![if !supportLists]><span>=n.<span>&nbsp;&nbsp; </span></span>"
            "<![endif]>Item =n<o:p></o:p></p>",
            "");
        row("tables of paragraphs", "<table border=1>", "<tr><td width=50 valign=top><p>a =n</p></td><td>b</td></tr>",
            "</table>");
        row("pasted log", "<pre>", "12:00:=n step =n &lt;ok&gt; &amp; done\n", "</pre>");
        row("headings and anchors", "", "<h2><a name=\"h=n\"></a>Heading =n</h2><p>text <br>more</p>", "");
        row("formatting with attributes left open", "",
            "<p><font face=\"Arial\" size=\"2\" color=\"#000080\"><b><i><u>text =n", "");
    }

    void ordinaryShapes()
    {
        QFETCH(QString, before);
        QFETCH(QString, unit);
        QFETCH(QString, after);
        // 20000 copies make texts far longer than usual, showing that size alone does not bring a
        // refusal when the shapes are ordinary.
        const QString html = before + Repeated(unit, 20000) + after;
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QVERIFY(!result.refused);
        // Both sides are parsed by HtmlDocument and counted by tag, so the output must keep every
        // allowed element the parser built from the input, with none unwrapped or flattened.
        QCOMPARE(KeptCounts(result.html), KeptCounts(html));
        VerifyStable(result.html);
    }

    // Shapes the parser builds in time that grows with the square of their size, or nests past
    // any browser: given up within seconds, whatever the parser does meanwhile, and shown as text.
    void slowShapes_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("times");
        // At 60000 copies each of these shapes must exceed the budget.
        QTest::newRow("cells in templates") << "<template><td>" << 60000;
        QTest::newRow("templates in a table") << "<table><template><tr><td>" << 60000;
        QTest::newRow("row groups in templates") << "<template><tbody><tr><td>" << 60000;
        // Repeated turns "id==n" into "id=0", "id=1" and so on. Each new paragraph reopens every b
        // still open, each carrying its own id.
        QTest::newRow("formatting reopened at each paragraph") << "<b id==n>x<p>" << 60000;
        // This row is nesting alone: 200000 levels, far past kMaxNesting.
        QTest::newRow("200,000 levels") << "<div>" << 200000;
    }

    void slowShapes()
    {
        QFETCH(QString, unit);
        QFETCH(int, times);
        // A picture follows the slow part, so the check for no '<' also shows that no part of the
        // fragment was written as markup.
        const QString html = Repeated(unit, times) + QStringLiteral("<img src=\"/kvl/pictures/1.png\">");
        // Processor time is measured rather than wall time, so a busy machine does not lengthen
        // the result.
        const CpuClock clock;
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        const qint64 spent = clock.ElapsedMs();
        qInfo("%s: %lld ms of processor time", QTest::currentDataTag(), spent);
        // The fragment must be refused within 30 seconds of processor time and shown as escaped
        // text starting with "&lt;".
        QVERIFY(result.refused);
        QVERIFY2(spent < 30000, qPrintable(QString::number(spent)));
        QVERIFY(!result.html.contains(QLatin1Char('<')));
        QVERIFY(result.html.startsWith(QLatin1String("&lt;")));
        VerifyStable(result.html);
    }

    // Tables, quotes and definition lists nested past what the office lays out in time are written
    // as plain blocks below that depth: every word kept, in order and apart.
    void deepIndentsFlattened_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("times");
        QTest::newRow("tables with borders") << "<table border=1 width=\"100%\"><caption>t=n</caption><col width=5>"
                                                "<tr><th>h=n<td>c=n"
                                             << "</td></tr></table>" << 200;
        QTest::newRow("quotes") << "<blockquote>q=n "
                                << "</blockquote>" << 4000;
        QTest::newRow("definitions") << "<dl><dt>t=n<dd>d=n"
                                     << "</dd></dl>" << 1000;
        QTest::newRow("quotes in cells") << "<table><tr><td>c=n<blockquote>q=n"
                                         << "</blockquote></td></tr></table>" << 300;
    }

    void deepIndentsFlattened()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, times);
        // Fragment is called without a policy, and the texts hold no pictures. The opening units
        // are numbered, and the closing ones are repeated plainly.
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(Repeated(open, times) + close.repeated(times));
        QVERIFY(!result.refused);
        const QMap<QString, int> kept = KeptCounts(result.html);
        // Exactly kMaxIndents of the indenting containers stay. In the last row each unit holds
        // both a table and a blockquote, so the sum counts them together.
        QCOMPARE(kept.value("table") + kept.value("blockquote") + kept.value("dl"), HtmlSanitizerRules::kMaxIndents);
        // A flattened table's parts go with it.
        QCOMPARE(kept.value("caption"), open.contains("caption") ? kept.value("table") : 0);
        // Tags become blanks and runs of blanks become one, so words must stay in order and apart:
        // "a<p>b" reads as "a b".
        const auto words = [](QString html) {
            return html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")).simplified();
        };
        // The output is compared with the opening units alone, because the closing ones hold no
        // words.
        QCOMPARE(words(result.html), words(Repeated(open, times)));
        QVERIFY2(Unsafe(result.html).isEmpty(), qPrintable(Unsafe(result.html)));
        VerifyStable(result.html);
    }

    // Any element nested past what the browser's print and the office lay out in time is unwrapped
    // in the outputs: every word kept, in order; a block's text on a line of its own; what the
    // reader hid left out. The stored text keeps the nesting.
    void deepNestingUnwrapped_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");   // in the output as written
        QTest::addColumn<QString>("absent");  // nowhere in the output
        // The nested text is the opening unit repeated times, then the middle, then the closing
        // unit repeated times, with each level's "=n" numbered.
        const auto nested = [](const QString& open, const QString& middle, const QString& close, int times) {
            return Repeated(open, times) + middle + Repeated(close, times);
        };
        QTest::newRow("divs 2,000 deep") << nested("<div>", "innermost words", "</div>", 2000) << "innermost words"
                                         << QString();
        // The three innermost blocks become "one<br>two<br>three": block edges inside unwrapped
        // levels turn into line breaks.
        QTest::newRow("divs with words at each level")
            << nested("<div>d=n ", "<div>one</div><div>two</div>three", " e=n</div>", 2000) << "one<br>two<br>three"
            << QString();
        QTest::newRow("spans 2,000 deep") << nested("<span style=\"color:red\">", "innermost words", "</span>", 2000)
                                          << "innermost words" << QString();
        // Six inline elements per unit over 340 units make 2040 levels.
        QTest::newRow("inline formatting 2,000 deep")
            << nested("<b><i><u><font color=red><em><strong>", "<a href=\"#x\">innermost words</a>",
                      "</strong></em></font></u></i></b>", 340)
            << "innermost words" << QString();
        // Four elements per unit over 1020 units make 4080 levels.
        QTest::newRow("tables 1,020 deep")
            << nested("<table><tbody><tr><td>", "innermost words", "</td></tr></tbody></table>", 1020)
            << "innermost words" << QString();
        // kMaxDepth - 2 divs bring the table to level kMaxDepth - 1 and its tbody to kMaxDepth.
        // The row and cells cross the limit, and the cells come out as "c1<br>c2".
        QTest::newRow("table at the deepest level")
            << nested("<div>", "<table><tr><td>c1<td>c2</table>after", "</div>", HtmlSanitizerRules::kMaxDepth - 2)
            << "c1<br>c2" << QString();
        QTest::newRow("lists 2,000 deep")
            << nested("<ul><li>i=n ", "innermost", "</li></ul>", 2000) << "innermost" << QString();
        QTest::newRow("hidden below the depth")
            << nested("<div>", "<p hidden>secret</p><span style=\"display:none\">secret</span>shown", "</div>", 100)
            << "shown"
            << "secret";
        // Spans whose style displays them as a block or table cell count as blocks and get breaks,
        // whatever the case of the property.
        QTest::newRow("spans laid out as boxes")
            << nested("<span>", "<span style=\"display:block\">a</span><span style=\"DISPLAY: table-cell\">b</span>c",
                      "</span>", 100)
            << "a<br>b<br>c" << QString();
        // The picture stays on one line with the words around it, because breaks fall only at
        // block edges.
        QTest::newRow("picture and words on one line")
            << nested("<div>", "a<div>b</div><img src=\"/kvl/pictures/1.png\">c", "</div>", 100)
            << "a<br>b<br><img src=\"/kvl/pictures/1.png\">c" << QString();
    }

    void deepNestingUnwrapped()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QFETCH(QString, absent);
        const auto words = [](QString text) {
            return text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")).simplified();
        };
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, Pictures());
        QVERIFY(!result.refused);
        // Depth measures the output as a browser nests it, and the output must stay at or below
        // kMaxDepth levels.
        QVERIFY2(Depth(result.html) <= HtmlSanitizerRules::kMaxDepth, qPrintable(QString::number(Depth(result.html))));
        QVERIFY2(result.html.contains(shown), qPrintable(result.html.right(300)));
        if (!absent.isEmpty()) {
            QVERIFY(!result.html.contains(absent));
        } else {
            // When no hidden text is expected to vanish, every word of the input must come out in
            // order.
            QCOMPARE(words(result.html), words(html));
        }
        QVERIFY2(Unsafe(result.html).isEmpty(), qPrintable(Unsafe(result.html)));
        VerifyStable(result.html);
        // Stored, the text keeps its nesting.
        HtmlSanitizer::Policy stored = Pictures();
        // With only keepNesting changed from Pictures, Depth must exceed kMaxDepth. This shows
        // that the flattening comes from the output policy alone.
        stored.keepNesting = true;
        QVERIFY(Depth(HtmlSanitizer::Fragment(html, stored).html) > HtmlSanitizerRules::kMaxDepth);
    }

    // For the office, which shows every element, what browsers hide is left out.
    void hiddenLeftOutForTheOffice_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");  // null: as every other output writes it
        // The hidden span goes, and the blanks around it stay.
        QTest::newRow("hidden attribute") << "<p>a <span hidden>secret</span>b</p>"
                                          << "<p>a b</p>";
        QTest::newRow("hidden block in a cell") << "<table><tr><td><p HIDDEN=until-found>s</p>c</td></tr></table>"
                                                << "<table><tbody><tr><td>c</td></tr></tbody></table>";
        QTest::newRow("display none") << "<p style=\"color:red; DISPLAY : none\">secret</p><p>a</p>"
                                      << "<p>a</p>";
        // The later display:block wins, so the output is the same as every other output writes it.
        QTest::newRow("display shown again") << "<p style=\"display:none;display:block\">a</p>" << QString();
        // "\9" makes the value invalid, so the declaration counts for nothing and the paragraph
        // stays shown.
        QTest::newRow("display none refused as a style") << "<p style=\"display:none\\9\">a</p>" << QString();
        // The browser shows a hidden element its own style displays; the documents show its text too.
        QTest::newRow("hidden displayed as a block") << "<p hidden style=\"display:block\">a</p>" << QString();
        // An inline display set in the element's own style shows a hidden span, whatever the case
        // of the words.
        QTest::newRow("hidden displayed inline")
            << "<p>a <span HIDDEN style=\"DISPLAY: Inline\">b</span></p>" << QString();
        // An unknown display value is invalid, so the hidden attribute still hides the paragraph.
        QTest::newRow("hidden, an unknown display") << "<p>a</p><p hidden style=\"display:blocky\">s</p>"
                                                    << "<p>a</p>";
        // revert falls back to the browser's own rule for hidden, which hides.
        QTest::newRow("hidden, display reverted") << "<p>a</p><p hidden style=\"display:revert\">s</p>"
                                                  << "<p>a</p>";
        // Hidden until found stays hidden even with a display in its style.
        QTest::newRow("hidden until found, displayed") << "<p>a</p><p hidden=until-found style=\"display:block\">s</p>"
                                                       << "<p>a</p>";
        // !important outranks the later plain display:block.
        QTest::newRow("display none important") << "<p>a</p><p style=\"display:none !important;display:block\">s</p>"
                                                << "<p>a</p>";
    }

    void hiddenLeftOutForTheOffice()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        HtmlSanitizer::Policy office = Pictures();
        // leaveOutHidden is the only change from the picture policy.
        office.leaveOutHidden = true;
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html, office);
        const HtmlSanitizer::Result everywhere = HtmlSanitizer::Fragment(html, Pictures());
        // A null expected means the same output as with the picture policy alone.
        QCOMPARE(result.html, expected.isNull() ? everywhere.html : expected);
        // What is hidden is no loss.
        QCOMPARE(result.lost, everywhere.lost);
    }

    // The deepest nesting kept as stored, and one level more.
    void nestingLimit()
    {
        const int limit = HtmlDocument::kMaxNesting;
        // This is a default Policy with keepNesting set, so it has no picture predicate from
        // Pictures. The text holds no picture.
        HtmlSanitizer::Policy stored;
        stored.keepNesting = true;
        const HtmlSanitizer::Result kept =
            HtmlSanitizer::Fragment(QStringLiteral("<div>").repeated(limit) + QStringLiteral("x"), stored);
        QVERIFY(!kept.refused);
        // The output closes every div the text left open.
        QCOMPARE(kept.html, QStringLiteral("<div>").repeated(limit) + "x" + QStringLiteral("</div>").repeated(limit));
        // The text is one level deeper, with an unclosed b and a bare '&'. It is parsed under
        // Fragment's default policy and must be refused.
        const QString deeper = QStringLiteral("<div>").repeated(limit + 1) + QStringLiteral("<b>x&y");
        const HtmlSanitizer::Result refused = HtmlSanitizer::Fragment(deeper);
        QVERIFY(refused.refused);
        // The refused text is shown escaped: "<b>x&y" becomes "&lt;b&gt;x&amp;y". No quote occurs,
        // so toHtmlEscaped alone matches.
        QCOMPARE(refused.html, deeper.toHtmlEscaped());
        VerifyStable(refused.html);
    }

    // Parses on several threads at once, some given up by their timers and some not: each ends as
    // its own budget says.
    void threads()
    {
        // slow is the template shape from slowShapes at 40000 copies, and ordinary is the anchor
        // shape at 5000.
        const QString slow = Repeated(QStringLiteral("<template><td>"), 40000);
        const QString ordinary = Repeated(QStringLiteral("<p><a name=\"s=n\">Step =n</p>"), 5000);
        // The expected output is made on the main thread before any worker starts.
        const QString expected = HtmlSanitizer::Fragment(ordinary).html;
        std::atomic<int> refused{0};
        std::atomic<int> same{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            // Four threads parse the same slow text, and each must be refused, whether by its own
            // budget or by a refusal remembered from another thread.
            threads.emplace_back([&] { refused += HtmlSanitizer::Fragment(slow).refused ? 1 : 0; });
            // Four more threads parse the ordinary text five times each, 20 in all. Each result
            // must match expected while the slow parses run beside them.
            threads.emplace_back([&] {
                for (int k = 0; k < 5; ++k)
                    same += HtmlSanitizer::Fragment(ordinary).html == expected ? 1 : 0;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(refused.load(), 4);
        QCOMPARE(same.load(), 20);
    }

    // A formatting element cloned into every paragraph, with a long attribute: the clones are not
    // all written, nor all held, but the fragment refused as one over its budget.
    void clonedFormatting_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("paragraphs");
        // Over 2 MB written from 6 KB; then 150 MB held for 50 KB.
        QTest::newRow("written") << "title" << 2000 << 1000;
        // A short text may grow by a few kilobytes, not to 217 KB from 1.9 KB.
        QTest::newRow("short text grown") << "title" << 700 << 300;
        // 2000 characters cloned into 1000 paragraphs make the 2 MB written; 30000 into 5000 make
        // the 150 MB held. onclick is never written, so the second row grows only in what is held.
        QTest::newRow("held") << "onclick" << 30000 << 5000;
    }

    void clonedFormatting()
    {
        QFETCH(QString, attribute);
        QFETCH(int, length);
        QFETCH(int, paragraphs);
        const QString html = ClonedFormatting(attribute, length, paragraphs);
        // Fragment's default policy is used, so the shape alone must bring the refusal.
        const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html);
        QVERIFY(result.refused);
        // The output is the input escaped, with its quotes left as they are.
        QCOMPARE(result.html, ShownAsText(html));
        VerifyStable(result.html);
    }

    // Every refused text is remembered, however many: each would cost every output again.
    void everyRefusalRemembered()
    {
        constexpr int kTexts = 4200;
        // Texts that would write a hundred times more than they are.
        const QString grown = ClonedFormatting(QStringLiteral("title"), 2000, 170);
        // The same 4200 texts are run in two passes. The first parses each once, and the second
        // parses none, so every refusal must be found again.
        for (int pass = 0; pass < 2; ++pass) {
            // ParseBudget::Parses counts parses made in the process, so its difference over a pass
            // is what that pass parsed.
            const long long parses = ParseBudget::Parses();
            for (int i = 0; i < kTexts; ++i)
                QVERIFY(HtmlSanitizer::Fragment(grown + QStringLiteral("every %1").arg(i)).refused);
            QCOMPARE(ParseBudget::Parses() - parses, pass == 0 ? kTexts : 0);
        }
    }

    // A description of tens of megabytes that the parser would hold gigabytes for is refused
    // within a ceiling, whatever its size: the process that read it stays under a gigabyte. Read
    // in a process of its own, whose peak is its own.
    void memoryHasACeiling()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable is what lets hostileParse run in the child. In an ordinary run of every
        // slot, hostileParse skips.
        environment.insert(QStringLiteral("KVL_HOSTILE_PARSE"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // The child reruns this same executable with the slot name as its argument, so only
        // hostileParse runs there.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("hostileParse")});
        // The child gets five minutes, and a timeout fails the test.
        QVERIFY(child.waitForFinished(300'000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 0);
        // The child prints "peak N KB" on standard output. If that is missing, the whole output is
        // shown.
        const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("peak (\\d+) KB")).match(output);
        QVERIFY2(peak.hasMatch(), qPrintable(output));
#ifndef __SANITIZE_ADDRESS__
        // Not under the address sanitizer, whose shadow, red zones and quarantine of freed blocks
        // are no memory of the program's.
        QVERIFY2(peak.captured(1).toLongLong() < 1024 * 1024, qPrintable(peak.captured(0)));
#endif
    }

    // Run by memoryHasACeiling alone.
    void hostileParse()
    {
        // hostileParse skips unless memoryHasACeiling set the variable, so its peak is never
        // measured inside a process that ran other slots.
        if (qEnvironmentVariableIsEmpty("KVL_HOSTILE_PARSE"))
            QSKIP("read in a process of its own by memoryHasACeiling");
        // 40 MB, each paragraph holding a clone of the 1,000-byte attribute: 10 GB of tree.
        const HtmlSanitizer::Result result =
            HtmlSanitizer::Fragment(ClonedFormatting(QStringLiteral("onclick"), 1000, 10'000'000));
        QVERIFY(result.refused);
        // getrusage reports ru_maxrss, the peak resident size. On Linux it is in kilobytes, which
        // the parent compares with 1024 x 1024 KB, one gigabyte.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak %ld KB\n", usage.ru_maxrss);
    }

    // Texts refused for their time, read one after another within one growing budget (a
    // publication's): the first may spend its own, the others no more than their sizes add.
    void growingBudget()
    {
        constexpr int kTexts = 4;
        // The growing budget reaches every call through policy.budget and outlives them all.
        SharedParseBudget shared{SharedParseBudget::Growing{}};
        HtmlSanitizer::Policy policy;
        policy.budget = &shared;
        const QString slow = Repeated(QStringLiteral("<template><td>"), 40000);
        // allowed is kept in milliseconds.
        long long allowed = 0;
        CpuClock clock;
        for (int i = 0; i < kTexts; ++i) {
            const QString text = slow + QString::number(i);
            // For each text, allowed adds the spread its UTF-8 size adds over an empty text,
            // converted from nanoseconds, plus 2 ms slack. Each text is 40000 copies of 14
            // characters plus a digit, 560001 bytes.
            allowed += (ParseLimits::Spread(text.toUtf8().size()) - ParseLimits::Spread(0)).cpuNs / 1'000'000 + 2;
            QVERIFY(HtmlSanitizer::Fragment(text, policy).refused);
        }
        // One allowance for an empty text is added once, for the first text's own budget.
        allowed += ParseLimits::For(0).cpuNs / 1'000'000;
        // Within what the budget allows, and what writing the texts out takes.
        QVERIFY2(clock.ElapsedMs() < allowed + 2000, qPrintable(QString::number(clock.ElapsedMs())));
        // Many short texts, kept, each leaving the others all it did not spend.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(!HtmlSanitizer::Fragment(QStringLiteral("<p>short %1</p>").arg(i), policy).refused);
    }

    // A refused text is refused again at once: the same result, without parsing it again.
    void refusalRemembered()
    {
        // The text is one level past the limit, so the first call is refused for nesting.
        const QString html = QStringLiteral("<div>").repeated(HtmlDocument::kMaxNesting + 1) +
                             QStringLiteral("remembered <img src=\"/kvl/pictures/1.png\">");
        const HtmlSanitizer::Result first = HtmlSanitizer::Fragment(html, Pictures());
        QVERIFY(first.refused);
        // The repeated call must leave the parse count unchanged and return every field as the
        // first call did.
        const long long parses = ParseBudget::Parses();
        const HtmlSanitizer::Result again = HtmlSanitizer::Fragment(html, Pictures());
        QCOMPARE(ParseBudget::Parses(), parses);
        QVERIFY(again.refused);
        QCOMPARE(again.html, first.html);
        QCOMPARE(again.dropped, first.dropped);
        QCOMPARE(again.droppedPictures, first.droppedPictures);
        QCOMPARE(again.lost, first.lost);
        // Another text is parsed.
        QVERIFY(!HtmlSanitizer::Fragment(QStringLiteral("<div>").repeated(HtmlDocument::kMaxNesting) +
                                         QStringLiteral("remembered"))
                     .refused);
        // A different text, exactly at the limit, is parsed and kept, which raises the count by
        // one.
        QCOMPARE(ParseBudget::Parses(), parses + 1);
    }

    // Fragments sharing one budget, each close to its own: the first ones are read, and once
    // the shared one is spent the next are refused at once. A text refused only for what others
    // left is read again whole on its own.
    void sharedBudget()
    {
        // About 19 MB held for 17 KB, three quarters of its own budget.
        const QString html = ClonedFormatting(QStringLiteral("onclick"), 8000, 2200);
        // Alone, under its own default budget, the text is kept.
        QVERIFY(!HtmlSanitizer::Fragment(html).refused);
        // The shared allowance is ten times the text's UTF-8 size, in the budget's own unit. At
        // about three quarters of a text's own budget per parse, a few texts fit before it is
        // spent.
        SharedParseBudget shared(html.toUtf8().size() * 10);
        HtmlSanitizer::Policy policy;
        policy.budget = &shared;
        int kept = 0;
        // There are at most 50 calls, stopping as soon as the shared budget reports Spent.
        for (int i = 0; i < 50 && !shared.Spent(); ++i) {
            // Distinct texts: none is refused for another's refusal.
            const HtmlSanitizer::Result result = HtmlSanitizer::Fragment(html + QString::number(i), policy);
            kept += result.refused ? 0 : 1;
        }
        QVERIFY(shared.Spent());
        // At least one text must be kept, and not all 50, since the budget ran out partway.
        QVERIFY2(kept >= 1 && kept < 50, qPrintable(QString::number(kept)));
        const long long parses = ParseBudget::Parses();
        // Once the budget is spent, a new text is refused without a parse and shown as escaped
        // text.
        const HtmlSanitizer::Result late = HtmlSanitizer::Fragment(html + QStringLiteral("late"), policy);
        QVERIFY(late.refused);
        QCOMPARE(late.html, ShownAsText(html + QStringLiteral("late")));
        QCOMPARE(ParseBudget::Parses(), parses);
        // The same text alone is kept, because a refusal from a spent shared budget is not
        // remembered as the text's own.
        QVERIFY(!HtmlSanitizer::Fragment(html + QStringLiteral("late")).refused);
    }

    void isRasterData_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("raster");
        QTest::newRow("png") << Base64Data("image/png", kPng) << true;
        QTest::newRow("jpeg") << Base64Data("image/jpeg", Encoded("JPEG")) << true;
        QTest::newRow("gif") << Base64Data("image/gif", kGif) << true;
        QTest::newRow("bmp") << Base64Data("image/bmp", Encoded("BMP")) << true;
        // A cut picture still starts with its signature; some readers take it at its word.
        for (int length = 6; length <= 40; ++length)
            QTest::addRow("gif cut to %d bytes", length) << Base64Data("image/gif", kGif.left(length)) << false;
        // This is a GIF header with no image data.
        QTest::newRow("gif header alone") << QStringLiteral("data:image/gif;base64,R0lGODlhAQABAAAAACw=") << false;
        // Losing the last 20 bytes cuts the PNG inside its data.
        QTest::newRow("png cut in its data") << Base64Data("image/png", kPng.left(kPng.size() - 20)) << false;
        QTest::newRow("bmp cut in its pixels") << Base64Data("image/bmp", Encoded("BMP").chopped(4)) << false;
        // A raster signature followed by SVG text is refused, because a signature alone proves
        // nothing.
        QTest::newRow("gif signature, then svg") << Base64Data("image/gif", "GIF89a" + kSvg) << false;
        QTest::newRow("png signature, then svg") << Base64Data("image/png", kPng.left(8) + kSvg) << false;
        // Screen width and height of 65535: four billion pixels asked for by 49 bytes.
        QTest::newRow("absurd size") << Base64Data("image/gif", QByteArray(kGif).replace(6, 4, "\xff\xff\xff\xff"))
                                     << false;
        // A photograph too large to be decoded to be judged is judged by its header: a user's picture
        // is never left out for its size, nor a cut one's blocks taken as whole.
        const QByteArray photograph = Encoded("JPEG", {8000, 4200});
        QTest::newRow("photograph") << Base64Data("image/jpeg", photograph) << true;
        // The first 100 bytes hold the JPEG's start but not the end of its header, so it is
        // refused.
        QTest::newRow("photograph without its header's end") << Base64Data("image/jpeg", photograph.left(100)) << false;
        // Browsers choose the decoder by the content's signature for any raster type named.
        QTest::newRow("png named gif") << Base64Data("image/gif", kPng) << true;
        // Only the bytes decide, provided the named type is a raster one.
        QTest::newRow("gif named jpeg") << Base64Data("image/jpeg", kGif) << true;
        // 'BM' is how a BMP begins, but the text after it is no bitmap.
        QTest::newRow("text beginning BM") << Base64Data("image/bmp", "BMW and more text") << false;
        QTest::newRow("upper case")
            << Base64Data("IMAGE/PNG", kPng).replace("data:", "DATA:").replace("base64", "BASE64") << true;
        // Position 30 lies inside the base64 text, since "data:image/png;base64," takes 22
        // characters. The leading blanks and the inserted break are both ignored.
        QTest::newRow("blanks and line ends") << " \n" + Base64Data("image/png", kPng).insert(30, "\n ") << true;
        // Raw bytes percent-encoded without ";base64" are decoded and accepted.
        QTest::newRow("percent-encoded") << "data:image/png," + QString::fromLatin1(kPng.toPercentEncoding()) << true;
        QTest::newRow("type parameters") << Base64Data("image/png;name=a.png", kPng) << true;
        QTest::newRow("fragment") << Base64Data("image/png", kPng) + "#x" << true;
        QTest::newRow("svg") << Base64Data("image/svg+xml", kSvg) << false;
        QTest::newRow("svg named png") << Base64Data("image/png", kSvg) << false;
        QTest::newRow("png named svg") << Base64Data("image/svg+xml", kPng) << false;
        QTest::newRow("png named text") << Base64Data("text/html", kPng) << false;
        // An empty type gives "data:;base64,...", which is refused even when the bytes are PNG.
        QTest::newRow("no type") << Base64Data("", kPng) << false;
        QTest::newRow("plain svg") << "data:image/svg+xml," + QString::fromLatin1(kSvg) << false;
        QTest::newRow("no comma") << "data:image/png;base64" << false;
        QTest::newRow("empty") << "data:image/png;base64," << false;
        // '*' is not a base64 character, so decoding fails and the address is refused.
        QTest::newRow("broken base64") << "data:image/png;base64,iVBO*w0KGgo=" << false;
        // Only data addresses can hold raster data, so a file address is refused.
        QTest::newRow("a file") << "file:///kvl/pictures/a.png" << false;
    }

    void isRasterData()
    {
        QFETCH(QString, address);
        QFETCH(bool, raster);
        QCOMPARE(PictureContent::IsRasterData(address), raster);
    }
};

// The main function creates a QCoreApplication and runs every slot, or only those named on the
// command line, which is how memoryHasACeiling runs hostileParse alone.
QTEST_GUILESS_MAIN(tst_HtmlSanitizer)
#include "tst_HtmlSanitizer.moc"
