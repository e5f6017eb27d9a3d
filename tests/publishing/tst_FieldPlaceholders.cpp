/*
 * Tests the filling of HTML templates, where each field is marked by a placeholder of the form
 * `<IMG src="NAME.tag">`. String-only cases call ReplaceTag, ReplaceTagHtml and ReplaceTags with
 * hand-built FieldValue lists. Database cases open each backend, insert one row per item kind with
 * AddItems, load items through WriteItem and run the Write…Fields sets on them. OpenItems must run
 * first in each database case, because it sets the German locale and gUserManagement; the cleanup
 * slot restores both after every run. Img and Apart build the expected strings, so each case
 * states the exact HTML it wants.
 */
#include "ModelFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "model/Configuration.h"
#include "model/DbValues.h"
#include "model/Procedure.h"
#include "model/Result.h"
#include "model/SubTest.h"
#include "model/TestPlan.h"
#include "platform/Globals.h"
#include "platform/KvlError.h"
#include "publishing/FieldPlaceholders.h"

#include <QtTest>

using namespace FieldPlaceholders;
using namespace ModelFixture;

namespace {

// AddItems stores the procedure's result row under this key, and WriteItem and
// descriptionFilledByLaterFields find that row again by the same key.
const QString kResultKey = QStringLiteral("Eqpt1¤5¤5|7|1¤7|9|1$");
// Every item row gets these two dates; itemFields formats them in the German short form to build
// its expected values.
const QDate kCreated(2003, 12, 24);
const QDate kUpdated(2004, 1, 2);

// A description as every output sets it: a block of its own that holds its floats.
QString Apart(const QString& content)
{
    // Cases compare whole strings against this exact wrapper, so the code under test must write it
    // character for character.
    return "<div>" + content + "<div style=\"clear:both\"></div></div>";
}

// Builds the canonical spelling: an uppercase IMG, a double-quoted src and no other attribute.
// Cases that need other spellings write the tag out by hand instead.
QString Img(const QString& name)
{
    return "<IMG src=\"" + name + ".tag\">";
}

// One placeholder of each name, separated by "|".
QString Template(const QStringList& names)
{
    // For {"A", "B"} this gives `<IMG src="A.tag">|<IMG src="B.tag">`. itemFields joins its values
    // with the same "|" so that each value lines up with its name.
    QStringList images;
    for (const QString& name : names)
        images.append(Img(name));
    return images.join('|');
}

// Where one item kind keeps its description: the table and column to change, the placeholder name
// of the description, and the id of the row that AddItems inserts.
struct Kind
{
    QString table;
    QString column;
    QString field;
    QString id;
};

// Any string other than the four named kinds falls through to the procedure's RESULT column with
// id 9, so "expected result" and a misspelt kind both take that branch.
Kind KindOf(const QString& kind)
{
    if (kind == "test plan")
        return {"TESTPLAN", "DESCRIPTION", "TESTPLANDESCRIPTION", "5"};
    if (kind == "configuration")
        return {"CONFIGURATION", "DESCRIPTION", "CONFIGURATIONDESCRIPTION", "1"};
    if (kind == "sub-test")
        return {"SUBTEST", "DESCRIPTION", "SUBTESTDESCRIPTION", "7"};
    if (kind == "procedure")
        return {"PROCEDURES", "DESCRIPTION", "PROCEDUREDESCRIPTION", "9"};
    return {"PROCEDURES", "RESULT", "PROCEDUREEXPECTEDRESULT", "9"};
}

// One row of each item kind, the result of the procedure's occurrence and two users.
void AddItems()
{
    // QCOMPARE only returns from this helper on failure; the calling case is marked failed but
    // keeps running.
    QCOMPARE(kvlDatabase().AddTables(gConnection()), 0);
    Run("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (3, 'Ann', '', '', 3)");
    // The angle brackets in Bob's name check that author and tester names come out escaped, as
    // "Bob &lt;QA&gt;".
    Run("INSERT INTO USERS (ID, NAME, PWD, DESCRIPTION, CATEGORY) VALUES (4, 'Bob <QA>', '', '', 2)");
    // The dates go in as bound parameters converted by DbValues::Date, not as SQL literals, so
    // every backend takes the same statements.
    const QVariant created = DbValues::Date(kCreated);
    const QVariant updated = DbValues::Date(kUpdated);
    // Configuration 1 belongs to user 3; the ampersand in 'RAM & disk' checks escaping to &amp;.
    Run("INSERT INTO CONFIGURATION (ID, NAME, TITLE, DESCRIPTION, DATE_CREATION, DATE_UPDATE, EQUIPMENT1, "
        "EQUIPMENT2, EQUIPMENT3, ID_USER) VALUES (1, 'Lab', 'Lab title', 'Configuration text', ?, ?, 'CPU', "
        "'RAM & disk', 'OS', 3)",
        {created, updated});
    // Test plan 5 points at configuration 1; its name and title hold &, <, > and double quotes, so
    // itemFields sees each one escaped.
    Run("INSERT INTO TESTPLAN (ID, NAME, TITLE, DESCRIPTION, DATE_CREATION, DATE_UPDATE, ID_CONFIGURATION, ID_USER) "
        "VALUES (5, 'R&D <draft>', 'Plan \"one\"', 'Plan text', ?, ?, 1, 3)",
        {created, updated});
    // Sub-test 7 has an empty NAME, which itemFields expects as &nbsp;, and its author is user 4.
    Run("INSERT INTO SUBTEST (ID, NAME, TITLE, DESCRIPTION, DATE_CREATION, DATE_UPDATE, ID_USER) "
        "VALUES (7, '', 'Sub-test title', 'Sub-test text', ?, ?, 4)",
        {created, updated});
    // Under the German locale the workload 1.5 is expected as "1,5", and the title's <fast> as
    // "&lt;fast&gt;".
    Run("INSERT INTO PROCEDURES (ID, NAME, TITLE, DESCRIPTION, RESULT, WORKLOAD, DATE_CREATION, DATE_UPDATE, "
        "ID_USER) VALUES (9, 'Boot', 'Boot <fast>', 'Procedure text', 'Expected text', 1.5, ?, ?, 3)",
        {created, updated});
    // The result ties procedure 9 to plan 5 with user 4 as tester; itemFields overwrites its
    // STATUS for each case.
    Run("INSERT INTO RESULT (KEY_NODE, ID_PROCEDURE, ID_TESTPLAN, STATUS, COMMENT, ITERATION, ID_USER) "
        "VALUES (?, 9, 5, 2, 'Done & dusted', 1, 4)",
        {kResultKey});
}

// Runs the field set of `kind` over the item `id`, loaded from its row when it has one.
void WriteItem(const QString& kind, const QString& id, QString& html, const DescriptionLookup& lookup = {})
{
    const Kind k = KindOf(kind);
    // When no row has this id (descriptionRows uses 99), the item only gets its id set, so the
    // field set runs with nothing stored behind it.
    const bool stored = Scalar("SELECT COUNT(*) FROM " + k.table + " WHERE ID = ?", {id.toInt()}).toInt() > 0;
    // A generic lambda works here because each of the four item types offers Find and SetId.
    const auto load = [&](auto& item) {
        if (stored)
            QCOMPARE(item.Find(id), 0);
        else
            item.SetId(id);
    };
    if (kind == "test plan") {
        TestPlan item;
        load(item);
        WriteTestPlanFields(html, item, lookup);
    } else if (kind == "configuration") {
        Configuration item;
        load(item);
        WriteConfigurationFields(html, item, lookup);
    } else if (kind == "sub-test") {
        SubTest item;
        load(item);
        WriteSubTestFields(html, item, lookup);
    } else {
        Procedure item;
        load(item);
        Result result;
        // Both procedure kinds need the stored result row for the status, tester and comment
        // fields.
        QCOMPARE(result.Find(kResultKey), 0);
        // Only the description that the kind names gets the look-up. "procedure" passes it for the
        // description and "expected result" for the expected result, with an empty look-up for the
        // other, so lookupInPlaceOfQuery checks each one on its own.
        WriteProcedureFields(html, item, result, kind == "procedure" ? lookup : DescriptionLookup(),
                             kind == "expected result" ? lookup : DescriptionLookup());
    }
}

}  // namespace

