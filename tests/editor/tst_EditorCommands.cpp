/*
 * Drives the main window's Edit, Insert, Format and Table commands against scripted description
 * panes and checks what reaches the pane. Each test opens a focused sub-test and primes its fake
 * editor with command states, failures or cancels. It queues answers on the fixture's prompts,
 * then runs a command by name, triggers its action or fires a combo. Results are read back from
 * the editor's executed commands (through Edits), its pasted fragments, the prompts' messages and
 * the bug log. init builds a fresh fixture and window for every test; cleanup closes them in the
 * reverse order.
 */
#include "EditorWindowFixture.h"
#include "ModelFixture.h"

#include "core/ActiveEditor.h"
#include "core/MainToolbars.h"
#include "core/TableDialog.h"
#include "editor/frmDescription.h"
#include "mainwindow/ExplorerTreeView.h"
#include "mainwindow/WindowServicesInstall.h"
#include "mainwindow/frmExplorer.h"
#include "mainwindow/frmProperties.h"
#include "model/SubTest.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "publishing/modEdition.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

namespace {

// Records the fields the table dialog would show.
class RecordingTableDialog : public TableDialog
{
public:
    // A function-local static, so the list outlives each dialog the factory creates; init empties
    // it before every test.
    static QList<TableDialogFields>& Shown()
    {
        static QList<TableDialogFields> shown;
        return shown;
    }
    // Appends the fields instead of calling the base, so no dialog window or modal loop is
    // involved.
    void ShowModal(const TableDialogFields& fields) override { Shown().append(fields); }
};

// Caption the critical box must carry when an insert fails; compared in insertedFragments.
const QString kCritical = QStringLiteral("Koravel");

// The commands that changed the document, with their options and arguments: the combos' refresh
// and the style list read the caret's font and style on the way, which are no edits.
QList<std::tuple<int, int, QVariant>> Edits(const FakeHtmlEditor* editor)
{
    QList<std::tuple<int, int, QVariant>> edits;
    // ExecutedArguments is indexed in step with ExecutedCommands, so entry i of both lists
    // describes the same call.
    for (int i = 0; i < editor->ExecutedCommands().size(); ++i) {
        const auto [command, option] = editor->ExecutedCommands().at(i);
        // Drops every command from GETBACKCOLOR to GETFORECOLOR inclusive and keeps all others, so
        // a test that expects exactly one edit fails if any other command ran.
        if (command < Decmd::GETBACKCOLOR || command > Decmd::GETFORECOLOR)
            edits.append({command, option, editor->ExecutedArguments().at(i)});
    }
    return edits;
}

}  // namespace

// The Edit, Insert, Format and Table commands of the main window on scripted description panes.
class tst_EditorCommands : public QObject
{
    Q_OBJECT

private slots:
    // Every pane opened from here on is a FakeHtmlEditor, which the tests script and inspect.
    void initTestCase() { SetEditorPaneFactory(FakeEditorPane); }
    // An empty factory clears the one installed above once the whole class has run.
    void cleanupTestCase() { SetEditorPaneFactory({}); }
    void init();
    void cleanup();

    void routing_data();
    void routing();
    void pasteRefusesExplorerItems();
    void insertedFragments_data();
    void insertedFragments();
    void screenShots();
    void cancelledAndFailedDialogs_data();
    void cancelledAndFailedDialogs();
    void editMenuOpening_data();
    void editMenuOpening();
    void tableMenuOpening();
    void menusFollowTheEditorsReports();
    void explorerCopyAndPaste();
    void tableProperties();

private:
    // Returns the editor of the focused sub-test; every caller checks the result before using it.
    FakeHtmlEditor* OpenFocused() { return OpenFocusedSubTest(m_window); }
    // QTRY_COMPARE waits because focus moves through the event loop; later steps rely on the
    // explorer owning the keyboard.
    void FocusExplorer()
    {
        m_window->Explorer()->tvTestPlan()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m_window->Explorer()->tvTestPlan());
    }
    // Emitting aboutToShow runs the menu's refresh without popping the menu up, so nothing blocks.
    void OpenMenu(const char* name) { emit m_window->Menu(QLatin1String(name))->aboutToShow(); }
    // Reads the window's command registry rather than the QAction; tableMenuOpening checks both.
    bool Enabled(const QString& name) const { return m_window->Commands().Enabled(name); }

    // The window is reset before the fixture in cleanup, so m_window never outlives what it was
    // built from.
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMdi* m_window = nullptr;
};

