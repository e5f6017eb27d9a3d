/*
 * Drives the File menu commands (Save, Save All, XML export and import, Print, Page Setup and
 * Preview) through a CommandWindow, as their menu items run them, and checks what the user would
 * see. Each test opens a Window and selects explorer nodes by path. It queues dialog answers on
 * the fixture's scripted prompts, then runs a menu item by name. It then inspects the shown
 * messages, the prompt history, the bug log, the recorded progress strip, the hourglass and the
 * calls made on a fake control. Window hands that fake control to the page-setup service, and
 * cleanup clears every global the tests touch so that no test sees another's state.
 */
#include "FakeControl.h"
#include "FakeDescriptionForm.h"
#include "CommandWindow.h"
#include "ModelFixture.h"
#include "WhileModal.h"

#include "core/OpenForms.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "core/services/SelectedNode.h"
#include "core/services/WindowServices.h"
#include "kvlBrowser/ControlLoader.h"
#include "mainwindow/frmExplorer.h"
#include "platform/AppFolders.h"
#include "platform/Globals.h"
#include "platform/Hourglass.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/ui/frmDlgImport.h"
#include "publishing/ui/frmPageSetUp.h"
#include "publishing/ui/frmWebBrowser.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using Id = IControl::DispId;

namespace {

// Explorer path of the procedure node shared by export, print and preview; the print data maps it
// to Procedure31.htm.
const QString kProcedure = "Eqpt1~10~10|20|1~20|21|1~21|31|1$";

// The command window printing through a fake control.
class Window : public CommandWindow
{
public:
    // The control provider is installed only after the base Open succeeds, so a failed open leaves
    // the service untouched. The lambda captures this, so the provider must be cleared before the
    // window dies, which cleanup does.
    bool Open()
    {
        if (!CommandWindow::Open())
            return false;
        windowServices().PageSetupControl = [this]() -> IControl* { return &control; };
        return true;
    }
    // Counts bug-log entries, so tests can require that a cancelled command logged nothing and
    // that an overlong style sheet logged exactly one.
    int LogEntries() const { return fixture.Environment.BugLogEntries(); }
    // A child window that is no description window, made the active one.
    void OpenOtherChild()
    {
        // A plain QWidget subwindow is never a description form, so making it active shows that
        // Save acts on the active form and not on whatever MDI child has focus.
        QMdiSubWindow* child = fixture.Window().MdiArea()->addSubWindow(new QWidget);
        child->show();
        fixture.Window().MdiArea()->setActiveSubWindow(child);
    }
    // Keeps only the dispatch ids, in call order, dropping the arguments, so tests can check which
    // calls ran and in what sequence.
    QList<Id> Calls() const
    {
        QList<Id> ids;
        for (const FakeControl::Call& call : control.calls)
            ids << call.first;
        return ids;
    }

    // Records every call made on it, returned by the page-setup service while the window is open.
    FakeControl control;
};

}  // namespace

// File > Save, Save All, XML export and import, and Print, run as their menu items run them.
class tst_FileCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every data row. It resets the selection, the explorer
    // nodes, the printer override and the active form, and drops the provider that points into a
    // Window that has just gone out of scope.
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        windowServices().PageSetupControl = nullptr;
        SetInstalledPrintersForTests(std::nullopt);
        OpenForms::SetActive(nullptr);
    }

    void save();
    void saveAll();
    void exportXml();
    void exportXmlRefusedAndCancelled();
    void exportXmlStopsAtAFailedSave();
    void exportXmlLeavesOutAnOverlongStyleSheet();
    void import();
    void print_data();
    void print();
    void printFailures_data();
    void printFailures();
    void printRefused();
    void pageSetUp();
    void preview();
};

// Only a description window saves; a save that answers failure is told and logged.
void tst_FileCommands::save()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    FakeDescriptionForm form;
    // With another child active and no form set active, Save touches nothing and says nothing.
    window.OpenOtherChild();
    window.Run("mnuFileSave");
    QCOMPARE(form.saves, 0);
    QCOMPARE(window.Messages(), QStringList{});

    OpenForms::SetActive(&form);
    window.Run("mnuFileSave");
    QCOMPARE(form.saves, 1);
    QCOMPARE(window.Messages(), QStringList{});
    // From here each save answers failure, which must give the message and an Error_mnuFileSave
    // log entry.
    form.failStatus = true;
    window.Run("mnuFileSave");
    QCOMPARE(window.Messages(), QStringList{"An error occurred while saving the current document."});
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_mnuFileSave : "));
}

