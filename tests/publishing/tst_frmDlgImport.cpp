// The import options dialog, offscreen: its captions and unchecked options, and OK importing a
// good file and refusing a bad one, each told to the user and the dialog closed.

#include "ModelFixture.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/KeyHelpers.h"
#include "core/NodeKey.h"
#include "core/services/ExplorerNodes.h"
#include "core/services/ProgressBar.h"
#include "platform/Hourglass.h"
#include "publishing/ui/frmDlgImport.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

using ModelFixture::Scalar;

namespace {

// A small exchange file as the export writes it.
const QByteArray kGoodFile =
    "<testplan><id>5</id><name>Dialog plan</name><CSS>BODY { color: teal }</CSS><title>Dialog title</title>"
    "<configuration><id>77</id><title>Bench title</title><name>Dialog bench</name><equipment1>Board</equipment1>"
    "<equipment2></equipment2><equipment3></equipment3><description>&lt;![CDATA[]]&gt;</description>"
    "</configuration><description>&lt;![CDATA[&lt;P&gt;Plan&lt;/P&gt;]]&gt;</description>"
    "<subtest1><id>8</id><title>Sub title</title><name>Sub</name><order>1</order>"
    "<description>&lt;![CDATA[]]&gt;</description><procedure><id>9</id><title>Proc title</title><name>Proc</name>"
    "<workload>0.5</workload><order>1</order><description>&lt;![CDATA[&lt;P&gt;Do&lt;/P&gt;]]&gt;</description>"
    "<status>0</status><comment>ok</comment><iteration>1</iteration><datefirstplayed>2020-01-02</datefirstplayed>"
    "<expected_result>&lt;![CDATA[&lt;P&gt;Done&lt;/P&gt;]]&gt;</expected_result></procedure></subtest1></testplan>";

const QString kImported = QStringLiteral("The test plan was imported successfully.");

// True only when the file opens and every byte of `bytes` lands in it, so a short write fails the
// row rather than leaving a cut-off file to import.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Each test builds its own dialog and database. Only the explorer's node list outlives a test,
// which is why cleanup empties it.
class tst_frmDlgImport : public QObject
{
    Q_OBJECT

private slots:
    // okButton adds the root node on every row, so without this the next row would find a root
    // already there.
    void cleanup() { gExplorerNodes().Clear(); }
    void captions();
    void okButton_data();
    void okButton();
};

// Checks the dialog as constructed, before any show: its captions, and that all three options
// start unchecked. It then shows it so the layout has placed the boxes.
void tst_frmDlgImport::captions()
{
    frmDlgImport dialog;
    QCOMPARE(dialog.windowTitle(), QString("XML Import"));
    QCOMPARE(dialog.Frame1->title(), QString("Options"));
    const QList<QCheckBox*> boxes = dialog.Frame1->findChildren<QCheckBox*>();
    // Equal only if the options group holds exactly these three boxes in this order, and no other
    // check box.
    QCOMPARE(boxes, QList<QCheckBox*>({dialog.chkTestConfiguration, dialog.chkKeepName, dialog.chkCSS}));
    QCOMPARE(dialog.chkTestConfiguration->text(), QString("Update the test configuration"));
    QCOMPARE(dialog.chkKeepName->text(), QString("Keep test components name"));
    QCOMPARE(dialog.chkCSS->text(), QString("Import Cascading StyleSheet within database"));
    for (const QCheckBox* box : boxes)
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    // Top to bottom in that order.
    dialog.show();
    // Widget positions are only settled once the window is exposed, so the y comparisons must come
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.chkTestConfiguration->y() < dialog.chkKeepName->y());
    QVERIFY(dialog.chkKeepName->y() < dialog.chkCSS->y());
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    // OK is the only push button; the dialog offers no Cancel.
    QCOMPARE(buttons, QList<QPushButton*>({dialog.OKButton}));
    QCOMPARE(dialog.OKButton->text(), QString("OK"));
}