void tst_EditorCommands::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Each test starts from one description holding the single paragraph first.
    m_window = ShowEditorWindow(*m_fixture, QStringLiteral("<P>first</P>"));
    QVERIFY2(m_window, qPrintable(m_fixture->Error()));
    // A clipboard left over by an earlier test would change what paste and the screen shot command
    // do.
    QGuiApplication::clipboard()->clear();
    RecordingTableDialog::Shown().clear();
}

void tst_EditorCommands::cleanup()
{
    // Dirty flags are cleared first so closing the windows does not stop on a pane still marked
    // changed.
    for (FakeHtmlEditor* editor : FakeEditors())
        editor->SetDirty(false);
    if (m_window)
        QVERIFY(m_window->CloseChildWindows());
    m_window = nullptr;
    m_fixture.reset();
}

void tst_EditorCommands::routing_data()
{
    QTest::addColumn<QString>("name");  // a command's objectName, or a combo's
    QTest::addColumn<int>("entry");     // the combo entry chosen
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("option");
    QTest::addColumn<QVariant>("argument");
    // Rows that need no combo entry and no argument: objectName, expected command id, expected
    // option. The menu and toolbar forms of one command can differ in option, e.g. mnuFormatBullet
    // sends 5051 with 0, Bullets sends 5051 with 2.
    const QList<std::tuple<const char*, int, int>> plain = {{"mnuEditUndo", 5049, 0},
                                                            {"mnuEditRedo", 5033, 0},
                                                            {"mnuEditCut", 5003, 0},
                                                            {"mnuEditCopy", 5002, 0},
                                                            {"mnuEditPaste", 5032, 0},
                                                            {"mnuEditSelectAll", 5035, 0},
                                                            {"mnuEditFind", 5008, 0},
                                                            {"mnuEditHyperlink", 5016, 0},
                                                            {"mnuInsertPicture", 5017, 1},
                                                            {"mnuFormatFont", 5009, 1},
                                                            {"mnuFormatBullet", 5051, 0},
                                                            {"mnuFormatNumbers", 5030, 0},
                                                            {"mnuFormatIndent", 5018, 0},
                                                            {"mnuFormatOutdent", 5031, 0},
                                                            {"mnuInsertTableRow", 5021, 0},
                                                            {"mnuInsertTableColum", 5020, 0},
                                                            {"mnuInsertTableCell", 5019, 0},
                                                            {"mnuRemoveTableRows", 5007, 0},
                                                            {"mnuRemoveTableColumns", 5006, 0},
                                                            {"mnuRemoveTableCells", 5005, 0},
                                                            {"mnuMergeCells", 5029, 0},
                                                            {"mnuSplitCells", 5047, 0},
                                                            {"Undo", 5049, 0},
                                                            {"Redo", 5033, 0},
                                                            {"Cut", 5003, 0},
                                                            {"Copy", 5002, 0},
                                                            {"Paste", 5032, 0},
                                                            {"Find", 5008, 0},
                                                            {"Bold", 5000, 2},
                                                            {"Italic", 5023, 2},
                                                            {"Underline", 5048, 2},
                                                            {"LeftJustify", 5025, 2},
                                                            {"Center", 5024, 2},
                                                            {"RightJustify", 5026, 2},
                                                            {"Numbers", 5030, 2},
                                                            {"Bullets", 5051, 2},
                                                            {"Outdent", 5031, 2},
                                                            {"Indent", 5018, 2},
                                                            {"InsertColumn", 5020, 0},
                                                            {"InsertRow", 5021, 0},
                                                            {"InsertCell", 5019, 0},
                                                            {"RemoveColumn", 5006, 0},
                                                            {"RemoveRow", 5007, 0},
                                                            {"RemoveCell", 5005, 0},
                                                            {"MergeCell", 5029, 0},
                                                            {"SplitCell", 5047, 0}};
    // Entry -1 marks an action row; routing then triggers the action instead of choosing from a
    // combo.
    for (const auto& [name, command, option] : plain)
        QTest::newRow(name) << name << -1 << command << option << QVariant();
    // Colours are asked for (#FF8000 is picked) and sent as text, red first.
    QTest::newRow("mnuFormatBackGround") << "mnuFormatBackGround" << -1 << 5042 << 2 << QVariant("#FF8000");
    QTest::newRow("Color") << "Color" << -1 << 5046 << 2 << QVariant("#FF8000");
    // Entry 1 of cboStyles sends its text as the argument.
    QTest::newRow("style") << "cboStyles" << 1 << 5043 << 0 << QVariant("Heading 1");
    // Size entries map to their index plus one: entry 0 sends 1, entry 6 sends 7.
    QTest::newRow("size 8") << "cboFontSize" << 0 << 5045 << 2 << QVariant(1);
    QTest::newRow("size 36") << "cboFontSize" << 6 << 5045 << 2 << QVariant(7);
    // Entry 0 of the names routing installs just before the display change.
    QTest::newRow("font name") << "cboFontName" << 0 << 5044 << 2 << QVariant("first family");
}

