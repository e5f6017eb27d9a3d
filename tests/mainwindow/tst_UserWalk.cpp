#include "EditorPageScript.h"
#include "PdfPrints.h"
#include "ReaderTexts.h"
#include "RecordingDesktop.h"
#include "ScriptedPrompts.h"
#include "TestClocks.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "WhileModal.h"

#include "core/AppShell.h"
#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/Startup.h"
#include "core/db/AdoConnection.h"
#include "core/services/ExplorerNode.h"
#include "core/services/SelectedNode.h"
#include "core/ui/frmConnection.h"
#include "editor/WebEngineHtmlEditor.h"
#include "editor/frmDescription.h"
#include "kvlBrowser/Control.h"
#include "kvlBrowser/ControlLoader.h"
#include "kvlBrowser/PageEngine.h"
#include "kvlBrowser/PrintBackend.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/MainWindowShell.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmMdi.h"
#include "platform/AppFolders.h"
#include "platform/Settings.h"
#include "platform/Globals.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/PageFiles.h"
#include "publishing/ui/frmDlgImport.h"
#include "reports/OutlineReport.h"
#include "reports/ResultFill.h"
#include "reports/ui/ResultGridView.h"
#include "reports/ui/frmProgress.h"
#include "reports/ui/frmResultFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

// A helper's failure ends the walk: its later steps would only fail for it.
#define STOP_ON_FAILURE                 \
    do {                                \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)

namespace {

QVariant Scalar(const QString& sql, const QVariantList& values = {})
{
    return gConnection().Scalar(sql, values);
}

// Each line stands whole on a line of the text a reader is shown, none run into another.
void CheckLines(const QString& output, const QString& text, const QStringList& lines)
{
    QStringList shown;
    for (const QString& line : text.split(QRegularExpression("[\r\n\f]+")))
        shown << line.trimmed().remove(QChar(0xFEFF));
    QStringList missing;
    for (const QString& line : lines) {
        if (!shown.contains(line))
            missing << line;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(output + " shows no line \"" + missing.join("\", \"") + "\" of its own:\n" + text.left(2000)));
}

// One item as the explorer shows it: its node, table and id.
struct Item
{
    QString key;
    QString table;
    QString id;
};

Item ItemOf(const ExplorerNode* node)
{
    const int image = node->Image();
    const QString id = image <= kImageTestPlan ? node->Tag() : KeyIdShort(node->Tag());
    const QString table = image == kImageConfiguration ? "CONFIGURATION"
                          : image == kImageTestPlan    ? "TESTPLAN"
                          : image == kImageProcedure   ? "PROCEDURES"
                                                       : "SUBTEST";
    return {node->Key(), table, id};
}

}  // namespace

// A user's whole way through the program, with no row written by the test: the program starts on
// the sample it ships, creates a database, and every item, text and result comes from its menus,
// its explorer and its description windows with their web panes, as a user's would.
class tst_UserWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        HTMLTemplate::InstallStyleSheetLoader();
        frmResultFill::Install();
        frmProgress::Install();
    }
    void init();
    void cleanup();

    void newDatabaseToAPublishedPlan();
    void sampleItemsDescribed();
    void newItemsOnTheServer();