// Database cases build their rows per backend and create a fresh TestEnvironment and TestDatabase
// in each run, so no rows carry over between runs.
class tst_FieldPlaceholders : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every data row, so string-only cases never see the German locale or
    // user management that OpenItems turned on.
    void cleanup()
    {
        gUserManagement = false;
        QLocale::setDefault(QLocale::system());
    }

    void replaceTag_data();
    void replaceTag();
    void replaceTagHtml_data();
    void replaceTagHtml();
    void markupValuesAndLaterFields_data();
    void markupValuesAndLaterFields();
    void descriptionsNeverNested_data();
    void descriptionsNeverNested();
    void descriptionsStandApart_data();
    void descriptionsStandApart();
    void manyPlaceholders();

    void itemFields_data();
    void itemFields();
    void descriptionRows_data();
    void descriptionRows();
    // AddBackendRows gives the rows; the test fetches only the "backend" column from them.
    void descriptionFilledByLaterFields_data() { TestDatabase::AddBackendRows(); }
    void descriptionFilledByLaterFields();
    void lookupInPlaceOfQuery_data();
    void lookupInPlaceOfQuery();
    void databaseErrorKeepsEarlierFields_data() { TestDatabase::AddBackendRows(); }
    void databaseErrorKeepsEarlierFields();

