/*
 * A login dialog that checks a user name and password against the USERS table of the open
 * connection. The constructor builds the form and calls Form_Load, which fills the name from
 * Options/LastUser and puts focus on the password box. A match sets gUserCategory, gUserId and
 * LoginSucceeded, then accepts. Every way of closing the dialog passes through done, which stores
 * the typed name as LastUser and turns the hourglass back on for the caller.
 */
#include "core/ui/frmLogin.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "core/ui/DialogButtons.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

const QString kCaption = QStringLiteral("Login");

}  // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblLabels[0] = new QLabel(QStringLiteral("&User Name:"), this);
    lblLabels[1] = new QLabel(QStringLiteral("&Password:"), this);
    txtUserName = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->addLayout(ButtonRow({cmdOK, cmdCancel}), 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    txtUserName->setMinimumWidth(200);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    Form_Load();
}

void frmLogin::Form_Load()
{
    Hourglass::Reset();
    // With no stored user the box starts as "Admin". Focus goes to the password box because the
    // name is usually filled in already.
    txtUserName->setText(
        Settings::GetSetting(QStringLiteral("Options"), QStringLiteral("LastUser"), QStringLiteral("Admin")));
    txtPassword->setFocus();
}

void frmLogin::cmdOK_Click()
{
    try {
        // COALESCE lets a NULL name or password match an empty box. Both typed texts are passed as
        // bound values, not joined into the SQL text.
        QSqlQuery users =
            gConnection().Query(QStringLiteral("SELECT CATEGORY,ID FROM USERS WHERE COALESCE(NAME, '') = ? AND "
                                               "COALESCE(PWD, '') = ?"),
                                {BoundText(txtUserName->text()), BoundText(txtPassword->text())});
        // No row means the pair does not match. The dialog stays open with the password selected
        // so it can be typed again.
        if (!users.next()) {
            prompts().Message(QStringLiteral("Invalid Password, try again!"), kCaption, Prompts::Icon::None,
                              Prompts::Buttons::Ok);
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        // Only the first matching row is read: column 0 is the category and column 1 is the ID.
        gUserCategory = users.value(0).toInt();
        gUserId = users.value(1).toString();
        LoginSucceeded = true;
        accept();
    } catch (const std::exception& error) {
        prompts().Critical(QStringLiteral("An error has occurred trying to request database."));
        LogError(QStringLiteral("Error_Login:"), error);
    }
}

void frmLogin::cmdCancel_Click()
{
    Hourglass::Reset();
    LoginSucceeded = false;
    reject();
}

// accept, reject and closing the window all end here, so Form_Unload runs on every exit, Cancel
// included.
void frmLogin::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmLogin::Form_Unload()
{
    Settings::SaveSetting(QStringLiteral("Options"), QStringLiteral("LastUser"), txtUserName->text());
    // This sets the hourglass again even after Cancel has just reset it, so the caller's work
    // after the dialog shows it.
    Hourglass::Set();
}
