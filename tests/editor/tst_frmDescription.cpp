#include "FakeEditorPanes.h"
#include "MainWindowFixture.h"
#include "ModelFixture.h"
#include "NestedShapes.h"

#include "core/ActiveEditor.h"
#include "core/DecmdCommands.h"
#include "core/MainToolbars.h"
#include "core/OpenForms.h"
#include "core/ui/WidgetPrompts.h"
#include "editor/frmDescription.h"
#include "mainwindow/PaneDock.h"
#include "mainwindow/WindowServicesInstall.h"
#include "mainwindow/frmExplorer.h"
#include "model/Procedure.h"
#include "model/SubTest.h"
#include "platform/HtmlDocument.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QSplitter>
#include <QtTest>

using ModelFixture::Run;

namespace {

frmDescription* Form(QMdiSubWindow* sub)
{
    return sub ? qobject_cast<frmDescription*>(sub->widget()) : nullptr;
}

FakeHtmlEditor* Fake(HtmlEditor* editor)
{
    return static_cast<FakeHtmlEditor*>(editor);
}

// Questions answered OK, each with the stored description of sub-test `id` at the moment it
// showed.
class StoreWatchingPrompts final : public Prompts
{
public:
    explicit StoreWatchingPrompts(int id) : m_id(id) { setPrompts(this); }
    ~StoreWatchingPrompts() override { setPrompts(nullptr); }

    using Prompts::Message;
    Answer Message(const QString& text, const QString&, Icon icon, Buttons buttons, Answer preselected) override
    {
        shown << text;
        storedThen << ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = ?", {m_id}).toString();
        // A warning whose Enter and Escape both keep the text unstored.
        choiceOnly =
            choiceOnly && icon == Icon::Exclamation && buttons == Buttons::OkCancel && preselected == Answer::Cancel;
        return Answer::Ok;
    }
    std::optional<QString> InputText(const QString&, const QString&, const QString&, int) override { return {}; }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString Folder(const QString&, const QString&) override { return {}; }
    std::optional<QColor> Colour(const QColor&) override { return {}; }
    std::optional<QFont> Font(const QFont&) override { return {}; }

    QStringList shown;
    QStringList storedThen;
    bool choiceOnly = true;

private:
    int m_id;
};

// The user edits a pane: one character of its text changed, as typing does.
void Type(HtmlEditor* editor, const QString& from, const QString& to)
{
    FakeHtmlEditor* fake = Fake(editor);
    const QString document = fake->DocumentHTML();
    QVERIFY2(document.contains(from), qPrintable(document));
    fake->SetDocumentHTML(QString(document).replace(from, to));
    fake->SetDirty(true);
}

}  // namespace

// Description windows in the main window, on scripted panes: one window per item, the edit mode
// they switch, the question before a close, the format toolbar following the caret.
class tst_frmDescription : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetEditorPaneFactory(FakeEditorPane); }
    void cleanupTestCase() { SetEditorPaneFactory({}); }
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        QVERIFY2(m_fixture->Prepare(), qPrintable(m_fixture->Error()));
        Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (1, 'One', '<P>first</P>')");
        Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (12, 'Twelve', '<P>twelfth</P>')");
        Run("INSERT INTO PROCEDURES (ID, NAME, DESCRIPTION, RESULT) VALUES (7, 'Check Procedure', "
            "'<P>steps</P>', '<P>outcome</P>')");
        m_window = m_fixture->Load();
        QVERIFY(m_window);
        InstallWindowServices(m_window);
        gMainToolbars().cboStyles.SetItems({});
    }
    void cleanup()
    {
        m_window = nullptr;
        m_fixture.reset();
    }

    void oneWindowPerItemAndEditMode();
    void procedureWindowHasTwoPanes();
    void closeQuestion_data();
    void closeQuestion();
    void escapeKeepsEdits_data();
    void escapeKeepsEdits();
    void formatButtonsFollowTheCaret_data();
    void formatButtonsFollowTheCaret();
    void focusDecidesTheActivePane();
    void titlesShowAmpersands();
    void showsTheDescriptionAsJudged();
    void opening_tellsWhatTheViewLeavesOut_data();
    void opening_tellsWhatTheViewLeavesOut();
    void opening_showsTheNestingStored_data() { NestedShapes::AddRows(); }
    void opening_showsTheNestingStored();
    void saving_tellsWhatItLeavesOutFirst_data();
    void saving_tellsWhatItLeavesOutFirst();
    void saving_tellsBothPanesOnce();
    void saving_asksAgainForAnotherPicture();
    void saving_cancelledKeepsTheWindow();

