// The report grid without a widget (parents, children, node states and the rows they hide) and
// the item model that shows it to a tree view.

#include "publishing/ReportGrid.h"
#include "publishing/ReportGridModel.h"

#include "TestClocks.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

using State = ReportGrid::OutlineState;

namespace {

// Rows, in grid order:
//   1 Plan (node 0)
//   2   S1 (node 1)
//   3     p1
//   4     p2
//   5     S1a (node 2)
//   6       p3
//   7   S2 (node 1)
//   8     p4
void Fill(ReportGrid& grid)
{
    // Row 0 holds the column titles, so the rows added below are numbered from 1 as in the list
    // above. A node row passes its level, and a plain row passes none and falls under the latest
    // node.
    grid.SetColumns({{"Test"}, {"Procedure"}, {"Status"}, {"Key"}});
    grid.AddRow({"Plan"}, true, 0);
    grid.AddRow({"S1"}, true, 1);
    grid.AddRow({"", "p1", "Passed", "k1"}, false);
    grid.AddRow({"", "p2", "Failed", "k2"}, false);
    // S1a has level 2, so its parent is S1, the nearest earlier node with a lower level.
    grid.AddRow({"S1a"}, true, 2);
    grid.AddRow({"", "p3", "Passed", "k3"}, false);
    // Level 1 closes S1's subtree and goes back under Plan, so p4 in row 8 belongs to S2 and not
    // to S1a.
    grid.AddRow({"S2"}, true, 1);
    grid.AddRow({"", "p4", "Warning", "k4"}, false);
}

// Node rows carry their name in column 0 and plain rows carry theirs in column 1, with column 0
// empty, so one string names any row in the helpers below.
QString Name(const ReportGrid& grid, int row)
{
    return grid.IsNode(row) ? grid.Cell(row, 0) : grid.Cell(row, 1);
}

// The hidden rows by name, in grid order.
QString HiddenRows(const ReportGrid& grid)
{
    QStringList hidden;
    // Row 0 holds the column titles, so the scan starts at 1. The result is an empty string when
    // nothing is hidden, which is what the "as added" rows expect.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.RowAt(row).hidden)
            hidden << Name(grid, row);
    return hidden.join(' ');
}

// The model's tree as "Plan[S1[p1 p2 S1a] S2]": children in brackets, a node with children not
// shown marked "+".
QString Tree(const ReportGridModel& model, const QModelIndex& parent = {})
{
    QStringList items;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // The text is taken from the grid through GridRow, so a wrong mapping from index to row
        // shows up as a wrong name.
        const int gridRow = model.GridRow(index);
        QString text = Name(model.Grid(), gridRow);
        // Shown children are printed in brackets by recursing. A node that reports children while
        // showing none gets "+". For example, with all nodes partly expanded, S1a hides its only
        // child p3 and prints as "S1a+".
        if (model.rowCount(index) > 0)
            text += '[' + Tree(model, index) + ']';
        else if (model.hasChildren(index))
            text += '+';
        items << text;
    }
    return items.join(' ');
}

// The arrow the model gives each shown node, as "Plan=e S1=p": e expanded, p partly expanded,
// c collapsed.
QString Arrows(const ReportGridModel& model)
{
    QStringList arrows;
    // Hidden rows have no index and plain rows carry no state, so both are skipped. Only shown
    // nodes get an arrow.
    for (int row = 1; row < model.Grid().RowCount(); ++row) {
        const QModelIndex index = model.IndexOf(row);
        if (!index.isValid() || !model.Grid().IsNode(row))
            continue;
        // The role carries the state as an int, which is cast back to the enum here.
        const State state = State(index.data(ReportGridModel::OutlineStateRole).toInt());
        arrows << Name(model.Grid(), row) + '=' +
                      (state == State::Expanded         ? 'e'
                       : state == State::PartlyExpanded ? 'p'
                                                        : 'c');
    }
    return arrows.join(' ');
}

