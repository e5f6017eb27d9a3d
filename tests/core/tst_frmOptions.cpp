/*
 * Tests the options dialog. It covers defaults and stored values in its fields, how switch values
 * are read, what Apply and Cancel store in the Options settings section, the folder and help-file
 * pickers, and turning user management on and off on each test backend. Each test makes its own
 * TestEnvironment and ScriptedPrompts, sets widgets, triggers buttons through the *_Click methods,
 * and reads results back through Option, Users and the globals. The user-management tests replace
 * the windowServices callbacks and install a RecordingShell, so window closing, login, refresh and
 * unloading append to one ordered list. They reset windowServices to a default-constructed
 * WindowServices afterwards.
 */
#include "SchemaFixture.h"
#include "ScriptedPrompts.h"
#include "StartupFakeShell.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/db/kvlDatabase.h"
#include "core/HelpFile.h"
#include "core/OptionDefaults.h"
#include "core/services/WindowServices.h"
#include "core/ui/frmOptions.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Returns the marker "<absent>" when the key was never stored, so a test can tell "not saved" from
// an empty value.
QString Option(const QString& key)
{
    return Settings::GetSetting(QStringLiteral("Options"), key, QStringLiteral("<absent>"));
}

// Records, in order, what the dialog asked of the windows and of the login.
struct Recorder
{
    explicit Recorder(StartupFakeShell& shell)
    {
        windowServices().CloseDocumentWindows = [this] {
            calls << "close";
            return closeAnswer;
        };
        windowServices().RefreshProperties = [this] { calls << "refresh"; };
        shell.onFirstShow = nullptr;
    }
    ~Recorder() { windowServices() = WindowServices(); }
    QStringList calls;
    bool closeAnswer = true;
};

// Lists each USERS row as "name/password/category" in ID order. An empty or NULL password leaves
// nothing between the slashes, as in "Admin//4".
QStringList Users()
{
    QStringList rows;
    QSqlQuery query = gConnection().Query("SELECT NAME, PWD, CATEGORY FROM USERS ORDER BY ID");
    while (query.next())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    return rows;
}

// A fake shell whose login also records its turn.
class RecordingShell final : public AppShell
{
public:
    // The constructor registers this shell through setAppShell and the destructor clears it, so it
    // serves only the test that owns it. Each overridden action appends its name to the caller's
    // list.
    explicit RecordingShell(QStringList& calls) : m_calls(calls) { setAppShell(this); }
    ~RecordingShell() override { setAppShell(nullptr); }
    void ShowMainWindow() override {}
    bool IsMainWindowShown() const override { return true; }
    void ShowConnection() override { m_calls << "connection"; }
    void UnloadWindows() override { m_calls << "unload"; }
    bool RunLogin() override
    {
        m_calls << "login";
        // loginAnswer decides whether the simulated login succeeds; switchOnStopped sets it false
        // to test a refused login.
        return loginAnswer;
    }
    bool loginAnswer = true;

private:
    QStringList& m_calls;
};

}  // namespace

// The options dialog: defaults, storing, pickers, and switching user management on a real
// database.
class tst_frmOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void switchesShowWhatTheFeaturesRead_data();
    void switchesShowWhatTheFeaturesRead();
    void userManagementBox_data();
    void userManagementBox();
    void applyAndCancel();
    void pickers();
    void storeImageMessage();
    void switchOn_data();
    void switchOn();
    // AddBackendRows supplies one row per test backend; the test reads its "backend" column.
    void switchOnStopped_data() { TestDatabase::AddBackendRows(); }
    void switchOnStopped();
    void unusableFolderRefused_data();
    void unusableFolderRefused();
    void switchOff_data() { TestDatabase::AddBackendRows(); }
    void switchOff();
};