private:
    frmDescription* Open(const QString& id)
    {
        SubTest item;
        if (item.Find(id) != 0 || item.LoadDocument() != 0)
            return nullptr;
        frmDescription* form = Form(Area()->currentSubWindow());
        // The panes complete their loads as a real editor does: after the window is filled.
        if (form && !QTest::qWaitFor([form] { return form->DHTMLEditInitialized; }))
            return nullptr;
        return form;
    }
    QMdiArea* Area() const { return m_window->MdiArea(); }
    bool EditMode() const { return m_window->Commands().Enabled("mnuFileSave"); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMdi* m_window = nullptr;
};

void tst_frmDescription::oneWindowPerItemAndEditMode()
{
    QVERIFY(!EditMode());
    frmDescription* one = Open("1");
    QVERIFY(one);
    QVERIFY(EditMode());
    frmDescription* twelve = Open("12");
    QVERIFY(twelve && twelve != one);
    QCOMPARE(one->mstrTitle, QString("Description SubTest : 1 "));
    QCOMPARE(Area()->subWindowList().size(), 2);
    QCOMPARE(Area()->currentSubWindow()->windowTitle(), QString("Twelve"));
    QCOMPARE(OpenForms::Active(), twelve);

    // Item 1 again: its window comes forward, no third one.
    QCOMPARE(Open("1"), one);
    QCOMPARE(Area()->subWindowList().size(), 2);
    QCOMPARE(OpenForms::Active(), one);
    QCOMPARE(gMainToolbars().cboStyles.Items(), QStringList({"Normal", "Heading 1"}));
    QVERIFY(one->DHTMLEdit2() == nullptr);
    QVERIFY(!one->Splitter());

    // Unchanged windows close without a question; the last one switches the edit mode off.
    QVERIFY(Area()->currentSubWindow()->close());
    QCOMPARE(Area()->subWindowList().size(), 1);
    QVERIFY(EditMode());
    QVERIFY(m_window->CloseChildWindows());
    QVERIFY(!EditMode());
    QVERIFY(OpenForms::All().isEmpty());
    QVERIFY(m_fixture->Prompts.Messages().isEmpty());
}

void tst_frmDescription::procedureWindowHasTwoPanes()
{
    Procedure procedure;
    QCOMPARE(procedure.Find("7"), 0);
    QCOMPARE(procedure.LoadDocument(), 0);
    frmDescription* form = Form(Area()->currentSubWindow());
    QVERIFY(form);
    QVERIFY(form->DHTMLEdit2());
    QVERIFY(form->Splitter());
    // Both first loads count, whichever completes last: the editor's own text is the saved one.
    QTRY_VERIFY(form->DHTMLEditInitialized);
    QVERIFY(form->mstrLastSaved.contains("<p>steps</p>"));
    QVERIFY(form->mstrLastSaved2.contains("<p>outcome</p>"));
    QVERIFY(!form->DocumentChanged());

    // The description pane keeps its height when the window grows.
    Area()->currentSubWindow()->resize(600, 400);
    QTRY_VERIFY(form->Splitter()->sizes().at(0) > 0);
    const int description = form->Splitter()->sizes().at(0);
    Area()->currentSubWindow()->resize(600, 700);
    QTRY_VERIFY(form->Splitter()->sizes().at(1) > 0);
    QCOMPARE(form->Splitter()->sizes().at(0), description);

    QVERIFY(Area()->currentSubWindow()->close());
    QVERIFY(m_fixture->Prompts.Messages().isEmpty());
}

void tst_frmDescription::closeQuestion_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answers");  // Y yes, N no, E Escape
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    const QString question = "Do you want to save the document ?";
    const QString failed = "An error occurred while saving the current document.";
    QTest::newRow("unchanged") << false << "" << false << QStringList() << true << "<P>first</P>";
    QTest::newRow("yes") << true << "Y" << false << QStringList{question} << true << "<p>typed</p>";
    QTest::newRow("no") << true << "N" << false << QStringList{question} << true << "<P>first</P>";
    QTest::newRow("escape, then yes") << true << "EY" << false << QStringList{question} << true << "<p>typed</p>";
    // The edits stay in the open window; the program's exit stops there too.
    // The user is told why.
    const QString why = "\n\nRow cannot be located for updating: SUBTEST 1 is no longer in the database.";
    QTest::newRow("yes, save fails") << true << "Y" << true << QStringList{question, failed + why} << false << "";
}

