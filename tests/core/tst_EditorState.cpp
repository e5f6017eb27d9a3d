/*
 * Exercises the editor-state helpers against a fake description form: which HTML editor counts as
 * active, how the toolbar combos and buttons follow the editor's command status, hiding and
 * showing editors, saving open forms, and turning table markup into table dialog fields. For each
 * test, init creates a fresh TestEnvironment, resets the global toolbar model and makes a fake
 * form the active window. cleanup tears these down in the reverse order, so no global state
 * carries over between rows. Behaviour is driven through the fake editors' SetStatus, SetValue,
 * FailOn and FailWrites hooks. Results are checked on the global toolbar model, the bug log and
 * the scripted prompts.
 */
#include "core/ActiveEditor.h"
#include "core/DecmdCommands.h"
#include "core/EditorWindows.h"
#include "core/MainToolbars.h"
#include "core/OpenForms.h"
#include "FakeDescriptionForm.h"
#include "ScriptedPrompts.h"
#include "platform/HtmlDocument.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

// Stands in for the modal table dialog so a test can see the fields it would have shown. ShowModal
// appends them to a caller-owned list instead of blocking.
class RecordingTableDialog : public TableDialog
{
public:
    explicit RecordingTableDialog(QList<TableDialogFields>& shown) : m_shown(shown) {}
    void ShowModal(const TableDialogFields& fields) override { m_shown.append(fields); }

private:
    // Held by reference, so the list must outlive every dialog the factory builds.
    // setTableAttributes keeps it on its stack until the factory is cleared.
    QList<TableDialogFields>& m_shown;
};

// Parses the markup and hands back its first table element. Every caller passes markup that holds
// at least one table.
HtmlElement FirstTable(const QString& html)
{
    return HtmlDocument(html).ElementsByTag("table").first();
}

}  // namespace