void SetStates(ReportGrid& grid, const QString& states)
{
    // "S1=c S2=p" or "all=p": e expanded, p partly expanded, c collapsed.
    for (const QString& item : states.split(' ', Qt::SkipEmptyParts)) {
        // Items apply in order, so "all=p S1a=e" first makes every node partly expanded and then
        // opens S1a alone. Any code other than e or p means collapsed.
        const QString name = item.section('=', 0, 0);
        const QChar code = item.section('=', 1).at(0);
        const State state = code == 'e' ? State::Expanded : code == 'p' ? State::PartlyExpanded : State::Collapsed;
        if (name == "all") {
            grid.SetAllStates(state);
            continue;
        }
        // Every row whose name matches is set. A plain row that shares the name is passed to
        // SetState too, and SetState ignores it, as statesHideRows checks.
        for (int row = 1; row < grid.RowCount(); ++row)
            if (Name(grid, row) == name)
                grid.SetState(row, state);
    }
}

}  // namespace

class tst_ReportGrid : public QObject
{
    Q_OBJECT

private slots:
    void parentsFollowLevels();
    void childrenInGridOrder();
    void statesHideRows_data();
    void statesHideRows();
    void rowAddedUnderClosedNodeIsHidden();
    void toggleRule_data();
    void toggleRule();
    void revealOpensTheWayUp();

    // The model tests below build a ReportGridModel over a filled grid. They call OutlineChanged,
    // RowsChanged or Reset after changing the grid, so the model can report the change.
    void modelShowsShownRows_data();
    void modelShowsShownRows();
    void modelPassesTheTester();
    void persistentIndexFollowsItsRow();
    void rowsChangedGroupsByParent();
    void headerAndColours();
    void editableFlags();
    void largeGridIsLinear();
};

void tst_ReportGrid::parentsFollowLevels()
{
    ReportGrid grid;
    grid.SetColumns({{"Test"}, {"Procedure"}});
    // AddRow returns the new row's number, which is 1 because row 0 holds the titles. With no node
    // before it, the row has no parent (-1).
    QCOMPARE(grid.AddRow({"", "loose"}, false), 1);  // before any node: top level
    grid.AddRow({"Plan"}, true, 0);                  // 2
    grid.AddRow({"A"}, true, 1);                     // 3
    grid.AddRow({"", "a1"}, false);                  // 4: under A
    // A3 skips level 2 but still attaches to A, the latest node with a lower level.
    grid.AddRow({"A3"}, true, 3);                    // 5: level 2 skipped, under A
    // A2's level 2 is not lower than A3's level 3, so A3 cannot be its parent and A is.
    grid.AddRow({"A2"}, true, 2);                    // 6: under A again, not under A3
    grid.AddRow({"", "a2"}, false);                  // 7: under A2
    grid.AddRow({"B"}, true, 1);                     // 8: under Plan
    grid.AddRow({"", "b1"}, false);                  // 9: under B, not the deeper A2
    grid.AddRow({"Plan2"}, true, 0);                 // 10: top
    // These are the expected parents, indexed by grid row. Row 0, the loose row, Plan and Plan2
    // all have -1.
    const QList<int> parents = {-1, -1, -1, 2, 3, 3, 3, 6, 2, 8, -1};
    for (int row = 0; row < grid.RowCount(); ++row)
        QVERIFY2(grid.RowAt(row).parent == parents.at(row), qPrintable(QString("row %1").arg(row)));
    // A node keeps the level it was given, even when levels were skipped.
    QCOMPARE(grid.RowAt(5).level, 3);
    QCOMPARE(grid.RowAt(4).level, 0);  // plain rows keep level 0
    QCOMPARE(grid.RowAt(4).cells.size(), 2);
    QCOMPARE(grid.Cell(0, 1), QString("Procedure"));
}

void tst_ReportGrid::childrenInGridOrder()
{
    ReportGrid grid;
    Fill(grid);
    // Children lists direct children only. Plan's children are S1 and S2, not the rows inside
    // them.
    QCOMPARE(grid.Children(1), (QList<int>{2, 7}));
    QCOMPARE(grid.Children(2), (QList<int>{3, 4, 5}));
    QCOMPARE(grid.Children(5), (QList<int>{6}));
    QCOMPARE(grid.Children(7), (QList<int>{8}));
    QCOMPARE(grid.Children(3), QList<int>());
    // Clear keeps row 0 with its titles, so the row count drops to 1 and not 0.
    grid.Clear();
    QCOMPARE(grid.RowCount(), 1);
    QCOMPARE(grid.Cell(0, 2), QString("Status"));
}

