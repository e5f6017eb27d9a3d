/*
 * Tests the HTML template store against each database backend: built-in defaults by id, the table
 * layouts of ids 33, 43 and 53, stored rows overriding defaults, the style sheet kept under id 17
 * and copied into page heads and editors, and the logging of failures. Every test function runs
 * once per backend row added in initTestCase_data. init builds a fresh environment and database
 * and adds the tables, and cleanup undoes this in reverse order. Tests that need the style sheet
 * in page heads install the loader themselves, and cleanup removes it again.
 */
#include "core/db/AdoConnection.h"
#include "core/db/kvlDatabase.h"
#include "core/HtmlPages.h"
#include "FakeDescriptionForm.h"
#include "platform/CssSanitizer.h"
#include "platform/HtmlDocument.h"
#include "publishing/HTMLTemplate.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QtTest>

namespace {
// Default templates carry their fields as image tags naming a placeholder file, so expected values
// are built in that form.
QString Placeholder(const QString& name)
{
    return "<IMG src=\"" + name + "\">";
}
// The tail shared by the report templates 30, 40, 50 and 60: the plan title, three configuration
// placeholders, a rule and an empty paragraph.
QString Summary()
{
    return "<P>Test Plan: <IMG src=\"TESTPLANTITLE.tag\"></P><P>Test Configuration:</P><UL>"
           "<LI><IMG src=\"CONFIGURATIONFIRST.tag\"><LI><IMG src=\"CONFIGURATIONSECOND.tag\">"
           "<LI><IMG src=\"CONFIGURATIONTHIRD.tag\"></LI></UL><HR color=rgb(0,0,0) SIZE=1><P>&nbsp;</P>";
}
}  // namespace

class tst_HTMLTemplate : public QObject
{
    Q_OBJECT

private slots:
    // Adds the global backend column that init reads with QFETCH_GLOBAL, so each test repeats per
    // backend.
    void initTestCase_data() { TestDatabase::AddBackendRows(); }
    void init()
    {
        QFETCH_GLOBAL(QString, backend);
        // The environment is made before the database and, in cleanup, released after it, so it
        // outlives the database on both ends.
        m_env = std::make_unique<TestEnvironment>();
        m_db = std::make_unique<TestDatabase>(backend);
        KORAVEL_REQUIRE_BACKEND(*m_db);
        // Each test starts from freshly added tables; a nonzero result fails init before the test
        // body runs.
        QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
    }
    void cleanup()
    {
        // An empty loader is set so a loader installed by one test does not shape the page heads
        // of the next.
        SetStyleSheetLoader({});
        m_db.reset();
        m_env.reset();
    }

