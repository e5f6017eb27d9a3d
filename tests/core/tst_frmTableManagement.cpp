/*
 * Tests the users management dialog on a real database. It checks grid column widths and editors,
 * the trailing new-user row of UsersTableModel, Apply storing all changed rows or none, refusals
 * that keep an administrator and a name in every account, delete guards, and the pointer over the
 * marker column. Each test opens a TestDatabase, adds accounts with AddUser, edits cells through
 * Type as if typed, and compares StoredUsers with the expected rows. Several tests run once per
 * backend from AddBackendRows.
 */
#include "SchemaFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/ui/RowSelectPointer.h"
#include "core/ui/frmTableManagement.h"
#include "core/UsersTableModel.h"
#include "platform/Globals.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

namespace {

using Col = UsersTableModel::Column;

// "id name pwd description category" of every USERS row, by id.
QStringList StoredUsers()
{
    // Each row joins the five columns with single spaces, so an empty description leaves two
    // spaces, as in "3 a-very-long-name-kept pw  4".
    QStringList rows;
    QSqlQuery query = gConnection().Query("SELECT ID, NAME, PWD, DESCRIPTION, CATEGORY FROM USERS ORDER BY ID");
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << query.value(i).toString();
        rows << fields.join(' ');
    }
    return rows;
}

void AddUser(int id, const QString& name, int category)
{
    // Every account added here has the password "pw" and an empty description.
    QVERIFY(gConnection().Execute("INSERT INTO USERS VALUES (?, ?, ?, ?, ?)", {id, name, "pw", "", category}));
}

void Type(UsersTableModel* users, int row, Col column, const QString& text)
{
    // Goes through setData as the grid's editor would, and fails the test if the model refuses the
    // value.
    QVERIFY(users->setData(users->index(row, column), text));
}

QString Cell(UsersTableModel* users, int row, Col column)
{
    // Reads the cell's display text, for example "*" in the marker column or a category name.
    return users->index(row, column).data().toString();
}

}  // namespace

// The users dialog on a real database: loading, typing, Apply in one transaction, and the
// guards that keep an administrator and the logged-in account.
class tst_frmTableManagement : public QObject
{
    Q_OBJECT

private slots:
    void gridLayout();
    void longStoredValueKeptUnlessEdited();
    void applyStoresRows_data() { TestDatabase::AddBackendRows(); }
    void applyStoresRows();
    void applyRefusals_data() { TestDatabase::AddBackendRows(); }
    void applyRefusals();
    void applyFailureStoresNothing_data() { TestDatabase::AddBackendRows(); }
    void applyFailureStoresNothing();
    void deleteGuards_data() { TestDatabase::AddBackendRows(); }
    void deleteGuards();
    void markerPointer_data();
    void markerPointer();
};

void tst_frmTableManagement::gridLayout()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_SCHEMA(db);
    frmTableManagement dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Users Management"));
    // Widths are set in twips, 1440 to the inch, and converted with the dialog's logical DPI: at
    // 96 DPI, 1500 twips give qRound(1500 * 96 / 1440) = 100 pixels.
    const int dpi = dialog.logicalDpiX();
    const int twips[] = {280, 1500, 1500, 2000, 1000};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(dialog.grdTable->columnWidth(column), qRound(twips[column] * dpi / 1440.0));
    // The Id column is hidden but stays in the model, where Cell can still read it.
    QVERIFY(dialog.grdTable->isColumnHidden(Col::Id));
    UsersTableModel* users = dialog.Users();
    QCOMPARE(users->headerData(Col::Category, Qt::Horizontal).toString(), QStringLiteral("Category"));

    // The new-user row.
    QCOMPARE(users->rowCount(), 1);
    // An empty table still shows one row: the new-user row, marked "*" and showing the default
    // category Tester.
    QCOMPARE(Cell(users, 0, Col::Marker), QStringLiteral("*"));
    QCOMPARE(Cell(users, 0, Col::Category), QStringLiteral("Tester"));

    // Edit lengths, and the category list.
    const struct
    {
        Col column;
        int length;
    } lengths[] = {{Col::Name, 10}, {Col::Password, 10}, {Col::Description, 50}};
    // Name and password editors accept 10 characters and the description editor accepts 50.
    for (const auto& [column, length] : lengths) {
        QWidget* editor = dialog.grdTable->itemDelegate()->createEditor(
            dialog.grdTable->viewport(), QStyleOptionViewItem(), users->index(0, column));
        QCOMPARE(qobject_cast<QLineEdit*>(editor)->maxLength(), length);
        delete editor;
    }
    QWidget* list = dialog.grdTable->itemDelegate()->createEditor(dialog.grdTable->viewport(), QStyleOptionViewItem(),
                                                                  users->index(0, Col::Category));
    auto* box = qobject_cast<QComboBox*>(list);
    QVERIFY(box);
    // The category list offers three names, Administrator first.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("Administrator"));
    delete list;
    // The marker column cannot be edited.
    QVERIFY(!(users->flags(users->index(0, Col::Marker)) & Qt::ItemIsEditable));
}

