#include "editor/DescriptionSave.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/DescriptionForm.h"
#include "core/DocumentType.h"
#include "core/HtmlEditor.h"
#include "core/HtmlPages.h"
#include "core/ImageItemKind.h"
#include "core/OptionDefaults.h"
#include "editor/SavedItem.h"
#include "model/ItemRecord.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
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

// One pane's body into its column. A blank body empties the column and leaves the pictures.
// With the text the window read known, the column is written only while it still holds that
// text: another user's save in between is refused, not overwritten. `stored` becomes the text
// written.
void StorePane(HtmlEditor& editor, const QString& table, const QString& column, int id, int pictureKind,
               std::optional<QString>& stored)
{
    QString body = ClearTags(DocumentType::Description, editor.BodyInnerHTML());
    if (IsBlank(body)) {
        body.clear();
    } else if (OptionDefaults::StoreImage() && Publication().SavePicture(body, QString::number(id), pictureKind) != 0) {
        throw KvlError(KvlError::kGeneric,
                       QStringLiteral("The pictures of %1.%2 could not be stored.").arg(table, column));
    }
    AdoConnection& connection = gConnection();
    QString statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column);
    QVariantList values{body, id};
    if (stored) {
        statement += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(column);
        values << *stored;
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
    stored = body;
}

}  // namespace

DescriptionSave::DescriptionSave(DescriptionForm& form) : m_form(form) {}

long DescriptionSave::SaveDescription()
{
    try {
        const SavedItem item(m_form.mstrTitle, m_form.mstrKey);
        if (item.Kind() != SavedItem::None) {
            HtmlEditor& description = Editor(m_form.DHTMLEdit1());
            const bool procedure = item.Kind() == SavedItem::Procedure;
            const bool descriptionDirty = description.IsDirty();
            const bool resultDirty = procedure && Editor(m_form.DHTMLEdit2()).IsDirty();
            // A procedure window stamps its item even when neither pane changed.
            if (descriptionDirty || procedure) {
                AdoConnection& connection = gConnection();
                DbTransaction transaction(connection);
                // Kept until the commit: a rollback leaves the window's view of the stored texts.
                std::optional<QString> stored = m_form.mstrStored;
                std::optional<QString> stored2 = m_form.mstrStored2;
                if (descriptionDirty) {
                    StorePane(description, item.Table(), QStringLiteral("DESCRIPTION"), item.Id(), item.PictureKind(),
                              stored);
                }
                if (resultDirty) {
                    StorePane(*m_form.DHTMLEdit2(), item.Table(), QStringLiteral("RESULT"), item.Id(),
                              ImageItemKind::ProcedureExpectedResult, stored2);
                }
                item.Stamp();
                if (!transaction.Commit())
                    throw KvlError(3251, QStringLiteral("The description could not be committed."));
                m_form.mstrStored = stored;
                m_form.mstrStored2 = stored2;
                item.ShowProperties();
            }
        }
        Hourglass::Reset();
        m_form.mstrSaveError.clear();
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