private:
    // The program started as a user starts it, on a home of its own: the sample is its database.
    bool Start();
    // The command of `menu`, as the user finds it when the menus drop down: false when disabled.
    bool Choose(const QStringList& menus, const QString& command);
    // Runs an Add command of the Item menu on the current node; the new item.
    Item Add(const QString& command);
    // From the root, a configuration, its test plan, a sub-test and a procedure through the Item
    // menu, each described with texts that start with `word`; the four items.
    QList<Item> AddAndDescribe(const QString& word);
    void Connect(const std::function<void(frmConnection*)>& choose);
    void ConnectFile(const QString& path);

    // Item > Edit on the item's node; the description window once its panes have loaded.
    frmDescription* Edit(const Item& item);
    // Closes the window as its close box does, and lets the events run until it is gone, as they
    // do before a user's next click: a window still going is the item's open window.
    void Close(frmDescription* form)
    {
        const QPointer<frmDescription> closing(form);
        QMdiSubWindow* child = m_window->MdiArea()->currentSubWindow();
        QVERIFY(child && child->widget() == form);
        QVERIFY(child->close());
        QTRY_VERIFY(!closing);
    }
    // Puts the caret at the end of the pane and types `text` there, Return for each "\n".
    void Type(HtmlEditor* pane, const QString& text);
    // Writes each text in its pane, saves through File > Save, closes the window and opens it
    // again, then adds a line to each in the same way; checks the column and the pane after each
    // step: the lines typed, each a paragraph. A procedure has two texts.
    void Describe(const Item& item, const QStringList& texts);
    QString Column(const Item& item, const QString& column) const
    {
        return Scalar(QString("SELECT %1 FROM %2 WHERE ID = ?").arg(column, item.table), {item.id.toInt()}).toString();
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<RecordingDesktop> m_desktop;
    // The print control made in the walk's own process, its prints written to a PDF file.
    PdfPrints::Backend m_printer;
    std::unique_ptr<MainWindowShell> m_shell;
    frmMdi* m_window = nullptr;
};

void tst_UserWalk::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_desktop = std::make_unique<RecordingDesktop>();
    m_shell = std::make_unique<MainWindowShell>();
    setAppShell(m_shell.get());
    ControlLoader::SetFactory([](QWidget* parent) -> QWidget* {
        return new Control(parent, [](QWidget* host) { return createWebPageEngine(host); });
    });
    setPrintBackend(&m_printer);
    gConnection().Close();
}

void tst_UserWalk::cleanup()
{
    m_window = nullptr;
    setAppShell(nullptr);
    m_shell.reset();
    setPrintBackend(nullptr);
    ControlLoader::SetFactory({});
    gConnection().Close();
    m_desktop.reset();
    m_prompts.reset();
    m_env.reset();
}

bool tst_UserWalk::Start()
{
    Startup startup;
    startup.SampleDatabasePath = QStringLiteral(KORAVEL_SAMPLE_DB);
    if (startup.Main() != StartupState::Connected)
        return false;
    m_window = m_shell->MainWindow();
    m_window->resize(1280, 800);
    m_window->activateWindow();
    return QTest::qWaitForWindowExposed(m_window);
}

