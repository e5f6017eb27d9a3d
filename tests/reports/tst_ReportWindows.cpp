// The three report windows' printing and export, offscreen with a recording print control: the
// page written into the temp folder and opened to print or preview, the printer check, the HTML
// and workbook exports, a cancelled or failed export, and the progress and time windows' own
// outline keys and grid.
#include "FakeControl.h"
#include "ReportFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WorkbookReader.h"

#include "core/services/ReportWindows.h"
#include "core/services/WindowServices.h"
#include "kvlBrowser/ControlLoader.h"
#include "platform/Globals.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/ReportGridModel.h"
#include "reports/ResultFill.h"
#include "reports/ui/OutlineGridView.h"
#include "reports/ui/ResultGridView.h"
#include "reports/ui/frmProgress.h"
#include "reports/ui/frmResultFill.h"
#include "reports/ui/frmTimePassed.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

using Call = FakeControl::Call;
using DispId = IControl::DispId;

// One report window of any of the three kinds, on Plan A of the tree fixture.
struct AnyWindow
{
    // Any kind other than "progress" or "time" builds the result window. The window is owned
    // through a QDialog pointer, and the grid pointer and the three lambdas all reach into it, so
    // they are usable only while `window` holds it.
    AnyWindow(const QString& kind, const QString& key)
    {
        if (kind == "progress") {
            auto* w = new frmProgress(key);
            window.reset(w);
            grid = &w->Report().Grid();
            // The progress and time windows share the tlbProgress handlers; only the result window
            // answers to tlbResult, which is also the prefix the failure log uses.
            click = [w](const QString& k) { w->tlbProgress_ButtonClick(k); };
            menu = [w](const QString& k) { w->tlbProgress_ButtonMenuClick(k); };
            collapse = [w] { w->CollapseAllRows(); };
            // The file name the print path is expected to write into gTempPath; the tests build
            // the full path from it.
            page = "Progress.html";
        } else if (kind == "time") {
            auto* w = new frmTimePassed(key);
            window.reset(w);
            grid = &w->Report().Grid();
            click = [w](const QString& k) { w->tlbProgress_ButtonClick(k); };
            menu = [w](const QString& k) { w->tlbProgress_ButtonMenuClick(k); };
            collapse = [w] { w->CollapseAllRows(); };
            page = "TimePassed.html";
        } else {
            auto* w = new frmResultFill(key);
            window.reset(w);
            grid = &w->Fill().Grid();
            click = [w](const QString& k) { w->tlbResult_ButtonClick(k); };
            menu = [w](const QString& k) { w->tlbResult_ButtonMenuClick(k); };
            collapse = [w] { w->CollapseAllRows(); };
            page = "Result.html";
        }
    }
    std::unique_ptr<QDialog> window;
    // Points into the window's own report, so it dangles once `window` is reset.
    const ReportGrid* grid = nullptr;
    std::function<void(const QString&)> click;
    std::function<void(const QString&)> menu;
    std::function<void()> collapse;
    QString page;
};

// The window's world: database with results, prompts, a recording control and a printer.
struct Bench
{
    // Installs a page-setup hook that hands out the recording control, so every member the print
    // path sets or calls lands in control.calls. A single installed printer named "PDF" lets the
    // printer check pass unless a test overrides it.
    explicit Bench(const QString& backend) : db(backend)
    {
        windowServices().PageSetupControl = [this] { return &control; };
        SetInstalledPrintersForTests(QStringList{"PDF"});
    }
    // Clears both globals before the members are destroyed, so the next test starts with no hook
    // and the real printer list.
    ~Bench()
    {
        windowServices().PageSetupControl = {};
        SetInstalledPrintersForTests(std::nullopt);
    }
    // Collects the argument of each Open call in call order. Print is expected to pass {page, "1"}
    // and preview {page, "2"}, so the list shows both which actions ran and in what order.
    QList<QVariant> Opened() const
    {
        QList<QVariant> opened;
        for (const Call& call : control.calls)
            if (call.first == DispId::Open)
                opened << call.second;
        return opened;
    }
    // Members are built in declaration order, so env exists before db is opened, and env is
    // destroyed after it.
    TestEnvironment env;
    TestDatabase db;
    ScriptedPrompts prompts;
    FakeControl control;
};

