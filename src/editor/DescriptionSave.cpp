#include "editor/DescriptionSave.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/DescriptionForm.h"
#include "core/DocumentType.h"
#include "core/HtmlEditor.h"
#include "core/HtmlPages.h"
#include "core/ImageItemKind.h"
#include "core/LeftOut.h"
#include "core/OptionDefaults.h"
#include "editor/SavedItem.h"
#include "model/DescriptionDocument.h"
#include "model/ItemRecord.h"
#include "platform/BugLog.h"
#include "platform/HtmlDocument.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/LocalReferences.h"
#include "publishing/Publication.h"

#include <QSqlQuery>

namespace {

HtmlEditor& Editor(HtmlEditor* editor)
{
    if (!editor)
        throw KvlError(91, QStringLiteral("Object variable or With block variable not set"));
    return *editor;
}

// Spaces, tabs and line breaks of any script; "&nbsp;" is markup the user typed, so it counts.
bool IsBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// One pane's text as its column is to hold it, and what the description rule leaves out of it.
struct PaneText
{
    QString body;
    LeftOut leftOut;
    // When the save stored pictures new to the item, which the pane still shows from where they
    // came: the pane's picture sources as it was read, in the parser's order.
    std::optional<QStringList> paneImages;
};

QStringList ImageSources(const QString& html)
{
    QStringList sources;
    const HtmlDocument document(html);
    for (const HtmlElement& image : document.ElementsByTag(QStringLiteral("img")))
        sources << image.Attribute(QStringLiteral("src"));
    return sources;
}

// A blank body empties the column and leaves the pictures. Any other has its pictures stored
// first and is judged after, with the addresses the store gave them: the item's own pictures stay,
// and the column holds what the next open shows.
PaneText Prepared(HtmlEditor& editor, const QString& table, const QString& column, int id, int pictureKind)
{
    const QString pane = editor.BodyInnerHTML();
    const QString cleaned = ClearTags(DocumentType::Description, pane);
    if (IsBlank(cleaned))
        return {};
    QString body = cleaned;
    if (OptionDefaults::StoreImage() && Publication().SavePicture(body, QString::number(id), pictureKind) != 0) {
        throw KvlError(KvlError::kGeneric,
                       QStringLiteral("The pictures of %1.%2 could not be stored.").arg(table, column));
    }
    const HtmlSanitizer::Result kept = LocalReferences::SanitizedDescription(body, QString::number(id), pictureKind);
    // Out of memory: the rule kept nothing, which must not replace the stored text.
    if (kept.refused && kept.html.isEmpty())
        throw KvlError(7, QStringLiteral("Out of memory: the text of %1.%2 could not be judged.").arg(table, column));
    PaneText text{kept.html, LeftOut::Of(kept), {}};
    if (body != cleaned)
        text.paneImages = ImageSources(pane);
    return text;
}

// A pane's text into its column. With the text the window read known, the column is written only
// while it still holds that text: another user's save in between is refused, not overwritten.
// `stored` becomes the text written.
void StorePane(const QString& body, const QString& table, const QString& column, int id, std::optional<QString>& stored)
{
    AdoConnection& connection = gConnection();
    QString statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column);
    // A blank pane stores the empty text; read back, Null and '' are one value.
    QVariantList values{BoundText(body), id};
    if (stored) {
        statement += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(column);
        values << BoundText(*stored);
    }
    if (connection.Change(statement, values) == 0) {
        if (stored &&
            connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table), {id}).toInt())
            throw KvlError(KvlError::kGeneric,
                           QStringLiteral("Another user changed this text since it was opened here; nothing was "
                                          "written, so that their text stays stored. Your text stays in the window: "
                                          "copy it, then close the window without saving and open the description "
                                          "again to see theirs."));
        throw KvlError(ItemRecord::kRowNotFound,
                       QStringLiteral("Row cannot be located for updating: %1 %2 is no longer in the database.")
                           .arg(table)
                           .arg(id));
    }
    stored = BoundText(body);
}

// After the save the pane shows what was stored, as the window opened again would: a text stored
// without something is placed anew; one whose new pictures were stored has its pictures pointed at
// the stored copies, the rest of the pane left alone, or a later save would store them again as
// new pictures.
void ShowStored(HtmlEditor* editor, const std::optional<PaneText>& pane, const QString& table, const QString& column,
                int id)
{
    if (!editor || !pane || (pane->leftOut.IsEmpty() && !pane->paneImages))
        return;
    LeftOut leftOut;
    const QString shown = DescriptionDocument::ShownBody(pane->body, table, column, QString::number(id), leftOut);
    if (!pane->leftOut.IsEmpty() || !leftOut.IsEmpty()) {
        editor->SetDocumentHTML(DescriptionPage(shown));
        return;
    }
    // Pointed one by one only while the pane's images stand in the order the text was read in:
    // otherwise a picture would show another's copy, and be stored so.
    if (editor->Images() != *pane->paneImages || !editor->SetImages(ImageSources(shown)))
        editor->SetDocumentHTML(DescriptionPage(shown));
}

}  // namespace

