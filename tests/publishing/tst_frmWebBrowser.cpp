// The preview window offscreen on the stored tree, with a recording control given through the
// loader: the load and its first page, the outline, the pages written by row clicks and the
// history they make, printing and previewing with the header of the page's kind, and the ways
// a load or a click can fail.

#include "FakeControl.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"
#include "WhileModal.h"

#include "core/services/ProgressBar.h"
#include "core/services/SelectedNode.h"
#include "core/ui/Twips.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/ServerRegistry.h"
#include "platform/Globals.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PageFiles.h"
#include "publishing/PreviewOutline.h"
#include "publishing/ui/frmPageSetUp.h"
#include "publishing/ui/frmWebBrowser.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using DispId = IControl::DispId;
using TreeFixture::K;

namespace {

// The control each window gets, kept to read what the window did with it.
FakeControl* gControl = nullptr;

void GiveFakeControl()
{
    ControlLoader::SetFactory([](QWidget* parent) { return gControl = new FakeControl(parent); });
}

// The pages the control was told to open, with their work codes, as "file:work" without folder.
QStringList Opened()
{
    QStringList pages;
    for (const FakeControl::Call& call : gControl->calls)
        if (call.first == DispId::Open) {
            const QStringList args = call.second.toStringList();
            pages << QFileInfo(args.value(0)).fileName() + ":" + args.value(1);
        }
    return pages;
}

QStringList HistoryFiles(const frmWebBrowser& window)
{
    QStringList files;
    for (const PageHistory::Page& page : window.History().Pages())
        files << QFileInfo(page.file).fileName();
    return files;
}

bool Called(DispId member)
{
    for (const FakeControl::Call& call : gControl->calls)
        if (call.first == member)
            return true;
    return false;
}

// The window on the plan of `nodeKey`, loaded.
std::unique_ptr<frmWebBrowser> Preview(const QString& nodeKey)
{
    SetSelectedNode(nodeKey);
    GiveFakeControl();
    return frmWebBrowser::Create(nullptr);
}

// The outline's row whose row key and node key are these.
int RowOf(const PreviewOutline& outline, const QString& rowKey, const QString& nodeKey = QString())
{
    const QList<PreviewOutline::Row>& rows = outline.Rows();
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].rowKey == rowKey && (nodeKey.isEmpty() || rows[row].nodeKey == nodeKey))
            return row;
    return -1;
}

void Click(frmWebBrowser& window, int row, int column)
{
    window.vsgExplorer_Click(window.Outline().IndexOf(row, column));
}

const QString kShared = "Eqpt1~10~10|20|1";
const QString kOther = "Eqpt1~10~10|22|2";

}  // namespace

class tst_frmWebBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { HTMLTemplate::InstallStyleSheetLoader(); }
    void cleanup();
    void load_data() { TestDatabase::AddBackendRows(); }
    void load();
    void pagesAndHistory_data() { TestDatabase::AddBackendRows(); }
    void pagesAndHistory();
    void printAndPreview_data() { TestDatabase::AddBackendRows(); }
    void printAndPreview();
    void noPrinter_data() { TestDatabase::AddBackendRows(); }
    void noPrinter();
    void badNodes_data();
    void badNodes();
    void noControl();
    void unwritablePage_data() { TestDatabase::AddBackendRows(); }
    void unwritablePage();
    void failedLoad_data() { TestDatabase::AddBackendRows(); }
    void failedLoad();
    void layoutAndClicks_data() { TestDatabase::AddBackendRows(); }
    void layoutAndClicks();
};

void tst_frmWebBrowser::cleanup()
{
    ControlLoader::SetFactory({});
    SetInstalledPrintersForTests(std::nullopt);
    SetSelectedNode(QString());
    gControl = nullptr;
}