void tst_frmDescription::closeQuestion()
{
    QFETCH(bool, edited);
    QFETCH(QString, answers);
    QFETCH(bool, saveFails);
    QFETCH(QStringList, messages);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    frmDescription* form = Open("1");
    QVERIFY(form);
    QPointer<QMdiSubWindow> sub = Area()->currentSubWindow();
    if (edited) {
        Fake(form->DHTMLEdit1())->SetDocumentHTML(form->DHTMLEdit1()->DocumentHTML().replace("first", "typed"));
        Fake(form->DHTMLEdit1())->SetDirty(true);
    }
    if (saveFails)
        Run("DELETE FROM SUBTEST WHERE ID = 1");
    for (const QChar answer : answers) {
        if (answer == 'E')
            m_fixture->Prompts.PushEscape();
        else
            m_fixture->Prompts.Push(answer == 'Y' ? Prompts::Answer::Yes : Prompts::Answer::No);
    }

    QCOMPARE(m_window->CloseChildWindows(), closed);
    QCOMPARE(m_fixture->Prompts.Messages(), messages);
    QTRY_COMPARE(sub.isNull(), closed);
    QCOMPARE(EditMode(), !closed);
    QCOMPARE(ModelFixture::Scalar("SELECT COUNT(*) FROM SUBTEST WHERE ID = 1 AND DESCRIPTION = ?", {stored}).toInt(),
             stored.isEmpty() ? 0 : 1);
    if (!closed) {
        QVERIFY(form->DHTMLEdit1()->DocumentHTML().contains("typed"));
        // Answering No lets it go.
        m_fixture->Prompts.Push(Prompts::Answer::No);
        QVERIFY(m_window->CloseChildWindows());
        QTRY_VERIFY(sub.isNull());
    }
}

void tst_frmDescription::escapeKeepsEdits_data()
{
    QTest::addColumn<bool>("escape");  // else the box's close button
    QTest::addColumn<bool>("quit");    // else the window's own close
    QTest::newRow("escape, closing the window") << true << false;
    QTest::newRow("close box, closing the window") << false << false;
    QTest::newRow("escape, quitting") << true << true;
    QTest::newRow("close box, quitting") << false << true;
}

// On the real message box, Escape and its close box do not answer the save question: it stays
// until a button is pressed, and the edits are not thrown away.
void tst_frmDescription::escapeKeepsEdits()
{
    QFETCH(bool, escape);
    QFETCH(bool, quit);
    frmDescription* form = Open("1");
    QVERIFY(form);
    QPointer<QMdiSubWindow> sub = Area()->currentSubWindow();
    Fake(form->DHTMLEdit1())->SetDocumentHTML(form->DHTMLEdit1()->DocumentHTML().replace("first", "typed"));
    Fake(form->DHTMLEdit1())->SetDirty(true);
    WidgetPrompts widgets(m_window);
    setPrompts(&widgets);
    bool dismissed = false;
    bool stayed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!dismissed) {
            dismissed = true;
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            return;
        }
        stayed = box->isVisible() && box->text() == "Do you want to save the document ?";
        poll.stop();
        box->button(QMessageBox::Yes)->click();
    });
    poll.start(20);
    const bool closed = quit ? m_window->close() : sub->close();
    setPrompts(&m_fixture->Prompts);
    QVERIFY(dismissed);
    QVERIFY(stayed);
    QVERIFY(closed);
    QTRY_VERIFY(sub.isNull());
    QCOMPARE(ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 1").toString(), QString("<p>typed</p>"));
}

void tst_frmDescription::formatButtonsFollowTheCaret_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("disabled") << int(Decmd::DISABLED) << false << false;
    QTest::newRow("enabled") << int(Decmd::ENABLED) << true << false;
    QTest::newRow("latched") << int(Decmd::LATCHED) << true << true;
}

