// The web view editor against real pages: what it keeps of a document, what it never runs, its
// command states and commands, and its recovery from a dead renderer.
#include "EditorPageScript.h"
#include "HostilePictures.h"
#include "LinkAddresses.h"
#include "ScriptedPrompts.h"
#include "SecondFoundry.h"
#include "TestClocks.h"
#include "TestEnvironment.h"

#include "core/DescriptionForm.h"
#include "core/MainToolbars.h"
#include "core/OpenForms.h"
#include "core/TableDialog.h"
#include "editor/EditorCommands.h"
#include "editor/FindDialog.h"
#include "editor/FontDialog.h"
#include "editor/WebEngineHtmlEditor.h"
#include "platform/WebEngineSanitizerOptions.h"
#include "platform/Globals.h"
#include "platform/HtmlDocument.h"
#include "platform/HtmlSanitizer.h"
#include "platform/KvlError.h"
#include "platform/Settings.h"
#include "publishing/PictureFile.h"
#include "publishing/PictureFolder.h"
#include "publishing/LocalReferences.h"
#include "publishing/PictureReferences.h"
#include "publishing/modEdition.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

namespace {

// A description window of one real editor, which has the focus.
class OnePaneForm : public DescriptionForm
{
public:
    // Registers the form with OpenForms for as long as it exists, and the destructor removes it. A
    // form made on the stack inside a test block is therefore never left registered once that
    // block ends, even when a check returns early.
    explicit OnePaneForm(HtmlEditor* editor) : m_editor(editor) { OpenForms::Add(this); }
    ~OnePaneForm() override { OpenForms::Remove(this); }
    QString Caption() const override { return QStringLiteral("Item"); }
    void SetCaption(const QString&) override {}
    QString Tag() const override { return QString(); }
    void SetTag(const QString&) override {}
    // Commands reach the editor through the active form. This form gives them its one real editor
    // as the first pane and nullptr as the second. ActiveControlName names the first pane, so a
    // command sent through the form lands on the editor under test.
    HtmlEditor* DHTMLEdit1() override { return m_editor; }
    HtmlEditor* DHTMLEdit2() override { return nullptr; }
    QString ActiveControlName() const override { return QStringLiteral("DHTMLEdit1"); }
    long SaveDescription() override { return 0; }

private:
    // Not owned. The editor belongs to the test's host widget, which cleanup destroys after every
    // form made inside a test has gone out of scope.
    HtmlEditor* m_editor;
};

// Keeps the fields the table dialog would show.
class RecordingTableDialog : public TableDialog
{
public:
    // The list belongs to the calling test. ShowModal only appends the fields it was given, so the
    // test can count how often the dialog was asked for and read what it would have shown. The
    // list must outlive the dialog; the factory that makes this dialog is reset before the list
    // goes out of scope.
    explicit RecordingTableDialog(QList<TableDialogFields>* shown) : m_shown(shown) {}
    void ShowModal(const TableDialogFields& fields) override { m_shown->append(fields); }

private:
    QList<TableDialogFields>* m_shown;
};

// Every page built by Page has this head and style sheet. styleSheetSwapped expects StyleSheetText
// to read back exactly "P { margin: 0 }" from this STYLE element.
constexpr auto kHead =
    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD>"
    "<STYLE>P { margin: 0 }</STYLE><BODY>";
constexpr auto kTail = "</BODY></HTML>";

// Wraps a body fragment in the fixed head and tail. For example, Page("<P>x</P>") is kHead, then
// "<P>x</P>", then "</BODY></HTML>". An empty fragment gives a page whose body holds nothing,
// which emptyPaneHoldsItsCaretInAParagraph relies on.
QString Page(const QString& body)
{
    return QLatin1String(kHead) + body + QLatin1String(kTail);
}

// The command's dialog was cancelled: it raises so, and shows nothing else.
void ExpectCancelled(HtmlEditor& editor, int command, int option = Decmd::OPT_DODEFAULT)
{
    // A return without an exception fails through QFAIL. A KvlError with any number other than
    // kCancelled fails the comparison. The picture and font callers pass OPT_PROMPTUSER, so their
    // dialog is asked for rather than skipped.
    try {
        editor.ExecCommand(command, option);
        QFAIL("The cancelled command did not raise.");
    } catch (const KvlError& error) {
        QCOMPARE(error.Number(), KvlError::kCancelled);
    }
}

}  // namespace

// QtTest runs init before each slot and cleanup after it, so every slot starts with a new
// environment, new scripted prompts and a fresh editor in a shown host. A slot with a `_data`
// partner runs once per row that partner adds.
class tst_WebEngineHtmlEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bodyKeptAsSet_data();
    void bodyKeptAsSet();
    void laterDocumentReplacesOneUnderWay();
    void storedContentNeverRunsOrNavigates();
    void boldOnSelectedWordLatches();
    void pushedStatesFollowTheCaret();
    void copyAndPasteThroughTheClipboard();
    void hiddenPaneStillReports();
    void listenersMayAskTheEditor();
    void rightClickAsksForTheWindowsMenu();
    void typedCharacterMakesTheDocumentDirty();
    void typedLinesAreParagraphs_data();
    void typedLinesAreParagraphs();
    void emptyPaneHoldsItsCaretInAParagraph();
    void enteredTextIsParagraphs_data();
    void enteredTextIsParagraphs();
    void largePageOpensAndSavesWhole();
    void listenersHearOnceNoAnswerIsAwaited();
    void blockFormatNamesAtOnce();
    void blockFormatsSetAndRead_data();
    void blockFormatsSetAndRead();
    void fontValuesAndMixedSelection();
    void commandsOnSelectedWord_data();
    void commandsOnSelectedWord();
    void listCommandsUndoAsOneStep_data();
    void listCommandsUndoAsOneStep();
    void blockFormatsUndoAsOneStep_data();
    void blockFormatsUndoAsOneStep();
    void failedUndoLeavesTheDocumentWhole();
    void tableCommands_data();
    void tableCommands();
    void cellCommandStates();
    void cellCommandsUndoInTurnWithTyping();
    void pasteHtml_data();
    void pasteHtml();
    void pasteOnceAndNeverAnExplorerItem();
    void commandGivenUpOnNeverRunsLate_data();
    void commandGivenUpOnNeverRunsLate();
    void insertAtSelectionStart_data();
    void insertAtSelectionStart();
    void reloadKeepsTheDirtyBaseline();
    void reloadedSourceNeverRuns();
    void explorerItemNeverDropped();
    void tableSelectedAsAWhole();
    void hyperlinkAskedFor();
    void linksSurviveSaveAndOpen();
    void pictureAskedFor_data();
    void pictureAskedFor();
    void fontDialogApplied();
    void listedFamilyApplied_data();
    void listedFamilyApplied();
    void findDialogOnePerEditor();
    void styleSheetSwapped();
    void picturesResolveInTheImagesFolder();
    void outsidePicturesNeverShow_data();
    void outsidePicturesNeverShow();
    void picturesKeptAsFilesShow();
    void srcdocFrameNeverShows();
    void deadRendererReloadsTheLastCopy();

private:
    // Spies on DocumentComplete before the HTML is set, so a completion signalled during the call
    // itself is still counted, then waits up to the event deadline for it.
    void Load(const QString& html);
    // Loads and waits for the page's first report: a long page is laid out before the page
    // answers again, which takes seconds on a loaded machine, longer than a question waits.
    void LoadLaidOut(const QString& html);
    // Runs a script in the editor's own world, where the page's scripting switch does not reach.
    QVariant Script(const QString& source);
    // Selects the text `word` of the body's first text node holding it.
    void Select(const QString& word);
    // Selects from the start of `first` to the end of `last`.
    void SelectAcross(const QString& first, const QString& last);
    // The elements with their attributes sorted and the text between them, as the program's
    // parser reads `html`.
    static QString Parsed(const QString& html);
    // Elements with their attributes and text, as the browser parses `html` inside a BODY.
    QString Shape(const QString& html);
    // Drags `text` in from outside and drops it at `at`.
    void Drop(const QPoint& at, const QString& text);
    // The page as Chromium prints it to PDF; empty when it did not answer.
    QByteArray PagePdf() const;

    // Made first and destroyed last, so the editor is built and torn down inside this test's
    // settings and folders.
    std::unique_ptr<TestEnvironment> m_environment;
    // Holds the answers the editor's prompts receive. It records every prompt shown, and it
    // records the messages that the hyperlink, picture and crash tests read back.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Owns the editor's widgets. Resetting it in cleanup is what destroys the editor.
    std::unique_ptr<QWidget> m_host;
    // Not deleted directly. It is made with the host as parent, and cleanup checks that it is gone
    // once the host is.
    WebEngineHtmlEditor* m_editor = nullptr;
};

void tst_WebEngineHtmlEditor::init()
{
    // Created before the editor. picturesResolveInTheImagesFolder relies on the view having been
    // made in this test's environment, whose images folder its pictures resolve in.
    m_environment = std::make_unique<TestEnvironment>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_host = std::make_unique<QWidget>();
    // Host and view share one size, so every point the tests compute from the page's own boxes,
    // such as clicks, drops and borders, falls inside the visible view.
    m_host->resize(640, 480);
    m_editor = new WebEngineHtmlEditor(m_host.get());
    m_editor->View()->resize(640, 480);
    // The window must be exposed before any test starts. Mouse and key events need a mapped
    // widget, and a hidden page draws no frames.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void tst_WebEngineHtmlEditor::cleanup()
{
    // The QPointer turns null when the editor object is destroyed. This is how cleanup proves that
    // resetting the host took the editor with it, before the prompts and environment it may use
    // are destroyed.
    QPointer<HtmlEditor> editor(m_editor);
    m_host.reset();
    // Deleting the view deletes its editor.
    QVERIFY(editor.isNull());
    // Prompts and environment go only after the editor, in reverse order of their making in init.
    m_prompts.reset();
    m_environment.reset();
}

void tst_WebEngineHtmlEditor::Load(const QString& html)
{
    QSignalSpy complete(m_editor, &HtmlEditor::DocumentComplete);
    m_editor->SetDocumentHTML(html);
    QVERIFY(complete.wait(kEventDeadlineMs));
}

void tst_WebEngineHtmlEditor::LoadLaidOut(const QString& html)
{
    // The spy starts before Load. The page's first DisplayChanged may arrive while Load is still
    // waiting for completion; then the count is already positive and no second wait is made.
    QSignalSpy reported(m_editor, &HtmlEditor::DisplayChanged);
    Load(html);
    QVERIFY(reported.count() > 0 || reported.wait(kEventDeadlineMs));
}

QVariant tst_WebEngineHtmlEditor::Script(const QString& source)
{
    // Every page query and selection script in these tests goes through this helper, on the view's
    // current page.
    return RunEditorScript(m_editor->View()->page(), source);
}

void tst_WebEngineHtmlEditor::Select(const QString& word)
{
    // Fails with the word as its message when no text node of the body holds it.
    QVERIFY2(SelectEditorText(m_editor->View()->page(), word), qPrintable(word));
}

void tst_WebEngineHtmlEditor::SelectAcross(const QString& first, const QString& last)
{
    // find walks the body's text nodes in document order and returns the first node whose text
    // contains the word, with the word's offset. Both words are searched from the body's start.
    // The selection runs from the first word's start to the last word's end. For example, "XX" and
    // "YY" over "<p>aXX</p>table<p>YYb</p>" select from offset 1 of "aXX" to offset 2 of "YYb".
    // Each word goes into the script as a double-quoted string literal.
    const QString script =
        QStringLiteral(R"((() => {
        const find = word => {
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const at = node.data.indexOf(word);
                if (at >= 0)
                    return [node, at];
            }
            return null;
        };
        const from = find(%1);
        const to = find(%2);
        if (!from || !to)
            return false;
        getSelection().setBaseAndExtent(from[0], from[1], to[0], to[1] + %2.length);
        return true;
    })())")
            .arg(QLatin1Char('"') + first + QLatin1Char('"'), QLatin1Char('"') + last + QLatin1Char('"'));
    // The script returns false when either word is missing. The failure message then reads
    // "first..last".
    QVERIFY2(Script(script).toBool(), qPrintable(first + QLatin1String("..") + last));
}

void tst_WebEngineHtmlEditor::Drop(const QPoint& at, const QString& text)
{
    // The drop goes to the view itself, not its focus proxy.
    QWebEngineView* view = m_editor->View();
    // Lives on the stack. This works because sendEvent delivers each event synchronously, before
    // the data goes out of scope.
    QMimeData data;
    data.setText(text);
    // Enter, move and drop are sent in the order a real drag goes through them, all at the same
    // point and all offering only a copy.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &dropped);
}

// Renders `html` as the program's own HtmlDocument reads it. Each written tag becomes a token
// carrying its tag and its attributes, which are sorted and written as name=value. Text between
// tags has five entities decoded. Two bodies that differ only in attribute order, quoting or
// entity spelling therefore compare equal. For example, hyperlinkAskedFor expects an href holding
// quotes and "&" to come out as the raw address.
QString tst_WebEngineHtmlEditor::Parsed(const QString& html)
{
    struct Token
    {
        // Offset and length of the tag in the source, so the text between tags can be cut out
        // around it.
        qsizetype at;
        qsizetype length;
        QString text;
    };
    const HtmlDocument document(html);
    QList<Token> tokens;
    for (const HtmlElement& element : document.Elements()) {
        // Elements the parser implies without a tag in the source are skipped. Only what the
        // source writes appears, so an inserted tbody that was never written does not show.
        if (!element.InSource())
            continue;
        QStringList attributes;
        for (const HtmlAttribute& attribute : element.attributes)
            attributes << attribute.name + QLatin1Char('=') + attribute.value;
        // Attributes are sorted before the tag name is put first, so "<img src=a align=b>" and
        // "<img align=b src=a>" give the same token.
        attributes.sort();
        attributes.prepend(element.tag);
        tokens.append({element.start, element.startTagLength, QLatin1Char('<') + attributes.join(' ') + '>'});
        if (element.HasEndTag())
            tokens.append({element.endTagStart, element.endTagLength, QStringLiteral("</%1>").arg(element.tag)});
    }
    // Sorted by offset, because the cutting below needs tags in source order. Each start tag and
    // end tag was appended as its element was visited.
    std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) { return a.at < b.at; });
    // "&amp;" is decoded last. Decoding it first would turn "&amp;lt;" into "&lt;" and then into
    // "<"; in this order it stays the text "&lt;". A no-break space entity and a literal U+00A0
    // compare the same.
    const auto text = [](QString part) {
        return part.replace(QLatin1String("&nbsp;"), QStringLiteral("\u00a0"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
    };
    QString parsed;
    qsizetype at = 0;
    for (const Token& token : std::as_const(tokens)) {
        // The text from the end of the previous tag to the start of this one, decoded, followed by
        // this tag's token.
        parsed += text(html.mid(at, token.at - at)) + token.text;
        at = token.at + token.length;
    }
    // Whatever follows the last tag is kept as trailing text.
    return parsed + text(html.mid(at));
}

// Uses the browser's own DOMParser, in the editor's script world, so both sides are parsed the
// same way. Tag names come out in the case the DOM gives. Attributes are sorted, text nodes are in
// double quotes, and each element closes with "</>". Comments and other nodes give an empty
// string. For example, "<P>a<B>b</B></P>" gives <P>"a"<B>"b"</></>.
QString tst_WebEngineHtmlEditor::Shape(const QString& html)
{
    const QString script = QStringLiteral(R"((() => {
        const shape = node => {
            if (node.nodeType === Node.TEXT_NODE)
                return '"' + node.data + '"';
            if (node.nodeType !== Node.ELEMENT_NODE)
                return '';
            const attributes = Array.from(node.attributes, a => a.name + '=' + a.value).sort().join(' ');
            return '<' + node.tagName + (attributes ? ' ' + attributes : '') + '>' +
                   Array.from(node.childNodes, shape).join('') + '</>';
        };
        return shape(new DOMParser().parseFromString('<body>' + %1 + '</body>', 'text/html').body);
    })())");
    // The HTML is embedded as a JavaScript template literal. Backslashes are doubled first, so the
    // backslashes added for backticks are not doubled again. "${" is escaped so nothing in the
    // source is interpolated. For example, a`b becomes `a\`b`.
    QString literal = html;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('`'), QLatin1String("\\`"));
    literal.replace(QLatin1String("${"), QLatin1String("\\${"));
    return Script(script.arg(QLatin1Char('`') + literal + QLatin1Char('`'))).toString();
}