void tst_frmWebBrowser::load()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    gProgressBar().SetVisible(true);
    // Started from a procedure below the plan, the window previews the plan.
    auto window = Preview(K(kShared + "~20|30|1$"));
    QVERIFY(window);
    QVERIFY(window->IsLoaded());
    QCOMPARE(window->windowTitle(), QString("HTML Browser"));
    QCOMPARE(Opened(), QStringList({"TestPlan10.htm:0"}));
    QVERIFY(QFile::exists(PageFiles::InFolder(gTempPath, "TestPlan10.htm")));
    QCOMPARE(window->PageWriter().IdTestPlan(), QString("10"));
    QCOMPARE(window->PageWriter().IdConfiguration(), QString("1"));
    // Hidden while loading, shown once loaded.
    QCOMPARE(gControl->calls.first(), FakeControl::Call(DispId::Visible, false));
    QVERIFY(gControl->Visible());
    QCOMPARE(gProgressBar().Value(), 100);
    QVERIFY(!gProgressBar().Visible());
    QVERIFY(prompts.History().isEmpty());
    QCOMPARE(env.BugLogEntries(), 0);

    // The outline: titles in column 0, procedures in column 1, row and node keys, levels from the
    // tree; each sub-test's procedures before its children.
    QStringList rows;
    for (const PreviewOutline::Row& row : window->Outline().Rows())
        rows << QString("%1|%2|%3|%4|%5").arg(row.title, row.procedureTitle, row.rowKey, row.nodeKey).arg(row.level);
    const QString twice1 = kShared + "~20|21|1";
    const QString twice2 = kShared + "~20|21|2";
    QCOMPARE(rows, QStringList({
                       "Plan A||Tpl:10||0",
                       K("Shared title||Sbt:20|" + kShared + "|1"),
                       K("|Power|Prc:30|" + kShared + "~20|30|1$|-1"),
                       K("Twice title||Sbt:21|" + twice1 + "|2"),
                       K("|Boot|Prc:31|" + twice1 + "~21|31|1$|-1"),
                       K("|Reset|Prc:32|" + twice1 + "~21|32|2$|-1"),
                       K("Twice title||Sbt:21|" + twice2 + "|2"),
                       K("|Boot|Prc:31|" + twice2 + "~21|31|1$|-1"),
                       K("|Reset|Prc:32|" + twice2 + "~21|32|2$|-1"),
                       K("Other title||Sbt:22|" + kOther + "|1"),
                       K("|Reset|Prc:32|" + kOther + "~22|32|1$|-1"),
                   }));
    // The tree shows the outline: the plan on top, the first-level sub-tests below it.
    const PreviewOutline& outline = window->Outline();
    QCOMPARE(outline.rowCount(), 1);
    QCOMPARE(outline.rowCount(outline.IndexOf(0)), 2);
    QCOMPARE(outline.parent(outline.IndexOf(4)), outline.IndexOf(3));
    QCOMPARE(outline.data(outline.IndexOf(2, 1), Qt::ToolTipRole).toString(), QString("Power"));
    QVERIFY(!outline.data(outline.IndexOf(2, 0), Qt::ToolTipRole).isValid());
    QVERIFY(window->vsgExplorer->isColumnHidden(3) && window->vsgExplorer->isColumnHidden(4));
    QVERIFY(window->vsgExplorer->columnWidth(0) >= Pixels(window.get(), 1000));

    // The tool bar as designed; Back and Next start disabled.
    QStringList buttons;
    for (QAction* action : window->tlbWeb->actions())
        buttons << (action->isSeparator() ? QString("-") : action->objectName() + "=" + action->toolTip());
    QCOMPARE(buttons, QStringList({"-", "Back=Back", "Next=Next", "Stop=Stop", "Refresh=Actualize", "Home=Home", "-",
                                   "PrintPreview=Print Preview", "PageSetUp=Page set up", "Print=Print", "-",
                                   "FullScreen=FullScreen"}));
    QVERIFY(window->Button("FullScreen")->isCheckable());
    QVERIFY(!window->Button("Back")->isEnabled());
    QVERIFY(!window->Button("Next")->isEnabled());
    QCOMPARE(window->tlbClose->actions().first()->iconText(), QString("&Close  "));
}

