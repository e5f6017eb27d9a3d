/*
 * Drives the property grid of the selected explorer node the way the property window does.
 * Refresh_Properties fills the grid, BeforeEditSelectedProperty says whether a cell may be edited,
 * the typed text goes into the grid, and AfterEditSelectedProperty or the cell button stores it;
 * the tests then compare grid rows with stored columns. They cover the layouts of configurations,
 * test plans, sub-tests and procedures, and which rows each user category may edit. They also
 * cover how typed workloads, iterations and long texts are stored, and what an edit does after
 * another user's change, on a busy database or on a deleted item. The tests share the globals that
 * LogIn sets, the selected node, the explorer nodes and the default locale. cleanup clears the
 * explorer and the selection and restores the C locale.
 */
#include "FakeDescriptionWindows.h"
#include "ModelFixture.h"
#include "OtherInstance.h"
#include "DayWindow.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"

#include "core/services/ExplorerNodes.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "model/Configuration.h"
#include "model/SelectedProperties.h"
#include "platform/Globals.h"

#include <QtTest>

using namespace TreeFixture;
using ModelFixture::Run;
using ModelFixture::Scalar;

namespace {

// Node keys of the stored tree; Select and the queries pass them through K.
const QString kConfiguration = "Eqpt1";
const QString kPlan = "Eqpt1~10";
const QString kSubTest = "Eqpt1~10~10|20|1~20|21|1";             // "Twice" at level 2
const QString kProcedure = "Eqpt1~10~10|20|1~20|21|1~21|31|1$";  // "Boot" under it

}  // namespace

// The property rows of the four item kinds: layouts with and without user management, the
// editors each user category gets, and edits stored through the rows.
class tst_Properties : public QObject
{
    Q_OBJECT

private:
    // Every Refresh_Properties call and every edit below reads and writes this one shared grid.
    static PropertyGrid& Grid() { return gPropertyGrid(); }

    // The stored tree with its explorer, user 3 "Ann" (author) and user 4 "Tom" (tester) as the
    // writers of every item.
    static void Prepare()
    {
        // Ann (category 3) and Tom (category 2) are the ids that LogIn picks: category 2 runs as
        // Tom, and any other category runs as Ann.
        Run("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (3, 'Ann', '', '', 3)");
        Run("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (4, 'Tom', '', '', 2)");
        // Every item is written by user 3, so each Author row reads Ann under user management.
        for (const QString table : {"CONFIGURATION", "TESTPLAN", "SUBTEST", "PROCEDURES"})
            Run("UPDATE " + table + " SET ID_USER = 3");
        FillExplorer();
    }
    static void LogIn(bool management, int category)
    {
        // Category 4 also runs as user 3, so the administrator rows differ from the author's by
        // category alone.
        gUserManagement = management;
        gUserCategory = category;
        gUserId = category == 2 ? "4" : "3";
    }
    static void Select(const QString& key) { SetSelectedNode(K(key)); }
    static int RowOf(const QString& caption)
    {
        // Returns the first row whose caption matches, or -1 when none does.
        for (int row = 0; row < Grid().Rows(); ++row) {
            if (Grid().TextMatrix(row, PropertyGrid::kCaptionCol) == caption)
                return row;
        }
        return -1;
    }
    // Types `text` into the value cell of `row` of the selected item, as the property window does.
    static bool Edit(int row, const QString& text)
    {
        // The grid is refilled first so that `row` counts rows of the current item's layout.
        Refresh_Properties();
        // A true answer from BeforeEditSelectedProperty refuses the cell; nothing is typed and
        // Edit returns false.
        if (BeforeEditSelectedProperty(row, PropertyGrid::kValueCol))
            return false;
        Grid().SetTextMatrix(row, PropertyGrid::kValueCol, text);
        AfterEditSelectedProperty(row, PropertyGrid::kValueCol);
        return true;
    }
    static QString Value(const QString& caption) { return Grid().TextMatrix(RowOf(caption), PropertyGrid::kValueCol); }
    // "caption|editor|value" per row: G group, x refused, p plain, b button, d button with the edit
    // picture, s status list. Each row is asked on a freshly found item.
    static QStringList Dump()
    {
        Refresh_Properties();
        QStringList rows;
        for (int row = 0; row < Grid().Rows(); ++row) {
            const QString caption = Grid().TextMatrix(row, PropertyGrid::kCaptionCol);
            const QString value = Grid().TextMatrix(row, PropertyGrid::kValueCol);
            QString editor;
            // A group row is a subtotal with a bold caption. Its G is kept, and an editor letter
            // is added after it if the row also accepts edits.
            if (Grid().IsSubtotal(row) && Grid().CellFontBold(row, PropertyGrid::kCaptionCol))
                editor = "G";
            if (!BeforeEditSelectedProperty(row, PropertyGrid::kValueCol)) {
                const QString kind = Grid().EditKind(row);
                // An empty edit kind means a plain text cell.
                if (kind.isEmpty())
                    editor += "p";
                else if (kind == "...")
                    editor += Grid().CellButtonPicture(row) == PropertyGrid::ButtonPicture::Edit ? "d" : "b";
                else
                    editor += kind == "Passed|Warning|Failed|Canceled" ? "s" : kind;
            } else if (editor.isEmpty()) {
                editor = "x";
            }
            // Refused rows have no editor of their own; values stand left-top.
            if ((editor == "x" || editor == "G") && !Grid().EditKind(row).isEmpty())
                editor += "!" + Grid().EditKind(row);
            // Any value cell not aligned left and top adds "!alignment" to its row.
            if (Grid().CellAlignment(row, PropertyGrid::kValueCol) != (Qt::AlignLeft | Qt::AlignTop))
                editor += "!alignment";
            rows << caption + "|" + editor + "|" + value;
        }
        return rows;
    }
    static QStringList Editable()
    {
        QStringList captions;
        // Collects the caption of every row whose value cell BeforeEditSelectedProperty accepts,
        // in grid order.
        Refresh_Properties();
        for (int row = 0; row < Grid().Rows(); ++row) {
            if (!BeforeEditSelectedProperty(row, PropertyGrid::kValueCol))
                captions << Grid().TextMatrix(row, PropertyGrid::kCaptionCol);
        }
        return captions;
    }

private slots:
    // Data functions run after initTestCase, so the dates they format with QLocale() also use the
    // C locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup()
    {
        gExplorerNodes().Clear();
        SetSelectedNode({});
        // Tests that switch to en_US or fr_FR leave the next test in the C locale again.
        QLocale::setDefault(QLocale::c());
    }

