// The main window's database, tools, publication, exchange, print and save commands: the dialogs
// and panes they reach.
#include "core/ui/frmConnection.h"
#include "core/ui/frmOptions.h"
#include "core/ui/frmTableManagement.h"
#include "editor/frmCSS.h"
#include "mainwindow/DatabaseCommands.h"
#include "mainwindow/ExplorerTreeModel.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/PublicationCommands.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"
#include "mainwindow/frmProperties.h"
#include "platform/KvlError.h"
#include "publishing/ui/frmDlgImport.h"
#include "publishing/ui/frmPageSetUp.h"
#include "publishing/ui/frmWebBrowser.h"

#include <QMdiArea>

// Builds DatabaseCommands with callbacks that open modal dialogs, reset the tree and the property
// grid, refresh and raise the window, then registers each database and tools command by name. Each
// dialog lives on the stack, and exec blocks until it closes.
void frmMdi::InstallDatabaseCommands()
{
    DatabaseCommands::Host host;
    host.ShowConnection = [this] {
        frmConnection dialog(this);
        dialog.exec();
    };
    // The users dialog is built with no parent, unlike the others here.
    host.ShowUsers = [] {
        frmTableManagement dialog;
        dialog.exec();
    };
    host.ShowOptions = [this] {
        frmOptions dialog(this);
        dialog.exec();
    };
    host.ShowStyleSheet = [this] {
        frmCSS dialog(this);
        dialog.exec();
    };
    // The null checks let these run before the explorer or properties pane exists.
    host.InitializeTree = [this] {
        if (m_explorer)
            m_explorer->tvTestPlan_Initialize();
    };
    host.InitializeProperties = [this] {
        if (m_properties)
            m_properties->grdProperties_Initialize();
    };
    // Refresh goes through the same handler as the View menu command.
    host.Refresh = [this] { RunCommand(QStringLiteral("mnuViewRefresh")); };
    host.Raise = [this] {
        show();
        raise();
    };
    m_database = std::make_unique<DatabaseCommands>(std::move(host));
    DatabaseCommands* commands = m_database.get();
    const QList<std::pair<QString, void (DatabaseCommands::*)()>> handlers = {
        {QStringLiteral("mnuDatabaseOpen"), &DatabaseCommands::mnuDatabaseOpen_Click},
        {QStringLiteral("mnuDatabaseCreate"), &DatabaseCommands::mnuDatabaseCreate_Click},
        {QStringLiteral("mnuDatabaseBackUp"), &DatabaseCommands::mnuDatabaseBackUp_Click},
        {QStringLiteral("mnuRepairDatabase"), &DatabaseCommands::mnuRepairDatabase_Click},
        {QStringLiteral("mnuToolsUsers"), &DatabaseCommands::mnuToolsUsers_Click},
        {QStringLiteral("mnuToolsOptions"), &DatabaseCommands::mnuToolsOptions_Click},
        {QStringLiteral("mnuToolTemplates"), &DatabaseCommands::mnuToolTemplates_Click},
        {QStringLiteral("mnuToolsCSS"), &DatabaseCommands::mnuToolsCSS_Click},
    };
    for (const auto& [name, member] : handlers)
        InstallHandler(name, [commands, member = member] { (commands->*member)(); });
}

// The explorer's current index decides the node; with no explorer the result is nullptr.
ExplorerNode* frmMdi::TreeSelectedNode() const
{
    return m_explorer ? m_explorer->Model()->NodeAt(m_explorer->tvTestPlan()->currentIndex()) : nullptr;
}

// Sets up two command groups, publication exports and file commands, which both take the tree's
// current node rather than the globally selected one.
void frmMdi::InstallPublicationCommands()
{
    PublicationCommands::Host publication;
    publication.TreeNode = [this] { return TreeSelectedNode(); };
    publication.Raise = [this] { raise(); };
    m_publication = std::make_unique<PublicationCommands>(std::move(publication));
    PublicationCommands* publish = m_publication.get();
    // The export commands are registered one by one; they hold a raw pointer into m_publication.
    InstallHandler(QStringLiteral("mnuExportHTML"), [publish] { publish->mnuExportHTML_Click(); });
    InstallHandler(QStringLiteral("mnuExportWord"), [publish] { publish->mnuExportWord_Click(); });
    InstallHandler(QStringLiteral("mnuExportRTF"), [publish] { publish->mnuExportRTF_Click(); });

    FileCommands::Host host;
    host.TreeNode = [this] { return TreeSelectedNode(); };
    host.Raise = [this] { raise(); };
    // Save and print handlers can ask whether any editor window is active.
    host.HasActiveChild = [this] { return MdiArea()->currentSubWindow() != nullptr; };
    host.ShowImport = [this](const QString& file) {
        frmDlgImport dialog(this);
        dialog.SetFileName(file);
        dialog.exec();
    };
    host.ShowPageSetUp = [this] {
        frmPageSetUp dialog(this);
        dialog.exec();
    };
    // A window that can't be created is thrown as a KvlError carrying the reason Create gave. When
    // it exists but loaded nothing, it is not shown, and the callback still returns true.
    host.ShowPreview = [this] {
        QString reason;
        const std::unique_ptr<frmWebBrowser> preview = frmWebBrowser::Create(this, &reason);
        if (!preview)
            throw KvlError(KvlError::kGeneric, reason);
        // A node without a test plan was refused by the window itself, with its message.
        if (preview->IsLoaded())
            preview->exec();
        return true;
    };
    m_files = std::make_unique<FileCommands>(std::move(host));
    FileCommands* files = m_files.get();
    const QList<std::pair<QString, void (FileCommands::*)()>> handlers = {
        {QStringLiteral("mnuFileSave"), &FileCommands::mnuFileSave_Click},
        {QStringLiteral("mnuFileSaveAll"), &FileCommands::mnuFileSaveAll_Click},
        {QStringLiteral("mnuExportXML"), &FileCommands::mnuExportXML_Click},
        {QStringLiteral("mnuFileImport"), &FileCommands::mnuFileImport_Click},
        {QStringLiteral("mnuFilePrint"), &FileCommands::mnuFilePrint_Click},
        {QStringLiteral("mnuFilePageSetUp"), &FileCommands::mnuFilePageSetUp_Click},
        {QStringLiteral("mnuFilePreview"), &FileCommands::mnuFilePreview_Click},
    };
    // Registered as for the database commands, each handler holding a raw pointer into m_files.
    for (const auto& [name, member] : handlers)
        InstallHandler(name, [files, member = member] { (files->*member)(); });
}