void tst_frmWebBrowser::pagesAndHistory()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    auto window = Preview(K("Eqpt1~10"));
    QVERIFY(window);
    const PreviewOutline& outline = window->Outline();
    const QString folder = gTempPath;

    // A sub-test clicked twice is written once and listed twice.
    const int shared = RowOf(outline, "Sbt:20");
    Click(*window, shared, 0);
    const QString sharedPage = PageFiles::InFolder(folder, "SubTest20.htm");
    QVERIFY(QFile::exists(sharedPage));
    QVERIFY(QFile::remove(sharedPage));
    Click(*window, shared, 0);
    QVERIFY(!QFile::exists(sharedPage));
    QCOMPARE(HistoryFiles(*window), QStringList({"TestPlan10.htm", "SubTest20.htm", "SubTest20.htm"}));
    QVERIFY(window->Button("Back")->isEnabled());
    QVERIFY(!window->Button("Next")->isEnabled());

    // A procedure under two sub-tests gives a page per parent; under the sub-test linked twice, a
    // page per occurrence.
    Click(*window, RowOf(outline, "Prc:32", K(kShared + "~20|21|1~21|32|2$")), 1);
    Click(*window, RowOf(outline, "Prc:32", K(kOther + "~22|32|1$")), 1);
    QVERIFY(QFile::exists(PageFiles::InFolder(folder, "Procedure32_21_1.htm")));
    QVERIFY(QFile::exists(PageFiles::InFolder(folder, "Procedure32_22.htm")));
    // The plan's row shows the page written at load; it is not written again.
    QVERIFY(QFile::remove(PageFiles::InFolder(folder, "TestPlan10.htm")));
    Click(*window, RowOf(outline, "Tpl:10"), 0);
    QVERIFY(!QFile::exists(PageFiles::InFolder(folder, "TestPlan10.htm")));
    QCOMPARE(HistoryFiles(*window), QStringList({"TestPlan10.htm", "SubTest20.htm", "SubTest20.htm",
                                                 "Procedure32_21_1.htm", "Procedure32_22.htm", "TestPlan10.htm"}));

    // Back twice, then a new page: the pages ahead go and the new one is last.
    gControl->calls.clear();
    window->tlbWeb_ButtonClick("Back");
    window->tlbWeb_ButtonClick("Back");
    QVERIFY(window->Button("Next")->isEnabled());
    Click(*window, RowOf(outline, "Sbt:22"), 0);
    QCOMPARE(HistoryFiles(*window), QStringList({"TestPlan10.htm", "SubTest20.htm", "SubTest20.htm",
                                                 "Procedure32_21_1.htm", "SubTest22.htm"}));
    QCOMPARE(window->History().Position(), 5);
    QVERIFY(!window->Button("Next")->isEnabled());
    window->tlbWeb_ButtonClick("Back");
    QCOMPARE(Opened(), QStringList({"Procedure32_22.htm:0", "Procedure32_21_1.htm:0", "SubTest22.htm:0",
                                    "Procedure32_21_1.htm:0"}));

    // Home keeps the list and shows the plan written at load.
    gControl->calls.clear();
    window->tlbWeb_ButtonClick("Home");
    QCOMPARE(Opened(), QStringList({"TestPlan10.htm:0"}));
    QCOMPARE(window->History().Count(), 5);
    QVERIFY(!window->Button("Back")->isEnabled());
    QVERIFY(window->Button("Next")->isEnabled());
    window->tlbWeb_ButtonClick("Next");
    QCOMPARE(Opened().last(), QString("SubTest20.htm:0"));

    // Refresh and Stop go to the control.
    window->tlbWeb_ButtonClick("Refresh");
    window->tlbWeb_ButtonClick("Stop");
    QVERIFY(Called(DispId::Refresh) && Called(DispId::Stop));
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_frmWebBrowser::printAndPreview()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    // A temp folder named "Procedure" gives no page the procedure header.
    gTempPath = env.Path("Procedure");
    QVERIFY(QDir().mkpath(gTempPath));
    HTMLTemplate templates;
    QCOMPARE(templates.Save(15, "PAGEHEAD &p"), 0);
    QCOMPARE(templates.Save(16, "PAGEFOOT"), 0);
    QCOMPARE(templates.Save(21, "SHEETHEAD"), 0);
    QCOMPARE(templates.Save(22, "SHEETFOOT"), 0);
    SetInstalledPrintersForTests(QStringList{"Print to File (PDF)"});
    auto window = Preview(K("Eqpt1~10"));
    QVERIFY(window);

    window->tlbWeb_ButtonClick("PrintPreview");
    QVERIFY(Called(DispId::Preview));
    QVERIFY(gControl->HTMLHeader().contains("PAGEHEAD"));
    QVERIFY(gControl->HTMLFooter().contains("PAGEFOOT"));
    // The stored page set-up went to the control first.
    QVERIFY(Called(DispId::MarginLeft) && Called(DispId::PageWidth));

    Click(*window, RowOf(window->Outline(), "Prc:30"), 1);
    gControl->calls.clear();
    window->tlbWeb_ButtonClick("Print");
    QVERIFY(Called(DispId::PrintHTML));
    QVERIFY(!Called(DispId::Preview));
    QVERIFY(gControl->HTMLHeader().contains("SHEETHEAD"));
    QVERIFY(gControl->HTMLFooter().contains("SHEETFOOT"));

    // Back on a sub-test page: the plain header again.
    Click(*window, RowOf(window->Outline(), "Sbt:22"), 0);
    window->tlbWeb_ButtonClick("Back");
    window->tlbWeb_ButtonClick("Back");
    QCOMPARE(window->History().Current().kind, PageHistory::Kind::TestPlan);
    window->tlbWeb_ButtonClick("Print");
    QVERIFY(gControl->HTMLHeader().contains("PAGEHEAD"));

    // Page set up opens the dialog modally.
    const bool shown = WhileModal<frmPageSetUp>([&] { window->tlbWeb_ButtonClick("PageSetUp"); },
                                                [](frmPageSetUp* dialog) { dialog->cmdCancel->click(); });
    QVERIFY(shown);
    QVERIFY(prompts.History().isEmpty());
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_frmWebBrowser::noPrinter()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    SetInstalledPrintersForTests(QStringList{});
    auto window = Preview(K("Eqpt1~10"));
    QVERIFY(window);
    gControl->calls.clear();
    for (const char* key : {"PrintPreview", "Print", "PageSetUp"}) {
        prompts.ClearHistory();
        window->tlbWeb_ButtonClick(key);
        QCOMPARE(prompts.Messages(), QStringList({"No printers defined."}));
        QCOMPARE(prompts.History().first().icon, Prompts::Icon::Critical);
    }
    QVERIFY(gControl->calls.isEmpty());
}