    void layouts_data();
    void layouts();
    void emptyIdShowsCaptionsOnly();
    void rightsOfTesterAndAuthor_data();
    void rightsOfTesterAndAuthor();
    void shiftedRowStoresEquipment_data();
    void shiftedRowStoresEquipment();
    void renameStoredThenShown_data();
    void renameStoredThenShown();
    void failedSaveShowsStoredName_data() { TestDatabase::AddBackendRows(); }
    void failedSaveShowsStoredName();
    void documentRowOnlySaves_data() { TestDatabase::AddBackendRows(); }
    void documentRowOnlySaves();
    void workLoadInputs_data();
    void workLoadInputs();
    void iterationInputs_data();
    void iterationInputs();
    void statusRaisesIterationCommentDoesNot_data() { TestDatabase::AddBackendRows(); }
    void statusRaisesIterationCommentDoesNot();
    void editAfterAnotherUsersChange_data();
    void editAfterAnotherUsersChange();
    void busyDatabaseKeepsTheEdit_data();
    void busyDatabaseKeepsTheEdit();
    void popupEditOfDeletedItem_data() { TestDatabase::AddBackendRows(); }
    void popupEditOfDeletedItem();
};

void tst_Properties::layouts_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("users");
    QTest::addColumn<QStringList>("rows");  // "?" ends a row shown only with user management

    // The day that every item of the stored tree shows as both created and updated.
    const QString day = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    const QStringList configuration{"Main|G|",
                                    "Name|p|Bench",
                                    "Title|b|Bench",
                                    "Description|d|(none)",
                                    "Creation date|x|" + day,
                                    "Update date|x|" + day,
                                    "Author|x|Ann?",
                                    "Equipments|G|",
                                    "First|b|Scope",
                                    "Second|b|",
                                    "Third|b|",
                                    "Links|G|",
                                    "Test plans|b|(list)"};
    const QStringList plan{"Main|G|",
                           "Name|p|Plan A",
                           "Title|b|Plan A",
                           "Description|d|(none)",
                           "Creation date|x|" + day,
                           "Update date|x|" + day,
                           "Author|x|Ann?",
                           "Links|G|",
                           "Configurations|b|(list)",
                           "Subtests|b|(list)",
                           "Publication|G|",
                           "Word template|b|(none)"};
    // Twice hangs under a sub-test only and holds procedures, no sub-tests.
    const QStringList subTest{"Main|G|",
                              "Name|p|Twice",
                              "Title|b|Twice title",
                              "Description|d|(none)",
                              "Creation date|x|" + day,
                              "Update date|x|" + day,
                              "Author|x|Ann?",
                              "Links|G|",
                              "Test plans|x|(none)",
                              "Procedures|b|(list)",
                              "Subtests  parents|b|(list)",
                              "Subtests children|x|(none)",
                              "Advancement|G|",
                              "Workload|x|2"};
    // Never played: showing it creates its result.
    const QStringList procedure{"Main|G|",
                                "Name|p|Boot",
                                "Title|b|Boot",
                                "Description|d|(none)",
                                "Creation date|x|" + day,
                                "Update date|x|" + day,
                                "Workload|p|1.5",
                                "Author|x|Ann?",
                                "Links|G|",
                                "Subtests|b|(list)",
                                "Result|G|",
                                "Expected result|d|(none)",
                                "Status|s|Failed",
                                "Comment|b|",
                                "Iteration|p|0",
                                "First played date|x|Unplayed",
                                "Last played date|x|Unplayed",
                                "Tester|x|Ann?"};
    // Layouts run on SQLite alone, with each item kind once without and once with user management.
    for (const bool users : {false, true}) {
        const char* state = users ? "users" : "no users";
        QTest::addRow("configuration, %s", state) << "sqlite" << kConfiguration << users << configuration;
        QTest::addRow("test plan, %s", state) << "sqlite" << kPlan << users << plan;
        QTest::addRow("sub-test, %s", state) << "sqlite" << kSubTest << users << subTest;
        QTest::addRow("procedure, %s", state) << "sqlite" << kProcedure << users << procedure;
    }
}

