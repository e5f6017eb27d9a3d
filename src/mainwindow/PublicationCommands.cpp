/*
 * Publishes the test plan of the explorer's selected node as HTML, either one document or a framed
 * site, or as a Word or RTF document. Each command checks the selection, saves the current form,
 * asks for the target through ChooseFile, then runs its steps inside a LongCommand that shows
 * progress. A step returning nonzero becomes a KvlError through Check, and the catch ends the
 * progress, tells the user and logs. FindPlan loads the plan and rekeys it under its configuration
 * before it is published. The folder of the last accepted file is kept in settings and opens the
 * next dialog.
 */
#include "mainwindow/PublicationCommands.h"

#include "core/EditorWindows.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/OptionDefaults.h"
#include "core/services/ExplorerNode.h"
#include "mainwindow/CommandSelection.h"
#include "mainwindow/LongCommand.h"
#include "model/Configuration.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/FileNames.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "publishing/FrameSetFile.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A step that failed and logged its own reason: the command's entry carries number 0.
void Check(long status)
{
    // Nonzero is failure: the throw skips the remaining steps and lands in the command's catch.
    if (status != 0)
        throw KvlError(0, QString());
}

// The plan of the node, found, with its key under the node's configuration: results are read
// under that key.
void FindPlan(TestPlan& plan, const QString& nodeKey)
{
    Check(plan.Find(TestPlanIdFromKey(nodeKey)));
    // Whatever key Find left is replaced by the configuration's node key, the separator and the
    // plan id.
    plan.SetKey(Configuration::NodeKeyOf(ConfigurationIdFromKey(nodeKey)) + NodeKey::kSeparator + plan.Id());
}

}  // namespace

QString PublicationCommands::PublicationFolder()
{
    // With nothing saved yet, the dialog opens in the temp folder.
    return Settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("PublicationFolder"), gTempPath);
}

QString PublicationCommands::ChooseFile(const QString& caption, const QString& filter)
{
    const QString chosen = prompts().SaveFile(caption, PublicationFolder(), filter);
    if (chosen.isEmpty())
        return {};
    // The folder saved is that of the file once the filter's extension is applied.
    const QString file = FileNames::WithFilterSuffix(chosen, filter);
    Settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("PublicationFolder"),
                          QFileInfo(file).absolutePath());
    // Raise is optional; when set, the main window comes back to the front after the dialog.
    if (m_host.Raise)
        m_host.Raise();
    return file;
}

void PublicationCommands::mnuExportHTML_Click()
{
    // Null means there is nothing to publish; the command stops before saving or asking anything.
    const ExplorerNode* node = CommandSelection(m_host.TreeNode, kImageTestPlan, kSelectTestPlan);
    if (!node)
        return;
    const QString key = node->Key();
    // A save that fails stops the command before any dialog opens.
    if (!SaveCurrentForm())
        return;
    const QString file = ChooseFile(QStringLiteral("Export HTML file"), QStringLiteral("HTML (*.htm)"));
    if (file.isEmpty())
        return;
    // The option chooses between a framed site and one HTML document.
    const bool site = OptionDefaults::MultiPages();
    // The site writes its pages beside the frame set: one of their names would replace it.
    if (site && PageFiles::IsSitePage(QFileInfo(file).fileName())) {
        Tell(QStringLiteral("\"%1\" is the name of one of the site's own pages: choose another file name.")
                 .arg(QFileInfo(file).fileName()),
             Prompts::Icon::Critical);
        return;
    }
    LongCommand run;
    try {
        run.Progress(10);
        TestPlan plan;
        FindPlan(plan, key);
        run.Progress(20);
        Publication publication;
        publication.SetIdConfiguration(ConfigurationIdFromKey(key));
        publication.SetFileName(file);
        if (site) {
            // The frame set is written first, then the pages; a failure in either stops the rest
            // through Check.
            Check(WriteFrameSetFile(file, plan.Id()));
            Check(publication.GenerateDocuments(plan));
        } else {
            Check(publication.EditTestPlan(plan, true));
        }
        run.Progress(100);
        // In both branches progress ends before the message is shown.
        run.End();
        Tell(QStringLiteral("HTML generation is realized successfully."), Prompts::Icon::Information);
    } catch (const std::exception& error) {
        run.End();
        Tell(QStringLiteral("An error occurred generating HTML document."), Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_ExportHTML : "), error);
    }
}

void PublicationCommands::ExportWordDocument(const QString& extension)
{
    const ExplorerNode* node = CommandSelection(m_host.TreeNode, kImageTestPlan, kSelectTestPlan);
    if (!node)
        return;
    const QString key = node->Key();
    if (!SaveCurrentForm())
        return;
    const QString target =
        ChooseFile(QStringLiteral("Export Word TestPlan"), QStringLiteral("Word (*.") + extension + QLatin1Char(')'));
    if (target.isEmpty())
        return;
    LongCommand run;
    try {
        run.Progress(20);
        Publication publication;
        publication.SetWord(true);
        // Under the node's own key a procedure's results would be read under keys of its own.
        TestPlan plan;
        FindPlan(plan, key);
        publication.SetIdConfiguration(ConfigurationIdFromKey(key));
        // The office starts from this one-file page; the same object keeps whether the page holds
        // a table of contents.
        publication.SetFileName(QDir(gTempPath).filePath(PageFiles::TestPlan(plan.Id())));
        Check(publication.EditTestPlan(plan, true));
        run.Progress(50);
        publication.SetIdTestPlan(plan.Id());
        // The conversion's own description travels in the KvlError and is shown by the catch.
        if (publication.ConvertWord(extension, target) != 0)
            throw KvlError(0, publication.ErrorDescription());
        run.Progress(100);
        run.End();
        QString told = QStringLiteral("The word generation is realized successfully.");
        const int linksLeftOut = publication.LinksLeftOut();
        // The count picks the message: 0 adds nothing, 1 a singular line, more a plural line with
        // the number.
        if (linksLeftOut == 1)
            told += QStringLiteral("\n1 link was left out, its text kept: the document cannot hold its address.");
        else if (linksLeftOut > 1)
            told += QStringLiteral(
                        "\n%1 links were left out, their text kept: the document cannot hold their "
                        "addresses.")
                        .arg(linksLeftOut);
        Tell(told, Prompts::Icon::Information);
    } catch (const std::exception& error) {
        run.End();
        const auto* raised = dynamic_cast<const KvlError*>(&error);
        // A KvlError gives its description; any other exception gives its what() text.
        const QString reason = raised ? raised->Description() : QString::fromStdString(error.what());
        Tell(QStringLiteral("An error occurred generating word document.\r\n") + reason, Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_ExportWord : "), error);
    }
}
