// A test plan exported, imported into a fresh database and exported again gives the same file
// but for its ids and the descriptions the import sanitizes; a file's history rows as the import
// stores them.

#include "NestedShapes.h"
#include "PublicationFixture.h"
#include "ScriptedPrompts.h"

#include "core/services/ExplorerNode.h"
#include "model/Configuration.h"
#include "model/PlanResults.h"
#include "model/Procedure.h"
#include "platform/HtmlSanitizer.h"
#include "platform/HtmlSanitizerRules.h"
#include "publishing/Publication.h"
#include "publishing/XMLFile.h"
#include "publishing/XmlImportCommand.h"

#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using namespace PublicationFixture;

class tst_XmlRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { gExplorerNodes().Clear(); }
    void roundTrip_data() { TestDatabase::AddBackendRows(); }
    void roundTrip();
    void fileHistory_data() { TestDatabase::AddBackendRows(); }
    void fileHistory();
    void picturesLeftOut();
    void deeplyNestedDescription_data();
    void deeplyNestedDescription();
    void nestingKeptAsImported_data() { NestedShapes::AddRows(); }
    void nestingKeptAsImported();
    void configurationDescription_data();
    void configurationDescription();
    void refusedStyleSheetLeftOut_data();
    void refusedStyleSheetLeftOut();
};