// Names and passwords longer than the editor takes, stored by an older version or another
// program: entering and leaving the cell changes nothing, and typing stays within their length.
void tst_frmTableManagement::longStoredValueKeptUnlessEdited()
{
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_SCHEMA(db);
    // Both values are longer than the 10 characters a name or password editor normally accepts.
    QVERIFY(gConnection().Execute("INSERT INTO USERS VALUES (?, ?, ?, ?, ?)",
                                  {1, "administrator1", "longpassword123", "", 4}));
    frmTableManagement dialog;
    UsersTableModel* users = dialog.Users();
    QAbstractItemDelegate* delegate = dialog.grdTable->itemDelegate();
    for (const Col column : {Col::Name, Col::Password}) {
        const QModelIndex cell = users->index(0, column);
        const QString stored = cell.data(Qt::EditRole).toString();
        QVERIFY(stored.size() > 10);
        QWidget* editor = delegate->createEditor(dialog.grdTable->viewport(), QStyleOptionViewItem(), cell);
        auto* box = qobject_cast<QLineEdit*>(editor);
        // The editor shows the full stored value, and writing it back unchanged keeps it. Its
        // limit is the stored length: "administrator1" has 14 characters, so sixty x's are cut to
        // 14.
        delegate->setEditorData(editor, cell);
        QCOMPARE(box->text(), stored);
        delegate->setModelData(editor, users, cell);
        QCOMPARE(cell.data(Qt::EditRole).toString(), stored);
        box->setText(QString(60, 'x'));
        QCOMPARE(box->text().size(), stored.size());
        delete editor;
    }
    // Apply then stores the row exactly as it was.
    dialog.cmdApply_Click();
    QCOMPARE(StoredUsers(), QStringList{"1 administrator1 longpassword123  4"});
}

void tst_frmTableManagement::applyStoresRows()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    AddUser(3, "admin", 4);
    // Category 7 has no name, so the grid shows "Unknown" and Apply stores it as 1.
    AddUser(9, "odd", 7);
    // A name longer than the editor accepts, set directly in the database, is shown and stored
    // back unchanged.
    QVERIFY(gConnection().Execute("UPDATE USERS SET NAME = ? WHERE ID = ?", {"a-very-long-name-kept", 3}));

    frmTableManagement dialog;
    UsersTableModel* users = dialog.Users();
    QCOMPARE(users->rowCount(), 3);
    QCOMPARE(Cell(users, 1, Col::Category), QStringLiteral("Unknown"));
    QCOMPARE(Cell(users, 0, Col::Name), QStringLiteral("a-very-long-name-kept"));

    // Typing into the new-user row makes it an account and adds a fresh one below.
    Type(users, 2, Col::Name, "carol");
    // The edited row becomes an account and a new "*" row appears below it, so three rows become
    // four.
    QCOMPARE(users->rowCount(), 4);
    QCOMPARE(Cell(users, 3, Col::Marker), QStringLiteral("*"));
    // An empty password is accepted, and the category "Author" is stored as 3.
    Type(users, 2, Col::Password, "");
    Type(users, 2, Col::Category, "Author");
    QCOMPARE(dialog.cmdApply_Click(), 0);
    // The new account gets ID 10, one above the highest stored ID 9, and the grid's Id cell shows
    // it.
    QCOMPARE(StoredUsers(), QStringList({"3 a-very-long-name-kept pw  4", "9 odd pw  1", "10 carol   3"}));
    QCOMPARE(Cell(users, 2, Col::Id), QStringLiteral("10"));

    // A second Apply updates the new account rather than adding it again.
    Type(users, 2, Col::Description, "QA lead");
    // OK applies again, updating row 10 instead of inserting a second carol.
    dialog.cmdOK_Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(StoredUsers().size(), 3);
    QCOMPARE(StoredUsers().last(), QStringLiteral("10 carol  QA lead 3"));
    QVERIFY(prompts.Messages().isEmpty());
}

