// The connection dialog's handlers: filling and switching the modes, and Apply.
#include "core/ui/frmConnection.h"

#include "core/db/AdoConnection.h"
#include "core/db/OdbcCatalog.h"
#include "core/LoginAndUpgrade.h"
#include "core/services/WindowServices.h"
#include "platform/AppFolders.h"
#include "platform/BugLog.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QString kDataBase = QStringLiteral("DataBase");
const QString kNone = QStringLiteral("(None)");
const QString kFileLabel = QStringLiteral("Database file &path :");

QString Stored(const QString& key, const QString& defaultValue = QString())
{
    return Settings::GetSetting(kDataBase, key, defaultValue);
}

// Selects the entry whose text is `text`; false when the list has none.
bool SelectText(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

}  // namespace

void frmConnection::Form_Load()
{
    SSTab1->setCurrentIndex(0);
    FillLists();
    txtUID->setText(Stored(QStringLiteral("User")));
    txtPWD->setText(Stored(QStringLiteral("Password")));
    txtLogin->setText(Stored(QStringLiteral("LoginTimeOut")));
    txtQuery->setText(Stored(QStringLiteral("QueryTimeOut")));

    const QString provider = Stored(QStringLiteral("Provider"), QStringLiteral("3"));
    if (provider == QLatin1String("5")) {
        optODBC->setChecked(true);
        optODBC_Click();
        if (SelectText(cboDSNList, gConnection().DSN))
            cboDSNList_Click();
        return;
    }
    if (provider == QLatin1String("3") || provider == QLatin1String("2")) {
        optDSNLess->setChecked(true);
        optDSNLess_Click();
        // A stored driver that this machine lacks falls back to the built-in one of the provider,
        // so that the mode always matches the stored database.
        if (SelectText(cboDrivers, Stored(QStringLiteral("Driver"))) ||
            SelectText(cboDrivers, provider == QLatin1String("2") ? ServerDriver : FileDriver))
            cboDrivers_Click();
        // On a first run start-up opened the default database: show it, not an empty box.
        txtDatabase->setText(Stored(QStringLiteral("DataSource"),
                                    provider == QLatin1String("3") ? AppFolders::DefaultDatabasePath() : QString()));
        if (provider == QLatin1String("2"))
            txtServer->setText(Stored(QStringLiteral("Server")));
        return;
    }
    optDSNLess->setChecked(true);
    cboDrivers->setCurrentIndex(1);
    cboDrivers_Click();
    txtDatabase->setText(Stored(QStringLiteral("DataSource"), txtDatabase->text()));
}

void frmConnection::FillLists()
{
    cboDSNList->clear();
    cboDrivers->clear();
    cboDSNList->addItem(kNone);
    cboDrivers->addItems({kNone, FileDriver, ServerDriver});
    const OdbcCatalog& catalog = odbcCatalog();
    QStringList drivers;
    for (const OdbcCatalog::DataSource& source : catalog.DataSources()) {
        cboDSNList->addItem(source.name);
        drivers.append(source.driver);
    }
    drivers += catalog.Drivers();
    for (const QString& driver : drivers) {
        if (!driver.isEmpty() && cboDrivers->findText(driver, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            cboDrivers->addItem(driver);
    }
}

bool frmConnection::ServerDriverChosen() const
{
    return cboDrivers->currentText().toUpper().contains(QLatin1String("POSTGRESQL"));
}

void frmConnection::cboDrivers_Click()
{
    m_changed = true;
    const bool server = ServerDriverChosen();
    lblServer->setText(server ? QStringLiteral("&Server Name :") : kFileLabel);
    lblServer->setBuddy(server ? txtServer : txtDatabase);
    txtServer->setEnabled(server);
    cmdDatabaseFile->setEnabled(!server);
    ShowPathBoxes(server);
    txtDatabase->clear();
}

void frmConnection::ShowPathBoxes(bool server)
{
    // The label sits beside the box that takes what it names; a database file needs no server box.
    txtServer->setVisible(server);
    m_pathGrid->addWidget(lblServer, server ? 4 : 5, 0);
    txtDatabase->setPlaceholderText(server ? QStringLiteral("database name") : QString());
}

void frmConnection::cboDSNList_Click()
{
    m_changed = true;
    const bool none = cboDSNList->currentText() == kNone;
    txtServer->setEnabled(none);
    txtDatabase->setEnabled(none);
    cboDrivers->setEnabled(none);
}

void frmConnection::optODBC_Click()
{
    m_changed = true;
    cboDSNList->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{cboDrivers, txtServer, txtDatabase, cmdDatabaseFile})
        control->setEnabled(false);
}

void frmConnection::optDSNLess_Click()
{
    m_changed = true;
    cboDSNList->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{cboDrivers, txtServer, txtDatabase, cmdDatabaseFile})
        control->setEnabled(true);
}

void frmConnection::cmdDatabaseFile_Click()
{
    const QString file =
        prompts().OpenFile(QString(), AppFolders::DefaultDatabaseFolder(), QStringLiteral("SQLite Files (*.db)"));
    if (!file.isEmpty())
        txtDatabase->setText(file);
}

