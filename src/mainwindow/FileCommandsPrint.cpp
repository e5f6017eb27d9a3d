// File > Print: the page of the selected item written to the temp folder and printed through the
// main window's print control once it has loaded.
#include "core/EditorWindows.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/WindowServices.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/IControl.h"
#include "mainwindow/CommandSelection.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/LongCommand.h"
#include "model/Configuration.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PageFiles.h"
#include "publishing/Publication.h"
#include "publishing/modEdition.h"

namespace {

// The templates of the page's header and footer.
struct PrintTemplates
{
    int header = 15;
    int footer = 16;
};

// Raises when the item is not in the database or its page was not written: the control must not
// print whatever page an earlier run left under that name.
void Require(long status, const QString& what)
{
    if (status != 0)
        throw KvlError(KvlError::kNoCurrentRecord, what);
}

// Writes the page of the node's item into the temp folder, named in the publication's FileName.
PrintTemplates WriteItemPage(Publication& publication, const QString& key, const QString& tag, int kind)
{
    if (kind == kImageConfiguration) {
        Configuration configuration;
        Require(configuration.Find(tag), QStringLiteral("The configuration %1 is not in the database.").arg(tag));
        publication.SetFileName(PageFiles::InFolder(gTempPath, PageFiles::Configuration(tag)));
        Require(publication.EditConfiguration(configuration), QStringLiteral("The page could not be written."));
        return {};
    }
    if (kind == kImageTestPlan) {
        TestPlan plan;
        plan.SetKey(key);
        Require(plan.Find(tag), QStringLiteral("The test plan %1 is not in the database.").arg(tag));
        publication.SetFileName(PageFiles::InFolder(gTempPath, PageFiles::TestPlan(tag)));
        Require(publication.EditTestPlan(plan, true), QStringLiteral("The page could not be written."));
        return {};
    }
    publication.SetIdTestPlan(TestPlanIdFromKey(key));
    if (kind == kImageProcedure) {
        const QString id = KeyIdShort(tag);
        Procedure procedure;
        procedure.SetKey(key);
        Require(procedure.Find(id), QStringLiteral("The procedure %1 is not in the database.").arg(id));
        publication.SetFileName(PageFiles::InFolder(gTempPath, PageFiles::Procedure(id)));
        Require(publication.EditProcedureSheet(procedure), QStringLiteral("The page could not be written."));
        return {21, 22};
    }
    const QString id = KeyId(tag);
    SubTest subTest;
    subTest.SetKey(key);
    Require(subTest.Find(id), QStringLiteral("The sub-test %1 is not in the database.").arg(id));
    publication.SetFileName(PageFiles::InFolder(gTempPath, PageFiles::SubTest(id)));
    Require(publication.EditSubTest(subTest), QStringLiteral("The page could not be written."));
    return {};
}

QString Template(int number)
{
    bool ok = true;
    const QString text = HTMLTemplate().Load(number, &ok);
    if (!ok)
        throw KvlError(KvlError::kNoCurrentRecord, QStringLiteral("The template %1 could not be read.").arg(number));
    return text;
}

}  // namespace

void FileCommands::mnuFilePrint_Click()
{
    if (!PrinterInstalled()) {
        prompts().Message(QStringLiteral("Pas d'imprimante définie."), Prompts::ProgramTitle(), Prompts::Icon::Critical,
                          Prompts::Buttons::Ok);
        return;
    }
    const ExplorerNode* node =
        CommandSelection(m_host.TreeNode, kImageConfiguration, QStringLiteral("Select an item in the Explorer view."));
    if (!node)
        return;
    // Saving the documents may retitle nodes: the item is known by its key, tag and kind.
    const QString key = node->Key();
    const QString tag = node->Tag();
    const int kind = node->Image();
    LongCommand run;
    try {
        Publication publication;
        publication.SetIdConfiguration(ConfigurationIdFromKey(key));
        run.Progress(10);
        if (!SaveCurrentForm())
            return;
        run.Progress(20);
        IControl* control = windowServices().PrintControl();
        if (!control)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The print and preview control is not available."));
        const PrintTemplates templates = WriteItemPage(publication, key, tag, kind);
        run.Progress(80);
        ApplyPageSetup(*control);
        control->SetHTMLHeader(publication.FormatHeaderFooter(Template(templates.header), true));
        control->SetHTMLFooter(publication.FormatHeaderFooter(Template(templates.footer), false));
        control->Open(publication.FileName(), 1);
        run.Progress(100);
    } catch (const std::exception& error) {
        run.End();
        LogError(QStringLiteral("Error_FilePrint : "), error);
        prompts().Message(QStringLiteral("Koravel can not print the document."), Prompts::ProgramTitle(),
                          Prompts::Icon::Critical, Prompts::Buttons::Ok);
    }
}
