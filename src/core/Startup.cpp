/*
 * Starts the program in a fixed order. First come the working folders, the session log, the bar
 * picture in the temp folder, file permissions, meta strings and the help file. Then any folder
 * messages are shown, and the stored provider's database is opened, followed by login, upgrades
 * and the main window. Main wraps Run and turns an exception into a message, using
 * m_databaseReached to tell a database failure from a start-up failure. A database failure leaves
 * the user at the connection dialog. A start-up failure with no main window shown ends the program
 * with exit code 1.
 */
#include "core/Startup.h"

#include "core/AppShell.h"
#include "core/BarPicture.h"
#include "core/db/AdoConnection.h"
#include "core/db/SampleDatabase.h"
#include "core/DocumentType.h"
#include "core/HelpFile.h"
#include "core/LoginAndUpgrade.h"
#include "core/OptionDefaults.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this file-level function.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(core);
}

namespace {

const QString kDataBase = QStringLiteral("DataBase");
// The label put before every start-up error written to the log.
const QString kStartupLabel = QStringLiteral("Error_MDIForm_Load : ");

// A configured folder that cannot be used gives way to the default, so that a mistyped option
// never keeps the program from starting. Returns the message for the user, empty when none.
QString UsableFolder(const QString& key, const QString& caption, QString& folder)
{
    // folder ends as the folder actually used: the configured one when it can be prepared,
    // otherwise the default.
    folder = OptionDefaults::Get(key);
    const QString why = AppFolders::PrepareWritableFolder(folder, AppFolders::Make::FolderOnly);
    if (why.isEmpty())
        return QString();
    const QString configured = folder;
    folder = OptionDefaults::Default(key);
    const QString fallbackWhy = AppFolders::PrepareWritableFolder(folder, AppFolders::Make::FolderOnly);
    // When the default cannot be prepared either, nothing is left to fall back on, and start-up
    // stops with error 76.
    if (!fallbackWhy.isEmpty())
        throw KvlError(76, QStringLiteral("Path not found: %1 (%2)").arg(folder, fallbackWhy));
    return QStringLiteral(
               "The %1 folder \"%2\" cannot be used: %3.\nKoravel uses \"%4\" instead; "
               "choose another in Tools > Options.")
        .arg(caption, configured, why, folder);
}

// Makes a folder and the files directly in it usable by their owner again.
void ResetAttributes(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    // The folder itself also gets execute permission for its owner, which a directory needs before
    // it can be entered.
    QFile::setPermissions(
        folder, QFile::permissions(folder) | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only files directly in the folder are reset. Subfolders and their contents keep their
    // permissions.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

}  // namespace

Startup::Startup() : SampleDatabasePath(SampleDatabase::ShippedPath())
{
    InitCoreResources();
}

StartupState Startup::Main()
{
    // Both values are reset so that a repeated call starts afresh.
    m_exitCode = 0;
    m_databaseReached = false;
    try {
        return Run();
    } catch (const std::exception& error) {
        Hourglass::Reset();
        LogError(kStartupLabel, error);
        const QString why = QString::fromUtf8(error.what());
        // Past the folders, the database is what failed: the user chooses another.
        if (m_databaseReached) {
            gConnection().Close();
            prompts().Critical(QStringLiteral("The database could not be used:\n%1").arg(why));
            appShell().ShowConnection();
            return StartupState::NotConnected;
        }
        prompts().Critical(QStringLiteral("Koravel could not start:\n%1").arg(why));
        // With the main window already up, the program goes on without a database. Otherwise there
        // is nothing to show, and the program ends with exit code 1.
        if (appShell().IsMainWindowShown())
            return StartupState::NotConnected;
        m_exitCode = 1;
        return StartupState::Ended;
    }
}

StartupState Startup::Run()
{
    Hourglass::Set();
    // The bar picture is saved into gTempPath, so the folders are prepared first. Their messages
    // are held back until the log below has started.
    const QStringList folderMessages = PrepareFolders();
    WriteBugLog(
        QStringLiteral("Start Koravel session : ") + QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")),
        kLogRewrite);
    QString reason;
    // A bar picture that cannot be saved stops start-up with error 75, reported as a failure of
    // start-up rather than of the database.
    if (!SaveBarPicture(gTempPath, &reason))
        throw KvlError(75, reason);
    ResetAttributes(AppFolders::DefaultDatabaseFolder());
    ResetAttributes(gTempPath);
    BuildMetaStrings();
    LocateHelpFile();
    // Each folder message is logged under error 76 and then shown. The hourglass is reset first so
    // the prompt is not shown under a busy cursor.
    for (const QString& message : std::as_const(folderMessages)) {
        LogError(kStartupLabel, 76, message);
        Hourglass::Reset();
        prompts().Information(message);
    }
    // From here on, any exception counts as a failure of the database, not of start-up.
    m_databaseReached = true;
    if (!OpenDatabase())
        return StartupState::NotConnected;
    const StartupState state = LoginAndUpgrade();
    // The main window is shown only on Connected. The other outcomes have already shown the
    // connection dialog or ended the program.
    if (state == StartupState::Connected)
        appShell().ShowMainWindow();
    return state;
}

QStringList Startup::PrepareFolders()
{
    // The data folder stands in for the program's parent folder, which always exists.
    const QString parent = AppFolders::DataFolder();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops start-up.
    if (!QDir().mkpath(parent))
        throw KvlError(76, QStringLiteral("Path not found: ") + parent);
    QStringList messages;
    messages << UsableFolder(QStringLiteral("TempPath"), QStringLiteral("temp"), gTempPath);
    messages << UsableFolder(QStringLiteral("ImagePath"), QStringLiteral("images"), gImagePath);
    // UsableFolder returns "" for a folder that worked. Dropping those leaves one message per
    // folder that fell back, for example one when only ImagePath is unusable.
    messages.removeAll(QString());
    return messages;
}

void Startup::LocateHelpFile() const
{
    const QFileInfo help(OptionDefaults::Get(QStringLiteral("HelpPath")));
    // The first argument is "" when no help file is there. The second is the path that was looked
    // at, in either case.
    SetHelpFile(help.isFile() ? help.absoluteFilePath() : QString(), help.absoluteFilePath());
}

bool Startup::OpenDatabase()
{
    AdoConnection& connection = gConnection();
    // The provider setting is compared as exact text. When absent it reads "3", the file database
    // at the default path. Any text other than "2", "3" or "5" leads to the connection dialog.
    const QString provider = Settings::GetSetting(kDataBase, QStringLiteral("Provider"), QStringLiteral("3"));
    bool opened = false;
    if (provider == QLatin1String("3")) {
        const QString file =
            Settings::GetSetting(kDataBase, QStringLiteral("DataSource"), AppFolders::DefaultDatabasePath());
        SampleDatabase::ProvideDefault(file, SampleDatabasePath);
        connection.SetProviderType(3);
        opened = connection.OpenAccess(file, QString());
    } else if (provider == QLatin1String("5")) {
        // Without a stored DSN, the data source named "Koravel" is tried.
        connection.DSN = Settings::GetSetting(kDataBase, QStringLiteral("DSN"), QStringLiteral("Koravel"));
        // A data source that asks for a login gets the one the connection dialog stored with it.
        connection.UserID = Settings::GetSetting(kDataBase, QStringLiteral("User"));
        connection.Password = Settings::GetSetting(kDataBase, QStringLiteral("Password"));
        connection.SetProviderType(5);
        opened = connection.DataOpen();
    } else if (provider == QLatin1String("2")) {
        connection.SetProviderType(2);
        opened = connection.OpenSQLServer(Settings::GetSetting(kDataBase, QStringLiteral("Server")),
                                          Settings::GetSetting(kDataBase, QStringLiteral("DataSource")),
                                          Settings::GetSetting(kDataBase, QStringLiteral("User"), QStringLiteral("SA")),
                                          Settings::GetSetting(kDataBase, QStringLiteral("Password")), false);
    } else {
        Hourglass::Reset();
        prompts().Information(QStringLiteral("No database provider found. Define your database connection."));
        appShell().ShowConnection();
        return false;
    }
    // Without an open database the login and the upgrades would only query a closed connection.
    if (!opened) {
        // The open's own error text is logged, shown to the user, and followed by the connection
        // dialog so another database can be chosen.
        const QString why = connection.LastOpenError();
        LogError(kStartupLabel, KvlError::kGeneric, why);
        Hourglass::Reset();
        prompts().Information(why);
        appShell().ShowConnection();
    }
    return opened;
}

StartupState Startup::LoginAndUpgrade()
{
    // Ready maps to Connected. A refused login ends the program, because ShowLogin has already
    // unloaded the windows. Unusable falls through.
    switch (::LoginAndUpgrade()) {
        case ConnectOutcome::Ready:
            return StartupState::Connected;
        case ConnectOutcome::LoginRefused:
            return StartupState::Ended;
        case ConnectOutcome::Unusable:
            break;
    }
    // The user was told why; nothing may read or write this database.
    gConnection().Close();
    appShell().ShowConnection();
    return StartupState::NotConnected;
}