// Each case runs once per backend. An empty `reason` means the import must succeed and show `told`
// exactly; otherwise the failure's second line must contain `reason`.
void tst_frmDlgImport::okButton_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("file");  // empty: no file at that name
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("told");  // after a success
    // The plan's description replaced.
    const auto described = [](const QByteArray& description) {
        return QByteArray(kGoodFile).replace("&lt;P&gt;Plan&lt;/P&gt;", description);
    };
    // A style naming a local url and a relative picture: the expected message counts one picture
    // left out and one item dropped.
    const QByteArray local =
        described("&lt;P style=\"background: url(/etc/a.png)\"&gt;Plan&lt;/P&gt;&lt;IMG src=\"../b.png\"&gt;");
    const QString onePicture = "\n1 picture was left out: an exchange file carries no pictures.";
    const QString oneItem = "\n1 item that descriptions may not hold was dropped from its pages.";
    for (const QString& backend : TestDatabase::Backends()) {
        // The backend prefix keeps row names unique across the loop.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(backend + "-" + name));
        };
        row("good file") << backend << kGoodFile << QString() << kImported;
        row("file naming local files") << backend << local << QString() << kImported + onePicture + oneItem;
        row("picture and script") << backend
                                  << described(
                                         "&lt;P&gt;Plan&lt;IMG src=\"/home/u/a.png\"&gt;&lt;/P&gt;"
                                         "&lt;SCRIPT&gt;x()&lt;/SCRIPT&gt;")
                                  << QString() << kImported + onePicture + oneItem;
        row("script only") << backend << described("&lt;P&gt;Plan&lt;/P&gt;&lt;SCRIPT&gt;x()&lt;/SCRIPT&gt;")
                           << QString() << kImported + oneItem;
        // Of the three IMG elements, two count as pictures. With the script, the message counts
        // two items, and from two on its sentence gains the parenthesised list that the singular
        // form lacks.
        row("pictures and scripts")
            << backend
            << described(
                   "&lt;P&gt;Plan&lt;IMG src=\"1.png\"&gt;&lt;IMG src=\"http://host/2.png\"&gt;&lt;/P&gt;"
                   "&lt;SCRIPT&gt;x()&lt;/SCRIPT&gt;&lt;IMG src=\"javascript:y()\"&gt;")
            << QString()
            << kImported +
                   "\n2 pictures were left out: an exchange file carries no pictures.\n2 items that "
                   "descriptions may not hold (scripts, frames, plug-ins, unknown attributes and styles) "
                   "were dropped from its pages.";
        // Unwrapped, a form's and a list box's text is kept: nothing is said dropped.
        row("form-wrapped page") << backend
                                 << described(
                                        "&lt;FORM&gt;&lt;P&gt;Plan&lt;/P&gt;&lt;SELECT&gt;&lt;OPTION&gt;a"
                                        "&lt;/OPTION&gt;&lt;/SELECT&gt;&lt;/FORM&gt;")
                                 << QString() << kImported;
        // Empty bytes mean nothing is written, so the import fails on a missing file and must name
        // it.
        row("missing file") << backend << QByteArray() << QString("plan.xml") << QString();
        row("malformed file") << backend << QByteArray("<testplan><id>5</id>\n<name>") << QString("line 2")
                              << QString();
    }
}

// OK imports with the options checked, hides the progress bar, tells the outcome and closes the
// dialog; a failure gives its reason on a second line and is logged by the import and the dialog.
void tst_frmDlgImport::okButton()
{
    QFETCH(QString, backend);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QFETCH(QString, told);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    gExplorerNodes().Add({}, NodeKey::kRoot, "Test Plan Database", kImageRoot);
    ScriptedPrompts prompts;
    const QString path = env.Path("plan.xml");
    // Skipped for the missing-file row, so no file exists at `path`.
    if (!file.isEmpty())
        QVERIFY(WriteFile(path, file));
    // Shown beforehand so the test can prove that OK hides it again.
    gProgressBar().SetVisible(true);

    frmDlgImport dialog;
    dialog.SetFileName(path);
    QCOMPARE(dialog.FileName(), path);
    // Only two options are checked; the style sheet one stays off.
    dialog.chkTestConfiguration->setChecked(true);
    dialog.chkKeepName->setChecked(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Every check below runs straight after the click, so the import, its message and the dialog's
    // closing must all have happened within it.
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    QVERIFY(!gProgressBar().Visible());
    QVERIFY(!Hourglass::IsSet());
    // One message for either outcome, with the program's title as caption.
    QCOMPARE(prompts.History().size(), 1);
    const ScriptedPrompts::Shown& shown = prompts.History().first();
    QCOMPARE(shown.caption, Prompts::ProgramTitle());
    if (reason.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(shown.text, told);
        QCOMPARE(shown.icon, Prompts::Icon::Information);
        // What the import left out is logged as warnings too, a sentence each.
        QCOMPARE(env.BugLogEntries(), static_cast<int>(told.count('\n')));
        // mid(1) skips the success line, which is not logged.
        for (const QString& sentence : told.split('\n').mid(1))
            QVERIFY2(env.BugLog().contains(sentence), qPrintable(sentence));
        // The options checked reached the import: the file's names are kept.
        QCOMPARE(Scalar("SELECT NAME FROM TESTPLAN").toString(), QString("Dialog plan"));
        QCOMPARE(Scalar("SELECT NAME FROM PROCEDURES").toString(), QString("Proc"));
        return;
    }
    // Failure path: the dialog is rejected and closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    const QStringList lines = shown.text.split('\n');
    // A fixed heading, then the reason, with nothing further.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("An error has occurred during test plan import."));
    QVERIFY2(lines[1].contains(reason), qPrintable(lines[1]));
    QCOMPARE(shown.icon, Prompts::Icon::Critical);
    // A failed import leaves neither a plan nor a configuration behind.
    QCOMPARE(Scalar("SELECT COUNT(*) FROM TESTPLAN").toInt(), 0);
    QCOMPARE(Scalar("SELECT COUNT(*) FROM CONFIGURATION").toInt(), 0);
    // The import's entry with the reason, then the dialog's.
    QCOMPARE(env.BugLogEntries(), 2);
    const QString log = env.BugLog();
    // The import logs under "Import XML" with the same reason the user saw. The dialog logs under
    // "ImportXML", checked next to come later.
    QVERIFY(log.indexOf("Error_Import XML : 0\r\n" + lines[1]) >= 0);
    QVERIFY(log.indexOf("Error_ImportXML : ") > log.indexOf("Error_Import XML : "));
}

// A full application object, not the GUI-less one, since the dialog is shown and clicked.
QTEST_MAIN(tst_frmDlgImport)
#include "tst_frmDlgImport.moc"