DescriptionSave::DescriptionSave(DescriptionForm& form) : m_form(form) {}

DescriptionSave::Stored DescriptionSave::Store(const SavedItem& item, bool descriptionDirty, bool resultDirty,
                                               const LeftOut& agreed)
{
    DbTransaction transaction(gConnection());
    // Kept until the commit: a rollback leaves the window's view of the stored texts.
    std::optional<QString> stored = m_form.mstrStored;
    std::optional<QString> stored2 = m_form.mstrStored2;
    std::optional<PaneText> descriptionText;
    std::optional<PaneText> resultText;
    LeftOut leftOut;
    if (descriptionDirty) {
        descriptionText =
            Prepared(*m_form.DHTMLEdit1(), item.Table(), QStringLiteral("DESCRIPTION"), item.Id(), item.PictureKind());
        leftOut += descriptionText->leftOut;
    }
    if (resultDirty) {
        resultText = Prepared(*m_form.DHTMLEdit2(), item.Table(), QStringLiteral("RESULT"), item.Id(),
                              ImageItemKind::ProcedureExpectedResult);
        leftOut += resultText->leftOut;
    }
    // Rolled back: the pictures are stored again with the texts.
    if (!leftOut.Within(agreed))
        return {false, leftOut};
    if (descriptionText)
        StorePane(descriptionText->body, item.Table(), QStringLiteral("DESCRIPTION"), item.Id(), stored);
    if (resultText)
        StorePane(resultText->body, item.Table(), QStringLiteral("RESULT"), item.Id(), stored2);
    item.Stamp();
    if (!transaction.Commit())
        throw KvlError(3251, QStringLiteral("The description could not be committed."));
    m_form.mstrStored = stored;
    m_form.mstrStored2 = stored2;
    ShowStored(m_form.DHTMLEdit1(), descriptionText, item.Table(), QStringLiteral("DESCRIPTION"), item.Id());
    ShowStored(m_form.DHTMLEdit2(), resultText, item.Table(), QStringLiteral("RESULT"), item.Id());
    item.ShowProperties();
    return {true, leftOut};
}

long DescriptionSave::SaveDescription()
{
    try {
        const SavedItem item(m_form.mstrTitle, m_form.mstrKey);
        bool stored = true;
        if (item.Kind() != SavedItem::None) {
            HtmlEditor& description = Editor(m_form.DHTMLEdit1());
            const bool procedure = item.Kind() == SavedItem::Procedure;
            const bool descriptionDirty = description.IsDirty();
            const bool resultDirty = procedure && Editor(m_form.DHTMLEdit2()).IsDirty();
            // A procedure window stamps its item even when neither pane changed.
            if (descriptionDirty || procedure)
                stored = StoreAsAgreed(item, descriptionDirty, resultDirty);
        }
        Hourglass::Reset();
        m_form.mstrSaveError.clear();
        if (!stored)
            return DescriptionForm::kSaveCancelled;
        m_form.mstrLastSaved = Editor(m_form.DHTMLEdit1()).DocumentHTML();
        if (HtmlEditor* expected = m_form.DHTMLEdit2())
            m_form.mstrLastSaved2 = expected->DocumentHTML();
        return 0;
    } catch (const std::exception& error) {
        m_form.mstrSaveError = QString::fromUtf8(error.what());
        LogError(QStringLiteral("Error_SaveDescription : "), error);
        return 1;
    }
}

bool DescriptionSave::StoreAsAgreed(const SavedItem& item, bool descriptionDirty, bool resultDirty)
{
    // What is left out is known once the pictures are stored, within the transaction; the user
    // is asked with no transaction open, and the texts are then stored again. Should that pass
    // leave out more than the user agreed to, the user is asked again.
    LeftOut agreed;
    for (;;) {
        const Stored pass = Store(item, descriptionDirty, resultDirty, agreed);
        if (pass.written)
            return true;
        Hourglass::Reset();
        const Prompts::Answer answer =
            prompts().Message(pass.leftOut.SaveQuestion(m_form.Caption()), Prompts::ProgramTitle(),
                              Prompts::Icon::Exclamation, Prompts::Buttons::OkCancel, Prompts::Answer::Cancel);
        if (answer != Prompts::Answer::Ok)
            return false;
        agreed = pass.leftOut;
    }
}
