/*
 * Drives the property pane of the main window with Qt Test. PaneFixture opens the window on the
 * tree TreeFixture builds, and clicks an explorer node so the shared grid from gPropertyGrid()
 * fills with that item's rows. RowOf and Value read that grid by caption, while StoredValue and
 * Scalar read the database, so each test compares what is shown with what was stored. Keys and
 * clicks go through QTest to the focus widget, and EditWarnings turns Qt's stray-editor warnings
 * into failures. cleanup resets the selected node, the explorer nodes and the user globals after
 * each slot.
 */
#include "FakeDescriptionWindows.h"
#include "MainWindowFixture.h"
#include "OtherInstance.h"
#include "ModelFixture.h"
#include "RecordingListWindow.h"
#include "TreeFixture.h"

#include "core/db/WriteOutcome.h"
#include "core/KeyHelpers.h"
#include "core/services/ExplorerNode.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/PropertyGrid.h"
#include "core/services/SelectedNode.h"
#include "core/ui/CellButtonEditor.h"
#include "core/ui/Twips.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/ItemCommands.h"
#include "mainwindow/ItemTransfer.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/PropertyGridModel.h"
#include "mainwindow/PropertyGridView.h"
#include "mainwindow/PropertySplitter.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmProperties.h"
#include "model/SelectedProperties.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Settings.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <unistd.h>

using ModelFixture::Run;
using ModelFixture::Scalar;
using TreeFixture::K;

namespace {

// Keys of the stored tree that the tests click. kTwice starts with kShared and kBoot starts with
// kTwice, which is how the tree nests them.
const QString kConfiguration = "Eqpt1";
const QString kPlan = "Eqpt1~10";
const QString kShared = "Eqpt1~10~10|20|1";                 // level-1 sub-test with a child
const QString kTwice = "Eqpt1~10~10|20|1~20|21|1";          // level-2 sub-test with a parent
const QString kBoot = "Eqpt1~10~10|20|1~20|21|1~21|31|1$";  // procedure 31
// Tests compare DATE_UPDATE with this day to show that an action wrote nothing; a write sets it to
// the current date instead.
const QDate kStoredDay(2024, 3, 5);

PropertyGrid& Grid()
{
    return gPropertyGrid();
}

// A linear search of the caption column that returns -1 when no row has that caption.
int RowOf(const QString& caption)
{
    for (int row = 0; row < Grid().Rows(); ++row)
        if (Grid().TextMatrix(row, PropertyGrid::kCaptionCol) == caption)
            return row;
    return -1;
}

QString Value(const QString& caption)
{
    // A missing caption reads as an empty string, the same as an empty value, so a comparison with
    // empty text can pass on a row that is not there.
    const int row = RowOf(caption);
    return row < 0 ? QString() : Grid().TextMatrix(row, PropertyGrid::kValueCol);
}

QLineEdit* LineOf(QWidget* editor)
{
    // The editor is either a line edit itself or, for a button cell, a widget holding one; a null
    // editor yields null.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

// The main window on the stored tree, shown offscreen, with a node of it clicked.
class PaneFixture
{
public:
    // The backend defaults to the first one TestDatabase lists; tests with backend rows pass their
    // own.
    explicit PaneFixture(const QString& backend = TestDatabase::Backends().first()) : window(backend) {}

    bool Open()
    {
        // Build runs between Prepare and Load, so the loaded window finds the tree already stored.
        if (!window.Prepare())
            return false;
        TreeFixture::Build();
        if (!window.Load())
            return false;
        // The window must be shown and exposed before mouse clicks on its viewport reach it.
        window.Window().resize(1000, 700);
        window.Window().show();
        return QTest::qWaitForWindowExposed(&window.Window());
    }
    // Open in the active window, where keys go, with `key`'s item in the grid.
    bool OpenActive(const QString& key)
    {
        if (!Open())
            return false;
        // QTest key clicks go to the focus widget, which needs an active window; without one,
        // Focused() would have nothing to return.
        QApplication::setActiveWindow(&window.Window());
        if (!QTest::qWaitForWindowActive(&window.Window()))
            return false;
        Click(key);
        return true;
    }
    frmProperties* Pane() { return window.Window().Properties(); }
    PropertyGridView* View() { return Pane()->grdProperties(); }
    void Click(const QString& key)
    {
        frmExplorer* explorer = window.Window().Explorer();
        ExplorerNode* node = explorer->NodeByKey(K(key));
        QVERIFY2(node, qPrintable(key));
        // The explorer's click handler is called directly, which fills the grid and the pane with
        // this node's rows.
        explorer->tvTestPlan_NodeClick(node);
    }
    QModelIndex ValueIndex(const QString& caption)
    {
        return Pane()->Model()->index(RowOf(caption), PropertyGrid::kValueCol);
    }
    // Opens the value cell's editor as a double click does; null when the edit is refused.
    QWidget* StartEdit(const QString& caption)
    {
        // The current index is set before StartEdit, as a double click sets it. Editor() is null
        // when the edit was refused, so callers check the result.
        const QModelIndex index = ValueIndex(caption);
        View()->setCurrentIndex(index);
        View()->StartEdit(index);
        return View()->Editor();
    }
    // Types `text` over the editor's and presses Enter.
    void Type(const QString& text)
    {
        QLineEdit* line = LineOf(View()->Editor());
        QVERIFY(line);
        // Selecting everything first makes the typed text replace the value rather than join it.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // The editor hands its text over once the key is handled.
        QCoreApplication::processEvents();
    }

    MainWindowFixture window;
};

// Fails the test on the warnings Qt gives when an editor is committed or closed that the view no
// longer holds, or when an edit it was asked for did not start.
class EditWarnings
{
public:
    // The handler and the caught list are static, so one EditWarnings should be alive at a time.
    // The constructor clears earlier catches and keeps the previous handler to chain to.
    EditWarnings()
    {
        s_caught.clear();
        s_previous = qInstallMessageHandler(&EditWarnings::Handle);
    }
    // Restores the handler that was in place, so later slots log as before.
    ~EditWarnings() { qInstallMessageHandler(s_previous); }
    static QStringList Caught() { return s_caught; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only the two texts Qt's item views print for a stray editor or a failed edit are kept.
        // Every message still goes on to the previous handler.
        if (message.contains("does not belong to this view") || message.contains("editing failed"))
            s_caught << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_caught;
};

}  // namespace

// The property pane: the rows of the selected item, the help box, the splitter, and edits stored
// from the grid through its editors, buttons and keys.
class tst_frmProperties : public QObject
{
    Q_OBJECT

private slots:
    // The C locale applies to every slot, so numbers and dates in the grid compare against fixed
    // text such as 12 or 2.5.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup()
    {
        // The selection, the explorer nodes and the user flags are globals shared across slots.
        // Resetting them here keeps a tester setting from one slot out of the next.
        SetSelectedNode({});
        gExplorerNodes().Clear();
        gUserManagement = false;
        gUserCategory = 0;
    }

    void helpBox_data();
    void helpBox();
    void refreshFollowsTheSelection();
    void splitterClamp_data();
    void splitterClamp();
    void splitterSavedAndFitted();
    void refusedEdits();
    void editorsFollowTheEditKind();
    void numbersKeepTheEditorOpen_data();
    void numbersKeepTheEditorOpen();
    void clickEditsAtOnce();
    void nameEditRenames();
    void typedTextIsStoredAsTyped();
    void editorsTakeWhatTheColumnStores_data();
    void editorsTakeWhatTheColumnStores();
    void newProcedureShowsItsWorkload();
    void escapeCancelsEveryCell_data() { EditableRows(); }
    void escapeCancelsEveryCell();
    void keyedEditStoresOnce_data() { EditableRows(); }
    void busyEditIsKeptToConfirmAgain_data();
    void busyEditIsKeptToConfirmAgain();
    void keyedEditStoresOnce();
    void editKeyOpensTheCell_data() { EditableRows(); }
    void editKeyOpensTheCell();
    void statusListKeys_data();
    void statusListKeys();
    void cellButtons_data();
    void cellButtons();
    void inputStoresTheTypedTitle();
    void wordTemplate_data() { TestDatabase::AddBackendRows(); }
    void wordTemplate();
    void badTemplateFiles_data();
    void badTemplateFiles();
    void editOfDeletedItem_data() { TestDatabase::AddBackendRows(); }
    void editOfDeletedItem();
    void editOverAnotherUsersChange_data();
    void editOverAnotherUsersChange();
    void foldsAndPointer();

private:
    static void EditableRows();
};

void tst_frmProperties::helpBox_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    const QList<std::pair<const char*, const char*>> rows = {
        {"Name", "Identifies a test plan component."},
        {"Title", "Title of a test plan component used in the test plan publication."},
        {"Description", "Describes a test plan component."},
        {"Test plans", "Lists test plans directly linked to the test plan component."},
        {"Procedures", "Lists procedures (test cases) linked to the test plan component."},
        {"Subtests  parents", "Lists subtests parents linked to the test plan component."},
        {"Subtests children", "Lists subtests children linked to the test plan component."},
        {"Expected result", "Describes procedure's result expected."},
        {"Subtests", "Lists subtests linked to the test plan component."},
        {"Workload", "Estimated time to realize the test plan item."},
        {"Status", "Test Plan item's status."},
        {"Word template", "Test Plan microsoft word template (dot file) used in RTF and Word publication."},
        {"CSS", "Cascading Style Sheet inserted in the HTML documents."},
        {"Comment", "Result comment."},
        {"Creation date", "Date of creation."},
        {"Update date", "Date of the last modification."},
        {"Equipments", "List of equipments related to the test configuration."},
        {"First", "First equipment."},
        {"Second", "Second equipment."},
        {"Third", "Third equipment."},
        {"Iteration", "Number of times the procedure was played."},
        {"First played date", "Date of the first time the procedure was played."},
        {"Last played date", "Date of the last time the procedure was played."},
        {"Tester", "Person who played the procedure."},
        {"Author", "Testplan's item author."},
        {"Configurations", "Lists test configurations linked to the test plan."},
    };
    // Each row expects the caption, a newline, then its help text.
    for (const auto& [caption, help] : rows)
        QTest::newRow(caption) << caption << QString(caption) + "\n" + help;
    QTest::newRow("group") << "Main"
                           << "Main\n";
    // The help caption has two blanks between Subtests and parents. With one blank the caption has
    // no help, so the box holds only the caption line.
    QTest::newRow("one blank between the words is another caption") << "Subtests parents"
                                                                    << "Subtests parents\n";
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>\n";
}

void tst_frmProperties::helpBox()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    // Two hand-made rows: a group row 0 marked as subtotal, and the caption under test in row 1.
    Grid().SetRows(2);
    Grid().SetTextMatrix(0, PropertyGrid::kCaptionCol, "Main");
    Grid().SetIsSubtotal(0, true);
    Grid().SetTextMatrix(1, PropertyGrid::kCaptionCol, caption);
    Grid().Refresh();
    // Main is the group row; every other caption sits in row 1.
    const int row = caption == "Main" ? 0 : 1;
    pane.View()->setCurrentIndex(pane.Pane()->Model()->index(row, PropertyGrid::kValueCol));
    QTextEdit* box = pane.Pane()->txtDescription();
    QCOMPARE(box->toPlainText(), shown);
    // The caption line is bold, the help text is not.
    QTextCursor cursor(box->document());
    // The format at position 1 is that of the first character, which is part of the caption line.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    // Only rows with help text have something past the caption and its newline to check.
    if (shown.size() > caption.size() + 1) {
        cursor.movePosition(QTextCursor::End);
        QVERIFY(cursor.charFormat().fontWeight() != int(QFont::Bold));
    }
    // The current caption is marked, the other is not.
    PropertyGridModel* model = pane.Pane()->Model();
    QCOMPARE(model->CurrentRow(), row);
    QCOMPARE(model->index(row, PropertyGrid::kCaptionCol).data(Qt::BackgroundRole).value<QColor>(),
             QGuiApplication::palette().color(QPalette::Highlight));
    // With two rows, 1 - row picks the other one.
    QCOMPARE(model->index(1 - row, PropertyGrid::kCaptionCol).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::black));
}