namespace {

void ProcedureKeys(const ExplorerNode* node, QStringList& keys)
{
    for (const ExplorerNode* child : node->ChildNodes()) {
        if (child->Image() == kImageProcedure)
            keys << child->Key();
        ProcedureKeys(child, keys);
    }
}

// The file without what a new database renumbers.
QByteArray Comparable(QByteArray bytes)
{
    static const QRegularExpression ids("<id>[0-9]+</id>");
    QString text = QString::fromUtf8(bytes);
    text.replace(ids, "<id/>");
    return text.toUtf8();
}

// Every description of the database as the import stores it: sanitized.
void SanitizeDescriptions()
{
    HtmlSanitizer::Policy imported;
    imported.keepNesting = true;
    for (const auto& [table, column] : {std::pair{"CONFIGURATION", "DESCRIPTION"}, std::pair{"TESTPLAN", "DESCRIPTION"},
                                        std::pair{"SUBTEST", "DESCRIPTION"}, std::pair{"PROCEDURES", "DESCRIPTION"},
                                        std::pair{"PROCEDURES", "RESULT"}}) {
        QSqlQuery query = gConnection().Query(QString("SELECT ID, %1 FROM %2").arg(column, table));
        QList<std::pair<QVariant, QString>> rows;
        while (query.next()) {
            if (!query.value(1).isNull() && !query.value(1).toString().trimmed().isEmpty())
                rows.append({query.value(0), HtmlSanitizer::Fragment(query.value(1).toString(), imported).html});
        }
        for (const auto& [id, html] : rows)
            ModelFixture::Run(QString("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column), {html, id});
    }
}

// Exports the demonstration plan from an SQLite database of its own to `path`, `statement` run
// on it first with `description`.
void ExportPlan(const QString& path, const QString& statement, const QString& description)
{
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    const QString planKey = BuildPlan();
    QVERIFY(!planKey.isEmpty());
    ModelFixture::Run(statement, {description});
    TestPlan plan;
    QCOMPARE(plan.Find(TestPlanIdFromKey(planKey)), 0);
    plan.SetIdConfiguration(ConfigurationIdFromKey(planKey));
    XMLFile file;
    file.SetFileName(path);
    QCOMPARE(file.Export(plan), 0);
}

// Opens `db`, new and empty, with the explorer's root alone.
void OpenEmpty(TestDatabase& db)
{
    QVERIFY2(db.Open(), qPrintable(db.Error()));
    ModelFixture::AddSchema();
    gExplorerNodes().Clear();
    gExplorerNodes().Add({}, NodeKey::kRoot, "Test Plan Database", kImageRoot);
}

}  // namespace

void tst_XmlRoundTrip::roundTrip()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    const QString first = env.Path("first.xml");
    const QString sanitized = env.Path("sanitized.xml");
    const QString second = env.Path("second.xml");
    {
        TestDatabase db(backend);
        KORAVEL_REQUIRE_BACKEND(db);
        ModelFixture::AddSchema();
        const QString planKey = BuildPlan();
        QVERIFY(!planKey.isEmpty());
        TestPlan plan;
        QCOMPARE(plan.Find(TestPlanIdFromKey(planKey)), 0);
        plan.SetIdConfiguration(ConfigurationIdFromKey(planKey));
        const QString description = QString::fromUtf8("<P class=\"x\">R&D 'single' a ]]> b</P>\r\n<P>déjà 😀</P>");
        ModelFixture::Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {description});
        ModelFixture::Run("UPDATE PROCEDURES SET DESCRIPTION = NULL WHERE NAME = 'Echo a frame'");
        // A work load that single precision does not hold exactly, stored as the program stores it.
        Procedure echo;
        QCOMPARE(echo.Find(Id("PROCEDURES", "Echo a frame")), 0);
        echo.SetWorkLoad(0.1f);
        QCOMPARE(echo.Update(), 0);
        ModelFixture::Run("UPDATE CONFIGURATION SET DESCRIPTION = '<P>Carried <B>over</B></P>'");
        // Every occurrence with its result row, so that today's history counts what an import
        // stores; and older days from before.
        QStringList keys;
        ProcedureKeys(gExplorerNodes().Item(planKey), keys);
        QVERIFY(PlanResults::CreateMissing(plan.Id(), plan.IdConfiguration(), keys) > 0);
        ModelFixture::Run("UPDATE RESULT SET DATE_CREATION = ? WHERE DATE_CREATION IS NOT NULL", {QDate(2026, 2, 21)});
        const QString history =
            "INSERT INTO HISTORY (ID_TESTPLAN, ID_CONFIGURATION, DATE_UPDATE, ADVANCEMENT, WORKLOAD, COUNT_PASSED, "
            "COUNT_FAILED, COUNT_CANCELED, COUNT_WARNING) VALUES (?, ?, ?, 0.5, 1.25, 1, 2, 0, 3)";
        ModelFixture::Run(history, {plan.Id(), plan.IdConfiguration(), "2020-01-30"});
        ModelFixture::Run(history, {plan.Id(), plan.IdConfiguration(), "2020-02-21"});

        XMLFile file;
        file.SetFileName(first);
        QCOMPARE(file.Export(plan), 0);
        // What the second export must give: the same plan with its descriptions as imported.
        SanitizeDescriptions();
        file.SetFileName(sanitized);
        QCOMPARE(file.Export(plan), 0);
    }
    {
        TestDatabase db(backend);
        QVERIFY2(db.Open(), qPrintable(db.Error()));
        ModelFixture::AddSchema();
        gExplorerNodes().Clear();
        gExplorerNodes().Add({}, NodeKey::kRoot, "Test Plan Database", kImageRoot);
        XMLFile file;
        file.SetFileName(first);
        file.SetKeepName(true);
        file.SetCSS(true);
        QCOMPARE(file.Import(), 0);
        QCOMPARE(env.BugLogEntries(), 0);

        TestPlan imported;
        QCOMPARE(imported.Find(file.ImportedTestPlanId()), 0);
        imported.SetIdConfiguration(
            ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {imported.Id().toInt()})
                .toString());
        file.SetFileName(second);
        QCOMPARE(file.Export(imported), 0);
        // The shared sub-test arrives as one sub-test per place.
        QCOMPARE(Count("SUBTEST"), 5);
    }
    const QByteArray before = ReadFile(first);
    const QByteArray after = ReadFile(second);
    // The new configuration takes the file's description.
    QVERIFY(after.contains(
        "<description>&lt;![CDATA[&lt;p&gt;Carried &lt;b&gt;over&lt;/b&gt;&lt;/p&gt;]]&gt;</description>"));
    // The plan's description arrives canonical: lower-case tags, text escaped, the CR gone.
    QVERIFY(before.contains("&lt;P class=&quot;x&quot;&gt;R&amp;D 'single' a ]]&gt; b&lt;/P&gt;&#13;\n"));
    QVERIFY(
        after.contains("&lt;p class=&quot;x&quot;&gt;R&amp;amp;D 'single' a ]]&amp;gt; b&lt;/p&gt;\n"
                       "&lt;p&gt;déjà 😀&lt;/p&gt;"));
    const QByteArray expected = Comparable(ReadFile(sanitized));
    const QByteArray actual = Comparable(after);
    if (actual != expected) {
        qsizetype at = 0;
        while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
            ++at;
        qWarning().noquote() << "first difference at" << at << "\nbefore:" << expected.mid(at - 200, 500)
                             << "\nafter: " << actual.mid(at - 200, 500);
    }
    QVERIFY(actual == expected);
}

