// The options dialog's filling, storing and user-management switch.
#include "core/ui/frmOptions.h"

#include "core/BarPicture.h"
#include "core/HelpFile.h"
#include "core/OptionDefaults.h"
#include "core/services/WindowServices.h"
#include "core/ShowLogin.h"
#include "core/UserManagementSwitch.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The user category compared with gUserCategory to decide who may switch user management off.
constexpr int kAdministrator = 4;

void Store(const QString& key, const QString& value)
{
    Settings::SaveSetting(OptionDefaults::Section, key, value);
}

// A check box is stored as "1" or "0".
void Store(const QString& key, const QCheckBox* box)
{
    Store(key, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Cancelling the picker keeps the folder the box shows.
void PickFolder(QLineEdit* box)
{
    const QString folder = prompts().Folder(QStringLiteral("Select a folder"), box->text());
    if (!folder.isEmpty())
        box->setText(folder);
}

}  // namespace

void frmOptions::Form_Load()
{
    chkUserManagement->setChecked(gUserManagement);
    // Anyone may switch user management on. Once it is on, only an administrator may switch it
    // off.
    chkUserManagement->setEnabled(!gUserManagement || gUserCategory == kAdministrator);
    txtTempPath->setText(OptionDefaults::Get(QStringLiteral("TempPath")));
    txtImagePath->setText(OptionDefaults::Get(QStringLiteral("ImagePath")));
    txtHelp->setText(OptionDefaults::Get(QStringLiteral("HelpPath")));
    chkStoreImage->setChecked(OptionDefaults::On(QStringLiteral("StoreImage")));
    chkUseSubTestTemplate->setChecked(OptionDefaults::On(QStringLiteral("SubTestTemplate")));
    chkPageBreak->setChecked(OptionDefaults::On(QStringLiteral("ProcedurePageBreak")));
    chkMultiPages->setChecked(OptionDefaults::MultiPages());
    txtCharset->setText(OptionDefaults::Get(QStringLiteral("Charset")));
    txtConfTemplate->setText(OptionDefaults::Get(QStringLiteral("Configuration")));
    txtTesplanTemplate->setText(OptionDefaults::Get(QStringLiteral("TestPlan")));
    txtSubtestTemplate->setText(OptionDefaults::Get(QStringLiteral("SubTest")));
    txtProcedureTemplate->setText(OptionDefaults::Get(QStringLiteral("Procedure")));
}

void frmOptions::chkStoreImage_Click()
{
    // The note appears only while the dialog is shown, and only when the box becomes checked.
    if (chkStoreImage->isChecked() && isVisible())
        prompts().Information(QStringLiteral("Only SQLite and PostgreSQL databases manage file storage."));
}

void frmOptions::cmdTempFolder_Click()
{
    PickFolder(txtTempPath);
}

void frmOptions::cmdImageFolder_Click()
{
    PickFolder(txtImagePath);
}

void frmOptions::cmdHelp_Click()
{
    const QString file =
        prompts().OpenFile(QStringLiteral("Select help file"), HelpFile(), QStringLiteral("hlp (*.hlp)"));
    if (file.isEmpty()) {
        // A cancelled pick is logged and leaves the help box unchanged.
        LogError(QStringLiteral("Error_Help : "), 32755, QStringLiteral("Cancel was selected."));
        return;
    }
    txtHelp->setText(file);
}

bool frmOptions::FoldersUsable()
{
    // The temp folder is checked before the images folder, and the first one refused stops the
    // loop.
    for (QLineEdit* box : {txtTempPath, txtImagePath}) {
        const QString why = AppFolders::PrepareWritableFolder(box->text());
        if (why.isEmpty())
            continue;
        // A folder that cannot be used would lose the error log and the work files silently.
        prompts().Critical(
            QStringLiteral("The %1 folder \"%2\" cannot be used: %3.\nChoose another folder.")
                .arg(box == txtTempPath ? QStringLiteral("temp") : QStringLiteral("images"), box->text(), why));
        box->setFocus();
        return false;
    }
    return true;
}

int frmOptions::cmdApply_Click()
{
    if (!FoldersUsable())
        return 1;
    // This is compared before gTempPath is overwritten, so the bar picture is written only when
    // the folder really changes.
    const bool newTemp = txtTempPath->text() != gTempPath;
    Store(QStringLiteral("TempPath"), txtTempPath->text());
    gTempPath = txtTempPath->text();
    // The report pages written from now on refer to the bar picture in the new folder.
    QString reason;
    // A failure to write the picture is reported, but the remaining settings are still stored.
    if (newTemp && !SaveBarPicture(gTempPath, &reason))
        prompts().Critical(reason);
    Store(QStringLiteral("HelpPath"), txtHelp->text());
    // The first argument is the path only when it names an existing file, and empty otherwise. The
    // typed text always goes as the second argument.
    SetHelpFile(QFileInfo(txtHelp->text()).isFile() ? txtHelp->text() : QString(), txtHelp->text());
    Store(QStringLiteral("ImagePath"), txtImagePath->text());
    gImagePath = txtImagePath->text();
    Store(QStringLiteral("SubTestTemplate"), chkUseSubTestTemplate);
    Store(QStringLiteral("ProcedurePageBreak"), chkPageBreak);
    Store(QStringLiteral("MultiPages"), chkMultiPages);
    Store(QStringLiteral("Configuration"), txtConfTemplate->text());
    Store(QStringLiteral("TestPlan"), txtTesplanTemplate->text());
    Store(QStringLiteral("SubTest"), txtSubtestTemplate->text());
    Store(QStringLiteral("Procedure"), txtProcedureTemplate->text());
    Store(QStringLiteral("Charset"), txtCharset->text());
    Store(QStringLiteral("StoreImage"), chkStoreImage);
    // Every setting is stored before the switch runs, so a failed or refused switch still keeps
    // them. Apply's result comes from the switch alone.
    return UpdateUserManagement();
}

void frmOptions::cmdOK_Click()
{
    // Anything not applied keeps the dialog open, its message shown, for a correction or Cancel.
    if (cmdApply_Click() == 0)
        accept();
}

void frmOptions::cmdCancel_Click()
{
    reject();
}

int frmOptions::UpdateUserManagement()
{
    const bool wanted = chkUserManagement->isChecked();
    // With no change the database is not touched, and Apply succeeds.
    if (wanted == gUserManagement)
        return 0;
    try {
        if (wanted)
            return SwitchUserManagementOn();
        // gUserManagement is cleared only after SwitchOff returns, so if it throws the flag stays
        // set.
        UserManagementSwitch::SwitchOff();
        gUserManagement = false;
        windowServices().RefreshPropertyRows();
        return 0;
    } catch (const std::exception& error) {
        // SwitchUserManagementOn may throw after setting the hourglass, so it is reset here.
        Hourglass::Reset();
        prompts().Critical(QStringLiteral("An error has occurred when applying the users' management change."));
        LogError(QStringLiteral("Error_UpdateUserManagement :"), error);
        return 1;
    }
}

int frmOptions::SwitchUserManagementOn()
{
    // The editors close first, each with its own question, so that a refused login further on
    // ends the program with nothing left unsaved. One kept open stops the switch; Apply retries.
    if (!windowServices().CloseDocuments()) {
        prompts().Information(
            QStringLiteral("User management was not switched on: a description window was kept "
                           "open. Close it, then apply again."));
        return 1;
    }
    Hourglass::Set();
    const UserManagementSwitch::Outcome outcome = UserManagementSwitch::SwitchOn();
    Hourglass::Reset();
    if (outcome == UserManagementSwitch::Outcome::NoUserTable) {
        prompts().Critical(QStringLiteral("Can not update the database to manage users."));
        // The flag stays off, and Apply returns 1 so OK keeps the dialog open.
        gUserManagement = false;
        return 1;
    }
    QString text = QStringLiteral("You must connect to take into account the users management.");
    if (outcome == UserManagementSwitch::Outcome::AdminCreated)
        text += QStringLiteral("\nThe default account is Admin with an empty password.");
    prompts().Information(text);
    // Stores Admin as the last user, the account the login box then offers first.
    Store(QStringLiteral("LastUser"), QStringLiteral("Admin"));
    if (!ShowLogin()) {
        // ShowLogin has closed the main window: the program ends through its normal shutdown.
        m_loginRefused = true;
        reject();
        return 1;
    }
    // User management counts as on only after a successful login.
    gUserManagement = true;
    windowServices().RefreshPropertyRows();
    // The login dialog sets the hourglass on closing, so it is reset again here.
    Hourglass::Reset();
    return 0;
}