void tst_frmTableManagement::applyRefusals()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    AddUser(1, "root", 4);
    AddUser(2, "tess", 2);
    const QStringList before = StoredUsers();

    frmTableManagement dialog;
    UsersTableModel* users = dialog.Users();
    // Demoting the only administrator: refused, nothing stored, the dialog stays open.
    Type(users, 0, Col::Category, "Author");
    Type(users, 1, Col::Description, "changed");
    // A single refusal stops the whole Apply, so the valid description change on row 1 is not
    // stored either.
    dialog.cmdOK_Click();
    QCOMPARE(prompts.Messages(), QStringList{"At least one account must be an Administrator."});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(StoredUsers(), before);

    // An account row without a name is refused as well, and may not be left.
    prompts.ClearHistory();
    // Making tess an administrator satisfies the administrator rule, leaving only the empty name
    // to refuse.
    Type(users, 1, Col::Category, "Administrator");
    Type(users, 1, Col::Name, "");
    QCOMPARE(dialog.cmdApply_Click(), 1);
    QCOMPARE(prompts.Messages(), QStringList{"You must fill the name."});
    QCOMPARE(StoredUsers(), before);
    // Only the account missing its name may not be left; a complete account and the trailing
    // new-user row may be.
    QVERIFY(!users->CanLeaveRow(1));
    QVERIFY(users->CanLeaveRow(0));
    QVERIFY(users->CanLeaveRow(users->rowCount() - 1));

    prompts.ClearHistory();
    Type(users, 1, Col::Name, "tess");
    // Both earlier changes are stored together: root is demoted, and tess is made an administrator
    // with the new description.
    QCOMPARE(dialog.cmdApply_Click(), 0);
    QCOMPARE(StoredUsers(), QStringList({"1 root pw  3", "2 tess pw changed 4"}));
}

void tst_frmTableManagement::applyFailureStoresNothing()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    AddUser(1, "root", 4);
    AddUser(2, "gone", 2);

    frmTableManagement dialog;
    UsersTableModel* users = dialog.Users();
    Type(users, 0, Col::Password, "new");
    Type(users, 2, Col::Name, "dave");
    // Another session removes an account the grid still shows.
    QVERIFY(gConnection().Execute("DELETE FROM USERS WHERE ID = ?", {2}));
    env.ClearBugLog();

    // The update of the deleted row fails, and the transaction drops everything: row 0's new
    // password and the insert of dave.
    dialog.cmdOK_Click();
    QCOMPARE(prompts.Messages(), QStringList{"An error has occurred while applying  the changes you requested."});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY(env.BugLog().contains("Error_ChangeUser:"));
    // Nothing half done: the first row's password and the new account are not stored.
    QCOMPARE(StoredUsers(), QStringList({"1 root pw  4"}));
    // The new row is still not stored, so its Id cell stays empty.
    QVERIFY(Cell(users, 2, Col::Id).isEmpty());
}