void tst_WebEngineHtmlEditor::bodyKeptAsSet_data()
{
    // Each row is a body in the older style of stored descriptions: upper-case tags, unquoted
    // values, unclosed elements, entities and characters outside the BMP.
    QTest::addColumn<QString>("body");
    QTest::newRow("legacy table attributes") << QStringLiteral(
        "<TABLE border=1 cellPadding=2 cellSpacing=0 width=\"80%\" bgColor=#ffffcc>"
        "<TR><TD width=\"20%\" vAlign=top>a</TD><TD noWrap>b</TD></TR></TABLE>");
    QTest::newRow("upper-case tags") << QStringLiteral(
        "<P ALIGN=CENTER><B>Bold</B> and <I>italic</I><BR>line</P>"
        "<UL><LI>one<LI>two</UL><FONT face=Arial size=2>x</FONT>");
    QTest::newRow("emoji and separators")
        << QStringLiteral("<P>Ready \U0001F680 go \u2028 next \u2029 end \u00e9t\u00e9</P>");
    QTest::newRow("unclosed tags") << QStringLiteral("<P>first<P>second <B>bold <I>both</P>");
    QTest::newRow("comment and entities") << QStringLiteral("<!-- note --><P>a &lt;b&gt; &amp; &nbsp;c</P>");
}

// The browser writes tags in lower case, quotes every attribute value, closes what the source
// left open and writes a no-break space as an entity: the elements, attributes and text stay.
void tst_WebEngineHtmlEditor::bodyKeptAsSet()
{
    // The kept body differs in text from the source, so the two are compared through Shape, which
    // sees only elements, attributes and text.
    QFETCH(QString, body);
    Load(Page(body));
    const QString kept = m_editor->BodyInnerHTML();
    QCOMPARE(Shape(kept), Shape(body));
    // Loading alone never makes the document dirty, however much the browser rewrote it.
    QVERIFY(!m_editor->IsDirty());
    // The whole page goes back in as it came out.
    const QString page = m_editor->DocumentHTML();
    // The page comes out in the browser's lower case. It carries no contenteditable attribute, so
    // the editing switch is never saved into a description.
    QVERIFY2(page.startsWith(QLatin1String("<html>")), qPrintable(page.left(60)));
    QVERIFY(!page.contains(QLatin1String("contenteditable")));
    // Loading the saved page again must be a fixed point. Body and page come back identical, so
    // saving a document repeatedly never changes it further.
    Load(page);
    QCOMPARE(m_editor->BodyInnerHTML(), kept);
    QCOMPARE(m_editor->DocumentHTML(), page);
}

void tst_WebEngineHtmlEditor::laterDocumentReplacesOneUnderWay()
{
    Load(Page(QStringLiteral("<P>settled</P>")));
    // Counted only from here on, so the completion of the settled load made above is not included.
    QSignalSpy complete(m_editor, &HtmlEditor::DocumentComplete);
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>first</P>")));
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>second</P>")));
    // Read at once: the getter waits for the last document.
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>second</p>"));
    // Exactly one completion, for the second document. The 300 ms pause then shows that no late
    // completion for the replaced first document follows.
    QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, kEventDeadlineMs);
    QTest::qWait(300);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>second</p>"));
    QVERIFY(!m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::storedContentNeverRunsOrNavigates()
{
    // A refresh to about:blank does not pass the page's navigation check: it must not run at all.
    Load(
        QStringLiteral("<HTML><HEAD><TITLE>kept</TITLE><META http-equiv=refresh content=\"0;url=about:blank\">"
                       "<SCRIPT>document.title='head ran'</SCRIPT></HEAD>"
                       "<BODY onload=\"document.title='onload ran'\"><P id=p>text</P>"
                       "<SCRIPT>document.title='ran'; document.body.innerHTML='gone';</SCRIPT>"
                       "<IMG src=\"missing-picture.gif\" onerror=\"document.title='onerror ran'\">"
                       "<A href=\"http://example.invalid/\" id=link>link</A>"
                       "<META HTTP-EQUIV=Refresh content=\"1;url=other.htm\" id=second></BODY></HTML>"));
    // Every later check compares the page's address with this local file, to prove that nothing
    // navigated away from it.
    const QUrl base = m_editor->View()->page()->url();
    QVERIFY(base.isLocalFile());
    // Time for a refresh, a failed picture and its handler.
    QTest::qWait(1500);
    QCOMPARE(Script(QStringLiteral("document.title")).toString(), QStringLiteral("kept"));
    QVERIFY(m_editor->BodyInnerHTML().contains(QLatin1String("<p id=\"p\">text</p>")));
    // The stored page keeps what it held, its refreshes included.
    const QString page = m_editor->DocumentHTML();
    // The refresh and the script are kept as they were stored, in lower-case serialisation.
    // Keeping them inert is not the same as deleting them.
    QVERIFY2(
        page.contains(QLatin1String("<title>kept</title><meta http-equiv=\"refresh\" content=\"0;url=about:blank\">"
                                    "<script>document.title='head ran'</script>")),
        qPrintable(page));
    QVERIFY2(m_editor->BodyInnerHTML().endsWith(
                 QLatin1String("<meta http-equiv=\"Refresh\" content=\"1;url=other.htm\" id=\"second\">")),
             qPrintable(page));
    QCOMPARE(m_editor->View()->page()->url(), base);

    // Neither the program nor a click goes elsewhere.
    m_editor->View()->page()->load(QUrl::fromLocalFile(QDir::rootPath()));
    Script(QStringLiteral("document.getElementById('link').click()"));
    QTest::qWait(500);
    QCOMPARE(m_editor->View()->page()->url(), base);
    QCOMPARE(Script(QStringLiteral("document.title")).toString(), QStringLiteral("kept"));
    QVERIFY(!m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::boldOnSelectedWordLatches()
{
    Load(Page(QStringLiteral("<P>one two three</P>")));
    Select(QStringLiteral("two"));
    // Waits for the page's report of the new selection, because BOLD is enabled only once that
    // report has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::ENABLED), kEventDeadlineMs);
    m_editor->ExecCommand(Decmd::BOLD);
    // Read right after the command, without waiting for a report.
    QCOMPARE(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::LATCHED));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <b>two</b> three</p>"));
    QVERIFY(m_editor->IsDirty());
    // Undo brings back the exact stored body. The document is then clean again, so dirtiness is
    // measured against the text that was set.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one two three</p>"));
    QVERIFY(!m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::pushedStatesFollowTheCaret()
{
    Load(Page(
        QStringLiteral("<P><B>bold</B> plain <A href=\"x.htm\">link</A></P><TABLE><TR><TD>cell</TD></TR></TABLE>")));
    // Starts counting before the selection, so DisplayChanged can be checked after the states
    // arrive.
    QSignalSpy changed(m_editor, &HtmlEditor::DisplayChanged);
    Select(QStringLiteral("bold"));
    // Selected text can be copied: the report is of the selection, not of the caret placed first.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::COPY), int(Decmd::ENABLED), kEventDeadlineMs);
    // The event follows the report once the page's message is delivered.
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, kEventDeadlineMs);
    QCOMPARE(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::LATCHED));
    // UNLINK is enabled only inside a link, and INSERTROW and DELETECOLS only inside a table cell.
    // Each selection is followed by a wait for the state that proves its report arrived; the other
    // states are then read without waiting.
    QCOMPARE(m_editor->QueryStatus(Decmd::UNLINK), int(Decmd::DISABLED));
    Select(QStringLiteral("link"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::UNLINK), int(Decmd::ENABLED), kEventDeadlineMs);
    QCOMPARE(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::ENABLED));
    QCOMPARE(m_editor->QueryStatus(Decmd::INSERTROW), int(Decmd::DISABLED));
    Select(QStringLiteral("cell"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::INSERTROW), int(Decmd::ENABLED), kEventDeadlineMs);
    QCOMPARE(m_editor->QueryStatus(Decmd::DELETECOLS), int(Decmd::ENABLED));
}

// A description window reads the page and the caret's font as soon as either event comes; the
// events must not come while the page's message is still being delivered, or the answers never do.
void tst_WebEngineHtmlEditor::listenersMayAskTheEditor()
{
    // Every answer and failure is recorded with the name of the event that asked it. The test can
    // then tell a question that threw, for example on a timeout, from one that was never asked.
    QStringList answers;
    QStringList failures;
    // Catches std::exception, so a KvlError or any other standard error from the editor is
    // recorded rather than escaping into the signal's emitter.
    const auto ask = [&](const char* event, const std::function<QString()>& question) {
        try {
            answers << QString::fromLatin1(event) + QLatin1Char(' ') + question();
        } catch (const std::exception& error) {
            failures << QString::fromLatin1(event) + QLatin1String(": ") + QString::fromUtf8(error.what());
        }
    };
    // Asks for the whole page from inside DocumentComplete. "page" means the answer held the
    // loaded heading.
    connect(m_editor, &HtmlEditor::DocumentComplete, this,
            [&] { ask("complete", [&] { return m_editor->DocumentHTML().contains("asked") ? "page" : "?"; }); });
    // Asks for the block format from inside DisplayChanged. With the caret in the H1, a normal
    // answer is a heading name.
    connect(m_editor, &HtmlEditor::DisplayChanged, this,
            [&] { ask("display", [&] { return m_editor->ExecCommand(Decmd::GETBLOCKFMT).toString(); }); });
    // The page reports once it is laid out.
    Load(Page(QStringLiteral("<H1>asked</H1>")));
    // Stops as soon as one display answer or any failure exists. A failure then reports itself
    // below instead of running into the timeout.
    QTRY_VERIFY2_WITH_TIMEOUT(!answers.filter("display ").isEmpty() || !failures.isEmpty(),
                              qPrintable(answers.join('|')), kEventDeadlineMs);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QVERIFY(answers.contains("complete page"));
}

// A procedure window's second pane may be hidden, and a hidden page draws no frames.
void tst_WebEngineHtmlEditor::hiddenPaneStillReports()
{
    Load(Page(QStringLiteral("<P>one <I>two</I></P>")));
    // A hidden pane must still answer. Its state reports go on, as the ITALIC checks show,
    // although its page draws nothing.
    m_editor->SetVisible(false);
    QVERIFY(!m_editor->Visible());
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("document.visibilityState")).toString(), QStringLiteral("hidden"),
                              kEventDeadlineMs);
    Select(QStringLiteral("two"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::ITALIC), int(Decmd::LATCHED), kEventDeadlineMs);
    m_editor->SetVisible(true);
    QVERIFY(m_editor->Visible());
    Select(QStringLiteral("one"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::ITALIC), int(Decmd::ENABLED), kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::rightClickAsksForTheWindowsMenu()
{
    Load(Page(QStringLiteral("<P>text</P>")));
    QSignalSpy menu(m_editor, &HtmlEditor::ShowContextMenu);
    // Clicks go to the focus proxy, the widget of the view that receives input events.
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    // Coordinates are in proxy space. ShowContextMenu must carry the same x and y (30 and 12), so
    // the caller can place its menu where the click was.
    const QPoint at(30, 12);
    QTest::mousePress(proxy, Qt::RightButton, {}, at);
    QTest::mouseRelease(proxy, Qt::RightButton, {}, at);
    QTRY_COMPARE_WITH_TIMEOUT(menu.count(), 1, kEventDeadlineMs);
    QCOMPARE(menu.first().value(0).toInt(), at.x());
    QCOMPARE(menu.first().value(1).toInt(), at.y());
}

void tst_WebEngineHtmlEditor::copyAndPasteThroughTheClipboard()
{
    Load(Page(QStringLiteral("<P>one <B>two</B> three</P>")));
    // Focus is needed for the browser's clipboard commands to act on this page.
    m_editor->View()->setFocus();
    Select(QStringLiteral("two"));
    m_editor->ExecCommand(Decmd::COPY);
    // The system clipboard is set asynchronously, so it is polled until it holds the copied word.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("two"), kEventDeadlineMs);
    Select(QStringLiteral("three"));
    // Pasting over "three" replaces it with the copied bold "two". The browser turns the space
    // before it into &nbsp;, as the comparison below expects.
    m_editor->ExecCommand(Decmd::PASTE);
    // The browser keeps the space before the pasted word visible with a no-break space.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <b>two</b>&nbsp;<b>two</b></p>"),
                              kEventDeadlineMs);
    Select(QStringLiteral("one"));
    // CUT both removes the word and fills the clipboard with it.
    m_editor->ExecCommand(Decmd::CUT);
    QTRY_VERIFY_WITH_TIMEOUT(!m_editor->BodyInnerHTML().contains(QLatin1String("one")), kEventDeadlineMs);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
}

