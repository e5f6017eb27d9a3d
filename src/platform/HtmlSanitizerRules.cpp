#include "platform/HtmlSanitizerRules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HtmlSanitizerRules {

namespace {

using Tags = std::bitset<GUMBO_TAG_LAST + 1>;

Tags Set(std::initializer_list<GumboTag> tags)
{
    Tags set;
    for (GumboTag tag : tags)
        set.set(tag);
    return set;
}

std::array<Treatment, GUMBO_TAG_LAST + 1> MakeTreatments()
{
    std::array<Treatment, GUMBO_TAG_LAST + 1> all;
    // Elements nobody listed are unknown to us: their content stays, they go.
    all.fill(Treatment::Unwrap);
    // What the editor writes (its commands, tables, pictures, block formats with the directory
    // and menu lists), what word processors paste and what older pages hold, shown the same
    // by every reader.
    for (GumboTag tag :
         {GUMBO_TAG_B,       GUMBO_TAG_STRONG,   GUMBO_TAG_I,          GUMBO_TAG_EM,     GUMBO_TAG_U,
          GUMBO_TAG_S,       GUMBO_TAG_STRIKE,   GUMBO_TAG_DEL,        GUMBO_TAG_INS,    GUMBO_TAG_SUB,
          GUMBO_TAG_SUP,     GUMBO_TAG_SMALL,    GUMBO_TAG_BIG,        GUMBO_TAG_FONT,   GUMBO_TAG_SPAN,
          GUMBO_TAG_CODE,    GUMBO_TAG_KBD,      GUMBO_TAG_SAMP,       GUMBO_TAG_TT,     GUMBO_TAG_VAR,
          GUMBO_TAG_CITE,    GUMBO_TAG_DFN,      GUMBO_TAG_ABBR,       GUMBO_TAG_Q,      GUMBO_TAG_MARK,
          GUMBO_TAG_NOBR,    GUMBO_TAG_P,        GUMBO_TAG_DIV,        GUMBO_TAG_BR,     GUMBO_TAG_HR,
          GUMBO_TAG_PRE,     GUMBO_TAG_LISTING,  GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER, GUMBO_TAG_ADDRESS,
          GUMBO_TAG_H1,      GUMBO_TAG_H2,       GUMBO_TAG_H3,         GUMBO_TAG_H4,     GUMBO_TAG_H5,
          GUMBO_TAG_H6,      GUMBO_TAG_UL,       GUMBO_TAG_OL,         GUMBO_TAG_LI,     GUMBO_TAG_DL,
          GUMBO_TAG_DT,      GUMBO_TAG_DD,       GUMBO_TAG_DIR,        GUMBO_TAG_MENU,   GUMBO_TAG_TABLE,
          GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_COL,        GUMBO_TAG_THEAD,  GUMBO_TAG_TBODY,
          GUMBO_TAG_TFOOT,   GUMBO_TAG_TR,       GUMBO_TAG_TH,         GUMBO_TAG_TD,     GUMBO_TAG_A,
          GUMBO_TAG_IMG})
        all[tag] = Treatment::Keep;
    // Sections and the like, which set their content apart from the text around it.
    for (GumboTag tag :
         {GUMBO_TAG_ARTICLE, GUMBO_TAG_SECTION, GUMBO_TAG_NAV, GUMBO_TAG_ASIDE, GUMBO_TAG_HGROUP, GUMBO_TAG_HEADER,
          GUMBO_TAG_FOOTER, GUMBO_TAG_FIGURE, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_MAIN, GUMBO_TAG_FIELDSET,
          GUMBO_TAG_LEGEND, GUMBO_TAG_DETAILS, GUMBO_TAG_SUMMARY, GUMBO_TAG_MENUITEM, GUMBO_TAG_MULTICOL})
        all[tag] = Treatment::Block;
    // Code, style, what loads a page or a plug-in's own data, markup meant for another reader
    // (SVG, MathML, what only readers without frames or plug-ins show) and the page's head: what
    // they hold is no text of the description. Every other element not kept is unwrapped, its text
    // kept: forms and their controls, media and plug-ins with their fallback content, noscript
    // (which holds what a reader without scripts shows, as every output of ours is).
    for (const LostKind& kind : LostKinds()) {
        if (!kind.dropped)
            continue;
        for (const char* name : kind.kinds) {
            if (const GumboTag tag = gumbo_tag_enum(name); tag != GUMBO_TAG_UNKNOWN)
                all[tag] = Treatment::Drop;
        }
    }
    // Read as text alone: written as that text in a PRE.
    for (GumboTag tag : {GUMBO_TAG_XMP, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_TEXTAREA})
        all[tag] = Treatment::Keep;
    return all;
}

const Tags kTables = Set({GUMBO_TAG_TABLE});
const Tags kCells = Set({GUMBO_TAG_TD, GUMBO_TAG_TH});
const Tags kRows = Set({GUMBO_TAG_TR});
const Tags kGroups = Set({GUMBO_TAG_THEAD, GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT});
const Tags kColumns = Set({GUMBO_TAG_COL, GUMBO_TAG_COLGROUP});
const Tags kBlocks = Set(
    {GUMBO_TAG_P, GUMBO_TAG_DIV, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});

std::unordered_map<std::string_view, Tags> MakeAttributes()
{
    const Tags img = Set({GUMBO_TAG_IMG});
    const Tags hr = Set({GUMBO_TAG_HR});
    const Tags font = Set({GUMBO_TAG_FONT});
    const Tags lists = Set({GUMBO_TAG_UL, GUMBO_TAG_OL, GUMBO_TAG_LI});
    Tags every;
    every.set();
    return {
        {"class", every},
        {"id", every},
        {"title", every},
        {"lang", every},
        {"dir", every},
        // Left out, what it hides would show.
        {"hidden", every},
        {"align", kBlocks | kTables | Set({GUMBO_TAG_CAPTION}) | kColumns | kGroups | kRows | kCells | img | hr},
        {"valign", kColumns | kGroups | kRows | kCells},
        {"width", kTables | kColumns | kCells | img | hr | Set({GUMBO_TAG_PRE})},
        {"height", kTables | kRows | kCells | img},
        {"border", kTables | img},
        {"cellpadding", kTables},
        {"cellspacing", kTables},
        {"bordercolor", kTables},
        {"bordercolordark", kTables},
        {"bordercolorlight", kTables},
        {"bgcolor", kTables | kRows | kCells},
        {"colspan", kCells},
        {"rowspan", kCells},
        {"nowrap", kCells},
        {"span", kColumns},
        {"color", font | hr},
        {"face", font},
        {"size", font | hr},
        {"noshade", hr},
        {"clear", Set({GUMBO_TAG_BR})},
        {"type", lists},
        {"start", Set({GUMBO_TAG_OL})},
        {"value", Set({GUMBO_TAG_LI})},
        {"name", Set({GUMBO_TAG_A})},
        {"href", Set({GUMBO_TAG_A})},
        {"target", Set({GUMBO_TAG_A})},
        {"rel", Set({GUMBO_TAG_A})},
        {"src", img},
        {"alt", img},
        {"hspace", img},
        {"vspace", img},
    };
}

}  // namespace