// Every description in the order they opened; the first that fails stops the rest.
void tst_FileCommands::saveAll()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    FakeDescriptionForm first("First");
    FakeDescriptionForm second("Second");
    // No MDI child is open yet, and Save All saves nothing in that state.
    window.Run("mnuFileSaveAll");
    QCOMPARE(first.saves + second.saves, 0);

    window.OpenOtherChild();
    window.Run("mnuFileSaveAll");
    QCOMPARE(first.saves, 1);
    QCOMPARE(second.saves, 1);
    QCOMPARE(window.Messages(), QStringList{});

    // Forms are saved in creation order. Because first fails, second keeps its earlier single
    // save, which shows the loop stops at the first failure.
    first.failStatus = true;
    window.Run("mnuFileSaveAll");
    QCOMPARE(second.saves, 1);
    QCOMPARE(window.Messages(), QStringList{"An error occurred while saving a document."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_mnuFileSaveAll : "));
}

// Unsaved edits in two windows, neither of them active, reach the file.
void tst_FileCommands::exportXml()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    FakeDescriptionForm boot("Boot");
    FakeDescriptionForm twice("Twice");
    // Each save writes to the database, so finding the edited text in the XML proves every open
    // form was saved before the export read the plan.
    boot.onSave = [] { ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = 'edited boot' WHERE ID = 31"); };
    twice.onSave = [] { ModelFixture::Run("UPDATE SUBTEST SET DESCRIPTION = 'edited twice' WHERE ID = 21"); };
    window.OpenOtherChild();
    window.Select(kProcedure);
    QTemporaryDir dir;
    // The answer has no extension, yet the file read back is plan.xml, so the export adds .xml
    // itself.
    window.fixture.Prompts.Push(dir.filePath("plan"));
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{"The test plan has been exported successfully."});
    const ScriptedPrompts::Shown& dialog = window.fixture.Prompts.History().constFirst();
    QCOMPARE(dialog.caption, QString("Export XML TestPlan"));
    QCOMPARE(dialog.folder, AppFolders::DefaultXmlPath());
    QCOMPARE(dialog.filter, QString("XML (*.xml)"));
    const QString xml = CommandWindow::Read(dir.filePath("plan.xml"));
    QVERIFY(xml.contains("edited boot"));
    QVERIFY(xml.contains("edited twice"));
    QVERIFY(xml.contains("Plan A"));
    // The strip must open with shown and 10 and close with hidden and 0, so the progress bar is
    // always hidden again after a successful export.
    QCOMPARE(window.strip.mid(0, 2), (QStringList{"shown", "10"}));
    QCOMPARE(window.strip.mid(window.strip.size() - 2), (QStringList{"hidden", "0"}));
    QVERIFY(!Hourglass::IsSet());
}

void tst_FileCommands::exportXmlRefusedAndCancelled()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // A configuration node is refused before the file dialog: the history holds only the message
    // box.
    window.Select("Eqpt1");
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{"Select a test plan in the Explorer."});
    QCOMPARE(window.fixture.Prompts.History().size(), 1);

    window.fixture.Prompts.ClearHistory();
    window.Select("Eqpt1~11");
    // An empty answer stands for a cancelled file dialog. Nothing is shown or logged, and the
    // progress bar and hourglass are both left off.
    window.fixture.Prompts.Push(QVariant());
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{});
    QCOMPARE(window.LogEntries(), 0);
    QVERIFY(!gProgressBar().Visible());
    QVERIFY(!Hourglass::IsSet());

    // A plan gone from the database since the tree was read.
    ModelFixture::Run("DELETE FROM TESTPLAN_LINKS WHERE ID_TESTPLAN = 11");
    ModelFixture::Run("DELETE FROM CONFIGURATION_LINKS WHERE ID_TESTPLAN = 11");
    ModelFixture::Run("DELETE FROM TESTPLAN WHERE ID = 11");
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath("gone.xml"));
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{"An error occurred while exporting the test plan."});
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_ExportXML : "));
    // The failed export must not leave a partial file in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    QVERIFY(!gProgressBar().Visible());
}