private:
    // The test's database with AddItems' rows, German number and date forms and user management on.
    void OpenItems(TestDatabase& db);
};

// The rows go in before the locale and user management are set, and both are set before any Write
// call, so the dates and numbers come out in their German forms.
void tst_FieldPlaceholders::OpenItems(TestDatabase& db)
{
    KORAVEL_REQUIRE_BACKEND(db);
    AddItems();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gUserManagement = true;
}

// Every case replaces the placeholder named NAME, and expects only the double-quoted src spelling
// to count as a placeholder.
void tst_FieldPlaceholders::replaceTag_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "<p>" + Img("NAME") + "</p>"
                           << "Plan"
                           << "<p>Plan</p>";
    // The tag, the attribute and the name with its extension match in any case, and other
    // attributes may follow.
    QTest::newRow("any case, further attribute") << "<h1><img SRC=\"name.TAG\" border=0></h1>"
                                                 << "Plan"
                                                 << "<h1>Plan</h1>";
    QTest::newRow("self-closing") << "a<IMG src=\"NAME.tag\" />b"
                                  << "Plan"
                                  << "aPlanb";
    // Every placeholder written exactly like the first one found is replaced.
    QTest::newRow("identical ones all go") << Img("NAME") + "|" + Img("NAME") + "|" + Img("NAME") << "x"
                                           << "x|x|x";
    // A placeholder with the same name but different attribute order is compared as text against
    // the first one's spelling, so it stays.
    QTest::newRow("written otherwise stays") << Img("NAME") + "|<IMG border=0 src=\"NAME.tag\">|" + Img("NAME") << "x"
                                             << "x|<IMG border=0 src=\"NAME.tag\">|x";
    // Here the bordered spelling is found first, so it wins and the canonical one stays instead.
    QTest::newRow("the first one's writing wins") << "<IMG border=0 src=\"NAME.tag\">|" + Img("NAME") << "x"
                                                  << "x|" + Img("NAME");
    // Although the first match ignores case, later ones must match its text exactly, so the
    // lowercase name is kept.
    QTest::newRow("in case only otherwise stays") << Img("NAME") + "|" + Img("name") << "x"
                                                  << "x|" + Img("name");
    QTest::newRow("unquoted src") << "<IMG src=NAME.tag>"
                                  << "x"
                                  << "<IMG src=NAME.tag>";
    QTest::newRow("single quotes") << "<IMG src='NAME.tag'>"
                                   << "x"
                                   << "<IMG src='NAME.tag'>";
    QTest::newRow("empty value") << Img("NAME") << ""
                                 << "&nbsp;";
    QTest::newRow("value escaped") << Img("NAME") << "R&D <draft> \"1\""
                                   << "R&amp;D &lt;draft&gt; &quot;1&quot;";
    // An href is not a src, so a link neither counts as a placeholder nor as the first spelling.
    QTest::newRow("link alone") << "<a href=\"NAME.tag\">x</a>"
                                << "x"
                                << "<a href=\"NAME.tag\">x</a>";
    QTest::newRow("link before the placeholder") << "<a href=\"NAME.tag\">link</a> " + Img("NAME") << "x"
                                                 << "<a href=\"NAME.tag\">link</a> x";
    QTest::newRow("name in another attribute") << "<IMG alt=\"NAME.tag\" src=\"pic.png\">"
                                               << "x"
                                               << "<IMG alt=\"NAME.tag\" src=\"pic.png\">";
    // The whole name and the whole ".tag" extension must match; a prefix, a suffix or a longer
    // extension does not.
    QTest::newRow("other names") << Img("NAMES") + Img("XNAME") + "<IMG src=\"NAME.tagx\">"
                                 << "x" << Img("NAMES") + Img("XNAME") + "<IMG src=\"NAME.tagx\">";
    // Placeholders inside an HTML comment are skipped, so the one after the comment is the first
    // spelling.
    QTest::newRow("in a comment") << "<!-- " + Img("NAME") + " -->" + Img("NAME") << "x"
                                  << "<!-- " + Img("NAME") + " -->x";
    QTest::newRow("IMAGE is not IMG") << "<image src=\"NAME.tag\">"
                                      << "x"
                                      << "<image src=\"NAME.tag\">";
    // Accented characters and a surrogate pair before the placeholder must not shift where the
    // value lands.
    QTest::newRow("after wide characters") << "<p>é 😀 " + Img("NAME") + " ü</p>"
                                           << "x"
                                           << "<p>é 😀 x ü</p>";
    // The parser moves the stray second image before the table; the page's order still counts.
    QTest::newRow("source order") << "<table><tr><td>" + Img("NAME") +
                                         "</td></tr><IMG border=1 src=\"NAME.tag\"></table>"
                                  << "x"
                                  << "<table><tr><td>x</td></tr><IMG border=1 src=\"NAME.tag\"></table>";
    // Without any placeholder the page comes back unchanged.
    QTest::newRow("none") << "<p>text</p>"
                          << "x"
                          << "<p>text</p>";
}