void tst_frmWebBrowser::badNodes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("nodeKey");
    QTest::addColumn<bool>("loaded");
    for (const QString& backend : TestDatabase::Backends()) {
        QTest::newRow(qPrintable(backend + "-root")) << backend << "Root" << false;
        QTest::newRow(qPrintable(backend + "-configuration")) << backend << "Eqpt1" << false;
        QTest::newRow(qPrintable(backend + "-nothing selected")) << backend << "" << false;
        // The Find's result is not looked at: a plan gone from the database still opens.
        QTest::newRow(qPrintable(backend + "-plan not stored")) << backend << "Eqpt1~99" << true;
    }
}

void tst_frmWebBrowser::badNodes()
{
    QFETCH(QString, nodeKey);
    QFETCH(bool, loaded);
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    auto window = Preview(K(nodeKey));
    QVERIFY(window);
    QCOMPARE(window->IsLoaded(), loaded);
    QVERIFY(!gProgressBar().Visible());
    if (loaded) {
        QVERIFY(prompts.History().isEmpty());
        QCOMPARE(Opened(), QStringList({"TestPlan99.htm:0"}));
        QCOMPARE(window->Outline().Rows().size(), 1);
        QCOMPARE(window->Outline().Rows().first().rowKey, QString("Tpl:99"));
    } else {
        QCOMPARE(prompts.Messages(), QStringList({"Can't find Test Plan in database."}));
        QCOMPARE(prompts.History().first().icon, Prompts::Icon::Critical);
        QVERIFY(Opened().isEmpty());
        QCOMPARE(window->Outline().rowCount(), 0);
    }
}

void tst_frmWebBrowser::noControl()
{
    TestEnvironment env;
    SetSelectedNode(K("Eqpt1~10"));
    QString reason;
    // No library registered in the test's home and none beside the program: the loader's reason.
    QTemporaryDir emptyFolder;
    ControlLoader::SetProgramFolderForTests(emptyFolder.path());
    QFile::remove(ServerRegistry::Path());
    QVERIFY(!frmWebBrowser::Create(nullptr, &reason));
    ControlLoader::SetProgramFolderForTests(std::nullopt);
    QVERIFY(reason.contains("not registered"));
    ControlLoader::SetFactory([](QWidget*) -> QWidget* { return nullptr; });
    reason.clear();
    QVERIFY(!frmWebBrowser::Create(nullptr, &reason));
    QVERIFY(!reason.isEmpty());
    // A widget that is no control is refused as well, and not leaked.
    ControlLoader::SetFactory([](QWidget* parent) { return new QWidget(parent); });
    QVERIFY(!frmWebBrowser::Create(nullptr, &reason));
}

void tst_frmWebBrowser::unwritablePage()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    auto window = Preview(K("Eqpt1~10"));
    QVERIFY(window);
    // A folder where the page would go: the page cannot be written.
    QVERIFY(QDir(gTempPath).mkdir("SubTest22.htm"));
    gControl->calls.clear();
    env.ClearBugLog();
    Click(*window, RowOf(window->Outline(), "Sbt:22"), 0);
    QVERIFY(env.BugLogEntries() >= 1);
    QVERIFY(Opened().isEmpty());
    QCOMPARE(HistoryFiles(*window), QStringList({"TestPlan10.htm"}));
    QVERIFY(!window->Button("Back")->isEnabled());
    QCOMPARE(prompts.Messages(), QStringList({"The page could not be written: see the error log."}));
}