// A window whose item is named after the program is saved like any other; a window that cannot
// be saved stops the export before anything is asked or written, and the user is told why.
void tst_FileCommands::exportXmlStopsAtAFailedSave()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // A form whose name begins with the application name still gets saved, as the edited text in
    // the first export shows.
    FakeDescriptionForm named(QCoreApplication::applicationName() + " smoke test");
    named.onSave = [] { ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = 'edited boot' WHERE ID = 31"); };
    window.Select(kProcedure);
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.xml");
    window.fixture.Prompts.Push(file);
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{"The test plan has been exported successfully."});
    const QString previous = CommandWindow::Read(file);
    QVERIFY(previous.contains("edited boot"));

    FakeDescriptionForm failing("Twice");
    failing.failStatus = true;
    failing.mstrSaveError = "Another user changed this description meanwhile.";
    // This edit would appear in the file if the export went ahead, so comparing with the previous
    // content shows it did not.
    failing.onSave = [] { ModelFixture::Run("UPDATE SUBTEST SET DESCRIPTION = 'edited twice' WHERE ID = 21"); };
    window.fixture.Prompts.ClearHistory();
    window.fixture.Prompts.Push(file);
    window.Run("mnuExportXML");
    // The error box is the only prompt: the queued file answer is never used.
    QCOMPARE(window.fixture.Prompts.History().size(), 1);  // no file was asked for
    const ScriptedPrompts::Shown& told = window.fixture.Prompts.History().constFirst();
    QCOMPARE(told.icon, Prompts::Icon::Critical);
    QVERIFY2(told.text.contains("\"Twice\" could not be saved"), qPrintable(told.text));
    QVERIFY(told.text.contains("Another user changed this description meanwhile."));
    QVERIFY(!told.text.contains("successfully"));
    QCOMPARE(CommandWindow::Read(file), previous);
    QVERIFY(!gProgressBar().Visible());
    QVERIFY(!Hourglass::IsSet());
}

// A style sheet too long for an import to take, stored by an older version: the export succeeds
// without it and says so in its one message.
void tst_FileCommands::exportXmlLeavesOutAnOverlongStyleSheet()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // A return of 0 from Save is treated as success here. 70000 spaces push the sheet past the
    // 65536-character limit that the message names.
    QCOMPARE(HTMLTemplate().Save(17, "BODY { color: navy }" + QString(70000, ' ')), 0);
    window.Select(kProcedure);
    QTemporaryDir dir;
    window.fixture.Prompts.Push(dir.filePath("plan.xml"));
    window.Run("mnuExportXML");
    QCOMPARE(window.Messages(), QStringList{"The test plan has been exported successfully.\nThe style sheet is longer "
                                            "than 65536 characters and was left out of the file."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Information);
    // Leaving the sheet out is logged once, while the export still counts as a success.
    QCOMPARE(window.LogEntries(), 1);
    const QString xml = CommandWindow::Read(dir.filePath("plan.xml"));
    QVERIFY(xml.contains("Plan A"));
    QVERIFY(!xml.contains("navy"));
}

// The import dialog gets the chosen file; however it ends, the strip is hidden.
void tst_FileCommands::import()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // No answer is queued, so the file dialog is cancelled. The import dialog never opens and the
    // strip stays empty.
    window.Run("mnuFileImport");
    QCOMPARE(window.fixture.Prompts.History().constFirst().caption, QString("Importer un fichier XML"));
    QCOMPARE(window.fixture.Prompts.History().constFirst().folder, AppFolders::DefaultXmlPath());
    QCOMPARE(window.fixture.Prompts.History().constFirst().filter, QString("XML (*.xml)"));
    QCOMPARE(window.strip, QStringList{});

    window.fixture.Prompts.Push("/data/plan.xml");
    QString handed;
    // Starts true, so a false result proves the hourglass was cleared while the modal import
    // dialog was up.
    bool pointer = true;
    // WhileModal runs the command and calls the inspector while an frmDlgImport is modal; it
    // returns false if none appears.
    QVERIFY(WhileModal<frmDlgImport>([&] { window.Run("mnuFileImport"); },
                                     [&](frmDlgImport* dialog) {
                                         handed = dialog->FileName();
                                         pointer = Hourglass::IsSet();
                                     }));
    QCOMPARE(handed, QString("/data/plan.xml"));
    QVERIFY(!pointer);
    // Only shown and then hidden: the import reports no progress steps of its own.
    QCOMPARE(window.strip, (QStringList{"shown", "hidden"}));
    QCOMPARE(window.Messages(), QStringList{});
}