void tst_frmProperties::refreshFollowsTheSelection()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    QCOMPARE(Grid().Rows(), 0);
    // The tester checks the model's signals and indexes against the QAbstractItemModel rules while
    // rows come and go below, and reports through QtTest.
    QAbstractItemModelTester tester(pane.Pane()->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    // No node: the pane keeps what it shows.
    SetSelectedNode({});
    Grid().SetRows(1);
    Grid().SetTextMatrix(0, PropertyGrid::kCaptionCol, "Kept");
    Grid().Refresh();
    pane.View()->setCurrentIndex(pane.Pane()->Model()->index(0, PropertyGrid::kValueCol));
    // With no node selected, Refresh_Properties must leave the grid and the help box as they were.
    Refresh_Properties();
    QCOMPARE(Grid().Rows(), 1);
    QCOMPARE(pane.Pane()->txtDescription()->toPlainText(), QString("Kept\n"));

    // The root: no rows, an empty box.
    pane.Click("Root");
    QCOMPARE(Grid().Rows(), 0);
    QCOMPARE(pane.Pane()->Model()->rowCount(), 0);
    QVERIFY(pane.Pane()->txtDescription()->toPlainText().isEmpty());

    // Each entry gives a key to click, the Name it must show and, for the configuration only, the
    // First value.
    const QList<std::tuple<QString, int, QString, QString>> kinds = {{kConfiguration, 12, "Bench", "Scope"},
                                                                     {kPlan, 12, "Plan A", ""},
                                                                     {kTwice, 13, "Twice", ""},
                                                                     {kBoot, 17, "Boot", ""}};
    for (const auto& [key, rows, name, first] : kinds) {
        pane.Click(key);
        QCOMPARE(pane.Pane()->Model()->rowCount(), Grid().Rows());
        QVERIFY2(Grid().Rows() >= 10, qPrintable(key));
        QCOMPARE(Value("Name"), name);
        // The model must hand out the same text as the grid's TextMatrix for the Name value cell.
        QCOMPARE(pane.Pane()->Model()->index(RowOf("Name"), PropertyGrid::kValueCol).data().toString(), name);
        // Panel 4 of the main window follows the selected item's name.
        QCOMPARE(pane.window.Window().PanelText(4), name);
        if (!first.isEmpty())
            QCOMPARE(Value("First"), first);
    }
    // Showing the pane again sets the grid up anew and shows the current item.
    Grid().SetTextMatrix(RowOf("Name"), PropertyGrid::kValueCol, "stale");
    pane.window.Window().mnuViewProperties_Click();
    QVERIFY(!pane.window.Window().Pane("frmProperties")->isVisible());
    pane.window.Window().mnuViewProperties_Click();
    QVERIFY(pane.window.Window().Pane("frmProperties")->isVisible());
    QCOMPARE(Value("Name"), QString("Boot"));
    // The caption column is 1400 twips wide, converted to pixels for this pane.
    QCOMPARE(pane.View()->columnWidth(PropertyGrid::kCaptionCol), Pixels(pane.Pane(), 1400));
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
}

void tst_frmProperties::splitterClamp_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("inner");
    QTest::addColumn<double>("outer");
    QTest::addColumn<double>("top");
    QTest::newRow("within") << 4000.0 << 5000.0 << 5300.0 << 4000.0;
    // The top is held at inner - 1120 or below it, and at outer - 360 or above it. So y 100 with
    // inner 5000 becomes 3880, and y 5200 with outer 5300 becomes 4940.
    QTest::newRow("far up stops 1120 above the inner bottom") << 100.0 << 5000.0 << 5300.0 << 3880.0;
    QTest::newRow("at the upper limit") << 3880.0 << 5000.0 << 5300.0 << 3880.0;
    QTest::newRow("far down stops 360 above the outer bottom") << 5200.0 << 5000.0 << 5300.0 << 4940.0;
    QTest::newRow("at the lower limit") << 4940.0 << 5000.0 << 5300.0 << 4940.0;
    // Here inner - 1120 is -320 and outer - 360 is 640, so 700 is lowered to 640: the limit from
    // the outer bottom wins.
    QTest::newRow("a low pane keeps the strip above its bottom") << 700.0 << 800.0 << 1000.0 << 640.0;
}

void tst_frmProperties::splitterClamp()
{
    QFETCH(double, y);
    QFETCH(double, inner);
    QFETCH(double, outer);
    QFETCH(double, top);
    QCOMPARE(PropertySplitter::Clamp(y, inner, outer), top);
}