void tst_ReportGrid::statesHideRows_data()
{
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("as added") << ""
                              << "";
    // A partly expanded node hides its plain children and keeps its node children shown.
    QTest::newRow("all partly") << "all=p"
                                << "p1 p2 p3 p4";
    QTest::newRow("all collapsed") << "all=c"
                                   << "S1 p1 p2 S1a p3 S2 p4";
    // Plan's direct children are all nodes, so making Plan partly expanded hides nothing.
    QTest::newRow("plan partly alone") << "Plan=p"
                                       << "";
    // Collapsing S1 hides its whole subtree, S1a and p3 included, whatever S1a's own state is.
    QTest::newRow("S1 collapsed") << "S1=c"
                                  << "p1 p2 S1a p3";
    QTest::newRow("S1 partly") << "S1=p"
                               << "p1 p2";
    // A row is hidden when any node above it hides it, so S1 stays out of view under a collapsed
    // Plan even though S1 is expanded.
    QTest::newRow("under a collapsed plan") << "Plan=c S1=e"
                                            << "S1 p1 p2 S1a p3 S2 p4";
    QTest::newRow("all partly then S1a") << "all=p S1a=e"
                                         << "p1 p2 p4";
    // Each call sets the states afresh, so collapsing everything and then expanding everything
    // leaves no row hidden.
    QTest::newRow("all collapsed then expanded") << "all=c all=e"
                                                 << "";
}

void tst_ReportGrid::statesHideRows()
{
    QFETCH(QString, states);
    QFETCH(QString, hidden);
    ReportGrid grid;
    Fill(grid);
    SetStates(grid, states);
    QCOMPARE(HiddenRows(grid), hidden);
    // A plain row has no state of its own.
    grid.SetState(3, State::Collapsed);
    // Asked for a plain row, State answers Expanded, and the hidden rows stay as they were.
    QCOMPARE(grid.State(3), State::Expanded);
    QCOMPARE(HiddenRows(grid), hidden);
}

void tst_ReportGrid::rowAddedUnderClosedNodeIsHidden()
{
    ReportGrid grid;
    grid.SetColumns({{"Test"}, {"Procedure"}});
    grid.AddRow({"Plan"}, true, 0);
    grid.SetState(1, State::PartlyExpanded);
    // S is a node, so it stays shown under Plan, which is partly expanded.
    const int sub = grid.AddRow({"S"}, true, 1);
    const int plain = grid.AddRow({"", "p"}, false);
    QVERIFY(!grid.RowAt(sub).hidden);
    QVERIFY(!grid.RowAt(plain).hidden);  // S itself is expanded
    grid.SetState(sub, State::Collapsed);
    // A plain row added under a collapsed node is hidden as soon as it is added, with no further
    // call.
    const int deeper = grid.AddRow({"", "q"}, false);
    QVERIFY(grid.RowAt(deeper).hidden);
}

void tst_ReportGrid::toggleRule_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Toggling an expanded node collapses it, and toggling a collapsed node expands it.
    QTest::newRow("expanded") << 2 << int(State::Expanded) << int(State::Collapsed);
    // S1 partly expanded still shows S1a: its arrow is open.
    QTest::newRow("partly, sub-test shown") << 2 << int(State::PartlyExpanded) << int(State::Collapsed);
    // S2's only child, p4, is plain and so is hidden while S2 is partly expanded. With nothing of
    // it shown, toggling opens S2 fully.
    QTest::newRow("partly, nothing shown") << 7 << int(State::PartlyExpanded) << int(State::Expanded);
    QTest::newRow("collapsed") << 2 << int(State::Collapsed) << int(State::Expanded);
}

void tst_ReportGrid::toggleRule()
{
    QFETCH(int, row);
    QFETCH(int, before);
    QFETCH(int, after);
    ReportGrid grid;
    Fill(grid);
    grid.SetState(row, State(before));
    grid.Toggle(row);
    QCOMPARE(int(grid.State(row)), after);
    // The row after each node in the table is a plain first child (p1 under S1, p4 under S2), so
    // that row is shown only once the node ends up expanded.
    QCOMPARE(grid.RowAt(row + 1).hidden, State(after) != State::Expanded);
    grid.Toggle(row + 1);  // a plain row: nothing
    QCOMPARE(grid.State(row + 1), State::Expanded);
}

