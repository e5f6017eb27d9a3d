/*
 * Tests for the frmCSS style sheet dialog, run against a fresh sqlite database, fake editor panes
 * and scripted prompts. Each test stores a sheet in HTMLTemplate slot 17 and opens a dialog
 * through Form_Load. It then drives the list, rule box, alignment combo, page break options and
 * buttons. Finally it compares what the dialog shows, what the fake preview holds, what the
 * prompts said, and the text that cmApply_Click stored. The per-test fixtures must exist before
 * any dialog is opened, because loading and saving go through the global connection and the
 * installed style sheet loader.
 */
#include "FakeDescriptionForm.h"
#include "FakeEditorPanes.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/DecmdCommands.h"
#include "core/HtmlPages.h"
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "editor/frmCSS.h"
#include "platform/CssSanitizer.h"
#include "publishing/HTMLTemplate.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// The refusal that add expects for an answer holding a brace or a closing style tag; only the P{,
// P} and </style> rows use it.
const QString kForbidden = "Forbidden characters are detected.";

// Reads slot 17 back exactly as stored, line endings included, so expected strings must match the
// saved form character for character.
QString Stored()
{
    return HTMLTemplate().Load(17);
}

// Row order is list order, and duplicate tags stay separate rows, as the two P rows in
// eachTagKeepsItsRule show.
QStringList Tags(const frmCSS& dialog)
{
    QStringList tags;
    for (int row = 0; row < dialog.lstStyles->count(); ++row)
        tags << dialog.lstStyles->item(row)->text();
    return tags;
}

// Gives -1 when nothing is selected, which load and deleteEntries use to tell "no selection" apart
// from row 0.
int SelectedRow(const frmCSS& dialog)
{
    const QList<QListWidgetItem*> selected = dialog.lstStyles->selectedItems();
    return selected.isEmpty() ? -1 : dialog.lstStyles->row(selected.first());
}

// The cast holds only because initTestCase makes FakeEditorPane the pane factory, so every
// DHTMLEdit1 the dialog builds is a FakeHtmlEditor.
FakeHtmlEditor& Preview(const frmCSS& dialog)
{
    return *static_cast<FakeHtmlEditor*>(dialog.DHTMLEdit1);
}

}  // namespace

class tst_frmCSS : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup in reverse order, so prompts go before the database
    // and the database before the environment.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedPrompts> m_prompts;

    // The dialog over `sheet` as stored.
    std::unique_ptr<frmCSS> Open(const QString& sheet)
    {
        // A nonzero Save result or a false Form_Load yields nullptr, which each caller turns into
        // a QVERIFY failure instead of testing a half-loaded dialog.
        if (HTMLTemplate().Save(17, sheet) != 0)
            return nullptr;
        auto dialog = std::make_unique<frmCSS>();
        if (!dialog->Form_Load())
            return nullptr;
        return dialog;
    }