void tst_WebEngineHtmlEditor::typedCharacterMakesTheDocumentDirty()
{
    Load(Page(QStringLiteral("<P>ab</P>")));
    QVERIFY(!m_editor->IsDirty());
    QSignalSpy changed(m_editor, &HtmlEditor::DisplayChanged);
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    m_editor->View()->setFocus();
    // The body is focused and the caret put after "ab" at offset 2, so the typed key lands at the
    // end of the paragraph's text.
    Script(QStringLiteral("document.body.focus(); getSelection().collapse(document.querySelector('p').firstChild, 2)"));
    QTest::keyClicks(proxy, QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QStringLiteral("<p>abx</p>"), kEventDeadlineMs);
    QVERIFY(m_editor->IsDirty());
    // Typing must also make the page report its new state, not only change the body.
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, kEventDeadlineMs);
    // A save reads the document, and the document stays changed against what was set.
    QVERIFY(m_editor->DocumentHTML().contains(QLatin1String("<p>abx</p>")));
    QVERIFY(m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::typedLinesAreParagraphs_data()
{
    QTest::addColumn<QString>("stored");
    // Typed at the end of the text: "\n" is Return, "\v" Shift+Return.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Rows pair a stored body with keys typed at the end of its last text. The expected body shows
    // which block the new text lands in.
    QTest::newRow("empty pane, two lines") << ""
                                           << "Alpha words\nBeta words"
                                           << "<p>Alpha words</p><p>Beta words</p>";
    QTest::newRow("empty pane, a line break") << ""
                                              << "Alpha\vBeta"
                                              << "<p>Alpha<br>Beta</p>";
    QTest::newRow("stored bare text") << "Old words"
                                      << " more\nNew"
                                      << "<p>Old words more</p><p>New</p>";
    QTest::newRow("stored bare text and a line break") << "One<br>Two"
                                                       << "\nNew"
                                                       << "<p>One<br>Two</p><p>New</p>";
    // Text typed into an existing DIV stays in that DIV. The bare "Old" before it is not wrapped,
    // because only entered text goes into paragraphs.
    QTest::newRow("stored bare text beside a DIV, typed in the DIV") << "Old<div>Two</div>"
                                                                     << " more"
                                                                     << "Old<div>Two more</div>";
    QTest::newRow("stored paragraph") << "<p>One</p>"
                                      << "\nTwo"
                                      << "<p>One</p><p>Two</p>";
    // A stored text is not rewritten: its DIVs go on as DIVs.
    QTest::newRow("stored DIV") << "<div>One</div>"
                                << "\nTwo"
                                << "<div>One</div><div>Two</div>";
    QTest::newRow("stored heading") << "<h2>Title</h2>"
                                    << "\nText"
                                    << "<h2>Title</h2><p>Text</p>";
}

// What a user types is stored in paragraphs, as the word processor's editor made them: never as
// bare text, which every output would run into the description beside it.
void tst_WebEngineHtmlEditor::typedLinesAreParagraphs()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Waits for the page to be laid out, because the keys below need the page answering and the
    // caret placed.
    LoadLaidOut(Page(stored));
    // Opening a text does not rewrite it.
    QCOMPARE(m_editor->BodyInnerHTML(), stored);
    QVERIFY(!m_editor->IsDirty());
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    m_editor->View()->setFocus();
    // Puts the caret at the end of the last text node. With an empty body there is none, and the
    // caret stays wherever the body's focus put it.
    Script(
        QStringLiteral("document.body.focus();"
                       "const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
                       "let last = null; for (let n = texts.nextNode(); n; n = texts.nextNode()) last = n;"
                       "if (last) getSelection().collapse(last, last.length);"));
    // "\n" becomes Return and "\v" becomes Shift+Return. Every other character is typed on its
    // own.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(proxy, Qt::Key_Return);
        else if (c == QLatin1Char('\v'))
            QTest::keyClick(proxy, Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::keyClicks(proxy, QString(c));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), expected, kEventDeadlineMs);
    QVERIFY(m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::emptyPaneHoldsItsCaretInAParagraph()
{
    // An empty stored body must open clean and read back empty.
    LoadLaidOut(Page(QString()));
    QVERIFY(!m_editor->IsDirty());
    QCOMPARE(m_editor->BodyInnerHTML(), QString());
    // The caret already stands in a paragraph, so the block format reads "Normal".
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBLOCKFMT).toString(), QStringLiteral("Normal"));
    // The page really holds a placeholder paragraph for the caret, yet BodyInnerHTML reports the
    // body as empty. The stored text never gains that placeholder.
    QCOMPARE(Script(QStringLiteral("document.body.innerHTML")).toString(), QStringLiteral("<p><br></p>"));
    // Plain text pasted over several lines is as many paragraphs.
    m_editor->View()->setFocus();
    // Three lines of plain text must become three paragraphs, with nothing left as bare text.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
    m_editor->ExecCommand(Decmd::PASTE);
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QStringLiteral("<p>one</p><p>two</p><p>three</p>"),
                              kEventDeadlineMs);
    // Emptied again, the pane holds nothing of the user's.
    m_editor->ExecCommand(Decmd::SELECTALL);
    m_editor->ExecCommand(Decmd::DELETE);
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QString(), kEventDeadlineMs);
    QVERIFY(!m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::enteredTextIsParagraphs_data()
{
    // Each row gives a stored body, where the caret or selection goes, the route by which text
    // goes in, the text, the body expected after it, and the body after one more key "z".
    QTest::addColumn<QString>("stored");
    // "start" or "end" of the body, "all" for Select All, "last" for the end of the last text,
    // "first..last" for a selection from one word to another.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("route");  // keys, composition, text or HTML pasted, text dropped
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("next");  // and with "z" typed next, where the caret stands
    // A bordered one-cell table that many rows reuse, both as stored content and inside expected
    // results.
    const QString table = QStringLiteral("<table border=\"1\"><tbody><tr><td>cell</td></tr></tbody></table>");
    QTest::newRow("composition after a table at the end")
        << table << "end" << "composition" << "ab" << table + "<p>ab</p>" << table + "<p>abz</p>";
    QTest::newRow("composition before a table")
        << table << "start" << "composition" << "ab" << "<p>ab</p>" + table << "<p>abz</p>" + table;
    // Text pasted as HTML: a leading paragraph merges with the current one, bare runs between
    // blocks become their own paragraphs, and the caret ends in the last one, where "z" lands.
    QTest::newRow("HTML with bare text between its blocks")
        << "<p>x</p>" << "last" << "html" << "<p>a</p>bare<br>text<p>b</p>tail"
        << "<p>xa</p><p>bare<br>text</p><p>b</p><p>tail</p>" << "<p>xa</p><p>bare<br>text</p><p>b</p><p>tailz</p>";
    QTest::newRow("HTML with bare text, after a table")
        << table << "end" << "html" << "<p>a</p>bare<p>b</p>" << table + "<p>a</p><p>bare</p><p>b</p>"
        << table + "<p>a</p><p>bare</p><p>bz</p>";
    // Only what goes in is set in paragraphs.
    QTest::newRow("stored bare text elsewhere stays as stored")
        << "Old<p>x</p>" << "last" << "html" << "<p>a</p>bare" << "Old<p>xa</p><p>bare</p>" << "Old<p>xa</p><p>barez</p>";
    QTest::newRow("two lines over Select All of a table")
        << table << "all" << "text" << "one\ntwo" << "<p>one</p><p>two</p>" << "<p>one</p><p>twoz</p>";
    QTest::newRow("two lines over Select All of a paragraph and two tables")
        << "<p>x</p>" + table + table << "all" << "text" << "one\ntwo" << "<p>one</p><p>two</p>" << "<p>one</p><p>twoz</p>";
    // A selection running from inside one paragraph, over a table, into the next. The two lines
    // replace all of it, and the table goes with the selection.
    QTest::newRow("two lines over a table between two half lines")
        << "<p>aXX</p>" + table + "<p>YYb</p>" << "XX..YY" << "text" << "one\ntwo" << "<p>aone</p><p>twob</p>"
        << "<p>aone</p><p>twozb</p>";
    QTest::newRow("a key over Select All of a table") << table << "all" << "keys" << "y" << "<p>y</p>" << "<p>yz</p>";
    QTest::newRow("composition over Select All of a table")
        << table << "all" << "composition" << "ab" << "<p>ab</p>" << "<p>abz</p>";
    // A selection that stays inside one cell is replaced inside that cell, and the table is kept.
    QTest::newRow("a key over a cell's text keeps the table")
        << table << "cell..cell" << "keys" << "y" << QString(table).replace("cell", "y")
        << QString(table).replace("cell", "yz");
    // The browser selects what it dropped, which a key would replace.
    QTest::newRow("two lines dropped beside a table")
        << table << "end" << "drop" << "one\ntwo" << "<p>one</p><p>two</p>" + table << QString();
}

// Whatever way text goes into a pane, it lands in paragraphs: text left in no block, or in a
// table outside its cells, runs into whatever stands beside it in every output, and Word and RTF
// read the lines of a table as one. What the user selected as a whole table goes with what
// replaces it, and Undo brings it back.
void tst_WebEngineHtmlEditor::enteredTextIsParagraphs()
{
    QFETCH(QString, stored);
    QFETCH(QString, selection);
    QFETCH(QString, route);
    QFETCH(QString, entered);
    QFETCH(QString, expected);
    QFETCH(QString, next);
    // Waits for the first layout report, so the selection script and input events meet a page that
    // is ready.
    LoadLaidOut(Page(stored));
    // Like the typing test, each row first checks that opening does not rewrite the stored body.
    QCOMPARE(m_editor->BodyInnerHTML(), stored);
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    m_editor->View()->setFocus();
    Script(QStringLiteral("document.body.focus()"));
    // "all" uses the editor's Select All command, not a script. The browser's own whole-document
    // selection is what is replaced.
    if (selection == QLatin1String("all")) {
        m_editor->ExecCommand(Decmd::SELECTALL);
    } else if (selection.contains(QLatin1String(".."))) {
        SelectAcross(selection.section(QLatin1String(".."), 0, 0), selection.section(QLatin1String(".."), 1));
    } else {
        // "start" is offset 0 of the body, and "end" is after its last child node, so with a table
        // at the end the caret stands outside any cell. "last" is the end of the last text node.
        // Every row that uses it stores text.
        const QString at = selection == QLatin1String("start") ? QStringLiteral("getSelection().collapse(document.body, 0)")
                           : selection == QLatin1String("end")
                               ? QStringLiteral("getSelection().collapse(document.body, document.body.childNodes.length)")
                               : QStringLiteral("(() => { const texts = document.createTreeWalker(document.body, "
                                                "NodeFilter.SHOW_TEXT); let last = null; for (let n = texts.nextNode(); "
                                                "n; n = texts.nextNode()) last = n; getSelection().collapse(last, "
                                                "last.length); })()");
        Script(at);
    }
    if (route == QLatin1String("keys")) {
        QTest::keyClicks(proxy, entered);
    } else if (route == QLatin1String("composition")) {
        // A composition is sent as a preedit event followed by a commit of the same string, the
        // way an input method delivers text.
        QInputMethodEvent composing(entered, {});
        QApplication::sendEvent(proxy, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(entered);
        QApplication::sendEvent(proxy, &committed);
    } else if (route == QLatin1String("drop")) {
        // Drops 2 pixels in from the left edge of the body's last child and 5 pixels below it:
        // beside the table, not inside it.
        const QVariantList box =
            Script(QStringLiteral("(() => { const box = document.body.lastChild.getBoundingClientRect();"
                                  " return [box.left + 2, box.bottom + 5]; })()"))
                .toList();
        QCOMPARE(box.size(), 2);
        Drop(QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())), entered);
    } else {
        // The clipboard takes ownership of this data, so it is not deleted here.
        auto* data = new QMimeData;
        if (route == QLatin1String("html"))
            data->setHtml(entered);
        // Plain text is always offered, with every tag stripped. For example,
        // "<p>a</p>bare<p>b</p>" gives "abareb" alongside the HTML; the "html" rows also offer the
        // HTML.
        data->setText(QString(entered).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        QGuiApplication::clipboard()->setMimeData(data);
        m_editor->ExecCommand(Decmd::PASTE);
    }
    // Entering goes through the page asynchronously, so the body is polled until it matches.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), expected, kEventDeadlineMs);
    if (!next.isEmpty()) {
        QTest::keyClicks(proxy, QStringLiteral("z"));
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), next, kEventDeadlineMs);
    }
    // Undoes at most four steps, stopping as soon as the document is clean. The body must then be
    // the stored one again, which proves every way of entering text undoes.
    for (int step = 0; step < 4 && m_editor->IsDirty(); ++step)
        m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), stored);
}

void tst_WebEngineHtmlEditor::largePageOpensAndSavesWhole()
{
    // One emoji only: the font fallback of thousands would measure the fonts, not the editor.
    QString body = QStringLiteral("<P>\U0001F600 first</P>");
    int paragraphs = 1;
    // Grows the body past 3 Mi characters. The final count in `paragraphs` is the last number
    // written.
    while (body.size() < 3 * 1024 * 1024) {
        body += QStringLiteral("<P>Paragraph %1: check the main board and the supply</P>\n").arg(++paragraphs);
    }
    body += QStringLiteral("<P>last one</P>");
    // Waits for layout as well as completion. A page this long takes long to lay out before it
    // answers questions.
    LoadLaidOut(Page(body));
    const QString kept = m_editor->BodyInnerHTML();
    // The loop's paragraphs plus the closing "last one" paragraph: paragraphs + 1 in all.
    QCOMPARE(kept.count(QLatin1String("<p>")), paragraphs + 1);
    QVERIFY(kept.startsWith(QStringLiteral("<p>\U0001F600 first</p>")));
    QVERIFY(kept.endsWith(QLatin1String("<p>last one</p>")));
    QVERIFY(kept.contains(QStringLiteral("Paragraph %1: check the main board").arg(paragraphs)));
    const QString page = m_editor->DocumentHTML();
    QVERIFY(page.size() > 3 * 1024 * 1024);
    // The saved page must load again whole, be identical, and stay clean.
    LoadLaidOut(page);
    QCOMPARE(m_editor->BodyInnerHTML(), kept);
    QVERIFY(!m_editor->IsDirty());
}

// The completion comes while a question waits; its listener, which asks the editor itself,
// hears it after that answer, and is answered in turn.
void tst_WebEngineHtmlEditor::listenersHearOnceNoAnswerIsAwaited()
{
    // The flag is true while the test itself waits on a question to the editor. A completion heard
    // during that time is recorded as "inside", not as a body.
    bool asking = false;
    QStringList heard;  // what the listener read, "inside" when it ran during the question
    connect(m_editor, &HtmlEditor::DocumentComplete, this,
            [&] { heard << (asking ? QStringLiteral("inside") : m_editor->BodyInnerHTML()); });
    // Set without waiting. The completion has not yet been delivered when the question below is
    // put.
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>one</P>")));
    asking = true;
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one</p>"));
    asking = false;
    // One completion is heard, after the question was answered, and its listener's own question is
    // answered with the loaded body.
    QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{QStringLiteral("<p>one</p>")}, kEventDeadlineMs);
    // A document replaced before its completion was heard completes no more.
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>two</P>")));
    asking = true;
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>two</p>"));
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>three</P>")));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>three</p>"));
    asking = false;
    QTRY_COMPARE_WITH_TIMEOUT(heard, (QStringList{QStringLiteral("<p>one</p>"), QStringLiteral("<p>three</p>")}),
                              kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::blockFormatNamesAtOnce()
{
    // Before any document: the style list asks for them right after the first one is set.
    QCOMPARE(m_editor->QueryStatus(Decmd::GETBLOCKFMTNAMES), int(Decmd::ENABLED));
    // The fifteen names in list order. blockFormatsSetAndRead_data builds its rows from the same
    // list through BlockFormatNames.
    const QStringList expected{
        QStringLiteral("Normal"),        QStringLiteral("Formatted"),       QStringLiteral("Address"),
        QStringLiteral("Heading 1"),     QStringLiteral("Heading 2"),       QStringLiteral("Heading 3"),
        QStringLiteral("Heading 4"),     QStringLiteral("Heading 5"),       QStringLiteral("Heading 6"),
        QStringLiteral("Numbered List"), QStringLiteral("Bulleted List"),   QStringLiteral("Directory List"),
        QStringLiteral("Menu List"),     QStringLiteral("Definition Term"), QStringLiteral("Definition")};
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBLOCKFMTNAMES).toStringList(), expected);
    m_editor->SetDocumentHTML(Page(QStringLiteral("<P>x</P>")));
    QCOMPARE(m_editor->QueryStatus(Decmd::GETBLOCKFMTNAMES), int(Decmd::ENABLED));
}