void tst_ReportGrid::revealOpensTheWayUp()
{
    ReportGrid grid;
    Fill(grid);
    grid.SetAllStates(State::Collapsed);
    // Revealing p3 expands each node above it (S1a, S1 and Plan) and leaves S2 collapsed, so only
    // p4 stays hidden.
    grid.Reveal(6);
    QCOMPARE(grid.State(1), State::Expanded);
    QCOMPARE(grid.State(2), State::Expanded);
    QCOMPARE(grid.State(5), State::Expanded);
    QCOMPARE(grid.State(7), State::Collapsed);
    QCOMPARE(HiddenRows(grid), QString("p4"));
}

void tst_ReportGrid::modelShowsShownRows_data()
{
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("tree");
    // A partly expanded node's arrow tells it apart only while it hides a row: Plan holds no
    // procedure, so it shows what expanded would.
    QTest::addColumn<QString>("arrows");
    QTest::newRow("as added") << ""
                              << "Plan[S1[p1 p2 S1a[p3]] S2[p4]]"
                              << "Plan=e S1=e S1a=e S2=e";
    // A node whose rows are all hidden keeps its arrow.
    QTest::newRow("all partly") << "all=p"
                                << "Plan[S1[S1a+] S2+]"
                                << "Plan=e S1=p S1a=p S2=p";
    // Only Plan is left in view, and it is marked "+" because its children are all hidden.
    QTest::newRow("all collapsed") << "all=c"
                                   << "Plan+"
                                   << "Plan=c";
    QTest::newRow("S1 collapsed") << "S1=c"
                                  << "Plan[S1+ S2[p4]]"
                                  << "Plan=e S1=c S2=e";
    // S1a is a node, so it stays shown under a partly expanded S1 and keeps its own expanded
    // state.
    QTest::newRow("S1 partly") << "S1=p"
                               << "Plan[S1[S1a[p3]] S2[p4]]"
                               << "Plan=e S1=p S1a=e S2=e";
}

void tst_ReportGrid::modelShowsShownRows()
{
    QFETCH(QString, states);
    QFETCH(QString, tree);
    QFETCH(QString, arrows);
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    // The spy is made before the states change, so the count covers all of the change.
    // OutlineChanged must report the whole change as exactly one layout change.
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    SetStates(grid, states);
    model.OutlineChanged();
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(Tree(model), tree);
    QCOMPARE(Arrows(model), arrows);
    // Row 3 is the plain row p1, and the state role gives nothing for plain rows.
    QVERIFY(!model.IndexOf(3).data(ReportGridModel::OutlineStateRole).isValid());
    // Parents lead back up, and IndexOf finds what index() gives.
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QModelIndex index = model.IndexOf(row, 2);
        // IndexOf gives an invalid index for exactly the hidden rows, at any column.
        QCOMPARE(index.isValid(), !grid.RowAt(row).hidden);
        if (!index.isValid())
            continue;
        QCOMPARE(model.GridRow(index), row);
        QCOMPARE(model.index(index.row(), 2, index.parent()), index);
        // For Plan, the parent is the invalid root index, and GridRow must map it to Plan's grid
        // parent, -1.
        QCOMPARE(model.GridRow(index.parent()), grid.RowAt(row).parent);
        // Children hang off column 0, so HasShownChildren is compared with the row count at column
        // 0 of the same row.
        QCOMPARE(model.HasShownChildren(row), model.rowCount(index.siblingAtColumn(0)) > 0);
    }
    // Row 0 holds the titles and has no index in the model.
    QVERIFY(!model.IndexOf(0).isValid());
}