const std::vector<LostKind>& LostKinds()
{
    // In the order they are told. Kinds that read alike to a user are told together.
    static const std::vector<LostKind> kinds{
        {"picture", "pictures", false, {"img"}},
        {"script", "scripts", true, {"script"}},
        {"link address", "link addresses", false, {"href"}},
        {"mail field", "mail fields", false, {"mail field"}},
        {"style setting", "style settings", false, {"declaration"}},
        {"style sheet", "style sheets", true, {"style"}},
        {"attribute", "attributes", false, {"attribute"}},
        {"embedded page", "embedded pages", true, {"iframe", "frame", "frameset"}},
        {"plug-in", "plug-ins", true, {"embed"}},
        {"plug-in setting", "plug-in settings", true, {"param"}},
        {"drawing", "drawings", true, {"svg"}},
        {"formula", "formulas", true, {"math"}},
        {"text for another reader", "texts for other readers", true, {"noembed", "noframes"}},
        {"template", "templates", true, {"template"}},
        {"page setting", "page settings", true, {"html", "head", "body", "title", "base", "link", "meta"}},
    };
    return kinds;
}

Treatment Of(GumboTag tag)
{
    static const std::array<Treatment, GUMBO_TAG_LAST + 1> treatments = MakeTreatments();
    return tag >= 0 && tag <= GUMBO_TAG_LAST ? treatments[tag] : Treatment::Unwrap;
}

