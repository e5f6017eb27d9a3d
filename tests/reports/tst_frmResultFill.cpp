// The result entry window, offscreen on the demonstration plan: its texts and commands, the
// outline shown in the tree and its keys, cell editors writing to the database, and an open
// editor written whichever way the window or a command takes the focus from it.

#include "ModelFixture.h"
#include "ResultFillFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WhileModal.h"

#include "core/KeyHelpers.h"
#include "core/services/ProgressBar.h"
#include "core/services/ReportWindows.h"
#include "core/services/SelectedNode.h"
#include "core/ui/CellButtonEditor.h"
#include "core/ui/Twips.h"
#include "platform/Hourglass.h"
#include "publishing/ReportGridModel.h"
#include "reports/ResultFill.h"
#include "reports/ui/ResultFillDelegate.h"
#include "reports/ui/ResultGridView.h"
#include "reports/ui/frmResultFill.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using ModelFixture::Scalar;
using ResultFillFixture::RowOf;

namespace {

// The window on the demonstration plan, shown and active.
struct Window
{
    // Members are built in their declaration order, so the environment comes before the database
    // named by the backend. They are destroyed in reverse, so the window goes first and the
    // database and environment last.
    explicit Window(const QString& backend) : db(backend) {}

    // Returns false when the plan cannot be built, so the QVERIFY in OPEN_WINDOW fails before any
    // window exists. The user management is made before the window, and testerColumn expects the
    // Tester column to be hidden exactly when users is false.
    bool Open(bool users = false)
    {
        planKey = ResultFillFixture::BuildPlan();
        if (planKey.isEmpty())
            return false;
        management = std::make_unique<ResultFillFixture::UserManagement>(users);
        window = std::make_unique<frmResultFill>(planKey);
        window->show();
        window->activateWindow();
        // The window's result is whether it became active before QTest's timeout. Clicks and keys
        // sent later rely on the window being active.
        return QTest::qWaitForWindowActive(window.get());
    }

    ResultFill& Fill() const { return window->Fill(); }
    ResultGridView* View() const { return window->grdResult(); }
    ReportGridModel* Model() const { return View()->Model(); }
    // A procedure name can appear under several nodes: "Read the boot banner" is under Power-on
    // and again under Communication. Occurrence 0 picks the first in grid order and occurrence 1
    // the second.
    int Row(const QString& procedure, int occurrence = 0) const { return RowOf(Fill(), procedure, occurrence); }
    QString Cell(int row, int column) const { return Fill().Grid().Cell(row, column); }
    // Finds the result through the hidden key cell of the grid row and reads one RESULT field for
    // it. The column name is pasted into the SQL text, so only the fixed field names the tests
    // pass go there.
    QVariant Stored(const QString& column, int row) const
    {
        return Scalar("SELECT " + column + " FROM RESULT WHERE KEY_NODE = ?", {Cell(row, ResultFill::colKey)});
    }
    // A row hidden under a closed node has an empty visual rectangle, so the tests expand the tree
    // before clicking by row.
    QPoint Centre(int row, int column) const { return View()->visualRect(Model()->IndexOf(row, column)).center(); }
    void Click(int row, int column) const
    {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Centre(row, column));
    }
    // Null when the open editor has no line, as with the status list; escapeKeepsTheWindowOpen
    // branches on exactly that.
    QLineEdit* Line() const { return CellButtonEditor::LineOf(View()->Editor()); }
    // The rows the tree shows, top to bottom, by name.
    QStringList ShownRows() const
    {
        QStringList rows;
        // indexBelow skips the children of collapsed items, so the walk lists only what the tree
        // shows. It ends at the first invalid index after the last shown row.
        for (QModelIndex index = Model()->index(0, 0); index.isValid(); index = View()->indexBelow(index)) {
            const int row = Model()->GridRow(index);
            // Node rows carry their name in column 0 and procedure rows in column 1, so one list
            // can hold both.
            rows << (Fill().Grid().IsNode(row) ? Cell(row, 0) : Cell(row, 1));
        }
        return rows;
    }
    // F12 is the window's expand-all key, as its status bar hint says. Tests call this before
    // touching procedure rows, which the load state leaves hidden.
    void ExpandAll() const { QTest::keyClick(View(), Qt::Key_F12); }

    // The declaration order is the construction order that the constructor and Open rely on.
    TestEnvironment env;
    TestDatabase db;
    ScriptedPrompts prompts;
    QString planKey;
    // Made anew by each Open, before the window.
    std::unique_ptr<ResultFillFixture::UserManagement> management;
    // Destroyed before the members above it, so the window never outlives the database it reads.
    std::unique_ptr<frmResultFill> window;
};

// Expects a "backend" column in the test's data and declares the Window in the calling test's
// scope. The schema is added after the backend check and before Open builds the plan into it.
#define OPEN_WINDOW(w)             \
    QFETCH(QString, backend);      \
    Window w(backend);             \
    KORAVEL_REQUIRE_BACKEND(w.db); \
    ModelFixture::AddSchema();     \
    QVERIFY(w.Open())

// The stored code of a status name.
int StatusCode(const QString& name)
{
    // Walks the codes from kPassed to kUndefined and asks each for its name. It returns -1 for a
    // name none of them gives. The filter's data in textsAndCommands pairs Warning with 3, so
    // "Warning" would give 3.
    for (int status = kPassed; status <= kUndefined; ++status)
        if (StatusName(status) == name)
            return status;
    return -1;
}