void tst_Properties::layouts()
{
    QFETCH(QString, key);
    QFETCH(bool, users);
    QFETCH(QStringList, rows);
    OPEN_STORED_TREE(env, db);
    Prepare();
    LogIn(users, 3);

    QStringList expected;
    for (const QString& row : rows) {
        // Rows ending in "?" are dropped without user management and kept, without the mark, with
        // it. A configuration goes from 13 rows to 12.
        if (!row.endsWith('?'))
            expected << row;
        else if (users)
            expected << row.chopped(1);
    }
    Select(key);
    QCOMPARE(Dump(), expected);
    // Boot was never played, so showing it stored a result of status 1, shown as Failed.
    if (key == kProcedure)
        QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE KEY_NODE = ?", {K(key)}).toInt(), 1);
    QCOMPARE(env.BugLogEntries(), 0);

    // The root shows nothing.
    Select("Root");
    Refresh_Properties();
    QCOMPARE(Grid().Rows(), 0);
}

void tst_Properties::emptyIdShowsCaptionsOnly()
{
    TestEnvironment env;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_BACKEND(db);
    MakeSchema();
    // A configuration that was never found or created has an empty id.
    Configuration configuration;
    configuration.Properties();
    // Twelve rows, with Equipments at row 6, match the configuration layout without its Author
    // row.
    QCOMPARE(Grid().Rows(), 12);
    QCOMPARE(Grid().TextMatrix(6, PropertyGrid::kCaptionCol), QString("Equipments"));
    for (int row = 0; row < Grid().Rows(); ++row)
        QCOMPARE(Grid().TextMatrix(row, PropertyGrid::kValueCol), QString());
}

void tst_Properties::rightsOfTesterAndAuthor_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("editable");

    const QStringList none;
    // Category 2 is a tester, 3 an author and 4 an administrator, as the row names say. A tester
    // may edit nothing of a configuration, plan or sub-test.
    QTest::newRow("configuration, tester") << "sqlite" << kConfiguration << 2 << none;
    // The author may edit neither the dates, nor Author, nor any group row.
    QTest::newRow("configuration, author")
        << "sqlite" << kConfiguration << 3
        << QStringList{"Name", "Title", "Description", "First", "Second", "Third", "Test plans"};
    QTest::newRow("test plan, tester") << "sqlite" << kPlan << 2 << none;
    QTest::newRow("sub-test, tester") << "sqlite" << kSubTest << 2 << none;
    // A tester may edit only the result rows of a procedure.
    QTest::newRow("procedure, tester") << "sqlite" << kProcedure << 2 << QStringList{"Status", "Comment", "Iteration"};
    // The administrator gets the procedure's own rows and its result rows, but still no dates,
    // Author or Tester.
    QTest::newRow("procedure, administrator")
        << "sqlite" << kProcedure << 4
        << QStringList{"Name",   "Title",   "Description", "Workload", "Subtests", "Expected result",
                       "Status", "Comment", "Iteration"};
}

void tst_Properties::rightsOfTesterAndAuthor()
{
    QFETCH(QString, key);
    QFETCH(int, category);
    QFETCH(QStringList, editable);
    OPEN_STORED_TREE(env, db);
    Prepare();
    LogIn(true, category);
    Select(key);
    QCOMPARE(Editable(), editable);
    // The value column alone is edited.
    QVERIFY(BeforeEditSelectedProperty(RowOf("Name"), PropertyGrid::kCaptionCol));
}

void tst_Properties::shiftedRowStoresEquipment_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("users");
    QTest::addColumn<int>("groupRow");
    QTest::addColumn<int>("firstRow");
    for (const QString& backend : TestDatabase::Backends()) {
        // With user management, the Author row moves the Equipments group from row 6 to row 7 and
        // First from row 7 to row 8.
        QTest::addRow("%s, no users", qPrintable(backend)) << backend << false << 6 << 7;
        QTest::addRow("%s, users", qPrintable(backend)) << backend << true << 7 << 8;
    }
}