void tst_EditorCommands::routing()
{
    QFETCH(QString, name);
    QFETCH(int, entry);
    QFETCH(int, command);
    QFETCH(int, option);
    QFETCH(QVariant, argument);
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // Enables every id from 5000 to 5052, which covers all ids in the table, so each action can be
    // triggered.
    for (int id = 5000; id <= 5052; ++id)
        editor->SetStatus(id, Decmd::ENABLED);
    // Gives the paste rows something to paste.
    QGuiApplication::clipboard()->setText("plain text");
    // The answer for the two colour rows; other rows never ask for it.
    m_fixture->Prompts.Push(QColor(255, 128, 0));
    if (name == QLatin1String("cboFontName")) {
        // The combo is filled from gFontNames before the display change, so entry 0 exists when
        // chosen.
        gFontNames = {"first family", "second family"};
        gMainToolbars().cboFontName.SetItems(gFontNames);
    }
    // The caret moved: the combos follow the editor's states.
    emit editor->DisplayChanged();

    if (entry >= 0) {
        auto* combo = m_window->findChild<QComboBox*>(name);
        QVERIFY(combo && combo->isEnabled());
        QVERIFY(entry < combo->count());
        // The user's choice, as the combo reports it.
        combo->setCurrentIndex(entry);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // pick would send it.
        emit combo->activated(entry);
    } else {
        QAction* action = m_window->Action(name);
        QVERIFY2(action && action->isEnabled(), qPrintable(name));
        action->trigger();
    }
    // Exactly one edit with these values: any other command outside the filtered reads fails the
    // row.
    QCOMPARE(Edits(editor), (QList<std::tuple<int, int, QVariant>>{{command, option, argument}}));
    // A normal route raises no prompt and writes no bug log entry.
    QVERIFY(m_fixture->Prompts.Messages().isEmpty());
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 0);
}

void tst_EditorCommands::pasteRefusesExplorerItems()
{
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    editor->SetStatus(Decmd::PASTE, Decmd::ENABLED);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("1\u00a42\u00a4x"));
    m_window->RunCommand("mnuEditPaste");
    m_window->RunCommand("Paste");
    QVERIFY(Edits(editor).isEmpty());
    // Pasted records fragments apart from ExecutedCommands, so both lists are checked.
    QVERIFY(editor->Pasted().isEmpty());
}