void tst_frmOptions::defaults()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    frmOptions dialog;
    // With nothing stored, each field shows its default: the folders from AppFolders, the help
    // path under the data folder, the four switches checked and the template names.
    QCOMPARE(dialog.txtTempPath->text(), AppFolders::DefaultTempPath());
    QCOMPARE(dialog.txtImagePath->text(), AppFolders::DefaultImagePath());
    QCOMPARE(dialog.txtHelp->text(), QDir(AppFolders::DataFolder()).filePath("Help/Koravel_ENG"));
    for (QCheckBox* box :
         {dialog.chkStoreImage, dialog.chkUseSubTestTemplate, dialog.chkPageBreak, dialog.chkMultiPages})
        QVERIFY(box->isChecked());
    QCOMPARE(dialog.txtCharset->text(), QStringLiteral("UTF-8"));
    QCOMPARE(dialog.txtConfTemplate->text(), QStringLiteral("Configuration"));
    QCOMPARE(dialog.txtTesplanTemplate->text(), QStringLiteral("TestPlan"));
    QCOMPARE(dialog.txtSubtestTemplate->text(), QStringLiteral("SubTest"));
    QCOMPARE(dialog.txtProcedureTemplate->text(), QStringLiteral("Procedure"));
    // The lookup ignores case, since "subtest" finds the SubTest default, and an unknown key gives
    // an empty string.
    QCOMPARE(OptionDefaults::Default("subtest"), QStringLiteral("SubTest"));
    QVERIFY(OptionDefaults::Default("NoSuchKey").isEmpty());

    // Stored values win.
    Settings::SaveSetting("Options", "MultiPages", "0");
    Settings::SaveSetting("Options", "TestPlan", "Plan");
    // Settings saved before construction are read by the constructor, so this second dialog shows
    // them instead of the defaults.
    frmOptions stored;
    QVERIFY(!stored.chkMultiPages->isChecked());
    QCOMPARE(stored.txtTesplanTemplate->text(), QStringLiteral("Plan"));
    QVERIFY(prompts.Messages().isEmpty());
}