    // One row per id that has a built-in default, plus 17, 63, 0 and an unlisted id, which all
    // expect empty text; ids 16, 22, 32, 42 and 52 share the same footer.
    void builtInDefaults_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");
        const QString footer = "&b&b &p / &P";
        QTest::newRow("3") << 3 << Placeholder("TESTPLANDESCRIPTION.tag");
        QTest::newRow("4") << 4 << Placeholder("SUBTESTDESCRIPTION.tag");
        QTest::newRow("14") << 14 << Placeholder("PROCEDUREDESCRIPTION.tag");
        QTest::newRow("15") << 15 << "&b&w&b";
        QTest::newRow("16") << 16 << footer;
        QTest::newRow("17 style sheet") << 17 << "";
        QTest::newRow("20") << 20 << Placeholder("PROCEDUREDESCRIPTION.tag");
        QTest::newRow("21") << 21 << "&bProcedure Sheet&b";
        QTest::newRow("22") << 22 << footer;
        QTest::newRow("30") << 30 << "<H1>Result&nbsp;report<HR color=rgb(0,0,0) SIZE=1></H1>" + Summary();
        QTest::newRow("31") << 31 << "&bResult Report&b";
        QTest::newRow("32") << 32 << footer;
        QTest::newRow("40") << 40 << "<H1>Progress&nbsp;report<HR color=rgb(0,0,0) SIZE=1></H1>" + Summary();
        QTest::newRow("41") << 41 << "&bProgress Report&b";
        QTest::newRow("42") << 42 << footer;
        QTest::newRow("50") << 50 << "<H1>Execution&nbsp;time&nbsp;report<HR color=rgb(0,0,0) SIZE=1></H1>" + Summary();
        QTest::newRow("51") << 51 << "&bExecution Time Report&b";
        QTest::newRow("52") << 52 << footer;
        QTest::newRow("60") << 60 << "<H1>Daily&nbsp;historic&nbsp;report<HR color=rgb(0,0,0) SIZE=1></H1>" + Summary();
        QTest::newRow("61") << 61 << "&bDaily historic Report&b";
        QTest::newRow("62") << 62 << footer;
        QTest::newRow("63 has none") << 63 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("unlisted") << 1234 << "";
    }
    void builtInDefaults()
    {
        QFETCH(int, id);
        QFETCH(QString, expected);
        bool ok = false;
        // The tables hold no rows here, so Load returns the built-in default for every id.
        QCOMPARE(HTMLTemplate().Load(id, &ok), expected);
        QVERIFY(ok);  // an empty default is a template, not a failure
        // No row, empty defaults included, may write to the bug log.
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    // Each layout row names the caption cells in order and one sample value that must appear as a
    // cell's whole text.
    void tableLayouts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("sample");
        QTest::newRow("result") << 33
                                << QStringList{"Test Area", "Procedure", "Status", "WorkLoad", "Iteration", "Comment"}
                                << "Failed";
        QTest::newRow("progress") << 43 << QStringList{"Test Area", "Procedure", "Realized", "WorkLoad", "Advancement"}
                                  << "50.0%";
        QTest::newRow("execution time") << 53 << QStringList{"Test",        "Procedure", "First Played",
                                                             "Last Played", "Workload",  "Time Passed"}
                                        << "12/12/2003";
    }
    void tableLayouts()
    {
        QFETCH(int, id);
        QFETCH(QStringList, captions);
        QFETCH(QString, sample);
        const QString layout = HTMLTemplate().Load(id);
        QVERIFY(
            layout.startsWith("<TABLE id=1 borderColor=#ffffff cellSpacing=0 cellPadding=1 width=\"100%\" "
                              "bgColor=#ffffff border=1 VALIGN=\"CENTER\">"));
        // The layout is parsed to check that it holds exactly one table and one tbody.
        const HtmlDocument document(layout);
        QCOMPARE(document.ElementsByTag("table").size(), 1);
        QCOMPARE(document.ElementsByTag("tbody").size(), 1);
        const QList<HtmlElement> cells = document.ElementsByTag("td");
        QStringList found;
        for (const HtmlElement& cell : cells) {
            // Caption cells are told apart by their bgcolor; their inner text runs from the end of
            // the start tag to the end tag, e.g. start 100, start tag 20 characters, end tag at
            // 130 gives mid(120, 10).
            if (cell.Attribute("bgcolor") == "#d4d0c8")
                found.append(
                    layout.mid(cell.start + cell.startTagLength, cell.endTagStart - cell.start - cell.startTagLength));
        }
        QCOMPARE(found, captions);
        QVERIFY(layout.contains(">Test Plan Title<"));
        // Sub-test rows are indented by four non-breaking spaces and procedure rows by eight, with
        // two procedure rows expected.
        QVERIFY(layout.contains(">" + QString("&nbsp;").repeated(4) + "Sub Test Name<"));
        QCOMPARE(layout.count(">" + QString("&nbsp;").repeated(8) + "Procedure "), 2);
        QVERIFY(layout.contains(">" + sample + "<"));
    }

    void storedRowWins()
    {
        HTMLTemplate store;
        // Save reports success as 0, and a stored row replaces the default on Load.
        QCOMPARE(store.Save(30, "<P>Mine</P>"), 0L);
        QCOMPARE(store.Load(30), QString("<P>Mine</P>"));
        QCOMPARE(store.Save(30, "<P>Second</P>"), 0L);  // one row, updated
        QCOMPARE(gConnection().Scalar("SELECT COUNT(*) FROM HTML_TEMPLATES WHERE ID = ?", {30}).toInt(), 1);
        QCOMPARE(store.Load(30), QString("<P>Second</P>"));

        // Saving empty text stores a single space, so Load returns that space rather than falling
        // back to the built-in default.
        QCOMPARE(store.Save(3, ""), 0L);
        QCOMPARE(gConnection().Scalar("SELECT HTML_TEMPLATE FROM HTML_TEMPLATES WHERE ID = ?", {3}).toString(),
                 QString(" "));
        QCOMPARE(store.Load(3), QString(" "));  // the default does not come back

        // A NULL template column written directly also loads as a single space with ok left true.
        QVERIFY(gConnection().Execute("INSERT INTO HTML_TEMPLATES (ID, HTML_TEMPLATE) VALUES (?, ?)",
                                      {4, QVariant(QMetaType::fromType<QString>())}));
        bool ok = false;
        QCOMPARE(store.Load(4, &ok), QString(" "));
        QVERIFY(ok);

        // A stored full document loads as its body's inner text only, without head or body tags.
        QCOMPARE(store.Save(60, "<html><head><title>t</title></head><body class=x>Only this</body></html>"), 0L);
        QCOMPARE(store.Load(60), QString("Only this"));
        // Quotes, semicolons and SQL text round-trip unchanged and leave the table in place.
        const QString quoted = "<P>It's \"quoted\"; DROP TABLE HTML_TEMPLATES; --</P>";
        QCOMPARE(store.Save(62, quoted), 0L);
        QCOMPARE(store.Load(62), quoted);
        QCOMPARE(m_env->BugLogEntries(), 0);
    }

    void styleSheetOfEveryPageHead()
    {
        HTMLTemplate::InstallStyleSheetLoader();
        // With no stored sheet, the head ends in an empty STYLE element.
        QVERIFY(HtmlHead(0).endsWith("</HEAD><STYLE></STYLE><BODY>"));
        // As the style sheet rule writes it back, without what it does not keep.
        QCOMPARE(HTMLTemplate().Save(17, "P {margin:0; a:1}"), 0L);
        // Only the margin rule survives, reformatted; the unknown property is dropped.
        QVERIFY(HtmlHead(3).endsWith("</HEAD><STYLE>P { margin: 0 }</STYLE><BODY>"));
    }

    // A sheet stored before the limit (or by another client) would be copied into every page.
    void oversizeStyleSheetLeftOutOfPages()
    {
        QFETCH_GLOBAL(QString, backend);
        HTMLTemplate::InstallStyleSheetLoader();
        // One text per backend row: the loader judges a text once per run.
        QString sheet = "/* " + backend + " */ P {margin:0}\n";
        // Pads the text with spaces to exactly kMaxStyleSheetLength + 1 characters, e.g. a
        // 30-character start and a limit of 100 add 71 spaces.
        sheet += QString(CssSanitizer::kMaxStyleSheetLength + 1 - sheet.size(), ' ');
        QCOMPARE(HTMLTemplate().Save(17, sheet), 0L);
        // The oversize sheet is left out of every head and of the editors, while RefreshStyle
        // still reports success.
        QVERIFY(HtmlHead(3).endsWith("</HEAD><STYLE></STYLE><BODY>"));
        QVERIFY(HtmlHead(0).endsWith("</HEAD><STYLE></STYLE><BODY>"));
        FakeDescriptionForm form;
        QCOMPARE(RefreshStyle(), 0L);
        QCOMPARE(form.edit1.StyleSheetText(), QString());
        QCOMPARE(m_env->BugLogEntries(), 1);  // once for the text, not once a page
        QVERIFY(m_env->BugLog().contains(
            QStringLiteral("Style sheet left out of the pages: 0\r\n%1 characters, more than %2.")
                .arg(sheet.size())
                .arg(CssSanitizer::kMaxStyleSheetLength)));
        // The stored text itself still loads unchanged; only the pages leave it out.
        QCOMPARE(HTMLTemplate().Load(17), sheet);

        // One character shorter, the sheet is exactly at the limit, is accepted and sanitized, and
        // adds no log entry.
        sheet.chop(1);
        QCOMPARE(HTMLTemplate().Save(17, sheet), 0L);
        QVERIFY(HtmlHead(3).endsWith("</HEAD><STYLE>P { margin: 0 }</STYLE><BODY>"));
        QCOMPARE(m_env->BugLogEntries(), 1);
    }

    void failuresAreLogged()
    {
        QCOMPARE(HTMLTemplate().Save(3, "<P>Stored</P>"), 0L);
        // With the connection closed, Load returns empty text with ok false and Save returns 1,
        // and each failure adds one log entry naming its operation.
        gConnection().Close();
        bool ok = true;
        QCOMPARE(HTMLTemplate().Load(3, &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(m_env->BugLogEntries(), 1);
        QCOMPARE(HTMLTemplate().Save(3, "x"), 1L);
        QCOMPARE(m_env->BugLogEntries(), 2);
        QVERIFY(m_env->BugLog().contains("HTML Template Error_Load: 3704\r\n"));
        QVERIFY(m_env->BugLog().contains("HTML Template Error_Save: "));

        // A new database on the same backend is opened without AddTables, so the template table is
        // missing and Load of 15 fails instead of returning its default.
        m_db = std::make_unique<TestDatabase>(m_db->Backend());
        QVERIFY(m_db->Open());
        ok = true;
        QCOMPARE(HTMLTemplate().Load(15, &ok), QString());  // no table: no default either
        QVERIFY(!ok);
        QCOMPARE(m_env->BugLogEntries(), 3);
        QCOMPARE(HTMLTemplate().Load(15), QString());  // callers that do not ask still get ""
    }

    // After the table is dropped, RefreshStyle returns 1 and both editors keep the last sanitized
    // sheet rather than being cleared.
    void failedStyleSheetLoadKeepsTheEditorsStyle()
    {
        HTMLTemplate::InstallStyleSheetLoader();
        QCOMPARE(HTMLTemplate().Save(17, "P {margin:0}"), 0L);
        FakeDescriptionForm form;
        QCOMPARE(RefreshStyle(), 0L);
        const QString sanitized = "P { margin: 0 }";
        QCOMPARE(form.edit1.StyleSheetText(), sanitized);

        QVERIFY(gConnection().Execute("DROP TABLE HTML_TEMPLATES"));
        QCOMPARE(RefreshStyle(), 1L);
        QCOMPARE(form.edit1.StyleSheetText(), sanitized);
        QCOMPARE(form.edit2.StyleSheetText(), sanitized);
        QCOMPARE(m_env->BugLogEntries(), 2);  // the load, then the refresh that gave up
        QVERIFY(m_env->BugLog().contains("HTML Template Error_Load: "));
        QVERIFY(m_env->BugLog().contains("Error_RefreshStyle : "));
        // A page head is not written with an empty style sheet either.
        QVERIFY_THROWS_EXCEPTION(std::exception, HtmlHead(3));
    }

private:
    // Owned per test: created in init and reset in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestDatabase> m_db;
};

// Runs with a core application only, without a GUI.
QTEST_GUILESS_MAIN(tst_HTMLTemplate)
#include "tst_HTMLTemplate.moc"