// ReplaceTag edits html in place.
void tst_FieldPlaceholders::replaceTag()
{
    QFETCH(QString, html);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    ReplaceTag(html, "NAME", value);
    QCOMPARE(html, expected);
}

// An Html value goes in as markup, without escaping; a null and an empty QVariant both become
// &nbsp;.
void tst_FieldPlaceholders::replaceTagHtml_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << QVariant("<b>R&D</b> &amp;") << "<p><b>R&D</b> &amp;</p>";
    QTest::newRow("null") << QVariant() << "<p>&nbsp;</p>";
    QTest::newRow("empty") << QVariant("") << "<p>&nbsp;</p>";
}

void tst_FieldPlaceholders::replaceTagHtml()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QString html = "<p>" + Img("TESTPLANTOC") + "</p>";
    ReplaceTagHtml(html, "TESTPLANTOC", value);
    QCOMPARE(html, expected);
}

// The fields run in the order C, D, E, with D inserting markup. Placeholders that D's markup
// brings in are filled only for fields that come after D.
void tst_FieldPlaceholders::markupValuesAndLaterFields_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("later field inside") << Img("D") + "|" + Img("E") << "<b>" + Img("E") + "</b>"
                                        << "<b>e</b>|e";
    // C was already filled before D inserted its markup, so the C placeholder inside that markup
    // stays.
    QTest::newRow("earlier field inside stays") << Img("C") + "|" + Img("D") << Img("C") << "c|" + Img("C");
    // The bordered E from the markup now comes first in the page, so its spelling wins and the
    // template's canonical E stays.
    QTest::newRow("inside comes first") << Img("D") + "|" + Img("E") << "<IMG border=0 src=\"E.tag\">"
                                        << "e|" + Img("E");
    // D's markup is inserted twice, and each copy's E is filled along with the template's own E.
    QTest::newRow("put in twice") << Img("D") + "|" + Img("D") + "|" + Img("E") << Img("E") << "e|e|e";
    QTest::newRow("other pictures") << Img("D") + "|" + Img("E") << "<img src=\"pic.png\">"
                                    << "<img src=\"pic.png\">|e";
}

void tst_FieldPlaceholders::markupValuesAndLaterFields()
{
    QFETCH(QString, html);
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    ReplaceTags(html, {FieldValue::Text("C", "c"), FieldValue::Html("D", markup), FieldValue::Text("E", "e")});
    QCOMPARE(html, expected);
}

// The field list holds three descriptions, a plain name and a page break. A description's
// placeholders for another description or for TESTPLANTOC are emptied, not filled.
void tst_FieldPlaceholders::descriptionsNeverNested_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    const QString both = Img("PROCEDUREDESCRIPTION") + "|" + Img("PROCEDUREEXPECTEDRESULT");
    // The expected result inside the procedure description becomes &nbsp;, while the template's
    // own expected result is filled.
    QTest::newRow("later description left empty") << both << "<b>" + Img("PROCEDUREEXPECTEDRESULT") + "</b>"
                                                  << Apart("<b>&nbsp;</b>") + "|" + Apart("<i>result</i>");
    // Its own name, SUBTESTDESCRIPTION (which is not in the list) and the contents each become one
    // &nbsp; inside the block.
    QTest::newRow("own name, other descriptions, the contents")
        << Img("PROCEDUREDESCRIPTION")
        << Img("PROCEDUREDESCRIPTION") + Img("TESTPLANDESCRIPTION") + Img("SUBTESTDESCRIPTION") + Img("TESTPLANTOC")
        << Apart("&nbsp;&nbsp;&nbsp;&nbsp;");
    // A nested placeholder in another case and with other attributes is still caught; when it is
    // all the description holds, the result is a bare &nbsp; with no block.
    QTest::newRow("written otherwise") << Img("PROCEDUREDESCRIPTION") << "<img border=0 SRC=\"testplantoc.TAG\">"
                                       << "&nbsp;";
    // A plain field and an Html field inside a description are filled like any later field.
    QTest::newRow("plain field and page break filled")
        << both << Img("TESTPLANNAME") + Img("PAGEBREAK") << Apart("plan<hr>") + "|" + Apart("<i>result</i>");
    QTest::newRow("placeholder as text stays") << Img("PROCEDUREDESCRIPTION") << "&lt;IMG src=\"TESTPLANTOC.tag\"&gt;"
                                               << Apart("&lt;IMG src=\"TESTPLANTOC.tag\"&gt;");
    // The procedure description, which holds only TESTPLANDESCRIPTION, becomes a bare &nbsp;,
    // while the template's own TESTPLANDESCRIPTION later gets its text.
    QTest::newRow("the template's own filled") << both + "|" + Img("TESTPLANDESCRIPTION") << Img("TESTPLANDESCRIPTION")
                                               << "&nbsp;|" + Apart("<i>result</i>") + "|" + Apart("<u>plan</u>");
}