void tst_frmDescription::formatButtonsFollowTheCaret()
{
    QFETCH(int, status);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    frmDescription* form = Open("1");
    QVERIFY(form);
    FakeHtmlEditor* editor = Fake(form->DHTMLEdit1());
    for (const int command : gFormatCommandIds)
        editor->SetStatus(command, status);
    // The opposite state first, so that every button must change.
    ToolbarModel& toolbar = gMainToolbars().tlbFormat;
    for (const QString& key : gFormatButtonKeys) {
        toolbar.SetEnabled(key, !enabled);
        toolbar.SetPressed(key, !pressed);
    }
    emit editor->DisplayChanged();
    for (const QString& key : gFormatButtonKeys) {
        QVERIFY2(toolbar.HasButton(key), qPrintable(key));
        QCOMPARE(toolbar.Enabled(key), enabled);
        QCOMPARE(toolbar.Pressed(key), pressed);
    }
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 0);

    // A failing editor is logged and stops the update.
    editor->FailOn(gFormatCommandIds[0]);
    emit editor->DisplayChanged();
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 1);
    QVERIFY(m_fixture->Environment.BugLog().contains("Error_DisplayChanged : "));
}

void tst_frmDescription::focusDecidesTheActivePane()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    Procedure procedure;
    QCOMPARE(procedure.Find("7"), 0);
    QCOMPARE(procedure.LoadDocument(), 0);
    frmDescription* form = Form(Area()->currentSubWindow());
    QVERIFY(form);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));

    form->ExpectedView()->setFocus();
    QTRY_COMPARE(form->ActiveControlName(), QString("DHTMLEdit2"));
    QCOMPARE(ActiveEditor(), form->DHTMLEdit2());
    form->DescriptionView()->setFocus();
    QTRY_COMPARE(form->ActiveControlName(), QString("DHTMLEdit1"));
    // The explorer's dock has the focus: no pane is edited.
    m_window->Explorer()->setFocus();
    QTRY_VERIFY(m_window->Explorer()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == m_window->Explorer());
    QCOMPARE(form->ActiveControlName(), QString());
    QCOMPARE(ActiveEditor(), nullptr);

    // The pane's context menu is the main window's Edit menu.
    emit form->DHTMLEdit1()->ShowContextMenu(10, 10);
    QMenu* edit = m_window->Menu("mnuEdit");
    QTRY_VERIFY(edit->isVisible());
    edit->hide();
    m_fixture->Prompts.Push(Prompts::Answer::No);
    QVERIFY(m_window->CloseChildWindows());
}

// An item named "R&D" shows as typed in its window's tab, not as a shortcut mark under "D".
void tst_frmDescription::titlesShowAmpersands()
{
    Run("UPDATE SUBTEST SET NAME = 'R&D && QA' WHERE ID = 12");
    QVERIFY(Open("1"));
    QVERIFY(Open("12"));
    auto* tabs = Area()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("One"));
    QCOMPARE(tabs->tabText(1), QString("R&&D &&&& QA"));  // QTabBar shows "&&" as one "&"
    QCOMPARE(Area()->currentSubWindow()->windowTitle(), QString("R&D && QA"));

    // Moved and retitled, each tab keeps its own title.
    tabs->moveTab(1, 0);
    Area()->subWindowList(QMdiArea::CreationOrder)[0]->setWindowTitle("A&B");
    QCOMPARE(tabs->tabText(0), QString("A&&B"));
    QCOMPARE(tabs->tabText(1), QString("One"));
}

// The editor shows a stored description as every output does: what loads a file of this
// computer, runs a script or is read otherwise by another reader is not in its page; the
// text and the plain markup are.
void tst_frmDescription::showsTheDescriptionAsJudged()
{
    Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (30, 'Hostile', "
        "'<P>Wiring</P><select><option>a</option><img src=\"file:///elsewhere/red.png\"></select>"
        "<noframes><img src=\"/elsewhere/red.png\"></noframes><script>steal()</script>"
        "<p onclick=\"steal()\"><b>kept</b></p><img src=\"data:image/svg+xml,<svg></svg>\">')");
    frmDescription* form = Open("30");
    QVERIFY(form);
    const QString shown = form->DHTMLEdit1()->DocumentHTML();
    QVERIFY2(shown.contains("<p>Wiring</p>") && shown.contains("<p><b>kept</b></p>"), qPrintable(shown));
    for (const char* gone : {"elsewhere", "steal", "onclick", "svg", "<select", "<noframes"})
        QVERIFY2(!shown.contains(QLatin1String(gone)), qPrintable(shown));
}