// The result window counts the history, which refuses a status outside the four: the odd one
// (checked by the grids' own test) reads Failed here.
#define OPEN_BENCH(b)              \
    Bench b("sqlite");             \
    KORAVEL_REQUIRE_BACKEND(b.db); \
    TreeFixture::MakeSchema();     \
    TreeFixture::Build();          \
    ReportFixture::StoreResults(); \
    ModelFixture::Run("UPDATE RESULT SET STATUS = 1 WHERE STATUS = 7", {})

// Returns an empty array when the file cannot be opened, so a missing page fails a content check
// instead of aborting the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One data row per window kind, shared by every test that varies only the kind.
void AddKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("progress") << "progress";
    QTest::newRow("time") << "time";
    QTest::newRow("result") << "result";
}

}  // namespace

class tst_ReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { HTMLTemplate::InstallStyleSheetLoader(); }
    // Resets the global ReportWindows to a default-constructed one after each row, so state left
    // by one window does not reach the next.
    void cleanup() { reportWindows() = ReportWindows(); }
    void printThenPreview_data() { AddKinds(); }
    void printThenPreview();
    void noPrinter_data();
    void noPrinter();
    void failedPageIsNotPrinted_data() { AddKinds(); }
    void failedPageIsNotPrinted();
    void htmlExport_data();
    void htmlExport();
    void exportedPageIsThePrintedPage_data() { AddKinds(); }
    void exportedPageIsThePrintedPage();
    void workbookHoldsEveryRow_data() { AddKinds(); }
    void workbookHoldsEveryRow();
    void workbookNumbersAreTheShownOnes_data() { AddKinds(); }
    void workbookNumbersAreTheShownOnes();
    void cancelledExportWritesNothing_data() { AddKinds(); }
    void cancelledExportWritesNothing();
    void unwritableTargetKeepsTheOldFile_data() { AddKinds(); }
    void unwritableTargetKeepsTheOldFile();
    void progressWindow();
    void openingStateAndRows_data() { AddKinds(); }
    void openingStateAndRows();
    void arrowPressToggles_data();
    void arrowPressToggles();
    void barsByTheNumber();
};

// Print and then preview the same window. Preview must rewrite the page byte for byte and open it
// with "2" where print used "1".
void tst_ReportWindows::printThenPreview()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    const QString page = QDir(gTempPath).filePath(w.page);

    w.click("Print");
    // Exactly one Open call so far, carrying the temp page and "1".
    QCOMPARE(b.Opened(), (QList<QVariant>{QStringList{page, "1"}}));
    const QByteArray printed = ReadAll(page);
    QVERIFY(printed.contains("<TABLE "));
    QVERIFY(printed.contains("Plan A"));
    // The page set-up, header and footer reached the control before the page was opened.
    QList<DispId> members;
    // Only the order of the members matters here, not their values.
    for (const Call& call : b.control.calls)
        members << call.first;
    QVERIFY(members.contains(DispId::MarginLeft));
    QVERIFY(members.indexOf(DispId::HTMLHeader) < members.indexOf(DispId::Open));
    QVERIFY(members.indexOf(DispId::HTMLFooter) < members.indexOf(DispId::Open));
    QVERIFY(!b.control.HTMLHeader().isEmpty());

    // Removing the page makes the compare below prove that preview wrote the file again rather
    // than reusing the printed one.
    QFile::remove(page);
    w.click("WebPreview");
    QCOMPARE(b.Opened(), (QList<QVariant>{QStringList{page, "1"}, QStringList{page, "2"}}));
    QCOMPARE(ReadAll(page), printed);
    QVERIFY(b.prompts.Messages().isEmpty());
    // On failure the bug log is printed with the message.
    QVERIFY2(b.env.BugLogEntries() == 0, qPrintable(b.env.BugLog()));
}