// Where the user's key goes: the open list's popup, else the widget with the focus.
QWidget* KeyTarget()
{
    // Once Alt+Down opens a combo box's list, keys must reach that popup, not the combo box under
    // it. Otherwise Down and Return would act on the closed combo box.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// Whether an image holds anything besides the colour of its corner.
bool Drawn(const QImage& image)
{
    // Every pixel is compared with the top-left one, so a uniform image, or an empty one where the
    // loops never run, counts as not drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

// All twelve rows in tree order once F12 has expanded everything; outlineKeys compares ShownRows
// with this list. The repeated names are the same procedures listed under two nodes.
const QStringList kAllRows{"Demonstration plan",
                           "Power-on",
                           "Read the boot banner",
                           "Supply rails",
                           "Measure the 3.3 V rail",
                           "Self-test",
                           "Run the built-in test",
                           "Communication",
                           "Read the boot banner",
                           "Echo a frame",
                           "Self-test",
                           "Run the built-in test"};

}  // namespace

class tst_frmResultFill : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function. It empties the global explorer nodes and report windows, so
    // a window installed by one test is not seen by the next.
    void cleanup()
    {
        gExplorerNodes().Clear();
        reportWindows() = ReportWindows();
    }
    // Data functions that only need one row per backend call the shared helper; the others build
    // their own rows below.
    void textsAndCommands_data() { TestDatabase::AddBackendRows(); }
    void textsAndCommands();
    void testerColumn_data();
    void testerColumn();
    void loadStateAndArrows_data() { TestDatabase::AddBackendRows(); }
    void loadStateAndArrows();
    void outlineKeys_data();
    void outlineKeys();
    void arrowsTellTheStatesApart_data();
    void arrowsTellTheStatesApart();
    void statusPickedIsStored_data() { TestDatabase::AddBackendRows(); }
    void statusPickedIsStored();
    void statusListKeys_data();
    void statusListKeys();
    void escapeKeepsTheWindowOpen_data();
    void escapeKeepsTheWindowOpen();
    void statusLeftWithoutChoice_data();
    void statusLeftWithoutChoice();
    void typedNumbers_data();
    void typedNumbers();
    void selectionRule_data() { TestDatabase::AddBackendRows(); }
    void selectionRule();
    void commentButton_data() { TestDatabase::AddBackendRows(); }
    void commentButton();
    void commentButtonWithoutEditor_data() { TestDatabase::AddBackendRows(); }
    void commentButtonWithoutEditor();
    void openEditorWrittenFirst_data();
    void openEditorWrittenFirst();
    void fillCommands_data() { TestDatabase::AddBackendRows(); }
    void fillCommands();
    void installedCommandOpensTheWindow_data() { TestDatabase::AddBackendRows(); }
    void installedCommandOpensTheWindow();
};

void tst_frmResultFill::textsAndCommands()
{
    // OPEN_WINDOW reads the backend from this test's data rows.
    OPEN_WINDOW(w);
    frmResultFill* window = w.window.get();
    QCOMPARE(window->windowTitle(), QString("Result Fill In"));

    // Each entry is an action's object name, its tooltip, and whether it starts enabled, in the
    // toolbar's order.
    const QList<std::tuple<QString, QString, bool>> buttons{{"Export", "Export Progress Report", true},
                                                            {"WebPreview", "Print Preview", true},
                                                            {"Print", "Print", true},
                                                            {"FillDownCell", "Fill down cell", true},
                                                            {"FillDownResult", "Fill down result", true},
                                                            {"FillAll", "Fill all", true},
                                                            {"ClearAll", "Clear all", true}};
    const QList<QAction*> actions = window->tlbResult()->actions();
    // Equal sizes plus the per-index checks mean there are no extra actions and none is out of
    // order.
    QCOMPARE(actions.size(), buttons.size());
    for (qsizetype at = 0; at < buttons.size(); ++at) {
        const auto& [key, toolTip, enabled] = buttons.at(at);
        QCOMPARE(actions.at(at)->objectName(), key);
        QCOMPARE(actions.at(at)->toolTip(), toolTip);
        QCOMPARE(actions.at(at)->isEnabled(), enabled);
        // The key is passed as the failure message, so a missing icon names its action.
        QVERIFY2(!actions.at(at)->icon().isNull(), qPrintable(key));
    }
    // The export choices hang off the first action as a menu, not as toolbar actions of their own.
    QMenu* exportMenu = actions.first()->menu();
    QVERIFY(exportMenu);
    QCOMPARE(exportMenu->actions().size(), 2);
    QCOMPARE(exportMenu->actions().at(0)->objectName(), QString("HTML"));
    QCOMPARE(exportMenu->actions().at(0)->text(), QString("Export to &HTML"));
    QCOMPARE(exportMenu->actions().at(1)->objectName(), QString("MSExcel"));
    QCOMPARE(exportMenu->actions().at(1)->text(), QString("Export to &Excel"));

    QAction* close = window->tlbClose()->findChild<QAction*>("Close");
    QVERIFY(close);
    // The text has an ampersand mnemonic and two trailing spaces, and the toolbar button must show
    // it unchanged.
    QCOMPARE(close->text(), QString("&Close  "));
    QCOMPARE(close->toolTip(), QString("Close"));
    auto* closeButton = qobject_cast<QToolButton*>(window->tlbClose()->widgetForAction(close));
    QVERIFY(closeButton);
    QCOMPARE(closeButton->text(), QString("&Close  "));

    QComboBox* filter = window->cboFilter();
    QCOMPARE(filter->toolTip(), QString("Filter the procedures"));
    QCOMPARE(filter->currentIndex(), 0);
    QStringList items;
    for (int item = 0; item < filter->count(); ++item)
        items << filter->itemText(item) + "=" + filter->itemData(item).toString();
    // Each item is printed as text=data. "All" carries -1 and comes first, and index 0 is current,
    // so the window opens unfiltered.
    QCOMPARE(items, QStringList({"All=-1", "Passed=0", "Warning=3", "Failed=1", "Canceled=2"}));

    const QString hint = "Press F12 to expand all, F11 to collapse all";
    QCOMPARE(window->staStatusBar()->toolTip(), hint);
    auto* info = window->staStatusBar()->findChild<QLabel*>("Info");
    QVERIFY(info);
    QCOMPARE(info->text(), hint);
    QCOMPARE(info->toolTip(), hint);

    ResultGridView* view = w.View();
    QCOMPARE(view->model()->headerData(ResultFill::colWorkLoad, Qt::Horizontal).toString(), QString("WorkLoad"));
    // Widths are compared through Pixels on the view rather than as raw numbers.
    QCOMPARE(view->columnWidth(ResultFill::colTest), Pixels(view, 2500));
    QCOMPARE(view->columnWidth(ResultFill::colStatus), Pixels(view, 1000));
    QVERIFY(view->uniformRowHeights());
    // Opening the window must not have raised any prompt.
    QVERIFY(w.prompts.History().isEmpty());
}

