/*
 * Builds page heads from the charset setting and the shared style sheet, and cleans description
 * bodies. The style sheet comes only from the loader given to SetStyleSheetLoader, so HtmlHead and
 * RefreshStyle fail while none is installed. ExtractBody and ClearTags parse with HtmlDocument and
 * cut by source offsets or by exact markup text. When parsing raises, they give "" or the
 * uncleaned text.
 */
#include "core/HtmlPages.h"

#include "core/DescriptionForm.h"
#include "core/DocumentType.h"
#include "core/HtmlEditor.h"
#include "core/OpenForms.h"
#include "core/OptionDefaults.h"
#include "platform/BugLog.h"
#include "platform/FileNames.h"
#include "platform/HtmlDocument.h"
#include "platform/KvlError.h"

namespace {

StyleSheetLoader& Loader()
{
    // A function-local static is built on first use, so installing the loader works whatever order
    // statics start in.
    static StyleSheetLoader loader;
    return loader;
}

QString StyleSheet()
{
    // An empty std::function tests false; calling it would throw bad_function_call, so a readable
    // KvlError is raised instead.
    if (!Loader())
        throw KvlError(QStringLiteral("No template store is installed for the style sheet."));
    return Loader()();
}

bool ContainsAny(const QString& name, std::initializer_list<const char*> words)
{
    // Matches are case-insensitive substrings: "MyProcedure.tag" counts as PROCEDURE.
    for (const char* word : words) {
        if (name.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Which field placeholders a stored document of the type may not keep, by the placeholder's
// file name.
bool PlaceholderRemoved(int documentType, const QString& name)
{
    // Description drops every placeholder except page breaks; Footer and any type not listed keep
    // them all.
    switch (documentType) {
        case DocumentType::Description:
            return !name.contains(QLatin1String("PAGEBREAK"), Qt::CaseInsensitive);
        case DocumentType::TestPlan:
            return ContainsAny(name,
                               {"PROCEDURE", "SUBTEST", "PAGECURRENT", "PAGETOTAL", "DATELONG", "DATESHORT", "URL"});
        case DocumentType::SubTest:
            return ContainsAny(name, {"PROCEDURE", "PAGECURRENT", "PAGETOTAL", "DATELONG", "DATESHORT", "URL"});
        case DocumentType::Procedure:
            return ContainsAny(name, {"PAGECURRENT", "PAGETOTAL", "DATELONG", "DATESHORT", "URL"});
        case DocumentType::Header:
            return ContainsAny(name, {"PROCEDURE", "SUBTEST"});
        default:
            return false;
    }
}

}  // namespace

void SetStyleSheetLoader(StyleSheetLoader loader)
{
    Loader() = std::move(loader);
}

QString HtmlHead(int documentType)
{
    // A quote in the setting must not break out of the META attribute.
    const QString charset = OptionDefaults::Get(QStringLiteral("Charset")).toHtmlEscaped();
    QString head = QStringLiteral("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                   charset + QStringLiteral("\">");
    head += MetaLine(documentType);
    // Header and Footer pages get no STYLE block, so they need no loader; other types put the
    // style sheet between HEAD and BODY.
    if (documentType == DocumentType::Header || documentType == DocumentType::Footer)
        return head + QStringLiteral("</HEAD><BODY>");
    return head + QStringLiteral("</HEAD><STYLE>") + StyleSheet() + QStringLiteral("</STYLE><BODY>");
}

QString DescriptionPage(const QString& body)
{
    // Plain is not Header or Footer, so this page includes the style sheet and raises without a
    // loader.
    return HtmlHead(DocumentType::Plain) + body + QStringLiteral("</BODY></HTML>");
}

QString ExtractBody(const QString& html)
{
    try {
        const HtmlDocument document(html);
        const HtmlElement& body = document.Body();
        // A page without a BODY tag in its source is returned whole.
        if (!body.InSource())
            return html;
        // BODY at offset 20 with "<BODY>" six characters long makes the inner text start at 26.
        const qsizetype inner = body.start + body.startTagLength;
        if (!body.HasEndTag() || body.endTagStart < inner)
            return {};
        return html.mid(inner, body.endTagStart - inner);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_ExtractBody :"), error);
        return {};
    }
}

QString ClearTags(int documentType, const QString& text)
{
    // The placeholders come from the text itself: the text may be another editor's than the
    // focused one, and must be cleaned all the same.
    QString result = text;
    // Text that cannot hold an image is returned without parsing.
    if (!HtmlDocument::MayHoldImages(text))
        return result;
    try {
        const HtmlDocument document(text);
        QStringList removals;
        QList<QPair<QString, QString>> rewrites;
        for (const HtmlElement& image : document.ElementsByTag(QStringLiteral("img"))) {
            // Only the file name tells a placeholder: a real picture may have ".tag" in its alt
            // text or its folder.
            const QString source = image.Attribute(QStringLiteral("src"));
            const QString name = FileNames::LastPart(source);
            if (!name.endsWith(QLatin1String(".tag"), Qt::CaseInsensitive))
                continue;
            const QString markup = document.OuterHtml(image);
            // One placeholder can be both removed and rewritten; removals run first, so its
            // rewrite then finds nothing to replace.
            if (PlaceholderRemoved(documentType, name))
                removals.append(markup);
            // "C:/pics/PAGEBREAK.tag" becomes <IMG src="PAGEBREAK.tag">, dropping the folder and
            // every other attribute.
            if (name.size() != source.size()) {
                rewrites.append({markup, QStringLiteral("<IMG src=\"") + name.toHtmlEscaped() + QStringLiteral("\">")});
            }
        }
        // replace removes every identical copy of the markup, not just the one found.
        for (const QString& markup : removals)
            result.replace(markup, QString());
        for (const auto& [markup, replacement] : rewrites)
            result.replace(markup, replacement);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_ClearTags:"), error);
    }
    return result;
}

long RefreshStyle()
{
    try {
        for (DescriptionForm* form : OpenForms::All()) {
            // Template layout windows keep their own style.
            if (form->Tag() == QLatin1String("Template"))
                continue;
            // A new style sheet is no edit of the user's: a pane that was as last saved stays so.
            const auto refresh = [](HtmlEditor* editor, QString& snapshot) {
                if (!editor)
                    return;
                // A pane counts as unchanged when its last-saved snapshot contains its current
                // document.
                const bool unchanged = snapshot.contains(editor->DocumentHTML());
                // The style sheet is read once per editor. If a read raises, the windows not yet
                // reached keep the old sheet and the result is 1.
                editor->SetStyleSheetText(StyleSheet());
                if (unchanged)
                    snapshot = editor->DocumentHTML();
            };
            refresh(form->DHTMLEdit1(), form->mstrLastSaved);
            refresh(form->DHTMLEdit2(), form->mstrLastSaved2);
        }
        return 0;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_RefreshStyle : "), error);
        return 1;
    }
}