// The expected critical message for each kind; the progress window's text differs from that of the
// other two.
void tst_ReportWindows::noPrinter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("progress") << "progress"
                              << "Pas d'imprimante définie.";
    QTest::newRow("time") << "time"
                          << "No printers defined.";
    QTest::newRow("result") << "result"
                            << "No printers defined.";
}

void tst_ReportWindows::noPrinter()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    OPEN_BENCH(b);
    // Set after the bench is constructed, this empties the printer list and overrides the "PDF"
    // printer the bench installed.
    SetInstalledPrintersForTests(QStringList{});
    AnyWindow w(kind, ReportFixture::PlanKey());
    // All three toolbar keys must stop at the printer check: three identical messages, no temp
    // page and no call on the control.
    for (const char* key : {"Print", "WebPreview", "Export"})
        w.click(key);
    QCOMPARE(b.prompts.Messages(), QStringList(3, message));
    QCOMPARE(b.prompts.History().first().icon, Prompts::Icon::Critical);
    QVERIFY(!QFile::exists(QDir(gTempPath).filePath(w.page)));
    QVERIFY(b.control.calls.isEmpty());

    // The export menu needs no printer.
    b.prompts.ClearHistory();
    // Queues the answer that the export's save prompt will receive.
    b.prompts.Push(b.env.Path("report.htm"));
    w.menu("HTML");
    QCOMPARE(b.prompts.Messages(), QStringList{"Export realized successfully."});
    QVERIFY(QFile::exists(b.env.Path("report.htm")));
}

void tst_ReportWindows::failedPageIsNotPrinted()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    // The selected node names a configuration that is gone: the page cannot be written.
    AnyWindow w(kind, TreeFixture::K("Eqpt7~10"));
    // The grid still holds rows beyond the header, so the failure is not caused by an empty
    // report.
    QVERIFY(w.grid->RowCount() > 1);
    w.click("Print");
    QCOMPARE(b.prompts.Messages(), QStringList{"An error has occurred in the Print."});
    QVERIFY(b.control.calls.isEmpty());
    QVERIFY(b.env.BugLog().contains("Error_EditReport : "));
    // The outer handler's log entry depends on the toolbar: tlbResult for the result window,
    // tlbProgress for the other two.
    QVERIFY(b.env.BugLog().contains(kind == "result" ? "Error_tlbResult: " : "Error_tlbProgress:"));

    // An export of it fails the same way and is not reported as done.
    b.prompts.ClearHistory();
    // A name without an extension; the check below uses the ".htm" name the export would have
    // produced.
    b.prompts.Push(b.env.Path("report"));
    w.menu("HTML");
    QCOMPARE(b.prompts.Messages(), QStringList{"An error has occurred in the HTML."});
    QVERIFY(!QFile::exists(b.env.Path("report.htm")));
}

// `bar` says whether the export writes Bar.bmp. Only the progress window's export is expected to
// write it.
void tst_ReportWindows::htmlExport_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("bar");
    QTest::newRow("progress") << "progress" << true;
    QTest::newRow("time") << "time" << false;
    QTest::newRow("result") << "result" << false;
}

void tst_ReportWindows::htmlExport()
{
    QFETCH(QString, kind);
    QFETCH(bool, bar);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    const QString folder = b.env.Path("out");
    QVERIFY(QDir().mkpath(folder));
    // A planted Bar.bmp holding "stale" shows whether the export wrote the file: its content must
    // change for progress and stay the same otherwise.
    QFile stale(folder + "/Bar.bmp");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    // A name without extension gets ".htm".
    b.prompts.Push(folder + "/report");
    w.menu("HTML");
    const ScriptedPrompts::Shown& save = b.prompts.History().first();
    QCOMPARE(save.kind, QString("save"));
    QCOMPARE(save.caption, QString("Export to HTML file"));
    QCOMPARE(save.filter, QString("HTML (*.htm)"));
    QCOMPARE(b.prompts.Messages(), QStringList{"Export realized successfully."});
    QCOMPARE(b.prompts.History().last().icon, Prompts::Icon::Information);
    QVERIFY(ReadAll(folder + "/report.htm").contains("Plan A"));
    QCOMPARE(ReadAll(folder + "/Bar.bmp") != "stale", bar);
    // Exactly two files: the page and Bar.bmp, whether stale or rewritten. No other files appear.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    // The HTML export never goes through the print control.
    QVERIFY(b.control.calls.isEmpty());
}