void tst_FileCommands::print_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");  // the item's name on the page
    // Template id of the page header; the footer uses the next id. For example, the procedure row
    // reads header 21 and footer 22, and every other row reads 15 and 16.
    QTest::addColumn<int>("header");
    QTest::newRow("configuration") << "Eqpt1"
                                   << "Configuration1.htm"
                                   << "Bench" << 15;
    QTest::newRow("test plan") << "Eqpt1~11"
                               << "TestPlan11.htm"
                               << "Shared title" << 15;
    QTest::newRow("sub-test") << "Eqpt1~10~10|20|1~20|21|1"
                              << "SubTest21.htm"
                              << "Twice" << 15;
    QTest::newRow("procedure") << kProcedure << "Procedure31.htm"
                               << "boot sheet" << 21;
}

// Each kind prints its own page under its own header and footer, set up before Open.
void tst_FileCommands::print()
{
    QFETCH(QString, node);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(int, header);
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // Each id gets its own text, so a header or footer drawn from the wrong template fails the
    // contains checks.
    for (int id : {15, 16, 21, 22})
        QCOMPARE(HTMLTemplate().Save(id, QString("template %1").arg(id)), 0L);
    // The description is stored as HTML, and only its text is checked on the page.
    ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = '<p>boot sheet</p>' WHERE ID = 31");
    FakeDescriptionForm form;
    window.Select(node);
    window.Run("mnuFilePrint");
    QCOMPARE(window.Messages(), QStringList{});
    QCOMPARE(window.LogEntries(), 0);
    // The open description form is saved once before the page is made.
    QCOMPARE(form.saves, 1);
    const QString file = QDir(gTempPath).filePath(page);
    QVERIFY(CommandWindow::Read(file).contains(text));
    const QList<Id> calls = window.Calls();
    QVERIFY(calls.contains(Id::PageWidth));
    // Header and footer are set before Open, the last call; Open receives the page path and "1".
    QCOMPARE(calls.mid(calls.size() - 3), (QList<Id>{Id::HTMLHeader, Id::HTMLFooter, Id::Open}));
    QVERIFY(window.control.HTMLHeader().contains(QString("template %1").arg(header)));
    QVERIFY(window.control.HTMLFooter().contains(QString("template %1").arg(header + 1)));
    QCOMPARE(window.control.calls.constLast().second.toStringList(), (QStringList{file, "1"}));
    // Progress runs 10, 20, 80 and 100 between shown and hidden, then resets to 0.
    QCOMPARE(window.strip, (QStringList{"shown", "10", "20", "80", "100", "hidden", "0"}));
    QVERIFY(!Hourglass::IsSet());
}

void tst_FileCommands::printFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("item gone, a stale page left") << "find";
    QTest::newRow("page not written") << "writer";
    QTest::newRow("no control") << "control";
}