void tst_WebEngineHtmlEditor::blockFormatsSetAndRead_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("tag");
    // Builds one row per name the editor offers, so a name added later gets a row without further
    // edits here.
    for (const QString& name : WebEngineHtmlEditor::BlockFormatNames()) {
        // Static, so it is built once for all iterations. The headings are absent on purpose.
        static const QHash<QString, QString> tags{{QStringLiteral("Normal"), QStringLiteral("p")},
                                                  {QStringLiteral("Formatted"), QStringLiteral("pre")},
                                                  {QStringLiteral("Address"), QStringLiteral("address")},
                                                  {QStringLiteral("Numbered List"), QStringLiteral("ol")},
                                                  {QStringLiteral("Bulleted List"), QStringLiteral("ul")},
                                                  {QStringLiteral("Directory List"), QStringLiteral("dir")},
                                                  {QStringLiteral("Menu List"), QStringLiteral("menu")},
                                                  {QStringLiteral("Definition Term"), QStringLiteral("dt")},
                                                  {QStringLiteral("Definition"), QStringLiteral("dd")}};
        // Any name not in the hash is a heading, and its tag is "h" plus its last character. For
        // example, "Heading 3" gives "h3".
        const QString tag = tags.value(name, QStringLiteral("h") + name.right(1));
        QTest::newRow(qPrintable(name)) << name << tag;
    }
}

void tst_WebEngineHtmlEditor::blockFormatsSetAndRead()
{
    QFETCH(QString, format);
    QFETCH(QString, tag);
    // The selection starts in an H2, so every format, "Heading 2" included, is applied from a
    // known block.
    Load(Page(QStringLiteral("<H2>start</H2><P>other</P>")));
    Select(QStringLiteral("start"));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBLOCKFMT).toString(), QStringLiteral("Heading 2"));
    m_editor->ExecCommand(Decmd::SETBLOCKFMT, Decmd::OPT_DODEFAULT, format);
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBLOCKFMT).toString(), format);
    const QString body = m_editor->BodyInnerHTML();
    // The new block's tag must appear, while "start" survives and the following paragraph is
    // untouched at the end.
    QVERIFY2(body.contains(QLatin1Char('<') + tag + QLatin1Char('>')), qPrintable(body));
    QVERIFY2(body.contains(QLatin1String("start")) && body.endsWith(QLatin1String("<p>other</p>")), qPrintable(body));
    // And back to a paragraph.
    m_editor->ExecCommand(Decmd::SETBLOCKFMT, Decmd::OPT_DODEFAULT, QStringLiteral("Normal"));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBLOCKFMT).toString(), QStringLiteral("Normal"));
    // An unknown format name, here "Caption", raises KvlError instead of being passed to the
    // browser.
    QVERIFY_THROWS_EXCEPTION(KvlError, m_editor->ExecCommand(Decmd::SETBLOCKFMT, 0, QStringLiteral("Caption")));
}

void tst_WebEngineHtmlEditor::fontValuesAndMixedSelection()
{
    Load(
        Page(QStringLiteral("<P><FONT face=\"Courier New\" size=5 color=#ff0000>red</FONT> plain "
                            "<SPAN style=\"background-color: #00ff00\">green</SPAN></P>")));
    Select(QStringLiteral("red"));
    // Values come back as the toolbar shows them: the face name, the size as a number from 1 to 7,
    // and colours as upper-case hex.
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTNAME).toString(), QStringLiteral("Courier New"));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTSIZE).toInt(), 5);
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFORECOLOR).toString(), QStringLiteral("#FF0000"));
    QCOMPARE(m_editor->QueryStatus(Decmd::GETFORECOLOR), int(Decmd::ENABLED));
    Select(QStringLiteral("green"));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETBACKCOLOR).toString(), QStringLiteral("#00FF00"));
    // Text with no size of its own reads as size 3.
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTSIZE).toInt(), 3);
    // Across both: the colour and size are ambiguous.
    Script(QStringLiteral("getSelection().selectAllChildren(document.querySelector('p'))"));
    // The colour is asked for on the mixed selection before its state is read. Both the colour and
    // the size then read NINCHED.
    m_editor->ExecCommand(Decmd::GETFORECOLOR);
    QCOMPARE(m_editor->QueryStatus(Decmd::GETFORECOLOR), int(Decmd::NINCHED));
    QCOMPARE(m_editor->QueryStatus(Decmd::GETFONTSIZE), int(Decmd::NINCHED));
    // Setting them writes what the style list and toolbar read back.
    Select(QStringLiteral("plain"));
    // OPT_DONTPROMPTUSER with a value applies it directly. Reading back through the getters proves
    // the value is stored where they look.
    m_editor->ExecCommand(Decmd::SETFORECOLOR, Decmd::OPT_DONTPROMPTUSER, QStringLiteral("#0000FF"));
    m_editor->ExecCommand(Decmd::SETFONTSIZE, Decmd::OPT_DONTPROMPTUSER, 6);
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFORECOLOR).toString(), QStringLiteral("#0000FF"));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTSIZE).toInt(), 6);
}

void tst_WebEngineHtmlEditor::commandsOnSelectedWord_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QVariant>("argument");
    // Every row starts from "<P>one two</P>" with "two" selected. The expected body is what the
    // page keeps after the command.
    QTest::addColumn<QString>("body");  // after the command on "two" of "<P>one two</P>"
    QTest::newRow("italic") << int(Decmd::ITALIC) << QVariant() << QStringLiteral("<p>one <i>two</i></p>");
    QTest::newRow("underline") << int(Decmd::UNDERLINE) << QVariant() << QStringLiteral("<p>one <u>two</u></p>");
    // The browser would put the list inside the paragraph, which reads back otherwise.
    QTest::newRow("numbers") << int(Decmd::ORDERLIST) << QVariant() << QStringLiteral("<ol><li>one two</li></ol>");
    QTest::newRow("bullets") << int(Decmd::UNORDERLIST) << QVariant() << QStringLiteral("<ul><li>one two</li></ul>");
    QTest::newRow("centre") << int(Decmd::JUSTIFYCENTER) << QVariant()
                            << QStringLiteral("<p style=\"text-align: center;\">one two</p>");
    QTest::newRow("fore colour") << int(Decmd::SETFORECOLOR) << QVariant(QStringLiteral("#008000"))
                                 << QStringLiteral("<p>one <font color=\"#008000\">two</font></p>");
    QTest::newRow("font name") << int(Decmd::SETFONTNAME) << QVariant(QStringLiteral("Arial"))
                               << QStringLiteral("<p>one <font face=\"Arial\">two</font></p>");
    QTest::newRow("font size") << int(Decmd::SETFONTSIZE) << QVariant(2)
                               << QStringLiteral("<p>one <font size=\"2\">two</font></p>");
    QTest::newRow("hyperlink") << int(Decmd::HYPERLINK) << QVariant(QStringLiteral("page.htm"))
                               << QStringLiteral("<p>one <a href=\"page.htm\">two</a></p>");
    // The picture replaces the selected word. The space before it is kept visible as &nbsp;, just
    // as with DELETE below.
    QTest::newRow("picture") << int(Decmd::IMAGE) << QVariant(QStringLiteral("shot.png"))
                             << QStringLiteral("<p>one&nbsp;<img src=\"shot.png\"></p>");
    QTest::newRow("delete") << int(Decmd::DELETE) << QVariant() << QStringLiteral("<p>one&nbsp;</p>");
}

// What the toolbar and menus send, as the page keeps it.
void tst_WebEngineHtmlEditor::commandsOnSelectedWord()
{
    QFETCH(int, command);
    QFETCH(QVariant, argument);
    QFETCH(QString, body);
    Load(Page(QStringLiteral("<P>one two</P>")));
    Select(QStringLiteral("two"));
    // OPT_DONTPROMPTUSER, so no dialog is asked for. Commands without a value get an empty
    // QVariant.
    m_editor->ExecCommand(command, Decmd::OPT_DONTPROMPTUSER, argument);
    QCOMPARE(m_editor->BodyInnerHTML(), body);
    // Every command in the table counts as an edit.
    QVERIFY(m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::listCommandsUndoAsOneStep_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("listed");
    // The body expected after the list command, given the pasted "<B>x</B><BR>" and the caret in
    // "one".
    QTest::newRow("numbers") << int(Decmd::ORDERLIST)
                             << QStringLiteral("<ol><li>one <b>x</b></li></ol><p>two</p><p>three</p>");
    QTest::newRow("bullets") << int(Decmd::UNORDERLIST)
                             << QStringLiteral("<ul><li>one <b>x</b></li></ul><p>two</p><p>three</p>");
}

// The browser makes the list of the first line inside the paragraph, from which it is lifted,
// the rest of the paragraph split off: the whole is one step, undone and redone exactly, and an
// edit of ours before it undoes and redoes in turn.
void tst_WebEngineHtmlEditor::listCommandsUndoAsOneStep()
{
    QFETCH(int, command);
    QFETCH(QString, listed);
    Load(Page(QStringLiteral("<P>one two</P><P>three</P>")));
    const QString original = m_editor->BodyInnerHTML();
    // Offset 4 of "one two" is just before "two". The fragment's line break then splits the first
    // paragraph's text into two lines.
    Script(QStringLiteral("getSelection().collapse(document.querySelector('p').firstChild, 4)"));
    m_editor->PasteHTML(QStringLiteral("<B>x</B><BR>"));
    const QString pasted = m_editor->BodyInnerHTML();
    QCOMPARE(pasted, QStringLiteral("<p>one <b>x</b><br>two</p><p>three</p>"));
    Select(QStringLiteral("one"));
    // Only the first line, "one <b>x</b>", goes into the list. Its second line becomes its own
    // paragraph after the list.
    m_editor->ExecCommand(command);
    QCOMPARE(m_editor->BodyInnerHTML(), listed);
    // The first undo removes the whole list change in one step. The second removes the paste. The
    // document is clean only after both.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), pasted);
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), original);
    QVERIFY(!m_editor->IsDirty());
    // Redo replays the same two steps in order and reaches exactly the listed body again.
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(m_editor->BodyInnerHTML(), pasted);
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(m_editor->BodyInnerHTML(), listed);
}

void tst_WebEngineHtmlEditor::blockFormatsUndoAsOneStep_data()
{
    // Each row names the list the document starts with, the format set with "mid" selected, and a
    // fragment the resulting body must contain.
    QTest::addColumn<QString>("list");    // the list's tag in the document
    QTest::addColumn<QString>("format");  // set with "mid" selected
    QTest::addColumn<QString>("made");    // what the body then holds
    QTest::newRow("menu list") << "UL"
                               << "Menu List"
                               << "<menu><li>first</li>";
    QTest::newRow("directory list") << "UL"
                                    << "Directory List"
                                    << "<dir><li>first</li>";
    QTest::newRow("numbered list") << "UL"
                                   << "Numbered List"
                                   << "<ol><li>first</li>";
    // A directory list is made bulleted for the browser to end it.
    QTest::newRow("heading out of a directory list") << "DIR"
                                                     << "Heading 1"
                                                     << "<h1>mid</h1>";
}

// A block format renames a list, or ends it, with the browser's commands and our own changes in
// turn: the whole is one step, and the list items pasted before it come back with their step.
void tst_WebEngineHtmlEditor::blockFormatsUndoAsOneStep()
{
    QFETCH(QString, list);
    QFETCH(QString, format);
    QFETCH(QString, made);
    Load(Page(QStringLiteral("<%1><LI>first</LI><LI>last</LI></%1><P>after</P>").arg(list)));
    const QString original = m_editor->BodyInnerHTML();
    // Offset 1 in the list is after its first item, so the pasted items go between "first" and
    // "last".
    Script(QStringLiteral("getSelection().collapse(document.querySelector('li').parentNode, 1)"));
    m_editor->PasteHTML(QStringLiteral("<LI>mid</LI><LI>mid2</LI>"));
    const QString pasted = m_editor->BodyInnerHTML();
    // The paste must insert exactly the two items after "first" and change nothing else.
    QCOMPARE(pasted, QString(original).replace(QLatin1String("<li>first</li>"),
                                               QLatin1String("<li>first</li><li>mid</li><li>mid2</li>")));
    Select(QStringLiteral("mid"));
    m_editor->ExecCommand(Decmd::SETBLOCKFMT, Decmd::OPT_DODEFAULT, format);
    const QString formatted = m_editor->BodyInnerHTML();
    // The format must make the expected block, and the pasted "mid2" must survive it.
    QVERIFY2(formatted.contains(made) && formatted.contains(QLatin1String("mid2")), qPrintable(formatted));
    // One undo takes back the whole format change, whatever browser commands and editor changes
    // made it. The second undo takes back the paste. Redo replays both.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), pasted);
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), original);
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(m_editor->BodyInnerHTML(), pasted);
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(m_editor->BodyInnerHTML(), formatted);
    // No message was shown and nothing was written to the bug log, so none of the steps failed
    // quietly.
    QVERIFY(m_prompts->Messages().isEmpty());
    QCOMPARE(m_environment->BugLog(), QString());
}