void tst_FieldPlaceholders::descriptionsNeverNested()
{
    QFETCH(QString, html);
    QFETCH(QString, description);
    QFETCH(QString, expected);
    ReplaceTags(html, {FieldValue::Description("PROCEDUREDESCRIPTION", description),
                       FieldValue::Description("PROCEDUREEXPECTEDRESULT", "<i>result</i>"),
                       FieldValue::Text("TESTPLANNAME", "plan"), FieldValue::Html("PAGEBREAK", "<hr>"),
                       FieldValue::Description("TESTPLANDESCRIPTION", "<u>plan</u>")});
    QCOMPARE(html, expected);
}

// Every description that holds something is wrapped whole, whatever its first or last tag; only
// blanks pass through unwrapped.
void tst_FieldPlaceholders::descriptionsStandApart_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare text") << "words" << Apart("words");
    QTest::newRow("bare text then a DIV") << "one<div>two</div>" << Apart("one<div>two</div>");
    QTest::newRow("paragraphs") << "<p>one</p><p>two</p>" << Apart("<p>one</p><p>two</p>");
    QTest::newRow("paragraphs as an older version wrote them") << " <P>one</P>\n" << Apart(" <P>one</P>\n");
    QTest::newRow("a heading, a list, a table, a rule")
        << "<h2>a</h2><ul><li>b</li></ul><table><tr><td>c</td></tr></table><hr>"
        << Apart("<h2>a</h2><ul><li>b</li></ul><table><tr><td>c</td></tr></table><hr>");
    QTest::newRow("text after a paragraph") << "<p>one</p>two" << Apart("<p>one</p>two");
    QTest::newRow("formatting after a paragraph") << "<p>one</p><b>two</b>" << Apart("<p>one</p><b>two</b>");
    QTest::newRow("a line break at the end") << "<p>one</p><br>" << Apart("<p>one</p><br>");
    QTest::newRow("a picture alone") << "<img src=\"1.png\">" << Apart("<img src=\"1.png\">");
    QTest::newRow("a paragraph's name as a prefix") << "<pre>a</pre><param>" << Apart("<pre>a</pre><param>");
    QTest::newRow("blanks") << "  "
                            << "  ";
}

// Every description that holds anything goes in as a block of its own, whatever its ends: styles
// can make blocks inline or hidden, and the text set before or after it would run into it.
void tst_FieldPlaceholders::descriptionsStandApart()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QString html = Img("PROCEDUREDESCRIPTION");
    ReplaceTags(html, {FieldValue::Description("PROCEDUREDESCRIPTION", description)});
    QCOMPARE(html, expected);
}

void tst_FieldPlaceholders::manyPlaceholders()
{
    // In each block the lowercase `a.TAG` is spelled differently from the first A, so it stays,
    // while A and B get escaped values.
    const QString block = "<p>é😀 " + Img("A") + " <img src=\"a.TAG\"> " + Img("B") + "</p>\n";
    const QString done = "<p>é😀 x&amp;y <img src=\"a.TAG\"> &lt;z&gt;</p>\n";
    QString html;
    QString expected;
    // 5000 copies give 10000 replacements after wide characters, and each copy must end up with
    // its value in the right place.
    for (int i = 0; i < 5000; ++i) {
        html += block;
        expected += done;
    }
    ReplaceTags(html, {FieldValue::Text("A", "x&y"), FieldValue::Text("B", "<z>")});
    QCOMPARE(html, expected);
}