void tst_ReportWindows::exportedPageIsThePrintedPage()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    // A view wider than its columns: the page's widths are shares of the view.
    w.window->resize(1400, 500);
    // Showing the window lays out the view, so the column shares are computed from real widths.
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    b.prompts.Push(b.env.Path("report.htm"));
    w.menu("HTML");
    QCOMPARE(b.prompts.Messages(), QStringList{"Export realized successfully."});
    w.click("Print");
    const QByteArray exported = ReadAll(b.env.Path("report.htm"));
    const QByteArray printed = ReadAll(QDir(gTempPath).filePath(w.page));
    QVERIFY(printed.contains("<TABLE "));
    // Compares from the first "<TABLE " onward, so the two pages may differ only in what comes
    // before the table.
    QCOMPARE(exported.mid(exported.indexOf("<TABLE ")), printed.mid(printed.indexOf("<TABLE ")));
}

// Work loads are single precision: a workbook's cell holds the number its row shows, 0.04 and its
// sums, not the nearest double beneath.
void tst_ReportWindows::workbookNumbersAreTheShownOnes()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    // Gives every procedure a load of 0.04, a value that a float cannot hold exactly.
    ModelFixture::Run("UPDATE PROCEDURES SET WORKLOAD = 0.04", {});
    AnyWindow w(kind, ReportFixture::PlanKey());
    const QString path = b.env.Path("report.xlsx");
    // Pushed without an extension; the workbook is then read back from report.xlsx.
    b.prompts.Push(b.env.Path("report"));
    w.menu("MSExcel");
    QCOMPARE(b.prompts.Messages(), QStringList{"Export realized successfully."});
    const WorkbookReader reader(path);
    const auto cells = reader.Cells(reader.SheetNames().value(0));
    int numbers = 0;
    bool ownLoad = false;
    // Skips text cells, formatted cells and the header row. For example, key "C1" gives "1" and is
    // skipped, while "C12" gives "12" and is checked.
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell) {
        // A percentage shows what its format makes of the whole number.
        if (!cell->number || !cell->format.isEmpty() || cell.key().mid(1) == "1")
            continue;
        ++numbers;
        ownLoad = ownLoad || cell->value == 0.04;
        // Seven significant digits hold all a cell shows.
        QCOMPARE(cell->value, QString::number(cell->value, 'g', 7).toDouble());
    }
    QVERIFY(numbers > 0);
    // At least one cell carries a procedure's own load, not just a sum.
    QVERIFY(ownLoad);
}