void tst_frmProperties::splitterSavedAndFitted()
{
    {
        // A value that is not a number reads as the default frame.
        PaneFixture pane;
        // A setting that is not a number must fall back to a frame of 1400.
        Settings::SaveSetting("Settings", "Splitter", "tall");
        QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
        QCOMPARE(pane.Pane()->FrameHeight(), 1400.0);

        // Every move is clamped and saved as the frame's height.
        frmProperties* properties = pane.Pane();
        const double inner = Twips(properties, properties->height(), Qt::Vertical);
        // The expected values fit a frame equal to the pane's height less the top less 80. A top
        // of inner - 700 gives 620, and 0, raised to inner - 1120, gives 1040.
        properties->SizeControls(inner - 700);
        QCOMPARE(pane.Pane()->FrameHeight(), 620.0);
        QCOMPARE(Settings::GetSetting("Settings", "Splitter"), QString("620"));
        // The splitter's second pane is sized in pixels from the saved 620 twips.
        QCOMPARE(pane.Pane()->Splitter()->sizes().at(1), Pixels(properties, 620, Qt::Vertical));
        properties->SizeControls(0);
        QCOMPARE(Settings::GetSetting("Settings", "Splitter"), QString("1040"));
    }
    {
        // A saved frame taller than the pane is cut to it at load, and not saved.
        PaneFixture pane;
        Settings::SaveSetting("Settings", "Splitter", "90000");
        QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
        frmProperties* properties = pane.Pane();
        const double inner = Twips(properties, properties->height(), Qt::Vertical);
        // 90000 is cut to inner - 120 for display, while the stored setting keeps 90000.
        QCOMPARE(properties->FrameHeight(), inner - 120);
        QCOMPARE(Settings::GetSetting("Settings", "Splitter"), QString("90000"));
    }
}

void tst_frmProperties::refusedEdits()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    frmProperties* properties = pane.Pane();
    pane.Click(kBoot);
    const int name = RowOf("Name");
    // grdProperties_BeforeEdit returns true to refuse. The Name value may be edited; its margin
    // and caption columns may not.
    QVERIFY(!properties->grdProperties_BeforeEdit(name, PropertyGrid::kValueCol));
    QVERIFY(properties->grdProperties_BeforeEdit(name, PropertyGrid::kMarginCol));
    QVERIFY(properties->grdProperties_BeforeEdit(name, PropertyGrid::kCaptionCol));
    // The view refuses a caption cell as well, and then holds no editor.
    QVERIFY(!pane.View()->StartEdit(pane.Pane()->Model()->index(name, PropertyGrid::kCaptionCol)));
    QVERIFY(!pane.View()->Editor());
    SetSelectedNode({});
    // With no selected node, every value edit is refused.
    QVERIFY(properties->grdProperties_BeforeEdit(name, PropertyGrid::kValueCol));
    QVERIFY(!pane.StartEdit("Name"));

    // A tester plays procedures but does not rename them.
    pane.Click(kBoot);
    gUserManagement = true;
    gUserCategory = 2;
    QVERIFY(!pane.StartEdit("Name"));
    QVERIFY(!pane.StartEdit("Workload"));
    // With user management on and that category, Name and Workload are refused while Iteration
    // stays editable.
    QVERIFY(pane.StartEdit("Iteration"));
}

void tst_frmProperties::editorsFollowTheEditKind()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    QWidget* editor = pane.StartEdit("Name");
    // Name opens a plain line edit holding the stored name, and Escape closes it, leaving no
    // editor.
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QCOMPARE(LineOf(editor)->text(), QString("Boot"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!pane.View()->Editor());

    // A button cell: the text stays typeable next to the button.
    editor = pane.StartEdit("Title");
    // The button cell's editor is a composite whose tool button is found by its object name,
    // cellButton.
    QVERIFY(editor && editor->findChild<QToolButton*>("cellButton"));
    QVERIFY(LineOf(editor) && !LineOf(editor)->isReadOnly());
    QTest::keyClick(LineOf(editor), Qt::Key_Escape);

    auto* status = qobject_cast<QComboBox*>(pane.StartEdit("Status"));
    QVERIFY(status);
    // The status list offers 4 choices and starts on the shown status.
    QCOMPARE(status->count(), 4);
    QCOMPARE(status->currentText(), Value("Status"));
    // A pick is stored at once and counts as one more run.
    const int iteration = Scalar("SELECT ITERATION FROM RESULT WHERE ID_PROCEDURE = 31").toInt();
    status->setCurrentIndex(status->findText("Passed"));
    // Emitting activated stands for a user's pick; that is what stores, not setCurrentIndex alone.
    emit status->activated(status->currentIndex());
    QCOMPARE(Value("Status"), QString("Passed"));
    QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE ID_PROCEDURE = 31").toInt(), 0);
    QCOMPARE(Scalar("SELECT ITERATION FROM RESULT WHERE ID_PROCEDURE = 31").toInt(), iteration + 1);
    QVERIFY(!pane.View()->Editor());
}

void tst_frmProperties::numbersKeepTheEditorOpen_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    for (const char* caption : {"Workload", "Iteration"}) {
        // Text that does not parse as a finite number, tried for both numeric rows: letters,
        // trailing letters, an exponent beyond double range, inf, nan and the empty string.
        for (const char* typed : {"abc", "12abc", "1e400", "inf", "nan", ""})
            QTest::newRow(qPrintable(QString("%1 '%2'").arg(caption, typed))) << caption << typed;
    }
}

void tst_frmProperties::numbersKeepTheEditorOpen()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    const QString stored = Value(caption);
    QWidget* editor = pane.StartEdit(caption);
    QVERIFY(editor);
    LineOf(editor)->setText(typed);
    // Neither Enter, Tab nor a click on another cell takes the text.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Tab);
    const QRect other = pane.View()->visualRect(pane.ValueIndex("Name"));
    QTest::mouseClick(pane.View()->viewport(), Qt::LeftButton, {}, other.center());
    pane.View()->setCurrentIndex(pane.ValueIndex("Name"));
    QCOMPARE(pane.View()->Editor(), editor);
    QCOMPARE(LineOf(editor)->text(), typed);
    QCOMPARE(Value(caption), stored);

    // A number is taken and stored.
    LineOf(editor)->setText("12");
    QTest::keyClick(LineOf(editor), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!pane.View()->Editor());
    QCOMPARE(Value(caption), QString("12"));
    const QString column = caption == "Workload" ? "SELECT WORKLOAD FROM PROCEDURES WHERE ID = 31"
                                                 : "SELECT ITERATION FROM RESULT WHERE ID_PROCEDURE = 31";
    QCOMPARE(Scalar(column).toDouble(), 12.0);
}

void tst_frmProperties::clickEditsAtOnce()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    PropertyGridView* view = pane.View();
    // Clicks the centre of the value cell as a user would, not through StartEdit.
    const auto click = [&](const QString& caption) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pane.ValueIndex(caption)).center());
    };
    // One click on a button cell only selects it; no editor opens.
    click("Title");
    QVERIFY(!view->Editor());
    QCOMPARE(view->currentIndex(), pane.ValueIndex("Title"));
    click("Name");
    QLineEdit* line = LineOf(view->Editor());
    QVERIFY(line);
    // A click on Name opens the editor with the cursor after the fourth character of Boot and
    // nothing selected.
    QCOMPARE(line->cursorPosition(), 4);
    QVERIFY(!line->hasSelectedText());
    QTest::keyClick(line, Qt::Key_Escape);

    // A click on a caption selects its value.
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {},
        view->visualRect(pane.Pane()->Model()->index(RowOf("Comment"), PropertyGrid::kCaptionCol)).center());
    QCOMPARE(view->currentIndex(), pane.ValueIndex("Comment"));
    QVERIFY(!view->Editor());

    // A sub-test's work load is summed, not typed.
    pane.Click(kTwice);
    click("Workload");
    QVERIFY(!view->Editor());
}