// Each backend gets a test plan row, a configuration row, a sub-test row and six procedure rows,
// one per STATUS value from 0 to 5.
void tst_FieldPlaceholders::itemFields_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    // A block, which a printer breaks the page before.
    const QString pageBreak = "<P style='page-break-before:always'></P>";
    // The values' dates and numbers take the German forms the test sets.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The short date form follows the locale that OpenItems sets.
    const QString created = german.toString(kCreated, QLocale::ShortFormat);
    const QString updated = german.toString(kUpdated, QLocale::ShortFormat);
    const QStringList procedure{"PROCEDURETITLE",      "PROCEDURENAME",        "PROCEDUREDATECREATION",
                                "PROCEDUREDATEUPDATE", "PROCEDUREWORKLOAD",    "PROCEDUREAUTHOR",
                                "PROCEDURETESTER",     "PROCEDURESTATUS",      "PROCEDURECOMMENT",
                                "PAGEBREAK",           "PROCEDUREDESCRIPTION", "PROCEDUREEXPECTEDRESULT"};
    // Seven values up to the tester, then the status, then procedureEnd's four values make twelve,
    // one for each name in the procedure list.
    const QStringList procedureValues{"Boot &lt;fast&gt;", "Boot", created, updated, "1,5", "Ann", "Bob &lt;QA&gt;"};
    const QStringList procedureEnd{"Done &amp; dusted", pageBreak, Apart("Procedure text"), Apart("Expected text")};
    for (const QString& backend : TestDatabase::Backends()) {
        // QTest::newRow returns a reference, so the lambda returns a pointer; this lets each call
        // site write `*row(...) << …` without copying the row.
        const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(backend + " " + name)); };
        *row("test plan") << backend << "test plan" << 0
                          << QStringList{"TESTPLANNAME",       "TESTPLANTITLE",  "TESTPLANDATECREATION",
                                         "TESTPLANDATEUPDATE", "TESTPLANAUTHOR", "PAGEBREAK",
                                         "TESTPLANDESCRIPTION"}
                          << QStringList{
                                 "R&amp;D &lt;draft&gt;", "Plan &quot;one&quot;", created, updated, "Ann", pageBreak,
                                 Apart("Plan text")};
        *row("configuration")
            << backend << "configuration" << 0
            << QStringList{"CONFIGURATIONNAME",       "CONFIGURATIONTITLE",  "CONFIGURATIONDATECREATION",
                           "CONFIGURATIONDATEUPDATE", "CONFIGURATIONFIRST",  "CONFIGURATIONSECOND",
                           "CONFIGURATIONTHIRD",      "CONFIGURATIONAUTHOR", "PAGEBREAK",
                           "CONFIGURATIONDESCRIPTION"}
            << QStringList{"Lab",     "Lab title",
                           created,   updated,
                           "CPU",     "RAM &amp; disk",
                           "OS",      "Ann",
                           pageBreak, Apart("Configuration text")};
        *row("sub-test, empty name") << backend << "sub-test" << 0
                                     << QStringList{"SUBTESTNAME",       "SUBTESTTITLE",  "SUBTESTDATECREATION",
                                                    "SUBTESTDATEUPDATE", "SUBTESTAUTHOR", "PAGEBREAK",
                                                    "SUBTESTDESCRIPTION"}
                                     << QStringList{
                                            "&nbsp;",  "Sub-test title",      created, updated, "Bob &lt;QA&gt;",
                                            pageBreak, Apart("Sub-test text")};
        // STATUS 0 to 3 map to these words in order, and 4 and 5 give an empty field, expected as
        // &nbsp;.
        const QStringList statuses{"Passed", "Failed", "Canceled", "Warning", "&nbsp;", "&nbsp;"};
        for (int status = 0; status < statuses.size(); ++status) {
            *row(qPrintable("procedure, status " + QString::number(status)))
                << backend << "procedure" << status << procedure
                << procedureValues + QStringList{statuses[status]} + procedureEnd;
        }
    }
}

void tst_FieldPlaceholders::itemFields()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    TestEnvironment env;
    TestDatabase db(backend);
    OpenItems(db);
    // AddItems stores a single RESULT row, so this update without WHERE sets only that row; kinds
    // other than procedure ignore it.
    Run("UPDATE RESULT SET STATUS = ?", {status});
    // A placeholder of another set and an unquoted one stay.
    QString html = Template(names) + "|" + Img("TESTPLANTOC") + "|<IMG src=" + names.first() + ".tag>";
    // The kind's own id exists, so WriteItem loads the item with Find.
    WriteItem(kind, KindOf(kind).id, html);
    QCOMPARE(html, values.join('|') + "|" + Img("TESTPLANTOC") + "|<IMG src=" + names.first() + ".tag>");
    // Filling a field set is expected to write no bug-log entries.
    QCOMPARE(env.BugLogEntries(), 0);
}