void tst_EditorCommands::insertedFragments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label");
    // Labels are matched with contains, so the exact spacing before each colon must match what is
    // logged.
    QTest::newRow("line") << "mnuInsertLine"
                          << "<HR>"
                          << "Can't insert horizontal line."
                          << "Error_InsertLine: ";
    QTest::newRow("line break") << "mnuInsertLineBreak"
                                << "<br>"
                                << "Can't insert line break."
                                << "Error_InsertLineBreak : ";
    QTest::newRow("page break") << "mnuInsertPageBreak"
                                << "<br style='page-break-before:always'>"
                                << "Can't insert page break."
                                << "Error_InsertPageBreak : ";
}

void tst_EditorCommands::insertedFragments()
{
    QFETCH(QString, name);
    QFETCH(QString, fragment);
    QFETCH(QString, message);
    QFETCH(QString, label);
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // RunCommand returns true even when the insert fails, as the second run below shows.
    QVERIFY(m_window->RunCommand(name));
    QCOMPARE(editor->Pasted(), QStringList{fragment});

    // From here every paste fails, so the same command must report and log instead of inserting.
    editor->FailPaste(true);
    QVERIFY(m_window->RunCommand(name));
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList{message});
    QCOMPARE(m_fixture->Prompts.History().last().icon, Prompts::Icon::Critical);
    QCOMPARE(m_fixture->Prompts.History().last().caption, kCritical);
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 1);
    QVERIFY(m_fixture->Environment.BugLog().contains(label));
}

void tst_EditorCommands::screenShots()
{
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // Nothing on the clipboard: the two-line message, nothing inserted.
    m_window->RunCommand("mnuInsertScreenShot");
    QCOMPARE(m_fixture->Prompts.Messages(),
             QStringList{"No screen shot available.\nBe sure you've previsously clicked on Print screen key."});
    QVERIFY(editor->Pasted().isEmpty());
    // Clears the messages so later checks only see what follows.
    m_fixture->Prompts.ClearHistory();

    // A 40x30 red image; each saved file is reloaded as BMP and compared by size.
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(shot);
    // Each shot has a file of its own in the temp folder.
    m_window->RunCommand("mnuInsertScreenShot");
    m_window->RunCommand("mnuInsertScreenShot");
    QCOMPARE(editor->Pasted().size(), 2);
    // The two spaces after IMG and the spacing of the width attribute are matched literally; group
    // 1 captures the src path.
    const QRegularExpression fragment(R"re(^<P><IMG  src="([^"]+)" align=baseline border=0 width ="100%"></P>$)re");
    QStringList files;
    for (const QString& pasted : editor->Pasted()) {
        const QRegularExpressionMatch match = fragment.match(pasted);
        QVERIFY2(match.hasMatch(), qPrintable(pasted));
        files << match.captured(1);
        // With the default setting each shot lands directly in gTempPath under a screenshot-
        // prefix.
        QCOMPARE(QFileInfo(files.last()).absolutePath(), QDir(gTempPath).absolutePath());
        QVERIFY(QFileInfo(files.last()).fileName().startsWith("screenshot-"));
        QCOMPARE(QImage(files.last(), "BMP").size(), shot.size());
    }
    // Two runs with the same image must still write two different files.
    QVERIFY(files[0] != files[1]);

    // Pictures kept as files: the user names it; a cancel inserts nothing and says nothing.
    Settings::SaveSetting("Options", "StoreImage", "0");
    // No file name is queued, so the name prompt is cancelled: the count stays at two and, checked
    // below, no message appears.
    m_window->RunCommand("mnuInsertScreenShot");
    QCOMPARE(editor->Pasted().size(), 2);
    // The name holds quotes and a non-ASCII letter; the fragment must carry it HTML-escaped, so
    // each " becomes &quot; in the src.
    const QString named = m_fixture->Environment.Path("my \"shot\" é.bmp");
    m_fixture->Prompts.Push(named);
    m_window->RunCommand("mnuInsertScreenShot");
    QCOMPARE(editor->Pasted().size(), 3);
    QCOMPARE(editor->Pasted().last(),
             QString("<P><IMG  src=\"%1\" align=baseline border=0 width =\"100%\"></P>").arg(named.toHtmlEscaped()));
    // The image is written where the user named it, not in the temp folder.
    QVERIFY(QFile::exists(named));
    QVERIFY(m_fixture->Prompts.Messages().isEmpty());
    // A value the save does not read as "stored" names a file too: a temporary copy would be lost.
    Settings::SaveSetting("Options", "StoreImage", "-1");
    const QString second = m_fixture->Environment.Path("second shot.bmp");
    m_fixture->Prompts.Push(second);
    m_window->RunCommand("mnuInsertScreenShot");
    QCOMPARE(editor->Pasted().size(), 4);
    QVERIFY(editor->Pasted().last().contains(second.toHtmlEscaped()));
    QVERIFY(QFile::exists(second));

    // A temp folder that cannot take the file.
    Settings::SaveSetting("Options", "StoreImage", "1");
    // gTempPath is global; restoring it right after the command keeps later steps and tests on the
    // real folder.
    const QString temp = gTempPath;
    gTempPath = m_fixture->Environment.Path("missing/folder");
    m_window->RunCommand("mnuInsertScreenShot");
    gTempPath = temp;
    // Exactly one message, since the earlier save steps raised none after the history was cleared.
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList{"Can't insert screen shot."});
    QCOMPARE(editor->Pasted().size(), 4);
}

void tst_EditorCommands::cancelledAndFailedDialogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("fails");  // else cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label");
    // An empty message or label means no prompt or no bug log entry is expected for that row.
    QTest::newRow("font cancelled") << "mnuFormatFont" << 5009 << false << ""
                                    << "";
    QTest::newRow("font fails") << "mnuFormatFont" << 5009 << true << "Font not available."
                                << "Error_Font : ";
    QTest::newRow("picture cancelled") << "mnuInsertPicture" << 5017 << false << ""
                                       << "";
    QTest::newRow("picture fails") << "mnuInsertPicture" << 5017 << true << "An error occurred inserting the picture."
                                   << "Error_Picture : ";
    QTest::newRow("link cancelled") << "mnuEditHyperlink" << 5016 << false << ""
                                    << "";
    // Colour dialogs: no colour answered is a cancel.
    QTest::newRow("background cancelled") << "mnuFormatBackGround" << 0 << false << ""
                                          << "";
    QTest::newRow("background fails") << "mnuFormatBackGround" << 5042 << true
                                      << "An error occurred while formatting the background."
                                      << "Error_mnuFormatBackGround : ";
    QTest::newRow("colour cancelled") << "Color" << 0 << false << ""
                                      << "";
    // The colour button only logs its failure; the row expects no message.
    QTest::newRow("colour fails, logged only") << "Color" << 5046 << true << ""
                                               << "Error_FormatButtonClick : ";
}