// A switch is on only when its value reads as 1: the box must show that, whatever else was stored.
void tst_frmOptions::switchesShowWhatTheFeaturesRead_data()
{
    // Only "1", even with surrounding spaces, counts as on. "-1", "2", "True", "yes" and the empty
    // string all count as off.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("padded 1") << " 1 " << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_frmOptions::switchesShowWhatTheFeaturesRead()
{
    QFETCH(QString, value);
    QFETCH(bool, on);
    TestEnvironment env;
    ScriptedPrompts prompts;
    // The same value goes to all three switches, and the dialog's boxes and the OptionDefaults
    // readers must agree on it.
    for (const char* key : {"StoreImage", "SubTestTemplate", "ProcedurePageBreak"})
        Settings::SaveSetting("Options", key, value);
    frmOptions dialog;
    for (QCheckBox* box : {dialog.chkStoreImage, dialog.chkUseSubTestTemplate, dialog.chkPageBreak})
        QCOMPARE(box->isChecked(), on);
    QCOMPARE(OptionDefaults::StoreImage(), on);
    QCOMPARE(OptionDefaults::On("SubTestTemplate"), on);
    QCOMPARE(OptionDefaults::On("ProcedurePageBreak"), on);
}

void tst_frmOptions::userManagementBox_data()
{
    QTest::addColumn<bool>("managed");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("enabled");
    // The box shows gUserManagement. It stays enabled when management is off or the user has
    // category 4; with management on, category 3 finds it disabled.
    QTest::newRow("off") << false << 0 << true;
    QTest::newRow("on, administrator") << true << 4 << true;
    QTest::newRow("on, author") << true << 3 << false;
}

void tst_frmOptions::userManagementBox()
{
    QFETCH(bool, managed);
    QFETCH(int, category);
    QFETCH(bool, enabled);
    TestEnvironment env;
    gUserManagement = managed;
    gUserCategory = category;
    frmOptions dialog;
    QCOMPARE(dialog.chkUserManagement->isChecked(), managed);
    QCOMPARE(dialog.chkUserManagement->isEnabled(), enabled);
}

void tst_frmOptions::applyAndCancel()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    {
        // Cancel without an Apply first stores none of the changed fields.
        frmOptions dialog;
        dialog.txtConfTemplate->setText("Conf");
        dialog.chkPageBreak->setChecked(false);
        dialog.cmdCancel_Click();
    }
    QCOMPARE(Option("Configuration"), QStringLiteral("<absent>"));
    QCOMPARE(Option("ProcedurePageBreak"), QStringLiteral("<absent>"));

    frmOptions dialog;
    dialog.txtTempPath->setText(env.Path("work"));
    dialog.txtImagePath->setText(env.Path("more/pictures"));
    dialog.txtHelp->setText(env.Path("help.hlp"));
    dialog.txtConfTemplate->setText("Conf");
    dialog.txtTesplanTemplate->setText("Plan");
    dialog.txtSubtestTemplate->setText("Step");
    dialog.txtProcedureTemplate->setText("Proc");
    dialog.txtCharset->setText("ISO-8859-1");
    dialog.chkPageBreak->setChecked(false);
    dialog.chkStoreImage->setChecked(false);
    // cmdApply_Click returns 0 when everything was stored; refused Applies in other tests return
    // 1.
    QCOMPARE(dialog.cmdApply_Click(), 0);
    dialog.cmdCancel_Click();

    // Apply writes every key, including the two untouched switches as "1"; switches are stored as
    // "0" or "1".
    const QList<QPair<QString, QString>> expected{{"TempPath", env.Path("work")},
                                                  {"ImagePath", env.Path("more/pictures")},
                                                  {"HelpPath", env.Path("help.hlp")},
                                                  {"Configuration", "Conf"},
                                                  {"TestPlan", "Plan"},
                                                  {"SubTest", "Step"},
                                                  {"Procedure", "Proc"},
                                                  {"Charset", "ISO-8859-1"},
                                                  {"ProcedurePageBreak", "0"},
                                                  {"StoreImage", "0"},
                                                  {"MultiPages", "1"},
                                                  {"SubTestTemplate", "1"}};
    for (const auto& [key, value] : expected)
        QCOMPARE(Option(key), value);
    QCOMPARE(OptionDefaults::Get("SubTest"), QStringLiteral("Step"));
    // Folders are made with their parents and used at once, the bar picture in the new temp folder.
    QCOMPARE(gTempPath, env.Path("work"));
    QVERIFY(QFileInfo(env.Path("work/Bar.bmp")).isFile());
    QVERIFY(QFileInfo(env.Path("more/pictures")).isDir());
    QCOMPARE(gImagePath, env.Path("more/pictures"));
    // A help file that is not there is not set, but the help command says where it was sought.
    QVERIFY(HelpFile().isEmpty());
    QCOMPARE(HelpFileSought(), env.Path("help.hlp"));
    // Apply leaves LastUser alone.
    QCOMPARE(Option("LastUser"), QStringLiteral("<absent>"));
}

void tst_frmOptions::pickers()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    frmOptions dialog;
    const QString before = dialog.txtImagePath->text();
    // ScriptedPrompts answers the next picker with the queued value. The image picker, with
    // nothing queued, leaves its field as it was.
    prompts.Push(QStringLiteral("/srv/temp"));
    dialog.cmdTempFolder_Click();
    dialog.cmdImageFolder_Click();
    QCOMPARE(dialog.txtTempPath->text(), QStringLiteral("/srv/temp"));
    QCOMPARE(dialog.txtImagePath->text(), before);
    QCOMPARE(prompts.History().at(0).kind, QStringLiteral("folder"));
    QCOMPARE(prompts.History().at(0).caption, QStringLiteral("Select a folder"));

    prompts.Push(QStringLiteral("/srv/help/koravel.hlp"));
    dialog.cmdHelp_Click();
    QCOMPARE(dialog.txtHelp->text(), QStringLiteral("/srv/help/koravel.hlp"));
    QCOMPARE(prompts.History().last().caption, QStringLiteral("Select help file"));
    // The bug log is cleared so only the second help pick shows. That pick has no queued answer:
    // the field keeps the last path, Error_Help is logged, and no message is shown.
    env.ClearBugLog();
    dialog.cmdHelp_Click();
    QCOMPARE(dialog.txtHelp->text(), QStringLiteral("/srv/help/koravel.hlp"));
    QVERIFY(env.BugLog().contains("Error_Help : "));
    QVERIFY(prompts.Messages().isEmpty());
}