// The plan's page cannot be written at load: the user is told, and no page of an earlier run
// under its name is shown, kept or printed.
void tst_frmWebBrowser::failedLoad()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    SetInstalledPrintersForTests(QStringList{"Print to File (PDF)"});
    const QString stale = PageFiles::InFolder(gTempPath, "TestPlan10.htm");
    {
        QFile file(stale);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<HTML><BODY>Another plan's page</BODY></HTML>");
    }
    // The configuration of the node is gone: the document cannot be written.
    auto window = Preview(K("Eqpt99~10"));
    QVERIFY(window);
    QVERIFY(window->IsLoaded());
    QCOMPARE(prompts.Messages(), QStringList({"The page could not be written: see the error log."}));
    QCOMPARE(prompts.History().first().icon, Prompts::Icon::Critical);
    QVERIFY(env.BugLog().contains("Error_EditTestPlan : "));
    QVERIFY(Opened().isEmpty());
    QVERIFY(!QFile::exists(stale));
    QCOMPARE(window->History().Count(), 0);
    QVERIFY(window->Outline().Rows().size() > 1);

    // Nothing to print or preview, and the plan's row tries again.
    for (const char* key : {"Print", "PrintPreview", "Home"}) {
        prompts.ClearHistory();
        window->tlbWeb_ButtonClick(key);
        QCOMPARE(prompts.Messages(),
                 QStringList(key == QString("Home") ? QStringList()
                                                    : QStringList{"There is nothing to print: no page is shown."}));
    }
    QVERIFY(!Called(DispId::PrintHTML) && !Called(DispId::Preview));
    Click(*window, RowOf(window->Outline(), "Tpl:10"), 0);
    QCOMPARE(prompts.Messages(), QStringList({"The page could not be written: see the error log."}));
    QVERIFY(Opened().isEmpty());

    // The pages of the sub-test linked twice do not depend on the plan's page: one per occurrence.
    prompts.ClearHistory();
    const QString under = K("Eqpt99~10~10|20|1~20|21|");
    Click(*window, RowOf(window->Outline(), "Sbt:21", under + "1"), 0);
    Click(*window, RowOf(window->Outline(), "Sbt:21", under + "2"), 0);
    QCOMPARE(Opened(), QStringList({"SubTest21_1.htm:0", "SubTest21_2.htm:0"}));
    QCOMPARE(window->History().Count(), 2);
}

void tst_frmWebBrowser::layoutAndClicks()
{
    OPEN_STORED_TREE(env, db);
    ScriptedPrompts prompts;
    auto window = Preview(K("Eqpt1~10"));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTreeView* view = window->vsgExplorer;

    // The outline starts 2,500 twips wide, never goes below 1,500, and keeps its width on resize.
    window->SizeControls(2500);
    QVERIFY(std::abs(window->OutlineWidth() - 2500) < 30);
    window->SizeControls(100);
    QVERIFY(window->OutlineWidth() >= 1500 - 15);
    window->SizeControls(3000);
    const int outlineWidth = view->width();
    window->resize(window->width() + 200, window->height());
    QTRY_COMPARE(window->picSplitter->sizes().first(), outlineWidth);
    // The page side keeps at least 500 twips.
    window->SizeControls(Twips(window.get(), window->width()));
    QVERIFY(Twips(window.get(), window->picWeb->width()) >= 500 - 15);

    // A click on an empty cell does nothing; the selection takes the button face there.
    const int power = RowOf(window->Outline(), "Prc:30");
    gControl->calls.clear();
    const QRect empty = view->visualRect(window->Outline().IndexOf(power, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, empty.center());
    QVERIFY(Opened().isEmpty());
    QCOMPARE(view->palette().color(QPalette::Highlight), QApplication::palette().color(QPalette::Button));
    // A click on the title opens the page; the selection is dark blue.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(window->Outline().IndexOf(power, 1)).center());
    QCOMPARE(Opened(), QStringList({"Procedure30_20.htm:0"}));
    QCOMPARE(view->palette().color(QPalette::Highlight), QColor(0, 0, 128));

    // A click on the status bar shows the page alone.
    QTest::mouseClick(window->staWebBrowser, Qt::LeftButton);
    QVERIFY(gControl->FullScreen());
    // FullScreen maximises the window and gives it back.
    window->Button("FullScreen")->trigger();
    QTRY_VERIFY(window->isMaximized());
    window->Button("FullScreen")->trigger();
    QTRY_VERIFY(!window->isMaximized());
    QCOMPARE(env.BugLogEntries(), 0);
}

QTEST_MAIN(tst_frmWebBrowser)
#include "tst_frmWebBrowser.moc"