void tst_frmResultFill::testerColumn_data()
{
    // Each backend gets two rows, one without and one with user management.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("users");
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-alone")) << backend << false;
        QTest::newRow(qPrintable(backend + "-users")) << backend << true;
    }
}

void tst_frmResultFill::testerColumn()
{
    QFETCH(QString, backend);
    QFETCH(bool, users);
    Window w(backend);
    KORAVEL_REQUIRE_BACKEND(w.db);
    ModelFixture::AddSchema();
    QVERIFY(w.Open(users));
    // The Tester column follows the user management: hidden when users is false, shown when it is
    // true.
    QCOMPARE(w.View()->isColumnHidden(ResultFill::colTester), !users);
    // The key column stays hidden in both cases; Stored reads it all the same.
    QVERIFY(w.View()->isColumnHidden(ResultFill::colKey));
    // The rest of the window's columns show, whatever the user management.
    for (int column = ResultFill::colTest; column <= ResultFill::colComment; ++column)
        if (column != ResultFill::colTester)
            QVERIFY(!w.View()->isColumnHidden(column));
}

void tst_frmResultFill::loadStateAndArrows()
{
    OPEN_WINDOW(w);
    ResultGridView* view = w.View();
    // Every sub-test shows, no procedure: nodes with shown sub-tests open, the others closed
    // with their arrow.
    QCOMPARE(w.ShownRows(), QStringList({"Demonstration plan", "Power-on", "Supply rails", "Self-test", "Communication",
                                         "Self-test"}));
    // Grid row 1 is the plan, so grid row r shows the r-th entry of kAllRows counting from 1: row
    // 2 is Power-on, row 3 its banner, row 4 Supply rails.
    const int power = 2;
    const int rails = 4;
    QVERIFY(view->isExpanded(w.Model()->IndexOf(1)));
    QVERIFY(view->isExpanded(w.Model()->IndexOf(power)));
    QVERIFY(!view->isExpanded(w.Model()->IndexOf(rails)));
    // The tree shows Supply rails closed, but it still has children, so its arrow is drawn.
    QVERIFY(w.Model()->hasChildren(w.Model()->IndexOf(rails)));

    // A press on an arrow toggles the node in the grid: partly expanded opens fully, open closes.
    QSignalSpy outline(&w.Fill(), &ResultFill::OutlineChanged);
    const QRect item = view->visualRect(w.Model()->IndexOf(rails));
    // Half an indentation to the left of the item's rectangle is where the tree draws the branch
    // arrow for that row.
    const QPoint arrow(item.left() - view->indentation() / 2, item.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, arrow);
    QCOMPARE(outline.size(), 1);
    // Supply rails starts PartlyExpanded in the grid even though the tree shows it closed. So the
    // first press gives Expanded and the second Collapsed.
    QCOMPARE(w.Fill().Grid().State(rails), ReportGrid::OutlineState::Expanded);
    QVERIFY(w.ShownRows().contains("Measure the 3.3 V rail"));
    QVERIFY(view->isExpanded(w.Model()->IndexOf(rails)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, arrow);
    QCOMPARE(w.Fill().Grid().State(rails), ReportGrid::OutlineState::Collapsed);
    QVERIFY(!w.ShownRows().contains("Measure the 3.3 V rail"));
    QVERIFY(!view->isExpanded(w.Model()->IndexOf(rails)));

    // A press on Power-on's own name toggles nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, w.Centre(power, ResultFill::colTest));
    // The count is still 2 from the two arrow presses, so the press on the name emitted nothing.
    QCOMPARE(outline.size(), 2);
    QCOMPARE(w.Fill().Grid().State(power), ReportGrid::OutlineState::PartlyExpanded);
    // Nor do the tree view's own keys.
    view->setCurrentIndex(w.Model()->IndexOf(1));
    // Minus and Left are the tree view's own collapse keys. The plan row staying expanded and the
    // count staying at 2 show the view ignores them.
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Left);
    QVERIFY(view->isExpanded(w.Model()->IndexOf(1)));
    QCOMPARE(outline.size(), 2);
}