void tst_frmDescription::opening_tellsWhatTheViewLeavesOut_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("told");  // what the notice says, "" for no notice
    QTest::addColumn<QString>("gone");  // a text of the stored description the pane does not hold
    QTest::newRow("a picture from the web") << R"(<P>Wiring</P><img src="http://host/a.png">)"
                                            << ": 1 picture."
                                            << "host";
    QTest::newRow("pictures and a script")
        << R"(<P>Wiring<img src="https://host/a.png"></P><script>steal()</script><img src="http://host/b.png">)"
        << ": 2 pictures and 1 script."
        << "steal";
    QTest::newRow("a script's link address, an embedded page")
        << R"x(<P><a href="javascript:steal()">Wiring</a></P><iframe src="http://host/"></iframe>)x"
        << ": 1 link address and 1 embedded page."
        << "steal";
    QTest::newRow("an office command and a mail attachment")
        << R"(<P><a href="vnd.libreoffice.command:.uno:Open">Wiring</a> <a href="mailto:qa@example.com?attach=/etc/passwd">qa</a></P>)"
        << ": 1 link address and 1 mail field."
        << "attach";
    QTest::newRow("nested too deeply") << QString("<div>").repeated(HtmlDocument::kMaxNesting + 8) + "Wiring"
                                       << "shown as plain text, tags and all. Saving the description stores it"
                                       << "<div><div>";
    // A pasted web page: its form goes, its text, its link to a file and its button's label stay.
    QTest::newRow("a web page in a form")
        << R"(<form><P>Wiring <a href="file:///srv/specs/req.pdf">req</a></P><img src="http://host/a.png">)"
           R"(<button>Go</button></form>)"
        << ": 1 picture."
        << "host";
    // Only spelt otherwise: nothing to tell.
    QTest::newRow("canonical respelling") << "<P ALIGN=center>Wiring<BR></P>"
                                          << ""
                                          << "ALIGN";
}

// A stored description the view shows in part is told once, when it opens; a save after an edit
// then stores what the window shows, and tells nothing more.
void tst_frmDescription::opening_tellsWhatTheViewLeavesOut()
{
    QFETCH(QString, stored);
    QFETCH(QString, told);
    QFETCH(QString, gone);
    Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (40, 'Loose', ?)", {stored});
    frmDescription* form = Open("40");
    QVERIFY(form);
    const QStringList messages = m_fixture->Prompts.Messages();
    if (told.isEmpty()) {
        QCOMPARE(messages, QStringList());
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("\"Loose\"") && messages[0].contains(told) &&
                     messages[0].contains("Saving the description stores it"),
                 qPrintable(messages[0]));
        QCOMPARE(m_fixture->Prompts.History().at(0).icon, Prompts::Icon::Information);
    }
    QVERIFY(!form->DHTMLEdit1()->BodyInnerHTML().contains(gone));

    Type(form->DHTMLEdit1(), "Wiring", "Wirinh");
    m_fixture->Prompts.ClearHistory();
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    const QString now = ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 40").toString();
    QCOMPARE(now, form->DHTMLEdit1()->BodyInnerHTML());
    QVERIFY2(now.contains("Wirinh") && !now.contains(gone), qPrintable(now));
    if (QTest::currentDataTag() == QByteArray("a picture from the web"))
        QCOMPARE(now, QString("<p>Wirinh</p>"));
    if (QTest::currentDataTag() == QByteArray("a web page in a form"))
        QCOMPARE(now, QString("<p>Wirinh <a href=\"file:///srv/specs/req.pdf\">req</a></p>Go"));
}

// Quotes, lists and tables stored nested past eight levels open as deep as they are stored, with
// nothing to tell, and a save after an edit keeps them so.
void tst_frmDescription::opening_showsTheNestingStored()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, tag);
    QFETCH(int, levels);
    Run("INSERT INTO SUBTEST (ID, NAME, DESCRIPTION) VALUES (40, 'Nested', ?)",
        {NestedShapes::Nested(open, close, levels)});
    frmDescription* form = Open("40");
    QVERIFY(form);
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    QCOMPARE(NestedShapes::Depth(form->DHTMLEdit1()->BodyInnerHTML(), tag), levels);

    Type(form->DHTMLEdit1(), "deepest", "deeper");
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    const QString now = ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 40").toString();
    QVERIFY2(now.contains("deeper"), qPrintable(now));
    QCOMPARE(NestedShapes::Depth(now, tag), levels);
}

