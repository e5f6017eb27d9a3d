/*
 * Finds the src values of a page's IMG elements with their positions in the text, and rewrites
 * chosen ones without parsing again. Callers record new sources with Replace and get the changed
 * text from Rewritten. The static helpers turn a source into a local path, a file name or a
 * picture number, and turn a local file back into a file URL.
 */
#include "publishing/PictureReferences.h"

#include "platform/FileNames.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlSanitizerRules.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

PictureReferences::PictureReferences(const QString& html) : m_html(html)
{
    if (!HtmlDocument::MayHoldImages(html))
        return;
    const HtmlDocument document(html);
    for (const HtmlElement& image : document.ElementsByTag(QStringLiteral("img"))) {
        const HtmlAttribute* source = image.FindAttribute(QStringLiteral("src"));
        // A source without a recorded position, or with an empty value, cannot be rewritten and is
        // skipped.
        if (!source || source->valueStart < 0 || source->value.isEmpty())
            continue;
        m_references.append(Reference{source->value, source->valueStart, source->valueLength});
    }
}

void PictureReferences::Replace(const Reference& reference, const QString& newSource)
{
    m_replacements.append({reference, newSource});
}

QString PictureReferences::Rewritten() const
{
    // Sorting a copy lets Replace be called in any order and Rewritten be called repeatedly.
    auto replacements = m_replacements;
    // From the end, so that earlier positions stay valid.
    std::sort(replacements.begin(), replacements.end(),
              [](const auto& a, const auto& b) { return a.first.valueStart > b.first.valueStart; });
    QString html = m_html;
    for (const auto& [reference, newSource] : replacements) {
        // The new value is HTML-escaped and always written in double quotes over the old value's
        // span.
        html.replace(reference.valueStart, reference.valueLength,
                     QLatin1Char('"') + newSource.toHtmlEscaped() + QLatin1Char('"'));
    }
    return html;
}

QString PictureReferences::FileName(const QString& source)
{
    return FileNames::LastPart(IsLocal(source) ? LocalFile(source) : source);
}

QString PictureReferences::LocalFile(const QString& source)
{
    if (!IsLocal(source))
        return {};
    // Read as the browser reads it: controls and blanks around and tabs or line breaks within
    // dropped, "\" a separator, escapes decoded, then "." and ".." resolved, so that no spelling
    // names a file other than the one the page shows.
    QString text = HtmlSanitizerRules::BrowserAddress(source);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(text);
    const QString scheme = HtmlSanitizerRules::Scheme(text);
    QString path;
    // With a drive letter the whole text is percent-decoded, so "C:/pics/a%20b.png" gives
    // "C:/pics/a b.png"; cleanPath then turns "C:/pics/../x.png" into "C:/x.png".
    if (scheme.size() == 1)  // a drive letter
        path = QUrl::fromPercentEncoding(text.toUtf8());
    else if (scheme.isEmpty())
        path = url.path(QUrl::FullyDecoded);
    else
        path = url.toLocalFile();
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

QString PictureReferences::ReferenceTo(const QString& localFile)
{
    return QUrl::fromLocalFile(localFile).toString(QUrl::FullyEncoded);
}

bool PictureReferences::IsLocal(const QString& source)
{
    const QString scheme = HtmlSanitizerRules::Scheme(HtmlSanitizerRules::BrowserAddress(source));
    // A one-letter scheme is a drive letter.
    return scheme.isEmpty() || scheme.size() == 1 || scheme == QLatin1String("file");
}

bool PictureReferences::PictureNumber(const QString& fileName, int& number)
{
    // The number is the part before the first dot and must be all digits: "12.png" gives 12, while
    // "12a.png", ".png", a name without a dot, or a base too large for int give false.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const QString base = fileName.left(dot);
    for (const QChar c : base) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    number = base.toInt(&ok);
    return ok;
}