void tst_ReportGrid::modelPassesTheTester()
{
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char* states : {"all=p", "S1=e", "all=c", "S1a=e", "all=e"}) {
        SetStates(grid, states);
        model.OutlineChanged();
        // QFAIL names the state string whose change broke the tester's checks.
        if (QTest::currentTestFailed())
            QFAIL(states);
    }
    grid.SetCell(3, 2, "Canceled");
    // This reports a change over every grid row after row 0, hidden ones included, while the
    // tester watches.
    model.RowsChanged(1, grid.RowCount() - 1);
    grid.Clear();
    grid.AddRow({"Other plan"}, true, 0);
    model.Reset();
    QCOMPARE(Tree(model), QString("Other plan"));
    // Even with an empty grid the model must answer consistently: the root has no rows and no
    // children.
    grid.Clear();
    model.Reset();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasChildren());
}

void tst_ReportGrid::persistentIndexFollowsItsRow()
{
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    const QPersistentModelIndex p4(model.IndexOf(8, 2));
    const QPersistentModelIndex p3(model.IndexOf(6, 1));
    const QPersistentModelIndex s1a(model.IndexOf(5, 0));
    // p4 is S2's first child, and S1a comes after p1 and p2 under S1.
    QCOMPARE(p4.row(), 0);
    QCOMPARE(s1a.row(), 2);
    grid.SetState(2, State::PartlyExpanded);
    grid.SetState(5, State::Collapsed);
    model.OutlineChanged();
    // p4's part of the tree is untouched, so its persistent index keeps its grid row and its
    // column.
    QCOMPARE(model.GridRow(p4), 8);
    QCOMPARE(p4.column(), 2);
    QCOMPARE(model.GridRow(s1a), 5);
    // With p1 and p2 hidden, S1a moves up to be S1's first shown child.
    QCOMPARE(s1a.row(), 0);
    QVERIFY(!p3.isValid());  // out of view
    // Rows shown again come back at their places, in grid order.
    grid.SetState(2, State::Expanded);
    grid.SetState(5, State::Expanded);
    model.OutlineChanged();
    // p3 and p1 come back as the first children of their parents.
    QCOMPARE(model.IndexOf(6, 1).row(), 0);
    QCOMPARE(model.IndexOf(3, 1).row(), 0);
    QCOMPARE(s1a.row(), 2);
}

void tst_ReportGrid::rowsChangedGroupsByParent()
{
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    grid.SetState(7, State::Collapsed);  // p4 out of view
    model.OutlineChanged();
    // The range covers p1 to p4. Shown rows are reported in runs that share a parent and span all
    // four columns.
    model.RowsChanged(3, 8);
    // p1 and p2 under S1, S1a under S1 too, p3 under S1a, S2 at the plan's; p4 not shown.
    QSet<QString> runs;
    for (const QList<QVariant>& signal : changed) {
        const QModelIndex first = signal.at(0).toModelIndex();
        const QModelIndex last = signal.at(1).toModelIndex();
        QCOMPARE(first.parent(), last.parent());
        QCOMPARE(first.column(), 0);
        QCOMPARE(last.column(), 3);
        runs << QString("%1-%2").arg(model.GridRow(first)).arg(model.GridRow(last));
    }
    // The result is a set, so the order of the signals is not checked.
    QCOMPARE(runs, (QSet<QString>{"3-5", "6-6", "7-7"}));
    changed.clear();
    // Row 8 is hidden under the collapsed S2, so a change to it alone emits nothing.
    model.RowsChanged(8, 8);
    QCOMPARE(changed.size(), 0);
}