void tst_frmProperties::nameEditRenames()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    // An unchanged text stores nothing.
    QVERIFY(pane.StartEdit("Name"));
    // Return on the unchanged name must leave DATE_UPDATE at the stored day, which shows nothing
    // was written.
    QTest::keyClick(pane.View()->Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(Scalar("SELECT DATE_UPDATE FROM PROCEDURES WHERE ID = 31").toDate(), kStoredDay);

    QVERIFY(pane.StartEdit("Name"));
    pane.Type("Cold boot");
    QVERIFY(!pane.View()->Editor());
    QCOMPARE(Scalar("SELECT NAME FROM PROCEDURES WHERE ID = 31").toString(), QString("Cold boot"));
    // A rename stamps today's date and reaches the explorer node, panel 4, and the Name and Update
    // date rows.
    QCOMPARE(Scalar("SELECT DATE_UPDATE FROM PROCEDURES WHERE ID = 31").toDate(), QDate::currentDate());
    QCOMPARE(gExplorerNodes().Find(K(kBoot))->Text(), QString("Cold boot"));
    QCOMPARE(pane.window.Window().PanelText(4), QString("Cold boot"));
    QCOMPARE(Value("Name"), QString("Cold boot"));
    QCOMPARE(Value("Update date"), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
}

void tst_frmProperties::typedTextIsStoredAsTyped()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kPlan);
    // Markup, both kinds of quote, a semicolon and SQL keywords must all be stored and shown
    // literally, cut to the column's 50 characters.
    const QString typed = "<b>A</b> 'quoted' \"too\"; DROP TABLE TESTPLAN;--";
    QVERIFY(pane.StartEdit("Title"));
    pane.Type(typed);
    QCOMPARE(Scalar("SELECT TITLE FROM TESTPLAN WHERE ID = 10").toString(), typed.left(50));
    QCOMPARE(Value("Title"), typed.left(50));
    // Shown as text, not as markup.
    QCOMPARE(pane.ValueIndex("Title").data().toString(), typed.left(50));

    const QString longName = QString(3000, QChar('n'));
    QVERIFY(pane.StartEdit("Name"));
    pane.Type(longName);
    // 3000 characters are cut to 50 in the stored NAME.
    QCOMPARE(Scalar("SELECT NAME FROM TESTPLAN WHERE ID = 10").toString(), longName.left(50));
    // A title typed in its button cell is kept when the focus goes elsewhere.
    QApplication::setActiveWindow(&pane.window.Window());
    QVERIFY(QTest::qWaitForWindowActive(&pane.window.Window()));
    QWidget* editor = pane.StartEdit("Title");
    QVERIFY(editor && editor->findChild<QToolButton*>("cellButton"));
    // Focus goes into the line edit and then moves to the explorer tree; losing focus must commit
    // the text and close the editor.
    LineOf(editor)->setFocus();
    QVERIFY(LineOf(editor)->hasFocus());
    LineOf(editor)->setText("Left by a click");
    pane.window.Window().Explorer()->tvTestPlan()->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(!pane.View()->Editor());
    QCOMPARE(Scalar("SELECT TITLE FROM TESTPLAN WHERE ID = 10").toString(), QString("Left by a click"));
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
}

void tst_frmProperties::editorsTakeWhatTheColumnStores_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("limit");
    QTest::newRow("plan name") << kPlan << "Name"
                               << "SELECT NAME FROM TESTPLAN WHERE ID = 10" << 50;
    QTest::newRow("plan title") << kPlan << "Title"
                                << "SELECT TITLE FROM TESTPLAN WHERE ID = 10" << 50;
    QTest::newRow("equipment") << kConfiguration << "First"
                               << "SELECT EQUIPMENT1 FROM CONFIGURATION WHERE ID = 1" << 50;
    QTest::newRow("result comment") << kBoot << "Comment"
                                    << "SELECT COMMENT FROM RESULT WHERE ID_PROCEDURE = 31" << 100;
}

// A paste longer than the column is cut in the editor, where it shows, and stored as shown.
void tst_frmProperties::editorsTakeWhatTheColumnStores()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(int, limit);
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(item);
    QWidget* editor = pane.StartEdit(caption);
    QVERIFY(editor);
    QLineEdit* line = LineOf(editor);
    QVERIFY(line);
    // The editor's maxLength matches the column width from the data row: 50, or 100 for the result
    // comment.
    QCOMPARE(line->maxLength(), limit);
    // Markup, quotes and "&" kept as typed; an emoji the limit would cut in two left out whole.
    const QString emoji = QString::fromUtf8("\U0001F600");
    // limit - 1 letters fill all but one unit. The emoji needs two UTF-16 units and would cross
    // the limit, so it is dropped with everything after it; with limit 50 the line holds 49
    // letters.
    QGuiApplication::clipboard()->setText(QString(limit - 1, QChar('n')) + emoji + " <i>&amp; \"q\"</i>");
    line->selectAll();
    line->paste();
    QCOMPARE(line->text(), QString(limit - 1, QChar('n')));
    // Markup and emoji come first here, so they fit, and the x's fill the line to exactly limit
    // units.
    QGuiApplication::clipboard()->setText("<i>&amp; \"q\"</i>" + emoji + QString(limit, QChar('x')));
    line->selectAll();
    line->paste();
    const QString shown = line->text();
    QCOMPARE(shown.size(), limit);
    QVERIFY(shown.startsWith("<i>&amp; \"q\"</i>" + emoji));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!pane.View()->Editor());
    const QString stored = Scalar(query).toString();
    // The stored text equals what the line showed, so nothing is cut a second time on the way to
    // the database.
    QCOMPARE(stored, shown);
    QCOMPARE(Value(caption), stored);
}

// A procedure dropped from the toolbox shows the work load it is stored with at once.
void tst_frmProperties::newProcedureShowsItsWorkload()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    frmExplorer* explorer = pane.window.Window().Explorer();
    // Dropping a new procedure onto the kTwice node makes it the selected node.
    pane.window.Window().Items()->Drop(ItemTransfer::WriteNew(kImageProcedure), explorer->NodeByKey(K(kTwice)));
    const ExplorerNode* made = gSelectedNode();
    QVERIFY(made);
    QCOMPARE(made->Image(), static_cast<int>(kImageProcedure));
    // The new row's WORKLOAD is 1, and the grid shows it in the locale's form.
    QCOMPARE(Scalar("SELECT WORKLOAD FROM PROCEDURES WHERE ID = ?", {KeyIdShort(made->Tag())}).toDouble(), 1.0);
    QCOMPARE(Value("Workload"), QLocale().toString(1));
}

// Every editable row of every item kind, with the value it stores once `typed` is entered.
void tst_frmProperties::EditableRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Each row holds a name, an item key, a caption, a query with %1 for the column, the typed
    // text and the text expected in the database.
    const auto row = [](const char* name, const QString& key, const char* caption, const char* query, const char* typed,
                        const char* stored) { QTest::newRow(name) << key << caption << query << typed << stored; };
    const char* conf = "SELECT %1 FROM CONFIGURATION WHERE ID = 1";
    row("configuration name", kConfiguration, "Name", conf, "Rig", "Rig");
    row("configuration title", kConfiguration, "Title", conf, "Rig title", "Rig title");
    row("configuration first", kConfiguration, "First", conf, "Probe", "Probe");
    row("configuration second", kConfiguration, "Second", conf, "Meter", "Meter");
    row("configuration third", kConfiguration, "Third", conf, "Load", "Load");
    const char* plan = "SELECT %1 FROM TESTPLAN WHERE ID = 10";
    row("plan name", kPlan, "Name", plan, "Plan Z", "Plan Z");
    row("plan title", kPlan, "Title", plan, "Plan Z title", "Plan Z title");
    const char* subTest = "SELECT %1 FROM SUBTEST WHERE ID = 21";
    row("sub-test name", kTwice, "Name", subTest, "Thrice", "Thrice");
    row("sub-test title", kTwice, "Title", subTest, "Thrice title", "Thrice title");
    const char* procedure = "SELECT %1 FROM PROCEDURES WHERE ID = 31";
    const char* result = "SELECT %1 FROM RESULT WHERE ID_PROCEDURE = 31";
    row("procedure name", kBoot, "Name", procedure, "Warm boot", "Warm boot");
    row("procedure title", kBoot, "Title", procedure, "Warm boot title", "Warm boot title");
    // Workload and Iteration take 7 as a number, and the stored value reads back as 7.
    row("procedure workload", kBoot, "Workload", procedure, "7", "7");
    row("procedure comment", kBoot, "Comment", result, "3.3 V", "3.3 V");
    row("procedure iteration", kBoot, "Iteration", result, "7", "7");
    // A pick list goes to the choice its letters begin; Passed is stored as 0.
    row("procedure status", kBoot, "Status", result, "Passed", "0");
}

