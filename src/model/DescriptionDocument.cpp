#include "model/DescriptionDocument.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/DescriptionForm.h"
#include "core/HtmlEditor.h"
#include "core/HtmlPages.h"
#include "core/ImageItemKind.h"
#include "core/LeftOut.h"
#include "core/OpenForms.h"
#include "core/OptionDefaults.h"
#include "core/services/DescriptionWindows.h"
#include "model/DbValues.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QSqlQuery>

namespace {

DescriptionForm* OpenWindow(const QString& title)
{
    for (DescriptionForm* form : OpenForms::All()) {
        if (form->mstrTitle.contains(title))
            return form;
    }
    return nullptr;
}

HtmlEditor& Editor(HtmlEditor* editor)
{
    if (!editor)
        throw KvlError(91, QStringLiteral("Object variable or With block variable not set"));
    return *editor;
}

// A whole page around the stored column; a Null column or a missing row gives an empty page.
// `stored` is the column as read, "" for Null; `leftOut` gains what the page does not show of it.
QString Page(const QString& table, const QString& column, const QString& id, std::optional<QString>& stored,
             LeftOut& leftOut)
{
    QString shownBody;
    QSqlQuery row = gConnection().Query(
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND %1 IS NOT NULL").arg(column, table), {DbValues::Id(id)});
    stored = StoredText(QVariant());
    if (row.next()) {
        stored = StoredText(row.value(0));
        shownBody = DescriptionDocument::ShownBody(*stored, table, column, id, leftOut);
    }
    return DescriptionPage(shownBody);
}

}  // namespace

QString DescriptionDocument::ShownBody(const QString& stored, const QString& table, const QString& column,
                                       const QString& id, LeftOut& leftOut)
{
    QString description = stored;
    const int pictures = ImageItemKind::OfColumn(table, column);
    if (OptionDefaults::StoreImage())
        gDescriptionWindows().DownLoadPicture(description, id, pictures);
    const HtmlSanitizer::Result shown = gDescriptionWindows().Sanitized(description, id, pictures);
    // Out of memory: an empty pane, saved, would replace the stored text.
    if (shown.refused && shown.html.isEmpty() && !description.isEmpty())
        throw KvlError(7, QStringLiteral("Out of memory: the description could not be shown."));
    leftOut += LeftOut::Of(shown);
    return shown.html;
}

QString DescriptionDocument::Title() const
{
    return QStringLiteral("Description %1 : %2 ").arg(kind, id);
}

QString DescriptionDocument::DocumentFile() const
{
    return QDir(AppFolders::DataFolder()).filePath(fileName + id + QStringLiteral(".htm"));
}

int DescriptionDocument::Load() const
{
    DescriptionForm* unshown = nullptr;
    try {
        DescriptionWindows& windows = gDescriptionWindows();
        const auto progress = [&](int value) {
            if (withExpectedResult)
                windows.SetProgressValue(value);
        };
        if (withExpectedResult)
            windows.SetProgressVisible(true);
        progress(10);

        if (DescriptionForm* open = OpenWindow(Title())) {
            windows.Activate(open);
            if (withExpectedResult)
                windows.SetProgressVisible(false);
            return 0;
        }

        DescriptionForm* form = unshown = windows.Create();
        progress(30);
        form->mstrTitle = Title();
        form->SetCaption(name);
        form->SetTag(DocumentFile());
        if (testPlanId)
            form->mstrTestPlanId = *testPlanId;
        form->mstrKey = key;

        LeftOut leftOut;
        const QString description = Page(table, QStringLiteral("DESCRIPTION"), id, form->mstrStored, leftOut);
        Editor(form->DHTMLEdit1()).SetDocumentHTML(description);
        form->mstrLastSaved = description;
        form->mstrLastSaved2 = description;
        progress(50);
        if (withExpectedResult) {
            const QString expected = Page(table, QStringLiteral("RESULT"), id, form->mstrStored2, leftOut);
            Editor(form->DHTMLEdit2()).SetDocumentHTML(expected);
            form->mstrLastSaved2 = expected;
            progress(90);
        }

        form->InitCboStyle();
        windows.DefaultMousePointer();
        progress(100);
        if (withExpectedResult)
            windows.SetProgressVisible(false);
        windows.Show(form);
        unshown = nullptr;
        windows.RefreshProperties();
        if (withExpectedResult)
            windows.RefreshTabs();
        // Told over the window that shows the text without it, before an edit could store that.
        if (!leftOut.IsEmpty())
            prompts().Information(leftOut.OpenNotice(name));
        return 0;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_LoadDocument %1 : ").arg(kind), error);
        try {
            // A hidden window left loaded would hold the item's title, and every later open would
            // only bring forward a window nobody can see.
            if (unshown)
                gDescriptionWindows().Unload(unshown);
            if (withExpectedResult)
                gDescriptionWindows().SetProgressVisible(false);
        } catch (...) {
            // Nothing installed to tidy; the failure is logged already.
        }
        return 1;
    }
}