void tst_ReportWindows::workbookHoldsEveryRow()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    // Rows under collapsed nodes are left off the page, not out of the workbook.
    w.collapse();
    // Counts the hidden rows after the header. The collapse must hide some, or the workbook check
    // below would prove nothing.
    int hidden = 0;
    for (int row = 1; row < w.grid->RowCount(); ++row)
        hidden += w.grid->RowAt(row).hidden ? 1 : 0;
    QVERIFY(hidden > 0);
    const QString path = b.env.Path("report.xlsx");
    b.prompts.Push(b.env.Path("report"));
    w.menu("MSExcel");
    QCOMPARE(b.prompts.History().first().caption, QString("Export to Excel workbook"));
    QCOMPARE(b.prompts.History().first().filter, QString("Excel workbook (*.xlsx)"));
    QCOMPARE(b.prompts.Messages(), QStringList{"Export realized successfully."});

    const WorkbookReader reader(path);
    QVERIFY(reader.IsValid());
    const QString sheet = reader.SheetNames().value(0);
    const auto cells = reader.Cells(sheet);
    const ReportGrid& grid = *w.grid;
    // Visible column counts per kind: result 7, progress 5, time 6.
    const int columns = kind == "result" ? 7 : kind == "progress" ? 5 : 6;
    const QList<QStringList> rows = reader.Rows(sheet, columns);
    // Every row of the grid, those the outline hides too, in grid order.
    QCOMPARE(rows.size(), grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row)
        QCOMPARE(rows.at(row).at(1), grid.Cell(row, 1));
    if (kind == "progress") {
        // The columns the report shows, and no other.
        QCOMPARE(rows.first(), (QStringList{"Test", "Procedure", "Realized", "WorkLoad", "Advancement"}));
        QVERIFY(reader.HiddenColumns(sheet).isEmpty());
        // Progress hides the grid's column 5 (the sixth), which is sheet column F, so no cell key
        // may start with F.
        for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell)
            QVERIFY2(!cell.key().startsWith('F'), qPrintable(cell.key()));
        QVERIFY(cells.value("E2").number);
        // Sheet row 2 is grid row 1. Its advancement is 3.5 realized of 6.0, about 0.5833, stored
        // as a number with format "0.0%", which shows as 58.3%.
        QCOMPARE(cells.value("E2").value, 3.5 / 6.0);
        QCOMPARE(cells.value("E2").format, QString("0.0%"));
        QCOMPARE(cells.value("C2").value, 3.5);
    } else if (kind == "time") {
        QVERIFY(reader.HiddenColumns(sheet).isEmpty());
        QCOMPARE(cells.value("F2").value, 10.0);
        // Time cells can be text: C9 holds "Unplayed" rather than a number.
        QCOMPARE(cells.value("C9").text, QString("Unplayed"));
    } else {
        // The key column is left out; Tester stays though the window hides it.
        QCOMPARE(rows.first(),
                 (QStringList{"Test", "Procedure", "Status", "WorkLoad", "Iteration", "Tester", "Comment"}));
        QVERIFY(reader.HiddenColumns(sheet).isEmpty());
        QVERIFY(cells.value("D4").number);
        // D4 is the WorkLoad column of sheet row 4 and holds the number 2.0.
        QCOMPARE(cells.value("D4").value, 2.0);
    }
}

void tst_ReportWindows::cancelledExportWritesNothing()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    // The patterns include "*.xlsx*" and hidden files, so partial or temporary workbook files also
    // count as written.
    const auto files = [&b] {
        return QDir(b.env.Root()).entryList({"*.htm", "*.xlsx*", "*.bmp"}, QDir::Files | QDir::Hidden);
    };
    QVERIFY(files().isEmpty());
    // No answer is pushed, so each export's save prompt ends in the cancel case. The result is no
    // message, exactly one log entry, and code 32755 with the text "Cancel was selected."
    for (const char* key : {"HTML", "MSExcel"}) {
        // Clearing the log before each key makes the count of 1 apply to that export alone.
        b.env.ClearBugLog();
        w.menu(key);
        QVERIFY(b.prompts.Messages().isEmpty());
        QCOMPARE(b.env.BugLogEntries(), 1);
        QVERIFY(b.env.BugLog().contains("Error_Export" + QString(key) + " : 32755\r\nCancel was selected."));
    }
    QVERIFY(files().isEmpty());
}

