/*
 * Keeps a scripted editor's document as plain text and edits it at offsets that HtmlDocument
 * finds, so tests can read back the exact markup the commands produced. Setting a document records
 * its body as the clean state and clears the selection. Reloads, pastes, insertions and table
 * writes then mark it dirty, and a reload is clean again only when its body matches the one last
 * set. Commands and pastes are recorded in order, and the failure switches make the chosen calls
 * raise KvlError instead of acting.
 */
#include "FakeHtmlEditor.h"

#include <QRegularExpression>

#include "core/HtmlPages.h"
#include "platform/HtmlDocument.h"
#include "platform/KvlError.h"

int FakeHtmlEditor::QueryStatus(int command)
{
    // Counted before the failure check, so a query that raises still shows in StatusQueries.
    ++m_queries[command];
    if (m_failing.contains(command))
        throw KvlError(438, QStringLiteral("Object doesn't support this property or method"));
    return m_statuses.value(command, 0);
}

QVariant FakeHtmlEditor::ExecCommand(int command, int option, const QVariant& argument)
{
    // A failing command wins over a cancelling one, and neither is recorded in the executed lists.
    if (m_failing.contains(command))
        throw KvlError(438, QStringLiteral("Object doesn't support this property or method"));
    if (m_cancelling.contains(command))
        throw KvlError(KvlError::kCancelled, QStringLiteral("Cancel was selected."));
    m_executed.append({command, option});
    m_arguments.append(argument);
    return m_values.value(command);
}

QString FakeHtmlEditor::DocumentHTML() const
{
    if (m_failReads)
        throw KvlError(KvlError::kGeneric, QStringLiteral("The editor did not answer within 15 s."));
    return m_document;
}

void FakeHtmlEditor::SetDocumentHTML(const QString& html)
{
    m_document = html;
    m_setBody = ExtractBody(html);
    m_dirty = false;
    m_selectionStart = -1;
    m_selectionLength = 0;
    emit DocumentComplete();
}

void FakeHtmlEditor::ReloadDocumentHTML(const QString& html)
{
    if (m_failWrites)
        throw KvlError(70, QStringLiteral("Permission denied"));
    m_document = html;
    // Dirty only when the body differs from the one last set: reloading the same body under
    // another head stays clean.
    m_dirty = ExtractBody(html) != m_setBody;
    m_selectionStart = -1;
    m_selectionLength = 0;
    ++m_reloads;
    emit DocumentComplete();
}

qsizetype FakeHtmlEditor::SelectionStart() const
{
    // With no selection set, the caret falls just after the BODY start tag, or at offset 0 when
    // the text has no BODY tag.
    if (m_selectionStart >= 0)
        return m_selectionStart;
    const HtmlDocument document(m_document);
    const HtmlElement& body = document.Body();
    return body.InSource() ? body.start + body.startTagLength : 0;
}

void FakeHtmlEditor::InsertHTMLAtSelectionStart(const QString& html)
{
    if (m_failPaste)
        throw KvlError(438, QStringLiteral("Object doesn't support this property or method"));
    const qsizetype start = SelectionStart();
    // An explicit selection shifts by the fragment's length, so a selection at 10 moves to 15
    // after a 5-character fragment. The default caret is worked out again from the text and needs
    // no shift.
    m_document.insert(start, html);
    // The selection's content moves on with the text after the fragment.
    if (m_selectionStart >= 0)
        m_selectionStart += html.size();
    m_dirty = true;
}

QString FakeHtmlEditor::BodyInnerHTML() const
{
    return ExtractBody(m_document);
}

QStringList FakeHtmlEditor::Images() const
{
    QStringList sources;
    const HtmlDocument document(m_document);
    for (const HtmlElement& image : document.ElementsByTag(QStringLiteral("img")))
        sources.append(image.Attribute(QStringLiteral("src")));
    return sources;
}

bool FakeHtmlEditor::SetImages(const QStringList& sources)
{
    const HtmlDocument document(m_document);
    const QList<HtmlElement> images = document.ElementsByTag(QStringLiteral("img"));
    // A count mismatch leaves the document untouched.
    if (images.size() != sources.size())
        return false;
    // From the last, so that the earlier offsets hold.
    for (qsizetype i = images.size() - 1; i >= 0; --i) {
        const QString value = QLatin1Char('"') + sources[i].toHtmlEscaped() + QLatin1Char('"');
        const HtmlAttribute* source = images[i].FindAttribute(QStringLiteral("src"));
        // An src without a value, or no src at all, gets a quoted one inserted 4 characters past
        // the element's start, just after "<img".
        if (source && source->valueStart >= 0)
            m_document.replace(source->valueStart, source->valueLength, value);
        else
            m_document.insert(images[i].start + 4, QStringLiteral(" src=") + value);
    }
    return true;
}

void FakeHtmlEditor::SetStyleSheetText(const QString& cssText)
{
    if (m_failWrites)
        throw KvlError(70, QStringLiteral("Permission denied"));
    m_styleSheet = cssText;
    // The page's first style sheet holds it, as in a real editor.
    static const QRegularExpression style(
        QStringLiteral("(<style[^>]*>)(.*?)(</style>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Only the first STYLE element's content is replaced; with none, the text is kept for
    // StyleSheetText but the document stays as it was.
    const QRegularExpressionMatch match = style.match(m_document);
    if (match.hasMatch())
        m_document.replace(match.capturedStart(2), match.capturedLength(2), cssText);
}

void FakeHtmlEditor::SetVisible(bool visible)
{
    if (m_failWrites)
        throw KvlError(70, QStringLiteral("Permission denied"));
    m_visible = visible;
}

void FakeHtmlEditor::PasteHTML(const QString& html)
{
    if (m_failPaste)
        throw KvlError(438, QStringLiteral("Object doesn't support this property or method"));
    m_pasted.append(html);
    m_dirty = true;
}

void FakeHtmlEditor::SetSelectedTableAttributes(const QList<std::pair<QString, QString>>& attributes)
{
    // A write needs a table start tag set through SetSelectedTable; an empty one counts as no
    // table.
    if (m_selectedTable.isEmpty())
        throw KvlError(KvlError::kGeneric, QStringLiteral("No table is selected."));
    m_tableWrites.append(attributes);
    m_dirty = true;
}