void tst_Properties::shiftedRowStoresEquipment()
{
    QFETCH(bool, users);
    QFETCH(int, groupRow);
    QFETCH(int, firstRow);
    OPEN_STORED_TREE(env, db);
    Prepare();
    LogIn(users, 3);
    Select(kConfiguration);

    // The group row refuses the text; the First row under it stores the text in EQUIPMENT1 alone.
    QVERIFY(!Edit(groupRow, "Probe"));
    QVERIFY(Edit(firstRow, "Probe"));
    QCOMPARE(Scalar("SELECT EQUIPMENT1 FROM CONFIGURATION WHERE ID = 1").toString(), QString("Probe"));
    QCOMPARE(Scalar("SELECT EQUIPMENT2 FROM CONFIGURATION WHERE ID = 1").isNull(), true);
    QCOMPARE(Grid().TextMatrix(firstRow, PropertyGrid::kValueCol), QString("Probe"));
    // The edit adds no row: the grid still has 12 rows, or 13 with the Author row.
    QCOMPARE(Grid().Rows(), 12 + (users ? 1 : 0));
}

void tst_Properties::renameStoredThenShown_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("imageFirst");  // the images of the item's kind
    QTest::addColumn<int>("imageLast");
    QTest::addColumn<int>("nodes");  // how many nodes show the item
    QTest::addColumn<QString>("kind");

    for (const QString& backend : TestDatabase::Backends()) {
        const QByteArray name = backend.toUtf8();
        const char* b = name.constData();
        QTest::addRow("%s, configuration", b) << backend << kConfiguration << "CONFIGURATION"
                                              << "1" << 2 << 2 << 1 << "Configuration";
        QTest::addRow("%s, test plan", b) << backend << kPlan << "TESTPLAN"
                                          << "10" << 3 << 3 << 1 << "TestPlan";
        // Twice is also linked straight under plan B: selected at level 2, renamed at level 1 too.
        QTest::addRow("%s, sub-test", b) << backend << kSubTest << "SUBTEST"
                                         << "21" << 4 << 13 << 5 << "SubTest";
        QTest::addRow("%s, procedure", b) << backend << "Eqpt1~10~10|22|2~22|32|1$"
                                          << "PROCEDURES"
                                          << "32" << 14 << 14 << 6 << "Procedure";
    }
}

