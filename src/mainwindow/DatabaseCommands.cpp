/*
 * Handles the database menu commands: open, create, back up, repair, and starting the template
 * editor. Handlers ask the user through prompts() and run long work inside a LongCommand, ending
 * it before reporting with Tell. Failures arrive as std::exception. Create and back up log them
 * with LogError; repair relies on its own logging. Host callbacks in m_host run through Run to
 * rebuild the tree and properties or to raise and refresh the window.
 */
#include "mainwindow/DatabaseCommands.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "mainwindow/DatabaseFile.h"
#include "mainwindow/LongCommand.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/DesktopOpen.h"
#include "platform/FileNames.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QDir>

namespace {

// The database folder the file dialogs start in, made when missing.
QString DatabaseFolder()
{
    const QString folder = AppFolders::DefaultDatabaseFolder();
    // The result of mkpath is not checked; the dialog is simply handed the path.
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

void DatabaseCommands::mnuDatabaseOpen_Click()
{
    // ShowConnection's outcome is not looked at; the tree and then the properties are rebuilt in
    // every case.
    Run(m_host.ShowConnection);
    // Whatever the user did there, the tree shows the database open now.
    Run(m_host.InitializeTree);
    Run(m_host.InitializeProperties);
}

void DatabaseCommands::mnuDatabaseCreate_Click()
{
    // The same filter goes to the dialog and to WithFilterSuffix, so the chosen name is matched
    // against it before the file is made.
    const QString filter = QStringLiteral("db (*.db)");
    try {
        const QString chosen =
            prompts().SaveFile(QStringLiteral("Create database"), DatabaseFolder(), filter, QStringLiteral("KVL"));
        // An empty name means the dialog was cancelled; nothing is created and no message is
        // shown.
        if (chosen.isEmpty())
            return;
        // The busy state starts only after the dialog closes and is ended before the success
        // message is shown.
        LongCommand run;
        DatabaseFile::Create(FileNames::WithFilterSuffix(chosen, filter));
        run.End();
        Tell(QStringLiteral("The database has been successfully created."), Prompts::Icon::Information);
    } catch (const std::exception& error) {
        Tell(QStringLiteral("An error occurred while creating the database.\n\n") + QString::fromUtf8(error.what()),
             Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_DatabaseCreate : "), error);
    }
}

void DatabaseCommands::mnuDatabaseBackUp_Click()
{
    AdoConnection& connection = gConnection();
    // Both refusals come before any dialog: a connection that cannot be backed up, and a server
    // connection with no pg_dump program found.
    if (!DatabaseFile::CanBackUp(connection)) {
        Tell(QStringLiteral("Only SQLite files can be backed up."), Prompts::Icon::Information);
        return;
    }
    if (DatabaseFile::IsServer(connection) && DatabaseFile::PgDumpProgram().isEmpty()) {
        Tell(QStringLiteral("The database can not be backed up: pg_dump was not found."), Prompts::Icon::Information);
        return;
    }
    // Unlike create, the busy state here also covers the file dialog.
    LongCommand run;
    try {
        const QString filter = DatabaseFile::BackUpFilter(connection);
        const QString chosen = prompts().SaveFile(QStringLiteral("Back Up Database"), DatabaseFolder(), filter,
                                                  DatabaseFile::BackUpName(connection));
        if (chosen.isEmpty())
            return;
        DatabaseFile::BackUp(connection, FileNames::WithFilterSuffix(chosen, filter));
        run.End();
        Tell(QStringLiteral("The database has been backed up successfully."), Prompts::Icon::Information);
    } catch (const std::exception& error) {
        run.End();
        // Only a KvlError carrying kBackUpCancelled counts as a cancellation and gets an
        // information message. Any other exception shows its text as an error. Both are logged.
        const auto* raised = dynamic_cast<const KvlError*>(&error);
        if (raised && raised->Number() == DatabaseFile::kBackUpCancelled)
            Tell(QStringLiteral("The database back up was cancelled: no back up file was written."),
                 Prompts::Icon::Information);
        else
            Tell(QStringLiteral("An error occurred while during the database back up.\n\n") +
                     QString::fromUtf8(error.what()),
                 Prompts::Icon::Critical);
        LogError(QStringLiteral("Error_BackUp : "), error);
    }
}

void DatabaseCommands::mnuRepairDatabase_Click()
{
    const QString question = QStringLiteral(
        "The database repair may reset some procedures' results.\n"
        "Do you still want to proceed ?");
    // Any answer but Yes leaves the database untouched.
    if (prompts().Message(question, Prompts::ProgramTitle(), Prompts::Icon::Exclamation, Prompts::Buttons::YesNo) !=
        Prompts::Answer::Yes)
        return;
    LongCommand run;
    try {
        // Progress goes to 10 before the window is raised; 90 and 100 are set on the progress bar
        // directly after the repair and the refresh.
        run.Progress(0);
        run.Progress(10);
        Run(m_host.Raise);
        // A non-zero result is turned into an exception, so a failed repair takes the same path as
        // a thrown one.
        if (kvlDatabase().Repair() != 0)
            throw KvlError(KvlError::kGeneric, QStringLiteral("The repair failed."));
        gProgressBar().SetValue(90);
        Run(m_host.Refresh);
        gProgressBar().SetValue(100);
        Tell(QStringLiteral("Database has been repaired successfully."), Prompts::Icon::Information);
        run.End();
    } catch (const std::exception&) {
        // Repair logged its own failure.
        run.End();
        Tell(QStringLiteral("An error occurred during database repair."), Prompts::Icon::Critical);
    }
}

void DatabaseCommands::mnuToolTemplates_Click()
{
    const QString folder = AppFolders::DataFolder();
    // The editor is expected in the data folder under a fixed name; if it cannot be started, the
    // message names the folder searched.
    const QString program = QDir(folder).filePath(QStringLiteral("Pagewright"));
    if (!desktopOpen().StartDetached(program, {}))
        Tell(QStringLiteral("The template editor \"Pagewright\" was not found in the program folder %1.").arg(folder),
             Prompts::Icon::Exclamation);
}