// History rows as the file gives them, a row without a day as today's, and a second row of one
// day left out with a log entry.
void tst_XmlRoundTrip::fileHistory()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    gExplorerNodes().Add({}, NodeKey::kRoot, "Test Plan Database", kImageRoot);
    const auto row = [](const char* day, const char* advancement, const char* counts) {
        return QByteArray("<history><advancement>") + advancement + "</advancement><workload>2,5</workload>" +
               (day ? QByteArray("<Date>") + day + "</Date>" : QByteArray()) + counts + "</history>";
    };
    const QByteArray counts = "<Passed>1</Passed><Failed>2</Failed><Warning>3</Warning><Canceled>4</Canceled>";
    const QByteArray xml =
        "<testplan><name>Plan</name><title>Title</title><configuration><id>3</id>"
        "<name>Bench</name></configuration><description>&lt;![CDATA[]]&gt;</description>" +
        row("2020-01-30", "0.5", counts) + row("2020-01-30", "0.9", counts) + row(nullptr, "0.25", counts) +
        "</testplan>";
    const QString path = env.Path("history.xml");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    XMLFile file;
    file.SetFileName(path);
    QCOMPARE(file.Import(), 0);
    QStringList stored;
    QSqlQuery query = gConnection().Query(
        "SELECT DATE_UPDATE, ADVANCEMENT, WORKLOAD, COUNT_PASSED, COUNT_FAILED, "
        "COUNT_CANCELED, COUNT_WARNING FROM HISTORY ORDER BY DATE_UPDATE");
    while (query.next()) {
        QStringList values{query.value(0).toString()};
        for (int column = 1; column < 7; ++column)
            values << QString::number(query.value(column).toDouble());
        stored << values.join(' ');
    }
    // A plan without procedures has no result for today's row to count: the file's stays.
    QCOMPARE(stored, QStringList({"2020-01-30 0.5 2.5 1 2 4 3",
                                  QDate::currentDate().toString(Qt::ISODate) + " 0.25 2.5 1 2 4 3"}));
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY2(env.BugLog().contains("Warning_Import XML : 0\r\nhistory at line"), qPrintable(env.BugLog()));
}

// A plan's pictures do not travel in its exchange file: the import leaves them out and tells the
// user how many and why, in its message and its log.
void tst_XmlRoundTrip::picturesLeftOut()
{
    TestEnvironment env;
    const QString exchange = env.Path("pictures.xml");
    // Pictures kept as files where the user put them.
    QString description = "<P>Wiring</P>";
    for (const char* name : {"front.png", "back.png", "side.png"}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(env.Path(name)));
        description += "<P><IMG src=\"" + QUrl::fromLocalFile(env.Path(name)).toString() + "\"></P>";
    }
    ExportPlan(exchange, "UPDATE TESTPLAN SET DESCRIPTION = ?", description);
    if (QTest::currentTestFailed())
        return;
    TestDatabase db("sqlite");
    OpenEmpty(db);
    ScriptedPrompts prompts;
    QCOMPARE(RunXmlImport(exchange, {}), 0);
    const QString leftOut = "3 pictures were left out: an exchange file carries no pictures.";
    QCOMPARE(prompts.Messages(), QStringList{"The test plan was imported successfully.\n" + leftOut});
    QCOMPARE(env.BugLogEntries(), 1);
    QVERIFY2(env.BugLog().contains("Warning_Import XML : 0\r\n" + leftOut), qPrintable(env.BugLog()));
    QCOMPARE(ModelFixture::Scalar("SELECT DESCRIPTION FROM TESTPLAN").toString(),
             QString("<p>Wiring</p><p></p><p></p><p></p>"));
}