// A page that could not be made is not printed, stale or not: a log entry and the message.
void tst_FileCommands::printFailures()
{
    QFETCH(QString, failure);
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    const QString page = QDir(gTempPath).filePath("Procedure31.htm");
    window.Select(kProcedure);
    // A stale page is written first, and then the procedure is deleted. An old file with the right
    // name must still not be printed.
    if (failure == "find") {
        QFile stale(page);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale page");
        stale.close();
        // The result row the property pane made when the procedure was shown goes with it.
        ModelFixture::Run("DELETE FROM RESULT WHERE ID_PROCEDURE = 31");
        ModelFixture::Run("DELETE FROM PROCEDURE_LINKS WHERE ID_PROCEDURE = 31");
        ModelFixture::Run("DELETE FROM PROCEDURES WHERE ID = 31");
    } else if (failure == "writer") {
        // A directory with the page's name stops the page from being written.
        QVERIFY(QDir(gTempPath).mkdir("Procedure31.htm"));
    } else {
        // The provider returns no control at all.
        windowServices().PageSetupControl = nullptr;
    }
    window.Run("mnuFilePrint");
    // In every case Open is never called.
    QVERIFY(!window.Calls().contains(Id::Open));
    QCOMPARE(window.Messages(), QStringList{"Koravel can not print the document."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
    // At least one entry is required, since a failure may log more than once.
    QCOMPARE(window.LogEntries() >= 1, true);
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_FilePrint : "));
    QCOMPARE(window.strip.mid(window.strip.size() - 2), (QStringList{"hidden", "0"}));
    QVERIFY(!Hourglass::IsSet());
}

// No printer, or nothing selected to print.
void tst_FileCommands::printRefused()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // The root node has nothing to print.
    window.Select("Root");
    window.Run("mnuFilePrint");
    QCOMPARE(window.Messages(), QStringList{"Select an item in the Explorer view."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Information);

    window.fixture.Prompts.ClearHistory();
    window.Select("Eqpt1~10");
    // An empty printer list means no printers. The command stops before any control call or
    // progress step.
    SetInstalledPrintersForTests(QStringList{});
    window.Run("mnuFilePrint");
    QCOMPARE(window.Messages(), QStringList{"Pas d'imprimante définie."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
    QCOMPARE(window.control.calls.size(), 0);
    QCOMPARE(window.strip, QStringList{});
}

// The dialog opens only where something can print: Qt's PDF output counts.
void tst_FileCommands::pageSetUp()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    // With the printer override cleared by cleanup, the page setup dialog opens, and closing it
    // gives no message.
    QVERIFY(WhileModal<frmPageSetUp>([&] { window.Run("mnuFilePageSetUp"); }, [](frmPageSetUp*) {}));
    QCOMPARE(window.Messages(), QStringList{});

    // With no printers installed, the dialog is refused with a critical message.
    SetInstalledPrintersForTests(QStringList{});
    window.Run("mnuFilePageSetUp");
    QCOMPARE(window.Messages(), QStringList{"No printers defined."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
}

// Preview opens the window on the selected node's test plan; a configuration is refused, and a
// control that does not load is told and logged.
void tst_FileCommands::preview()
{
    Window window;
    QVERIFY2(window.Open(), qPrintable(window.fixture.Error()));
    FakeDescriptionForm form;
    FakeControl* previewControl = nullptr;
    // Each control that Preview loads is made by this factory as a FakeControl.
    ControlLoader::SetFactory([&](QWidget* parent) { return previewControl = new FakeControl(parent); });
    window.Select(kProcedure);
    QString firstPage;
    QVERIFY(WhileModal<frmWebBrowser>([&] { window.Run("mnuFilePreview"); },
                                      [&](frmWebBrowser* preview) { firstPage = preview->History().Current().file; }));
    QCOMPARE(QFileInfo(firstPage).fileName(), QString("TestPlan10.htm"));
    QCOMPARE(form.saves, 1);
    QCOMPARE(window.Messages(), QStringList{});
    QVERIFY(!Hourglass::IsSet());

    // A configuration node is refused with the same message that export gives.
    window.Select("Eqpt1");
    window.Run("mnuFilePreview");
    QCOMPARE(window.Messages(), QStringList{"Select a test plan in the Explorer."});

    window.fixture.Prompts.ClearHistory();
    // A factory that returns null makes the control load fail.
    ControlLoader::SetFactory([](QWidget*) -> QWidget* { return nullptr; });
    window.Select("Eqpt1~10");
    window.Run("mnuFilePreview");
    // The default factory is restored before the checks, since a failing QCOMPARE returns early
    // and would otherwise leave the null factory in place.
    ControlLoader::SetFactory({});
    QCOMPARE(window.Messages(), QStringList{"Preview not avalaible."});
    QCOMPARE(window.fixture.Prompts.History().constLast().icon, Prompts::Icon::Critical);
    QVERIFY(window.fixture.Environment.BugLog().contains("Error_Preview : "));
    QVERIFY(!Hourglass::IsSet());
}

// Builds the application object and runs each private slot as a test; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_FileCommands)
#include "tst_FileCommands.moc"