void tst_frmDescription::saving_tellsWhatItLeavesOutFirst_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("toldTwice");  // with the content pasted twice
    QTest::addColumn<QString>("gone");
    QTest::newRow("a picture from the web") << R"(<img src="http://host/a.png">)"
                                            << "1 picture"
                                            << "2 pictures"
                                            << "host";
    QTest::newRow("a script") << "<script>steal()</script>"
                              << "1 script"
                              << "2 scripts"
                              << "steal";
    QTest::newRow("a plug-in, a handler and a style sheet")
        << R"x(<embed src="http://host/x.swf"><p onclick="steal()" style="color:red;mso-x:1">y</p><style>p{}</style>)x"
        << "1 style setting, 1 style sheet, 1 attribute and 1 plug-in"
        << "2 style settings, 2 style sheets, 2 attributes and 2 plug-ins"
        << "steal";
}

// Pasted content the rule leaves out is asked about before the save stores the description
// without it; the pane then shows what was stored, as saved. Pasted again, it is asked again.
void tst_frmDescription::saving_tellsWhatItLeavesOutFirst()
{
    QFETCH(QString, pasted);
    QFETCH(QString, told);
    QFETCH(QString, toldTwice);
    QFETCH(QString, gone);
    frmDescription* form = Open("1");
    QVERIFY(form);
    QCOMPARE(m_fixture->Prompts.Messages(), QStringList());
    Fake(form->DHTMLEdit1())->InsertHTMLAtSelectionStart(pasted);
    const auto storedText = [] {
        return ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 1").toString();
    };

    StoreWatchingPrompts watch(1);
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(watch.shown.size(), 1);
    QVERIFY2(watch.shown[0].contains("\"One\"") && watch.shown[0].contains(": " + told + ".\n\n"),
             qPrintable(watch.shown[0]));
    QVERIFY(watch.choiceOnly);
    QCOMPARE(watch.storedThen, QStringList{"<P>first</P>"});
    const QString stored = storedText();
    QVERIFY2(stored.contains("<p>first</p>") && !stored.contains(gone), qPrintable(stored));
    QCOMPARE(form->DHTMLEdit1()->BodyInnerHTML(), stored);
    QVERIFY(!form->DHTMLEdit1()->IsDirty());
    QVERIFY(!form->DocumentChanged());

    // Edited and saved again: nothing left out, nothing to ask.
    Type(form->DHTMLEdit1(), "first", "fist");
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(watch.shown.size(), 1);
    QVERIFY(storedText().contains("fist"));

    // Pasted twice more: asked again, with all this save leaves out.
    Fake(form->DHTMLEdit1())->InsertHTMLAtSelectionStart(pasted + pasted);
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(watch.shown.size(), 2);
    QVERIFY2(watch.shown[1].contains(": " + toldTwice + ".\n\n"), qPrintable(watch.shown[1]));
    QCOMPARE(form->DHTMLEdit1()->BodyInnerHTML(), storedText());
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 0);
}

