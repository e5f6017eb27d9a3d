/*
 * Runs the main window's file commands: saving description windows, exporting a test plan to XML,
 * importing one, page set-up and preview. The commands reach windows only through the host's
 * hooks. An empty hook is skipped, except for ShowPreview, where it counts as a failure. Errors in
 * a step are thrown and caught at the end of the command, where the user is told and the error is
 * logged. Export and preview save the current form first, and their work runs under a LongCommand
 * whose strip is ended in every catch.
 */
#include "mainwindow/FileCommands.h"

#include "core/DescriptionForm.h"
#include "core/EditorWindows.h"
#include "core/KeyHelpers.h"
#include "core/OpenForms.h"
#include "core/services/ExplorerNode.h"
#include "kvlBrowser/ControlLoader.h"
#include "mainwindow/CommandSelection.h"
#include "mainwindow/LongCommand.h"
#include "model/TestPlan.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/FileNames.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/XMLFile.h"

#include <QDir>

namespace {

const QString kXmlFilter = QStringLiteral("XML (*.xml)");

// A step that failed and logged its own reason: the command's entry carries number 0.
void Check(long status)
{
    // Any nonzero status throws, so the catch shows its general message rather than an empty one;
    // zero passes.
    if (status != 0)
        throw KvlError(0, QString());
}

}  // namespace

// The folder is made on each call, so both dialogs start in a folder that exists.
QString FileCommands::XmlFolder()
{
    const QString folder = AppFolders::DefaultXmlPath();
    QDir().mkpath(folder);
    return folder;
}

void FileCommands::mnuFileSave_Click()
{
    // Only a description window has a document to save.
    DescriptionForm* form = OpenForms::Active();
    if (!form)
        return;
    try {
        const long status = form->SaveDescription();
        // A cancel the user chose is not a failure: nothing is told or logged.
        if (status != DescriptionForm::kSaveCancelled)
            Check(status);
    } catch (const std::exception& error) {
        Tell(form->SaveFailureText(QStringLiteral("An error occurred while saving the current document.")),
             Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_mnuFileSave : "), error);
    }
}

void FileCommands::mnuFileSaveAll_Click()
{
    if (!m_host.HasActiveChild || !m_host.HasActiveChild())
        return;
    // Points at the form whose save threw, so the message names that window; it stays null only if
    // listing the forms throws first.
    DescriptionForm* saving = nullptr;
    try {
        // The first failing form ends the loop, and the forms after it are left unsaved.
        for (DescriptionForm* form : OpenForms::All()) {
            saving = form;
            // A window the user chose not to store stays as it is; the others are saved.
            const long status = form->SaveDescription();
            if (status != DescriptionForm::kSaveCancelled)
                Check(status);
        }
    } catch (const std::exception& error) {
        const QString general = QStringLiteral("An error occurred while saving a document.");
        Tell(saving ? saving->SaveFailureText(general) : general, Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_mnuFileSaveAll : "), error);
    }
}

void FileCommands::mnuExportXML_Click()
{
    const ExplorerNode* node = CommandSelection(m_host.TreeNode, kImageTestPlan, kSelectTestPlan);
    if (!node)
        return;
    // Both the test plan id and the configuration id are read from this key further down.
    const QString key = node->Key();
    // The file is written from the database: every open document goes there first.
    if (!SaveCurrentForm())
        return;
    LongCommand run;
    try {
        const QString chosen = prompts().SaveFile(QStringLiteral("Export XML TestPlan"), XmlFolder(), kXmlFilter);
        if (chosen.isEmpty())
            return;
        run.Progress(10);
        TestPlan plan;
        Check(plan.Find(TestPlanIdFromKey(key)));
        plan.SetIdConfiguration(ConfigurationIdFromKey(key));
        XMLFile file;
        file.SetFileName(FileNames::WithFilterSuffix(chosen, kXmlFilter));
        Check(file.Export(plan));
        run.End();
        // The success line comes first, then one line for each item the export reports as left
        // out.
        const QStringList lines =
            QStringList{QStringLiteral("The test plan has been exported successfully.")} + file.ExportLeftOut();
        Tell(lines.join(QLatin1Char('\n')), Prompts::Icon::Information);
    } catch (const std::exception& error) {
        run.End();
        Tell(QStringLiteral("An error occurred while exporting the test plan."), Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_ExportXML : "), error);
    }
}

void FileCommands::mnuFileImport_Click()
{
    const QString file = prompts().OpenFile(QStringLiteral("Importer un fichier XML"), XmlFolder(), kXmlFilter);
    if (file.isEmpty())
        return;
    LongCommand run;
    try {
        if (m_host.Raise)
            m_host.Raise();
        run.Progress(0);
        // The hourglass is reset before the modal dialog takes over the wait.
        Hourglass::Reset();
        // The dialog imports, reports and hides the strip itself.
        if (m_host.ShowImport)
            m_host.ShowImport(file);
    } catch (const std::exception& error) {
        run.End();
        Tell(QStringLiteral("Une erreur s'est produite pendant l'import du plan de test."), Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_ImportXML : "), error);
    }
}

void FileCommands::mnuFilePageSetUp_Click()
{
    // Without a printer the set-up dialog is never opened.
    if (!PrinterInstalled()) {
        Tell(QStringLiteral("No printers defined."), Prompts::Icon::Critical);
        return;
    }
    if (m_host.ShowPageSetUp)
        m_host.ShowPageSetUp();
}

void FileCommands::mnuFilePreview_Click()
{
    if (m_host.Raise)
        m_host.Raise();
    if (!CommandSelection(m_host.TreeNode, kImageTestPlan, kSelectTestPlan))
        return;
    LongCommand run;
    try {
        if (!SaveCurrentForm())
            return;
        run.Progress(10);
        run.Progress(20);
        // A missing hook is treated like a preview that could not open, so the user is told and
        // the error logged.
        if (!m_host.ShowPreview || !m_host.ShowPreview())
            throw KvlError(KvlError::kGeneric, QStringLiteral("The preview window could not be opened."));
    } catch (const std::exception& error) {
        run.End();
        Tell(QStringLiteral("Preview not avalaible."), Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_Preview : "), error);
    }
}