void tst_frmOptions::storeImageMessage()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    Settings::SaveSetting("Options", "StoreImage", "0");
    frmOptions dialog;
    dialog.show();
    // The stored "0" starts the box unchecked. Checking it shows the storage message once, and
    // unchecking it shows nothing more.
    dialog.chkStoreImage->click();
    QCOMPARE(prompts.Messages(), QStringList{"Only SQLite and PostgreSQL databases manage file storage."});
    QVERIFY(dialog.chkStoreImage->isChecked());
    dialog.chkStoreImage->click();
    QCOMPARE(prompts.Messages().size(), 1);
    dialog.hide();
}

void tst_frmOptions::switchOn_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("accounts");  // "", "admin", or "no table"
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<bool>("adminCreated");
    // Each backend gets two rows, one with an empty USERS table and one where an administrator
    // already exists; only postgres gets the extra row without a users table.
    for (const QString& backend : TestDatabase::Backends()) {
        const QByteArray tag = backend.toLatin1();
        QTest::newRow(tag + ", no account") << backend << "" << QStringList{"Admin//4"} << true;
        // An administrator exists: no account is touched, not even one named Admin.
        QTest::newRow(tag + ", administrator exists")
            << backend << "admin" << QStringList{"chief/pw/4", "Admin/secret/2"} << false;
    }
    // SQLite keeps the author columns of a database made whole, so only the server loses them.
    QTest::newRow("postgres, no users table") << "postgres"
                                              << "no table" << QStringList{"Admin//4"} << true;
}

void tst_frmOptions::switchOn()
{
    QFETCH(QString, backend);
    QFETCH(QString, accounts);
    QFETCH(QStringList, users);
    QFETCH(bool, adminCreated);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    if (accounts == "admin") {
        // chief is the administrator (category 4). The second account is named Admin but has
        // category 2 and must keep its password and category.
        QVERIFY(gConnection().Execute("INSERT INTO USERS VALUES (?, ?, ?, ?, ?)", {1, "chief", "pw", "", 4}));
        QVERIFY(gConnection().Execute("INSERT INTO USERS VALUES (?, ?, ?, ?, ?)", {2, "Admin", "secret", "", 2}));
    } else if (accounts == "no table") {
        // RemoveUserTable returns 0 on success, so switching on has to create the table again
        // before it adds the Admin account.
        QCOMPARE(kvlDatabase().RemoveUserTable(), 0);
    }
    QStringList calls;
    RecordingShell shell(calls);
    // The comma expression records "close" and then answers true, so the document windows agree to
    // close.
    windowServices().CloseDocumentWindows = [&calls] { return calls << "close", true; };
    windowServices().RefreshProperties = [&calls] { calls << "refresh"; };

    frmOptions dialog;
    dialog.chkUserManagement->setChecked(true);
    dialog.cmdOK_Click();
    // The lambdas capture the local list by reference, so they are replaced as soon as OK returns.
    windowServices() = WindowServices();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The document windows close before the login, so a refused login loses no edit.
    QCOMPARE(calls, QStringList({"close", "login", "refresh"}));
    QVERIFY(gUserManagement);
    // gUserManagement is the running flag, and IsUserManagementOn reads the state stored for the
    // next start; both must be on.
    QVERIFY(IsUserManagementOn());
    QCOMPARE(Users(), users);
    QString message = "You must connect to take into account the users management.";
    if (adminCreated)
        message += "\nThe default account is Admin with an empty password.";
    QCOMPARE(prompts.Messages(), QStringList{message});
    QCOMPARE(Option("LastUser"), QStringLiteral("Admin"));

    // Box and flag agree now: a second Apply changes nothing.
    calls.clear();
    // Apply returns 0 and records no call, because nothing differs from the running state.
    QCOMPARE(dialog.cmdApply_Click(), 0);
    QVERIFY(calls.isEmpty());
}