class tst_EditorState : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The environment comes first. The toolbar model is then replaced, so combo text and
        // button states left by an earlier test cannot leak into this one.
        m_env = std::make_unique<TestEnvironment>();
        gMainToolbars() = MainToolbars();
        m_form = std::make_unique<FakeDescriptionForm>("Login page");
        // Registering the form as active is what lets ActiveEditor find its editors.
        // noActiveDescriptionWindow undoes this to check the null path.
        OpenForms::SetActive(m_form.get());
    }
    void cleanup()
    {
        // The form is destroyed before the active pointer is cleared explicitly, so the next init
        // starts with no window even if a test re-registered a different form.
        m_form.reset();
        OpenForms::SetActive(nullptr);
        m_env.reset();
    }

    void activeEditor_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("editor");  // 0 none, 1 description, 2 expected result
        // Uses the same codes as editor. The rows show that the document falls back to the
        // description editor (1) whenever neither editor has focus, while the editor itself is
        // then null.
        QTest::addColumn<int>("document");
        QTest::newRow("description focused") << "DHTMLEdit1" << 1 << 1;
        QTest::newRow("expected result focused") << "DHTMLEdit2" << 2 << 2;
        QTest::newRow("other control") << "cmdExpected" << 0 << 1;
        QTest::newRow("no focused control") << "" << 0 << 1;
    }
    void activeEditor()
    {
        QFETCH(QString, control);
        QFETCH(int, editor);
        QFETCH(int, document);
        m_form->activeControl = control;
        // Maps a row code to the fake form's own editor pointer, so QCOMPARE checks identity with
        // the very object the form owns.
        auto pick = [this](int which) -> HtmlEditor* {
            return which == 1 ? m_form->DHTMLEdit1() : which == 2 ? m_form->DHTMLEdit2() : nullptr;
        };
        QCOMPARE(ActiveEditor(), pick(editor));
        QCOMPARE(ActiveEditorDocument(), pick(document));
    }

    void noActiveDescriptionWindow()
    {
        m_form->activeControl = "DHTMLEdit1";
        // With no active window, a focused editor control is ignored.
        OpenForms::SetActive(nullptr);
        QVERIFY(!ActiveEditor());
        QVERIFY(!ActiveEditorDocument());
        gMainToolbars().cboFontName.SetText("Arial");
        // With no window, both updates must leave the toolbar untouched, so the font combo still
        // reads "Arial" afterwards.
        UpdateFormatCombos();
        UpdateEditToolbar();
        QCOMPARE(gMainToolbars().cboFontName.Text(), QString("Arial"));
        // Re-registering and then destroying the form checks that destruction alone unregisters
        // it.
        OpenForms::SetActive(m_form.get());
        m_form.reset();  // a closed window is no longer active
        QVERIFY(!OpenForms::Active());
    }

    void formatButtonTable()
    {
        // InitFormatButtons fills two parallel arrays of 11 entries, and index i of each describes
        // the same button. The spot checks pin three positions, and the full comparison pins the
        // whole order.
        InitFormatButtons();
        QCOMPARE(gFormatButtonKeys[0], QString("Bold"));
        QCOMPARE(gFormatCommandIds[0], 5000);
        QCOMPARE(gFormatButtonKeys[3], QString("Numbers"));
        QCOMPARE(gFormatCommandIds[3], 5030);
        QCOMPARE(gFormatButtonKeys[10], QString("Color"));
        QCOMPARE(gFormatCommandIds[10], 5046);
        const std::array<int, 11> commands{5000, 5023, 5048, 5030, 5051, 5031, 5018, 5025, 5024, 5026, 5046};
        QCOMPARE(gFormatCommandIds, commands);
        // Every key must exist on the format toolbar, or an update would target a missing button.
        for (const QString& key : gFormatButtonKeys)
            QVERIFY2(gMainToolbars().tlbFormat.HasButton(key), qPrintable(key));
    }

    void textCombos_data()
    {
        // With status 3 or 7 the combos show the editor's value. With 11 they stay enabled but
        // blank. With 1 or 0 they are blank and disabled.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << 3 << "Verdana" << true;
        QTest::newRow("latched") << 7 << "Verdana" << true;
        QTest::newRow("mixed fonts") << 11 << "" << true;
        QTest::newRow("disabled") << 1 << "" << false;
        QTest::newRow("not supported") << 0 << "" << false;
    }
    void textCombos()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        m_form->activeControl = "DHTMLEdit2";
        FakeHtmlEditor& editor = m_form->edit2;
        MainToolbars& bars = gMainToolbars();
        // Preset to "Old", so a row expecting empty text proves the update cleared the combo
        // rather than skipping it.
        bars.cboFontName.SetText("Old");
        bars.cboStyles.SetText("Old");
        // The font-name and block-format queries get the same status and value, so one table
        // covers both combos.
        editor.SetStatus(Decmd::GETFONTNAME, status);
        editor.SetValue(Decmd::GETFONTNAME, "Verdana");
        editor.SetStatus(Decmd::GETBLOCKFMT, status);
        editor.SetValue(Decmd::GETBLOCKFMT, "Verdana");
        UpdateFormatCombos();
        QCOMPARE(bars.cboFontName.Text(), text);
        QCOMPARE(bars.cboFontName.Enabled(), enabled);
        QCOMPARE(bars.cboStyles.Text(), text);
        QCOMPARE(bars.cboStyles.Enabled(), enabled);
        // Only in the status 3 row does the test also require that the font-name query ran,
        // recorded with 2 as the pair's second element.
        if (status == 3)
            QVERIFY(editor.ExecutedCommands().contains(qMakePair(int(Decmd::GETFONTNAME), 2)));
    }

    void fontSizeCombo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // For sizes 1 to 7 the list index is size minus one: 1 gives 0 and 7 gives 6. Sizes
        // outside that range, a null answer, mixed sizes and a disabled command all give index -1
        // and empty text.
        QTest::newRow("size 1") << 3 << QVariant(1) << 0 << "1" << true;
        QTest::newRow("size 7 is the last entry") << 7 << QVariant(7) << 6 << "7" << true;
        QTest::newRow("size 0") << 3 << QVariant(0) << -1 << "" << true;
        QTest::newRow("size 8") << 3 << QVariant(8) << -1 << "" << true;
        QTest::newRow("null answer") << 3 << QVariant() << -1 << "" << true;
        QTest::newRow("mixed sizes") << 11 << QVariant(3) << -1 << "" << true;
        QTest::newRow("disabled") << 1 << QVariant(3) << -1 << "" << false;
    }
    void fontSizeCombo()
    {
        QFETCH(int, status);
        QFETCH(QVariant, size);
        QFETCH(int, listIndex);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        m_form->activeControl = "DHTMLEdit1";
        m_form->edit1.SetStatus(Decmd::GETFONTSIZE, status);
        m_form->edit1.SetValue(Decmd::GETFONTSIZE, size);
        ComboModel& combo = gMainToolbars().cboFontSize;
        // Starts at index 2, so an expected -1 proves the update cleared the selection rather than
        // keeping it.
        combo.SetListIndex(2);
        UpdateFormatCombos();
        QCOMPARE(combo.ListIndex(), listIndex);
        QCOMPARE(combo.Text(), text);
        QCOMPARE(combo.Enabled(), enabled);
    }

    void editToolbar()
    {
        m_form->activeControl = "DHTMLEdit1";
        FakeHtmlEditor& editor = m_form->edit1;
        // Each command's status decides its button. Cut and RemoveRow get no status and must end
        // disabled. InsertTable has no command, so it keeps its initial enabled state.
        editor.SetStatus(Decmd::FINDTEXT, 3);
        editor.SetStatus(Decmd::UNDO, 7);
        editor.SetStatus(Decmd::REDO, 1);
        editor.SetStatus(Decmd::COPY, 2);  // supported but not enabled
        editor.SetStatus(Decmd::PASTE, 11);
        editor.SetStatus(Decmd::MERGECELLS, 3);
        editor.SetStatus(Decmd::INSERTROW, 3);
        MainToolbars& bars = gMainToolbars();
        // The Table band starts hidden, like its View item; the user shows it.
        QVERIFY(!bars.mnuViewToolBarTable);
        // The table band must be visible before the update, or its buttons are not refreshed, as
        // the second pass shows.
        bars.mnuViewToolBarTable = true;
        UpdateEditToolbar();
        QVERIFY(bars.tlbEdit.Enabled("Find"));
        QVERIFY(bars.tlbEdit.Enabled("Undo"));
        QVERIFY(!bars.tlbEdit.Enabled("Redo"));
        QVERIFY(!bars.tlbEdit.Enabled("Copy"));
        QVERIFY(!bars.tlbEdit.Enabled("Cut"));
        QVERIFY(bars.tlbEdit.Enabled("Paste"));
        QVERIFY(bars.tlbTable.Enabled("MergeCell"));
        QVERIFY(bars.tlbTable.Enabled("InsertRow"));
        QVERIFY(!bars.tlbTable.Enabled("RemoveRow"));
        QVERIFY(bars.tlbTable.Enabled("InsertTable"));  // never touched

        // A hidden table band keeps what it showed; a failing command leaves only its button.
        bars.mnuViewToolBarTable = false;
        // The band is now hidden, so this disabling status must not reach MergeCell.
        editor.SetStatus(Decmd::MERGECELLS, 1);
        // Undo's query now fails. Its button keeps its previous state, Copy still updates from its
        // new status, and nothing is written to the bug log.
        editor.FailOn(Decmd::UNDO);
        editor.SetStatus(Decmd::COPY, 3);
        UpdateEditToolbar();
        QVERIFY(bars.tlbTable.Enabled("MergeCell"));
        QVERIFY(bars.tlbEdit.Enabled("Undo"));
        QVERIFY(bars.tlbEdit.Enabled("Copy"));
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    void toolbarWithoutAButton()
    {
        // SetEnabled reports false for an unknown key and does not add it. The key list stays as
        // constructed.
        ToolbarModel toolbar({"Find", "Copy"});
        QVERIFY(!toolbar.SetEnabled("Paste", false));
        QVERIFY(toolbar.SetEnabled("Copy", false));
        QCOMPARE(toolbar.Keys(), QStringList({"Find", "Copy"}));
        QVERIFY(!toolbar.Enabled("Copy"));
    }

    void hideAndShowEditorsDuringDrag()
    {
        // The application name is set so that a caption containing it is present. The form is
        // still treated as an ordinary description window.
        QCoreApplication::setApplicationName("Koravel");
        // An item named after the program is an item like any other.
        FakeDescriptionForm namedLikeTheProgram("Koravel smoke test");
        FakeDescriptionForm layout;
        // A form tagged "Template" is skipped by both Disable_DHTMLEdit and Enable_DHTMLEdit, so
        // its editor stays visible.
        layout.SetTag("Template");
        Disable_DHTMLEdit(true);
        QVERIFY(!m_form->edit1.Visible());
        QVERIFY(!m_form->edit2.Visible());
        QVERIFY(!namedLikeTheProgram.edit1.Visible());
        QVERIFY(layout.edit2.Visible());
        Enable_DHTMLEdit(true);
        QVERIFY(m_form->edit1.Visible());
        QVERIFY(m_form->edit2.Visible());

        Disable_DHTMLEdit(true);
        // edit2 now refuses writes, so re-enabling must still show edit1, leave edit2 hidden and
        // log the error text.
        m_form->edit2.FailWrites(true);
        Enable_DHTMLEdit(true);
        QVERIFY(m_form->edit1.Visible());
        QVERIFY(!m_form->edit2.Visible());
        QVERIFY(m_env->BugLog().contains("Error_Enable_DHTMLEdit :70\r\nPermission denied"));
    }

    void saveCurrentForm()
    {
        ScriptedPrompts prompts;
        QCoreApplication::setApplicationName("Koravel");
        // The second form has a caption starting with the application name, yet it is saved like
        // any other. The template form is never saved.
        FakeDescriptionForm second("Koravel smoke test");  // told by its role, not its caption
        FakeDescriptionForm layout;
        layout.SetTag("Template");
        QVERIFY(SaveCurrentForm());
        QCOMPARE(m_form->saves, 1);
        QCOMPARE(second.saves, 1);
        QCOMPARE(layout.saves, 0);
        // A fully successful save shows no prompt at all.
        QVERIFY(prompts.History().isEmpty());

        // A failure stops the walk and the command, and the user is told which window and why.
        m_form->failSave = true;
        QVERIFY(!SaveCurrentForm());
        // The second form's count stays at 1, which shows the walk stopped at the failing active
        // form before reaching it.
        QCOMPARE(second.saves, 1);
        QCOMPARE(m_env->BugLogEntries(), 1);
        QVERIFY(m_env->BugLog().contains("Error SaveCurrentForm : 3021\r\nNo current record."));
        // Exactly one critical prompt is shown, naming the form's caption in quotes and the logged
        // reason.
        QCOMPARE(prompts.History().size(), 1);
        QCOMPARE(prompts.History()[0].icon, Prompts::Icon::Critical);
        QVERIFY2(prompts.History()[0].text.contains("\"Login page\" could not be saved"),
                 qPrintable(prompts.History()[0].text));
        QVERIFY(prompts.History()[0].text.contains("No current record."));

        // A save answering failure gives the reason it recorded.
        m_form->failSave = false;
        // The save call now returns failure rather than raising, and the prompt takes its reason
        // from mstrSaveError.
        m_form->failStatus = true;
        m_form->mstrSaveError = "Another user changed this description.";
        QVERIFY(!SaveCurrentForm());
        QCOMPARE(second.saves, 1);
        QVERIFY(prompts.History()[1].text.contains("Another user changed this description."));
    }

    void tableFields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("widthRange");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("alignment");
        // Width range is 0 for a percentage and 1 otherwise, including when no width is given. The
        // width text keeps only the digits. Alignment is 1 for left, 2 for right, 3 for center in
        // any letter case, and 0 for anything else or when absent.
        QTest::newRow("percent") << "<table width=80%>" << 0 << "80" << 0;
        QTest::newRow("pixels") << "<table width=400 align=left>" << 1 << "400" << 1;
        QTest::newRow("no width") << "<table align=RIGHT>" << 1 << "" << 2;
        QTest::newRow("centre in any case") << "<TABLE WIDTH=\"100%\" ALIGN=CeNtEr>" << 0 << "100" << 3;
        QTest::newRow("unknown alignment") << "<table align=justify>" << 1 << "" << 0;
    }
    void tableFields()
    {
        QFETCH(QString, table);
        QFETCH(int, widthRange);
        QFETCH(QString, width);
        QFETCH(int, alignment);
        const TableDialogFields fields = TableFieldsFromElement(FirstTable(table));
        QCOMPARE(fields.cboWidthRange, widthRange);
        QCOMPARE(fields.txtWidth, width);
        QCOMPARE(fields.cboAlignment, alignment);
        // For an existing table, the rows-and-columns page is always disabled.
        QVERIFY(!fields.rowsAndColsPageEnabled);
    }

    void setTableAttributes()
    {
        QList<TableDialogFields> shown;
        // The factory returns a recording dialog, so SetTableAttributes fills the fields without
        // blocking.
        TableDialog::SetFactory([&shown] { return std::make_unique<RecordingTableDialog>(shown); });
        SetTableAttributes(
            FirstTable("<table height=50% border=2 cellSpacing=3 cellPadding=4 borderColor=#111111 "
                       "borderColorDark=#222222 borderColorLight=#333333 bgColor=#444444><tr><td>x</table>"));
        QCOMPARE(shown.size(), 1);
        const TableDialogFields& f = shown.first();
        // A percentage height maps to range 0. The other attributes are copied into their text
        // fields exactly as written.
        QCOMPARE(f.cboHeightRange, 0);
        QCOMPARE(f.txtHeight, QString("50"));
        QCOMPARE(QStringList({f.txtBorder, f.txtSpacing, f.txtPading, f.txtBorderColor, f.txtBorderShadow,
                              f.txtBorderLight, f.txtBackGroundColor}),
                 QStringList({"2", "3", "4", "#111111", "#222222", "#333333", "#444444"}));

        // With no factory, there is no dialog to show. SetTableAttributes then logs one bug entry
        // instead.
        TableDialog::SetFactory({});
        SetTableAttributes(FirstTable("<table>"));
        QCOMPARE(m_env->BugLogEntries(), 1);
    }

private:
    // Owned through pointers so that init and cleanup fix the creation and destruction order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeDescriptionForm> m_form;
};

// Runs under a QCoreApplication, so nothing here may need real widgets.
QTEST_GUILESS_MAIN(tst_EditorState)
#include "tst_EditorState.moc"