bool frmConnection::ValidateTimeOut(QLineEdit* box)
{
    const QString text = box->text().trimmed();
    bool number = true;
    if (!text.isEmpty())
        text.toDouble(&number);
    if (number)
        return true;
    SSTab1->setCurrentIndex(2);
    prompts().Information(QStringLiteral("Please insert a numeric value in the field."));
    return false;
}

bool frmConnection::OpenByMode()
{
    AdoConnection& connection = gConnection();
    if (optODBC->isChecked()) {
        connection.DSN = cboDSNList->currentText();
        connection.SetProviderType(5);
        return connection.DataOpen();
    }
    if (!ServerDriverChosen()) {
        connection.DataSource = txtDatabase->text();
        connection.SetProviderType(3);
        return connection.OpenAccess(txtDatabase->text(), QString());
    }
    connection.SetProviderType(2);
    return connection.OpenSQLServer(txtServer->text(), txtDatabase->text(), txtUID->text(), txtPWD->text(), false);
}

int frmConnection::cmdApply_Click()
{
    if (!ValidateTimeOut(txtLogin) || !ValidateTimeOut(txtQuery))
        return 1;
    Hourglass::Set();
    // An editor left open would later save into the database chosen now.
    if (m_changed && !windowServices().CloseDocuments()) {
        Hourglass::Reset();
        return 1;
    }
    // The database in use, to go back to when the new choice cannot be used.
    AdoConnection& connection = gConnection();
    const bool wasOpen = connection.IsOpen();
    const int previousProvider = connection.ProviderType();
    const QStringList previous{connection.DataSource, connection.InitialCatalog, connection.UserID,
                               connection.Password, connection.DSN};
    const bool previousNt = connection.UseNTSecurity;
    connection.Password = txtPWD->text();
    connection.UserID = txtUID->text();

    int status = 1;
    m_loginRefused = false;
    // Empty when the user was told already (a database without our tables).
    QString why;
    if (OpenByMode()) {
        try {
            const ConnectOutcome outcome = LoginAndUpgrade();
            m_loginRefused = outcome == ConnectOutcome::LoginRefused;
            status = outcome == ConnectOutcome::Ready ? 0 : 1;
        } catch (const std::exception& error) {
            // Opened, but not a database this program can read.
            LogError(QStringLiteral("Error_cmdApply_Click : "), error);
            why = QString::fromUtf8(error.what());
        }
        // Nothing may read or write a database that is not ours.
        if (status != 0 && !m_loginRefused)
            gConnection().Close();
    } else {
        why = gConnection().LastOpenError();
    }
    bool restored = false;
    if (status != 0 && !m_loginRefused && wasOpen) {
        connection.SetProviderType(previousProvider);
        connection.DataSource = previous[0];
        connection.InitialCatalog = previous[1];
        connection.UserID = previous[2];
        connection.Password = previous[3];
        connection.DSN = previous[4];
        connection.UseNTSecurity = previousNt;
        restored = connection.DataOpen();
    }
    Hourglass::Reset();
    if (!why.isEmpty())
        prompts().Critical(QStringLiteral("The connection to database failed.\n\n") + why);
    // Back on the database in use, the status bar names it as before.
    if (!restored)
        windowServices().ShowDatabaseText(txtDatabase->text());
    // Only a connection that worked is stored, so the next start never meets one that cannot; a
    // refused login is the user's, not the database's.
    if (status == 0 || m_loginRefused)
        SaveSettings();
    // The windows are gone and the program ends.
    if (m_loginRefused)
        reject();
    return status;
}

void frmConnection::SaveSettings() const
{
    const AdoConnection& connection = gConnection();
    Settings::SaveSetting(kDataBase, QStringLiteral("Provider"), QString::number(connection.ProviderType()));
    Settings::SaveSetting(kDataBase, QStringLiteral("DataSource"), txtDatabase->text());
    Settings::SaveSetting(kDataBase, QStringLiteral("Server"), txtServer->text());
    Settings::SaveSetting(kDataBase, QStringLiteral("Driver"), cboDrivers->currentText());
    Settings::SaveSetting(kDataBase, QStringLiteral("User"), txtUID->text());
    // Kept as plain text, as start-up needs it; the settings file is readable by its owner only.
    Settings::SaveSetting(kDataBase, QStringLiteral("Password"), txtPWD->text());
    Settings::SaveSetting(kDataBase, QStringLiteral("LoginTimeOut"), txtLogin->text());
    Settings::SaveSetting(kDataBase, QStringLiteral("QueryTimeOut"), txtQuery->text());
    Settings::SaveSetting(kDataBase, QStringLiteral("DSN"), connection.DSN);
}

void frmConnection::cmdOK_Click()
{
    // A refused time-out keeps the dialog open for the correction.
    if (!ValidateTimeOut(txtLogin) || !ValidateTimeOut(txtQuery))
        return;
    cmdApply_Click();
    if (!m_loginRefused)
        accept();
}

void frmConnection::cmdCancel_Click()
{
    reject();
}