void tst_Properties::renameStoredThenShown()
{
    QFETCH(QString, key);
    QFETCH(QString, table);
    QFETCH(QString, id);
    QFETCH(int, imageFirst);
    QFETCH(int, imageLast);
    QFETCH(int, nodes);
    QFETCH(QString, kind);
    OPEN_STORED_TREE(env, db);
    // Links sub-test 21 straight under plan 11 at order 2, which adds to the nodes the sub-test
    // row expects.
    Run("INSERT INTO TESTPLAN_LINKS (ID_TESTPLAN, ID_SUBTEST, ORDER_SUBTEST) VALUES (11, 21, 2)");
    Prepare();
    QHash<QString, QString> before;
    // Each node's text before the rename, by key, so that nodes of other items can be checked
    // unchanged.
    for (int i = 1; i <= gExplorerNodes().Count(); ++i)
        before.insert(gExplorerNodes().Item(i)->Key(), gExplorerNodes().Item(i)->Text());
    // The item's description window, and two that only look alike.
    FakeDescriptionWindows windows;
    // The first title names this item exactly. The second differs by a trailing 0 on the id and
    // the third by kind, and both must keep "Old".
    const QStringList titles{"Description " + kind + " : " + id + " ", "Description " + kind + " : " + id + "0 ",
                             "Description " + QString(kind == "TestPlan" ? "SubTest" : "TestPlan") + " : " + id + " "};
    for (const QString& title : titles) {
        DescriptionForm* form = windows.Create();
        form->mstrTitle = title;
        form->SetCaption("Old");
    }
    Select(key);

    // A name longer than the column is cut to it, stored, then shown.
    const QString name = QString("Renamed ").leftJustified(60, 'x');
    QVERIFY(Edit(1, name));
    const QString stored = Scalar("SELECT NAME FROM " + table + " WHERE ID = ?", {id.toInt()}).toString();
    // Of the 60 characters typed, the first 50 are stored.
    QCOMPARE(stored, name.left(50));
    QCOMPARE(Value("Name"), stored);
    int shown = 0;
    for (int i = 1; i <= gExplorerNodes().Count(); ++i) {
        const ExplorerNode* node = gExplorerNodes().Item(i);
        // Nodes with images up to 3 keep the item id as their whole tag; other nodes hold it as
        // the second bar-separated field.
        const QString nodeId = node->Image() <= 3 ? node->Tag() : node->Tag().section('|', 1, 1);
        // A node shows the item when its image lies in the kind's range and its id matches; only
        // those nodes take the new text.
        const bool item = node->Image() >= imageFirst && node->Image() <= imageLast && nodeId == id;
        QCOMPARE(node->Text(), item ? stored : before.value(node->Key()));
        shown += item ? 1 : 0;
    }
    QCOMPARE(shown, nodes);
    QCOMPARE(windows.Forms()[0]->Caption(), stored);
    QCOMPARE(windows.Forms()[1]->Caption(), QString("Old"));
    QCOMPARE(windows.Forms()[2]->Caption(), QString("Old"));
    // Renaming the matching window's caption comes with a "tabs" event.
    QVERIFY(windows.TakeEvents().contains("tabs"));

    // Row 2 is Title, which is cut to 50 characters the same way.
    QVERIFY(Edit(2, name));
    QCOMPARE(Scalar("SELECT TITLE FROM " + table + " WHERE ID = ?", {id.toInt()}).toString(), name.left(50));
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_Properties::failedSaveShowsStoredName()
{
    OPEN_STORED_TREE(env, db);
    Prepare();
    Configuration created;
    // Create returns 0 when it succeeds.
    QCOMPARE(created.Create(), 0);
    const QString key = Configuration::NodeKeyOf(created.Id());
    Select(key);
    Refresh_Properties();
    // The Name row is editable before the delete below.
    QVERIFY(!BeforeEditSelectedProperty(1, PropertyGrid::kValueCol));

    // The row goes between finding the item and storing the edit.
    Configuration configuration;
    QCOMPARE(configuration.Find(created.Id()), 0);
    Run("DELETE FROM CONFIGURATION WHERE ID = ?", {created.Id().toInt()});
    Grid().SetTextMatrix(1, PropertyGrid::kValueCol, "Lost");
    // This second object was found before the delete, so its update reaches a row that is gone.
    configuration.AfterEditProperty(1, PropertyGrid::kValueCol);

    // The failed store leaves the node and the Name row showing the stored name, not "Lost", and
    // logs an Error_Update entry.
    QCOMPARE(gExplorerNodes().Item(key)->Text(), created.Name());
    QCOMPARE(Value("Name"), created.Name());
    QVERIFY(env.BugLog().contains("Error_Update Configuration : "));
}

void tst_Properties::documentRowOnlySaves()
{
    OPEN_STORED_TREE(env, db);
    const DayWindow days;
    Prepare();
    Run("UPDATE CONFIGURATION SET DESCRIPTION = '<p>x</p>' WHERE ID = 1");
    Select(kConfiguration);
    // Row 3 is Description. Text typed over a description that holds markup is not stored.
    QVERIFY(Edit(3, "typed over"));
    QCOMPARE(Value("Description"), QString("(document)"));
    QCOMPARE(Scalar("SELECT DESCRIPTION FROM CONFIGURATION WHERE ID = 1").toString(), QString("<p>x</p>"));
    QCOMPARE(Scalar("SELECT NAME FROM CONFIGURATION WHERE ID = 1").toString(), QString("Bench"));
    // Even so, the Update date row shows the day window's day in the short format of the current
    // locale.
    KORAVEL_COMPARE_DAY_TEXT(days, Value("Update date"),
                             [](const QDate& day) { return QLocale().toString(day, QLocale::ShortFormat); });
}

void tst_Properties::workLoadInputs_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    for (const QString& backend : TestDatabase::Backends()) {
        // Each locale takes both "1.5" and "1,5" as one and a half and shows the value with its
        // own separator. "-2" is stored without its sign.
        for (const auto& [locale, half] : {std::pair{"en_US", "1.5"}, std::pair{"fr_FR", "1,5"}}) {
            for (const QString typed : {"1.5", "1,5"})
                QTest::addRow("%s, %s, %s", qPrintable(backend), locale, qPrintable(typed))
                    << backend << QString(locale) << typed << 1.5 << QString(half);
            QTest::addRow("%s, %s, -2", qPrintable(backend), locale)
                << backend << QString(locale) << "-2" << 2.0 << QString("2");
        }
    }
    // Text that is not a number keeps the workload of 4 set in the test and logs an error.
    QTest::newRow("sqlite, not a number") << "sqlite"
                                          << "en_US"
                                          << "abc" << 4.0 << QString();
}

void tst_Properties::workLoadInputs()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    OPEN_STORED_TREE(env, db);
    Prepare();
    // 4 differs from every value a data row stores, so a write that did not happen shows up.
    Run("UPDATE PROCEDURES SET WORKLOAD = 4 WHERE ID = 31");
    QLocale::setDefault(QLocale(locale));
    Select(kProcedure);
    // Row 6 is Workload in the procedure layout both with and without the Author row, which comes
    // after it.
    QVERIFY(Edit(6, typed));
    QCOMPARE(Scalar("SELECT WORKLOAD FROM PROCEDURES WHERE ID = 31").toDouble(), stored);
    if (shown.isEmpty()) {
        QVERIFY(env.BugLog().contains("Error_AfterEditProperty Procedure : "));
    } else {
        QCOMPARE(Value("Workload"), shown);
        QCOMPARE(env.BugLogEntries(), 0);
    }
}

void tst_Properties::iterationInputs_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    for (const QString& backend : TestDatabase::Backends()) {
        // A negative iteration is stored without its sign, and 2.7 is cut to 2 rather than
        // rounded.
        QTest::addRow("%s, -3", qPrintable(backend)) << backend << "-3" << 3;
        QTest::addRow("%s, 2.7", qPrintable(backend)) << backend << "2.7" << 2;
    }
}