void tst_frmTableManagement::deleteGuards()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_SCHEMA(db);
    AddUser(1, "boss", 4);
    AddUser(2, "author", 3);
    AddUser(3, "second", 4);
    // This configuration row points at user 2, so the author is linked and cannot be removed.
    QVERIFY(gConnection().Execute("INSERT INTO CONFIGURATION (ID, NAME, ID_USER) VALUES (?, ?, ?)", {1, "c", 2}));
    gUserManagement = true;
    // The logged-in account is boss, ID 1, with user management on.
    gUserId = "1";

    frmTableManagement dialog;
    UsersTableModel* users = dialog.Users();
    const QString refusedOwn = "You can not remove the account you are logged in with.";
    const QString question = "Do you want to remove the user definitively from database ?";
    const QString linked = "The user can not be removed from database because it is linked to items.";

    // From the bottom up: the new-user row is skipped, the referenced author stays, and the
    // logged-in administrator may not remove their own account.
    prompts.Push(Prompts::Answer::Yes);
    // Rows are handled from the bottom up. Row 3 is the new-user row and is skipped. The author is
    // asked about, answered Yes, and refused as linked. The boss is refused as the logged-in
    // account without being asked.
    users->DeleteRows({0, 1, 3});
    QCOMPARE(prompts.Messages(), QStringList({question, linked, refusedOwn}));
    QCOMPARE(users->rowCount(), 4);
    QCOMPARE(StoredUsers().size(), 3);

    // Answering No keeps the account; Yes removes it.
    prompts.ClearHistory();
    // With no Yes queued, the question is not answered Yes and the row stays.
    users->DeleteRows({2});
    QCOMPARE(users->rowCount(), 4);
    prompts.Push(Prompts::Answer::Yes);
    users->DeleteRows({2});
    QCOMPARE(prompts.Messages(), QStringList({question, question}));
    QCOMPARE(users->rowCount(), 3);
    QCOMPARE(StoredUsers(), QStringList({"1 boss pw  4", "2 author pw  3"}));

    // The last administrator stays, whatever the logged-in account; a row never stored just goes.
    gUserId = "2";
    prompts.ClearHistory();
    // boss is now the only administrator, so the removal is refused even though another account is
    // logged in.
    users->DeleteRows({0});
    QCOMPARE(prompts.Messages(), QStringList{"Can not remove last administrator account."});
    // Typing makes the new-user row a draft account. Deleting it asks nothing and stores nothing
    // because it was never stored.
    Type(users, 2, Col::Name, "draft");
    QCOMPARE(users->rowCount(), 4);
    prompts.ClearHistory();
    users->DeleteRows({2});
    QVERIFY(prompts.Messages().isEmpty());
    QCOMPARE(users->rowCount(), 3);
    // The check reads the grid: with the other administrator demoted on screen, neither goes.
    Type(users, 0, Col::Category, "Tester");
    QVERIFY(users->IsLastAdministrator(1));
}

void tst_frmTableManagement::markerPointer_data()
{
    // "cell" (row, column), "header" (over a column) or "below" (under the last row).
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("marker");
    QTest::newRow("an account's marker") << "cell" << 0 << int(Col::Marker) << true;
    QTest::newRow("the new-user row's marker") << "cell" << 1 << int(Col::Marker) << true;
    QTest::newRow("a name") << "cell" << 0 << int(Col::Name) << false;
    QTest::newRow("a category") << "cell" << 1 << int(Col::Category) << false;
    QTest::newRow("the header over the markers") << "header" << -1 << int(Col::Marker) << false;
    QTest::newRow("below the rows") << "below" << -1 << int(Col::Marker) << false;
}

// The pointer over a data row's marker is the row-select arrow; elsewhere the default, also once
// the mouse has left a marker.
void tst_frmTableManagement::markerPointer()
{
    QFETCH(QString, place);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, marker);
    TestEnvironment env;
    ScriptedPrompts prompts;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_SCHEMA(db);
    AddUser(1, "Admin", 4);
    frmTableManagement dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableView* grid = dialog.grdTable;
    UsersTableModel* users = dialog.Users();
    QCOMPARE(users->rowCount(), 2);
    // The pointer starts on an account's marker, so every case also checks that the pointer
    // changes back after leaving one.
    QTest::mouseMove(grid->viewport(), grid->visualRect(users->index(0, Col::Marker)).center());

    QPoint at;
    if (place == "cell") {
        // Cell rectangles are in viewport coordinates and are mapped into the grid's coordinates,
        // where childAt finds the widget under the point.
        at = grid->viewport()->mapTo(grid, grid->visualRect(users->index(row, column)).center());
    } else if (place == "header") {
        const QHeaderView* header = grid->horizontalHeader();
        at = header->mapTo(grid, QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                        header->height() / 2));
    } else {
        const QRect last = grid->visualRect(users->index(users->rowCount() - 1, column));
        // 20 pixels below the last row is still inside the viewport, in its empty area.
        at = grid->viewport()->mapTo(grid, QPoint(last.center().x(), last.bottom() + 20));
    }
    QWidget* under = grid->childAt(at);
    QVERIFY(under);
    // The move is sent to the widget actually under the point, in that widget's own coordinates.
    QTest::mouseMove(under, under->mapFrom(grid, at));
    const QCursor shown = under->cursor();
    if (marker) {
        const QCursor arrow = RowSelectPointer();
        // A marker shows a bitmap cursor whose pixels and hot spot match RowSelectPointer.
        QCOMPARE(shown.shape(), Qt::BitmapCursor);
        QCOMPARE(shown.pixmap().toImage(), arrow.pixmap().toImage());
        QCOMPARE(shown.hotSpot(), arrow.hotSpot());
    } else {
        QCOMPARE(shown.shape(), Qt::ArrowCursor);
    }
}

QTEST_MAIN(tst_frmTableManagement)
#include "tst_frmTableManagement.moc"