void tst_FieldPlaceholders::descriptionRows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    // Any other value of stored is written into the description column as it is.
    QTest::addColumn<QString>("stored");  // "<missing>": no row; "<null>": Null
    QTest::addColumn<QString>("expected");
    for (const QString& backend : TestDatabase::Backends()) {
        for (const QString kind : {"test plan", "configuration", "sub-test", "procedure", "expected result"}) {
            const QString placeholder = Img(KindOf(kind).field);
            const auto row = [&](const char* name) { return &QTest::newRow(qPrintable(backend + " " + kind + name)); };
            // Written as the sanitizer writes it back: text escaped.
            *row(" markup") << backend << kind << "<p>R&D <b>x</b></p>" << Apart("<p>R&amp;D <b>x</b></p>");
            *row(" null") << backend << kind << "<null>"
                          << "&nbsp;";
            *row(" empty") << backend << kind << ""
                           << "&nbsp;";
            *row(" no row") << backend << kind << "<missing>" << placeholder;
        }
    }
}

void tst_FieldPlaceholders::descriptionRows()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestEnvironment env;
    TestDatabase db(backend);
    OpenItems(db);
    const Kind k = KindOf(kind);
    QString id = k.id;
    // Id 99 has no row, so WriteItem only sets the id and the field set finds nothing to read.
    if (stored == "<missing>")
        id = "99";
    else if (stored == "<null>")
        Run("UPDATE " + k.table + " SET " + k.column + " = NULL");
    else
        Run("UPDATE " + k.table + " SET " + k.column + " = ?", {stored});
    QString html = Img(k.field);
    WriteItem(kind, id, html);
    QCOMPARE(html, expected);
}

void tst_FieldPlaceholders::descriptionFilledByLaterFields()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    OpenItems(db);
    // The plan's own fields come before its description and leave the name in it. A description's
    // placeholders are kept, written back as canonical markup, and still filled; those that would
    // bring another description or the contents are left empty, even for a later field set.
    const auto kept = [](const QString& name) { return "<IMG src=\"" + name + ".tag\">"; };
    Run("UPDATE TESTPLAN SET DESCRIPTION = ?", {"Plan on " + Img("CONFIGURATIONNAME") + Img("TESTPLANNAME") +
                                                Img("CONFIGURATIONDESCRIPTION") + Img("TESTPLANTOC")});
    QString html = Img("TESTPLANDESCRIPTION") + "|" + Img("CONFIGURATIONDESCRIPTION");
    WriteItem("test plan", "5", html);
    // TESTPLANNAME stays because the plan's name comes before its description in the set, and
    // CONFIGURATIONNAME waits for its own set. The two nested descriptions become &nbsp;&nbsp;,
    // and the template's CONFIGURATIONDESCRIPTION is not touched.
    QCOMPARE(html, Apart("Plan on " + kept("CONFIGURATIONNAME") + kept("TESTPLANNAME") + "&nbsp;&nbsp;") + "|" +
                       Img("CONFIGURATIONDESCRIPTION"));
    // The second pass runs over the already filled html, so CONFIGURATIONNAME inside the plan's
    // description becomes Lab, while TESTPLANNAME, whose set has run, stays for good.
    WriteItem("configuration", "1", html);
    QCOMPARE(html, Apart("Plan on Lab" + kept("TESTPLANNAME") + "&nbsp;&nbsp;") + "|" + Apart("Configuration text"));

    // The expected result follows the description within the procedure's set, but goes only where
    // the template puts it.
    Run("UPDATE PROCEDURES SET DESCRIPTION = ?", {"See " + Img("PROCEDUREEXPECTEDRESULT") + Img("PROCEDURENAME")});
    html = Img("PROCEDUREDESCRIPTION") + "|" + Img("PROCEDUREEXPECTEDRESULT");
    WriteItem("procedure", "9", html);
    // The nested expected result is emptied, and PROCEDURENAME stays because the name comes before
    // the description in the procedure's set.
    QCOMPARE(html, Apart("See &nbsp;" + kept("PROCEDURENAME")) + "|" + Apart("Expected text"));

    // The sets joined for one pass fill a section as the Write calls in turn do, placeholders
    // brought by a description and a page break written otherwise included.
    Run("UPDATE PROCEDURES SET DESCRIPTION = ?",
        {"On " + Img("TESTPLANNAME") + Img("PAGEBREAK") + Img("SUBTESTDESCRIPTION") + Img("PROCEDURENAME")});
    // The second PAGEBREAK has two spaces before src, so it is spelled differently from the first
    // one.
    const QString section = Img("PROCEDUREDESCRIPTION") + Img("PAGEBREAK") + Img("CONFIGURATIONNAME") +
                            "<IMG  src=\"PAGEBREAK.tag\">" + Img("SUBTESTNAME");
    QString inTurn = section;
    // The sets run one Write call at a time, in the same order as the Append calls below.
    for (const QString kind : {"procedure", "test plan", "configuration", "sub-test"})
        WriteItem(kind, KindOf(kind).id, inTurn);
    Procedure procedure;
    TestPlan plan;
    Configuration configuration;
    SubTest subTest;
    Result result;
    // The items load again from their rows, so both routes start from the same data.
    QVERIFY(procedure.Find("9") == 0 && plan.Find("5") == 0 && configuration.Find("1") == 0 && subTest.Find("7") == 0 &&
            result.Find(kResultKey) == 0);
    QList<FieldValue> fields;
    // Fields from all four sets go into one list in the same order, and ReplaceTags runs over them
    // once.
    AppendProcedureFields(fields, procedure, result, {}, {});
    AppendTestPlanFields(fields, plan, {});
    AppendConfigurationFields(fields, configuration, {});
    AppendSubTestFields(fields, subTest, {});
    QString joined = section;
    ReplaceTags(joined, fields);
    // One pass over the joined list must give the same page as the four Write calls in turn.
    QCOMPARE(joined, inTurn);
    // The plan's name and the page break inside the procedure description are filled by sets that
    // come after the description.
    QVERIFY(inTurn.startsWith("<div>On R&amp;D &lt;draft&gt;<P style='page-break-before"));
    // The nested SUBTESTDESCRIPTION stays empty even though the sub-test set comes later.
    QVERIFY(!inTurn.contains("Sub-test text"));
}

