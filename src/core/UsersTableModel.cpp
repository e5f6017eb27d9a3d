/*
 * Holds the rows of the users dialog as accounts in memory, starting with one empty row for
 * entering a new user. Text supplies each cell, and also draws the marker column: "*" on the
 * new-user row and "..." on the marked row. A highlighted row is drawn white on dark blue
 * everywhere except the marker column. Edits go through setData, and an edit of the new-user row
 * appends another empty row. Rows store categories by name, and CategoryName and CategoryCode
 * translate those names to and from codes.
 */
#include "core/UsersTableModel.h"

#include "platform/Prompts.h"

#include <QBrush>
#include <QFont>

namespace {

const QString kAdministratorName = QStringLiteral("Administrator");

}  // namespace

UsersTableModel::UsersTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The table starts with one empty row, ready to take a new user.
    m_rows.append(Account());
}

QString UsersTableModel::CategoryName(int code)
{
    // Only codes 4, 3 and 2 have names. Every other code, including 1 and 0, reads "Unknown".
    switch (code) {
        case 4:
            return kAdministratorName;
        case 3:
            return QStringLiteral("Author");
        case 2:
            return QStringLiteral("Tester");
        default:
            return QStringLiteral("Unknown");
    }
}

int UsersTableModel::CategoryCode(const QString& name)
{
    // Matching is exact, so "administrator" gives 0. "Unknown" gives 1, and any other text, ""
    // included, gives 0.
    if (name == kAdministratorName)
        return 4;
    if (name == QLatin1String("Author"))
        return 3;
    if (name == QLatin1String("Tester"))
        return 2;
    if (name == QLatin1String("Unknown"))
        return 1;
    return 0;
}

QStringList UsersTableModel::CategoryNames()
{
    // These are the categories offered as choices, so "Unknown" is not among them.
    return {kAdministratorName, QStringLiteral("Author"), QStringLiteral("Tester")};
}

int UsersTableModel::EditLength(int column)
{
    // A length of 0 also makes the column read-only through flags, so Marker and Id cannot be
    // edited.
    switch (column) {
        case Name:
        case Password:
            return 10;
        case Description:
            return 50;
        case Category:
            return 255;
        default:
            return 0;
    }
}

bool UsersTableModel::IsLastAdministrator(int row) const
{
    // Compares category names, not codes. The result is true when no row other than row holds
    // "Administrator", whether or not row itself does.
    for (int other = 0; other < rowCount(); ++other) {
        if (other != row && m_rows[other].category == kAdministratorName)
            return false;
    }
    return true;
}

bool UsersTableModel::CanLeaveRow(int row) const
{
    // Only an existing account with an empty name holds the user back. An index outside the table,
    // or the new-user row, can always be left.
    if (row < 0 || row >= rowCount() || IsNewUserRow(row) || !m_rows[row].name.isEmpty())
        return true;
    prompts().Critical(QStringLiteral("You must fill the name."));
    return false;
}

void UsersTableModel::MarkRow(int row)
{
    m_markedRow = row;
    // The whole marker column is refreshed, because the row that lost the mark changes as well as
    // the one that gained it.
    emit dataChanged(index(0, Marker), index(rowCount() - 1, Marker));
}

void UsersTableModel::HighlightRow(int row)
{
    m_highlightedRow = row;
    emit dataChanged(index(0, Name), index(rowCount() - 1, Category));
}

void UsersTableModel::AppendNewUserRow()
{
    // The row goes after the last one, inside beginInsertRows and endInsertRows, so views learn of
    // it.
    beginInsertRows(QModelIndex(), rowCount(), rowCount());
    m_rows.append(Account());
    endInsertRows();
    // Marking the same row again refreshes the marker column over the grown table, including the
    // new row.
    MarkRow(m_markedRow);
}

QString UsersTableModel::Text(int row, int column) const
{
    const Account& account = m_rows[row];
    switch (column) {
        case Marker:
            if (IsNewUserRow(row))
                return QStringLiteral("*");
            // The new-user row shows "*" even when it is the marked row.
            return row == m_markedRow ? QStringLiteral("...") : QString();
        case Name:
            return account.name;
        case Password:
            return account.password;
        case Description:
            return account.description;
        case Category:
            return account.category;
        case Id:
            return account.id;
        default:
            return QString();
    }
}

int UsersTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int UsersTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UsersTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // The marker column keeps its own look on the highlighted row.
    const bool highlighted = index.row() == m_highlightedRow && index.column() != Marker;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(index.row(), index.column());
        case Qt::FontRole:
            if (index.column() == Marker) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return QVariant();
        case Qt::BackgroundRole:
            return highlighted ? QBrush(Qt::darkBlue) : QVariant();
        case Qt::ForegroundRole:
            return highlighted ? QBrush(Qt::white) : QVariant();
        default:
            return QVariant();
    }
}

bool UsersTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags check means only the columns that EditLength gives a length accept edits.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // An unchanged value succeeds without sending a change signal. So entering the text already
    // there in the new-user row appends no further row.
    if (text == Text(index.row(), index.column()))
        return true;
    Account& account = m_rows[index.row()];
    switch (index.column()) {
        case Name:
            account.name = text;
            break;
        case Password:
            account.password = text;
            break;
        case Description:
            account.description = text;
            break;
        case Category:
            account.category = text;
            break;
        default:
            return false;
    }
    emit dataChanged(index, index);
    // When the edited row was the new-user row, another empty row is appended after the last one,
    // so an empty row remains for the next user.
    if (IsNewUserRow(index.row()))
        AppendNewUserRow();
    return true;
}

Qt::ItemFlags UsersTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return EditLength(index.column()) > 0 ? flags | Qt::ItemIsEditable : flags;
}

QVariant UsersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case Name:
            return QStringLiteral("Name");
        case Password:
            return QStringLiteral("Password");
        case Description:
            return QStringLiteral("Description");
        case Category:
            return QStringLiteral("Category");
        default:
            return QString();
    }
}
