/*
 * Tests the main window's menus, toolbars, panes and help commands. Each test loads a window
 * through MainWindowFixture, then drives it by triggering actions, emitting aboutToShow, pressing
 * keys or changing global models. It checks which handlers ran (fixture.Ran collects the names
 * passed to Record), what the editor body holds, and what prompts and desktop opens the fixture
 * saw. Several tests change process-wide state: the explorer tree, the selected node, the
 * user-management flag, the help file and the toolbar models. cleanup resets these after every
 * test. The helpers flatten the menu bar for a golden-file comparison, list the menu table's
 * command names, and build a small explorer tree.
 */
#include "core/HelpFile.h"
#include "core/MainToolbars.h"
#include "editor/EditorCommands.h"
#include "editor/FindDialog.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "core/services/SelectedNode.h"
#include "core/services/WindowServices.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/WindowServicesInstall.h"
#include "platform/Globals.h"
#include "platform/WebEngineSanitizerOptions.h"
#include "EditorPageScript.h"
#include "EditorWindowFixture.h"
#include "MainWindowFixture.h"

#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Formats one action as tab-separated fields: depth, object name, caption before any tab,
// shortcut, help topic, icon key and check state. Empty fields keep their tab, so every column
// stays at a fixed position for the golden file. For example, an unchecked action at depth 1 with
// no QAction shortcut, text "Delete\tDel" and no topic gives depth 1, its name, "Delete", "Del",
// an empty topic, its icon key and "unchecked".
QString Line(int depth, const QAction* action)
{
    // A separator has no name or caption worth comparing, so only its depth and a dash are
    // written.
    if (action->isSeparator())
        return QStringLiteral("%1\t-").arg(depth);
    // Entries whose key acts from the open menu only show it after a tab.
    const QString shortcut = action->shortcut().isEmpty() ? action->text().section('\t', 1)
                                                          : action->shortcut().toString(QKeySequence::PortableText);
    // A missing or non-numeric helpTopic converts to 0, which is then written as an empty field
    // rather than "0".
    const int topic = action->property("helpTopic").toInt();
    // An uncheckable action gets an empty field, so the file tells three states apart: checked,
    // unchecked and not checkable.
    const QString check = action->isCheckable() ? (action->isChecked() ? "checked" : "unchecked") : QString();
    return QStringList{QString::number(depth),
                       action->objectName(),
                       action->text().section('\t', 0, 0),
                       shortcut,
                       topic ? QString::number(topic) : QString(),
                       action->property("iconKey").toString(),
                       check}
        .join('\t');
}

// Walks the menus depth first and writes each action's line before the lines of its submenu at
// depth + 1, so the output reads like the menus from top to bottom.
void Walk(const QList<QAction*>& actions, int depth, QStringList& lines)
{
    for (const QAction* action : actions) {
        lines << Line(depth, action);
        // Plain entries have no menu, which ends the recursion there.
        if (action->menu())
            Walk(action->menu()->actions(), depth + 1, lines);
    }
}

// Collects the name of every menu table entry except those named "-". The result is passed to
// Record so that any menu command a key reaches shows up in fixture.Ran.
QStringList MenuNames()
{
    QStringList names;
    for (const MenuEntry& entry : MenuTable())
        if (QLatin1String(entry.name) != QLatin1String("-"))
            names << QString::fromLatin1(entry.name);
    return names;
}

// A tree with one test plan holding two sub-tests, selected on the first.
void SelectSubTest()
{
    ExplorerNodes& nodes = gExplorerNodes();
    nodes.Clear();
    // Each Add names the parent key first and the root has an empty parent, so the tree is R, then
    // C, then T, with S1 and S2 under T.
    nodes.Add({}, "R", "Database", 1);
    nodes.Add("R", "C", "Bench", 2);
    nodes.Add("C", "T", "Plan", 3);
    nodes.Add("T", "S1", "Alpha", 4);
    nodes.Add("T", "S2", "Beta", 4);
    // S1 is the first of the two siblings, which itemKeysActFromTheOpenMenu relies on: it has no
    // sibling above it to move past.
    SetSelectedNode("S1");
}

}  // namespace

