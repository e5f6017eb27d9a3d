/*
 * Acts on the loaded item description windows through OpenForms, skipping template layout windows
 * by their tag. It hides or shows their editors, and saves them one by one until a save fails. It
 * also turns a TABLE element's attributes into the table dialog's fields.
 */
#include "core/EditorWindows.h"

#include "core/DescriptionForm.h"
#include "core/HtmlEditor.h"
#include "core/OpenForms.h"
#include "platform/BugLog.h"
#include "platform/HtmlElement.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"

namespace {

// Told by the window's role, never by its caption, which holds the item's name as typed.
bool IsItemDescription(const DescriptionForm* form)
{
    return form->Tag() != QLatin1String("Template");
}

void SetEditorsVisible(bool visible)
{
    for (DescriptionForm* form : OpenForms::All()) {
        if (!IsItemDescription(form))
            continue;
        // A window may have either editor unloaded; a null one is skipped.
        for (HtmlEditor* editor : {form->DHTMLEdit1(), form->DHTMLEdit2()}) {
            if (editor)
                editor->SetVisible(visible);
        }
    }
}

// "80%" is a percentage, anything else a number of pixels.
void SetRange(const QString& value, int& range, QString& text)
{
    // "80%" gives range 0 and text "80"; "400" gives range 1 and text "400". A missing attribute
    // arrives as "", so it gives range 1 with empty text.
    if (value.endsWith(QLatin1Char('%'))) {
        range = 0;
        text = value.chopped(1);
    } else {
        range = 1;
        text = value;
    }
}

}  // namespace

void Disable_DHTMLEdit(bool /*withTemplates*/)
{
    SetEditorsVisible(false);
}

void Enable_DHTMLEdit(bool /*withTemplates*/)
{
    try {
        SetEditorsVisible(true);
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_Enable_DHTMLEdit :"), error);
    }
}

bool SaveCurrentForm()
{
    for (DescriptionForm* form : OpenForms::All()) {
        if (!IsItemDescription(form))
            continue;
        QString why;
        // An exception from the save is treated like a failed save, with its message as the
        // reason.
        try {
            const long status = form->SaveDescription();
            // Status 0 moves on to the next window; only a failure or a cancel ends the loop.
            if (status == 0)
                continue;
            // The user chose to keep the window unsaved: the command stops without a word.
            if (status == DescriptionForm::kSaveCancelled)
                return false;
            // Status 1 takes its reason from the window, which may be empty; the message then says
            // only that the save failed.
            why = form->mstrSaveError;
        } catch (const std::exception& error) {
            LogError(QStringLiteral("Error SaveCurrentForm : "), error);
            why = QString::fromUtf8(error.what());
        }
        // The busy cursor is reset before the modal message.
        Hourglass::Reset();
        prompts().Message(QStringLiteral("The description \"%1\" could not be saved, so the command was stopped: "
                                         "nothing was written from the database.\n\n%2\n\nIts edits stay in its "
                                         "window.")
                              .arg(form->Caption(), why.isEmpty() ? QStringLiteral("The save failed.") : why),
                          Prompts::ProgramTitle(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        // The first failing window stops the command, so windows after it are not saved.
        return false;
    }
    // True also when no item description window is open.
    return true;
}

TableDialogFields TableFieldsFromElement(const HtmlElement& table)
{
    TableDialogFields fields;
    fields.rowsAndColsPageEnabled = false;  // rows and columns of an existing table are not edited here
    SetRange(table.Attribute(QStringLiteral("width")), fields.cboWidthRange, fields.txtWidth);
    SetRange(table.Attribute(QStringLiteral("height")), fields.cboHeightRange, fields.txtHeight);
    // toUpper makes the match case-insensitive; a missing or unknown align gives 0.
    const QString align = table.Attribute(QStringLiteral("align")).toUpper();
    fields.cboAlignment = align == QLatin1String("LEFT")     ? 1
                          : align == QLatin1String("RIGHT")  ? 2
                          : align == QLatin1String("CENTER") ? 3
                                                             : 0;
    fields.txtBorder = table.Attribute(QStringLiteral("border"));
    fields.txtSpacing = table.Attribute(QStringLiteral("cellspacing"));
    fields.txtPading = table.Attribute(QStringLiteral("cellpadding"));
    fields.txtBorderColor = table.Attribute(QStringLiteral("bordercolor"));
    fields.txtBorderShadow = table.Attribute(QStringLiteral("bordercolordark"));
    fields.txtBorderLight = table.Attribute(QStringLiteral("bordercolorlight"));
    fields.txtBackGroundColor = table.Attribute(QStringLiteral("bgcolor"));
    return fields;
}

void SetTableAttributes(const HtmlElement& table)
{
    try {
        // Only an exception from creating or showing the dialog is logged.
        TableDialog::Create()->ShowModal(TableFieldsFromElement(table));
    } catch (const std::exception& error) {
        LogError(QStringLiteral("Error_SetTableAttributes : "), error);
    }
}