// A description nested 200,000 levels deep, as a hostile file may carry, is refused with the
// reason: the parser and Chromium would take minutes over every page of it, whatever tags build
// the levels. One within the limit is imported as written and its plan is published.
void tst_XmlRoundTrip::deeplyNestedDescription_data()
{
    QTest::addColumn<QString>("open");   // written `levels` times before the text
    QTest::addColumn<QString>("close");  // and after it
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("imported");
    QTest::newRow("200,000 levels") << "<DIV>"
                                    << "</DIV>" << 200000 << false;
    QTest::newRow("4,000 levels") << "<DIV>"
                                  << "</DIV>" << 4000 << true;
    QTest::newRow("tag names with _") << "<x_y><div></x_y>"
                                      << "" << 60000 << false;
    QTest::newRow("quote in an unquoted value") << "<div a=b\"c>"
                                                << "" << 60000 << false;
    QTest::newRow("empty comments") << "<!--><div>"
                                    << "" << 60000 << false;
    QTest::newRow("noscript") << "<noscript><div>"
                              << "" << 60000 << false;
    QTest::newRow("svg content") << "<svg><source>"
                                 << "" << 60000 << false;
    QTest::newRow("formatting reopened at each paragraph") << "<b id=n>x<p>"
                                                           << "" << 60000 << false;
}

void tst_XmlRoundTrip::deeplyNestedDescription()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, levels);
    QFETCH(bool, imported);
    TestEnvironment env;
    const QString exchange = env.Path("deep.xml");
    QString opening;
    for (int level = 0; level < levels; ++level)
        opening += QString(open).replace("=n", "=" + QString::number(level));
    const QString description = opening + QStringLiteral("Kvldeep <IMG src=\"missing.png\">") + close.repeated(levels);
    ExportPlan(exchange, "UPDATE PROCEDURES SET DESCRIPTION = ? WHERE NAME = 'Echo a frame'", description);
    if (QTest::currentTestFailed())
        return;
    TestDatabase db("sqlite");
    OpenEmpty(db);
    XMLFile file;
    file.SetFileName(exchange);
    file.SetKeepName(true);
    if (!imported) {
        QCOMPARE(file.Import(), 1);
        QVERIFY2(file.ImportError().contains("description at line") &&
                     file.ImportError().contains("its elements are nested deeper than 4096 levels"),
                 qPrintable(file.ImportError()));
        QCOMPARE(Count("TESTPLAN"), 0);
        return;
    }
    QCOMPARE(file.Import(), 0);
    // Whole and canonical, but for the picture on this computer, which an exchange file never
    // brings: left out with its element.
    QCOMPARE(ModelFixture::Scalar("SELECT DESCRIPTION FROM PROCEDURES WHERE NAME = 'Echo a frame'").toString(),
             QString("<div>").repeated(levels) + "Kvldeep " + QString("</div>").repeated(levels));

    TestPlan plan;
    QCOMPARE(plan.Find(file.ImportedTestPlanId()), 0);
    const QString configuration =
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {plan.Id().toInt()}).toString();
    plan.SetIdConfiguration(configuration);
    Publication publication;
    const QString page = env.Path("plan.htm");
    publication.SetFileName(page);
    publication.SetIdConfiguration(configuration);
    QCOMPARE(publication.EditTestPlan(plan, true), 0);
    QVERIFY(ReadFile(page).contains("Kvldeep"));
}