namespace {

// The stored column of the row with that caption.
QVariant StoredValue(const QString& query, const QString& caption)
{
    // Lists the captions whose column has another name. Any other caption names its column in
    // capitals, so Workload reads WORKLOAD and Comment reads COMMENT.
    static const QHash<QString, QString> columns = {
        {"First", "EQUIPMENT1"}, {"Second", "EQUIPMENT2"}, {"Third", "EQUIPMENT3"}};
    return Scalar(query.arg(columns.value(caption, caption.toUpper())));
}

// The keys go where the user's keys go: to the widget that holds the focus.
QWidget* Focused()
{
    // The focus widget is looked up for each key, so once the first key opens the editor the
    // remaining keys follow into it.
    return QApplication::focusWidget();
}

// One key after the other, each to the widget that holds the focus then.
void Type(const QString& text)
{
    // Keys are sent one character at a time, each converted with toLatin1; the test texts are
    // plain ASCII.
    for (const QChar c : text)
        QTest::keyClick(Focused(), c.toLatin1());
}

bool Within(const QWidget* widget, const QWidget* editor)
{
    // Walks up the parent chain. It is true when widget is the editor or inside it, and false when
    // either is null.
    while (widget && widget != editor)
        widget = widget->parentWidget();
    return widget && editor;
}

}  // namespace

// Opened by a double click and typed in, any cell's editor leaves with Escape, whatever the user
// clicks next: nothing is stored and the cell shows its value again.
void tst_frmProperties::escapeCancelsEveryCell()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(QString, typed);
    EditWarnings warnings;
    PaneFixture pane;
    QVERIFY2(pane.OpenActive(key), qPrintable(pane.window.Error()));
    PropertyGridView* view = pane.View();
    // The stored value, the shown text and the row count are taken before the edit, to be compared
    // after Escape.
    const QVariant before = StoredValue(query, caption);
    const QString shown = pane.ValueIndex(caption).data().toString();
    const int rows = Grid().Rows();

    // A double click: press and release, then the second press, which comes as the double click.
    const QPoint cell = view->visualRect(pane.ValueIndex(caption)).center();
    // A click, then mouseDClick, then a release: the sequence a real double click produces on the
    // viewport.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
    QWidget* editor = view->Editor();
    QVERIFY(editor);
    QVERIFY(Within(Focused(), editor));
    // A pick list moves to the next choice without activated, so nothing is chosen; the modulo
    // wraps from the last choice to the first.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Moved to but not chosen.
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else {
        // Ctrl+A selects the editor's text so the typed keys replace it.
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Type(typed);
        QCOMPARE(CellButtonEditor::TextOf(editor), typed);
    }
    QTest::keyClick(Focused(), Qt::Key_Escape);
    QVERIFY(!view->Editor());

    // A click on another cell after Escape must neither reopen nor commit the dropped text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(pane.ValueIndex("Creation date")).center());
    QCoreApplication::processEvents();
    QVERIFY(!view->Editor());
    QCOMPARE(StoredValue(query, caption), before);
    // DATE_UPDATE is checked only for queries that do not read the RESULT table.
    if (!query.contains("RESULT"))
        QCOMPARE(Scalar(query.arg("DATE_UPDATE")).toDate(), kStoredDay);
    QCOMPARE(pane.ValueIndex(caption).data().toString(), shown);
    QCOMPARE(Grid().Rows(), rows);
    QVERIFY2(EditWarnings::Caught().isEmpty(), qPrintable(EditWarnings::Caught().join('\n')));
}

// Select all, type, Return: the typed value is stored once, and the grid shows every row of
// the item afresh.
void tst_frmProperties::keyedEditStoresOnce()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    EditWarnings warnings;
    PaneFixture pane;
    QVERIFY2(pane.OpenActive(key), qPrintable(pane.window.Error()));
    PropertyGridView* view = pane.View();
    PropertyGridModel* model = pane.Pane()->Model();
    int stores = 0;
    // The model's own AfterEdit is kept and called from the wrapper, so the store still happens
    // while the counter records how often it ran.
    const auto afterEdit = model->AfterEdit;
    model->AfterEdit = [&](int row, int col) {
        ++stores;
        afterEdit(row, col);
    };
    const int rows = Grid().Rows();
    const QVariant before = StoredValue(query, caption);

    // Clicking the caption selects the value cell of the same row and leaves focus on the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(model->index(RowOf(caption), PropertyGrid::kCaptionCol)).center());
    QCOMPARE(view->currentIndex(), pane.ValueIndex(caption));
    QVERIFY(view->hasFocus());
    // Typing on the selected value opens its editor with the first key; a pick list goes to the
    // choice the letters begin, and either takes Return.
    QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!view->Editor());
    Type(typed);
    QWidget* editor = view->Editor();
    QVERIFY(editor);
    QVERIFY(Within(Focused(), editor));
    QCOMPARE(CellButtonEditor::TextOf(editor), typed);
    QCOMPARE(StoredValue(query, caption), before);
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!view->Editor());
    QCOMPARE(StoredValue(query, caption).toString(), stored);
    // One Return must store exactly once; a second call through AfterEdit would show up here.
    QCOMPARE(stores, 1);

    // Every row is back, shown with its text.
    QCOMPARE(Grid().Rows(), rows);
    QCOMPARE(model->rowCount(), rows);
    // After the store, every row is visible again with the grid's text in both columns.
    for (int row = 0; row < rows; ++row) {
        QVERIFY(!view->isRowHidden(row));
        for (const int col : {PropertyGrid::kCaptionCol, PropertyGrid::kValueCol})
            QCOMPARE(model->index(row, col).data().toString(), Grid().TextMatrix(row, col));
    }
    QVERIFY(!Value("Name").isEmpty());
    QCOMPARE(model->index(RowOf(caption), PropertyGrid::kValueCol).data().toString(), Value(caption));
    // The grid goes on editing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(pane.ValueIndex("Name")).center());
    QVERIFY(view->Editor());
    QTest::keyClick(Focused(), Qt::Key_Escape);
    QVERIFY(!view->Editor());
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
    QVERIFY2(EditWarnings::Caught().isEmpty(), qPrintable(EditWarnings::Caught().join('\n')));
}

void tst_frmProperties::busyEditIsKeptToConfirmAgain_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("typed");
    QTest::newRow("sub-test name") << kTwice << "Name"
                                   << "SELECT %1 FROM SUBTEST WHERE ID = 21"
                                   << "Thrice";
    QTest::newRow("procedure workload") << kBoot << "Workload"
                                        << "SELECT %1 FROM PROCEDURES WHERE ID = 31"
                                        << "7";
    QTest::newRow("procedure comment") << kBoot << "Comment"
                                       << "SELECT %1 FROM RESULT WHERE ID_PROCEDURE = 31"
                                       << "3.3 V";
}

// Another instance holds the database's write lock past the wait: the value typed in the grid is
// not stored, the user is told, and the text stays in its cell. Once the other is done, F2 and
// Return on that unchanged text store it.
void tst_frmProperties::busyEditIsKeptToConfirmAgain()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(QString, typed);
    PaneFixture pane;
    QVERIFY2(pane.OpenActive(key), qPrintable(pane.window.Error()));
    PropertyGridView* view = pane.View();
    PropertyGridModel* model = pane.Pane()->Model();
    const QVariant before = StoredValue(query, caption);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(model->index(RowOf(caption), PropertyGrid::kCaptionCol)).center());
    {
        // HeldWrite keeps another connection's write on the database for 1500 ms, while this
        // connection's lock wait drops to 300 ms, so the typed edit gives up first.
        HeldWrite held(pane.window.Database(), "UPDATE CONFIGURATION SET TITLE = 'Theirs' WHERE ID = 1",
                       std::chrono::milliseconds(1500));
        // Holding() must be empty before the edit is tried.
        QCOMPARE(held.Holding(), QString());
        gConnection().SetLockWait(300);
        // The scope guard restores the default lock wait even if a check below returns early.
        const auto wait = qScopeGuard([] { gConnection().SetLockWait(AdoConnection::kDefaultLockWait); });
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Type(typed);
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Join must succeed once the hold is over.
        QVERIFY(held.Join());
    }
    QCOMPARE(pane.window.Prompts.Messages().size(), 1);
    QVERIFY(pane.window.Prompts.Messages().first().startsWith(DatabaseBusy::Message()));
    QCOMPARE(StoredValue(query, caption), before);
    // The cell keeps the typed text although the database kept the old value.
    QCOMPARE(Value(caption), typed);

    // The rows were shown again: the user picks the row again and confirms.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(model->index(RowOf(caption), PropertyGrid::kCaptionCol)).center());
    QCOMPARE(view->currentIndex(), pane.ValueIndex(caption));
    // F2 and Return on the kept text retry the store, and no second message is shown.
    QTest::keyClick(Focused(), Qt::Key_F2);
    QVERIFY(view->Editor());
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(StoredValue(query, caption).toString(), typed);
    QCOMPARE(Value(caption), typed);
    QCOMPARE(pane.window.Prompts.Messages().size(), 1);
}