void tst_frmOptions::switchOnStopped()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    const QString temp = gTempPath;  // Apply makes the dialog's folder the log's
    QStringList calls;
    RecordingShell shell(calls);
    // Answering false acts like a user who keeps a document window open. The lambda reads this
    // variable by reference, so the later blocks can change the answer.
    bool closeAnswer = false;
    windowServices().CloseDocumentWindows = [&] { return calls << "close", closeAnswer; };
    {
        // A document window the user keeps open stops the switch before anything changes.
        frmOptions dialog;
        // Keeping the temp folder already in use means only the user-management switch can stop
        // this Apply.
        dialog.txtTempPath->setText(temp);
        dialog.chkUserManagement->setChecked(true);
        // Apply returns 1 when refused, and the only call made was the request to close the
        // windows.
        QCOMPARE(dialog.cmdApply_Click(), 1);
        QCOMPARE(calls, QStringList{"close"});
        QVERIFY(!IsUserManagementOn());
        QVERIFY(Users().isEmpty());
        // Said so, and OK keeps the dialog open for another try or Cancel.
        QCOMPARE(prompts.Messages().size(), 1);
        QVERIFY(prompts.Messages().first().contains("description window was kept open"));
        dialog.show();
        // OK after a refusal shows the message again and does not close the dialog.
        dialog.cmdOK_Click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.Messages().size(), 2);
    }
    {
        // A refused login ends the program through the windows' normal unloading.
        calls.clear();
        closeAnswer = true;
        shell.loginAnswer = false;
        frmOptions dialog;
        dialog.chkUserManagement->setChecked(true);
        dialog.cmdOK_Click();
        // Unloading follows the refused login, and refresh never happens. The running flag stays
        // off while the stored state is already on.
        QCOMPARE(calls, QStringList({"close", "login", "unload"}));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!gUserManagement);
        // The next start asks for the login.
        QVERIFY(IsUserManagementOn());
    }
    {
        // The users table cannot be added: said so, and nothing changes.
        calls.clear();
        prompts.ClearHistory();
        // Without these two INFORMATION rows the database cannot be given a users table, and Apply
        // reports that.
        QVERIFY(gConnection().Execute("DELETE FROM INFORMATION WHERE VERSION IN (?, ?)", {"2.0", "2.1"}));
        frmOptions dialog;
        dialog.txtTempPath->setText(temp);
        dialog.chkUserManagement->setChecked(true);
        QCOMPARE(dialog.cmdApply_Click(), 1);
        QCOMPARE(prompts.Messages(), QStringList{"Can not update the database to manage users."});
        QCOMPARE(calls, QStringList{"close"});
        QVERIFY(!IsUserManagementOn());
        QVERIFY(!gUserManagement);
    }
    {
        // A database failure is reported and logged once.
        gConnection().Close();
        env.ClearBugLog();
        prompts.ClearHistory();
        frmOptions dialog;
        dialog.txtTempPath->setText(temp);
        dialog.chkUserManagement->setChecked(true);
        QCOMPARE(dialog.cmdApply_Click(), 1);
        QCOMPARE(prompts.Messages(), QStringList{"An error has occurred when applying the users' management change."});
        QCOMPARE(env.BugLogEntries(), 1);
        QVERIFY(env.BugLog().contains("Error_UpdateUserManagement :"));
        QVERIFY(!gUserManagement);
    }
    windowServices() = WindowServices();
}