// A left-out picture swapped for another is one picture still, but not the one the user agreed
// to lose: the save asks again.
void tst_frmDescription::saving_asksAgainForAnotherPicture()
{
    const QString a = R"(<img src="http://host/a.png">)";
    const QString b = R"(<img src="http://host/b.png">)";
    frmDescription* form = Open("1");
    QVERIFY(form);
    FakeHtmlEditor* pane = Fake(form->DHTMLEdit1());
    pane->InsertHTMLAtSelectionStart(a);
    StoreWatchingPrompts watch(1);
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(watch.shown.size(), 1);

    // Picture a out, picture b in, wherever the pane still shows a.
    pane->SetDocumentHTML(pane->DocumentHTML().remove(a).replace("first", "first" + b));
    pane->SetDirty(true);
    QCOMPARE(form->SaveDescription(), 0L);
    QCOMPARE(watch.shown.size(), 2);
    QVERIFY2(watch.shown[1].contains(": 1 picture.\n\n"), qPrintable(watch.shown[1]));
    QVERIFY(!ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 1").toString().contains("host"));
}

// Choosing not to store what the rule keeps leaves the window as it was: nothing stored, the text
// and its edits in the pane, the window open, and no failure told; choosing to store, later, stores
// the description without what is left out.
void tst_frmDescription::saving_cancelledKeepsTheWindow()
{
    frmDescription* form = Open("1");
    QVERIFY(form);
    QPointer<QMdiSubWindow> sub = Area()->currentSubWindow();
    Type(form->DHTMLEdit1(), "first", "typed");
    Fake(form->DHTMLEdit1())->InsertHTMLAtSelectionStart(R"(<img src="http://host/a.png">)");
    const QString edited = form->DHTMLEdit1()->DocumentHTML();
    const auto stored = [] { return ModelFixture::Scalar("SELECT DESCRIPTION FROM SUBTEST WHERE ID = 1").toString(); };
    ScriptedPrompts& prompts = m_fixture->Prompts;

    // By the save command, then by closing the window.
    prompts.Push(Prompts::Answer::Cancel);
    QVERIFY(m_window->RunCommand("mnuFileSave"));
    prompts.Push(Prompts::Answer::Yes);
    prompts.PushEscape();
    QVERIFY(!m_window->CloseChildWindows());
    QCOMPARE(prompts.Messages().size(), 3);
    QVERIFY(prompts.Messages()[0].contains(": 1 picture.\n\n"));
    QCOMPARE(prompts.Messages()[1], QString("Do you want to save the document ?"));
    QCOMPARE(prompts.Messages()[2], prompts.Messages()[0]);
    QCOMPARE(stored(), QString("<P>first</P>"));
    QCOMPARE(form->DHTMLEdit1()->DocumentHTML(), edited);
    QVERIFY(form->DHTMLEdit1()->IsDirty());
    QVERIFY(!sub.isNull());
    QCOMPARE(m_fixture->Environment.BugLogEntries(), 0);

    prompts.Push(Prompts::Answer::Yes);
    prompts.Push(Prompts::Answer::Ok);
    QVERIFY(m_window->CloseChildWindows());
    QTRY_VERIFY(sub.isNull());
    QCOMPARE(stored(), QString("<p>typed</p>"));
    QCOMPARE(prompts.Messages().size(), 5);
    QCOMPARE(prompts.Pending(), 0);
}

// A procedure's two panes are told in one notice, and its own pictures are not told at all.
void tst_frmDescription::saving_tellsBothPanesOnce()
{
    Procedure procedure;
    QCOMPARE(procedure.Find("7"), 0);
    QCOMPARE(procedure.LoadDocument(), 0);
    frmDescription* form = Form(Area()->currentSubWindow());
    QVERIFY(form);
    QTRY_VERIFY(form->DHTMLEditInitialized);
    Fake(form->DHTMLEdit1())->InsertHTMLAtSelectionStart("<script>steal()</script>");
    Fake(form->DHTMLEdit2())->InsertHTMLAtSelectionStart(R"(<img src="http://host/a.png">)");
    m_fixture->Prompts.Push(Prompts::Answer::Ok);
    QCOMPARE(form->SaveDescription(), 0L);
    const QStringList messages = m_fixture->Prompts.Messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(": 1 picture and 1 script.\n\n"), qPrintable(messages[0]));
    QCOMPARE(ModelFixture::Scalar("SELECT DESCRIPTION FROM PROCEDURES WHERE ID = 7").toString(),
             QString("<p>steps</p>"));
    QCOMPARE(ModelFixture::Scalar("SELECT RESULT FROM PROCEDURES WHERE ID = 7").toString(), QString("<p>outcome</p>"));
    // Both panes show what was stored, as saved: the window closes without a question.
    QCOMPARE(form->DHTMLEdit1()->BodyInnerHTML(), QString("<p>steps</p>"));
    QCOMPARE(form->DHTMLEdit2()->BodyInnerHTML(), QString("<p>outcome</p>"));
    QVERIFY(m_window->CloseChildWindows());
    QCOMPARE(m_fixture->Prompts.Messages().size(), 1);
}

QTEST_MAIN(tst_frmDescription)
#include "tst_frmDescription.moc"