// Quotes, lists and tables nested past eight levels are imported as deep as the file nests them;
// the office documents made of the plan still flatten them, as the office lays them out in time
// only so.
void tst_XmlRoundTrip::nestingKeptAsImported()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, tag);
    QFETCH(int, levels);
    TestEnvironment env;
    const QString exchange = env.Path("nested.xml");
    ExportPlan(exchange, "UPDATE PROCEDURES SET DESCRIPTION = ? WHERE NAME = 'Echo a frame'",
               NestedShapes::Nested(open, close, levels));
    if (QTest::currentTestFailed())
        return;
    TestDatabase db("sqlite");
    OpenEmpty(db);
    XMLFile file;
    file.SetFileName(exchange);
    file.SetKeepName(true);
    QCOMPARE(file.Import(), 0);
    const QString stored =
        ModelFixture::Scalar("SELECT DESCRIPTION FROM PROCEDURES WHERE NAME = 'Echo a frame'").toString();
    QCOMPARE(NestedShapes::Depth(stored, tag), levels);

    TestPlan plan;
    QCOMPARE(plan.Find(file.ImportedTestPlanId()), 0);
    const QString configuration =
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {plan.Id().toInt()}).toString();
    plan.SetIdConfiguration(configuration);
    Publication publication;
    const QString office = env.Path("office.htm");
    publication.SetWord(true);
    publication.SetFileName(office);
    publication.SetIdConfiguration(configuration);
    QCOMPARE(publication.EditTestPlan(plan, true), 0);
    const QString written = ReadFile(office);
    QVERIFY2(written.contains("deepest"), qPrintable(written));
    // The office lays nested lists out in time: they are written as nested.
    const bool list = tag == "ul" || tag == "ol";
    QCOMPARE(NestedShapes::Depth(written, tag), list ? levels : std::min(levels, HtmlSanitizerRules::kMaxIndents));
}

// A configuration the import creates takes the file's description, judged as every imported
// description is; one the import reuses keeps its own.
void tst_XmlRoundTrip::configurationDescription_data()
{
    QTest::addColumn<bool>("option");   // "Update the test configuration"
    QTest::addColumn<bool>("present");  // the file's configuration is in the database imported into
    QTest::newRow("new database, option off") << false << false;
    QTest::newRow("new database, option on") << true << false;
    QTest::newRow("configuration present, option off") << false << true;
    QTest::newRow("configuration present, option on") << true << true;
}

void tst_XmlRoundTrip::configurationDescription()
{
    QFETCH(bool, option);
    QFETCH(bool, present);
    const QString description =
        "<P>Bench <B>wiring</B> &amp; notes</P>\r\n<P onclick=\"steal()\">Second <I>line</I></P>"
        "<SCRIPT>steal()</SCRIPT>";
    const QString judged = "<p>Bench <b>wiring</b> &amp; notes</p>\n<p>Second <i>line</i></p>";
    const QString own = "<P onclick=\"kept()\">This bench's own notes</P>";
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TestDatabase> db;
    QString planKey;
    OpenSqlitePlan(env, db, planKey);
    const QString exchange = env->Path("bench.xml");
    const QString sourceId = ConfigurationIdFromKey(planKey);
    ModelFixture::Run("UPDATE CONFIGURATION SET DESCRIPTION = ? WHERE ID = ?", {description, sourceId.toInt()});
    TestPlan plan;
    QCOMPARE(plan.Find(TestPlanIdFromKey(planKey)), 0);
    plan.SetIdConfiguration(sourceId);
    XMLFile file;
    file.SetFileName(exchange);
    QCOMPARE(file.Export(plan), 0);
    if (present) {
        ModelFixture::Run("UPDATE CONFIGURATION SET DESCRIPTION = ? WHERE ID = ?", {own, sourceId.toInt()});
    } else {
        db.reset();
        db = std::make_unique<TestDatabase>("sqlite");
        OpenEmpty(*db);
    }
    const int configurations = Count("CONFIGURATION");
    env->ClearBugLog();

    file.SetConfiguration(option);
    QCOMPARE(file.Import(), 0);
    const bool created = !(option && present);
    QCOMPARE(Count("CONFIGURATION"), configurations + (created ? 1 : 0));
    const QVariant importedInto =
        ModelFixture::Scalar("SELECT ID_CONFIGURATION FROM TESTPLAN WHERE ID = ?", {file.ImportedTestPlanId().toInt()});
    const QString stored =
        ModelFixture::Scalar("SELECT DESCRIPTION FROM CONFIGURATION WHERE ID = ?", {importedInto}).toString();
    QCOMPARE(stored, created ? judged : own);
    if (present)
        QCOMPARE(
            ModelFixture::Scalar("SELECT DESCRIPTION FROM CONFIGURATION WHERE ID = ?", {sourceId.toInt()}).toString(),
            own);
    // What the judging dropped is told as for any description; a description not stored drops
    // nothing.
    if (created) {
        QCOMPARE(env->BugLogEntries(), 1);
        QVERIFY2(env->BugLog().contains("2 items that descriptions may not hold"), qPrintable(env->BugLog()));
    } else {
        QCOMPARE(env->BugLogEntries(), 0);
    }
}