// An edit whose undo no longer fits the page, changed behind the editor's back, is taken back
// whole: the page stays as it was, and the failure is logged.
void tst_WebEngineHtmlEditor::failedUndoLeavesTheDocumentWhole()
{
    Load(Page(QStringLiteral("<P>one</P><P>two</P><P>three</P>")));
    // The selection runs from "ne" in "one" to "th" in "three", so the paste removes the middle
    // paragraph and parts of the other two.
    SelectAcross(QStringLiteral("ne"), QStringLiteral("th"));
    m_editor->PasteHTML(QStringLiteral("<B>x</B>"));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>o</p><b>x</b><p>ree</p>"));
    // The paragraph the removed one went before is moved elsewhere.
    Script(
        QStringLiteral("const last = document.querySelectorAll('p')[1]; const holder = document.createElement('div');"
                       " last.before(holder); holder.append(last);"));
    const QString moved = m_editor->BodyInnerHTML();
    QCOMPARE(moved, QStringLiteral("<p>o</p><b>x</b><div><p>ree</p></div>"));
    // The undo cannot apply. The body must be left exactly as it was before the attempt, not half
    // undone.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), moved);
    // The failure goes to the bug log under Error_EditorUndo, possibly after the command has
    // returned, so the log is polled.
    QTRY_VERIFY_WITH_TIMEOUT(m_environment->BugLog().contains(QLatin1String("Error_EditorUndo : ")), kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::tableCommands_data()
{
    QTest::addColumn<QString>("table");
    // A single name puts the caret in the cell with that text. "first..last" selects from the
    // start of the first cell's text to the end of the last's.
    QTest::addColumn<QString>("selection");  // the cell of the caret, or "first..last" cells
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("expected");

    // Wraps rows in the bordered table the editor keeps, tbody included, for both the stored and
    // the expected tables.
    const auto rows = [](const QString& rows) {
        return QStringLiteral("<table border=\"1\"><tbody>") + rows + QStringLiteral("</tbody></table>");
    };
    // Two columns: a first row with one cell spanning both, and a second row with two single
    // cells.
    const QString wide = rows(QStringLiteral("<tr><td colspan=\"2\">wide</td></tr><tr><td>one</td><td>two</td></tr>"));
    // A new row below a spanning cell copies its span, so the new row has one cell two columns
    // wide.
    QTest::newRow("row below, under a wide cell")
        << wide << "wide" << int(Decmd::INSERTROW)
        << rows(
               "<tr><td colspan=\"2\">wide</td></tr><tr><td colspan=\"2\">&nbsp;</td></tr>"
               "<tr><td>one</td><td>two</td></tr>");
    // A column added right of "one" falls inside the wide cell's span, so the wide cell becomes
    // three columns wide instead of gaining a cell.
    QTest::newRow("column right, a wide cell widened")
        << wide << "one" << int(Decmd::INSERTCOL)
        << rows("<tr><td colspan=\"3\">wide</td></tr><tr><td>one</td><td>&nbsp;</td><td>two</td></tr>");
    QTest::newRow("cell after")
        << wide << "one" << int(Decmd::INSERTCELL)
        << rows("<tr><td colspan=\"2\">wide</td></tr><tr><td>one</td><td>&nbsp;</td><td>two</td></tr>");
    // Merged text is joined with BR in selection order, and the merged cell spans the columns it
    // covers.
    QTest::newRow("merge a row")
        << wide << "one..two" << int(Decmd::MERGECELLS)
        << rows("<tr><td colspan=\"2\">wide</td></tr><tr><td colspan=\"2\">one<br>two</td></tr>");
    // The merged cell's second row is left empty: it goes, and the span with it.
    QTest::newRow("merge the whole table")
        << wide << "wide..two" << int(Decmd::MERGECELLS) << rows("<tr><td colspan=\"2\">wide<br>one<br>two</td></tr>");
    QTest::newRow("split a wide cell") << wide << "wide" << int(Decmd::SPLITCELL)
                                       << rows(
                                              "<tr><td>wide</td><td>&nbsp;</td></tr><tr><td>one</td><td>two</td></tr>");
    // Deleting the second column narrows the wide cell from two columns to one, so its colspan
    // goes.
    QTest::newRow("delete a column under a wide cell")
        << wide << "two" << int(Decmd::DELETECOLS) << rows("<tr><td>wide</td></tr><tr><td>one</td></tr>");
    QTest::newRow("delete cells of a row")
        << wide << "one..two" << int(Decmd::DELETECELLS) << rows("<tr><td colspan=\"2\">wide</td></tr>");

    // A cell two rows tall beside "b" and "c", and a third row "d" and "e" below them.
    const QString tall = rows(QStringLiteral(
        "<tr><td rowspan=\"2\">tall</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>e</td></tr>"));
    // A row inserted below "b" lies inside the tall cell's rows, so the tall cell grows to three
    // rows and the new row holds just one cell.
    QTest::newRow("row below, a tall cell lengthened")
        << tall << "b" << int(Decmd::INSERTROW)
        << rows(
               "<tr><td rowspan=\"3\">tall</td><td>b</td></tr><tr><td>&nbsp;</td></tr><tr><td>c</td></tr>"
               "<tr><td>d</td><td>e</td></tr>");
    // A column right of the tall cell gets a new cell that is also two rows tall, plus a single
    // new cell in the row below.
    QTest::newRow("column right of a tall cell")
        << tall << "tall" << int(Decmd::INSERTCOL)
        << rows(
               "<tr><td rowspan=\"2\">tall</td><td rowspan=\"2\">&nbsp;</td><td>b</td></tr><tr><td>c</td></tr>"
               "<tr><td>d</td><td>&nbsp;</td><td>e</td></tr>");
    // Deleting the first row that the tall cell covers shortens it to one row, and "c" moves up
    // beside it.
    QTest::newRow("delete the first row of a tall cell")
        << tall << "b" << int(Decmd::DELETEROWS)
        << rows("<tr><td>tall</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>");
    QTest::newRow("merge down beside a tall cell")
        << tall << "b..c" << int(Decmd::MERGECELLS)
        << rows("<tr><td>tall</td><td>b<br>c</td></tr><tr><td>d</td><td>e</td></tr>");
    QTest::newRow("split a tall cell")
        << tall << "tall" << int(Decmd::SPLITCELL)
        << rows("<tr><td>tall</td><td>b</td></tr><tr><td>&nbsp;</td><td>c</td></tr><tr><td>d</td><td>e</td></tr>");

    // A cell spanning rows or columns counts as in the row and column it starts in; the rows and
    // columns it reaches beyond them keep their cells, and it keeps its content.
    const QString taller =
        rows(QStringLiteral("<tr><td rowspan=\"3\">tall</td><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr>"));
    QTest::newRow("delete the row a tall cell starts in")
        << taller << "tall" << int(Decmd::DELETEROWS)
        << rows("<tr><td rowspan=\"2\">tall</td><td>b</td></tr><tr><td>c</td></tr>");
    // Rows 1 and 2 go. The tall cell keeps its text and shrinks to the one row left, beside "c".
    QTest::newRow("delete the rows of a selection from a tall cell")
        << taller << "tall..b" << int(Decmd::DELETEROWS) << rows("<tr><td>tall</td><td>c</td></tr>");
    QTest::newRow("delete a middle row through a tall cell")
        << taller << "b" << int(Decmd::DELETEROWS)
        << rows("<tr><td rowspan=\"2\">tall</td><td>a</td></tr><tr><td>c</td></tr>");
    QTest::newRow("row below the row a tall cell starts in")
        << taller << "tall" << int(Decmd::INSERTROW)
        << rows(
               "<tr><td rowspan=\"4\">tall</td><td>a</td></tr><tr><td>&nbsp;</td></tr><tr><td>b</td></tr>"
               "<tr><td>c</td></tr>");
    QTest::newRow("delete the column a wide cell starts in")
        << wide << "wide" << int(Decmd::DELETECOLS) << rows("<tr><td>wide</td></tr><tr><td>two</td></tr>");
    QTest::newRow("column right of the column a wide cell starts in")
        << wide << "wide" << int(Decmd::INSERTCOL)
        << rows("<tr><td colspan=\"3\">wide</td></tr><tr><td>one</td><td>&nbsp;</td><td>two</td></tr>");
    // Four columns: the wide cell starts in column 2 and covers 2 and 3.
    const QString wider = rows(QStringLiteral(
        "<tr><td>a</td><td colspan=\"2\">wide</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td><td>f</td></tr>"));
    // The selection reaches from column 1 into the wide cell's first column. Columns 1 and 2 go,
    // the wide cell shrinks to one column, and "c" and "d" go below.
    QTest::newRow("delete the columns of a selection into a wide cell")
        << wider << "a..wide" << int(Decmd::DELETECOLS)
        << rows("<tr><td>wide</td><td>b</td></tr><tr><td>e</td><td>f</td></tr>");

    // Ragged: the first row has three cells and the second only one.
    const QString ragged = rows(QStringLiteral("<tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td></tr>"));
    QTest::newRow("ragged: column right, the short row left short")
        << ragged << "b" << int(Decmd::INSERTCOL)
        << rows("<tr><td>a</td><td>b</td><td>&nbsp;</td><td>c</td></tr><tr><td>d</td></tr>");
    QTest::newRow("ragged: row below the short row")
        << ragged << "d" << int(Decmd::INSERTROW)
        << rows("<tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td></tr><tr><td>&nbsp;</td></tr>");
    // Deleting column 1 removes "d", the short row's only cell, so that row goes as well.
    QTest::newRow("ragged: the short row's only column")
        << ragged << "d" << int(Decmd::DELETECOLS) << rows("<tr><td>b</td><td>c</td></tr>");
    // A span of 5 in a table only 2 columns wide. Deleting a column lowers the stored span by one,
    // from 5 to 4.
    QTest::newRow("span past the right edge") << rows("<tr><td colspan=\"5\">x</td></tr><tr><td>y</td></tr>") << "y"
                                              << int(Decmd::DELETECOLS) << rows("<tr><td colspan=\"4\">x</td></tr>");
    // The browser ends the span with the table; the new row must not fall under it.
    QTest::newRow("span past the bottom edge")
        << rows("<tr><td rowspan=\"4\">p</td><td>q</td></tr><tr><td>r</td></tr>") << "r" << int(Decmd::INSERTROW)
        << rows(
               "<tr><td rowspan=\"2\">p</td><td>q</td></tr><tr><td>r</td></tr><tr><td>&nbsp;</td><td>&nbsp;</td></tr>");

    // Rows in a THEAD use TH cells. New rows and columns there must keep TH.
    const QString headed = QStringLiteral(
        "<table><thead><tr><th>h1</th><th>h2</th></tr></thead><tbody><tr><td>a</td><td>b</td></tr></tbody></table>");
    QTest::newRow("heading row below a heading row")
        << headed << "h1" << int(Decmd::INSERTROW)
        << QStringLiteral(
               "<table><thead><tr><th>h1</th><th>h2</th></tr><tr><th>&nbsp;</th><th>&nbsp;</th></tr></thead>"
               "<tbody><tr><td>a</td><td>b</td></tr></tbody></table>");
    QTest::newRow("column through head and body")
        << headed << "h1" << int(Decmd::INSERTCOL)
        << QStringLiteral(
               "<table><thead><tr><th>h1</th><th>&nbsp;</th><th>h2</th></tr></thead>"
               "<tbody><tr><td>a</td><td>&nbsp;</td><td>b</td></tr></tbody></table>");
    // Deleting the head's only row removes the empty head as well.
    QTest::newRow("the head's only row") << headed << "h2" << int(Decmd::DELETEROWS)
                                         << QStringLiteral(
                                                "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>");

    // A table nested in a cell of the outer table. A command acts on the table of the caret.
    const QString nested =
        rows(QStringLiteral("<tr><td>out<table><tbody><tr><td>in</td></tr></tbody></table></td><td>side</td></tr>"));
    QTest::newRow("nested: the inner table at the caret")
        << nested << "in" << int(Decmd::INSERTROW)
        << rows(
               "<tr><td>out<table><tbody><tr><td>in</td></tr><tr><td>&nbsp;</td></tr></tbody></table></td>"
               "<td>side</td></tr>");
    QTest::newRow("nested: the outer table's other column")
        << nested << "side" << int(Decmd::DELETECOLS)
        << rows("<tr><td>out<table><tbody><tr><td>in</td></tr></tbody></table></td></tr>");

    const QString single = QStringLiteral("<p>before</p>") + rows(QStringLiteral("<tr><td>only</td></tr>")) +
                           QStringLiteral("<p>after</p>");
    // With nothing left, the table itself goes, and the paragraphs around it close up.
    QTest::newRow("the last row takes the table")
        << single << "only" << int(Decmd::DELETEROWS) << QStringLiteral("<p>before</p><p>after</p>");
    QTest::newRow("the last column takes the table")
        << single << "only" << int(Decmd::DELETECOLS) << QStringLiteral("<p>before</p><p>after</p>");
}

// Each command is compared, parsed, with the table it should leave, then undone and redone as
// one step.
void tst_WebEngineHtmlEditor::tableCommands()
{
    QFETCH(QString, table);
    QFETCH(QString, selection);
    QFETCH(int, command);
    QFETCH(QString, expected);
    Load(Page(table));
    // The original is kept parsed, so it can be compared after the undo through the same
    // normalising.
    const QString original = Parsed(m_editor->BodyInnerHTML());
    // For example, "b" splits to ["b"] and "one..two" to ["one", "two"].
    const QStringList cells = selection.split(QLatin1String(".."));
    if (cells.size() == 1)
        Select(cells[0]);
    else
        SelectAcross(cells[0], cells[1]);
    // The command's state comes from the page's report of the new selection, so it is polled. This
    // also proves that every row's command is enabled there.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(command), int(Decmd::ENABLED), kEventDeadlineMs);
    m_editor->ExecCommand(command);
    // Compared through Parsed, so attribute order and quoting in the expected strings do not
    // matter.
    QCOMPARE(Parsed(m_editor->BodyInnerHTML()), Parsed(expected));
    QVERIFY(m_editor->IsDirty());
    // The whole command is one step: one undo restores the original and makes the document clean,
    // and one redo brings the result back.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(Parsed(m_editor->BodyInnerHTML()), original);
    QVERIFY(!m_editor->IsDirty());
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(Parsed(m_editor->BodyInnerHTML()), Parsed(expected));
}

void tst_WebEngineHtmlEditor::cellCommandStates()
{
    Load(
        Page(QStringLiteral("<P>start</P><TABLE><TR><TD rowspan=2>tall</TD><TD>b</TD></TR><TR><TD>c</TD></TR>"
                            "<TR><TD>d</TD><TD>e</TD></TR></TABLE>")));
    // With the caret outside the table, every cell command must be disabled, and running it must
    // raise KvlError instead of acting.
    Select(QStringLiteral("start"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::INSERTROW), int(Decmd::DISABLED), kEventDeadlineMs);
    for (const int command : {Decmd::INSERTCOL, Decmd::INSERTCELL, Decmd::DELETEROWS, Decmd::DELETECOLS,
                              Decmd::DELETECELLS, Decmd::MERGECELLS, Decmd::SPLITCELL}) {
        QCOMPARE(m_editor->QueryStatus(command), int(Decmd::DISABLED));
        QVERIFY_THROWS_EXCEPTION(KvlError, m_editor->ExecCommand(command));
    }
    // A single cell merges with nothing; only a cell that spans splits.
    Select(QStringLiteral("b"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::INSERTROW), int(Decmd::ENABLED), kEventDeadlineMs);
    // A single cell merges with nothing, and "b" spans nothing, so merge and split both stay
    // disabled.
    QCOMPARE(m_editor->QueryStatus(Decmd::MERGECELLS), int(Decmd::DISABLED));
    QCOMPARE(m_editor->QueryStatus(Decmd::SPLITCELL), int(Decmd::DISABLED));
    Select(QStringLiteral("tall"));
    // "tall" spans two rows, so it can be split.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::SPLITCELL), int(Decmd::ENABLED), kEventDeadlineMs);
    // c and d make an L, not a rectangle: merging them is refused and changes nothing.
    SelectAcross(QStringLiteral("c"), QStringLiteral("d"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::DELETECELLS), int(Decmd::ENABLED), kEventDeadlineMs);
    QCOMPARE(m_editor->QueryStatus(Decmd::MERGECELLS), int(Decmd::DISABLED));
    const QString before = m_editor->BodyInnerHTML();
    // The refused merge raises, and it must leave the body and the clean state as they were.
    QVERIFY_THROWS_EXCEPTION(KvlError, m_editor->ExecCommand(Decmd::MERGECELLS));
    QCOMPARE(m_editor->BodyInnerHTML(), before);
    QVERIFY(!m_editor->IsDirty());
    // "d" and "e" fill the last row side by side, so they can be merged.
    SelectAcross(QStringLiteral("d"), QStringLiteral("e"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::MERGECELLS), int(Decmd::ENABLED), kEventDeadlineMs);
}

// The browser's undo list holds typing and cell commands in the order they were made, whether
// undone from the menu or the keyboard.
void tst_WebEngineHtmlEditor::cellCommandsUndoInTurnWithTyping()
{
    Load(Page(QStringLiteral("<TABLE><TR><TD>ab</TD></TR></TABLE>")));
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    m_editor->View()->setFocus();
    // The caret goes at the end of "ab" in the only cell, so the typed characters add to it.
    Script(
        QStringLiteral("document.body.focus(); getSelection().collapse(document.querySelector('td').firstChild, 2)"));
    QTest::keyClicks(proxy, QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(),
                              QStringLiteral("<table><tbody><tr><td>abx</td></tr></tbody></table>"), kEventDeadlineMs);
    // A row inserted between two typed characters. The undo list must then hold typing, row,
    // typing in that order.
    m_editor->ExecCommand(Decmd::INSERTROW);
    QTest::keyClicks(proxy, QStringLiteral("y"));
    const QString all = QStringLiteral("<table><tbody><tr><td>abxy</td></tr><tr><td>&nbsp;</td></tr></tbody></table>");
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), all, kEventDeadlineMs);
    // Ctrl+Z goes through the browser's own key handling and undoes only the last typed "y".
    QTest::keyClick(proxy, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_editor->BodyInnerHTML(),
        QStringLiteral("<table><tbody><tr><td>abx</td></tr><tr><td>&nbsp;</td></tr></tbody></table>"),
        kEventDeadlineMs);
    // The menu's UNDO, on the same list, takes back the inserted row. Typing is still undone after
    // that, so the document stays dirty.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<table><tbody><tr><td>abx</td></tr></tbody></table>"));
    QVERIFY(m_editor->IsDirty());
    // The last undo takes back the first "x". The body is the stored one, so the document is
    // clean.
    QTest::keyClick(proxy, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(),
                              QStringLiteral("<table><tbody><tr><td>ab</td></tr></tbody></table>"), kEventDeadlineMs);
    QVERIFY(!m_editor->IsDirty());
    // Three redos replay the typing, the row and the typing, and reach the full body.
    for (int i = 0; i < 3; ++i)
        m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(m_editor->BodyInnerHTML(), all);
    // The caret is back in the cell: typing goes on there.
    QTest::keyClicks(proxy, QStringLiteral("z"));
    QTRY_VERIFY_WITH_TIMEOUT(m_editor->BodyInnerHTML().contains(QLatin1String("<td>abxyz</td>")), kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::pasteHtml_data()
{
    QTest::addColumn<QString>("fragment");
    // An empty selection means the caret at offset 4 of the first text, just before "two".
    // Otherwise the named word is selected.
    QTest::addColumn<QString>("selection");  // "" for the caret before "two"
    QTest::addColumn<QString>("expected");   // in "<P>one two <B>three</B></P>"
    // Single-quoted in the fragment. The page writes the attribute in double quotes, and Parsed
    // compares only the value.
    const QString pageBreak = QStringLiteral("<br style='page-break-before:always'>");
    QTest::newRow("page break at the caret") << pageBreak << ""
                                             << "<p>one <br style=\"page-break-before:always\">two <b>three</b></p>";
    QTest::newRow("page break over a word") << pageBreak << "two"
                                            << "<p>one <br style=\"page-break-before:always\"> <b>three</b></p>";
    // A rule is a block, so it splits the paragraph at the caret.
    QTest::newRow("rule") << "<HR>"
                          << ""
                          << "<p>one </p><hr><p>two <b>three</b></p>";
    QTest::newRow("line break") << "<br>"
                                << "two"
                                << "<p>one <br> <b>three</b></p>";
    // A picture whose path holds a space, an accented letter and an apostrophe, plus spacing
    // quirks in its attributes. The path must come through unchanged.
    QTest::newRow("picture paragraph")
        << "<P><IMG  src=\"/tmp/a b/\u00e9'x.bmp\" align=baseline border=0 width =\"100%\"></P>"
        << ""
        << "<p>one </p><p><img src=\"/tmp/a b/\u00e9'x.bmp\" align=\"baseline\" border=\"0\" width=\"100%\"></p>"
           "<p>two <b>three</b></p>";
}

// The fragment goes in as written, as one step the user can undo and redo.
void tst_WebEngineHtmlEditor::pasteHtml()
{
    QFETCH(QString, fragment);
    QFETCH(QString, selection);
    QFETCH(QString, expected);
    Load(Page(QStringLiteral("<P>one two <B>three</B></P>")));
    if (selection.isEmpty())
        Script(QStringLiteral("getSelection().collapse(document.querySelector('p').firstChild, 4)"));
    else
        Select(selection);
    // The fragment goes in through PasteHTML, not the clipboard.
    m_editor->PasteHTML(fragment);
    QCOMPARE(Parsed(m_editor->BodyInnerHTML()), Parsed(expected));
    QVERIFY(m_editor->IsDirty());
    // One undo removes the whole paste. The body then matches the stored text exactly, and the
    // document is clean again.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one two <b>three</b></p>"));
    QVERIFY(!m_editor->IsDirty());
    m_editor->ExecCommand(Decmd::REDO);
    QCOMPARE(Parsed(m_editor->BodyInnerHTML()), Parsed(expected));
}

void tst_WebEngineHtmlEditor::insertAtSelectionStart_data()
{
    QTest::addColumn<QString>("first");     // the selection from the start of this text
    QTest::addColumn<QString>("last");      // to the end of this one; "" for a caret
    QTest::addColumn<QString>("expected");  // in "<P>one two <B>three</B></P><P>four</P>"
    // A hidden, empty SPAN used as a caret marker. It appears in the expected bodies with its
    // attributes quoted.
    const QString marker = QStringLiteral("<span id=\"cursor\" style=\"DISPLAY: none\"></span>");
    QTest::newRow("caret") << "two"
                           << ""
                           << "<p>one " + marker + "two <b>three</b></p><p>four</p>";
    // With a word selected, the marker goes before the word, not in its place.
    QTest::newRow("word") << "two"
                          << "two"
                          << "<p>one " + marker + "two <b>three</b></p><p>four</p>";
    // A selection from inside the bold "three" to "four" in the next paragraph puts the marker at
    // the start of "three", inside the B.
    QTest::newRow("across paragraphs") << "three"
                                       << "four"
                                       << "<p>one two <b>" + marker + "three</b></p><p>four</p>";
}

// The marker goes in before the selection, whose content and extent stay as they were.
void tst_WebEngineHtmlEditor::insertAtSelectionStart()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    Load(Page(QStringLiteral("<P>one two <B>three</B></P><P>four</P>")));
    if (last.isEmpty()) {
        Select(first);
        // Collapsed to the start of "two", so the "caret" row tests an empty selection.
        Script(QStringLiteral("getSelection().collapseToStart()"));
    } else {
        SelectAcross(first, last);
    }
    // The selected text before the insertion. It must be the same afterwards, so the marker
    // neither replaced nor moved the selection.
    const QString selected = Script(QStringLiteral("getSelection().toString()")).toString();
    m_editor->InsertHTMLAtSelectionStart(QStringLiteral("<SPAN id=cursor style=\"DISPLAY: none\"></SPAN>"));
    QCOMPARE(m_editor->BodyInnerHTML(), expected);
    QCOMPARE(Script(QStringLiteral("getSelection().toString()")).toString(), selected);
}

// A reload shows the new text and completes like a load, but what the user's edits are measured
// against stays the document last set: an edited reload is dirty, the set text reloaded is not.
void tst_WebEngineHtmlEditor::reloadKeepsTheDirtyBaseline()
{
    const QString page = Page(QStringLiteral("<P>one</P>"));
    Load(page);
    // The page as the editor serialised it after the load. Reloading exactly this must count as
    // unchanged.
    const QString serialised = m_editor->DocumentHTML();
    QSignalSpy complete(m_editor, &HtmlEditor::DocumentComplete);
    // A reload is compared against the document last set. Different text therefore makes the
    // document dirty, even though it completed like a load.
    m_editor->ReloadDocumentHTML(Page(QStringLiteral("<P>edited</P>")));
    QVERIFY(complete.wait(kEventDeadlineMs));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>edited</p>"));
    QVERIFY(m_editor->IsDirty());

    // The serialised form of the set document must reload identically and read as clean.
    m_editor->ReloadDocumentHTML(serialised);
    QVERIFY(complete.wait(kEventDeadlineMs));
    QCOMPARE(m_editor->DocumentHTML(), serialised);
    QVERIFY(!m_editor->IsDirty());

    // An empty source gives an empty document, an edit of a document that had a body.
    m_editor->ReloadDocumentHTML(QString());
    QVERIFY(complete.wait(kEventDeadlineMs));
    QCOMPARE(m_editor->BodyInnerHTML(), QString());
    QVERIFY(m_editor->IsDirty());
}

// A source typed by hand is parsed as the engine parses it, and nothing in it runs or navigates.
void tst_WebEngineHtmlEditor::reloadedSourceNeverRuns()
{
    Load(Page(QStringLiteral("<P>one</P>")));
    const QUrl base = m_editor->View()->page()->url();
    QSignalSpy complete(m_editor, &HtmlEditor::DocumentComplete);
    // Hand-written source with a refresh to about:blank, a script, a bare "&" and unclosed tags.
    m_editor->ReloadDocumentHTML(
        QStringLiteral("<title>kept</title><meta http-equiv=refresh content=\"0;url=about:blank\">"
                       "<script>document.title='ran'</script>plain <b>text & <i>unclosed"));
    QVERIFY(complete.wait(kEventDeadlineMs));
    // Long enough for the zero-delay refresh and the script to have acted, had they been allowed
    // to. The title and address show they did not.
    QTest::qWait(1000);
    QCOMPARE(Script(QStringLiteral("document.title")).toString(), QStringLiteral("kept"));
    QCOMPARE(m_editor->View()->page()->url(), base);
    // The script before any text belongs to the head, where the engine's parser puts it.
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("plain <b>text &amp; <i>unclosed</i></b>"));
    // The script is kept in the head as written, so a later save still holds it.
    QVERIFY(m_editor->DocumentHTML().contains(QLatin1String("<script>document.title='ran'</script></head>")));
}