void tst_frmResultFill::outlineKeys_data()
{
    QTest::addColumn<QString>("backend");
    // Each backend gets four rows: F12 or F11, with the focus either in the grid or in the filter
    // box.
    QTest::addColumn<bool>("fromFilter");
    QTest::addColumn<bool>("expand");
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-F12-grid")) << backend << false << true;
        QTest::newRow(qPrintable(backend + "-F12-filter")) << backend << true << true;
        QTest::newRow(qPrintable(backend + "-F11-grid")) << backend << false << false;
        QTest::newRow(qPrintable(backend + "-F11-filter")) << backend << true << false;
    }
}

void tst_frmResultFill::outlineKeys()
{
    QFETCH(bool, fromFilter);
    QFETCH(bool, expand);
    OPEN_WINDOW(w);
    // The cast gives both branches of the conditional one pointer type.
    QWidget* focus = fromFilter ? static_cast<QWidget*>(w.window->cboFilter()) : w.View();
    focus->setFocus();
    QSignalSpy outline(&w.Fill(), &ResultFill::OutlineChanged);
    QTest::keyClick(focus, expand ? Qt::Key_F12 : Qt::Key_F11);
    QCOMPARE(outline.size(), 1);  // one key press, one command
    QCOMPARE(w.Fill().Expanded(), expand);
    // Collapsing all leaves only the plan row; expanding all shows every row in kAllRows.
    QCOMPARE(w.ShownRows(), expand ? kAllRows : QStringList{"Demonstration plan"});
    QCOMPARE(w.View()->isExpanded(w.Model()->IndexOf(1)), expand);
    // A function key sent to the filter box must not change its choice.
    QCOMPARE(w.window->cboFilter()->currentIndex(), 0);
}

void tst_frmResultFill::arrowsTellTheStatesApart_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("node");
    // The states a node passes through: its load state, then the state after each toggle.
    QTest::addColumn<QList<int>>("states");
    // A press opens a node that shows nothing under it and closes one that shows rows.
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-sub-tests-shown"))
            << backend << 2
            << QList<int>{int(ReportGrid::OutlineState::PartlyExpanded), int(ReportGrid::OutlineState::Collapsed),
                          int(ReportGrid::OutlineState::Expanded)};
        QTest::newRow(qPrintable(backend + "-nothing-shown"))
            << backend << 4
            << QList<int>{int(ReportGrid::OutlineState::PartlyExpanded), int(ReportGrid::OutlineState::Expanded),
                          int(ReportGrid::OutlineState::Collapsed)};
    }
}

void tst_frmResultFill::arrowsTellTheStatesApart()
{
    QFETCH(int, node);
    QFETCH(QList<int>, states);
    OPEN_WINDOW(w);
    ResultGridView* view = w.View();
    // Power-on shows its sub-tests as an expanded node would, Supply rails nothing as a collapsed
    // one would: each node's arrow is all that tells the user its procedures are hidden.
    QList<QImage> arrows;
    for (int step = 0; step < states.size(); ++step) {
        // The load state is checked before any toggle, and each later step toggles once more
        // through the view.
        if (step > 0)
            view->ToggleRow(node);
        const QModelIndex index = w.Model()->IndexOf(node);
        QCOMPARE(int(w.Fill().Grid().State(node)), states.at(step));
        // The model must report the same state as the grid, since the delegate's drawing depends
        // on what the model gives it.
        QCOMPARE(index.data(ReportGridModel::OutlineStateRole).toInt(), states.at(step));
        const QRect item = view->visualRect(index);
        // A strip one indentation wide to the left of the item is where the arrow is drawn.
        const QImage arrow =
            view->viewport()
                ->grab(QRect(item.left() - view->indentation(), item.top(), view->indentation(), item.height()))
                .toImage();
        QVERIFY2(Drawn(arrow), "no arrow drawn");
        // Each image is compared with every earlier one, so the three states of a node must give
        // three different arrows.
        for (int earlier = 0; earlier < step; ++earlier)
            QVERIFY2(arrows.at(earlier) != arrow,
                     qPrintable(QString("step %1 looks like step %2").arg(step).arg(earlier)));
        arrows << arrow;
    }
}

void tst_frmResultFill::statusPickedIsStored()
{
    OPEN_WINDOW(w);
    // The procedure rows are hidden in the load state, so the tree is expanded before the cell is
    // made current.
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    // The iteration is read before the edit, so an increase of exactly one can be checked.
    const int iteration = w.Stored("ITERATION", measure).toInt();
    QVERIFY(w.View()->SetCurrentCell(measure, ResultFill::colStatus));
    QTest::keyClick(w.View(), Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(w.View()->Editor());
    QVERIFY(list);
    QStringList items;
    for (int item = 0; item < list->count(); ++item)
        items << list->itemText(item);
    QCOMPARE(items, ResultFill::StatusList());
    QCOMPARE(list->currentText(), QString("Passed"));
    // The next item of the list, then Return: the choice is written at once.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!w.View()->Editor());
    QCOMPARE(w.Stored("STATUS", measure).toInt(), 3);
    // Writing a status also counts one more iteration of the result.
    QCOMPARE(w.Stored("ITERATION", measure).toInt(), iteration + 1);
    QCOMPARE(w.Cell(measure, ResultFill::colStatus), QString("Warning"));
    QCOMPARE(w.Model()->IndexOf(measure, ResultFill::colStatus).data().toString(), QString("Warning"));
}

void tst_frmResultFill::statusListKeys_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("steps");
    // The list order in these steps is Passed, Warning, Failed. So Down, Down, Up lands on
    // Warning, and Alt+Down followed by Down, Down lands on Failed.
    QTest::addColumn<QString>("stored");  // the status written; empty for none
    const QList<std::tuple<const char*, QStringList, QString>> cases{
        {"browsed, Return", {"Down", "Down", "Up", "Return"}, "Warning"},
        {"browsed, Escape", {"Down", "Escape"}, ""},
        {"browsed, another cell", {"Down", "Down", "another cell"}, ""},
        {"open list, Return", {"Alt+Down", "Down", "Down", "Return"}, "Failed"},
        {"open list, click", {"Alt+Down", "click Canceled"}, "Canceled"},
        {"open list, Escape twice", {"Alt+Down", "Down", "Escape", "Escape"}, ""},
    };
    for (const QString& backend : TestDatabase::Backends())
        for (const auto& [name, steps, stored] : cases)
            QTest::newRow(qPrintable(backend + "-" + name)) << backend << steps << stored;
}