void tst_EditorCommands::cancelledAndFailedDialogs()
{
    QFETCH(QString, name);
    QFETCH(int, command);
    QFETCH(bool, fails);
    QFETCH(QString, message);
    QFETCH(QString, label);
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // A failing row also pushes a colour, so a colour dialog gets an answer and goes on to the
    // failing command; other dialogs leave it unused.
    if (fails) {
        editor->FailOn(command);
        m_fixture->Prompts.Push(QColor(Qt::blue));
    } else if (command) {
        editor->CancelOn(command);
    }
    QVERIFY(m_window->RunCommand(name));
    // Neither a cancel nor a failure may leave an edit behind.
    QVERIFY(Edits(editor).isEmpty());
    QCOMPARE(m_fixture->Prompts.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_fixture->Environment.BugLogEntries(), label.isEmpty() ? 0 : 1);
    if (!label.isEmpty())
        QVERIFY(m_fixture->Environment.BugLog().contains(label));
}

void tst_EditorCommands::editMenuOpening_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enabled");
    // The row named disabled expects all seven items off, the other two rows expect them on.
    QTest::newRow("disabled") << 1 << false;
    QTest::newRow("enabled") << 3 << true;
    QTest::newRow("latched") << 7 << true;
}

void tst_EditorCommands::editMenuOpening()
{
    QFETCH(int, status);
    QFETCH(bool, enabled);
    const QStringList items = {"mnuEditFind", "mnuEditRedo",  "mnuEditUndo",     "mnuEditCopy",
                               "mnuEditCut",  "mnuEditPaste", "mnuEditSelectAll"};
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // Same order as items: 5008 for mnuEditFind through 5035 for mnuEditSelectAll.
    for (const int command : {5008, 5033, 5049, 5002, 5003, 5032, 5035})
        editor->SetStatus(command, status);
    // Baseline, so only the queries made by this menu opening are counted.
    const int cutQueries = editor->StatusQueries(Decmd::CUT);
    OpenMenu("mnuEdit");
    for (const QString& item : items)
        QVERIFY2(Enabled(item) == enabled, qPrintable(item));
    // Properties and Insert do not follow the editor's states; with a description focused they
    // stay on.
    QVERIFY(Enabled("mnuEditProperties"));
    QVERIFY(Enabled("mnuEditInsert"));
    // Asked from the states the editor holds: once per item.
    QCOMPARE(editor->StatusQueries(Decmd::CUT) - cutQueries, 1);

    // The explorer has the keyboard: all nine go off; back in the description, Insert returns.
    FocusExplorer();
    OpenMenu("mnuEdit");
    for (const QString& item : items + QStringList{"mnuEditInsert", "mnuEditProperties"})
        QVERIFY2(!Enabled(item), qPrintable(item));
    // Refocuses the description view of the active sub-window; ActiveEditor must follow before the
    // Edit items come back.
    qobject_cast<frmDescription*>(m_window->MdiArea()->currentSubWindow()->widget())->DescriptionView()->setFocus();
    QTRY_COMPARE(ActiveEditor(), editor);
    // With the focus, before the menu opens: its shortcuts work again.
    QTRY_VERIFY(Enabled("mnuEditInsert"));
    QVERIFY(Enabled("mnuEditProperties"));
    QCOMPARE(Enabled("mnuEditFind"), enabled);

    // An editor that cannot answer leaves its items as they were; the rest goes on.
    editor->FailOn(Decmd::UNDO);
    // CUT flips to the opposite answer: enabled rows set 1, the disabled row 3. Cut's new state
    // shows the refresh went past the failing UNDO, while Undo keeps its previous answer.
    editor->SetStatus(Decmd::CUT, enabled ? 1 : 3);
    OpenMenu("mnuEdit");
    QCOMPARE(Enabled("mnuEditCut"), !enabled);
    QCOMPARE(Enabled("mnuEditUndo"), enabled);
}