// The main window's Edit > Paste has the same key as the browser's own paste: one key press
// pastes once. An explorer item copied as text never goes in, whichever way it is pasted.
void tst_WebEngineHtmlEditor::pasteOnceAndNeverAnExplorerItem()
{
    int pastes = 0;
    // The host window's own Ctrl+V action, triggering the editor's PASTE as the main window's menu
    // does. It competes with the browser's paste on the same key.
    auto* paste = new QAction(QStringLiteral("&Paste"), m_host.get());
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(paste, &QAction::triggered, this, [&] {
        ++pastes;
        m_editor->ExecCommand(Decmd::PASTE);
    });
    m_host->addAction(paste);
    Load(Page(QStringLiteral("<P>ab</P>")));
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    m_editor->View()->setFocus();
    Script(QStringLiteral("document.body.focus(); getSelection().collapse(document.querySelector('p').firstChild, 1)"));
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    // One key press must paste "X" exactly once. The 300 ms pause shows that no second paste
    // follows.
    QTest::keyClick(proxy, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QStringLiteral("<p>aXb</p>"), kEventDeadlineMs);
    QTest::qWait(300);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>aXb</p>"));

    // "¤" marks an explorer item copied as text. The clipboard is set asynchronously, so the test
    // waits until it holds the item.
    QGuiApplication::clipboard()->setText(QStringLiteral("Procedure \u00a4 12"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("Procedure \u00a4 12"),
                              kEventDeadlineMs);
    // Every way of pasting is tried — Ctrl+V, Shift+Insert, the PASTE command and the menu action
    // — and none of them may insert the item.
    QTest::keyClick(proxy, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(proxy, Qt::Key_Insert, Qt::ShiftModifier);
    m_editor->ExecCommand(Decmd::PASTE);
    paste->trigger();
    QTest::qWait(300);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>aXb</p>"));
    // The menu's paste still pastes text.
    QGuiApplication::clipboard()->setText(QStringLiteral("Y"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("Y"), kEventDeadlineMs);
    paste->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), QStringLiteral("<p>aXYb</p>"), kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::commandGivenUpOnNeverRunsLate_data()
{
    // 0 stands for PasteHTML and 1 for InsertHTMLAtSelectionStart, both with "X". Any other value
    // is sent to ExecCommand.
    QTest::addColumn<int>("command");  // a paste of the program's, or the clipboard's paste
    QTest::addColumn<QString>("expected");
    QTest::newRow("fragment pasted") << 0 << QStringLiteral("<p>aXb</p>");
    QTest::newRow("fragment at the selection's start") << 1 << QStringLiteral("<p>aXb</p>");
    QTest::newRow("clipboard pasted") << int(Decmd::PASTE) << QStringLiteral("<p>aXb</p>");
    QTest::newRow("bold") << int(Decmd::BOLD) << QStringLiteral("<p>a<b>b</b></p>");
}

// A command whose answer the editor gave up waiting for, while the page was busy, does not run
// once the page is free; run again, it acts once.
void tst_WebEngineHtmlEditor::commandGivenUpOnNeverRunsLate()
{
    QFETCH(int, command);
    QFETCH(QString, expected);
    Load(Page(QStringLiteral("<P>ab</P>")));
    m_editor->View()->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("X"), kEventDeadlineMs);
    // BOLD selects "b", from offset 1 to 2, and gives "<p>a<b>b</b></p>". The other rows collapse
    // the caret at offset 1, so "X" lands between "a" and "b".
    const auto select = [this, command] {
        const int end = command == Decmd::BOLD ? 2 : 1;
        Script(QStringLiteral("document.body.focus(); const t = document.querySelector('p').firstChild; "
                              "getSelection().setBaseAndExtent(t, 1, t, %1)")
                   .arg(end));
    };
    const auto run = [this, command] {
        if (command == 0)
            m_editor->PasteHTML(QStringLiteral("X"));
        else if (command == 1)
            m_editor->InsertHTMLAtSelectionStart(QStringLiteral("X"));
        else
            m_editor->ExecCommand(command);
    };
    select();
    // The answer time is cut to 500 ms, and the page is then kept busy for 3000 ms. The command's
    // answer cannot come in time, so the command must give up and raise.
    m_editor->SetAnswerTime(500);
    // Runs in the application's own world, so the page's scripting switch does not stop the busy
    // loop.
    m_editor->View()->page()->runJavaScript(
        QStringLiteral("{ const end = Date.now() + 3000; while (Date.now() < end); }"),
        QWebEngineScript::ApplicationWorld);
    try {
        run();
        QFAIL("The command did not give up on the busy page.");
    } catch (const KvlError& error) {
        // The error's text must say the page did not answer. what() serves as the failure message.
        QVERIFY2(error.Description().contains(QLatin1String("did not answer")), error.what());
    }
    // The normal wait is restored, so the next question waits out the rest of the busy loop.
    m_editor->SetAnswerTime(WebEngineHtmlEditor::kAnswerMs);
    // Read once the page is free again, after whatever it still held.
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>ab</p>"));
    QTest::qWait(300);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>ab</p>"));
    // Run again on a free page, the command acts exactly once. The second read, 300 ms later,
    // shows no stale copy arriving late.
    select();
    run();
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->BodyInnerHTML(), expected, kEventDeadlineMs);
    QTest::qWait(300);
    QCOMPARE(m_editor->BodyInnerHTML(), expected);
}

// An explorer item dragged in is text marked with "¤", as when copied: dropped, it never goes
// in, where other text does.
void tst_WebEngineHtmlEditor::explorerItemNeverDropped()
{
    Load(Page(QStringLiteral("<P>ab</P>")));
    // A point 2 pixels inside the paragraph's left edge, halfway down, so the drop lands in the
    // paragraph's text.
    const QVariantList box =
        Script(QStringLiteral("(() => { const box = document.querySelector('p').getBoundingClientRect();"
                              " return [box.left + 2, box.top + box.height / 2]; })()"))
            .toList();
    QCOMPARE(box.size(), 2);
    const QPoint at(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
    // The item text is dropped, and after half a second the body must be unchanged.
    Drop(at, QStringLiteral("Procedure \u00a4 12"));
    QTest::qWait(500);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>ab</p>"));
    // Ordinary text dropped at the same point goes in. This shows the drop path works, and the
    // item alone is refused.
    Drop(at, QStringLiteral("X"));
    QTRY_VERIFY2_WITH_TIMEOUT(m_editor->BodyInnerHTML().contains(QLatin1Char('X')),
                              qPrintable(m_editor->BodyInnerHTML()), kEventDeadlineMs);
}

void tst_WebEngineHtmlEditor::tableSelectedAsAWhole()
{
    Load(
        Page(QStringLiteral("<P>before</P><TABLE id=t border=8 cellSpacing=6><TR><TD>in a cell</TD></TR></TABLE>"
                            "<P>after <IMG src=\"shot.png\" width=20 height=20></P>")));
    // The table's start tag as the editor serialises it: attribute names in lower case and values
    // quoted.
    const QString tag = QStringLiteral("<table id=\"t\" border=\"8\" cellspacing=\"6\">");
    Select(QStringLiteral("in a cell"));
    // A caret in a cell does not select the table, and setting table attributes without a selected
    // table raises.
    QCOMPARE(m_editor->SelectedTable(), QString());
    QVERIFY_THROWS_EXCEPTION(KvlError, m_editor->SetSelectedTableAttributes({{QStringLiteral("border"), "1"}}));
    // All of the last paragraph, picture included, is selected: still not a table.
    Script(QStringLiteral("getSelection().selectAllChildren(document.querySelector('p:last-of-type'))"));
    QCOMPARE(m_editor->SelectedTable(), QString());

    // A click on the left border, half way down.
    const QVariantList border =
        Script(QStringLiteral("(() => { const box = document.getElementById('t').getBoundingClientRect();"
                              " return [box.left + 3, box.top + box.height / 2]; })()"))
            .toList();
    QCOMPARE(border.size(), 2);
    const QPoint at(qRound(border[0].toDouble()), qRound(border[1].toDouble()));
    QWidget* proxy = m_editor->View()->focusProxy();
    QVERIFY(proxy);
    QCOMPARE(Script(QStringLiteral("document.elementFromPoint(%1, %2).tagName").arg(at.x()).arg(at.y())).toString(),
             QStringLiteral("TABLE"));
    QTest::mouseClick(proxy, Qt::LeftButton, {}, at);
    // A click on the border selects the table as a whole. SelectedTable then returns its start
    // tag.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->SelectedTable(), tag, kEventDeadlineMs);
    // Held while the selection stays there.
    QTest::qWait(200);
    QCOMPARE(m_editor->SelectedTable(), tag);

    // Edit > Properties opens the dialog on that table, filled from it.
    {
        QList<TableDialogFields> shown;
        // The factory is replaced so the Properties command records the fields instead of showing
        // a dialog. The scope guard restores the empty factory when the block ends, even if a
        // check returns early.
        TableDialog::SetFactory([&shown] { return std::make_unique<RecordingTableDialog>(&shown); });
        const auto restore = qScopeGuard([] { TableDialog::SetFactory({}); });
        OnePaneForm form(m_editor);
        // The menu command finds its editor through the active form, so the form is made active
        // for this block only.
        OpenForms::SetActive(&form);
        EditorCommands({}).mnuEditProperties_Click();
        QCOMPARE(shown.size(), 1);
        // A whole table was selected: the rows and columns page is off, and border and spacing are
        // read from the table, 8 and 6.
        QVERIFY(!shown.first().rowsAndColsPageEnabled);
        QCOMPARE(shown.first().txtBorder, QStringLiteral("8"));
        QCOMPARE(shown.first().txtSpacing, QStringLiteral("6"));
    }

    // An empty value removes the attribute. The tag that comes back has no cellspacing, a border
    // of 2 and a new bgcolor.
    m_editor->SetSelectedTableAttributes({{QStringLiteral("border"), QStringLiteral("2")},
                                          {QStringLiteral("cellSpacing"), QString()},
                                          {QStringLiteral("bgColor"), QStringLiteral("#FFFFCC")}});
    QCOMPARE(m_editor->SelectedTable(), QStringLiteral("<table id=\"t\" border=\"2\" bgcolor=\"#FFFFCC\">"));
    QVERIFY(m_editor->IsDirty());
    // One undo restores the original tag, and the document is clean again.
    m_editor->ExecCommand(Decmd::UNDO);
    QVERIFY(m_editor->BodyInnerHTML().contains(tag));
    QVERIFY(!m_editor->IsDirty());

    // A click in the cell moves the selection off the table.
    const QVariantList cell =
        Script(QStringLiteral("(() => { const box = document.querySelector('td').getBoundingClientRect();"
                              " return [box.left + box.width / 2, box.top + box.height / 2]; })()"))
            .toList();
    QTest::mouseClick(proxy, Qt::LeftButton, {}, QPoint(qRound(cell[0].toDouble()), qRound(cell[1].toDouble())));
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->SelectedTable(), QString(), kEventDeadlineMs);
    // A selection from the paragraph's end before to the start of the one after holds the table alone.
    Script(
        QStringLiteral("getSelection().setBaseAndExtent(document.querySelector('p').firstChild, 6,"
                       " document.querySelector('p:last-of-type').firstChild, 0)"));
    QCOMPARE(m_editor->SelectedTable(), tag);
    // From offset 2, the selection takes "fore" as well, so it is no longer the table alone.
    Script(
        QStringLiteral("getSelection().setBaseAndExtent(document.querySelector('p').firstChild, 2,"
                       " document.querySelector('p:last-of-type').firstChild, 0)"));
    QCOMPARE(m_editor->SelectedTable(), QString());
}

void tst_WebEngineHtmlEditor::hyperlinkAskedFor()
{
    Load(Page(QStringLiteral("<P>one two</P>")));
    Select(QStringLiteral("two"));
    // Cancelled: nothing changes, and the caller is told.
    ExpectCancelled(*m_editor, Decmd::HYPERLINK);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one two</p>"));
    QVERIFY(m_prompts->Messages().isEmpty());
    // An address with spaces, both kinds of quote, "&" and angle brackets. It must become the href
    // exactly, as the only attribute.
    const QString url = QStringLiteral("http://host/a \"quoted\" 'name'.htm?x=1&y=<2>");
    m_prompts->Push(url);
    m_editor->ExecCommand(Decmd::HYPERLINK);
    // Two prompts recorded: the cancelled one and this one, both captioned "Hyperlink".
    QCOMPARE(m_prompts->History().size(), 2);
    QCOMPARE(m_prompts->History().last().caption, QStringLiteral("Hyperlink"));
    const QString body = m_editor->BodyInnerHTML();
    const HtmlDocument parsed(body);
    const QList<HtmlElement> links = parsed.ElementsByTag(QStringLiteral("a"));
    QCOMPARE(links.size(), 1);
    QCOMPARE(links[0].Attribute(QStringLiteral("href")), url);
    QCOMPARE(links[0].attributes.size(), 1);
    // Parsed decodes the serialised href back to the raw address, so it compares with the address
    // inserted into the expected text as is.
    QCOMPARE(Parsed(body), QStringLiteral("<p>one <a href=%1>two</a></p>").arg(url));
}

// A link of each kind the Hyperlink command takes, saved and opened again as a description window
// opens it (judged, then shown): what is saved then keeps every address.
void tst_WebEngineHtmlEditor::linksSurviveSaveAndOpen()
{
    const QList<LinkAddresses::Address> addresses = LinkAddresses::Kept();
    // One word per address, "w0x", "w1x" and so on, so each link can be matched to its address by
    // its text.
    QString words;
    for (int i = 0; i < addresses.size(); ++i)
        words += QStringLiteral(" w%1x").arg(i);
    Load(Page("<P>" + words + "</P>"));
    for (int i = 0; i < addresses.size(); ++i) {
        Select(QStringLiteral("w%1x").arg(i));
        // Each address is answered to the Hyperlink prompt with its word selected, as the user
        // would type it.
        m_prompts->Push(addresses[i].typed);
        m_editor->ExecCommand(Decmd::HYPERLINK);
    }
    // Passed through the sanitizer with the description pictures policy, the way a description
    // window judges a text before showing it.
    const QString opened = HtmlSanitizer::Fragment(m_editor->BodyInnerHTML(),
                                                   LocalReferences::PicturePolicy(LocalReferences::DescriptionFiles()))
                               .html;
    Load(Page(opened));
    const HtmlDocument saved(m_editor->BodyInnerHTML());
    const QList<HtmlElement> links = saved.ElementsByTag(QStringLiteral("a"));
    // After the round trip each word is still linked, in order, and its href is the form
    // LinkAddresses expects to be kept.
    QCOMPARE(links.size(), addresses.size());
    for (int i = 0; i < addresses.size(); ++i) {
        QCOMPARE(saved.InnerHtml(links[i]).trimmed(), QStringLiteral("w%1x").arg(i));
        QCOMPARE(links[i].Attribute(QStringLiteral("href")), addresses[i].kept);
    }
}

void tst_WebEngineHtmlEditor::pictureAskedFor_data()
{
    QTest::addColumn<QString>("storeImage");
    QTest::addColumn<bool>("linked");
    QTest::newRow("stored: a copy in the temporary folder") << QStringLiteral("1") << false;
    // "0", "-1" and "True" all link the file itself. Only "1" stores a copy in the temporary
    // folder.
    QTest::newRow("not stored: the file itself") << QStringLiteral("0") << true;
    // Read as the save reads them, which would not store a temporary copy.
    QTest::newRow("-1: the file itself") << QStringLiteral("-1") << true;
    QTest::newRow("True: the file itself") << QStringLiteral("True") << true;
}

// The picture shows, and a save stores it, whatever its path holds.
void tst_WebEngineHtmlEditor::pictureAskedFor()
{
    QFETCH(QString, storeImage);
    QFETCH(bool, linked);
    Settings::SaveSetting(QStringLiteral("Options"), QStringLiteral("StoreImage"), storeImage);
    // The folder and file names hold an apostrophe, spaces and accented letters, so the path must
    // survive quoting and encoding.
    const QString folder = m_environment->Path(QStringLiteral("pictures d'\u00e9t\u00e9"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("sunny \u00e9.png"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(file));
    Load(Page(QStringLiteral("<P>one two</P>")));
    Select(QStringLiteral("two"));
    // No answer pushed, so the picture prompt is cancelled and the body stays as it was.
    ExpectCancelled(*m_editor, Decmd::IMAGE, Decmd::OPT_PROMPTUSER);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one two</p>"));

    m_prompts->Push(file);
    m_editor->ExecCommand(Decmd::IMAGE);
    // The prompt shown must carry the "Picture" caption, start in the images folder and filter on
    // the picture extensions.
    const ScriptedPrompts::Shown asked = m_prompts->History().last();
    QCOMPARE(asked.caption, QStringLiteral("Picture"));
    QCOMPARE(asked.folder, gImagePath);
    QCOMPARE(asked.filter, QStringLiteral("Pictures (*.bmp *.gif *.jpg *.jpeg *.png)"));
    // The editor lists exactly one picture: the file itself when linked, or a copy otherwise.
    const QStringList images = m_editor->Images();
    QCOMPARE(images.size(), 1);
    const QString source = images[0];
    if (linked) {
        QCOMPARE(source, file);
    } else {
        // The copy lies directly in the temporary folder, keeps the .png extension and has the
        // original's bytes.
        QCOMPARE(QFileInfo(source).absolutePath(), QDir(gTempPath).absolutePath());
        QVERIFY(source.endsWith(QLatin1String(".png")));
        QFile copy(source);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }
    // The picture has actually loaded: its natural width is the 7 pixels it was saved with.
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("document.images[0].naturalWidth")).toInt(), 7, kEventDeadlineMs);
    // What the save reads: the body's reference is the file, and the file is one it stores.
    const PictureReferences references(m_editor->BodyInnerHTML());
    QCOMPARE(references.References().size(), 1);
    QCOMPARE(PictureReferences::LocalFile(references.References()[0].source), source);
    // PictureFile refuses the linked file and accepts the copy. Only a copy is taken into the
    // save.
    const PictureFile stored = PictureFile::Read(QFileInfo(source));
    if (linked)
        QVERIFY(!stored.refusal.isEmpty());
    else
        QVERIFY2(stored.refusal.isEmpty(), qPrintable(stored.refusal));
}

void tst_WebEngineHtmlEditor::fontDialogApplied()
{
    Load(Page(QStringLiteral("<P>one <B>two</B> three</P>")));
    Select(QStringLiteral("two"));
    std::optional<FontChoice> answer;
    FontChoice asked;
    // Records what the dialog was opened with and answers with `answer`, which is empty at first,
    // so the first call cancels.
    FontDialog::SetAsker([&](const FontChoice& initial) {
        asked = initial;
        return answer;
    });
    // Restores the default asker when the test ends, however it ends.
    const auto reset = qScopeGuard([] { FontDialog::SetAsker({}); });
    ExpectCancelled(*m_editor, Decmd::FONT, Decmd::OPT_PROMPTUSER);
    // The dialog opened with the selection's current font: bold, size 3 and black.
    QVERIFY(asked.bold && !asked.italic && !asked.underline);
    QCOMPARE(asked.size, 3);
    QCOMPARE(asked.colour, QStringLiteral("#000000"));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <b>two</b> three</p>"));

    // Starts from what was asked, then turns bold off, italic on, size 5 and red.
    FontChoice chosen = asked;
    chosen.bold = false;
    chosen.italic = true;
    chosen.size = 5;
    chosen.colour = QStringLiteral("#FF0000");
    answer = chosen;
    m_editor->ExecCommand(Decmd::FONT);
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTSIZE).toInt(), 5);
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFORECOLOR).toString(), QStringLiteral("#FF0000"));
    QCOMPARE(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::ENABLED));
    QCOMPARE(m_editor->QueryStatus(Decmd::ITALIC), int(Decmd::LATCHED));
    QVERIFY(m_editor->IsDirty());
    // All of it is one step.
    m_editor->ExecCommand(Decmd::UNDO);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <b>two</b> three</p>"));
    QVERIFY(!m_editor->IsDirty());
}