// The keys browse the status list, Return or a click in the open list chooses, which is written
// once; Escape takes back what was browsed and leaves the window open.
void tst_frmResultFill::statusListKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stored);
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    const int iteration = w.Stored("ITERATION", measure).toInt();
    QVERIFY(w.View()->SetCurrentCell(measure, ResultFill::colStatus));
    QTest::keyClick(w.View(), Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(w.View()->Editor());
    QVERIFY(list);
    QCOMPARE(list->currentText(), QString("Passed"));
    for (const QString& step : steps) {
        if (step == "another cell") {
            w.Click(measure, ResultFill::colProcedure);
        } else if (step.startsWith("click ")) {
            // The open list shows asynchronously, so the test waits for it before looking up the
            // item.
            QTRY_VERIFY(list->view()->isVisible());
            // mid(6) strips the "click " prefix, leaving the item's text to look up.
            const QRect item = list->view()->visualRect(list->model()->index(list->findText(step.mid(6)), 0));
            QTest::mouseMove(list->view()->viewport(), item.center());
            QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, item.center());
        } else {
            // QKeySequence parses names such as "Alt+Down"; the first combination gives both the
            // key and its modifiers.
            const QKeyCombination key = QKeySequence(step)[0];
            QTest::keyClick(KeyTarget(), key.key(), key.keyboardModifiers());
        }
        // Only the last step closes the list; until then nothing is written.
        if (&step != &steps.last()) {
            QCOMPARE(w.View()->Editor(), list);
            QCOMPARE(w.Stored("STATUS", measure).toInt(), int(kPassed));
        }
    }
    QTRY_VERIFY(!w.View()->Editor());
    QVERIFY(w.window->isVisible());
    // When nothing is stored, the cell still shows Passed, the value it had before.
    const QString shown = stored.isEmpty() ? QString("Passed") : stored;
    QCOMPARE(w.Stored("STATUS", measure).toInt(), StatusCode(shown));
    // The iteration rises only when a status is written.
    QCOMPARE(w.Stored("ITERATION", measure).toInt(), stored.isEmpty() ? iteration : iteration + 1);
    QCOMPARE(w.Cell(measure, ResultFill::colStatus), shown);
    QCOMPARE(w.Model()->IndexOf(measure, ResultFill::colStatus).data().toString(), shown);
}

void tst_frmResultFill::escapeKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    // Each row pairs a column with the RESULT field it writes.
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-status")) << backend << int(ResultFill::colStatus) << "STATUS";
        QTest::newRow(qPrintable(backend + "-iteration")) << backend << int(ResultFill::colIteration) << "ITERATION";
        QTest::newRow(qPrintable(backend + "-comment")) << backend << int(ResultFill::colComment) << "COMMENT";
    }
}

// Escape in a cell editor takes back what was keyed in it and nothing else; with no editor open
// it closes the window.
void tst_frmResultFill::escapeKeepsTheWindowOpen()
{
    QFETCH(int, column);
    QFETCH(QString, field);
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    const QVariant before = w.Stored(field, measure);
    const QString shown = w.Cell(measure, column);
    QVERIFY(w.View()->SetCurrentCell(measure, column));
    QTest::keyClick(w.View(), Qt::Key_F2);
    QVERIFY(w.View()->Editor());
    // Line editors get "9" over their selected text, and the status list gets Down; either way
    // something differs from the stored value.
    if (w.Line()) {
        w.Line()->selectAll();
        QTest::keyClicks(KeyTarget(), "9");
    } else {
        QTest::keyClick(KeyTarget(), Qt::Key_Down);
    }
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    QVERIFY(!w.View()->Editor());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.Stored(field, measure), before);
    QCOMPARE(w.Cell(measure, column), shown);
    // The focus must be back on the view so that the next Escape reaches the window, not a
    // leftover editor.
    QVERIFY(w.View()->hasFocus());
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    // With no editor open, Escape closes the window.
    QVERIFY(!w.window->isVisible());
    // Closing must not write anything either.
    QCOMPARE(w.Stored(field, measure), before);
}

void tst_frmResultFill::statusLeftWithoutChoice_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("path");
    for (const QString& backend : TestDatabase::Backends())
        for (const char* path : {"another cell", "F12", "close box"})
            QTest::newRow(qPrintable(backend + "-" + path)) << backend << path;
}

