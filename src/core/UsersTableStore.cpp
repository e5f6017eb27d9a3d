// The database side of the users dialog's rows: reading, storing and deleting accounts.
#include "core/UsersTableModel.h"

#include "core/db/AdoConnection.h"
#include "core/db/DbHelpers.h"
#include "platform/BugLog.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "platform/Prompts.h"

#include <QSqlQuery>
#include <algorithm>

// Builds the new list apart from the model, so the view keeps its old rows until the reset below.
// The braces fill Account in the order name, password, description, category name, id, which is
// why value(0) comes last. Returns 0 after a full read and 1 after a KvlError, in which case the
// list holds only the blank row.
int UsersTableModel::LoadUsers()
{
    QList<Account> rows;
    int status = 0;
    try {
        QSqlQuery users =
            gConnection().Query(QStringLiteral("SELECT ID, NAME, PWD, DESCRIPTION, CATEGORY FROM USERS ORDER BY ID"));
        while (users.next()) {
            rows.append({users.value(1).toString(), users.value(2).toString(), users.value(3).toString(),
                         CategoryName(users.value(4).toInt()), users.value(0).toString()});
        }
    } catch (const KvlError& error) {
        LogError(QStringLiteral("Error_LoadUsers : "), error);
        rows.clear();
        status = 1;
    }
    // The blank Account is appended in both outcomes; Apply, StoreRows and DeleteRows treat this
    // last row as the new-user row, never as an account.
    rows.append(Account());
    beginResetModel();
    m_rows = rows;
    // The marked and highlighted indexes point into the old list, so they are cleared inside the
    // reset.
    m_markedRow = -1;
    m_highlightedRow = -1;
    endResetModel();
    return status;
}

int UsersTableModel::Apply()
{
    // Leaves out the trailing new-user row: with only that row, accounts is 0, nothing is checked
    // and StoreRows commits an empty transaction.
    const int accounts = rowCount() - 1;
    for (int row = 0; row < accounts; ++row) {
        if (m_rows[row].name.isEmpty()) {
            prompts().Critical(QStringLiteral("You must fill the name."));
            return 1;
        }
    }
    // Every account would lose the rights to manage the others.
    if (accounts > 0 && IsLastAdministrator(-1)) {
        prompts().Critical(QStringLiteral("At least one account must be an Administrator."));
        return 1;
    }
    // StoreRows appends one id per account in row order, so ids[row] belongs to m_rows[row]; the
    // ids are copied back only after the whole transaction has committed.
    QList<QString> ids;
    try {
        StoreRows(ids);
    } catch (const KvlError& error) {
        prompts().Critical(QStringLiteral("An error has occurred while applying  the changes you requested."));
        LogError(QStringLiteral("Error_ChangeUser:"), error);
        return 1;
    }
    // New rows carry their ids only once they are stored, so a second Apply updates them.
    for (int row = 0; row < accounts; ++row)
        m_rows[row].id = ids[row];
    // Only the Id column changes here, signalled for every row including the blank one.
    emit dataChanged(index(0, Id), index(rowCount() - 1, Id));
    return 0;
}

// All writes run in one DbTransaction: any throw, from a query, a vanished account or a failed
// commit, leaves it uncommitted and its destructor rolls every row back. Example: rows with ids ""
// and "7" give an INSERT under a new id, then an UPDATE WHERE ID = 7.
void UsersTableModel::StoreRows(QList<QString>& ids) const
{
    AdoConnection& connection = gConnection();
    DbTransaction transaction(connection);
    for (int row = 0; row < rowCount() - 1; ++row) {
        const Account& account = m_rows[row];
        // These four values fill the first four placeholders of both statements; the id is
        // appended as the fifth.
        const QVariantList fields{BoundText(account.name), BoundText(account.password), BoundText(account.description),
                                  CategoryCode(account.category)};
        if (account.id.isEmpty()) {
            // Each insert reads the maximum again inside this transaction, so new rows in one pass
            // get consecutive ids: with a maximum of 9, two new rows get 10 and 11.
            const int id = NewId(QStringLiteral("USERS"));
            connection.Query(
                QStringLiteral("INSERT INTO USERS (NAME, PWD, DESCRIPTION, CATEGORY, ID) VALUES (?, ?, ?, ?, ?)"),
                fields + QVariantList{id});
            ids.append(QString::number(id));
            continue;
        }
        QSqlQuery update = connection.Query(
            QStringLiteral("UPDATE USERS SET NAME = ?, PWD = ?, DESCRIPTION = ?, CATEGORY = ? WHERE ID = ?"),
            fields + QVariantList{IdValue(account.id)});
        // No row touched means no row has this ID any more; throwing undoes every change of this
        // pass.
        if (update.numRowsAffected() == 0)
            throw KvlError(KvlError::kNoCurrentRecord,
                           QStringLiteral("The account %1 no longer exists in the database.").arg(account.id));
        ids.append(account.id);
    }
    if (!transaction.Commit())
        throw KvlError(connection.LastErrorNumber(), connection.LastErrorText());
}

// Taken by value and sorted descending with duplicates removed, so removing one row never shifts a
// row still to be handled: {2, 5, 2} becomes {5, 2}, and after row 5 goes, row 2 is where it was.
// A row without an id was never stored and only leaves the model.
void UsersTableModel::DeleteRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || row >= rowCount() || IsNewUserRow(row))
            continue;
        const QString id = m_rows[row].id;
        if (!id.isEmpty()) {
            if (IsLastAdministrator(row)) {
                prompts().Information(QStringLiteral("Can not remove last administrator account."));
                continue;
            }
            // The session would go on under an account that no longer exists.
            if (gUserManagement && id == gUserId) {
                prompts().Information(QStringLiteral("You can not remove the account you are logged in with."));
                continue;
            }
            if (!prompts().Question(QStringLiteral("Do you want to remove the user definitively from database ?")))
                continue;
            bool idOk = false;
            const int value = id.toInt(&idOk);
            // A non-numeric id and any failed DELETE both show the linked-items message; Execute
            // has logged the engine's error.
            if (!idOk || !gConnection().Execute(QStringLiteral("DELETE FROM USERS WHERE ID = ?"), {value})) {
                prompts().Information(
                    QStringLiteral("The user can not be removed from database because it is linked to items."));
                continue;
            }
        }
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        // Clears the mark only when it now points past the end of the list.
        if (m_markedRow >= rowCount())
            m_markedRow = -1;
    }
}
