/*
 * Tests the HTML tables and report pages built from report grids. Two fixture grids are rendered
 * with FlexGridToHtml and compared as one file against a golden copy. Other cases check that a
 * table's opening tag follows the layout template saved under 53, and that Publication::EditReport
 * writes a whole page and leaves it untouched on failure. A last case checks the bar cells under a
 * comma-decimal locale. initTestCase runs before every case, installing the style sheet loader and
 * darkening the palette that the printed header must ignore.
 */
#include "Golden.h"
#include "ModelFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TreeFixture.h"

#include "model/TestPlan.h"
#include "publishing/HTMLTemplate.h"
#include "publishing/Publication.h"
#include "publishing/ReportGrid.h"
#include "publishing/modFlexGridHTML.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QtTest>

// Report grids turned into the table of their printed page, and the page around it.
class tst_ReportPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tablesMatchTheirGoldenFile_data() { TestDatabase::AddBackendRows(); }
    void tablesMatchTheirGoldenFile();
    void tableStartTakesTheLayout_data();
    void tableStartTakesTheLayout();
    void pageOfTheReport_data() { TestDatabase::AddBackendRows(); }
    void pageOfTheReport();
    void barsByTheNumberInACommaLocale();
};

namespace {

using Type = ReportGrid::DataType;

// A progress grid: hidden marker column, nested nodes, bars, an empty bar and a row of height 0.
ReportGrid ProgressGrid()
{
    ReportGrid grid;
    grid.SetName("grdFurtherance");
    grid.SetOutlineColumn(0);
    grid.SetColumns({{"Test", 2500},
                     {"Procedure", 2500},
                     {"Realized", 1000, false, Type::Number},
                     {"WorkLoad", 1000, false, Type::Number},
                     {"Advancement", -1, false, Type::Number},
                     {"", -1, true}});
    // Adds a node row at the given outline level, with 1 in the marker column, then sets the
    // Advancement cell's shown text and its number. For example, 0.0625 is shown as "6.3%".
    const auto node = [&grid](const QString& name, int level, double advancement, const QString& text) {
        const int row = grid.AddRow({name, "", "1", "2", "", "1"}, true, level);
        grid.SetCell(row, 4, text, advancement);
    };
    node("R&D <plan>", 0, 0.0625, "6.3%");
    node("Shared", 1, 1, "100.0%");
    // Rows added with false are plain rows and take no level argument.
    grid.AddRow({"", "Power", "2", "2", "", ""}, false);
    node("Deep", 2, 0, "0.0%");
    grid.AddRow({"", "Boot", "0", "1.5", "", ""}, false);
    const int flat = grid.AddRow({"", "Not printed", "0", "0", "", ""}, false);
    grid.SetRowHeight(flat, 0);
    // Empty Realized and WorkLoad cells, so the golden file also fixes how blank numbers render.
    grid.AddRow({"", "Reset", "", "", "", ""}, false);
    return grid;
}

// Another kind's grid: a Boolean column, a column too narrow for a whole percent, a view wider
// than the columns and a collapsed node whose rows stay off the page.
ReportGrid CustomGrid()
{
    ReportGrid grid;
    grid.SetName("grdCustom");
    grid.SetOutlineColumn(0);
    grid.SetWidth(20000);
    grid.SetColumns({{"Name", 4000}, {"Done", 1000, false, Type::Boolean}, {"x", 50}, {"Zero", 0}});
    grid.AddRow({"Top", "", "a", "gone"}, true, 0);
    grid.AddRow({"first", "1", "b", "gone"}, false);
    grid.AddRow({"second", "0", "", "gone"}, false);
    grid.AddRow({"third", "yes", "c", "gone"}, false);
    const int closed = grid.AddRow({"Closed", "1", "", ""}, true, 1);
    grid.AddRow({"inside", "1", "", ""}, false);
    // The state is set on the node row after its child is added, so the child already exists when
    // the node closes.
    grid.SetState(closed, ReportGrid::OutlineState::Collapsed);
    return grid;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the comparison that follows fails
    // instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void tst_ReportPages::initTestCase()
{
    HTMLTemplate::InstallStyleSheetLoader();
    // A dark desktop: the printed header row keeps the layout's light grey all the same.
    QPalette palette = QGuiApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, QColor(0x20, 0x20, 0x20));
    QGuiApplication::setPalette(palette);
}

void tst_ReportPages::tablesMatchTheirGoldenFile()
{
    QFETCH(QString, backend);
    TestEnvironment env;
    TestDatabase db(backend);
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    // Both grids go into one file in this order, which the golden file depends on.
    const QString tables = FlexGridToHtml(ProgressGrid()) + FlexGridToHtml(CustomGrid());
    const QString path = env.Path("tables.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tables.toUtf8());
    file.close();
    QVERIFY(Golden::SameAsGolden(path, "report-tables.html"));
}

void tst_ReportPages::tableStartTakesTheLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("start");
    // With no table in the layout, the start tag is bare, with two spaces before the closing
    // bracket.
    QTest::newRow("no table") << "<P>none</P>"
                              << "<TABLE  >";
    // Only the last table of the layout counts, not the nested or earlier ones. Its attributes
    // come out uppercased, in the expected string's order rather than the layout's.
    QTest::newRow("last table, in order")
        << "<table border=9><tr><td><TABLE border=1 width=\"100%\" cellpadding=2 bgcolor=#FFFFFF></TABLE></td></tr>"
           "</table><table align=center border=0 cellspacing=3 width=50%>"
        << "<TABLE  CELLSPACING=3 WIDTH=50% ALIGN=center BORDER=0 >";
    // onclick is dropped. A value with a space, a quote or '>' is quoted, and an inner double
    // quote becomes &quot;, while "1" stays bare.
    QTest::newRow("values quoted when needed")
        << "<table bgcolor='light blue' width=\"1\" onclick=\"x\" height='a\"b' border=\"x>y\">"
        << "<TABLE  BGCOLOR=\"light blue\" WIDTH=1 HEIGHT=\"a&quot;b\" BORDER=\"x>y\" >";
}

void tst_ReportPages::tableStartTakesTheLayout()
{
    QFETCH(QString, layout);
    QFETCH(QString, start);
    TestEnvironment env;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    // Save returns 0 on success. Template 53 is then the layout whose table tag the grid's table
    // takes.
    QCOMPARE(HTMLTemplate().Save(53, layout), 0L);
    ReportGrid grid;
    grid.SetName("grdTimePassed");
    grid.SetColumns({{"Only", 100}});
    const QString html = FlexGridToHtml(grid);
    // Only the first CRLF-separated line is the table's start tag.
    QCOMPARE(html.section("\r\n", 0, 0), start);
}

void tst_ReportPages::pageOfTheReport()
{
    OPEN_STORED_TREE(env, db);
    TestPlan plan;
    QCOMPARE(plan.Find("10"), 0L);
    QCOMPARE(HTMLTemplate().Save(40, "<H1><IMG src=\"TESTPLANNAME.tag\"></H1>"), 0L);
    const QString path = env.Path("Progress.html");

    Publication publication;
    publication.SetIdConfiguration("1");
    publication.SetFileName(path);
    QVERIFY2(publication.EditReport(plan, ProgressGrid()) == 0, qPrintable(env.BugLog()));
    QCOMPARE(publication.IdTestPlan(), QString("10"));
    const QString page = QString::fromUtf8(ReadAll(path));
    const QStringList lines = page.split("\r\n");
    QVERIFY(lines.first().contains("<META"));
    // The report's name is the document's title, which a print header's "&w" shows.
    QVERIFY(lines.first().contains("<TITLE>Test Plan Progress</TITLE>"));
    QVERIFY(lines.first().endsWith("<BODY>"));
    QVERIFY(page.contains("bgColor = \"#d4d0c8\">"));
    QCOMPARE(lines.at(1), QString("<BODY>"));
    QCOMPARE(lines.at(2), QString("<H1>Plan A</H1>"));
    QVERIFY(lines.at(3).startsWith("<TABLE "));
    QVERIFY(page.endsWith("\r\n</BODY></HTML>\r\n"));
    // Every line break on the page must be CRLF, with no bare LF.
    QVERIFY(!page.contains(QRegularExpression("[^\r]\n")));

    // A configuration that is not there: 1, logged, and the page written before stays whole.
    publication.SetIdConfiguration("99");
    QCOMPARE(publication.EditReport(plan, ProgressGrid()), 1L);
    // The whole earlier page is compared byte for byte after the failed call.
    QCOMPARE(QString::fromUtf8(ReadAll(path)), page);
    QVERIFY(env.BugLog().contains("Error_EditReport : "));
}

void tst_ReportPages::barsByTheNumberInACommaLocale()
{
    TestEnvironment env;
    TestDatabase db("sqlite");
    KORAVEL_REQUIRE_BACKEND(db);
    ModelFixture::AddSchema();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ReportGrid grid;
    grid.SetName("grdFurtherance");
    grid.SetColumns({{"Test", 2500}, {"Advancement", -1, false, Type::Number}, {"", -1, true}});
    grid.SetCell(grid.AddRow({"Some"}, true, 0), 1, "6,3%", 0.0625);
    grid.SetCell(grid.AddRow({"None"}, true, 1), 1, "0,0%", 0);
    const QString html = FlexGridToHtml(grid);
    // The locale is reset before the checks, because a failing QVERIFY returns early and would
    // otherwise leave the German default for later cases.
    QLocale::setDefault(QLocale::c());
    QVERIFY(html.contains("6,3%</TD><td><img border=0  src=\"Bar.bmp\" height=10 width=6.3 ></td>\r\n"));
    // An advancement of 0 gives a non-breaking-space cell instead of a bar image.
    QVERIFY(html.contains("0,0%</TD><td>&nbsp;</td>\r\n"));
}

// QTEST_MAIN provides the application object that the palette calls in initTestCase need.
QTEST_MAIN(tst_ReportPages)
#include "tst_ReportPages.moc"