// A status list opened and left without a choice writes nothing, the status it shows unknown.
void tst_frmResultFill::statusLeftWithoutChoice()
{
    QFETCH(QString, path);
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    const QString key = w.Cell(measure, ResultFill::colKey);
    // A status code the list has no item for; the test then expects an empty cell and no current
    // item.
    ModelFixture::Run("UPDATE RESULT SET STATUS = 99 WHERE KEY_NODE = ?", {key});
    // Reloading puts the grid back in its load state, so the tree is expanded again and the row
    // looked up afresh.
    w.Fill().LoadResultGrid();
    w.ExpandAll();
    const int row = w.Row("Measure the 3.3 V rail");
    const int iteration = w.Stored("ITERATION", row).toInt();
    QCOMPARE(w.Cell(row, ResultFill::colStatus), QString());
    QVERIFY(w.View()->SetCurrentCell(row, ResultFill::colStatus));
    QTest::keyClick(w.View(), Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(w.View()->Editor());
    QVERIFY(list);
    // No current item, so leaving the list has no choice to write.
    QCOMPARE(list->currentIndex(), -1);
    if (path == "another cell")
        w.Click(row, ResultFill::colProcedure);
    else if (path == "F12")
        QTest::keyClick(list, Qt::Key_F12);
    else
        w.window->close();
    QTRY_VERIFY(!w.View()->Editor());
    // The stored code is still 99 and the iteration is unchanged, whichever way the list was left.
    QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE KEY_NODE = ?", {key}).toInt(), 99);
    QCOMPARE(Scalar("SELECT ITERATION FROM RESULT WHERE KEY_NODE = ?", {key}).toInt(), iteration);
    QCOMPARE(w.Cell(row, ResultFill::colStatus), QString());
}

void tst_frmResultFill::typedNumbers_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    for (const QString& backend : TestDatabase::Backends()) {
        // Numbers shown in cells follow the default locale, so the expected texts are formatted
        // the same way.
        const QString half = QLocale().toString(0.5);
        // Column 3 is the WorkLoad column. "2,5" and "1.25" are both accepted, and "abc" is
        // refused, leaving the earlier 0.5.
        QTest::newRow(qPrintable(backend + "-workload comma"))
            << backend << 3 << "2,5" << QLocale().toString(2.5) << 2.5;
        QTest::newRow(qPrintable(backend + "-workload point"))
            << backend << 3 << "1.25" << QLocale().toString(1.25) << 1.25;
        QTest::newRow(qPrintable(backend + "-workload refused")) << backend << 3 << "abc" << half << 0.5;
        // Column 4 is the Iteration column. "7" is stored, while "7x" is refused and the iteration
        // stays 1.
        QTest::newRow(qPrintable(backend + "-iteration")) << backend << 4 << "7"
                                                          << "7" << 7.0;
        QTest::newRow(qPrintable(backend + "-iteration refused")) << backend << 4 << "7x"
                                                                  << "1" << 1.0;
    }
}

void tst_frmResultFill::typedNumbers()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    // One click opens the editor, the caret after the text.
    w.Click(measure, column);
    QLineEdit* line = w.Line();
    QVERIFY(line);
    // One click opens the editor with the caret after the text and nothing selected.
    QCOMPARE(line->cursorPosition(), line->text().size());
    QVERIFY(!line->hasSelectedText());
    // Everything is selected so the typed text replaces the old value.
    line->selectAll();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(!w.View()->Editor());
    QCOMPARE(w.Cell(measure, column), shown);
    // WorkLoad is kept per procedure in PROCEDURES by name, and Iteration per result in RESULT.
    const QVariant value = column == ResultFill::colWorkLoad
                               ? Scalar("SELECT WORKLOAD FROM PROCEDURES WHERE NAME = ?", {"Measure the 3.3 V rail"})
                               : w.Stored("ITERATION", measure);
    QCOMPARE(value.toDouble(), stored);
}

void tst_frmResultFill::selectionRule()
{
    OPEN_WINDOW(w);
    w.ExpandAll();
    ResultGridView* view = w.View();
    const int ping = w.Row("Echo a frame");
    w.Click(ping, ResultFill::colComment);
    QCOMPARE(view->CurrentRow(), ping);
    QVERIFY(!view->Editor());  // a comment opens on a double click or a key, not on one click
    // A sub-test's WorkLoad opens nothing and hands the selection to the plan's Test cell.
    const int communication = w.Row("Echo a frame") - 2;
    QCOMPARE(w.Cell(communication, ResultFill::colTest), QString("Communication"));
    w.Click(communication, ResultFill::colWorkLoad);
    QVERIFY(!view->Editor());
    // Row 1 is the plan, and its Test cell is the only cell selected.
    QCOMPARE(view->CurrentRow(), 1);
    QCOMPARE(view->CurrentColumn(), int(ResultFill::colTest));
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{w.Model()->IndexOf(1, 0)});
    // So does a procedure's Test cell, and a key that lands on a sub-test.
    w.Click(ping, ResultFill::colTest);
    QCOMPARE(view->CurrentRow(), 1);
    QVERIFY(view->SetCurrentCell(w.Row("Measure the 3.3 V rail"), ResultFill::colStatus));
    // Up from "Measure the 3.3 V rail" lands on Supply rails, a sub-test, so the selection goes to
    // the plan's Test cell.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->CurrentRow(), 1);
    QCOMPARE(view->CurrentColumn(), int(ResultFill::colTest));
}