// F2 is also the menus' Refresh, which empties the grid: in the grid it opens the cell instead,
// and in the open editor it does nothing.
void tst_frmProperties::editKeyOpensTheCell()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    EditWarnings warnings;
    PaneFixture pane;
    QVERIFY2(pane.OpenActive(key), qPrintable(pane.window.Error()));
    PropertyGridView* view = pane.View();
    PropertyGridModel* model = pane.Pane()->Model();
    const int rows = Grid().Rows();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(model->index(RowOf(caption), PropertyGrid::kCaptionCol)).center());
    QCOMPARE(view->currentIndex(), pane.ValueIndex(caption));

    // F2 in the grid opens the cell without refreshing it, so the row count stays; a second F2
    // inside the editor keeps the same editor.
    QTest::keyClick(Focused(), Qt::Key_F2);
    QWidget* editor = view->Editor();
    QVERIFY(editor);
    QCOMPARE(Grid().Rows(), rows);
    QTest::keyClick(Focused(), Qt::Key_F2);
    QCOMPARE(view->Editor(), editor);
    // A text is typed over; a pick list goes to the choice the letters begin.
    if (CellButtonEditor::LineOf(editor))
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    Type(typed);
    QCOMPARE(CellButtonEditor::TextOf(editor), typed);
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!view->Editor());
    QCOMPARE(StoredValue(query, caption).toString(), stored);
    QCOMPARE(Grid().Rows(), rows);
    QCOMPARE(model->index(RowOf(caption), PropertyGrid::kValueCol).data().toString(), Value(caption));
    QVERIFY2(EditWarnings::Caught().isEmpty(), qPrintable(EditWarnings::Caught().join('\n')));
}

void tst_frmProperties::statusListKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stored");  // the status stored; empty for none
    // Each step is a key sequence, another cell for a click on Creation date, or click plus a
    // choice for a click in the open list. stored is empty when the status must stay Passed.
    QTest::newRow("browsed, Return") << QStringList{"Down", "Down", "Up", "Return"} << "Warning";
    QTest::newRow("browsed, Escape") << QStringList{"Down", "Escape"} << "";
    QTest::newRow("browsed, another cell") << QStringList{"Down", "Down", "another cell"} << "";
    QTest::newRow("open list, Return") << QStringList{"Alt+Down", "Down", "Down", "Return"} << "Failed";
    QTest::newRow("open list, click") << QStringList{"Alt+Down", "click Canceled"} << "Canceled";
    QTest::newRow("open list, Escape twice") << QStringList{"Alt+Down", "Down", "Escape", "Escape"} << "";
}

// F2 opens the status list, whose keys browse; Return or a click in the open list chooses, which
// is stored once; Escape or leaving takes back what was browsed.
void tst_frmProperties::statusListKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    EditWarnings warnings;
    PaneFixture pane;
    QVERIFY2(pane.OpenActive(kBoot), qPrintable(pane.window.Error()));
    // The result shown Passed: its row is made when the procedure is first shown.
    const QString status = "SELECT STATUS FROM RESULT WHERE ID_PROCEDURE = 31";
    const QString iterations = "SELECT ITERATION FROM RESULT WHERE ID_PROCEDURE = 31";
    // STATUS is set to Passed in the database, and the grid is read again by clicking away and
    // back, so the list starts on Passed.
    Run("UPDATE RESULT SET STATUS = ? WHERE ID_PROCEDURE = 31", {int(kPassed)});
    const int iteration = Scalar(iterations).toInt();
    pane.Click(kTwice);
    pane.Click(kBoot);
    PropertyGridView* view = pane.View();
    const QModelIndex caption = pane.Pane()->Model()->index(RowOf("Status"), PropertyGrid::kCaptionCol);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(caption).center());
    QTest::keyClick(Focused(), Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(view->Editor());
    QVERIFY(list);
    QCOMPARE(list->currentText(), QString("Passed"));
    for (const QString& step : steps) {
        if (step == "another cell") {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(pane.ValueIndex("Creation date")).center());
        } else if (step.startsWith("click ")) {
            // The popup may show after a delay, so the test waits for the list view; mid(6) drops
            // the click prefix and leaves the choice's text.
            QTRY_VERIFY(list->view()->isVisible());
            const QRect item = list->view()->visualRect(list->model()->index(list->findText(step.mid(6)), 0));
            // The pointer is moved onto the choice before the click, as a real click would reach
            // it.
            QTest::mouseMove(list->view()->viewport(), item.center());
            QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, item.center());
        } else {
            // While the popup is open, keys go to the popup's focus widget; otherwise they go to
            // the application's focus widget.
            QWidget* popup = QApplication::activePopupWidget();
            // The step text is parsed as a key sequence, so Alt+Down yields the Down key with the
            // Alt modifier.
            const QKeyCombination key = QKeySequence(step)[0];
            QTest::keyClick(popup ? popup->focusWidget() : Focused(), key.key(), key.keyboardModifiers());
        }
        // Only the last step closes the list; until then nothing is stored.
        if (&step != &steps.last()) {
            QCOMPARE(view->Editor(), list);
            QCOMPARE(Scalar(status).toInt(), int(kPassed));
        }
    }
    QTRY_VERIFY(!view->Editor());
    const QString shown = stored.isEmpty() ? QString("Passed") : stored;
    // StatusName turns the stored code back into the name the list shows.
    QCOMPARE(StatusName(Scalar(status).toInt()), shown);
    // A stored choice also adds one to ITERATION; no choice leaves it as read before.
    QCOMPARE(Scalar(iterations).toInt(), stored.isEmpty() ? iteration : iteration + 1);
    QCOMPARE(Value("Status"), shown);
    QCOMPARE(pane.ValueIndex("Status").data().toString(), shown);
    QVERIFY2(EditWarnings::Caught().isEmpty(), qPrintable(EditWarnings::Caught().join('\n')));
}

void tst_frmProperties::cellButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("caption");
    // The action column is the expected trace: document when a description window was shown, list
    // when a list window was, and one entry per prompt.
    QTest::addColumn<QString>("action");
    const QString conf = kConfiguration;
    QTest::newRow("configuration description") << conf << "CONFIGURATION"
                                               << "1"
                                               << "Description"
                                               << "document";
    QTest::newRow("configuration test plans") << conf << "CONFIGURATION"
                                              << "1"
                                              << "Test plans"
                                              << "list";
    QTest::newRow("configuration title") << conf << "CONFIGURATION"
                                         << "1"
                                         << "Title"
                                         << "input Fill Configuration title 50";
    QTest::newRow("configuration first") << conf << "CONFIGURATION"
                                         << "1"
                                         << "First"
                                         << "input Fill Configuration first equipment 50";
    QTest::newRow("configuration second") << conf << "CONFIGURATION"
                                          << "1"
                                          << "Second"
                                          << "input Fill Configuration second equipment 50";
    QTest::newRow("configuration third") << conf << "CONFIGURATION"
                                         << "1"
                                         << "Third"
                                         << "input Fill Configuration third equipment 50";
    QTest::newRow("procedure description") << kBoot << "PROCEDURES"
                                           << "31"
                                           << "Description"
                                           << "document";
    QTest::newRow("procedure expected result") << kBoot << "PROCEDURES"
                                               << "31"
                                               << "Expected result"
                                               << "document";
    QTest::newRow("procedure subtests") << kBoot << "PROCEDURES"
                                        << "31"
                                        << "Subtests"
                                        << "list";
    QTest::newRow("procedure title") << kBoot << "PROCEDURES"
                                     << "31"
                                     << "Title"
                                     << "input Fill procedure title 50";
    QTest::newRow("procedure comment") << kBoot << "PROCEDURES"
                                       << "31"
                                       << "Comment"
                                       << "input Fill result Comment 100";
    QTest::newRow("plan description") << kPlan << "TESTPLAN"
                                      << "10"
                                      << "Description"
                                      << "document";
    QTest::newRow("plan subtests") << kPlan << "TESTPLAN"
                                   << "10"
                                   << "Subtests"
                                   << "list";
    QTest::newRow("plan configurations") << kPlan << "TESTPLAN"
                                         << "10"
                                         << "Configurations"
                                         << "list";
    QTest::newRow("plan title") << kPlan << "TESTPLAN"
                                << "10"
                                << "Title"
                                << "input Fill test plan title 50";
    QTest::newRow("plan word template") << kPlan << "TESTPLAN"
                                        << "10"
                                        << "Word template"
                                        << "open Ouvrir";
    QTest::newRow("sub-test description") << kTwice << "SUBTEST"
                                          << "21"
                                          << "Description"
                                          << "document";
    QTest::newRow("sub-test test plans") << kShared << "SUBTEST"
                                         << "20"
                                         << "Test plans"
                                         << "list";
    QTest::newRow("sub-test procedures") << kTwice << "SUBTEST"
                                         << "21"
                                         << "Procedures"
                                         << "list";
    QTest::newRow("sub-test parents") << kTwice << "SUBTEST"
                                      << "21"
                                      << "Subtests  parents"
                                      << "list";
    QTest::newRow("sub-test children") << kShared << "SUBTEST"
                                       << "20"
                                       << "Subtests children"
                                       << "list";
    QTest::newRow("sub-test title") << kTwice << "SUBTEST"
                                    << "21"
                                    << "Title"
                                    << "input Fill sub test title 50";
}