void tst_Properties::iterationInputs()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    OPEN_STORED_TREE(env, db);
    Prepare();
    QLocale::setDefault(QLocale("en_US"));
    // A tester may enter results.
    LogIn(true, 2);
    Select(kProcedure);
    Refresh_Properties();
    // Found by caption, because under user management the Author row shifts the result rows down
    // by one.
    QVERIFY(Edit(RowOf("Iteration"), typed));
    QCOMPARE(Scalar("SELECT ITERATION FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toInt(), stored);
    QCOMPARE(Value("Iteration"), QString::number(stored));
    // After his edit, the Tester row shows the logged-in tester, Tom.
    QCOMPARE(Value("Tester"), QString("Tom"));
}

void tst_Properties::statusRaisesIterationCommentDoesNot()
{
    OPEN_STORED_TREE(env, db);
    Prepare();
    Select(kProcedure);
    Refresh_Properties();
    const int status = RowOf("Status");
    const int comment = RowOf("Comment");
    const auto iteration = [] {
        return Scalar("SELECT ITERATION FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toInt();
    };

    // Passed stores status 0 and raises the iteration from 0 to 1; Warning then raises it to 2.
    QVERIFY(Edit(status, "Passed"));
    QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toInt(), 0);
    QCOMPARE(iteration(), 1);
    QVERIFY(Edit(status, "Warning"));
    QCOMPARE(iteration(), 2);
    QCOMPARE(Value("Status"), QString("Warning"));

    // A comment longer than its column is cut to it.
    const QString text = QString("Slow boot ").leftJustified(120, '.');
    // 120 units typed and 100 stored. A comment edit leaves the iteration at 2.
    QVERIFY(Edit(comment, text));
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toString(), text.left(100));
    QCOMPARE(iteration(), 2);
    QCOMPARE(Value("Status"), QString("Warning"));
    // A character of two units at the limit is left out whole, not split into half a character.
    const QString wide = QString(99, 'c') + QString::fromUtf8("\xF0\x9F\x98\x80") + "d";
    QVERIFY(Edit(comment, wide));
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toString(), QString(99, 'c'));
    // With one c removed there are 98 c's, the pair and 'd', which is 101 units. Cut to 100, the
    // pair fits whole at units 98 and 99.
    QVERIFY(Edit(comment, wide.left(98) + wide.mid(99)));
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE KEY_NODE = ?", {K(kProcedure)}).toString(),
             wide.left(98) + wide.mid(99, 2));
    // The result is written, the procedure not.
    QCOMPARE(Scalar("SELECT DATE_UPDATE FROM PROCEDURES WHERE ID = 31").toDate(), QDate(2024, 3, 5));
    QCOMPARE(env.BugLogEntries(), 0);
}

namespace {

// Compared word for word with the one message that a refused edit shows.
const QString kChangedMessage =
    "Another user changed this value since it was shown here; nothing was written, so that their value stays "
    "stored. The rows now show the stored values.";

}  // namespace