private slots:
    // Set once for the whole run and cleared at its end, so only dialogs built inside these tests
    // get fake panes.
    void initTestCase() { SetEditorPaneFactory(FakeEditorPane); }
    void cleanupTestCase() { SetEditorPaneFactory({}); }
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The database must be open before AddTables creates its tables on gConnection, and both
        // must exist before a dialog loads.
        m_db = std::make_unique<TestDatabase>("sqlite");
        QVERIFY2(m_db->Open(), qPrintable(m_db->Error()));
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
        m_prompts = std::make_unique<ScriptedPrompts>();
        HTMLTemplate::InstallStyleSheetLoader();
    }
    void cleanup()
    {
        // The loader is cleared first, while the prompts, database and environment it may use are
        // still alive.
        SetStyleSheetLoader({});
        m_prompts.reset();
        m_db.reset();
        m_env.reset();
    }

    // Builds the dialog without Form_Load, so only the static texts and the read-only rule box are
    // checked; the Apply button's field is named cmApply.
    void captions()
    {
        frmCSS dialog;
        QCOMPARE(dialog.windowTitle(), QString("Cascading Style Sheet"));
        QStringList texts;
        for (QPushButton* button :
             {dialog.cmdAdd, dialog.cmdDelete, dialog.cmdClear, dialog.cmApply, dialog.cmdOK, dialog.cmdCancel})
            texts << button->text();
        QCOMPARE(texts, QStringList({"&Add", "Delete", "Clear", "&Apply", "&OK", "&Cancel"}));
        QStringList alignments;
        for (int index = 0; index < dialog.cboAlignment->count(); ++index)
            alignments << dialog.cboAlignment->itemText(index);
        QCOMPARE(alignments, QStringList({"Left", "Right", "Center", "Justify"}));
        QVERIFY(dialog.txtStyles->isReadOnly());
    }

    void load_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("preview");
        // A single rule is listed but not selected, so the rule box and the preview stay empty.
        // With two rules the first is selected: its declarations show without braces, and the
        // preview wraps "Style example" in that tag under a STYLE element. A BODY rule is
        // previewed as the page body itself rather than as a nested tag.
        QTest::newRow("empty") << "" << QStringList{} << -1 << ""
                               << "";
        QTest::newRow("one rule listed, not selected") << "H1{color:red;}\n"
                                                       << QStringList{"H1"} << -1 << ""
                                                       << "";
        QTest::newRow("first of two shown")
            << "SUP{vertical-align:super;}\nP{margin:0;}\n"
            << QStringList{"SUP", "P"} << 0 << "vertical-align:super;"
            << "<HTML><STYLE>SUP{vertical-align:super;}</STYLE><BODY><SUP>Style example</SUP></BODY></HTML>";
        QTest::newRow("BODY shown as the page")
            << "BODY{margin:0;}\nP{}\n"
            << QStringList{"BODY", "P"} << 0 << "margin:0;"
            << "<HTML><STYLE>BODY{margin:0;}</STYLE><BODY>Style example</BODY></HTML>";
    }
    void load()
    {
        QFETCH(QString, sheet);
        QFETCH(QStringList, tags);
        QFETCH(int, selected);
        QFETCH(QString, shown);
        QFETCH(QString, preview);
        const std::unique_ptr<frmCSS> dialog = Open(sheet);
        QVERIFY(dialog);
        QCOMPARE(Tags(*dialog), tags);
        QCOMPARE(SelectedRow(*dialog), selected);
        QCOMPARE(dialog->txtStyles->toPlainText(), shown);
        QCOMPARE(Preview(*dialog).DocumentHTML(), preview);
    }

    // P after SUP shows, and stores, its own rule; duplicates keep theirs.
    void eachTagKeepsItsRule()
    {
        const QString sheet = "SUP{vertical-align:super;}\nP{margin:0;}\nP{color:red;}\n";
        const std::unique_ptr<frmCSS> dialog = Open(sheet);
        QVERIFY(dialog);
        // The second and third rows carry the same tag but show different declarations, so the
        // rule is looked up by row, not by tag text.
        dialog->lstStyles->setCurrentRow(1);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("margin:0;"));
        dialog->lstStyles->setCurrentRow(2);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("color:red;"));
        // The "before" option appends page-break-before:always; and a newline to the selected rule
        // only; the earlier P rule and SUP stay as loaded.
        dialog->optPageBreak[1]->click();
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), "SUP{vertical-align:super;}\nP{margin:0;}\nP{color:red;page-break-before:always;\n}\n");
    }

    void applyRoundTrips_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("stored");
        // Class, id and universal selectors and an empty body come back unchanged.
        QTest::newRow("as written") << ".x{a:1;\n}\n#y{}\n*{b:2;\n}\n"
                                    << ".x{a:1;\n}\n#y{}\n*{b:2;\n}\n";
        // CRLF becomes LF. The well-formed rules A and B come first, then the pieces without a
        // usable selector, "{y:2;}" and "}C{w:4;}", in their original order, the last still
        // without a newline.
        QTest::newRow("damaged") << "A{x:1;}\r\n{y:2;}\r\nB{z:3;}\r\n}C{w:4;}"
                                 << "A{x:1;}\nB{z:3;}\n{y:2;}\n}C{w:4;}";
    }
    void applyRoundTrips()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, stored);
        std::unique_ptr<frmCSS> dialog = Open(sheet);
        QVERIFY(dialog);
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), stored);
        // A second dialog loads what the first stored and applies it again, proving the stored
        // form is a fixed point.
        dialog = std::make_unique<frmCSS>();
        QVERIFY(dialog->Form_Load());
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), stored);
    }

    void alignmentShown_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("pageBreak");
        // H1's Center and page-break-after are set so that any leak into P would show. Combo
        // indexes are 0 Left, 1 Right, 2 Center, 3 Justify; options are 0 none, 1 before, 2 after.
        QTest::newRow("none") << "color:red;" << 0 << 0;
        // Lower-case values land on index 0, like no alignment at all: even "center" shows as
        // Left, not Center.
        QTest::newRow("lower-case left") << "text-align:left;" << 0 << 0;
        QTest::newRow("lower-case center") << "text-align:center;" << 0 << 0;
        QTest::newRow("Right") << "text-align:Right;" << 1 << 0;
        QTest::newRow("Justify, break before") << "text-align:Justify;page-break-before:always;" << 3 << 1;
        // With both page break declarations present, option 2 (after) is the one checked.
        QTest::newRow("after wins") << "page-break-before:always;page-break-after:always;" << 0 << 2;
    }
    void alignmentShown()
    {
        QFETCH(QString, rule);
        QFETCH(int, alignment);
        QFETCH(int, pageBreak);
        const std::unique_ptr<frmCSS> dialog =
            Open("H1{text-align:Center;page-break-after:always;}\nP{" + rule + "}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        QCOMPARE(dialog->cboAlignment->currentIndex(), alignment);
        QVERIFY(dialog->optPageBreak[pageBreak]->isChecked());
        // Showing a tag changes no rule.
        QCOMPARE(dialog->txtStyles->toPlainText(), rule);
    }

    void alignmentChosen_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("result");
        // With no text-align declaration, the choice is appended on its own line. An existing one
        // is replaced in place, keeping the other declarations where they were, and a lower-case
        // value is still recognised and replaced.
        QTest::newRow("append") << "color:red;\n" << 2 << "color:red;\ntext-align:Center;\n";
        QTest::newRow("replace") << "text-align:left;\ncolor:red;\n" << 3 << "text-align:Justify;\ncolor:red;\n";
        QTest::newRow("lower-case left chosen as Left") << "text-align:left;\n" << 1 << "text-align:Right;\n";
    }
    void alignmentChosen()
    {
        QFETCH(QString, rule);
        QFETCH(int, choice);
        QFETCH(QString, result);
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{" + rule + "}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        // The preview is captured before the choice and compared after, so choosing an alignment
        // changes the rule text but not the preview.
        const QString preview = Preview(*dialog).DocumentHTML();
        dialog->cboAlignment->setCurrentIndex(choice);
        QCOMPARE(dialog->txtStyles->toPlainText(), result);
        QCOMPARE(Preview(*dialog).DocumentHTML(), preview);
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), "H1{}\nP{" + result + "}\n");
    }

    void pageBreakChosenTwice()
    {
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{color:red;\n}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        // Before, after, then before again leaves exactly one page-break declaration; choosing
        // none then removes it together with its newline.
        dialog->optPageBreak[1]->click();
        dialog->optPageBreak[2]->click();
        dialog->optPageBreak[1]->click();
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("color:red;\npage-break-before:always;\n"));
        dialog->optPageBreak[0]->click();
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("color:red;\n"));
        // The first tag kept its own.
        dialog->lstStyles->setCurrentRow(0);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString());
    }

    void fontRule_data()
    {
        // Each list has one status per command, in the order of the trailing comment and of the
        // commands array below.
        QTest::addColumn<QList<int>>("statuses");  // BOLD, GETFONTNAME, GETFONTSIZE, UNDERLINE, ITALIC, GETFORECOLOR
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("pageBreak");
        QTest::addColumn<QString>("rule");
        QTest::newRow("nothing set") << QList<int>{0, 0, 0, 0, 0, 0} << 0 << 0 << 0 << "text-align:Left;\n";
        // The declarations come out in a fixed order: weight, family, size, decoration, style,
        // colour, then text-align and the page break. Font size 3 becomes 12pt, size 1 becomes 8pt
        // and size 7 becomes 36pt, while size 8 gives no font-size. text-align is always written,
        // even with nothing else set.
        QTest::newRow("everything, in order")
            << QList<int>{7, 3, 7, 7, 7, 3} << 3 << 2 << 2
            << "font-weight:bold;\nfont-family:Times New Roman;\nfont-size:12pt;\ntext-decoration:underline;\n"
               "font-style:italic;\ncolor:#ff0000;\ntext-align:Center;\npage-break-after:always;\n";
        QTest::newRow("enabled is not set, mixed is unknown")
            << QList<int>{3, 11, 3, 3, 3, 1} << 1 << 1 << 1
            << "font-size:8pt;\ntext-align:Right;\npage-break-before:always;\n";
        QTest::newRow("size out of range") << QList<int>{0, 0, 3, 0, 0, 0} << 8 << 3 << 0 << "text-align:Justify;\n";
        QTest::newRow("largest size") << QList<int>{0, 0, 3, 0, 0, 0} << 7 << 0 << 0
                                      << "font-size:36pt;\ntext-align:Left;\n";
    }
    void fontRule()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(int, size);
        QFETCH(int, alignment);
        QFETCH(int, pageBreak);
        QFETCH(QString, rule);
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{margin:0;\n}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        dialog->cboAlignment->setCurrentIndex(alignment);
        dialog->optPageBreak[pageBreak]->click();
        FakeHtmlEditor& preview = Preview(*dialog);
        const int commands[] = {Decmd::BOLD,      Decmd::GETFONTNAME, Decmd::GETFONTSIZE,
                                Decmd::UNDERLINE, Decmd::ITALIC,      Decmd::GETFORECOLOR};
        // Statuses are set per command, and values separately below, so a row decides by status
        // alone whether each value reaches the rule.
        for (int index = 0; index < 6; ++index)
            preview.SetStatus(commands[index], statuses[index]);
        preview.SetValue(Decmd::GETFONTNAME, "Times New Roman");
        preview.SetValue(Decmd::GETFONTSIZE, size);
        preview.SetValue(Decmd::GETFORECOLOR, "#ff0000");
        dialog->cmdFont->click();
        // The font command must select the whole preview first and then ask the user, in that
        // order.
        QCOMPARE(preview.ExecutedCommands().mid(0, 2), (QList<QPair<int, int>>{{Decmd::SELECTALL, Decmd::OPT_DODEFAULT},
                                                                               {Decmd::FONT, Decmd::OPT_PROMPTUSER}}));
        // The new rule replaces the old one, margin and all.
        QCOMPARE(dialog->txtStyles->toPlainText(), rule);
        // A successful font choice shows no prompt at all.
        QCOMPARE(m_prompts->History().size(), 0);
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), "H1{}\nP{" + rule + "}\n");
    }

    void fontPreview_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("preview");
        QTest::newRow("plain") << "margin:0;"
                               << "<HTML><BODY>Style example</BODY></HTML>";
        // The conversion runs the other way here: the rule's declarations become U, EM and STRONG
        // wrappers and FONT face, size and color attributes, with 18pt mapped to size=5.
        QTest::newRow("styles and attributes")
            << "font-weight:bold;\nfont-family:\"Arial Black\";\nfont-size:18pt;\ntext-decoration:underline;\n"
               "font-style:italic;\ncolor:#00ff00;\n"
            << "<HTML><BODY><U><EM><STRONG><FONT  face=\"Arial Black\" size=5 color=\"#00ff00\"> Style "
               "example</FONT></STRONG></EM></U></BODY></HTML>";
        // The text colour, not the background's; a value with blanks stays one attribute.
        QTest::newRow("background first, colour with blanks")
            << "background-color:yellow;color:rgb(0, 0, 255);"
            << "<HTML><BODY><FONT  color=\"rgb(0, 0, 255)\"> Style example</FONT></BODY></HTML>";
        // 11pt has no matching legacy size, so no size attribute is written and only the face
        // remains.
        QTest::newRow("unlisted size")
            << "font-size:11pt;font-family:Times New Roman;"
            << "<HTML><BODY><FONT  face=\"Times New Roman\"> Style example</FONT></BODY></HTML>";
    }
    void fontPreview()
    {
        QFETCH(QString, rule);
        QFETCH(QString, preview);
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{" + rule + "}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        // Cancelling the font dialog leaves the preview built just before it, so that markup can
        // be inspected.
        Preview(*dialog).CancelOn(Decmd::FONT);
        dialog->cmdFont_Click();
        QCOMPARE(Preview(*dialog).DocumentHTML(), preview);
    }

    void fontCancelledKeepsTheRule()
    {
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{margin:0;\n}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        // Even with BOLD latched in the preview, a cancelled font dialog leaves the rule
        // untouched, shows nothing and logs nothing.
        Preview(*dialog).SetStatus(Decmd::BOLD, Decmd::LATCHED);
        Preview(*dialog).CancelOn(Decmd::FONT);
        dialog->cmdFont_Click();
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("margin:0;\n"));
        QCOMPARE(m_prompts->History().size(), 0);
        QCOMPARE(m_env->BugLogEntries(), 0);
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), QString("H1{}\nP{margin:0;\n}\n"));
    }

    void fontFailures_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("name");
        QTest::newRow("dialog") << int(Decmd::FONT) << "Arial";
        QTest::newRow("font state") << int(Decmd::GETFONTNAME) << "Arial";
        // No command fails in this row; the font name itself, holding a closing brace and tag, is
        // what makes the choice fail.
        QTest::newRow("a name no rule can hold") << 0 << "Arial;}</style>";
    }
    void fontFailures()
    {
        QFETCH(int, failing);
        QFETCH(QString, name);
        const std::unique_ptr<frmCSS> dialog = Open("H1{}\nP{margin:0;\n}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(1);
        FakeHtmlEditor& preview = Preview(*dialog);
        preview.SetStatus(Decmd::GETFONTNAME, Decmd::ENABLED);
        preview.SetValue(Decmd::GETFONTNAME, name);
        // 0 means "no failing command", so FailOn is called only for the first two rows.
        if (failing)
            preview.FailOn(failing);
        dialog->cmdFont_Click();
        // All three failures show the same critical message, log under Error_cmdFont_Click and
        // keep the rule as loaded.
        QCOMPARE(m_prompts->Messages(), QStringList{"An error occurred selecting the police."});
        QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Critical);
        QCOMPARE(m_prompts->History().first().caption, Prompts::ProgramTitle());
        QVERIFY(m_env->BugLog().contains("Error_cmdFont_Click : "));
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("margin:0;\n"));
    }

    void noSelection()
    {
        // A single rule loads unselected, so every command below runs with no tag chosen.
        const std::unique_ptr<frmCSS> dialog = Open("H1{color:red;}\n");
        QVERIFY(dialog);
        // Only the font command warns, and it runs no editor command; clear, delete, page break
        // and alignment change nothing stored.
        dialog->cmdFont_Click();
        QCOMPARE(m_prompts->Messages(), QStringList{"Select a tag in the list."});
        QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Information);
        QVERIFY(Preview(*dialog).ExecutedCommands().isEmpty());
        dialog->cmdClear_Click();
        dialog->cmdDelete_Click();
        dialog->optPageBreak[1]->click();
        dialog->cboAlignment->setCurrentIndex(2);
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), QString("H1{color:red;}\n"));
    }

    void add_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("message");
        // A cancelled, empty or blank answer adds nothing and shows no message. Outer blanks and
        // tabs are trimmed while the inner blank stays, and non-ASCII letters are accepted.
        QTest::newRow("cancelled") << QVariant() << QStringList{"P"} << "";
        QTest::newRow("empty") << QVariant("") << QStringList{"P"} << "";
        QTest::newRow("blanks") << QVariant("   ") << QStringList{"P"} << "";
        QTest::newRow("P{") << QVariant("P{") << QStringList{"P"} << kForbidden;
        QTest::newRow("P}") << QVariant("P}") << QStringList{"P"} << kForbidden;
        QTest::newRow("</style>") << QVariant("</style>") << QStringList{"P"} << kForbidden;
        QTest::newRow("trimmed") << QVariant("  H2 .note\t") << QStringList{"P", "H2 .note"} << "";
        QTest::newRow("accented") << QVariant("Überschrift.été") << QStringList{"P", "Überschrift.été"} << "";
    }
    void add()
    {
        QFETCH(QVariant, answer);
        QFETCH(QStringList, tags);
        QFETCH(QString, message);
        const std::unique_ptr<frmCSS> dialog = Open("P{margin:0;}\n");
        QVERIFY(dialog);
        m_prompts->Push(answer);
        dialog->cmdAdd->click();
        QCOMPARE(m_prompts->History().first().text, QString("Add new style tag"));
        QCOMPARE(m_prompts->History().first().caption, Prompts::ProgramTitle());
        QCOMPARE(Tags(*dialog), tags);
        if (message.isEmpty()) {
            QCOMPARE(m_prompts->Messages(), QStringList());
        } else {
            QCOMPARE(m_prompts->Messages(), QStringList{message});
            QCOMPARE(m_prompts->History().last().icon, Prompts::Icon::Critical);
        }
        // A tag that was added is selected with an empty rule; choosing Center gives it a
        // declaration before it is stored.
        if (tags.size() == 2) {
            QCOMPARE(SelectedRow(*dialog), 1);
            QCOMPARE(dialog->txtStyles->toPlainText(), QString());
            dialog->cboAlignment->setCurrentIndex(2);
        }
        QVERIFY(dialog->cmApply_Click());
        // A new tag's rule is stored after the existing ones. Reopening the stored text checks
        // that the added tag survives a load.
        const QString added = tags.size() == 2 ? tags.last() + "{text-align:Center;\n}\n" : QString();
        QCOMPARE(Stored(), "P{margin:0;}\n" + added);
        const std::unique_ptr<frmCSS> again = Open(Stored());
        QVERIFY(again);
        QCOMPARE(Tags(*again), tags);
    }

    void deleteEntries()
    {
        const std::unique_ptr<frmCSS> dialog = Open("A{a:1;}\nB{b:2;}\nC{c:3;}\n");
        QVERIFY(dialog);
        // Loading three rules selects A, so the click deletes A and the selection moves to the
        // next row, B, whose rule shows.
        dialog->cmdDelete->click();
        QCOMPARE(Tags(*dialog), QStringList({"B", "C"}));
        QCOMPARE(SelectedRow(*dialog), 0);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("b:2;"));
        dialog->lstStyles->setCurrentRow(1);
        // Deleting the last row leaves no selection and a rule box still showing c:3;. A later
        // Apply stores neither deleted rule.
        dialog->cmdDelete->click();
        // The last entry gone, nothing is selected; the rule box keeps what it showed.
        QCOMPARE(Tags(*dialog), QStringList{"B"});
        QCOMPARE(SelectedRow(*dialog), -1);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("c:3;"));
        dialog->lstStyles->setCurrentRow(0);
        QCOMPARE(dialog->txtStyles->toPlainText(), QString("b:2;"));
        m_prompts->Push(QString("D"));
        dialog->cmdAdd->click();
        dialog->optPageBreak[2]->click();
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), QString("B{b:2;}\nD{page-break-after:always;\n}\n"));
    }

    void clear()
    {
        const std::unique_ptr<frmCSS> dialog = Open("A{text-align:Right;\n}\nB{b:2;}\n");
        QVERIFY(dialog);
        // Clearing empties only the selected rule and resets alignment to Left. The preview shows
        // the empty rule, and B is stored untouched.
        dialog->cmdClear->click();
        QCOMPARE(dialog->txtStyles->toPlainText(), QString());
        QCOMPARE(dialog->cboAlignment->currentIndex(), 0);
        QCOMPARE(Preview(*dialog).DocumentHTML(),
                 QString("<HTML><STYLE>A{}</STYLE><BODY><A>Style example</A></BODY></HTML>"));
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), QString("A{}\nB{b:2;}\n"));
    }

    void applyEmptyList()
    {
        const std::unique_ptr<frmCSS> dialog = Open("P{a:1;}\n");
        QVERIFY(dialog);
        dialog->lstStyles->setCurrentRow(0);
        dialog->cmdDelete_Click();
        QCOMPARE(dialog->lstStyles->count(), 0);
        QVERIFY(dialog->cmApply_Click());
        // An emptied list is stored as a single blank, and reopening it lists nothing.
        QCOMPARE(Stored(), QString(" "));
        const std::unique_ptr<frmCSS> again = Open(Stored());
        QVERIFY(again);
        QCOMPARE(again->lstStyles->count(), 0);
    }

    void closingRefreshesTheEditors_data()
    {
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("stored");
        // The editors show the style sheet as the style sheet rule writes it back.
        QTest::addColumn<QString>("shown");
        // OK stores the added H1 rule, while Cancel and the close box store nothing new. All three
        // refresh the form's editor style sheet from what is stored, and a:1 is absent from what
        // it shows.
        QTest::newRow("OK") << "OK"
                            << "P{color:red;a:1;}\nH1{text-align:Center;\n}\n"
                            << "P { color: red }\nH1 { text-align: Center }";
        QTest::newRow("Cancel") << "Cancel"
                                << "P{color:red;a:1;}\n"
                                << "P { color: red }";
        QTest::newRow("close box") << "close box"
                                   << "P{color:red;a:1;}\n"
                                   << "P { color: red }";
    }
    void closingRefreshesTheEditors()
    {
        QFETCH(QString, closer);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        FakeDescriptionForm form;
        form.edit1.SetDocumentHTML("<HTML><HEAD><STYLE>old</STYLE></HEAD><BODY>x</BODY></HTML>");
        const std::unique_ptr<frmCSS> dialog = Open("P{color:red;a:1;}\n");
        QVERIFY(dialog);
        dialog->show();
        m_prompts->Push(QString("H1"));
        dialog->cmdAdd_Click();
        // A style with a declaration, which the editors show once saved.
        dialog->lstStyles->setCurrentRow(1);
        dialog->cboAlignment->setCurrentIndex(2);
        // Before any closer runs the editor holds no style sheet text, so the comparison after
        // closing shows that the close itself refreshed it.
        QCOMPARE(form.edit1.StyleSheetText(), QString());
        if (closer == "OK")
            dialog->cmdOK->click();
        else if (closer == "Cancel")
            dialog->cmdCancel->click();
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(form.edit1.StyleSheetText(), shown);
        QCOMPARE(Stored(), stored);
    }

    void saveFailureKeepsTheDialogOpen()
    {
        const std::unique_ptr<frmCSS> dialog = Open("P{a:1;}\n");
        QVERIFY(dialog);
        dialog->show();
        // Closing the shared connection makes the save fail. OK then shows a critical message and
        // keeps the dialog open, and Apply returns false with the same message.
        gConnection().Close();
        dialog->cmdOK->click();
        QCOMPARE(m_prompts->Messages(), QStringList{"An error has occurred saving the style sheet."});
        QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Critical);
        QVERIFY(dialog->isVisible());
        m_prompts->ClearHistory();
        QVERIFY(!dialog->cmApply_Click());
        QCOMPARE(m_prompts->Messages(), QStringList{"An error has occurred saving the style sheet."});
    }

    // A sheet stored before the limit opens as it is, and is saved only once short enough.
    void oversizeSheetNotSaved()
    {
        // "color:red;" is ten characters, so for a limit divisible by ten the declarations alone
        // reach the limit. The wrapping A{, }, newline and the B rule add 12 more.
        const QString declarations = QString("color:red;").repeated(CssSanitizer::kMaxStyleSheetLength / 10);
        const QString sheet = "A{" + declarations + "}\nB{b:2;}\n";
        const std::unique_ptr<frmCSS> dialog = Open(sheet);
        QVERIFY(dialog);
        dialog->show();
        QCOMPARE(dialog->txtStyles->toPlainText(), declarations);
        dialog->cmdOK->click();
        const QString refused = QString(
                                    "The style sheet is longer than %1 characters and cannot be saved. Delete or "
                                    "clear some tags, then save again.")
                                    .arg(CssSanitizer::kMaxStyleSheetLength);
        QCOMPARE(m_prompts->Messages(), QStringList{refused});
        QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Critical);
        QVERIFY(dialog->isVisible());
        QCOMPARE(Stored(), sheet);
        // A refused save leaves both the stored text and the dialog's own sheet as they were;
        // clearing A brings the sheet under the limit so Apply succeeds.
        QCOMPARE(dialog->Sheet().Text(), sheet);

        dialog->cmdClear_Click();
        QVERIFY(dialog->cmApply_Click());
        QCOMPARE(Stored(), QString("A{}\nB{b:2;}\n"));
    }

    void loadFailureClosesWithoutSaving()
    {
        // The sheet is stored while the connection is open, and the connection is closed only
        // afterwards, so that the load rather than the save fails.
        QCOMPARE(HTMLTemplate().Save(17, "P{a:1;}\n"), 0L);
        gConnection().Close();
        frmCSS dialog;
        // exec runs Form_Load itself; a failed read rejects the dialog with an empty list.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(m_prompts->Messages(), QStringList{"An error has occurred reading the style sheet."});
        QCOMPARE(m_prompts->History().first().icon, Prompts::Icon::Critical);
        QCOMPARE(dialog.lstStyles->count(), 0);
        // No store was tried.
        QVERIFY(m_env->BugLog().contains("Error_Load"));
        QVERIFY(!m_env->BugLog().contains("Error_Save"));
    }
};

// Builds the application and runs every private slot in order; the moc include supplies the
// meta-object code for a Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(tst_frmCSS)
#include "tst_frmCSS.moc"