void tst_WebEngineHtmlEditor::listedFamilyApplied_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("font-name list") << false;
    QTest::newRow("font dialog") << true;
}

// A family several foundries provide, chosen where the lists offer it, is the face the page keeps
// and draws.
void tst_WebEngineHtmlEditor::listedFamilyApplied()
{
    QFETCH(bool, dialog);
    // Static, so the second foundry is added once in the process and serves both rows.
    [[maybe_unused]] static const QString added = AddSecondFoundry();
    QString family;
    for (const QString& installed : QFontDatabase::families()) {
        // Families that several foundries provide are listed as "Family [Foundry]". The first such
        // entry gives the family name before " [".
        if (const qsizetype foundry = installed.indexOf(QLatin1String(" [")); foundry > 0) {
            family = installed.left(foundry);
            break;
        }
    }
    if (family.isEmpty())
        QSKIP("No installed family is provided by several foundries.");
    LoadFontLists();
    // The first entry for the family, as the user finds it in the list.
    const auto listed = std::find_if(gFontNames.cbegin(), gFontNames.cend(), [&](const QString& name) {
        return name == family || name.startsWith(family + QLatin1String(" ["));
    });
    QVERIFY(listed != gFontNames.cend());
    // The entry's position in gFontNames, used as the index in both the toolbar list and the
    // dialog.
    const int index = int(listed - gFontNames.cbegin());

    Load(Page(QStringLiteral("<P>one two</P>")));
    Select(QStringLiteral("two"));
    if (dialog) {
        FontDialog::SetAsker([&](const FontChoice& initial) {
            FontDialog shown(initial);
            auto* families = shown.findChild<QComboBox*>(QStringLiteral("cboFamily"));
            // The dialog's list is the font-name list after its empty entry.
            families->setCurrentIndex(index + 1);
            return std::optional<FontChoice>(shown.Choice());
        });
        const auto reset = qScopeGuard([] { FontDialog::SetAsker({}); });
        m_editor->ExecCommand(Decmd::FONT);
    } else {
        OnePaneForm form(m_editor);
        form.DHTMLEditInitialized = true;
        OpenForms::SetActive(&form);
        // Picks the family in the toolbar's font-name list. The click handler below applies
        // whatever is selected there.
        QVERIFY(gMainToolbars().cboFontName.SetListIndex(index));
        // The list acts once the page has told the selection's states.
        QTRY_COMPARE(m_editor->QueryStatus(Decmd::SETFONTNAME), int(Decmd::ENABLED));
        EditorCommandHost host;
        host.HasActiveChild = [] { return true; };
        EditorCommands(host).cboFontName_Click();
    }
    // The page keeps only the family name, HTML-escaped, without the foundry.
    QCOMPARE(m_editor->BodyInnerHTML(),
             QStringLiteral("<p>one <font face=\"%1\">two</font></p>").arg(family.toHtmlEscaped()));
    QCOMPARE(m_editor->ExecCommand(Decmd::GETFONTNAME).toString(), family);
    // Drawn in that face: some generic family it would otherwise fall back to measures otherwise.
    const QString drawn = QStringLiteral(R"((() => {
        const face = document.querySelector('font').face;
        const context = document.createElement('canvas').getContext('2d');
        const width = font => { context.font = '72px ' + font; return context.measureText('mmmmWWlli10').width; };
        return ['serif', 'sans-serif', 'monospace'].some(g => width('"' + face + '", ' + g) !== width(g));
    })())");
    QVERIFY(Script(drawn).toBool());
}