void tst_Properties::editAfterAnotherUsersChange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("popup");  // typed in the input popup of the cell's button, else in the cell
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("theirs");  // what the other user stores meanwhile
    QTest::addColumn<QString>("theirsShown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("ours");  // what the typed text stores
    struct Case
    {
        const char* name;
        QString key;
        QString caption;
        bool popup;
        QString table;
        QString column;
        QVariant theirs;
        QString theirsShown;
        QString typed;
        QVariant ours;
    };
    const QList<Case> cases{
        {"configuration name", kConfiguration, "Name", false, "CONFIGURATION", "NAME", "Bench B", "Bench B", "Bench A",
         "Bench A"},
        {"configuration title", kConfiguration, "Title", false, "CONFIGURATION", "TITLE", "B", "B", "A", "A"},
        {"configuration title, popup", kConfiguration, "Title", true, "CONFIGURATION", "TITLE", "B", "B", "A", "A"},
        // The other user fills an empty column: Null was shown as nothing.
        {"configuration second, popup", kConfiguration, "Second", true, "CONFIGURATION", "EQUIPMENT2", "Probe B",
         "Probe B", "Probe A", "Probe A"},
        {"configuration first", kConfiguration, "First", false, "CONFIGURATION", "EQUIPMENT1", "Scope B", "Scope B",
         "Scope A", "Scope A"},
        {"configuration first, popup", kConfiguration, "First", true, "CONFIGURATION", "EQUIPMENT1", "Scope B",
         "Scope B", "Scope A", "Scope A"},
        // The other user empties the column.
        {"configuration first, emptied", kConfiguration, "First", false, "CONFIGURATION", "EQUIPMENT1",
         QVariant(QMetaType::fromType<QString>()), "", "Scope A", "Scope A"},
        {"configuration third, popup", kConfiguration, "Third", true, "CONFIGURATION", "EQUIPMENT3", "Hub B", "Hub B",
         "Hub A", "Hub A"},
        {"test plan name", kPlan, "Name", false, "TESTPLAN", "NAME", "Plan B2", "Plan B2", "Plan A2", "Plan A2"},
        {"test plan title, popup", kPlan, "Title", true, "TESTPLAN", "TITLE", "B", "B", "A", "A"},
        {"sub-test name", kSubTest, "Name", false, "SUBTEST", "NAME", "Twice B", "Twice B", "Twice A", "Twice A"},
        {"sub-test title, popup", kSubTest, "Title", true, "SUBTEST", "TITLE", "B", "B", "A", "A"},
        {"procedure name", kProcedure, "Name", false, "PROCEDURES", "NAME", "Boot B", "Boot B", "Boot A", "Boot A"},
        {"procedure title", kProcedure, "Title", false, "PROCEDURES", "TITLE", "B", "B", "A", "A"},
        {"procedure title, popup", kProcedure, "Title", true, "PROCEDURES", "TITLE", "B", "B", "A", "A"},
        // Shown as "1.5"; a number a float does not hold exactly is still compared as stored.
        {"procedure workload", kProcedure, "Workload", false, "PROCEDURES", "WORKLOAD", 2.25, "2.25", "3", 3.0},
        {"procedure workload, not a float", kProcedure, "Workload", false, "PROCEDURES", "WORKLOAD", 0.1, "0.1", "3",
         3.0},
        // Shown as "Failed", stored as 1.
        {"result status", kProcedure, "Status", false, "RESULT", "STATUS", 0, "Passed", "Warning", 3},
        {"result comment", kProcedure, "Comment", false, "RESULT", "COMMENT", "slow B", "slow B", "slow A", "slow A"},
        {"result comment, popup", kProcedure, "Comment", true, "RESULT", "COMMENT", "slow B", "slow B", "slow A",
         "slow A"},
        {"result iteration", kProcedure, "Iteration", false, "RESULT", "ITERATION", 5, "5", "7", 7},
    };
    // Every case runs on each backend.
    for (const QString& backend : TestDatabase::Backends()) {
        for (const Case& c : cases)
            QTest::addRow("%s, %s", qPrintable(backend), c.name)
                << backend << c.key << c.caption << c.popup << c.table << c.column << c.theirs << c.theirsShown
                << c.typed << c.ours;
    }
}

// Two users show one item; the second one's edit, made on the value the first one has changed
// meanwhile, stores nothing and says so. Typed again on the value now shown, it is stored.
void tst_Properties::editAfterAnotherUsersChange()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(bool, popup);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, theirs);
    QFETCH(QString, theirsShown);
    QFETCH(QString, typed);
    QFETCH(QVariant, ours);
    OPEN_STORED_TREE(env, db);
    Prepare();
    ScriptedPrompts prompts;
    QLocale::setDefault(QLocale("en_US"));
    Select(key);
    Refresh_Properties();
    const int row = RowOf(caption);
    // Row 0 is the Main group, so a row that was found lies above 0.
    QVERIFY(row > 0);

    const bool result = table == "RESULT";
    // Result rows are found by node key, item rows by id.
    const QString where = result ? " WHERE KEY_NODE = ?" : " WHERE ID = ?";
    // A sub-test's or procedure's tag holds its id between its parent's and its order.
    const QString tag = gSelectedNode()->Tag();
    // A tag with bars holds the id as its second field; any other tag is the id itself.
    const QVariant itemId =
        result ? QVariant(K(key)) : QVariant((tag.contains('|') ? tag.section('|', 1, 1) : tag).toInt());
    const auto stored = [&] { return Scalar("SELECT " + column + " FROM " + table + where, {itemId}); };
    const auto updated = [&] { return Scalar("SELECT DATE_UPDATE FROM " + table + where, {itemId}); };
    const QString nodeText = gSelectedNode()->Text();
    // The popup path answers the cell button's input prompt with the text. The cell path types the
    // text and requires AfterEditSelectedProperty to return 0, even when the edit is refused.
    const auto store = [&](const QString& text) {
        QVERIFY(!BeforeEditSelectedProperty(row, PropertyGrid::kValueCol));
        if (popup) {
            prompts.Push(text);
            CellButtonSelectedProperty(row, PropertyGrid::kValueCol);
        } else {
            Grid().SetTextMatrix(row, PropertyGrid::kValueCol, text);
            QCOMPARE(AfterEditSelectedProperty(row, PropertyGrid::kValueCol), 0);
        }
    };

    // The other user's change, made after the rows were shown here.
    Run("UPDATE " + table + " SET " + column + " = ?" + where, {theirs, itemId});
    // DATE_UPDATE before our edit, which the refused edit must leave alone.
    const QVariant dayBefore = updated();
    store(typed);
    // Either a null or an empty column counts as emptied.
    if (theirs.isNull())
        QVERIFY(stored().isNull() || stored().toString().isEmpty());
    else
        QCOMPARE(stored(), theirs);
    QCOMPARE(prompts.Messages(), QStringList(kChangedMessage));
    // The row now shows the other user's value in its display form, for example status 0 as
    // "Passed".
    QCOMPARE(Value(caption), theirsShown);
    QCOMPARE(updated(), dayBefore);
    // A refused Name edit does not rename the node.
    QCOMPARE(gSelectedNode()->Text(), nodeText);

    // Typed again over what is now shown, the edit is stored once, and a name renames the node.
    prompts.ClearHistory();
    // The row now shows their value, so the same text passes the check and is written.
    store(typed);
    QCOMPARE(stored(), ours);
    QVERIFY(prompts.Messages().isEmpty());
    QCOMPARE(Value(caption), typed);
    if (caption == "Name")
        QCOMPARE(gSelectedNode()->Text(), typed);
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_Properties::busyDatabaseKeepsTheEdit_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("select");  // reads the stored value
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    for (const QString& backend : TestDatabase::Backends()) {
        // The three cases store an item's name, a procedure's number and a result's status.
        QTest::addRow("%s, sub-test name", qPrintable(backend))
            << backend << kSubTest << "Name" << "Twice A" << "SELECT NAME FROM SUBTEST WHERE ID = 21"
            << QVariant("Twice") << QVariant("Twice A");
        QTest::addRow("%s, procedure work load", qPrintable(backend))
            << backend << kProcedure << "Workload" << "3" << "SELECT WORKLOAD FROM PROCEDURES WHERE ID = 31"
            << QVariant(1.5) << QVariant(3.0);
        QTest::addRow("%s, result status", qPrintable(backend))
            << backend << kProcedure << "Status" << "Passed" << "SELECT STATUS FROM RESULT" << QVariant(1)
            << QVariant(0);
    }
}