// Each button through the grid's own editor; the popups are cancelled, which stores nothing.
void tst_frmProperties::cellButtons()
{
    QFETCH(QString, key);
    QFETCH(QString, table);
    QFETCH(QString, id);
    QFETCH(QString, caption);
    QFETCH(QString, action);
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    FakeDescriptionWindows documents;
    RecordingListWindow lists;
    pane.Click(key);
    const QString value = Value(caption);
    QWidget* editor = pane.StartEdit(caption);
    QVERIFY(editor);
    auto* button = editor->findChild<QToolButton*>("cellButton");
    QVERIFY(button);
    // What was typed is no edit: the button's action runs in its place.
    QTest::keyClicks(LineOf(editor), "typed");
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!pane.View()->Editor());

    QStringList done;
    // Builds the trace in the same form as the row's action and compares the two joined with
    // commas.
    if (!documents.events.filter(QRegularExpression("^show ")).isEmpty())
        done << "document";
    if (!lists.shown.isEmpty())
        done << "list";
    for (const ScriptedPrompts::Shown& shown : pane.window.Prompts.History()) {
        if (shown.kind == "input")
            done << QString("input %1 %2").arg(shown.caption).arg(shown.maxLength);
        else if (shown.kind == "open")
            done << "open " + shown.caption;
        else
            done << shown.kind + " " + shown.text;
    }
    QCOMPARE(done.join(", "), action);
    // An input prompt must offer the current value as its default text.
    if (action.startsWith("input"))
        QCOMPARE(pane.window.Prompts.History().first().defaultText, value);
    // The template prompt filters on .dot files; cancelling it leaves one bug log entry naming
    // Error_CellButtonClick with its code.
    if (action.startsWith("open")) {
        QCOMPARE(pane.window.Prompts.History().first().filter, QString("dot (*.dot)"));
        QCOMPARE(pane.window.Environment.BugLogEntries(), 1);
        QVERIFY(pane.window.Environment.BugLog().contains("Error_CellButtonClick : 32755"));
    }
    // Nothing was stored: DATE_UPDATE still shows the stored day and the row keeps its value.
    QCOMPARE(Scalar(QString("SELECT DATE_UPDATE FROM %1 WHERE ID = %2").arg(table, id)).toDate(), kStoredDay);
    QCOMPARE(Value(caption), value);
}

void tst_frmProperties::inputStoresTheTypedTitle()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kConfiguration);
    // The same text again stores nothing; a new one is stored, cut to its column.
    pane.window.Prompts.Push(QString("Bench"));
    pane.Pane()->grdProperties_CellButtonClick(RowOf("Title"), PropertyGrid::kValueCol);
    QCOMPARE(Scalar("SELECT DATE_UPDATE FROM CONFIGURATION WHERE ID = 1").toDate(), kStoredDay);
    // 80 characters answered to the First prompt are stored as 50.
    pane.window.Prompts.Push(QString(80, QChar('e')));
    pane.Pane()->grdProperties_CellButtonClick(RowOf("First"), PropertyGrid::kValueCol);
    QCOMPARE(Scalar("SELECT EQUIPMENT1 FROM CONFIGURATION WHERE ID = 1").toString(), QString(50, QChar('e')));
    QCOMPARE(Value("First"), QString(50, QChar('e')));
    QCOMPARE(Scalar("SELECT DATE_UPDATE FROM CONFIGURATION WHERE ID = 1").toDate(), QDate::currentDate());

    pane.Click(kBoot);
    pane.window.Prompts.Push(QString("3.29 V"));
    pane.Pane()->grdProperties_CellButtonClick(RowOf("Comment"), PropertyGrid::kValueCol);
    QCOMPARE(Scalar("SELECT COMMENT FROM RESULT WHERE ID_PROCEDURE = 31").toString(), QString("3.29 V"));
    QCOMPARE(Value("Comment"), QString("3.29 V"));
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
}