void tst_frmResultFill::commentButton()
{
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    QVERIFY(w.View()->SetCurrentCell(measure, ResultFill::colComment));
    QTest::keyClick(w.View(), Qt::Key_F2);
    QLineEdit* line = w.Line();
    QVERIFY(line);
    // The editor limits typing to the same length the comment prompt uses.
    QCOMPARE(line->maxLength(), ResultFill::kCommentLength);
    auto* button = w.View()->Editor()->findChild<QToolButton*>("cellButton");
    QVERIFY(button);
    // The scripted answer is used by the next prompt, the one the cell button raises.
    w.prompts.Push(QString("Measured twice"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!w.View()->Editor());
    QCOMPARE(w.prompts.History().size(), 1);
    QCOMPARE(w.prompts.History().first().kind, QString("input"));
    QCOMPARE(w.prompts.History().first().caption, QString("Fill result comment"));
    // The prompt opens on the stored comment, "3.31 V".
    QCOMPARE(w.prompts.History().first().defaultText, QString("3.31 V"));
    QCOMPARE(w.prompts.History().first().maxLength, ResultFill::kCommentLength);
    // The answer is stored and shown, and the editor closes.
    QCOMPARE(w.Stored("COMMENT", measure).toString(), QString("Measured twice"));
    QCOMPARE(w.Cell(measure, ResultFill::colComment), QString("Measured twice"));
}

// The current row's comment shows its button before any editor opens; a click on it asks for the
// comment at once. Pressed in an open editor, the button goes on from what was typed.
void tst_frmResultFill::commentButtonWithoutEditor()
{
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int measure = w.Row("Measure the 3.3 V rail");
    QVERIFY(w.View()->SetCurrentCell(measure, ResultFill::colComment));
    const QRect cell = w.View()->visualRect(w.Model()->IndexOf(measure, ResultFill::colComment));
    // The button's place is computed from the cell's rectangle, the same way the delegate does it.
    const QRect button = ResultFillDelegate::CellButtonRect(cell);
    const QImage shown = w.View()->viewport()->grab().toImage();
    // The pixel sampled is a third of the button's height below its centre, and it must differ
    // from the view's base colour.
    const QColor face = shown.pixelColor(button.center() + QPoint(0, button.height() / 3));
    QVERIFY2(face != w.View()->palette().color(QPalette::Base), "no button drawn in the comment cell");
    w.prompts.Push(QString("Checked with the scope"));
    QTest::mouseClick(w.View()->viewport(), Qt::LeftButton, {}, button.center());
    // The click asks for the comment straight away, without opening an editor.
    QVERIFY(!w.View()->Editor());
    QCOMPARE(w.prompts.History().size(), 1);
    QCOMPARE(w.prompts.History().first().defaultText, QString("3.31 V"));
    QCOMPARE(w.Stored("COMMENT", measure).toString(), QString("Checked with the scope"));

    // Typed, then the button: the dialog holds what was typed, and Cancel keeps it.
    QTest::keyClick(w.View(), Qt::Key_F2);
    QLineEdit* line = w.Line();
    QVERIFY(line);
    // Markup, an entity and a character outside the basic plane check that the text goes through
    // the prompt and the database unchanged.
    line->setText(QString("typed <b>&amp;</b> \U0001F600"));
    // An empty answer stands for Cancel, which per the test's comment keeps what was typed.
    w.prompts.Push(QVariant());
    QTest::mouseClick(w.View()->Editor()->findChild<QToolButton*>("cellButton"), Qt::LeftButton);
    QTRY_VERIFY(!w.View()->Editor());
    QCOMPARE(w.prompts.History().last().defaultText, QString("typed <b>&amp;</b> \U0001F600"));
    QCOMPARE(w.Stored("COMMENT", measure).toString(), QString("typed <b>&amp;</b> \U0001F600"));
}

void tst_frmResultFill::openEditorWrittenFirst_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("closes");
    // closes says whether the path also closes the window.
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-Close button")) << backend << "Close button" << true;
        QTest::newRow(qPrintable(backend + "-close box")) << backend << "close box" << true;
        QTest::newRow(qPrintable(backend + "-F12")) << backend << "F12" << false;
        QTest::newRow(qPrintable(backend + "-F11")) << backend << "F11" << false;
        QTest::newRow(qPrintable(backend + "-Fill all")) << backend << "FillAll" << false;
    }
}

void tst_frmResultFill::openEditorWrittenFirst()
{
    QFETCH(QString, path);
    QFETCH(bool, closes);
    OPEN_WINDOW(w);
    w.ExpandAll();
    const int ping = w.Row("Echo a frame");
    // One click opens the iteration's line editor, as typedNumbers shows.
    w.Click(ping, ResultFill::colIteration);
    QLineEdit* line = w.Line();
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, "9");
    if (path == "Close button") {
        QAction* close = w.window->tlbClose()->findChild<QAction*>("Close");
        QTest::mouseClick(w.window->tlbClose()->widgetForAction(close), Qt::LeftButton);
    } else if (path == "close box") {
        w.window->close();
    } else if (path == "F12" || path == "F11") {
        // The key goes to the line editor itself while it still has the focus.
        QTest::keyClick(line, path == "F12" ? Qt::Key_F12 : Qt::Key_F11);
    } else {
        // Toolbar actions are found by their object name, as listed in textsAndCommands.
        w.window->tlbResult()->findChild<QAction*>(path)->trigger();
    }
    // Each path writes the 9 typed into the open editor before it acts.
    QCOMPARE(w.Stored("ITERATION", ping).toInt(), 9);
    QCOMPARE(w.window->isVisible(), !closes);
    QVERIFY(!w.View()->Editor());
    if (path == "FillAll") {
        // Asked after the write; the user's No leaves the rest alone.
        QCOMPARE(w.prompts.Messages(), QStringList{"Do you want to set Passed the test plan results ?"});
    }
}