void tst_EditorCommands::tableMenuOpening()
{
    // The same names and ids the routing rows send for the Table menu.
    const QList<std::pair<const char*, int>> items = {{"mnuRemoveTableCells", 5005}, {"mnuRemoveTableColumns", 5006},
                                                      {"mnuRemoveTableRows", 5007},  {"mnuInsertTableRow", 5021},
                                                      {"mnuInsertTableCell", 5019},  {"mnuInsertTableColum", 5020},
                                                      {"mnuSplitCells", 5047},       {"mnuMergeCells", 5029}};
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // Odd items enabled, even ones not.
    for (int i = 0; i < items.size(); ++i)
        editor->SetStatus(items[i].second, i % 2 ? Decmd::ENABLED : Decmd::DISABLED);
    OpenMenu("mnuTable");
    for (int i = 0; i < items.size(); ++i)
        QVERIFY2(Enabled(items[i].first) == (i % 2 == 1), items[i].first);
    // Table creation does not follow the editor's states, only the focus.
    QVERIFY(Enabled("mnuCreateTable"));

    FocusExplorer();
    OpenMenu("mnuTable");
    // With the explorer focused, creation and all eight items go off.
    QVERIFY(!Enabled("mnuCreateTable"));
    for (const auto& [name, command] : items)
        QVERIFY2(!Enabled(name), name);
    // "Table ..." comes back once a description has the focus again.
    qobject_cast<frmDescription*>(m_window->MdiArea()->currentSubWindow()->widget())->DescriptionView()->setFocus();
    QTRY_COMPARE(ActiveEditor(), editor);
    OpenMenu("mnuTable");
    QVERIFY(Enabled("mnuCreateTable"));
    // The registry and the QAction must agree once the menu has refreshed.
    QVERIFY(m_window->Action("mnuCreateTable")->isEnabled());
}