void tst_frmProperties::wordTemplate()
{
    QFETCH(QString, backend);
    PaneFixture pane(backend);
    KORAVEL_REQUIRE_BACKEND(pane.window.Database());
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    QByteArray bytes;
    // 70000 bytes of a repeating pattern are written as the template file and must come back byte
    // for byte from WORDTEMPLATE.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7 % 256));
    const QString file = pane.window.Environment.Path("plan.dot");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    pane.Click(kPlan);
    QCOMPARE(Value("Word template"), QString("(none)"));
    pane.window.Prompts.Push(file);
    pane.Pane()->grdProperties_CellButtonClick(RowOf("Word template"), PropertyGrid::kValueCol);
    QCOMPARE(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").toByteArray(), bytes);
    QCOMPARE(Value("Word template"), QString("(document)"));
    // The open dialog starts in the default documents folder.
    QCOMPARE(pane.window.Prompts.History().first().folder, AppFolders::DefaultDocumentsPath());

    // A cancelled dialog logs and keeps the template.
    pane.Pane()->grdProperties_CellButtonClick(RowOf("Word template"), PropertyGrid::kValueCol);
    QCOMPARE(pane.window.Environment.BugLogEntries(), 1);
    QCOMPARE(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").toByteArray(), bytes);

    const auto pressDelete = [&](const QString& caption) {
        pane.View()->setCurrentIndex(pane.ValueIndex(caption));
        QTest::keyClick(pane.View(), Qt::Key_Delete);
    };
    // Delete elsewhere does nothing; on the template row it asks first.
    pane.window.Prompts.ClearHistory();
    // Delete on a row other than Word template shows no prompt.
    pressDelete("Title");
    QVERIFY(pane.window.Prompts.History().isEmpty());
    pressDelete("Word template");
    // On the template row the first Delete only asks; the stored bytes stay because no Yes was
    // queued.
    QCOMPARE(pane.window.Prompts.Messages(), QStringList{"Do you really want to delete the Word template ?"});
    QCOMPARE(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").toByteArray(), bytes);

    // A tester is neither asked nor heard.
    gUserManagement = true;
    gUserCategory = 2;
    pane.window.Prompts.ClearHistory();
    // The Yes queued here goes unused while the user settings refuse, and is still waiting when
    // management is switched off below.
    pane.window.Prompts.Push(Prompts::Answer::Yes);
    pressDelete("Word template");
    QVERIFY(pane.window.Prompts.History().isEmpty());
    QCOMPARE(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").toByteArray(), bytes);
    gUserManagement = false;

    // The Yes left from above answers this prompt, so the template is deleted: WORDTEMPLATE
    // becomes null and the row shows (none).
    pressDelete("Word template");
    QVERIFY(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").isNull());
    QCOMPARE(Value("Word template"), QString("(none)"));
    // The bug log still holds only the one entry from the cancelled dialog.
    QCOMPARE(pane.window.Environment.BugLogEntries(), 1);
}

void tst_frmProperties::badTemplateFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");
    // size chooses the case: -1 makes nothing, -2 a folder, -3 a file with its permissions
    // cleared, 0 an empty file, and any other count a file resized to it.
    QTest::newRow("missing") << "gone.dot" << qint64(-1) << "does not exist";
    QTest::newRow("a folder") << "folder.dot" << qint64(-2) << "is not a file";
    QTest::newRow("empty") << "empty.dot" << qint64(0) << "is empty";
    // One byte over 32 MiB.
    QTest::newRow("over 32 MB") << "big.dot" << qint64(32 * 1024 * 1024 + 1) << "larger than 32 MB";
    QTest::newRow("unreadable") << "locked.dot" << qint64(-3) << "cannot be read";
}

void tst_frmProperties::badTemplateFiles()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    const QString path = pane.window.Environment.Path(name);
    if (size == -2) {
        QVERIFY(QDir().mkpath(path));
    } else if (size >= 0 || size == -3) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (size > 0)
            QVERIFY(out.resize(size));
        else if (size == -3)
            out.write("template");
    }
    if (size == -3) {
        // Clearing every permission makes the file unreadable for an ordinary user; the superuser
        // still reads it, so that case is skipped under root.
        QFile::setPermissions(path, {});
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
    }
    // A known template is stored first, so the test can show that a rejected file leaves it in
    // place.
    Run("UPDATE TESTPLAN SET WORDTEMPLATE = ? WHERE ID = 10", {QByteArray("kept")});
    pane.Click(kPlan);
    pane.window.Prompts.Push(path);
    pane.Pane()->grdProperties_CellButtonClick(RowOf("Word template"), PropertyGrid::kValueCol);
    const QStringList messages = pane.window.Prompts.Messages();
    QCOMPARE(messages.size(), 1);
    // The single message must name the reason and the path in native separators, and must be shown
    // with the critical icon.
    QVERIFY2(messages.first().contains(message) && messages.first().contains(QDir::toNativeSeparators(path)),
             qPrintable(messages.first()));
    QCOMPARE(pane.window.Prompts.History().last().icon, Prompts::Icon::Critical);
    QCOMPARE(Scalar("SELECT WORDTEMPLATE FROM TESTPLAN WHERE ID = 10").toByteArray(), QByteArray("kept"));
}

void tst_frmProperties::editOfDeletedItem()
{
    QFETCH(QString, backend);
    PaneFixture pane(backend);
    KORAVEL_REQUIRE_BACKEND(pane.window.Database());
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    // The Name editor is open before the rows go away.
    QVERIFY(pane.StartEdit("Name"));
    // Another user removes the procedure meanwhile.
    Run("DELETE FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 31");
    Run("DELETE FROM RESULT WHERE ID_PROCEDURE = 31");
    Run("DELETE FROM PROCEDURES WHERE ID = 31");
    pane.Type("Renamed");
    // Committing the new name then fails with one critical message and an Error_AfterEdit entry in
    // the bug log.
    QCOMPARE(pane.window.Prompts.Messages(), QStringList{"Can't find the item in database."});
    QCOMPARE(pane.window.Prompts.History().first().icon, Prompts::Icon::Critical);
    QVERIFY(pane.window.Environment.BugLog().contains("Error_AfterEdit : "));
    // The rows are read again: the item has none.
    QCOMPARE(Grid().Rows(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM PROCEDURES WHERE ID = 31").toInt(), 0);
    // The explorer node keeps its old text, so no rename reached it.
    QCOMPARE(gExplorerNodes().Find(K(kBoot))->Text(), QString("Boot"));
}

void tst_frmProperties::editOverAnotherUsersChange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("select");  // the stored value, and what the other user writes into it
    QTest::addColumn<QString>("change");
    QTest::addColumn<QVariant>("theirs");
    QTest::addColumn<QString>("theirsShown");
    QTest::addColumn<QString>("typed");
    // Three cases per backend: a text column, a number, and a status stored as a code. theirsShown
    // is how the grid shows the other user's value.
    for (const QString& backend : TestDatabase::Backends()) {
        const QByteArray name = backend.toUtf8();
        const char* b = name.constData();
        QTest::addRow("%s, configuration name", b)
            << backend << kConfiguration << "Name"
            << "SELECT NAME FROM CONFIGURATION WHERE ID = 1"
            << "UPDATE CONFIGURATION SET NAME = ? WHERE ID = 1" << QVariant("Bench B") << "Bench B"
            << "Bench A";
        QTest::addRow("%s, procedure workload", b)
            << backend << kBoot << "Workload"
            << "SELECT WORKLOAD FROM PROCEDURES WHERE ID = 31"
            << "UPDATE PROCEDURES SET WORKLOAD = ? WHERE ID = 31" << QVariant(2.5) << "2.5"
            << "3";
        QTest::addRow("%s, result status", b)
            << backend << kBoot << "Status"
            << "SELECT STATUS FROM RESULT WHERE ID_PROCEDURE = 31"
            << "UPDATE RESULT SET STATUS = ? WHERE ID_PROCEDURE = 31" << QVariant(0) << "Passed"
            << "Warning";
    }
}

// The pane's editor is open while another user stores the value: the typed one is not written
// over theirs, the user is told, and the pane shows theirs.
void tst_frmProperties::editOverAnotherUsersChange()
{
    QFETCH(QString, backend);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, select);
    QFETCH(QString, change);
    QFETCH(QVariant, theirs);
    QFETCH(QString, theirsShown);
    QFETCH(QString, typed);
    PaneFixture pane(backend);
    KORAVEL_REQUIRE_BACKEND(pane.window.Database());
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(key);
    const QString nodeText = gExplorerNodes().Find(K(key))->Text();
    QVERIFY(pane.StartEdit(caption));
    // The other user's write lands while the editor is open and before the typed value is
    // committed.
    Run(change, {theirs});
    // Name is committed through its editor. The other rows go straight to the model's setData,
    // which must still report success.
    if (caption == "Name")
        pane.Type(typed);
    else
        QVERIFY(pane.Pane()->Model()->setData(pane.ValueIndex(caption), typed));
    // The stored value stays theirs, one message says so, the grid shows their value and the
    // explorer node keeps its text.
    QCOMPARE(Scalar(select), theirs);
    QCOMPARE(pane.window.Prompts.Messages(),
             QStringList("Another user changed this value since it was shown here; nothing was written, so that their "
                         "value stays stored. The rows now show the stored values."));
    QCOMPARE(Value(caption), theirsShown);
    QCOMPARE(gExplorerNodes().Find(K(key))->Text(), nodeText);
    QCOMPARE(pane.window.Environment.BugLogEntries(), 0);
}

void tst_frmProperties::foldsAndPointer()
{
    PaneFixture pane;
    QVERIFY2(pane.Open(), qPrintable(pane.window.Error()));
    pane.Click(kBoot);
    PropertyGridView* view = pane.View();
    PropertyGridModel* model = pane.Pane()->Model();
    const int links = RowOf("Links");
    const QModelIndex margin = model->index(links, PropertyGrid::kMarginCol);
    // The margin of the Links row shows a minus sign, U+2212, when open and + when folded.
    QCOMPARE(margin.data().toString(), QString("\u2212"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(margin).center());
    QCOMPARE(margin.data().toString(), QString("+"));
    // Folding Links hides Subtests but not the Result group or its Status row.
    QVERIFY(view->isRowHidden(RowOf("Subtests")));
    QVERIFY(!view->isRowHidden(RowOf("Result")));
    QVERIFY(!view->isRowHidden(RowOf("Status")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(margin).center());
    QVERIFY(!view->isRowHidden(RowOf("Subtests")));

    using P = std::optional<Qt::CursorShape>;
    // PointerFor is static and works from the row, column and caption it is given; col defaults to
    // the value column.
    const auto at = [](const QString& caption, int col = PropertyGrid::kValueCol) {
        return frmProperties::PointerFor(RowOf(caption), col, caption);
    };
    // Editable text cells get an I-beam; captions and button cells such as Title get an arrow.
    QCOMPARE(at("Name"), P(Qt::IBeamCursor));
    QCOMPARE(at("Name", PropertyGrid::kCaptionCol), P(Qt::ArrowCursor));
    QCOMPARE(at("Workload"), P(Qt::IBeamCursor));
    QCOMPARE(at("Title"), P(Qt::ArrowCursor));
    gUserManagement = true;
    gUserCategory = 2;
    // Under those user settings Name gets no pointer at all, Workload gets an arrow and Iteration
    // keeps its I-beam.
    QCOMPARE(at("Name"), P());
    QCOMPARE(at("Workload"), P(Qt::ArrowCursor));
    QCOMPARE(at("Iteration"), P(Qt::IBeamCursor));
    gUserManagement = false;
    pane.Click(kTwice);
    // A sub-test's summed workload gets an arrow.
    QCOMPARE(at("Workload"), P(Qt::ArrowCursor));
}

QTEST_MAIN(tst_frmProperties)
#include "tst_frmProperties.moc"