bool tst_UserWalk::Choose(const QStringList& menus, const QString& command)
{
    for (const QString& menu : menus)
        emit m_window->Menu(menu)->aboutToShow();
    QAction* action = m_window->Action(command);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

Item tst_UserWalk::Add(const QString& command)
{
    const ExplorerNode* before = gSelectedNode();
    if (!Choose({"mnuTestPlan", "mnuItem"}, command))
        return {};
    const ExplorerNode* made = gSelectedNode();
    return made && made != before ? ItemOf(made) : Item{};
}

QList<Item> tst_UserWalk::AddAndDescribe(const QString& word)
{
    if (!m_window->Explorer()->SelectNode("Root")) {
        QTest::qFail("the root cannot be selected", __FILE__, __LINE__);
        return {};
    }
    QList<Item> items;
    for (const auto& [command, table] :
         {std::pair{"mnuAddConfiguration", "CONFIGURATION"}, std::pair{"mnuAddTestPlan", "TESTPLAN"},
          std::pair{"mnuAddSubtest", "SUBTEST"}, std::pair{"mnuAddProcedure", "PROCEDURES"}}) {
        items << Add(command);
        if (items.last().table != table) {
            QTest::qFail(qPrintable(QString("%1 made no %2").arg(command, table)), __FILE__, __LINE__);
            return {};
        }
        // A new item holds no text at all.
        if (!Scalar(QString("SELECT DESCRIPTION FROM %1 WHERE ID = ?").arg(table), {items.last().id.toInt()})
                 .isNull()) {
            QTest::qFail("a new item holds a description", __FILE__, __LINE__);
            return {};
        }
    }
    const QList<QStringList> texts{{word + " bench\n" + word + " rig"},
                                   {word + " scope\n" + word + " aim"},
                                   {word + " power\n" + word + " supply"},
                                   {word + " step\n" + word + " probe", word + " outcome\n" + word + " reading"}};
    for (int at = 0; at < items.size(); ++at) {
        Describe(items[at], texts[at]);
        if (QTest::currentTestFailed())
            return {};
    }
    return items;
}

void tst_UserWalk::Connect(const std::function<void(frmConnection*)>& choose)
{
    QVERIFY(WhileModal<frmConnection>([&] { QVERIFY(Choose({"mnuFile"}, "mnuDatabaseOpen")); },
                                      [&](frmConnection* dialog) {
                                          dialog->optDSNLess->click();
                                          choose(dialog);
                                          dialog->cmdOK->click();
                                      }));
}

void tst_UserWalk::ConnectFile(const QString& path)
{
    Connect([&](frmConnection* dialog) {
        dialog->cboDrivers->setCurrentIndex(dialog->cboDrivers->findText(frmConnection::FileDriver));
        dialog->txtDatabase->setText(path);
    });
    QCOMPARE(gConnection().DataSource, path);
}

frmDescription* tst_UserWalk::Edit(const Item& item)
{
    if (!m_window->Explorer()->SelectNode(item.key) || !Choose({"mnuTestPlan", "mnuItem"}, "mnuItemEdit"))
        return nullptr;
    QMdiSubWindow* child = m_window->MdiArea()->currentSubWindow();
    auto* form = child ? qobject_cast<frmDescription*>(child->widget()) : nullptr;
    if (!form || !QTest::qWaitFor([form] { return form->DHTMLEditInitialized; }, kEventDeadlineMs))
        return nullptr;
    return form;
}

void tst_UserWalk::Type(HtmlEditor* pane, const QString& text)
{
    auto* web = static_cast<WebEngineHtmlEditor*>(pane);
    web->View()->setFocus();
    QVERIFY(QTest::qWaitFor([web] { return web->View()->focusProxy() && web->View()->focusProxy()->hasFocus(); },
                            kEventDeadlineMs));
    RunEditorScript(web->View()->page(),
                    "document.body.focus(); getSelection().selectAllChildren(document.body);"
                    "getSelection().collapseToEnd();");
    const QStringList lines = text.split('\n');
    for (int at = 0; at < lines.size(); ++at) {
        if (at > 0)
            QTest::keyClick(web->View()->focusProxy(), Qt::Key_Return);
        QTest::keyClicks(web->View()->focusProxy(), lines[at]);
    }
    QTRY_VERIFY_WITH_TIMEOUT(pane->BodyInnerHTML().contains(lines.last()), kEventDeadlineMs);
    QVERIFY(pane->IsDirty());
}

void tst_UserWalk::Describe(const Item& item, const QStringList& texts)
{
    const QStringList columns{"DESCRIPTION", "RESULT"};
    QStringList typed(texts.size());
    QStringList before;
    for (const QString& column : columns.mid(0, texts.size()))
        before << Column(item, column);
    for (const bool again : {false, true}) {
        frmDescription* form = Edit(item);
        QVERIFY2(form, qPrintable(item.key));
        QList<HtmlEditor*> panes{form->DHTMLEdit1()};
        if (texts.size() > 1)
            panes << form->DHTMLEdit2();
        for (int pane = 0; pane < texts.size(); ++pane) {
            // A stored text is added to on a line of its own.
            const QString text = again                    ? "\n" + texts[pane].section('\n', 0, 0) + " again"
                                 : before[pane].isEmpty() ? texts[pane]
                                                          : "\n" + texts[pane];
            Type(panes[pane], text);
            STOP_ON_FAILURE;
            typed[pane] += text;
        }
        QVERIFY(Choose({"mnuFile"}, "mnuFileSave"));
        QCOMPARE(m_prompts->Messages(), QStringList());
        QVERIFY2(!m_env->BugLog().contains("Error_"), qPrintable(m_env->BugLog()));
        // Each line typed is a paragraph of its own, as a word processor stores it.
        for (int pane = 0; pane < texts.size(); ++pane) {
            QString paragraphs;
            for (const QString& line : typed[pane].split('\n', Qt::SkipEmptyParts))
                paragraphs += "<p>" + line + "</p>";
            if (before[pane].isEmpty())
                QCOMPARE(Column(item, columns[pane]), paragraphs);
            else
                QVERIFY2(Column(item, columns[pane]).endsWith(paragraphs), qPrintable(Column(item, columns[pane])));
        }
        // Saved: the window closes without a question, and opens again on what was stored.
        Close(form);
        STOP_ON_FAILURE;
        QCOMPARE(m_prompts->Messages(), QStringList());
        form = Edit(item);
        QVERIFY(form);
        for (int pane = 0; pane < texts.size(); ++pane)
            QVERIFY(QList<HtmlEditor*>({form->DHTMLEdit1(), form->DHTMLEdit2()})[pane]->BodyInnerHTML().contains(
                "<p>" + typed[pane].section('\n', -1) + "</p>"));
        Close(form);
    }
}

// From the program's first start to a new database, its items and their texts, a result, the
// progress report, the plan published as one page and exchanged with a second new database.
void tst_UserWalk::newDatabaseToAPublishedPlan()
{
    if (TestDatabase::Backends().first() != "sqlite")
        QSKIP("The walk through database files runs on SQLite.");
    QVERIFY(Start());
    QTemporaryDir dir;
    const QString first = dir.filePath("Tests.db");
    m_prompts->Push(first);
    QVERIFY(Choose({"mnuTools", "mnuToolDatabase"}, "mnuDatabaseCreate"));
    QCOMPARE(m_prompts->Messages(), QStringList{"The database has been successfully created."});
    m_prompts->ClearHistory();
    ConnectFile(first);
    STOP_ON_FAILURE;
    QCOMPARE(Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 0);

    const QList<Item> items = AddAndDescribe("Walk");
    STOP_ON_FAILURE;
    const Item& plan = items[1];
    const Item& procedure = items[3];

    // A result entered in the result window, on the procedure's row.
    QVERIFY(m_window->Explorer()->SelectNode(plan.key));
    const QString procedureName = Scalar("SELECT NAME FROM PROCEDURES WHERE ID = ?", {procedure.id.toInt()}).toString();
    QVERIFY(WhileModal<frmResultFill>(
        [&] {
            QVERIFY(Choose({"mnuTestPlan", "mnuResult"}, "mnuResultFill"));
        },
        [&](frmResultFill* window) {
            // As the system makes the modal window it shows active: offscreen, the
            // main window's web views were seen to take activation back.
            QApplication::setActiveWindow(window);
            QTest::keyClick(window->grdResult(), Qt::Key_F12);
            const ReportGrid& grid = window->Fill().Grid();
            int row = -1;
            for (int at = 0; at < grid.RowCount() && row < 0; ++at)
                if (grid.Cell(at, ResultFill::colProcedure) == procedureName)
                    row = at;
            QVERIFY(row > 0);
            QTRY_VERIFY(window->grdResult()->SetCurrentCell(row, ResultFill::colStatus));
            QTest::keyClick(window->grdResult(), Qt::Key_F2);
            auto* list = qobject_cast<QComboBox*>(window->grdResult()->Editor());
            QVERIFY(list);
            // A new result reads Failed; the first of the list is Passed, chosen with Return.
            QCOMPARE(list->currentText(), QString("Failed"));
            QTest::keyClick(list, Qt::Key_Home);
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_VERIFY(!window->grdResult()->Editor());
        }));
    QCOMPARE(Scalar("SELECT STATUS FROM RESULT WHERE ID_PROCEDURE = ?", {procedure.id.toInt()}).toInt(), 0);

    // The progress report counts the procedure's work load as planned, not realized.
    QVERIFY(WhileModal<frmProgress>(
        [&] {
            QVERIFY(Choose({"mnuTestPlan", "mnuResult"}, "mnuTestPlanFurtherance"));
        },
        [&](frmProgress* window) {
            const ReportGrid& grid = window->Report().Grid();
            QVERIFY(grid.RowCount() > 1);
            QStringList rows;
            for (int row = 1; row < grid.RowCount(); ++row)
                rows << grid.Cell(row, OutlineReport::colTest) + grid.Cell(row, OutlineReport::colProcedure);
            QVERIFY2(rows.join('|').contains(procedureName), qPrintable(rows.join('|')));
        }));

    // Published as one page, as a site, as Word and RTF documents: every line the user typed is a
    // line of its own as the reader shows it. The built-in templates show the descriptions; the
    // expected result only where a template asks.
    const QStringList lines{"Walk scope",       "Walk aim",  "Walk scope again", "Walk power",     "Walk supply",
                            "Walk power again", "Walk step", "Walk probe",       "Walk step again"};
    Settings::SaveSetting("Options", "MultiPages", "0");
    m_prompts->ClearHistory();
    m_prompts->Push(dir.filePath("plan"));
    QVERIFY(Choose({"mnuTestPlan", "mnuExport"}, "mnuExportHTML"));
    QCOMPARE(m_prompts->Messages().size(), 1);
    CheckLines("the page", ReaderTexts::Rendered(dir.filePath("plan.htm")), lines);
    STOP_ON_FAILURE;
    Settings::SaveSetting("Options", "MultiPages", "1");
    QVERIFY(QDir(dir.path()).mkpath("site"));
    m_prompts->ClearHistory();
    m_prompts->Push(dir.filePath("site/plan"));
    QVERIFY(Choose({"mnuTestPlan", "mnuExport"}, "mnuExportHTML"));
    QCOMPARE(m_prompts->Messages(), QStringList{"HTML generation is realized successfully."});
    CheckLines("the site", ReaderTexts::Rendered(dir.filePath("site/" + PageFiles::MainTestPlan(plan.id))), lines);
    STOP_ON_FAILURE;
    Settings::SaveSetting("Options", "MultiPages", "0");
    // Printed through File > Print, as the print control lays it out.
    m_printer.file = dir.filePath("printout.pdf");
    m_prompts->ClearHistory();
    QVERIFY(Choose({"mnuFile"}, "mnuFilePrint"));
    QTRY_VERIFY_WITH_TIMEOUT(!PdfPrints::Text(m_printer.file).trimmed().isEmpty(), kEventDeadlineMs);
    QCOMPARE(m_prompts->Messages(), QStringList());
    CheckLines("the printout", PdfPrints::Text(m_printer.file), lines);
    STOP_ON_FAILURE;
    if (!QStandardPaths::findExecutable("soffice").isEmpty()) {
        // Named apart: the office reads documents of one name back into one text.
        const QString word = dir.filePath("word.doc");
        const QString rtf = dir.filePath("rich.rtf");
        for (const auto& [command, file] : {std::pair{"mnuExportWord", word}, std::pair{"mnuExportRTF", rtf}}) {
            m_prompts->ClearHistory();
            m_prompts->Push(file);
            QVERIFY(Choose({"mnuTestPlan", "mnuExport"}, command));
            QCOMPARE(m_prompts->Messages(), QStringList{"The word generation is realized successfully."});
        }
        const QHash<QString, QString> texts =
            ReaderTexts::OfficeText({word, rtf}, QDir(gTempPath).filePath("LibreOffice"));
        CheckLines("the Word document", texts.value(word), lines);
        CheckLines("the RTF document", texts.value(rtf), lines);
        STOP_ON_FAILURE;
    } else {
        qWarning("LibreOffice is not installed: the Word and RTF documents are not read.");
    }

    // Exported, then imported into a second new database: the same items and texts.
    m_prompts->ClearHistory();
    m_prompts->Push(dir.filePath("plan"));
    QVERIFY(Choose({"mnuFile"}, "mnuExportXML"));
    QCOMPARE(m_prompts->Messages(), QStringList{"The test plan has been exported successfully."});
    const QString second = dir.filePath("Second.db");
    m_prompts->ClearHistory();
    m_prompts->Push(second);
    QVERIFY(Choose({"mnuTools", "mnuToolDatabase"}, "mnuDatabaseCreate"));
    ConnectFile(second);
    STOP_ON_FAILURE;
    m_prompts->ClearHistory();
    m_prompts->Push(dir.filePath("plan.xml"));
    QVERIFY(WhileModal<frmDlgImport>([&] { QVERIFY(Choose({"mnuFile"}, "mnuFileImport")); },
                                     [&](frmDlgImport* dialog) {
                                         dialog->chkTestConfiguration->setChecked(true);
                                         dialog->OKButton->click();
                                     }));
    QVERIFY2(!m_env->BugLog().contains("Error_"), qPrintable(m_env->BugLog()));
    QCOMPARE(Scalar("SELECT COUNT(*) FROM PROCEDURES").toInt(), 1);
    QVERIFY(Scalar("SELECT DESCRIPTION FROM PROCEDURES").toString().contains("Walk step again"));
    QVERIFY(Scalar("SELECT RESULT FROM PROCEDURES").toString().contains("Walk outcome again"));
    QVERIFY(Scalar("SELECT DESCRIPTION FROM SUBTEST").toString().contains("Walk power again"));
    QVERIFY(Scalar("SELECT DESCRIPTION FROM TESTPLAN").toString().contains("Walk scope again"));
}

// The sample's configuration, plan and sub-tests hold no text: the first user describes them.
void tst_UserWalk::sampleItemsDescribed()
{
    if (TestDatabase::Backends().first() != "sqlite")
        QSKIP("The sample is a SQLite file.");
    QVERIFY(Start());
    QCOMPARE(gConnection().DataSource, AppFolders::DefaultDatabasePath());
    QVERIFY(m_window->Explorer()->SelectNode("Eqpt1"));
    const Item configuration = ItemOf(gSelectedNode());
    const QString planId =
        Scalar("SELECT MIN(ID_TESTPLAN) FROM CONFIGURATION_LINKS WHERE ID_CONFIGURATION = 1").toString();
    QVERIFY(m_window->Explorer()->SelectNode(QString("Eqpt1") + NodeKey::kSeparator + planId));
    const Item plan = ItemOf(gSelectedNode());
    QTest::keyClick(m_window->Explorer()->tvTestPlan(), Qt::Key_F12);
    const ExplorerNode* firstSubTest = gSelectedNode()->ChildNodes().front();
    const Item subTest = ItemOf(firstSubTest);
    QCOMPARE(subTest.table, QString("SUBTEST"));
    const ExplorerNode* sampleProcedure = nullptr;
    for (const ExplorerNode* child : firstSubTest->ChildNodes())
        if (child->Image() == kImageProcedure && !sampleProcedure)
            sampleProcedure = child;
    QVERIFY(sampleProcedure);

    Describe(configuration, {"Sample bench"});
    STOP_ON_FAILURE;
    Describe(plan, {"Sample scope"});
    STOP_ON_FAILURE;
    Describe(subTest, {"Sample power"});
    STOP_ON_FAILURE;
    Describe(ItemOf(sampleProcedure), {"Sample step", "Sample outcome"});
}

// On a server database the program made its own: new items described, saved twice, reopened.
void tst_UserWalk::newItemsOnTheServer()
{
    if (TestDatabase::Backends().first() != "postgres")
        QSKIP("Runs against the test server.");
    {
        TestDatabase server("postgres");
        KORAVEL_REQUIRE_BACKEND(server);
    }
    gConnection().Close();
    QVERIFY(Start());
    const PgServer server = *TestDatabase::Server();
    m_prompts->Push(Prompts::Answer::Yes);  // Create the tables in the empty database
    Connect([&](frmConnection* dialog) {
        dialog->cboDrivers->setCurrentIndex(dialog->cboDrivers->findText(frmConnection::ServerDriver));
        dialog->cboDrivers_Click();
        dialog->txtServer->setText(server.DataSource());
        dialog->txtDatabase->setText(server.database);
        dialog->txtUID->setText(server.user);
        dialog->txtPWD->setText(server.password);
    });
    QVERIFY(gConnection().Dialect().IsPostgreSQL());
    m_prompts->ClearHistory();

    AddAndDescribe("Server");
}

QTEST_MAIN(tst_UserWalk)
#include "tst_UserWalk.moc"