void tst_WebEngineHtmlEditor::findDialogOnePerEditor()
{
    Load(Page(QStringLiteral("<P>one two three</P>")));
    // FINDTEXT and FONT are enabled once the page has reported.
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->QueryStatus(Decmd::FINDTEXT), int(Decmd::ENABLED), kEventDeadlineMs);
    QCOMPARE(m_editor->QueryStatus(Decmd::FONT), int(Decmd::ENABLED));
    // Run twice, yet only one dialog exists, a child of the view.
    m_editor->ExecCommand(Decmd::FINDTEXT);
    m_editor->ExecCommand(Decmd::FINDTEXT);
    const QList<FindDialog*> dialogs = m_editor->View()->findChildren<FindDialog*>();
    QCOMPARE(dialogs.size(), 1);
    FindDialog* find = dialogs[0];
    QVERIFY(find->isVisible());
    auto* text = find->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    auto* result = find->findChild<QLabel*>(QStringLiteral("lblResult"));
    QVERIFY(text && result);
    text->setText(QStringLiteral("absent"));
    find->FindNext();
    // The result is shown asynchronously. A missing word gives "Not found.", and "TWO" without
    // case matching finds the one "two".
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("Not found."), kEventDeadlineMs);
    text->setText(QStringLiteral("TWO"));
    find->FindNext();
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("1 of 1"), kEventDeadlineMs);
    // With case matching, "TWO" matches nothing.
    find->findChild<QCheckBox*>(QStringLiteral("chkMatchCase"))->setChecked(true);
    find->FindNext();
    // Until the answer comes, the last search's would pass for it.
    QCOMPARE(result->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("Not found."), kEventDeadlineMs);
    // The search goes on from the last match, and round.
    text->setText(QStringLiteral("o"));
    find->FindNext();
    QTRY_VERIFY_WITH_TIMEOUT(result->text().endsWith(QLatin1String(" of 2")), kEventDeadlineMs);
    // "o" occurs twice, in "one" and in "two". Whichever match came first, the next search must
    // report the other one, going round.
    const QString other =
        result->text() == QLatin1String("1 of 2") ? QStringLiteral("2 of 2") : QStringLiteral("1 of 2");
    find->FindNext();
    QTRY_COMPARE_WITH_TIMEOUT(result->text(), other, kEventDeadlineMs);
    // Closed, it leaves the match selected for editing.
    find->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QVERIFY(!find->isVisible());
    // Closing hides the dialog and leaves the last match, "o", selected in the page.
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("getSelection().toString()")).toString(), QStringLiteral("o"),
                              kEventDeadlineMs);
    // Shown again, it is the same dialog.
    m_editor->ExecCommand(Decmd::FINDTEXT);
    QVERIFY(find->isVisible());
    QCOMPARE(m_editor->View()->findChildren<FindDialog*>().size(), 1);
}

void tst_WebEngineHtmlEditor::styleSheetSwapped()
{
    Load(Page(QStringLiteral("<P>x</P>")));
    // Read from the page's STYLE element as written.
    QCOMPARE(m_editor->StyleSheetText(), QStringLiteral("P { margin: 0 }"));
    m_editor->SetStyleSheetText(QStringLiteral("P { color: #123456 }"));
    QCOMPARE(m_editor->StyleSheetText(), QStringLiteral("P { color: #123456 }"));
    QCOMPARE(Script(QStringLiteral("getComputedStyle(document.querySelector('p')).color")).toString(),
             QStringLiteral("rgb(18, 52, 86)"));
    // The document carries the new sheet, yet the document is not dirty: a style sheet swap is not
    // counted as an edit.
    QVERIFY(m_editor->DocumentHTML().contains(QLatin1String("<style>P { color: #123456 }</style>")));
    QVERIFY(!m_editor->IsDirty());
    // A page without a style sheet gets one.
    Load(QStringLiteral("<P>bare"));
    QCOMPARE(m_editor->StyleSheetText(), QString());
    m_editor->SetStyleSheetText(QStringLiteral("B { color: red }"));
    QCOMPARE(m_editor->StyleSheetText(), QStringLiteral("B { color: red }"));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>bare</p>"));
}

void tst_WebEngineHtmlEditor::picturesResolveInTheImagesFolder()
{
    // The view was made in this test's environment, whose images folder holds the database's
    // picture folder. A loose file of the images folder is no picture of this database.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A path relative to the images folder, inside the database's picture folder. loose.png lies
    // directly in the images folder.
    const QString own = QFileInfo(PictureFolder::Path()).fileName() + QStringLiteral("/shot.png");
    QVERIFY(QDir().mkpath(PictureFolder::Path()));
    QVERIFY(picture.save(QDir(gImagePath).filePath(own)));
    QVERIFY(picture.save(QDir(gImagePath).filePath(QStringLiteral("loose.png"))));
    Load(Page(QStringLiteral("<P><IMG src=\"%1\"> <IMG src=\"sub/none.gif\"> <IMG src=\"loose.png\"></P>").arg(own)));
    // The sources are listed as written, in document order, whether or not the files exist.
    QCOMPARE(m_editor->Images(), QStringList({own, QStringLiteral("sub/none.gif"), QStringLiteral("loose.png")}));
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("document.images[0].naturalWidth")).toInt(), 7, kEventDeadlineMs);
    // The loose file has finished loading but has a natural width of 0: it was not shown.
    QTRY_VERIFY_WITH_TIMEOUT(Script(QStringLiteral("document.images[2].complete")).toBool(), kEventDeadlineMs);
    QCOMPARE(Script(QStringLiteral("document.images[2].naturalWidth")).toInt(), 0);
}

void tst_WebEngineHtmlEditor::outsidePicturesNeverShow_data()
{
    HostilePictures::AddFormRows();
}

// Whatever names it and however it is spelled, a file outside the database's picture folder and
// the work folder is never shown, while the description's own picture is.
void tst_WebEngineHtmlEditor::outsidePicturesNeverShow()
{
    // Each row comes from HostilePictures, and names an outside picture one way, in the markup or
    // through a style sheet.
    QFETCH(QString, markup);
    QFETCH(bool, styleSheet);
    const QString root = m_environment->Root();
    const QString own = QDir(PictureFolder::Path()).filePath(QStringLiteral("12.png"));
    // Red is written outside the allowed folders and blue into the description's own picture file.
    QVERIFY(HostilePictures::WriteOutside(root));
    QVERIFY(HostilePictures::WriteAllowed(own));
    Load(Page(
        QStringLiteral("<P>Kvlvisible</P><IMG id=own src=\"%1\" width=80 height=80> %2")
            .arg(QUrl::fromLocalFile(own).toString(), HostilePictures::Body(markup, styleSheet, root, gImagePath))));
    // Waits until the own picture has loaded at 80 pixels wide, then gives the page a moment to
    // draw.
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("document.getElementById('own').naturalWidth")).toInt(), 80,
                              kEventDeadlineMs);
    QTest::qWait(300);
    const QByteArray pdf = PagePdf();
    QVERIFY(!pdf.isEmpty());
    // The printed page shows no red pixel at all, while the own picture's blue is there.
    QCOMPARE(HostilePictures::Pixels(pdf, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(pdf, Qt::blue) > 100);
}

QByteArray tst_WebEngineHtmlEditor::PagePdf() const
{
    // Shared with the callback, so a PDF arriving after the wait gave up is written into storage
    // the callback still owns, not into this finished call.
    auto pdf = std::make_shared<std::optional<QByteArray>>();
    m_editor->View()->page()->printToPdf([pdf](const QByteArray& bytes) { *pdf = bytes; });
    // No PDF in time reads as empty, which the caller refuses.
    if (!QTest::qWaitFor([pdf] { return pdf->has_value(); }, kEventDeadlineMs))
        return {};
    return pdf->value_or(QByteArray());
}

// With pictures kept as files, a description's pictures show from wherever the user keeps them,
// when it is opened again as when they were inserted; nothing else of their folders does.
void tst_WebEngineHtmlEditor::picturesKeptAsFilesShow()
{
    // "0" links pictures as files in place rather than copying them.
    Settings::SaveSetting(QStringLiteral("Options"), QStringLiteral("StoreImage"), QStringLiteral("0"));
    const QString root = m_environment->Root();
    // The folder name has a space and an accented letter, and the file name has a space and "#",
    // which must be encoded in the URL to stay part of the path.
    const QString kept = QDir(root).filePath(QStringLiteral("kept \u00e9/linked #1.png"));
    QVERIFY(QDir().mkpath(QFileInfo(kept).absolutePath()));
    QVERIFY(HostilePictures::WriteAllowed(kept));
    QVERIFY(HostilePictures::WriteOutside(root));
    const QString red = QDir(root).filePath(QStringLiteral("outside/red.png"));
    // The kept picture is given as a fully encoded file URL. A DIV beside it tries to show the red
    // outside file as its background.
    Load(Page(QStringLiteral("<P>Kvlvisible</P><IMG id=kept src=\"%1\" width=80 height=80>"
                             "<DIV style=\"width:80px;height:80px;background:url(%2)\"></DIV>")
                  .arg(QUrl::fromLocalFile(kept).toString(QUrl::FullyEncoded), QUrl::fromLocalFile(red).toString())));
    QTRY_COMPARE_WITH_TIMEOUT(Script(QStringLiteral("document.getElementById('kept').naturalWidth")).toInt(), 80,
                              kEventDeadlineMs);
    QTest::qWait(300);
    const QByteArray pdf = PagePdf();
    QVERIFY(!pdf.isEmpty());
    // The kept picture shows in blue, and the red background from its folder's surroundings does
    // not.
    QCOMPARE(HostilePictures::Pixels(pdf, Qt::red), 0);
    QVERIFY(HostilePictures::Pixels(pdf, Qt::blue) > 100);
}

// A srcdoc frame would show the page it holds without any request: it stays empty, and the
// description keeps it as written.
void tst_WebEngineHtmlEditor::srcdocFrameNeverShows()
{
    Load(Page(QStringLiteral("<P>text</P><IFRAME id=f srcdoc=\"<p>Kvlframe</p>\"></IFRAME>")));
    // Long enough for a srcdoc frame to have loaded, had it been allowed to. Its document has no
    // text.
    QTest::qWait(1000);
    QCOMPARE(Script(QStringLiteral("(function () { var d = document.getElementById('f').contentDocument;"
                                   " return d && d.body ? d.body.innerText : ''; })()"))
                 .toString(),
             QString());
    const QString body = m_editor->BodyInnerHTML();
    // The frame is kept in the body with its srcdoc as written, and the page is still clean.
    QVERIFY2(body.contains(QLatin1String("<iframe id=\"f\" srcdoc=\"<p>Kvlframe</p>\"></iframe>")), qPrintable(body));
    QVERIFY2(m_editor->DocumentHTML().contains(QLatin1String("srcdoc=")), qPrintable(m_editor->DocumentHTML()));
    QVERIFY(!m_editor->IsDirty());
}

// The renderer is killed from outside, as a crash would end it.
void tst_WebEngineHtmlEditor::deadRendererReloadsTheLastCopy()
{
    Load(Page(QStringLiteral("<P>one two</P>")));
    Select(QStringLiteral("two"));
    // An edit, so the copy taken before the crash must hold the italic.
    m_editor->ExecCommand(Decmd::ITALIC);
    // The copy is taken after a pause; a question put to the page after it is answered after it.
    QTest::qWait(WebEngineHtmlEditor::kCopyPauseMs + 800);
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <i>two</i></p>"));
    // The page's renderer process, killed below with SIGKILL so it dies as a crash would.
    const qint64 pid = m_editor->View()->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QSignalSpy complete(m_editor, &HtmlEditor::DocumentComplete);
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // The editor reloads its last copy, which completes like a load.
    QVERIFY(complete.wait(kEventDeadlineMs));
    QCOMPARE(m_editor->BodyInnerHTML(), QStringLiteral("<p>one <i>two</i></p>"));
    // The restored text is still an edit against the document that was set.
    QVERIFY(m_editor->IsDirty());
    // The user is told once, in exactly this message, that the document was reloaded from its last
    // copy.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_prompts->Messages(),
        QStringList(QStringLiteral("The editor stopped unexpectedly; the document was reloaded from its last copy.")),
        kEventDeadlineMs);
    // A new renderer took over.
    QVERIFY(m_editor->View()->page()->renderProcessPid() != pid);
    // It edits on.
    Select(QStringLiteral("one"));
    m_editor->ExecCommand(Decmd::BOLD);
    QCOMPARE(m_editor->QueryStatus(Decmd::BOLD), int(Decmd::LATCHED));
}

int main(int argc, char* argv[])
{
    // The web engine shares its GL context with the widgets; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Runs every slot of the test object with the command line's arguments, such as a chosen slot
    // or row.
    tst_WebEngineHtmlEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebEngineHtmlEditor.moc"