bool IsPre(GumboTag tag)
{
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_PLAINTEXT ||
           tag == GUMBO_TAG_TEXTAREA;
}

const char* Name(GumboTag tag)
{
    return gumbo_normalized_tagname(IsPre(tag) ? GUMBO_TAG_PRE : tag);
}

bool Allows(GumboTag tag, const char* attribute)
{
    static const std::unordered_map<std::string_view, Tags> attributes = MakeAttributes();
    const auto found = attributes.find(std::string_view(attribute));
    return found != attributes.end() && found->second.test(tag);
}

QString BrowserAddress(const QString& value)
{
    QString text = value;
    text.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= 0x20)
        ++from;
    while (to > from && text[to - 1].unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

QString Scheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = scheme.match(address);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

namespace {

// Schemes that name where a page, a file, a mailbox, a newsgroup or a telephone is. Any other
// scheme runs something, carries its content or is a program's own command (the office our Word
// and RTF documents open in has several), whatever a link's text says.
bool IsPlaceScheme(const QString& scheme)
{
    static const QStringList places{QStringLiteral("http"), QStringLiteral("https"),  QStringLiteral("ftp"),
                                    QStringLiteral("file"), QStringLiteral("mailto"), QStringLiteral("news"),
                                    QStringLiteral("nntp"), QStringLiteral("snews"),  QStringLiteral("tel")};
    return places.contains(scheme);
}

// "C:\x" or "C:/x": a drive's path, which reads as a one-letter scheme.
bool IsDrivePath(const QString& address)
{
    return address.size() > 2 && address[0].isLetter() && address[0].unicode() < 0x80 &&
           address[1] == QLatin1Char(':') && (address[2] == QLatin1Char('\\') || address[2] == QLatin1Char('/'));
}

// A computer's name as a share or a file address holds it: no port, no user, no device
// namespace (\\.\ and \\?\), percent escapes read.
bool IsShareHost(const QString& written)
{
    const QString host = QUrl::fromPercentEncoding(written.toUtf8());
    bool named = false;
    for (const QChar c : host) {
        if (c.isLetterOrNumber())
            named = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return named;
}

// After the slashes that lead `path` (backslashes read as slashes, as Windows reads them): a
// host when there are two or more than three, else a local path.
bool NamesOnePlace(QString path)
{
    path = QUrl::fromPercentEncoding(path.toUtf8());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype slashes = 0;
    while (slashes < path.size() && path[slashes] == QLatin1Char('/'))
        ++slashes;
    const QString rest = path.mid(slashes);
    static const QRegularExpression end(QStringLiteral("[/?#]"));
    const qsizetype to = rest.indexOf(end);
    const QString first = to < 0 ? rest : rest.left(to);
    if (slashes == 2 || slashes > 3)
        return IsShareHost(first);
    // A drive's own path, never what is current on that drive ("C:setup.exe").
    if (first.size() >= 2 && first[1] == QLatin1Char(':'))
        return first.size() == 2 && first[0].isLetter() && (to >= 0 && rest[to] == QLatin1Char('/'));
    return true;
}

// A mail address with only its recipients, subject and body: other fields attach files or set
// headers a link's reader never sees.
QString MailAddress(const QString& address, int& leftOut)
{
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    const QString link = hash < 0 ? address : address.left(hash);
    leftOut = hash < 0 ? 0 : 1;
    const qsizetype question = link.indexOf(QLatin1Char('?'));
    if (question < 0)
        return link;
    static const QStringList kept{QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("cc"),
                                  QStringLiteral("bcc")};
    QStringList fields;
    for (const QString& field : link.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toUtf8());
        if (kept.contains(name.trimmed().toLower()))
            fields << field;
        else
            ++leftOut;
    }
    return link.left(question) + (fields.isEmpty() ? QString() : QLatin1Char('?') + fields.join(QLatin1Char('&')));
}

}  // namespace

QString LinkAddress(const QString& address, int* mailFieldsLeftOut)
{
    // Judged also with every blank and control left out, as a lenient reader reads it.
    QString compact = address;
    compact.removeIf([](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace() || c.category() == QChar::Other_Format;
    });
    for (const QString& read : {address, compact}) {
        const QString scheme = Scheme(read);
        if (!scheme.isEmpty() && !IsPlaceScheme(scheme) && !IsDrivePath(read))
            return {};
        // A relative address whose first segment holds a colon is some reader's scheme
        // (".uno:Open", ".component:Bibliography/View1", a scheme written with escapes).
        static const QRegularExpression firstSegment(QStringLiteral("^[^/\\\\?#]*:"));
        if (scheme.isEmpty() && firstSegment.match(read).hasMatch())
            return {};
    }
    const QString scheme = Scheme(address);
    if (scheme == QLatin1String("mailto")) {
        int leftOut = 0;
        const QString kept = MailAddress(address, leftOut);
        if (mailFieldsLeftOut)
            *mailFieldsLeftOut = leftOut;
        return kept;
    }
    if (scheme == QLatin1String("file")) {
        return NamesOnePlace(address.mid(5)) ? address : QString();
    }
    const bool drive = IsDrivePath(address);
    // Two slashes of either kind: a share, or another computer on the page's own scheme.
    const bool share = !drive && scheme.isEmpty() && address.size() > 1 &&
                       (address[0] == QLatin1Char('/') || address[0] == QLatin1Char('\\')) &&
                       (address[1] == QLatin1Char('/') || address[1] == QLatin1Char('\\'));
    if (share && !NamesOnePlace(address))
        return {};
    // A share's path, or a drive's, as Windows names a file: a browser reads the one as a path on
    // the page's own server and the other as a scheme of its own.
    if (!drive && !address.startsWith(QLatin1String("\\\\")))
        return address.isNull() ? QStringLiteral("") : address;
    QString path = address;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!drive) {
        // Read as NamesOnePlace reads it: three slashes lead a local path, two or more than three a
        // share (QUrl would make the root of either).
        qsizetype slashes = 0;
        while (slashes < path.size() && path[slashes] == QLatin1Char('/'))
            ++slashes;
        path = (slashes == 3 ? QStringLiteral("/") : QStringLiteral("//")) + path.mid(slashes);
    }
    const QUrl url = QUrl::fromLocalFile(drive ? QLatin1Char('/') + path : path);
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

QString LinkTarget(const QString& value)
{
    // _blank, _self, _parent, _top or a frame's name: anything else would be written as written
    // into the documents' link fields.
    static const QRegularExpression frame(QStringLiteral("^[A-Za-z0-9_-]*$"));
    return frame.match(value).hasMatch() ? (value.isNull() ? QStringLiteral("") : value) : QString();
}

QString LinkRel(const QString& value)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\f\\r]+"));
    QStringList tokens = value.split(blanks, Qt::SkipEmptyParts);
    const qsizetype written = tokens.size();
    tokens.removeIf(
        [](const QString& token) { return token.compare(QLatin1String("opener"), Qt::CaseInsensitive) == 0; });
    if (written == 0)
        return QStringLiteral("");
    return tokens.isEmpty() ? QString() : tokens.join(QLatin1Char(' '));
}

bool KeepsWordsApart(GumboTag tag)
{
    switch (tag) {
        case GUMBO_TAG_BUTTON:
        case GUMBO_TAG_LABEL:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP:
        case GUMBO_TAG_DATALIST:
        case GUMBO_TAG_OUTPUT:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_METER:
        case GUMBO_TAG_PROGRESS:
        case GUMBO_TAG_KEYGEN:
            return true;
        default:
            return false;
    }
}

bool Indents(GumboTag tag)
{
    return tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_BLOCKQUOTE || tag == GUMBO_TAG_DL;
}

}  // namespace HtmlSanitizerRules