void tst_ReportWindows::unwritableTargetKeepsTheOldFile()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow w(kind, ReportFixture::PlanKey());
    // A folder where the file would go: neither export can replace it.
    for (const auto& [key, name] : {std::pair{"HTML", "old.htm"}, std::pair{"MSExcel", "old.xlsx"}}) {
        const QString target = b.env.Path(name);
        // Making target/kept turns the target into a non-empty folder that a file write cannot
        // replace.
        QVERIFY(QDir().mkpath(target + "/kept"));
        b.prompts.ClearHistory();
        b.prompts.Push(target);
        w.menu(key);
        QCOMPARE(b.prompts.Messages(), QStringList{"An error has occurred in the " + QString(key) + "."});
        // The folder and its content survive the failed export.
        QVERIFY(QFileInfo(target + "/kept").isDir());
    }
    // No file, plain or hidden, whose name starts with ".old" is left in the root.
    QCOMPARE(QDir(b.env.Root()).entryList(QStringList{".old*"}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_ReportWindows::progressWindow()
{
    OPEN_BENCH(b);
    frmProgress window(ReportFixture::PlanKey());
    QCOMPARE(window.windowTitle(), QString("Test Plan Progress"));
    QCOMPARE(window.Grid()->objectName(), QString("grdFurtherance"));
    QCOMPARE(window.Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Column 5 is hidden in the progress window but shown in the time window, as checked at the
    // end.
    QVERIFY(window.Grid()->isColumnHidden(5));
    QVERIFY(window.Grid()->uniformRowHeights());
    auto* exportButton = window.tlbProgress()->findChild<QToolButton*>("ExportButton");
    QVERIFY(exportButton);
    QCOMPARE(exportButton->toolTip(), QString("Export Progress Report"));
    QStringList entries;
    for (QAction* action : exportButton->menu()->actions())
        entries << action->objectName() + " " + action->text();
    QCOMPARE(entries, (QStringList{"HTML Export to &HTML", "MSExcel Export to &Excel"}));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ReportGrid& grid = window.Report().Grid();
    // F11 sent to the window collapses everything: row 2 is hidden and the view's first top-level
    // item has no child rows.
    QTest::keyClick(&window, Qt::Key_F11);
    QVERIFY(grid.RowAt(2).hidden);
    QCOMPARE(window.Grid()->model()->rowCount(window.Grid()->model()->index(0, 0)), 0);
    // F12 sent to the grid itself expands everything, so the keys work whether the window or the
    // grid has focus.
    QTest::keyClick(window.Grid(), Qt::Key_F12);
    QVERIFY(!grid.RowAt(11).hidden);
    QVERIFY(window.Grid()->isExpanded(window.Grid()->Model()->IndexOf(7)));

    frmTimePassed time(ReportFixture::PlanKey());
    QCOMPARE(time.windowTitle(), QString("Execution Time"));
    QCOMPARE(time.Grid()->objectName(), QString("grdTimePassed"));
    QVERIFY(!time.Grid()->isColumnHidden(5));
}

// Every kind opens as the result window does: the sub-tests shown, the procedures under them
// folded. Rows are tall enough for their text and never overlap; a column shows its content whole.
void tst_ReportWindows::openingStateAndRows()
{
    QFETCH(QString, kind);
    OPEN_BENCH(b);
    AnyWindow any(kind, ReportFixture::PlanKey());
    any.window->resize(1280, 760);
    any.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(any.window.get()));
    const ReportGrid& grid = *any.grid;
    int nodes = 0;
    int procedures = 0;
    // On opening, every node row is visible and every procedure row is hidden; the failing row's
    // name is printed.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (grid.IsNode(row)) {
            ++nodes;
            QVERIFY2(!grid.RowAt(row).hidden, qPrintable(grid.Cell(row, 0)));
        } else {
            ++procedures;
            QVERIFY2(grid.RowAt(row).hidden, qPrintable(grid.Cell(row, 1)));
        }
    }
    QVERIFY(nodes > 1 && procedures > 0);

    // Collapse and then expand all, so every row is in the view for the height checks.
    any.collapse();
    QTest::keyClick(any.window.get(), Qt::Key_F12);
    auto* view = any.window->findChild<OutlineGridView*>();
    QVERIFY(view);
    // Lets the view lay out before rows and columns are measured.
    QApplication::processEvents();
    const int text = view->fontMetrics().height();
    QRect above;
    // Walks the visible rows through indexBelow. Each row must be at least the font height plus 4,
    // and its top must not rise above the previous row's bottom.
    for (QModelIndex index = view->model()->index(0, 0); index.isValid(); index = view->indexBelow(index)) {
        const QRect row = view->visualRect(index);
        QVERIFY2(row.height() >= text + 4, qPrintable(QString::number(row.height())));
        if (above.isValid())
            QVERIFY(row.top() >= above.bottom());
        above = row;
    }
    // Every shown column except the last must be at least as wide as its size hint.
    for (int column = 0; column < view->model()->columnCount() - 1; ++column) {
        if (!view->isColumnHidden(column))
            QVERIFY2(view->columnWidth(column) >= static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                     qPrintable(QString::number(column)));
    }
}