// The menus' shortcuts act in the states the editor last reported, with no menu opened and no
// change of focus: a word selected once the pane has the focus can be copied with the key.
void tst_EditorCommands::menusFollowTheEditorsReports()
{
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // DISABLED sits between the two on states, so the loop proves the actions come back on, not
    // only that they start on.
    for (const int status : {Decmd::ENABLED, Decmd::DISABLED, Decmd::LATCHED}) {
        editor->SetStatus(Decmd::COPY, status);
        editor->SetStatus(Decmd::INSERTROW, status);
        // The editor's report alone; no menu is opened between the status change and the checks.
        emit editor->DisplayChanged();
        const bool enabled = status != Decmd::DISABLED;
        // QTRY_COMPARE because the actions are updated after the signal, not during the emit.
        QTRY_COMPARE(m_window->Action("mnuEditCopy")->isEnabled(), enabled);
        QTRY_COMPARE(m_window->Action("mnuInsertTableRow")->isEnabled(), enabled);
    }
}

void tst_EditorCommands::explorerCopyAndPaste()
{
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // Record makes these two commands show up in Ran when they run.
    m_fixture->Record({"mnuItemCopy", "mnuItemPaste"});
    FocusExplorer();
    // With the explorer focused, menu Copy and toolbar Paste go to the item commands and not to
    // the editor.
    m_window->RunCommand("mnuEditCopy");
    m_window->RunCommand("Paste");
    QCOMPARE(m_fixture->Ran, QStringList({"mnuItemCopy", "mnuItemPaste"}));
    QVERIFY(Edits(editor).isEmpty());

    // Neither an editor nor the explorer: nothing.
    m_window->Properties()->setFocus();
    // Waits for the focus to leave the explorer before the commands run.
    QTRY_VERIFY(QApplication::focusWidget() != m_window->Explorer()->tvTestPlan());
    m_window->RunCommand("mnuEditCopy");
    m_window->RunCommand("mnuEditPaste");
    // Still the two from before: nothing runs while the properties pane has the focus.
    QCOMPARE(m_fixture->Ran.size(), 2);
    QVERIFY(Edits(editor).isEmpty());
}

void tst_EditorCommands::tableProperties()
{
    // Tables open the recording dialog so its fields can be read without a window.
    TableDialog::SetFactory([] { return std::make_unique<RecordingTableDialog>(); });
    FakeHtmlEditor* editor = OpenFocused();
    QVERIFY(editor);
    // A caret in a cell, or an image, selects no table: nothing opens.
    m_window->RunCommand("mnuEditProperties");
    QVERIFY(RecordingTableDialog::Shown().isEmpty());

    // An opening tag alone is enough for the dialog's fields.
    editor->SetSelectedTable(R"(<table border="1" width="80%" align="center" bgcolor="#FFFFFF">)");
    m_window->RunCommand("mnuEditProperties");
    QCOMPARE(RecordingTableDialog::Shown().size(), 1);
    const TableDialogFields fields = RecordingTableDialog::Shown().first();
    // rowsAndColsPageEnabled is false for a table taken from the selection.
    QVERIFY(!fields.rowsAndColsPageEnabled);
    // Traced: width="80%" gives txtWidth 80 with cboWidthRange 0, and align="center" gives
    // cboAlignment 3.
    QCOMPARE(fields.txtWidth, QString("80"));
    QCOMPARE(fields.cboWidthRange, 0);
    QCOMPARE(fields.cboAlignment, 3);
    QCOMPARE(fields.txtBorder, QString("1"));
    QCOMPARE(fields.txtBackGroundColor, QString("#FFFFFF"));
    // Clears the factory so later tests get the default dialog.
    TableDialog::SetFactory({});
}

QTEST_MAIN(tst_EditorCommands)
#include "tst_EditorCommands.moc"