// Another instance holds the database's write lock past the wait: the edit stores nothing, the
// user hears that the database is busy, and the typed text stays in its row; confirmed again once
// the other is done, it is stored.
void tst_Properties::busyDatabaseKeepsTheEdit()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, select);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    OPEN_STORED_TREE(env, db);
    Prepare();
    ScriptedPrompts prompts;
    QLocale::setDefault(QLocale("en_US"));
    Select(key);
    Refresh_Properties();
    const int row = RowOf(caption);
    QVERIFY(row > 0);
    QCOMPARE(Scalar(select).toString(), before.toString());
    const auto confirm = [&] {
        QVERIFY(!BeforeEditSelectedProperty(row, PropertyGrid::kValueCol));
        Grid().SetTextMatrix(row, PropertyGrid::kValueCol, typed);
        QCOMPARE(AfterEditSelectedProperty(row, PropertyGrid::kValueCol), 0);
    };
    {
        // The other instance holds the write for 1.5 seconds; Holding() must be empty before any
        // edit is tried.
        HeldWrite held(db, "UPDATE CONFIGURATION SET TITLE = 'Theirs' WHERE ID = 1", std::chrono::milliseconds(1500));
        QCOMPARE(held.Holding(), QString());
        // A lock wait of 300 ms, shorter than the 1.5 s hold, makes the edit give up. The scope
        // guard restores the default wait when the block ends, even when a check returns early.
        gConnection().SetLockWait(300);
        const auto wait = qScopeGuard([] { gConnection().SetLockWait(AdoConnection::kDefaultLockWait); });
        confirm();
        // Exactly one message, starting with the busy text.
        QCOMPARE(prompts.Messages().size(), 1);
        QVERIFY2(prompts.Messages().first().startsWith(DatabaseBusy::Message()), qPrintable(prompts.Messages().first()));
        // The typed text stays in its row rather than being replaced by the stored value.
        QCOMPARE(Value(caption), typed);
        // Join waits until the other instance has finished.
        QVERIFY(held.Join());
    }
    // Nothing was written while the lock was held.
    QCOMPARE(Scalar(select).toString(), before.toString());
    prompts.ClearHistory();
    // With the lock gone, the same confirmation stores the value without any message.
    confirm();
    QVERIFY(prompts.Messages().isEmpty());
    QCOMPARE(Scalar(select).toString(), after.toString());
    QCOMPARE(Value(caption), typed);
}

void tst_Properties::popupEditOfDeletedItem()
{
    OPEN_STORED_TREE(env, db);
    Prepare();
    ScriptedPrompts prompts;
    Configuration created;
    QCOMPARE(created.Create(), 0);
    Select(Configuration::NodeKeyOf(created.Id()));
    Refresh_Properties();
    const int row = RowOf("Title");
    // The item is deleted after its rows are shown.
    Run("DELETE FROM CONFIGURATION WHERE ID = ?", {created.Id().toInt()});
    prompts.Push(QString("Lost"));
    // The popup edit finds no row, so it shows the not-found message and empties the grid.
    CellButtonSelectedProperty(row, PropertyGrid::kValueCol);
    QCOMPARE(prompts.Messages(), QStringList("Can't find the item in database."));
    QCOMPARE(Grid().Rows(), 0);
}

QTEST_GUILESS_MAIN(tst_Properties)
#include "tst_Properties.moc"