void tst_frmOptions::switchOff()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    // This INFORMATION row and an administrator account make the database start with user
    // management on.
    QVERIFY(gConnection().Execute("INSERT INTO INFORMATION VALUES (?, ?)", {"2.1", "Users managed"}));
    QVERIFY(gConnection().Execute("INSERT INTO USERS VALUES (?, ?, ?, ?, ?)", {1, "Admin", "pw", "", 4}));
    gUserManagement = true;
    gUserCategory = 4;
    int refreshed = 0;
    windowServices().RefreshProperties = [&refreshed] { ++refreshed; };

    frmOptions dialog;
    dialog.chkUserManagement->setChecked(false);
    QCOMPARE(dialog.cmdApply_Click(), 0);
    windowServices() = WindowServices();
    QVERIFY(!gUserManagement);
    QVERIFY(!IsUserManagementOn());
    // Switching off keeps the USERS table and its rows; only the flag and the stored state change.
    // Properties are refreshed once and no message is shown.
    QVERIFY(HasUserTable());
    QCOMPARE(Users(), QStringList{"Admin/pw/4"});
    QCOMPARE(refreshed, 1);
    QVERIFY(prompts.Messages().isEmpty());
}

void tst_frmOptions::unusableFolderRefused_data()
{
    QTest::addColumn<bool>("temp");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each row names which field gets the bad folder, how the folder is made unusable, and a
    // phrase the refusal message must contain.
    QTest::newRow("temp under a file") << true << "underfile"
                                       << "cannot be created";
    QTest::newRow("temp is a file") << true << "file"
                                    << "is a file";
    QTest::newRow("images not writable") << false << "readonly"
                                         << "no file can be written";
    QTest::newRow("images with a line break") << false << "newline"
                                              << "line break";
    QTest::newRow("temp empty") << true << "empty"
                                << "no folder";
}

// Refused with the reason before anything is stored; OK keeps the dialog open for the correction.
void tst_frmOptions::unusableFolderRefused()
{
    QFETCH(bool, temp);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestEnvironment env;
    ScriptedPrompts prompts;
    const QString file = env.Path("plain.txt");
    // The plain file is the obstacle used by the "underfile" and "file" cases.
    QFile(file).open(QIODevice::WriteOnly);
    QString folder = kind == "underfile" ? file + "/Temp"
                     : kind == "file"    ? file
                     : kind == "newline" ? env.Path("Images\nMore")
                     : kind == "empty"   ? QString()
                                         : env.Path("locked");
    if (kind == "readonly") {
        QVERIFY(QDir().mkpath(folder));
        // The owner can only read and enter the folder. If a temporary file can still be created
        // there, permissions are not enforced and the case is skipped.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QTemporaryFile(folder + "/probe-XXXXXX").open())
            QSKIP("Permissions do not hold for this user (root).");
    }
    const QString before = gTempPath;
    frmOptions dialog;
    dialog.show();
    (temp ? dialog.txtTempPath : dialog.txtImagePath)->setText(folder);
    dialog.txtConfTemplate->setText("Conf");
    // Apply refuses before storing anything: neither the bad folder nor the valid Configuration
    // change is saved, and gTempPath stays as it was.
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.Messages().size(), 1);
    QVERIFY2(prompts.Messages().first().contains(reason), qPrintable(prompts.Messages().first()));
    QCOMPARE(Option(temp ? "TempPath" : "ImagePath"), QStringLiteral("<absent>"));
    QCOMPARE(Option("Configuration"), QStringLiteral("<absent>"));
    QCOMPARE(gTempPath, before);
    dialog.cmdOK_Click();
    QVERIFY(dialog.isVisible());
    // The owner's write permission is restored on the folder locked above.
    if (kind == "readonly")
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_MAIN(tst_frmOptions)
#include "tst_frmOptions.moc"