void tst_FieldPlaceholders::lookupInPlaceOfQuery_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    for (const QString& backend : TestDatabase::Backends()) {
        // Each backend gets one row per kind, and each kind tests its own description's look-up.
        for (const QString kind : {"test plan", "configuration", "sub-test", "procedure", "expected result"})
            QTest::newRow(qPrintable(backend + " " + kind)) << backend << kind;
    }
}

void tst_FieldPlaceholders::lookupInPlaceOfQuery()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    TestEnvironment env;
    TestDatabase db(backend);
    OpenItems(db);
    const Kind k = KindOf(kind);
    // The row holds its own text: only the look-up's answer may show.
    std::optional<QVariant> answer = QVariant("<i>read at once</i>");
    QStringList asked;
    const DescriptionLookup lookup = [&](const QString& id) {
        asked.append(id);
        return answer;
    };
    QString html = Img(k.field);
    WriteItem(kind, k.id, html, lookup);
    // The look-up's answer replaces the stored text and gets the usual block around it.
    QCOMPARE(html, Apart("<i>read at once</i>"));
    // The look-up is asked exactly once, with the item's id.
    QCOMPARE(asked, QStringList{k.id});

    // A null answer is treated like a null column and gives &nbsp;.
    answer = QVariant();
    html = Img(k.field);
    WriteItem(kind, k.id, html, lookup);
    QCOMPARE(html, "&nbsp;");

    // No answer at all leaves the placeholder untouched, as a missing row does; the stored text is
    // not used in its place.
    answer = std::nullopt;
    html = Img(k.field);
    WriteItem(kind, k.id, html, lookup);
    QCOMPARE(html, Img(k.field));
}

void tst_FieldPlaceholders::databaseErrorKeepsEarlierFields()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    OpenItems(db);
    // The sub-test is loaded before the table is dropped, so only the reads made while the set
    // runs can fail.
    SubTest subTest;
    QCOMPARE(subTest.Find("7"), 0);
    Run("DROP TABLE SUBTEST");
    QString html = Img("SUBTESTTITLE") + "|" + Img("SUBTESTDESCRIPTION");
    // With no look-up, the description is read when the set runs; with the table gone that read
    // throws KvlError.
    QVERIFY_THROWS_EXCEPTION(KvlError, WriteSubTestFields(html, subTest));
    // Fields written before the throw stay in html, and the description placeholder is left as it
    // was.
    QCOMPARE(html, "Sub-test title|" + Img("SUBTESTDESCRIPTION"));
    // The generator reports it; the field set logs nothing.
    QCOMPARE(env.BugLogEntries(), 0);
}

// A main without a GUI runs every private slot as a test function; the moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_FieldPlaceholders)
#include "tst_FieldPlaceholders.moc"