// A QtTest suite: each private slot is a test, each _data slot supplies the rows of the test with
// the same name, and cleanup runs after every test and every row.
class tst_MainWindowMenus : public QObject
{
    Q_OBJECT

private slots:
    // Resets every global the tests set, so a selection, a user-management flag or a toolbar state
    // left by one test cannot change the next test's rules.
    void cleanup()
    {
        SetSelectedNode({});
        gExplorerNodes().Clear();
        gUserManagement = false;
        SetHelpFile({});
        // Assigns a default-built MainToolbars, which drops the pressed states and list indexes
        // set by editingBandsShowTheirModel.
        gMainToolbars() = MainToolbars();
    }

    // Flattens the loaded menu bar with Walk and compares it with the golden file line by line.
    void menusMatchTheirTable()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        QStringList lines;
        Walk(window->menuBar()->actions(), 0, lines);
        QFile golden(KORAVEL_MENUS_GOLDEN);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty entry that a trailing newline would otherwise add.
        const QStringList expected = QString::fromUtf8(golden.readAll()).split('\n', Qt::SkipEmptyParts);
        // Compares the lines both lists share first, so a failure names the first differing line;
        // the size check that follows catches lines missing or added at the end.
        for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines[i], expected[i]);
        QCOMPARE(lines.size(), expected.size());
        // Loading the window and building its menus must write nothing to the bug log.
        QCOMPARE(fixture.Environment.BugLogEntries(), 0);
    }

    // An action is enabled only when its command state is enabled and it has a handler. This is
    // checked both ways: with the rule enabling but no handler, and with a handler but a rule that
    // disables.
    void commandWithoutHandlerStaysDisabled()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        // Without their handlers, the style sheet editor's rule enables it, its missing handler
        // does not.
        window->InstallHandler("mnuToolsCSS", nullptr);
        window->InstallHandler("mnuDatabaseOpen", nullptr);
        // Runs the Tools menu's rules, which set the command state for mnuToolsCSS without
        // enabling the action, since its handler is gone.
        window->mnuTools_Click();
        QVERIFY(window->Commands().Enabled("mnuToolsCSS"));
        QVERIFY(!window->Action("mnuToolsCSS")->isEnabled());
        // Connect is the toolbar action for mnuDatabaseOpen, so removing that command's handler
        // disables it as well.
        QVERIFY(!window->Action("Connect")->isEnabled());
        // Installs recording handlers for both commands, which is enough to enable their actions
        // now that the rules allow them.
        fixture.Record({"mnuToolsCSS", "mnuDatabaseOpen"});
        QVERIFY(window->Action("mnuToolsCSS")->isEnabled());
        QVERIFY(window->Action("Connect")->isEnabled());
        // The trigger order is reflected in Ran: the toolbar action runs the menu command's
        // handler.
        window->Action("Connect")->trigger();
        window->Action("mnuToolsCSS")->trigger();
        QCOMPARE(fixture.Ran, QStringList({"mnuDatabaseOpen", "mnuToolsCSS"}));
        // The rule wins where it disables.
        gUserManagement = true;
        // With user management on and this category, the Tools rule disables the command, and the
        // action follows even though it has a handler.
        gUserCategory = 2;
        window->mnuTools_Click();
        QVERIFY(!window->Action("mnuToolsCSS")->isEnabled());
        // The menus run their rules as they drop down.
        gUserManagement = false;
        // Emitting aboutToShow re-runs the menu's rules without opening the menu, so the flag just
        // cleared enables the command again.
        emit window->Menu("mnuTools")->aboutToShow();
        QVERIFY(window->Action("mnuToolsCSS")->isEnabled());
        gUserManagement = true;
        emit window->Menu("mnuFile")->aboutToShow();
        QVERIFY(!window->Commands().Enabled("mnuFileImport"));
    }

    // Turning edit mode on or off must emit Changed once for each listed command, and for no other
    // command. It must also switch every key of the edit, format and table toolbars and all three
    // format combos to the same state.
    void editModeSwitchesExactlyItsList()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        // Connects windowServices() to this window, so EditMode reaches its command states and
        // toolbars.
        InstallWindowServices(window);
        QStringList expected = {"mnuFileSave",
                                "mnuFileSaveAll",
                                "mnuEditCopy",
                                "mnuEditCut",
                                "mnuEditFind",
                                "mnuEditInsert",
                                "mnuEditPaste",
                                "mnuEditSelectAll",
                                "mnuEditProperties",
                                "mnuEditUndo",
                                "mnuEditRedo",
                                "mnuIns",
                                "mnuRemoveTable",
                                "mnuMergeCells",
                                "mnuSplitCells",
                                "mnuFormatBackGround",
                                "mnuFormatBullet",
                                "mnuFormatFont",
                                "mnuFormatIndent",
                                "mnuFormatNumbers",
                                "mnuFormatOutdent",
                                "HTMLView",
                                "Save",
                                "SaveAll"};
        // Sorted because only the set of names is compared, not the order the spy recorded them
        // in.
        expected.sort();
        // The load switched edit mode off.
        for (const QString& name : expected)
            QVERIFY2(!window->Commands().Enabled(name), qPrintable(name));
        // On first and then off: load left edit mode off, so each step is a real change and each
        // command should signal exactly once.
        for (const bool on : {true, false}) {
            // A fresh spy each pass, so the names counted are only the ones this switch produced.
            QSignalSpy changed(&window->Commands(), &CommandStates::Changed);
            windowServices().EditMode(on);
            QStringList names;
            for (const QList<QVariant>& call : changed)
                names << call[0].toString();
            names.sort();
            QCOMPARE(names, expected);
            const MainToolbars& bars = gMainToolbars();
            for (const ToolbarModel* toolbar : {&bars.tlbEdit, &bars.tlbFormat, &bars.tlbTable})
                for (const QString& key : toolbar->Keys())
                    QCOMPARE(toolbar->Enabled(key), on);
            for (const ComboModel* combo : {&bars.cboFontName, &bars.cboFontSize, &bars.cboStyles})
                QCOMPARE(combo->Enabled(), on);
        }
    }

    void oneKeyRunsOneCommand_data()
    {
        // When typing is true, focus goes to a line edit placed in the properties pane, so
        // text-editing keys such as Delete, Ctrl+U and Ctrl+D must reach the box and run nothing.
        QTest::addColumn<bool>("typing");  // the focus is in a text box of a pane
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("command");
        QTest::newRow("Del while typing") << true << QKeySequence(Qt::Key_Delete) << "";
        QTest::newRow("Ctrl+U while typing") << true << QKeySequence(Qt::CTRL | Qt::Key_U) << "";
        QTest::newRow("Ctrl+D while typing") << true << QKeySequence(Qt::CTRL | Qt::Key_D) << "";
        QTest::newRow("Del in the window") << false << QKeySequence(Qt::Key_Delete) << "";
        // F5 still runs its command while the focus is in the text box.
        QTest::newRow("F5 while typing") << true << QKeySequence(Qt::Key_F5) << "mnuFilePreview";
        QTest::newRow("F4") << false << QKeySequence(Qt::Key_F4) << "mnuViewProperties";
        QTest::newRow("Ctrl+R") << false << QKeySequence(Qt::CTRL | Qt::Key_R) << "mnuViewTestPlanExplorer";
        QTest::newRow("F7") << false << QKeySequence(Qt::Key_F7) << "mnuExportHTML";
    }

    // Records every menu command, then presses one key and expects exactly zero or one recorded
    // run, which rules out a key reaching two commands.
    void oneKeyRunsOneCommand()
    {
        QFETCH(bool, typing);
        QFETCH(QKeySequence, key);
        QFETCH(QString, command);
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        SelectSubTest();
        // Runs the test plan menu's rules against the selected sub-test before any key is pressed.
        window->mnuTestPlan_Click();
        fixture.Record(MenuNames());
        // The line edit becomes the properties pane's widget, so typing happens inside a pane of
        // the main window.
        auto* box = new QLineEdit(window->Pane("frmProperties"));
        window->Pane("frmProperties")->setWidget(box);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window is activated so its window-level shortcuts can receive the key presses.
        window->activateWindow();
        QWidget* target = window;
        if (typing) {
            box->setFocus();
            // Focus arrives through events, so the check retries until the box has it.
            QTRY_VERIFY(box->hasFocus());
            target = box;
        }
        QTest::keySequence(target, key);
        QCOMPARE(fixture.Ran, command.isEmpty() ? QStringList() : QStringList{command});
    }

    // Every shortcut of the menus, pressed in a description pane with a word selected, runs its
    // command once, and the page's own binding of the key does nothing: the web view claims the
    // keys it reads as editing keys (Ctrl+C, Ctrl+Z, and on a Linux desktop Ctrl+K, which deletes
    // to the end of the line) before any shortcut.
    void menuShortcutsRunFromADescriptionPane_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeySequence>("key");
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        QList<QAction*> actions = window->menuBar()->actions();
        // Appends each submenu's actions to the list being walked, which reaches nested entries
        // breadth first; the loop uses an index because the list grows while it runs.
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction* action = actions.at(i);
            if (action->menu())
                actions += action->menu()->actions();
            // One row per action that has a shortcut, named by the key and the command so a
            // failing row is easy to identify.
            if (!action->shortcut().isEmpty())
                QTest::addRow("%s %s", qPrintable(action->shortcut().toString()), qPrintable(action->objectName()))
                    << action->objectName() << action->shortcut();
        }
    }

    // Editor text is prepared so that the effect of each editing command is visible in the body
    // HTML.
    void menuShortcutsRunFromADescriptionPane()
    {
        QFETCH(QString, command);
        QFETCH(QKeySequence, key);
        MainWindowFixture fixture;
        frmMdi* window = ShowEditorWindow(fixture, "<P>one two three</P>");
        QVERIFY2(window, qPrintable(fixture.Error()));
        // The editing commands run; the others would open windows and files, and are recorded.
        QStringList editing;
        // Commands that have a handler in the editor's table run for real; every other command is
        // recorded instead of run.
        for (const auto& [name, handler] : window->Editing()->Handlers())
            editing << name;
        if (!editing.contains(command))
            fixture.Record({command});
        HtmlEditor* editor = OpenFocusedWebDescription(window);
        QVERIFY(editor);
        auto* view = qobject_cast<QWebEngineView*>(ActiveDescriptionWindow(window)->DescriptionView());
        QVERIFY(view);
        // Two steps to undo and one to redo, then the middle word selected.
        QVERIFY(SelectEditorText(view->page(), "one"));
        // Bold on "one", italic on "three", underline on "one", then one undo removes the
        // underline. The undo stack then holds bold and italic, and the redo stack holds the
        // underline.
        editor->ExecCommand(Decmd::BOLD);
        QVERIFY(SelectEditorText(view->page(), "three"));
        editor->ExecCommand(Decmd::ITALIC);
        QVERIFY(SelectEditorText(view->page(), "one"));
        editor->ExecCommand(Decmd::UNDERLINE);
        editor->ExecCommand(Decmd::UNDO);
        // Expected outcomes from this start: undo removes the italic, giving "<p><b>one</b> two
        // three</p>", and redo puts the underline back on "one".
        const QString start = "<p><b>one</b> two <i>three</i></p>";
        QCOMPARE(editor->BodyInnerHTML(), start);
        QVERIFY(SelectEditorText(view->page(), "two"));
        // Pasting gets known text; the check retries because the clipboard can take effect after
        // the call returns.
        QGuiApplication::clipboard()->setText("pasted");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("pasted"));
        // Answers the hyperlink command's prompt with a URL, which becomes the link around "two".
        if (command == "mnuEditHyperlink")
            fixture.Prompts.Push(QString("http://host/page.htm"));
        // Whatever the opening rules would say elsewhere: the menus follow the editor's states.
        if (!editing.contains(command))
            window->Commands().SetEnabled(command, true);
        QAction* action = window->Action(command);
        // The editing actions follow the editor's states, which can arrive late, so the check
        // waits up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(action->isEnabled(), 30000);

        QSignalSpy triggered(action, &QAction::triggered);
        // Keys are sent to the view's focus proxy, the widget inside QWebEngineView that actually
        // holds the keyboard focus.
        QWidget* pane = view->focusProxy();
        QVERIFY(pane && pane->hasFocus());
        QTest::keySequence(pane, key);
        QCOMPARE(triggered.count(), 1);

        // Bodies expected after each command that changes the text; any command not listed must
        // leave the start unchanged. Cutting "two" leaves its two neighbouring spaces, shown as
        // non-breaking spaces.
        const QHash<QString, QString> changed = {
            {"mnuEditUndo", "<p><b>one</b> two three</p>"},
            {"mnuEditRedo", "<p><b><u>one</u></b> two <i>three</i></p>"},
            {"mnuEditHyperlink", "<p><b>one</b> <a href=\"http://host/page.htm\">two</a> <i>three</i></p>"},
            {"mnuEditCut", "<p><b>one</b>&nbsp;&nbsp;<i>three</i></p>"},
            {"mnuEditPaste", "<p><b>one</b> pasted <i>three</i></p>"},
            {"mnuFormatIndent",
             "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\">" + start + "</blockquote>"},
        };
        const QString expected = changed.value(command, start);
        QTRY_COMPARE_WITH_TIMEOUT(editor->BodyInnerHTML(), expected, 30000);
        if (command == "mnuEditCopy" || command == "mnuEditCut")
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString("two"), 30000);
        if (command == "mnuEditSelectAll")
            QTRY_COMPARE_WITH_TIMEOUT(RunEditorScript(view->page(), "getSelection().toString()").toString(),
                                      QString("one two three"), 30000);
        if (command == "mnuEditFind")
            QTRY_VERIFY_WITH_TIMEOUT(view->findChild<FindDialog*>() && view->findChild<FindDialog*>()->isVisible(),
                                     30000);
        if (command == "mnuEditHyperlink") {
            QCOMPARE(fixture.Prompts.History().size(), 1);
            QCOMPARE(fixture.Prompts.History().first().caption, QString("Hyperlink"));
        }
        // Editing commands record nothing; every other command must have been recorded exactly
        // once.
        QCOMPARE(fixture.Ran, editing.contains(command) ? QStringList() : QStringList{command});
        // Had the page acted on the key as well, it would show by now.
        QTest::qWait(300);
        QCOMPARE(editor->BodyInnerHTML(), expected);
        QCOMPARE(triggered.count(), 1);
        QVERIFY2(fixture.Environment.BugLogEntries() == 0, qPrintable(fixture.Environment.BugLog()));
        // Answers No to the prompt that closing the edited description window may raise, so
        // CloseChildWindows can finish without waiting.
        fixture.Prompts.Push(Prompts::Answer::No);
        QVERIFY(window->CloseChildWindows());
    }

    // A choice in a format combo, from its list or typed and confirmed with Return, is applied
    // and gives the keys back to the pane, the caret where it was; Escape gives them back and
    // applies nothing.
    void formatCombosGiveTheKeysBack_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");     // typed in the combo's text, or chosen from its list
        QTest::addColumn<int>("key");           // that ends the choice
        QTest::addColumn<QString>("expected");  // what the body then holds, or a part of it
        QTest::newRow("style from the list") << "cboStyles"
                                             << "Heading 1" << int(Qt::Key_Return) << "<h1>oneX two</h1>";
        QTest::newRow("size typed") << "cboFontSize"
                                    << "24" << int(Qt::Key_Return) << "one<font size=\"6\">X</font> two";
        // The font row leaves its typed text and expected body empty; the test picks a family from
        // the list and builds the expected body itself.
        QTest::newRow("font typed") << "cboFontName"
                                    << "" << int(Qt::Key_Return) << "face=";
        // Escape after typing 36 must leave the size alone, so the X lands in the plain paragraph.
        QTest::newRow("size left with Escape") << "cboFontSize"
                                               << "36" << int(Qt::Key_Escape) << "<p>oneX two</p>";
    }

    // After a choice in a combo, the keyboard must return to the description pane, with the caret
    // where it was.
    void formatCombosGiveTheKeysBack()
    {
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);
        MainWindowFixture fixture;
        frmMdi* window = ShowEditorWindow(fixture, "<P>one two</P>");
        QVERIFY2(window, qPrintable(fixture.Error()));
        HtmlEditor* editor = OpenFocusedWebDescription(window);
        QVERIFY(editor);
        auto* view = qobject_cast<QWebEngineView*>(ActiveDescriptionWindow(window)->DescriptionView());
        QVERIFY(view && view->focusProxy());
        // Puts the caret at offset 3 of "one two", right after "one", so the X typed later appears
        // as "oneX".
        RunEditorScript(view->page(), "getSelection().collapse(document.querySelector('p').firstChild, 3)");
        auto* box = window->findChild<QComboBox*>(combo);
        QTRY_VERIFY(box && box->isEnabled() && box->count() > 0);
        if (combo == "cboFontName") {
            // A family of the list other than the caret's, which no other name starts with: the
            // combo completes what is typed.
            for (int i = 0; i < box->count() && typed.isEmpty(); ++i) {
                const QString name = box->itemText(i);
                bool prefix = false;
                for (int j = 0; j < box->count(); ++j)
                    prefix = prefix || (j != i && box->itemText(j).startsWith(name, Qt::CaseInsensitive));
                if (i != box->currentIndex() && !prefix)
                    typed = name;
            }
            QVERIFY(!typed.isEmpty());
            expected = QString("<font face=\"%1\">X</font>").arg(typed);
        }
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // An editable combo takes typed text and the ending key. A non-editable one is driven
        // through its popup list instead.
        if (box->isEditable()) {
            box->lineEdit()->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key(key));
        } else {
            box->showPopup();
            QAbstractItemView* list = box->view();
            QTRY_VERIFY(list->isVisible());
            // findText gives the row of the wanted entry, which becomes the current item before
            // the key ends the choice.
            list->setCurrentIndex(list->model()->index(box->findText(typed), 0));
            QTest::keyClick(list, Qt::Key(key));
            QTRY_VERIFY(!list->isVisible());
            // The offscreen platform leaves the closed list the active window, where a desktop
            // gives the activation back to the main window.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        // The choice has to hand focus back to the view's proxy; the typed X then goes into the
        // page at the saved caret.
        QTRY_COMPARE(QApplication::focusWidget(), view->focusProxy());
        QTest::keyClicks(QApplication::focusWidget(), "X");
        QTRY_VERIFY2_WITH_TIMEOUT(editor->BodyInnerHTML().contains(expected), qPrintable(editor->BodyInnerHTML()),
                                  30000);
        QVERIFY2(fixture.Environment.BugLogEntries() == 0, qPrintable(fixture.Environment.BugLog()));
        fixture.Prompts.Push(Prompts::Answer::No);
        QVERIFY(window->CloseChildWindows());
    }

    // Shortcuts of the Item menu's entries must act while that menu is open, and only when their
    // command is possible.
    void itemKeysActFromTheOpenMenu()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        SelectSubTest();
        fixture.Record({"mnuItemDelete", "mnuItemUp", "mnuItemDown"});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QMenu* item = window->Menu("mnuItem");
        // Runs the test plan menu's rules for the selected sub-test before the Item menu opens.
        window->mnuTestPlan_Click();
        item->popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(item->isVisible());
        // The first sub-test cannot move up: its key does nothing.
        QTest::keyClick(item, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(fixture.Ran.isEmpty());
        // Delete is allowed for the sub-test, so it runs exactly one command.
        QTest::keyClick(item, Qt::Key_Delete);
        QCOMPARE(fixture.Ran, QStringList{"mnuItemDelete"});
        // Running a command from the open menu closes the menu.
        QTRY_VERIFY(!item->isVisible());
    }

    // Toolbar keys run the menu command they stand for. "Unknown" maps to no command and adds
    // nothing to Ran.
    void standardButtonsRunTheirMenuCommands()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        fixture.Record({"mnuFilePreview", "mnuDatabaseOpen", "mnuFilePrint", "mnuFileSave"});
        for (const char* key : {"Preview", "Connect", "Print", "Save", "Unknown"})
            window->tlbStandard_ButtonClick(key);
        QCOMPARE(fixture.Ran, QStringList({"mnuFilePreview", "mnuDatabaseOpen", "mnuFilePrint", "mnuFileSave"}));
        // Save stays off until a description opens; Properties shows and hides the pane.
        QVERIFY(!window->Action("Save")->isEnabled());
        // The properties pane starts shown; a single trigger of the toolbar action unchecks it and
        // the matching menu entry, and hides the pane.
        QVERIFY(window->Action("Properties")->isChecked());
        window->Action("Properties")->trigger();
        QVERIFY(!window->Action("Properties")->isChecked());
        QVERIFY(!window->Action("mnuViewProperties")->isChecked());
        QVERIFY(window->Pane("frmProperties")->isHidden());
    }

    // The last two rows use the same file and differ only in whether the desktop manages to open
    // it.
    void helpOpensTheHelpFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("message");
        QTest::newRow("no help file") << "" << false << true;
        QTest::newRow("opened") << "/usr/share/doc/koravel/help.html" << true << false;
        QTest::newRow("desktop cannot open it") << "/usr/share/doc/koravel/help.html" << false << true;
    }

    // Both help commands behave alike: they ask the desktop to open the help file when one is set,
    // and show a message when none is set or the desktop cannot open it.
    void helpOpensTheHelpFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(bool, message);
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        SetHelpFile(file);
        fixture.Desktop.OpenAnswer = opens;
        const QString text = "Unable to display Help Contents. There is no Help associated with this project.";
        for (const char* command : {"mnuHelpContents", "mnuHelpSearchForHelpOn"}) {
            // Prompts and desktop opens are cleared for each command, so each one is counted on
            // its own.
            fixture.Prompts.ClearHistory();
            fixture.Desktop.Clear();
            window->Action(command)->trigger();
            QCOMPARE(fixture.Prompts.Messages().size(), message ? 1 : 0);
            // The message says where the help file was sought.
            if (message)
                QVERIFY(fixture.Prompts.Messages().first().startsWith(text) &&
                        fixture.Prompts.Messages().first().contains(file.isEmpty() ? "No help file is set" : file));
            // An open is requested whenever a file is set, even in the row where the desktop
            // reports failure.
            QCOMPARE(fixture.Desktop.Opened(), file.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(file)});
        }
        // The message's icon and caption are checked only in the rows that show one.
        if (!message)
            return;
        QCOMPARE(fixture.Prompts.History().last().icon, Prompts::Icon::Information);
        QCOMPARE(fixture.Prompts.History().last().caption, QString("Koravel"));
    }

    // F1 pressed on the highlighted entry of an open menu opens the help file through the desktop.
    void f1OnAMenuEntryOpensTheHelpFile()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        SetHelpFile("/usr/share/doc/koravel/help.html");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QMenu* view = window->Menu("mnuView");
        view->popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(view->isVisible());
        view->setActiveAction(window->Action("mnuViewProperties"));
        QTest::keyClick(view, Qt::Key_F1);
        QCOMPARE(fixture.Desktop.Opened(), QList<QUrl>{QUrl::fromLocalFile("/usr/share/doc/koravel/help.html")});
    }

    // The About box runs modally, so triggering it blocks. The zero-delay timer fires inside the
    // dialog's event loop, reads its title and closes it so the trigger returns. If no modal
    // widget is found, the title stays empty and the comparison fails.
    void aboutBoxIsModal()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        QString title;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            title = box->windowTitle();
            box->close();
        });
        window->Action("mnuHelpAbout")->trigger();
        QCOMPARE(title, QString(" About Koravel"));
    }

    // The progress strip stays hidden until the global progress bar is made visible, and the bar
    // shows the value set on that model.
    void progressStripShowsTheProgressBar()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* strip = window->findChild<QWidget*>("picProgress");
        auto* bar = window->findChild<QProgressBar*>("prgProgress");
        QVERIFY(strip && bar);
        QVERIFY(!strip->isVisible());
        gProgressBar().SetVisible(true);
        gProgressBar().SetValue(40);
        QTRY_VERIFY(strip->isVisible());
        QCOMPARE(bar->value(), 40);
        gProgressBar().SetVisible(false);
        QTRY_VERIFY(!strip->isVisible());
    }

    void editingBandsShowTheirModel()
    {
        MainWindowFixture fixture;
        frmMdi* window = fixture.Load();
        QVERIFY2(window, qPrintable(fixture.Error()));
        auto* sizes = window->findChild<QComboBox*>("cboFontSize");
        // The size combo starts with seven entries, with 10 current.
        QCOMPARE(sizes->count(), 7);
        QCOMPARE(sizes->currentText(), QString("10"));
        QCOMPARE(sizes->toolTip(), QString("Font size"));
        QCOMPARE(window->findChild<QComboBox*>("cboFontName")->toolTip(), QString("Font name"));
        // Bold and the size combo get recording handlers; Italic gets an empty handler, which
        // leaves its action disabled even in edit mode.
        fixture.Record({"Bold", "cboFontSize"});
        window->InstallHandler("Italic", {});
        window->SetEditMode(true);
        QVERIFY(window->Action("Bold")->isEnabled());
        QVERIFY(!window->Action("Italic")->isEnabled());  // no handler
        QVERIFY(sizes->isEnabled());
        MainToolbars& bars = gMainToolbars();
        bars.tlbFormat.SetPressed("Bold", true);
        // Index 4 of the seven sizes is 18. The models change first, and one NotifyChanged then
        // brings both the pressed Bold and the new size to the widgets.
        bars.cboFontSize.SetListIndex(4);
        bars.NotifyChanged();
        QVERIFY(window->Action("Bold")->isChecked());
        QCOMPARE(sizes->currentText(), QString("18"));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_MainWindowMenus)
#include "tst_MainWindowMenus.moc"