void tst_ReportWindows::arrowPressToggles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("node");
    // Whether the node shows rows under it as the window opens.
    QTest::addColumn<bool>("open");
    for (const char* kind : {"progress", "time", "result"}) {
        QTest::addRow("%s: plan", kind) << kind << "Plan A" << true;
        QTest::addRow("%s: sub-test over sub-tests", kind) << kind << "Shared" << true;
        QTest::addRow("%s: sub-test over procedures", kind) << kind << "Other" << false;
    }
}

// A press on an open arrow closes its node, a press on a closed one opens it, from the first press.
void tst_ReportWindows::arrowPressToggles()
{
    QFETCH(QString, kind);
    QFETCH(QString, node);
    QFETCH(bool, open);
    OPEN_BENCH(b);
    AnyWindow any(kind, ReportFixture::PlanKey());
    any.window->resize(1000, 600);
    any.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(any.window.get()));
    auto* view = any.window->findChild<OutlineGridView*>();
    QVERIFY(view);
    const ReportGrid& grid = *any.grid;
    // Finds the first row after the header whose column 0 is the node's name.
    int row = 1;
    while (row < grid.RowCount() && grid.Cell(row, 0) != node)
        ++row;
    QVERIFY(row < grid.RowCount());
    for (int press = 0; press <= 2; ++press) {
        // The expected state alternates from `open`. For example, with open false it is closed,
        // then open, then closed.
        const bool shown = open != (press % 2 == 1);
        // treePosition can be -1, meaning the tree sits at the first visual column; qMax maps that
        // to column 0.
        const QModelIndex index = view->Model()->IndexOf(row, qMax(0, view->treePosition()));
        QCOMPARE(view->isExpanded(index), shown);
        QCOMPARE(view->model()->rowCount(index) > 0, shown);
        if (press == 2)
            break;
        const QRect item = view->visualRect(index);
        // Clicks half an indentation to the left of the item, where the branch arrow is drawn.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(item.left() - view->indentation() / 2, item.center().y()));
    }
}

void tst_ReportWindows::barsByTheNumber()
{
    OPEN_BENCH(b);
    // A comma locale shows no advancement as "0,0%": it is still none, and has no bar.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmProgress window(ReportFixture::PlanKey());
    QLocale::setDefault(QLocale::c());
    window.resize(900, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ExpandAllRows();
    QApplication::processEvents();
    // One grab of the viewport, shared by both cells checked below.
    const QImage shot = window.Grid()->viewport()->grab().toImage();
    // Pixels of the bar's colours in the right two thirds of a row's advancement cell (the
    // left third keeps the text).
    const auto barPixels = [&](int row) {
        const QRect cell =
            window.Grid()->visualRect(window.Grid()->Model()->IndexOf(row, OutlineReport::colAdvancement));
        int count = 0;
        const qreal ratio = shot.devicePixelRatio();
        for (int x = cell.left() + cell.width() / 3; x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                // Logical points are scaled by the grab's device pixel ratio so the count holds on
                // high-DPI screens.
                const QColor colour = shot.pixelColor(QPoint(x, y) * ratio);
                // Counts pixels that are either the bar's cyan (0,200,200) or black.
                count += colour == QColor(0, 200, 200) || colour == Qt::black ? 1 : 0;
            }
        return count;
    };
    const ReportGrid& grid = window.Report().Grid();
    // Row 7 shows "0,0%": it must still be read as zero and draw no bar, while row 1 at "58,3%"
    // must draw one.
    QCOMPARE(grid.Cell(7, OutlineReport::colAdvancement), QString("0,0%"));
    QCOMPARE(barPixels(7), 0);
    QCOMPARE(grid.Cell(1, OutlineReport::colAdvancement), QString("58,3%"));
    QVERIFY(barPixels(1) > 0);
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_ReportWindows.moc"