void tst_ReportGrid::headerAndColours()
{
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    // Columns 0 and 2 of the header take the palette's window colour and column 3 takes none, as
    // checked below.
    model.SetHeaderShading(0, 2);
    model.SetRowShading(1, 2);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Procedure"));
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    const QColor menu = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), menu);
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), menu);
    QVERIFY(!model.headerData(3, Qt::Horizontal, Qt::BackgroundRole).isValid());
    const QColor grey(240, 240, 240);
    // Cells of the plain row p1 in columns 1 and 2 are grey, while columns 0 and 3 and the node
    // row S1 carry no background.
    QCOMPARE(model.IndexOf(3, 1).data(Qt::BackgroundRole).value<QColor>(), grey);
    QCOMPARE(model.IndexOf(3, 2).data(Qt::BackgroundRole).value<QColor>(), grey);
    QVERIFY(!model.IndexOf(3, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model.IndexOf(3, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model.IndexOf(2, 1).data(Qt::BackgroundRole).isValid());  // a node row
    QCOMPARE(model.IndexOf(3, 2).data().toString(), QString("Passed"));
    // EditRole gives the same text as the display role.
    QCOMPARE(model.IndexOf(2, 0).data(Qt::EditRole).toString(), QString("S1"));
}

void tst_ReportGrid::editableFlags()
{
    ReportGrid grid;
    Fill(grid);
    ReportGridModel model(grid);
    // With no Editable callback set, no cell is editable.
    QVERIFY(!(model.flags(model.IndexOf(3, 2)) & Qt::ItemIsEditable));
    // The callback receives the grid row: p1 is row 0 in the model but row 3 in the grid.
    model.Editable = [](int row, int column) { return row == 3 && column == 2; };
    QVERIFY(model.flags(model.IndexOf(3, 2)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.IndexOf(4, 2)) & Qt::ItemIsEditable));
    // Plain rows are marked as never having children and node rows are not, so a view can tell
    // them apart without asking for their children.
    QVERIFY(model.flags(model.IndexOf(3, 2)) & Qt::ItemNeverHasChildren);
    QVERIFY(!(model.flags(model.IndexOf(2, 0)) & Qt::ItemNeverHasChildren));
    QVERIFY(model.flags(model.IndexOf(2, 0)) & Qt::ItemIsSelectable);
}

void tst_ReportGrid::largeGridIsLinear()
{
    // 50,000 rows: 5,000 sub-tests of nine procedures. Anything quadratic in the rows takes
    // minutes of processor time here; the linear work takes well under a second.
    ReportGrid grid;
    grid.SetColumns({{"Test"}, {"Procedure"}});
    grid.Reserve(50001);
    grid.AddRow({"Plan"}, true, 0);
    for (int sub = 0; sub < 5000; ++sub) {
        // Levels cycle 1, 2, 3, so S0 holds S1, S1 holds S2, and S3 goes back under Plan.
        grid.AddRow({QString("S%1").arg(sub)}, true, 1 + sub % 3);
        for (int procedure = 0; procedure < 9; ++procedure)
            grid.AddRow({"", QString("p%1").arg(procedure)}, false);
    }
    // The clock starts before the model is built, so building the model is timed too.
    const CpuClock clock;
    ReportGridModel model(grid);
    // The last sub-test node is followed by its nine procedures, so it sits ten rows before the
    // end.
    const int lastNode = grid.RowCount() - 10;
    QPersistentModelIndex last(model.IndexOf(lastNode, 1));
    // Each pass changes every node's state across the whole grid and reports one layout change.
    for (const State state : {State::PartlyExpanded, State::Expanded, State::PartlyExpanded, State::Expanded}) {
        grid.SetAllStates(state);
        model.OutlineChanged();
    }
    // Row 2 is S0. After the last pass left it expanded, toggling collapses it and hides S1, S2
    // and their procedures.
    grid.Toggle(2);
    model.OutlineChanged();
    // Every shown row's index and parent, as a view walks the tree.
    int seen = 0;
    // This walks the tree depth first with a stack, asking for each index's parent, as a view
    // does.
    QList<QModelIndex> stack{QModelIndex()};
    while (!stack.isEmpty()) {
        const QModelIndex parent = stack.takeLast();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            QCOMPARE(index.parent(), parent);
            ++seen;
            stack.append(index);
        }
    }
    // The limit covers building the model, the outline changes and the walk.
    QVERIFY2(clock.ElapsedMs() < 10000, qPrintable(QString("%1 ms of processor time").arg(clock.ElapsedMs())));
    // The persistent index taken before all the outline changes still names the same grid row.
    QCOMPARE(model.GridRow(last), lastNode);
    int shown = 0;
    for (int row = 1; row < grid.RowCount(); ++row)
        shown += grid.RowAt(row).hidden ? 0 : 1;
    // The walk reaches exactly the rows the grid has not hidden.
    QCOMPARE(seen, shown);
    QVERIFY(seen < grid.RowCount() - 1);  // S0's subtree is collapsed
}

// QTEST_MAIN sets up a GUI application, which headerAndColours needs to read the palette through
// QGuiApplication.
QTEST_MAIN(tst_ReportGrid)

#include "tst_ReportGrid.moc"