void tst_frmResultFill::fillCommands()
{
    OPEN_WINDOW(w);
    w.ExpandAll();
    ResultGridView* view = w.View();
    // Triggers a toolbar action by its object name, the way a click on it would.
    auto run = [&](const QString& key) { w.window->tlbResult()->findChild<QAction*>(key)->trigger(); };

    // The banner under Power-on failed; filled down past Supply rails into its procedure.
    const int banner = w.Row("Read the boot banner");
    const int measure = w.Row("Measure the 3.3 V rail");
    QVERIFY(view->SetCurrentCell(banner, ResultFill::colStatus));
    run("FillDownCell");
    // The banner is grid row 3 and the measure row is 5. The cell fill skips the Supply rails node
    // in between and lands on the procedure.
    QCOMPARE(view->CurrentRow(), measure);
    QCOMPARE(view->CurrentColumn(), int(ResultFill::colStatus));
    // 1 is Failed, the banner's status.
    QCOMPARE(w.Stored("STATUS", measure).toInt(), 1);

    // A whole result past Self-test into its procedure: Procedure to Comment selected.
    const int builtIn = w.Row("Run the built-in test");
    QVERIFY(view->SetCurrentCell(banner, ResultFill::colWorkLoad));
    run("FillDownResult");
    QCOMPARE(view->CurrentRow(), measure);
    QVERIFY(view->SetCurrentCell(measure, ResultFill::colWorkLoad));
    // From the measure row, the result fill skips the Self-test node and lands on "Run the
    // built-in test".
    run("FillDownResult");
    QCOMPARE(view->CurrentRow(), builtIn);
    QCOMPARE(view->CurrentColumn(), int(ResultFill::colWorkLoad));
    QCOMPARE(w.Stored("COMMENT", builtIn).toString(), QString("The banner shows no version."));
    // Cells selected in any other row give -1, so a stray selection breaks the comparison. Sorting
    // removes any dependence on the order of the selection.
    auto selectedColumns = [&](int row) {
        QList<int> columns;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            columns << (w.Model()->GridRow(index) == row ? index.column() : -1);
        std::sort(columns.begin(), columns.end());
        return columns;
    };
    // Columns 1 to 6 run from Procedure to Comment.
    QCOMPARE(selectedColumns(builtIn), (QList<int>{1, 2, 3, 4, 5, 6}));
    // Into the row directly below: Procedure to Tester.
    const int secondBanner = w.Row("Read the boot banner", 1);
    const int ping = w.Row("Echo a frame");
    // The second banner and "Echo a frame" are adjacent, so the fill goes to the very next row.
    QCOMPARE(ping, secondBanner + 1);
    QCOMPARE(w.Stored("STATUS", ping).toInt(), 3);
    QVERIFY(view->SetCurrentCell(secondBanner, ResultFill::colStatus));
    run("FillDownResult");
    QCOMPARE(view->CurrentRow(), ping);
    QCOMPARE(w.Stored("STATUS", ping), w.Stored("STATUS", secondBanner));
    // Here only columns 1 to 5, Procedure to Tester, are selected.
    QCOMPARE(selectedColumns(ping), (QList<int>{1, 2, 3, 4, 5}));

    // Fill all, answered Yes: every result Passed, the grid refilled in its load state. No printer
    // is asked for.
    w.prompts.Push(Prompts::Answer::Yes);
    run("FillAll");
    // 0 is Passed, so no stored result may have any other status.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM RESULT WHERE STATUS <> 0").toInt(), 0);
    QCOMPARE(w.Cell(w.Row("Echo a frame"), ResultFill::colStatus), QString("Passed"));
    // Six shown rows is the load state seen in loadStateAndArrows.
    QCOMPARE(w.ShownRows().size(), 6);
    QCOMPARE(w.prompts.Messages(), QStringList{"Do you want to set Passed the test plan results ?"});
    QVERIFY(view->hasFocus());
}

void tst_frmResultFill::installedCommandOpensTheWindow()
{
    QFETCH(QString, backend);
    // The window here is opened by the installed command, so the test builds the environment
    // itself instead of using Window.
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    ScriptedPrompts prompts;
    const QString planKey = ResultFillFixture::BuildPlan();
    QVERIFY(!planKey.isEmpty());
    // Clears any installed windows so that Install is what fills in the ResultFill entry.
    reportWindows() = ReportWindows();
    frmResultFill::Install();
    QVERIFY(reportWindows().ResultFill);
    // The command opens on the selected node, here the plan.
    SetSelectedNode(planKey);

    // The spies must exist before the window opens in order to record its loading.
    QSignalSpy shown(&gProgressBar(), &ProgressBar::VisibleChanged);
    QSignalSpy progress(&gProgressBar(), &ProgressBar::ValueChanged);
    bool checked = false;
    // The callback runs while the window is shown modally; the result says whether the window
    // opened at all.
    const bool opened = WhileModal<frmResultFill>(reportWindows().ResultFill, [&](frmResultFill* window) {
        QVERIFY(window->isModal());
        QCOMPARE(window->Fill().Grid().Cell(1, ResultFill::colTest), QString("Demonstration plan"));
        // Loaded: the strip hidden again, the pointer back.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).at(0).toBool(), true);
        QVERIFY(!gProgressBar().Visible());
        QVERIFY(!Hourglass::IsSet());
        // The last progress value is 100, so the load ran to its end.
        QCOMPARE(progress.last().at(0).toInt(), 100);
        // Set only inside the callback, so the checks after it prove the callback ran.
        checked = true;
    });
    QVERIFY(opened);
    QVERIFY(checked);
    // Clears the selection so that later tests do not start on this plan.
    SetSelectedNode(QString());
}

QTEST_MAIN(tst_frmResultFill)

#include "tst_frmResultFill.moc"