void tst_XmlRoundTrip::refusedStyleSheetLeftOut_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("logged");
    QString sheet = "BODY { color: navy }\n";
    sheet += QString(70000 - sheet.size(), ' ');
    QTest::newRow("longer than an import takes")
        << sheet << "The style sheet is longer than 65536 characters and was left out of the file."
        << "Style sheet left out of the exchange file: 0\r\n70000 characters, more than 65536.";
    QTest::newRow("ending the style element")
        << "BODY { color: navy }</STYLE><b>x</b>"
        << "The style sheet holds \"</style\" and was left out of the file."
        << "Style sheet left out of the exchange file: 0\r\nit holds \"</style\".";
}

// A style sheet that an import refuses, stored by an older version or another client, is left out
// of the file, said once in the log and told with the result: the file then imports.
void tst_XmlRoundTrip::refusedStyleSheetLeftOut()
{
    QFETCH(QString, sheet);
    QFETCH(QString, told);
    QFETCH(QString, logged);
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TestDatabase> db;
    QString planKey;
    OpenSqlitePlan(env, db, planKey);
    const QString exchange = env->Path("sheet.xml");
    ModelFixture::Run("UPDATE HTML_TEMPLATES SET HTML_TEMPLATE = ? WHERE ID = 17", {sheet});
    TestPlan plan;
    QCOMPARE(plan.Find(TestPlanIdFromKey(planKey)), 0);
    plan.SetIdConfiguration(ConfigurationIdFromKey(planKey));
    XMLFile file;
    file.SetFileName(exchange);
    QCOMPARE(file.Export(plan), 0);
    QCOMPARE(file.ExportLeftOut(), QStringList{told});
    QCOMPARE(env->BugLogEntries(), 1);
    QVERIFY2(env->BugLog().contains(logged), qPrintable(env->BugLog()));
    const QByteArray bytes = ReadFile(exchange);
    QVERIFY(!bytes.contains("<CSS>"));
    QVERIFY(!bytes.contains("navy"));

    // A later export of a sheet within the limit carries it again and tells nothing.
    ModelFixture::Run("UPDATE HTML_TEMPLATES SET HTML_TEMPLATE = 'BODY { color: teal }' WHERE ID = 17");
    file.SetFileName(env->Path("short.xml"));
    QCOMPARE(file.Export(plan), 0);
    QCOMPARE(file.ExportLeftOut(), QStringList{});
    QVERIFY(ReadFile(env->Path("short.xml")).contains("<CSS>BODY { color: teal }</CSS>"));

    // Imported with its style sheet option on: the database's own sheet stays.
    db.reset();
    db = std::make_unique<TestDatabase>("sqlite");
    OpenEmpty(*db);
    QCOMPARE(HTMLTemplate().Save(17, "BODY { color: black }"), 0);
    env->ClearBugLog();
    XMLFile import;
    import.SetFileName(exchange);
    import.SetCSS(true);
    QCOMPARE(import.Import(), 0);
    QVERIFY2(import.ImportError().isEmpty(), qPrintable(import.ImportError()));
    QCOMPARE(Count("TESTPLAN"), 1);
    QCOMPARE(HTMLTemplate().Load(17), QString("BODY { color: black }"));
    QCOMPARE(env->BugLogEntries(), 0);
}

QTEST_GUILESS_MAIN(tst_XmlRoundTrip)
#include "tst_XmlRoundTrip.moc"
